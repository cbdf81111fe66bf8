// The menu loop: pop-up windows for open menus, the selection moved by mouse and keyboard, mnemonics, and
// the command posted to the owner when an item is chosen. TrackPopupMenu and the menu bar (with the system
// menu in front of its items) share it. It runs in the owner's task and takes that task's input.
#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <optional>

#include "kernel/session.h"
#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {
namespace {

constexpr const char* kPopupClass = "#32768";

struct Level {
    HMENU menu = 0;
    HWND window = 0;  // the pop-up's window; 0 for the bar
    int selected = -1;
    Box screen;  // where the pop-up is on the screen
};

// The loop of the current session (one at a time: a menu loop is modal for the session's user).
struct Tracker {
    bool active = false;
    HWND owner = 0;
    bool bar = false;      // level 0 is the bar of the owner
    HMENU systemMenu = 0;  // shown in front of the bar's items
    std::vector<Level> levels;
    bool rightButton = false;
    bool altAlone = false;              // Alt is down and no other key came since it went down
    std::array<BYTE, 256> keysAtAlt{};  // the keyboard state when Alt went down
    bool done = false;
    std::optional<std::pair<UINT, bool>> chosen;  // command, from the system menu
};

POINT pointAt(int x, int y) {
    return POINT{int16_t(x), int16_t(y)};
}

Tracker& tracker() {
    return kernel::Session::current()->state<Tracker>();
}

LRESULT CALLBACK popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (Menu* m = findMenu(HMENU(GetWindowWord(hwnd, 0)))) {
            RECT client;
            GetClientRect(hwnd, &client);
            drawPopup(*m, dc, Box::of(client));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void registerPopupClass() {
    if (findClass(kPopupClass, 0)) return;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.cbWndExtra = 2;
    wc.lpszClassName = kPopupClass;
    registerClass(&wc, ClassScope::System);
}

// The entries of a level: for the bar, the system menu (if any) comes first.
int entryCount(const Tracker& t, size_t level) {
    const Menu* m = findMenu(t.levels[level].menu);
    const int items = m ? int(m->items.size()) : 0;
    return (level == 0 && t.bar && t.systemMenu) ? items + 1 : items;
}

// The item of an entry, null for the system menu's own entry on the bar.
MenuItem* entryItem(Tracker& t, size_t level, int entry) {
    Menu* m = findMenu(t.levels[level].menu);
    if (level == 0 && t.bar && t.systemMenu) --entry;
    if (!m || entry < 0 || size_t(entry) >= m->items.size()) return nullptr;
    return &m->items[size_t(entry)];
}

HMENU entryPopup(Tracker& t, size_t level, int entry) {
    if (level == 0 && t.bar && t.systemMenu && entry == 0) return t.systemMenu;
    MenuItem* item = entryItem(t, level, entry);
    return (item && (item->flags & MF_POPUP)) ? HMENU(item->id) : HMENU();
}

bool isSystemLevel(const Tracker& t, size_t level) {
    return t.bar && t.systemMenu && level >= 1 && t.levels[1].menu == t.systemMenu;
}

void redrawLevel(Tracker& t, size_t level) {
    if (t.levels[level].window) {
        InvalidateRect(t.levels[level].window, nullptr, FALSE);
        UpdateWindow(t.levels[level].window);
        return;
    }
    Window* w = find(t.owner);
    Menu* m = findMenu(t.levels[level].menu);
    if (!w || !m || m->barArea.empty()) return;
    HDC dc = GetWindowDC(t.owner);
    drawMenuBar(*w, dc, m->barArea);
    ReleaseDC(t.owner, dc);
}

void select(Tracker& t, size_t level, int entry) {
    Level& l = t.levels[level];
    if (l.selected == entry) return;
    if (MenuItem* old = entryItem(t, level, l.selected)) old->hilite = false;
    l.selected = entry;
    MenuItem* item = entryItem(t, level, entry);
    if (item) item->hilite = true;
    redrawLevel(t, level);
    const bool system = isSystemLevel(t, level) || (level == 0 && t.bar && t.systemMenu && entry == 0);
    UINT flags = 0, id = 0;
    if (item) {
        flags = UINT(item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR));
        id = item->id;
    } else if (system) {
        flags = MF_POPUP;
        id = UINT(t.systemMenu);
    }
    if (entry >= 0)
        send(t.owner, WM_MENUSELECT, id, MAKELPARAM(flags | (system ? MF_SYSMENU : 0), UINT(l.menu)));
}

void closeFrom(Tracker& t, size_t level) {
    while (t.levels.size() > level) {
        Level& l = t.levels.back();
        if (MenuItem* item = entryItem(t, t.levels.size() - 1, l.selected)) item->hilite = false;
        if (l.window) DestroyWindow(l.window);
        t.levels.pop_back();
    }
}

// Where a pop-up opened from an entry goes: under a bar item, beside a pop-up item.
POINT popupOrigin(Tracker& t, size_t level, int entry) {
    const Level& l = t.levels[level];
    if (l.window) {
        MenuItem* item = entryItem(t, level, entry);
        return item ? pointAt(l.screen.left + item->rect.right, l.screen.top + item->rect.top - 1)
                    : pointAt(l.screen.left, l.screen.top);
    }
    Window* w = find(t.owner);
    const Box win = w ? windowScreenRect(*w) : Box{};
    if (t.systemMenu && entry == 0) {
        // Under the system menu box at the caption's left.
        int frameX = 0, frameY = 0, caption = 0;
        if (w) ncHitMetrics(*w, frameX, frameY, caption);
        return pointAt(win.left + frameX, win.top + frameY + caption - 1);
    }
    Menu* m = findMenu(l.menu);
    MenuItem* item = entryItem(t, level, entry);
    if (!m || !item) return pointAt(win.left, win.top);
    return pointAt(win.left + m->barArea.left + item->rect.left,
                   win.top + m->barArea.top + item->rect.bottom);
}

bool openPopup(Tracker& t, HMENU popup, POINT at, UINT align, int index, bool system) {
    Menu* m = findMenu(popup);
    if (!m) return false;
    send(t.owner, WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(index, system ? 1 : 0));
    m = findMenu(popup);  // the owner may have changed or destroyed it
    if (!m) return false;
    registerPopupClass();
    const SIZE size = layoutPopup(*m);
    int x = at.x, y = at.y;
    if (align & TPM_CENTERALIGN) x -= size.cx / 2;
    if (align & TPM_RIGHTALIGN) x -= size.cx;
    // Kept on the screen.
    const auto& metrics = state().metrics;
    x = std::max(0, std::min(x, metrics[SM_CXSCREEN] - size.cx));
    y = std::max(0, std::min(y, metrics[SM_CYSCREEN] - size.cy));
    HWND wnd = createWindow(0, kPopupClass, "", WS_POPUP, x, y, size.cx, size.cy, t.owner, 0, 0, nullptr);
    if (!wnd) return false;
    SetWindowWord(wnd, 0, WORD(popup));
    SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(wnd);
    t.levels.push_back({popup, wnd, -1, {x, y, x + size.cx, y + size.cy}});
    return true;
}

void openEntry(Tracker& t, size_t level, int entry, bool selectFirst);

int nextEntry(Tracker& t, size_t level, int from, int step) {
    const int count = entryCount(t, level);
    if (count == 0) return -1;
    int e = from;
    for (int tries = 0; tries < count; ++tries) {
        e = e < 0 ? (step > 0 ? 0 : count - 1) : (e + step + count) % count;
        const MenuItem* item = entryItem(t, level, e);
        if (!item || !(item->flags & MF_SEPARATOR)) return e;
    }
    return -1;
}

// The system menu's items follow the window's state: Restore only for an icon or a maximized window, Move
// and Size not for a maximized one, Minimize and Maximize only when the window has the box and is not so.
void updateSystemMenu(HWND hwnd, HMENU sys) {
    const Window* w = find(hwnd);
    if (!w) return;
    const DWORD style = w->style;
    const bool minimized = style & WS_MINIMIZE, maximized = style & WS_MAXIMIZE;
    auto set = [&](UINT command, bool on) { EnableMenuItem(sys, command, on ? MF_ENABLED : MF_GRAYED); };
    set(SC_RESTORE, minimized || maximized);
    set(SC_MOVE, !maximized);
    set(SC_SIZE, (style & WS_THICKFRAME) && !minimized && !maximized);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
}

void openEntry(Tracker& t, size_t level, int entry, bool selectFirst) {
    closeFrom(t, level + 1);
    select(t, level, entry);
    const HMENU popup = entryPopup(t, level, entry);
    if (!popup) return;
    MenuItem* item = entryItem(t, level, entry);
    if (item && (item->flags & (MF_GRAYED | MF_DISABLED))) return;
    const bool system = t.bar && t.systemMenu && popup == t.systemMenu;
    if (system) updateSystemMenu(t.owner, popup);
    const int index = (level == 0 && t.bar && t.systemMenu) ? entry - 1 : entry;
    if (openPopup(t, popup, popupOrigin(t, level, entry), 0, std::max(index, 0), system) && selectFirst)
        select(t, level + 1, nextEntry(t, level + 1, -1, 1));
}

void choose(Tracker& t, size_t level, int entry) {
    MenuItem* item = entryItem(t, level, entry);
    if (!item) {
        openEntry(t, level, entry, true);
        return;
    }
    if (item->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) return;  // a disabled item does nothing
    if (item->flags & MF_POPUP) {
        openEntry(t, level, entry, true);
        return;
    }
    t.chosen = std::make_pair(item->id, isSystemLevel(t, level));
    t.done = true;
}

// The entry of a level whose text has `key` as its mnemonic, or -1.
int mnemonicEntry(Tracker& t, size_t level, UINT key) {
    const int wanted = std::tolower(int(key & 0xFF));
    const int count = entryCount(t, level);
    for (int e = 0; e < count; ++e) {
        const MenuItem* item = entryItem(t, level, e);
        if (!item) continue;
        const std::string& s = item->text;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (s[i] != '&') continue;
            if (s[i + 1] == '&') {
                ++i;
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(s[i + 1])) == wanted) return e;
            break;
        }
    }
    return -1;
}

void onKey(Tracker& t, UINT vk) {
    const size_t top = t.levels.size() - 1;
    Level& l = t.levels[top];
    const bool onBar = top == 0 && t.bar;
    switch (vk) {
        case VK_ESCAPE:
            if (top == 0) {
                t.done = true;
            } else if (top == 1 && t.bar) {
                closeFrom(t, 1);  // back to the bar, its item still selected
            } else {
                closeFrom(t, top);
            }
            break;
        case VK_MENU:
        case VK_F10:
            if (t.bar) t.done = true;
            break;
        case VK_UP:
        case VK_DOWN:
            if (onBar) {
                openEntry(t, 0, l.selected, true);
            } else {
                select(t, top, nextEntry(t, top, l.selected, vk == VK_DOWN ? 1 : -1));
            }
            break;
        case VK_LEFT:
        case VK_RIGHT: {
            const bool right = vk == VK_RIGHT;
            if (onBar) {
                select(t, 0, nextEntry(t, 0, l.selected, right ? 1 : -1));
            } else if (right && entryPopup(t, top, l.selected)) {
                openEntry(t, top, l.selected, true);
            } else if (!right && top > (t.bar ? 1u : 0u)) {  // a cascade closes back to its parent
                closeFrom(t, top);
            } else if (t.bar) {
                // From the first pop-up to the neighbouring bar entry, opened.
                const int next = nextEntry(t, 0, t.levels[0].selected, right ? 1 : -1);
                openEntry(t, 0, next, true);
            }
            break;
        }
        case VK_RETURN:
            if (l.selected >= 0) choose(t, top, l.selected);
            break;
        default:
            break;
    }
}

void onChar(Tracker& t, UINT ch) {
    const size_t top = t.levels.size() - 1;
    const int entry = mnemonicEntry(t, top, ch);
    if (entry < 0) {
        MessageBeep(0);
        return;
    }
    select(t, top, entry);
    choose(t, top, entry);
}

// The level and entry under a screen point; false when the point is on no open menu.
bool hit(Tracker& t, POINT pt, size_t& level, int& entry) {
    for (size_t i = t.levels.size(); i-- > 0;) {
        const Level& l = t.levels[i];
        Menu* m = findMenu(l.menu);
        if (!m) continue;
        if (l.window) {
            if (!l.screen.contains(pt.x, pt.y)) continue;
            level = i;
            entry = -1;
            for (size_t e = 0; e < m->items.size(); ++e) {
                if (m->items[e].rect.offset(l.screen.left, l.screen.top).contains(pt.x, pt.y)) entry = int(e);
            }
            return true;
        }
        Window* w = find(t.owner);
        if (!w) continue;
        const Box win = windowScreenRect(*w);
        if (t.systemMenu && defaultHitTest(*w, pt) == HTSYSMENU) {
            level = 0;
            entry = 0;
            return true;
        }
        const Box area = m->barArea.offset(win.left, win.top);
        if (!area.contains(pt.x, pt.y)) continue;
        level = 0;
        entry = -1;
        for (size_t e = 0; e < m->items.size(); ++e) {
            if (m->items[e].rect.offset(area.left, area.top).contains(pt.x, pt.y))
                entry = int(e) + (t.systemMenu ? 1 : 0);
        }
        return true;
    }
    return false;
}

void onMouse(Tracker& t, UINT message, POINT pt) {
    size_t level = 0;
    int entry = -1;
    const bool over = hit(t, pt, level, entry);
    const bool press = message == WM_LBUTTONDOWN || (t.rightButton && message == WM_RBUTTONDOWN);
    const bool release = message == WM_LBUTTONUP || (t.rightButton && message == WM_RBUTTONUP);
    if (!over) {
        if (press) t.done = true;  // a press outside every menu ends the loop
        return;
    }
    if (message == WM_MOUSEMOVE) {
        if (entry >= 0 && t.levels[level].window) {
            closeFrom(t, level + 1);
            select(t, level, entry);
        }
        return;
    }
    if (entry < 0) return;
    if (press && entryPopup(t, level, entry)) {
        openEntry(t, level, entry, false);
    } else if (release && !entryPopup(t, level, entry)) {
        choose(t, level, entry);
    }
}

// Runs the loop until an item is chosen or the user leaves; then posts the command.
void runLoop(Tracker& t) {
    Window* w = find(t.owner);
    if (!w) return;
    SetCapture(t.owner);
    while (!t.done) {
        if (!find(t.owner)) break;
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                TranslateMessage(&msg);  // the characters of mnemonics
                onKey(t, msg.wParam);
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                onChar(t, msg.wParam);
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                break;
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP: {
                POINT pt{int16_t(LOWORD(msg.lParam)), int16_t(HIWORD(msg.lParam))};
                ClientToScreen(msg.hwnd, &pt);
                onMouse(t, msg.message, pt);
                break;
            }
            case WM_CANCELMODE:
                t.done = true;
                break;
            default:
                if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) break;
                DispatchMessage(&msg);
                break;
        }
    }
    if (GetCapture() == t.owner) ReleaseCapture();
}

void finish(Tracker& t) {
    closeFrom(t, t.bar ? 1 : 0);
    if (t.bar && !t.levels.empty()) {
        if (MenuItem* item = entryItem(t, 0, t.levels[0].selected)) item->hilite = false;
        redrawLevel(t, 0);
        t.levels.clear();
    }
    if (find(t.owner)) send(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (t.chosen && find(t.owner)) {
        PostMessage(t.owner, t.chosen->second ? WM_SYSCOMMAND : WM_COMMAND, t.chosen->first, 0);
    }
    t = Tracker{};
}

// Runs the loop to its end. A task that ends inside the loop unwinds through here: the capture goes, the
// pop-ups close and the session's loop is over, with no command chosen.
void track(Tracker& t) {
    struct Unwinding {
        Tracker& t;
        const int exceptions = std::uncaught_exceptions();
        ~Unwinding() {
            if (std::uncaught_exceptions() == exceptions) return;
            if (GetCapture() == t.owner) ReleaseCapture();
            t.chosen.reset();
            finish(t);
        }
    } const unwinding{t};
    runLoop(t);
    finish(t);
}

}  // namespace

std::vector<HWND> openPopups() {
    std::vector<HWND> out;
    for (const Level& l : tracker().levels) {
        if (l.window) out.push_back(l.window);
    }
    return out;
}

Box menuItemScreenRect(HMENU menu, int position) {
    Tracker& t = tracker();
    for (const Level& l : t.levels) {
        Menu* m = findMenu(l.menu);
        if (l.menu != menu || !m || position < 0 || size_t(position) >= m->items.size()) continue;
        if (l.window) return m->items[size_t(position)].rect.offset(l.screen.left, l.screen.top);
    }
    // A window's bar, whether or not a loop runs.
    for (const auto& [handle, w] : state().windows) {
        Menu* m = findMenu(w->menu);
        if (w->menu != menu || !m || position < 0 || size_t(position) >= m->items.size()) continue;
        const Box win = windowScreenRect(*w);
        return m->items[size_t(position)].rect.offset(win.left + m->barArea.left, win.top + m->barArea.top);
    }
    return {};
}

void menuBarLoop(HWND hwnd, bool mouse, POINT screen, UINT key) {
    Tracker& t = tracker();
    Window* w = find(hwnd);
    if (t.active || !w || (w->style & WS_CHILD)) return;
    const HMENU sys = (w->style & WS_SYSMENU) ? GetSystemMenu(hwnd, FALSE) : HMENU();
    if (!findMenu(w->menu) && !sys) return;
    t.active = true;
    t.owner = hwnd;
    t.bar = true;
    t.systemMenu = sys;
    t.levels.push_back({w->menu, 0, -1, {}});
    send(hwnd, WM_INITMENU, WPARAM(w->menu ? w->menu : sys), 0);
    if (mouse) {
        size_t level = 0;
        int entry = -1;
        if (hit(t, screen, level, entry) && entry >= 0) openEntry(t, 0, entry, false);
    } else if (key == ' ' && sys) {
        openEntry(t, 0, 0, true);
    } else if (key) {
        const int entry = mnemonicEntry(t, 0, key);
        if (entry < 0) {
            MessageBeep(0);
            t = Tracker{};
            return;
        }
        select(t, 0, entry);
        choose(t, 0, entry);
    } else {
        select(t, 0, nextEntry(t, 0, sys ? 0 : -1, 1));
    }
    track(t);
}

namespace {

// Whether a key other than Alt went down since Alt did, even one a window's procedure kept to itself (a
// combo box's Alt+Down): every press flips the key's toggle bit.
bool keyPressedSinceAlt(const Tracker& t) {
    std::array<BYTE, 256> now{};
    GetKeyboardState(now.data());
    for (size_t vk = 0; vk < now.size(); ++vk) {
        if (vk != VK_MENU && ((now[vk] ^ t.keysAtAlt[vk]) & 0x01)) return true;
    }
    return false;
}

}  // namespace

bool menuDefaultAction(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Tracker& t = tracker();
    switch (message) {
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                // A child (an edit filling a frame) has no bar of its own: the keyboard menu belongs to
                // its parent, which gets the command in turn and may handle it itself.
                const Window* w = find(hwnd);
                if (w && (w->style & WS_CHILD) && find(w->parent)) {
                    send(w->parent, WM_SYSCOMMAND, wParam, lParam);
                    return true;
                }
                menuBarLoop(hwnd, false, {}, LOWORD(lParam));
                return true;
            }
            if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
                menuBarLoop(hwnd, true, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}, 0);
                return true;
            }
            return false;
        case WM_NCLBUTTONDOWN:
            if (wParam != HTMENU && wParam != HTSYSMENU) return false;
            send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | wParam, lParam);
            return true;
        case WM_SYSKEYDOWN:
        case WM_KEYDOWN:
            if (wParam == VK_MENU) {
                if (!(lParam & 0x40000000)) {  // not a repeat
                    t.altAlone = true;
                    GetKeyboardState(t.keysAtAlt.data());
                }
                return false;
            }
            t.altAlone = false;
            if (wParam == VK_F10 && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                !(GetKeyState(VK_CONTROL) & 0x8000)) {
                send(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
                return true;
            }
            return false;
        case WM_SYSKEYUP:
        case WM_KEYUP:
            if (wParam == VK_MENU && t.altAlone) {
                t.altAlone = false;
                if (keyPressedSinceAlt(t)) return false;
                send(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
                return true;
            }
            return false;
        case WM_SYSCHAR:
            // Alt with a character: the mnemonic of a bar item, or Space for the system menu.
            if (!(HIWORD(lParam) & 0x2000)) return false;
            send(hwnd, WM_SYSCOMMAND, SC_KEYMENU, wParam);
            return true;
        default:
            return false;
    }
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Tracker& t = tracker();
    if (t.active || !findMenu(menu) || !find(owner)) return FALSE;
    t.active = true;
    t.owner = owner;
    t.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
    send(owner, WM_INITMENU, WPARAM(menu), 0);
    if (!openPopup(t, menu, POINT{int16_t(x), int16_t(y)}, flags, 0, false)) {
        t = Tracker{};
        return FALSE;
    }
    track(t);
    return TRUE;
}
