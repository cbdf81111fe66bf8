// The per-session state of the window manager, the window tree and its geometry helpers.
#include <algorithm>
#include <optional>

#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// Windows 3.1 metrics of a VGA screen; the screen, icon and cursor sizes come from the machine.
void setDefaultMetrics(UserState& s, const kernel::MachineConfig& machine) {
    // The screen size is the machine's own, while the bar, frame and caption sizes are fixed, so a
    // bigger screen does not scale them.
    const int width = machine.screenWidth, height = machine.screenHeight;
    auto& m = s.metrics;
    m[SM_CXSCREEN] = width;
    m[SM_CYSCREEN] = height;
    m[SM_CXVSCROLL] = 17;
    m[SM_CYHSCROLL] = 17;
    m[SM_CYCAPTION] = 20;
    m[SM_CXBORDER] = 1;
    m[SM_CYBORDER] = 1;
    m[SM_CXDLGFRAME] = 4;
    m[SM_CYDLGFRAME] = 4;
    m[SM_CYVTHUMB] = 17;
    m[SM_CXHTHUMB] = 17;
    m[SM_CXICON] = machine.iconSize;
    m[SM_CYICON] = machine.iconSize;
    m[SM_CXCURSOR] = machine.cursorSize;
    m[SM_CYCURSOR] = machine.cursorSize;
    m[SM_CYMENU] = 18;
    m[SM_CXFULLSCREEN] = width;
    // The screen height less the 20 pixels that SM_CYCAPTION also has: 480 gives 460.
    m[SM_CYFULLSCREEN] = height - 20;
    m[SM_MOUSEPRESENT] = 1;
    m[SM_CYVSCROLL] = 17;
    m[SM_CXHSCROLL] = 17;
    m[SM_CXMIN] = 100;
    m[SM_CYMIN] = 27;
    m[SM_CXSIZE] = 18;
    m[SM_CYSIZE] = 18;
    m[SM_CXFRAME] = 4;
    m[SM_CYFRAME] = 4;
    m[SM_CXMINTRACK] = 100;
    m[SM_CYMINTRACK] = 27;
    m[SM_CXDOUBLECLK] = 4;
    m[SM_CYDOUBLECLK] = 4;
    m[SM_CXICONSPACING] = 75;
    m[SM_CYICONSPACING] = 72;
}

constexpr COLORREF rgb(int r, int g, int b) {
    // Red goes in the low byte and blue in the third, so rgb(0, 0, 128) is 0x800000. Each part has
    // to be 0 to 255 already, since nothing is masked here and a larger one would spill into the
    // next colour.
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

// The "Windows Default" colour scheme.
void setDefaultColours(UserState& s) {
    auto& c = s.sysColors;
    c[COLOR_SCROLLBAR] = rgb(192, 192, 192);
    c[COLOR_BACKGROUND] = rgb(192, 192, 192);
    c[COLOR_ACTIVECAPTION] = rgb(0, 0, 128);
    c[COLOR_INACTIVECAPTION] = rgb(255, 255, 255);
    c[COLOR_MENU] = rgb(255, 255, 255);
    c[COLOR_WINDOW] = rgb(255, 255, 255);
    c[COLOR_WINDOWFRAME] = rgb(0, 0, 0);
    c[COLOR_MENUTEXT] = rgb(0, 0, 0);
    c[COLOR_WINDOWTEXT] = rgb(0, 0, 0);
    c[COLOR_CAPTIONTEXT] = rgb(255, 255, 255);
    c[COLOR_ACTIVEBORDER] = rgb(192, 192, 192);
    c[COLOR_INACTIVEBORDER] = rgb(192, 192, 192);
    c[COLOR_APPWORKSPACE] = rgb(255, 255, 255);
    c[COLOR_HIGHLIGHT] = rgb(0, 0, 128);
    c[COLOR_HIGHLIGHTTEXT] = rgb(255, 255, 255);
    c[COLOR_BTNFACE] = rgb(192, 192, 192);
    c[COLOR_BTNSHADOW] = rgb(128, 128, 128);
    c[COLOR_GRAYTEXT] = rgb(128, 128, 128);
    c[COLOR_BTNTEXT] = rgb(0, 0, 0);
    c[COLOR_INACTIVECAPTIONTEXT] = rgb(0, 0, 0);
    c[COLOR_BTNHIGHLIGHT] = rgb(255, 255, 255);
}

// "R G B": three numbers from 0 to 255 and nothing else.
std::optional<COLORREF> parseColour(const char* text) {
    int parts[3];
    const char* p = text;
    // Each turn skips blanks, needs at least one digit and then reads the whole number. "0 0 128"
    // passes; "12 34" fails on the third turn, where the text has ended.
    for (int& part : parts) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p < '0' || *p > '9') return std::nullopt;
        part = 0;
        while (*p >= '0' && *p <= '9') {
            part = part * 10 + (*p++ - '0');
            // Tested after every digit, so a long run of digits cannot overflow the int: part is
            // at most 255 before a digit is added, hence at most 2559 after it.
            if (part > 255) return std::nullopt;
        }
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    // After the third number only blanks may follow, so "1 2 3 4" is refused as a whole.
    if (*p) return std::nullopt;
    return rgb(parts[0], parts[1], parts[2]);
}

// The colours the user chose, from WIN.INI's [colors] by the names the system writes there; a missing or
// malformed value keeps the default.
void readColours(UserState& s) {
    static const struct {
        const char* key;
        int index;
    } kNames[] = {{"Background", COLOR_BACKGROUND},
                  {"AppWorkspace", COLOR_APPWORKSPACE},
                  {"Window", COLOR_WINDOW},
                  {"WindowText", COLOR_WINDOWTEXT},
                  {"Menu", COLOR_MENU},
                  {"MenuText", COLOR_MENUTEXT},
                  {"ActiveTitle", COLOR_ACTIVECAPTION},
                  {"InactiveTitle", COLOR_INACTIVECAPTION},
                  {"TitleText", COLOR_CAPTIONTEXT},
                  {"ActiveBorder", COLOR_ACTIVEBORDER},
                  {"InactiveBorder", COLOR_INACTIVEBORDER},
                  {"WindowFrame", COLOR_WINDOWFRAME},
                  {"Scrollbar", COLOR_SCROLLBAR},
                  {"ButtonFace", COLOR_BTNFACE},
                  {"ButtonShadow", COLOR_BTNSHADOW},
                  {"ButtonText", COLOR_BTNTEXT},
                  {"GrayText", COLOR_GRAYTEXT},
                  {"Hilight", COLOR_HIGHLIGHT},
                  {"HilightText", COLOR_HIGHLIGHTTEXT},
                  {"InactiveTitleText", COLOR_INACTIVECAPTIONTEXT},
                  {"ButtonHilight", COLOR_BTNHIGHLIGHT}};
    for (const auto& name : kNames) {
        char value[64];
        // The returned length leaves out the terminating null, so a value cut to fit the 64 bytes
        // reports 63. A value of exactly 63 characters looks the same and is skipped too.
        const int length = GetProfileString("colors", name.key, "", value, sizeof value);
        if (length >= int(sizeof value) - 1) continue;  // cut short: not a colour
        if (const std::optional<COLORREF> colour = parseColour(value))
            s.sysColors[size_t(name.index)] = *colour;
    }
}

// The windows, timers, hooks and pending sends of a task that ends.
void taskEnded(HTASK task) {
    // The task stays marked as the exiting one through the whole clean-up, so the DestroyWindow
    // calls below run with that mark set; it is cleared only at the end.
    UserState& s = state();
    setExitingTask(task);
    // The handles are collected before anything is destroyed, because DestroyWindow can change
    // s.windows and so upset a loop that is still walking it. Top-level windows go first and take
    // their own children with them, which leaves little for the second pass.
    std::vector<HWND> mine;
    for (auto& [handle, w] : s.windows) {
        if (w->task == task && w->handle != s.desktop && isTopLevel(*w)) mine.push_back(w->handle);
    }
    for (HWND h : mine)
        DestroyWindow(h);
    // Child windows of this task under windows of other tasks.
    mine.clear();
    for (auto& [handle, w] : s.windows) {
        if (w->task == task && w->handle != s.desktop) mine.push_back(w->handle);
    }
    for (HWND h : mine)
        DestroyWindow(h);
    std::erase_if(s.timers, [&](const Timer& t) { return t.task == task; });
    std::erase_if(s.hooks, [&](const Hook& h) { return h.task == task; });
    // Looked up with find, as queueOf would create a queue for a task that has none.
    auto it = s.queues.find(task);
    if (it != s.queues.end()) {
        for (SentMessage* m : it->second.sent) {
            // Senders still waiting on this task would otherwise wait for a reply that cannot
            // come. They are released before the erase, since the list of sends lives in the
            // queue.
            m->replied = true;
            wakeTask(m->sender);
        }
        s.queues.erase(it);
    }
    // Sends this task was waiting on are answered with 0 by the sender's own unwinding.
    if (s.activeTask == task) s.activeTask = 0;
    setExitingTask(0);
}

}  // namespace

// The defaults have to be in place before readColours, which overwrites only the colours it can
// parse. The helpers get this object by reference, and the two handlers call state() when they run
// instead of capturing it.
UserState::UserState() {
    kernel::Session* session = kernel::Session::current();
    const auto& machine = session->machine();
    setDefaultMetrics(*this, machine);
    setDefaultColours(*this);
    readColours(*this);
    cursorPos = {int16_t(machine.screenWidth / 2), int16_t(machine.screenHeight / 2)};
    session->scheduler().addExitListener([](HTASK task) { taskEnded(task); });
    session->scheduler().addIdleHandler([] {
        UserState& s = state();
        kernel::SessionClock& clock = kernel::Session::current()->clock();
        const DWORD now = clock.ticksMs();
        bool due = false;
        DWORD earliest = 0;
        bool any = false;
        for (const Timer& t : s.timers) {
            // The unsigned difference keeps working when the millisecond count wraps: due
            // 0xFFFFFFFE and now 5 differ by 7, so the timer is due. With due 100 and now 40 the
            // difference is above 0x80000000, so it is not.
            if (DWORD(now - t.due) < 0x80000000u) due = true;
            // For a timer already due this wraps to a huge number, which does no harm because
            // earliest is used only when none is due.
            const DWORD wait = t.due - now;
            // The first timer sets earliest whatever its wait; without the any flag the initial 0
            // would always win.
            if (!any || wait < earliest) earliest = wait;
            any = true;
        }
        // Every task waits: a virtual clock moves on to the next timer, as if the user sat and waited.
        if (!due && any && clock.isVirtual()) clock.advance(earliest);
        // With no timers there is nothing to wake. With timers the answer is true even if a real
        // clock has not reached the first of them yet.
        if (!any) return false;
        wakeTasksWithDueTimers();
        return true;
    });
}

UserState::~UserState() = default;

UserState& state() {
    // A current session is a precondition here; find and outsideSession test for one first.
    static_assert(sizeof(HWND) == 2);
    UserState& s = kernel::Session::current()->state<UserState>();
    if (!s.initialised) {
        // Set before the classes are registered, so a call to state() made during registration
        // does not start it again.
        s.initialised = true;
        registerSystemClasses(s);
    }
    return s;
}

bool outsideSession() {
    return kernel::Session::current() == nullptr;
}

// Every export that takes a window looks it up here first, so outside a session it finds none and fails.
Window* find(HWND hwnd) {
    // The session test has to come before state(), which dereferences the session. The returned
    // pointer belongs to the map, so it is good only while the window stays in it.
    if (hwnd == 0 || !kernel::Session::current()) return nullptr;
    UserState& s = state();
    auto it = s.windows.find(hwnd.value);
    return it == s.windows.end() ? nullptr : it->second.get();
}

TaskQueue& queueOf(HTASK task) {
    // A task without a queue gets an empty one here, so this never fails, but asking is enough to
    // add an entry.
    return state().queues[task];
}

HTASK currentTask() {
    return kernel::currentTask();
}

bool isTopLevel(const Window& w) {
    return w.parent == state().desktop;
}

Window* topLevelOf(Window* w) {
    UserState& s = state();
    // The walk stops just below the desktop, or at a window without a parent, which is returned
    // itself. A null window, or a parent that cannot be found, gives null.
    while (w && w->parent != s.desktop && w->parent != 0)
        w = find(w->parent);
    return w;
}

Box windowScreenRect(const Window& w) {
    Box r = w.rect;
    const Window* p = find(w.parent);
    while (p) {
        // A window's rect is relative to its parent's client area, and client is relative to its
        // own window's corner, so each ancestor adds both. A child at (10, 10) in a parent at
        // (100, 50) whose client starts at (4, 24) lands at (114, 84), with the desktop at the
        // origin.
        r = r.offset(p->rect.left + p->client.left, p->rect.top + p->client.top);
        p = find(p->parent);
    }
    return r;
}

Box clientScreenRect(const Window& w) {
    Box outer = windowScreenRect(w);
    return w.client.offset(outer.left, outer.top);
}

bool reallyVisible(const Window& w) {
    const Window* p = &w;
    while (p) {
        // One hidden ancestor hides everything under it, the desktop included in the test.
        if (!(p->style & WS_VISIBLE)) return false;
        p = find(p->parent);
    }
    return true;
}

bool onScreen(const Window& w) {
    if (!reallyVisible(w)) return false;
    // Starts at the parent, so a minimised window still counts as on screen itself, while whatever
    // lies inside it does not.
    for (const Window* p = find(w.parent); p; p = find(p->parent))
        if (p->style & WS_MINIMIZE) return false;
    return true;
}

Region visibleRegion(const Window& w, bool clientOnly) {
    UserState& s = state();
    if (!onScreen(w)) return {};
    Box screen{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
    Region r(intersect(clientOnly ? clientScreenRect(w) : windowScreenRect(w), screen));
    // Children clip their own client area out when the window asks for it; an icon shows none of them.
    if (w.style & WS_CLIPCHILDREN || clientOnly) {
        if ((w.style & WS_CLIPCHILDREN) && !(w.style & WS_MINIMIZE)) {
            for (HWND c : w.children) {
                const Window* child = find(c);
                // The child's whole window rectangle is taken out, frame included; hidden children
                // take nothing.
                if (child && (child->style & WS_VISIBLE)) r.subtract(windowScreenRect(*child));
            }
        }
    }
    // Each level up: clipped to the parent's client area, less the siblings above that clip it.
    const Window* level = &w;
    // The first turn deals with the window's own siblings, later turns with those of its
    // ancestors, because a window lying over an ancestor covers this one as well.
    while (level && level->parent != 0) {
        const Window* parent = find(level->parent);
        if (!parent) break;
        if (parent->handle != s.desktop) r.intersect(clientScreenRect(*parent));
        // Top-level windows always clip one another; deeper ones do so only with WS_CLIPSIBLINGS.
        const bool clipsSiblings = parent->handle == s.desktop || (level->style & WS_CLIPSIBLINGS);
        if (clipsSiblings) {
            for (HWND sib : parent->children) {
                // The children are listed from the front backwards, so only those before this one
                // lie above it: with A, B, C and B as the level, just A is subtracted.
                if (sib == level->handle) break;
                const Window* above = find(sib);
                if (above && (above->style & WS_VISIBLE)) r.subtract(windowScreenRect(*above));
            }
        }
        level = parent;
    }
    return r;
}

void wakeTask(HTASK task) {
    if (task == 0) return;
    kernel::Session::current()->scheduler().wake(task);
}

// At 200000 entries the older 100000 go in one step, so the costly move of the rest happens once
// in 100000 messages, not at each one.
void logMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
    UserState& s = state();
    if (!s.logging) return;
    // A long session keeps the latest messages only.
    if (s.log.size() >= 200000) s.log.erase(s.log.begin(), s.log.begin() + 100000);
    s.log.push_back({hwnd, message, wParam, lParam, sent, currentTask()});
}

const std::vector<LoggedMessage>& messageLog() {
    // This is the live log, not a copy: the next logged message or clearMessageLog can invalidate
    // iterators into it.
    return state().log;
}

void clearMessageLog() {
    state().log.clear();
}

const std::vector<UINT>& beeps() {
    return state().beeps;
}

const std::vector<std::pair<HWND, BOOL>>& flashes() {
    return state().flashes;
}

bool exitRequested() {
    return state().exitRequested;
}

}  // namespace orva::user
