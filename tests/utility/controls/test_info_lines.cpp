// The information lines: the panel and its progress bar as drawn, their texts and commands cut to size,
// the layers of a derived line, and the lines that keep their date, time and measurements current.
#include <gtest/gtest.h>
#include <orva2.h>

#include <string>

#include "../../../utility/caltime/abstime.h"
#include "../../../utility/controls/controls_internal.h"
#include "controls_test.h"

namespace {

using orva::utility::SuperclassBase;

// The helpers look at a control from outside, through its window text, its messages and its
// pixels, so the tests do not depend on how a line stores its data.
class InfoLines : public orva::test::HostedControlsTest {
  protected:
    // The buffer of 512 is well above the 255 characters a line keeps, so a cut seen in the result
    // was made by the control and not by this helper.
    static std::string textOf(HWND window) {
        char text[512] = "";
        GetWindowText(window, text, sizeof text);
        return text;
    }
    // The rectangle starts zeroed, so a window that does not answer the message yields an empty
    // one and fails the comparison.
    static RECT textRect(HWND line) {
        RECT r{};
        SendMessage(line, ORVADIL_GETTEXTRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // Reads one pixel in client coordinates. The colour is fetched before the device context is
    // released, since the handle may not be used afterwards.
    static COLORREF pixel(HWND window, int x, int y) {
        const HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
    // Leaves all eight fields at the default, which the tests take as the present moment, and
    // formats the result with the library's own formatter. Expected texts therefore follow the
    // same names and settings as the control's.
    static std::string formatNow(const char* directives) {
        ABSTIME now{};
        const SHORT d = orva::utility::kDefaultField;
        orva::utility::constructAbsTime(d, d, d, d, d, d, d, d, &now);
        char text[256] = "";
        orva::utility::formatAbsTime(text, sizeof text, directives, now);
        return text;
    }
};

constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(InfoLines, TheTextAreaIsTheClientLessDepthAndMargin) {
    const HWND line = makeControl("ORVA2DIL", "Ready", 0, 10, 10, 200, 24);
    // Three pixels go on each side: 200 - 3 = 197 on the right and 24 - 3 = 21 at the bottom.
    const RECT r = textRect(line);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 197);
    EXPECT_EQ(r.bottom, 21);
    // The panel: white at the outer top-left, shadow at the outer bottom-right, face inside.
    EXPECT_EQ(pixel(line, 0, 5), RGB(255, 255, 255));
    // The window is 200 by 24, so row 23 and column 199 are its last row and column.
    EXPECT_EQ(pixel(line, 100, 23), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(line, 199, 10), GetSysColor(COLOR_BTNSHADOW));
    // This point lies inside the text area but far to the right of the short word, so no letter
    // covers it.
    EXPECT_EQ(pixel(line, 150, 6), GetSysColor(COLOR_BTNFACE));
}

TEST_F(InfoLines, PercentIsClampedAndZeroRemovesTheBar) {
    // Without text the bar is not drawn at all; with text, the completed part shows the bar colour.
    const HWND line = makeControl("ORVA2DIL", "", 0, 10, 10, 200, 24);
    // A single space counts as text but draws no strokes, so the sampled pixels show nothing but
    // bar or background.
    SetWindowText(line, " ");
    const RECT r = textRect(line);
    // The area is 194 wide from x = 3. The samples fall at 3 + 48 = 51 and 3 + 145 = 148, on
    // either side of the 50 percent mark near x = 100.
    const int y = (r.top + r.bottom) / 2, width = r.right - r.left;
    struct Case {
        WPARAM percent;
        bool quarterBlue, threeQuartersBlue;
    };
    // WPARAM is unsigned, so -1 arrives as a huge number and is expected to give a full bar like
    // 150, not an empty one.
    const Case cases[] = {{50, true, false}, {0, false, false}, {150, true, true}, {WPARAM(-1), true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.percent));
        SendMessage(line, ORVADIL_SETPERCENT, c.percent, 0);
        EXPECT_EQ(pixel(line, r.left + width / 4, y) == kBlue, c.quarterBlue);
        EXPECT_EQ(pixel(line, r.left + width * 3 / 4, y) == kBlue, c.threeQuartersBlue);
    }
}

TEST_F(InfoLines, ZeroColoursMeanTheDefaultsNotBlack) {
    const HWND line = makeControl("ORVA2DIL", " ", 0, 10, 10, 200, 24);
    const RECT r = textRect(line);
    const int y = (r.top + r.bottom) / 2;
    SendMessage(line, ORVADIL_SETBKCOLOR, 0, RGB(255, 0, 0));
    SendMessage(line, ORVADIL_SETBARCOLOR, 0, RGB(0, 255, 0));
    SendMessage(line, ORVADIL_SETPERCENT, 50, 0);
    // At 50 percent the bar ends near x = 100, so x = 8 lies in the bar and x = 192 in the
    // background.
    EXPECT_EQ(pixel(line, r.left + 5, y), RGB(0, 255, 0));
    EXPECT_EQ(pixel(line, r.right - 5, y), RGB(255, 0, 0));
    // RGB(0, 0, 0) is the number 0 as well, so black cannot be told apart from a request for the
    // default.
    SendMessage(line, ORVADIL_SETBKCOLOR, 0, 0);
    SendMessage(line, ORVADIL_SETBARCOLOR, 0, 0);
    SendMessage(line, ORVADIL_SETPERCENT, 50, 0);
    EXPECT_EQ(pixel(line, r.left + 5, y), kBlue);
    EXPECT_EQ(pixel(line, r.right - 5, y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(InfoLines, TextIsCutTo255AndNullClearsIt) {
    const std::string long300(300, 'x');
    const HWND line = makeControl("ORVA2DIL", long300.c_str(), 0, 10, 10, 200, 24);
    EXPECT_EQ(textOf(line), std::string(255, 'x')) << "the creation text";
    // The same limit is checked on the second way in: creation passes its text in another message
    // than SetWindowText does.
    SetWindowText(line, (long300 + "y").c_str());
    EXPECT_EQ(textOf(line), std::string(255, 'x'));
    SendMessage(line, WM_SETTEXT, 0, 0);
    EXPECT_EQ(textOf(line), "");
}

TEST_F(InfoLines, TheLineTakesTheMouseUnlikeAPlainStatic) {
    const HWND line = makeControl("ORVA2DIL", "Ready", 0, 10, 10, 200, 24);
    const HWND plain = makeControl("STATIC", "Ready", 0, 10, 40, 200, 24);
    // WM_NCHITTEST carries screen coordinates, so the client points are converted first.
    const POINT inLine = driver().screenPoint(line, 50, 10), inPlain = driver().screenPoint(plain, 50, 10);
    EXPECT_EQ(SendMessage(line, WM_NCHITTEST, 0, MAKELPARAM(inLine.x, inLine.y)), HTCLIENT);
    // A static control without SS_NOTIFY reports itself transparent, which lets the mouse through
    // to the window beneath. A line that did so would get no double click.
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, MAKELPARAM(inPlain.x, inPlain.y)), HTTRANSPARENT);
    EXPECT_EQ(WindowFromPoint(inLine), line);
}

TEST_F(InfoLines, ADerivedLineNeedsItsBaseAndKeepsBothRecords) {
    const orva::utility::ControlClasses& classes = orva::utility::controlClasses();
    WNDCLASS staticClass{}, infoLine{};
    ASSERT_TRUE(GetClassInfo(0, "STATIC", &staticClass));
    ASSERT_TRUE(GetClassInfo(0, "ORVA2DIL", &infoLine));
    const int staticExtra = staticClass.cbWndExtra, infoLineExtra = infoLine.cbWndExtra;
    const WNDPROC infoLineProc = infoLine.lpfnWndProc;
    // A derived class keeps its record behind the extra bytes of its base. Its slot therefore
    // equals the base's cbWndExtra, and a wrong offset would make two layers write over one
    // another.
    EXPECT_EQ(classes.infoLine.slot, staticExtra);
    EXPECT_EQ(classes.dateLine.slot, infoLineExtra);
    // The time line remembers the information line's procedure as its base, so messages can be
    // passed down to that layer.
    EXPECT_EQ(classes.timeLine.procedure, infoLineProc);

    // Both layers answer on one date line: the information line's rectangle, the date line's text.
    const HWND date = makeControl("ORVA2DILDATE", "", 0, 10, 10, 400, 24);
    EXPECT_EQ(textRect(date).right, 397);
    EXPECT_EQ(textOf(date), formatNow("%lD"));

    // Without the library's information line class, the time line has no base to be built on.
    DestroyWindow(date);
    // The date line had to be destroyed before this: a window class cannot be unregistered while
    // one of its windows exists.
    stopLibrary();
    SuperclassBase base;
    const orva::utility::SuperclassDescription timeLine{
        .name = "ORVA2DILTIME", .baseName = "ORVA2DIL", .procedure = ORVATIMEDILPROCHANDLER};
    EXPECT_FALSE(orva::utility::registerSuperclass(library(), timeLine, base));
    WNDCLASS none{};
    EXPECT_FALSE(GetClassInfo(0, "ORVA2DILTIME", &none));
}

TEST_F(InfoLines, ANarrowDateLineShortensWeekdayMonthAndYearInTurn) {
    // At 400 pixels the long form fits, which gives the full text that the expected short one is
    // made from.
    const HWND wide = makeControl("ORVA2DILDATE", "", 0, 10, 10, 400, 24, 1);
    const std::string full = textOf(wide);
    ASSERT_EQ(full, formatNow("%lD"));
    // The replacing below relies on finding the long forms in the text: std::string::replace
    // throws when given npos.
    ASSERT_NE(full.find(formatNow("%lW")), std::string::npos) << full;
    const HWND narrow = makeControl("ORVA2DILDATE", "", 0, 10, 40, 40, 24, 2);
    std::string shortest = full;
    // The pairs stand in the order in which the control shortens: weekday, month, year. At 40
    // pixels all three are applied.
    const std::pair<const char*, const char*> steps[] = {{"%lW", "%W"}, {"%lM", "%M"}, {"%ly", "%y"}};
    for (const auto& [longForm, shortForm] : steps)
        shortest.replace(shortest.find(formatNow(longForm)), formatNow(longForm).size(),
                         formatNow(shortForm));
    EXPECT_EQ(textOf(narrow), shortest) << "too narrow for any: every step taken, the text clipped";
    saveHost("date_lines.png");
}

TEST_F(InfoLines, TheTimeLineFollowsTheClockByTheMinute) {
    const HWND time = makeControl("ORVA2DILTIME", "", 0, 10, 10, 200, 24);
    const std::string first = textOf(time);
    EXPECT_EQ(first, formatNow("%T"));
    // 61 seconds cross a minute boundary wherever in the minute the test starts: from second 0 the
    // clock reaches second 1 of the next minute.
    ASSERT_TRUE(driver().advance(61 * 1000));
    EXPECT_EQ(textOf(time), formatNow("%T"));
    EXPECT_NE(textOf(time), first);
}

TEST_F(InfoLines, ADoubleClickRunsTheCommandAndAClockLineRunsTheDateProgram) {
    const HWND plain = makeControl("ORVA2DIL", "Ready", 0, 10, 10, 200, 24, 1);
    const std::string tooLong(300, 'c');
    SendMessage(plain, ORVADIL_SETCOMMAND, 0, reinterpret_cast<LPARAM>(tooLong.c_str()));
    // A null pointer clears the command, so the overlong one set just before must not be run.
    SendMessage(plain, ORVADIL_SETCOMMAND, 0, 0);
    driver().doubleClickAt(plain, 20, 10);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(driver().findWindow("CtlPanelClass")) << "a cleared command runs nothing";

    // [ORVA] DateApp defaults to the Control Panel.
    const HWND time = makeControl("ORVA2DILTIME", "", 0, 10, 40, 200, 24, 2);
    driver().doubleClickAt(time, 20, 10);
    ASSERT_TRUE(driver().runUntilIdle());
    const HWND panel = driver().findWindow("CtlPanelClass");
    EXPECT_TRUE(panel);
    // The panel is closed and its messages are handled here, so that it does not stay open beyond
    // the test.
    if (panel) SendMessage(panel, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
}

TEST_F(InfoLines, FreeMemoryIsShownInKilobytesAndOnlyMeasuredWhileSeen) {
    const HWND memory = makeControl("ORVA2DILFREEMEM", "", 0, 10, 10, 120, 24, 1);
    const HWND resources = makeControl("ORVA2DILFREERES", "", 0, 10, 40, 120, 24, 2);
    ORVAFREEMEM measured{};
    ASSERT_TRUE(ORVAGETFREEMEM(&measured));
    // The division drops the remainder: 2047 bytes would be shown as 1K.
    EXPECT_EQ(textOf(memory), std::to_string(measured.freeSpace / 1024) + "K");
    EXPECT_EQ(textOf(resources), std::to_string(measured.freeResources) + "%");

    // Memory has to change while the line is hidden. Otherwise the unchanged text would not show
    // that measuring had stopped.
    ASSERT_TRUE(leaveGlobalMemoryFree(measured.freeSpace / 2));
    ShowWindow(memory, SW_HIDE);
    const std::string before = textOf(memory);
    ASSERT_TRUE(driver().advance(2000));
    EXPECT_EQ(textOf(memory), before) << "a hidden line does not measure";
    ShowWindow(memory, SW_SHOW);
    ASSERT_TRUE(driver().advance(1000));
    // Measured again, because the first figures were taken before half of the memory was used up.
    ASSERT_TRUE(ORVAGETFREEMEM(&measured));
    EXPECT_EQ(textOf(memory), std::to_string(measured.freeSpace / 1024) + "K");
    EXPECT_NE(textOf(memory), before);
}

TEST_F(InfoLines, APlainLinesTimerOneShowsSomeProgress) {
    const HWND line = makeControl("ORVA2DIL", " ", 0, 10, 10, 200, 24);
    // Without a callback the timer posts WM_TIMER with the number 1 to the line itself, whose own
    // procedure then sets the progress.
    ASSERT_TRUE(SetTimer(line, 1, 100, nullptr));
    // rand() % 100 may give 0 (no bar) once; not ten times in a row.
    bool barSeen = false;
    for (int tick = 0; tick < 10 && !barSeen; ++tick) {
        // Each turn moves the clock by one timer period, and the loop ends at the first bar seen.
        ASSERT_TRUE(driver().advance(100));
        barSeen = pixelsOf(line, kBlue) > 0;
    }
    KillTimer(line, 1);
    EXPECT_TRUE(barSeen);
}

}  // namespace
