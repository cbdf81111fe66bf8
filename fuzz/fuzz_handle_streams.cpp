// Random streams through the three handle container readers: whatever the bytes, a reader returns a whole
// container or null, gives back every memory-manager block and all the global memory it took, and a
// container it returns writes a stream that reads back the same.
#include <orva2.h>
#include <orvaomem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_session.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The session is opened once and shared by the inputs of the run. As a static object it is
// destroyed at a normal exit, which removes its directory; an abort from check skips that and
// leaves the files in place.
orva::fuzz::FuzzSession g_fuzz;

enum class Kind { Array, BufferList, StringList };

HORVAHARRAY readOne(Kind kind, HORVAFILE file) {
    switch (kind) {
        case Kind::Array:
            return ORVAHARRAYREAD(file, nullptr);
        case Kind::BufferList:
            return ORVAHBUFFERLISTREAD(file, nullptr);
        case Kind::StringList:
            return ORVAHSTRINGLISTREAD(file, nullptr);
    }
    return nullptr;
}

BOOL writeOne(Kind kind, HORVAHARRAY container, HORVAFILE file) {
    switch (kind) {
        case Kind::Array:
            return ORVAHARRAYWRITE(container, file);
        case Kind::BufferList:
            return ORVAHBUFFERLISTWRITE(container, file);
        case Kind::StringList:
            return ORVAHSTRINGLISTWRITE(container, file);
    }
    return FALSE;
}

// A string list is released through the buffer list call, so just the array needs a branch of its
// own.
void destroy(Kind kind, HORVAHARRAY container) {
    if (kind == Kind::Array) {
        ORVAHARRAYDESTROY(container);
    } else {
        ORVAHBUFFERLISTDESTROY(container);
    }
}

// The contents a reader must give back the same: the elements of an array, the buffers of a list.
std::vector<std::string> contentsOf(Kind kind, HORVAHARRAY container) {
    std::vector<std::string> out;
    const LONG count = ORVAHARRAYGETCOUNT(container);
    if (kind == Kind::Array) {
        const LONG size = ORVAHARRAYGETELEMENTSIZE(container);
        // One buffer of the element size is reused for each index; push_back stores a copy, so the
        // next ORVAHARRAYGET does not disturb earlier results.
        std::string element(size_t(size), '\0');
        for (LONG i = 0; i < count; ++i) {
            check(ORVAHARRAYGET(container, i, element.data(), 1));
            out.push_back(element);
        }
        return out;
    }
    for (LONG i = 0; i < count; ++i) {
        const WORD size = ORVAHBUFFERLISTGETSIZE(container, i);
        LPVOID* slot = ORVAHBUFFERLISTACCESS(container, i);
        // The slot is tested before it is dereferenced. The size the list reports must equal the
        // size of the memory block itself, since the copy below reads that many bytes.
        check(slot && OMEMSIZE(*slot) == size);
        out.emplace_back(static_cast<const char*>(*slot), size);
    }
    return out;
}

void throughReader(Kind kind) {
    // Both figures are taken before the file is opened and compared after the files are closed and
    // the containers destroyed, so anything kept by a reader, even one that returned null, or by a
    // writer aborts the run.
    const DWORD blocksBefore = OmemTestLiveBlocks();
    const DWORD globalBefore = GetFreeSpace(0);
    HORVAFILE file = ORVAFILEOPEN("C:\\FUZZ.DAT", OF_SHARE_DENY_NONE);
    check(file != nullptr);
    std::vector<HORVAHARRAY> read;
    // Containers are read one after another from the same open file until one read returns null or
    // four are held. The count is tested before the read: otherwise a fifth container would be
    // made, dropped without a destroy, and fail the memory checks at the end.
    for (HORVAHARRAY c; read.size() < 4 && (c = readOne(kind, file)) != nullptr;)
        read.push_back(c);
    ORVAFILECLOSE(file, TRUE);

    for (HORVAHARRAY c : read) {
        check(ORVAHARRAYGETCOUNT(c) != LONG(ORVAH_NOINDEX));
        const std::vector<std::string> contents = contentsOf(kind, c);
        HORVAFILE out = ORVAFILEOPEN("C:\\ROUND.DAT", OF_CREATE | OF_READWRITE);
        check(out != nullptr);
        check(writeOne(kind, c, out));
        // The writer leaves the position behind its output, so the file goes back to the start
        // before the same kind of reader is run on it.
        check(ORVAFILESETPOSITION(out, 0, 0) == 0);
        HORVAHARRAY again = readOne(kind, out);
        ORVAFILECLOSE(out, TRUE);
        // The null test comes first because contentsOf uses the handle without looking at it.
        check(again != nullptr && contentsOf(kind, again) == contents);
        destroy(kind, again);
        destroy(kind, c);
    }
    check(OmemTestLiveBlocks() == blocksBefore);
    check(GetFreeSpace(0) == globalBefore);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzz.open("handle-streams", "FUZZ.DAT");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // LLVMFuzzerInitialize ignores the result of open, so a session that could not be opened shows
    // up here and the input is skipped without counting as a failure.
    if (!g_fuzz.isOpen()) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    // The three readers get the same bytes, each through a fresh open of FUZZ.DAT; the round trip
    // writes to ROUND.DAT, so the input stays as it was for the next kind.
    for (Kind kind : {Kind::Array, Kind::BufferList, Kind::StringList})
        throughReader(kind);
    return 0;
}
