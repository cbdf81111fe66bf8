// "ListBox": single, multiple and extended selection, sorted lists, owner-drawn items of fixed or variable
// height, several columns, keyboard input passed to the parent, and a capacity like Windows 3.1's (the
// items share one 64 KB segment; indexes are 16-bit) so a full list answers LB_ERRSPACE. "ComboLBox" is
// the same list as part of a combo box: its owner-draw messages and colours go to the combo box's parent
// as the combo box's, its events to the combo box, and as a pop-up it holds the mouse while dropped.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

// Messages carry an index as a signed 16-bit word, so 32767 is the largest count whose indexes all
// stay positive.
constexpr size_t kMaxItems = 32767;
// The budget for the sum of costOf over the items. At the least cost of 6 bytes an item it is used
// up after 10833 items, so it runs out before kMaxItems does.
constexpr size_t kHeapBytes = 65000;
constexpr size_t kItemOverhead = 6;  // item data and its place in the item table

// Which fields count depends on the list's style: selected is read only when several items may be
// selected, and height only with LBS_OWNERDRAWVARIABLE. Everything that belongs to an item lives
// here, so it moves along when others are inserted or deleted before it.
struct Item {
    std::string text;
    DWORD data = 0;
    bool selected = false;
    int height = 0;
};

struct ListBoxState : ControlState {
    std::vector<Item> items;
    // Must equal the sum of costOf over the items: insertItem adds to it, deleteItem subtracts the
    // same amount and resetContent sets it to 0.
    size_t usedBytes = 0;
    // The index of the selected item, or -1 for none. Lists with multiple or extended selection
    // keep their state in Item::selected instead.
    int selected = -1;  // single selection
    // Stays 0 in an empty list, where it names no item, so code that uses it as an index checks
    // the count first.
    int caret = 0;
    // The fixed end of a Shift range in extended selection; the item chosen last is the other end.
    int anchor = 0;
    // The index of the first item shown, not a distance in pixels; itemRect measures positions
    // from it.
    int top = 0;
    int itemHeight = 0;
    int columnWidth = 0;
    bool focused = false;
    // Set from the press of the mouse button to its release, so that a selection made by dragging
    // is reported once at the end.
    bool tracking = false;
    // While this is false, redrawItem and invalidate do nothing, which also leaves the scroll bars
    // as they were until redrawing is turned on again.
    bool redraw = true;
    HFONT font = 0;
    // In pixels from the start of the text; LB_SETTABSTOPS has already converted them from dialog
    // units.
    std::vector<int16_t> tabStops;
    HWND combo = 0;  // the combo box this list belongs to ("ComboLBox")
    // The bars the list was made with: a bar with nothing to scroll is hidden, which clears its style bit.
    bool verticalBar = false;
    bool horizontalBar = false;
    // Showing or hiding a bar resizes the client area, and the WM_SIZE handler leads back into
    // updateScrollBars. This flag stops that inner call.
    bool updatingBars = false;
};

// Where owner-draw messages go and how they name the control: the parent and the list itself, or for the
// list of a combo box the combo box's parent and the combo box.
struct OwnerTarget {
    HWND parent;
    UINT type;
    UINT id;
    HWND item;
};

OwnerTarget ownerOf(HWND hwnd, const ListBoxState& s) {
    if (s.combo) return {GetParent(s.combo), ODT_COMBOBOX, UINT(GetDlgCtrlID(s.combo)), s.combo};
    return {GetParent(hwnd), ODT_LISTBOX, UINT(GetDlgCtrlID(hwnd)), hwnd};
}

// LBN_ codes to the parent; the list of a combo box tells its combo box instead, whatever its style.
void notify(HWND hwnd, const ListBoxState& s, WORD code) {
    // Only these two codes have an event for the combo box; other codes are dropped when the list
    // belongs to one.
    if (!s.combo) {
        notifyParent(hwnd, code);
    } else if (code == LBN_SELCHANGE) {
        comboListEvent(s.combo, ComboListEvent::SelectionChanged);
    } else if (code == LBN_DBLCLK) {
        comboListEvent(s.combo, ComboListEvent::DoubleClicked);
    }
}

HBRUSH colours(HWND hwnd, const ListBoxState& s, HDC dc) {
    return controlColoursFrom(s.combo ? s.combo : GetParent(hwnd), hwnd, dc, CTLCOLOR_LISTBOX);
}

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool ownerDrawn(HWND hwnd) {
    return (styleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool hasStrings(HWND hwnd) {
    // This decides what the value given with a new item means: a pointer to text when true, the
    // item's 32-bit data when false. Searching, comparing, copying and costing follow the same
    // choice.
    return !ownerDrawn(hwnd) || (styleOf(hwnd) & LBS_HASSTRINGS);
}

bool multiSelect(HWND hwnd) {
    return (styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool extendedSelect(HWND hwnd) {
    return (styleOf(hwnd) & LBS_EXTENDEDSEL) != 0;
}

bool multiColumn(HWND hwnd) {
    return (styleOf(hwnd) & LBS_MULTICOLUMN) != 0;
}

bool notifies(HWND hwnd) {
    return (styleOf(hwnd) & LBS_NOTIFY) != 0;
}

int count(const ListBoxState& s) {
    return int(s.items.size());
}

int fontHeight(HWND hwnd, const ListBoxState& s) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(s.font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The earlier font goes back before the DC is released, so the list's font does not stay
    // selected in a DC the list no longer holds.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

RECT clientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

int heightOf(HWND hwnd, const ListBoxState& s, int index) {
    // An index outside the list gets the common height, which lets itemRect answer for index 0 of
    // an empty list.
    if ((styleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < count(s))
        return s.items[size_t(index)].height;
    return s.itemHeight;
}

// Rows of a column in a multi-column list.
int rowsPerColumn(HWND hwnd, const ListBoxState& s) {
    const RECT c = clientOf(hwnd);
    // Only whole rows count: a client height of 100 with items of 16 gives 6. The result is at
    // least 1 because callers divide by it.
    return std::max(1, (c.bottom - c.top) / std::max(1, s.itemHeight));
}

int columnWidth(HWND hwnd, const ListBoxState& s) {
    // Until LB_SETCOLUMNWIDTH sets a positive width, a column takes half the client area, so two
    // columns show.
    if (s.columnWidth > 0) return s.columnWidth;
    const RECT c = clientOf(hwnd);
    return std::max(1, (c.right - c.left) / 2);
}

// The rectangle of an item in client coordinates (it may lie outside the client area).
RECT itemRect(HWND hwnd, const ListBoxState& s, int index) {
    const RECT c = clientOf(hwnd);
    if (multiColumn(hwnd)) {
        const int rows = rowsPerColumn(hwnd, s), width = columnWidth(hwnd, s);
        // Items fill a column downwards before the next column starts, and columns are counted
        // from the one that holds the top item. With 6 rows and a top of 6, item 14 is in column
        // 14/6 - 6/6 = 1 and row 2; at 80 by 16 pixels its rectangle is 80, 32, 160, 48.
        const int column = index / rows - s.top / rows, row = index % rows;
        return RECT{int16_t(column * width), int16_t(row * s.itemHeight), int16_t((column + 1) * width),
                    int16_t((row + 1) * s.itemHeight)};
    }
    int y = 0;
    // The top item is at y 0 and heights may differ, so the offset is summed item by item. Items
    // above the top get a negative y: with a top of 5 and heights of 16, item 3 is at -32.
    if (index >= s.top) {
        for (int i = s.top; i < index; ++i)
            y += heightOf(hwnd, s, i);
    } else {
        for (int i = index; i < s.top; ++i)
            y -= heightOf(hwnd, s, i);
    }
    return RECT{c.left, int16_t(y), c.right, int16_t(y + heightOf(hwnd, s, index))};
}

// The item under a client point, or -1 below the last one.
int itemAt(HWND hwnd, const ListBoxState& s, int x, int y) {
    for (int i = s.top; i < count(s); ++i) {
        const RECT r = itemRect(hwnd, s, i);
        const POINT p{int16_t(x), int16_t(y)};
        if (PtInRect(&r, p)) return i;
        // In a single column the items only go further down, so the search can end once one starts
        // below the point. With several columns a later item may be higher up again, so the search
        // goes on.
        if (!multiColumn(hwnd) && r.top > y) break;
    }
    return -1;
}

// The highest top index: the one that shows the last page full, so no list scrolls past its end.
int lastTop(HWND hwnd, const ListBoxState& s) {
    const int room = clientOf(hwnd).bottom;
    // Walks back from the end while one more item still fits. Ten items of 16 in a room of 100
    // leave 6 on the last page, so the result is 4. If not even the last item fits, the walk stops
    // at the count and the return line brings it down to the last index; an empty list gives 0.
    int top = count(s), used = 0;
    while (top > 0 && used + heightOf(hwnd, s, top - 1) <= room)
        used += heightOf(hwnd, s, --top);
    return std::min(top, std::max(0, count(s) - 1));
}

// Visible items from the top one on.
int visibleCount(HWND hwnd, const ListBoxState& s) {
    const RECT c = clientOf(hwnd);
    if (multiColumn(hwnd)) {
        // Whole rows times whole columns, whether or not there are enough items to fill them.
        const int columns = std::max(1, (c.right - c.left) / columnWidth(hwnd, s));
        return rowsPerColumn(hwnd, s) * columns;
    }
    int n = 0, y = 0;
    for (int i = s.top; i < count(s) && y + heightOf(hwnd, s, i) <= c.bottom; ++i, ++n)
        y += heightOf(hwnd, s, i);
    // An item cut off by the bottom edge is not counted. The result is still at least 1, so paging
    // and makeVisible have something to work with when one item is taller than the list.
    return std::max(1, n);
}

bool isSelected(HWND hwnd, const ListBoxState& s, int index) {
    if (index < 0 || index >= count(s)) return false;
    return multiSelect(hwnd) ? s.items[size_t(index)].selected : s.selected == index;
}

void drawItem(HWND hwnd, ListBoxState& s, HDC dc, int index, UINT action) {
    const RECT r =
        index >= 0 ? itemRect(hwnd, s, index) : RECT{0, 0, clientOf(hwnd).right, int16_t(s.itemHeight)};
    const bool selected = isSelected(hwnd, s, index);
    const bool focus = s.focused && (index == s.caret || index < 0);
    if (ownerDrawn(hwnd)) {
        const OwnerTarget owner = ownerOf(hwnd, s);
        DRAWITEMSTRUCT di{};
        di.CtlType = owner.type;
        di.CtlID = owner.id;
        di.itemID = UINT(index);
        di.itemAction = action;
        di.itemState = UINT((selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                            (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED));
        di.hwndItem = owner.item;
        di.hDC = dc;
        di.rcItem = r;
        // There is no item behind index -1, so its data is reported as 0 instead of being read
        // from the list.
        di.itemData = index >= 0 ? s.items[size_t(index)].data : 0;
        SendMessage(owner.parent, WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
        return;
    }
    if (index < 0) return;
    if (action != ODA_FOCUS) {
        fillWithSysColor(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                              : (IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
        const std::string& text = s.items[size_t(index)].text;
        if (styleOf(hwnd) & LBS_USETABSTOPS) {
            // The tab origin equals the x where the text starts, so stops count from the text's
            // left edge. With no stops set, a count of 0 and a null pointer ask for the default
            // spacing.
            TabbedTextOut(dc, r.left + 1, r.top, text.data(), int(text.size()), int(s.tabStops.size()),
                          s.tabStops.empty() ? nullptr : s.tabStops.data(), r.left + 1);
        } else {
            TextOut(dc, r.left + 1, r.top, text.data(), int(text.size()));
        }
    }
    if (focus && (action != ODA_SELECT || index == s.caret)) DrawFocusRect(dc, &r);
}

void redrawItem(HWND hwnd, ListBoxState& s, int index, UINT action) {
    // Index -1 passes this check on purpose, because the focus messages use it for an empty list.
    // The item is drawn at once through its own DC, without waiting for WM_PAINT.
    if (!s.redraw || !IsWindowVisible(hwnd) || index >= count(s)) return;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(s.font));
    colours(hwnd, s, dc);
    drawItem(hwnd, s, dc, index, action);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

int columnsShown(HWND hwnd, const ListBoxState& s) {
    return std::max(1, clientOf(hwnd).right / columnWidth(hwnd, s));
}

// The highest top index of a multi-column list: the one showing the last columns.
int lastColumnTop(HWND hwnd, const ListBoxState& s) {
    const int rows = rowsPerColumn(hwnd, s);
    // Rounded up so a partly filled last column counts. With 20 items in 6 rows there are (20 + 5)
    // / 6 = 4 columns; if 2 are shown, the highest top index is (4 - 2) * 6 = 12.
    const int columns = (count(s) + rows - 1) / rows;
    return std::max(0, columns - columnsShown(hwnd, s)) * rows;
}

int highestTop(HWND hwnd, const ListBoxState& s) {
    return multiColumn(hwnd) ? lastColumnTop(hwnd, s) : lastTop(hwnd, s);
}

// A bar's range and position; a bar with nothing to scroll is hidden, or only disabled with
// LBS_DISABLENOSCROLL.
void setBar(HWND hwnd, int bar, int max, int pos) {
    if (max > 0) {
        // The range is set before the position, since a position is held within the range in force
        // at the time.
        SetScrollRange(hwnd, bar, 0, max, TRUE);
        EnableScrollBar(hwnd, bar, ESB_ENABLE_BOTH);
        SetScrollPos(hwnd, bar, pos, TRUE);
    } else if (styleOf(hwnd) & LBS_DISABLENOSCROLL) {
        // Equal ends would hide the bar, so a range of 0 to 1 keeps it on screen while it is
        // disabled.
        SetScrollRange(hwnd, bar, 0, 1, TRUE);
        SetScrollPos(hwnd, bar, 0, TRUE);
        EnableScrollBar(hwnd, bar, ESB_DISABLE_BOTH);
    } else {
        SetScrollRange(hwnd, bar, 0, 0, TRUE);
    }
}

// Keeps the top index within the list and the scroll bars on it: the vertical bar counts items, the
// horizontal bar of a multi-column list counts columns. Showing or hiding a bar changes the client area,
// so the figures are worked out again once when it did.
void updateScrollBars(HWND hwnd, ListBoxState& s) {
    if (s.updatingBars) return;
    s.updatingBars = true;
    // The second round uses the new client area: a horizontal bar 16 pixels high cuts a client
    // height of 100 to 84, and 6 rows of 16 become 5. Two rounds are the limit, so a bar whose
    // presence changes whether it is needed cannot keep the loop going.
    for (int round = 0; round < 2; ++round) {
        const RECT before = clientOf(hwnd);
        // Done before the bars are set, because the position they show is taken from the top
        // index. Deleting items or enlarging the window can leave the old top too high.
        s.top = std::clamp(s.top, 0, highestTop(hwnd, s));
        if (multiColumn(hwnd)) {
            const int rows = rowsPerColumn(hwnd, s);
            if (s.horizontalBar) setBar(hwnd, SB_HORZ, lastColumnTop(hwnd, s) / rows, s.top / rows);
        } else {
            if (s.verticalBar) setBar(hwnd, SB_VERT, lastTop(hwnd, s), s.top);
            // A single-column list never scrolls sideways, so this bar is given nothing to scroll
            // and is hidden or disabled.
            if (s.horizontalBar) setBar(hwnd, SB_HORZ, 0, 0);
        }
        const RECT after = clientOf(hwnd);
        if (EqualRect(&before, &after)) break;
    }
    s.updatingBars = false;
}

void invalidate(HWND hwnd, ListBoxState& s) {
    // The bars are skipped too, so adding many items with redrawing off does not update them each
    // time. Turning it on again through WM_SETREDRAW calls this and catches up.
    if (!s.redraw) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    updateScrollBars(hwnd, s);
}

// WM_VSCROLL and WM_HSCROLL: lines are items (columns across), a page what is shown less one.
void onScroll(HWND hwnd, ListBoxState& s, WORD code, int thumb, bool vertical) {
    // A single-column list scrolls only vertically and a multi-column one only horizontally, so
    // the message for the other direction is ignored.
    if (vertical == multiColumn(hwnd)) return;
    // Positions are in the bar's own unit, as updateScrollBars sets them: items, or whole columns.
    // With 6 rows and a top of 12 the position is 2, and SB_LINEDOWN makes it 3, which is a top of
    // 18.
    const int unit = vertical ? 1 : rowsPerColumn(hwnd, s);
    const int page = vertical ? std::max(1, visibleCount(hwnd, s) - 1) : columnsShown(hwnd, s);
    const int position = s.top / unit;
    int target = position;
    switch (code) {
        case SB_LINEUP:
            target = position - 1;
            break;
        case SB_LINEDOWN:
            target = position + 1;
            break;
        case SB_PAGEUP:
            target = position - page;
            break;
        case SB_PAGEDOWN:
            target = position + page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            target = thumb;
            break;
        case SB_TOP:
            target = 0;
            break;
        case SB_BOTTOM:
            target = highestTop(hwnd, s) / unit;
            break;
        default:
            return;
    }
    // The cases above may step past either end; limiting the result here covers them all, the
    // thumb position included.
    const int top = std::clamp(target * unit, 0, highestTop(hwnd, s));
    // Scrolling on at either end changes nothing, so it causes no repaint.
    if (top == s.top) return;
    s.top = top;
    invalidate(hwnd, s);
}

void paint(HWND hwnd, ListBoxState& s, HDC dc) {
    HGDIOBJ old = SelectObject(dc, fontOf(s.font));
    HBRUSH background = colours(hwnd, s, dc);
    const RECT c = clientOf(hwnd);
    FillRect(dc, &c, background);
    // visibleCount leaves out an item cut off at the bottom edge, so one more than that is drawn,
    // up to the end of the list.
    const int last = std::min(count(s), s.top + visibleCount(hwnd, s) + 1);
    for (int i = s.top; i < last; ++i)
        drawItem(hwnd, s, dc, i, ODA_DRAWENTIRE);
    // With no items there is nothing to carry the focus mark, so the owner is asked to draw it for
    // index -1.
    if (count(s) == 0 && s.focused && ownerDrawn(hwnd)) drawItem(hwnd, s, dc, -1, ODA_FOCUS);
    SelectObject(dc, old);
}

void makeVisible(HWND hwnd, ListBoxState& s, int index) {
    if (index < 0 || index >= count(s)) return;
    const int oldTop = s.top;
    if (multiColumn(hwnd)) {
        const int rows = rowsPerColumn(hwnd, s);
        const int span = visibleCount(hwnd, s);
        if (index < s.top) s.top = index / rows * rows;
        // Puts the item's column last among those shown. With 6 rows, 12 items shown and a top of
        // 0, item 14 gives (14/6 + 1) * 6 - 12 = 6, so items 6 to 17 are shown.
        if (index >= s.top + span) s.top = (index / rows + 1) * rows - span;
        // The top of a multi-column list must be the first item of a column, since itemRect
        // derives columns and rows from whole multiples of the row count.
        s.top = std::max(0, s.top / rows * rows);
    } else {
        if (index < s.top) s.top = index;
        // Heights may vary, so the number of visible items is counted again after each step. The
        // loop ends at the item itself, which then becomes the top even if it is taller than the
        // list.
        while (index >= s.top + visibleCount(hwnd, s) && s.top < index)
            ++s.top;
    }
    // Nothing is repainted when the item was in view already.
    if (s.top != oldTop) invalidate(hwnd, s);
}

void setCaret(HWND hwnd, ListBoxState& s, int index) {
    if (index == s.caret) return;
    const int old = s.caret;
    s.caret = index;
    if (s.focused) {
        redrawItem(hwnd, s, old, ODA_FOCUS);
        redrawItem(hwnd, s, index, ODA_FOCUS);
    }
}

void selectItem(HWND hwnd, ListBoxState& s, int index, bool on) {
    if (index < 0 || index >= count(s)) return;
    if (multiSelect(hwnd)) {
        Item& item = s.items[size_t(index)];
        // Leaving unchanged items alone means selectOnly can go through the whole list and redraw
        // only those that switch.
        if (item.selected == on) return;
        item.selected = on;
        redrawItem(hwnd, s, index, ODA_SELECT);
        return;
    }
    const int old = s.selected;
    // Switching off an item that is not the selected one keeps the selection: with 3 selected,
    // switching off 5 leaves 3. The new value is stored before the redraws because drawItem asks
    // isSelected for the state to show.
    s.selected = on ? index : (s.selected == index ? -1 : s.selected);
    if (old != s.selected) {
        if (old >= 0) redrawItem(hwnd, s, old, ODA_SELECT);
        if (s.selected >= 0) redrawItem(hwnd, s, s.selected, ODA_SELECT);
    }
}

void selectOnly(HWND hwnd, ListBoxState& s, int from, int to) {
    // The anchor may lie after the chosen item, so the ends are put in order first.
    if (from > to) std::swap(from, to);
    for (int i = 0; i < count(s); ++i)
        selectItem(hwnd, s, i, i >= from && i <= to);
}

void deleteNotify(HWND hwnd, const ListBoxState& s, int index) {
    if (!ownerDrawn(hwnd)) return;
    const OwnerTarget owner = ownerOf(hwnd, s);
    DELETEITEMSTRUCT di{};
    di.CtlType = owner.type;
    di.CtlID = owner.id;
    di.itemID = UINT(index);
    di.hwndItem = owner.item;
    // Reads the item from the list, so this must be called before the item is erased.
    di.itemData = s.items[size_t(index)].data;
    SendMessage(owner.parent, WM_DELETEITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

size_t costOf(HWND hwnd, const Item& item) {
    // The extra byte is the text's terminating null: "abc" costs 6 + 3 + 1 = 10. Insertion and
    // deletion must get the same figure for an item, or usedBytes drifts.
    return kItemOverhead + (hasStrings(hwnd) ? item.text.size() + 1 : 0);
}

int compareItems(HWND hwnd, const ListBoxState& s, const Item& a, int index) {
    const Item& b = s.items[size_t(index)];
    if (hasStrings(hwnd)) return lstrcmpi(a.text.c_str(), b.text.c_str());
    const OwnerTarget owner = ownerOf(hwnd, s);
    COMPAREITEMSTRUCT ci{};
    ci.CtlType = owner.type;
    ci.CtlID = owner.id;
    ci.hwndItem = owner.item;
    // The new item is not in the list yet, so it has no index to give and -1 takes its place.
    ci.itemID1 = UINT(-1);
    ci.itemData1 = a.data;
    ci.itemID2 = UINT(index);
    ci.itemData2 = b.data;
    return int(
        int16_t(SendMessage(owner.parent, WM_COMPAREITEM, WPARAM(ci.CtlID), reinterpret_cast<LPARAM>(&ci))));
}

LRESULT insertItem(HWND hwnd, ListBoxState& s, int index, LPARAM value, bool sorted) {
    Item item;
    if (hasStrings(hwnd)) {
        // A null pointer adds an item with empty text.
        item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
    } else {
        item.data = DWORD(value);
    }
    const size_t cost = costOf(hwnd, item);
    // Checked before anything changes, so a refused item leaves the list as it was.
    if (s.items.size() >= kMaxItems || s.usedBytes + cost > kHeapBytes) {
        // A combo box tells its own parent (CBN_ERRSPACE) when it sees the answer.
        if (!s.combo) notifyParent(hwnd, WORD(LBN_ERRSPACE));
        return LB_ERRSPACE;
    }
    if (sorted) {
        index = 0;
        // Goes past equal items, so a new one lands after those already there: "B" put into A, B,
        // C gets index 2. The scan relies on the existing items being in order.
        while (index < count(s) && compareItems(hwnd, s, item, index) >= 0)
            ++index;
    } else if (index < 0) {
        // A negative index means the end of the list; one equal to the count does the same, and a
        // larger one is refused.
        index = count(s);
    } else if (index > count(s)) {
        return LB_ERR;
    }
    item.height = s.itemHeight;
    // The owner is asked before the item is inserted, with the index it is about to take. The
    // common height is filled in first and stays if the owner does not change it, and the result
    // is at least 1.
    if (styleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
        const OwnerTarget owner = ownerOf(hwnd, s);
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = owner.type;
        mi.CtlID = owner.id;
        mi.itemID = UINT(index);
        mi.itemHeight = UINT(s.itemHeight);
        mi.itemData = hasStrings(hwnd) ? 0 : item.data;
        SendMessage(owner.parent, WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
        item.height = std::max(1, int(mi.itemHeight));
    }
    s.usedBytes += cost;
    s.items.insert(s.items.begin() + index, std::move(item));
    // Indexes at or after the new item move up by one so they go on naming the same items: with 4
    // selected, an insertion at 2 makes it 5. Flags for multiple selection are kept in the items
    // and need no such change.
    if (!multiSelect(hwnd) && s.selected >= index) ++s.selected;
    // The first item of an empty list takes index 0, where the caret already is; moving the caret
    // then would put it past the end.
    if (s.caret >= index && count(s) > 1) ++s.caret;
    if (s.anchor >= index && count(s) > 1) ++s.anchor;
    invalidate(hwnd, s);
    return index;
}

LRESULT deleteItem(HWND hwnd, ListBoxState& s, int index) {
    if (index < 0 || index >= count(s)) return LB_ERR;
    // The owner hears of the deletion while the item and its index are still valid.
    deleteNotify(hwnd, s, index);
    // Must come before the erase, since the cost is worked out from the item's text.
    s.usedBytes -= costOf(hwnd, s.items[size_t(index)]);
    s.items.erase(s.items.begin() + index);
    if (!multiSelect(hwnd)) {
        if (s.selected == index)
            s.selected = -1;
        else if (s.selected > index)
            --s.selected;
    }
    // After a deletion before the caret it steps back with its item. If the caret's own item goes,
    // the index stays and names the next one, unless that was the last: of five items with the
    // caret on 4, deleting 4 leaves it on 3. An emptied list gives 0.
    if (s.caret > index || s.caret >= count(s)) s.caret = std::max(0, s.caret - 1);
    if (s.anchor > index || s.anchor >= count(s)) s.anchor = std::max(0, s.anchor - 1);
    // invalidate limits the top only while redrawing is on, so it is kept inside the list here as
    // well.
    s.top = std::min(s.top, std::max(0, count(s) - 1));
    invalidate(hwnd, s);
    return count(s);
}

void resetContent(HWND hwnd, ListBoxState& s) {
    // The owner gets a message for each item before any is removed, so every index and data value
    // it is sent is still the real one.
    for (int i = 0; i < count(s); ++i)
        deleteNotify(hwnd, s, i);
    s.items.clear();
    s.usedBytes = 0;
    s.selected = -1;
    s.caret = s.anchor = s.top = 0;
    invalidate(hwnd, s);
}

// Case-insensitive search from the item after `start`, wrapping round; prefix or whole-text match.
LRESULT findString(HWND hwnd, const ListBoxState& s, int start, LPCSTR text, bool exact) {
    if (count(s) == 0) return LB_ERR;
    if (!hasStrings(hwnd)) {
        // Without strings the argument is not a pointer but the item data to look for. It is
        // compared for equality, and the choice between prefix and whole text has no effect.
        const DWORD data = DWORD(reinterpret_cast<uintptr_t>(text));
        for (int n = 0; n < count(s); ++n) {
            const int i = (start + 1 + n + count(s)) % count(s);
            if (s.items[size_t(i)].data == data) return i;
        }
        return LB_ERR;
    }
    if (text == nullptr) return LB_ERR;
    const size_t length = std::strlen(text);
    for (int n = 0; n < count(s); ++n) {
        // The item at the start comes last: from 3 in a list of five the order is 4, 0, 1, 2, 3. A
        // lone match is therefore found again, and a start of -1 begins at item 0.
        const int i = ((start < 0 ? -1 : start) + 1 + n) % count(s);
        const std::string& item = s.items[size_t(i)].text;
        if (exact && item.size() != length) continue;
        if (item.size() < length) continue;
        // The item is cut to the length of the text, which makes this a prefix match. For an exact
        // search the lengths are already known to be equal, so the cut leaves the whole text.
        if (lstrcmpi(item.substr(0, length).c_str(), text) == 0) return i;
    }
    return LB_ERR;
}

// A click or a key chose `index`: select by style and modifiers.
void choose(HWND hwnd, ListBoxState& s, int index, bool shift, bool control, bool fromMouse) {
    // Callers pass the result of itemAt straight on, so a point with no item under it arrives here
    // as -1 and does nothing.
    if (index < 0 || index >= count(s)) return;
    if (!multiSelect(hwnd)) {
        selectItem(hwnd, s, index, true);
    } else if (extendedSelect(hwnd)) {
        if (shift) {
            // Shift alone replaces the selection with the range from the anchor. The anchor stays
            // put, so with an anchor of 3, choosing 6 selects 3 to 6 and then choosing 1 selects 1
            // to 3.
            if (!control)
                selectOnly(hwnd, s, s.anchor, index);
            else {
                // With Control as well, the range is added and what was selected outside it stays.
                const int from = std::min(s.anchor, index), to = std::max(s.anchor, index);
                for (int i = from; i <= to; ++i)
                    selectItem(hwnd, s, i, true);
            }
        } else if (control) {
            // Control with a click switches this one item and leaves the rest; the item also
            // becomes the anchor of a later Shift range.
            if (fromMouse) selectItem(hwnd, s, index, !s.items[size_t(index)].selected);
            s.anchor = index;
        } else {
            selectOnly(hwnd, s, index, index);
            s.anchor = index;
        }
    } else if (fromMouse) {
        selectItem(hwnd, s, index, !s.items[size_t(index)].selected);
        s.anchor = index;
    }
    setCaret(hwnd, s, index);
    makeVisible(hwnd, s, index);
}

void selectionChanged(HWND hwnd, const ListBoxState& s) {
    // The list of a combo box reports changes even without LBS_NOTIFY, since the combo box depends
    // on them.
    if (notifies(hwnd) || s.combo) notify(hwnd, s, LBN_SELCHANGE);
}

// Keys that move the caret; true when the key was one of them.
bool onKey(HWND hwnd, ListBoxState& s, WPARAM key) {
    // There is no item to move to, and the cases below use the caret as an index. Answering false
    // passes the key on for default handling.
    if (count(s) == 0) return false;
    // One item less than is shown, so a page step keeps an item in view from the page before: with
    // 6 visible the step is 5.
    const int page = std::max(1, visibleCount(hwnd, s) - 1);
    const int rows = multiColumn(hwnd) ? rowsPerColumn(hwnd, s) : 1;
    int target = s.caret;
    switch (key) {
        case VK_UP:
            target = s.caret - 1;
            break;
        case VK_DOWN:
            target = s.caret + 1;
            break;
        case VK_LEFT:
            // In a multi-column list a step sideways is a whole column, which keeps the row: with
            // 6 rows the caret goes from 8 to 2, or with the right arrow to 14.
            target = multiColumn(hwnd) ? s.caret - rows : s.caret - 1;
            break;
        case VK_RIGHT:
            target = multiColumn(hwnd) ? s.caret + rows : s.caret + 1;
            break;
        case VK_PRIOR:
            target = s.caret - page;
            break;
        case VK_NEXT:
            target = s.caret + page;
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count(s) - 1;
            break;
        case VK_SPACE:
            if (!multiSelect(hwnd)) return false;
            // Shift and Space extend the selection from the anchor to the caret; otherwise Space
            // switches the caret's item and makes it the anchor.
            if (extendedSelect(hwnd) && GetKeyState(VK_SHIFT) < 0) {
                choose(hwnd, s, s.caret, true, GetKeyState(VK_CONTROL) < 0, false);
            } else {
                selectItem(hwnd, s, s.caret, !s.items[size_t(s.caret)].selected);
                s.anchor = s.caret;
            }
            selectionChanged(hwnd, s);
            return true;
        default:
            return false;
    }
    // Steps past an end stop there: a caret of 2 less a page of 5 gives -3, which becomes 0.
    target = std::clamp(target, 0, count(s) - 1);
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    if (!multiSelect(hwnd) || (extendedSelect(hwnd) && !control)) {
        // Must be worked out before choose, after which the target is selected in any case. In
        // extended selection a move without Shift counts as a change even onto a selected item,
        // because other items may lose their selection.
        const bool changed = !isSelected(hwnd, s, target) || (extendedSelect(hwnd) && !shift);
        choose(hwnd, s, target, shift, false, false);
        if (changed) selectionChanged(hwnd, s);
    } else {
        // In multiple selection, or extended selection with Control held, the keys move the caret
        // and leave the selection for Space to change.
        setCaret(hwnd, s, target);
        makeVisible(hwnd, s, target);
    }
    return true;
}

void onMouseDown(HWND hwnd, ListBoxState& s, WPARAM keys, LPARAM lParam) {
    // The list of a combo box leaves the focus with the combo box (or its edit).
    HWND focus = GetFocus();
    if (!s.combo && focus != hwnd) SetFocus(hwnd);
    if (s.combo && focus != s.combo && !IsChild(s.combo, focus)) SetFocus(s.combo);
    // The coordinates are read as signed words, because a point left of or above the client area
    // is negative.
    const int index = itemAt(hwnd, s, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
    choose(hwnd, s, index, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, true);
    // Tracking starts even when no item was hit, so a drag from the empty part below the items can
    // still move onto one. The capture makes sure the release arrives here when it happens outside
    // the list.
    s.tracking = true;
    SetCapture(hwnd);
}

void endTracking(HWND hwnd, ListBoxState& s, bool notify) {
    if (!s.tracking) return;
    // Cleared before the capture is released, so anything that leads back here during the release
    // finds the tracking already over.
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    // Only the release of the button reports the selection; losing the focus or a cancelled mode
    // ends the tracking silently.
    if (notify) selectionChanged(hwnd, s);
}

// The entries of a directory listing added as items; the index of the last one, LB_ERR when the listing
// cannot be read or gives nothing.
LRESULT addDirectory(HWND hwnd, ListBoxState& s, UINT attributes, LPCSTR spec) {
    std::vector<std::string> entries;
    if (!directoryEntries(attributes, spec, entries)) return LB_ERR;
    LRESULT last = LB_ERR;
    for (const std::string& entry : entries) {
        last =
            insertItem(hwnd, s, -1, reinterpret_cast<LPARAM>(entry.c_str()), (styleOf(hwnd) & LBS_SORT) != 0);
        // The entries added before the list was full stay in it, and the caller gets LB_ERRSPACE.
        if (last == LB_ERRSPACE) break;
    }
    return last;
}

void measureFixed(HWND hwnd, ListBoxState& s) {
    // The font's height is the starting value: the owner of a fixed-height list may replace it,
    // and a list of variable height offers it to the owner again for each new item.
    s.itemHeight = fontHeight(hwnd, s);
    if (!(styleOf(hwnd) & LBS_OWNERDRAWFIXED)) return;
    const OwnerTarget owner = ownerOf(hwnd, s);
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = owner.type;
    mi.CtlID = owner.id;
    mi.itemHeight = UINT(s.itemHeight);
    mi.itemWidth = UINT(clientOf(hwnd).right);
    SendMessage(owner.parent, WM_MEASUREITEM, WPARAM(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
    s.itemHeight = std::max(1, int(mi.itemHeight));
}

LRESULT copyText(const ListBoxState& s, int index, LPARAM buffer, bool strings) {
    if (index < 0 || index >= count(s) || !buffer) return LB_ERR;
    const Item& item = s.items[size_t(index)];
    // Without strings the buffer receives the item's 4 bytes of data and the answer is 4.
    if (!strings) {
        std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
        return sizeof item.data;
    }
    // The buffer must have room for the text and its terminating null, one byte more than
    // LB_GETTEXTLEN answers; the returned length leaves the null out.
    std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
    return LRESULT(item.text.size());
}

// The messages of both list classes.
LRESULT listBoxMessage(HWND hwnd, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read as signed so that a word of 0xFFFF becomes -1, which means the end for an insertion,
    // none for a selection and the start for a search.
    const int index = int16_t(wParam);
    switch (message) {
        case WM_CREATE:
            // The item height must be known before invalidate, whose scroll bar figures depend on
            // it. The bar styles are also saved before that call, because it may hide a bar.
            measureFixed(hwnd, s);
            s.redraw = !(styleOf(hwnd) & LBS_NOREDRAW);
            s.verticalBar = (styleOf(hwnd) & WS_VSCROLL) != 0;
            s.horizontalBar = (styleOf(hwnd) & WS_HSCROLL) != 0;
            invalidate(hwnd, s);
            return 0;
        case WM_DESTROY:
            // The owner of an owner-drawn list gets its delete messages while the window still
            // exists. The state itself stays until WM_NCDESTROY, as other messages can arrive in
            // between.
            resetContent(hwnd, s);
            return 0;
        case WM_NCDESTROY:
            // Nothing may use the state after this line; the default handling needs only the
            // message's own arguments.
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_GETDLGCODE:
            // In a dialog this brings the arrow keys and characters to the list instead of letting
            // the dialog move the focus or look for mnemonics.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            s.font = HFONT(wParam);
            // An owner-drawn list keeps the height its owner gave it, whatever the font.
            if (!ownerDrawn(hwnd)) s.itemHeight = fontHeight(hwnd, s);
            if (LOWORD(lParam)) invalidate(hwnd, s);
            return 0;
        case WM_GETFONT:
            return s.font.value;
        case WM_SETREDRAW:
            s.redraw = wParam != 0;
            invalidate(hwnd, s);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            onScroll(hwnd, s, wParam, int16_t(LOWORD(lParam)), message == WM_VSCROLL);
            return 0;
        case WM_ERASEBKGND:
            // Erasing is reported as done because paint fills the whole client area with the
            // owner's brush.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paint(hwnd, s, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SIZE:
            invalidate(hwnd, s);
            return 0;
        case WM_SETFOCUS:
            s.focused = true;
            redrawItem(hwnd, s, count(s) ? s.caret : -1, ODA_FOCUS);
            notifyParent(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            endTracking(hwnd, s, false);
            s.focused = false;
            redrawItem(hwnd, s, count(s) ? s.caret : -1, ODA_FOCUS);
            notifyParent(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            onMouseDown(hwnd, s, wParam, lParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press acts as a press of its own, so tracking starts again and the
            // release that follows also reports a selection change.
            onMouseDown(hwnd, s, wParam, lParam);
            if (notifies(hwnd) || s.combo) notify(hwnd, s, LBN_DBLCLK);
            return 0;
        case WM_MOUSEMOVE:
            // Only a single selection follows the mouse. Over no item it stays where it was, and
            // the parent hears of it on release.
            if (s.tracking && !multiSelect(hwnd) && (wParam & MK_LBUTTON)) {
                const int at = itemAt(hwnd, s, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
                if (at >= 0) choose(hwnd, s, at, false, false, true);
            }
            return 0;
        case WM_LBUTTONUP:
            endTracking(hwnd, s, true);
            return 0;
        case WM_CANCELMODE:
            endTracking(hwnd, s, false);
            return 0;
        case WM_KEYDOWN:
            if (styleOf(hwnd) & LBS_WANTKEYBOARDINPUT) {
                const LRESULT r =
                    SendMessage(GetParent(hwnd), WM_VKEYTOITEM, wParam, MAKELPARAM(hwnd.value, s.caret));
                // An answer of -2 means the parent has dealt with the key completely, and an index
                // makes the list choose that item. Other answers, such as -1, go on to the usual
                // key handling.
                if (r == -2) return 0;
                if (r >= 0 && r < count(s)) {
                    choose(hwnd, s, int(r), false, false, false);
                    selectionChanged(hwnd, s);
                    return 0;
                }
            }
            if (onKey(hwnd, s, wParam)) return 0;
            break;
        case WM_CHAR: {
            int target = -1;
            if ((styleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && !hasStrings(hwnd)) {
                const LRESULT r =
                    SendMessage(GetParent(hwnd), WM_CHARTOITEM, wParam, MAKELPARAM(hwnd.value, s.caret));
                if (r < 0) return 0;
                target = int(r);
            } else if (hasStrings(hwnd)) {
                const char prefix[2] = {char(wParam), 0};
                // The search starts after the caret, so pressing a letter again steps through the
                // items that begin with it: in Apple, Avocado, Banana with the caret on Apple, "a"
                // goes to Avocado and then back to Apple.
                const LRESULT found = findString(hwnd, s, s.caret, prefix, false);
                target = found == LB_ERR ? -1 : int(found);
            }
            if (target >= 0 && target < count(s)) {
                choose(hwnd, s, target, false, false, false);
                selectionChanged(hwnd, s);
            }
            return 0;
        }
        case LB_ADDSTRING:
            return insertItem(hwnd, s, -1, lParam, (styleOf(hwnd) & LBS_SORT) != 0);
        case LB_INSERTSTRING:
            // Takes the given place even in a list with LBS_SORT.
            return insertItem(hwnd, s, index, lParam, false);
        case LB_DELETESTRING:
            return deleteItem(hwnd, s, index);
        case LB_RESETCONTENT:
            resetContent(hwnd, s);
            return 0;
        case LB_GETCOUNT:
            return count(s);
        case LB_GETTEXT:
            return copyText(s, index, lParam, hasStrings(hwnd));
        case LB_GETTEXTLEN:
            if (index < 0 || index >= count(s)) return LB_ERR;
            return hasStrings(hwnd) ? LRESULT(s.items[size_t(index)].text.size()) : LRESULT(sizeof(DWORD));
        case LB_GETITEMDATA:
            if (index < 0 || index >= count(s)) return LB_ERR;
            return LRESULT(s.items[size_t(index)].data);
        case LB_SETITEMDATA:
            if (index < 0 || index >= count(s)) return LB_ERR;
            s.items[size_t(index)].data = DWORD(lParam);
            return LB_OKAY;
        case LB_SETCURSEL:
            if (multiSelect(hwnd)) return LB_ERR;
            if (index < 0 || index >= count(s)) {
                // An index of -1 clears the selection this way, and LB_ERR is the answer even
                // though that worked. If nothing was selected, selectItem gets -1 and does
                // nothing.
                selectItem(hwnd, s, s.selected, false);
                return LB_ERR;
            }
            selectItem(hwnd, s, index, true);
            setCaret(hwnd, s, index);
            makeVisible(hwnd, s, index);
            return index;
        case LB_GETCURSEL:
            // With several selectable items there is no single selection, so the caret's index is
            // given, whether or not that item is selected.
            return multiSelect(hwnd) ? (count(s) ? s.caret : LB_ERR) : s.selected;
        case LB_SETSEL: {
            if (!multiSelect(hwnd)) return LB_ERR;
            const int item = int16_t(LOWORD(lParam));
            // An index of -1 applies the state to every item.
            if (item == -1) {
                for (int i = 0; i < count(s); ++i)
                    selectItem(hwnd, s, i, wParam != 0);
                return LB_OKAY;
            }
            if (item < 0 || item >= count(s)) return LB_ERR;
            selectItem(hwnd, s, item, wParam != 0);
            return LB_OKAY;
        }
        case LB_SELITEMRANGE: {
            if (!multiSelect(hwnd)) return LB_ERR;
            const int from = std::max(0, int(LOWORD(lParam))),
                      to = std::min(count(s) - 1, int(HIWORD(lParam)));
            for (int i = from; i <= to; ++i)
                selectItem(hwnd, s, i, wParam != 0);
            return LB_OKAY;
        }
        case LB_GETSEL:
            if (index < 0 || index >= count(s)) return LB_ERR;
            return isSelected(hwnd, s, index) ? 1 : 0;
        case LB_GETSELCOUNT:
            if (!multiSelect(hwnd)) return LB_ERR;
            return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return i.selected; });
        case LB_GETSELITEMS: {
            if (!multiSelect(hwnd)) return LB_ERR;
            auto* out = reinterpret_cast<int16_t*>(lParam);
            if (!out) return LB_ERR;
            int n = 0;
            // wParam is the number of entries the caller's array can take, so writing stops there
            // even if more items are selected.
            for (int i = 0; i < count(s) && n < int(wParam); ++i) {
                if (s.items[size_t(i)].selected) out[n++] = int16_t(i);
            }
            return n;
        }
        case LB_SELECTSTRING: {
            if (multiSelect(hwnd)) return LB_ERR;
            const LRESULT found = findString(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
            if (found == LB_ERR) return LB_ERR;
            selectItem(hwnd, s, int(found), true);
            setCaret(hwnd, s, int(found));
            makeVisible(hwnd, s, int(found));
            return found;
        }
        case LB_FINDSTRING:
            return findString(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
        case LB_FINDSTRINGEXACT:
            return findString(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), true);
        case LB_DIR:
            return addDirectory(hwnd, s, wParam, reinterpret_cast<LPCSTR>(lParam));
        case LB_GETTOPINDEX:
            return s.top;
        case LB_SETTOPINDEX:
            if (index < 0 || index >= count(s)) return LB_ERR;
            // A multi-column list starts at the top of a column: with 6 rows, index 14 gives 12. A
            // single-column one stops at its last full page.
            s.top = multiColumn(hwnd) ? index / rowsPerColumn(hwnd, s) * rowsPerColumn(hwnd, s)
                                      : std::min(index, lastTop(hwnd, s));
            invalidate(hwnd, s);
            return LB_OKAY;
        case LB_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            // Index 0 is allowed in an empty list and gives the place its first item would take.
            if (!out || index < 0 || (index >= count(s) && !(index == 0 && count(s) == 0))) return LB_ERR;
            *out = itemRect(hwnd, s, index);
            return LB_OKAY;
        }
        case LB_GETCARETINDEX:
            return s.caret;
        case LB_SETCARETINDEX:
            if (index < 0 || index >= count(s)) return LB_ERR;
            setCaret(hwnd, s, index);
            if (!LOWORD(lParam)) makeVisible(hwnd, s, index);
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            // Without variable heights all items share one height, so the index is ignored.
            return heightOf(hwnd, s, (styleOf(hwnd) & LBS_OWNERDRAWVARIABLE) ? index : 0);
        case LB_SETITEMHEIGHT: {
            const int height = int16_t(LOWORD(lParam));
            if (height <= 0 || height > 255) return LB_ERR;
            if (styleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
                if (index < 0 || index >= count(s)) return LB_ERR;
                s.items[size_t(index)].height = height;
            } else {
                s.itemHeight = height;
            }
            invalidate(hwnd, s);
            return LB_OKAY;
        }
        case LB_SETCOLUMNWIDTH:
            s.columnWidth = int(wParam);
            // A new width changes how many columns fit, and with that the range of the horizontal
            // bar.
            invalidate(hwnd, s);
            return 0;
        case LB_SETTABSTOPS: {
            s.tabStops.clear();
            const auto* stops = reinterpret_cast<const int16_t*>(lParam);
            // Tab stops come in dialog units: a quarter of the average character width each.
            const int unit = std::max(1, int(LOWORD(GetDialogBaseUnits())) / 4);
            if (wParam == 1 && stops) {
                // A single stop is an interval repeated across the line: a stop of 32 with a unit
                // of 2 gives 64, 128, 192 and so on below 4000 pixels. A stop of 0 or less fails
                // the first test, so the loop cannot run on forever.
                for (int x = stops[0] * unit; x > 0 && x < 4000; x += stops[0] * unit)
                    s.tabStops.push_back(int16_t(x));
            } else if (stops) {
                // Several stops are positions from the start of the text, each converted by
                // itself, not distances from one to the next.
                for (WPARAM i = 0; i < wParam; ++i)
                    s.tabStops.push_back(int16_t(stops[i] * unit));
            }
            invalidate(hwnd, s);
            return TRUE;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is made with the first message that needs it and is gone after WM_NCDESTROY;
    // messages outside that span get the default handling below.
    if (message == WM_NCCREATE) attachState(hwnd, std::make_unique<ListBoxState>());
    auto* s = stateAs<ListBoxState>(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    return listBoxMessage(hwnd, *s, message, wParam, lParam);
}

LRESULT CALLBACK comboListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto state = std::make_unique<ListBoxState>();
        // The combo box names itself in the creation parameters.
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The handle is a 16-bit value carried in the pointer's place, so it is taken from the low
        // word and never dereferenced.
        if (cs) state->combo = HWND(WORD(reinterpret_cast<uintptr_t>(cs->lpCreateParams)));
        attachState(hwnd, std::move(state));
    }
    auto* s = stateAs<ListBoxState>(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    // A list that is a child window, or has no combo box, does not hold the mouse and works like
    // an ordinary list box.
    if (!(styleOf(hwnd) & WS_POPUP) || !s->combo) return listBoxMessage(hwnd, *s, message, wParam, lParam);
    // The dropped list of a drop-down combo box holds the mouse: a press outside it closes it, a release
    // over an item chooses that item, and items follow the mouse while the button is down.
    const POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    const RECT client = clientOf(hwnd);
    const bool inside = PtInRect(&client, at) != 0;
    switch (message) {
        case WM_MOUSEACTIVATE:
            // A click on the dropped list must not activate it, so the active window stays as it
            // was.
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
        // A quick second press counts as an ordinary press here.
        case WM_LBUTTONDBLCLK:
            if (!inside) {
                // The list's own scroll bar scrolls it; the list takes the mouse back afterwards.
                POINT screen = at;
                ClientToScreen(hwnd, &screen);
                // While the mouse is captured, presses on the bar arrive as client messages, so
                // the list has to ask what lies under the point, in screen coordinates.
                if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTVSCROLL) {
                    trackWindowScrollBar(hwnd, true, screen);
                    // The list may have been closed while its bar was in use, and a hidden window
                    // must not take the mouse.
                    if (IsWindowVisible(hwnd)) SetCapture(hwnd);
                    return 0;
                }
                comboListEvent(s->combo, ComboListEvent::Cancelled);
                return 0;
            }
            s->tracking = true;
            choose(hwnd, *s, itemAt(hwnd, *s, at.x, at.y), false, false, true);
            return 0;
        case WM_MOUSEMOVE:
            // Over the empty part below the items itemAt gives -1, which choose ignores, so the
            // last item stays chosen.
            if (s->tracking && inside) choose(hwnd, *s, itemAt(hwnd, *s, at.x, at.y), false, false, true);
            return 0;
        case WM_LBUTTONUP: {
            s->tracking = false;
            // The combo box hears of every release, even one outside the list. Over an item it
            // then gets the new selection before the event that confirms the choice.
            comboListEvent(s->combo, ComboListEvent::Released);
            if (inside && itemAt(hwnd, *s, at.x, at.y) >= 0) {
                comboListEvent(s->combo, ComboListEvent::SelectionChanged);
                comboListEvent(s->combo, ComboListEvent::Chosen);
            }
            return 0;
        }
        case WM_CANCELMODE:
            s->tracking = false;
            comboListEvent(s->combo, ComboListEvent::Cancelled);
            return 0;
        default:
            return listBoxMessage(hwnd, *s, message, wParam, lParam);
    }
}

void trackComboList(HWND list) {
    // Used when the press that starts a drag was not on the list itself: with tracking set, the
    // mouse moves that follow choose items. A window without list state is left alone.
    if (auto* s = stateAs<ListBoxState>(list)) s->tracking = true;
}

}  // namespace orva::user::controls
