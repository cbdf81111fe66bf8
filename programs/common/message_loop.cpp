/*
 * Gives programs a filled-in window class, a registration that may be repeated, and a loop that
 * offers each message to the accelerators, then to an owned dialog, then to the window procedure.
 */
#include "program.h"

namespace orva::programs {

WNDCLASS programClass(HINSTANCE instance, LPCSTR className, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    return wc;
}

bool registerClassOnce(const WNDCLASS& wc) {
    WNDCLASS existing{};
    // The procedure must match too; a class that merely shares the name goes on to RegisterClass.
    if (GetClassInfo(wc.hInstance, wc.lpszClassName, &existing) && existing.lpfnWndProc == wc.lpfnWndProc)
        return true;
    return RegisterClass(&wc) != 0;
}

int runMessageLoop(HWND frame, HACCEL accelerators) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (frame && accelerators && TranslateAccelerator(frame, accelerators, &msg)) continue;
        // The program's modeless dialogs are owned by its frame; the active one gets the dialog keys.
        const HWND active = GetActiveWindow();
        // IsDialogMessage has already processed a message it accepts, so dispatching that message
        // again would handle it twice.
        if (active && frame && active != frame && GetWindow(active, GW_OWNER) == frame &&
            IsDialogMessage(active, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // GetMessage returned 0 for WM_QUIT, whose wParam holds the value given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

}  // namespace orva::programs
