// The owner-drawn drive list box: items are indexes into a drive list; each shows the drive's bitmap, its
// letter and, when there is room, its label.
#include <algorithm>
#include <cstring>

#include "../frame/library_module.h"
#include "file_list_control.h"
#include "filetools_internal.h"

namespace {

using orva::filetools::ItemCanvas;

const ORVADRIVEENTRY* entryAt(HORVAARRAY drives, UINT index) {
    if (drives == nullptr || index >= ORVAARRAYGETCOUNT(drives)) return nullptr;
    return static_cast<const ORVADRIVEENTRY*>(ORVAARRAYACCESS(drives, WORD(index)));
}

HBITMAP loadDriveBitmap(const ORVADRIVEENTRY& entry) {
    if (entry.bitmap == 0) return 0;
    return LoadBitmap(orva::utility::loadedLibraryInstance(), MAKEINTRESOURCE(entry.bitmap));
}

BITMAP sizeOf(HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    return info;
}

void paintItem(HDC dc, HWND listBox, const ORVADRIVEENTRY* entry, const DRAWITEMSTRUCT& draw, int width,
               int height) {
    const bool selected = (draw.itemState & ODS_SELECTED) && draw.itemID != UINT(-1);
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(background);
    const RECT all = {0, 0, SHORT(width), SHORT(height)};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (entry == nullptr) return;
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessage(listBox, WM_GETFONT, 0, 0)));
    int textStart = 1;
    if (HBITMAP bitmap = loadDriveBitmap(*entry)) {
        const BITMAP size = sizeOf(bitmap);
        HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, 1, (height - size.bmHeight) / 2, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
        textStart = size.bmWidth + 3;
    }
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    const char letter[] = {char('a' + entry->drive), ':', '\0'};
    const int letterWidth = LOWORD(GetTextExtent(dc, letter, 2));
    const int textTop = (height - metrics.tmHeight) / 2;
    TextOut(dc, textStart, textTop, letter, 2);
    const int labelLength = int(strnlen(entry->label, sizeof entry->label));
    const int labelWidth = LOWORD(GetTextExtent(dc, entry->label, labelLength));
    if (labelWidth + letterWidth + textStart < width)
        TextOut(dc, textStart + 2 * metrics.tmMaxCharWidth, textTop, entry->label, labelLength);
    SelectObject(dc, oldFont);
}

}  // namespace

WINAPI_EXPORT void WINAPI ORVAODDRAWDRIVEMEASUREITEM(HWND listBox, HORVAARRAY drives,
                                                     MEASUREITEMSTRUCT FAR* measure) {
    if (measure == nullptr) return;
    int height = ORVAGETDCTEXTHEIGHT(listBox);
    if (height == 0) height = GetSystemMetrics(SM_CYHSCROLL);
    if (const ORVADRIVEENTRY* entry = entryAt(drives, measure->itemID)) {
        if (HBITMAP bitmap = loadDriveBitmap(*entry)) {
            height = std::max(height, int(sizeOf(bitmap).bmHeight) + 2);
            DeleteObject(bitmap);
        }
    }
    measure->itemHeight = UINT(height);
}

WINAPI_EXPORT void WINAPI ORVAODDRAWDRIVEITEM(HWND listBox, HORVAARRAY drives,
                                              const DRAWITEMSTRUCT FAR* draw) {
    if (draw == nullptr || drives == nullptr || listBox == 0 || !IsWindow(listBox)) return;
    const RECT& item = draw->rcItem;
    {
        const ItemCanvas canvas(draw->hDC, item);
        if (canvas.dc() == 0) {
            if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &item);
            return;
        }
        paintItem(canvas.dc(), listBox, entryAt(drives, draw->itemID), *draw, item.right - item.left,
                  item.bottom - item.top);
    }
    if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &item);
}

WINAPI_EXPORT int WINAPI ORVAODDRAWDRIVECHARTOITEM(HWND, HORVAARRAY drives, WORD character, HWND,
                                                   int current) {
    if (drives == nullptr) return -2;
    const int count = ORVAARRAYGETCOUNT(drives);
    char typed[2] = {char(character), '\0'};
    AnsiUpper(typed);
    for (int step = 1; step <= count; ++step) {
        const int index = ((current + step) % count + count) % count;
        char letter[2] = {char('a' + entryAt(drives, UINT(index))->drive), '\0'};
        AnsiToOem(letter, letter);
        const char* start = letter;
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
            ++start;
        char upper[2] = {*start, '\0'};
        AnsiUpper(upper);
        if (upper[0] == typed[0]) return index;
    }
    return -2;
}
