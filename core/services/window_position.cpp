// Window positioning: centring over the parent or the screen, fitting a parent around a child dialog,
// and the non-client sizes those need.
#include <orvacore.h>

namespace {

constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

int widthOf(const RECT& r) {
    return r.right - r.left;
}
int heightOf(const RECT& r) {
    return r.bottom - r.top;
}

// The window's owner for a pop-up, its parent for a child.
HWND parentOrOwner(HWND window) {
    const HWND parent = GetParent(window);
    return parent ? parent : GetWindow(window, GW_OWNER);
}

// The centred position over the visible parent's client area, kept on the screen where it can be.
POINT centreOverParent(const RECT& window, HWND parent) {
    RECT client;
    GetClientRect(parent, &client);
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    // Each half is truncated toward zero on its own.
    int left = origin.x + widthOf(client) / 2 + (window.left - window.right) / 2;
    int top = origin.y + heightOf(client) / 2 + (window.top - window.bottom) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (left + widthOf(window) > screenWidth) left = screenWidth - widthOf(window);
    if (top + heightOf(window) > screenHeight) top = screenHeight - heightOf(window);
    return {SHORT(left), SHORT(top)};
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVACENTERWINDOW(HWND window, BOOL overParent) {
    if (!IsWindow(window)) return FALSE;
    RECT rect;
    GetWindowRect(window, &rect);
    const HWND parent = overParent ? parentOrOwner(window) : HWND(0);
    int left, top;
    if (parent && IsWindowVisible(parent)) {
        const POINT centre = centreOverParent(rect, parent);
        left = centre.x;
        top = centre.y;
    } else {
        left = (GetSystemMetrics(SM_CXSCREEN) - widthOf(rect)) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - heightOf(rect)) / 2;
    }
    if (left < 0 || top < 0) return FALSE;
    // The position is on the screen; a child window moves in its parent's client coordinates.
    POINT position = {SHORT(left), SHORT(top)};
    if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
        ScreenToClient(GetParent(window), &position);
    return SetWindowPos(window, 0, position.x, position.y, 0, 0, kMoveOnly);
}

WINAPI_EXPORT void WINAPI ORVAGETWINDOWNCSIZES(HWND window, LPORVANCSIZES sizes) {
    if (!sizes || !IsWindow(window)) return;
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    sizes->left = SHORT(origin.x - outer.left);
    sizes->top = SHORT(origin.y - outer.top);
    sizes->right = SHORT(outer.right - (origin.x + client.right));
    sizes->bottom = SHORT(outer.bottom - (origin.y + client.bottom));
}

WINAPI_EXPORT void WINAPI ORVAPOSITIONDIALOGINPARENT(HWND parent, HWND child) {
    if (!IsWindow(parent) || !IsWindow(child)) return;
    RECT childRect;
    GetWindowRect(child, &childRect);
    ORVANCSIZES childSizes, parentSizes;
    ORVAGETWINDOWNCSIZES(child, &childSizes);
    ORVAGETWINDOWNCSIZES(parent, &parentSizes);
    SetWindowPos(child, 0, -childSizes.left, -childSizes.top, 0, 0, kMoveOnly);
    const int clientWidth = widthOf(childRect) - childSizes.left - childSizes.right;
    const int clientHeight = heightOf(childRect) - childSizes.top - childSizes.bottom;
    // A menu bar can wrap to another height at the new width: measure again and fit once more.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) ORVAGETWINDOWNCSIZES(parent, &parentSizes);
        SetWindowPos(parent, 0, 0, 0, clientWidth + parentSizes.left + parentSizes.right,
                     clientHeight + parentSizes.top + parentSizes.bottom, kSizeOnly);
    }
}
