// The registered messages of the product's programs and the small window and cursor functions: child
// rectangles, relative moves and sizes, visibility, text height, bringing a window forward, posting with
// retries, the wait cursor and finding the previous instance of a program.
#include <orva2.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

// The registered messages and clipboard format of the session, kept after their first registration: the
// atoms behind them live as long as the session.
struct RegisteredNumbers {
    std::map<std::string, UINT> byName;
};

UINT registeredNumber(LPCSTR name, UINT(WINAPI* registerName)(LPCSTR)) {
    UINT& number = orva::sessionState<RegisteredNumbers>().byName[name];
    if (number == 0) number = registerName(name);
    return number;
}

// Removes and dispatches one waiting message of the calling task; false when none was waiting.
bool dispatchOne() {
    MSG msg;
    if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

// RECT and POINT hold 16-bit coordinates.
RECT makeRect(int left, int top, int right, int bottom) {
    // Narrowing from int must be spelled out inside braces. A value outside -32768 to 32767 wraps:
    // 40000 becomes -25536.
    return {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

POINT makePoint(int x, int y) {
    return {int16_t(x), int16_t(y)};
}

// The window's rectangle in its parent's client coordinates when it is a child, else on the screen.
RECT rectInParent(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    // The style is tested first because GetParent gives the owner for an owned pop-up, and such a
    // window is placed in screen coordinates.
    HWND parent = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : HWND(0);
    if (parent) {
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(parent, &corners[0]);
        ScreenToClient(parent, &corners[1]);
        rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return rect;
}

// Right and bottom lie one past the last pixel: a 640 by 480 screen gives 0, 0, 640, 480.
RECT screenRect() {
    return makeRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

struct WaitCursorState {
    bool on = false;
    HCURSOR previous = 0;
};
WaitCursorState& waitCursor() {
    return orva::sessionState<WaitCursorState>();
}

}  // namespace

// ---- Registered messages --------------------------------------------------------------------------------

WINAPI_EXPORT UINT WINAPI ORVAMSGTREEREFRESH(void) {
    return registeredNumber("ORVA_TREE_REFRESH", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI ORVAMSGFILEREFRESH(void) {
    return registeredNumber("PX_FILES_REFRESH", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI ORVAMSGKILLAPPS(void) {
    return registeredNumber("PX_KILL_APPS", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI ORVAMSGKILLTASKMANAPPS(void) {
    return registeredNumber("ORVA_KILL_TASKMAN_APPS", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI ORVAMSGKILLDOSAPPS(void) {
    return registeredNumber("ORVA_KILL_DOS_APPS", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI ORVAMSGLAUNCHMENUBUILD(void) {
    return registeredNumber("ORVALAUNCHMENUBUILD", RegisterWindowMessage);
}

WINAPI_EXPORT UINT WINAPI PXGETCLIPFORMAT1(void) {
    return registeredNumber("PLANIX_FILE_FORMAT1", RegisterClipboardFormat);
}

// ---- Window geometry ------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAGETCHILDRECT(HWND parent, HWND child, LPRECT rect, SHORT FAR* size) {
    // Every argument is checked before anything is written, so a refused call leaves the caller's
    // buffers as they were.
    if (!IsWindow(parent) || !IsWindow(child) || !usable(rect)) return FALSE;
    if (size && !usable(size)) return FALSE;
    RECT window;
    GetWindowRect(child, &window);
    POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // With the parent's client origin at (100, 50) on the screen, a child at (110, 70) to (190,
    // 100) gives the rectangle 10, 20, 90, 50 and the size 80, 30.
    if (size) {
        size[0] = SHORT(rect->right - rect->left);
        size[1] = SHORT(rect->bottom - rect->top);
    }
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI GETCHILDRECT(HWND parent, HWND child, SHORT FAR* values) {
    RECT rect;
    // The array is checked here first because values + 2 of a null pointer would no longer be
    // null. The inner call stores width and height in values[2] and values[3].
    if (!usable(values) || !ORVAGETCHILDRECT(parent, child, &rect, values + 2)) return FALSE;
    values[0] = SHORT(rect.left);
    values[1] = SHORT(rect.top);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAADJUSTWINDOWPOSITION(HWND window, int dx, int dy, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    // SetWindowPos expects parent client coordinates for a child and screen coordinates otherwise,
    // which is what rectInParent delivers. A child at (10, 20) moved by (5, -3) lands at (15, 17).
    RECT rect = rectInParent(window);
    return SetWindowPos(window, 0, rect.left + dx, rect.top + dy, 0, 0, flags | SWP_NOSIZE | SWP_NOZORDER);
}

WINAPI_EXPORT BOOL WINAPI ORVAADJUSTWINDOWSIZE(HWND window, int dw, int dh, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    RECT rect;
    GetWindowRect(window, &rect);
    // Width and height do not depend on the coordinate origin, so the screen rectangle serves for
    // children too. A 200 by 100 window changed by (-20, 10) becomes 180 by 110.
    return SetWindowPos(window, 0, 0, 0, rect.right - rect.left + dw, rect.bottom - rect.top + dh,
                        flags | SWP_NOMOVE | SWP_NOZORDER);
}

WINAPI_EXPORT BOOL WINAPI ORVAISCLIENTRECTVISIBLE(HWND window) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return FALSE;
    HDC dc = GetDC(window);
    if (!dc) return FALSE;
    RECT clip;
    int kind = GetClipBox(dc, &clip);
    // The DC is given back before the result is examined, so both outcomes release it.
    ReleaseDC(window, dc);
    if (kind == ERROR || kind == NULLREGION) return FALSE;
    // The clip box is in client coordinates; what counts is the part on the screen.
    POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
    ClientToScreen(window, &corners[0]);
    ClientToScreen(window, &corners[1]);
    RECT onScreen = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    RECT screen = screenRect();
    RECT visible;
    return IntersectRect(&visible, &onScreen, &screen);
}

WINAPI_EXPORT BOOL WINAPI ORVAISWINDOWRECTVISIBLE(HWND window) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return FALSE;
    RECT rect;
    GetWindowRect(window, &rect);
    RECT screen = screenRect();
    RECT visible;
    return IntersectRect(&visible, &rect, &screen);
}

WINAPI_EXPORT int WINAPI ORVAGETDCTEXTHEIGHT(HWND window) {
    if (!IsWindow(window)) return 0;
    HDC dc = GetDC(window);
    if (!dc) return 0;
    // A window answers 0 when it uses the system font; the font already in the DC is then
    // measured.
    HFONT font = HFONT(SendMessage(window, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : HGDIOBJ(0);
    TEXTMETRIC metrics{};
    BOOL measured = GetTextMetrics(dc, &metrics);
    // The DC's own font goes back before the release, so the window's font does not stay selected
    // in it.
    if (previous) SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return measured ? metrics.tmHeight + metrics.tmExternalLeading : 0;
}

WINAPI_EXPORT int WINAPI ORVAFILLRECT(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    RECT rect;
    SetRect(&rect, left, top, right, bottom);
    return FillRect(dc, &rect, brush);
}

WINAPI_EXPORT void WINAPI ORVABRINGWINDOWTOTOP(HWND window) {
    if (!IsWindow(window)) return;
    RECT rect;
    GetWindowRect(window, &rect);
    RECT screen = screenRect();
    // One pixel inside the window, kept on the screen.
    const int left = std::max(rect.left + 1, int(screen.left));
    const int top = std::max(rect.top + 1, int(screen.top));
    // The right edge is exclusive, so one pixel inside is right - 2. A window from 100 to 300 is
    // probed at 101, 298 and the middle 199; one reaching past a 640-pixel screen is probed at
    // 639.
    const int right = std::min(rect.right - 2, screen.right - 1);
    const int bottom = std::min(rect.bottom - 2, screen.bottom - 1);
    const int middle = (left + right) / 2;
    const POINT points[] = {makePoint(left, top),  makePoint(right, bottom), makePoint(left, bottom),
                            makePoint(right, top), makePoint(middle, top),   makePoint(middle, bottom)};
    for (const POINT& point : points) {
        // WindowFromPoint reports a child lying at the point instead of its parent, so a child
        // counts as a cover too. One differing point is enough.
        if (WindowFromPoint(point) != window) {
            ShowWindow(window, SW_SHOWNA);
            return;
        }
    }
}

// ---- Messages, cursor, previous instances ---------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAPOSTMESSAGE(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The caller's window procedures run inside this call and may destroy the target, which is why
    // IsWindow is tested again before each post below.
    while (dispatchOne()) {
    }
    // HWND_BROADCAST is not a real window, so the IsWindow loop below would not handle it.
    if (window == HWND_BROADCAST) {
        PostMessage(window, message, wParam, lParam);
        return TRUE;
    }
    // A full queue empties as its task runs: PeekMessage lets the other tasks run while ours is empty.
    while (IsWindow(window) && !PostMessage(window, message, wParam, lParam))
        dispatchOne();
    return TRUE;
}

WINAPI_EXPORT void WINAPI WAITCURSOR(BOOL on) {
    if (on) {
        if (waitCursor().on) return;
        waitCursor().previous = SetCursor(LoadCursor(0, IDC_WAIT));
        waitCursor().on = true;
    } else if (waitCursor().on) {
        SetCursor(waitCursor().previous);
        waitCursor() = {};
    }
}

WINAPI_EXPORT HWND WINAPI SHOWPREVINSTANCE(LPCSTR className, LPCSTR title, LPCSTR secondTitle) {
    for (LPCSTR name : {className, title, secondTitle}) {
        // Null names pass, since FindWindow takes a null class or title as matching any.
        if (name && !usable(name)) return 0;
    }
    HWND window = FindWindow(className, title);
    if (!window && secondTitle) window = FindWindow(className, secondTitle);
    if (!window) return 0;
    // A hidden window is returned without being touched.
    if (IsWindowVisible(window)) {
        if (IsZoomed(window) || IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetFocus(window);
        ShowWindow(window, SW_SHOWNORMAL);
        BringWindowToTop(window);
    }
    return window;
}

WINAPI_EXPORT HWND WINAPI ORVAACTIVATEPREVINSTANCE(HINSTANCE instance) {
    if (!instance) return 0;
    // The desktop's children are the top-level windows in z-order, so the search finds the
    // instance's uppermost one.
    HWND window = GetWindow(GetDesktopWindow(), GW_CHILD);
    while (window && HINSTANCE(GetWindowWord(window, GWW_HINSTANCE)) != instance)
        window = GetWindow(window, GW_HWNDNEXT);
    if (!window) return 0;
    HWND outermost = window;
    while (HWND owner = GetWindow(outermost, GW_OWNER))
        outermost = owner;
    // Windows owned by an iconic window are hidden with it, so opening the owner is what brings
    // them back.
    ShowWindow(IsIconic(outermost) ? outermost : window, SW_SHOWNORMAL);
    BringWindowToTop(window);
    HWND popup = GetLastActivePopup(window);
    // GetLastActivePopup returns the window itself when it has no active pop-up.
    if (popup && popup != window) SetFocus(popup);
    return window;
}

WINAPI_EXPORT DWORD WINAPI ORVAGETLBMOUSESELECTION(HWND listBox) {
    if (!IsWindow(listBox)) return DWORD(LB_ERR);
    LRESULT caret = SendMessage(listBox, LB_GETCARETINDEX, 0, 0);
    if (caret != LB_ERR) return DWORD(caret);
    DWORD position = GetMessagePos();
    // The SHORT casts keep the sign of positions left of or above the screen origin: 0xFFFB is -5.
    POINT point = {SHORT(LOWORD(position)), SHORT(HIWORD(position))};
    ScreenToClient(listBox, &point);
    const int top = int(SendMessage(listBox, LB_GETTOPINDEX, 0, 0));
    const int height = int(SendMessage(listBox, LB_GETITEMHEIGHT, 0, 0));
    // This also keeps a zero item height out of the division below.
    if (height <= 0 || point.y < 0) return DWORD(LB_ERR);
    // With top item 4, item height 16 and y 37, the item is 4 + 2 = 6 and the offset 5, giving
    // 0x00050006.
    return MAKELONG(WORD(top + point.y / height), WORD(point.y % height));
}
