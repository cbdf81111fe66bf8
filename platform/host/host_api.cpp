// The host interface (orvahost.h): opening and closing a session, running it, its clock, its drives, input
// and the screen. Each call checks its arguments and that a session is open before it touches anything.
#include <orvahost.h>

#include <cstring>
#include <memory>

#include "dos/dos_files.h"
#include "dos/drive.h"
#include "gdi/gdi_internal.h"
#include "host_state.h"
#include "kernel/session.h"
#include "user/user_internal.h"

namespace orva::host {

namespace {

constexpr int kMaxScale = 4;
// One day is 86,400,000 ms; exactly that much is accepted, one millisecond more is refused.
constexpr DWORD kMaxAdvanceMs = 24u * 60 * 60 * 1000;
constexpr int kIdleRounds = 10000;

// The host keeps one session at a time; these live as long as the process, across sessions.
std::unique_ptr<kernel::Session> g_opened;
DesktopOptions g_desktop;
std::string g_lastError;

// What one session's run has seen: the first task's WM_QUIT.
struct HostRun {
    bool quitSeen = false;
};

// Copies `text` and its NUL into a caller's buffer; 0 when it does not fit.
int copyOut(const std::string& text, LPSTR buffer, int size) {
    // The NUL counts towards the size: "abc" needs 4 bytes and returns 3. The test for size <= 0
    // must precede the cast, which would make a negative size huge.
    if (!buffer || size <= 0 || text.size() + 1 > size_t(size)) return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return int(text.size());
}

// The far edges are exclusive: on a 640 by 480 screen the last position is 639,479.
bool onScreen(int x, int y) {
    return x >= 0 && y >= 0 && x < GetSystemMetrics(SM_CXSCREEN) && y < GetSystemMetrics(SM_CYSCREEN);
}

BOOL checkPosition(int x, int y) {
    if (!requireSession()) return FALSE;
    if (!onScreen(x, y))
        return fail("the position " + std::to_string(x) + "," + std::to_string(y) + " is not on the screen");
    return TRUE;
}

bool isKey(UINT virtualKey) {
    return virtualKey >= 1 && virtualKey <= 0xFE;
}

}  // namespace

// Looks at g_opened, not at the current session, so a session opened elsewhere gets the defaults
// and not the options left from an earlier OrvaHostOpen.
DesktopOptions desktopOptions() {
    return g_opened ? g_desktop : DesktopOptions{};
}

// Replacing the text can end the life of a pointer handed out earlier by OrvaHostLastError. In
// this file only a successful OrvaHostOpen clears the text.
BOOL fail(std::string message) {
    g_lastError = std::move(message);
    return FALSE;
}

// Asks for the current session, whoever opened it, so calls also work on one that g_opened does
// not hold.
BOOL requireSession() {
    return kernel::Session::current() ? TRUE : fail("no session is open");
}

BOOL runUntilIdle() {
    if (!requireSession()) return FALSE;
    // The quit flag is kept in the session's own state, where sessionEnded reads it later. The
    // limit of rounds turns tasks that keep giving each other work into an error instead of an
    // endless loop.
    if (user::runTasksUntilIdle(kIdleRounds, kernel::Session::current()->state<HostRun>().quitSeen))
        return TRUE;
    return fail("the session's tasks did not rest in " + std::to_string(kIdleRounds) + " rounds");
}

bool sessionEnded() {
    kernel::Session* session = kernel::Session::current();
    return session && (session->state<HostRun>().quitSeen || user::exitRequested());
}

}  // namespace orva::host

using namespace orva;

WINAPI_EXPORT BOOL WINAPI OrvaHostOpen(const ORVAHOSTOPTIONS* options) {
    // Null options mean a virtual clock, headless, scale 1 and the prefix that SessionOptions
    // starts with.
    const ORVAHOSTOPTIONS defaults = {sizeof(ORVAHOSTOPTIONS), nullptr, FALSE, TRUE, 1};
    if (!options) options = &defaults;
    if (options->size != sizeof(ORVAHOSTOPTIONS)) return host::fail("the options' size field is wrong");
    // 0 passes as well and becomes 1 below, so a caller may leave the field zeroed.
    if (options->scale < 0 || options->scale > host::kMaxScale) return host::fail("the scale must be 1 to 4");
    // Without this test the assignment to g_opened below could destroy a session still in use.
    if (kernel::Session::current()) return host::fail("a session is already open");
    kernel::SessionOptions open;
    if (options->prefix) open.prefix = options->prefix;
    open.clockMode = options->realClock ? kernel::ClockMode::Real : kernel::ClockMode::Virtual;
    std::string error;
    host::g_opened = kernel::Session::open(open, error);
    if (!host::g_opened) return host::fail(error);
    host::g_desktop = {options->headless != FALSE, options->scale == 0 ? 1 : options->scale};
    host::g_lastError.clear();
    return TRUE;
}

// Destroys only a session held by g_opened; without one it does nothing. The last error stays
// readable.
WINAPI_EXPORT void WINAPI OrvaHostClose(void) {
    host::g_opened.reset();
}

WINAPI_EXPORT int WINAPI OrvaHostGetPrefix(LPSTR buffer, int size) {
    if (!host::requireSession()) return 0;
    const int length = host::copyOut(kernel::Session::current()->prefix().string(), buffer, size);
    if (length == 0) host::fail("the buffer is too small for the prefix");
    return length;
}

WINAPI_EXPORT BOOL WINAPI OrvaHostRunUntilIdle(void) {
    return host::runUntilIdle();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostEnded(void) {
    return host::sessionEnded();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostAdvanceClock(DWORD ms) {
    if (!host::requireSession()) return FALSE;
    kernel::SessionClock& clock = kernel::Session::current()->clock();
    if (!clock.isVirtual()) return host::fail("the session's clock is real: it cannot be moved");
    if (ms > host::kMaxAdvanceMs) return host::fail("the clock moves at most a day at a time");
    // The whole step is made at once and the tasks run afterwards. FALSE from here on means the
    // tasks did not rest; the clock has moved all the same.
    clock.advance(ms);
    return host::runUntilIdle();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostSetClock(LPCSTR localTime) {
    if (!host::requireSession()) return FALSE;
    if (!localTime) return host::fail("no time given");
    kernel::Session& session = *kernel::Session::current();
    const std::optional<int64_t> utc = kernel::localTimeToUtcMs(session.machine().timeZone, localTime);
    if (!utc) return host::fail(std::string("not a time of the form YYYY-MM-DD HH:MM:SS: ") + localTime);
    // Real and virtual clocks are both accepted here, and no tasks are run, unlike in
    // OrvaHostAdvanceClock.
    session.clock().setUtcMs(*utc);
    return TRUE;
}

WINAPI_EXPORT int WINAPI OrvaHostHostPath(LPCSTR dosPath, LPSTR buffer, int size) {
    if (!host::requireSession()) return 0;
    dos::DosFiles* files = dos::sessionDosFiles();
    if (!dosPath || !files) return host::fail("no path given");
    dos::DosPath resolved;
    // The device field counts only once resolve has succeeded, hence the order of the tests. A
    // name that resolves to a device has no place on a drive and is refused.
    if (files->resolve(kernel::currentTask(), dosPath, false, resolved) != dos::DOSERR_NONE ||
        !resolved.device.empty()) {
        return host::fail(std::string("not a path on a drive: ") + dosPath);
    }
    dos::Drive* drive = files->drive(resolved.drive);
    std::string hostPath;
    if (!drive || drive->hostPathOf(resolved.path, hostPath) != dos::DOSERR_NONE)
        return host::fail(std::string("no host file stands behind ") + dosPath);
    const int length = host::copyOut(hostPath, buffer, size);
    if (length == 0) host::fail("the buffer is too small for the host path");
    return length;
}

WINAPI_EXPORT BOOL WINAPI OrvaHostKey(UINT virtualKey, UINT modifiers) {
    if (!host::requireSession()) return FALSE;
    if (!host::isKey(virtualKey)) return host::fail("not a virtual key: " + std::to_string(virtualKey));
    if (modifiers & ~UINT(ORVAHOST_SHIFT | ORVAHOST_CONTROL | ORVAHOST_ALT))
        return host::fail("unknown modifier bits");
    user::injectKeyStroke(BYTE(virtualKey), modifiers & ORVAHOST_SHIFT, modifiers & ORVAHOST_CONTROL,
                          modifiers & ORVAHOST_ALT);
    return host::runUntilIdle();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostKeyEvent(UINT virtualKey, BOOL down) {
    if (!host::requireSession()) return FALSE;
    if (!host::isKey(virtualKey)) return host::fail("not a virtual key: " + std::to_string(virtualKey));
    user::injectKey(BYTE(virtualKey), down != FALSE);
    return host::runUntilIdle();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostType(LPCSTR text) {
    if (!host::requireSession()) return FALSE;
    if (!text) return host::fail("no text given");
    for (const char* c = text; *c; ++c) {
        BYTE virtualKey = 0;
        bool shift = false;
        // A character with a key is typed as a stroke, with Shift where needed; one without is
        // injected as a character. The cast to BYTE keeps 0xE9 at 233, not -23, where char is
        // signed.
        if (user::keyForChar(BYTE(*c), virtualKey, shift)) {
            user::injectKeyStroke(virtualKey, shift, false, false);
        } else {
            user::injectChar(BYTE(*c));
        }
        // The tasks come to rest after each character, before the next is sent. A failure stops
        // midway, with the earlier characters already injected.
        if (!host::runUntilIdle()) return FALSE;
    }
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI OrvaHostMouseMove(int x, int y) {
    if (!host::checkPosition(x, y)) return FALSE;
    user::injectMouseMove(x, y);
    return host::runUntilIdle();
}

WINAPI_EXPORT BOOL WINAPI OrvaHostMouseButton(int button, BOOL down, int x, int y) {
    if (!host::checkPosition(x, y)) return FALSE;
    if (button < ORVAHOST_LEFT || button > ORVAHOST_MIDDLE) return host::fail("not a mouse button");
    // The button number indexes this table directly, so the entries must stay in the order of the
    // constants from ORVAHOST_LEFT to ORVAHOST_MIDDLE.
    constexpr user::MouseButton kButtons[] = {user::MouseButton::Left, user::MouseButton::Right,
                                              user::MouseButton::Middle};
    user::injectMouseMove(x, y);
    user::injectMouseButton(kButtons[button], down != FALSE, x, y);
    return host::runUntilIdle();
}

// The press runs the tasks to rest before the release is sent. When the press fails, no release
// follows.
WINAPI_EXPORT BOOL WINAPI OrvaHostClick(int x, int y) {
    return OrvaHostMouseButton(ORVAHOST_LEFT, TRUE, x, y) && OrvaHostMouseButton(ORVAHOST_LEFT, FALSE, x, y);
}

WINAPI_EXPORT BOOL WINAPI OrvaHostSaveScreen(LPCSTR pngFile) {
    if (!host::requireSession()) return FALSE;
    if (!pngFile || !*pngFile) return host::fail("no file given");
    std::string error;
    return gdi::saveScreenPng(pngFile, error) ? TRUE : host::fail(error);
}

// The pointer belongs to the host and may go stale at the next failure or successful OrvaHostOpen;
// a caller that needs the text longer must copy it.
WINAPI_EXPORT LPCSTR WINAPI OrvaHostLastError(void) {
    return host::g_lastError.c_str();
}
