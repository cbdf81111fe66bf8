/*
 * Plays the user's part in a test session and reports what the windows made of it. Input calls
 * inject mouse or keyboard events and then run the session's tasks until idle, so a test can look
 * at the result as soon as a call returns. Lookups walk the window tree from the desktop or a
 * given parent, and message queries filter the shared message log by window. The fixture at the
 * end creates a driver for each test on top of the base fixture's session.
 */
#include "driver.h"

#include <cstdio>
#include <sstream>

#include "gdi/gdi_internal.h"

namespace orva::test {

bool Driver::runUntilIdle(int maxSteps) {
    if (user::runTasksUntilIdle(maxSteps, quitSeen_)) return true;
    std::fprintf(stderr, "driver: the session's tasks did not settle in %d rounds\n", maxSteps);
    return false;
}

// The clock moves by the whole amount before any task runs, so the tasks never see the times in
// between.
bool Driver::advance(int64_t ms) {
    session_.clock().advance(ms);
    return runUntilIdle();
}

// Drops the result, so after an input call a session that stays busy shows up only as the line on
// stderr.
void Driver::settle() {
    runUntilIdle();
}

void Driver::moveMouse(POINT screen) {
    user::injectMouseMove(screen.x, screen.y);
    settle();
}

// The pointer is moved first, so the press arrives where the mouse already is; mouseUp makes no
// such move.
void Driver::mouseDown(POINT screen, user::MouseButton button) {
    user::injectMouseMove(screen.x, screen.y);
    user::injectMouseButton(button, true, screen.x, screen.y);
    settle();
}

void Driver::mouseUp(POINT screen, user::MouseButton button) {
    user::injectMouseButton(button, false, screen.x, screen.y);
    settle();
}

void Driver::click(POINT screen, user::MouseButton button) {
    mouseDown(screen, button);
    mouseUp(screen, button);
}

// No clock advance is made here between the two clicks.
void Driver::doubleClick(POINT screen, user::MouseButton button) {
    click(screen, button);
    click(screen, button);
}

void Driver::drag(POINT from, POINT to, int steps) {
    mouseDown(from);
    // At least one step keeps the division below from dividing by zero.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last point exactly the target: from x 10 to 50 in
        // 4 steps gives 20, 30, 40, 50.
        const POINT p{int16_t(from.x + (to.x - from.x) * i / steps),
                      int16_t(from.y + (to.y - from.y) * i / steps)};
        moveMouse(p);
    }
    mouseUp(to);
}

POINT Driver::screenPoint(HWND hwnd, int x, int y) const {
    POINT p{int16_t(x), int16_t(y)};
    ClientToScreen(hwnd, &p);
    return p;
}

// Samples one pixel of the screen, inside the frame and to the right of the first caption button's
// width, so the caption must be uncovered there.
COLORREF Driver::captionColour(HWND hwnd) const {
    RECT r;
    GetWindowRect(hwnd, &r);
    HDC screen = GetDC(0);
    const COLORREF c =
        GetPixel(screen, r.left + GetSystemMetrics(SM_CXSIZE) + 6, r.top + GetSystemMetrics(SM_CYFRAME) + 2);
    ReleaseDC(0, screen);
    return c;
}

void Driver::keyDown(BYTE virtualKey) {
    user::injectKey(virtualKey, true);
    settle();
}

void Driver::keyUp(BYTE virtualKey) {
    user::injectKey(virtualKey, false);
    settle();
}

void Driver::pressKey(BYTE virtualKey, unsigned modifiers) {
    user::injectKeyStroke(virtualKey, modifiers & Shift, modifiers & Control, modifiers & Alt);
    settle();
}

void Driver::typeText(const std::string& text) {
    for (char c : text) {
        BYTE vk = 0;
        bool shift = false;
        // Characters with a key go in as full strokes, with Shift where needed; the others are
        // injected as characters directly.
        if (user::keyForChar(BYTE(c), vk, shift)) {
            user::injectKeyStroke(vk, shift, false, false);
        } else {
            user::injectChar(BYTE(c));
        }
        settle();
    }
}

namespace {

std::string classOf(HWND hwnd) {
    char name[256] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

std::string titleOf(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Appends matches depth first, each window before its descendants and siblings in Z order. Class
// names compare without case, an empty one matches every window, and the parent itself is not
// included.
void collect(HWND parent, const std::string& className, std::vector<HWND>& out) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (className.empty() || lstrcmpi(classOf(h).c_str(), className.c_str()) == 0) out.push_back(h);
        collect(h, className, out);
    }
}

}  // namespace

// Returns the first match or 0. Child windows count too, an empty title matches any, and a given
// title must match exactly, case included.
HWND Driver::findWindow(const std::string& className, const std::string& title) const {
    std::vector<HWND> all;
    collect(GetDesktopWindow(), className, all);
    for (HWND h : all) {
        if (title.empty() || titleOf(h) == title) return h;
    }
    return 0;
}

// Searches all descendants, so a nested control with the same id can be returned before a direct
// child.
HWND Driver::findChild(HWND parent, int id) const {
    std::vector<HWND> all;
    collect(parent, "", all);
    for (HWND h : all) {
        if (GetDlgCtrlID(h) == id) return h;
    }
    return 0;
}

std::vector<HWND> Driver::windowsOfClass(const std::string& className) const {
    std::vector<HWND> all;
    collect(GetDesktopWindow(), className, all);
    return all;
}

std::vector<user::LoggedMessage> Driver::messagesOf(HWND hwnd) const {
    std::vector<user::LoggedMessage> out;
    for (const user::LoggedMessage& m : user::messageLog()) {
        if (m.hwnd == hwnd) out.push_back(m);
    }
    return out;
}

// Keeps log order and repeats; an empty list of interesting messages lets all through.
std::vector<UINT> Driver::messageNumbers(HWND hwnd, const std::vector<UINT>& interesting) const {
    std::vector<UINT> out;
    for (const user::LoggedMessage& m : user::messageLog()) {
        if (m.hwnd != hwnd) continue;
        if (!interesting.empty() &&
            std::find(interesting.begin(), interesting.end(), m.message) == interesting.end())
            continue;
        out.push_back(m.message);
    }
    return out;
}

std::string Driver::logText(HWND hwnd) const {
    std::ostringstream out;
    for (const user::LoggedMessage& m : messagesOf(hwnd)) {
        out << user::messageName(m.message) << (m.sent ? " (sent)" : " (posted)") << " wParam=" << m.wParam
            << " lParam=" << m.lParam << "\n";
    }
    return out.str();
}

bool Driver::saveScreen(const std::filesystem::path& file) const {
    std::string error;
    if (gdi::saveScreenPng(file, error)) return true;
    std::fprintf(stderr, "driver: %s\n", error.c_str());
    return false;
}

bool Driver::saveWindow(HWND hwnd, const std::filesystem::path& file) const {
    RECT r;
    GetWindowRect(hwnd, &r);
    std::string error;
    if (gdi::saveScreenPng(gdi::IRect{r.left, r.top, r.right, r.bottom}, file, error)) return true;
    std::fprintf(stderr, "driver: %s\n", error.c_str());
    return false;
}

void DesktopTest::SetUp() {
    SessionTest::SetUp();
    driver_ = std::make_unique<Driver>(session());
}

void DesktopTest::TearDown() {
    // The driver works on the session, so it goes before the base fixture tears down.
    driver_.reset();
    SessionTest::TearDown();
}

}  // namespace orva::test
