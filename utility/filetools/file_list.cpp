// File list objects: creation and destruction, their settings, and the records the get operations fill.
#include <orvamodule.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "../frame/library_area.h"
#include "file_list.h"
#include "file_list_control.h"
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

// The buffer lists' 32-bit user data names their file list here, since a native handle does not fit.
struct FileListNumbers {
    // Maps each list's number to its handle. ORVAFILELISTCREATE adds the entry and
    // ORVAFILELISTDESTROY erases it, so a number must not stay here once its list is freed.
    std::unordered_map<DWORD, HORVAFILELIST> lists;
    // Counts up by one per list created, starting at 1, so 0 is not handed out before the 32-bit
    // counter wraps.
    DWORD next = 1;
};

FileListNumbers& numbers() {
    return sessionState<FileListNumbers>();
}

constexpr SHORT kInitialSortStyle = ORVAFILELIST_SORTDIRSFIRST;
constexpr char kCurrentDirectory[] = ".";
constexpr char kAllFiles[] = "*.*";

// The full range of a packed DOS date: seven bits of year counted from 1980 reach 1980 + 127 =
// 2107, and seconds are stored in steps of two, so 58 is the last one. The two closing values span
// the whole DWORD range.
constexpr ORVAFILECRITERIA kDefaultCriteria = {
    0, 0, {1980, 1, 1, 0, 0, 0, 0, 0, 0}, {2107, 12, 31, 23, 59, 58, 0, 0, 0}, 0, 0xFFFFFFFF,
};

// Compares with four fixed characters, so the result does not depend on the locale. The
// terminating zero is not a blank, which stops the skipping loop in ORVAFILELISTSETDIRECTORY at
// the end of the text.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A new string block of the list's heap holding `length` characters of text and a zero.
LPSTR newString(const tagORVAFILELIST& list, const char* text, size_t length) {
    // The block size length + 1 must fit a WORD. 0xFFFE characters need 0xFFFF bytes and still
    // fit; 0xFFFF characters would wrap to a request for 0 bytes, and the copy would run past the
    // block.
    if (length >= 0xFFFF) return nullptr;
    auto* block = static_cast<LPSTR>(OMEMALLOC(WORD(length + 1), sharedFlag(list), FALSE));
    if (block == nullptr) return nullptr;
    std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

// Frees the old block, so the replacement must be a different block that already exists. Both
// setters return FALSE before calling this when their copy fails, which leaves the old text in
// place.
void replaceString(LPSTR& field, LPSTR replacement) {
    OMEMFREE(field);
    field = replacement;
}

void clampField(SHORT& field, SHORT low, SHORT high) {
    field = std::clamp(field, low, high);
}

// Brings each field into its range by itself, without looking at the others: year 1970 becomes
// 1980, month 13 becomes 12 and second 59 becomes 58.
void clampDate(ORVADATE& date) {
    clampField(date.year, 1980, 2107);
    clampField(date.month, 1, 12);
    clampField(date.day, 1, 31);
    clampField(date.hour, 0, 23);
    clampField(date.minute, 0, 59);
    clampField(date.second, 0, 58);
}

// Tags the new buffer list with the file list's number and compare procedure, so
// ORVAFILELISTCREATE must have set both fields before it calls this.
HORVAHBUFFERLIST newElementList(const tagORVAFILELIST& list) {
    HORVAHBUFFERLIST elements = ORVAHBUFFERLISTCREATE(sharedFlag(list));
    if (elements == nullptr) return nullptr;
    ORVAHBUFFERLISTSETUSERDATA(elements, list.number);
    ORVAHBUFFERLISTSETCOMPAREPROC(elements, list.compare);
    ORVAHBUFFERLISTSETSORTSTATE(elements, TRUE);
    return elements;
}

// Rounds up to whole clusters: size 5000 with clusters of 2048 gives (5000 + 2047) / 2048 = 3
// clusters, or 6144 bytes, and size 0 gives 0. The cluster size must not be 0; addSizes sees to
// that.
DWORD allocatedSize(DWORD size, DWORD cluster) {
    // Needs 64 bits, since the sum can pass the DWORD range: 0xFFFFFFFF with clusters of 4096
    // rounds up to 0x100000000, which the next line caps at 0xFFFFFFFF.
    const uint64_t rounded = (uint64_t{size} + cluster - 1) / cluster * cluster;
    return DWORD(std::min<uint64_t>(rounded, 0xFFFFFFFF));
}

// Adds up sizes and allocated sizes of a list's elements (all, or only the selected ones), asking each
// drive's cluster size once.
void addSizes(HORVAHBUFFERLIST elements, bool selectedOnly, DWORD (&clusters)[26], DWORD& size,
              DWORD& allocated) {
    const LONG count = ORVAHBUFFERLISTGETCOUNT(elements);
    for (LONG i = 0; i < count; ++i) {
        const ORVAFILELISTELEMENT& e = *elementAt(elements, i);
        if (selectedOnly && !(e.flags & kSelectedFlag)) continue;
        DWORD cluster = 1;
        // Clearing bit 20h turns a lower case letter into upper case, 'c' (63h) into 'C' (43h).
        // Text that starts with something else, such as a backslash, fails the range test and
        // keeps cluster size 1, so its allocated size equals its size.
        const char letter = char(directoryText(e)[0] & ~0x20);
        if (letter >= 'A' && letter <= 'Z') {
            DWORD& known = clusters[letter - 'A'];
            // 0 marks a drive not asked yet. Raising the answer to at least 1 keeps allocatedSize
            // from dividing by 0 and also makes the entry count as known, so a drive that reports
            // 0 is not asked again. Drives count from 1: 'C' has entry 2 and is drive 3.
            if (known == 0) known = std::max<DWORD>(ORVASYSGETCLUSTERSIZE(UINT(letter - 'A' + 1)), 1);
            cluster = known;
        }
        // Adds to the caller's totals instead of setting them, so they must start at 0;
        // ORVAFILELISTGETSIZEINFO clears its record for this.
        size += e.size;
        allocated += allocatedSize(e.size, cluster);
    }
}

}  // namespace

// The size is asked only once the handle is known to be a block, and the exact match then tells a
// file list from blocks of other sizes. The exported functions here that take a file list handle
// call this before they touch the object.
tagORVAFILELIST* fileListOf(HORVAFILELIST handle) {
    if (handle == nullptr || !OMEMISBLOCK(handle) || OMEMSIZE(handle) != sizeof(tagORVAFILELIST))
        return nullptr;
    return handle;
}

// The heap choice is kept in shared_ so that the destructor restores the mode of the same heap
// without needing the list again.
HeapModeScope::HeapModeScope(const tagORVAFILELIST& list)
    : shared_(sharedFlag(list)), previous_(OMEMSETHEAPMODE(1, sharedFlag(list))) {}

HeapModeScope::~HeapModeScope() {
    OMEMSETHEAPMODE(previous_, shared_);
}

// Gives the element itself and not a copy, so a write through the pointer changes the list, and
// the pointer must not be used after the element is deleted. The index is not checked here;
// callers compare it with the count first.
LPORVAFILELISTELEMENT elementAt(HORVAHBUFFERLIST elements, LONG index) {
    return static_cast<LPORVAFILELISTELEMENT>(*ORVAHBUFFERLISTACCESS(elements, index));
}

void fillInfo(const ORVAFILELISTELEMENT& element, ORVAFILEINFO& info) {
    // Clearing the record first keeps old caller data out of whatever the steps below do not
    // write.
    info = ORVAFILEINFO{};
    copyField(info.path, sizeof info.path, directoryText(element), sizeof info.path - 1);
    copyField(info.name, sizeof info.name, element.base, sizeof element.base - 1);
    copyField(info.extension, sizeof info.extension, element.extension, sizeof element.extension - 1);
    // The list's flags go into the high byte and the DOS attributes into the low byte: a selected
    // directory has flags 40h and attributes 10h, giving 4010h.
    info.attributes = WORD(element.flags << 8 | element.attributes);
    info.date = unpackDosDateTime(element.date, element.time);
    info.size = LONG(element.size);
    info.spare = SHORT(element.spare);
}

bool removeRange(tagORVAFILELIST& list, HORVAHBUFFERLIST elements, LONG first, LONG count) {
    // Negative arguments are refused, but an empty range or one that starts past the end counts as
    // done. With 10 elements, first 10 returns true at once, and first 8 with count 5 is cut to 2.
    if (first < 0 || count < 0) return false;
    const LONG total = ORVAHBUFFERLISTGETCOUNT(elements);
    if (first >= total || count == 0) return true;
    count = std::min(count, total - first);
    const HeapModeScope heap(list);
    LONG selectedRemoved = 0;
    // The flags and the directory references are stored in the elements, so this pass must come
    // before the deletion; afterwards there is nothing left to count or release.
    for (LONG i = first; i < first + count; ++i) {
        LPORVAFILELISTELEMENT e = elementAt(elements, i);
        if (e->flags & kSelectedFlag) ++selectedRemoved;
        ORVASTRREFDECCOUNT(e->directory);
    }
    if (!ORVAHBUFFERLISTDELETE(elements, first, count)) return false;
    // The selected count covers the main list only, so removals from the accumulation list leave
    // it alone.
    if (elements == list.elements) list.selected = std::max<LONG>(list.selected - selectedRemoved, 0);
    return true;
}

}  // namespace orva::filetools

namespace orva::utility {

// A const object at namespace scope is private to its source file by default; extern makes it
// visible to the others.
extern const LibraryArea kFiletoolsArea = {
    "filetools",
    nullptr,
    nullptr,
    [] {
        resetSessionState<filetools::FileListNumbers>();
        resetSessionState<filetools::FileListClasses>();
    },
    nullptr,
    filetools::kFileListControlClasses,
};

}  // namespace orva::utility

using namespace orva::filetools;

WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTCREATE(SHORT style) {
    // The largest accepted style is both bits together, and the sign test is needed because the
    // style is a signed SHORT.
    if (style < 0 || style > (ORVAFILELIST_ACCUMULATE | ORVAFILELIST_SHARED)) return nullptr;
    const BOOL shared = (style & ORVAFILELIST_SHARED) ? TRUE : FALSE;
    auto* list = static_cast<tagORVAFILELIST*>(OMEMALLOC(sizeof(tagORVAFILELIST), shared, TRUE));
    if (list == nullptr) return nullptr;
    list->style = style;
    list->sortStyle = kInitialSortStyle;
    list->criteria = kDefaultCriteria;
    list->compare = ORVAFILELISTNAMEPROC;
    // The number is entered before the steps that can fail, so that clearing up through
    // ORVAFILELISTDESTROY finds the same state as for a complete list.
    list->number = numbers().next++;
    numbers().lists[list->number] = list;
    list->directory = newString(*list, kCurrentDirectory, std::strlen(kCurrentDirectory));
    list->specs = newString(*list, kAllFiles, std::strlen(kAllFiles));
    list->elements = newElementList(*list);
    if (style & ORVAFILELIST_ACCUMULATE) list->accumulation = newElementList(*list);
    // The allocations are judged together at the end. If one failed, ORVAFILELISTDESTROY releases
    // the ones that worked and returns null, which becomes the result here. A missing accumulation
    // list counts as a failure only when the style asked for one.
    const bool complete = list->directory && list->specs && list->elements &&
                          (list->accumulation || !(style & ORVAFILELIST_ACCUMULATE));
    return complete ? list : ORVAFILELISTDESTROY(list);
}

// Works from the inside out, with the object last because each step still reads it. It returns
// null on every path, so a caller can free and clear its handle in one assignment, as the file
// list control does.
WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTDESTROY(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return nullptr;
    for (HORVAHBUFFERLIST elements : {list->elements, list->accumulation}) {
        if (elements == nullptr) continue;
        // The elements go through removeRange first because each holds a reference to its
        // directory's text, which has to be dropped before the buffer list is destroyed.
        removeRange(*list, elements, 0, ORVAHBUFFERLISTGETCOUNT(elements));
        ORVAHBUFFERLISTDESTROY(elements);
    }
    OMEMFREE(list->directory);
    OMEMFREE(list->specs);
    numbers().lists.erase(list->number);
    OMEMFREE(list);
    return nullptr;
}

WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTOFBUFFERLIST(HORVAHBUFFERLIST elements) {
    const auto found = numbers().lists.find(ORVAHBUFFERLISTGETUSERDATA(elements));
    if (found == numbers().lists.end()) return nullptr;
    tagORVAFILELIST* list = found->second;
    // The number alone proves nothing, since another buffer list could carry the same user data.
    // The list found must also own this very buffer list.
    return list->elements == elements || list->accumulation == elements ? list : nullptr;
}

// Keeps the first run of characters without blanks and closes it with a separator: "  C:\TEMP
// rest" is stored as "C:\TEMP\", while null or blank text becomes ".\".
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETDIRECTORY(HORVAFILELIST handle, LPCSTR directory) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    std::string text;
    if (directory != nullptr && OMEMISUSABLEPOINTER(directory)) {
        const char* start = directory;
        while (isBlank(*start))
            ++start;
        const char* end = start;
        // Bytes from 80h up are never blanks, whatever the character set makes of them.
        while (*end && (static_cast<unsigned char>(*end) >= 0x80 || !isBlank(*end)))
            ++end;
        text.assign(start, end);
    }
    if (text.empty()) text = kCurrentDirectory;
    // The line above guarantees a character for back() to read. A text ending in a colon is left
    // alone, because "C:" means the drive's current directory and "C:\" its root.
    if (text.back() != '\\' && text.back() != '/' && text.back() != ':') text += '\\';
    LPSTR copy = newString(*list, text.data(), text.size());
    if (copy == nullptr) return FALSE;
    replaceString(list->directory, copy);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETFILESPECS(HORVAFILELIST handle, LPCSTR specs) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    const char* start = specs != nullptr && OMEMISUSABLEPOINTER(specs) ? specs : kAllFiles;
    // The test for the terminating zero must stay, because strchr also finds that zero in the
    // separator string and the loop would then run past the end of the text.
    while (*start && std::strchr(" \t,;", *start))
        ++start;
    if (*start == '\0') start = kAllFiles;
    // Counting stops at 0xFFFF, a length newString refuses, so an overlong text returns FALSE and
    // the old patterns stay.
    LPSTR copy = newString(*list, start, strnlen(start, 0xFFFF));
    if (copy == nullptr) return FALSE;
    replaceString(list->specs, copy);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETCRITERIA(HORVAFILELIST handle,
                                                  const ORVAFILECRITERIA FAR* criteria) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    // Null means a return to the defaults, so it has to be handled before the pointer test.
    if (criteria == nullptr) {
        list->criteria = kDefaultCriteria;
        return TRUE;
    }
    if (!OMEMISUSABLEPOINTER(criteria)) return FALSE;
    // The checks and clamping work on a copy: a refused record leaves the list's criteria as they
    // were, and the caller's record is not changed. Unknown options and invalid mask bits are
    // refused, whereas dates are pulled into range.
    ORVAFILECRITERIA copy;
    std::memcpy(&copy, criteria, sizeof copy);
    if ((copy.options & ~ORVACRITERIA_SUBDIRS) || (copy.mask & ORVAFILELIST_INVALIDBITS)) return FALSE;
    clampDate(copy.earliest);
    clampDate(copy.latest);
    list->criteria = copy;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETCRITERIA(HORVAFILELIST handle, LPORVAFILECRITERIA criteria) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || !OMEMISUSABLEPOINTER(criteria)) return FALSE;
    *criteria = list->criteria;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETDEFCRITERIA(LPORVAFILECRITERIA criteria) {
    if (!OMEMISUSABLEPOINTER(criteria)) return FALSE;
    *criteria = kDefaultCriteria;
    return TRUE;
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETCOUNT(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    // ORVAFILELIST_NONE marks an invalid handle, so it can be told from an empty list, which gives
    // 0.
    return list ? ORVAHBUFFERLISTGETCOUNT(list->elements) : ORVAFILELIST_NONE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGET(HORVAFILELIST handle, LONG index, LPORVAFILEINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || index < 0 || index >= ORVAHBUFFERLISTGETCOUNT(list->elements) ||
        !OMEMISUSABLEPOINTER(info))
        return FALSE;
    fillInfo(*elementAt(list->elements, index), *info);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETACCUM(HORVAFILELIST handle, LONG index, LPORVAFILEINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || list->accumulation == nullptr || index < 0 ||
        index >= ORVAHBUFFERLISTGETCOUNT(list->accumulation) || !OMEMISUSABLEPOINTER(info))
        return FALSE;
    fillInfo(*elementAt(list->accumulation, index), *info);
    return TRUE;
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETACCUMCOUNT(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return ORVAFILELIST_NONE;
    // A list made without ORVAFILELIST_ACCUMULATE has no such buffer list and counts as empty.
    return list->accumulation ? ORVAHBUFFERLISTGETCOUNT(list->accumulation) : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETINFO(HORVAFILELIST handle, LPORVAFILELISTINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || !OMEMISUSABLEPOINTER(info)) return FALSE;
    *info = ORVAFILELISTINFO{};
    info->style = list->style;
    // strncpy writes no zero when it cuts a text. Copying one byte less than the field into a
    // cleared record keeps the last byte zero.
    std::strncpy(info->directory, list->directory, sizeof info->directory - 1);
    std::strncpy(info->specs, list->specs, sizeof info->specs - 1);
    info->criteria = list->criteria;
    info->sortStyle = list->sortStyle;
    info->userData = list->userData;
    info->compare = list->compare;
    info->filter = list->filter;
    info->abort = list->abort;
    info->count = ORVAHBUFFERLISTGETCOUNT(list->elements);
    info->selected = list->selected;
    info->accumulated = list->accumulation ? ORVAHBUFFERLISTGETCOUNT(list->accumulation) : 0;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETSIZEINFO(HORVAFILELIST handle, LPORVAFILESIZEINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || !OMEMISUSABLEPOINTER(info)) return FALSE;
    *info = ORVAFILESIZEINFO{};
    // The three passes share this table, so a drive found in both the main and the accumulation
    // list is asked for its cluster size once. It must start as zeros, which addSizes reads as
    // unknown.
    DWORD clusters[26] = {};
    addSizes(list->elements, false, clusters, info->total, info->totalAllocated);
    addSizes(list->elements, true, clusters, info->selected, info->selectedAllocated);
    if (list->accumulation)
        addSizes(list->accumulation, false, clusters, info->accumulated, info->accumulatedAllocated);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETFILTERPROC(HORVAFILELIST handle, ORVAFILELISTFILTERPROC filter) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    list->filter = filter;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETABORTPROC(HORVAFILELIST handle, ORVAFILELISTABORTPROC abort) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    list->abort = abort;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETUSERDATA(HORVAFILELIST handle, LONG userData) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return FALSE;
    list->userData = userData;
    return TRUE;
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETUSERDATA(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list ? list->userData : 0;
}

// The buffer list still belongs to the file list, so a caller must not destroy it. Elements
// deleted from it directly bypass removeRange, which drops the directory references and corrects
// the selected count.
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAFILELISTACCESS(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list ? list->elements : nullptr;
}

// Null stands both for an invalid handle and for a list without an accumulation list.
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAFILELISTACCESSACCUM(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list ? list->accumulation : nullptr;
}
