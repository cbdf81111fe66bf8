// Multiple-document windows: the "MDICLIENT" class that holds a frame's children and answers the WM_MDI
// messages, DefFrameProc, DefMDIChildProc and TranslateMDISysAccel.
//
// Each client keeps its children in creation order (their ids and window-menu items follow that order),
// the active child, the window menu, and the frame's own title while a maximized child is named in it.
// Children that go without the client's knowledge (DestroyWindow, a procedure that skips DefMDIChildProc)
// are dropped whenever the client is next asked anything.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

constexpr int kMaxMenuItems = 9;  // the window menu lists the first nine children

struct MdiClient {
    HMENU windowMenu = 0;
    UINT firstChildId = 0;
    std::vector<HWND> children;  // creation order
    HWND active = 0;
    UINT listed = 0;         // the items (after our separator) the window menu holds for the children
    std::string frameTitle;  // the frame's own title while a maximized child is named in it
    bool titleChanged = false;
};

struct MdiClients {
    std::map<WORD, MdiClient> byHandle;
};

MdiClient* clientState(HWND client) {
    kernel::Session* session = kernel::Session::current();
    if (!session || !client) return nullptr;
    auto& clients = session->state<MdiClients>().byHandle;
    auto it = clients.find(WORD(client));
    return it == clients.end() ? nullptr : &it->second;
}

std::string windowText(HWND hwnd) {
    const Window* w = find(hwnd);
    return w ? w->text : std::string();
}

// ---- The window menu and the frame's title ------------------------------------------------------------

// Takes our items out of the window menu, leaving whatever the program put around them.
void unlistChildren(MdiClient& c) {
    if (c.listed == 0) return;
    const UINT listed = c.listed;
    c.listed = 0;
    if (!IsMenu(c.windowMenu)) return;
    for (int i = 0; i < GetMenuItemCount(c.windowMenu); ++i) {
        if (GetMenuItemID(c.windowMenu, i) != c.firstChildId) continue;
        for (UINT n = 0; n < listed && GetMenuItemID(c.windowMenu, i) == c.firstChildId + n; ++n)
            DeleteMenu(c.windowMenu, UINT(i), MF_BYPOSITION);
        if (i > 0 && (GetMenuState(c.windowMenu, UINT(i - 1), MF_BYPOSITION) & MF_SEPARATOR))
            DeleteMenu(c.windowMenu, UINT(i - 1), MF_BYPOSITION);
        return;
    }
}

// The menu lists the children as "&1 Title"..., the active one checked, after a separator.
void listChildren(MdiClient& c) {
    unlistChildren(c);
    if (!IsMenu(c.windowMenu) || c.children.empty()) return;
    AppendMenu(c.windowMenu, MF_SEPARATOR, 0, nullptr);
    const size_t shown = std::min(c.children.size(), size_t(kMaxMenuItems));
    for (size_t i = 0; i < shown; ++i) {
        const std::string text = "&" + std::to_string(i + 1) + " " + windowText(c.children[i]);
        const UINT flags = MF_STRING | (c.children[i] == c.active ? MF_CHECKED : MF_UNCHECKED);
        AppendMenu(c.windowMenu, flags, UINT(c.firstChildId + i), text.c_str());
    }
    c.listed = UINT(shown);
}

void setOwnText(HWND hwnd, const std::string& text) {
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A maximized active child is named in the frame's caption; otherwise the frame has its own title back.
void syncFrameTitle(HWND client, MdiClient& c) {
    const HWND frame = GetParent(client);
    if (!frame) return;
    if (c.active && IsZoomed(c.active)) {
        if (!c.titleChanged) c.frameTitle = windowText(frame);
        c.titleChanged = true;
        setOwnText(frame, c.frameTitle + " - [" + windowText(c.active) + "]");
    } else if (c.titleChanged) {
        c.titleChanged = false;
        setOwnText(frame, c.frameTitle);
    }
}

// ---- Children -------------------------------------------------------------------------------------------

bool isChildOf(HWND client, HWND child) {
    return child && IsWindow(child) && GetParent(child) == client;
}

void renumber(MdiClient& c) {
    for (size_t i = 0; i < c.children.size(); ++i)
        SetWindowWord(c.children[i], GWW_ID, WORD(c.firstChildId + i));
}

// The children in Z order, topmost first, optionally only those shown.
std::vector<HWND> childrenInZOrder(HWND client, const MdiClient& c, bool shownOnly) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (std::find(c.children.begin(), c.children.end(), h) == c.children.end()) continue;
        if (shownOnly && !IsWindowVisible(h)) continue;
        out.push_back(h);
    }
    return out;
}

// `oldGoing`: the active child is being destroyed, so it is not restored when it hands on its maximized
// state.
void activateChild(HWND client, MdiClient& c, HWND child, bool oldGoing = false);

// Forgets a child that is going; the next one in Z order becomes active (taking over a maximized state).
void forgetChild(HWND client, MdiClient& c, HWND child) {
    auto it = std::find(c.children.begin(), c.children.end(), child);
    if (it == c.children.end()) return;
    if (c.active == child) {
        HWND next = 0;
        for (HWND h : childrenInZOrder(client, c, true)) {
            if (h != child && IsWindow(h)) {
                next = h;
                break;
            }
        }
        activateChild(client, c, next, true);
    }
    it = std::find(c.children.begin(), c.children.end(), child);
    if (it != c.children.end()) c.children.erase(it);
    renumber(c);
    listChildren(c);
    syncFrameTitle(client, c);
}

void pruneChildren(HWND client, MdiClient& c) {
    const std::vector<HWND> known = c.children;
    for (HWND h : known) {
        if (!isChildOf(client, h)) {
            if (c.active == h) c.active = 0;
            c.children.erase(std::find(c.children.begin(), c.children.end(), h));
        }
    }
    if (c.children.size() != known.size()) {
        renumber(c);
        listChildren(c);
        syncFrameTitle(client, c);
    }
}

bool frameIsActive(HWND client) {
    const HWND active = GetActiveWindow();
    return active && (active == GetParent(client) || IsChild(active, client));
}

void activateChild(HWND client, MdiClient& c, HWND child, bool oldGoing) {
    if (child == c.active || (child && !isChildOf(client, child))) return;
    const HWND old = c.active;
    const bool keepMaximized = old && IsZoomed(old) && child;
    c.active = child;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELONG(WORD(child), WORD(old)));
    }
    if (child) {
        if (keepMaximized) {
            // The old one is restored, as the new one takes over the maximized state.
            if (!oldGoing) ShowWindow(old, SW_SHOWNOACTIVATE);
            ShowWindow(child, SW_SHOWMAXIMIZED);
        }
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(child, WM_NCACTIVATE, frameIsActive(client), 0);
        SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELONG(WORD(child), WORD(old)));
        if (frameIsActive(client) && c.active == child && !IsIconic(child)) {
            const HWND focus = GetFocus();
            if (focus != child && !IsChild(child, focus)) SetFocus(child);
        }
    }
    listChildren(c);
    syncFrameTitle(client, c);
}

// The window rectangle (in the client's coordinates) that puts a child's client area over the whole client.
RECT maximizedRect(HWND client, HWND child) {
    RECT r;
    GetClientRect(client, &r);
    AdjustWindowRect(&r, DWORD(GetWindowLong(child, GWL_STYLE)) & ~DWORD(WS_HSCROLL | WS_VSCROLL), FALSE);
    return r;
}

// Where a new child goes when its record asks for the default: down and right of the one before, back at
// the corner when it would leave the client; three quarters of the client in size.
RECT cascadeSlot(HWND client, int index) {
    RECT area;
    GetClientRect(client, &area);
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int width = std::max(area.right * 3 / 4, 1), height = std::max(area.bottom * 3 / 4, 1);
    const int room = std::max((area.bottom - height) / std::max(step, 1), 0) + 1;
    const int offset = (index % room) * step;
    return {int16_t(offset), int16_t(offset), int16_t(offset + width), int16_t(offset + height)};
}

HWND createChild(HWND client, MdiClient& c, MDICREATESTRUCT* mcs) {
    if (!mcs || !mcs->szClass) return 0;
    const bool allStyles = (GetWindowLong(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES) != 0;
    const DWORD wanted = DWORD(mcs->style);
    DWORD style =
        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
        (allStyles ? wanted
                   : WS_OVERLAPPEDWINDOW |
                         (wanted & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL | WS_DISABLED)));
    style &= ~DWORD(WS_VISIBLE | WS_POPUP);
    const bool maximize = (style & WS_MAXIMIZE) || (c.active && IsZoomed(c.active));
    const bool minimize = (style & WS_MINIMIZE) != 0 && !maximize;
    style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
    const RECT slot = cascadeSlot(client, int(c.children.size()));
    const int x = mcs->x == CW_USEDEFAULT ? slot.left : mcs->x;
    const int y = mcs->x == CW_USEDEFAULT ? slot.top : mcs->y;
    const int cx = mcs->cx == CW_USEDEFAULT ? slot.right - slot.left : mcs->cx;
    const int cy = mcs->cx == CW_USEDEFAULT ? slot.bottom - slot.top : mcs->cy;
    const UINT id = UINT(c.firstChildId + c.children.size());
    const HWND child = CreateWindow(mcs->szClass, mcs->szTitle ? mcs->szTitle : "", style, x, y, cx, cy,
                                    client, HMENU(id), mcs->hOwner, mcs);
    MdiClient* again = clientState(client);  // the creation messages may have changed the client
    if (!child || !again) return child;
    again->children.push_back(child);
    renumber(*again);
    if (maximize && again->active && IsZoomed(again->active)) ShowWindow(again->active, SW_SHOWNOACTIVATE);
    ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : minimize ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    if ((again = clientState(client)) && IsWindow(child)) activateChild(client, *again, child);
    return child;
}

void destroyChild(HWND client, MdiClient& c, HWND child) {
    if (std::find(c.children.begin(), c.children.end(), child) == c.children.end()) return;
    forgetChild(client, c, child);
    DestroyWindow(child);
}

// Makes `child` active by Z order: the next one sends the active one to the bottom, the previous one is
// the one at the bottom.
void nextChild(HWND client, MdiClient& c, HWND from, bool previous) {
    if (!from) from = c.active;
    const std::vector<HWND> order = childrenInZOrder(client, c, true);
    if (order.size() < 2 || std::find(order.begin(), order.end(), from) == order.end()) return;
    HWND target = 0;
    if (previous) {
        target = order.back();
    } else {
        auto it = std::find(order.begin(), order.end(), from);
        target = (it + 1 != order.end()) ? *(it + 1) : order.front();
    }
    if (target == from) return;
    activateChild(client, c, target);
    if (!previous) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The children that tile and cascade: shown, not icons, enabled unless asked. A maximized child is
// restored first, and the icons are lined up along the bottom, out of the way.
std::vector<HWND> arrangedChildren(HWND client, MdiClient& c, bool skipDisabled) {
    if (c.active && IsZoomed(c.active)) {
        ShowWindow(c.active, SW_SHOWNOACTIVATE);
        syncFrameTitle(client, c);
    }
    ArrangeIconicWindows(client);
    std::vector<HWND> out;
    for (HWND h : childrenInZOrder(client, c, true)) {
        if (IsIconic(h) || (skipDisabled && !IsWindowEnabled(h))) continue;
        out.push_back(h);
    }
    return out;
}

// The client's area less a row of icons when some children are icons.
RECT arrangeArea(HWND client, const MdiClient& c) {
    RECT area;
    GetClientRect(client, &area);
    for (HWND h : c.children) {
        if (IsIconic(h) && IsWindowVisible(h)) {
            area.bottom = int16_t(std::max<int>(area.top, area.bottom - GetSystemMetrics(SM_CYICONSPACING)));
            break;
        }
    }
    return area;
}

void place(HWND child, int x, int y, int cx, int cy) {
    SetWindowPos(child, 0, x, y, std::max(cx, 1), std::max(cy, 1), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tiling: vertical puts the windows side by side in columns, horizontal one above another in rows; with
// more windows the columns (rows) hold several, the last ones taking the remainder.
void tile(HWND client, MdiClient& c, UINT how) {
    const std::vector<HWND> windows = arrangedChildren(client, c, (how & MDITILE_SKIPDISABLED) != 0);
    if (windows.empty()) return;
    const RECT area = arrangeArea(client, c);
    const int n = int(windows.size());
    const int per = std::max(1, int(std::sqrt(double(n))));  // windows per column (row)
    const int lines = n / per;
    const bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    const int across = horizontal ? area.bottom - area.top : area.right - area.left;
    const int along = horizontal ? area.right - area.left : area.bottom - area.top;
    const int acrossStart = horizontal ? area.top : area.left;
    const int alongStart = horizontal ? area.left : area.top;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        const int inLine = per + (line >= lines - n % per ? 1 : 0);
        const int a0 = acrossStart + across * line / lines, a1 = acrossStart + across * (line + 1) / lines;
        for (int k = 0; k < inLine; ++k, ++index) {
            const int b0 = alongStart + along * k / inLine, b1 = alongStart + along * (k + 1) / inLine;
            if (horizontal)
                place(windows[size_t(index)], b0, a0, b1 - b0, a1 - a0);
            else
                place(windows[size_t(index)], a0, b0, a1 - a0, b1 - b0);
        }
    }
}

// Cascading: the bottom window at the corner, each one above it a caption lower and to the right, all of
// one size that leaves the last one inside the client.
void cascade(HWND client, MdiClient& c, UINT how) {
    std::vector<HWND> windows = arrangedChildren(client, c, (how & MDITILE_SKIPDISABLED) != 0);
    if (windows.empty()) return;
    std::reverse(windows.begin(), windows.end());
    const RECT area = arrangeArea(client, c);
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int width = area.right - area.left, height = area.bottom - area.top;
    const int fit = std::max(1, std::min(int(windows.size()), (height - height / 2) / std::max(step, 1) + 1));
    const int cx = width - step * (fit - 1), cy = height - step * (fit - 1);
    for (size_t i = 0; i < windows.size(); ++i) {
        const int k = int(i) % fit;
        place(windows[i], area.left + k * step, area.top + k * step, cx, cy);
    }
}

LRESULT setMenu(HWND client, MdiClient& c, WPARAM refreshOnly, LPARAM lParam) {
    const HWND frame = GetParent(client);
    const HMENU before = frame ? GetMenu(frame) : HMENU();
    if (!refreshOnly) {
        const HMENU frameMenu = HMENU(LOWORD(lParam)), windowMenu = HMENU(HIWORD(lParam));
        if (windowMenu && windowMenu != c.windowMenu) {
            unlistChildren(c);
            c.windowMenu = windowMenu;
        }
        if (frameMenu && frame) SetMenu(frame, frameMenu);
    }
    listChildren(c);
    if (frame) DrawMenuBar(frame);
    return LRESULT(WORD(before));
}

LRESULT CALLBACK mdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        MdiClient c;
        if (cs && cs->lpCreateParams) {
            const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            c.windowMenu = ccs->hWindowMenu;
            c.firstChildId = ccs->idFirstChild;
        }
        kernel::Session::current()->state<MdiClients>().byHandle[WORD(client)] = c;
        return DefWindowProc(client, message, wParam, lParam);
    }
    MdiClient* c = clientState(client);
    if (!c) return DefWindowProc(client, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        unlistChildren(*c);
        kernel::Session::current()->state<MdiClients>().byHandle.erase(WORD(client));
        return DefWindowProc(client, message, wParam, lParam);
    }
    pruneChildren(client, *c);
    const HWND child = HWND(wParam);
    switch (message) {
        case WM_MDICREATE:
            return LRESULT(WORD(createChild(client, *c, reinterpret_cast<MDICREATESTRUCT*>(lParam))));
        case WM_MDIDESTROY:
            destroyChild(client, *c, child);
            return 0;
        case WM_MDIACTIVATE:
            if (std::find(c->children.begin(), c->children.end(), child) != c->children.end())
                activateChild(client, *c, child);
            return 0;
        case WM_MDIGETACTIVE:
            return MAKELONG(WORD(c->active), c->active && IsZoomed(c->active) ? 1 : 0);
        case WM_MDINEXT:
            nextChild(client, *c, child, lParam != 0);
            return 0;
        case WM_MDIMAXIMIZE:
            if (std::find(c->children.begin(), c->children.end(), child) == c->children.end()) return 0;
            if (child != c->active && c->active && IsZoomed(c->active))
                ShowWindow(c->active, SW_SHOWNOACTIVATE);
            ShowWindow(child, SW_SHOWMAXIMIZED);
            if ((c = clientState(client))) {
                activateChild(client, *c, child);
                syncFrameTitle(client, *c);
            }
            return 0;
        case WM_MDIRESTORE:
            if (std::find(c->children.begin(), c->children.end(), child) == c->children.end()) return 0;
            ShowWindow(child, SW_RESTORE);
            if ((c = clientState(client))) syncFrameTitle(client, *c);
            return 0;
        case WM_MDITILE:
            tile(client, *c, wParam);
            return TRUE;
        case WM_MDICASCADE:
            cascade(client, *c, wParam);
            return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIconicWindows(client);
            return 0;
        case WM_MDISETMENU:
            return setMenu(client, *c, wParam, lParam);
        case WM_SETFOCUS:
            if (c->active && !IsIconic(c->active)) SetFocus(c->active);
            return 0;
        case WM_SIZE:
            if (c->active && IsZoomed(c->active)) {
                const RECT r = maximizedRect(client, c->active);
                SetWindowPos(c->active, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return DefWindowProc(client, message, wParam, lParam);
        default:
            return DefWindowProc(client, message, wParam, lParam);
    }
}

// The client of an MDI child, and its state.
MdiClient* clientOfChild(HWND child, HWND& client) {
    client = GetParent(child);
    MdiClient* c = clientState(client);
    if (!c || std::find(c->children.begin(), c->children.end(), child) == c->children.end()) return nullptr;
    return c;
}

}  // namespace

void registerMdiClientClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = mdiClientProc;
    wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MDICLIENT";
    registerClass(&wc, ClassScope::System);
}

}  // namespace orva::user

using namespace orva::user;

namespace {

// Without an MDICLIENT client the active child is the one on top: the first visible child in Z order.
HWND activeChildOf(HWND client) {
    if (const MdiClient* c = clientState(client)) return c->active;
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) return child;
    }
    return 0;
}

}  // namespace

WINAPI_EXPORT LRESULT WINAPI DefFrameProc(HWND frame, HWND mdiClient, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
    if (!mdiClient || !IsWindow(mdiClient)) return DefWindowProc(frame, message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            MoveWindow(mdiClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_COMMAND: {
            if (MdiClient* c = clientState(mdiClient)) {
                pruneChildren(mdiClient, *c);
                if (wParam >= c->firstChildId && size_t(wParam - c->firstChildId) < c->children.size()) {
                    SendMessage(mdiClient, WM_MDIACTIVATE, c->children[wParam - c->firstChildId], 0);
                    return 0;
                }
            }
            if (const HWND child = activeChildOf(mdiClient))
                return SendMessage(child, WM_COMMAND, wParam, lParam);
            break;
        }
        case WM_SETFOCUS:
            if (clientState(mdiClient)) {
                SetFocus(mdiClient);
                return 0;
            }
            break;
        case WM_NCACTIVATE:
            if (clientState(mdiClient)) {
                if (const HWND child = activeChildOf(mdiClient)) SendMessage(child, WM_NCACTIVATE, wParam, 0);
            }
            break;
        case WM_SETTEXT:
            // The frame's own title is kept apart while a maximized child is named in the caption.
            if (MdiClient* c = clientState(mdiClient); c && c->titleChanged) {
                const auto* text = reinterpret_cast<LPCSTR>(lParam);
                c->frameTitle = text && TextOrIdIsText(text) ? text : "";
                syncFrameTitle(mdiClient, *c);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND client = 0;
    MdiClient* c = clientOfChild(child, client);
    if (!c) return DefWindowProc(child, message, wParam, lParam);
    switch (message) {
        case WM_SETFOCUS:
        case WM_CHILDACTIVATE:
        case WM_MOUSEACTIVATE:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            activateChild(client, *c, child);
            break;
        case WM_CLOSE:
            SendMessage(client, WM_MDIDESTROY, child, 0);
            return 0;
        case WM_DESTROY:
            forgetChild(client, *c, child);
            break;
        case WM_GETMINMAXINFO: {
            const LRESULT r = DefWindowProc(child, message, wParam, lParam);
            if (auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam)) {
                const RECT full = maximizedRect(client, child);
                mmi->ptMaxPosition = {full.left, full.top};
                mmi->ptMaxSize = {int16_t(full.right - full.left), int16_t(full.bottom - full.top)};
                mmi->ptMaxTrackSize = mmi->ptMaxSize;
            }
            return r;
        }
        case WM_SIZE: {
            const LRESULT r = DefWindowProc(child, message, wParam, lParam);
            if ((c = clientOfChild(child, client))) syncFrameTitle(client, *c);
            return r;
        }
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProc(child, message, wParam, lParam);
            if ((c = clientOfChild(child, client))) {
                listChildren(*c);
                syncFrameTitle(client, *c);
            }
            return r;
        }
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW:
                    SendMessage(client, WM_MDINEXT, child, (wParam & 0xFFF0) == SC_PREVWINDOW);
                    return 0;
                case SC_MAXIMIZE:
                    SendMessage(client, WM_MDIMAXIMIZE, child, 0);
                    return 0;
                case SC_RESTORE:
                    SendMessage(client, WM_MDIRESTORE, child, 0);
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

WINAPI_EXPORT BOOL WINAPI TranslateMDISysAccel(HWND mdiClient, MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    MdiClient* c = clientState(mdiClient);
    if (!c) return FALSE;
    pruneChildren(mdiClient, *c);
    if (!c->active || !IsWindowEnabled(c->active)) return FALSE;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    UINT command = 0;
    switch (msg->wParam) {
        case VK_F4:
            command = SC_CLOSE;
            break;
        case VK_F6:
        case VK_TAB:
            command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
            break;
        default:
            return FALSE;
    }
    SendMessage(c->active, WM_SYSCOMMAND, WPARAM(command), 0);
    return TRUE;
}
