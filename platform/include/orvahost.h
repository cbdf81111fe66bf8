// The host's hold on a session, for programs that start their own emulated machine: open a session on a
// prefix, run Win16 programs in it, drive it with keys and the mouse, read its clock and its screen. The
// thread that opens the session becomes its first task and must make every later call. Every call reports
// failure by its return value (FALSE, 0 or null) and leaves a message for OrvaHostLastError; none aborts.
#ifndef ORVA_ORVAHOST_H
#define ORVA_ORVAHOST_H

#include <windows.h>

// ---- Opening and closing
// -----------------------------------------------------------------------------------

typedef struct tagORVAHOSTOPTIONS {
    DWORD size;      // sizeof(ORVAHOSTOPTIONS)
    LPCSTR prefix;   // the prefix directory; null or "" for $ORVA_PREFIX, else ~/.local/share/orva
    BOOL realClock;  // TRUE: the clock follows real time; FALSE: it moves only when the host moves it
    BOOL headless;   // TRUE: OrvaHostRunDesktop never opens a window
    int scale;       // the desktop window's size: 1 to 4 screen pixels a screen pixel (0 counts as 1)
} ORVAHOSTOPTIONS;

// Opens the session of a prefix, made from the template when the directory is missing or empty. Null
// options open the default prefix on a virtual clock, headless. FALSE when a session is already open, the
// options are malformed or the prefix cannot be used (the message names the file and line at fault).
WINAPI_EXPORT BOOL WINAPI OrvaHostOpen(const ORVAHOSTOPTIONS* options);
// Ends every task, unloads every module and closes the session OrvaHostOpen opened; nothing when none is.
WINAPI_EXPORT void WINAPI OrvaHostClose(void);
// Copies the session's prefix directory (a host path) into `buffer` and returns its length; 0 when no
// session is open or the buffer is too small for the path and its NUL.
WINAPI_EXPORT int WINAPI OrvaHostGetPrefix(LPSTR buffer, int size);

// ---- Running ---------------------------------------------------------------------------------------------

typedef int(PASCAL* ORVAWINMAIN)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// Starts `winMain` as a program of the session under the module name `moduleName` (1 to 8 letters, digits
// or '_'; case does not count), with `commandLine` as its command tail and `showCommand` (SW_SHOWNORMAL...).
// The program's module file is C:\WINDOWS\<NAME>.EXE, written as a module without resources when the drive
// has none; a name another module of the process already has is refused. The new task runs until its first
// yield; returns it, or 0.
WINAPI_EXPORT HTASK WINAPI OrvaHostStartProgram(LPCSTR moduleName, ORVAWINMAIN winMain, LPCSTR commandLine,
                                                int showCommand);
// Lets every task run until none has messages, paints or due timers left. FALSE when they do not rest.
WINAPI_EXPORT BOOL WINAPI OrvaHostRunUntilIdle(void);
// TRUE once the session has been told to end: ExitWindows was accepted, or WM_QUIT reached the first task.
WINAPI_EXPORT BOOL WINAPI OrvaHostEnded(void);

#define ORVAHOST_RAN_WINDOW 1    // the desktop was shown in a window
#define ORVAHOST_RAN_HEADLESS 2  // no window: the session ran on its own for the seconds given

// Runs the desktop: shows the screen in a window (SDL2) with the host's mouse and keyboard going into the
// session until the window is closed; or, when the session is headless or no window can be opened (the
// reason is then OrvaHostLastError's), lets it run for `seconds` of real time. Either way it stops early
// when the session ends or, unless it is 0, when `task` has exited. Returns ORVAHOST_RAN_WINDOW,
// ORVAHOST_RAN_HEADLESS, or 0 when no session is open.
WINAPI_EXPORT int WINAPI OrvaHostRunDesktop(DWORD seconds, HTASK task);

// ---- The clock -------------------------------------------------------------------------------------------

// Moves a virtual clock `ms` milliseconds forward (at most a day) and lets what became due run. FALSE for
// a real clock, or when the tasks do not rest afterwards.
WINAPI_EXPORT BOOL WINAPI OrvaHostAdvanceClock(DWORD ms);
// Sets the date and time, "YYYY-MM-DD HH:MM:SS" local time of the machine's zone, as DOS would: the wall
// clock moves, the tick count does not. FALSE for a malformed text.
WINAPI_EXPORT BOOL WINAPI OrvaHostSetClock(LPCSTR localTime);

// ---- Drives ----------------------------------------------------------------------------------------------

// Copies the host path of a DOS path ("C:\\WINDOWS\\WIN.INI", any case) into `buffer` and returns its
// length. The path must be on a drive backed by a host directory and its directories must exist; the
// last part may be missing (a file about to be made). 0 otherwise, or when the buffer is too small.
WINAPI_EXPORT int WINAPI OrvaHostHostPath(LPCSTR dosPath, LPSTR buffer, int size);

// ---- Input -----------------------------------------------------------------------------------------------

#define ORVAHOST_SHIFT 0x0001
#define ORVAHOST_CONTROL 0x0002
#define ORVAHOST_ALT 0x0004

#define ORVAHOST_LEFT 0
#define ORVAHOST_RIGHT 1
#define ORVAHOST_MIDDLE 2

// Each call delivers its input as the keyboard and mouse drivers would, then runs until idle. Positions are
// screen pixels; they must lie on the screen.

// A key (VK_...) pressed and released with the modifier keys (ORVAHOST_SHIFT...) held around it.
WINAPI_EXPORT BOOL WINAPI OrvaHostKey(UINT virtualKey, UINT modifiers);
// A key going down or up on its own, as a user holds it.
WINAPI_EXPORT BOOL WINAPI OrvaHostKeyEvent(UINT virtualKey, BOOL down);
// Text typed on the US layout; characters no key types arrive as WM_CHAR alone.
WINAPI_EXPORT BOOL WINAPI OrvaHostType(LPCSTR text);
WINAPI_EXPORT BOOL WINAPI OrvaHostMouseMove(int x, int y);
// A button (ORVAHOST_LEFT...) going down or up at a position.
WINAPI_EXPORT BOOL WINAPI OrvaHostMouseButton(int button, BOOL down, int x, int y);
// The left button pressed and released at a position.
WINAPI_EXPORT BOOL WINAPI OrvaHostClick(int x, int y);

// ---- The screen and errors -------------------------------------------------------------------------------

// Saves the screen as a PNG file (a host path). FALSE when it cannot be written.
WINAPI_EXPORT BOOL WINAPI OrvaHostSaveScreen(LPCSTR pngFile);
// What the last failing call of this interface reported, or "" when nothing failed since the session opened.
WINAPI_EXPORT LPCSTR WINAPI OrvaHostLastError(void);

#endif
