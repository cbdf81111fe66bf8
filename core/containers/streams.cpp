// Container streams: arrays, buffer lists and string lists written to and read from a buffered file.
//
// A stream is a 22-byte signature block, the 22-byte header as the format lays it out (little-endian, the
// two addresses as their low 32 bits), then the data. A list's elements are native pointers in memory but
// 4-byte far pointers in the format, so its element size is written as 4 and its growth step as the one
// of 4-byte elements; both are mapped back when read. A list stream carries an array stream of the 2-byte
// buffer sizes and then every buffer, each exactly its recorded size.
#include <orvaomem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "buffer_list_internal.h"

using namespace orva::containers;

namespace {

// The signature texts. They belong in the core's string table as ids 257, 258 and 259; until the library
// frame brings its resources they live here and nowhere else.
constexpr const char kArraySignature[] = "ORVAARRAY";
constexpr const char kBufferListSignature[] = "ORVABUFFERLIST";
constexpr const char kStringListSignature[] = "ORVASTRINGLIST";

constexpr WORD kBlockSize = 22;
constexpr size_t kSignatureText = 20;
constexpr size_t kSignatureLimit = 19;  // characters of the text that are written
constexpr WORD kStreamSlotSize = 4;     // a far pointer in the format
constexpr WORD kSizeElement = sizeof(WORD);
constexpr WORD kStreamFileBuffer = 8192;
constexpr DWORD kReadStyle = OF_SHARE_DENY_NONE;
constexpr DWORD kWriteStyle = OF_CREATE | OF_SHARE_DENY_NONE | OF_WRITE;
constexpr size_t kPathBuffer = sizeof(OFSTRUCT{}.szPathName);

void put16(BYTE* p, WORD v) {
    p[0] = LOBYTE(v);
    p[1] = HIBYTE(v);
}
void put32(BYTE* p, DWORD v) {
    put16(p, LOWORD(v));
    put16(p + 2, HIWORD(v));
}
WORD get16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}
DWORD get32(const BYTE* p) {
    return get16(p) | (static_cast<DWORD>(get16(p + 2)) << 16);
}
DWORD low32(const void* address) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(address));
}

bool writeAll(HORVAFILE file, const void* bytes, WORD count) {
    return ORVAFILEWRITE(file, bytes, count) == count;
}
bool readAll(HORVAFILE file, void* bytes, WORD count) {
    return count == 0 || ORVAFILEREAD(file, bytes, count) == count;
}

bool writeSignature(HORVAFILE file, const char* text) {
    BYTE block[kBlockSize] = {};
    std::memcpy(block, text, std::min(std::strlen(text), kSignatureLimit));
    put16(block + kSignatureText, 0);
    return writeAll(file, block, kBlockSize);
}

// The signature must be `expected`, and the version 0 or an earlier one (negative).
bool readSignature(HORVAFILE file, const char* expected) {
    BYTE block[kBlockSize];
    if (!readAll(file, block, kBlockSize)) return false;
    char text[kSignatureText + 1] = {};
    std::memcpy(text, block, kSignatureText);
    const auto version = static_cast<SHORT>(get16(block + kSignatureText));
    return lstrcmp(text, expected) == 0 && version <= 0;
}

bool writeHeader(HORVAFILE file, const Header* a, bool list) {
    BYTE block[kBlockSize];
    block[0] = a->flags;
    block[1] = list ? static_cast<BYTE>(std::min(255, a->growthStep * Lists::kSlotSize / kStreamSlotSize))
                    : a->growthStep;
    put16(block + 2, a->minBufferSize);
    put16(block + 4, list ? kStreamSlotSize : a->elementSize);
    put16(block + 6, a->count);
    put16(block + 8, a->capacity);
    put32(block + 10, a->userData);
    put32(block + 14, low32(a->data));
    put32(block + 18, low32(reinterpret_cast<const void*>(a->compare)));
    return writeAll(file, block, kBlockSize);
}

bool writeArrayStream(const Header* a, HORVAFILE file) {
    return writeSignature(file, kArraySignature) && writeHeader(file, a, false) &&
           writeAll(file, a->data, static_cast<WORD>(a->count * a->elementSize));
}

bool writeListStream(const Header* list, HORVAFILE file, const char* signature) {
    if (!writeSignature(file, signature) || !writeHeader(file, list, true)) return false;
    Header* sizes = Arrays::create(kSizeElement, Arrays::isShared(list));
    if (!sizes) return false;
    bool ok = Arrays::setCount(sizes, list->count);
    for (WORD i = 0; ok && i < list->count; ++i) {
        const WORD size = OMEMSIZE(Lists::bufferAt(list, i));
        std::memcpy(Arrays::elementAt(sizes, i), &size, sizeof size);
    }
    ok = ok && writeArrayStream(sizes, file);
    for (WORD i = 0; ok && i < list->count; ++i) {
        WORD size = 0;
        std::memcpy(&size, Arrays::elementAt(sizes, i), sizeof size);
        ok = writeAll(file, Lists::bufferAt(list, i), size);
    }
    Arrays::destroy(sizes);
    return ok;
}

// A header read from a stream, checked so that nothing built from it reaches outside its blocks.
struct StreamHeader {
    BYTE flags = 0;
    BYTE growthStep = 0;
    WORD minBufferSize = 0;
    WORD elementSize = 0;
    WORD count = 0;
    WORD capacity = 0;
    DWORD userData = 0;
};

// Reads a header. A list's element size must be that of the format, and becomes a native pointer's; its
// capacity is held to what a block of native pointers below 64 KB can hold (never below its count).
bool readHeader(HORVAFILE file, bool list, StreamHeader& h) {
    BYTE block[kBlockSize];
    if (!readAll(file, block, kBlockSize)) return false;
    h.flags = block[0];
    h.growthStep = block[1];
    h.minBufferSize = get16(block + 2);
    h.elementSize = get16(block + 4);
    h.count = get16(block + 6);
    h.capacity = get16(block + 8);
    h.userData = get32(block + 10);
    if (h.elementSize == 0 || h.count > h.capacity) return false;
    if (list) {
        if (h.elementSize != kStreamSlotSize) return false;
        h.elementSize = Lists::kSlotSize;
        h.growthStep = static_cast<BYTE>(std::max(1, h.growthStep * kStreamSlotSize / Lists::kSlotSize));
        const WORD limit = static_cast<WORD>(0xFFFF / Lists::kSlotSize - 1);
        if (h.count > limit) return false;
        h.capacity = std::min(h.capacity, limit);
    }
    return static_cast<DWORD>(h.capacity) * h.elementSize < 0xFFFF;
}

// A container with the header's fields, a data block of its capacity (contents not yet read) and the
// given compare procedure.
Header* build(const StreamHeader& h, ORVACOMPAREPROC compare) {
    const bool shared = (h.flags & kShared) != 0;
    auto* a = static_cast<Header*>(OMEMALLOC(sizeof(Header), shared, FALSE));
    if (!a) return nullptr;
    auto* data = static_cast<BYTE*>(OMEMALLOC(static_cast<WORD>(h.capacity * h.elementSize), shared, FALSE));
    if (!data) {
        OMEMFREE(a);
        return nullptr;
    }
    a->flags = h.flags;
    a->growthStep = h.growthStep;
    a->minBufferSize = h.minBufferSize;
    a->elementSize = h.elementSize;
    a->count = h.count;
    a->capacity = h.capacity;
    a->userData = h.userData;
    a->data = data;
    a->compare = compare;
    return a;
}

Header* readArrayStream(HORVAFILE file, ORVACOMPAREPROC compare) {
    StreamHeader h;
    if (!readSignature(file, kArraySignature) || !readHeader(file, false, h)) return nullptr;
    Header* a = build(h, compare ? compare : ORVAARRAYCOMPAREPROC);
    if (!a) return nullptr;
    if (!readAll(file, a->data, static_cast<WORD>(a->count * a->elementSize))) {
        Arrays::destroy(a);
        return nullptr;
    }
    return a;
}

Header* readListStream(HORVAFILE file, const char* signature, ORVACOMPAREPROC compare) {
    StreamHeader h;
    if (!readSignature(file, signature) || !readHeader(file, true, h)) return nullptr;
    Header* list = build(h, compare);
    if (!list) return nullptr;
    // Buffers join the list as they are completed, so destroying it frees exactly those.
    const WORD count = list->count;
    list->count = 0;
    Header* sizes = readArrayStream(file, nullptr);
    bool ok = sizes && sizes->elementSize == kSizeElement && sizes->count >= count;
    for (WORD i = 0; ok && i < count; ++i) {
        WORD size = 0;
        std::memcpy(&size, Arrays::elementAt(sizes, i), sizeof size);
        void* buffer = OMEMALLOC(size, Arrays::isShared(list), FALSE);
        ok = buffer && readAll(file, buffer, size);
        if (!ok) {
            OMEMFREE(buffer);
            break;
        }
        *Lists::slotAt(list, i) = buffer;
        list->count = static_cast<WORD>(i + 1);
    }
    if (sizes) Arrays::destroy(sizes);
    if (!ok) {
        Lists::destroy(list);
        return nullptr;
    }
    return list;
}

// The file variants: a file of their own, opened with an 8192-byte buffer.
HORVAFILE openStreamFile(LPCSTR path, DWORD style) {
    HORVAFILE file = ORVAFILEOPEN(path, style);
    if (file) ORVAFILESETBUFFERSIZE(file, kStreamFileBuffer);  // a smaller buffer only costs speed
    return file;
}

template <typename WriteStream>
BOOL writeFile(LPCSTR path, LPSTR fullPath, WORD size, WriteStream stream) {
    HORVAFILE file = openStreamFile(path, kWriteStyle);
    if (!file) return FALSE;
    char opened[kPathBuffer] = {};
    ORVAFILEGETPATHNAME(file, opened, sizeof opened);
    if (stream(file) && ORVAFILECLOSE(file, FALSE) == nullptr) {
        if (fullPath && size > 0 && OMEMISUSABLEPOINTER(fullPath)) lstrcpyn(fullPath, opened, size);
        return TRUE;
    }
    // A file that did not get its whole stream is not left behind; the close only fails when the
    // normal close already did.
    ORVAFILECLOSE(file, TRUE);
    ORVAFILEDELETE(opened);
    return FALSE;
}

template <typename ReadStream>
HORVAARRAY readFile(LPCSTR path, LPSTR fullPath, WORD size, ReadStream stream) {
    HORVAFILE file = openStreamFile(path, kReadStyle);
    if (!file) return nullptr;
    HORVAARRAY container = stream(file);
    if (container && fullPath && size > 0 && OMEMISUSABLEPOINTER(fullPath))
        ORVAFILEGETPATHNAME(file, fullPath, size);
    ORVAFILECLOSE(file, TRUE);
    return container;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITE(HORVAARRAY array, HORVAFILE file) {
    const Header* a = headerOf(array);
    return a && file && writeArrayStream(a, file);
}

WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITE(HORVABUFFERLIST list, HORVAFILE file) {
    const Header* a = listOf(list);
    return a && file && writeListStream(a, file, kBufferListSignature);
}

WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITE(HORVASTRINGLIST list, HORVAFILE file) {
    const Header* a = listOf(list);
    return a && file && writeListStream(a, file, kStringListSignature);
}

WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    return file ? readArrayStream(file, compare) : nullptr;
}

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    return file ? readListStream(file, kBufferListSignature, compare ? compare : ORVABUFFERLISTCOMPAREPROC)
                : nullptr;
}

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    return file ? readListStream(file, kStringListSignature, compare ? compare : ORVASTRINGLISTCOMPAREPROC)
                : nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITEFILE(HORVAARRAY array, LPCSTR path, LPSTR fullPath, WORD size) {
    if (!headerOf(array)) return FALSE;
    return writeFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAARRAYWRITE(array, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITEFILE(HORVABUFFERLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size) {
    if (!listOf(list)) return FALSE;
    return writeFile(path, fullPath, size, [&](HORVAFILE f) { return ORVABUFFERLISTWRITE(list, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITEFILE(HORVASTRINGLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size) {
    if (!listOf(list)) return FALSE;
    return writeFile(path, fullPath, size, [&](HORVAFILE f) { return ORVASTRINGLISTWRITE(list, f); });
}

WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                  ORVACOMPAREPROC compare) {
    return readFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAARRAYREAD(f, compare); });
}

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare) {
    return readFile(path, fullPath, size, [&](HORVAFILE f) { return ORVABUFFERLISTREAD(f, compare); });
}

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare) {
    return readFile(path, fullPath, size, [&](HORVAFILE f) { return ORVASTRINGLISTREAD(f, compare); });
}
