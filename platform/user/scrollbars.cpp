// Scroll bars: the range and position of a window's own bars (WS_HSCROLL, WS_VSCROLL) and of the
// "ScrollBar" control, the parts of a bar, and the mouse loop that presses arrows and page areas (repeating
// on a timer) and drags the thumb, telling the owner with WM_HSCROLL and WM_VSCROLL.
#include <algorithm>

#include "controls/controls.h"
#include "user_state.h"

namespace orva::user {

namespace {

// The repeat of a held arrow or page area: a first pause, then a steady rate.
constexpr UINT kRepeatTimer = 0xFFF0;
// A held arrow steps at once, again after about 400 ms, and then about every 100 ms.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;

bool isControl(int bar) {
    return bar == SB_CTL;
}

// Null when the window is gone or the bar is neither SB_CTL, SB_HORZ nor SB_VERT. The pointer
// leads into state that may vanish with the window, so fetch it again after messages have been
// served.
ScrollBarState* barState(HWND hwnd, int bar) {
    if (isControl(bar)) return controls::scrollBarControlState(hwnd);
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (bar == SB_HORZ) return &w->hscroll;
    if (bar == SB_VERT) return &w->vscroll;
    return nullptr;
}

bool barVertical(HWND hwnd, int bar) {
    if (isControl(bar)) return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
    return bar == SB_VERT;
}

// The bar's box in screen coordinates.
Box barScreenBox(HWND hwnd, int bar) {
    Window* w = find(hwnd);
    if (!w) return {};
    if (isControl(bar)) return clientScreenRect(*w);
    const Box outer = windowScreenRect(*w);
    // The bar's box is relative to the window's outer corner, hence the shift to screen
    // coordinates.
    return windowScrollBarBox(*w, bar == SB_VERT).offset(outer.left, outer.top);
}

void redrawBar(HWND hwnd, int bar) {
    Window* w = find(hwnd);
    if (!w || !onScreen(*w)) return;
    if (isControl(bar)) {
        // Painted with the next messages, after its parent: painting it now would leave it under a parent
        // that still has to paint.
        InvalidateRect(hwnd, nullptr, FALSE);
    } else {
        drawWindowScrollBars(*w);
    }
}

// Shows or hides a window's own bar by its style; the frame is laid out again.
void showWindowBar(HWND hwnd, DWORD styleBit, bool show) {
    Window* w = find(hwnd);
    // Nothing happens if the style already matches, which avoids a needless new layout and
    // WM_SIZE.
    if (!w || ((w->style & styleBit) != 0) == show) return;
    w->style = show ? w->style | styleBit : w->style & ~styleBit;
    // The frame change tells the window of its new client size (WM_SIZE), as edits and list boxes that
    // lay themselves out again expect.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// A control reports to its parent and puts its own handle in the high word of lParam; a window's
// own bar reports to the window itself with 0 there. The low word carries a position for the two
// thumb codes only.
void notify(HWND hwnd, int bar, WORD code, int pos) {
    const bool vertical = barVertical(hwnd, bar);
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const WORD shownPos = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? WORD(pos) : 0;
    if (isControl(bar)) {
        if (HWND parent = GetParent(hwnd)) send(parent, message, code, MAKELPARAM(shownPos, hwnd.value));
    } else {
        send(hwnd, message, code, MAKELPARAM(shownPos, 0));
    }
}

WORD codeOf(ScrollPart part) {
    switch (part) {
        case ScrollLineUp:
            return SB_LINEUP;
        case ScrollLineDown:
            return SB_LINEDOWN;
        case ScrollPageUp:
            return SB_PAGEUP;
        // Callers pass only arrows and page areas, so what remains here is the lower page area.
        // The thumb has codes of its own in track.
        default:
            return SB_PAGEDOWN;
    }
}

int along(POINT p, bool vertical) {
    return vertical ? p.y : p.x;
}

// The position a thumb offset stands for, rounded to the nearest.
int positionAt(const ScrollBarState& s, const ScrollParts& parts, int offset) {
    // A thumb without room to move can only mean the minimum.
    if (parts.travel <= 0) return s.min;
    const long span = long(s.max) - s.min;
    // Adding half the travel before dividing rounds to the nearest. For a range of 0 to 100 and a
    // travel of 30, offset 20 gives (2000 + 15) / 30 = 67.
    return int(s.min + (long(offset) * span + parts.travel / 2) / parts.travel);
}

// A drag that strays this far across the bar puts the thumb back where it started.
bool tooFarAcross(const Box& bar, bool vertical, POINT p) {
    // The limit is twice the bar's thickness on either side. A vertical bar at x 100 to 116
    // tolerates x from 68 up to 147; distance along the bar does not count.
    const int thick = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    if (vertical) return p.x < bar.left - 2 * thick || p.x >= bar.right + 2 * thick;
    return p.y < bar.top - 2 * thick || p.y >= bar.bottom + 2 * thick;
}

// Just the arrows can be disabled one by one. With both disabled, scrollPartsOf yields no thumb
// and no page areas, so those cannot be hit either.
bool arrowDisabled(const ScrollBarState& s, ScrollPart part) {
    if (part == ScrollLineUp) return (s.disabledArrows & ESB_DISABLE_LTUP) != 0;
    if (part == ScrollLineDown) return (s.disabledArrows & ESB_DISABLE_RTDN) != 0;
    return false;
}

// Runs its own message loop from the press until the button is released, the capture is lost,
// WM_QUIT arrives or the bar's state disappears. The pressed part is fixed at the start. The loop
// never sets the position itself: the owner does so in answer to the notifications.
void track(HWND hwnd, int bar, POINT screen) {
    ScrollBarState* s = barState(hwnd, bar);
    Window* w = find(hwnd);
    if (!s || !w || !IsWindowEnabled(hwnd)) return;
    const bool vertical = barVertical(hwnd, bar);
    const Box box = barScreenBox(hwnd, bar);
    const ScrollPart part = scrollPartAt(box, vertical, *s, screen.x, screen.y);
    if (part == ScrollNone || arrowDisabled(*s, part)) return;
    const ScrollParts start = scrollPartsOf(box, vertical, *s);
    // How far into the thumb the mouse took hold. With the thumb at 40 and a press at 46 this is
    // 6, which keeps the thumb from jumping to the mouse.
    const int grab = along(screen, vertical) - (vertical ? start.thumb.top : start.thumb.left);
    const int startPos = s->pos;
    int dragPos = s->pos;

    SetCapture(hwnd);
    s->pressedPart = part;
    if (part == ScrollThumb) {
        s->dragThumb = (vertical ? start.thumb.top : start.thumb.left) - start.trackStart;
    } else {
        // The first step comes with the press itself; the timer supplies the later ones.
        notify(hwnd, bar, codeOf(part), 0);
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    redrawBar(hwnd, bar);
    POINT mouse = screen;
    // A handler may take the capture away or destroy the window, and either ends the loop.
    while (GetCapture() == hwnd) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            // WM_QUIT is posted again so that the outer message loop sees it too.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
            // Handlers run between messages and may have destroyed the bar, so the old pointer is
            // not reused.
            s = barState(hwnd, bar);
            if (!s) break;
            // Steps pause while the mouse is off the pressed part. A held page area therefore
            // stops once the thumb arrives under the mouse.
            if (scrollPartAt(box, vertical, *s, mouse.x, mouse.y) == part) notify(hwnd, bar, codeOf(part), 0);
            // Setting the same timer again replaces the long first pause with the short interval.
            SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            mouse = msg.pt;
            s = barState(hwnd, bar);
            if (!s) break;
            if (part == ScrollThumb) {
                // Measured anew, because the owner may change the range during the drag.
                const ScrollParts now = scrollPartsOf(box, vertical, *s);
                // With the track starting at 15 and a grab of 6, a mouse at 61 gives offset 40.
                // The value -1 marks a mouse that strayed too far, which reports the starting
                // position and lets the thumb be placed by the stored one.
                const int offset = tooFarAcross(box, vertical, mouse)
                                       ? -1
                                       : std::clamp(along(mouse, vertical) - grab - now.trackStart, 0,
                                                    std::max(0, now.travel));
                const int pos = offset < 0 ? startPos : positionAt(*s, now, offset);
                s->dragThumb = offset < 0 ? -1 : offset;
                redrawBar(hwnd, bar);
                // Small moves that map to the same position are not reported again.
                if (pos != dragPos) {
                    dragPos = pos;
                    notify(hwnd, bar, SB_THUMBTRACK, pos);
                }
            } else {
                // The part looks released while the mouse is elsewhere and pressed again when it
                // returns.
                const int shown =
                    scrollPartAt(box, vertical, *s, mouse.x, mouse.y) == part ? part : ScrollNone;
                if (shown != s->pressedPart) {
                    s->pressedPart = shown;
                    redrawBar(hwnd, bar);
                }
            }
            continue;
        }
        // Other input belongs to the loop; everything else is served as usual.
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST))
            continue;
        DispatchMessage(&msg);
    }
    KillTimer(hwnd, kRepeatTimer);
    // The capture may belong to another window by now, and that one must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    // If the bar is gone, no closing notifications are sent.
    if (!(s = barState(hwnd, bar))) return;
    s->pressedPart = ScrollNone;
    // Reset before SB_THUMBPOSITION goes out, so that a redraw by the handler follows the position
    // it sets and not the old drag offset.
    s->dragThumb = -1;
    redrawBar(hwnd, bar);
    if (part == ScrollThumb) notify(hwnd, bar, SB_THUMBPOSITION, dragPos);
    notify(hwnd, bar, SB_ENDSCROLL, 0);
}

}  // namespace

// The one layout behind both hit testing and dragging. All boxes are in the coordinates of the
// given bar.
ScrollParts scrollPartsOf(const Box& bar, bool vertical, const ScrollBarState& s) {
    const auto& m = state().metrics;
    ScrollParts p;
    const int start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
    // On a short bar the arrows share the length: 20 pixels with arrows of 16 leave 10 for each.
    const int arrow = std::min(vertical ? m[SM_CYVSCROLL] : m[SM_CXHSCROLL], (end - start) / 2);
    const auto span = [&](int from, int to) {
        return vertical ? Box{bar.left, from, bar.right, to} : Box{from, bar.top, to, bar.bottom};
    };
    p.lineUp = span(start, start + arrow);
    p.lineDown = span(end - arrow, end);
    // The thumb overlaps the frame lines of the arrows, as the arrows overlap the bar's.
    p.trackStart = start + arrow - 1;
    const int trackEnd = end - arrow + 1;
    const int thumb = vertical ? m[SM_CYVTHUMB] : m[SM_CXHTHUMB];
    // For a bar from 0 to 100 with arrows and thumb of 16, the track runs from 15 to 85 and the
    // travel is 54. A negative travel means that the thumb does not fit.
    p.travel = trackEnd - p.trackStart - thumb;
    const bool hasThumb =
        p.travel >= 0 && s.max > s.min && (s.disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
    // The thumb and page boxes stay empty here, so only the arrows can be hit.
    if (!hasThumb) return p;
    // A drag offset takes precedence over the position and is capped in case the travel shrank.
    // Otherwise position 33 of 0 to 100 with a travel of 54 gives 1782 / 100 = 17, rounded down.
    const int offset = s.dragThumb >= 0 ? std::min(s.dragThumb, p.travel)
                                        : int(long(s.pos - s.min) * p.travel / (long(s.max) - s.min));
    p.thumb = span(p.trackStart + offset, p.trackStart + offset + thumb);
    // With the thumb at the very start this box would run from 16 to 15 in the example above,
    // which counts as empty.
    p.pageUp = span(start + arrow, p.trackStart + offset);
    p.pageDown = span(p.trackStart + offset + thumb, end - arrow);
    return p;
}

ScrollPart scrollPartAt(const Box& bar, bool vertical, const ScrollBarState& s, int x, int y) {
    if (!bar.contains(x, y)) return ScrollNone;
    const ScrollParts p = scrollPartsOf(bar, vertical, s);
    // The arrows are tested before the thumb because the two overlap by one pixel, and the arrow
    // wins there.
    if (p.lineUp.contains(x, y)) return ScrollLineUp;
    if (p.lineDown.contains(x, y)) return ScrollLineDown;
    if (p.thumb.contains(x, y)) return ScrollThumb;
    if (p.pageUp.contains(x, y)) return ScrollPageUp;
    if (p.pageDown.contains(x, y)) return ScrollPageDown;
    return ScrollNone;
}

void trackWindowScrollBar(HWND hwnd, bool vertical, POINT screen) {
    track(hwnd, vertical ? SB_VERT : SB_HORZ, screen);
}

namespace controls {

void trackScrollBarControl(HWND hwnd, POINT screen) {
    track(hwnd, SB_CTL, screen);
}

}  // namespace controls

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollBarState* s = barState(hwnd, bar);
    if (!s) return 0;
    const int previous = s->pos;
    // The redraw depends on the clamped value: asking for 150 when the position is already at a
    // maximum of 100 changes nothing and draws nothing.
    s->pos = std::max(s->min, std::min(pos, s->max));
    if (redraw && s->pos != previous) redrawBar(hwnd, bar);
    return previous;
}

WINAPI_EXPORT int WINAPI GetScrollPos(HWND hwnd, int bar) {
    const ScrollBarState* s = barState(hwnd, bar);
    return s ? s->pos : 0;
}

WINAPI_EXPORT void WINAPI SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    ScrollBarState* s = barState(hwnd, bar);
    if (!s) return;
    s->min = min;
    // A maximum below the minimum collapses to an empty range, and the position is then pulled
    // into the new range.
    s->max = std::max(min, max);
    s->pos = std::max(s->min, std::min(s->pos, s->max));
    if (!isControl(bar)) {
        // A window's own bar is shown only while its range is not empty. The change of style lays
        // out the frame again, so the redraw below is skipped.
        const bool show = s->max > s->min;
        const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        Window* w = find(hwnd);
        if (w && ((w->style & bit) != 0) != show) {
            showWindowBar(hwnd, bit, show);
            return;
        }
    }
    if (redraw) redrawBar(hwnd, bar);
}

WINAPI_EXPORT void WINAPI GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    const ScrollBarState* s = barState(hwnd, bar);
    // Missing bars report 0 for both ends, and either pointer may be null.
    if (min) *min = s ? s->min : 0;
    if (max) *max = s ? s->max : 0;
}

WINAPI_EXPORT void WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!find(hwnd)) return;
    switch (bar) {
        case SB_CTL:
            // The control is a window of its own, so it is shown or hidden as one.
            ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
            break;
        case SB_HORZ:
            showWindowBar(hwnd, WS_HSCROLL, show);
            break;
        case SB_VERT:
            showWindowBar(hwnd, WS_VSCROLL, show);
            break;
        case SB_BOTH:
            showWindowBar(hwnd, WS_HSCROLL, show);
            showWindowBar(hwnd, WS_VSCROLL, show);
            break;
        default:
            break;
    }
}

WINAPI_EXPORT BOOL WINAPI EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    arrows &= ESB_DISABLE_BOTH;
    if (bar == SB_BOTH) {
        // Both bars are set before the results are joined, so a change in the first does not skip
        // the second.
        const BOOL horizontal = EnableScrollBar(hwnd, SB_HORZ, arrows);
        const BOOL vertical = EnableScrollBar(hwnd, SB_VERT, arrows);
        return horizontal || vertical;
    }
    ScrollBarState* s = barState(hwnd, bar);
    // FALSE also means that the arrows were already in the requested state.
    if (!s || s->disabledArrows == arrows) return FALSE;
    s->disabledArrows = arrows;
    redrawBar(hwnd, bar);
    return TRUE;
}
