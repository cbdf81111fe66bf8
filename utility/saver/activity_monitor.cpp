// "ORVA2ACTIVITYMONITOR": a hidden window that asks the hook library once a second how long the user has
// been idle (in Windows and, through the keyboard watcher, inside DOS windows) and opens the saver when
// the configured time has passed. While the saver shows, the monitor holds the mouse capture and ends
// the saver at the first real input, handing the activation back to the window that had it.
#include <orvahook.h>

#include <cstdlib>

#include "saver_internal.h"

namespace orva::utility {

namespace {

#pragma pack(push, 2)
struct ActivityMonitor {
    HWND window;
    WORD watcherPresent;
    HWND saver;
    HWND previous;        // active when the saver started
    WORD reactivateOnly;  // set: the previous window is activated, not restored
    WORD positionSeen;
    SHORT lastX, lastY;  // screen coordinates
    DWORD startTime;
};
#pragma pack(pop)

constexpr UINT kCheckTimer = 1;
constexpr DWORD kCheckMilliseconds = 1000;
// A timeout of 0 minutes means this many seconds.
constexpr DWORD kShortestTimeout = 10;
// Input this soon after the saver appears still belongs to what the user was doing.
constexpr DWORD kSettleMilliseconds = 500;
// Mouse moves smaller than this in both directions are jitter, not a user.
constexpr int kJitterPixels = 5;

bool idleLongEnough(DWORD idleSeconds, WORD timeoutMinutes) {
    const DWORD needed = timeoutMinutes ? DWORD(timeoutMinutes) * 60 : kShortestTimeout;
    return idleSeconds >= needed;
}

bool isDosWindow(HWND window) {
    const HMODULE dosWindows = GetModuleHandle("winoldap");
    return dosWindows && HMODULE(GetClassWord(window, GCW_HMODULE)) == dosWindows;
}

void rememberActiveWindow(ActivityMonitor& monitor, const SaverSettings& settings) {
    monitor.previous = GetActiveWindow();
    if (!IsWindow(monitor.previous)) return;
    const bool minimized = IsIconic(monitor.previous);
    monitor.reactivateOnly = minimized;
    if (minimized && isDosWindow(monitor.previous) && settings.restoreDosBoxes) monitor.reactivateOnly = 0;
}

HWND openSaver(const ActivityMonitor& monitor, const SaverSettings& settings) {
    const HINSTANCE instance = HINSTANCE(GetWindowWord(monitor.window, GWW_HINSTANCE));
    const HWND saver =
        CreateWindow(kSaverClass, kSaverClass, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN), monitor.window, 0, instance, nullptr);
    if (!saver) return 0;
    applySaverSettings(saver, settings);
    if (settings.onTop)
        SetWindowPos(saver, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(saver, SW_SHOWNORMAL);
    return saver;
}

void checkInactivity(ActivityMonitor& monitor) {
    const SaverSettings settings = readSaverSettings();
    if (!idleLongEnough(ORVAJOURNALGETINACTIVESECONDS(), settings.timeoutMinutes)) return;
    if (monitor.watcherPresent &&
        !idleLongEnough(ORVAKWGETACTIVITYTICKCOUNT(0) / 1000, settings.timeoutMinutes))
        return;
    // A computer-based training program runs: it would not expect the screen to go.
    if (FindWindow("CBT", nullptr)) return;
    rememberActiveWindow(monitor, settings);
    monitor.saver = openSaver(monitor, settings);
    if (!monitor.saver) return;
    monitor.positionSeen = 0;
    monitor.startTime = GetCurrentTime();
    SendMessage(monitor.saver, ORVASS_SETACTIVE, 1, 0);
    ORVAKILLTIMER(monitor.window, kCheckTimer);
    SetFocus(monitor.saver);
    SetCapture(monitor.window);
}

// A mouse move is activity only when it goes at least the jitter distance from the last position seen.
bool mouseMoved(ActivityMonitor& monitor) {
    const DWORD position = GetMessagePos();
    const SHORT x = SHORT(LOWORD(position));
    const SHORT y = SHORT(HIWORD(position));
    const bool moved = monitor.positionSeen && (std::abs(x - monitor.lastX) >= kJitterPixels ||
                                                std::abs(y - monitor.lastY) >= kJitterPixels);
    monitor.positionSeen = 1;
    monitor.lastX = x;
    monitor.lastY = y;
    return moved;
}

void endSaver(ActivityMonitor& monitor) {
    ReleaseCapture();
    SetCursor(LoadCursor(0, IDC_ARROW));
    if (monitor.saver && IsWindow(monitor.saver)) {
        SendMessage(monitor.saver, ORVASS_SETACTIVE, 0, 0);
        DestroyWindow(monitor.saver);
    }
    monitor.saver = 0;
    if (IsWindow(monitor.previous)) {
        if (monitor.reactivateOnly)
            SetActiveWindow(monitor.previous);
        else
            ORVASWITCHTO(monitor.previous);
    }
    ORVAKWRESETACTIVITYTICKCOUNT();
    ORVASETTIMER(monitor.window, kCheckTimer, kCheckMilliseconds, nullptr);
}

void userActivity(ActivityMonitor& monitor) {
    if (!monitor.saver) return;
    if (GetCurrentTime() - monitor.startTime < kSettleMilliseconds) return;
    endSaver(monitor);
}

void create(ActivityMonitor& monitor) {
    ORVAJOURNALHOOKSTART();
    ORVAKWINFO info{};
    monitor.watcherPresent = ORVAKWGETINFO(&info) && info.present ? 1 : 0;
    monitor.positionSeen = 0;
    monitor.startTime = 0;
    monitor.saver = 0;
    ORVASETTIMER(monitor.window, kCheckTimer, kCheckMilliseconds, nullptr);
}

void destroy(ActivityMonitor& monitor) {
    ORVAJOURNALHOOKSTOP();
    ORVAKILLTIMER(monitor.window, kCheckTimer);
    if (monitor.saver && IsWindow(monitor.saver)) {
        if (GetCapture() == monitor.window) ReleaseCapture();
        DestroyWindow(monitor.saver);
    }
    SaverState& state = saverState();
    if (state.monitor == monitor.window) state.monitor = 0;
}

LRESULT WINAPI monitorHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    ActivityMonitor& monitor = *static_cast<ActivityMonitor*>(instance);
    switch (message) {
        case WM_CREATE:
            create(monitor);
            return 0;
        case WM_TIMER:
            if (wParam == kCheckTimer) checkInactivity(monitor);
            return 0;
        case WM_MOUSEMOVE:
            if (mouseMoved(monitor)) userActivity(monitor);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            userActivity(monitor);
            return 0;
        case WM_DESTROY:
            destroy(monitor);
            return 0;
        default:
            return DefWindowProc(monitor.window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT WINAPI monitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(ActivityMonitor), 0, ORVAWND_PLAIN,
                              monitorHandler, DefWindowProc);
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HWND WINAPI ORVAACTIVATESCREENSAVERMONITOR(HWND caller) {
    SaverState& state = saverState();
    if (!readSaverSettings().enabled || IsWindow(state.monitor)) return 0;
    const HINSTANCE instance =
        IsWindow(caller) ? HINSTANCE(GetWindowWord(caller, GWW_HINSTANCE)) : HINSTANCE();
    state.monitor = CreateWindow(kMonitorClass, kMonitorClass, 0, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    return state.monitor;
}

WINAPI_EXPORT BOOL WINAPI ORVADEACTIVATESCREENSAVERMONITOR(void) {
    SaverState& state = saverState();
    if (IsWindow(state.monitor)) DestroyWindow(state.monitor);
    state.monitor = 0;
    return TRUE;
}
