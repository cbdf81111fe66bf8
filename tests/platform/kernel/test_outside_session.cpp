// Exports called on a thread of no session fail with their Win16 failure value instead of stopping the
// process: a caller outside any session is a fault of the caller, not of the platform.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include <orvamodule.h>

namespace {

// Pairs one export call with the result it must give on a thread that has no session. The calls
// are stored as lambdas, so building the table during static initialisation runs no export; they
// run only when the test walks the table.
struct OutsideCall {
    const char* name;
    // Results are widened to intptr_t so that handles, BOOLs and plain integers fit one signature;
    // handle types are unwrapped through .value first.
    std::function<intptr_t()> call;
    // Not zero for every export: _lopen must give HFILE_ERROR, DialogBox -1, and GetProfileInt the
    // default its caller passed.
    intptr_t failure;
};

// The profile rows pass nonzero defaults, 452 and 7, so that handing back the default can be told
// from a plain 0.
const OutsideCall kCalls[] = {
    {"IsWindow", [] { return intptr_t(IsWindow(HWND(0x1234))); }, FALSE},
    {"GetStockObject", [] { return intptr_t(GetStockObject(WHITE_BRUSH).value); }, 0},
    {"GlobalAlloc", [] { return intptr_t(GlobalAlloc(GMEM_MOVEABLE, 16).value); }, 0},
    {"GetProfileInt", [] { return intptr_t(GetProfileInt("windows", "DoubleClickSpeed", 452)); }, 452},
    {"GlobalAddAtom", [] { return intptr_t(GlobalAddAtom("Outside")); }, 0},
    {"CreateSolidBrush", [] { return intptr_t(CreateSolidBrush(RGB(1, 2, 3)).value); }, 0},
    {"GetModuleHandle", [] { return intptr_t(GetModuleHandle("USER").value); }, 0},
    {"_lopen", [] { return intptr_t(_lopen("C:\\AUTOEXEC.BAT", OF_READ)); }, HFILE_ERROR},
    {"GetDC", [] { return intptr_t(GetDC(0).value); }, 0},
    {"FindWindow", [] { return intptr_t(FindWindow("Progman", nullptr).value); }, 0},
    {"GetFocus", [] { return intptr_t(GetFocus().value); }, 0},
    {"GetActiveWindow", [] { return intptr_t(GetActiveWindow().value); }, 0},
    {"GetDesktopWindow", [] { return intptr_t(GetDesktopWindow().value); }, 0},
    {"SendMessage", [] { return intptr_t(SendMessage(HWND(0x1234), WM_USER, 1, 2)); }, 0},
    {"SendMessage to all", [] { return intptr_t(SendMessage(HWND_BROADCAST, WM_USER, 1, 2)); }, 0},
    {"PostMessage", [] { return intptr_t(PostMessage(HWND(0x1234), WM_USER, 1, 2)); }, FALSE},
    {"PostMessage to all", [] { return intptr_t(PostMessage(HWND_BROADCAST, WM_USER, 1, 2)); }, FALSE},
    {"CreateWindow",
     [] {
         return intptr_t(
             CreateWindow("BUTTON", "Outside", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, HINSTANCE(0), nullptr)
                 .value);
     },
     0},
    {"RegisterClass",
     [] {
         // Value-initialised, so the fields not set below are zero rather than stack garbage.
         WNDCLASS wc{};
         wc.lpfnWndProc = DefWindowProc;
         wc.lpszClassName = "Outside";
         return intptr_t(RegisterClass(&wc));
     },
     0},
    {"DialogBox", [] { return intptr_t(DialogBox(HINSTANCE(0x1234), "ABOUT", 0, nullptr)); }, -1},
    {"MessageBox", [] { return intptr_t(MessageBox(0, "text", "caption", MB_OK)); }, 0},
    {"SetTimer", [] { return intptr_t(SetTimer(0, 1, 100, nullptr)); }, 0},
    {"KillTimer", [] { return intptr_t(KillTimer(HWND(0x1234), 1)); }, FALSE},
    {"GetKeyState", [] { return intptr_t(GetKeyState(VK_SHIFT)); }, 0},
    {"GetCapture", [] { return intptr_t(GetCapture().value); }, 0},
    {"OpenClipboard", [] { return intptr_t(OpenClipboard(0)); }, FALSE},
    {"SetWindowsHookEx",
     [] { return intptr_t(SetWindowsHookEx(WH_KEYBOARD, nullptr, HINSTANCE(0), 0).value); }, 0},
    {"GetSystemMetrics", [] { return intptr_t(GetSystemMetrics(SM_CXSCREEN)); }, 0},
    {"DestroyWindow", [] { return intptr_t(DestroyWindow(HWND(0x1234))); }, FALSE},
    {"GetProfileString",
     [] {
         // Only the returned count is compared with 0; what happens to the buffer is not checked
         // by this row.
         char value[16] = "old";
         return intptr_t(GetProfileString("windows", "load", "", value, sizeof value));
     },
     0},
    {"GetPrivateProfileInt", [] { return intptr_t(GetPrivateProfileInt("Settings", "x", 7, "PROGMAN.INI")); },
     7},
    {"WinExec", [] { return intptr_t(WinExec("NOTEPAD.EXE", SW_SHOW)); }, SE_ERR_FNF},
    {"ShellExecute",
     [] { return intptr_t(ShellExecute(0, nullptr, "NOTEPAD.EXE", nullptr, nullptr, SW_SHOW).value); },
     SE_ERR_FNF},
    {"CreateCompatibleDC", [] { return intptr_t(CreateCompatibleDC(0).value); }, 0},
};

TEST(OutsideSession, EveryExportFailsWithItsFailureValue) {
    // The expected values hold only without a session, so the test stops here, before the first
    // call, if one is open.
    ASSERT_FALSE(orva::kernel::sessionIsOpen());
    for (const OutsideCall& c : kCalls) {
        // EXPECT rather than ASSERT: one mismatch does not keep the later rows from running, and
        // the name tells which row failed.
        EXPECT_EQ(c.call(), c.failure) << c.name;
    }
}

// A table row can compare only a return value, so the effect on the caller's buffer is tested
// here.
TEST(OutsideSession, LoadStringFailsWithAnEmptyBuffer) {
    // Starts non-empty so that the last check proves LoadString wrote a terminator at text[0]; a
    // return of 0 with the buffer untouched would leave "old" and fail.
    char text[8] = "old";
    EXPECT_EQ(LoadString(HINSTANCE(0x1234), 1, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "");
}

}  // namespace
