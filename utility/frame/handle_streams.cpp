// Handle container streams: the core's stream operations (orvacore/stream_operations.h) with this
// family's 30-byte header block, its signature texts and the buffered file's huge transfers, and the
// exports.
#include <orvacore/stream_operations.h>
#include "handle_array_internal.h"

using namespace orva::handles;

namespace {

// The signature texts, which the library's string table also holds as ids 273, 274 and 275; constants
// here because they are part of the file format (as in the core's streams).
constexpr const char kBufferListSignature[] = "ORVAHBUFFERLIST";
constexpr const char kStringListSignature[] = "ORVAHSTRINGLIST";

// The header block: the 30-byte header record, field by field.
struct HandleStreamFormat {
    static constexpr HeaderLayout kLayout = {
        30, {0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 4}, {14, 4}, {18, 4}, {22, 4}, {26, 4},
    };
    static constexpr uint64_t kMaxElementSize = kLimit;  // a negative element size is no size
    static constexpr const char* kArraySignature = "ORVAHARRAY";

    // Counts below 0x7FFFFFFF elements of a block below 0x7FFFFFFF bytes: every transfer fits a LONG.
    static bool writeData(HORVAFILE file, const void* data, uint64_t bytes) {
        return ORVAFILEWRITEHUGE(file, data, static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
    }
    static bool readData(HORVAFILE file, void* data, uint64_t bytes) {
        return bytes == 0 ||
               ORVAFILEREADHUGE(file, data, static_cast<LONG>(bytes)) == static_cast<LONG>(bytes);
    }
};

using Streams = StreamOperations<HandleFamily, HandleStreamFormat>;

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAHARRAYWRITE(HORVAHARRAY array, HORVAFILE file) {
    const Header* a = Arrays::headerOf(array);
    return a && file && Streams::writeArray(a, file);
}

WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTWRITE(HORVAHBUFFERLIST list, HORVAFILE file) {
    const Header* a = Lists::listOf(list);
    return a && file && Streams::writeList(a, file, kBufferListSignature);
}

WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTWRITE(HORVAHSTRINGLIST list, HORVAFILE file) {
    const Header* a = Lists::listOf(list);
    return a && file && Streams::writeList(a, file, kStringListSignature);
}

WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYREAD(HORVAFILE file, ORVAHCOMPAREPROC compare) {
    return file ? Streams::readArray(file, compare) : nullptr;
}

WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTREAD(HORVAFILE file, ORVAHCOMPAREPROC compare) {
    return file
               ? Streams::readList(file, kBufferListSignature, compare ? compare : ORVAHBUFFERLISTCOMPAREPROC)
               : nullptr;
}

WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTREAD(HORVAFILE file, ORVAHCOMPAREPROC compare) {
    return file
               ? Streams::readList(file, kStringListSignature, compare ? compare : ORVAHSTRINGLISTCOMPAREPROC)
               : nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVAHARRAYWRITEFILE(HORVAHARRAY array, LPCSTR path, LPSTR fullPath, WORD size) {
    if (!Arrays::headerOf(array)) return FALSE;
    return Streams::writeFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAHARRAYWRITE(array, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVAHBUFFERLISTWRITEFILE(HORVAHBUFFERLIST list, LPCSTR path, LPSTR fullPath,
                                                   WORD size) {
    if (!Lists::listOf(list)) return FALSE;
    return Streams::writeFile(path, fullPath, size,
                              [&](HORVAFILE f) { return ORVAHBUFFERLISTWRITE(list, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVAHSTRINGLISTWRITEFILE(HORVAHSTRINGLIST list, LPCSTR path, LPSTR fullPath,
                                                   WORD size) {
    if (!Lists::listOf(list)) return FALSE;
    return Streams::writeFile(path, fullPath, size,
                              [&](HORVAFILE f) { return ORVAHSTRINGLISTWRITE(list, f); });
}

WINAPI_EXPORT HORVAHARRAY WINAPI ORVAHARRAYREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                    ORVAHCOMPAREPROC compare) {
    return Streams::readFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAHARRAYREAD(f, compare); });
}

WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                              ORVAHCOMPAREPROC compare) {
    return Streams::readFile(path, fullPath, size,
                             [&](HORVAFILE f) { return ORVAHBUFFERLISTREAD(f, compare); });
}

WINAPI_EXPORT HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                              ORVAHCOMPAREPROC compare) {
    return Streams::readFile(path, fullPath, size,
                             [&](HORVAFILE f) { return ORVAHSTRINGLISTREAD(f, compare); });
}
