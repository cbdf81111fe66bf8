// Timers on the session clock: WM_TIMER is made when a task's queue has nothing else, one per timer however
// many periods went by (coalesced), and restarts the period when it is taken.
#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// The limit is for the whole session, since all tasks share `s.timers`. Restarting a running timer
// adds no entry, so it works even when the list is full.
constexpr size_t kMaxTimers = 32;

DWORD ticks() {
    return kernel::Session::current()->clock().ticksMs();
}

bool isDue(const Timer& t, DWORD now) {
    // The unsigned difference stays right when the tick count wraps: with due 0xFFFFFFF0 and now
    // 0x10 it is 0x20, so the timer is due; with now 0xFFFFFFE0 it is 0xFFFFFFF0, so it is not.
    return DWORD(now - t.due) < 0x80000000u;
}

}  // namespace

bool dueTimer(HTASK task, HWND filter, MSG& out, bool remove) {
    UserState& s = state();
    const DWORD now = ticks();
    for (Timer& t : s.timers) {
        if (t.task != task || !isDue(t, now)) continue;
        // A filter window also lets through the timers of its child windows at any depth.
        if (filter != 0 && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        out = MSG{};
        out.hwnd = t.hwnd;
        out.message = WM_TIMER;
        out.wParam = t.id;
        out.lParam = reinterpret_cast<LPARAM>(t.proc);
        out.time = now;
        out.pt = s.cursorPos;
        // The next period counts from now, not from the old due time, which is what drops missed
        // periods: interval 100, due at 1000, taken at 1350, next due at 1450. A look without
        // removal leaves the timer due.
        if (remove) t.due = now + t.interval;
        return true;
    }
    return false;
}

void wakeTasksWithDueTimers() {
    const DWORD now = ticks();
    for (const Timer& t : state().timers) {
        if (isDue(t, now)) wakeTask(t.task);
    }
}

void deliverDueTimers() {
    wakeTasksWithDueTimers();
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
    if (outsideSession()) return {};
    UserState& s = state();
    Window* w = find(hwnd);
    if (hwnd != 0 && !w) return 0;
    // With an interval of 0 the timer would be due again the moment it was taken.
    const UINT interval = elapseMs == 0 ? 1 : elapseMs;
    if (hwnd != 0) {
        // Setting a running timer again restarts it.
        for (Timer& t : s.timers) {
            if (t.hwnd == hwnd && t.id == id) {
                t.interval = interval;
                t.proc = proc;
                t.due = ticks() + interval;
                // Id 0 is reported as 1 because 0 means failure; the timer keeps id 0, and
                // KillTimer must be given that.
                return id ? id : UINT(1);
            }
        }
    }
    if (s.timers.size() >= kMaxTimers) return 0;
    Timer t;
    t.hwnd = hwnd;
    if (hwnd == 0) {
        // Timers without a window get an id of their own.
        do {
            t.id = s.nextTimerId++;
            // The counter skips 0 when it wraps, so a windowless timer never gets the failure
            // value as its id.
            if (s.nextTimerId == 0) s.nextTimerId = 1;
        } while ([&] {
            for (const Timer& o : s.timers) {
                if (o.hwnd == 0 && o.id == t.id) return true;
            }
            return false;
        }());
    } else {
        t.id = id;
    }
    // A window's timer belongs to the window's task, whichever task sets it.
    t.task = w ? w->task : currentTask();
    t.interval = interval;
    t.proc = proc;
    t.due = ticks() + interval;
    s.timers.push_back(t);
    return hwnd == 0 ? t.id : (id ? id : UINT(1));
}

WINAPI_EXPORT BOOL WINAPI KillTimer(HWND hwnd, UINT id) {
    if (outsideSession()) return {};
    UserState& s = state();
    const size_t before = s.timers.size();
    std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return s.timers.size() != before;
}
