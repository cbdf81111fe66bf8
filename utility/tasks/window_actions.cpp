// What arrangement does to one window: minimize, maximize, restore, give it the standard size, close it
// (never the system shell), and the shell test itself against SYSTEM.INI's shell= line.
#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

// Changes the state or size of single windows. Apart from closing, each action tests the handle
// and the style bit that permits the change, and returns FALSE without touching the window if
// either fails. Closing first asks ORVAISSYSTEMSHELL and passes other windows to ORVAKILLTASK.
constexpr int kPathSize = 260;

}  // namespace

bool minimizeWindow(HWND window) {
    if (!IsWindow(window) || IsIconic(window) || !hasStyle(window, WS_MINIMIZEBOX)) return false;
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    return true;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVAARRANGEMAXIMIZEWINDOW(HWND hwnd) {
    if (!IsWindow(hwnd) || !hasStyle(hwnd, WS_MAXIMIZEBOX)) return FALSE;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAARRANGERESTOREWINDOW(HWND hwnd) {
    if (!IsWindow(hwnd) || !hasStyle(hwnd, WS_SYSMENU)) return FALSE;
    ShowWindow(hwnd, SW_RESTORE);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAARRANGEOPTIMIZEWINDOW(HWND hwnd) {
    if (!IsWindow(hwnd) || !hasStyle(hwnd, WS_THICKFRAME)) return FALSE;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int width = ORVAINIGETINT(kOptimizeWidth), height = ORVAINIGETINT(kOptimizeHeight);
    // An unusable width falls back to the whole screen, an unusable height to the tile height: on
    // a 640 pixel wide screen a setting of 800 gives 640.
    if (width <= 0 || width > screenWidth) width = screenWidth;
    if (height <= 0 || height > screenHeight) height = tileHeight();
    // Restored first, since a window resized while maximized would still count as maximized.
    if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetWindowPos(hwnd, 0, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAARRANGECLOSEWINDOW(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // The result is nonzero only for the shell, which stays open. FALSE covers both an invalid
    // handle and a close request, so it does not prove that the window has closed.
    if (const BOOL shell = ORVAISSYSTEMSHELL(HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE)), nullptr))
        return shell;
    ORVAKILLTASK(hwnd);
    return FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVAISSYSTEMSHELL(HINSTANCE instance, LPCSTR file) {
    char program[kPathSize] = "";
    // A usable, nonempty file name takes precedence; the instance counts only without one.
    if (file && OMEMISUSABLEPOINTER(file) && file[0]) {
        lstrcpyn(program, file, sizeof(program));
    } else if (!instance || GetModuleFileName(instance, program, sizeof(program)) == 0) {
        return FALSE;  // instance 0 would stand for the caller's own module
    }
    char shell[kPathSize] = "";
    GetPrivateProfileString("boot", "shell", "", shell, sizeof(shell), "SYSTEM.INI");
    if (!shell[0]) return FALSE;
    // Directories and case are ignored, so "C:\WINDOWS\PROGMAN.EXE" matches a shell line of
    // "progman.exe".
    return lstrcmpi(LOCATEFILENAME(program), LOCATEFILENAME(shell)) == 0;
}
