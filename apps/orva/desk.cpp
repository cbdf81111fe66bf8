/*
 * Drives a session from outside by pairing each piece of input with a run to idle: a mouse, key or
 * menu event goes in, then runUntilIdle lets the tasks handle it before the call returns. A caller
 * can therefore look for a window or save the screen right after a click and see its effects.
 * Window and menu lookups use ordinary Windows calls on the live windows, so they hold only for
 * that moment. quitSeen_ passes from the task runner to ended, and nothing here clears it.
 */
#include "desk.h"

#include <cctype>
#include <cstdio>

#include "gdi/gdi_internal.h"

namespace orva::app {

std::unique_ptr<Desk> Desk::open(const std::filesystem::path& prefix, kernel::ClockMode clock,
                                 std::string& error) {
    kernel::SessionOptions options;
    options.prefix = prefix;
    options.clockMode = clock;
    std::unique_ptr<kernel::Session> session = kernel::Session::open(options, error);
    if (!session) return nullptr;
    // Taken before the move: the order in which arguments are evaluated is not fixed, so *session
    // beside std::move(session) could read a pointer already emptied.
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
    const std::string commandLine = arguments.empty() ? program : program + " " + arguments;
    const UINT result = WinExec(commandLine.c_str(), SW_SHOWNORMAL);
    // WinExec reports failure by a result of 32 or less. A result of 2 gives "cannot start X: file
    // not found (2)".
    if (result <= 32) {
        const WORD code = WORD(result);
        error = "cannot start " + program + ": " + startErrorText(code) + " (" + std::to_string(code) + ")";
        return false;
    }
    // The new program gets to set up its windows before this returns. One that does not come to
    // rest counts as a failure although it is running.
    if (runUntilIdle()) return true;
    error = program + " started, but the session's tasks do not rest";
    return false;
}

bool Desk::runUntilIdle(int maxRounds) {
    if (user::runTasksUntilIdle(maxRounds, quitSeen_)) return true;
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
    // Each half runs to idle, so the press has been handled before the release is injected.
    mouseButton(user::MouseButton::Left, true, x, y);
    mouseButton(user::MouseButton::Left, false, x, y);
}

void Desk::doubleClick(int x, int y) {
    click(x, y);
    click(x, y);
}

void Desk::pressKey(BYTE virtualKey, unsigned modifiers) {
    user::injectKeyStroke(virtualKey, modifiers & Shift, modifiers & Control, modifiers & Alt);
    runUntilIdle();
}

void Desk::typeText(const std::string& text) {
    for (char c : text) {
        BYTE vk = 0;
        bool shift = false;
        // BYTE(c) keeps characters above 127 positive where char is signed: -23 becomes 233.
        if (user::keyForChar(BYTE(c), vk, shift)) {
            pressKey(vk, shift ? Shift : NoModifier);
        } else {
            user::injectChar(BYTE(c));
            runUntilIdle();
        }
    }
}

namespace {

// The title must match in case too. Both texts are cut at 255 characters, so a longer name matches
// nothing.
bool matches(HWND hwnd, const std::string& name) {
    char text[256] = {};
    GetClassName(hwnd, text, sizeof text);
    if (lstrcmpi(text, name.c_str()) == 0) return true;
    GetWindowText(hwnd, text, sizeof text);
    return name == text;
}

// Depth first: a window is tested, then everything inside it, then its next sibling. A match deep
// inside the topmost window wins over a top-level window further down.
HWND findBelow(HWND parent, const std::string& name) {
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (matches(h, name)) return h;
        if (HWND found = findBelow(h, name)) return found;
    }
    return 0;
}

}  // namespace

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An item's text as a user reads it: without '&' marks and the shortcut after a tab, in lower case.
std::string plainItemText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&') {
            // "&&" stands for one '&'; a single one marks the next letter.
            if (i + 1 == text.size() || text[i + 1] != '&') continue;
            ++i;
        }
        out += char(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return out;
}

int findItem(HMENU menu, const std::string& wanted) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        // The wanted text may be written with its '&' marks or without them, and may hold a plain '&'.
        const std::string item = plainItemText(text);
        // For an item "R&&D", which reads as "r&d", the wanted "R&&D" matches by the first test
        // and "R&D" by the second, since stripping its mark would leave "rd".
        if (item == plainItemText(wanted) || item == lowerCase(wanted)) return i;
    }
    return -1;
}

}  // namespace

bool Desk::chooseMenu(HWND hwnd, const std::vector<std::string>& path, std::string& error) {
    HMENU menu = GetMenu(hwnd);
    if (!menu || path.empty()) {
        error = "the window has no menu";
        return false;
    }
    // Programs often enable, check or add items while handling this message, so it is sent and
    // finished before an item is looked up or its state read.
    SendMessage(hwnd, WM_INITMENU, WPARAM(menu), 0);
    for (size_t level = 0; level < path.size(); ++level) {
        const int position = findItem(menu, path[level]);
        if (position < 0) {
            error = "no menu item \"" + path[level] + "\"";
            return false;
        }
        // For a pop-up the high byte of the state holds its item count; both flags lie in the low
        // byte, so the test serves commands and pop-ups alike.
        if (GetMenuState(menu, UINT(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
            error = "the menu item \"" + path[level] + "\" is disabled";
            return false;
        }
        HMENU popup = GetSubMenu(menu, position);
        if (level + 1 == path.size()) {
            if (popup) {
                error = "\"" + path[level] + "\" opens a menu; name one of its items too";
                return false;
            }
            // The command waits in the queue of the window's task and is handled during the run
            // that follows.
            PostMessage(hwnd, WM_COMMAND, WPARAM(GetMenuItemID(menu, position)), 0);
            return runUntilIdle();
        }
        if (!popup) {
            error = "\"" + path[level] + "\" is a command, not a menu";
            return false;
        }
        // The pop-up can update its items before the next level searches them. The zero high word
        // says it is not the system menu.
        SendMessage(hwnd, WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(position, 0));
        menu = popup;
    }
    return false;
}

HWND Desk::findWindow(const std::string& name) const {
    return findBelow(GetDesktopWindow(), name);
}

bool Desk::saveScreen(const std::filesystem::path& file, std::string& error) const {
    return gdi::saveScreenPng(file, error);
}

}  // namespace orva::app
