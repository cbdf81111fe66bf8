// Container streams of the core family: the format (stream_operations.h) with the core's 22-byte header
// block, its signature texts, and the exports.
#include <orvacore/stream_operations.h>
#include "buffer_list_internal.h"

using namespace orva::containers;

namespace {

// The signature texts, which the core's string table also holds as ids 257, 258 and 259. Streams use these
// constants: the texts are part of the file format, and a stream must read the same whatever the
// resources of the running copy say.
constexpr const char kBufferListSignature[] = "ORVABUFFERLIST";
constexpr const char kStringListSignature[] = "ORVASTRINGLIST";

// The header block: 22 bytes, the 16-bit fields of the core's header.
struct CoreStreamFormat {
    // Each pair is a byte offset and a width, and they run without gaps: the last field starts at
    // 18 and takes 4, giving 22. The final two are 4 bytes wide even where the pointers held in
    // memory are wider, so the layout is spelled out here and not taken from the struct.
    static constexpr HeaderLayout kLayout = {
        22, {0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 4}, {14, 4}, {18, 4},
    };
    static constexpr uint64_t kMaxElementSize = 0xFFFF;
    static constexpr const char* kArraySignature = "ORVAARRAY";

    // The count is narrowed to 16 bits for the call, but the result is compared with the full
    // value. A request of 65536 would be passed as 0 and so reported as failed, not as a complete
    // write.
    static bool writeData(HORVAFILE file, const void* data, uint64_t bytes) {
        return ORVAFILEWRITE(file, data, static_cast<WORD>(bytes)) == bytes;
    }
    static bool readData(HORVAFILE file, void* data, uint64_t bytes) {
        // An empty block succeeds without calling the file layer; otherwise a short read counts as
        // failure.
        return bytes == 0 || ORVAFILEREAD(file, data, static_cast<WORD>(bytes)) == bytes;
    }
};

using Streams = StreamOperations<CoreFamily, CoreStreamFormat>;

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITE(HORVAARRAY array, HORVAFILE file) {
    const Header* a = headerOf(array);
    return a && file && Streams::writeArray(a, file);
}

// Uses listOf where the array export uses headerOf, because the elements must be buffer pointers.
WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITE(HORVABUFFERLIST list, HORVAFILE file) {
    const Header* a = listOf(list);
    return a && file && Streams::writeList(a, file, kBufferListSignature);
}

// Both list handle types are the same typedef, so the compiler cannot tell them apart: the export
// called, not the container, decides which signature is written.
WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITE(HORVASTRINGLIST list, HORVAFILE file) {
    const Header* a = listOf(list);
    return a && file && Streams::writeList(a, file, kStringListSignature);
}

WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    return file ? Streams::readArray(file, compare) : nullptr;
}

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    // A null procedure is replaced here because the family's own default is the array order, which
    // would compare the bytes of the pointers and not the buffers.
    return file ? Streams::readList(file, kBufferListSignature, compare ? compare : ORVABUFFERLISTCOMPAREPROC)
                : nullptr;
}

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREAD(HORVAFILE file, ORVACOMPAREPROC compare) {
    return file ? Streams::readList(file, kStringListSignature, compare ? compare : ORVASTRINGLISTCOMPAREPROC)
                : nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVAARRAYWRITEFILE(HORVAARRAY array, LPCSTR path, LPSTR fullPath, WORD size) {
    // Checked before writeFile runs, so a bad handle returns without the path being touched.
    if (!headerOf(array)) return FALSE;
    return Streams::writeFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAARRAYWRITE(array, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVABUFFERLISTWRITEFILE(HORVABUFFERLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size) {
    if (!listOf(list)) return FALSE;
    return Streams::writeFile(path, fullPath, size,
                              [&](HORVAFILE f) { return ORVABUFFERLISTWRITE(list, f); });
}

WINAPI_EXPORT BOOL WINAPI ORVASTRINGLISTWRITEFILE(HORVASTRINGLIST list, LPCSTR path, LPSTR fullPath,
                                                  WORD size) {
    if (!listOf(list)) return FALSE;
    return Streams::writeFile(path, fullPath, size,
                              [&](HORVAFILE f) { return ORVASTRINGLISTWRITE(list, f); });
}

WINAPI_EXPORT HORVAARRAY WINAPI ORVAARRAYREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                  ORVACOMPAREPROC compare) {
    // There is no container to check beforehand; the callback produces it from the file it is
    // handed.
    return Streams::readFile(path, fullPath, size, [&](HORVAFILE f) { return ORVAARRAYREAD(f, compare); });
}

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVABUFFERLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare) {
    return Streams::readFile(path, fullPath, size,
                             [&](HORVAFILE f) { return ORVABUFFERLISTREAD(f, compare); });
}

WINAPI_EXPORT HORVASTRINGLIST WINAPI ORVASTRINGLISTREADFILE(LPCSTR path, LPSTR fullPath, WORD size,
                                                            ORVACOMPAREPROC compare) {
    // A null compare passes through unchanged, since ORVASTRINGLISTREAD picks the default.
    return Streams::readFile(path, fullPath, size,
                             [&](HORVAFILE f) { return ORVASTRINGLISTREAD(f, compare); });
}
