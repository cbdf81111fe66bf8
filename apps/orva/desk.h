// The front end's hold on a session: opening it, starting programs, feeding it the user's mouse and keyboard,
// letting its tasks run until they rest, finding windows and saving the screen. The desktop viewer, the
// screenshot command and scripts all drive the session through this.
#ifndef ORVA_APPS_ORVA_DESK_H
#define ORVA_APPS_ORVA_DESK_H

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/session.h"
#include "user/user_internal.h"

namespace orva::app {

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Control = 2, Alt = 4 };

class Desk {
  public:
    // Opens the session of `prefix` (empty: the default prefix) with the given clock. Null with `error` set
    // when the session cannot be opened.
    static std::unique_ptr<Desk> open(const std::filesystem::path& prefix, kernel::ClockMode clock,
                                      std::string& error);
    // Drives a session opened by someone else (tests), which stays open after the desk goes.
    static std::unique_ptr<Desk> attach(kernel::Session& session);
    ~Desk();

    kernel::Session& session() { return session_; }

    // The shell program of SYSTEM.INI [boot] shell=, empty when none is named.
    std::string shellName() const;
    // Starts a program as WinExec does (the search along the path, documents through their associations)
    // with a command tail; false with `error` set when it cannot.
    bool start(const std::string& program, const std::string& arguments, std::string& error);

    // Runs every task until none has messages, paints or due timers, dispatching the front end's own
    // queue too. False when the tasks did not rest in `maxRounds` rounds.
    bool runUntilIdle(int maxRounds = 10000);
    // Moves a virtual clock forward and lets what became due run.
    bool advance(int64_t ms);
    // True once ExitWindows was accepted or WM_QUIT reached the front end's queue.
    bool ended() const;

    // Input at screen positions; each call runs until idle afterwards.
    void moveMouse(int x, int y);
    void mouseButton(user::MouseButton button, bool down, int x, int y);
    void click(int x, int y);
    void doubleClick(int x, int y);
    // A key with modifiers held, pressed and released.
    void pressKey(BYTE virtualKey, unsigned modifiers);
    // Text typed on the US layout; characters without a key arrive as WM_CHAR.
    void typeText(const std::string& text);

    // Chooses a command from a window's menu bar by the texts of its items, outer first ("File", "Save
    // As..."; '&' and the shortcut after a tab are ignored, case is not). The window is told the menus open
    // as when a user opens them, then gets the command posted. False with `error` set when an item is
    // missing or disabled, or the path ends at a pop-up.
    bool chooseMenu(HWND hwnd, const std::vector<std::string>& path, std::string& error);

    // The first window (any depth, in Z order) whose class or title equals `name` (class without case).
    HWND findWindow(const std::string& name) const;

    // False with `error` set when the file cannot be written.
    bool saveScreen(const std::filesystem::path& file, std::string& error) const;

  private:
    Desk(kernel::Session& session, std::unique_ptr<kernel::Session> owned)
        : owned_(std::move(owned)), session_(session) {}

    std::unique_ptr<kernel::Session> owned_;
    kernel::Session& session_;
    bool quitSeen_ = false;
};

}  // namespace orva::app

#endif
