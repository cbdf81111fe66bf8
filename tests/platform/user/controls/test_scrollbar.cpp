// The "ScrollBar" control: range and position through the scroll functions, its alignment styles, and the
// user's mouse and keys on it — a dragged thumb, page and arrow presses that repeat on the timer while
// held, disabled arrows — each reported to the parent as WM_VSCROLL or WM_HSCROLL with the Win16 packing.
#include <gtest/gtest.h>

#include <vector>

#include "control_test_util.h"

namespace orva::test {
namespace {

// One scroll message as the parent window got it, with the Win16 parameters already unpacked. The
// defaulted comparison covers all four fields, so an expected list also pins the position and the
// sending control, not just the codes and their order.
struct Scroll {
    UINT message = 0;
    WORD code = 0;
    WORD pos = 0;
    HWND control = 0;
    bool operator==(const Scroll&) const = default;
};

// Lets gtest print a readable list when two vectors of Scroll differ. It has to stay in the
// namespace of Scroll to be found there. A thumb track to 50 on a vertical bar prints as "V(5, 50,
// " and then the handle value.
std::ostream& operator<<(std::ostream& out, const Scroll& s) {
    return out << (s.message == WM_VSCROLL ? "V" : "H") << "(" << s.code << ", " << s.pos << ", "
               << s.control.value << ")";
}

// Fixture for two kinds of test: those that make controls straight in the test's own parent
// window, and those that call startApp because a press starts a mouse loop that needs another task
// to run in. Both record what the parent hears in the same list.
class ScrollBarControl : public ControlTest {
  protected:
    // The reactions go in after the base SetUp and before any bar exists, so the first message of
    // a bar is already recorded.
    void SetUp() override {
        ControlTest::SetUp();
        for (UINT m : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)}) {
            reactions()[m] = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                // Win16 packing: the code fills wParam, the low word of lParam is the thumb
                // position and the high word the control. The message is recorded before
                // followScroll moves the bar, so the list holds what was sent and not what came of
                // it.
                received.push_back({message, WORD(wParam), LOWORD(lParam), HWND(HIWORD(lParam))});
                if (follow) followScroll(HWND(HIWORD(lParam)), WORD(wParam), LOWORD(lParam));
                // Returning true with a result of 0 marks the message as handled here.
                result = 0;
                return true;
            };
        }
    }
    // A bar from startApp belongs to another task, so that task is told to quit and given time to
    // end before the base class takes the session down. Tests that never call startApp leave app
    // at 0 and skip this.
    void TearDown() override {
        if (app) PostMessage(app, WM_QUIT, 0, 0);
        if (app) driver().runUntilIdle();
        ControlTest::TearDown();
    }

    // What an application usually does with the messages: moves the bar itself.
    static void followScroll(HWND bar, WORD code, WORD pos) {
        // Steps are taken from the bar's present position and may overshoot: SetScrollPos clamps
        // them, so a page down from 95 in a range of 0 to 100 ends at 100.
        int min = 0, max = 0;
        GetScrollRange(bar, SB_CTL, &min, &max);
        const int now = GetScrollPos(bar, SB_CTL);
        switch (code) {
            case SB_LINEUP:
                SetScrollPos(bar, SB_CTL, now - 1, TRUE);
                break;
            case SB_LINEDOWN:
                SetScrollPos(bar, SB_CTL, now + 1, TRUE);
                break;
            case SB_PAGEUP:
                SetScrollPos(bar, SB_CTL, now - 10, TRUE);
                break;
            case SB_PAGEDOWN:
                SetScrollPos(bar, SB_CTL, now + 10, TRUE);
                break;
            case SB_THUMBPOSITION:
                // The position travels as an unsigned word but is a signed number, so it is cast
                // back first: 0xFFFB means -5.
                SetScrollPos(bar, SB_CTL, int16_t(pos), TRUE);
                break;
            // Track messages and the end of a scroll move nothing; a dragged thumb takes effect at
            // SB_THUMBPOSITION.
            default:
                break;
        }
    }

    // A parent window in a task of its own, with a scroll bar control at (20, 10) in it: the mouse loop
    // runs in that task while the test plays the user.
    void startApp(DWORD barStyle, int cx, int cy, int min = 0, int max = 100) {
        // The sizes and range are captured by value because the task body is a callable handed to
        // another task, while app and bar are written back through this.
        startProgramTask("app", [this, barStyle, cx, cy, min, max] {
            app = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0,
                               nullptr);
            bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | barStyle, 20, 10, cx, cy, app,
                               HMENU(7), 0, nullptr);
            SetScrollRange(bar, SB_CTL, min, max, FALSE);
        });
        // The windows exist only once the new task has run, so bar must not be used before this
        // returns.
        ASSERT_TRUE(driver().runUntilIdle());
        ASSERT_TRUE(IsWindow(bar));
    }
    // The expected message from the bar under test. It reads bar when called, so an expected list
    // has to be built after startApp. The position stays 0 for all codes but the two thumb codes,
    // which carry one.
    Scroll v(WORD code, WORD pos = 0) const { return {WM_VSCROLL, code, pos, bar}; }
    Scroll h(WORD code, WORD pos = 0) const { return {WM_HSCROLL, code, pos, bar}; }
    std::vector<WORD> codes() const {
        std::vector<WORD> out;
        for (const Scroll& s : received)
            out.push_back(s.code);
        return out;
    }

    // Both stay 0 until the task body in startApp has run; TearDown takes a nonzero app as the
    // sign that there is a task to end.
    HWND app = 0, bar = 0;
    // When false, the bar is left where it was, which shows that the control never moves itself;
    // when true, the parent answers each message through followScroll.
    bool follow = false;
    std::vector<Scroll> received;
};

TEST_F(ScrollBarControl, RangeAndPositionAreKeptAndClamped) {
    HWND sb = control("ScrollBar", "", SBS_VERT, 5, 10, 10, 17, 150);
    int min = -1, max = -1;
    GetScrollRange(sb, SB_CTL, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0) << "a control starts with an empty range";
    // SetScrollPos returns the position before the call, here 0, and not the one asked for.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 5, TRUE), 0);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0) << "an empty range holds the position at its minimum";

    SetScrollRange(sb, SB_CTL, 10, 20, TRUE);
    EXPECT_TRUE(IsWindowVisible(sb)) << "an empty or full range never hides a control";
    // Each row starts from the position the row before left. The new range of 10 to 20 has pulled
    // the position from 0 up to 10, so the first previous value is 10; then 30 is held to 20 and
    // -5 to 10.
    const struct {
        int set, previous, kept;
    } cases[] = {{15, 10, 15}, {30, 15, 20}, {-5, 20, 10}, {20, 10, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetScrollPos(sb, SB_CTL, c.set, FALSE), c.previous) << c.set;
        EXPECT_EQ(GetScrollPos(sb, SB_CTL), c.kept) << c.set;
    }
    SetScrollRange(sb, SB_CTL, 0, 12, FALSE);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 12) << "a narrower range pulls the position in";
    SetScrollRange(sb, SB_CTL, 50, 40, FALSE);
    GetScrollRange(sb, SB_CTL, &min, &max);
    EXPECT_EQ(min, 50);
    EXPECT_EQ(max, 50) << "a maximum below the minimum counts as the minimum";
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 50);

    HWND edit = control("Edit", "", 0, 6, 40, 10, 80, 20);
    EXPECT_EQ(SetScrollPos(edit, SB_CTL, 3, FALSE), 0) << "SB_CTL needs a scroll bar control";
    EXPECT_EQ(GetScrollPos(edit, SB_CTL), 0);
    // A handle that names no window gives 0. Both min and max still hold 50 from the check above,
    // so the zeroes show that GetScrollRange writes them even when it fails.
    EXPECT_EQ(SetScrollPos(HWND(0x7FF0), SB_VERT, 3, FALSE), 0);
    GetScrollRange(HWND(0x7FF0), SB_VERT, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    // The answer tells a dialog to leave the arrow keys to the bar instead of moving the focus
    // with them.
    EXPECT_EQ(SendMessage(sb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBarControl, AlignmentStylesGiveTheStandardThicknessAtOneEdge) {
    // The standard thickness is 17. The rectangle made runs from (10, 20) to (110, 80), so an
    // aligned bar ends at 10 + 17 = 27 or starts at 110 - 17 = 93 across, and 20 + 17 = 37 or 80 -
    // 17 = 63 down. Without an alignment style the whole rectangle is kept; a size box is cut both
    // ways.
    const struct {
        DWORD style;
        RECT expected;  // in the parent's client area, made at (10, 20) 100 x 60
    } cases[] = {
        {SBS_VERT, {10, 20, 110, 80}},
        {SBS_VERT | SBS_LEFTALIGN, {10, 20, 27, 80}},
        {SBS_VERT | SBS_RIGHTALIGN, {93, 20, 110, 80}},
        {SBS_HORZ | SBS_TOPALIGN, {10, 20, 110, 37}},
        {SBS_HORZ | SBS_BOTTOMALIGN, {10, 63, 110, 80}},
        {SBS_SIZEBOX | SBS_SIZEBOXTOPLEFTALIGN, {10, 20, 27, 37}},
        {SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, {93, 63, 110, 80}},
    };
    for (const auto& c : cases) {
        HWND sb = control("ScrollBar", "", c.style, 9, 10, 20, 100, 60);
        RECT r;
        GetWindowRect(sb, &r);
        // GetWindowRect answers in screen coordinates; the two corners are mapped as two points
        // into the parent's client area, where the expected values are.
        MapWindowPoints(0, parent(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.style;
        DestroyWindow(sb);
    }
}

// A vertical bar 17 x 200 at (20, 10): arrows of 17, a thumb of 17 travelling 200 - 2 * 16 - 17 = 151.
TEST_F(ScrollBarControl, DraggedThumbTracksThenSetsItsPosition) {
    startApp(SBS_VERT, 17, 200);
    // At position 0 the thumb starts right below the up arrow at 16, so 16 + 8 is about its
    // middle. Later moves count from this press point.
    const POINT thumb = driver().screenPoint(bar, 8, 16 + 8);
    driver().mouseDown(thumb);
    EXPECT_EQ(GetCapture(), bar) << "the loop holds the mouse";
    EXPECT_TRUE(received.empty()) << "pressing the thumb says nothing yet";
    driver().moveMouse({thumb.x, int16_t(thumb.y + 151 / 2)});
    driver().moveMouse({thumb.x, int16_t(thumb.y + 151)});
    driver().moveMouse({thumb.x, int16_t(thumb.y + 400)});  // past the end: the thumb stops there
    driver().mouseUp({thumb.x, int16_t(thumb.y + 400)});
    EXPECT_EQ(GetCapture(), HWND(0));
    // Half way is 75 pixels, and 75 * 100 / 151 = 49.7 rounds to 50; the full 151 gives 100. The
    // move to 400 stays at 100 and adds no message, since only a changed position is tracked. The
    // release reports the final position and then the end.
    const std::vector<Scroll> expected = {v(SB_THUMBTRACK, 50), v(SB_THUMBTRACK, 100),
                                          v(SB_THUMBPOSITION, 100), v(SB_ENDSCROLL)};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the bar moves only when its owner sets it";
}

TEST_F(ScrollBarControl, ThumbDraggedFarAcrossGoesBack) {
    startApp(SBS_VERT, 17, 200, 0, 10);
    const POINT thumb = driver().screenPoint(bar, 8, 16 + 8);
    driver().mouseDown(thumb);
    driver().moveMouse({thumb.x, int16_t(thumb.y + 151)});
    // The mouse stays at the lower end but is now 100 pixels beside a bar 17 wide. The thumb
    // returns to where the drag began, so a track to 0 follows the one to 10, and a release out
    // there sets 0.
    driver().moveMouse({int16_t(thumb.x + 100), int16_t(thumb.y + 151)});
    driver().mouseUp({int16_t(thumb.x + 100), int16_t(thumb.y + 151)});
    const std::vector<Scroll> expected = {v(SB_THUMBTRACK, 10), v(SB_THUMBTRACK, 0), v(SB_THUMBPOSITION, 0),
                                          v(SB_ENDSCROLL)};
    EXPECT_EQ(received, expected);
}

TEST_F(ScrollBarControl, HeldPageAreaRepeatsUntilTheThumbReachesTheMouse) {
    // The thumb must really move for this test, so the parent follows; otherwise it would never
    // reach the mouse and paging would not stop.
    follow = true;
    startApp(SBS_VERT, 17, 200);
    // The thumb's top is at 16 + pos * 151 / 100: 31 at 10, 46 at 20, 61 at 30, where it covers y = 70.
    const POINT page = driver().screenPoint(bar, 8, 70);
    driver().mouseDown(page);
    EXPECT_EQ(codes(), std::vector<WORD>{SB_PAGEDOWN}) << "the press pages once at once";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
    ASSERT_TRUE(driver().advance(399));
    EXPECT_EQ(codes().size(), 1u) << "nothing before the first repeat";
    ASSERT_TRUE(driver().advance(1));
    EXPECT_EQ(codes().size(), 2u);
    // Only the first of these three ticks pages, from 20 to 30. At 20 the thumb covers 46 to 62
    // and misses y = 70; at 30 it covers 61 to 77, and the other two ticks send nothing.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver().advance(100));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30) << "the thumb now covers the mouse: paging stops";
    driver().mouseUp(page);
    EXPECT_EQ(codes(), (std::vector<WORD>{SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControl, HeldArrowRepeatsOnlyWhileTheMouseIsOnIt) {
    startApp(SBS_HORZ, 200, 17);
    const POINT arrow = driver().screenPoint(bar, 200 - 8, 8);
    driver().mouseDown(arrow);
    // The first repeat comes after 400 ms and the next ones every 100 ms, so with the press itself
    // three messages have arrived by now.
    ASSERT_TRUE(driver().advance(400));
    ASSERT_TRUE(driver().advance(100));
    EXPECT_EQ(received, (std::vector<Scroll>{h(SB_LINEDOWN), h(SB_LINEDOWN), h(SB_LINEDOWN)}));
    // 40 pixels down is well outside a bar 17 high. The 300 ms that follow would hold three
    // repeats, and the button is still down throughout.
    driver().moveMouse({int16_t(arrow.x), int16_t(arrow.y + 40)});
    ASSERT_TRUE(driver().advance(300));
    EXPECT_EQ(received.size(), 3u) << "off the arrow it stops";
    driver().moveMouse(arrow);
    ASSERT_TRUE(driver().advance(100));
    EXPECT_EQ(received.size(), 4u) << "back on it, it goes on";
    driver().mouseUp(arrow);
    EXPECT_EQ(received.back(), h(SB_ENDSCROLL));
    ASSERT_TRUE(driver().advance(1000));
    EXPECT_EQ(received.size(), 5u) << "the repeat ends with the press";
    driver().click(driver().screenPoint(bar, 8, 8));
    // The left arrow reports a line up although the bar already stands at its minimum: arrows
    // report the press and leave the limits to the owner.
    EXPECT_EQ(received, (std::vector<Scroll>{h(SB_LINEDOWN), h(SB_LINEDOWN), h(SB_LINEDOWN), h(SB_LINEDOWN),
                                             h(SB_ENDSCROLL), h(SB_LINEUP), h(SB_ENDSCROLL)}));
}

TEST_F(ScrollBarControl, DisabledArrowsAndEmptyRangesIgnoreTheMouse) {
    startApp(SBS_VERT, 17, 200);
    EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN));
    EXPECT_FALSE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_DOWN)) << "already so";
    // A disabled arrow sends nothing at all, not even the SB_ENDSCROLL that ends other presses.
    driver().click(driver().screenPoint(bar, 8, 200 - 8));
    EXPECT_TRUE(received.empty());
    driver().click(driver().screenPoint(bar, 8, 8));
    EXPECT_EQ(codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL}));
    received.clear();
    // Both arrows are enabled again so that the clicks below test the empty range alone.
    EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
    SetScrollRange(bar, SB_CTL, 0, 0, TRUE);
    driver().click(driver().screenPoint(bar, 8, 100));
    EXPECT_TRUE(received.empty()) << "no thumb, no page areas";
    driver().click(driver().screenPoint(bar, 8, 200 - 8));
    EXPECT_EQ(codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL})) << "the arrows still speak";
}

TEST_F(ScrollBarControl, ShortBarSplitsItsLengthBetweenTheArrowsAndShowsNoThumb) {
    // 24 pixels cannot hold two full arrows, so each gets 12: y = 11 is the last pixel of the up
    // arrow and y = 12 the first of the down arrow.
    startApp(SBS_VERT, 17, 24);
    driver().click(driver().screenPoint(bar, 8, 11));
    driver().click(driver().screenPoint(bar, 8, 12));
    EXPECT_EQ(codes(), (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControl, KeysOfAFocusedBar) {
    startApp(SBS_HORZ | WS_TABSTOP, 200, 17);
    driver().click(driver().screenPoint(bar, 100, 8));  // a page click that also takes the focus
    ASSERT_EQ(GetFocus(), bar);
    // Drops the page messages of the focusing click, so that the list holds only what the keys
    // send.
    received.clear();
    // Both pairs of arrow keys work on a horizontal bar. Each key gives its code and then
    // SB_ENDSCROLL, sixteen messages for eight keys.
    for (BYTE key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END})
        driver().pressKey(key);
    const std::vector<WORD> expected = {
        SB_LINEUP,   SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL,
        SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL,
        SB_TOP,      SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL,
    };
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(received.front(), h(SB_LINEUP)) << "horizontal, the control in the high word";

    // The focus shows as the caret inside the thumb, and follows it.
    POINT caret{};
    GetCaretPos(&caret);
    // Nothing followed the messages, so the position is still 0 and the thumb starts at 16; the
    // caret stands 2 pixels inside it. At position 100 the thumb has travelled 151 more, which
    // puts the caret at 169.
    EXPECT_EQ(caret.x, 16 + 2);
    EXPECT_EQ(caret.y, 2);
    SetScrollPos(bar, SB_CTL, 100, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, 16 + 151 + 2);
}

TEST_F(ScrollBarControl, ParentGivesTheShaftColour) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    std::vector<LPARAM> asked;
    reactions()[WM_CTLCOLOR] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        asked.push_back(lParam);
        result = red.value;
        return true;
    };
    HWND sb = control("ScrollBar", "", SBS_VERT, 5, 10, 10, 17, 150);
    SetScrollRange(sb, SB_CTL, 0, 10, FALSE);
    UpdateWindow(parent());
    UpdateWindow(sb);
    ASSERT_FALSE(asked.empty());
    // WM_CTLCOLOR carries the control in the low word and the kind of control in the high word,
    // the reverse of the scroll messages, which have the control high.
    EXPECT_EQ(asked.back(), MAKELPARAM(sb.value, CTLCOLOR_SCROLLBAR));
    HDC screen = GetDC(0);
    // In a bar 150 long at position 0 the thumb ends near 33 and the lower arrow begins near 133,
    // so y = 100 is bare shaft.
    POINT shaft{8, 100};
    ClientToScreen(sb, &shaft);
    EXPECT_EQ(GetPixel(screen, shaft.x, shaft.y), RGB(255, 0, 0));
    ReleaseDC(0, screen);
    // The bar goes before the brush, because it paints with that brush for as long as it lives.
    DestroyWindow(sb);
    DeleteObject(red);
}

TEST_F(ScrollBarControl, Screenshot) {
    // Vertical bars at the left: plain, part way, arrows disabled, the whole control disabled; horizontal
    // bars at the right; then a size box and a bar with an empty range.
    const struct {
        DWORD style;
        int x, y, cx, cy, pos;
        UINT disabledArrows;
        bool enabled;
    } bars[] = {
        {SBS_VERT, 10, 10, 17, 150, 0, ESB_ENABLE_BOTH, true},
        {SBS_VERT, 40, 10, 17, 150, 60, ESB_ENABLE_BOTH, true},
        {SBS_VERT, 70, 10, 17, 150, 100, ESB_DISABLE_DOWN, true},
        {SBS_VERT, 100, 10, 17, 150, 30, ESB_ENABLE_BOTH, false},
        {SBS_HORZ, 140, 10, 200, 17, 0, ESB_ENABLE_BOTH, true},
        {SBS_HORZ | SBS_BOTTOMALIGN, 140, 30, 200, 40, 50, ESB_DISABLE_LEFT, true},
        {SBS_HORZ, 140, 80, 120, 25, 100, ESB_ENABLE_BOTH, true},
        {SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, 300, 120, 60, 60, 0, ESB_ENABLE_BOTH, true},
        {SBS_HORZ, 140, 190, 150, 17, 0, ESB_DISABLE_BOTH, true},
    };
    HWND focused = 0;
    for (const auto& b : bars) {
        HWND sb = control("ScrollBar", "", b.style, 9, b.x, b.y, b.cx, b.cy);
        // The range comes before the position: a new control has an empty range, which would hold
        // every position at 0.
        SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
        SetScrollPos(sb, SB_CTL, b.pos, FALSE);
        EnableScrollBar(sb, SB_CTL, b.disabledArrows);
        EnableWindow(sb, b.enabled);
        // Only the second entry has position 60, so this picks it out; a changed or repeated 60 in
        // the table would move the focus elsewhere.
        if (b.pos == 60) focused = sb;
    }
    SetFocus(focused);  // the second bar shows the focus on its thumb
    ASSERT_TRUE(driver().runUntilIdle());
    const std::filesystem::path file = std::filesystem::current_path() / "scroll_bar_controls.png";
    EXPECT_TRUE(driver().saveWindow(parent(), file));
}

}  // namespace
}  // namespace orva::test
