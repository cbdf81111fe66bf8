// Text through the public functions: metrics, extents, alignment, tabs and DrawText's formatting.
// Expected positions come from GetTextExtent, never from pixel numbers of one font.
#include <cstring>

#include "gdi_test_support.h"

using namespace orva::test;

namespace {

// Draws text on small canvases and compares the inked pixels with sizes that GDI itself reports.
// The usual path is to select a font, measure with width or GetTextMetrics, draw, and then take
// the ink box of the canvas. Glyphs may leave blank columns inside their cells, so many checks are
// bounds and not exact positions. Tests that make a font put another one back into the DC before
// deleting it, because a selected object cannot be deleted.
class GdiText : public SessionTest {};

// Inked columns and rows of a canvas: the box around every non-white pixel; empty box when none.
RECT inkBox(const Canvas& c) {
    // The box starts inside out, with left and top at their largest and right and bottom at zero,
    // so the first inked pixel sets all four. Without ink it stays that way, with right less than
    // left.
    RECT r{int16_t(c.width()), int16_t(c.height()), 0, 0};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) != kWhite) {
                r.left = std::min<int16_t>(r.left, int16_t(x));
                r.top = std::min<int16_t>(r.top, int16_t(y));
                // Right and bottom are one past the last inked pixel. A single pixel at (3, 2)
                // gives the box (3, 2, 4, 3).
                r.right = std::max<int16_t>(r.right, int16_t(x + 1));
                r.bottom = std::max<int16_t>(r.bottom, int16_t(y + 1));
            }
    return r;
}

int width(HDC dc, const char* s) {
    // The extent packs the width into the low word and the height into the high word.
    return LOWORD(GetTextExtent(dc, s, int(std::strlen(s))));
}

// The negative height asks for 11 units of character height without internal leading; a positive
// one would mean the cell height. The caller owns the font and must delete it.
HFONT dialogFont() {
    return CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
}

}  // namespace

TEST_F(GdiText, MetricsAndExtentsDescribeWhatIsDrawn) {
    Canvas c(200, 40);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmWeight, FW_BOLD);  // the system font is bold
    char face[LF_FACESIZE];
    EXPECT_EQ(GetTextFace(c.dc(), sizeof face, face), int(std::strlen("System")));
    EXPECT_STREQ(face, "System");
    const DWORD extent = GetTextExtent(c.dc(), "Hello", 5);
    EXPECT_EQ(HIWORD(extent), WORD(tm.tmHeight));
    // Widths add up with no kerning between the parts. Other tests rely on this when they find a
    // position by summing the widths of pieces.
    EXPECT_EQ(LOWORD(extent), width(c.dc(), "He") + width(c.dc(), "llo"));
    SetBkMode(c.dc(), TRANSPARENT);
    TextOut(c.dc(), 10, 5, "Hello", 5);
    c.save("text_out");
    const RECT ink = inkBox(c);
    EXPECT_GE(ink.left, 10);
    // The ink has to stay inside the cell that starts at (10, 5), but it need not touch the edges.
    EXPECT_LE(ink.right, 10 + LOWORD(extent));
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + tm.tmHeight);

    // Opaque mode fills the whole cell with the background colour.
    Canvas o(100, 30);
    PatBlt(o.dc(), 0, 0, 100, 30, BLACKNESS);
    SetBkColor(o.dc(), RGB(0, 0, 255));
    TextOut(o.dc(), 0, 0, "ii", 2);
    // The last column and row of the cell have the background colour though no glyph need reach
    // them, while the first column past the cell keeps its black. The height was read from the
    // other canvas, which has the same default font.
    EXPECT_EQ(o.at(width(o.dc(), "ii") - 1, tm.tmHeight - 1), RGB(0, 0, 255));
    EXPECT_EQ(o.at(width(o.dc(), "ii"), 0), kBlack);
}

TEST_F(GdiText, FontsMapTheWindowsNamesAndFixedPitchIsFixed) {
    Canvas c(10, 10);
    struct Case {
        const char* face;
        BYTE pitch;
        const char* answers;
    } cases[] = {{"Courier", FIXED_PITCH | FF_MODERN, "Courier"},
                 {"Helv", VARIABLE_PITCH | FF_SWISS, "Helv"},
                 {"Tms Rmn", VARIABLE_PITCH | FF_ROMAN, "Tms Rmn"},
                 {"No Such Font", FIXED_PITCH | FF_MODERN, "Courier"},
                 {"No Such Font", VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"}};
    for (const Case& k : cases) {
        HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, k.pitch, k.face);
        HGDIOBJ old = SelectObject(c.dc(), f);
        char face[LF_FACESIZE];
        GetTextFace(c.dc(), sizeof face, face);
        EXPECT_STREQ(face, k.answers) << k.face;
        // The pitch sits in the low bits and the family in the high ones, so this mask ignores the
        // family.
        if (k.pitch & FIXED_PITCH) {
            // The narrowest and widest letters must take the same room, which shows that the
            // chosen font is really fixed and does not just carry the name.
            EXPECT_EQ(width(c.dc(), "iiii"), width(c.dc(), "WWWW")) << k.face;
        }
        SelectObject(c.dc(), old);
        DeleteObject(f);
    }
}

TEST_F(GdiText, OemFontsDrawCodePage437) {
    Canvas c(40, 30);
    SelectObject(c.dc(), GetStockObject(OEM_FIXED_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    EXPECT_EQ(tm.tmCharSet, OEM_CHARSET);
    // 0xC4 is a horizontal box line there: ink across the whole cell in one or two rows.
    const char line[] = "\xC4\xC4";
    SetBkMode(c.dc(), TRANSPARENT);
    TextOut(c.dc(), 0, 0, line, 2);
    const int w = width(c.dc(), line);
    const RECT ink = inkBox(c);
    // Exact edges are right here, since the two lines must join and fill both cells from side to
    // side.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, w);
    EXPECT_LE(ink.bottom - ink.top, 2);
}

TEST_F(GdiText, AlignmentMovesTheReferencePoint) {
    Canvas c(200, 60);
    SetBkMode(c.dc(), TRANSPARENT);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    // The point (150, 40) becomes the right end of the baseline. The text may cover 150 minus its
    // width up to 150, and from the ascent above row 40 to the descent below it.
    SetTextAlign(c.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(c.dc(), 150, 40, "Right", 5);
    const RECT ink = inkBox(c);
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.left, 150 - width(c.dc(), "Right"));
    EXPECT_LE(ink.bottom, 40 + tm.tmDescent);
    EXPECT_GE(ink.top, 40 - tm.tmAscent);
    // With this flag TextOut ignores its own coordinates, starts at the current position and moves
    // it past the text. Starting at 3, it ends at 3 plus the width. The flag alone also brings
    // back left and top alignment.
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveTo(c.dc(), 3, 0);
    TextOut(c.dc(), 0, 0, "ab", 2);
    EXPECT_EQ(LOWORD(GetCurrentPosition(c.dc())), 3 + width(c.dc(), "ab"));
}

TEST_F(GdiText, TabbedTextExpandsToStopsAndDefaultsToEightAverageCharacters) {
    Canvas c(300, 30);
    HFONT font = dialogFont();
    SelectObject(c.dc(), font);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    // Stops are distances from the start of the text. "a" is narrower than 60, so the first tab
    // goes to 60 and the second to 130.
    const int16_t stops[] = {60, 130};
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(c.dc(), "a\tb", 3, 2, stops)), 60 + width(c.dc(), "b"));
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(c.dc(), "a\tb\tc", 5, 2, stops)), 130 + width(c.dc(), "c"));
    // Without stops, a tab goes to the next multiple of eight average character widths.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(c.dc(), "a\tb", 3, 0, nullptr)),
              8 * tm.tmAveCharWidth + width(c.dc(), "b"));
    const int16_t every[] = {25};
    // A single stop repeats at each multiple. The first tab goes to 25 and the second to 50, where
    // "b" starts.
    EXPECT_EQ(LOWORD(GetTabbedTextExtent(c.dc(), "a\t\tb", 4, 1, every)), 50 + width(c.dc(), "b"));
    SetBkMode(c.dc(), TRANSPARENT);
    // The last argument is the tab origin, equal to the x position here, so "b" lands at 10 + 60 =
    // 70. The returned extent leaves out the starting x and stays at 60 plus the width of "b".
    const LONG drawn = TabbedTextOut(c.dc(), 10, 2, "a\tb", 3, 2, stops, 10);
    EXPECT_EQ(LOWORD(drawn), 60 + width(c.dc(), "b"));
    // "b" starts at the stop measured from the tab origin.
    const RECT ink = inkBox(c);
    EXPECT_LE(ink.right, 10 + 60 + width(c.dc(), "b"));
    bool inkNearStop = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 70; x < 70 + width(c.dc(), "b"); ++x)
            inkNearStop |= c.at(x, y) != kWhite;
    EXPECT_TRUE(inkNearStop);
    // The stock font takes the place of the new one, which can then be deleted.
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiText, DrawTextCentresHorizontallyAndVerticallyOnASingleLine) {
    Canvas c(200, 60);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 200, 60};
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    // The length -1 means that the text ends at its zero byte. The result is the height of the
    // text, not of the rectangle.
    const int h = DrawText(c.dc(), "Centre", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(h, tm.tmHeight);
    c.save("draw_text_centre");
    const RECT ink = inkBox(c);
    const int w = width(c.dc(), "Centre");
    // The free space is split evenly. A text 50 wide would lie from 75 to 125.
    EXPECT_GE(ink.left, (200 - w) / 2);
    EXPECT_LE(ink.right, (200 - w) / 2 + w);
    EXPECT_GE(ink.top, (60 - tm.tmHeight) / 2);
    EXPECT_LE(ink.bottom, (60 - tm.tmHeight) / 2 + tm.tmHeight);

    // DT_VCENTER without DT_SINGLELINE has no effect: the text stays at the top.
    Canvas top(200, 60);
    SetBkMode(top.dc(), TRANSPARENT);
    DrawText(top.dc(), "Top", -1, &r, DT_VCENTER);
    // Centring would start the text at (60 - height) / 2, so with a cell 16 high it would lie in
    // rows 22 to 38, and its ink would pass this bound.
    EXPECT_LT(inkBox(top).bottom, tm.tmHeight + 1);

    Canvas right(200, 20);
    SetBkMode(right.dc(), TRANSPARENT);
    RECT rr{0, 0, 200, 20};
    DrawText(right.dc(), "Right", -1, &rr, DT_RIGHT | DT_SINGLELINE);
    EXPECT_LE(inkBox(right).right, 200);
    EXPECT_GE(inkBox(right).left, 200 - width(right.dc(), "Right"));
}

TEST_F(GdiText, DrawTextWrapsAtBlanksAndCalcRectMeasures) {
    Canvas c(120, 100);
    HFONT font = dialogFont();
    SelectObject(c.dc(), font);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    const char* text = "one two three four";
    const int limit = width(c.dc(), "one two") + 2;  // "one two" fits, "one two three" does not
    // The height starts at zero because DT_CALCRECT fills in the bottom, while the width is the
    // limit to wrap at.
    RECT calc{0, 0, int16_t(limit), 0};
    const int h = DrawText(c.dc(), text, -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    // The number of lines depends on the font: "three four" either fits into the limit as one line
    // or breaks into two. Both outcomes are accepted.
    const int expectedLines = width(c.dc(), "three four") <= limit ? 2 : 3;
    EXPECT_EQ(h, expectedLines * tm.tmHeight);
    EXPECT_EQ(calc.bottom, expectedLines * tm.tmHeight);
    EXPECT_EQ(calc.right, limit);  // several lines keep the width
    // Measuring must leave the canvas blank. ASSERT stops at the first inked pixel instead of
    // reporting thousands.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(c.at(x, y), kWhite) << "DT_CALCRECT drew";

    // For a single line the right edge is replaced as well, so an empty rectangle works. Its left
    // and top stay at 5 and the size is added to them.
    RECT one{5, 5, 5, 5};
    DrawText(c.dc(), "single", -1, &one, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(one.right, 5 + width(c.dc(), "single"));
    EXPECT_EQ(one.bottom, 5 + tm.tmHeight);

    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, int16_t(limit), 100};
    DrawText(c.dc(), text, -1, &r, DT_WORDBREAK);
    c.save("draw_text_wrap");
    // The second line starts with "three" at the left edge: ink on line 2, none past the limit.
    bool secondLine = false;
    // Scans only the rows of the second line, from one cell height to two.
    for (int y = tm.tmHeight; y < 2 * tm.tmHeight; ++y)
        for (int x = 0; x < limit; ++x)
            secondLine |= c.at(x, y) != kWhite;
    EXPECT_TRUE(secondLine);
    EXPECT_LE(inkBox(c).right, limit);

    // Line breaks in the text start new lines.
    RECT lines{0, 0, 120, 0};
    // A carriage return with its line feed counts as one break, so this is three lines and not
    // four.
    EXPECT_EQ(DrawText(c.dc(), "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiText, DrawTextExpandsTabsAndUnderlinesMnemonics) {
    Canvas c(300, 40);
    HFONT font = dialogFont();
    SelectObject(c.dc(), font);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc(), &tm);
    RECT calc{0, 0, 300, 40};
    DrawText(c.dc(), "a\tb", -1, &calc, DT_EXPANDTABS | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, 8 * tm.tmAveCharWidth + width(c.dc(), "b"));
    RECT stop{0, 0, 300, 40};
    // The tab width goes into bits 8 to 15 of the flags, where other flags also live. 4 << 8 is
    // 0x0400, the very bit of DT_CALCRECT, so the two agree. A width of 3 with DT_CALCRECT would
    // read as 7.
    DrawText(c.dc(), "a\tb", -1, &stop, DT_EXPANDTABS | DT_TABSTOP | (4 << 8) | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(stop.right, 4 * tm.tmAveCharWidth + width(c.dc(), "b"));

    // "&File": F underlined below the baseline; "&&" is one ampersand; DT_NOPREFIX keeps the text as it is.
    RECT measured{0, 0, 300, 40};
    // The marker takes no room, so the measured width is that of the text without it. The
    // rectangle can be reused below, as each call sets the right edge anew from the same left
    // edge.
    DrawText(c.dc(), "&File", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured.right, width(c.dc(), "File"));
    DrawText(c.dc(), "A&&B", -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured.right, width(c.dc(), "A&B"));
    DrawText(c.dc(), "A&&B", -1, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(measured.right, width(c.dc(), "A&&B"));

    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{10, 0, 300, 40};
    DrawText(c.dc(), "Save &As", -1, &r, DT_SINGLELINE);
    c.save("draw_text_mnemonic");
    // The underline starts after "Save ", is as wide as "A" and lies one row below the ascent
    // line.
    const int ux = 10 + width(c.dc(), "Save "), uw = width(c.dc(), "A"), uy = tm.tmAscent + 1;
    for (int x = ux; x < ux + uw; ++x)
        EXPECT_EQ(c.at(x, uy), kBlack) << "underline at " << x;
    // Two pixels to the left is still under the blank, which must not be underlined.
    EXPECT_EQ(c.at(ux - 2, uy), kWhite);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST_F(GdiText, DrawTextClipsToItsRectangleUnlessNoClip) {
    for (bool noClip : {false, true}) {
        Canvas c(100, 20);
        SetBkMode(c.dc(), TRANSPARENT);
        RECT r{0, 0, 20, 20};
        DrawText(c.dc(), "WWWWWWWW", -1, &r, DT_SINGLELINE | (noClip ? DT_NOCLIP : 0));
        // One comparison covers both rounds: ink must stop at column 20 when clipped and must pass
        // it with DT_NOCLIP.
        EXPECT_EQ(inkBox(c).right > 20, noClip);
    }
}

TEST_F(GdiText, ExtTextOutFillsAndClipsToItsRectangle) {
    Canvas c(100, 30);
    SetBkColor(c.dc(), RGB(255, 255, 0));
    RECT r{5, 5, 30, 25};
    ExtTextOut(c.dc(), 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
    // Both bottom corners of the rectangle are yellow, so the fill covers the rectangle and not
    // just the text cells.
    EXPECT_EQ(c.at(5, 24), RGB(255, 255, 0));
    EXPECT_EQ(c.at(29, 24), RGB(255, 255, 0));
    // The yellow counts as ink, so the box matches the rectangle's sides exactly although six
    // letters would run past column 30.
    EXPECT_EQ(inkBox(c).right, 30);
    EXPECT_EQ(inkBox(c).left, 5);
    // Explicit advances place each character.
    Canvas d(100, 30);
    SetBkMode(d.dc(), TRANSPARENT);
    // Each entry is the distance to the next character, so the second "i" starts at 40 whatever
    // its natural width. The last entry moves nothing that is drawn.
    const int16_t dx[] = {40, 40};
    ExtTextOut(d.dc(), 0, 0, 0, nullptr, "ii", 2, dx);
    EXPECT_GE(inkBox(d).right, 40);
}
