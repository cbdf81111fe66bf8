// DefFrameProc: as much of a multiple-document frame as its users rely on. The frame keeps its client
// window filling its client area and passes commands on to the active child.
#include <windows.h>

namespace {

// The active child is the one on top: the client's first visible child in Z order.
HWND activeChild(HWND client) {
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) return child;
    }
    return 0;
}

}  // namespace

WINAPI_EXPORT LRESULT WINAPI DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    if (mdiClient && IsWindow(mdiClient)) {
        if (message == WM_SIZE) {
            MoveWindow(mdiClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        }
        if (message == WM_COMMAND) {
            if (const HWND child = activeChild(mdiClient))
                return SendMessage(child, WM_COMMAND, wParam, lParam);
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}
