// Layout and drawing of menus in the Windows 3.1 look: the bar in a window's frame, wrapping to more lines
// when the window is narrow, and pop-ups with check marks, greyed items, separators, columns and the
// right-aligned text after a tab.
#include <algorithm>

#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {
namespace {

constexpr int kBarPadding = 8;  // on each side of a bar item's text
constexpr int kCheckArea = 16;  // left of a pop-up item's text: the check mark
constexpr int kArrowArea = 16;  // right of a pop-up item's text: the arrow of a pop-up
constexpr int kTabGap = 16;     // between an item's text and the text after its tab
constexpr int kSeparatorHeight = 8;

int itemHeight() {
    return state().metrics[SM_CYMENU];
}

// A screen DC with the system font, for measuring.
class MeasuringDc {
  public:
    MeasuringDc() : dc_(GetDC(0)) {}
    ~MeasuringDc() { ReleaseDC(0, dc_); }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    operator HDC() const { return dc_; }

  private:
    HDC dc_;
};

// The width of text as drawn: the mnemonic marks take no room.
int textWidth(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    if (text.empty()) return 0;
    DrawText(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

void splitAtTab(const std::string& text, std::string& left, std::string& right) {
    const size_t tab = text.find('\t');
    left = text.substr(0, tab);
    right = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

void fillBox(HDC dc, const Box& b, int colour) {
    if (b.empty()) return;
    const RECT r = b.rect();
    FillRect(dc, &r, sysColorBrush(colour));
}

void drawText(HDC dc, const std::string& text, const Box& box, UINT format) {
    RECT r = box.rect();
    DrawText(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
}

// The check mark: a tick of two strokes, two pixels thick.
void drawCheck(HDC dc, int x, int cy, int colour) {
    for (int i = 0; i < 3; ++i)
        fillBox(dc, {x + i, cy + i - 1, x + i + 1, cy + i + 2}, colour);
    for (int i = 0; i < 5; ++i)
        fillBox(dc, {x + 3 + i, cy + 1 - i - 1, x + 4 + i, cy + 1 - i + 2}, colour);
}

// The arrow of an item that opens a pop-up: a small solid triangle pointing right.
void drawArrow(HDC dc, int x, int cy, int colour) {
    for (int i = 0; i < 4; ++i)
        fillBox(dc, {x + i, cy - 3 + i, x + i + 1, cy + 4 - i}, colour);
}

// Lays the bar's items out in lines across `width`; returns the number of lines.
int layoutBar(Menu& m, int width) {
    MeasuringDc dc;
    int x = 0, line = 0;
    const int h = itemHeight();
    for (MenuItem& item : m.items) {
        const int w = textWidth(dc, item.text) + 2 * kBarPadding;
        const bool forced = (item.flags & (MF_MENUBARBREAK | MF_MENUBREAK)) != 0;
        if (x > 0 && (forced || x + w > width)) {
            x = 0;
            ++line;
        }
        item.rect = {x, line * h, x + w, (line + 1) * h};
        x += w;
    }
    return line + 1;
}

}  // namespace

int menuBarHeight(const Window& w, int width) {
    Menu* m = findMenu(w.menu);
    if (!m) return itemHeight();  // a menu handle not (yet) made still takes a line
    return layoutBar(*m, width) * itemHeight();
}

void drawMenuBar(const Window& w, HDC dc, const Box& bar) {
    Menu* m = findMenu(w.menu);
    fillBox(dc, bar, COLOR_MENU);
    if (!m) return;
    layoutBar(*m, bar.right - bar.left);
    m->barArea = bar;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const MenuItem& item : m->items) {
        const Box box = item.rect.offset(bar.left, bar.top);
        fillBox(dc, box, item.hilite ? COLOR_HIGHLIGHT : COLOR_MENU);
        SetTextColor(dc,
                     GetSysColor(item.hilite ? COLOR_HIGHLIGHTTEXT
                                             : ((item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT)));
        drawText(dc, item.text, box, DT_CENTER);
    }
    SetBkMode(dc, oldMode);
    // The line under the bar separates it from the client area.
    fillBox(dc, {bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
}

SIZE layoutPopup(Menu& m) {
    MeasuringDc dc;
    const int h = itemHeight();
    // Columns: items up to a break share one width.
    int x = 1, y = 1, tallest = 0, widest = 0;
    size_t columnStart = 0;
    int leftWidth = 0, rightWidth = 0;
    auto closeColumn = [&](size_t end) {
        const int width = kCheckArea + leftWidth + (rightWidth ? kTabGap + rightWidth : 0) + kArrowArea;
        for (size_t i = columnStart; i < end; ++i) {
            m.items[i].rect.left = x;
            m.items[i].rect.right = x + width;
        }
        x += width;
        widest = x;
    };
    for (size_t i = 0; i < m.items.size(); ++i) {
        MenuItem& item = m.items[i];
        if (i > 0 && (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            closeColumn(i);
            if (item.flags & MF_MENUBARBREAK) x += 1;  // the line between the columns
            columnStart = i;
            leftWidth = rightWidth = 0;
            y = 1;
        }
        const int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : h;
        item.rect.top = y;
        item.rect.bottom = y + height;
        y += height;
        tallest = std::max(tallest, y);
        std::string left, right;
        splitAtTab(item.text, left, right);
        leftWidth = std::max(leftWidth, textWidth(dc, left));
        rightWidth = std::max(rightWidth, textWidth(dc, right));
    }
    closeColumn(m.items.size());
    return SIZE{int16_t(widest + 1), int16_t(std::max(tallest, 2) + 1)};
}

void drawPopup(Menu& m, HDC dc, const Box& client) {
    const SIZE size = layoutPopup(m);
    fillBox(dc, client, COLOR_MENU);
    // A black frame round the items.
    const Box outer{0, 0, size.cx, size.cy};
    fillBox(dc, {outer.left, outer.top, outer.right, outer.top + 1}, COLOR_WINDOWFRAME);
    fillBox(dc, {outer.left, outer.bottom - 1, outer.right, outer.bottom}, COLOR_WINDOWFRAME);
    fillBox(dc, {outer.left, outer.top, outer.left + 1, outer.bottom}, COLOR_WINDOWFRAME);
    fillBox(dc, {outer.right - 1, outer.top, outer.right, outer.bottom}, COLOR_WINDOWFRAME);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const MenuItem& item : m.items) {
        const Box& r = item.rect;
        if (item.flags & MF_MENUBARBREAK)
            fillBox(dc, {r.left - 1, 1, r.left, size.cy - 1}, COLOR_WINDOWFRAME);
        if (item.flags & MF_SEPARATOR) {
            const int mid = (r.top + r.bottom) / 2;
            fillBox(dc, {r.left, mid, r.right, mid + 1}, COLOR_MENUTEXT);
            continue;
        }
        fillBox(dc, r, item.hilite ? COLOR_HIGHLIGHT : COLOR_MENU);
        const int colour =
            (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : (item.hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        SetTextColor(dc, GetSysColor(colour));
        const int cy = (r.top + r.bottom) / 2;
        if (item.flags & MF_CHECKED) drawCheck(dc, r.left + 4, cy, colour);
        std::string left, right;
        splitAtTab(item.text, left, right);
        drawText(dc, left, {r.left + kCheckArea, r.top, r.right - kArrowArea, r.bottom}, DT_LEFT);
        if (!right.empty())
            drawText(dc, right, {r.left + kCheckArea, r.top, r.right - kArrowArea, r.bottom}, DT_RIGHT);
        if (item.flags & MF_POPUP) drawArrow(dc, r.right - kArrowArea + 6, cy, colour);
    }
    SetBkMode(dc, oldMode);
}

}  // namespace orva::user
