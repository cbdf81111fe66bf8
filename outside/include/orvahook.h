// ORVAHOOK: the product's hook library. It watches input and messages across the whole session and offers
// hot keys, timers, per-task data lists, deferred calls on a task's own window and WIN.INI change
// notification. The ordinal of each export is noted beside it; the module registry of the platform resolves
// ordinals through HookOrdinalTable(). Every function fails softly (0, null) outside a session.
#ifndef ORVA_ORVAHOOK_H
#define ORVA_ORVAHOOK_H

#include <windows.h>

// ---- Callbacks and records -------------------------------------------------------------------------------

// A WIN.INI change callback: a window (the one named by ORVAWININICHANGE, or 0 for a broadcast) and the
// changed section's name, which may be null or a pointer the callback must not read.
typedef void(WINAPI* ORVAWININICHANGEPROC)(HWND window, LPCSTR section);
// A hot-key callback, run inside the keyboard hook with the hot key and the data it was added with.
typedef void(WINAPI* ORVAHOTKEYPROC)(DWORD hotKey, DWORD data);
// A call deferred to a task's window (ORVATASKWINDOWCALL), run when that window's message is dispatched.
typedef void(WINAPI* ORVATASKCALLPROC)(DWORD param1, DWORD param2);

// Hot-key values: the low word is the virtual key, the high word the modifiers, which must match exactly.
#define ORVAHOTKEY_CONTROL 0x0001
#define ORVAHOTKEY_SHIFT 0x0002
#define ORVAHOTKEY_ALT 0x0004
#define ORVAHOTKEY_DOSWINDOWS 0x1000  // fires in DOS windows too (elsewhere it always fires)
#define ORVAHOTKEY_MAKE(vk, modifiers) ((DWORD(WORD(modifiers)) << 16) | WORD(vk))

// The message a watching window receives (sent) for each watched message, with lParam a far pointer to an
// ORVAHOOKNOTIFY record valid during the call.
#define ORVATLM_HOOKNOTIFY 0x2410
typedef struct tagORVAHOOKNOTIFY {
    UINT message;  // the watched message
    HWND hwnd;     // the window whose procedure received it
    WPARAM wParam;
    LPARAM lParam;
} ORVAHOOKNOTIFY, *LPORVAHOOKNOTIFY;

// What ORVAKWGETINFO fills in.
typedef struct tagORVAKWINFO {
    WORD present;  // non-zero when the keyboard watcher inside DOS windows is present
    WORD version;  // 0x0100 when present
    WORD hotKeys;  // hot keys registered with the watcher
    WORD reserved;
} ORVAKWINFO, *LPORVAKWINFO;

// ---- Clients ---------------------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI ORVAHOOKCLIENTREGISTER(void);  // 2: non-zero on success
WINAPI_EXPORT void WINAPI ORVAHOOKCLIENTRELEASE(void);   // 3: undoes one 2

// ---- WIN.INI change notification -------------------------------------------------------------------------

// 4: tells every callback (window, section) and sends WM_WININICHANGE(0, section) to every registered window.
WINAPI_EXPORT void WINAPI ORVAWININICHANGE(HWND window, LPCSTR section);
// 6, 7: a callback registered twice is registered once; removing an unknown one does nothing.
WINAPI_EXPORT BOOL WINAPI ORVAWININICHANGEADDCALLBACK(ORVAWININICHANGEPROC callback);
WINAPI_EXPORT void WINAPI ORVAWININICHANGEREMOVECALLBACK(ORVAWININICHANGEPROC callback);
// 8, 9: the window gets WM_WININICHANGE with lParam the section (also child windows, which a broadcast
// misses); a window added twice is registered once, and a destroyed window leaves the list.
WINAPI_EXPORT BOOL WINAPI ORVAWININICHANGEADDWINDOW(HWND window);
WINAPI_EXPORT void WINAPI ORVAWININICHANGEREMOVEWINDOW(HWND window);

// ---- Task windows ----------------------------------------------------------------------------------------

// 10: the calling task's hidden window of the library, made on first use (0 on failure).
WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWHANDLE(void);
// 11: posts a call of `proc(param1, param2)` to the hidden window of `task` (0: the calling task); it runs
// when that task dispatches the message, outside any hook. 0 when the task has no such window or its
// queue is full.
WINAPI_EXPORT BOOL WINAPI ORVATASKWINDOWCALL(HTASK task, ORVATASKCALLPROC proc, DWORD param1, DWORD param2);
// 12-14: the live task windows in creation order; GETNEXT continues after the last GETFIRST or GETNEXT.
WINAPI_EXPORT WORD WINAPI ORVATASKWINDOWGETCOUNT(void);
WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWGETFIRST(void);
WINAPI_EXPORT HWND WINAPI ORVATASKWINDOWGETNEXT(void);

// ---- Timers ----------------------------------------------------------------------------------------------

// 15: stops a timer; stopping one that does not run is harmless.
WINAPI_EXPORT BOOL WINAPI ORVAKILLTIMER(HWND window, UINT id);
// 16: starts or restarts a timer. With a null callback the window receives WM_TIMER(id); otherwise the
// callback is called as a timer procedure. Intervals above 65535 ms run at 65535 ms.
WINAPI_EXPORT BOOL WINAPI ORVASETTIMER(HWND window, UINT id, DWORD milliseconds, TIMERPROC callback);

// ---- Task data lists -------------------------------------------------------------------------------------

// 17, 18: a list of instances, at most one per task; destroying the list frees every instance.
WINAPI_EXPORT LPVOID WINAPI ORVATASKCREATELIST(void);
WINAPI_EXPORT BOOL WINAPI ORVATASKDESTROYLIST(LPVOID list);
// 19: the calling task's instance of `size` bytes (zeroed; callers initialize it), or null when the task has
// one already or the list is unknown.
WINAPI_EXPORT LPVOID WINAPI ORVATASKCREATEINSTANCE(LPVOID list, WORD size);
// 20, 21: the calling task's instance freed, or returned (null when it has none).
WINAPI_EXPORT BOOL WINAPI ORVATASKDESTROYINSTANCE(LPVOID list);
WINAPI_EXPORT LPVOID WINAPI ORVATASKACCESSINSTANCE(LPVOID list);
// 22: instances left in the list. A task's instances go when it exits.
WINAPI_EXPORT WORD WINAPI ORVATASKGETCOUNT(LPVOID list);
// 23, 24: every task's instance in creation order; GETNEXT continues after the last GETFIRST or GETNEXT.
WINAPI_EXPORT LPVOID WINAPI ORVATASKGETFIRST(LPVOID list);
WINAPI_EXPORT LPVOID WINAPI ORVATASKGETNEXT(LPVOID list);

// ---- Journal: user activity ------------------------------------------------------------------------------

// 25: seconds since the last keyboard or mouse input the session saw (or since the journal started).
WINAPI_EXPORT DWORD WINAPI ORVAJOURNALGETINACTIVESECONDS(void);
// 26: the clock time (milliseconds) of that input.
WINAPI_EXPORT DWORD WINAPI ORVAJOURNALGETLASTACTIVITY(void);
// 27, 28: counted start and stop of the watch; a start resets the last activity to now.
WINAPI_EXPORT BOOL WINAPI ORVAJOURNALHOOKSTART(void);
WINAPI_EXPORT void WINAPI ORVAJOURNALHOOKSTOP(void);

// ---- Hot keys --------------------------------------------------------------------------------------------

// 29-31: a hot key that posts `message(wParam, lParam)` to a window; deleted by window and key, or all of a
// window's. A key already taken is refused.
WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYADD(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        DWORD hotKey);
WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYDELETE(HWND window, DWORD hotKey);
WINAPI_EXPORT void WINAPI ORVAHOTKEYDELETEALL(HWND window);
// 32-34: a hot key that calls `callback(hotKey, data)`; deleted by callback and key, or all of a callback's.
// `reserved` is kept and not used. A key already taken is refused.
WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYADDCALLBACK(ORVAHOTKEYPROC callback, DWORD data, DWORD hotKey,
                                                DWORD reserved);
WINAPI_EXPORT BOOL WINAPI ORVAHOTKEYDELETECALLBACK(ORVAHOTKEYPROC callback, DWORD hotKey);
WINAPI_EXPORT void WINAPI ORVAHOTKEYDELETECALLBACKALL(ORVAHOTKEYPROC callback);

// ---- Message watch ---------------------------------------------------------------------------------------

// 35, 36: `window` is sent ORVATLM_HOOKNOTIFY whenever any other window's procedure receives `message`.
// Adding twice registers once. 37 removes every watch of the window; a destroyed window's watches go.
WINAPI_EXPORT BOOL WINAPI ORVAHOOKMESSAGEADD(HWND window, UINT message);
WINAPI_EXPORT BOOL WINAPI ORVAHOOKMESSAGEDELETE(HWND window, UINT message);
WINAPI_EXPORT void WINAPI ORVAHOOKMESSAGEDELETEALL(HWND window);

// ---- Keyboard watcher inside DOS windows -----------------------------------------------------------------
// Present or absent by machine.ini. It sees keys typed into DOS window tasks; when absent every query
// below answers 0 and sets the last error to ORVAKW_ERROR_ABSENT.

#define ORVAKW_ERROR_NONE 0
#define ORVAKW_ERROR_ABSENT 1
#define ORVAKW_ERROR_BAD_ARGUMENT 2
#define ORVAKW_ERROR_FULL 3

// 38: fills the record; non-zero when it could be written.
WINAPI_EXPORT BOOL WINAPI ORVAKWGETINFO(LPORVAKWINFO info);
// 39, 40: a hot key counted when pressed in a DOS window; the handle (1..) or 0.
WINAPI_EXPORT WORD WINAPI ORVAKWREGISTERHOTKEY(DWORD hotKey);
WINAPI_EXPORT BOOL WINAPI ORVAKWUNREGISTERHOTKEY(WORD handle);
// 41, 42: the presses of a registered hot key since registration or the last reset.
WINAPI_EXPORT WORD WINAPI ORVAKWGETHOTKEYHITCOUNT(DWORD hotKey);
WINAPI_EXPORT BOOL WINAPI ORVAKWRESETHOTKEYHITCOUNT(WORD handle);
// 43: the hot key and hit count of a handle.
WINAPI_EXPORT BOOL WINAPI ORVAKWGETHOTKEYINFO(WORD handle, LPDWORD hotKey, LPWORD hitCount);
// 44: milliseconds since the last key the watcher saw (or since its last reset); `reserved` must be 0.
WINAPI_EXPORT DWORD WINAPI ORVAKWGETACTIVITYTICKCOUNT(WORD reserved);
// 45-47: Ctrl+Alt+Del handling and mouse tracking inside DOS windows: flags kept and reported, no effect.
WINAPI_EXPORT BOOL WINAPI ORVAKWENABLECAD(BOOL enable);
WINAPI_EXPORT DWORD WINAPI ORVAKWGETCADHOTKEY(void);
WINAPI_EXPORT BOOL WINAPI ORVAKWENABLEMOUSETRACKING(BOOL enable);
// 48, 49: the error of the last failed watcher call.
WINAPI_EXPORT WORD WINAPI ORVAKWGETLASTERROR(WORD reserved);
WINAPI_EXPORT void WINAPI ORVAKWRESETLASTERROR(void);
// 51: the activity time starts again from now.
WINAPI_EXPORT void WINAPI ORVAKWRESETACTIVITYTICKCOUNT(void);

// ---- Ordinals --------------------------------------------------------------------------------------------

struct HookOrdinalEntry {
    WORD ordinal;
    const char* name;
    void* function;
};
// The exports in ordinal order, ended by an entry with ordinal 0.
WINAPI_EXPORT const HookOrdinalEntry* WINAPI HookOrdinalTable(void);

// ---- Test support ----------------------------------------------------------------------------------------

WINAPI_EXPORT WORD WINAPI HookTestClientCount(void);  // registrations not yet released
// Whether a WIN.INI change callback is registered in the current session.
WINAPI_EXPORT BOOL WINAPI HookTestIsWinIniCallback(ORVAWININICHANGEPROC callback);
WINAPI_EXPORT BOOL WINAPI HookTestJournalRunning(void);

#endif  // ORVA_ORVAHOOK_H
