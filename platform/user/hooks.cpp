// Hooks: chains per kind, newest first, for the whole session or one task. The hook library watches input
// (journal record), keys, messages sent to any window (WH_CALLWNDPROC), window life (WH_CBT, WH_SHELL).
#include "user_state.h"

namespace orva::user {

namespace {

// Keeps one list of hooks for the session and passes an event along it one procedure at a time.
// callHooks runs only the first hook that fits; older ones run if that procedure passes the event
// on, through CallNextHookEx by handle or DefHookProc by saved procedure. A hook with task 0 fits
// in every task, another only while its own task is current.
bool applies(const Hook& h, int kind) {
    return h.kind == kind && (h.task == 0 || h.task == currentTask());
}

}  // namespace

bool hasHook(int kind) {
    for (const Hook& h : state().hooks) {
        if (applies(h, kind)) return true;
    }
    return false;
}

LRESULT callHooks(int kind, int code, WPARAM wParam, LPARAM lParam, bool& called) {
    for (const Hook& h : state().hooks) {
        if (!applies(h, kind)) continue;
        called = true;
        // Copied out, and the loop left with the call, since the procedure may remove its own hook
        // and change the list.
        HOOKPROC proc = h.proc;
        return proc(code, wParam, lParam);
    }
    called = false;
    return 0;
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT HHOOK WINAPI SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, HTASK task) {
    if (outsideSession()) return {};
    (void)instance;
    if (!proc || kind < WH_MSGFILTER || kind > WH_SHELL) return 0;
    UserState& s = state();
    Hook h;
    h.handle = s.nextHook++;
    // A handle of 0 means failure, so the counter skips it when it wraps.
    if (s.nextHook == 0) s.nextHook = 1;
    h.kind = kind;
    h.proc = proc;
    h.task = task;
    // List order is calling order, so the newest hook goes in front.
    s.hooks.insert(s.hooks.begin(), h);
    return h.handle;
}

WINAPI_EXPORT BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    if (outsideSession()) return {};
    UserState& s = state();
    const size_t before = s.hooks.size();
    std::erase_if(s.hooks, [&](const Hook& h) { return h.handle == hook; });
    return s.hooks.size() != before;
}

WINAPI_EXPORT LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    if (outsideSession()) return {};
    UserState& s = state();
    bool after = false;
    int kind = 0;
    for (const Hook& h : s.hooks) {
        // With C, B, A in the list and B's handle given, C is passed over and A runs if it has B's
        // kind and fits the current task. An unknown handle gives 0.
        if (!after) {
            if (h.handle == hook) {
                after = true;
                kind = h.kind;
            }
            continue;
        }
        if (applies(h, kind)) {
            HOOKPROC proc = h.proc;
            return proc(code, wParam, lParam);
        }
    }
    return 0;
}

// The old interface: SetWindowsHook returns the procedure installed before, which the new one calls through
// DefHookProc to pass the event on.
WINAPI_EXPORT HOOKPROC WINAPI SetWindowsHook(int kind, HOOKPROC proc) {
    if (outsideSession()) return {};
    UserState& s = state();
    HOOKPROC previous = nullptr;
    for (const Hook& h : s.hooks) {
        // Searched before installing, or the new hook would find itself.
        if (h.kind == kind && h.task == 0) {
            previous = h.proc;
            break;
        }
    }
    if (!SetWindowsHookEx(kind, proc, 0, 0)) return nullptr;
    return previous;
}

WINAPI_EXPORT BOOL WINAPI UnhookWindowsHook(int kind, HOOKPROC proc) {
    if (outsideSession()) return {};
    UserState& s = state();
    for (auto it = s.hooks.begin(); it != s.hooks.end(); ++it) {
        if (it->kind == kind && it->proc == proc) {
            s.hooks.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

WINAPI_EXPORT LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* next) {
    // The oldest hook has no predecessor, so the chain ends here with 0.
    if (!next || !*next) return 0;
    return (*next)(code, wParam, lParam);
}
