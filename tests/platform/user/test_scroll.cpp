// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL): their range and position, an empty range hiding the
// bar and the client area following, ShowScrollBar and EnableScrollBar, the mouse loop over them that a click
// starts through WM_SYSCOMMAND and that reports WM_VSCROLL and WM_HSCROLL to the window itself, and how
// they look.
#include <gtest/gtest.h>

#include <vector>

#include "user_test_util.h"

namespace orva::test {
namespace {

class WindowScrollBars : public UserTest {
  protected:
    LRESULT hitAt(HWND hwnd, int x, int y) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
    }
};

TEST_F(WindowScrollBars, EmptyRangeHidesTheBarAndTheClientAreaFollows) {
    HWND w = overlapped("Bars", 10, 10, 300, 200, WS_VSCROLL | WS_HSCROLL);
    const SIZE withBoth = clientSize(w);
    int min = -1, max = -1;
    GetScrollRange(w, SB_VERT, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100) << "a window's bar starts at 0 to 100";
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
    EXPECT_EQ(hitAt(w, 300 - 4 - 8, 100), HTVSCROLL);

    std::vector<LPARAM> sizes;
    reactions()[WM_SIZE] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT&) {
        sizes.push_back(lParam);
        return false;
    };
    SetScrollRange(w, SB_VERT, 5, 5, TRUE);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(clientSize(w).cx, withBoth.cx + 17);
    EXPECT_EQ(clientSize(w).cy, withBoth.cy);
    EXPECT_EQ(sizes, std::vector<LPARAM>{MAKELPARAM(withBoth.cx + 17, withBoth.cy)});
    EXPECT_EQ(hitAt(w, 300 - 4 - 8, 100), HTCLIENT);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);

    SetScrollRange(w, SB_VERT, 0, 40, TRUE);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL) << "a range shows it again";
    EXPECT_EQ(clientSize(w).cx, withBoth.cx);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 99, TRUE), 5);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 40);

    ShowScrollBar(w, SB_BOTH, FALSE);
    EXPECT_EQ(clientSize(w).cx, withBoth.cx + 17);
    EXPECT_EQ(clientSize(w).cy, withBoth.cy + 17);
    GetScrollRange(w, SB_HORZ, &min, &max);
    EXPECT_EQ(max, 100) << "hiding keeps the range";
    ShowScrollBar(w, SB_HORZ, TRUE);
    EXPECT_EQ(clientSize(w).cy, withBoth.cy);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);

    EXPECT_TRUE(EnableScrollBar(w, SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(w, SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_TRUE(EnableScrollBar(w, SB_HORZ, ESB_ENABLE_BOTH));
}

// A window in a task of its own whose bars DefWindowProc tracks on a press in them (through
// WM_SYSCOMMAND SC_VSCROLL and SC_HSCROLL); its procedure scrolls a line for each SB_LINEDOWN. The test
// plays the user.
class TrackedWindowBars : public WindowScrollBars {
  protected:
    void SetUp() override {
        WindowScrollBars::SetUp();
        reactions()[WM_SYSCOMMAND] = [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT&) {
            commands.push_back({wParam, lParam});
            return false;
        };
        for (UINT m : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)}) {
            reactions()[m] = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
                received.push_back({hwnd, message, WORD(wParam), lParam});
                const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
                if (wParam == SB_LINEDOWN) SetScrollPos(hwnd, bar, GetScrollPos(hwnd, bar) + 1, TRUE);
                return true;
            };
        }
        startProgramTask("app", [this] {
            app = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                               0, 300, 200, 0, 0, 0, nullptr);
        });
        ASSERT_TRUE(driver().runUntilIdle());
    }
    void TearDown() override {
        PostMessage(app, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        WindowScrollBars::TearDown();
    }
    struct Scroll {
        HWND hwnd;
        UINT message;
        WORD code;
        LPARAM lParam;
        bool operator==(const Scroll&) const = default;
    };
    struct Command {
        WPARAM command;
        LPARAM point;
        bool operator==(const Command&) const = default;
    };
    // A point of the window in screen coordinates.
    POINT at(int x, int y) {
        RECT r;
        GetWindowRect(app, &r);
        return {int16_t(r.left + x), int16_t(r.top + y)};
    }
    HWND app = 0;
    std::vector<Scroll> received;
    std::vector<Command> commands;
};

TEST_F(TrackedWindowBars, ClickOnTheDownArrowScrollsTheWindow) {
    // The vertical bar lies right of the client area, below the caption and frame (4 + 19 = 23).
    const POINT downArrow = at(300 - 4 - 8, 23 + clientSize(app).cy - 8);
    driver().click(downArrow);
    EXPECT_EQ(GetScrollPos(app, SB_VERT), 1);
    const std::vector<Command> sent = {{SC_VSCROLL | HTVSCROLL, MAKELPARAM(downArrow.x, downArrow.y)}};
    EXPECT_EQ(commands, sent);
    const std::vector<Scroll> scrolled = {{app, WM_VSCROLL, SB_LINEDOWN, 0},
                                          {app, WM_VSCROLL, SB_ENDSCROLL, 0}};
    EXPECT_EQ(received, scrolled);
}

TEST_F(TrackedWindowBars, DoubleClickOnTheRightArrowScrollsTwice) {
    // The horizontal bar's right arrow: the bar ends 17 pixels short of the frame, under the vertical bar.
    const POINT rightArrow = at(300 - 4 - 17 - 8, 200 - 4 - 8);
    driver().doubleClick(rightArrow);
    EXPECT_EQ(GetScrollPos(app, SB_HORZ), 2);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].command, WPARAM(SC_HSCROLL | HTHSCROLL));
    EXPECT_EQ(commands[1].command, WPARAM(SC_HSCROLL | HTHSCROLL)) << "the double click presses again";
    EXPECT_EQ(commands[1].point, MAKELPARAM(rightArrow.x, rightArrow.y));
}

TEST_F(TrackedWindowBars, PageClickAndThumbDragReportToTheWindow) {
    RECT client;
    GetClientRect(app, &client);
    // The vertical bar: right of the client area, below the caption and frame (4 + 19 = 23).
    const int barX = 300 - 4 - 8, top = 23;
    driver().click(at(barX, top + client.bottom - 8));  // the down arrow
    driver().click(at(barX, top + 60));                 // the page area under the thumb
    const std::vector<Scroll> expected = {{app, WM_VSCROLL, SB_LINEDOWN, 0},
                                          {app, WM_VSCROLL, SB_ENDSCROLL, 0},
                                          {app, WM_VSCROLL, SB_PAGEDOWN, 0},
                                          {app, WM_VSCROLL, SB_ENDSCROLL, 0}};
    EXPECT_EQ(received, expected);
    received.clear();

    // The horizontal bar's thumb, dragged to the far end: the bar is 300 - 8 - 17 = 275 long.
    const int barY = 200 - 4 - 8, travel = 275 - 2 * 16 - 17;
    const POINT thumb = at(4 + 16 + 8, barY);
    driver().drag(thumb, {int16_t(thumb.x + travel), thumb.y}, 2);
    const std::vector<Scroll> dragged = {{app, WM_HSCROLL, SB_THUMBTRACK, MAKELPARAM(50, 0)},
                                         {app, WM_HSCROLL, SB_THUMBTRACK, MAKELPARAM(100, 0)},
                                         {app, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(100, 0)},
                                         {app, WM_HSCROLL, SB_ENDSCROLL, 0}};
    EXPECT_EQ(received, dragged);
    EXPECT_EQ(GetScrollPos(app, SB_HORZ), 0);
}

TEST_F(TrackedWindowBars, Screenshot) {
    SetScrollRange(app, SB_VERT, 0, 10, FALSE);
    SetScrollPos(app, SB_VERT, 4, TRUE);
    SetScrollPos(app, SB_HORZ, 100, TRUE);
    EnableScrollBar(app, SB_HORZ, ESB_DISABLE_RIGHT);
    // Hold the vertical page area below the thumb so the pressed look shows.
    driver().mouseDown(at(300 - 4 - 8, 150));
    ASSERT_TRUE(driver().runUntilIdle());
    const std::filesystem::path file = std::filesystem::current_path() / "window_scroll_bars.png";
    EXPECT_TRUE(driver().saveWindow(app, file));
    driver().mouseUp(at(300 - 4 - 8, 150));
}

}  // namespace
}  // namespace orva::test
