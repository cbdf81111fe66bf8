// ExitWindows: every top-level window is asked whether the session may end; when all agree they are told
// it ends, and the session is marked for closing by whoever runs it (the viewer or the test driver).
#include "user_state.h"

namespace orva::user {

const std::vector<UINT>& exitWindowsCalls() {
    return state().exitCalls;
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT BOOL WINAPI ExitWindows(DWORD reserved, UINT returnCode) {
    if (outsideSession()) return {};
    (void)reserved;
    UserState& s = state();
    s.exitCalls.push_back(returnCode);
    Window* d = find(s.desktop);
    if (!d) return FALSE;
    const std::vector<HWND> tops = d->children;
    std::vector<HWND> asked;
    for (HWND h : tops) {
        if (!find(h)) continue;
        asked.push_back(h);
        if (!send(h, WM_QUERYENDSESSION, 0, 0)) {
            for (HWND a : asked)
                send(a, WM_ENDSESSION, FALSE, 0);
            return FALSE;
        }
    }
    for (HWND h : asked)
        send(h, WM_ENDSESSION, TRUE, 0);
    s.exitRequested = true;
    s.exitCode = returnCode;
    return TRUE;
}
