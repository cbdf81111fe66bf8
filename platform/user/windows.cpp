// Windows: creation and destruction in the Windows 3.1 message order, the tree of parents, children and
// owners, Z order, text, ids, styles, extra bytes and properties.
#include <algorithm>
#include <cstring>

#include "kernel/session.h"
#include "kernel/system_heaps.h"
#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {

namespace {

constexpr WORD kWindowHeapBytes = 60;
constexpr uint16_t kFirstHandle = 0x0100;
constexpr uint16_t kLastHandle = 0xFF00;
constexpr uint16_t kHandleStep = 4;

// Handles climb through the range and wrap, skipping live ones, so a destroyed handle is not reused soon.
HWND allocateHandle(UserState& s) {
    // The bound is the number of slots, 0xFE00 / 4 = 16256, so one call tries each slot once and 0
    // means that all are taken.
    for (int tries = 0; tries < (kLastHandle - kFirstHandle) / kHandleStep; ++tries) {
        const uint16_t candidate = s.nextHandle;
        s.nextHandle = uint16_t(s.nextHandle + kHandleStep);
        // The step after 0xFEFC gives 0xFF00, which goes back to 0x0100. The test comes before the
        // 16-bit counter could overflow, and 0 is never handed out.
        if (s.nextHandle >= kLastHandle) s.nextHandle = kFirstHandle;
        if (!s.windows.count(candidate)) return candidate;
    }
    return 0;
}

void unlinkFromParent(Window& w) {
    if (Window* p = find(w.parent)) std::erase(p->children, w.handle);
}

// Where a new window goes among its siblings: top-level windows on top (below the topmost ones unless
// topmost themselves), children at the bottom, so that creation order is the order of GW_HWNDNEXT.
void linkIntoParent(Window& w) {
    Window* p = find(w.parent);
    if (!p) return;
    if (!isTopLevel(w)) {
        p->children.push_back(w.handle);
        return;
    }
    auto at = p->children.begin();
    if (!(w.exStyle & WS_EX_TOPMOST)) {
        while (at != p->children.end()) {
            Window* sib = find(*at);
            // The scan relies on topmost siblings standing together at the front. With T1, T2, A
            // in the list, a normal window N gives T1, T2, N, A and a topmost one gives N, T1, T2,
            // A.
            if (!sib || !(sib->exStyle & WS_EX_TOPMOST)) break;
            ++at;
        }
    }
    p->children.insert(at, w.handle);
}

// The x value alone decides whether the position is defaulted, and cx alone whether the size is; y
// and cy are then overwritten whatever the caller passed. Only defaulted overlapped windows
// advance the cascade.
void defaultPlacement(UserState& s, DWORD style, int& x, int& y, int& cx, int& cy) {
    const int sw = s.metrics[SM_CXSCREEN], sh = s.metrics[SM_CYSCREEN];
    if (x == CW_USEDEFAULT) {
        if (style & (WS_CHILD | WS_POPUP)) {
            x = 0;
            y = 0;
        } else {
            const int step = s.metrics[SM_CYCAPTION] + s.metrics[SM_CYFRAME];
            // The counter is read before it grows, so the first window lands at 0,0. With a step
            // of 24 the third lands at 48,48, and the ninth starts again at 0,0.
            const int n = s.cascadeCount++ % 8;
            x = step * n;
            y = step * n;
        }
    }
    if (cx == CW_USEDEFAULT) {
        if (style & (WS_CHILD | WS_POPUP)) {
            cx = 0;
            cy = 0;
        } else {
            cx = sw * 3 / 4;
            cy = sh * 3 / 4;
        }
    }
}

// Removes what still refers to the window, then the window itself. `s.windows` owns the object, so
// the erase must come last and the caller's reference is dead on return.
void freeWindow(UserState& s, Window& w) {
    windowGone(w);
    unlinkFromParent(w);
    // A timer left behind would go on producing WM_TIMER for a dead handle, and later for
    // whichever window gets that handle when the range has wrapped.
    std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == w.handle; });
    for (auto& [task, q] : s.queues) {
        std::erase_if(q.input, [&](const MSG& m) { return m.hwnd == w.handle; });
    }
    for (auto& [h, other] : s.windows) {
        // Owner and popup links are plain handles, so they are cleared here; otherwise a reused
        // handle would tie these windows to a stranger.
        if (other->owner == w.handle) other->owner = 0;
        if (other->lastActivePopup == w.handle) other->lastActivePopup = 0;
    }
    w.cls->windows--;
    windowMenusGone(w);
    kernel::systemHeapRelease(kernel::SystemHeap::User, w.heapBlock);
    s.windows.erase(w.handle.value);
}

// Sends WM_DESTROY from the top down, while sendNcDestroy works from the bottom up. A window P
// with a child C gives WM_DESTROY to P, then C, and WM_NCDESTROY to C, then P. Nothing is freed in
// this first pass.
void sendDestroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    send(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    if (!w) return;
    // The list is taken after the window's own WM_DESTROY, since the handler may add or destroy
    // children, and copied because the children's handlers may change it too.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) {
        // The mark makes a DestroyWindow call on this child, from a handler for instance, return
        // TRUE at once instead of starting a second teardown.
        if (Window* child = find(c)) child->destroying = true;
        sendDestroy(c);
    }
}

void sendNcDestroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    const std::vector<HWND> children = w->children;
    for (HWND c : children)
        sendNcDestroy(c);
    w = find(hwnd);
    if (!w) return;
    send(hwnd, WM_NCDESTROY, 0, 0);
    // The window is freed only after its procedure has returned from WM_NCDESTROY, so the handler
    // can still read its extra bytes and properties. The new lookup covers a handler that made the
    // window go away.
    if ((w = find(hwnd))) freeWindow(state(), *w);
}

// Tells each ancestor in turn, up to and including the first one that is top-level or has
// WS_EX_NOPARENTNOTIFY. For a button in a panel in a main window, the panel hears first, then the
// main window, and both are given the button's handle and id.
void notifyParent(Window& w, UINT event) {
    if (isTopLevel(w) || (w.exStyle & WS_EX_NOPARENTNOTIFY)) return;
    // Packed before the loop because a handler may destroy `w` while the ancestors are being told.
    const LPARAM lp = MAKELPARAM(w.handle, w.id);
    for (HWND p = w.parent; p != 0 && p != state().desktop;) {
        Window* pw = find(p);
        if (!pw) break;
        send(p, WM_PARENTNOTIFY, WPARAM(event), lp);
        if (!(pw = find(p)) || isTopLevel(*pw) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
        p = pw->parent;
    }
}

void callShellHook(int code, HWND hwnd) {
    bool called = false;
    callHooks(WH_SHELL, code, hwnd, 0, called);
}

}  // namespace

// Builds the window, links it into the tree and only then runs hooks and messages, so that
// handlers can already use the handle. Each of those calls may destroy the window, so after the
// first one `w` is not used again: the code looks the handle up anew and returns 0 when it is
// gone.
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                  int cy, HWND parentHandle, HMENU menu, HINSTANCE instance, void* param) {
    UserState& s = state();
    auto cls = findClass(className, instance);
    if (!cls) return 0;

    HWND parent = s.desktop;
    HWND owner = 0;
    if (style & WS_CHILD) {
        if (!find(parentHandle)) return 0;
        parent = parentHandle;
    } else if (parentHandle != 0) {
        Window* top = topLevelOf(find(parentHandle));
        if (!top) return 0;
        // The owner is the top-level window above the handle given, so a dialog created with a
        // control as its parent is owned by the window that holds the control.
        owner = top->handle;
    }
    if (s.desktop == 0) parent = 0;  // the desktop itself
    defaultPlacement(s, style, x, y, cx, cy);

    const HWND handle = allocateHandle(s);
    if (handle == 0) return 0;
    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.handle = handle;
    w.cls = cls;
    w.proc = cls->proc;
    // The window starts hidden and in its normal state. The three bits stripped here are acted on
    // at the end by applyCreationState and ShowWindow, while CREATESTRUCT still shows the style as
    // it was asked for.
    w.style = style & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.exStyle = exStyle;
    w.parent = parent;
    w.owner = owner;
    w.instance = instance;
    w.task = currentTask();
    // The menu argument has two meanings: for a child window it is the control id, for the others
    // a real menu handle.
    w.id = (style & WS_CHILD) ? WORD(menu) : WORD(0);
    w.menu = (style & WS_CHILD) ? HMENU() : menu;
    w.extra.assign(size_t(cls->wndExtra), 0);
    w.rect = {x, y, x + cx, y + cy};
    w.heapBlock = kernel::systemHeapAlloc(kernel::SystemHeap::User, WORD(kWindowHeapBytes + cls->wndExtra));
    // No list and no class count refers to the window yet, so returning simply drops it. From the
    // emplace below on, a failure has to go through freeWindow or DestroyWindow.
    if (w.heapBlock == 0) return 0;
    // A top-level window given no menu gets its class's, loaded from the class's module; the window owns
    // it like any bar and destroys it with itself.
    if (!(style & WS_CHILD) && menu == 0) {
        LPCSTR classMenu = cls->menuNameText.empty() ? cls->menuName : cls->menuNameText.c_str();
        // The parameter is set along with the window's field so that CREATESTRUCT reports the
        // loaded class menu too.
        if (classMenu != nullptr) w.menu = menu = LoadMenu(cls->instance, classMenu);
    }
    cls->windows++;
    // Only the owning pointer moves; the Window stays where it is in memory, so `w` is still valid
    // for the next line.
    s.windows.emplace(handle.value, std::move(owned));
    linkIntoParent(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parentHandle;
    cs.cx = int16_t(cx);
    cs.cy = int16_t(cy);
    cs.x = int16_t(x);
    cs.y = int16_t(y);
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    if (hasHook(WH_CBT)) {
        CBT_CREATEWND cbt{&cs, HWND_TOP};
        bool called = false;
        // A hook refuses the window with a nonzero result. The procedure has not had WM_NCCREATE
        // yet, so the window is freed without any closing messages.
        if (callHooks(WH_CBT, HCBT_CREATEWND, handle, reinterpret_cast<LPARAM>(&cbt), called) && called) {
            if (Window* gone = find(handle)) freeWindow(s, *gone);
            return 0;
        }
    }

    // Sizeable and overlapped windows learn their limits first.
    if (Window* early = find(handle); early && hasSizeLimits(*early)) {
        const MINMAXINFO mmi = queryMinMaxInfo(handle);
        Window* live = find(handle);
        if (!live) return 0;
        // The cut size goes into `cs` as well as the rectangle, so WM_NCCREATE and WM_CREATE
        // report what the window really gets: with cx 2000 and a maximum of 800, both say 800.
        if (cx > mmi.ptMaxTrackSize.x) cs.cx = mmi.ptMaxTrackSize.x;
        if (cy > mmi.ptMaxTrackSize.y) cs.cy = mmi.ptMaxTrackSize.y;
        live->rect = {x, y, x + cs.cx, y + cs.cy};
    }

    if (!send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        // The window never existed for its creator: it is told it ends and is freed.
        if (find(handle)) send(handle, WM_NCDESTROY, 0, 0);
        if (Window* gone = find(handle)) freeWindow(s, *gone);
        return 0;
    }
    Window* live = find(handle);
    if (!live) return 0;

    NCCALCSIZE_PARAMS calc{};
    calc.rgrc[0] = live->rect.rect();
    // With wParam FALSE the message carries a single rectangle: the window's goes in, and the
    // procedure turns it into the client's in place.
    send(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc.rgrc[0]));
    if (!(live = find(handle))) return 0;
    // The answer is in the parent's coordinates and is stored relative to the window: for a window
    // at 100,50, a client area starting at 104,70 is kept as 4,20.
    live->client = Box::of(calc.rgrc[0]).offset(-live->rect.left, -live->rect.top);

    // Unlike a refused WM_NCCREATE, a -1 here goes through DestroyWindow, so the procedure gets
    // WM_DESTROY as well as WM_NCDESTROY and can release what it had set up.
    if (send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (find(handle)) DestroyWindow(handle);
        return 0;
    }
    if (!(live = find(handle))) return 0;
    live->created = true;

    // An overlapped window hears its size and place when it is first shown, the others now.
    if (style & (WS_POPUP | WS_CHILD))
        sendSizeAndMove(*live);
    else
        live->sizeMovePending = true;
    if (!(live = find(handle))) return 0;
    if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        applyCreationState(handle, style);
        if (!(live = find(handle))) return 0;
    }

    notifyParent(*live, WM_CREATE);
    if (!(live = find(handle))) return 0;
    // Only top-level windows without an owner are reported to the shell hook, the same test
    // DestroyWindow uses, so dialogs and other owned windows go unmentioned both times.
    if (isTopLevel(*live) && live->owner == 0) callShellHook(HSHELL_WINDOWCREATED, handle);

    if (style & WS_VISIBLE) ShowWindow(handle, (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
    // Showing the window runs its handlers too, so the handle is checked a last time before it is
    // given to the caller.
    return find(handle) ? handle : HWND();
}

LRESULT callWindowProcedure(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
    if (hasHook(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, message, w.handle};
        bool called = false;
        // The hook only watches: its result is ignored and the message goes on to the procedure.
        callHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp), called);
    }
    // Logged before the procedure runs, so messages sent from inside it come after the one that
    // caused them.
    logMessage(w.handle, message, wParam, lParam, sent);
    WNDPROC proc = w.proc;
    if (!proc) return 0;
    return proc(w.handle, message, wParam, lParam);
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                         int x, int y, int width, int height, HWND parent, HMENU menu,
                                         HINSTANCE instance, void* param) {
    return createWindow(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance,
                        param);
}

WINAPI_EXPORT HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                       int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                       void* param) {
    if (outsideSession()) return {};
    return createWindow(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

WINAPI_EXPORT BOOL WINAPI DestroyWindow(HWND hwnd) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    // A window already being destroyed gives TRUE, so a nested call from one of its handlers
    // counts as success; a dead handle gives FALSE.
    if (!w || hwnd == s.desktop || w->destroying) return w && w->destroying;
    if (hasHook(WH_CBT)) {
        bool called = false;
        // The hook is asked before anything has changed, so a refusal leaves the window as it was.
        if (callHooks(WH_CBT, HCBT_DESTROYWND, hwnd, 0, called) && called) return FALSE;
    }
    // Set before the first message goes out, because the handlers run below may call DestroyWindow
    // on this window again.
    w->destroying = true;

    // The parent hears first; a child is hidden as ShowWindow hides it (WM_SHOWWINDOW, the focus to the
    // parent), a top-level window without WM_SHOWWINDOW.
    notifyParent(*w, WM_DESTROY);
    if (!(w = find(hwnd))) return TRUE;
    if (w->style & WS_VISIBLE) {
        if (isTopLevel(*w))
            SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        else
            ShowWindow(hwnd, SW_HIDE);
        if (!(w = find(hwnd))) return TRUE;
    }
    if (s.active == hwnd || (isTopLevel(*w) && s.active == 0)) activateOtherThan(hwnd);

    // Owned windows go before their owner.
    std::vector<HWND> owned;
    // The handles are collected first because each DestroyWindow below erases from `s.windows`,
    // which would break this loop. Windows owned by an owned window go in the nested call.
    for (auto& [h, other] : s.windows) {
        if (other->owner == hwnd) owned.push_back(other->handle);
    }
    for (HWND o : owned)
        DestroyWindow(o);
    if (!(w = find(hwnd))) return TRUE;

    if (isTopLevel(*w) && w->owner == 0) {
        bool called = false;
        callHooks(WH_SHELL, HSHELL_WINDOWDESTROYED, hwnd, 0, called);
    }
    // Focus, capture and activation are given up before WM_DESTROY is sent. freeWindow does the
    // same again because it also serves child windows and windows whose creation failed.
    windowGone(*w);
    sendDestroy(hwnd);
    sendNcDestroy(hwnd);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI IsWindow(HWND hwnd) {
    return find(hwnd) != nullptr;
}

WINAPI_EXPORT BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    Window* w = find(hwnd);
    // The climb ends at the first window without WS_CHILD, so an owned popup is not a child of its
    // owner, and no window is a child of itself.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = find(w->parent);
    }
    return FALSE;
}

WINAPI_EXPORT HWND WINAPI GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (w->style & WS_CHILD) return w->parent;
    // A window without WS_CHILD reports its owner, or 0 if it has none, and not the desktop that
    // its `parent` field holds.
    return w->owner;
}

WINAPI_EXPORT HWND WINAPI SetParent(HWND hwnd, HWND parent) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    if (!w || hwnd == s.desktop) return 0;
    if (parent == 0) parent = s.desktop;
    Window* p = find(parent);
    if (!p) return 0;
    // The walk begins at the new parent itself, so making a window its own parent is refused as
    // well.
    for (Window* up = p; up; up = find(up->parent)) {
        if (up->handle == hwnd) return 0;  // a window cannot become its own descendant
    }
    const HWND old = w->parent;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    // A visible window is hidden while still linked to the old parent and shown again under the
    // new one, without being activated. Hiding runs handlers, hence the new lookup before the
    // lists are touched.
    if (visible) ShowWindow(hwnd, SW_HIDE);
    if (!(w = find(hwnd))) return 0;
    unlinkFromParent(*w);
    w->parent = parent;
    linkIntoParent(*w);
    if (visible) ShowWindow(hwnd, SW_SHOWNA);
    // The desktop as former parent is reported as 0, which is also the failure value.
    return old == s.desktop ? HWND() : old;
}

WINAPI_EXPORT HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (relation == GW_OWNER) return (w->style & WS_CHILD) ? HWND() : w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
    Window* p = find(w->parent);
    // The desktop has no parent, so sibling relations asked of it end here with 0.
    if (!p) return 0;
    const auto& sibs = p->children;
    auto at = std::find(sibs.begin(), sibs.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            return sibs.front();
        case GW_HWNDLAST:
            return sibs.back();
        case GW_HWNDNEXT:
            // Both ends of the list give 0 instead of wrapping round. Next means further down in Z
            // order, since the list runs from the topmost window.
            return (at == sibs.end() || at + 1 == sibs.end()) ? HWND() : *(at + 1);
        case GW_HWNDPREV:
            return (at == sibs.begin() || at == sibs.end()) ? HWND() : *(at - 1);
        default:
            return 0;
    }
}

WINAPI_EXPORT HWND WINAPI GetTopWindow(HWND hwnd) {
    Window* w = find(hwnd == 0 ? state().desktop : hwnd);
    return (w && !w->children.empty()) ? w->children.front() : HWND();
}

WINAPI_EXPORT HWND WINAPI GetNextWindow(HWND hwnd, UINT relation) {
    if (relation != GW_HWNDNEXT && relation != GW_HWNDPREV) return 0;
    return GetWindow(hwnd, relation);
}

WINAPI_EXPORT HWND WINAPI GetDesktopWindow(void) {
    if (outsideSession()) return {};
    return state().desktop;
}

namespace {

// Enumeration works on a copy of the list, and skips windows destroyed meanwhile.
BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam, bool recurse) {
    for (HWND h : list) {
        Window* w = find(h);
        if (!w) continue;
        // Copied before the callback, which may destroy `h` or change its children. The order is
        // depth first: A with children A1 and A2, followed by B, gives A, A1, A2, B.
        const std::vector<HWND> children = w->children;
        if (!proc(h, lParam)) return FALSE;
        // A FALSE from the callback at any depth is passed up through all levels and ends the
        // whole enumeration.
        if (recurse && !enumerate(children, proc, lParam, true)) return FALSE;
    }
    return TRUE;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    Window* d = find(state().desktop);
    if (!proc || !d) return FALSE;
    return enumerate(d->children, proc, lParam, false);
}

WINAPI_EXPORT BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* p = find(parent);
    if (!proc || !p) return FALSE;
    return enumerate(p->children, proc, lParam, true);
}

WINAPI_EXPORT BOOL WINAPI EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM lParam) {
    Window* d = find(state().desktop);
    if (!proc || !d) return FALSE;
    // The task's top-level windows are gathered into a list of their own first, so what the
    // callback does to the desktop's children does not disturb the walk.
    std::vector<HWND> mine;
    for (HWND h : d->children) {
        if (Window* w = find(h); w && w->task == task) mine.push_back(h);
    }
    return enumerate(mine, proc, lParam, false);
}

WINAPI_EXPORT HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName) {
    if (outsideSession()) return {};
    Window* d = find(state().desktop);
    if (!d) return 0;
    // The desktop's children are searched from the topmost down, so of several matches the one in
    // front wins. A null class or title matches everything.
    for (HWND h : d->children) {
        Window* w = find(h);
        if (!w) continue;
        if (className) {
            const bool match = TextOrIdIsId(className) ? w->cls->atom == TextOrIdId(className)
                                                       : lstrcmpi(w->cls->name.c_str(), className) == 0;
            if (!match) continue;
        }
        // The stored text is compared directly, without WM_GETTEXT, so no procedure of another
        // task runs during the search.
        if (windowName && lstrcmpi(w->text.c_str(), windowName) != 0) continue;
        return h;
    }
    return 0;
}

WINAPI_EXPORT HTASK WINAPI GetWindowTask(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->task : HTASK();
}

WINAPI_EXPORT int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!find(hwnd) || buffer == nullptr || size <= 0) return 0;
    // Terminated beforehand, so the caller has an empty string even if the procedure does not fill
    // the buffer.
    buffer[0] = 0;
    return int(send(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

WINAPI_EXPORT int WINAPI GetWindowTextLength(HWND hwnd) {
    if (!find(hwnd)) return 0;
    return int(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

WINAPI_EXPORT void WINAPI SetWindowText(HWND hwnd, LPCSTR text) {
    if (!find(hwnd)) return;
    send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

WINAPI_EXPORT int WINAPI GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->id : 0;
}

WINAPI_EXPORT HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* d = find(dialog);
    if (!d) return 0;
    for (HWND h : d->children) {
        // The id is cut to 16 bits as the stored one is, so -1 finds a control with id 0xFFFF.
        // Only direct children are searched, and the first in Z order wins when ids repeat.
        if (Window* c = find(h); c && c->id == WORD(id)) return h;
    }
    return 0;
}

namespace {

template <class T>
bool extraInRange(const Window& w, int index) {
    // The whole value must fit, not just its first byte: with 4 extra bytes a WORD may be at index
    // 2 but not at 3. The sign is tested first because a negative index would turn huge in the
    // cast.
    return index >= 0 && size_t(index) + sizeof(T) <= w.extra.size();
}

// The caller must have checked the offset with extraInRange. The bytes are copied because an
// offset need not be aligned for T.
template <class T>
T readExtra(const Window& w, int index) {
    T v{};
    std::memcpy(&v, w.extra.data() + index, sizeof(T));
    return v;
}

template <class T>
void writeExtra(Window& w, int index, T v) {
    std::memcpy(w.extra.data() + index, &v, sizeof(T));
}

}  // namespace

WINAPI_EXPORT WORD WINAPI GetWindowWord(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) return extraInRange<WORD>(*w, index) ? readExtra<WORD>(*w, index) : WORD(0);
    switch (index) {
        case GWW_HINSTANCE:
            return w->instance;
        case GWW_HWNDPARENT:
            return GetParent(hwnd);
        case GWW_ID:
            return w->id;
        default:
            return 0;
    }
}

WINAPI_EXPORT WORD WINAPI SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        if (!extraInRange<WORD>(*w, index)) return 0;
        const WORD old = readExtra<WORD>(*w, index);
        writeExtra(*w, index, value);
        return old;
    }
    WORD old = 0;
    switch (index) {
        case GWW_HINSTANCE:
            old = w->instance;
            w->instance = value;
            break;
        case GWW_ID:
            old = w->id;
            w->id = value;
            break;
        case GWW_HWNDPARENT:
            old = GetParent(hwnd);
            // A child is really moved in the tree, with the hiding and showing that SetParent
            // does. For any other window only the owner link changes, and no message is sent.
            if (w->style & WS_CHILD)
                SetParent(hwnd, value);
            else
                w->owner = value;
            break;
        default:
            break;
    }
    return old;
}

WINAPI_EXPORT LONG WINAPI GetWindowLong(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) return extraInRange<LONG>(*w, index) ? readExtra<LONG>(*w, index) : LONG(0);
    switch (index) {
        case GWL_STYLE:
            return LONG(w->style);
        case GWL_EXSTYLE:
            return LONG(w->exStyle);
        case GWL_WNDPROC:
            // Only the low 32 bits come through; GetWindowPtr and GetWindowProc return the whole
            // pointer.
            return LONG(reinterpret_cast<uintptr_t>(w->proc));
        default:
            // The word-sized fields can be read through the long call too; their 16 bits are
            // widened without a sign.
            return GetWindowWord(hwnd, index);
    }
}

WINAPI_EXPORT LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        if (!extraInRange<LONG>(*w, index)) return 0;
        const LONG old = readExtra<LONG>(*w, index);
        writeExtra(*w, index, value);
        return old;
    }
    LONG old = 0;
    switch (index) {
        case GWL_STYLE:
            old = LONG(w->style);
            // Only the stored bits change here: no message is sent and nothing is repainted, so
            // setting WS_VISIBLE this way does not run what ShowWindow does.
            w->style = DWORD(value);
            break;
        case GWL_EXSTYLE:
            old = LONG(w->exStyle);
            w->exStyle = DWORD(value);
            break;
        // A procedure does not fit 32 bits here: GWL_WNDPROC goes through SetWindowPtr.
        case GWL_WNDPROC:
            break;
        default:
            old = SetWindowWord(hwnd, index, WORD(value));
            break;
    }
    return old;
}

WINAPI_EXPORT void* WINAPI GetWindowPtr(HWND hwnd, int offset) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (offset == GWL_WNDPROC) return reinterpret_cast<void*>(w->proc);
    // The extra bytes must have room for a full pointer at the offset. Null therefore means either
    // a bad offset or a stored null.
    return extraInRange<void*>(*w, offset) ? readExtra<void*>(*w, offset) : nullptr;
}

WINAPI_EXPORT void* WINAPI SetWindowPtr(HWND hwnd, int offset, void* value) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (offset == GWL_WNDPROC) {
        void* old = reinterpret_cast<void*>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    if (!extraInRange<void*>(*w, offset)) return nullptr;
    void* old = readExtra<void*>(*w, offset);
    writeExtra(*w, offset, value);
    return old;
}

WINAPI_EXPORT WNDPROC WINAPI GetWindowProc(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->proc : nullptr;
}

WINAPI_EXPORT WNDPROC WINAPI SetWindowProc(HWND hwnd, WNDPROC proc) {
    Window* w = find(hwnd);
    // A null procedure is refused, so a null result means that nothing was replaced. Otherwise the
    // caller gets the old procedure, to pass on messages with CallWindowProc.
    if (!w || !proc) return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}

WINAPI_EXPORT LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (!proc) return 0;
    // Called directly, so a message passed on to an older procedure is neither logged a second
    // time nor shown to the hooks again.
    return proc(hwnd, message, wParam, lParam);
}

namespace {

// Atom names and string names are kept apart: an atom matches only entries without text, a string
// only entries with it, ignoring case. The pointer points into `w.props` and is good only until
// that list changes.
Property* findProp(Window& w, LPCSTR name) {
    for (Property& p : w.props) {
        if (TextOrIdIsId(name) ? (p.atom == TextOrIdId(name) && p.name.empty())
                               : (!p.name.empty() && lstrcmpi(p.name.c_str(), name) == 0))
            return &p;
    }
    return nullptr;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    Window* w = find(hwnd);
    if (!w || name == nullptr) return FALSE;
    if (Property* p = findProp(*w, name)) {
        // An existing name gets the new data in place, so a name has one entry at most. The old
        // handle is not freed here.
        p->data = data;
        return TRUE;
    }
    Property p;
    if (TextOrIdIsId(name))
        p.atom = TextOrIdId(name);
    else
        p.name = name;
    p.data = data;
    w->props.push_back(std::move(p));
    return TRUE;
}

WINAPI_EXPORT HANDLE WINAPI GetProp(HWND hwnd, LPCSTR name) {
    Window* w = find(hwnd);
    if (!w || name == nullptr) return 0;
    Property* p = findProp(*w, name);
    return p ? p->data : HANDLE();
}

WINAPI_EXPORT HANDLE WINAPI RemoveProp(HWND hwnd, LPCSTR name) {
    Window* w = find(hwnd);
    if (!w || name == nullptr) return 0;
    Property* p = findProp(*w, name);
    if (!p) return 0;
    // Read before the erase, since `p` points into the list. The handle goes back to the caller
    // and is not freed here.
    const HANDLE data = p->data;
    w->props.erase(w->props.begin() + (p - w->props.data()));
    return data;
}

WINAPI_EXPORT int WINAPI EnumProps(HWND hwnd, PROPENUMPROC proc) {
    Window* w = find(hwnd);
    if (!w || !proc) return -1;
    // The callback may remove or add properties, so it walks a copy, which also keeps the name
    // pointers valid. A property removed on the way is still reported.
    const std::vector<Property> props = w->props;
    // The value -1 also stands when the window has no properties; otherwise the last callback's
    // result is returned, and a 0 ends the walk.
    int result = -1;
    for (const Property& p : props) {
        LPCSTR name = p.name.empty() ? MAKEINTATOM(p.atom) : p.name.c_str();
        result = proc(hwnd, name, p.data);
        if (!result) break;
    }
    return result;
}
