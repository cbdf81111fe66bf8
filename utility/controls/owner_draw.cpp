// Owner-drawn list items: a bitmap (with an optional mask) and a tabbed text in the window or highlight
// colours, placed in dialog base units so that items line up with the dialog's other controls.
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <algorithm>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// The itemID an empty list box passes when only its focus is to be shown, so there is no item text
// or picture behind it.
constexpr UINT kNoItem = UINT(-1);
// Also the size of the stops array in drawItem, which is why the caller's count is clamped to it.
constexpr int kMaxTabStops = 15;
constexpr int kMinBitmapTop = 2;  // a bitmap never touches the item above

struct BaseUnits {
    int horizontal;
    int vertical;
};

// Four dialog units make one horizontal base unit, so horizontal / 4 in drawItem is one dialog
// unit.
BaseUnits baseUnits() {
    const LONG units = GetDialogBaseUnits();
    return {LOWORD(units), HIWORD(units)};
}

// The bitmap's size in the DC's logical units; 0 x 0 without a bitmap.
POINT bitmapSize(HDC dc, HBITMAP bitmap) {
    BITMAP facts{};
    if (!bitmap || !GetObject(bitmap, sizeof facts, &facts)) return {0, 0};
    POINT size{facts.bmWidth, facts.bmHeight};
    // BITMAP counts pixels, while BitBlt and the layout in drawItem work in logical units.
    DPtoLP(dc, &size, 1);
    return size;
}

void blit(HDC dc, HBITMAP bitmap, POINT at, POINT size, DWORD rop) {
    win16pp::OwnedDC memory = win16pp::memoryDC(dc);
    if (!memory) return;
    // Declared after the memory DC, so it is destroyed first, while that DC still exists.
    const win16pp::Selected selected(memory, HGDIOBJ(bitmap));
    BitBlt(dc, at.x, at.y, size.x, size.y, memory, 0, 0, rop);
}

void fill(HDC dc, const RECT& area, int colour) {
    const win16pp::OwnedBrush brush = win16pp::solidBrush(GetSysColor(colour));
    FillRect(dc, &area, brush);
}

bool usable(const void* pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

void drawItem(const DRAWITEMSTRUCT& item, LPCSTR text, HBITMAP bitmap, HBITMAP mask, int itemHeight,
              int tabCount, const SHORT* tabStops, int xOffset) {
    const HDC dc = item.hDC;
    // The colours and the background mode set below belong to the caller's DC; RestoreDC at the
    // end puts them back.
    const int saved = SaveDC(dc);
    // ODA_DRAW filters out kNoItem itself, but HANDLESELECTIONSTATE does not, so an empty list is
    // kept from looking selected here too.
    const bool selected = (item.itemState & ODS_SELECTED) && item.itemID != kNoItem;
    const int back = selected ? COLOR_WINDOWTEXT : COLOR_WINDOW;
    const int fore = selected ? COLOR_WINDOW : COLOR_WINDOWTEXT;
    fill(dc, item.rcItem, back);
    SetBkColor(dc, GetSysColor(back));
    SetTextColor(dc, GetSysColor(fore));

    const BaseUnits units = baseUnits();
    const int half = itemHeight / 2;
    const POINT size = bitmapSize(dc, bitmap);
    // With a horizontal unit of 8, left 0 and no offset, the bitmap starts at x = 2. An item
    // height of 20 and a 16 high bitmap give 10 - 8 = 2 below the top; a height of 16 gives 0,
    // which is raised to kMinBitmapTop.
    const POINT at{SHORT(units.horizontal / 4 + item.rcItem.left + xOffset),
                   SHORT(item.rcItem.top + std::max(half - size.y / 2, kMinBitmapTop))};
    // SRCPAINT turns the area white where the mask is white, then SRCAND leaves the bitmap's own
    // pixels there. Where the mask is black, the background survives if the bitmap is white. The
    // order of the two copies matters.
    if (bitmap && mask) {
        blit(dc, mask, at, size, SRCPAINT);
        blit(dc, bitmap, at, size, SRCAND);
    } else if (bitmap) {
        blit(dc, bitmap, at, size, SRCCOPY);
    }

    if (text && usable(text)) {
        // Three dialog units plus the bitmap's width: 6 + 16 = 22 for a unit of 8 and a 16 wide
        // bitmap. Without a bitmap size.x is 0 and the text moves left.
        const int x = (3 * units.horizontal) / 4 + item.rcItem.left + size.x + xOffset;
        const int y = item.rcItem.top + 1 + std::max(half - units.vertical / 2, 0);
        SHORT stops[kMaxTabStops] = {};
        const int stopCount = tabStops && usable(tabStops) ? std::clamp(tabCount, 0, kMaxTabStops) : 0;
        for (int i = 0; i < stopCount; ++i)
            stops[i] = SHORT(WORD(WORD(units.horizontal * tabStops[i]) / 4 + x));
        SetBkMode(dc, TRANSPARENT);
        TabbedTextOut(dc, x, y, text, lstrlen(text), stopCount, stops, x);
    }
    RestoreDC(dc, saved);
}

// DrawFocusRect inverts, so a second call on the same rectangle removes the first.
void drawFocus(const DRAWITEMSTRUCT& item) {
    DrawFocusRect(item.hDC, &item.rcItem);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ODA_DRAW(const DRAWITEMSTRUCT FAR* item, LPCSTR text, HBITMAP bitmap, HBITMAP mask,
                                   int itemHeight, int tabCount, const SHORT FAR* tabStops, int xOffset) {
    if (!usable(item)) return FALSE;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    if (item->itemID == kNoItem) {
        // Filling first wipes an old focus rectangle, so the inverting draw that follows can only
        // add one.
        fill(item->hDC, item->rcItem, COLOR_WINDOW);
        if (focused) drawFocus(*item);
    } else if (item->itemAction & ODA_DRAWENTIRE) {
        drawItem(*item, text, bitmap, mask, itemHeight, tabCount, tabStops, xOffset);
        if (focused) drawFocus(*item);
    } else if (item->itemAction & ODA_SELECT) {
        drawItem(*item, text, bitmap, mask, itemHeight, tabCount, tabStops, xOffset);
    } else {
        // A pure focus change draws no item: the same call shows the rectangle or takes it away.
        drawFocus(*item);
    }
    return TRUE;
}

WINAPI_EXPORT void WINAPI HANDLESELECTIONSTATE(const DRAWITEMSTRUCT FAR* item, LPCSTR text, HBITMAP bitmap,
                                               HBITMAP mask, int itemHeight, int tabCount,
                                               const SHORT FAR* tabStops, int xOffset) {
    if (usable(item)) drawItem(*item, text, bitmap, mask, itemHeight, tabCount, tabStops, xOffset);
}

WINAPI_EXPORT void WINAPI HANDLEFOCUSSTATE(const DRAWITEMSTRUCT FAR* item) {
    if (usable(item)) drawFocus(*item);
}

// The larger of bitmap and text height wins: a 16 high bitmap beats a text of 13 + 0 + 1 = 14, a
// 12 high one gives way to it. With neither a bitmap nor a valid window, the height already in the
// structure stays.
WINAPI_EXPORT UINT WINAPI SETMEASURE(HWND listBox, MEASUREITEMSTRUCT FAR* measure, HBITMAP bitmap) {
    if (!usable(measure)) return 0;
    BITMAP facts{};
    const bool hasBitmap = bitmap && GetObject(bitmap, sizeof facts, &facts);
    if (hasBitmap) measure->itemHeight = UINT(facts.bmHeight);
    if (IsWindow(listBox)) {
        const win16pp::WindowDC dc(listBox);
        // A window that uses the system font answers 0, hence the stock font below.
        const HFONT font = HFONT(SendMessage(listBox, WM_GETFONT, 0, 0));
        const win16pp::Selected selected(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        const UINT textHeight = UINT(metrics.tmHeight + metrics.tmExternalLeading + 1);
        if (!hasBitmap || measure->itemHeight < textHeight) measure->itemHeight = textHeight;
    }
    return measure->itemHeight;
}
