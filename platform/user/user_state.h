// The window manager's per-session state: classes, windows, task queues, focus, capture, timers, hooks.
// Internal to platform/user; other parts of the platform and the test driver use user_internal.h.
#ifndef ORVA_USER_USER_STATE_H
#define ORVA_USER_USER_STATE_H

#include <windows.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "region.h"
#include "user_internal.h"

namespace orva::kernel {
struct ModuleDescriptor;
}

namespace orva::user {

enum class ClassScope { Local, Global, System };

struct WindowClass {
    std::string name;
    ATOM atom = 0;  // integer class atom (MAKEINTATOM names) or 0
    ClassScope scope = ClassScope::Local;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    // The module a local class belongs to (every instance of it shares the class); null when the
    // instance is no module's, and the class is then the instance's alone.
    const kernel::ModuleDescriptor* module = nullptr;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    LPCSTR menuName = nullptr;
    std::string menuNameText;  // copy of a string menu name
    std::vector<uint8_t> extra;
    int windows = 0;  // windows of the class alive
    HLOCAL heapBlock = 0;
};

struct Property {
    std::string name;  // empty for an atom name
    ATOM atom = 0;
    HANDLE data = 0;
};

// The range, position and arrow states of one scroll bar, and what the mouse is doing to it.
struct ScrollBarState {
    int min = 0, max = 100, pos = 0;
    UINT disabledArrows = 0;  // ESB_DISABLE_ flags
    int pressedPart = 0;      // the part held down (ScrollPart), drawn pressed
    int dragThumb = -1;       // while the thumb is dragged: its offset along the bar, in pixels
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;  // 0 for the desktop; the desktop for top-level windows
    HWND owner = 0;
    std::vector<HWND> children;  // Z order, topmost first
    Box rect;                    // window rectangle in the parent's client coordinates
    Box client;                  // client rectangle in window coordinates
    std::string text;
    WORD id = 0;
    HMENU menu = 0;
    HINSTANCE instance = 0;
    HTASK task = 0;
    std::vector<uint8_t> extra;
    std::vector<Property> props;
    HLOCAL heapBlock = 0;

    bool created = false;     // WM_CREATE returned
    bool ncActive = false;    // the frame is drawn active (WM_NCACTIVATE)
    bool destroying = false;  // DestroyWindow under way
    bool redraw = true;       // WM_SETREDRAW
    Region update;            // screen coordinates
    bool erase = false;
    bool ncPaint = false;
    bool internalPaint = false;

    Box normalRect;  // restored placement, parent client coordinates
    bool hasNormalRect = false;
    POINT iconPos{-1, -1};
    bool restoreToMaximized = false;
    HWND lastActivePopup = 0;
    bool hiddenWithOwner = false;  // ShowOwnedPopups(FALSE) hid it
    bool sizeMovePending = false;  // an overlapped window gets WM_SIZE and WM_MOVE when first shown
    HCURSOR dragIcon = 0;
    ScrollBarState hscroll, vscroll;  // the window's own bars (WS_HSCROLL, WS_VSCROLL)
};

// A message sent from one task to a window of another; lives on the sender's stack.
struct SentMessage {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HTASK sender = 0;
    LRESULT result = 0;
    bool replied = false;
};

struct TaskQueue {
    std::deque<MSG> posted;
    size_t capacity = 8;
    std::deque<MSG> input;
    std::deque<SentMessage*> sent;
    std::vector<SentMessage*> receiving;  // sends being handled, innermost last
    std::vector<SentMessage*> awaiting;   // sends of this task to others waiting for a reply, innermost last
    int sendDepthSameTask = 0;            // same-task sends under way (InSendMessage stays FALSE for them)
    bool quit = false;
    int quitCode = 0;
    // Yielded in PeekMessage and not blocked since: a polling loop still running, so the task has work.
    bool polling = false;
    MSG last{};
};

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    HTASK task = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    DWORD due = 0;  // tick count
};

struct Hook {
    HHOOK handle = 0;
    int kind = 0;
    HOOKPROC proc = nullptr;
    HTASK task = 0;  // 0: the whole session
};

struct ClipboardEntry {
    UINT format = 0;
    HANDLE data = 0;
};

struct UserState {
    UserState();
    ~UserState();
    UserState(const UserState&) = delete;
    UserState& operator=(const UserState&) = delete;

    bool initialised = false;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<uint16_t, std::unique_ptr<Window>> windows;
    uint16_t nextHandle = 0x0100;
    HWND desktop = 0;
    std::map<HTASK, TaskQueue> queues;

    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    HTASK activeTask = 0;
    std::array<BYTE, 256> keyState{};
    std::array<BYTE, 256> asyncKeyState{};
    std::array<BYTE, 256> asyncPressed{};
    POINT cursorPos{};
    HCURSOR cursor = 0;
    int cursorShowCount = 0;
    UINT doubleClickTime = 500;
    struct {
        HWND hwnd = 0;
        UINT message = 0;
        DWORD time = 0;
        POINT pt{};
        bool valid = false;
    } lastClick;

    std::array<int, SM_CMETRICS> metrics{};
    std::array<COLORREF, COLOR_COUNT> sysColors{};

    std::vector<Timer> timers;
    UINT nextTimerId = 1;

    std::vector<Hook> hooks;
    uint16_t nextHook = 1;

    struct {
        HWND owner = 0;
        HWND openBy = 0;
        bool open = false;
        HTASK openTask = 0;
        std::vector<ClipboardEntry> entries;
    } clipboard;

    struct {
        HWND hwnd = 0;
        int width = 0, height = 0;
        POINT pos{};
        int hideCount = 1;
        UINT blinkMs = 530;
    } caret;

    std::vector<LoggedMessage> log;
    bool logging = true;
    std::vector<UINT> beeps;
    std::vector<std::pair<HWND, BOOL>> flashes;
    std::vector<std::string> failingClasses;
    std::vector<UINT> exitCalls;
    bool exitRequested = false;
    UINT exitCode = 0;

    std::vector<HCURSOR> systemCursors;  // indexes of kSystemCursorIds

    int cascadeCount = 0;  // default-position top-level windows placed so far (the cascade steps through 8)
    HTASK exitingTask =
        0;  // the task whose windows are being destroyed at its end (set by the exit listener)
};

// The session's USER state; only on a thread of a session.
UserState& state();
// True on a thread of no session. An export that reads the state before any window lookup (find fails
// there on its own) returns its failure value first: 0, FALSE or null as its Win16 contract has it.
bool outsideSession();
// The window of a handle, or null for 0, a dead or never-used handle.
Window* find(HWND hwnd);
TaskQueue& queueOf(HTASK task);
HTASK currentTask();

// Classes
std::shared_ptr<WindowClass> findClass(LPCSTR name, HINSTANCE instance);
ATOM registerClass(const WNDCLASS* wc, ClassScope scope);
// Registers the dialog class (#32770) as a system class; called with the desktop, safe to call again.
void registerDialogClass();
// Dialog units (dialog_units.cpp): the base units of a font (x the average width, y the height), and a
// rectangle of dialog units in pixels.
POINT fontBaseUnits(HFONT font);
RECT dialogUnitsToPixels(POINT base, const RECT& units);
// The base units of a dialog: those of its own font, else the system font's (dialog.cpp).
POINT dialogBaseUnits(HWND dialog);
HWND createWindow(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Window tree helpers.
bool isTopLevel(const Window& w);
Window* topLevelOf(Window* w);
Box windowScreenRect(const Window& w);
Box clientScreenRect(const Window& w);
bool reallyVisible(const Window& w);  // the window and all its ancestors are visible
// Visible, and not inside an icon: the children of a minimized window are not shown while it is an icon.
bool onScreen(const Window& w);
// Screen pixels of the window (client only or the whole window) that nothing covers.
Region visibleRegion(const Window& w, bool clientOnly);

// Calls a window's procedure for a message, in the current task (hooks and the log included).
LRESULT callWindowProcedure(Window& w, UINT message, WPARAM wParam, LPARAM lParam, bool sent = true);
// Sends a message (across tasks when needed); 0 when the window is gone.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to a task's queue; false when full.
bool post(HTASK task, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void postInput(HTASK task, const MSG& msg);
// One retrieval attempt in the Win16 order (sent messages are served first).
bool peekOnce(MSG* out, HWND filter, UINT first, UINT last, bool remove);
// While a task's windows are destroyed at its end, its sends to other tasks return 0 at once.
void setExitingTask(HTASK task);
void wakeTask(HTASK task);
void logMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool sent);

// Hooks
LRESULT callHooks(int kind, int code, WPARAM wParam, LPARAM lParam, bool& called);
bool hasHook(int kind);

// Focus and activation
void activateWindow(HWND hwnd, WORD how, bool bringToTop);
void setFocusWindow(HWND hwnd);
// Picks another window to activate when `leaving` is hidden, minimized or destroyed.
void activateOtherThan(HWND leaving);
void windowGone(Window& w);  // focus, capture, activation cleanup before destruction

// Window states (winpos.cpp)
// Sizeable and overlapped windows are asked their limits (WM_GETMINMAXINFO) when created and sized.
bool hasSizeLimits(const Window& w);
// The limits a window answers, from defaults maximized over its parent's client area (the screen for a
// top-level window) with the frame outside.
MINMAXINFO queryMinMaxInfo(HWND hwnd);
WORD sizeType(const Window& w);  // the SIZE_ code of WM_SIZE for the window's state
// WM_SIZE and WM_MOVE for the window's present client area.
void sendSizeAndMove(Window& w);
// A window created with WS_MINIMIZE or WS_MAXIMIZE takes the state (HCBT_MINMAX first) before any show.
void applyCreationState(HWND hwnd, DWORD style);

// Geometry and painting
void invalidate(Window& w, const Region& screenArea, bool erase, bool children);
void invalidateWhole(Window& w, bool erase);
struct VisibilitySnapshot {
    std::vector<std::pair<HWND, Region>> regions;
};
VisibilitySnapshot snapshotVisibility();
void exposeChanges(const VisibilitySnapshot& before, HWND movedWindow);
bool paintPending(const Window& w);
void ncHitMetrics(const Window& w, int& frameX, int& frameY, int& caption);
Box computeClient(const Window& w, const Box& windowRectLocal);
LRESULT defaultHitTest(Window& w, POINT screen);
void drawNonClient(Window& w);
// Starts the task list SYSTEM.INI [boot] taskman.exe names (Ctrl+Esc, the desktop's double click,
// SC_TASKLIST); a task list already running brings itself forward when started again.
void startTaskList();
void paintDesktop(Window& desktop, HDC dc);
Box iconTitleArea(const Window& w);
void repaintIconTitle(const Window& w);  // a top-level icon's title, which the desktop draws
HBRUSH sysColorBrush(int index);

// Scroll bars (scrollbars.cpp): the parts of a bar, their drawing and the mouse tracking shared by the
// window's own bars and the "ScrollBar" control. `bar` boxes are in the coordinates of `dc` or of the
// window the mouse points are given in.
enum ScrollPart { ScrollNone = 0, ScrollLineUp, ScrollLineDown, ScrollPageUp, ScrollPageDown, ScrollThumb };
struct ScrollParts {
    Box lineUp, lineDown, pageUp, pageDown, thumb;  // the thumb is empty when the bar shows none
    int trackStart = 0;                             // where the thumb's offset counts from
    int travel = 0;                                 // how far the thumb can move
};
ScrollParts scrollPartsOf(const Box& bar, bool vertical, const ScrollBarState& s);
ScrollPart scrollPartAt(const Box& bar, bool vertical, const ScrollBarState& s, int x, int y);
// Draws a bar; `shaft` fills the page areas (nonclient.cpp).
void drawScrollBar(HDC dc, const Box& bar, bool vertical, const ScrollBarState& s, bool enabled,
                   HBRUSH shaft);
// The window's own bar box in window coordinates (empty when the window has none).
Box windowScrollBarBox(const Window& w, bool vertical);
// Redraws the window's own bars in its frame.
void drawWindowScrollBars(Window& w);
// Runs the mouse loop over a window's own bar after a press at a screen point (what DefWindowProc does
// for WM_SYSCOMMAND SC_VSCROLL and SC_HSCROLL).
void trackWindowScrollBar(HWND hwnd, bool vertical, POINT screen);

// Timers
bool dueTimer(HTASK task, HWND filter, MSG& out, bool remove);
void wakeTasksWithDueTimers();

// System classes: the desktop, icon titles.
void registerSystemClasses(UserState& s);

}  // namespace orva::user

#endif
