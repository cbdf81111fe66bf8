// Running a session's tasks until they rest: what the test driver and the front end do between inputs.
#include <windows.h>

#include "kernel/session.h"
#include "user_internal.h"

namespace orva::user {

bool runTasksUntilIdle(int maxRounds, bool& quitSeen) {
    kernel::Scheduler& scheduler = kernel::Session::current()->scheduler();
    const HTASK me = scheduler.current();
    for (int round = 0; round < maxRounds; ++round) {
        deliverDueTimers();
        bool busy = false;
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            busy = true;
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (otherTaskHasWork(me)) {
            scheduler.yield();
            busy = true;
        }
        if (!busy) return true;
    }
    return false;
}

}  // namespace orva::user
