// The task list's items: measured by the icon or the text height, drawn off screen in a scratch bitmap the
// size of the item and copied to the list box in one piece, so a refresh does not flicker.
#include <win16pp/gdi.h>

#include <algorithm>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

// Paints one list box item at a time. drawTaskItem prepares a memory DC and a bitmap of the item's
// size, drawContent paints into it with coordinates that start at 0,0, and one BitBlt moves the
// result to the item's place. The control's flags choose text only, icon with text or icon alone.
// measureTaskItem and drawContent read those flags separately, so a change to the layout has to be
// made in both. An item's data is an index for taskEntryOf and taskIconOf, not a pointer.
constexpr int kTaskTextBytes = 256;

bool showsIcons(const TaskListControl& control) {
    return (control.flags & ORVATL_ICONS) != 0;
}

bool iconsOnly(const TaskListControl& control) {
    return (control.flags & ORVATL_ICONSONLY) != 0;
}

// A scratch bitmap of the calling task, lent for one item.
class ScratchBitmap {
  public:
    ScratchBitmap(int cx, int cy) : bitmap_(ORVAGETDESKTOPBITMAP(cx, cy)) {}
    ScratchBitmap(const ScratchBitmap&) = delete;
    ScratchBitmap& operator=(const ScratchBitmap&) = delete;
    // The bitmap is handed back, not deleted; copying is disabled so that it is handed back once.
    ~ScratchBitmap() {
        if (bitmap_) ORVARELEASEDESKTOPBITMAP(bitmap_);
    }
    HBITMAP get() const { return bitmap_; }

  private:
    HBITMAP bitmap_;
};

void fill(HDC dc, const RECT& rect, int colourIndex) {
    if (win16pp::OwnedBrush brush = win16pp::solidBrush(GetSysColor(colourIndex))) FillRect(dc, &rect, brush);
}

// Module paths too wide for one line break at their file name: the backslash before it becomes a blank.
void breakBeforeFileName(char* text) {
    char* last = nullptr;
    for (char* p = text; *p; ++p)
        if (*p == '\\') last = p;
    if (last) *last = ' ';
}

void drawText(HDC dc, const TaskListControl& control, HWND window, RECT area) {
    char text[kTaskTextBytes] = "";
    const int length = ORVATASKLISTGETTASKTEXT(window, control.flags, text, sizeof text);
    // A length of 0 does not prove there is no text: with ORVATL_MODULE an ordinary module path is
    // written while 0 is returned, so the buffer is checked too.
    if (length <= 0 && !text[0]) return;
    const int width = LOWORD(GetTextExtent(dc, text, lstrlen(text)));
    // Only rows with icons may wrap; text-only rows are measured for a single line of text.
    if (showsIcons(control) && width > area.right - area.left) {
        if (control.flags & ORVATL_MODULE) breakBeforeFileName(text);
        // DT_CALCRECT draws nothing and alters the rectangle it gets, so a copy is measured and
        // area keeps its full width.
        RECT measured = area;
        DrawText(dc, text, -1, &measured, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        // Centres the wrapped block: a row of 34 and text of 26 move the top down by 4. Text of 40
        // would give -3, so the shift is held at 0 and the first line stays visible.
        area.top = SHORT(area.top + std::max(0, (area.bottom - area.top - height) / 2));
        DrawText(dc, text, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    } else {
        DrawText(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
    }
}

void drawContent(HDC dc, const TaskListControl& control, const DRAWITEMSTRUCT& item, const RECT& local) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    fill(dc, local, COLOR_WINDOW);
    if (selected) {
        RECT highlight = local;
        // The icon keeps the window background: with 32 pixel icons, drawn from 2, the highlight
        // starts at 34.
        if (showsIcons(control) && !iconsOnly(control)) highlight.left = SHORT(iconWidth + 2);
        fill(dc, highlight, COLOR_HIGHLIGHT);
    }
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    ORVATASKENTRY entry{};
    // The background is already filled here, so an item whose task has gone shows as an empty row.
    if (!taskEntryOf(control, WORD(item.itemData), entry) || !IsWindow(entry.window) || !IsWindow(entry.root))
        return;
    const HFONT font = parentFont(control.window);
    // Selected before anything is measured, because the text metrics and extents below depend on
    // the font in the DC.
    win16pp::Selected selectedFont(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    int textLeft = 2;
    if (showsIcons(control)) {
        if (const HICON icon = taskIconOf(control, WORD(item.itemData))) DrawIcon(dc, 2, 1, icon);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // With an icon width of 32 and an average character of 7 the text starts at 43.
        textLeft = iconWidth + metrics.tmAveCharWidth + 4;
    }
    if (iconsOnly(control)) return;
    drawText(dc, control, entry.window, RECT{SHORT(textLeft), local.top, local.right, local.bottom});
}

}  // namespace

void measureTaskItem(const TaskListControl& control, MEASUREITEMSTRUCT& measure) {
    if (showsIcons(control)) {
        measure.itemHeight = GetSystemMetrics(SM_CYICON) + 2;
        if (iconsOnly(control)) measure.itemWidth = GetSystemMetrics(SM_CXICON) + 4;
    } else {
        measure.itemHeight = ORVAGETDCTEXTHEIGHT(control.window);
    }
}

void drawTaskItem(const TaskListControl& control, const DRAWITEMSTRUCT& item) {
    // An empty list box reports item -1 when it gets the focus; there is no entry to draw then.
    if (item.itemID == UINT(-1)) return;
    const RECT& at = item.rcItem;
    const int cx = at.right - at.left, cy = at.bottom - at.top;
    const RECT local{0, 0, SHORT(cx), SHORT(cy)};
    win16pp::OwnedDC memory = win16pp::memoryDC(item.hDC);
    ScratchBitmap scratch(cx, cy);
    if (memory && scratch.get()) {
        // Declared in this inner block so that it is destroyed before scratch gives the bitmap
        // back and before the memory DC goes.
        win16pp::Selected selectedBitmap(memory, HGDIOBJ(scratch.get()));
        drawContent(memory, control, item, local);
        BitBlt(item.hDC, at.left, at.top, cx, cy, memory, 0, 0, SRCCOPY);
    }
    // Drawn on the list box itself after the copy, which would otherwise cover it.
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &at);
}

}  // namespace orva::utility
