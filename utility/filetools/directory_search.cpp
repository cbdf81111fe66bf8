// Directory search objects: one DOS search (find first, then find next until the end) snapshotted into a
// block of 22-byte entries exactly as DOS delivers them. The block grows by 16 entries and never passes
// 64 KB; after a search it is trimmed to the entries found.
#include <orvaomem.h>

#include <cstring>

#include "filetools_internal.h"

struct tagORVASYSFIND {
    LPSTR spec;
    BYTE* entries;
    SHORT style;
    SHORT count;
    SHORT cursor;
    BYTE attributes;
};

namespace {

using namespace orva::filetools;

constexpr WORD kEntrySize = sizeof(ORVAFINDENTRY);
constexpr WORD kGrowth = 16;
// A block that holds this many bytes already is not grown again, so it never passes 65535 bytes.
constexpr DWORD kGrowthLimit = 65183;
constexpr char kDefaultSpec[] = "*.*";

// The object behind a handle, or null for anything that is not a live object block.
tagORVASYSFIND* objectOf(HORVASYSFIND find) {
    if (find == nullptr || !OMEMISBLOCK(find) || OMEMSIZE(find) != sizeof(tagORVASYSFIND)) return nullptr;
    return find;
}

}  // namespace

WINAPI_EXPORT HORVASYSFIND WINAPI ORVASYSFINDCREATE(SHORT style) {
    if (style != 0 && style != 1) return nullptr;
    auto* find = static_cast<tagORVASYSFIND*>(OMEMALLOC(sizeof(tagORVASYSFIND), style, TRUE));
    if (find == nullptr) return nullptr;
    find->style = style;
    find->spec = static_cast<LPSTR>(OMEMALLOC(sizeof kDefaultSpec, style, FALSE));
    find->entries = static_cast<BYTE*>(OMEMALLOC(0, style, FALSE));
    if (find->spec == nullptr || find->entries == nullptr) return ORVASYSFINDDESTROY(find);
    std::memcpy(find->spec, kDefaultSpec, sizeof kDefaultSpec);
    return find;
}

WINAPI_EXPORT HORVASYSFIND WINAPI ORVASYSFINDDESTROY(HORVASYSFIND handle) {
    if (tagORVASYSFIND* find = objectOf(handle)) {
        OMEMFREE(find->spec);
        OMEMFREE(find->entries);
        OMEMFREE(find);
    }
    return nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDSETSPEC(HORVASYSFIND handle, LPCSTR spec) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr || !OMEMISUSABLEPOINTER(spec)) return FALSE;
    const size_t length = strnlen(spec, 0xFFFF);
    if (length >= 0xFFFF) return FALSE;
    const WORD needed = WORD(length + 1);
    if (needed > OMEMSIZE(find->spec)) {
        void* block = find->spec;
        if (!OMEMREALLOC(&block, needed, FALSE)) return FALSE;
        find->spec = static_cast<LPSTR>(block);
    }
    std::memcpy(find->spec, spec, needed);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETSPEC(HORVASYSFIND handle, LPSTR buffer, WORD size) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr || size == 0 || !OMEMISUSABLEPOINTER(buffer)) return FALSE;
    std::strncpy(buffer, find->spec, size);
    buffer[size - 1] = '\0';
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDSETATTRS(HORVASYSFIND handle, BYTE attributes) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr) return FALSE;
    find->attributes = attributes;
    return TRUE;
}

WINAPI_EXPORT BYTE WINAPI ORVASYSFINDGETATTRS(HORVASYSFIND handle) {
    tagORVASYSFIND* find = objectOf(handle);
    return find ? find->attributes : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDREFRESH(HORVASYSFIND handle) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr) return FALSE;
    BYTE buffer[DOS_FIND_BUFFER_SIZE] = {};
    const BorrowedTransferAddress transfer(buffer);
    void* block = find->entries;
    DWORD capacity = OMEMSIZE(block) / kEntrySize;
    DWORD count = 0;
    WORD code = dosFindFirst(find->spec, find->attributes, buffer);
    while (code == 0) {
        if (count == capacity) {
            if (count * kEntrySize >= kGrowthLimit ||
                !OMEMREALLOC(&block, WORD((count + kGrowth) * kEntrySize), FALSE)) {
                code = kDosPathNotFound;  // out of memory ends the search as a missing path does
                break;
            }
            capacity = count + kGrowth;
        }
        std::memcpy(static_cast<BYTE*>(block) + count * kEntrySize, buffer + kFindResultOffset, kEntrySize);
        std::memset(buffer + kFindResultOffset, 0, kEntrySize);
        ++count;
        code = dosFindNext(buffer);
    }
    OMEMREALLOC(&block, WORD(count * kEntrySize), FALSE);  // a failed trim keeps the larger block
    find->entries = static_cast<BYTE*>(block);
    find->count = SHORT(count);
    // No match and the end of the entries are a search that ran; anything else (a missing path or drive,
    // a drive without a disk, no memory) is not.
    return code == kDosFileNotFound || code == kDosNoMoreFiles;
}

WINAPI_EXPORT SHORT WINAPI ORVASYSFINDGETCOUNT(HORVASYSFIND handle) {
    tagORVASYSFIND* find = objectOf(handle);
    return find ? find->count : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETFIRST(HORVASYSFIND handle, LPORVAFINDENTRY entry) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr) return FALSE;
    find->cursor = 0;
    return ORVASYSFINDGETNEXT(find, entry);
}

WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETNEXT(HORVASYSFIND handle, LPORVAFINDENTRY entry) {
    tagORVASYSFIND* find = objectOf(handle);
    if (find == nullptr || !OMEMISUSABLEPOINTER(entry) || find->cursor >= find->count) return FALSE;
    std::memcpy(entry, find->entries + find->cursor * kEntrySize, kEntrySize);
    ++find->cursor;
    return TRUE;
}

WINAPI_EXPORT SHORT WINAPI ORVASYSFINDGETSTYLE(HORVASYSFIND handle) {
    tagORVASYSFIND* find = objectOf(handle);
    return find ? find->style : 0;
}

WINAPI_EXPORT LPORVAFINDENTRY WINAPI ORVASYSFINDACCESS(HORVASYSFIND handle) {
    tagORVASYSFIND* find = objectOf(handle);
    return find ? reinterpret_cast<LPORVAFINDENTRY>(find->entries) : nullptr;
}
