// "Static": text (left, centred, right, simple, without wrapping), icons, and black, grey and white frames
// and rectangles (an icon static shows the icon given by STM_SETICON). Statics let the mouse through to what
// lies beneath (HTTRANSPARENT).
#include "controls.h"

namespace orva::user::controls {

namespace {

// Per-window data, attached at WM_NCCREATE and detached at WM_NCDESTROY. Both handles are kept as
// the sender passed them and are not deleted here; with an icon of 0, painting skips DrawIcon.
struct StaticState : ControlState {
    HICON icon = 0;
    HFONT font = 0;
};

// The low four bits hold one kind as a number, not as separate flags, so compare the result with
// ==. SS_NOPREFIX lies above them and is tested on the full style.
UINT kindOf(HWND hwnd) {
    return UINT(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

void paintStatic(HWND hwnd, StaticState& s, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    const UINT kind = kindOf(hwnd);
    switch (kind) {
        case SS_BLACKRECT:
            fillWithSysColor(dc, client, COLOR_WINDOWFRAME);
            return;
        case SS_GRAYRECT:
            fillWithSysColor(dc, client, COLOR_BTNSHADOW);
            return;
        case SS_WHITERECT:
            fillWithSysColor(dc, client, COLOR_BTNHIGHLIGHT);
            return;
        case SS_BLACKFRAME:
            frameWithSysColor(dc, client, COLOR_WINDOWFRAME);
            return;
        case SS_GRAYFRAME:
            frameWithSysColor(dc, client, COLOR_BTNSHADOW);
            return;
        case SS_WHITEFRAME:
            frameWithSysColor(dc, client, COLOR_BTNHIGHLIGHT);
            return;
        default:
            break;
    }
    // This comes before the text setup because the parent may choose colours in dc here; the grey
    // of a disabled control is set later and so wins.
    HBRUSH background = controlColours(hwnd, dc, CTLCOLOR_STATIC);
    if (kind == SS_ICON) {
        FillRect(dc, &client, background);
        if (s.icon) DrawIcon(dc, 0, 0, s.icon);
        return;
    }
    // One byte extra for the terminating null, then cut to the count really copied: "Name" takes 5
    // bytes and ends as 4.
    std::string text(size_t(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(size_t(GetWindowText(hwnd, text.data(), int(text.size()))));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(s.font));
    // SS_SIMPLE skips both this fill and the transparent mode below, so its text is drawn with the
    // background mode dc already has.
    if (kind != SS_SIMPLE) FillRect(dc, &client, background);
    UINT format = DT_EXPANDTABS;
    switch (kind) {
        case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            format |= DT_LEFT | DT_SINGLELINE;
            break;
        default:
            format |= DT_LEFT | DT_WORDBREAK;
            break;
    }
    // Without DT_NOPREFIX, DrawText takes an ampersand as a mark to underline the next character.
    if (GetWindowLong(hwnd, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    if (kind != SS_SIMPLE) SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text.c_str(), int(text.size()), &client, format);
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachState(hwnd, std::make_unique<StaticState>());
    auto* s = stateAs<StaticState>(hwnd);
    // Messages that arrive before WM_NCCREATE find no state and get the default handling.
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCDESTROY:
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ERASEBKGND:
            // Reports the erase as done without drawing; paintStatic does its own filling, which
            // avoids a flash between the two steps.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paintStatic(hwnd, *s, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The default handling stores the new text first, so that the repaint reads it through
            // GetWindowText.
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:
            s->font = HFONT(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return s->font.value;
        case STM_SETICON: {
            // The previous icon goes back to the sender, which may still have to free it.
            const HICON old = s->icon;
            s->icon = HICON(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return old.value;
        }
        case STM_GETICON:
            return s->icon.value;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orva::user::controls
