// DefWindowProc: what a window does with the messages its procedure passes on.
#include <algorithm>
#include <cstring>

#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {

// Supplies the default behaviour for window messages, from non-client drawing and text to closing,
// sizing and activation. Much of it works by sending further messages: a press on a caption button
// becomes WM_SYSCOMMAND, whose close command becomes WM_CLOSE, which destroys the window, so a
// window procedure can step in at each stage. Cursor and mouse activation questions go up to the
// parent before being answered here. As any message sent may destroy the window, a Window pointer
// must be looked up again before it is used after a send.
void startTaskList() {
    char program[128] = "";
    GetPrivateProfileString("boot", "taskman.exe", "taskman.exe", program, sizeof program, "SYSTEM.INI");
    // An entry that is present but empty switches the task list off, since the default name
    // applies only when the entry is absent.
    if (program[0]) WinExec(program, SW_SHOWNORMAL);
}

namespace {

LRESULT onSysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    // The low four bits can carry a hit code: a vertical bar press arrives as 0xF077 and must
    // still match SC_VSCROLL, 0xF070.
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            // Maximizing an icon opens it too, so the window is asked here as well and can refuse
            // by answering zero.
            if ((w->style & WS_MINIMIZE) && !send(hwnd, WM_QUERYOPEN, 0, 0)) break;
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            // An icon asks its window whether it may open.
            if ((w->style & WS_MINIMIZE) && !send(hwnd, WM_QUERYOPEN, 0, 0)) break;
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            // Sent rather than destroying directly, so the window can ask the user or refuse; a
            // class with CS_NOCLOSE ignores the command.
            if (!(w->cls->style & CS_NOCLOSE)) send(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_TASKLIST:
            startTaskList();
            break;
        case SC_VSCROLL:
        case SC_HSCROLL:
            // The point's halves are signed: 0xFFF6 means -10, as on a screen position left of or
            // above the origin.
            trackWindowScrollBar(hwnd, (command & 0xFFF0) == SC_VSCROLL,
                                 POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            break;
        default:
            break;  // menus, moving and sizing loops belong to the menu and tracking code
    }
    return 0;
}

LRESULT onSetCursor(Window& w, WPARAM wParam, LPARAM lParam) {
    // A child lets its parent decide first.
    if (!isTopLevel(w) && w.handle != state().desktop) {
        // The parent's own default handling asks its parent in turn, so the outermost ancestor
        // answers first and a nonzero answer ends the search.
        if (send(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    // The low word is the hit code and the high word the mouse message. The signed cast matters
    // because HTERROR is negative.
    const int hit = int16_t(LOWORD(lParam));
    if (hit == HTERROR) {
        const UINT mouse = HIWORD(lParam);
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
    }
    if (hit == HTCLIENT) {
        // Without a class cursor the answer is FALSE and the cursor is left alone, for the window
        // to set itself.
        if (w.cls->cursor) {
            SetCursor(w.cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    static const struct {
        int hit;
        LPCSTR cursor;
    } kSizing[] = {{HTLEFT, IDC_SIZEWE},       {HTRIGHT, IDC_SIZEWE},       {HTTOP, IDC_SIZENS},
                   {HTBOTTOM, IDC_SIZENS},     {HTTOPLEFT, IDC_SIZENWSE},   {HTBOTTOMRIGHT, IDC_SIZENWSE},
                   {HTTOPRIGHT, IDC_SIZENESW}, {HTBOTTOMLEFT, IDC_SIZENESW}};
    for (const auto& s : kSizing) {
        if (s.hit == hit) {
            SetCursor(LoadCursor(0, s.cursor));
            return TRUE;
        }
    }
    // Every other hit code, such as the caption or a menu, gets the arrow.
    SetCursor(LoadCursor(0, IDC_ARROW));
    return TRUE;
}

// A press on a window's own bar scrolls it through the system command (the hit code in the low bits).
bool scrollBarPress(HWND hwnd, int hit, LPARAM point) {
    if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
    send(hwnd, WM_SYSCOMMAND, (hit == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) | WPARAM(hit), point);
    return true;
}

// Turns a press on the scroll bars or caption buttons into a system command. The maximize button
// toggles: it restores a window that is already maximized.
void onNcButtonDown(HWND hwnd, int hit, LPARAM point) {
    Window* w = find(hwnd);
    if (!w || scrollBarPress(hwnd, hit, point)) return;
    switch (hit) {
        case HTMINBUTTON:
            send(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case HTMAXBUTTON:
            send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
            break;
        default:
            break;
    }
}

// A double click on a scroll bar counts as one more press, so quick clicking keeps scrolling.
void onNcDoubleClick(HWND hwnd, int hit, LPARAM point) {
    Window* w = find(hwnd);
    if (!w || scrollBarPress(hwnd, hit, point)) return;
    if (hit == HTSYSMENU) {
        send(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (hit == HTCAPTION) {
        // The icon test comes first, so an icon can be restored even when its window has no
        // maximize box.
        if (w->style & WS_MINIMIZE) {
            send(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        } else if (w->style & WS_MAXIMIZEBOX) {
            send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
        }
    }
}

}  // namespace

HBRUSH sysColorBrush(int index);

// The class brush: a brush handle, or COLOR_x + 1 for a system colour.
HBRUSH classBrush(const WindowClass& c) {
    const WORD b = c.background;
    if (b == 0) return 0;
    // The added 1 keeps system colour 0 apart from "no brush": COLOR_WINDOW is 5, is stored as 6
    // and is looked up as 5 again. A value above COLOR_COUNT is taken as a brush handle.
    if (b <= COLOR_COUNT) return sysColorBrush(b - 1);
    return b;
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    // The menu code sees each message first, and one it handles goes no further.
    if (menuDefaultAction(hwnd, message, wParam, lParam)) return 0;
    switch (message) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // A window name may be an id instead of a string pointer; only text may be copied.
            if (cs && cs->lpszName && TextOrIdIsText(cs->lpszName)) w->text = cs->lpszName;
            // Creation goes on only if this message is answered with a nonzero value.
            return TRUE;
        }
        case WM_NCCALCSIZE: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (r) {
                // The client area is worked out for a window at the origin and then moved back:
                // with the window at (100, 50), a client corner of (4, 20) becomes (104, 70).
                Box client = computeClient(*w, Box::of(*r).offset(-r->left, -r->top));
                *r = client.offset(r->left, r->top).rect();
            }
            return 0;
        }
        case WM_NCHITTEST: {
            const POINT pt{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            return defaultHitTest(*w, pt);
        }
        case WM_NCPAINT:
            drawNonClient(*w);
            return 0;
        case WM_NCACTIVATE:
            // Set before drawing, so that the state is already current when the frame is painted.
            w->ncActive = wParam != 0;
            drawNonClient(*w);
            return TRUE;
        case WM_SETTEXT: {
            auto* text = reinterpret_cast<LPCSTR>(lParam);
            // Must come before the text changes, while the old title is still stored.
            if (w->style & WS_MINIMIZE) repaintIconTitle(*w);  // where the old title was
            w->text = (text && TextOrIdIsText(text)) ? text : "";
            // WS_CAPTION consists of two bits, so the whole mask is compared; a plain nonzero test
            // would also accept a window with only a border.
            if ((w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_MINIMIZE)) {
                w->ncPaint = true;
                drawNonClient(*w);
                w->ncPaint = false;
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPSTR>(lParam);
            if (!buffer || wParam == 0) return 0;
            // The count includes the terminator: a buffer of 5 for "Window" receives "Wind" and a
            // zero, and the result is 4. A size of 0 has already returned, so the subtraction
            // cannot wrap.
            const size_t n = std::min(w->text.size(), size_t(wParam - 1));
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(w->text.size());
        case WM_ERASEBKGND:
        case WM_ICONERASEBKGND: {
            HBRUSH brush =
                message == WM_ICONERASEBKGND ? sysColorBrush(COLOR_BACKGROUND) : classBrush(*w->cls);
            // Zero tells the sender that the background has not been erased.
            if (!brush || !wParam) return 0;
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(HDC(wParam), &r, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The empty pair validates the update region; without it WM_PAINT would keep coming.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PAINTICON: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc && w->cls->icon) DrawIcon(dc, 0, 0, w->cls->icon);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_QUERYDRAGICON:
            return w->cls->icon;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;
        case WM_SYSCOMMAND:
            return onSysCommand(hwnd, wParam, lParam);
        case WM_ACTIVATE:
            // A nonzero high word means the window is minimized, and an icon does not take the
            // focus.
            if (wParam != WA_INACTIVE && HIWORD(lParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_MOUSEACTIVATE:
            if (!isTopLevel(*w)) {
                // A nonzero answer from the parent is final, so a parent can stop a click in its
                // child from activating.
                if (LRESULT r = send(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR:
            return onSetCursor(*w, wParam, lParam);
        case WM_CANCELMODE:
            // Capture held by another window is left alone.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_CTLCOLOR:
            SetBkColor(HDC(wParam), GetSysColor(COLOR_WINDOW));
            SetTextColor(HDC(wParam), GetSysColor(COLOR_WINDOWTEXT));
            // Scroll bar shafts take the scroll bar colour; everything else the window's.
            return sysColorBrush(HIWORD(lParam) == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
        case WM_WINDOWPOSCHANGING: {
            // A sizeable or overlapped window being sized keeps within the limits it answers.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!pos || (pos->flags & SWP_NOSIZE) || (w->style & WS_MINIMIZE) || !hasSizeLimits(*w)) return 0;
            const MINMAXINFO mmi = queryMinMaxInfo(hwnd);
            // The minimum is applied last, so it wins if the limits conflict: 110 with a maximum
            // of 100 and a minimum of 120 becomes 120.
            pos->cx = std::max(std::min(pos->cx, mmi.ptMaxTrackSize.x), mmi.ptMinTrackSize.x);
            pos->cy = std::max(std::min(pos->cy, mmi.ptMaxTrackSize.y), mmi.ptMinTrackSize.y);
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!pos) return 0;
            if (!(pos->flags & SWP_NOMOVE)) {
                // The client box is relative to the window's corner, so the sum gives the client
                // origin that WM_MOVE reports.
                send(hwnd, WM_MOVE, 0,
                     MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
            }
            // The WM_MOVE handler may have destroyed the window, so it is looked up again before
            // its size is reported.
            if ((w = find(hwnd)) && !(pos->flags & SWP_NOSIZE)) {
                send(hwnd, WM_SIZE, sizeType(*w),
                     MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
            }
            return 0;
        }
        case WM_SETREDRAW:
            w->redraw = wParam != 0;
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window, whichever of its children has the focus.
            if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {
                // Going through SC_CLOSE keeps the CS_NOCLOSE check and lets the top-level window
                // intercept the command.
                if (Window* top = topLevelOf(w)) send(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_NCLBUTTONDOWN:
            onNcButtonDown(hwnd, int16_t(wParam), lParam);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            onNcDoubleClick(hwnd, int16_t(wParam), lParam);
            return 0;
        case WM_QUERYDROPOBJECT:
            return (w->exStyle & WS_EX_ACCEPTFILES) ? 1 : 0;
        case WM_DROPOBJECT:
            return (w->exStyle & WS_EX_ACCEPTFILES) ? DO_DROPFILE : 0;
        default:
            return 0;
    }
}
