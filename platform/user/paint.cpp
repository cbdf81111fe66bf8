// Painting: update regions clipped to what is visible, exposure after windows move, show or hide,
// BeginPaint and EndPaint with WM_NCPAINT and WM_ERASEBKGND, window and screen DCs.
#include <algorithm>
#include <unordered_map>

#include "gdi/gdi_internal.h"
#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// DCs handed out by GetDC, GetWindowDC and BeginPaint, by the window they belong to.
struct DcState {
    // Keyed by the DC's handle value. An entry whose window is 0 is a screen DC, which ReleaseDC
    // accepts under any window handle.
    std::unordered_map<uint16_t, HWND> owners;
};

DcState& dcs() {
    return kernel::Session::current()->state<DcState>();
}

// Only the top left corner of origin is used: it becomes the DC's point (0, 0). The visible region
// stays in screen coordinates. A DC that could not be created is not recorded, so ReleaseDC
// returns 0 for it.
HDC makeDc(const Box& origin, const Region& visible, HWND owner) {
    HDC dc = gdi::createWindowDc(origin.left, origin.top, visible.rects());
    if (dc) dcs().owners[dc.value] = owner;
    return dc;
}

// One window with redraw off silences its whole subtree, so the walk goes up through every parent.
// This is wider than paintPending, which looks at the window's own flag.
bool redrawOn(const Window& w) {
    for (const Window* p = &w; p; p = find(p->parent)) {
        if (!p->redraw) return false;
    }
    return true;
}

}  // namespace

// The update region may be empty here: a frame to repaint or an internal paint request is enough.
// With redraw off, the state is kept but not reported.
bool paintPending(const Window& w) {
    return w.redraw && (!w.update.empty() || w.ncPaint || w.internalPaint);
}

// The area is in screen coordinates. What is added to the update region is clipped to the visible
// client part, but the children are handed the unclipped area, so they are reached even where this
// window itself has nothing to paint.
void invalidate(Window& w, const Region& screenArea, bool erase, bool children) {
    Region area = screenArea;
    area.intersect(visibleRegion(w, true));
    if (!area.empty()) {
        w.update.add(area);
        // The flag is only raised here. A later call without erase does not cancel an erase that
        // is still owed.
        if (erase) w.erase = true;
        wakeTask(w.task);
    }
    // Without WS_CLIPCHILDREN the parent paints under its children, so they are repainted after it.
    if (!children) return;
    const std::vector<HWND> kids = w.children;
    for (HWND c : kids) {
        Window* child = find(c);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        if (screenArea.intersects(windowScreenRect(*child))) {
            Region part = screenArea;
            part.intersect(windowScreenRect(*child));
            // If clipping to the client area changes the bounds, part of the area lies on the
            // frame. With a child at x 10 to 110 and its client at 14 to 106, an area from 10 to
            // 50 shrinks to 14 to 50 and marks the frame; one from 20 to 50 does not.
            if (!part.empty() && intersect(part.bounds(), clientScreenRect(*child)) != part.bounds()) {
                child->ncPaint = true;
                wakeTask(child->task);
            }
            invalidate(*child, part, erase, true);
        }
    }
}

// The frame lies outside the update region, so it is flagged separately. The task is woken here
// too, because invalidate wakes nobody when the visible client area is empty.
void invalidateWhole(Window& w, bool erase) {
    w.ncPaint = true;
    wakeTask(w.task);
    invalidate(w, Region(windowScreenRect(w)), erase, true);
}

// Take this before windows move, show or hide, and pass it to exposeChanges afterwards. The
// regions cover whole windows with their frames, not just client areas.
VisibilitySnapshot snapshotVisibility() {
    VisibilitySnapshot snap;
    for (auto& [h, w] : state().windows)
        snap.regions.emplace_back(w->handle, visibleRegion(*w, false));
    return snap;
}

// Each window's present visible region, less what it showed before, is what needs painting. A
// window missing from the snapshot counts as wholly exposed.
void exposeChanges(const VisibilitySnapshot& before, HWND movedWindow) {
    UserState& s = state();
    std::unordered_map<uint16_t, const Region*> old;
    for (const auto& [h, r] : before.regions)
        old[h.value] = &r;
    for (auto& [h, w] : s.windows) {
        Region now = visibleRegion(*w, false);
        if (now.empty()) continue;
        bool moved = false;
        // The moved window and everything below it are exposed in full, since their old regions
        // describe pixels at the old place.
        for (Window* up = w.get(); up; up = find(up->parent)) {
            if (up->handle == movedWindow) moved = true;
        }
        Region exposed = now;
        auto it = old.find(h);
        if (!moved && it != old.end()) exposed.subtract(*it->second);
        if (exposed.empty()) continue;
        Region client = exposed;
        client.intersect(clientScreenRect(*w));
        // Equal bounds mean that the exposed region lies wholly inside the client area. Otherwise
        // some of it is frame, which WM_NCPAINT has to draw.
        if (client.boxes().size() != exposed.boxes().size() || client.bounds() != exposed.bounds()) {
            w->ncPaint = true;
            wakeTask(w->task);
        }
        // Children are left out because the outer loop gives every window its own difference.
        invalidate(*w, exposed, true, false);
    }
}

// The brushes belong to this per-session cache, so callers must not delete them. When a system
// colour changes, the next request deletes the old brush and makes a new one; ask again instead of
// keeping the handle. An index out of range gives 0.
HBRUSH sysColorBrush(int index) {
    struct Brushes {
        std::array<HBRUSH, COLOR_COUNT> brush{};
        std::array<COLORREF, COLOR_COUNT> colour{};
    };
    auto& b = kernel::Session::current()->state<Brushes>();
    if (index < 0 || index >= COLOR_COUNT) return 0;
    const COLORREF want = state().sysColors[size_t(index)];
    if (b.brush[size_t(index)] == 0 || b.colour[size_t(index)] != want) {
        if (b.brush[size_t(index)]) DeleteObject(b.brush[size_t(index)]);
        b.brush[size_t(index)] = CreateSolidBrush(want);
        b.colour[size_t(index)] = want;
    }
    return b.brush[size_t(index)];
}

}  // namespace orva::user

using namespace orva::user;

namespace {

// Turns a client rectangle into a screen region cut to the client area; null means all of it. With
// the client at (100, 50), the rectangle 10, 10, 30, 30 becomes 110, 60, 130, 80.
Region clientArea(Window& w, const RECT* rect) {
    Box c = clientScreenRect(w);
    if (!rect) return Region(c);
    return Region(intersect(Box::of(*rect).offset(c.left, c.top), c));
}

}  // namespace

WINAPI_EXPORT void WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (outsideSession()) return;
    if (hwnd == 0) {
        for (auto& [h, w] : state().windows)
            invalidateWhole(*w, erase);
        return;
    }
    Window* w = find(hwnd);
    if (!w) return;
    // A window with WS_CLIPCHILDREN does not paint under its children, so they need no repaint
    // with it.
    invalidate(*w, clientArea(*w, rect), erase, !(w->style & WS_CLIPCHILDREN));
}

WINAPI_EXPORT void WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = find(hwnd);
    if (!w) return;
    if (region == 0) {
        InvalidateRect(hwnd, nullptr, erase);
        return;
    }
    // The region is in client coordinates; its rectangles come through GDI's region functions.
    RECT box;
    if (GetRgnBox(region, &box) == 0) return;
    Region area;
    const Box c = clientScreenRect(*w);
    // Each row is scanned for runs of pixels inside the region, and each run becomes a box one
    // pixel high. If x 2 to 4 are inside on row 3, the box is 2, 3, 5, 4. The cost grows with the
    // area of the bounding box.
    for (int y = box.top; y < box.bottom; ++y) {
        int x = box.left;
        while (x < box.right) {
            if (!PtInRegion(region, x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < box.right && PtInRegion(region, end, y))
                ++end;
            area.add(Box{x, y, end, y + 1}.offset(c.left, c.top));
            x = end;
        }
    }
    area.intersect(c);
    invalidate(*w, area, erase, !(w->style & WS_CLIPCHILDREN));
}

WINAPI_EXPORT void WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = find(hwnd);
    if (!w) return;
    // Validating everything also drops an internal paint request, but a pending frame repaint
    // stays.
    if (!rect) {
        w->update.clear();
        w->erase = false;
        w->internalPaint = false;
        return;
    }
    w->update.subtract(clientArea(*w, rect));
    if (w->update.empty()) w->erase = false;
}

WINAPI_EXPORT void WINAPI ValidateRgn(HWND hwnd, HRGN region) {
    if (region == 0) {
        ValidateRect(hwnd, nullptr);
        return;
    }
    RECT box;
    if (GetRgnBox(region, &box) != 0) ValidateRect(hwnd, &box);
}

WINAPI_EXPORT BOOL WINAPI GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    const Box c = clientScreenRect(*w);
    // Taken before WM_ERASEBKGND is sent, so the result describes the region as it was on entry.
    const Box b = w->update.empty() ? Box{} : w->update.bounds().offset(-c.left, -c.top);
    if (rect) *rect = b.rect();
    if (!w->update.empty() && erase && w->erase) {
        HDC dc = GetDC(hwnd);
        // The handler may destroy the window, hence the new lookup in both branches. If it returns
        // 0, the erase is still owed and BeginPaint will ask again.
        if (!send(hwnd, WM_ERASEBKGND, dc, 0) && (w = find(hwnd)))
            w->erase = true;
        else if ((w = find(hwnd)))
            w->erase = false;
        ReleaseDC(hwnd, dc);
    }
    return !b.empty();
}

WINAPI_EXPORT void WINAPI UpdateWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    // The paint message is sent directly, ahead of anything waiting in the queue.
    if (paintPending(*w) && onScreen(*w)) {
        const bool icon = (w->style & WS_MINIMIZE) && w->cls->icon != 0;
        send(hwnd, icon ? WM_PAINTICON : WM_PAINT, icon ? TRUE : 0, 0);
        // Cleared even if the handler never called BeginPaint; otherwise the internal request
        // would stay pending.
        if ((w = find(hwnd))) w->internalPaint = false;
    }
    if (!(w = find(hwnd))) return;
    // A copy, because paint handlers may create or destroy children during the loop. A handle that
    // has died is ignored by the nested call.
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        UpdateWindow(c);
}

WINAPI_EXPORT BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    Window* w = find(hwnd ? hwnd : state().desktop);
    if (!w) return FALSE;
    hwnd = w->handle;
    const bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
        if (region) {
            InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
        } else {
            invalidate(*w, clientArea(*w, rect), (flags & RDW_ERASE) != 0, children);
        }
        if (flags & RDW_FRAME) w->ncPaint = true;
        if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
        // Woken even when nothing was added to the update region, since the frame or internal flag
        // alone makes a paint pending.
        wakeTask(w->task);
    }
    if (flags & RDW_VALIDATE) {
        if (region)
            ValidateRgn(hwnd, region);
        else
            ValidateRect(hwnd, rect);
        if (flags & RDW_NOFRAME) w->ncPaint = false;
        if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
        if (flags & RDW_NOERASE) w->erase = false;
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}

WINAPI_EXPORT HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = find(hwnd);
    if (!w || !paint) return 0;
    *paint = PAINTSTRUCT{};
    // The flag is cleared before sending, so a frame repaint requested by the handler is not lost.
    // The handler may also destroy the window.
    if (w->ncPaint) {
        w->ncPaint = false;
        send(hwnd, WM_NCPAINT, 1, 0);
        if (!(w = find(hwnd))) return 0;
    }
    HideCaret(hwnd);
    const Box c = clientScreenRect(*w);
    Region area = w->update;
    // Clipped again because the window may have been covered since the area was invalidated.
    area.intersect(visibleRegion(*w, true));
    const bool erase = w->erase;
    // The paint state is emptied before the erase message goes out, so whatever the handler
    // invalidates counts towards the next paint.
    w->update.clear();
    w->erase = false;
    w->internalPaint = false;
    // With redraw off in the window or a parent, the DC gets an empty visible region. The same is
    // tried if the first DC could not be made.
    HDC dc = redrawOn(*w) ? makeDc(c, area, hwnd) : HDC();
    if (!dc) dc = makeDc(c, Region(), hwnd);
    paint->hdc = dc;
    paint->rcPaint = area.empty() ? RECT{} : area.bounds().offset(-c.left, -c.top).rect();
    if (erase) {
        const bool icon = (w->style & WS_MINIMIZE) && w->cls->icon != 0;
        // fErase is TRUE when the handler returned 0, which leaves the background to the painting
        // code.
        paint->fErase = send(hwnd, icon ? WM_ICONERASEBKGND : WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    }
    return dc;
}

WINAPI_EXPORT void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) ReleaseDC(hwnd, paint->hdc);
    // Balances the HideCaret in BeginPaint.
    ShowCaret(hwnd);
}

WINAPI_EXPORT HDC WINAPI GetDC(HWND hwnd) {
    if (outsideSession()) return {};
    UserState& s = state();
    if (hwnd == 0) {
        const Box screen{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
        return makeDc(screen, Region(screen), 0);
    }
    Window* w = find(hwnd);
    if (!w) return 0;
    const Box c = clientScreenRect(*w);
    Region visible;
    if (redrawOn(*w)) {
        visible = visibleRegion(*w, true);
        // The clip becomes the parent's visible client area, so the child can draw beyond its own
        // edges. The origin remains the child's.
        if ((w->cls->style & CS_PARENTDC) && !isTopLevel(*w)) {
            if (Window* p = find(w->parent)) visible = visibleRegion(*p, true);
        }
    }
    return makeDc(c, visible, hwnd);
}

WINAPI_EXPORT HDC WINAPI GetWindowDC(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return GetDC(0);
    const Box r = windowScreenRect(*w);
    return makeDc(r, redrawOn(*w) ? visibleRegion(*w, false) : Region(), hwnd);
}

WINAPI_EXPORT int WINAPI ReleaseDC(HWND hwnd, HDC dc) {
    auto& owners = dcs().owners;
    auto it = owners.find(dc.value);
    // A window handle of 0 releases any recorded DC. A DC of another window is refused and stays
    // alive, as does one that was not handed out here.
    if (it == owners.end() || (hwnd != 0 && it->second != hwnd && it->second != 0)) return 0;
    owners.erase(it);
    DeleteDC(dc);
    return 1;
}

WINAPI_EXPORT void WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* w = find(hwnd);
    if (!w) return;
    const Box c = clientScreenRect(*w);
    Box area = scroll ? intersect(Box::of(*scroll).offset(c.left, c.top), c) : c;
    if (clip) area = intersect(area, Box::of(*clip).offset(c.left, c.top));
    // Move the pixels that stay visible, then repaint what the move uncovered.
    Region visible = visibleRegion(*w, true);
    visible.intersect(area);
    HDC screen = GetDC(hwnd);
    const Box src = area;
    BitBlt(screen, src.left - c.left + dx, src.top - c.top + dy, src.right - src.left, src.bottom - src.top,
           screen, src.left - c.left, src.top - c.top, SRCCOPY);
    ReleaseDC(hwnd, screen);
    Region uncovered(area);
    Region moved = visible;
    moved.offset(dx, dy);
    // What no moved pixel lands on must be repainted, including places whose source was covered.
    // For a client 100 high scrolled by -10, the moved part ends at 90 and rows 90 to 99 are
    // uncovered.
    uncovered.subtract(moved);
    // The update region moves with the pixels.
    Region pending = w->update;
    // Only the part inside the scrolled area moves; what leaves that area is dropped. Rows 40 to
    // 50 scrolled by -10 become 30 to 40.
    pending.intersect(area);
    w->update.subtract(area);
    pending.offset(dx, dy);
    pending.intersect(area);
    w->update.add(pending);
    invalidate(*w, uncovered, true, false);
    // Without a scroll rectangle the children move along with the content.
    if (!scroll) {
        for (HWND h : w->children) {
            if (Window* child = find(h)) child->rect = child->rect.offset(dx, dy);
        }
    }
}
