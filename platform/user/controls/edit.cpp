// "Edit": single-line and multi-line text fields. The text lives in the control's state; lines are the
// CR LF separated pieces of it, wrapped at the right edge in a multi-line edit without ES_AUTOHSCROLL.
// The typing limit (EM_LIMITTEXT) stops typing and pasting, never WM_SETTEXT or EM_REPLACESEL. A multi-line
// edit made with WS_VSCROLL or WS_HSCROLL keeps its bars in step with the text: the vertical one ranges over
// the lines and stands at the top line shown, the horizontal one over the pixels the widest line overhangs.
#include <algorithm>
#include <cstring>

#include "controls.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

// The typing limit, in bytes, until EM_LIMITTEXT sets another; only replaceSelection with `typed`
// consults it.
constexpr size_t kDefaultLimit = 30000;
// Pixels kept free at the left and right of the text; textArea takes them off, the top and bottom
// have none.
constexpr int kMargin = 1;

// A half-open range of byte offsets into the text. The CR LF or the spaces a wrap swallowed lie
// between one line's end and the next one's start: "ab\r\ncd" gives {0, 2} and {4, 6}, so offsets
// 2 and 3 lie in no line.
struct Line {
    size_t start = 0;
    size_t end = 0;  // before the line break (or the wrap point)
};

// Offsets are bytes into `text`. `lines` is derived from the text, the style, the font, the tab
// stops and the window's width, so a change to one of these must be followed by layout() before
// anything that looks up a line.
struct EditState : ControlState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end, where the caret is
    size_t limit = kDefaultLimit;
    bool modified = false;
    // True from WM_SETFOCUS to WM_KILLFOCUS, the time in which this edit has a caret of its own.
    bool focused = false;
    // A selection is being dragged with the mouse button down.
    bool tracking = false;
    bool canUndo = false;
    // The whole text as it was before the last edit: one level of undo, swapped with `text` when
    // undone.
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    HFONT font = 0;
    size_t firstLine = 0;  // multi-line: the top line shown
    int xOffset = 0;       // pixels scrolled to the left
    // Holds at least one line once layout() has run, even for empty text; code here counts on that
    // when it takes size() - 1.
    std::vector<Line> lines;
    std::vector<int> tabStops;  // dialog units (EM_SETTABSTOPS); none for every 32
};

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool multiLine(HWND hwnd) {
    return (styleOf(hwnd) & ES_MULTILINE) != 0;
}

// The selection is the half-open range from selMin to selMax, whichever way it was dragged; the
// two are equal when nothing is selected.
size_t selMin(const EditState& s) {
    return std::min(s.anchor, s.caret);
}

size_t selMax(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

constexpr int kDefaultTabStop = 32;  // dialog units: eight average characters

// A DC with the edit's font selected, for measuring. Text is measured from the start of its line, with
// the edit's tab stops turned from dialog units (a quarter of the font's average character) into pixels.
class MeasureDc {
  public:
    // The font must be selected before the metrics are read, as the tab stops are scaled by its
    // average width.
    MeasureDc(HWND hwnd, const EditState& s) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
        old_ = SelectObject(dc_, fontOf(s.font));
        TEXTMETRIC tm{};
        GetTextMetrics(dc_, &tm);
        const int average = std::max<int>(1, tm.tmAveCharWidth);
        // A single stop repeats at its multiples, so one entry serves the whole line. With an
        // average width of 7 it is 32 * 7 / 4 = 56 pixels.
        if (s.tabStops.empty()) tabs_.push_back(int16_t(kDefaultTabStop * average / 4));
        for (int stop : s.tabStops)
            tabs_.push_back(int16_t(std::clamp(stop * average / 4, 1, 0x7FFF)));
    }
    // The old font goes back in before the DC is released, so the edit's font does not stay
    // selected in it.
    ~MeasureDc() {
        SelectObject(dc_, old_);
        ReleaseDC(hwnd_, dc_);
    }
    // A copy would release the same DC twice.
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc() const { return dc_; }
    // The width in pixels of text that begins at the start of a line. A piece from the middle
    // would have its tabs reckoned wrongly, so callers measure two prefixes and subtract or
    // compare them.
    int width(const char* text, size_t count) const {
        return count == 0 ? 0 : LOWORD(GetTabbedTextExtent(dc_, text, int(count), tabCount(), tabs()));
    }
    int tabCount() const { return int(tabs_.size()); }
    const int16_t* tabs() const { return tabs_.data(); }
    int lineHeight() const {
        TEXTMETRIC tm{};
        GetTextMetrics(dc_, &tm);
        return tm.tmHeight;
    }

  private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_;
    std::vector<int16_t> tabs_;
};

// The characters as drawn. A single-line password edit gives one asterisk for each byte, so an
// offset into the result is still an offset into the text, and measuring and hit testing work on
// what is seen.
std::string shown(HWND hwnd, const EditState& s, size_t start, size_t end) {
    if (!multiLine(hwnd) && (styleOf(hwnd) & ES_PASSWORD)) return std::string(end - start, '*');
    return s.text.substr(start, end - start);
}

RECT textArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -kMargin, 0);
    return r;
}

// Rebuilds `lines` from the text. It leaves the caret, the scroll position and the window alone,
// so callers follow it with refresh() or syncScrollBars().
void layout(HWND hwnd, EditState& s) {
    s.lines.clear();
    if (!multiLine(hwnd)) {
        s.lines.push_back({0, s.text.size()});
        return;
    }
    // With ES_AUTOHSCROLL lines end only at CR LF. A window too narrow for any text does not wrap
    // either, as no cut could make a line fit.
    const bool wrap = !(styleOf(hwnd) & ES_AUTOHSCROLL);
    const RECT area = textArea(hwnd);
    const int width = area.right - area.left;
    MeasureDc m(hwnd, s);
    size_t pos = 0;
    while (true) {
        size_t brk = s.text.find("\r\n", pos);
        const size_t hardEnd = brk == std::string::npos ? s.text.size() : brk;
        size_t start = pos;
        // Wrap the paragraph at word boundaries; a word longer than the line is cut where it stops fitting.
        while (wrap && width > 0 && m.width(s.text.data() + start, hardEnd - start) > width) {
            // The longest prefix that fits, found a character at a time from the line's start so
            // that tabs count properly.
            size_t fit = start;
            while (fit < hardEnd && m.width(s.text.data() + start, fit - start + 1) <= width)
                ++fit;
            // Back up to the last space at or before the place where the text stopped fitting.
            // With room for 8 characters, "hello world" has fit = 8 and cut = 5, which gives the
            // lines {0, 5} and {6, 11}.
            size_t cut = fit;
            while (cut > start && s.text[cut] != ' ')
                --cut;
            // No space to break at: cut inside the word, but take at least one character, or a
            // window narrower than one character would loop here for ever.
            if (cut == start) cut = std::max(fit, start + 1);
            // Spaces at the wrap point are skipped and belong to neither line, so the next line
            // does not begin with them.
            size_t next = cut;
            while (next < hardEnd && s.text[next] == ' ')
                ++next;
            s.lines.push_back({start, cut});
            start = next;
        }
        s.lines.push_back({start, hardEnd});
        // The last paragraph ends the loop after its line is added, so text that ends in CR LF
        // gets an empty last line for the caret to stand on.
        if (brk == std::string::npos) break;
        pos = brk + 2;
    }
}

// Searches from the last line back for one that starts at or before the index. An offset in a line
// break or in swallowed spaces thus counts to the line before it, and a wrap point inside a word
// to the line after it.
size_t lineOf(const EditState& s, size_t index) {
    for (size_t i = s.lines.size(); i-- > 0;) {
        if (index >= s.lines[i].start) return i;
    }
    return 0;
}

// Counts whole rows only: 50 pixels at 16 a row are 3. It is at least 1, so scrolling and paging
// still move in a very low window.
int visibleLines(HWND hwnd, const EditState& s) {
    MeasureDc m(hwnd, s);
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, (r.bottom - r.top) / std::max(1, m.lineHeight()));
}

// The indent that centres or right-aligns a single line. It is 0 when the text is wider than the
// window, so the beginning stays visible. pointOf, indexInLine and paintEdit all add it, which
// keeps caret, mouse and drawing in agreement.
int alignShift(HWND hwnd, const EditState& s, const MeasureDc& m, const Line& line) {
    if (multiLine(hwnd) || (styleOf(hwnd) & ES_AUTOHSCROLL)) return 0;
    const RECT area = textArea(hwnd);
    const std::string text = shown(hwnd, s, line.start, line.end);
    const int slack = area.right - area.left - m.width(text.data(), text.size());
    if (styleOf(hwnd) & ES_CENTER) return std::max(0, slack / 2);
    if (styleOf(hwnd) & ES_RIGHT) return std::max(0, slack);
    return 0;
}

// The client position of the top left of a character, scrolling included. Needs an up-to-date
// `lines`.
POINT pointOf(HWND hwnd, EditState& s, size_t index) {
    MeasureDc m(hwnd, s);
    const size_t li = lineOf(s, index);
    const Line& line = s.lines[li];
    // An index inside the break after the line is held to the line's end, so the caret stands
    // behind the last character.
    const std::string before = shown(hwnd, s, line.start, std::min(index, line.end));
    const RECT area = textArea(hwnd);
    const int x =
        area.left + alignShift(hwnd, s, m, line) + m.width(before.data(), before.size()) - s.xOffset;
    // A line above the top one shown is put exactly one row above the window, however far up it
    // is, because the unsigned difference is held at 0 and one row is then taken off.
    const int y =
        int(li - std::min(li, s.firstLine)) * m.lineHeight() - (li < s.firstLine ? m.lineHeight() : 0);
    return POINT{int16_t(x), int16_t(y)};
}

// The character boundary nearest to x on one line.
size_t indexInLine(HWND hwnd, EditState& s, size_t li, int x) {
    MeasureDc m(hwnd, s);
    const Line& line = s.lines[li];
    const RECT area = textArea(hwnd);
    // Undoes what pointOf adds, leaving pixels from the start of the line.
    const int target = x - area.left - alignShift(hwnd, s, m, line) + s.xOffset;
    const std::string text = shown(hwnd, s, line.start, line.end);
    size_t best = 0;
    for (size_t i = 1; i <= text.size(); ++i) {
        // The boundary after a character wins once the target reaches the character's middle. With
        // characters 8 wide and a target of 13, the middles are 4, 12 and 20, so the second
        // boundary is chosen.
        const int left = m.width(text.data(), i - 1), right = m.width(text.data(), i);
        if (target >= (left + right) / 2) best = i;
    }
    return line.start + best;
}

// The text offset nearest to a client point, which may lie outside the window while the mouse is
// captured.
size_t indexAt(HWND hwnd, EditState& s, int x, int y) {
    int lineHeight = 1;
    {
        MeasureDc m(hwnd, s);
        lineHeight = std::max(1, m.lineHeight());
    }
    size_t li = s.firstLine;
    // Tested on its own because division rounds towards zero and would put a point just above the
    // window in the top row. Picking the line above lets a drag upwards scroll, since the caret is
    // then brought into view.
    if (y < 0) {
        li = s.firstLine > 0 ? s.firstLine - 1 : 0;
    } else {
        li += size_t(y / lineHeight);
    }
    // A point below the last line counts as being on the last line.
    return indexInLine(hwnd, s, std::min(li, s.lines.size() - 1), x);
}

// Does nothing without the focus, when the caret is not this edit's to move.
void placeCaret(HWND hwnd, EditState& s) {
    if (!s.focused) return;
    const POINT p = pointOf(hwnd, s, s.caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so the caret is in view.
void showCaret(HWND hwnd, EditState& s) {
    const RECT area = textArea(hwnd);
    if (multiLine(hwnd)) {
        const size_t li = lineOf(s, s.caret);
        const size_t rows = size_t(visibleLines(hwnd, s));
        if (li < s.firstLine) s.firstLine = li;
        if (li >= s.firstLine + rows) s.firstLine = li - rows + 1;
    }
    if (styleOf(hwnd) & ES_AUTOHSCROLL) {
        const POINT p = pointOf(hwnd, s, s.caret);
        const int width = area.right - area.left;
        // Goes a third of the width further than needed, so typing or moving on does not scroll at
        // each character. With the left edge at 1, a width of 90 and the caret at -5, the offset
        // drops by 6 + 30 and the caret lands at 31.
        if (p.x < area.left) s.xOffset -= area.left - p.x + width / 3;
        if (p.x >= area.right) s.xOffset += p.x - area.right + 1 + width / 3;
        // Near the start of a line the extra third would run past the beginning.
        s.xOffset = std::max(0, s.xOffset);
    }
    placeCaret(hwnd, s);
}

// Sets a bar of the edit, redrawing it only when something changed.
void setBar(HWND hwnd, int bar, int max, int pos) {
    // The range is set before the position, so a position beyond the old maximum meets the new
    // one.
    int oldMin = 0, oldMax = 0;
    GetScrollRange(hwnd, bar, &oldMin, &oldMax);
    if (oldMin != 0 || oldMax != max) SetScrollRange(hwnd, bar, 0, max, TRUE);
    SetScrollPos(hwnd, bar, pos, TRUE);
}

// The bars of a multi-line edit: the range never empties, so a bar the edit was made with stays shown
// however short the text.
void syncScrollBars(HWND hwnd, EditState& s) {
    // Reads the line table and both scroll offsets, so it has to run after layout() and after
    // anything that scrolls.
    if (!multiLine(hwnd)) return;
    const DWORD style = styleOf(hwnd);
    if (style & WS_VSCROLL)
        setBar(hwnd, SB_VERT, std::max<int>(1, int(s.lines.size()) - 1), int(s.firstLine));
    if (style & WS_HSCROLL) {
        MeasureDc m(hwnd, s);
        // The range comes from the widest line of the whole text, not only of the lines in view,
        // so the bar does not change while scrolling up and down.
        int widest = 0;
        for (const Line& line : s.lines)
            widest = std::max(widest, m.width(s.text.data() + line.start, line.end - line.start));
        const RECT area = textArea(hwnd);
        const int overhang = std::clamp(widest - (area.right - area.left), 1, 0x7FFF);
        // showCaret may scroll past the widest line by its extra third; the range then grows to
        // hold the offset.
        setBar(hwnd, SB_HORZ, std::max(overhang, s.xOffset), s.xOffset);
    }
}

// The usual end of a change to the text or the selection. showCaret comes first because it may
// move the scroll offsets the bars then show. It does not lay out the text: that must be done
// before.
void refresh(HWND hwnd, EditState& s) {
    showCaret(hwnd, s);
    syncScrollBars(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolling by the edit's own bars (WM_VSCROLL, WM_HSCROLL): the parent hears EN_VSCROLL or EN_HSCROLL
// first. The caret stays where it is in the text.
void onScroll(HWND hwnd, EditState& s, bool vertical, WORD code, int thumb) {
    if (!multiLine(hwnd) || code == SB_ENDSCROLL) return;
    notifyParent(hwnd, vertical ? EN_VSCROLL : EN_HSCROLL);
    if (vertical) {
        const long last = long(s.lines.size()) - 1;
        // A page is one line less than the window shows, so a line of the old page stays in view.
        const long page = std::max(1, visibleLines(hwnd, s) - 1);
        long first = long(s.firstLine);
        switch (code) {
            case SB_LINEUP:
                first -= 1;
                break;
            case SB_LINEDOWN:
                first += 1;
                break;
            case SB_PAGEUP:
                first -= page;
                break;
            case SB_PAGEDOWN:
                first += page;
                break;
            case SB_TOP:
                first = 0;
                break;
            case SB_BOTTOM:
                first = last;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                first = thumb;
                break;
            default:
                return;
        }
        // Even the last line may be scrolled to the top, but not past it.
        s.firstLine = size_t(std::clamp<long>(first, 0, last));
    } else {
        MeasureDc m(hwnd, s);
        const RECT area = textArea(hwnd);
        // A line step sideways is the width of an "x" and a page is the width of the text area.
        const int line = std::max(1, m.width("x", 1)), page = std::max(1, int(area.right - area.left));
        int min = 0, max = 0;
        GetScrollRange(hwnd, SB_HORZ, &min, &max);
        int x = s.xOffset;
        switch (code) {
            case SB_LINELEFT:
                x -= line;
                break;
            case SB_LINERIGHT:
                x += line;
                break;
            case SB_PAGELEFT:
                x -= page;
                break;
            case SB_PAGERIGHT:
                x += page;
                break;
            case SB_LEFT:
                x = 0;
                break;
            case SB_RIGHT:
                x = max;
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                x = thumb;
                break;
            default:
                return;
        }
        s.xOffset = std::clamp(x, 0, std::max(0, max));
    }
    // Not refresh(): its showCaret would scroll straight back to the caret. The caret is only
    // moved along with the text, perhaps out of view.
    placeCaret(hwnd, s);
    syncScrollBars(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Both ends are held to the text's length, so callers may pass offsets beyond it. The order is
// kept: `caret` may lie before `anchor`, and it is the end scrolled into view.
void setSelection(HWND hwnd, EditState& s, size_t anchor, size_t caret) {
    s.anchor = std::min(anchor, s.text.size());
    s.caret = std::min(caret, s.text.size());
    refresh(hwnd, s);
}

// Must run before the text or the caret is changed. It replaces whatever was remembered, so only
// the last edit can be undone.
void rememberForUndo(EditState& s) {
    s.undoText = s.text;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
    s.canUndo = true;
}

// Called once the text and the selection are in their new state. The lines are rebuilt before
// EN_UPDATE, so a parent that asks about them gets the new ones; EN_UPDATE comes before the
// scrolling and repainting, EN_CHANGE after.
void changed(HWND hwnd, EditState& s) {
    s.modified = true;
    layout(hwnd, s);
    notifyParent(hwnd, EN_UPDATE);
    refresh(hwnd, s);
    notifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with `insert`. With `typed`, the limit applies: text that does not fit is cut, and
// nothing at all fitting sends EN_MAXTEXT. False when nothing changed.
bool replaceSelection(HWND hwnd, EditState& s, std::string insert, bool typed) {
    if (!multiLine(hwnd)) {
        // A single line keeps no line breaks: the text stops at the first one.
        const size_t brk = insert.find_first_of("\r\n");
        if (brk != std::string::npos) insert.resize(brk);
    }
    const DWORD style = styleOf(hwnd);
    // Case is changed byte by byte in what is inserted, not in text already there; with both
    // styles set, lower case wins.
    for (char& c : insert) {
        if (style & ES_UPPERCASE) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    const size_t from = selMin(s), to = selMax(s);
    if (typed) {
        // What is left of the limit once the selection is gone. With a limit of 10, 8 characters
        // and 3 of them selected, 5 remain and 5 more fit. The comparison comes first because the
        // text may already exceed the limit, and the unsigned subtraction would wrap to a huge
        // number.
        const size_t room =
            s.limit > s.text.size() - (to - from) ? s.limit - (s.text.size() - (to - from)) : 0;
        if (insert.size() > room) {
            insert.resize(room);
            // Never split a line break.
            if (!insert.empty() && insert.back() == '\r') insert.pop_back();
            // Sent whenever something was cut, also when the rest still goes in.
            notifyParent(hwnd, EN_MAXTEXT);
            // The selection is left as it was, not deleted, when none of the new text fits.
            if (insert.empty()) return false;
        }
    }
    // Deleting with nothing selected must not overwrite the undo text, set the modified flag or
    // notify the parent.
    if (from == to && insert.empty()) return false;
    rememberForUndo(s);
    s.text.replace(from, to - from, insert);
    // The selection collapses behind the inserted text: "XY" put in place of offsets 2 to 5 leaves
    // both ends at 4.
    s.anchor = s.caret = from + insert.size();
    changed(hwnd, s);
    return true;
}

// Replaces everything and starts afresh: caret and scrolling at the beginning, nothing to undo,
// not modified. Null counts as empty. It sends no notification itself; WM_SETTEXT does that, and
// creation goes without.
void setText(HWND hwnd, EditState& s, LPCSTR text) {
    s.text = text ? text : "";
    if (!multiLine(hwnd)) {
        const size_t brk = s.text.find_first_of("\r\n");
        if (brk != std::string::npos) s.text.resize(brk);
    }
    s.anchor = s.caret = 0;
    s.firstLine = 0;
    s.xOffset = 0;
    s.canUndo = false;
    s.modified = false;
    // refresh() looks up the caret's line, so the old lines must be replaced first.
    layout(hwnd, s);
    refresh(hwnd, s);
}

bool readOnly(HWND hwnd) {
    return (styleOf(hwnd) & ES_READONLY) != 0;
}

// With nothing selected it leaves the clipboard's content alone, and the text of a password edit
// never gets there.
void copyToClipboard(HWND hwnd, const EditState& s) {
    const size_t from = selMin(s), to = selMax(s);
    if (from == to || (styleOf(hwnd) & ES_PASSWORD)) return;
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    // One byte more than the selection, for the NUL that ends CF_TEXT.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(to - from + 1));
    if (auto* p = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(p, s.text.data() + from, to - from);
        p[to - from] = 0;
        GlobalUnlock(block);
        // The clipboard owns the block from here on, so it is unlocked before and not freed here.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void paste(HWND hwnd, EditState& s) {
    if (readOnly(hwnd) || !OpenClipboard(hwnd)) return;
    std::string text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(HGLOBAL(data)))) {
            // Stops at the NUL or at the end of the block, whichever comes first, so a block
            // without a NUL is not read past its end.
            text.assign(p, strnlen(p, size_t(GlobalSize(HGLOBAL(data)))));
            GlobalUnlock(HGLOBAL(data));
        }
    }
    // The text is copied out by now, as the block belongs to the clipboard. Closing comes before
    // the insertion because that notifies the parent, whose code may want the clipboard itself.
    CloseClipboard();
    replaceSelection(hwnd, s, text, true);
}

// The start of the character before `index` (a line break counts as one).
size_t previousChar(const EditState& s, size_t index) {
    // In "a\r\nb" the step back from 3 goes to 1, so the caret does not come to rest between CR
    // and LF.
    if (index == 0) return 0;
    if (index >= 2 && s.text.compare(index - 2, 2, "\r\n") == 0) return index - 2;
    return index - 1;
}

// The counterpart of previousChar: in "a\r\nb" the step from 1 goes to 3. Near the end of the text
// compare() looks at fewer characters, so a lone last one is a single step.
size_t nextChar(const EditState& s, size_t index) {
    if (index >= s.text.size()) return s.text.size();
    if (s.text.compare(index, 2, "\r\n") == 0) return index + 2;
    return index + 1;
}

// Without `extend` the anchor goes along and the selection is dropped; with it the anchor stays
// and the selection grows or shrinks.
void moveCaret(HWND hwnd, EditState& s, size_t to, bool extend) {
    setSelection(hwnd, s, extend ? s.anchor : to, to);
}

// True when the key was dealt with; otherwise editProc hands it to DefWindowProc. GetKeyState is
// negative while a key is down.
bool onKeyDown(HWND hwnd, EditState& s, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const size_t li = lineOf(s, s.caret);
    switch (key) {
        case VK_LEFT:
            // Without Shift an arrow first collapses a selection to its edge on that side: with 2
            // to 5 selected, Left goes to 2 and Right to 5.
            moveCaret(hwnd, s, !shift && selMin(s) != selMax(s) ? selMin(s) : previousChar(s, s.caret),
                      shift);
            return true;
        case VK_RIGHT:
            moveCaret(hwnd, s, !shift && selMin(s) != selMax(s) ? selMax(s) : nextChar(s, s.caret), shift);
            return true;
        case VK_HOME:
            // Start and end are those of the line as displayed, so in a wrapped paragraph they
            // stop at the wrap.
            moveCaret(hwnd, s, control ? 0 : s.lines[li].start, shift);
            return true;
        case VK_END:
            moveCaret(hwnd, s, control ? s.text.size() : s.lines[li].end, shift);
            return true;
        case VK_UP:
        case VK_DOWN: {
            if (!multiLine(hwnd)) {
                moveCaret(hwnd, s, key == VK_UP ? previousChar(s, s.caret) : nextChar(s, s.caret), shift);
                return true;
            }
            // On the first or last line the key is used up without moving, and a selection stays.
            if ((key == VK_UP && li == 0) || (key == VK_DOWN && li + 1 >= s.lines.size())) return true;
            // The target column is taken in pixels from where the caret stands now, so it works
            // with proportional fonts and tabs; no column is remembered from earlier moves.
            const POINT p = pointOf(hwnd, s, s.caret);
            moveCaret(hwnd, s, indexInLine(hwnd, s, key == VK_UP ? li - 1 : li + 1, p.x), shift);
            return true;
        }
        case VK_DELETE:
            if (readOnly(hwnd)) return true;
            // Shift+Delete cuts. With nothing selected both calls do nothing.
            if (shift) {
                copyToClipboard(hwnd, s);
                replaceSelection(hwnd, s, "", false);
                return true;
            }
            // Selects the character after the caret, a line break as a whole, so the deletion goes
            // through replaceSelection like any other. At the end of the text nothing gets
            // selected and nothing changes.
            if (selMin(s) == selMax(s)) s.caret = nextChar(s, s.caret);
            replaceSelection(hwnd, s, "", false);
            return true;
        case VK_INSERT:
            if (control) copyToClipboard(hwnd, s);
            // paste() itself refuses a read-only edit; copying is allowed there.
            if (shift) paste(hwnd, s);
            return true;
        default:
            return false;
    }
}

void onChar(HWND hwnd, EditState& s, BYTE c) {
    if (readOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (c == VK_BACK) {
        // Backspace selects the character before the caret and deletes that; at the start of the
        // text nothing happens.
        if (selMin(s) == selMax(s)) s.anchor = previousChar(s, s.caret);
        replaceSelection(hwnd, s, "", false);
        return;
    }
    if (c == '\r' || c == '\n') {
        // Carriage return and line feed both enter the full CR LF pair that layout() splits at. A
        // single-line edit ignores them.
        if (multiLine(hwnd)) replaceSelection(hwnd, s, "\r\n", true);
        return;
    }
    if (c == '\t' && !multiLine(hwnd)) return;
    if (c < 0x20 && c != '\t') return;  // other control characters type nothing
    replaceSelection(hwnd, s, std::string(1, char(c)), true);
}

// Paints the whole client area, background included, into the DC it is given, so WM_PAINT and
// drawNow share it and WM_ERASEBKGND need not erase.
void paintEdit(HWND hwnd, EditState& s, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(s.font));
    HBRUSH background = controlColours(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, background);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const RECT area = textArea(hwnd);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const bool showSelection = s.focused || (styleOf(hwnd) & ES_NOHIDESEL);
    const size_t from = selMin(s), to = selMax(s);
    // Read after controlColours, which gives the parent its chance to set the text colour in this
    // DC. A disabled edit is grey whatever the parent chose.
    const COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    // Text must not paint its own background over the highlight or the parent's brush.
    SetBkMode(dc, TRANSPARENT);
    MeasureDc m(hwnd, s);
    for (size_t li = s.firstLine; li < s.lines.size(); ++li) {
        const int y = int(li - s.firstLine) * tm.tmHeight;
        // A row that is only partly inside the window is still drawn.
        if (y >= client.bottom) break;
        const Line& line = s.lines[li];
        const int x0 = area.left + alignShift(hwnd, s, m, line) - s.xOffset;
        // Three runs: before, inside and after the selection. Each starts where the line's text up to it
        // ends, and its tabs are reckoned from the line's start.
        const size_t cuts[4] = {line.start, std::clamp(from, line.start, line.end),
                                std::clamp(to, line.start, line.end), line.end};
        const std::string whole = shown(hwnd, s, line.start, line.end);
        // For a line from 10 to 20 and a selection from 15 to 30 the cuts are 10, 15, 20 and 20:
        // plain text, highlighted text and an empty last run. A line outside the selection has an
        // empty middle run.
        for (int run = 0; run < 3; ++run) {
            const size_t begin = cuts[run] - line.start, end = cuts[run + 1] - line.start;
            const int x = x0 + m.width(whole.data(), begin), right = x0 + m.width(whole.data(), end);
            const bool selected = run == 1 && showSelection && from != to;
            if (selected) {
                const RECT r{int16_t(x), int16_t(y), int16_t(right), int16_t(y + tm.tmHeight)};
                fillWithSysColor(dc, r, COLOR_HIGHLIGHT);
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, text);
            }
            if (end > begin)
                TabbedTextOut(dc, x, y, whole.data() + begin, int(end - begin), m.tabCount(), m.tabs(), x0);
        }
    }
    SelectObject(dc, oldFont);
}

// Drawing at once rather than at the next WM_PAINT, with the caret kept off while the text is drawn.
void drawNow(HWND hwnd, EditState& s) {
    if (!IsWindowVisible(hwnd)) return;
    // The caret is drawn by inverting pixels, so painting beneath it would leave traces. Hiding is
    // counted, hence the ShowCaret that pairs with it.
    HideCaret(hwnd);
    HDC dc = GetDC(hwnd);
    paintEdit(hwnd, s, dc);
    ReleaseDC(hwnd, dc);
    ShowCaret(hwnd);
}

LRESULT dialogCode(HWND hwnd, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!multiLine(hwnd)) return code;
    // A multi-line edit takes every key but Tab, Escape, and Enter unless it wants Enter.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Without a message only the general answer is given. The codes of Enter, Tab and Escape are
    // the same as keys and as characters, so one comparison serves both messages.
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
        const bool enter = msg->wParam == VK_RETURN;
        if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE) return code;
        if (enter && !(styleOf(hwnd) & ES_WANTRETURN)) return code;
        return code | DLGC_WANTALLKEYS;
    }
    return code;
}

// A negative value means the end of the text, so EM_SETSEL from 0 to -1 selects everything.
size_t clampIndex(const EditState& s, int value) {
    return value < 0 ? s.text.size() : std::min(size_t(value), s.text.size());
}

int lineLength(const EditState& s, int index) {
    if (index < 0) {
        // The caret line, or the unselected characters of the lines the selection touches.
        const size_t first = lineOf(s, selMin(s)), last = lineOf(s, selMax(s));
        // In "hello world" with 3 to 5 selected this is 3 characters before the selection and 6
        // after it, 9 together.
        return int((selMin(s) - s.lines[first].start) +
                   (s.lines[last].end - std::min(selMax(s), s.lines[last].end)));
    }
    // The index is a character's offset, not a line number; one past the text means the last line.
    const Line& line = s.lines[lineOf(s, std::min(size_t(index), s.text.size()))];
    return int(line.end - line.start);
}

}  // namespace

LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state is attached ahead of the lookup below, so WM_NCCREATE itself already finds it.
    if (message == WM_NCCREATE) attachState(hwnd, std::make_unique<EditState>());
    auto* s = stateAs<EditState>(hwnd);
    // Messages outside the state's lifetime, before WM_NCCREATE and after WM_NCDESTROY, get the
    // default treatment.
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_NCCREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (!DefWindowProc(hwnd, message, wParam, lParam)) return FALSE;
            // The name may be a resource id instead of a string pointer, and is read only when it
            // is text.
            setText(hwnd, *s, cs && TextOrIdIsText(cs->lpszName) ? cs->lpszName : "");
            return TRUE;
        }
        case WM_CREATE:
            return 1;  // non-zero: the edit was made
        case WM_NCDESTROY:
            // `s` points to nothing after this and must not be used again.
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SIZE:
            // A new width moves the wrap points, so the lines are rebuilt before the caret and
            // bars are.
            layout(hwnd, *s);
            refresh(hwnd, *s);
            return 0;
        case WM_GETDLGCODE:
            return dialogCode(hwnd, lParam);
        case WM_SETTEXT:
            setText(hwnd, *s, reinterpret_cast<LPCSTR>(lParam));
            notifyParent(hwnd, EN_UPDATE);
            notifyParent(hwnd, EN_CHANGE);
            return TRUE;
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) return 0;
            // Leaves a byte for the NUL; the count returned does not include it.
            const size_t n = std::min(s->text.size(), size_t(wParam) - 1);
            std::memcpy(buffer, s->text.data(), n);
            buffer[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            return LRESULT(s->text.size());
        case WM_SETFONT:
            s->font = HFONT(wParam);
            layout(hwnd, *s);
            // The bars follow the new font even when the sender asks for no redraw.
            syncScrollBars(hwnd, *s);
            if (LOWORD(lParam)) refresh(hwnd, *s);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            onScroll(hwnd, *s, message == WM_VSCROLL, WORD(wParam), int16_t(LOWORD(lParam)));
            return 0;
        case WM_GETFONT:
            return s->font.value;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paintEdit(hwnd, *s, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETFOCUS: {
            // Set before placeCaret, which does nothing without it.
            s->focused = true;
            MeasureDc m(hwnd, *s);
            // A width of 0 asks for the system's default caret width; the height follows the font.
            CreateCaret(hwnd, 0, 1, m.lineHeight());
            placeCaret(hwnd, *s);
            ShowCaret(hwnd);
            // A single-line edit shows its selection as the focus arrives, asking its parent's colours
            // (WM_CTLCOLOR) before EN_SETFOCUS; a multi-line one waits for its next paint.
            if (multiLine(hwnd)) {
                InvalidateRect(hwnd, nullptr, TRUE);
            } else {
                drawNow(hwnd, *s);
            }
            notifyParent(hwnd, EN_SETFOCUS);
            return 0;
        }
        case WM_KILLFOCUS:
            s->focused = false;
            s->tracking = false;
            DestroyCaret();
            InvalidateRect(hwnd, nullptr, TRUE);
            notifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // The focus comes first, so the caret exists by the time the click places it.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // The coordinates are signed: with the mouse captured they can be negative.
            const size_t at = indexAt(hwnd, *s, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam)));
            if (message == WM_LBUTTONDBLCLK) {
                // Spreads out to the nearest space or line break on both sides. In "one two" a
                // double click at 5 selects 4 to 7, without the space.
                size_t from = at, to = at;
                while (from > 0 && s->text[from - 1] != ' ' && s->text[from - 1] != '\n')
                    --from;
                while (to < s->text.size() && s->text[to] != ' ' && s->text[to] != '\r')
                    ++to;
                setSelection(hwnd, *s, from, to);
                return 0;
            }
            moveCaret(hwnd, *s, at, (wParam & MK_SHIFT) != 0);
            s->tracking = true;
            // Capture keeps the moves coming when the mouse leaves the window, so a drag can go on
            // outside it.
            SetCapture(hwnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking) {
                moveCaret(hwnd, *s, indexAt(hwnd, *s, int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))),
                          true);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
            if (s->tracking && GetCapture() == hwnd) ReleaseCapture();
            s->tracking = false;
            return 0;
        case WM_KEYDOWN:
            if (onKeyDown(hwnd, *s, wParam)) return 0;
            break;
        case WM_CHAR:
            onChar(hwnd, *s, BYTE(wParam));
            return 0;
        case WM_CUT:
            if (readOnly(hwnd)) return 0;
            copyToClipboard(hwnd, *s);
            replaceSelection(hwnd, *s, "", false);
            return 0;
        case WM_COPY:
            copyToClipboard(hwnd, *s);
            return 0;
        case WM_PASTE:
            paste(hwnd, *s);
            return 0;
        case WM_CLEAR:
            if (!readOnly(hwnd)) replaceSelection(hwnd, *s, "", false);
            return 0;
        case WM_UNDO:
        case EM_UNDO: {
            if (!s->canUndo) return FALSE;
            // Undoing swaps the text with the remembered one, so a second undo redoes.
            std::swap(s->text, s->undoText);
            std::swap(s->anchor, s->undoAnchor);
            std::swap(s->caret, s->undoCaret);
            // The swapped text needs new lines and the parent is told as for typing. `canUndo`
            // stays set, which is what allows the redo.
            changed(hwnd, *s);
            return TRUE;
        }
        case EM_CANUNDO:
            return s->canUndo ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            s->canUndo = false;
            s->undoText.clear();
            return 0;
        case EM_GETSEL:
            return MAKELRESULT(selMin(*s), selMax(*s));
        case EM_SETSEL: {
            // Signed, so -1 can stand for "none" as the start and for the end of the text as the
            // end.
            const int start = int16_t(LOWORD(lParam)), end = int16_t(HIWORD(lParam));
            if (start < 0) {
                // No selection: the caret stays where it is.
                setSelection(hwnd, *s, s->caret, s->caret);
                return TRUE;
            }
            // The start becomes the anchor and the end the caret, unsorted, so a start after the
            // end puts the caret in front.
            setSelection(hwnd, *s, clampIndex(*s, start), clampIndex(*s, end));
            return TRUE;
        }
        case EM_SETTABSTOPS: {
            if (!multiLine(hwnd)) return FALSE;
            const auto* stops = reinterpret_cast<const int16_t*>(lParam);
            if (wParam > 0 && !stops) return FALSE;
            // Stops must climb; a list that does not is refused and the old stops stay.
            std::vector<int> list(stops, stops + (stops ? wParam : 0));
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i] <= 0 || (i > 0 && list[i] <= list[i - 1])) return FALSE;
            }
            // An empty list brings back the default stops. Tab widths affect wrapping, so the
            // lines are rebuilt.
            s->tabStops = std::move(list);
            layout(hwnd, *s);
            refresh(hwnd, *s);
            return TRUE;
        }
        case EM_LIMITTEXT:
            // Zero asks for the largest limit. Text already longer is not cut.
            s->limit = wParam ? size_t(wParam) : 0xFFFF;
            return 0;
        case EM_GETMODIFY:
            return s->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            s->modified = wParam != 0;
            return 0;
        case EM_SETREADONLY: {
            const LONG style = GetWindowLong(hwnd, GWL_STYLE);
            // The style bit is the only record of this; readOnly() looks it up afresh for each
            // operation.
            SetWindowLong(hwnd, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
            return TRUE;
        }
        case EM_GETLINECOUNT:
            return LRESULT(s->lines.size());
        case EM_LINEINDEX: {
            const int line = int16_t(wParam);
            // A negative line means the one the caret is on; a line past the last gives -1.
            if (line < 0) return LRESULT(s->lines[lineOf(*s, s->caret)].start);
            return size_t(line) < s->lines.size() ? LRESULT(s->lines[size_t(line)].start) : -1;
        }
        case EM_LINEFROMCHAR: {
            const int index = int16_t(wParam);
            // A negative index means the line where the selection starts.
            return LRESULT(lineOf(*s, index < 0 ? selMin(*s) : std::min(size_t(index), s->text.size())));
        }
        case EM_LINELENGTH:
            return lineLength(*s, int16_t(wParam));
        case EM_GETLINE: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            const size_t line = wParam;
            if (!buffer || line >= s->lines.size()) return 0;
            // The buffer's first word holds its capacity on entry and must be read before the text
            // overwrites it. It is copied out because the buffer need not be aligned for a WORD.
            WORD max;
            std::memcpy(&max, buffer, sizeof max);
            const Line& l = s->lines[line];
            const size_t n = std::min(size_t(max), l.end - l.start);
            std::memcpy(buffer, s->text.data() + l.start, n);  // no terminating NUL, as callers expect
            return LRESULT(n);
        }
        case EM_REPLACESEL:
            // Null counts as an empty string, which deletes the selection.
            replaceSelection(hwnd, *s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", false);
            return 0;
        case EM_GETFIRSTVISIBLELINE:
            return LRESULT(s->firstLine);
        case EM_LINESCROLL: {
            // Both amounts are signed: lines down in the low word, characters to the right in the
            // high word, each counted as the width of an "x".
            const int lines = int16_t(LOWORD(lParam)), chars = int16_t(HIWORD(lParam));
            const long first = long(s->firstLine) + lines;
            s->firstLine = size_t(std::clamp<long>(first, 0, long(s->lines.size()) - 1));
            MeasureDc m(hwnd, *s);
            s->xOffset = std::max(0, s->xOffset + chars * m.width("x", 1));
            // As in onScroll, the caret is not brought back into view, which would cancel the
            // scrolling.
            placeCaret(hwnd, *s);
            syncScrollBars(hwnd, *s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orva::user::controls
