// The group window's messages. Until the manager has taken the window as its group's (CreateWindow has
// returned), the window answers as DefWindowProc does, so nothing arranges or saves a group half made.
#include "group_window.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <win16pp/gdi.h>

namespace orva::progman {

namespace {

POINT pointOf(LPARAM lParam) {
    return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
}

}  // namespace

void drawTitle(HDC dc, const RECT& r, RECT wrap, const std::string& text, bool selected) {
    SetBkMode(dc, TRANSPARENT);
    if (selected) FillRect(dc, &r, win16pp::solidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, text.c_str(), -1, &wrap, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void GroupWindow::paint() {
    const win16pp::PaintDC dc(hwnd());
    const win16pp::Selected font(dc, GetStockObject(ANSI_VAR_FONT));
    SetWindowOrg(dc, group_.scrollX, group_.scrollY);
    const bool focused = GetFocus() == hwnd();
    for (size_t slot = 0; slot < group_.data.slots.size(); ++slot) {
        if (!group_.data.slots[slot]) continue;
        const GroupItem& item = *group_.data.slots[slot];
        if (group_.icons[slot]) DrawIcon(dc, item.x, item.y, group_.icons[slot]);
        drawTitle(dc, manager_.titleRect(dc, item), manager_.titleWrapRect(item), item.name,
                  focused && group_.selected == int(slot));
    }
}

// Moves the selection among the items in the order they are shown: by rows, then columns.
void GroupWindow::moveSelection(UINT key) {
    std::vector<int> order;
    for (size_t slot = 0; slot < group_.data.slots.size(); ++slot) {
        if (group_.data.slots[slot]) order.push_back(int(slot));
    }
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const GroupItem &x = *group_.data.slots[size_t(a)], &y = *group_.data.slots[size_t(b)];
        return x.y != y.y ? x.y < y.y : x.x < y.x;
    });
    const auto at = std::find(order.begin(), order.end(), group_.selected);
    int index = at == order.end() ? -1 : int(at - order.begin());
    if (key == VK_RIGHT || key == VK_DOWN)
        index = std::min(int(order.size()) - 1, index + 1);
    else if (key == VK_LEFT || key == VK_UP)
        index = std::max(0, index - 1);
    else if (key == VK_HOME)
        index = 0;
    else if (key == VK_END)
        index = int(order.size()) - 1;
    group_.selected = order[size_t(std::max(0, index))];
    manager_.scrollIntoView(group_, group_.selected);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// A click selects the item under the mouse and may begin a drag; a double click starts the item.
void GroupWindow::pressed(UINT message, POINT at) {
    manager_.activate(&group_);
    SetFocus(hwnd());
    const int slot = manager_.itemAt(group_, at);
    if (slot != group_.selected) {
        group_.selected = slot;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    if (message == WM_LBUTTONDBLCLK && slot >= 0) manager_.start(group_, slot);
    if (message == WM_LBUTTONDOWN && slot >= 0) {
        drag_ = Drag{slot, at, false};
        SetCapture(hwnd());
    }
}

void GroupWindow::released(POINT at) {
    ReleaseCapture();
    const Drag drag = std::exchange(drag_, Drag{});
    if (!drag.moved) return;
    ClientToScreen(hwnd(), &at);
    dropItem(drag.slot, at);
}

// An item dropped at a screen point: on its own group it moves there; on another group's window or icon it
// moves to that group, or is copied with Ctrl held.
void GroupWindow::dropItem(int slot, POINT screen) {
    if (slot < 0 || size_t(slot) >= group_.data.slots.size() || !group_.data.slots[size_t(slot)]) return;
    ShownGroup* to = nullptr;
    for (HWND w = WindowFromPoint(screen); w && !to; w = GetParent(w))
        to = manager_.findByWindow(w);
    if (!to) {
        POINT inClient = screen;
        ScreenToClient(manager_.client(), &inClient);
        to = manager_.groupIconAt(inClient);
    }
    if (!to) return;
    GroupItem item = *group_.data.slots[size_t(slot)];
    POINT at = screen;
    ScreenToClient(to->window, &at);
    item.x = int16_t(std::max(0, at.x - 16 + to->scrollX));
    item.y = int16_t(std::max(0, at.y - 16 + to->scrollY));
    if (to->iconic) item.x = item.y = 0;  // the next free place
    if (to == &group_) {
        group_.data.slots[size_t(slot)]->x = item.x;
        group_.data.slots[size_t(slot)]->y = item.y;
        if (manager_.autoArrange) manager_.arrange(group_);
        manager_.updateScrollBars(group_);
        InvalidateRect(hwnd(), nullptr, TRUE);
        manager_.save(group_, true);
        return;
    }
    const bool copy = GetKeyState(VK_CONTROL) < 0;
    if (manager_.addItem(*to, item) && !copy) manager_.deleteItem(group_, slot);
}

// Files dropped on the group (from File Manager) become its items, where they were dropped.
void GroupWindow::addDroppedFiles(HDROP drop) {
    POINT at{};
    DragQueryPoint(drop, &at);
    const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char file[144] = {};
        if (!DragQueryFile(drop, i, file, sizeof(file))) continue;
        GroupItem item;
        item.command = file;
        item.name = itemNameFor(file);
        item.x = int16_t(std::max(0, at.x - 16 + int(i) * kCellWidth));
        item.y = int16_t(std::max(0, at.y - 16));
        if (!manager_.addItem(group_, item)) break;
    }
    DragFinish(drop);
}

LRESULT GroupWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (group_.window != hwnd()) return defaultProcedure(message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_MOUSEACTIVATE:
        case WM_NCLBUTTONDOWN:
            manager_.activate(&group_);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            pressed(message, pointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (drag_.slot >= 0 && GetCapture() == hwnd()) {
                const POINT at = pointOf(lParam);
                if (std::abs(at.x - drag_.start.x) > 3 || std::abs(at.y - drag_.start.y) > 3)
                    drag_.moved = true;
            }
            return 0;
        case WM_LBUTTONUP:
            if (drag_.slot >= 0 && GetCapture() == hwnd()) released(pointOf(lParam));
            return 0;
        case WM_CANCELMODE:
            if (GetCapture() == hwnd()) ReleaseCapture();
            drag_ = Drag{};
            break;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                if (group_.selected >= 0) manager_.start(group_, group_.selected);
            } else if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN ||
                       wParam == VK_HOME || wParam == VK_END) {
                moveSelection(UINT(wParam));
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (group_.selected < 0 && message == WM_SETFOCUS) moveSelection(VK_HOME);
            InvalidateRect(hwnd(), nullptr, TRUE);
            return 0;
        case WM_SIZE:
            if (manager_.autoArrange && wParam != SIZE_MINIMIZED)
                manager_.arrange(group_);
            else
                manager_.updateScrollBars(group_);
            break;
        case WM_VSCROLL:
        case WM_HSCROLL:
            manager_.scroll(group_, message == WM_VSCROLL ? SB_VERT : SB_HORZ, int(wParam),
                            int16_t(LOWORD(lParam)));
            return 0;
        case WM_DROPFILES:
            addDroppedFiles(HDROP(wParam));
            return 0;
        case WM_SYSCOMMAND:
            // A group minimizes into the client area; closing a group only minimizes it.
            if ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_CLOSE) {
                manager_.show(group_, SW_MINIMIZE);
                return 0;
            }
            break;
        default:
            break;
    }
    return defaultProcedure(message, wParam, lParam);
}

}  // namespace orva::progman
