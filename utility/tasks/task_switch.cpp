// Bringing a task to the front and asking it to close.
#include <orva2.h>

namespace {

constexpr UINT kRestoreCommand = 0xF120;  // SC_RESTORE

}  // namespace

WINAPI_EXPORT void WINAPI ORVASWITCHTO(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    const HWND popup = GetLastActivePopup(hwnd);
    if (IsIconic(hwnd)) {
        SetFocus(hwnd);
        SetActiveWindow(hwnd);
        SendMessage(hwnd, WM_SYSCOMMAND, kRestoreCommand, 0);
        // A task that refused to open stays minimized; it is still asked, so that it can show itself.
        if (IsIconic(hwnd) && GetFocus() == hwnd) SendMessage(hwnd, WM_QUERYOPEN, 0, 0);
    } else {
        SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELONG(WORD(hwnd), 1));
        ShowWindow(hwnd, SW_SHOW);
        BringWindowToTop(hwnd);
    }
    if (popup && popup != hwnd && IsWindow(popup)) SetFocus(popup);
}

WINAPI_EXPORT void WINAPI ORVAKILLTASK(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    SetFocus(hwnd);
    ORVAPOSTMESSAGE(hwnd, WM_CLOSE, 0, 0);
}
