// The file dialogs' directory list: each item is a folder drawn at its depth, open for the directories of
// the current path (the current one too), closed for its subdirectories, with the name beside it.
#include <algorithm>

#include "file_dialog.h"

namespace orva::user::filedialog {

namespace {

constexpr int kIndent = 8;
constexpr int kFolderWidth = 16;
constexpr int kFolderHeight = 12;
constexpr COLORREF kManila = RGB(255, 255, 128);
constexpr COLORREF kOpenInside = RGB(255, 255, 255);

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    const RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void frame(HDC dc, int left, int top, int right, int bottom) {
    const RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// A folder with its tab at the top left; an open one shows its white inside under the front flap.
void drawFolder(HDC dc, int x, int y, bool open) {
    frame(dc, x, y, x + 7, y + 3);
    fill(dc, x + 1, y + 1, x + 6, y + 3, kManila);
    frame(dc, x, y + 2, x + kFolderWidth, y + kFolderHeight);
    fill(dc, x + 1, y + 3, x + kFolderWidth - 1, y + kFolderHeight - 1, kManila);
    if (open) {
        fill(dc, x + 1, y + 3, x + kFolderWidth - 1, y + 6, kOpenInside);
        frame(dc, x, y + 5, x + kFolderWidth, y + kFolderHeight);
        fill(dc, x + 1, y + 6, x + kFolderWidth - 1, y + kFolderHeight - 1, kManila);
    }
}

}  // namespace

void measureFolderItem(MEASUREITEMSTRUCT& item) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    item.itemHeight = UINT(std::max<int>(tm.tmHeight, kFolderHeight + 2));
}

void drawFolderItem(const DRAWITEMSTRUCT& item) {
    if (item.itemID == UINT(-1)) return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const int depth = LOWORD(item.itemData);
    const auto kind = FolderKind(HIWORD(item.itemData));
    fill(dc, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_WINDOW));

    const int folderX = r.left + 2 + depth * kIndent;
    const int folderY = r.top + (r.bottom - r.top - kFolderHeight) / 2;
    drawFolder(dc, folderX, folderY, kind != FolderKind::Closed);

    char name[260] = {};
    SendMessage(item.hwndItem, LB_GETTEXT, WPARAM(item.itemID), reinterpret_cast<LPARAM>(name));
    const int textX = folderX + kFolderWidth + 3;
    const bool selected = item.itemState & ODS_SELECTED;
    SIZE extent{};
    GetTextExtentPoint(dc, name, lstrlen(name), &extent);
    const RECT textBox{int16_t(textX - 1), r.top, int16_t(std::min<int>(r.right, textX + extent.cx + 1)),
                       r.bottom};
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOut(dc, textX, r.top + (r.bottom - r.top - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &textBox,
               name, UINT(lstrlen(name)), nullptr);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &textBox);
}

}  // namespace orva::user::filedialog
