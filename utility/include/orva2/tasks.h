// The utility library's tasks: which top-level windows are tasks, their texts and command lines,
// switching to and ending them; arrangement of the desktop's windows; the per-task scratch bitmaps of
// owner-drawn painting. Included by orva2.h.
#ifndef ORVA_ORVA2_TASKS_H
#define ORVA_ORVA2_TASKS_H

#include <orvacore.h>
#include <windows.h>

// =========================================================================================================
// Tasks
//
// A task list is a core array of 6-byte task entries, one per top-level window that a user would call a
// task, topmost first unless a sort flag asks otherwise. The caller owns it (ORVAARRAYDESTROY). Entries
// are a snapshot: check that a window is still a window before acting on it.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVATASKENTRY {
    HWND root;    // the window's outermost owner (ORVAGETTOPMOSTWINDOW), or the window itself
    HWND window;  // the enumerated top-level window
    WORD order;   // entries accepted before this one: 0 for the topmost, rising down the Z order
} ORVATASKENTRY, FAR* LPORVATASKENTRY;
#pragma pack(pop)

// Task-list flags, low word.
#define ORVATL_SHOWHIDDEN 0x0001L     // keep hidden and empty windows and those of a showing owner
#define ORVATL_SHOWDISABLED 0x0002L   // keep disabled windows
#define ORVATL_SHOWOWN 0x0004L        // keep the caller's own windows
#define ORVATL_NOICONIC 0x0008L       // drop tasks whose root is minimized
#define ORVATL_NOZOOMED 0x0010L       // drop tasks whose root is maximized
#define ORVATL_SIZEABLEONLY 0x0020L   // drop windows without a sizing border
#define ORVATL_ICONICONLY 0x0040L     // drop tasks whose root is not minimized
#define ORVATL_NOSIZEABLE 0x0080L     // drop windows with a sizing border
#define ORVATL_NOOWNEDPOPUPS 0x0100L  // drop windows whose root is another window, enabled, shown, on screen
#define ORVATL_ICONS 0x1000L          // display only (task list controls)
#define ORVATL_TITLE 0x2000L          // task text: the window title
#define ORVATL_MODULE 0x4000L         // task text: the module path, lower case
#define ORVATL_CLASS 0x8000L          // task text: the class name
// High word.
#define ORVATL_ICONSONLY 0x00010000L    // display only (task list controls)
#define ORVATL_SORTREVERSE 0x10000000L  // bottom-most window first
#define ORVATL_SORTTEXT 0x20000000L     // by task text (title, else class, else module), lstrcmp order

// The tasks of the desktop, or of the Z order of `hwnd`'s root when a caller window is given; 0 for a
// caller that is not a window or when the array cannot be made.
WINAPI_EXPORT HORVAARRAY WINAPI ORVATASKLISTGETLIST(HWND hwnd, DWORD flags);
// Writes the task text of the window (always terminated). Module mode: the lower-case module path, for a
// DOS window the path of its DOS program; 0 for an ordinary window, the program path's length for a DOS
// window. Class mode: the class name's length. Title mode: the window's title, else its root's, else the
// root module's file name; the length written, 0 when nothing was found.
WINAPI_EXPORT int WINAPI ORVATASKLISTGETTASKTEXT(HWND hwnd, DWORD flags, LPSTR buffer, int cbBuffer);
// The last window reached along the parent (for a top-level window: owner) chain; the window itself
// without one; 0 for 0.
WINAPI_EXPORT HWND WINAPI ORVAGETTOPMOSTWINDOW(HWND hwnd);
// 1 when the window's module path holds "wino" and ".mod" (the DOS window modules), else 0.
WINAPI_EXPORT BOOL WINAPI ORVAISDOSWINDOW(HWND hwnd);
// The program path and the parameters of the task owning the window, from its command tail (at most 127
// characters; "parameters NUL program" for a DOS window, else the module path is the program). Either
// buffer may be null. 0 and nothing written for a non-window or an unusable or empty buffer.
WINAPI_EXPORT BOOL WINAPI ORVAGETWINDOWCOMMAND(HWND hwnd, LPSTR file, int cbFile, LPSTR params, int cbParams);
// Brings the task to the front, restoring it when minimized (a task that refuses to open stays minimized
// but active); its last active pop-up gets the focus.
WINAPI_EXPORT void WINAPI ORVASWITCHTO(HWND hwnd);
// Asks the task to close (WM_CLOSE, posted until it is queued or the window is gone).
WINAPI_EXPORT void WINAPI ORVAKILLTASK(HWND hwnd);

// =========================================================================================================
// Window arrangement
//
// The desktop's windows arranged by command. Settings come from the [Arrange] entries of the settings
// table; programs named in ORVA.INI's [Exclude] section (App0, App1, ...; a name without extension stands
// for NAME.EXE) are left alone by ORVAARRANGEWINDOWS.
// =========================================================================================================

#define ORVAARRANGE_GRID 1      // GridRows x GridColumns cells
#define ORVAARRANGE_TILE 2      // as many cells as windows, rows first
#define ORVAARRANGE_CASCADE 3   // fanned out from the top-left corner
#define ORVAARRANGE_OPTIMIZE 4  // one standard size, then a cascade when OptimizeCascade is set
#define ORVAARRANGE_ICONS 5     // the system's arrangement of the minimized windows
#define ORVAARRANGE_MINIMIZEALL 6
#define ORVAARRANGE_MAXIMIZEALL 7  // maximize, else minimize
#define ORVAARRANGE_MAXIMIZEICONIC 8
#define ORVAARRANGE_MAXIMIZEOPEN 9
#define ORVAARRANGE_RESTOREALL 10
#define ORVAARRANGE_RESTOREICONIC 11
#define ORVAARRANGE_RESTOREOPEN 12
#define ORVAARRANGE_CLOSEALL 13  // the system shell is never closed
#define ORVAARRANGE_CLOSEICONIC 14
#define ORVAARRANGE_CLOSEOPEN 15

// Runs the command on the desktop's tasks as the caller `hwnd` sees them, the [Exclude] programs left alone.
WINAPI_EXPORT void WINAPI ORVAARRANGEWINDOWS(HWND hwnd, int command);
// Runs the command on a task list the caller owns; its entries are not checked against [Exclude].
WINAPI_EXPORT void WINAPI ORVAARRANGETASKLIST(HORVAARRAY taskList, int command);
// The tile height after the call: a non-zero height is taken; 0 clears a held one (result 0) or, with none
// held, computes it (TileHeight, else the screen less two rows of icons).
WINAPI_EXPORT int WINAPI ORVAARRANGESETTILEHEIGHT(int height);
// 1 when done; 0 for a window without a maximize box.
WINAPI_EXPORT BOOL WINAPI ORVAARRANGEMAXIMIZEWINDOW(HWND hwnd);
// 1 when done; 0 for a window without a system menu.
WINAPI_EXPORT BOOL WINAPI ORVAARRANGERESTOREWINDOW(HWND hwnd);
// Moves the window to (0, 0) with the optimize size, not activated; 0 for a window without a sizing border.
WINAPI_EXPORT BOOL WINAPI ORVAARRANGEOPTIMIZEWINDOW(HWND hwnd);
// Asks the window's task to close (0), unless it is the system shell (its non-zero ORVAISSYSTEMSHELL).
WINAPI_EXPORT BOOL WINAPI ORVAARRANGECLOSEWINDOW(HWND hwnd);
// 1 when the program (`file`, else the instance's module path) has the file name of SYSTEM.INI's
// [boot] shell=, without regard to case; 0 otherwise and for an empty shell=.
WINAPI_EXPORT BOOL WINAPI ORVAISSYSTEMSHELL(HINSTANCE instance, LPCSTR file);

// =========================================================================================================
// Scratch bitmaps
//
// Four screen-compatible bitmaps per task lent to painting code, reused by size until the task ends its
// use of the library.
// =========================================================================================================

// A bitmap of at least cx x cy reserved for the caller, or 0 (all four in use, no memory).
WINAPI_EXPORT HBITMAP WINAPI ORVAGETDESKTOPBITMAP(int cx, int cy);
// Ends the reservation; 0 when the bitmap is not one of the calling task's.
WINAPI_EXPORT BOOL WINAPI ORVARELEASEDESKTOPBITMAP(HBITMAP bitmap);

// =========================================================================================================
// Task list controls
//
// "ORVA2TASKLIST" shows the desktop's tasks in its one child, the owner-drawn drag-and-drop list box
// "ORVA2TASKLB", and rebuilds the list a moment after windows are created, shown, activated or destroyed
// anywhere. It starts with icons, sorted by module path. The parent is sent WM_COMMAND with the control's
// identifier and ORVATLN_CHANGED after every rebuilt list and after Select All or Deselect All; the list
// box's own notifications are forwarded with their codes. Dragged tasks are format 2 of the drop
// protocol: a task-entry array the source destroys after the drop.
// =========================================================================================================

#define ORVATLM_SETFLAGS 0x2412      // lParam task-list flags: becomes active, new list box, rebuilt
#define ORVATLM_GETSELECTION 0x2414  // a new array of the selected entries (caller destroys), 0 for none
#define ORVATLM_GETSELCOUNT 0x2418   // the number of selected items
#define ORVATLM_GETENTRY 0x2419      // wParam index, lParam LPORVATASKENTRY to fill; non-zero when copied
#define ORVATLM_GETICON 0x241A  // wParam index, lParam HICON* (the control's, not to be destroyed): 0, or -1
#define ORVATLM_SWITCHTOSELECTED 0x241E  // switches to every selected task in list order
#define ORVATLM_ENDSELECTED 0x241F       // asks every selected task to close
#define ORVATLM_GETCOUNT 0x2422          // the number of items
#define ORVATLM_SETSEL 0x2423            // wParam select, lParam the item (-1 all): LB_SETSEL's result
#define ORVATLM_HIDESELECTED 0x2441      // hides every selected task's window

#define ORVATLN_CHANGED 1

// The context menu's commands ("TaskLBMenu").
#define ORVATL_CMD_SWITCHTO 101
#define ORVATL_CMD_END 102
#define ORVATL_CMD_HIDE 103
#define ORVATL_CMD_SELECTALL 12315
#define ORVATL_CMD_DESELECTALL 12316

WINAPI_EXPORT LRESULT WINAPI ORVATASKLISTPROCHANDLER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVATASKLBPROCHANDLER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
