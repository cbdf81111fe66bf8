#include "desk.h"

#include <cstdio>

#include "gdi/gdi_internal.h"
#include "kernel/module.h"

namespace orva::app {

std::unique_ptr<Desk> Desk::open(const std::filesystem::path& prefix, kernel::ClockMode clock,
                                 std::string& error) {
    kernel::SessionOptions options;
    options.prefix = prefix;
    options.clockMode = clock;
    std::unique_ptr<kernel::Session> session = kernel::Session::open(options, error);
    if (!session) return nullptr;
    kernel::Session& held = *session;
    return std::unique_ptr<Desk>(new Desk(held, std::move(session)));
}

std::unique_ptr<Desk> Desk::attach(kernel::Session& session) {
    return std::unique_ptr<Desk>(new Desk(session, nullptr));
}

Desk::~Desk() = default;

std::string Desk::shellName() const {
    char shell[260] = {};
    GetPrivateProfileString("boot", "shell", "", shell, sizeof shell, "SYSTEM.INI");
    return shell;
}

namespace {

std::string startErrorText(WORD code) {
    switch (code) {
        case 0:
            return "out of memory, or the program refused to start";
        case 2:
            return "file not found";
        case 3:
            return "path not found";
        case 5:
            return "access denied";
        case 11:
            return "not a program that can run here";
        default:
            return "error " + std::to_string(code);
    }
}

}  // namespace

bool Desk::start(const std::string& program, const std::string& arguments, std::string& error) {
    WORD code = 0;
    if (kernel::startProgram(program.c_str(), arguments, SW_SHOWNORMAL, code) == 0) {
        error = "cannot start " + program + ": " + startErrorText(code) + " (" + std::to_string(code) + ")";
        return false;
    }
    return runUntilIdle();
}

bool Desk::runUntilIdle(int maxRounds) {
    kernel::Scheduler& scheduler = session_.scheduler();
    const HTASK me = scheduler.current();
    for (int round = 0; round < maxRounds; ++round) {
        user::deliverDueTimers();
        bool busy = false;
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            busy = true;
            if (msg.message == WM_QUIT) {
                quitSeen_ = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (user::otherTaskHasWork(me)) {
            scheduler.yield();
            busy = true;
        }
        if (!busy) return true;
    }
    std::fprintf(stderr, "orva: the session's tasks did not rest in %d rounds\n", maxRounds);
    return false;
}

bool Desk::advance(int64_t ms) {
    session_.clock().advance(ms);
    return runUntilIdle();
}

bool Desk::ended() const {
    return quitSeen_ || user::exitRequested();
}

void Desk::moveMouse(int x, int y) {
    user::injectMouseMove(x, y);
    runUntilIdle();
}

void Desk::mouseButton(user::MouseButton button, bool down, int x, int y) {
    user::injectMouseMove(x, y);
    user::injectMouseButton(button, down, x, y);
    runUntilIdle();
}

void Desk::click(int x, int y) {
    mouseButton(user::MouseButton::Left, true, x, y);
    mouseButton(user::MouseButton::Left, false, x, y);
}

void Desk::doubleClick(int x, int y) {
    click(x, y);
    click(x, y);
}

void Desk::pressKey(BYTE virtualKey, unsigned modifiers) {
    if (modifiers & Shift) user::injectKey(VK_SHIFT, true);
    if (modifiers & Control) user::injectKey(VK_CONTROL, true);
    if (modifiers & Alt) user::injectKey(VK_MENU, true);
    user::injectKey(virtualKey, true);
    user::injectKey(virtualKey, false);
    if (modifiers & Alt) user::injectKey(VK_MENU, false);
    if (modifiers & Control) user::injectKey(VK_CONTROL, false);
    if (modifiers & Shift) user::injectKey(VK_SHIFT, false);
    runUntilIdle();
}

void Desk::typeText(const std::string& text) {
    for (char c : text) {
        BYTE vk = 0;
        bool shift = false;
        if (user::keyForChar(BYTE(c), vk, shift)) {
            pressKey(vk, shift ? Shift : NoModifier);
        } else {
            user::injectChar(BYTE(c));
            runUntilIdle();
        }
    }
}

namespace {

bool matches(HWND hwnd, const std::string& name) {
    char text[256] = {};
    GetClassName(hwnd, text, sizeof text);
    if (lstrcmpi(text, name.c_str()) == 0) return true;
    GetWindowText(hwnd, text, sizeof text);
    return name == text;
}

HWND findBelow(HWND parent, const std::string& name) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (matches(h, name)) return h;
        if (HWND found = findBelow(h, name)) return found;
    }
    return 0;
}

}  // namespace

HWND Desk::findWindow(const std::string& name) const {
    return findBelow(GetDesktopWindow(), name);
}

bool Desk::saveScreen(const std::filesystem::path& file, std::string& error) const {
    return gdi::saveScreenPng(file, error);
}

}  // namespace orva::app
