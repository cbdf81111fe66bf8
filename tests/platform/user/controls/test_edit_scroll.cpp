// A multi-line edit with its own scroll bars: the bars follow the text (range over the lines, position at
// the top line shown), WM_VSCROLL and WM_HSCROLL scroll it with EN_VSCROLL and EN_HSCROLL to the parent,
// and a press on its bar scrolls it through the bar's mouse loop.
#include <gtest/gtest.h>

#include <string>

#include "control_test_util.h"
#include "user/user_state.h"

namespace orva::test {
namespace {

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

class EditScrollBars : public ControlTest {
  protected:
    // 200 x 100 with a border and both bars: about six lines of the system font show.
    HWND edit(const std::string& text) {
        HWND e = control("Edit", text.c_str(),
                         WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                         30, 10, 10, 200, 100);
        clearNotifications();
        return e;
    }
    static int first(HWND e) { return int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    static std::pair<int, int> range(HWND e, int bar) {
        int min = -1, max = -1;
        GetScrollRange(e, bar, &min, &max);
        return {min, max};
    }
};

TEST_F(EditScrollBars, BarsFollowTheText) {
    HWND e = edit(numberedLines(20));
    EXPECT_EQ(range(e, SB_VERT), (std::pair<int, int>{0, 19}));
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
    SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(5, 0));
    EXPECT_EQ(first(e), 5);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 5);

    // The caret going to the end scrolls the text, and the bar with it.
    SetFocus(e);
    driver().pressKey(VK_END, Control);
    EXPECT_GT(first(e), 10);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), first(e));

    SetWindowText(e, "short");
    EXPECT_EQ(range(e, SB_VERT), (std::pair<int, int>{0, 1})) << "one line keeps a range, so the bar stays";
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
    EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & WS_HSCROLL);

    // The horizontal bar ranges over what the widest line overhangs the text area.
    SetWindowText(e, (std::string(200, 'w') + "\r\nshort").c_str());
    const int overhang = range(e, SB_HORZ).second;
    EXPECT_GT(overhang, 200);
    SetWindowText(e, (std::string(400, 'w') + "\r\nshort").c_str());
    EXPECT_GT(range(e, SB_HORZ).second, overhang);
}

TEST_F(EditScrollBars, ScrollMessagesScrollTheTextNotTheCaret) {
    HWND e = edit(numberedLines(20));
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
    const LRESULT selection = SendMessage(e, EM_GETSEL, 0, 0);
    const int page = first(e);  // 0
    const struct {
        WORD code;
        int thumb;
        int expected;
    } cases[] = {
        {SB_LINEDOWN, 0, 1},      {SB_LINEDOWN, 0, 2},  {SB_LINEUP, 0, 1},  {SB_THUMBTRACK, 12, 12},
        {SB_TOP, 0, 0},           {SB_LINEUP, 0, 0},    {SB_BOTTOM, 0, 19}, {SB_LINEDOWN, 0, 19},
        {SB_THUMBPOSITION, 4, 4}, {SB_ENDSCROLL, 0, 4},
    };
    for (const auto& c : cases) {
        SendMessage(e, WM_VSCROLL, c.code, MAKELPARAM(c.thumb, 0));
        EXPECT_EQ(first(e), c.expected) << "code " << c.code;
        EXPECT_EQ(GetScrollPos(e, SB_VERT), c.expected) << "code " << c.code;
    }
    EXPECT_EQ(page, 0);
    // A page is the lines shown less one.
    SendMessage(e, WM_VSCROLL, SB_TOP, 0);
    SendMessage(e, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int pageLines = first(e);
    EXPECT_GE(pageLines, 3);
    SendMessage(e, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(first(e), 0);
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), selection) << "scrolling leaves the selection alone";
    const std::vector<WORD> codes = codesFrom(e);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_VSCROLL), 12) << "every scroll but the end";

    SetWindowText(e, std::string(300, 'w').c_str());
    clearNotifications();
    SendMessage(e, WM_HSCROLL, SB_LINERIGHT, 0);
    const int step = GetScrollPos(e, SB_HORZ);
    EXPECT_GT(step, 0);
    SendMessage(e, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_GT(GetScrollPos(e, SB_HORZ), step + 150) << "a page is the width of the text area";
    SendMessage(e, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), range(e, SB_HORZ).second);
    SendMessage(e, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(GetScrollPos(e, SB_HORZ), 0);
    EXPECT_EQ(codesFrom(e), (std::vector<WORD>{EN_HSCROLL, EN_HSCROLL, EN_HSCROLL, EN_HSCROLL}));
}

// The bar's mouse loop runs in the task of the edit's window: an application task here, while the test
// plays the user. The edit is subclassed to start the loop on a press in its bar, as DefWindowProc does
// with WM_NCLBUTTONDOWN and WM_NCLBUTTONDBLCLK there.
WNDPROC baseEditProc = nullptr;

LRESULT CALLBACK trackingEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A second press soon after the first comes as a double click, and presses again.
    const bool press = message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK;
    if (press && (wParam == HTVSCROLL || wParam == HTHSCROLL)) {
        user::trackWindowScrollBar(hwnd, wParam == HTVSCROLL,
                                   POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        return 0;
    }
    return CallWindowProc(baseEditProc, hwnd, message, wParam, lParam);
}

TEST_F(EditScrollBars, PressOnItsBarScrollsIt) {
    HWND app = 0, e = 0;
    startProgramTask("app", [&] {
        app =
            CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
        e = CreateWindow("Edit", numberedLines(30).c_str(),
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10,
                         10, 200, 120, app, HMENU(5), 0, nullptr);
        baseEditProc = reinterpret_cast<WNDPROC>(
            SetWindowPtr(e, GWL_WNDPROC, reinterpret_cast<void*>(trackingEditProc)));
    });
    ASSERT_TRUE(driver().runUntilIdle());
    RECT r;
    GetWindowRect(e, &r);
    const int barX = r.right - 1 - 8;
    driver().click({int16_t(barX), int16_t(r.bottom - 1 - 8)});  // the down arrow
    EXPECT_EQ(first(e), 1);
    driver().mouseDown({int16_t(barX), int16_t(r.bottom - 1 - 8)});
    ASSERT_TRUE(driver().advance(400));
    ASSERT_TRUE(driver().advance(100));
    driver().mouseUp({int16_t(barX), int16_t(r.bottom - 1 - 8)});
    EXPECT_EQ(first(e), 4) << "held, the arrow repeats";
    // The thumb dragged past the end of the bar shows the last line at the top. Back at the top, the
    // thumb lies below the border and the up arrow: 1 + 17 - 1 pixels down.
    SendMessage(e, WM_VSCROLL, SB_TOP, 0);
    const POINT thumb{int16_t(barX), int16_t(r.top + 17 + 8)};
    driver().drag(thumb, {thumb.x, int16_t(r.bottom + 50)}, 3);
    EXPECT_EQ(first(e), 29);
    EXPECT_EQ(GetScrollPos(e, SB_VERT), 29);
    PostMessage(app, WM_QUIT, 0, 0);
    driver().runUntilIdle();
}

}  // namespace
}  // namespace orva::test
