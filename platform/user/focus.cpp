// Focus, activation, capture and enabling: one focus, one active window and one capture for the whole
// session, as on Win16, with WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_SETFOCUS and WM_KILLFOCUS.
#include "user_state.h"

namespace orva::user {

namespace {

// Moves focus and activation between windows by changing the shared session state and sending the
// loss and gain messages. SetFocus first runs activateWindow when its target lies in an inactive
// top-level window, then setFocusWindow; activateOtherThan picks a successor when a window leaves.
// Handlers run inside these calls and may destroy windows or move the state again, so windows are
// looked up again by handle after a send before they are used. A successor must be a visible,
// enabled top-level window that is neither the desktop, nor being destroyed, nor the one leaving.
bool canActivate(const Window& w, HWND leaving) {
    if (w.handle == leaving || w.handle == state().desktop || w.destroying) return false;
    return isTopLevel(w) && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

void sendActivateApp(HTASK task, BOOL active, HTASK other) {
    if (task == 0) return;
    Window* d = find(state().desktop);
    if (!d) return;
    // Copied because a WM_ACTIVATEAPP handler may create, destroy or reorder top-level windows and
    // so change the desktop's list during the loop.
    const std::vector<HWND> tops = d->children;
    for (HWND h : tops) {
        Window* w = find(h);
        if (w && w->task == task) send(h, WM_ACTIVATEAPP, active, LPARAM(other.value));
    }
}

}  // namespace

void setFocusWindow(HWND hwnd) {
    UserState& s = state();
    const HWND old = s.focus;
    if (old == hwnd) return;
    if (hasHook(WH_CBT)) {
        bool called = false;
        // A nonzero answer from a hook refuses the change: the focus stays and neither window is
        // told.
        if (callHooks(WH_CBT, HCBT_SETFOCUS, hwnd, old.value, called) && called) return;
    }
    // Set before the messages, so a WM_KILLFOCUS handler already sees the new focus, and a focus
    // change of its own is not overwritten afterwards.
    s.focus = hwnd;
    if (find(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    // The new focus is still the focus unless the old window's handler moved it.
    if (hwnd != 0 && s.focus == hwnd && find(hwnd)) send(hwnd, WM_SETFOCUS, old, 0);
}

void activateWindow(HWND hwnd, WORD how, bool bringToTop) {
    UserState& s = state();
    Window* w = find(hwnd);
    if (!w || hwnd == s.desktop) return;
    // A child stands for its top-level window, since only that one is made active.
    w = topLevelOf(w);
    if (!w) return;
    hwnd = w->handle;
    if (s.active == hwnd) {
        if (bringToTop) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    if (hasHook(WH_CBT)) {
        bool called = false;
        if (callHooks(WH_CBT, HCBT_ACTIVATE, hwnd, 0, called) && called) return;
    }
    const HWND old = s.active;
    const HTASK oldTask = s.activeTask;
    const HTASK newTask = w->task;
    if (Window* o = find(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if ((o = find(old)))
            send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, (o->style & WS_MINIMIZE) ? 1 : 0));
        if ((o = find(old)) && (o->style & WS_MINIMIZE)) repaintIconTitle(*o);
    }
    if (!(w = find(hwnd))) return;
    // Changed only after the old window was told, so its handlers still saw it as active; the
    // WM_ACTIVATEAPP handlers below see the new one.
    s.active = hwnd;
    s.activeTask = newTask;
    if (oldTask != newTask) {
        sendActivateApp(oldTask, FALSE, newTask);
        sendActivateApp(newTask, TRUE, oldTask);
    }
    // If a handler has activated another window meanwhile, that inner activation stands and this
    // one stops.
    if (!(w = find(hwnd)) || s.active != hwnd) return;
    if (bringToTop) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!(w = find(hwnd))) return;
    // The owner remembers its last active popup.
    if (Window* owner = find(w->owner)) {
        // Climbs to the top of the owner chain: if A owns B and B owns C, activating C records C
        // in A and leaves B's record alone.
        Window* top = owner;
        while (Window* up = find(top->owner))
            top = up;
        top->lastActivePopup = hwnd;
    } else {
        w->lastActivePopup = hwnd;
    }
    const bool iconic = (w->style & WS_MINIMIZE) != 0;
    if (iconic) repaintIconTitle(*w);
    send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (!find(hwnd)) return;
    send(hwnd, WM_ACTIVATE, how, MAKELPARAM(old, iconic ? 1 : 0));
    // An active icon has no focus; keys come to it as system keys.
    if (s.active == hwnd) {
        // Focus already inside the new window, perhaps set by its WM_ACTIVATE handler, is kept;
        // focus left in another window is cleared.
        Window* f = find(s.focus);
        if (f && f->handle != hwnd && !IsChild(hwnd, f->handle)) setFocusWindow(0);
    }
}

void activateOtherThan(HWND leaving) {
    UserState& s = state();
    Window* w = find(leaving);
    Window* next = nullptr;
    if (w) {
        Window* owner = find(w->owner);
        // The owner is preferred, so a closing dialog hands activation back to the window that
        // owns it.
        if (owner && canActivate(*owner, leaving)) next = owner;
    }
    if (!next) {
        if (Window* d = find(s.desktop)) {
            for (HWND h : d->children) {
                Window* c = find(h);
                if (c && canActivate(*c, leaving) && c->owner != leaving) {
                    next = c;
                    break;
                }
            }
        }
    }
    if (next) {
        // Passing false keeps the successor at its present place in the Z order.
        activateWindow(next->handle, WA_ACTIVE, false);
        return;
    }
    // Nothing left to activate.
    const HWND old = s.active;
    const HTASK oldTask = s.activeTask;
    // Cleared before the messages, unlike in activateWindow, so handlers here already find no
    // active window.
    s.active = 0;
    s.activeTask = 0;
    if (find(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        if (Window* o = find(old))
            send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(0, (o->style & WS_MINIMIZE) ? 1 : 0));
    }
    sendActivateApp(oldTask, FALSE, 0);
    setFocusWindow(0);
}

// Clears the session's references to the window without sending it any message.
void windowGone(Window& w) {
    UserState& s = state();
    if (s.capture == w.handle) s.capture = 0;
    if (s.focus == w.handle) s.focus = 0;
    if (s.active == w.handle) {
        s.active = 0;
        s.activeTask = 0;
    }
    if (s.caret.hwnd == w.handle) s.caret.hwnd = 0;
    if (s.clipboard.openBy == w.handle) s.clipboard.openBy = 0;
    // routeMouse tests this flag, so the next press counts as a first click.
    if (s.lastClick.hwnd == w.handle) s.lastClick.valid = false;
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT HWND WINAPI SetCapture(HWND hwnd) {
    if (outsideSession()) return {};
    UserState& s = state();
    const HWND old = s.capture;
    // An unknown handle leaves the capture as it was. While one is set, routeMouse gives that
    // window the mouse without hit testing.
    if (find(hwnd)) s.capture = hwnd;
    return old;
}

WINAPI_EXPORT void WINAPI ReleaseCapture(void) {
    if (outsideSession()) return;
    state().capture = 0;
}

WINAPI_EXPORT HWND WINAPI GetCapture(void) {
    if (outsideSession()) return {};
    return state().capture;
}

WINAPI_EXPORT HWND WINAPI SetFocus(HWND hwnd) {
    if (outsideSession()) return {};
    UserState& s = state();
    const HWND old = s.focus;
    if (hwnd == 0) {
        setFocusWindow(0);
        return old;
    }
    Window* w = find(hwnd);
    if (!w || hwnd == s.desktop) return 0;
    Window* top = topLevelOf(w);
    // Activation comes first because activateWindow drops a focus outside the new active window.
    // The return value was read earlier for the same reason.
    if (top && s.active != top->handle) {
        activateWindow(top->handle, WA_ACTIVE, true);
        if (!find(hwnd)) return old;
    }
    setFocusWindow(hwnd);
    return old;
}

WINAPI_EXPORT HWND WINAPI GetFocus(void) {
    if (outsideSession()) return {};
    return state().focus;
}

WINAPI_EXPORT HWND WINAPI SetActiveWindow(HWND hwnd) {
    if (outsideSession()) return {};
    UserState& s = state();
    const HWND old = s.active;
    Window* w = find(hwnd);
    // A child is turned down here, although activateWindow would climb to its top-level window.
    if (!w || !isTopLevel(*w)) return old;
    activateWindow(hwnd, WA_ACTIVE, true);
    return old;
}

WINAPI_EXPORT HWND WINAPI GetActiveWindow(void) {
    if (outsideSession()) return {};
    return state().active;
}

WINAPI_EXPORT HWND WINAPI GetLastActivePopup(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return 0;
    Window* popup = find(w->lastActivePopup);
    // The popup counts while it still exists and is owned by this window.
    if (popup && popup != w && popup->style & WS_VISIBLE) return popup->handle;
    return hwnd;
}

WINAPI_EXPORT BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // The result is the state before the call. Asking for the state the window already has sends
    // nothing.
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~DWORD(WS_DISABLED);
        send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end modes such as a mouse capture
        // first.
        send(hwnd, WM_CANCELMODE, 0, 0);
        if (!(w = find(hwnd))) return FALSE;
        w->style |= WS_DISABLED;
        // A disabled window loses the focus; a child of it that has the focus keeps it.
        if (s.focus == hwnd) SetFocus(0);
        send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

WINAPI_EXPORT BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    // Tests the window's own flag only; a disabled parent does not count.
    return w && !(w->style & WS_DISABLED);
}
