// "ScrollBar": a scroll bar as a child window (SBS_HORZ, SBS_VERT), or a size box (SBS_SIZEBOX). The scroll
// functions with SB_CTL keep its range and position; the mouse loop and the drawing are the window bars'
// (user/scrollbars.cpp, user/nonclient.cpp). It tells its parent with WM_HSCROLL and WM_VSCROLL, the
// control's handle in the high word of lParam, and asks it for the shaft's brush (CTLCOLOR_SCROLLBAR).
#include "controls.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

struct ScrollBarControl : ControlState {
    ScrollBarState bar;
    bool focused = false;
    bool caretShown = false;             // the focus caret is over the thumb
    ScrollBarControl() { bar.max = 0; }  // a control starts with an empty range
};

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool vertical(HWND hwnd) {
    return (styleOf(hwnd) & SBS_VERT) != 0;
}

bool sizeBox(HWND hwnd) {
    return (styleOf(hwnd) & SBS_SIZEBOX) != 0;
}

// The alignment styles give the bar its standard thickness at one edge of the rectangle it was made with
// (a size box its standard size at one corner).
void align(HWND hwnd, const CREATESTRUCT& cs) {
    const DWORD style = cs.style;
    const int thickV = GetSystemMetrics(SM_CXVSCROLL), thickH = GetSystemMetrics(SM_CYHSCROLL);
    int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
    const bool first = (style & SBS_TOPALIGN) != 0, last = (style & SBS_BOTTOMALIGN) != 0;
    if (!first && !last) return;
    if (style & SBS_SIZEBOX) {
        if (last) {
            x += cx - thickV;
            y += cy - thickH;
        }
        cx = thickV;
        cy = thickH;
    } else if (style & SBS_VERT) {
        if (last) x += cx - thickV;
        cx = thickV;
    } else {
        if (last) y += cy - thickH;
        cy = thickH;
    }
    MoveWindow(hwnd, x, y, cx, cy, FALSE);
}

Box thumbBox(HWND hwnd, const ScrollBarControl& s) {
    RECT r;
    GetClientRect(hwnd, &r);
    return scrollPartsOf(Box::of(r), vertical(hwnd), s.bar).thumb;
}

// A focused bar shows the focus as the caret over the inside of its thumb, when it has one.
void showFocus(HWND hwnd, ScrollBarControl& s) {
    const Box thumb = thumbBox(hwnd, s);
    if (!s.focused || s.caretShown || thumb.empty() || sizeBox(hwnd)) return;
    SetCaretPos(thumb.left + 2, thumb.top + 2);
    ShowCaret(hwnd);
    s.caretShown = true;
}

void paint(HWND hwnd, ScrollBarControl& s) {
    if (s.caretShown) HideCaret(hwnd);
    s.caretShown = false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    if (sizeBox(hwnd)) {
        fillWithSysColor(dc, r, COLOR_BTNFACE);
    } else {
        HBRUSH shaft = controlColours(hwnd, dc, CTLCOLOR_SCROLLBAR);
        drawScrollBar(dc, Box::of(r), vertical(hwnd), s.bar, IsWindowEnabled(hwnd) != FALSE, shaft);
    }
    EndPaint(hwnd, &ps);
    showFocus(hwnd, s);
}

// The keys of a focused bar: arrows a line, Page Up and Page Down a page, Home and End the ends.
bool keyCode(WPARAM key, WORD& code) {
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            return true;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            return true;
        case VK_PRIOR:
            code = SB_PAGEUP;
            return true;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            return true;
        case VK_HOME:
            code = SB_TOP;
            return true;
        case VK_END:
            code = SB_BOTTOM;
            return true;
        default:
            return false;
    }
}

void tellParent(HWND hwnd, WORD code) {
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code, MAKELPARAM(0, hwnd.value));
}

}  // namespace

ScrollBarState* scrollBarControlState(HWND hwnd) {
    auto* s = stateAs<ScrollBarControl>(hwnd);
    return s ? &s->bar : nullptr;
}

LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachState(hwnd, std::make_unique<ScrollBarControl>());
    auto* s = stateAs<ScrollBarControl>(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) align(hwnd, *cs);
            return 0;
        case WM_NCDESTROY:
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint(hwnd, *s);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS: {
            s->focused = true;
            s->caretShown = false;
            RECT r;
            GetClientRect(hwnd, &r);
            const bool v = vertical(hwnd);
            const int along = GetSystemMetrics(v ? SM_CYVTHUMB : SM_CXHTHUMB) - 4;
            const int across = (v ? r.right : r.bottom) - 4;
            CreateCaret(hwnd, 0, v ? across : along, v ? along : across);
            showFocus(hwnd, *s);
            return 0;
        }
        case WM_KILLFOCUS:
            s->focused = false;
            s->caretShown = false;
            DestroyCaret();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if ((styleOf(hwnd) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
            if (sizeBox(hwnd)) return 0;
            POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            ClientToScreen(hwnd, &p);
            trackScrollBarControl(hwnd, p);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_KEYUP: {
            WORD code = 0;
            if (sizeBox(hwnd) || !keyCode(wParam, code)) break;
            // The key's code while it is down, the end of the scroll when it comes up.
            tellParent(hwnd, message == WM_KEYDOWN ? code : WORD(SB_ENDSCROLL));
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orva::user::controls
