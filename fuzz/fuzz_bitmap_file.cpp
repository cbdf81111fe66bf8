// Random bytes as a bitmap file read by READDIB: whatever it accepts becomes a bitmap of the header's size,
// and nothing outside the file is read on the way (the sanitizers watch the reads).
#include <orva2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_session.h"

namespace {

orva::fuzz::FuzzSession g_fuzz;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_fuzz.isOpen() && !g_fuzz.open("bitmap", "FUZZ.BMP")) return 0;
    g_fuzz.writeInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const HBITMAP bitmap = READDIB(0, "C:\\FUZZ.BMP");
    if (!bitmap) return 0;
    BITMAP info{};
    check(GetObject(bitmap, sizeof info, &info) != 0 && info.bmWidth > 0 && info.bmHeight > 0);
    DeleteObject(bitmap);
    return 0;
}
