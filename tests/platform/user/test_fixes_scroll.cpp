// A window's own bars by the mouse through DefWindowProc (WM_SYSCOMMAND SC_VSCROLL and SC_HSCROLL), the
// scroll bar brush of WM_CTLCOLOR, and WM_SIZE after a frame change that resizes the client area.
#include <gtest/gtest.h>

#include <vector>

#include "user_test_util.h"

namespace orva::test {
namespace {

SIZE clientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return {int16_t(r.right), int16_t(r.bottom)};
}

// A window with both bars in a task of its own, whose procedure only passes messages on, scrolling a
// line for each SB_LINEDOWN; the test plays the user.
class DefaultScrolling : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        reactions()[WM_SYSCOMMAND] = [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT&) {
            commands.push_back({wParam, lParam});
            return false;
        };
        for (UINT m : {UINT(WM_VSCROLL), UINT(WM_HSCROLL)}) {
            reactions()[m] = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
                const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
                codes.push_back({message, WORD(wParam)});
                if (wParam == SB_LINEDOWN) SetScrollPos(hwnd, bar, GetScrollPos(hwnd, bar) + 1, TRUE);
                return true;
            };
        }
        startTask("app", [this] {
            app = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0,
                               0, 300, 200, 0, 0, 0, nullptr);
            MSG m;
            while (GetMessage(&m, 0, 0, 0))
                DispatchMessage(&m);
            return 0;
        });
        ASSERT_TRUE(driver().runUntilIdle());
    }
    void TearDown() override {
        PostMessage(app, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        UserTest::TearDown();
    }
    POINT at(int x, int y) {
        RECT r;
        GetWindowRect(app, &r);
        return {int16_t(r.left + x), int16_t(r.top + y)};
    }
    struct Command {
        WPARAM command;
        LPARAM point;
        bool operator==(const Command&) const = default;
    };
    struct Code {
        UINT message;
        WORD code;
        bool operator==(const Code&) const = default;
    };
    HWND app = 0;
    std::vector<Command> commands;
    std::vector<Code> codes;
};

TEST_F(DefaultScrolling, ClickOnTheDownArrowScrollsTheWindow) {
    // The vertical bar lies right of the client area, below the caption and frame (4 + 19 = 23).
    const POINT downArrow = at(300 - 4 - 8, 23 + clientSize(app).cy - 8);
    driver().click(downArrow);
    EXPECT_EQ(GetScrollPos(app, SB_VERT), 1);
    const std::vector<Command> sent = {{SC_VSCROLL | HTVSCROLL, MAKELPARAM(downArrow.x, downArrow.y)}};
    EXPECT_EQ(commands, sent);
    const std::vector<Code> scrolled = {{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}};
    EXPECT_EQ(codes, scrolled);
}

TEST_F(DefaultScrolling, DoubleClickOnTheRightArrowScrollsTwice) {
    // The horizontal bar's right arrow: the bar ends 17 pixels short of the frame, under the vertical bar.
    const POINT rightArrow = at(300 - 4 - 17 - 8, 200 - 4 - 8);
    driver().doubleClick(rightArrow);
    EXPECT_EQ(GetScrollPos(app, SB_HORZ), 2);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].command, WPARAM(SC_HSCROLL | HTHSCROLL));
    EXPECT_EQ(commands[1].command, WPARAM(SC_HSCROLL | HTHSCROLL)) << "the double click presses again";
    EXPECT_EQ(commands[1].point, MAKELPARAM(rightArrow.x, rightArrow.y));
}

using DefaultColours = UserTest;

COLORREF brushColour(HBRUSH brush) {
    LOGBRUSH lb{};
    GetObject(brush, sizeof lb, &lb);
    return lb.lbColor;
}

TEST_F(DefaultColours, ScrollBarsGetTheScrollBarBrush) {
    HWND parent = overlapped("Parent", 0, 0, 300, 200);
    HWND bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 150, parent,
                            HMENU(1), 0, nullptr);
    ASSERT_TRUE(bar);
    HDC dc = GetDC(bar);
    const HBRUSH scrollBrush =
        HBRUSH(DefWindowProc(parent, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(bar, CTLCOLOR_SCROLLBAR)));
    EXPECT_EQ(brushColour(scrollBrush), GetSysColor(COLOR_SCROLLBAR));
    const HBRUSH editBrush =
        HBRUSH(DefWindowProc(parent, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(bar, CTLCOLOR_EDIT)));
    EXPECT_EQ(brushColour(editBrush), GetSysColor(COLOR_WINDOW)) << "other controls keep the window brush";
    ReleaseDC(bar, dc);

    // Drawn: the shaft below the thumb shows the scroll bar colour (light grey), not white.
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_NE(GetSysColor(COLOR_SCROLLBAR), GetSysColor(COLOR_WINDOW));
    dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 8, 100), GetSysColor(COLOR_SCROLLBAR));
    ReleaseDC(bar, dc);
    EXPECT_TRUE(
        driver().saveWindow(parent, std::filesystem::current_path() / "scroll_bar_control_shaft.png"));
}

class FrameChanges : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        reactions()[WM_SIZE] = [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT&) {
            sizes.push_back({wParam, lParam});
            return false;
        };
        reactions()[WM_NCCALCSIZE] = [this](HWND, UINT, WPARAM, LPARAM, LRESULT&) {
            ++calculations;
            return false;
        };
    }
    struct Size {
        WPARAM type;
        LPARAM size;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> sizes;
    int calculations = 0;
};

TEST_F(FrameChanges, ResizedClientAreaIsReportedOnce) {
    HWND w = overlapped("Frame", 0, 0, 300, 200);
    const SIZE before = clientSize(w);
    sizes.clear();
    calculations = 0;
    const UINT frameChanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

    // Nothing changed in the frame: the client area is laid out again but keeps its size.
    SetWindowPos(w, 0, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(calculations, 1);
    EXPECT_TRUE(sizes.empty());

    SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_VSCROLL);
    SetWindowPos(w, 0, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(calculations, 2);
    EXPECT_EQ(sizes, (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx - 17, before.cy)}}));

    // A menu bar set on the window takes a line from the client area.
    sizes.clear();
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&Item");
    ASSERT_TRUE(SetMenu(w, bar));
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(sizes,
              (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx - 17, before.cy - menuHeight)}}));

    // A bar hidden by an empty range: one WM_SIZE, not two.
    sizes.clear();
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    EXPECT_EQ(sizes, (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx, before.cy - menuHeight)}}));
}

}  // namespace
}  // namespace orva::test
