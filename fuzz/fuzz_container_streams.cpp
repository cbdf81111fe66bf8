// Random streams through the three container readers: whatever the bytes, a reader returns a whole
// container or null, gives back every block it took, and a container it returns writes a stream that reads
// back the same.
#include <orvacore.h>
#include <orvaomem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_session.h"

namespace {

// Aborts so the fuzzer records the input as a failure; unlike assert, it also works in builds that
// define NDEBUG.
void check(bool ok) {
    if (!ok) std::abort();
}

// Opened once and shared by all inputs of the run.
orva::fuzz::FuzzSession g_fuzz;

enum class Kind { Array, BufferList, StringList };

// All three kinds travel as the same handle type, so the kind must be passed along with the handle
// to choose the matching calls.
HORVAARRAY readOne(Kind kind, HORVAFILE file) {
    switch (kind) {
        case Kind::Array:
            return ORVAARRAYREAD(file, nullptr);
        case Kind::BufferList:
            return ORVABUFFERLISTREAD(file, nullptr);
        case Kind::StringList:
            return ORVASTRINGLISTREAD(file, nullptr);
    }
    return nullptr;
}

BOOL writeOne(Kind kind, HORVAARRAY container, HORVAFILE file) {
    switch (kind) {
        case Kind::Array:
            return ORVAARRAYWRITE(container, file);
        case Kind::BufferList:
            return ORVABUFFERLISTWRITE(container, file);
        case Kind::StringList:
            return ORVASTRINGLISTWRITE(container, file);
    }
    return FALSE;
}

// String lists have no branch of their own: they are released by the buffer list's call.
void destroy(Kind kind, HORVAARRAY container) {
    if (kind == Kind::Array)
        ORVAARRAYDESTROY(container);
    else
        ORVABUFFERLISTDESTROY(container);
}

// The contents a reader must give back the same: the elements of an array, the buffers of a list.
std::vector<std::string> contentsOf(Kind kind, HORVAARRAY container) {
    std::vector<std::string> out;
    const WORD count = ORVAARRAYGETCOUNT(container);
    if (kind == Kind::Array) {
        const WORD size = ORVAARRAYGETELEMENTSIZE(container);
        std::string element(size, '\0');
        for (WORD i = 0; i < count; ++i) {
            check(ORVAARRAYGET(container, i, element.data(), 1));
            out.push_back(element);
        }
        return out;
    }
    for (WORD i = 0; i < count; ++i) {
        const WORD size = ORVABUFFERLISTGETSIZE(container, i);
        LPVOID* slot = ORVABUFFERLISTACCESS(container, i);
        // The block's real size must equal the size the list reports, otherwise the copy below
        // could read past it.
        check(slot && OMEMSIZE(*slot) == size);
        // Copied by length, so zero bytes inside a buffer take part in the comparison.
        out.emplace_back(static_cast<const char*>(*slot), size);
    }
    return out;
}

void throughReader(Kind kind) {
    // Counted before the file is opened, so the file's own blocks must be gone by the final check
    // too.
    const DWORD blocksBefore = OmemTestLiveBlocks();
    HORVAFILE file = ORVAFILEOPEN("C:\\FUZZ.DAT", OF_SHARE_DENY_NONE);
    check(file != nullptr);
    std::vector<HORVAARRAY> read;
    // Each read continues where the last one stopped, until a null or four containers, which
    // bounds the work per input.
    for (HORVAARRAY c; read.size() < 4 && (c = readOne(kind, file)) != nullptr;)
        read.push_back(c);
    ORVAFILECLOSE(file, TRUE);

    for (HORVAARRAY c : read) {
        check(ORVAARRAYGETCOUNT(c) != ORVA_NOINDEX);
        const std::vector<std::string> contents = contentsOf(kind, c);
        // OF_CREATE empties the file, so nothing from an earlier round trip can follow the new
        // stream.
        HORVAFILE out = ORVAFILEOPEN("C:\\ROUND.DAT", OF_CREATE | OF_READWRITE);
        check(out != nullptr);
        check(writeOne(kind, c, out));
        // Back to the start, since writing left the position at the end of the stream.
        check(ORVAFILESETPOSITION(out, 0, 0) == 0);
        HORVAARRAY again = readOne(kind, out);
        ORVAFILECLOSE(out, TRUE);
        // The null test comes first, so contentsOf is not given a failed read.
        check(again != nullptr && contentsOf(kind, again) == contents);
        destroy(kind, again);
        destroy(kind, c);
    }
    // Holds only after the file is closed and both copies of every container are destroyed; a
    // block left over from a rejected stream shows up here as well.
    check(OmemTestLiveBlocks() == blocksBefore);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The name must match the one throughReader opens.
    g_fuzz.open("streams", "FUZZ.DAT");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_fuzz.isOpen()) return 0;
    // Written once per input; each kind then opens the file afresh and reads the same bytes from
    // the start.
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    for (Kind kind : {Kind::Array, Kind::BufferList, Kind::StringList})
        throughReader(kind);
    return 0;
}
