// Text output and measurement: TextOut, ExtTextOut, tabbed text, metrics, and DrawText's formatting.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_internal.h"
#include "gdi_state.h"
#include "printer.h"

using namespace orva::gdi;

namespace {

// What an entry point needs from a device context handle. A null dc is the one failure signal:
// callers test only that. The shared pointer holds a reference to the realised font for as long as
// the Bound lives.
struct Bound {
    GdiState* gdi = nullptr;
    Dc* dc = nullptr;
    std::shared_ptr<RealisedFont> font;
};

// Each lookup runs only if the one before it succeeded. A context without a font has its dc
// cleared again, so a non-null dc implies that gdi and font are set too.
Bound bind(HDC h) {
    Bound b;
    b.gdi = gdiState();
    if (b.gdi) b.dc = b.gdi->dc(h);
    if (b.dc) b.font = fontOf(*b.gdi, *b.dc);
    if (!b.font) b.dc = nullptr;
    return b;
}

// A negative count means the text is NUL-terminated. A count of zero or more is taken as given,
// with no search for a terminator, so that many bytes must be readable.
int lengthOf(LPCSTR text, int count) {
    if (!text) return 0;
    if (count < 0) return int(std::strlen(text));
    return count;
}

// Device width of a run, with the DC's character extra space.
int runWidth(Dc& dc, RealisedFont& font, const char* text, int count) {
    // The extra space is converted to device pixels once and then added for each character, the
    // last one included: 5 characters with 2 pixels of extra space gain 10.
    return font.extent(text, count) + count * lengthToDeviceX(dc, dc.a.charExtra);
}

// Draws a run with its cell's top-left corner at device (x, top) on the surface. `clip` limits it further;
// `opaque` fills the cell with the background colour first.
void drawRun(Dc& dc, RealisedFont& font, int x, int top, const char* text, int count, const IRect* clip,
             bool opaque, const int* dx = nullptr) {
    // Without a surface there is nothing to paint on, but callers can still measure, align and
    // journal the text.
    if (!dc.surface) return;
    Target t = targetOf(dc);
    // The rectangle is intersected with the clip the target already has, so it can narrow the
    // drawing area but never widen it.
    if (clip) t.clip = Region::combine(Region(t.clip), Region(*clip), Region::Op::And).rects();
    const FontMetrics& m = font.metrics();
    int width = 0;
    // Explicit advances replace the natural widths, so the background cell is as wide as their
    // sum: advances of 6, 8 and 5 give 19 pixels.
    if (dx)
        for (int i = 0; i < count; ++i)
            width += dx[i];
    else
        width = runWidth(dc, font, text, count);
    // The background has to go down before the glyphs, since it covers the whole cell and would
    // erase them.
    if (opaque) {
        const Pattern bk = Pattern::solid(colourIndex(dc, dc.a.bkColour));
        blit(t, {x, top, x + width, top + m.height}, nullptr, 0, 0, &bk, 0xF0, {});
    }
    // Glyphs are placed by their baseline, which lies the ascent below the cell top: top 100 with
    // ascent 12 draws at 112.
    drawGlyphs(t, x, top + m.ascent, font, text, count, colourIndex(dc, dc.a.textColour), dx,
               lengthToDeviceX(dc, dc.a.charExtra));
}

// Where a run starts, from the reference point and the text alignment; updates the current position.
POINT alignedStart(Dc& dc, RealisedFont& font, int x, int y, int deviceWidth) {
    const UINT align = dc.a.textAlign;
    // In this mode the caller's x and y are ignored and the text starts at the DC's current
    // position, still in logical units.
    if (align & TA_UPDATECP) {
        x = dc.a.position.x;
        y = dc.a.position.y;
    }
    POINT p = toDevice(dc, x, y);
    // The DC origin is added after mapping, which turns the point into surface coordinates.
    int px = p.x + dc.originX, py = p.y + dc.originY;
    const FontMetrics& m = font.metrics();
    // TA_BASELINE contains the bit of TA_BOTTOM, so all its bits must be compared, and before the
    // bottom test. Otherwise baseline text would be moved up by the full height instead of the
    // ascent.
    if ((align & TA_BASELINE) == TA_BASELINE)
        py -= m.ascent;
    else if (align & TA_BOTTOM)
        py -= m.height;
    // TA_CENTER likewise contains the bit of TA_RIGHT and has to be ruled out first.
    if ((align & TA_CENTER) == TA_CENTER)
        px -= deviceWidth / 2;
    else if (align & TA_RIGHT)
        px -= deviceWidth;
    // The position moves in logical units, from the unaligned x. With x at 100 and a logical width
    // of 40, left-aligned text leaves it at 140 and right-aligned text at 60. Centred text leaves
    // it alone, and the y position never changes here.
    if (align & TA_UPDATECP) {
        const bool right = (align & TA_CENTER) == TA_RIGHT;
        if ((align & TA_CENTER) != TA_CENTER)
            dc.a.position.x = int16_t(x + (right ? -1 : 1) * lengthToLogicalX(dc, deviceWidth));
    }
    return POINT{int16_t(px), int16_t(py)};
}

// Tab stops in device pixels from the tab origin: none means every 8 average characters, one a stop every
// that many units; after the last of several stops a tab advances to the next multiple of the last one.
int nextTabStop(Dc& dc, RealisedFont& font, int position, int tabCount, const int16_t* tabs) {
    // A single stop of zero or less counts as no stops. From position zero on, the result lies
    // strictly past the position: with a step of 64, position 64 goes to 128, so a tab on a stop
    // still advances. The minimum step of 1 prevents a division by zero.
    if (tabCount <= 0 || !tabs || (tabCount == 1 && tabs[0] <= 0)) {
        const int step = std::max(1, 8 * font.metrics().aveCharWidth);
        return (position / step + 1) * step;
    }
    if (tabCount == 1) {
        const int step = std::max(1, lengthToDeviceX(dc, tabs[0]));
        return (position / step + 1) * step;
    }
    // Stops are tried in the order given and the first one past the position wins: with stops at
    // 20 and 50 device pixels, position 20 goes to 50.
    for (int i = 0; i < tabCount; ++i) {
        const int stop = lengthToDeviceX(dc, tabs[i]);
        if (stop > position) return stop;
    }
    // Past the listed stops the last one becomes the step: with a last stop of 50, position 130
    // goes to 150.
    const int last = std::max(1, lengthToDeviceX(dc, tabs[tabCount - 1]));
    return (position / last + 1) * last;
}

// Width in device pixels of tabbed text; draws it when `draw` (cell top-left at x, top).
int tabbedRun(Dc& dc, RealisedFont& font, int x, int top, const char* text, int count, int tabCount,
              const int16_t* tabs, int originOffset, bool draw) {
    // Tab stops count from the tab origin while drawing needs surface coordinates, so the offset
    // is taken off here and added back at each drawing call.
    int position = x - originOffset;  // relative to the tab origin
    const int start = position;
    int i = 0;
    // The bound is inclusive so that text ending in a tab gets a final empty piece. For "ab" plus
    // a tab, the second pass starts at the end, adds no width and leaves through the break, with
    // the tab's advance already counted.
    while (i <= count) {
        int j = i;
        while (j < count && text[j] != '\t')
            ++j;
        const int w = runWidth(dc, font, text + i, j - i);
        if (draw)
            drawRun(dc, font, position + originOffset, top, text + i, j - i, nullptr, dc.a.bkMode == OPAQUE);
        position += w;
        if (j >= count) break;
        const int next = nextTabStop(dc, font, position, tabCount, tabs);
        // drawRun paints only the cell of its own piece, so in opaque mode the gap up to the next
        // stop is filled separately.
        if (draw && dc.a.bkMode == OPAQUE && dc.surface) {
            Target t = targetOf(dc);
            const Pattern bk = Pattern::solid(colourIndex(dc, dc.a.bkColour));
            blit(t, {position + originOffset, top, next + originOffset, top + font.metrics().height}, nullptr,
                 0, 0, &bk, 0xF0, {});
        }
        position = next;
        i = j + 1;
    }
    return position - start;
}

// Packs the logical width into the low word and the height into the high word. MAKELONG keeps only
// 16 bits of each.
DWORD extentResult(Dc& dc, int deviceWidth, int deviceHeight) {
    return DWORD(MAKELONG(lengthToLogicalX(dc, deviceWidth), lengthToLogicalY(dc, deviceHeight)));
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                                     UINT count, const int16_t* dx) {
    Bound b = bind(hdc);
    if (!b.dc) return FALSE;
    Dc& dc = *b.dc;
    // Null text counts as an empty run whatever the count says, so the call can still paint an
    // opaque rectangle.
    const int n = text ? int(count) : 0;
    std::vector<int> deviceDx;
    // Each advance is converted on its own and the width is summed from the converted values, so
    // alignment and drawing use the same rounded numbers.
    if (dx)
        for (int i = 0; i < n; ++i)
            deviceDx.push_back(lengthToDeviceX(dc, dx[i]));
    int width = 0;
    if (dx)
        for (int v : deviceDx)
            width += v;
    else
        width = runWidth(dc, *b.font, text, n);
    std::optional<IRect> box;
    if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED)))
        box = deviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // The rectangle is filled whatever the background mode, and before the text, which may lie on
    // top of it.
    if (box && (options & ETO_OPAQUE) && dc.surface) {
        Target t = targetOf(dc);
        const Pattern bk = Pattern::solid(colourIndex(dc, dc.a.bkColour));
        blit(t, *box, nullptr, 0, 0, &bk, 0xF0, {});
    }
    // This call may also move the current position, so it must be made just once per output, and
    // only after the width is known.
    const POINT start = alignedStart(dc, *b.font, x, y, width);
    // With an opaque rectangle the background is already painted; otherwise the mode decides.
    const bool opaqueCells = dc.a.bkMode == OPAQUE && !(box && (options & ETO_OPAQUE));
    drawRun(dc, *b.font, start.x, start.y, text, n, (box && (options & ETO_CLIPPED)) ? &*box : nullptr,
            opaqueCells, dx ? deviceDx.data() : nullptr);
    // The journal gets the caller's x and y, not the aligned start, together with the font height
    // in device pixels. It is written even when the DC has no surface.
    if (dc.job && dc.job->inDocument())
        dc.job->journalText({x, y, b.font->metrics().faceName, b.font->metrics().height,
                             std::string(text ? text : "", size_t(n))});
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    // A negative count is refused here because the conversion to UINT would turn it into a huge
    // length.
    if (count < 0) return FALSE;
    return ExtTextOut(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

WINAPI_EXPORT LONG WINAPI TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount,
                                        const int16_t* tabStops, int tabOrigin) {
    Bound b = bind(hdc);
    if (!b.dc || !text || count < 0) return 0;
    Dc& dc = *b.dc;
    const POINT origin = toDevice(dc, tabOrigin, y);
    const int originOffset = origin.x + dc.originX;
    // First pass, without drawing: alignment needs the total width before the start point can be
    // found. The second pass then draws from that point, with the stops counted from the tab
    // origin.
    const int width = tabbedRun(dc, *b.font, 0, 0, text, count, tabCount, tabStops, 0, false);
    const POINT start = alignedStart(dc, *b.font, x, y, width);
    tabbedRun(dc, *b.font, start.x, start.y, text, count, tabCount, tabStops, originOffset, true);
    return LONG(extentResult(dc, width, b.font->metrics().height));
}

WINAPI_EXPORT DWORD WINAPI GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount,
                                               const int16_t* tabStops) {
    Bound b = bind(hdc);
    if (!b.dc || !text || count < 0) return 0;
    // With both the start and the tab origin at zero, the result is the extent of text that begins
    // exactly at the tab origin.
    const int width = tabbedRun(*b.dc, *b.font, 0, 0, text, count, tabCount, tabStops, 0, false);
    return extentResult(*b.dc, width, b.font->metrics().height);
}

WINAPI_EXPORT DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR text, int count) {
    Bound b = bind(hdc);
    // Null text is accepted with a count of zero, which gives width 0 and the font's height.
    if (!b.dc || count < 0 || (!text && count > 0)) return 0;
    return extentResult(*b.dc, runWidth(*b.dc, *b.font, text, count), b.font->metrics().height);
}

WINAPI_EXPORT BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
    if (!size) return FALSE;
    // The arguments are checked here as well, because a zero extent from GetTextExtent could not
    // tell failure from a real result.
    Bound b = bind(hdc);
    if (!b.dc || count < 0 || (!text && count > 0)) return FALSE;
    const DWORD e = GetTextExtent(hdc, text, count);
    *size = SIZE{int16_t(LOWORD(e)), int16_t(HIWORD(e))};
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    Bound b = bind(hdc);
    if (!b.dc || !metrics) return FALSE;
    Dc& dc = *b.dc;
    const FontMetrics& m = b.font->metrics();
    // Font metrics are in device pixels, so heights and widths are converted to the DC's logical
    // units on their own axis. Weight, style flags and the aspect values are passed on
    // unconverted.
    auto y = [&](int v) { return int16_t(lengthToLogicalY(dc, v)); };
    auto x = [&](int v) { return int16_t(lengthToLogicalX(dc, v)); };
    TEXTMETRIC tm{};
    tm.tmHeight = y(m.height);
    tm.tmAscent = y(m.ascent);
    tm.tmDescent = y(m.descent);
    tm.tmInternalLeading = y(m.internalLeading);
    tm.tmExternalLeading = y(m.externalLeading);
    tm.tmAveCharWidth = x(m.aveCharWidth);
    tm.tmMaxCharWidth = x(m.maxCharWidth);
    tm.tmWeight = int16_t(m.weight);
    tm.tmItalic = m.italic;
    tm.tmUnderlined = m.underline;
    tm.tmStruckOut = m.strikeOut;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = m.pitchAndFamily;
    tm.tmCharSet = m.oem ? OEM_CHARSET : ANSI_CHARSET;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = int16_t(dc.device.dpiX);
    tm.tmDigitizedAspectY = int16_t(dc.device.dpiY);
    *metrics = tm;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetTextFace(HDC hdc, int count, LPSTR faceName) {
    Bound b = bind(hdc);
    if (!b.dc || !faceName || count <= 0) return 0;
    const std::string& name = b.font->metrics().faceName;
    // One byte is kept for the terminator, which the return value leaves out: a count of 6 with
    // the name "System" stores "Syste" and returns 5.
    const int n = std::min<int>(count - 1, int(name.size()));
    std::memcpy(faceName, name.data(), size_t(n));
    faceName[n] = 0;
    return n;
}

WINAPI_EXPORT BOOL WINAPI GetCharWidth(HDC hdc, UINT first, UINT last, int16_t* widths) {
    Bound b = bind(hdc);
    // The range is inclusive, so the caller's array needs last - first + 1 entries. Each width
    // includes the character extra space.
    if (!b.dc || !widths || first > last || last > 255) return FALSE;
    for (UINT c = first; c <= last; ++c) {
        const char ch = char(c);
        widths[c - first] = int16_t(lengthToLogicalX(*b.dc, runWidth(*b.dc, *b.font, &ch, 1)));
    }
    return TRUE;
}

// ---- DrawText ----

namespace {

struct Line {
    std::string text;
    int underline = -1;  // index in text of the mnemonic character, or -1
    int width = 0;       // device pixels
};

// Removes the prefix characters: "&x" underlines x, "&&" is a plain "&".
Line stripPrefix(const std::string& raw, bool noPrefix) {
    // "Save && E&xit" becomes "Save & Exit" with underline 8, an index into the stripped text
    // rather than the raw one.
    Line line;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (!noPrefix && raw[i] == '&') {
            if (i + 1 < raw.size() && raw[i + 1] == '&') {
                line.text += '&';
                ++i;
                continue;
            }
            // A later prefix replaces an earlier one, so only the last mnemonic is underlined. A
            // lone "&" at the very end is dropped and marks nothing.
            if (i + 1 < raw.size()) line.underline = int(line.text.size());
            continue;
        }
        line.text += raw[i];
    }
    return line;
}

// Measures and draws lines under one set of format flags, so that layout and output agree on
// widths. It holds references to the DC and the font, which must outlive it.
class TextMeasure {
  public:
    TextMeasure(Dc& dc, RealisedFont& font, UINT format) : dc_(dc), font_(font), format_(format) {}

    // Device width of a line, expanding tabs when asked.
    int width(const std::string& s) {
        if (!(format_ & DT_EXPANDTABS)) return runWidth(dc_, font_, s.data(), int(s.size()));
        return tabbedRun(dc_, font_, 0, 0, s.data(), int(s.size()), 1, &tabStop(), 0, false);
    }
    void draw(const std::string& s, int x, int top, const IRect* clip) {
        const bool opaque = dc_.a.bkMode == OPAQUE;
        if (!(format_ & DT_EXPANDTABS)) {
            if (!clip) {
                drawRun(dc_, font_, x, top, s.data(), int(s.size()), nullptr, opaque);
                return;
            }
            drawRun(dc_, font_, x, top, s.data(), int(s.size()), clip, opaque);
            return;
        }
        // Tabs: draw each piece at its stop, relative to the line's start.
        int position = 0, i = 0;
        const int n = int(s.size());
        while (i <= n) {
            int j = i;
            while (j < n && s[size_t(j)] != '\t')
                ++j;
            // Pieces advance by the same runWidth and nextTabStop steps that width() goes through,
            // so the text ends where layout measured it.
            drawRun(dc_, font_, x + position, top, s.data() + i, j - i, clip, opaque);
            position += runWidth(dc_, font_, s.data() + i, j - i);
            if (j >= n) break;
            position = nextTabStop(dc_, font_, position, 1, &tabStop());
            i = j + 1;
        }
    }
    // Device x of character `index` in a line (for the mnemonic underline).
    int offsetOf(const std::string& s, int index) { return width(s.substr(0, size_t(index))); }

  private:
    const int16_t& tabStop() {
        // DT_TABSTOP: the high byte of the format is the number of characters per tab stop (default 8).
        const int chars = (format_ & DT_TABSTOP) && (format_ >> 8) ? int(format_ >> 8) : 8;
        // nextTabStop expects logical units and converts them back, so the device width is turned
        // into logical units first. With 4 characters of average width 7, the stop is 28 device
        // pixels. The value is kept in a member because callers take its address.
        stop_ = int16_t(lengthToLogicalX(dc_, chars * font_.metrics().aveCharWidth));
        return stop_;
    }
    Dc& dc_;
    RealisedFont& font_;
    UINT format_;
    int16_t stop_ = 0;
};

// Breaks the text into lines: at CR, LF and CR LF unless single line, and at blanks when a word would pass
// the right edge with DT_WORDBREAK. A word wider than the rectangle stays whole on its own line.
std::vector<Line> layoutLines(const std::string& text, UINT format, int maxWidth, TextMeasure& measure) {
    std::vector<std::string> paragraphs;
    // In single-line mode CR and LF are not breaks and stay in the text as ordinary characters.
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        std::string current;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                paragraphs.push_back(current);
                current.clear();
                // CR LF counts as one break, while two LFs in a row leave an empty paragraph
                // between them.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                continue;
            }
            current += text[i];
        }
        // The last piece is added even when empty, so there is always at least one paragraph and
        // therefore at least one line.
        paragraphs.push_back(current);
    }
    const bool noPrefix = format & DT_NOPREFIX;
    std::vector<Line> lines;
    for (const std::string& paragraph : paragraphs) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            Line line = stripPrefix(paragraph, noPrefix);
            line.width = measure.width(line.text);
            lines.push_back(line);
            continue;
        }
        // Greedy breaking on the raw text so that prefixes move with their words.
        size_t start = 0;
        while (true) {
            // lastFit is the end of the last word accepted for this line; npos means none has been
            // accepted yet, and then the width test below cannot reject the word.
            size_t end = start, lastFit = std::string::npos;
            while (end <= paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', end);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                // The whole line is measured again with each added word, since prefixes are
                // stripped and a tab's width depends on what stands before it.
                const Line candidate = stripPrefix(paragraph.substr(start, wordEnd - start), noPrefix);
                if (measure.width(candidate.text) > maxWidth && lastFit != std::string::npos) break;
                lastFit = wordEnd;
                if (wordEnd >= paragraph.size()) break;
                end = wordEnd + 1;
            }
            // With room for "one two" only, "one two three" accepts ends 3 and 7 and rejects 13.
            // The line is cut at 7, the blank is skipped, and the next line starts at 8 with
            // "three".
            Line line = stripPrefix(paragraph.substr(start, lastFit - start), noPrefix);
            line.width = measure.width(line.text);
            lines.push_back(line);
            if (lastFit >= paragraph.size()) break;
            start = lastFit;
            while (start < paragraph.size() && paragraph[start] == ' ')
                ++start;  // blanks at a break vanish
            // When only blanks follow the break, no empty line is added for them.
            if (start >= paragraph.size()) break;
        }
    }
    return lines;
}

}  // namespace

WINAPI_EXPORT int WINAPI DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    Bound b = bind(hdc);
    if (!b.dc || !rect || !text) return 0;
    Dc& dc = *b.dc;
    RealisedFont& font = *b.font;
    const std::string s(text, size_t(lengthOf(text, count)));
    // The rectangle is converted once, and layout and placement then work in device pixels. Only
    // the results go back to logical units.
    const IRect box = deviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    TextMeasure measure(dc, font, format);
    const std::vector<Line> lines = layoutLines(s, format, box.width(), measure);
    const FontMetrics& m = font.metrics();
    // External leading is added to every line, the last included, so it counts in the total height
    // too.
    const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    const int total = lineHeight * int(lines.size());

    // Measuring only: the caller's rectangle is updated in logical units and the function returns
    // before anything is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.width);
        // One line: the rectangle is fitted to it. Several: the width stays and the bottom moves.
        if (lines.size() == 1 || !(format & DT_WORDBREAK))
            rect->right = int16_t(rect->left + lengthToLogicalX(dc, widest));
        rect->bottom = int16_t(rect->top + lengthToLogicalY(dc, total));
        return int16_t(lengthToLogicalY(dc, total));
    }

    int top = box.top;
    // Vertical alignment applies to single-line text alone. A 16-pixel line centred in a box at
    // top 10 with height 40 starts at 10 + 12 = 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top + (box.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = box.bottom - lineHeight;
    }
    const IRect* clip = (format & DT_NOCLIP) ? nullptr : &box;
    for (const Line& line : lines) {
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box.width() - line.width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - line.width;
        measure.draw(line.text, x, top, clip);
        if (line.underline >= 0 && dc.surface) {
            // The underline starts after the measured width of the text before the mnemonic, tabs
            // included, and is as wide as that one character.
            const int ux = x + measure.offsetOf(line.text, line.underline);
            const int uw = runWidth(dc, font, line.text.data() + line.underline, 1);
            Target t = targetOf(dc);
            if (clip) t.clip = Region::combine(Region(t.clip), Region(*clip), Region::Op::And).rects();
            const Pattern ink = Pattern::solid(colourIndex(dc, dc.a.textColour));
            // The baseline is at top + ascent, and the underline goes one row below it in the text
            // colour, under the same clip as the text.
            fillSpan(t, top + m.ascent + 1, ux, ux + uw, ink, R2_COPYPEN);
        }
        top += lineHeight;
    }
    // The result is the height of all lines in logical units, even where clipping hid some of
    // them.
    return int16_t(lengthToLogicalY(dc, total));
}

// ---- For USER ----

namespace orva::gdi {

// Reads the metrics of the stock system font without needing a DC, so the values are device pixels
// with no mapping applied. If any step fails, the default-constructed result is returned.
SystemFontMetrics systemFontMetrics() {
    SystemFontMetrics out;
    GdiState* gdi = gdiState();
    if (!gdi) return out;
    const FontData* f = gdi->get<FontData>(gdi->stock(SYSTEM_FONT));
    if (!f) return out;
    // Only height, weight, pitch and family, and face name come from the stock font; other request
    // fields keep their defaults.
    FontRequest r;
    r.height = f->log.lfHeight;
    r.weight = f->log.lfWeight;
    r.pitchAndFamily = f->log.lfPitchAndFamily;
    r.faceName = f->log.lfFaceName;
    auto font = gdi->font(r);
    if (!font) return out;
    out.height = font->metrics().height;
    out.externalLeading = font->metrics().externalLeading;
    out.aveCharWidth = font->metrics().aveCharWidth;
    out.maxCharWidth = font->metrics().maxCharWidth;
    return out;
}

}  // namespace orva::gdi
