// The hook library over the platform's own hooks and timers. Three session-wide hooks feed it: the journal
// hook sees every injected input event (activity, the DOS window watcher), the keyboard hook sees keys as
// they leave a queue (hot keys, which it swallows), and the window-procedure hook sees every message a
// procedure receives (the message watch, and the cleanup when a window goes). Each task that uses the
// library gets a hidden window: deferred calls are posted to it, and the first of them hears WIN.INI
// broadcasts for the whole library.
#include <orvahook.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTaskWindowClass = "OrvaHookTaskWindow";
// The lParam of this message is a key into HookState::calls and not a pointer, so a message whose
// call was dropped in the meantime finds nothing and is ignored.
constexpr UINT kDeferredCallMessage = WM_USER + 1;
// These bits sit in the high word of a hot key. ORVAHOTKEY_DOSWINDOWS is not part of the mask, so
// it plays no role when two keys are compared through keyMatches; keyboardHook tests it
// separately.
constexpr DWORD kModifierMask = ORVAHOTKEY_CONTROL | ORVAHOTKEY_SHIFT | ORVAHOTKEY_ALT;
constexpr const char* kDosWindowModuleName = "WINOA386.MOD";

// One registered hot key in either of two forms. A null callback marks the window form, and the
// delete functions, forgetWindow and keyboardHook tell the two apart by that test alone.
struct HotKey {
    // The low word is the virtual key, 1 to 0xFF, and the high word holds the modifier and DOS
    // window flags.
    DWORD key = 0;
    // Either a window and the message it is posted, or a callback and its data.
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ORVAHOTKEYPROC callback = nullptr;
    DWORD data = 0;
};

// Per-task data behind one handle. The address of the TaskList is the handle that clients hold,
// and each task has at most one instance in it.
struct TaskList {
    struct Instance {
        HTASK task;
        std::unique_ptr<BYTE[]> block;
    };
    // Growing this vector moves the Instance records but not the blocks they own, so block
    // addresses given to clients stay good until the instance is erased.
    std::vector<Instance> instances;
    // Index of the instance ORVATASKGETNEXT returns next. It belongs to the list and not to a
    // task, so all walkers share it. Removing a task's instance sets it back to 0, since the
    // indexes behind the removed one shift.
    size_t cursor = 0;
};

// The order of these records matters: the window at the front of HookState::taskWindows is the one
// that handles WIN.INI broadcasts.
struct TaskWindow {
    HTASK task;
    HWND window;
};

// A call waiting for its message to arrive. The window is kept so that forgetWindow can drop the
// calls that can no longer be delivered.
struct DeferredCall {
    HWND window;
    ORVATASKCALLPROC proc;
    DWORD param1;
    DWORD param2;
};

// A key counted by journalHook while keys go to a DOS window. Unlike the ordinary hot keys, it is
// not swallowed, and the same key may be registered more than once, each time under its own
// handle.
struct WatcherHotKey {
    WORD handle;
    DWORD key;
    WORD hits;
};

struct HookState;
// The session's state while it exists. The hooks read only this: they never make the state, so a hook
// called while the session ends, after the state went, only passes the event on.
HookState* live();

LRESULT CALLBACK journalHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK windowProcedureHook(int code, WPARAM wParam, LPARAM lParam);
void taskExited(HTASK task);

struct HookState {
    HookState() {
        orva::kernel::addTaskExitListener(taskExited);
        // Both activity clocks start at the creation of the state, so idle times count from then
        // and not from tick 0.
        lastActivity = GetTickCount();
        watcherActivity = lastActivity;
        // Asked once; the answer holds for as long as this state exists.
        watcherPresent = orva::kernel::machineHasDosWindowKeyboardWatcher();
        // The hooks go in last, when the fields they read already have their values.
        journal = SetWindowsHookEx(WH_JOURNALRECORD, journalHook, 0, 0);
        keyboard = SetWindowsHookEx(WH_KEYBOARD, keyboardHook, 0, 0);
        windowProcedures = SetWindowsHookEx(WH_CALLWNDPROC, windowProcedureHook, 0, 0);
    }
    // The hooks stay in USER's tables, which go with the session right after this state; they then see
    // no state and only pass events on.
    ~HookState() = default;
    HookState(const HookState&) = delete;
    HookState& operator=(const HookState&) = delete;

    HHOOK journal = 0;
    HHOOK keyboard = 0;
    HHOOK windowProcedures = 0;

    WORD clients = 0;
    // Counts starts less stops. It does not switch the hook: journalHook records activity from the
    // creation of the state on, whatever this count is.
    int journalStarts = 0;
    DWORD lastActivity = 0;

    std::vector<ORVAWININICHANGEPROC> winIniCallbacks;
    std::vector<HWND> winIniWindows;

    // Each pair is the window to be told and the message it waits for, sent to some other window.
    std::vector<std::pair<HWND, UINT>> watches;
    bool notifying = false;

    std::vector<HotKey> hotKeys;
    // Held through unique_ptr because clients keep the TaskList addresses as handles; the vector
    // may grow without moving the lists themselves.
    std::vector<std::unique_ptr<TaskList>> lists;

    bool classRegistered = false;
    std::vector<TaskWindow> taskWindows;
    // Index of the next entry for ORVATASKWINDOWGETNEXT, one for the whole session.
    // ORVATASKWINDOWGETFIRST rewinds it.
    size_t taskWindowCursor = 0;
    std::map<LPARAM, DeferredCall> calls;
    LPARAM nextCall = 1;

    bool watcherPresent = false;
    DWORD watcherActivity = 0;
    std::vector<WatcherHotKey> watcherHotKeys;
    WORD nextWatcherHandle = 1;
    WORD watcherError = ORVAKW_ERROR_NONE;
    bool cadEnabled = true;
    bool mouseTracking = false;
};

// The calling session's state, made on first use; null outside a session.
HookState* hookState() {
    // The test comes first so that no state is made outside a session. Every caller must therefore
    // cope with null, and the exports turn it into their failure value.
    return orva::kernel::sessionIsOpen() ? &orva::sessionState<HookState>() : nullptr;
}

HookState* live() {
    return orva::existingSessionState<HookState>();
}

// ---- Helpers ---------------------------------------------------------------------------------------------

DWORD currentModifiers() {
    // GetKeyState gives the key state that goes with the input taken from the queue so far, which
    // suits keyboardHook, as it sees keys when they leave the queue. The top bit of the result
    // means that the key is down.
    DWORD m = 0;
    if (GetKeyState(VK_CONTROL) & 0x8000) m |= ORVAHOTKEY_CONTROL;
    if (GetKeyState(VK_SHIFT) & 0x8000) m |= ORVAHOTKEY_SHIFT;
    if (GetKeyState(VK_MENU) & 0x8000) m |= ORVAHOTKEY_ALT;
    return m;
}

// The counterpart of currentModifiers for journalHook. That hook sees an event before any task has
// taken it from a queue, so it needs the state of the keys at this moment and not the state of the
// queue.
DWORD asyncModifiers() {
    DWORD m = 0;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) m |= ORVAHOTKEY_CONTROL;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) m |= ORVAHOTKEY_SHIFT;
    if (GetAsyncKeyState(VK_MENU) & 0x8000) m |= ORVAHOTKEY_ALT;
    return m;
}

// A modifier can't be the main key of a hot key: validHotKey refuses it and both key hooks skip
// it, as it only counts through the modifier flags.
bool isModifierKey(WORD vk) {
    return vk == VK_CONTROL || vk == VK_SHIFT || vk == VK_MENU;
}

// The modifiers must be equal, not merely included. A key registered as Ctrl+Alt+K has 0x4B in the
// low word and matches K with Ctrl and Alt down, but not with Shift down as well. The caller
// passes modifiers that hold nothing outside kModifierMask.
bool keyMatches(DWORD registered, WORD vk, DWORD modifiers) {
    return LOWORD(registered) == vk && (HIWORD(registered) & kModifierMask) == modifiers;
}

// True when the task runs the DOS window module, whose keys only the watcher inside DOS windows sees.
bool isDosWindowTask(HTASK task) {
    if (!task) return false;
    const HMODULE module = orva::kernel::moduleOfTask(task);
    if (!module) return false;
    char file[260] = {};
    if (GetModuleFileName(module, file, sizeof file) <= 0) return false;
    std::string upper(file);
    // Upper case makes the search below independent of case. The cast to unsigned char is needed
    // because toupper is undefined for negative values, which a char above 0x7F may have.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name is looked for anywhere in the full path, so C:\Windows\System\winoa386.mod matches
    // whatever its directory.
    return upper.find(kDosWindowModuleName) != std::string::npos;
}

// The window keys go to now: the focus, or the active window when nothing has the focus.
bool keysGoToDosWindow() {
    HWND target = GetFocus();
    if (!target) target = GetActiveWindow();
    return target && isDosWindowTask(GetWindowTask(target));
}

// Turns a client's handle into a list by comparing addresses only. The pointer is not followed
// before it is found, so a null, foreign or already destroyed handle gives null.
TaskList* findList(HookState& s, LPVOID list) {
    for (const auto& l : s.lists) {
        if (l.get() == list) return l.get();
    }
    return nullptr;
}

// The result points into the vector and holds only until an instance is added or removed.
TaskList::Instance* instanceOf(TaskList& list, HTASK task) {
    for (auto& i : list.instances) {
        if (i.task == task) return &i;
    }
    return nullptr;
}

// Removes a window from every table when windowProcedureHook sees its WM_DESTROY. Its pending
// deferred calls are dropped without being run. If it was the first task window, the next one in
// the list takes over the WIN.INI broadcasts.
void forgetWindow(HookState& s, HWND hwnd) {
    std::erase(s.winIniWindows, hwnd);
    std::erase_if(s.watches, [&](const auto& w) { return w.first == hwnd; });
    // Callback hot keys have no window and stay; they go through the callback delete functions.
    std::erase_if(s.hotKeys, [&](const HotKey& h) { return h.window == hwnd && !h.callback; });
    std::erase_if(s.taskWindows, [&](const TaskWindow& t) { return t.window == hwnd; });
    std::erase_if(s.calls, [&](const auto& c) { return c.second.window == hwnd; });
}

// Tells every callback and window of a WIN.INI change. After a broadcast, top-level windows have had the
// message already; only child windows are sent it then.
void notifyWinIniChange(HookState& s, HWND window, LPCSTR section, bool broadcast) {
    // The round runs over a copy because a callback may add or remove entries, which would
    // invalidate iterators into the real list. A callback added during the round is first called
    // at the next change.
    const std::vector<ORVAWININICHANGEPROC> callbacks = s.winIniCallbacks;
    for (ORVAWININICHANGEPROC callback : callbacks) {
        // A callback may remove a later one; that one is not called any more.
        if (std::find(s.winIniCallbacks.begin(), s.winIniCallbacks.end(), callback) ==
            s.winIniCallbacks.end())
            continue;
        callback(window, section);
    }
    // Copied after the callbacks have run, so windows they added or removed are already taken into
    // account.
    const std::vector<HWND> windows = s.winIniWindows;
    for (HWND w : windows) {
        // An earlier callback or window may have destroyed this one during the round.
        if (!IsWindow(w)) continue;
        if (broadcast && !(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) continue;
        SendMessage(w, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section));
    }
}

// Handles two messages for the hidden windows and leaves the rest to DefWindowProc. A deferred
// call posted by ORVATASKWINDOWCALL runs here, when the task that owns the window dispatches its
// messages.
LRESULT CALLBACK taskWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HookState* s = live();
    if (s && message == kDeferredCallMessage) {
        auto it = s->calls.find(lParam);
        if (it == s->calls.end()) return 0;
        const DeferredCall call = it->second;
        // The entry is copied and erased before the call. The procedure may itself queue calls or
        // destroy this window, which changes the map, and the call can't run a second time.
        s->calls.erase(it);
        call.proc(call.param1, call.param2);
        return 0;
    }
    // A broadcast reaches every task window; the first one answers for the library.
    if (s && message == WM_WININICHANGE && !s->taskWindows.empty() && s->taskWindows.front().window == hwnd) {
        // In WM_WININICHANGE the lParam is the section name. The window passed on is 0, as the
        // message does not tell who made the change.
        notifyWinIniChange(*s, 0, reinterpret_cast<LPCSTR>(lParam), true);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The calling task's hidden window, made when it has none.
HWND ensureTaskWindow(HookState& s) {
    // A window belongs to the task that creates it, so this can only serve the calling task;
    // taskWindowOf does the lookup for others. IsWindow passes over a record whose window no
    // longer exists.
    const HTASK task = GetCurrentTask();
    for (const TaskWindow& t : s.taskWindows) {
        if (t.task == task && IsWindow(t.window)) return t.window;
    }
    if (!s.classRegistered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = taskWindowProc;
        wc.lpszClassName = kTaskWindowClass;
        // A global class can be used whatever module creates the window, and the instance passed
        // to CreateWindow below is 0.
        wc.style = CS_GLOBALCLASS;
        // The flag stays false on failure, so the next call tries to register the class again.
        if (!RegisterClass(&wc)) return 0;
        s.classRegistered = true;
    }
    // A popup without WS_VISIBLE is never shown but is still a top-level window, and only those
    // receive broadcasts such as WM_WININICHANGE.
    const HWND window = CreateWindow(kTaskWindowClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!window) return 0;
    s.taskWindows.push_back({task, window});
    return window;
}

// Only looks and never creates, because a window made here would belong to the caller and not to
// the given task.
HWND taskWindowOf(HookState& s, HTASK task) {
    for (const TaskWindow& t : s.taskWindows) {
        if (t.task == task && IsWindow(t.window)) return t.window;
    }
    return 0;
}

// Guards most watcher functions. When it returns false it has already recorded
// ORVAKW_ERROR_ABSENT, so the caller only has to return its failure value.
bool watcherAvailable(HookState& s) {
    if (s.watcherPresent) return true;
    s.watcherError = ORVAKW_ERROR_ABSENT;
    return false;
}

// Finds the entry for a handle, or records ORVAKW_ERROR_BAD_ARGUMENT and returns null. The pointer
// goes into the vector and must not be kept across a registration or removal.
WatcherHotKey* watcherHotKey(HookState& s, WORD handle) {
    for (WatcherHotKey& h : s.watcherHotKeys) {
        if (h.handle == handle) return &h;
    }
    s.watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
    return nullptr;
}

// ---- Hooks -----------------------------------------------------------------------------------------------

void taskExited(HTASK task) {
    // Called by the platform when a task ends. It frees that task's block in every list, so a
    // client that ends without ORVATASKDESTROYINSTANCE leaves none behind.
    HookState* s = live();
    if (!s) return;
    for (const auto& list : s->lists) {
        std::erase_if(list->instances, [&](const TaskList::Instance& i) { return i.task == task; });
        list->cursor = 0;
    }
    std::erase_if(s->taskWindows, [&](const TaskWindow& t) { return t.task == task; });
}

LRESULT CALLBACK journalHook(int code, WPARAM wParam, LPARAM lParam) {
    HookState* s = live();
    if (s && code == HC_ACTION && lParam) {
        const auto* event = reinterpret_cast<const EVENTMSG*>(lParam);
        // Mouse and key events alike count as activity.
        s->lastActivity = GetTickCount();
        const bool key = event->message >= WM_KEYFIRST && event->message <= WM_KEYLAST;
        // Only keys on their way to a DOS window concern the watcher. Its activity clock takes
        // presses, releases and modifiers, while the hit counts below take only presses of other
        // keys.
        if (key && s->watcherPresent && keysGoToDosWindow()) {
            s->watcherActivity = s->lastActivity;
            const bool down = event->message == WM_KEYDOWN || event->message == WM_SYSKEYDOWN;
            // In a journal record of a key, the low byte of paramL is the virtual key; the bits
            // above it are not part of it.
            const WORD vk = WORD(event->paramL & 0xFF);
            if (down && !isModifierKey(vk)) {
                const DWORD modifiers = asyncModifiers();
                // There is no break after a match, as several entries may hold the same key and
                // each keeps its own count. A count stops at 0xFFFF, where one more would turn it
                // back to 0.
                for (WatcherHotKey& h : s->watcherHotKeys) {
                    if (keyMatches(h.key, vk, modifiers) && h.hits != 0xFFFF) ++h.hits;
                }
            }
        }
    }
    return s ? CallNextHookEx(s->journal, code, wParam, lParam) : 0;
}

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    HookState* s = live();
    if (!s) return 0;
    // A key that is only looked at leaves the queue too when the hook swallows it, so a hot key fires on
    // whichever look comes first, and only once.
    const bool down = !(DWORD(lParam) & 0x80000000u);
    // Releases and modifiers pass through untouched, so only the press of a hot key is swallowed.
    // HC_NOREMOVE is the case of a key that is looked at but left in the queue.
    if ((code == HC_ACTION || code == HC_NOREMOVE) && down && !isModifierKey(wParam) && !s->hotKeys.empty()) {
        const DWORD modifiers = currentModifiers();
        const bool inDosWindow = keysGoToDosWindow();
        for (const HotKey& h : s->hotKeys) {
            if (!keyMatches(h.key, wParam, modifiers)) continue;
            // In a DOS window a hot key fires only if it was registered with
            // ORVAHOTKEY_DOSWINDOWS; otherwise the key goes on to the DOS window.
            if (inDosWindow && !(HIWORD(h.key) & ORVAHOTKEY_DOSWINDOWS)) continue;
            const HotKey fired = h;  // the callback may change the table
            if (fired.callback) {
                fired.callback(fired.key, fired.data);
            } else {
                // Posted and not sent, so the window acts on it later from its own queue and not
                // inside the hook. A callback, by contrast, runs inside the hook.
                PostMessage(fired.window, fired.message, fired.wParam, fired.lParam);
            }
            // A non-zero result swallows the key, and the rest of the hook chain is not called.
            // Stopping here loses no other hot key, since hotKeyTaken keeps two from matching the
            // same press.
            return 1;
        }
    }
    return CallNextHookEx(s->keyboard, code, wParam, lParam);
}

LRESULT CALLBACK windowProcedureHook(int code, WPARAM wParam, LPARAM lParam) {
    HookState* s = live();
    if (!s) return 0;
    if (code == HC_ACTION && lParam) {
        // The record is copied because its values are still needed after the notifications, which
        // can run any window's code.
        const CWPSTRUCT cwp = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The windows to be told are collected first, as a watcher may add or delete watches while
        // it is being notified, which would break a loop over the real list.
        std::vector<HWND> watchers;
        if (!s->notifying) {
            for (const auto& [watcher, message] : s->watches) {
                // A window is not told of the messages it receives itself.
                if (message == cwp.message && watcher != cwp.hwnd) watchers.push_back(watcher);
            }
        }
        if (!watchers.empty()) {
            // Messages that the notifications cause are not reported again.
            s->notifying = true;
            for (HWND watcher : watchers) {
                // Filled anew for each watcher, so a change one of them makes does not reach the
                // next. It lives on the stack and is valid only during the SendMessage, so a
                // watcher must copy what it wants to keep.
                ORVAHOOKNOTIFY record{cwp.message, cwp.hwnd, cwp.wParam, cwp.lParam};
                if (IsWindow(watcher))
                    SendMessage(watcher, ORVATLM_HOOKNOTIFY, 0, reinterpret_cast<LPARAM>(&record));
            }
            // The state is fetched again because the session may have ended while the watchers
            // ran, and s would then point to nothing. The same holds for the lookups below.
            if (HookState* still = live()) still->notifying = false;
        }
        // Also while notifying: a window destroyed by a watcher must not stay in the lists.
        if (HookState* still = live(); still && cwp.message == WM_DESTROY) forgetWindow(*still, cwp.hwnd);
    }
    HookState* still = live();
    return still ? CallNextHookEx(still->windowProcedures, code, wParam, lParam) : 0;
}

}  // namespace

// ---- Clients ---------------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAHOOKCLIENTREGISTER(void) {
    HookState* s = hookState();
    // The caller's task window is made here as well. If that fails, the client is not counted and
    // must not be released.
    if (!s || !ensureTaskWindow(*s)) return FALSE;
    ++s->clients;
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVAHOOKCLIENTRELEASE(void) {
    HookState* s = hookState();
    // The count stops at 0, so a surplus release does not wrap the WORD to 65535. Task windows and
    // registrations are kept after the last release.
    if (s && s->clients > 0) --s->clients;
}

// ---- WIN.INI ---------------------------------------------------------------------------------------------

WINAPI_EXPORT void WINAPI ORVAWININICHANGE(HWND window, LPCSTR section) {
    // No broadcast has gone out in this case, so top-level windows in the list are sent the
    // message too. Windows that were not added are not told.
    if (HookState* s = hookState()) notifyWinIniChange(*s, window, section, false);
}

WINAPI_EXPORT BOOL WINAPI ORVAWININICHANGEADDCALLBACK(ORVAWININICHANGEPROC callback) {
    HookState* s = hookState();
    if (!s || !callback) return FALSE;
    // Without any task window nobody in the library would hear a WIN.INI broadcast. The callback
    // is recorded even if the window can't be made, and then still hears ORVAWININICHANGE.
    ensureTaskWindow(*s);
    auto& list = s->winIniCallbacks;
    if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVAWININICHANGEREMOVECALLBACK(ORVAWININICHANGEPROC callback) {
    if (HookState* s = hookState()) std::erase(s->winIniCallbacks, callback);
}

WINAPI_EXPORT BOOL WINAPI HookTestIsWinIniCallback(ORVAWININICHANGEPROC callback) {
    HookState* s = hookState();
    return s && std::find(s->winIniCallbacks.begin(), s->winIniCallbacks.end(), callback) !=
                    s->winIniCallbacks.end();
}

WINAPI_EXPORT BOOL WINAPI ORVAWININICHANGEADDWINDOW(HWND window) {
    HookState* s = hookState();
    if (!s || !IsWindow(window)) return FALSE;
    ensureTaskWindow(*s);
    auto& list = s->winIniWindows;
    if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVAWININICHANGEREMOVEWINDOW(HWND window) {
    if (HookState* s = hookState()) std::erase(s->winIniWindows, window);
}

// ---- Task windows ----------------------------------------------------------------------------------------

WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWHANDLE(void) {
    HookState* s = hookState();
    return s ? ensureTaskWindow(*s) : HWND();
}

WINAPI_EXPORT BOOL WINAPI ORVATASKWINDOWCALL(HTASK task, ORVATASKCALLPROC proc, DWORD param1, DWORD param2) {
    HookState* s = hookState();
    if (!s || !proc) return FALSE;
    // The caller's own window is made on demand, with task 0 standing for the caller. Another task
    // must already have one, otherwise the result is FALSE and nothing is queued.
    const HWND window =
        (task == 0 || task == GetCurrentTask()) ? ensureTaskWindow(*s) : taskWindowOf(*s, task);
    if (!window) return FALSE;
    const LPARAM id = s->nextCall++;
    s->calls[id] = {window, proc, param1, param2};
    // The call is stored first, so that it can be found as soon as the message arrives. If the
    // message can't be posted, the entry is taken out again, since nothing else would remove it
    // while the window lives.
    if (!PostMessage(window, kDeferredCallMessage, 0, id)) {
        s->calls.erase(id);
        return FALSE;
    }
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVATASKWINDOWGETCOUNT(void) {
    HookState* s = hookState();
    return s ? WORD(s->taskWindows.size()) : 0;
}

WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWGETFIRST(void) {
    HookState* s = hookState();
    if (!s) return 0;
    // Starts a walk over the task windows. With two windows, this returns the first and leaves the
    // cursor at 1, ORVATASKWINDOWGETNEXT returns the second, and the call after that returns 0.
    s->taskWindowCursor = 0;
    return s->taskWindows.empty() ? HWND() : s->taskWindows[s->taskWindowCursor++].window;
}

WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWGETNEXT(void) {
    HookState* s = hookState();
    if (!s || s->taskWindowCursor >= s->taskWindows.size()) return 0;
    return s->taskWindows[s->taskWindowCursor++].window;
}

// ---- Timers ----------------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAKILLTIMER(HWND window, UINT id) {
    if (!hookState()) return FALSE;
    return KillTimer(window, id);
}

WINAPI_EXPORT BOOL WINAPI ORVASETTIMER(HWND window, UINT id, DWORD milliseconds, TIMERPROC callback) {
    if (!hookState() || !IsWindow(window)) return FALSE;
    // Longer times are held at 65535 ms: 70000 becomes 65535, where cutting it to 16 bits would
    // give a far shorter 4464.
    const UINT interval = UINT(std::min<DWORD>(milliseconds, 0xFFFF));
    return SetTimer(window, id, interval, callback) != 0;
}

// ---- Task data lists -------------------------------------------------------------------------------------

WINAPI_EXPORT LPVOID WINAPI ORVATASKCREATELIST(void) {
    HookState* s = hookState();
    if (!s) return nullptr;
    // The returned handle is the list's own address. The library keeps ownership, and the client
    // gives the list back through ORVATASKDESTROYLIST.
    s->lists.push_back(std::make_unique<TaskList>());
    return s->lists.back().get();
}

WINAPI_EXPORT BOOL WINAPI ORVATASKDESTROYLIST(LPVOID list) {
    HookState* s = hookState();
    if (!s || !findList(*s, list)) return FALSE;
    // The blocks of all tasks go with the list, not just the caller's, so every pointer got from
    // it is invalid afterwards.
    std::erase_if(s->lists, [&](const auto& l) { return l.get() == list; });
    return TRUE;
}

WINAPI_EXPORT LPVOID WINAPI ORVATASKCREATEINSTANCE(LPVOID list, WORD size) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    const HTASK task = GetCurrentTask();
    // A second creation by the same task fails and leaves the first block as it is;
    // ORVATASKACCESSINSTANCE gives that one.
    if (!l || !task || instanceOf(*l, task)) return nullptr;
    // Size 0 still gives a block of its own, so that the instance can be told from none.
    l->instances.push_back({task, std::unique_ptr<BYTE[]>(new BYTE[size ? size : 1]())});
    // The block is zero-filled and owned by the list. It is freed by ORVATASKDESTROYINSTANCE, with
    // the list, or when the task ends, so the client must not free it.
    return l->instances.back().block.get();
}

WINAPI_EXPORT BOOL WINAPI ORVATASKDESTROYINSTANCE(LPVOID list) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    if (!l) return FALSE;
    const HTASK task = GetCurrentTask();
    const size_t before = l->instances.size();
    std::erase_if(l->instances, [&](const TaskList::Instance& i) { return i.task == task; });
    l->cursor = 0;
    // FALSE means that the calling task had no instance in this list.
    return l->instances.size() != before;
}

WINAPI_EXPORT LPVOID WINAPI ORVATASKACCESSINSTANCE(LPVOID list) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    TaskList::Instance* i = l ? instanceOf(*l, GetCurrentTask()) : nullptr;
    return i ? i->block.get() : nullptr;
}

WINAPI_EXPORT WORD WINAPI ORVATASKGETCOUNT(LPVOID list) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    return l ? WORD(l->instances.size()) : 0;
}

// Rewinds the list's cursor and returns the first block, whichever task it belongs to. Creating an
// instance during a walk adds it at the end, while destroying one starts the walk over.
WINAPI_EXPORT LPVOID WINAPI ORVATASKGETFIRST(LPVOID list) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    if (!l) return nullptr;
    l->cursor = 0;
    return l->instances.empty() ? nullptr : l->instances[l->cursor++].block.get();
}

WINAPI_EXPORT LPVOID WINAPI ORVATASKGETNEXT(LPVOID list) {
    HookState* s = hookState();
    TaskList* l = s ? findList(*s, list) : nullptr;
    if (!l || l->cursor >= l->instances.size()) return nullptr;
    return l->instances[l->cursor++].block.get();
}

// ---- Journal ---------------------------------------------------------------------------------------------

WINAPI_EXPORT DWORD WINAPI ORVAJOURNALGETINACTIVESECONDS(void) {
    HookState* s = hookState();
    // The unsigned difference stays right when the tick count wraps. With the last activity at
    // 0xFFFFFF00 and the count now at 0x700, it is 0x800, that is 2048 ms, which gives 2 full
    // seconds.
    return s ? (GetTickCount() - s->lastActivity) / 1000 : 0;
}

WINAPI_EXPORT DWORD WINAPI ORVAJOURNALGETLASTACTIVITY(void) {
    HookState* s = hookState();
    return s ? s->lastActivity : 0;
}

WINAPI_EXPORT BOOL WINAPI ORVAJOURNALHOOKSTART(void) {
    HookState* s = hookState();
    if (!s || !s->journal) return FALSE;
    // Only the first start resets the activity time. A further start by another client leaves the
    // idle time already running.
    if (s->journalStarts++ == 0) s->lastActivity = GetTickCount();
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVAJOURNALHOOKSTOP(void) {
    HookState* s = hookState();
    if (s && s->journalStarts > 0) --s->journalStarts;
}

// ---- Hot keys --------------------------------------------------------------------------------------------

namespace {

// Compares virtual key and modifiers only, over both forms of hot key. A key already taken by a
// window can't be added for a callback, nor can it be added again with just a different DOS window
// flag.
bool hotKeyTaken(const HookState& s, DWORD key) {
    return std::any_of(s.hotKeys.begin(), s.hotKeys.end(), [&](const HotKey& h) {
        return keyMatches(h.key, LOWORD(key), HIWORD(key) & kModifierMask);
    });
}

bool validHotKey(DWORD key) {
    // The main key must be a virtual key from 1 to 0xFF and no modifier. A key without any
    // modifier is accepted, and is then swallowed whenever it is pressed alone.
    return LOWORD(key) != 0 && LOWORD(key) <= 0xFF && !isModifierKey(LOWORD(key));
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYADD(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        DWORD hotKey) {
    HookState* s = hookState();
    if (!s || !IsWindow(window) || !validHotKey(hotKey) || hotKeyTaken(*s, hotKey)) return FALSE;
    HotKey h;
    h.key = hotKey;
    h.window = window;
    h.message = message;
    h.wParam = wParam;
    h.lParam = lParam;
    s->hotKeys.push_back(h);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYDELETE(HWND window, DWORD hotKey) {
    HookState* s = hookState();
    if (!s) return FALSE;
    const size_t before = s->hotKeys.size();
    // The whole value is compared here, flags included. A hot key added with ORVAHOTKEY_DOSWINDOWS
    // must be deleted with that flag too, although the flag makes no difference when it is added.
    std::erase_if(s->hotKeys,
                  [&](const HotKey& h) { return !h.callback && h.window == window && h.key == hotKey; });
    return s->hotKeys.size() != before;
}

WINAPI_EXPORT void WINAPI ORVAHOTKEYDELETEALL(HWND window) {
    if (HookState* s = hookState())
        std::erase_if(s->hotKeys, [&](const HotKey& h) { return !h.callback && h.window == window; });
}

WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYADDCALLBACK(ORVAHOTKEYPROC callback, DWORD data, DWORD hotKey,
                                                DWORD reserved) {
    (void)reserved;
    HookState* s = hookState();
    if (!s || !callback || !validHotKey(hotKey) || hotKeyTaken(*s, hotKey)) return FALSE;
    HotKey h;
    h.key = hotKey;
    // The window stays 0, so no window's destruction removes this entry. It lasts until it is
    // deleted through its callback or the state goes.
    h.callback = callback;
    h.data = data;
    s->hotKeys.push_back(h);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYDELETECALLBACK(ORVAHOTKEYPROC callback, DWORD hotKey) {
    HookState* s = hookState();
    // Window hot keys have a null callback, so a null argument would match and delete them; hence
    // the refusal.
    if (!s || !callback) return FALSE;
    const size_t before = s->hotKeys.size();
    std::erase_if(s->hotKeys, [&](const HotKey& h) { return h.callback == callback && h.key == hotKey; });
    return s->hotKeys.size() != before;
}

WINAPI_EXPORT void WINAPI ORVAHOTKEYDELETECALLBACKALL(ORVAHOTKEYPROC callback) {
    HookState* s = hookState();
    // The null test keeps this from wiping out every window hot key, as those all have a null
    // callback.
    if (s && callback) std::erase_if(s->hotKeys, [&](const HotKey& h) { return h.callback == callback; });
}

// ---- Message watch ---------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAHOOKMESSAGEADD(HWND window, UINT message) {
    HookState* s = hookState();
    if (!s || !IsWindow(window)) return FALSE;
    // The same pair is kept once, so a watcher gets one notification per message however often it
    // asks. A repeated request still succeeds.
    const std::pair<HWND, UINT> watch{window, message};
    if (std::find(s->watches.begin(), s->watches.end(), watch) == s->watches.end())
        s->watches.push_back(watch);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAHOOKMESSAGEDELETE(HWND window, UINT message) {
    HookState* s = hookState();
    if (!s) return FALSE;
    const size_t before = s->watches.size();
    std::erase(s->watches, std::pair<HWND, UINT>{window, message});
    return s->watches.size() != before;
}

WINAPI_EXPORT void WINAPI ORVAHOOKMESSAGEDELETEALL(HWND window) {
    if (HookState* s = hookState())
        std::erase_if(s->watches, [&](const auto& w) { return w.first == window; });
}

// ---- Keyboard watcher ------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAKWGETINFO(LPORVAKWINFO info) {
    HookState* s = hookState();
    if (!s) return FALSE;
    if (!OMEMISUSABLEPOINTER(info)) {
        s->watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    // Works without the watcher too, reporting present 0, so a client can ask before using the
    // rest. The record starts zeroed and is copied whole, which leaves no field of the caller's
    // record unset.
    ORVAKWINFO filled{};
    filled.present = s->watcherPresent ? 1 : 0;
    filled.version = s->watcherPresent ? 0x0100 : 0;
    filled.hotKeys = WORD(s->watcherHotKeys.size());
    *info = filled;
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVAKWREGISTERHOTKEY(DWORD hotKey) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s)) return 0;
    if (!validHotKey(hotKey)) {
        s->watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
        return 0;
    }
    // With at most 65534 entries and 65535 possible handles, 1 to 0xFFFF, at least one handle is
    // free and the search below must end.
    if (s->watcherHotKeys.size() >= 0xFFFE) {
        s->watcherError = ORVAKW_ERROR_FULL;
        return 0;
    }
    // Handles are given out in turn, which puts off the reuse of a released one. After 0xFFFF the
    // next value wraps to 0, which means failure, so the loop steps over it to 1 and on to the
    // first free handle.
    WORD handle = s->nextWatcherHandle;
    while (handle == 0 || std::any_of(s->watcherHotKeys.begin(), s->watcherHotKeys.end(),
                                      [&](const WatcherHotKey& h) { return h.handle == handle; }))
        ++handle;
    s->nextWatcherHandle = WORD(handle + 1);
    s->watcherHotKeys.push_back({handle, hotKey, 0});
    return handle;
}

WINAPI_EXPORT BOOL WINAPI ORVAKWUNREGISTERHOTKEY(WORD handle) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s) || !watcherHotKey(*s, handle)) return FALSE;
    std::erase_if(s->watcherHotKeys, [&](const WatcherHotKey& h) { return h.handle == handle; });
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVAKWGETHOTKEYHITCOUNT(DWORD hotKey) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s)) return 0;
    // This looks up by key and not by handle, comparing the whole value with its flags. If the key
    // was registered more than once, the earliest entry still present answers. A result of 0 may
    // be a count or a failure; only the latter records an error.
    for (const WatcherHotKey& h : s->watcherHotKeys) {
        if (h.key == hotKey) return h.hits;
    }
    s->watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
    return 0;
}

WINAPI_EXPORT BOOL WINAPI ORVAKWRESETHOTKEYHITCOUNT(WORD handle) {
    HookState* s = hookState();
    WatcherHotKey* h = (s && watcherAvailable(*s)) ? watcherHotKey(*s, handle) : nullptr;
    if (!h) return FALSE;
    h->hits = 0;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAKWGETHOTKEYINFO(WORD handle, LPDWORD hotKey, LPWORD hitCount) {
    HookState* s = hookState();
    WatcherHotKey* h = (s && watcherAvailable(*s)) ? watcherHotKey(*s, handle) : nullptr;
    if (!h) return FALSE;
    // Either pointer may be null when the caller does not want that value. Both are checked before
    // anything is written, so a failed call changes neither.
    if ((hotKey && !OMEMISUSABLEPOINTER(hotKey)) || (hitCount && !OMEMISUSABLEPOINTER(hitCount))) {
        s->watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
        return FALSE;
    }
    if (hotKey) *hotKey = h->key;
    if (hitCount) *hitCount = h->hits;
    return TRUE;
}

WINAPI_EXPORT DWORD WINAPI ORVAKWGETACTIVITYTICKCOUNT(WORD reserved) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s)) return 0;
    if (reserved != 0) {
        s->watcherError = ORVAKW_ERROR_BAD_ARGUMENT;
        return 0;
    }
    // Milliseconds since the last key that went to a DOS window, the last reset or the creation of
    // the state, whichever is latest. The unsigned difference survives a wrap of the tick count.
    return GetTickCount() - s->watcherActivity;
}

WINAPI_EXPORT BOOL WINAPI ORVAKWENABLECAD(BOOL enable) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s)) return FALSE;
    s->cadEnabled = enable != FALSE;
    return TRUE;
}

WINAPI_EXPORT DWORD WINAPI ORVAKWGETCADHOTKEY(void) {
    HookState* s = hookState();
    // A disabled Ctrl+Alt+Del gives 0 without recording an error, while a missing watcher gives 0
    // and records one.
    if (!s || !watcherAvailable(*s) || !s->cadEnabled) return 0;
    return ORVAHOTKEY_MAKE(VK_DELETE, ORVAHOTKEY_CONTROL | ORVAHOTKEY_ALT);
}

WINAPI_EXPORT BOOL WINAPI ORVAKWENABLEMOUSETRACKING(BOOL enable) {
    HookState* s = hookState();
    if (!s || !watcherAvailable(*s)) return FALSE;
    s->mouseTracking = enable != FALSE;
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVAKWGETLASTERROR(WORD reserved) {
    (void)reserved;
    HookState* s = hookState();
    // Reading does not clear the error, nor does a later successful call. A client that wants to
    // judge one call must use ORVAKWRESETLASTERROR before it.
    return s ? s->watcherError : WORD(ORVAKW_ERROR_NONE);
}

WINAPI_EXPORT void WINAPI ORVAKWRESETLASTERROR(void) {
    if (HookState* s = hookState()) s->watcherError = ORVAKW_ERROR_NONE;
}

WINAPI_EXPORT void WINAPI ORVAKWRESETACTIVITYTICKCOUNT(void) {
    if (HookState* s = hookState()) s->watcherActivity = GetTickCount();
}

// ---- Ordinals and test support ---------------------------------------------------------------------------

#define HOOK_ENTRY(ordinal, function) \
    { ordinal, #function, reinterpret_cast<void*>(&function) }

// The entries are in rising order, but 5 and 50 have none, so a lookup must compare ordinals and
// not index the table. The table is static and must not be freed; ordinal 0 ends it.
WINAPI_EXPORT const HookOrdinalEntry* WINAPI HookOrdinalTable(void) {
    static const HookOrdinalEntry table[] = {
        HOOK_ENTRY(2, ORVAHOOKCLIENTREGISTER),
        HOOK_ENTRY(3, ORVAHOOKCLIENTRELEASE),
        HOOK_ENTRY(4, ORVAWININICHANGE),
        HOOK_ENTRY(6, ORVAWININICHANGEADDCALLBACK),
        HOOK_ENTRY(7, ORVAWININICHANGEREMOVECALLBACK),
        HOOK_ENTRY(8, ORVAWININICHANGEADDWINDOW),
        HOOK_ENTRY(9, ORVAWININICHANGEREMOVEWINDOW),
        HOOK_ENTRY(10, ORVATASKWINDOWHANDLE),
        HOOK_ENTRY(11, ORVATASKWINDOWCALL),
        HOOK_ENTRY(12, ORVATASKWINDOWGETCOUNT),
        HOOK_ENTRY(13, ORVATASKWINDOWGETFIRST),
        HOOK_ENTRY(14, ORVATASKWINDOWGETNEXT),
        HOOK_ENTRY(15, ORVAKILLTIMER),
        HOOK_ENTRY(16, ORVASETTIMER),
        HOOK_ENTRY(17, ORVATASKCREATELIST),
        HOOK_ENTRY(18, ORVATASKDESTROYLIST),
        HOOK_ENTRY(19, ORVATASKCREATEINSTANCE),
        HOOK_ENTRY(20, ORVATASKDESTROYINSTANCE),
        HOOK_ENTRY(21, ORVATASKACCESSINSTANCE),
        HOOK_ENTRY(22, ORVATASKGETCOUNT),
        HOOK_ENTRY(23, ORVATASKGETFIRST),
        HOOK_ENTRY(24, ORVATASKGETNEXT),
        HOOK_ENTRY(25, ORVAJOURNALGETINACTIVESECONDS),
        HOOK_ENTRY(26, ORVAJOURNALGETLASTACTIVITY),
        HOOK_ENTRY(27, ORVAJOURNALHOOKSTART),
        HOOK_ENTRY(28, ORVAJOURNALHOOKSTOP),
        HOOK_ENTRY(29, ORVAHOTKEYADD),
        HOOK_ENTRY(30, ORVAHOTKEYDELETE),
        HOOK_ENTRY(31, ORVAHOTKEYDELETEALL),
        HOOK_ENTRY(32, ORVAHOTKEYADDCALLBACK),
        HOOK_ENTRY(33, ORVAHOTKEYDELETECALLBACK),
        HOOK_ENTRY(34, ORVAHOTKEYDELETECALLBACKALL),
        HOOK_ENTRY(35, ORVAHOOKMESSAGEADD),
        HOOK_ENTRY(36, ORVAHOOKMESSAGEDELETE),
        HOOK_ENTRY(37, ORVAHOOKMESSAGEDELETEALL),
        HOOK_ENTRY(38, ORVAKWGETINFO),
        HOOK_ENTRY(39, ORVAKWREGISTERHOTKEY),
        HOOK_ENTRY(40, ORVAKWUNREGISTERHOTKEY),
        HOOK_ENTRY(41, ORVAKWGETHOTKEYHITCOUNT),
        HOOK_ENTRY(42, ORVAKWRESETHOTKEYHITCOUNT),
        HOOK_ENTRY(43, ORVAKWGETHOTKEYINFO),
        HOOK_ENTRY(44, ORVAKWGETACTIVITYTICKCOUNT),
        HOOK_ENTRY(45, ORVAKWENABLECAD),
        HOOK_ENTRY(46, ORVAKWGETCADHOTKEY),
        HOOK_ENTRY(47, ORVAKWENABLEMOUSETRACKING),
        HOOK_ENTRY(48, ORVAKWGETLASTERROR),
        HOOK_ENTRY(49, ORVAKWRESETLASTERROR),
        HOOK_ENTRY(51, ORVAKWRESETACTIVITYTICKCOUNT),
        {0, nullptr, nullptr},
    };
    return table;
}

WINAPI_EXPORT WORD WINAPI HookTestClientCount(void) {
    HookState* s = hookState();
    return s ? s->clients : 0;
}

WINAPI_EXPORT BOOL WINAPI HookTestJournalRunning(void) {
    HookState* s = hookState();
    // Tells whether some client's start is still open, not whether the hook is installed.
    return s && s->journalStarts > 0;
}
