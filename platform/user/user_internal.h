// What USER offers the rest of the platform and the test driver beyond the Win16 functions: injected input,
// the message log, recorders of beeps and flashes, and idleness of the session's tasks.
#ifndef ORVA_USER_USER_INTERNAL_H
#define ORVA_USER_USER_INTERNAL_H

#include <windows.h>

#include <string>
#include <vector>

namespace orva::user {

// One message delivered to a window procedure, in delivery order.
struct LoggedMessage {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool sent = false;  // sent (SendMessage or the system) rather than dispatched from the queue
    HTASK task = 0;     // the task whose thread ran the procedure
};

// Input from the user, as the mouse and keyboard drivers would report it. Positions are screen coordinates.
enum class MouseButton { Left, Right, Middle };
void injectMouseMove(int x, int y);
void injectMouseButton(MouseButton button, bool down, int x, int y);
void injectKey(BYTE virtualKey, bool down);
// A key pressed and released with the chosen modifier keys held around it, as a user types a shortcut.
void injectKeyStroke(BYTE virtualKey, bool shift, bool control, bool alt);
// A character typed without a key of its own (text outside the keyboard layout): a WM_CHAR to the focus.
void injectChar(BYTE character);
// The key of the US layout that types a character, and whether it needs Shift; false when none does.
bool keyForChar(BYTE character, BYTE& virtualKey, bool& shift);

// The message log of the session (every message delivered to a window procedure).
const std::vector<LoggedMessage>& messageLog();
void clearMessageLog();
const std::vector<UINT>& beeps();
const std::vector<std::pair<HWND, BOOL>>& flashes();

// Makes RegisterClass fail for a class name (compared without case) for the rest of the session, as if
// USER's heap were full for it; an empty name clears the list.
void failRegisterClass(const std::string& className);
// The return codes of every ExitWindows call, in order (the session is never really ended by them).
const std::vector<UINT>& exitWindowsCalls();

// True when some task other than `except` has messages, paints or due timers waiting.
bool otherTaskHasWork(HTASK except);
// Tasks whose queues hold something (for the driver's step budget messages).
bool taskHasWork(HTASK task);
// ExitWindows was accepted by every window: the session should end.
bool exitRequested();
// Wakes every task whose timers are due on the session clock (after the clock moved).
void deliverDueTimers();
// Runs the calling task's messages and lets the other tasks run until none has work left, for at most
// `maxRounds` rounds (false when they do not rest by then). A WM_QUIT for the calling task ends the
// round early and sets `quitSeen`.
bool runTasksUntilIdle(int maxRounds, bool& quitSeen);
// The name of a message for logs ("WM_CREATE", or "0x2410").
std::string messageName(UINT message);

}  // namespace orva::user

#endif
