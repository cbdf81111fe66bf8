// The test driver: what a test does as the user of the desktop. It injects clicks, drags, keys and typed
// text, moves the virtual clock, runs the session's tasks until nothing is left to do, finds windows, reads
// the messages a window received, and saves the screen or a window as PNG.
#ifndef ORVA_TEST_DRIVER_H
#define ORVA_TEST_DRIVER_H

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session_test.h"
#include "user/user_internal.h"

namespace orva::test {

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Control = 2, Alt = 4 };

class Driver {
  public:
    explicit Driver(kernel::Session& session) : session_(session) {}

    // Runs every task (the test's own queue included: its messages are dispatched here) until no task has
    // messages, paints or due timers. False when `maxSteps` rounds did not get there (a task that never
    // rests); the test should fail then.
    bool runUntilIdle(int maxSteps = 10000);
    // Moves the virtual clock forward, lets due timers fire and runs until idle.
    bool advance(int64_t ms);
    // True once WM_QUIT reached the test's own queue while running.
    bool quitSeen() const { return quitSeen_; }

    // Mouse at screen positions; every action runs until idle afterwards.
    void moveMouse(POINT screen);
    void click(POINT screen, user::MouseButton button = user::MouseButton::Left);
    void doubleClick(POINT screen, user::MouseButton button = user::MouseButton::Left);
    void mouseDown(POINT screen, user::MouseButton button = user::MouseButton::Left);
    void mouseUp(POINT screen, user::MouseButton button = user::MouseButton::Left);
    // Press at `from`, move there in `steps` moves, release at `to`.
    void drag(POINT from, POINT to, int steps = 4);
    // The same at client coordinates of a window.
    POINT screenPoint(HWND hwnd, int x, int y) const;
    void clickAt(HWND hwnd, int x, int y) { click(screenPoint(hwnd, x, y)); }
    void doubleClickAt(HWND hwnd, int x, int y) { doubleClick(screenPoint(hwnd, x, y)); }
    // The screen's colour in a window's caption just right of its system-menu box, where no title is.
    COLORREF captionColour(HWND hwnd) const;

    // Keyboard: a key pressed and released with modifiers held, or text typed on the US layout.
    void keyDown(BYTE virtualKey);
    void keyUp(BYTE virtualKey);
    void pressKey(BYTE virtualKey, unsigned modifiers = NoModifier);
    void typeText(const std::string& text);

    // Windows: top-level or any depth. Empty strings match anything.
    HWND findWindow(const std::string& className, const std::string& title = "") const;
    HWND findChild(HWND parent, int id) const;
    std::vector<HWND> windowsOfClass(const std::string& className) const;

    // The messages a window's procedure received since the log was last cleared, in order.
    std::vector<user::LoggedMessage> messagesOf(HWND hwnd) const;
    // Only their numbers, optionally only those in `interesting`.
    std::vector<UINT> messageNumbers(HWND hwnd, const std::vector<UINT>& interesting = {}) const;
    // Readable form of a window's log, for failure messages.
    std::string logText(HWND hwnd) const;
    void clearLog() { user::clearMessageLog(); }

    // Screenshots. False with a message on stderr when the file cannot be written.
    bool saveScreen(const std::filesystem::path& file) const;
    bool saveWindow(HWND hwnd, const std::filesystem::path& file) const;

  private:
    void settle();

    kernel::Session& session_;
    bool quitSeen_ = false;
};

// SessionTest with a driver for the session.
class DesktopTest : public SessionTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    Driver& driver() { return *driver_; }

  private:
    std::unique_ptr<Driver> driver_;
};

}  // namespace orva::test

#endif
