// The file dialogs' owner-drawn lists: the directory list, each item a folder drawn at its depth, open for
// the directories of the current path (the current one too), closed for its subdirectories, with the name
// beside it; and the drive box, each drive with a picture of its kind.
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

// A diskette, a disk in its case, or a disk with the cable of a network or a CD-ROM player.
void drawDrive(HDC dc, int x, int y, UINT type) {
    if (type == DRIVE_REMOVABLE) {
        frame(dc, x + 2, y, x + 14, y + 12);
        fill(dc, x + 3, y + 1, x + 13, y + 11, RGB(0, 0, 0));
        fill(dc, x + 5, y + 1, x + 11, y + 5, RGB(192, 192, 192));
        fill(dc, x + 4, y + 7, x + 12, y + 11, RGB(255, 255, 255));
        return;
    }
    frame(dc, x, y + 2, x + kFolderWidth, y + 9);
    fill(dc, x + 1, y + 3, x + kFolderWidth - 1, y + 8, RGB(192, 192, 192));
    fill(dc, x + 3, y + 5, x + 10, y + 6, RGB(0, 0, 0));
    fill(dc, x + 12, y + 5, x + 14, y + 6, RGB(0, 255, 0));
    if (type == DRIVE_REMOTE) {
        fill(dc, x + 7, y + 9, x + 9, y + 11, RGB(0, 0, 0));
        fill(dc, x + 2, y + 11, x + 14, y + 12, RGB(0, 0, 0));
    }
}

// The text of an item beside its picture, highlighted when selected.
void drawLabel(const DRAWITEMSTRUCT& item, int x, const char* text) {
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool selected = item.itemState & ODS_SELECTED;
    SIZE extent{};
    GetTextExtentPoint(dc, text, lstrlen(text), &extent);
    const RECT box{int16_t(x - 1), r.top, int16_t(std::min<int>(r.right, x + extent.cx + 1)), r.bottom};
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOut(dc, x, r.top + (r.bottom - r.top - extent.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &box, text,
               UINT(lstrlen(text)), nullptr);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
}

}  // namespace

void measureItem(MEASUREITEMSTRUCT& item) {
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
    drawLabel(item, folderX + kFolderWidth + 3, name);
}

void drawDriveItem(const DRAWITEMSTRUCT& item, const std::string& text) {
    const RECT& r = item.rcItem;
    fill(item.hDC, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_WINDOW));
    if (item.itemID == UINT(-1)) return;
    const char letter = char(item.itemData);
    drawDrive(item.hDC, r.left + 2, r.top + (r.bottom - r.top - kFolderHeight) / 2,
              GetDriveType(letter - 'a'));
    drawLabel(item, r.left + kFolderWidth + 6, text.c_str());
}

}  // namespace orva::user::filedialog
