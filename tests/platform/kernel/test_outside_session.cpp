// Exports called on a thread of no session fail with their Win16 failure value instead of stopping the
// process: a caller outside any session is a fault of the caller, not of the platform.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include <orvamodule.h>

namespace {

struct OutsideCall {
    const char* name;
    std::function<intptr_t()> call;
    intptr_t failure;
};

const OutsideCall kCalls[] = {
    {"IsWindow", [] { return intptr_t(IsWindow(HWND(0x1234))); }, FALSE},
    {"GetStockObject", [] { return intptr_t(GetStockObject(WHITE_BRUSH).value); }, 0},
    {"GlobalAlloc", [] { return intptr_t(GlobalAlloc(GMEM_MOVEABLE, 16).value); }, 0},
    {"GetProfileInt", [] { return intptr_t(GetProfileInt("windows", "DoubleClickSpeed", 452)); }, 452},
    {"GlobalAddAtom", [] { return intptr_t(GlobalAddAtom("Outside")); }, 0},
    {"CreateSolidBrush", [] { return intptr_t(CreateSolidBrush(RGB(1, 2, 3)).value); }, 0},
    {"GetModuleHandle", [] { return intptr_t(GetModuleHandle("USER").value); }, 0},
    {"_lopen", [] { return intptr_t(_lopen("C:\\AUTOEXEC.BAT", OF_READ)); }, HFILE_ERROR},
};

TEST(OutsideSession, EveryExportFailsWithItsFailureValue) {
    ASSERT_FALSE(orva::kernel::sessionIsOpen());
    for (const OutsideCall& c : kCalls) {
        EXPECT_EQ(c.call(), c.failure) << c.name;
    }
}

TEST(OutsideSession, LoadStringFailsWithAnEmptyBuffer) {
    char text[8] = "old";
    EXPECT_EQ(LoadString(HINSTANCE(0x1234), 1, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "");
}

}  // namespace
