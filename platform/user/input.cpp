// Input: mouse and keyboard events become messages in the queue of the window's task, through hit testing
// (WM_NCHITTEST), capture, WM_MOUSEACTIVATE, WM_SETCURSOR and double-click detection; the keyboard state.
#include <cstdlib>

#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

DWORD now() {
    return kernel::Session::current()->clock().ticksMs();
}

// The EVENTMSG lives on this stack frame, so the hook's pointer is good only during the call. The
// hook's result is ignored.
void journal(UINT message, UINT paramL, UINT paramH) {
    if (!hasHook(WH_JOURNALRECORD)) return;
    EVENTMSG e{message, paramL, paramH, now()};
    bool called = false;
    callHooks(WH_JOURNALRECORD, HC_ACTION, 0, reinterpret_cast<LPARAM>(&e), called);
}

// An hwnd of 0 means that nothing was hit; routeMouse then falls back to the desktop.
struct Hit {
    HWND hwnd = 0;
    int code = HTNOWHERE;
};

// The deepest enabled, visible window under a screen point that does not answer HTTRANSPARENT. A child's
// own children are searched before it is asked, so a control made of a transparent window (a static) with
// a child list box gives the list box the mouse.
Hit hitTest(Window& parent, POINT pt) {
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    const std::vector<HWND> children = parent.children;
    for (HWND h : children) {
        Window* c = find(h);
        if (!c || !(c->style & WS_VISIBLE) || !windowScreenRect(*c).contains(pt.x, pt.y)) continue;
        if (c->style & WS_DISABLED) {
            if (isTopLevel(*c)) return {h, HTERROR};
            continue;  // the parent gets the mouse
        }
        if (!(c->style & WS_MINIMIZE) && clientScreenRect(*c).contains(pt.x, pt.y)) {
            Hit inner = hitTest(*c, pt);
            if (inner.hwnd) return inner;
        }
        const int code = int16_t(LOWORD(send(h, WM_NCHITTEST, 0, lp)));
        if (code == HTTRANSPARENT) continue;
        if (!find(h)) continue;
        return {h, code};
    }
    return {};
}

// Reads the asynchronous state, which setAsync has already updated, so a button's own press
// includes its flag and its release does not.
WPARAM mouseKeys() {
    const UserState& s = state();
    WPARAM k = 0;
    if (s.asyncKeyState[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (s.asyncKeyState[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (s.asyncKeyState[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (s.asyncKeyState[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (s.asyncKeyState[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

// The client-area message of a button event: WM_xBUTTONDOWN, UP or DBLCLK (offset 0, 1, 2).
UINT buttonMessage(MouseButton b, int offset) {
    const UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                      : b == MouseButton::Right ? WM_RBUTTONDOWN
                                                : WM_MBUTTONDOWN;
    // The three messages of a button are consecutive: WM_LBUTTONDOWN is 0x201, so offset 1 gives
    // 0x202 (up) and 2 gives 0x203 (double click).
    return base + UINT(offset);
}

// Bit 0x80 means down, and bit 0x01 flips on each press from the up state, not on repeats. From
// 0x00, press, release, press, release gives 0x81, 0x01, 0x80, 0x00. asyncPressed stays set until
// GetAsyncKeyState reads it.
void setAsync(BYTE vk, bool down) {
    UserState& s = state();
    if (down) {
        if (!(s.asyncKeyState[vk] & 0x80)) s.asyncKeyState[vk] ^= 0x01;
        s.asyncKeyState[vk] |= 0x80;
        s.asyncPressed[vk] = 1;
    } else {
        s.asyncKeyState[vk] &= BYTE(~0x80);
    }
}

// A press on a child tells its parents (each in its own client coordinates), up to the top-level window
// or the first one that asked not to hear.
void notifyParentsOfPress(const Window& w, UINT pressMessage, POINT screen) {
    UserState& s = state();
    if (isTopLevel(w) || w.handle == s.desktop || (w.exStyle & WS_EX_NOPARENTNOTIFY)) return;
    for (HWND p = w.parent; p != 0 && p != s.desktop;) {
        Window* pw = find(p);
        if (!pw) break;
        const Box c = clientScreenRect(*pw);
        // With the parent's client area starting at x 100, a press at screen x 130 is reported as
        // 30.
        send(p, WM_PARENTNOTIFY, WPARAM(pressMessage), MAKELPARAM(screen.x - c.left, screen.y - c.top));
        // A parent with WS_EX_NOPARENTNOTIFY still gets the message itself; only the windows above
        // it do not.
        if (!(pw = find(p)) || isTopLevel(*pw) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
        p = pw->parent;
    }
}

void routeMouse(UINT clientMessage, int x, int y, bool down) {
    UserState& s = state();
    s.cursorPos = {int16_t(x), int16_t(y)};
    journal(clientMessage, UINT(x), UINT(y));
    const POINT pt{int16_t(x), int16_t(y)};
    Hit hit;
    if (s.capture && find(s.capture)) {
        hit = {s.capture, HTCLIENT};
    } else {
        Window* desk = find(s.desktop);
        if (!desk) return;
        hit = hitTest(*desk, pt);
        if (!hit.hwnd) hit = {s.desktop, HTCLIENT};
    }
    Window* w = find(hit.hwnd);
    if (!w) return;
    bool eat = false;
    if (down && !s.capture && hit.code != HTERROR) {
        // Every press outside the active window asks the window under the mouse: a child is never the
        // active window, so a click in one always asks (an MDI child activates itself on it).
        Window* top = topLevelOf(w);
        if (top && hit.hwnd != s.active && top->handle != s.desktop) {
            const HWND topHandle = top->handle;
            const bool topInactive = topHandle != s.active;
            const LRESULT r =
                send(hit.hwnd, WM_MOUSEACTIVATE, topHandle, MAKELPARAM(hit.code, clientMessage));
            if (topInactive && (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && find(topHandle))
                activateWindow(topHandle, WA_CLICKACTIVE, true);
            eat = r == MA_ACTIVATEANDEAT;
        }
        if (!eat && (w = find(hit.hwnd))) notifyParentsOfPress(*w, clientMessage, pt);
    }
    // Under capture the cursor stays what the capturing window set.
    if (!s.capture && find(hit.hwnd))
        send(hit.hwnd, WM_SETCURSOR, hit.hwnd, MAKELPARAM(hit.code, clientMessage));
    if (eat || hit.code == HTERROR || !(w = find(hit.hwnd))) return;

    const bool client = hit.code == HTCLIENT;
    UINT message = client ? clientMessage : clientMessage - (WM_MOUSEMOVE - WM_NCMOUSEMOVE);
    const bool isDown =
        clientMessage == WM_LBUTTONDOWN || clientMessage == WM_RBUTTONDOWN || clientMessage == WM_MBUTTONDOWN;
    if (isDown) {
        const DWORD t = now();
        auto& last = s.lastClick;
        const bool twice = last.valid && last.hwnd == hit.hwnd && last.message == clientMessage &&
                           t - last.time <= s.doubleClickTime &&
                           std::abs(x - last.pt.x) <= s.metrics[SM_CXDOUBLECLK] / 2 &&
                           std::abs(y - last.pt.y) <= s.metrics[SM_CYDOUBLECLK] / 2;
        if (twice && (!client || (w->cls->style & CS_DBLCLKS))) {
            message += 2;
            last.valid = false;
        } else {
            last = {hit.hwnd, clientMessage, t, pt, true};
        }
    }
    MSG m{};
    m.hwnd = hit.hwnd;
    m.message = message;
    m.time = now();
    m.pt = pt;
    if (client) {
        const Box c = clientScreenRect(*w);
        m.wParam = mouseKeys();
        m.lParam = MAKELPARAM(x - c.left, y - c.top);
    } else {
        m.wParam = WPARAM(hit.code);
        m.lParam = MAKELPARAM(x, y);
    }
    if (hasHook(WH_MOUSE)) {
        MOUSEHOOKSTRUCT mh{pt, hit.hwnd, UINT(hit.code), 0};
        bool called = false;
        if (callHooks(WH_MOUSE, HC_ACTION, WPARAM(message), reinterpret_cast<LPARAM>(&mh), called) && called)
            return;
    }
    // The desktop belongs to no task: its procedure takes its mouse input on the task that gives it.
    if (w->task == 0) {
        send(m.hwnd, m.message, m.wParam, m.lParam);
        return;
    }
    // Moves not yet retrieved merge into one.
    TaskQueue& q = queueOf(w->task);
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && !q.input.empty() &&
        q.input.back().message == message && q.input.back().hwnd == m.hwnd) {
        q.input.back() = m;
        return;
    }
    postInput(w->task, m);
}

}  // namespace

void injectMouseMove(int x, int y) {
    routeMouse(WM_MOUSEMOVE, x, y, false);
}

void injectMouseButton(MouseButton button, bool down, int x, int y) {
    const BYTE vk = button == MouseButton::Left    ? VK_LBUTTON
                    : button == MouseButton::Right ? VK_RBUTTON
                                                   : VK_MBUTTON;
    // The state must change before routing, because mouseKeys reads it for the message.
    setAsync(vk, down);
    routeMouse(buttonMessage(button, down ? 0 : 1), x, y, down);
}

void injectKey(BYTE vk, bool down) {
    UserState& s = state();
    const bool wasDown = s.asyncKeyState[vk] & 0x80;
    setAsync(vk, down);
    journal(down ? WM_KEYDOWN : WM_KEYUP, vk, 0);
    const bool alt = s.asyncKeyState[VK_MENU] & 0x80;
    // Ctrl+Esc asks the active window for the task list (its default procedure starts it); with no window
    // active the task list starts at once.
    if (down && vk == VK_ESCAPE && (s.asyncKeyState[VK_CONTROL] & 0x80) && !alt) {
        if (Window* active = find(s.active))
            post(active->task, active->handle, WM_SYSCOMMAND, SC_TASKLIST, 0);
        else
            startTaskList();
        return;
    }
    HWND target = s.focus ? s.focus : s.active;
    Window* w = find(target);
    if (!w) return;
    const bool sys = vk == VK_MENU || (alt && !(s.asyncKeyState[VK_CONTROL] & 0x80)) || s.focus == 0;
    MSG m{};
    m.hwnd = target;
    m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = vk;
    DWORD flags = 1;
    if (alt) flags |= 1u << 29;
    if (wasDown) flags |= 1u << 30;
    if (!down) flags |= (1u << 31) | (1u << 30);
    m.lParam = LPARAM(flags);
    m.time = now();
    m.pt = s.cursorPos;
    postInput(w->task, m);
}

// Modifiers go down before the key and come up after it in reverse order, so both key messages see
// them held.
void injectKeyStroke(BYTE vk, bool shift, bool control, bool alt) {
    if (shift) injectKey(VK_SHIFT, true);
    if (control) injectKey(VK_CONTROL, true);
    if (alt) injectKey(VK_MENU, true);
    injectKey(vk, true);
    injectKey(vk, false);
    if (alt) injectKey(VK_MENU, false);
    if (control) injectKey(VK_CONTROL, false);
    if (shift) injectKey(VK_SHIFT, false);
}

// Posts the character directly, with no key messages, journal call or change of key state. Without
// a focus the active window gets WM_SYSCHAR.
void injectChar(BYTE character) {
    UserState& s = state();
    Window* w = find(s.focus ? s.focus : s.active);
    if (!w) return;
    MSG m{};
    m.hwnd = w->handle;
    m.message = s.focus ? WM_CHAR : WM_SYSCHAR;
    m.wParam = character;
    m.lParam = 1;
    m.time = now();
    m.pt = s.cursorPos;
    postInput(w->task, m);
}

}  // namespace orva::user

using namespace orva::user;

namespace {

// The deepest visible, enabled window containing a screen point, without asking the windows.
HWND windowAt(Window& parent, POINT pt) {
    for (HWND h : parent.children) {
        Window* c = find(h);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
        if (!windowScreenRect(*c).contains(pt.x, pt.y)) continue;
        if (!(c->style & WS_MINIMIZE) && clientScreenRect(*c).contains(pt.x, pt.y)) {
            if (HWND inner = windowAt(*c, pt)) return inner;
        }
        return h;
    }
    return 0;
}

}  // namespace

WINAPI_EXPORT HWND WINAPI WindowFromPoint(POINT point) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* d = find(s.desktop);
    if (!d) return 0;
    const HWND h = windowAt(*d, point);
    return h ? h : s.desktop;
}

WINAPI_EXPORT HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = find(parent);
    if (!p) return 0;
    const Box c = clientScreenRect(*p);
    // The point comes in the parent's client coordinates and is moved to the screen. Only direct
    // children are tried, hidden and disabled ones included; a point outside the client area gives
    // 0.
    const int x = point.x + c.left, y = point.y + c.top;
    if (parent != state().desktop && !c.contains(x, y)) return 0;
    for (HWND h : p->children) {
        Window* child = find(h);
        if (child && windowScreenRect(*child).contains(x, y)) return h;
    }
    return parent;
}

WINAPI_EXPORT int WINAPI GetKeyState(int virtualKey) {
    if (outsideSession()) return {};
    const BYTE k = state().keyState[BYTE(virtualKey)];
    return int16_t(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

WINAPI_EXPORT int WINAPI GetAsyncKeyState(int virtualKey) {
    if (outsideSession()) return {};
    UserState& s = state();
    const BYTE vk = BYTE(virtualKey);
    const int result = int16_t(((s.asyncKeyState[vk] & 0x80) ? 0x8000 : 0) | s.asyncPressed[vk]);
    s.asyncPressed[vk] = 0;
    return result;
}

WINAPI_EXPORT void WINAPI GetKeyboardState(BYTE* keys) {
    if (outsideSession()) return;
    if (!keys) return;
    const auto& k = state().keyState;
    std::copy(k.begin(), k.end(), keys);
}

WINAPI_EXPORT void WINAPI SetKeyboardState(const BYTE* keys) {
    if (outsideSession()) return;
    if (!keys) return;
    auto& k = state().keyState;
    std::copy(keys, keys + k.size(), k.begin());
}

WINAPI_EXPORT void WINAPI GetCursorPos(POINT* point) {
    if (outsideSession()) return;
    if (point) *point = state().cursorPos;
}

WINAPI_EXPORT void WINAPI SetCursorPos(int x, int y) {
    if (outsideSession()) return;
    UserState& s = state();
    x = std::clamp(x, 0, s.metrics[SM_CXSCREEN] - 1);
    y = std::clamp(y, 0, s.metrics[SM_CYSCREEN] - 1);
    injectMouseMove(x, y);
}

WINAPI_EXPORT UINT WINAPI GetDoubleClickTime(void) {
    if (outsideSession()) return {};
    return state().doubleClickTime;
}

WINAPI_EXPORT void WINAPI SetDoubleClickTime(UINT ms) {
    if (outsideSession()) return;
    state().doubleClickTime = ms == 0 ? 500 : ms;
}
