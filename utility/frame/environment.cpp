// What the product asks about its surroundings and the clock: the network and SHARE tests, a 64-bit
// multiply-divide, elapsed BIOS ticks, ending or restarting Windows, and the library's version.
#include <orva2.h>

#include "library_module.h"

namespace {

constexpr DWORD kTicksPerDay = 1572480;  // BIOS ticks from midnight to midnight
constexpr WORD kNetTypeCaps = 2;
constexpr WORD kMultinet = 0x8000;
constexpr WORD kWorkgroups = 0x0004;
constexpr WORD kDosInvalidFunction = 1;
constexpr int kAskOnExitEntry = 51;
constexpr UINT kEndSessionText = 1086;  // "This will end your Windows session."
constexpr int kTitleSize = 256;
// Message box types (USER does not declare them yet).
constexpr unsigned kOkCancel = 0x0001;
constexpr unsigned kIconInformation = 0x0040;

typedef WORD(WINAPI* NETCAPSPROC)(WORD index);

// Locks (or unlocks) the first byte of an open file with INT 21h function 5Ch; the DOS error, or 0.
WORD recordLock(HFILE file, bool lock) {
    DOSREGS regs{};
    regs.ax = lock ? 0x5C00 : 0x5C01;
    regs.bx = WORD(file);
    regs.cx = 0;
    regs.dx = 0;
    regs.si = 0;
    regs.di = 1;
    DOS3Call(&regs);
    return regs.carry() ? regs.ax : 0;
}

// With "Ask on Exit" set, asks the user; true when the session may end. A question that cannot be shown
// counts as not confirmed, so a failing box never ends the session unasked.
bool confirmedEnd(HWND owner) {
    if (!ORVAINIGETBOOL(kAskOnExitEntry)) return true;
    char text[kTitleSize] = "";
    char caption[kTitleSize] = "";
    ORVALOADSTRING(orva::utility::libraryInstance(), kEndSessionText, text, kTitleSize);
    if (IsWindow(owner)) GetWindowText(owner, caption, kTitleSize);
    // The text goes in as an argument so that a percent sign in it is never read as a format.
    return _ORVAMESSAGEBOX(owner, "%s", caption, kOkCancel | kIconInformation, text) == IDOK;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAEXITWINDOWS(HWND owner) {
    return confirmedEnd(owner) ? ExitWindows(0, 0) : FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVARESTARTWINDOWS(HWND owner) {
    return confirmedEnd(owner) ? ExitWindows(0, EW_RESTARTWINDOWS) : FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVAISWFWGINSTALLED(void) {
    HINSTANCE user = LoadLibrary("USER.EXE");
    if (uint16_t(user) <= 32) return FALSE;
    auto netCaps = reinterpret_cast<NETCAPSPROC>(GetProcAddress(user, "WNetGetCaps"));
    WORD caps = netCaps ? netCaps(kNetTypeCaps) : 0;
    FreeLibrary(user);
    return (caps & kMultinet) && (caps & kWorkgroups);
}

WINAPI_EXPORT BOOL WINAPI ORVAISSHAREINSTALLED(void) {
    if (ORVAISWFWGINSTALLED()) return TRUE;
    if (HIBYTE(ORVAGETDOSVERSION()) < 3) return FALSE;
    char name[144];
    if (GetTempFileName(0, "ORVA", 0, name) == 0) return FALSE;
    OFSTRUCT open{};
    HFILE file = OpenFile(name, &open, OF_READWRITE | OF_SHARE_DENY_NONE);
    BOOL installed = FALSE;
    if (file != HFILE_ERROR) {
        const WORD error = recordLock(file, true);
        installed = error != kDosInvalidFunction;
        if (error == 0) recordLock(file, false);
        _lclose(file);
    }
    OpenFile(name, &open, OF_DELETE);
    return installed;
}

WINAPI_EXPORT DWORD WINAPI ORVAMULDIV(DWORD a, DWORD b, DWORD c) {
    unsigned long long product = static_cast<unsigned long long>(a) * b;
    if (c > 0x0FFFFFFF) {
        product /= 16;
        c /= 16;
    }
    if (c == 0) return 0xFFFFFFFF;  // no quotient: the largest value, as for an overflow
    return DWORD(product / c);
}

WINAPI_EXPORT DWORD WINAPI STARTELAPSEDTIME(void) {
    return ORVAGETCLOCK();
}

WINAPI_EXPORT DWORD WINAPI GETELAPSEDTICKS(DWORD start) {
    DWORD now = ORVAGETCLOCK();
    if (now < start) now += kTicksPerDay;
    return now - start;
}

WINAPI_EXPORT DWORD WINAPI GETELAPSEDSECONDS(DWORD start) {
    return GETELAPSEDTICKS(start) * 10 / 182;
}

WINAPI_EXPORT WORD WINAPI ORVAGETVERSION(void) {
    return 2;
}
