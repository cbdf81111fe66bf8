// Random bytes read as product group files: whatever the bytes, a group is read whole or refused, every
// block goes back once the list is destroyed, and a group that was read writes out and reads back with
// as many items.
#include <orva2.h>
#include <orvaomem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_session.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

orva::fuzz::FuzzSession g_fuzz;
bool g_started = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzz.open("ovg-file", "FUZZ.OVG");
    g_started = g_fuzz.isOpen() && ORVADLLINITIALIZE();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_started) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const DWORD blocksBefore = OmemTestLiveBlocks();
    if (HORVABUFFERLIST items = ORVAGROUPLOADFILE(0, "C:\\FUZZ.OVG", 0)) {
        const WORD count = ORVABUFFERLISTGETCOUNT(items);
        check(ORVAGROUPCREATEFILE("C:\\AGAIN.OVG", "Again", items) == TRUE);
        ORVAGROUPDESTROY(items);
        HORVABUFFERLIST again = ORVAGROUPLOADFILE(0, "C:\\AGAIN.OVG", 0);
        check(again != nullptr && ORVABUFFERLISTGETCOUNT(again) == count);
        ORVAGROUPDESTROY(again);
    }
    char name[ORVALAUNCH_TEXT] = "";
    check(ORVAGROUPGETNAME("C:\\FUZZ.OVG", name, sizeof(name)) < int(sizeof(name)));
    check(OmemTestLiveBlocks() == blocksBefore);
    return 0;
}
