// Window states and geometry: show commands, icons on the desktop, maximize and restore, SetWindowPos and
// Z order (topmost windows, owned windows above their owners), coordinates and rectangles.
#include <algorithm>

#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// The extended style bit is the only record of topmost rank read here, so reorder must change the
// bit before it works out where the window may go.
bool topmost(const Window& w) {
    return (w.exStyle & WS_EX_TOPMOST) != 0;
}

// Moves `w` among its siblings to just below `after` (0: top, 1: bottom), keeping topmost windows first.
void reorder(Window& w, HWND after) {
    // A window whose parent cannot be found returns here, before its topmost bit is touched.
    Window* p = find(w.parent);
    if (!p) return;
    auto& sibs = p->children;
    // Both pseudo handles change the topmost bit first and then act as HWND_TOP, so the window
    // lands at the top of the group it now belongs to.
    if (after == HWND_TOPMOST) {
        w.exStyle |= WS_EX_TOPMOST;
        after = HWND_TOP;
    } else if (after == HWND_NOTOPMOST) {
        w.exStyle &= ~DWORD(WS_EX_TOPMOST);
        after = HWND_TOP;
    }
    // The window leaves the list before any index is computed, so every position below counts its
    // siblings without it.
    std::erase(sibs, w.handle);
    size_t at = 0;
    const bool top = isTopLevel(w);
    // Index 0 is the top. A top-level window that is not topmost may go no higher than just below
    // the leading run of topmost siblings; topmost windows and children may take index 0.
    auto firstAllowed = [&] {
        size_t i = 0;
        if (top && !topmost(w)) {
            while (i < sibs.size() && find(sibs[i]) && topmost(*find(sibs[i])))
                ++i;
        }
        return i;
    };
    // The mirror limit: a topmost window may go no lower than the end of the leading topmost run,
    // while the others may go to the very bottom.
    auto lastAllowed = [&] {
        size_t i = sibs.size();
        if (top && topmost(w)) {
            i = 0;
            while (i < sibs.size() && find(sibs[i]) && topmost(*find(sibs[i])))
                ++i;
        }
        return i;
    };
    if (after == HWND_TOP) {
        at = firstAllowed();
    } else if (after == HWND_BOTTOM) {
        at = lastAllowed();
    } else {
        auto it = std::find(sibs.begin(), sibs.end(), after);
        // An `after` that is not a sibling counts as a request for the highest allowed place.
        at = it == sibs.end() ? firstAllowed() : size_t(it - sibs.begin()) + 1;
        // Clamping keeps the topmost group unbroken. With siblings T1, T2, A, B, where the T
        // windows are topmost, an ordinary window placed after T1 asks for index 1 and gets 2, and
        // a topmost one placed after B asks for 4 and also gets 2.
        at = std::clamp(at, firstAllowed(), lastAllowed());
    }
    sibs.insert(sibs.begin() + std::ptrdiff_t(at), w.handle);
    // Owned windows stay above their owner.
    if (top && (after == HWND_TOP || after == HWND_TOPMOST)) {
        // The owned handles are copied first because the loop below erases from and inserts into
        // the list being scanned. Only windows owned directly by `w` are collected.
        std::vector<HWND> owned;
        for (HWND h : sibs) {
            Window* o = find(h);
            if (o && o->owner == w.handle) owned.push_back(h);
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            Window* o = find(*it);
            std::erase(sibs, *it);
            // The position of `w` is looked up again on each pass, since every erase and insert
            // may shift it. Inserting at that index puts the owned window directly above `w`.
            auto me = std::find(sibs.begin(), sibs.end(), w.handle);
            size_t pos = size_t(me - sibs.begin());
            if (o && topmost(*o) == topmost(w))
                sibs.insert(sibs.begin() + std::ptrdiff_t(pos), *it);
            else
                sibs.insert(sibs.begin() + std::ptrdiff_t(std::min(pos, firstAllowed())), *it);
        }
    }
}

// The size of the area a parent's icons are laid out in: the screen for top-level windows, the client
// area for a child's (an MDI client's documents).
SIZE iconArea(HWND parent) {
    const UserState& s = state();
    // No parent, the desktop and a handle that finds no window all fall back to the screen size.
    const Window* p = parent && parent != s.desktop ? find(parent) : nullptr;
    if (!p) return {int16_t(s.metrics[SM_CXSCREEN]), int16_t(s.metrics[SM_CYSCREEN])};
    return {int16_t(p->client.right - p->client.left), int16_t(p->client.bottom - p->client.top)};
}

// Icon slots fill rows from the bottom left of the area, in the parent's coordinates.
Box iconSlot(SIZE area, int index) {
    // With a 640 by 480 area, 75 pixel spacing and 32 pixel icons, 8 slots fit in a row. Index 9
    // is then column 1 of row 1, at x = 75 + 21 = 96 and y = 480 - 150 + 8 = 338.
    const auto& m = state().metrics;
    // An area narrower than one spacing still gets one column, which keeps the division and
    // remainder below from using zero.
    const int perRow = std::max(1, area.cx / m[SM_CXICONSPACING]);
    const int col = index % perRow, row = index / perRow;
    const int x = col * m[SM_CXICONSPACING] + (m[SM_CXICONSPACING] - m[SM_CXICON]) / 2;
    const int y = area.cy - (row + 1) * m[SM_CYICONSPACING] + 8;
    return {x, y, x + m[SM_CXICON], y + m[SM_CYICON]};
}

// The inverse of iconSlot, found by trying the first 256 slots for an exact top left match. It
// gives -1 for a place off the current grid, as happens when the area's height has changed since
// the place was chosen.
int slotOf(SIZE area, POINT p) {
    for (int i = 0; i < 256; ++i) {
        const Box b = iconSlot(area, i);
        if (b.left == p.x && b.top == p.y) return i;
    }
    return -1;
}

// Takes the lowest slot whose corner is not held by another minimized window with the same parent.
// The window itself is skipped so that its own rectangle cannot block a slot.
POINT freeIconPosition(const Window& self) {
    UserState& s = state();
    const SIZE area = iconArea(self.parent);
    for (int i = 0;; ++i) {
        const Box b = iconSlot(area, i);
        bool taken = false;
        for (auto& [h, w] : s.windows) {
            if (w.get() == &self || !(w->style & WS_MINIMIZE) || w->parent != self.parent) continue;
            if (w->rect.left == b.left && w->rect.top == b.top) taken = true;
        }
        // Slots 0 to 255 are tested; slot 256 is returned even when it is taken, which bounds the
        // search.
        if (!taken || i > 255) return {int16_t(b.left), int16_t(b.top)};
    }
}

// Must run before the caller changes the state bits. A window that is already an icon or maximized
// keeps the rectangle saved earlier, so going from icon to maximized does not overwrite the normal
// place with the icon's.
void saveNormal(Window& w) {
    if (!(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        w.normalRect = w.rect;
        w.hasNormalRect = true;
    }
}

// True means the change may go ahead. A nonzero hook result refuses it only if `called` reports
// that a hook really ran.
bool hookMinMax(HWND hwnd, int command) {
    if (!hasHook(WH_CBT)) return true;
    bool called = false;
    return !(callHooks(WH_CBT, HCBT_MINMAX, hwnd, command, called) && called);
}

// What a state change did: the CBT hook refused it, the window already was in the state, or it changed.
enum class StateChange { Refused, Unchanged, Changed };

// The place a maximized window takes, after asking it with WM_GETMINMAXINFO; false when it went away.
bool maximizedPlace(HWND hwnd, Box& place) {
    // The answer is a local copy, so it outlives the window, which may be destroyed while it
    // handles the message.
    const MINMAXINFO mmi = queryMinMaxInfo(hwnd);
    if (!find(hwnd)) return false;
    place = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
             mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    return true;
}

// The three state changes put the window into its state (style bits, the saved normal place, the icon
// slot) and give the rectangle it takes there; the caller moves it with one SetWindowPos. The CBT hook
// hears of every minimize and maximize, even of a window already in that state.
StateChange minimizeState(HWND hwnd, Box& place) {
    if (!hookMinMax(hwnd, SW_MINIMIZE)) return StateChange::Refused;
    // Hook code may destroy the window, so the pointer is fetched only after the hook has
    // returned.
    Window* w = find(hwnd);
    if (!w) return StateChange::Refused;
    if (w->style & WS_MINIMIZE) return StateChange::Unchanged;
    saveNormal(*w);
    // Read before WS_MAXIMIZE is cleared below; restoreState uses it to choose between the
    // maximized and the normal place.
    w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
    // A window goes back to its earlier icon slot if that is still on the grid of its parent's
    // present area; a negative x counts as having no slot.
    if (w->iconPos.x < 0 || slotOf(iconArea(w->parent), w->iconPos) < 0) w->iconPos = freeIconPosition(*w);
    w->style = (w->style & ~DWORD(WS_MAXIMIZE)) | WS_MINIMIZE;
    // An icon must not hold the focus, whether the window itself or one of its descendants has it.
    // The window is looked up again afterwards because the focus change may have removed it.
    if (Window* f = find(state().focus); f && (f == w || IsChild(hwnd, f->handle))) setFocusWindow(0);
    if (!(w = find(hwnd))) return StateChange::Refused;
    const auto& m = state().metrics;
    place = {w->iconPos.x, w->iconPos.y, w->iconPos.x + m[SM_CXICON], w->iconPos.y + m[SM_CYICON]};
    return StateChange::Changed;
}

StateChange maximizeState(HWND hwnd, Box& place) {
    if (!hookMinMax(hwnd, SW_MAXIMIZE)) return StateChange::Refused;
    Window* w = find(hwnd);
    if (!w) return StateChange::Refused;
    if (w->style & WS_MAXIMIZE) return StateChange::Unchanged;
    saveNormal(*w);
    // Done while the window still has its minimize bit and the icon's rectangle, which are both
    // about to go.
    if (w->style & WS_MINIMIZE) repaintIconTitle(*w);
    // The style changes only after this query, so the window answers WM_GETMINMAXINFO in its old
    // state and keeps its old style bits if it disappears meanwhile.
    if (!maximizedPlace(hwnd, place) || !(w = find(hwnd))) return StateChange::Refused;
    w->style = (w->style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE;
    w->restoreToMaximized = false;
    return StateChange::Changed;
}

StateChange restoreState(HWND hwnd, Box& place) {
    Window* w = find(hwnd);
    if (!w) return StateChange::Refused;
    // Unlike the other two changes, this test comes before the hook, so a window already in its
    // normal state causes no hook call.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return StateChange::Unchanged;
    if (!hookMinMax(hwnd, SW_RESTORE) || !(w = find(hwnd))) return StateChange::Refused;
    if (w->style & WS_MINIMIZE) repaintIconTitle(*w);
    // An icon that was maximized before opens maximized again.
    if ((w->style & WS_MINIMIZE) && w->restoreToMaximized) {
        if (!maximizedPlace(hwnd, place) || !(w = find(hwnd))) return StateChange::Refused;
        w->style = (w->style & ~DWORD(WS_MINIMIZE)) | WS_MAXIMIZE;
        w->restoreToMaximized = false;
        return StateChange::Changed;
    }
    w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
    // Without a saved normal place the window keeps its current rectangle.
    place = w->hasNormalRect ? w->normalRect : w->rect;
    return StateChange::Changed;
}

// A state change's SetWindowPos flags: the frame is laid out again when the state changed, else the
// window keeps its place.
UINT placeFlags(StateChange change) {
    // Refused and Unchanged both suppress moving and sizing, so the rectangle passed along with
    // these flags does not matter for them.
    return change == StateChange::Changed ? UINT(SWP_FRAMECHANGED) : UINT(SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

// True for a window with a sizing frame and for an overlapped one, meaning neither popup nor
// child.
bool hasSizeLimits(const Window& w) {
    return (w.style & WS_THICKFRAME) || !(w.style & (WS_POPUP | WS_CHILD));
}

// Builds the default limits and lets the window edit them through WM_GETMINMAXINFO; what it leaves
// there is returned without further checks. An unknown handle gives an all-zero structure.
MINMAXINFO queryMinMaxInfo(HWND hwnd) {
    UserState& s = state();
    MINMAXINFO mmi{};
    Window* w = find(hwnd);
    if (!w) return mmi;
    int fx = 0, fy = 0, caption = 0;
    ncHitMetrics(*w, fx, fy, caption);
    const SIZE area = isTopLevel(*w) ? SIZE{int16_t(s.metrics[SM_CXSCREEN]), int16_t(s.metrics[SM_CYSCREEN])}
                                     : iconArea(w->parent);
    // The frame is pushed outside the area on every side. For a 640 by 480 area and a frame 4
    // pixels thick, the size is 648 by 488 at (-4, -4).
    mmi.ptMaxSize = {int16_t(area.cx + 2 * fx), int16_t(area.cy + 2 * fy)};
    mmi.ptMaxPosition = {int16_t(-fx), int16_t(-fy)};
    mmi.ptMinTrackSize = {int16_t(s.metrics[SM_CXMINTRACK]), int16_t(s.metrics[SM_CYMINTRACK])};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

WORD sizeType(const Window& w) {
    if (w.style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// Delivers the pending first WM_SIZE and WM_MOVE. The handle is copied because `w` may be gone
// once the first message returns.
void sendSizeAndMove(Window& w) {
    const HWND hwnd = w.handle;
    // Cleared before sending, so a ShowWindow call made while the window handles these messages
    // does not send them a second time.
    w.sizeMovePending = false;
    send(hwnd, WM_SIZE, sizeType(w),
         MAKELPARAM(w.client.right - w.client.left, w.client.bottom - w.client.top));
    // WM_MOVE carries the client origin in parent coordinates: a window at (10, 20) whose client
    // area starts at (4, 23) inside it reports (14, 43).
    if (Window* live = find(hwnd))
        send(hwnd, WM_MOVE, 0,
             MAKELPARAM(live->rect.left + live->client.left, live->rect.top + live->client.top));
}

// The requested state comes in `style`, and the window's own style must not have that bit yet, or
// the change counts as Unchanged and nothing is placed. Minimize wins if both bits are given, and
// a style with neither would maximize.
void applyCreationState(HWND hwnd, DWORD style) {
    Box place;
    const StateChange change =
        (style & WS_MINIMIZE) ? minimizeState(hwnd, place) : maximizeState(hwnd, place);
    if (change != StateChange::Changed) return;
    SetWindowPos(hwnd, 0, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace orva::user

using namespace orva::user;

// The common path for moving, sizing, showing, hiding and reordering. The window can adjust the
// request first, then geometry, Z order and visibility change, and activation and
// WM_WINDOWPOSCHANGED follow. Each message can destroy the window, so `w` is looked up after each
// one. FALSE means it was lost before the change took hold; after that the result is TRUE even if
// it has gone.
WINAPI_EXPORT BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                                       UINT flags) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    if (!w || hwnd == s.desktop) return FALSE;
    // Coordinates wrap to 16 bits, so 70000 becomes 4464, and negative sizes become 0.
    WINDOWPOS pos{
        hwnd, insertAfter, int16_t(x), int16_t(y), int16_t(std::max(cx, 0)), int16_t(std::max(cy, 0)), flags};
    // The real position and size are filled in even when they are not to change, so the message
    // handlers see complete geometry and newRect can be built from `pos` alone.
    if (flags & SWP_NOMOVE) {
        pos.x = int16_t(w->rect.left);
        pos.y = int16_t(w->rect.top);
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = int16_t(w->rect.right - w->rect.left);
        pos.cy = int16_t(w->rect.bottom - w->rect.top);
    }
    const bool visible = (w->style & WS_VISIBLE) != 0;
    // Showing a visible window or hiding a hidden one is dropped here, so the later steps see only
    // real visibility changes.
    if ((pos.flags & SWP_SHOWWINDOW) && visible) pos.flags &= ~UINT(SWP_SHOWWINDOW);
    if ((pos.flags & SWP_HIDEWINDOW) && !visible) pos.flags &= ~UINT(SWP_HIDEWINDOW);
    // Captures `w` by reference, so the second call below uses the pointer fetched after the
    // message. It only adds flags and never removes one.
    auto markUnchanged = [&] {
        if (pos.x == w->rect.left && pos.y == w->rect.top) pos.flags |= SWP_NOMOVE;
        if (pos.cx == w->rect.right - w->rect.left && pos.cy == w->rect.bottom - w->rect.top)
            pos.flags |= SWP_NOSIZE;
    };
    markUnchanged();
    send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = find(hwnd))) return FALSE;
    markUnchanged();  // the window may have kept its size or place after all
    flags = pos.flags;

    // Taken before any geometry, order or style changes, because exposeChanges needs the earlier
    // state to compare with.
    const VisibilitySnapshot before = snapshotVisibility();
    const Box oldClient = w->client;
    const Box newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        // The window lays out its frame for the new size: the new window rectangle in, the client
        // rectangle out, with the old window and client rectangles beside it (parent coordinates).
        NCCALCSIZE_PARAMS calc{};
        calc.rgrc[0] = newRect.rect();
        calc.rgrc[1] = w->rect.rect();
        // The stored client box is relative to the window's corner, while the message wants parent
        // coordinates; the result is shifted back by the new corner below.
        calc.rgrc[2] = oldClient.offset(w->rect.left, w->rect.top).rect();
        calc.lppos = &pos;
        // Set before the message so that code run by the handler already finds the new rectangle;
        // the old one is kept in `calc`.
        w->rect = newRect;
        send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&calc));
        if (!(w = find(hwnd))) return FALSE;
        w->client = Box::of(calc.rgrc[0]).offset(-newRect.left, -newRect.top);
        // A frame change that resizes the client area (a bar or a menu shown or hidden) is a size change to
        // the window: WM_WINDOWPOSCHANGED says so and DefWindowProc sends WM_SIZE.
        const bool clientResized = oldClient.right - oldClient.left != w->client.right - w->client.left ||
                                   oldClient.bottom - oldClient.top != w->client.bottom - w->client.top;
        if (clientResized) pos.flags &= ~UINT(SWP_NOSIZE);
    } else {
        w->rect = newRect;  // a move keeps the frame, and the client area's place in it
    }
    // Activation raises a top-level window as part of this change.
    const bool activates =
        !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && ((w->style & WS_VISIBLE) || (flags & SWP_SHOWWINDOW));
    // A window that is not yet active and asked to keep its Z order loses that request, since
    // activating it must also bring it to the top.
    if (activates && isTopLevel(*w) && s.active != hwnd && (flags & SWP_NOZORDER)) {
        pos.flags &= ~UINT(SWP_NOZORDER);
        pos.hwndInsertAfter = HWND_TOP;
        flags = pos.flags;
    }
    const bool moved = !(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || oldClient != w->client ||
                       (flags & SWP_FRAMECHANGED);
    if (!(flags & SWP_NOZORDER)) reorder(*w, pos.hwndInsertAfter);
    const bool shown = (flags & SWP_SHOWWINDOW) != 0, hidden = (flags & SWP_HIDEWINDOW) != 0;
    if (shown) w->style |= WS_VISIBLE;
    if (hidden) w->style &= ~DWORD(WS_VISIBLE);
    // SWP_NOREDRAW skips both the exposing of changed areas and the marking of the frame for
    // painting.
    if (!(flags & SWP_NOREDRAW)) {
        exposeChanges(before, (moved || shown) ? hwnd : HWND());
        if (moved || shown) {
            w->ncPaint = true;
            wakeTask(w->task);
        }
    }
    // Activation comes before WM_WINDOWPOSCHANGED: a top-level window is activated, a child is told
    // WM_CHILDACTIVATE.
    if (activates) {
        if (isTopLevel(*w))
            activateWindow(hwnd, WA_ACTIVE, false);
        else
            send(hwnd, WM_CHILDACTIVATE, 0, 0);
        // The change has been made by now, so a window destroyed during activation still counts as
        // success.
        if (!(w = find(hwnd))) return TRUE;
    }
    send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = find(hwnd))) return TRUE;
    // A hidden child gives the focus to its parent; a hidden top-level window stays active until its
    // caller (ShowWindow, DestroyWindow) picks another.
    if (hidden && !isTopLevel(*w)) {
        if (Window* f = find(s.focus); f && (f == w || IsChild(hwnd, f->handle))) SetFocus(w->parent);
    }
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. The switch performs
// any state change and picks flags and a place, and one SetWindowPos then applies them.
WINAPI_EXPORT BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    if (!w || hwnd == s.desktop) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool wasIconic = (w->style & WS_MINIMIZE) != 0;
    const bool show = command != SW_HIDE;
    UINT flags = 0;
    Box place = w->rect;
    StateChange change = StateChange::Unchanged;
    switch (command) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_SHOWMINIMIZED:
            change = minimizeState(hwnd, place);
            // A window that is already an icon keeps its place but still has its frame laid out
            // again. Only SW_SHOWMINIMIZED leaves activation possible.
            flags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | placeFlags(change) |
                    (command == SW_SHOWMINIMIZED ? 0 : SWP_NOACTIVATE);
            break;
        case SW_SHOWMAXIMIZED:
            change = maximizeState(hwnd, place);
            flags = SWP_SHOWWINDOW | SWP_NOZORDER | placeFlags(change);
            break;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            change = restoreState(hwnd, place);
            // A visible window that is already normal, or whose restore was refused, needs nothing
            // more; a hidden one that is already normal goes on to be shown.
            if (change != StateChange::Changed && wasVisible) return TRUE;
            flags = SWP_SHOWWINDOW | SWP_NOZORDER | placeFlags(change) |
                    (command == SW_SHOWNOACTIVATE ? SWP_NOACTIVATE : 0);
            break;
        case SW_SHOW:
            if (wasVisible) return TRUE;
            flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
            break;
        case SW_SHOWNA:
            flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
            break;
        default:
            return wasVisible;
    }
    // A refused change leaves visibility alone too: a hidden window whose minimize the hook
    // rejects stays hidden.
    if (change == StateChange::Refused || !(w = find(hwnd))) return wasVisible;
    // A child is never activated by being shown.
    if (!isTopLevel(*w)) flags |= SWP_NOACTIVATE;
    // WM_SHOWWINDOW is sent only when visibility will flip, and before the style bit changes.
    if (show != wasVisible) {
        send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = find(hwnd))) return wasVisible;
    }
    Window* parent = isTopLevel(*w) ? nullptr : find(w->parent);
    // A real state change still goes through SetWindowPos under a hidden parent, because the new
    // rectangle has to be stored.
    if (parent && !reallyVisible(*parent) && change != StateChange::Changed) {
        // Under a hidden parent only the style changes; the window is placed when the parent shows.
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~DWORD(WS_VISIBLE);
    } else {
        SetWindowPos(hwnd, 0, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     flags);
    }
    if (!(w = find(hwnd))) return wasVisible;
    // The children were not on the screen while the window was an icon.
    if (wasIconic && !(w->style & WS_MINIMIZE)) invalidate(*w, Region(windowScreenRect(*w)), true, true);
    // Done after SetWindowPos, when the window's rectangle is that of the icon.
    if (change == StateChange::Changed && (w->style & WS_MINIMIZE)) repaintIconTitle(*w);
    if (command == SW_HIDE) {
        if (w->style & WS_MINIMIZE) repaintIconTitle(*w);
        // Another window is chosen only once this one is hidden, as SetWindowPos leaves a hidden
        // top-level window active.
        if (s.active == hwnd) activateOtherThan(hwnd);
    } else if (command == SW_MINIMIZE && s.active == hwnd) {
        activateOtherThan(hwnd);
    } else if ((command == SW_SHOWNORMAL || command == SW_RESTORE) && s.active == hwnd && s.focus == 0) {
        SetFocus(hwnd);  // an icon that was active gets the focus back when it opens
    }
    // The first showing delivers the size and move messages still owed; hiding leaves them
    // pending.
    if ((w = find(hwnd)) && w->sizeMovePending && show) sendSizeAndMove(*w);
    return wasVisible;
}

// Goes by reallyVisible, not by the window's WS_VISIBLE bit alone, which is what ShowWindow
// reports.
WINAPI_EXPORT BOOL WINAPI IsWindowVisible(HWND hwnd) {
    Window* w = find(hwnd);
    return w && reallyVisible(*w);
}

WINAPI_EXPORT BOOL WINAPI IsIconic(HWND hwnd) {
    Window* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

WINAPI_EXPORT BOOL WINAPI IsZoomed(HWND hwnd) {
    Window* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

WINAPI_EXPORT void WINAPI ShowOwnedPopups(HWND owner, BOOL show) {
    if (outsideSession()) return;
    UserState& s = state();
    // Handles are collected first because ShowWindow sends messages that can create or destroy
    // windows, which would disturb a walk over the window table.
    std::vector<HWND> owned;
    for (auto& [h, w] : s.windows) {
        if (w->owner == owner && (w->style & WS_POPUP)) owned.push_back(w->handle);
    }
    for (HWND h : owned) {
        Window* w = find(h);
        if (!w) continue;
        // Only popups this call hid come back.
        if (!show && (w->style & WS_VISIBLE)) {
            // The mark is set before the call and `w` is not used after it, since hiding may
            // destroy the popup.
            w->hiddenWithOwner = true;
            ShowWindow(h, SW_HIDE);
        } else if (show && w->hiddenWithOwner) {
            w->hiddenWithOwner = false;
            ShowWindow(h, SW_SHOWNA);
        }
    }
}

WINAPI_EXPORT BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// For a visible top-level window this also activates it, as SWP_NOACTIVATE is added only for
// children. The zero coordinates are ignored because of the other two flags.
WINAPI_EXPORT BOOL WINAPI BringWindowToTop(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | (isTopLevel(*w) ? 0 : SWP_NOACTIVATE));
}

// Closes the gaps between icons: icons in slots 2 and 5 move to slots 0 and 1. A null parent means
// the desktop. The result is the height of one icon row, or 0 when there are no icons.
WINAPI_EXPORT UINT WINAPI ArrangeIconicWindows(HWND parent) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* p = find(parent ? parent : s.desktop);
    if (!p) return 0;
    // Icons keep their order: by row from the bottom, then from the left.
    std::vector<Window*> icons;
    for (HWND h : p->children) {
        Window* w = find(h);
        if (w && (w->style & WS_MINIMIZE)) icons.push_back(w);
    }
    std::stable_sort(icons.begin(), icons.end(), [](const Window* a, const Window* b) {
        if (a->rect.top != b->rect.top) return a->rect.top > b->rect.top;
        return a->rect.left < b->rect.left;
    });
    const SIZE area = iconArea(p->handle);
    for (size_t i = 0; i < icons.size(); ++i) {
        const Box slot = iconSlot(area, int(i));
        // The title is repainted once at the old place and once at the new one, so this call has
        // to come before the move.
        repaintIconTitle(*icons[i]);
        // Stored as well as applied, so minimizeState can reuse the slot the next time the window
        // becomes an icon.
        icons[i]->iconPos = {int16_t(slot.left), int16_t(slot.top)};
        SetWindowPos(icons[i]->handle, 0, slot.left, slot.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        repaintIconTitle(*icons[i]);
    }
    return icons.empty() ? 0 : UINT(s.metrics[SM_CYICONSPACING]);
}

WINAPI_EXPORT BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = find(hwnd);
    if (!w || !placement) return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = w->restoreToMaximized ? 2 : 0;
    // The minimize bit is tested first, so it decides if both bits are set.
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = w->iconPos;
    placement->ptMaxPosition = {-1, -1};
    // The saved rectangle is used only while the window is an icon or maximized. In the normal
    // state it may be out of date, as later moves do not update it, so the current rectangle is
    // reported.
    placement->rcNormalPosition =
        (w->hasNormalRect && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect).rect();
    return TRUE;
}

// An unknown window yields an all-zero rectangle, so the caller's structure is not left unset.
WINAPI_EXPORT void WINAPI GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = find(hwnd);
    if (!rect) return;
    *rect = w ? windowScreenRect(*w).rect() : RECT{};
}

// The origin is (0, 0) by definition, so right and bottom are the client width and height.
WINAPI_EXPORT void WINAPI GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = find(hwnd);
    if (!rect) return;
    *rect =
        w ? RECT{0, 0, int16_t(w->client.right - w->client.left), int16_t(w->client.bottom - w->client.top)}
          : RECT{};
}

WINAPI_EXPORT void WINAPI ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = find(hwnd);
    if (!w || !point) return;
    const Box c = clientScreenRect(*w);
    point->x = int16_t(point->x + c.left);
    point->y = int16_t(point->y + c.top);
}

WINAPI_EXPORT void WINAPI ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = find(hwnd);
    if (!w || !point) return;
    const Box c = clientScreenRect(*w);
    point->x = int16_t(point->x - c.left);
    point->y = int16_t(point->y - c.top);
}

// A handle that finds no window adds no offset, so its side is taken as screen coordinates. From a
// client area at (100, 50) to one at (30, 20) the shift is (70, 30), and the point (5, 5) becomes
// (75, 35).
WINAPI_EXPORT void WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if (!points) return;
    int dx = 0, dy = 0;
    if (Window* f = find(from)) {
        const Box c = clientScreenRect(*f);
        dx += c.left;
        dy += c.top;
    }
    if (Window* t = find(to)) {
        const Box c = clientScreenRect(*t);
        dx -= c.left;
        dy -= c.top;
    }
    for (UINT i = 0; i < count; ++i) {
        points[i].x = int16_t(points[i].x + dx);
        points[i].y = int16_t(points[i].y + dy);
    }
}

// Returns how the caption was drawn before the call. With `invert` set the look is toggled;
// otherwise it goes back to match whether the window really is active.
WINAPI_EXPORT BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    state().flashes.emplace_back(hwnd, invert);
    const BOOL wasActive = w->ncActive;
    if (invert)
        w->ncActive = !w->ncActive;
    else
        w->ncActive = state().active == hwnd;
    if (w->style & WS_MINIMIZE)
        repaintIconTitle(*w);
    else
        drawNonClient(*w);
    return wasActive;
}

// Makes no sound here; the request is appended to a list in the user state.
WINAPI_EXPORT void WINAPI MessageBeep(UINT type) {
    if (outsideSession()) return;
    state().beeps.push_back(type);
}

WINAPI_EXPORT void WINAPI SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect) *rect = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

WINAPI_EXPORT void WINAPI SetRectEmpty(RECT* rect) {
    if (rect) *rect = RECT{};
}

WINAPI_EXPORT void WINAPI CopyRect(RECT* dest, const RECT* source) {
    if (dest && source) *dest = *source;
}

// A null rectangle counts as empty, and so does one with reversed edges.
WINAPI_EXPORT BOOL WINAPI IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

// The right and bottom edges lie outside: a rectangle from 0 to 10 contains 9 but not 10.
WINAPI_EXPORT BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}

WINAPI_EXPORT void WINAPI OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return;
    rect->left = int16_t(rect->left + dx);
    rect->right = int16_t(rect->right + dx);
    rect->top = int16_t(rect->top + dy);
    rect->bottom = int16_t(rect->bottom + dy);
}

// Negative amounts shrink the rectangle, and the edges may cross. With left 0, right 10 and dx -6
// the result is left 6 and right 4, which IsRectEmpty reports as empty.
WINAPI_EXPORT void WINAPI InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return;
    rect->left = int16_t(rect->left - dx);
    rect->right = int16_t(rect->right + dx);
    rect->top = int16_t(rect->top - dy);
    rect->bottom = int16_t(rect->bottom + dy);
}

// The result is computed before `dest` is written, so `dest` may be the same rectangle as `a` or
// `b`.
WINAPI_EXPORT BOOL WINAPI IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    const Box r = intersect(Box::of(*a), Box::of(*b));
    *dest = r.rect();
    return !r.empty();
}

// Empty inputs are left out instead of stretching the result: joining (0, 0, 10, 10) with an empty
// rectangle at (50, 50) gives (0, 0, 10, 10). Two empty inputs give all zeros and FALSE.
WINAPI_EXPORT BOOL WINAPI UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    if (IsRectEmpty(a))
        *dest = IsRectEmpty(b) ? RECT{} : *b;
    else if (IsRectEmpty(b))
        *dest = *a;
    else
        *dest = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(dest);
}

// Compares edges, not areas, so two empty rectangles with different edges are unequal; a null
// pointer gives FALSE.
WINAPI_EXPORT BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
