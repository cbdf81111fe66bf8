// The non-client area in the Windows 3.1 look: frames, caption, system menu box, minimize and maximize
// boxes and the scroll bars of the window styles; its layout, its hit testing and the client rectangle.
// Also the desktop window with its background and the titles of the icons on it.
#include <algorithm>

#include "controls/controls.h"
#include "kernel/session.h"
#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {

// The drawing code here passes the brush straight to FillRect or drawScrollBar and does not delete
// it.
HBRUSH sysColorBrush(int index);

namespace {

// The kind of frame decides the inset, the colours and the hit codes; Thick is the one that yields
// sizing codes.
enum class Frame { None, Border, Thick, Dialog };

// The parts of the non-client area in window coordinates.
struct Layout {
    // A minimized window keeps this default whatever its border styles say.
    Frame frame = Frame::None;
    // One width serves all four sides, taken from the horizontal metric of the frame kind.
    int inset = 0;
    // The box of a part the window lacks keeps its default value, and the users of a layout detect
    // that with empty().
    Box window, inner, caption, sysBox, minBox, maxBox, menuBar, vscroll, hscroll, corner, client;
    bool hasCaption = false;
};

// Works from the outside in: frame, caption, menu bar, vertical bar, horizontal bar. Each step
// cuts its strip off what the one before left, and the rest is the client area. Drawing, hit
// testing and the client rectangle all use this result, so they agree on where each part lies. The
// position of windowBox drops out; its size alone counts.
Layout layoutOf(const Window& w, const Box& windowBox) {
    const auto& m = state().metrics;
    Layout l;
    l.window = {0, 0, windowBox.right - windowBox.left, windowBox.bottom - windowBox.top};
    // An icon is all client area, so the return comes before any border, caption or scroll bar
    // style is looked at.
    if (w.style & WS_MINIMIZE) {
        l.inner = l.client = l.window;
        return l;
    }
    // The order settles mixed styles. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a
    // captioned window without a thick frame or the dialog extended style falls through to the
    // Border case; WS_DLGFRAME has to stand without WS_BORDER to give a dialog frame.
    if (w.style & WS_THICKFRAME) {
        l.frame = Frame::Thick;
        l.inset = m[SM_CXFRAME];
    } else if ((w.exStyle & WS_EX_DLGMODALFRAME) || ((w.style & WS_DLGFRAME) && !(w.style & WS_BORDER))) {
        l.frame = Frame::Dialog;
        l.inset = m[SM_CXDLGFRAME];
    } else if (w.style & WS_BORDER) {
        l.frame = Frame::Border;
        l.inset = m[SM_CXBORDER];
    }
    // The lower limits keep a tiny window from turning inside out: 4 pixels wide with an inset of
    // 3, the right edge would be 1, and is held at 3, which gives an empty box.
    l.inner = {l.inset, l.inset, std::max(l.inset, l.window.right - l.inset),
               std::max(l.inset, l.window.bottom - l.inset)};
    Box client = l.inner;
    // Both bits must be set; WS_BORDER or WS_DLGFRAME alone is just a frame.
    l.hasCaption = (w.style & WS_CAPTION) == WS_CAPTION;
    if (l.hasCaption) {
        // The coloured bar, then a line, then the client area.
        l.caption = {l.inner.left, l.inner.top, l.inner.right, l.inner.top + m[SM_CYCAPTION] - 2};
        // With a caption metric of 20 and an inner top of 4, the bar covers rows 4 to 21, the line
        // is row 22 and the client area starts at row 23. In a window too low for that, the client
        // area becomes empty instead of negative.
        client.top = std::min(client.bottom, l.inner.top + m[SM_CYCAPTION] - 1);
        // The caption boxes are squares as high as the coloured bar.
        const int size = l.caption.bottom - l.caption.top;
        if (w.style & WS_SYSMENU)
            l.sysBox = {l.caption.left, l.caption.top, l.caption.left + size, l.caption.bottom};
        // The right edge still free: the maximize box takes it first and the minimize box goes to
        // its left, or to the very edge when there is no maximize box.
        int right = l.caption.right;
        if (w.style & WS_MAXIMIZEBOX) {
            l.maxBox = {right - size, l.caption.top, right, l.caption.bottom};
            right -= size;
        }
        if (w.style & WS_MINIMIZEBOX) l.minBox = {right - size, l.caption.top, right, l.caption.bottom};
    }
    // In a child window Windows uses the menu argument as the control id, so a nonzero value there
    // must not produce a menu bar.
    if (w.menu != 0 && !(w.style & WS_CHILD)) {
        // The height is asked for the width that is left, so the frame must be settled before this
        // point.
        l.menuBar = {client.left, client.top, client.right,
                     client.top + menuBarHeight(w, client.right - client.left)};
        client.top = std::min(client.bottom, l.menuBar.bottom);
    }
    // The bar runs the full remaining height for now; a horizontal bar shortens it below. The
    // limit keeps it inside a client area narrower than the bar.
    if (w.style & WS_VSCROLL) {
        l.vscroll = {std::max(client.left, client.right - m[SM_CXVSCROLL]), client.top, client.right,
                     client.bottom};
        client.right = l.vscroll.left;
    }
    if (w.style & WS_HSCROLL) {
        l.hscroll = {client.left, std::max(client.top, client.bottom - m[SM_CYHSCROLL]), client.right,
                     client.bottom};
        client.bottom = l.hscroll.top;
        // With both bars the strips would meet in the corner, so the vertical one ends where the
        // horizontal one begins. For a client area of 100 by 80 and bars of 16, the vertical bar
        // is x 84 to 100, y 0 to 64, the horizontal one x 0 to 84, y 64 to 80, and the corner is
        // the 16 by 16 square between them.
        if (w.style & WS_VSCROLL) {
            l.vscroll.bottom = client.bottom;
            l.corner = {l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom};
        }
    }
    l.client = client;
    return l;
}

// The colour is a COLOR_ index, not an RGB value. Empty boxes are skipped, so callers can pass
// parts that the window may lack.
void fill(HDC dc, const Box& b, int colour) {
    if (b.empty()) return;
    const RECT r = b.rect();
    FillRect(dc, &r, sysColorBrush(colour));
}

// Draws four one-pixel strips just inside the box; right and bottom are exclusive, hence the minus
// one.
void frameBox(HDC dc, const Box& b, int colour) {
    fill(dc, {b.left, b.top, b.right, b.top + 1}, colour);
    fill(dc, {b.left, b.bottom - 1, b.right, b.bottom}, colour);
    fill(dc, {b.left, b.top, b.left + 1, b.bottom}, colour);
    fill(dc, {b.right - 1, b.top, b.right, b.bottom}, colour);
}

// A raised button face: white highlight top and left, grey shadow bottom and right.
void raised(HDC dc, const Box& b) {
    // The face goes down first and the edges over it. The shadow is two pixels thick and is drawn
    // after the highlight, so it wins where the two meet at the top right and bottom left.
    fill(dc, b, COLOR_BTNFACE);
    fill(dc, {b.left, b.top, b.right - 1, b.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, {b.left, b.top, b.left + 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, {b.left, b.bottom - 2, b.right, b.bottom}, COLOR_BTNSHADOW);
    fill(dc, {b.right - 2, b.top, b.right, b.bottom}, COLOR_BTNSHADOW);
    fill(dc, {b.left + 1, b.bottom - 2, b.right - 1, b.bottom - 1}, COLOR_BTNSHADOW);
}

enum class Arrow { Up, Down, Left, Right };

// A solid triangle of `size` rows pointing one way, centred on (cx, cy).
void triangle(HDC dc, int cx, int cy, int size, Arrow a, int colour = COLOR_BTNTEXT) {
    for (int i = 0; i < size; ++i) {
        // Half the width of this row without its middle pixel. For size 4 an Up or Left arrow
        // grows through widths 1, 3, 5, 7, and a Down or Right arrow shrinks through 7, 5, 3, 1.
        const int half = (a == Arrow::Up || a == Arrow::Left) ? i : size - 1 - i;
        if (a == Arrow::Up || a == Arrow::Down) {
            // Size 4 covers the rows from cy - 2 to cy + 1.
            const int y = cy - size / 2 + i;
            fill(dc, {cx - half, y, cx + half + 1, y + 1}, colour);
        } else {
            const int x = cx - size / 2 + i;
            fill(dc, {x, cy - half, x + 1, cy + half + 1}, colour);
        }
    }
}

// The zoomed flag matters for the maximize box alone, which then shows the two arrows of the
// restore button.
void captionButton(HDC dc, const Box& b, bool maximize, bool zoomed) {
    raised(dc, b);
    const int cx = (b.left + b.right - 1) / 2, cy = (b.top + b.bottom - 1) / 2;
    if (!maximize) {
        triangle(dc, cx, cy + 1, 4, Arrow::Down);
    } else if (!zoomed) {
        triangle(dc, cx, cy, 4, Arrow::Up);
    } else {
        // The upper arrow covers rows cy - 5 to cy - 2 and the lower one cy + 1 to cy + 4, which
        // leaves two rows between them.
        triangle(dc, cx, cy - 3, 4, Arrow::Up);
        triangle(dc, cx, cy + 3, 4, Arrow::Down);
    }
}

// An arrow button of a bar: raised, or flat with the arrow moved down and right while pressed; a disabled
// arrow is grey.
void scrollArrow(HDC dc, const Box& b, Arrow a, bool pressed, bool disabled) {
    // One pixel is left on each side for the frame line drawn after the face.
    const Box inner{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    if (pressed) {
        fill(dc, inner, COLOR_BTNFACE);
        fill(dc, {inner.left, inner.top, inner.right, inner.top + 1}, COLOR_BTNSHADOW);
        fill(dc, {inner.left, inner.top, inner.left + 1, inner.bottom}, COLOR_BTNSHADOW);
    } else {
        raised(dc, inner);
    }
    frameBox(dc, b, COLOR_WINDOWFRAME);
    if (b.right - b.left < 8 || b.bottom - b.top < 8) return;  // too small for the arrow
    const int shift = pressed ? 1 : 0;
    const int cx = (b.left + b.right - 1) / 2 + shift, cy = (b.top + b.bottom - 1) / 2 + shift;
    if (disabled) {
        // The highlight copy lies one pixel down and right and must come first: the grey arrow
        // then covers all but its edge, which gives the engraved look.
        triangle(dc, cx + 1, cy + 1, 4, a, COLOR_BTNHIGHLIGHT);
        triangle(dc, cx, cy, 4, a, COLOR_BTNSHADOW);
    } else {
        triangle(dc, cx, cy, 4, a, COLOR_BTNTEXT);
    }
}

}  // namespace

// Paints the whole bar afresh in the coordinates of the DC: shaft, frame, arrows, held page area,
// thumb. The order matters, as each step paints over the one before. The shaft brush stays the
// caller's.
void drawScrollBar(HDC dc, const Box& b, bool vertical, const ScrollBarState& s, bool enabled, HBRUSH shaft) {
    if (b.empty()) return;
    const RECT whole = b.rect();
    FillRect(dc, &whole, shaft);
    frameBox(dc, b, COLOR_WINDOWFRAME);
    const ScrollParts p = scrollPartsOf(b, vertical, s);
    // A disabled bar greys both arrows, whatever its own arrow flags say.
    const UINT off = enabled ? s.disabledArrows : UINT(ESB_DISABLE_BOTH);
    scrollArrow(dc, p.lineUp, vertical ? Arrow::Up : Arrow::Left, s.pressedPart == ScrollLineUp,
                (off & ESB_DISABLE_LTUP) != 0);
    scrollArrow(dc, p.lineDown, vertical ? Arrow::Down : Arrow::Right, s.pressedPart == ScrollLineDown,
                (off & ESB_DISABLE_RTDN) != 0);
    // A disabled bar, or one whose parts leave no thumb, ends here with its shaft and arrows.
    if (!enabled || p.thumb.empty()) return;
    // A held page area shows inverted, between the frame lines.
    const Box page = s.pressedPart == ScrollPageUp     ? p.pageUp
                     : s.pressedPart == ScrollPageDown ? p.pageDown
                                                       : Box{};
    if (!page.empty()) {
        const Box inside = vertical ? Box{page.left + 1, page.top, page.right - 1, page.bottom}
                                    : Box{page.left, page.top + 1, page.right, page.bottom - 1};
        const RECT r = inside.rect();
        // Inverting twice would restore the old colours; it works here because the shaft was
        // filled anew above.
        InvertRect(dc, &r);
    }
    raised(dc, {p.thumb.left + 1, p.thumb.top + 1, p.thumb.right - 1, p.thumb.bottom - 1});
    frameBox(dc, p.thumb, COLOR_WINDOWFRAME);
}

// The box is in window coordinates, and empty when the window lacks that bar or is minimized.
Box windowScrollBarBox(const Window& w, bool vertical) {
    const Layout l = layoutOf(w, w.rect);
    return vertical ? l.vscroll : l.hscroll;
}

// Repaints both bars without the rest of the frame; the corner between them is left as it is.
void drawWindowScrollBars(Window& w) {
    if (w.style & WS_MINIMIZE) return;
    const Layout l = layoutOf(w, w.rect);
    if (l.vscroll.empty() && l.hscroll.empty()) return;
    HDC dc = GetWindowDC(w.handle);
    if (!dc) return;
    const bool enabled = !(w.style & WS_DISABLED);
    // A window with one bar needs no test here, since drawScrollBar returns at once for an empty
    // box.
    drawScrollBar(dc, l.vscroll, true, w.vscroll, enabled, sysColorBrush(COLOR_SCROLLBAR));
    drawScrollBar(dc, l.hscroll, false, w.hscroll, enabled, sysColorBrush(COLOR_SCROLLBAR));
    ReleaseDC(w.handle, dc);
}

// The result is relative to the window's own top left corner, even if the rectangle passed in
// starts elsewhere.
Box computeClient(const Window& w, const Box& windowRectLocal) {
    return layoutOf(w, windowRectLocal).client;
}

// Both frame widths come from the single inset. The caption height is 0 for a window without a
// full WS_CAPTION and for a minimized one.
void ncHitMetrics(const Window& w, int& frameX, int& frameY, int& caption) {
    const Layout l = layoutOf(w, w.rect);
    frameX = l.inset;
    frameY = l.inset;
    caption = l.hasCaption ? state().metrics[SM_CYCAPTION] : 0;
}

// Takes a screen point and asks the parts in turn. The system, minimize and maximize boxes must
// come before the caption, because its band contains them; the frame takes what is left.
LRESULT defaultHitTest(Window& w, POINT screen) {
    const Box outer = windowScreenRect(w);
    if (!outer.contains(screen.x, screen.y)) return HTNOWHERE;
    // This has to precede the layout tests, where a minimized window is all client area. As a
    // caption, the icon can be dragged.
    if (w.style & WS_MINIMIZE) return HTCAPTION;
    const int x = screen.x - outer.left, y = screen.y - outer.top;
    const Layout l = layoutOf(w, w.rect);
    if (l.client.contains(x, y)) return HTCLIENT;
    if (l.vscroll.contains(x, y)) return HTVSCROLL;
    if (l.hscroll.contains(x, y)) return HTHSCROLL;
    // The corner between the bars sizes the window only if the window has a sizing frame.
    if (l.corner.contains(x, y)) return (w.style & WS_THICKFRAME) ? HTGROWBOX : HTNOWHERE;
    if (l.menuBar.contains(x, y)) return HTMENU;
    if (l.sysBox.contains(x, y)) return HTSYSMENU;
    if (l.minBox.contains(x, y)) return HTMINBUTTON;
    if (l.maxBox.contains(x, y)) return HTMAXBUTTON;
    // The band is one row higher than the coloured bar, so the line under the bar counts as
    // caption too.
    if (l.hasCaption && x >= l.inner.left && x < l.inner.right && y >= l.inner.top &&
        y < l.inner.top + state().metrics[SM_CYCAPTION] - 1)
        return HTCAPTION;
    if (l.frame == Frame::Thick) {
        // A corner zone reaches this far along each edge.
        const int corner = state().metrics[SM_CYCAPTION];
        const bool left = x < l.inner.left, right = x >= l.inner.right;
        const bool top = y < l.inner.top, bottom = y >= l.inner.bottom;
        const bool nearTop = y < corner, nearBottom = y >= l.window.bottom - corner;
        const bool nearLeft = x < corner, nearRight = x >= l.window.right - corner;
        // Corners are tested before plain edges, which would otherwise claim their points. In a
        // window 200 by 100 with an inset of 4 and a corner of 20, the point (2, 10) is top left,
        // (2, 50) is left and (30, 1) is top.
        if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
        if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
        if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
        if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // Whatever no part has claimed in a framed window counts as border, which does not size.
    if (l.frame != Frame::None) return HTBORDER;
    return HTNOWHERE;
}

// Paints from back to front over a window DC: frame, caption with its boxes and title, scroll
// bars, corner, menu bar. The layout is computed anew on each call, so a changed style or size
// shows at the next one.
void drawNonClient(Window& w) {
    if (w.style & WS_MINIMIZE) {
        // An icon has no frame; its title is the desktop's to draw, so a new text repaints it there.
        repaintIconTitle(w);
        return;
    }
    const Layout l = layoutOf(w, w.rect);
    if (l.frame == Frame::None && !l.hasCaption && l.vscroll.empty() && l.hscroll.empty() &&
        l.menuBar.empty())
        return;
    HDC dc = GetWindowDC(w.handle);
    if (!dc) return;
    // Keep the client area out of reach of the frame drawing.
    ExcludeClipRect(dc, l.client.left, l.client.top, l.client.right, l.client.bottom);
    // Chooses between the active and inactive colours of the frame, the caption and the title.
    const bool active = w.ncActive;
    switch (l.frame) {
        case Frame::Thick:
            // This fills the entire window; the clip set above spares the client area, and the
            // caption, bars and menu are painted over it afterwards.
            fill(dc, l.window, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
            frameBox(dc, l.window, COLOR_WINDOWFRAME);
            // The second line is the innermost pixel of the frame: with an inset of 4 it runs at
            // offset 3 from each edge.
            frameBox(dc,
                     {l.inset - 1, l.inset - 1, l.window.right - l.inset + 1, l.window.bottom - l.inset + 1},
                     COLOR_WINDOWFRAME);
            // The notches that mark the sizing corners.
            {
                // Distance of a notch from the window edge. With a caption metric of 20 and an
                // inset of 4 it is 23; in a window 200 wide the notches stand at columns 23 and
                // 176, with 23 pixels outside each.
                const int c = state().metrics[SM_CYCAPTION] + l.inset - 1;
                for (int x : {c, l.window.right - c - 1}) {
                    fill(dc, {x, 0, x + 1, l.inset}, COLOR_WINDOWFRAME);
                    fill(dc, {x, l.window.bottom - l.inset, x + 1, l.window.bottom}, COLOR_WINDOWFRAME);
                }
                for (int y : {c, l.window.bottom - c - 1}) {
                    fill(dc, {0, y, l.inset, y + 1}, COLOR_WINDOWFRAME);
                    fill(dc, {l.window.right - l.inset, y, l.window.right, y + 1}, COLOR_WINDOWFRAME);
                }
            }
            break;
        case Frame::Dialog:
            fill(dc, l.window, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            frameBox(dc, l.window, COLOR_WINDOWFRAME);
            frameBox(dc,
                     {l.inset - 1, l.inset - 1, l.window.right - l.inset + 1, l.window.bottom - l.inset + 1},
                     COLOR_WINDOWFRAME);
            break;
        case Frame::Border:
            frameBox(dc, l.window, COLOR_WINDOWFRAME);
            break;
        case Frame::None:
            break;
    }
    if (l.hasCaption) {
        fill(dc, l.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        // Fills the single row that layoutOf leaves between the coloured bar and whatever lies
        // below.
        fill(dc, {l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1},
             COLOR_WINDOWFRAME);
        // The room for the title; each box drawn below narrows it.
        Box text = l.caption;
        if (!l.sysBox.empty()) {
            fill(dc, l.sysBox, COLOR_BTNFACE);
            // The bar of the system menu box, with its shadow.
            const int midY = (l.sysBox.top + l.sysBox.bottom) / 2;
            // In a box from row 4 to 22, midY is 13: the bar fills rows 12 to 14 and its shadow
            // outlines rows 11 to 15.
            fill(dc, {l.sysBox.left + 3, midY - 1, l.sysBox.right - 3, midY + 2}, COLOR_BTNHIGHLIGHT);
            frameBox(dc, {l.sysBox.left + 2, midY - 2, l.sysBox.right - 2, midY + 3}, COLOR_BTNSHADOW);
            fill(dc, {l.sysBox.right, l.caption.top, l.sysBox.right + 1, l.caption.bottom},
                 COLOR_WINDOWFRAME);
            text.left = l.sysBox.right + 1;
        }
        const bool zoomed = (w.style & WS_MAXIMIZE) != 0;
        // The maximize box must be handled before the minimize box, which lies to its left; the
        // other way round, the title's right edge would end up past the minimize box.
        if (!l.maxBox.empty()) {
            captionButton(dc, l.maxBox, true, zoomed);
            text.right = l.maxBox.left;
        }
        if (!l.minBox.empty()) {
            captionButton(dc, l.minBox, false, false);
            text.right = l.minBox.left;
        }
        // True when at least one button took room on the right; its separating line then costs the
        // title one more pixel.
        if (text.right < l.caption.right) {
            fill(dc, {text.right - 1, l.caption.top, text.right, l.caption.bottom}, COLOR_WINDOWFRAME);
            text.right -= 1;
        }
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT tr = text.rect();
        // DT_NOPREFIX shows an ampersand in a title as it is, not as an underline.
        DrawText(dc, w.text.c_str(), int(w.text.size()), &tr,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const bool enabled = !(w.style & WS_DISABLED);
    drawScrollBar(dc, l.vscroll, true, w.vscroll, enabled, sysColorBrush(COLOR_SCROLLBAR));
    drawScrollBar(dc, l.hscroll, false, w.hscroll, enabled, sysColorBrush(COLOR_SCROLLBAR));
    // The corner box is empty unless both bars are present, and fill then does nothing.
    fill(dc, l.corner, COLOR_BTNFACE);
    if (!l.menuBar.empty()) drawMenuBar(w, dc, l.menuBar);
    ReleaseDC(w.handle, dc);
}

namespace {

// Measuring and drawing share these flags, so a title breaks into the same lines in both.
constexpr UINT kIconTitleFormat = DT_CENTER | DT_NOPREFIX;

// Icon titles are written in the small sans-serif face, so that two lines fit under an icon in the bottom
// row. Selected into a DC for as long as the object lives.
class IconTitleFont {
  public:
    // The font is a stock object, so it is selected and replaced but not deleted.
    explicit IconTitleFont(HDC dc) : dc_(dc), old_(SelectObject(dc, GetStockObject(ANSI_VAR_FONT))) {}
    ~IconTitleFont() {
        if (old_) SelectObject(dc_, old_);
    }
    // A copy would put the old font back a second time.
    IconTitleFont(const IconTitleFont&) = delete;
    IconTitleFont& operator=(const IconTitleFont&) = delete;

  private:
    HDC dc_;
    HGDIOBJ old_;
};

// Where the title of an icon goes, centred under it. The active icon's title is one line as wide as its
// text; another's wraps at word breaks within the icon spacing (less a gap to the next title) and keeps to
// the room under the icon.
Box iconTitleBox(const Window& w, HDC dc, bool active) {
    // The DC must already hold the title font, since DrawText measures with whatever is selected.
    const auto& m = state().metrics;
    const Box icon = windowScreenRect(w);
    const int cx = (icon.left + icon.right) / 2;
    const int top = icon.bottom + 2;
    // DT_CALCRECT writes the needed size into this rectangle: one line stretches its right edge,
    // wrapped text its bottom.
    RECT text{0, 0, int16_t(m[SM_CXICONSPACING] - 6), 0};
    DrawText(dc, w.text.c_str(), int(w.text.size()), &text,
             kIconTitleFormat | DT_CALCRECT | (active ? DT_SINGLELINE : DT_WORDBREAK));
    // With an icon spacing of 75 the wrap limit is 69. An active title measuring 90 gets 94
    // pixels, while a wrapped one that still measures 90, such as a single long word, is held to
    // 69 + 2 = 71.
    const int width = active ? text.right + 4 : std::min<int>(text.right, m[SM_CXICONSPACING] - 6) + 2;
    // With a vertical spacing of 75 and an icon height of 36, the room is 35 rows; wrapped text
    // beyond that is cut off.
    const int room = m[SM_CYICONSPACING] - m[SM_CYICON] - 4;
    const int height = active ? text.bottom : std::min<int>(text.bottom, room);
    // Near a screen edge the line moves in rather than being cut.
    const int left = std::clamp(cx - width / 2, 0, std::max(0, m[SM_CXSCREEN] - width));
    // The upper limit of the clamp is itself held at 0 or more, so a title wider than the screen
    // still gives a valid range and starts at column 0.
    return {left, top, left + width, top + height};
}

LRESULT CALLBACK desktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(HDC(wParam), &r, sysColorBrush(COLOR_BACKGROUND));
            // A nonzero answer tells BeginPaint that the background is done.
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // EndPaint follows even when the window is not found; without it the update region
            // would stay and the paint message would come again.
            if (Window* d = find(hwnd)) paintDesktop(*d, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            startTaskList();
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void paintDesktop(Window& desktop, HDC dc) {
    UserState& s = state();
    // Must be in place before any title is measured or drawn, and puts the old font back on
    // return.
    const IconTitleFont font(dc);
    SetBkMode(dc, TRANSPARENT);
    auto drawTitle = [&](const Window& w, bool active) {
        // The box is in screen coordinates, which fit this DC because the desktop window starts at
        // (0, 0).
        RECT r = iconTitleBox(w, dc, active).rect();
        // The active title stands on a caption-coloured bar; the others are drawn transparently on
        // the desktop background.
        if (active) FillRect(dc, &r, sysColorBrush(COLOR_ACTIVECAPTION));
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
        DrawText(dc, w.text.c_str(), int(w.text.size()), &r,
                 kIconTitleFormat | (active ? DT_SINGLELINE : DT_WORDBREAK));
    };
    const Window* activeIcon = nullptr;
    for (HWND h : desktop.children) {
        const Window* w = find(h);
        // Handles that no longer resolve, open windows and hidden icons have no title to draw.
        if (!w || !(w->style & WS_MINIMIZE) || !(w->style & WS_VISIBLE)) continue;
        if (s.active == h)
            activeIcon = w;
        else
            drawTitle(*w, false);
    }
    // Last, so that its one line lies over the titles of its neighbours.
    if (activeIcon) drawTitle(*activeIcon, true);
}

// The screen area an icon's title takes, active or not, for repainting the desktop when the icon changes.
Box iconTitleArea(const Window& w) {
    HWND desktop = state().desktop;
    HDC dc = GetDC(desktop);
    const IconTitleFont font(dc);
    // The title on the screen may be in either form when the icon gains or loses activation, so
    // both are measured and the union is returned. Both share the same top.
    const Box one = iconTitleBox(w, dc, true), wrapped = iconTitleBox(w, dc, false);
    ReleaseDC(desktop, dc);
    return {std::min(one.left, wrapped.left), one.top, std::max(one.right, wrapped.right),
            std::max(one.bottom, wrapped.bottom)};
}

void repaintIconTitle(const Window& w) {
    // An icon that is not top-level lies inside its parent, not on the desktop, so there is
    // nothing to repaint here.
    if (Window* d = find(state().desktop); d && isTopLevel(w))
        invalidate(*d, Region(iconTitleArea(w)), true, false);
}

void registerMdiClientClass();  // mdi.cpp

// The metrics must be filled in before this call, as the desktop takes its size from them, and the
// desktop class must be registered before its window is created.
void registerSystemClasses(UserState& s) {
    WNDCLASS wc{};
    // Without this style Windows sends no double-click messages, and the one that opens the task
    // list would not reach desktopProc.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = desktopProc;
    wc.lpszClassName = "#32769";
    registerClass(&wc, ClassScope::System);
    const int width = s.metrics[SM_CXSCREEN], height = s.metrics[SM_CYSCREEN];
    s.desktop =
        createWindow(0, "#32769", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, 0, 0, 0, nullptr);
    if (Window* d = find(s.desktop)) {
        // The desktop belongs to no task. It is created without WS_VISIBLE and made visible by
        // setting the bit directly, so its full area is marked for painting and erasing by hand.
        d->task = 0;
        d->style |= WS_VISIBLE;
        d->update.add(Box{0, 0, width, height});
        d->erase = true;
    }
    // The system controls and the dialog class are there from the start, so GetClassInfo with a null
    // instance finds them.
    controls::registerControlClasses();
    registerDialogClass();
    registerMdiClientClass();
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT int WINAPI GetSystemMetrics(int index) {
    if (outsideSession()) return {};
    // An index out of range gives 0, which a valid metric may also hold.
    if (index < 0 || index >= SM_CMETRICS) return 0;
    return state().metrics[size_t(index)];
}

WINAPI_EXPORT COLORREF WINAPI GetSysColor(int index) {
    if (outsideSession()) return {};
    // The 0 returned here is also the value of black, so a caller cannot tell a bad index from a
    // black colour.
    if (index < 0 || index >= COLOR_COUNT) return 0;
    return state().sysColors[size_t(index)];
}

WINAPI_EXPORT void WINAPI SetSysColors(int count, const int* indexes, const COLORREF* colours) {
    if (outsideSession()) return;
    if (count <= 0 || !indexes || !colours) return;
    UserState& s = state();
    for (int i = 0; i < count; ++i) {
        // A bad index is passed over and the other colours of the call still take effect.
        if (indexes[i] >= 0 && indexes[i] < COLOR_COUNT) s.sysColors[size_t(indexes[i])] = colours[i];
    }
    // Sent once, after all colours are stored, so a window that reads them in its handler sees the
    // complete new set.
    SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(0, nullptr, TRUE);
}

// Finds the frame by laying out a large probe window and adding the distance between its edges and
// its client area to each side of the rectangle.
WINAPI_EXPORT void WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return;
    Window probe;
    // Scroll bars are not part of what this function allows for, and a minimized layout would have
    // no frame to measure.
    probe.style = style & ~DWORD(WS_MINIMIZE | WS_VSCROLL | WS_HSCROLL);
    probe.exStyle = exStyle;
    // The value is a mere marker for a menu being there; layoutOf compares it with 0. With
    // WS_CHILD it has no effect.
    probe.menu = menu ? HMENU(1) : HMENU();
    // The frame is the same whatever the size: measure it on a large window.
    const Box big{0, 0, 1000, 1000};
    const Box c = layoutOf(probe, big).client;
    // With a border of 1 and a caption metric of 20, the client area of the probe is (1, 20, 999,
    // 999), so a rectangle of (0, 0, 200, 100) becomes (-1, -20, 201, 101). Each sum is cut to 16
    // bits.
    rect->left = int16_t(rect->left - c.left);
    rect->top = int16_t(rect->top - c.top);
    rect->right = int16_t(rect->right + (big.right - c.right));
    rect->bottom = int16_t(rect->bottom + (big.bottom - c.bottom));
}

WINAPI_EXPORT void WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    // With no extended style, a dialog frame is measured just for WS_DLGFRAME without WS_BORDER.
    AdjustWindowRectEx(rect, style, menu, 0);
}
