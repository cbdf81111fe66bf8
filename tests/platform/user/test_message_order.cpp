// The order of the messages and CBT hook calls USER makes for creation, showing, sizing, focus,
// activation and destruction, and those of the button and edit controls, each pinned as a table matched
// against a recording window procedure.
#include <gtest/gtest.h>

#include <optional>

#include "driver.h"
#include "message_sequence.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// A plain show: position and size stay as they are. The tables below add SWP_NOZORDER or
// SWP_NOACTIVATE where the case calls for them.
constexpr UINT kShowFlags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;

class MessageOrder : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // The recorder is built after the desktop is up and dropped in TearDown before the desktop
        // goes, so it never outlives what it records.
        recorder_.emplace();
    }
    void TearDown() override {
        recorder_.reset();
        DesktopTest::TearDown();
    }
    MessageRecorder& recorder() { return *recorder_; }

    HWND overlapped(DWORD style = WS_OVERLAPPEDWINDOW) {
        return CreateWindow(MessageRecorder::className, "Top", style, 100, 100, 200, 150, 0, 0, 0, nullptr);
    }
    HWND child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE) {
        // For a child window the menu argument carries the control's id.
        return CreateWindow(MessageRecorder::className, "", style, 10, 10, 50, 30, parent, HMENU(id), 0,
                            nullptr);
    }
    // A shown, active top-level window with the recording cleared.
    HWND shownTopLevel(DWORD style = WS_OVERLAPPEDWINDOW) {
        HWND w = overlapped(style | WS_VISIBLE);
        // Drops the messages of creation, showing and first activation, so a test's table starts
        // at its own action.
        recorder().clear();
        return w;
    }

  private:
    std::optional<MessageRecorder> recorder_;
};

// The activation of a window from a task that had none active, with the focus given by DefWindowProc.
std::vector<ExpectedMessage> activation(HWND w) {
    // The hook is asked first, then the application, the frame and the window hear of it in that
    // order. WM_SETFOCUS carries the defwinproc flag because the focus is set by the default
    // handling of WM_ACTIVATE, not by the activation itself. No window loses anything here, so
    // there are no deactivation messages.
    return {{HCBT_ACTIVATE, hook, 0, 0, w},
            {WM_ACTIVATEAPP, sent | wparam, TRUE, 0, w},
            {WM_NCACTIVATE, sent | wparam, TRUE, 0, w},
            {WM_ACTIVATE, sent | wparam, WA_ACTIVE, 0, w},
            {HCBT_SETFOCUS, hook, 0, 0, w},
            {WM_SETFOCUS, sent | defwinproc, 0, 0, w}};
}

// Puts the lists end to end in the order given, so that activation() can be set between the
// messages that come before and after it in one table.
std::vector<ExpectedMessage> joined(std::initializer_list<std::vector<ExpectedMessage>> parts) {
    std::vector<ExpectedMessage> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(MessageOrder, AnOverlappedWindowHearsItsSizeAndPlaceAtItsFirstShow) {
    HWND w = overlapped();
    ASSERT_TRUE(w);
    // The window is created hidden, and WM_SIZE and WM_MOVE are missing from its creation; they
    // turn up at the end of the first show below.
    EXPECT_TRUE(recorder().matches({{HCBT_CREATEWND, hook},
                                    {WM_GETMINMAXINFO},
                                    {WM_NCCREATE},
                                    {WM_NCCALCSIZE, sent | wparam, FALSE},
                                    {WM_CREATE}}));
    recorder().clear();
    ShowWindow(w, SW_SHOW);
    // The activation happens between the two position messages. SWP_NOZORDER is set in
    // WM_WINDOWPOSCHANGING but gone from WM_WINDOWPOSCHANGED, as activating the window has brought
    // the order into play.
    EXPECT_TRUE(recorder().matches(joined({{{WM_SHOWWINDOW, sent | wparam, TRUE},
                                            {WM_WINDOWPOSCHANGING, sent | wparam, kShowFlags | SWP_NOZORDER}},
                                           activation(w),
                                           {{WM_WINDOWPOSCHANGED, sent | wparam, kShowFlags},
                                            {WM_SIZE, sent | wparam, SIZE_RESTORED},
                                            {WM_MOVE}}})));
    recorder().clear();
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOWNA);
    // Hiding and showing again still sends other messages, so the loop looks for the two unwanted
    // ones instead of matching a full table.
    for (const SeenMessage& m : recorder().seen()) {
        EXPECT_NE(m.message, UINT(WM_SIZE)) << "only the first show sends WM_SIZE";
        EXPECT_NE(m.message, UINT(WM_MOVE));
    }
}

TEST_F(MessageOrder, AChildIsSizedAtCreationAndShownWithoutActivation) {
    HWND parent = shownTopLevel();
    HWND c = child(parent, 1);
    ASSERT_TRUE(c);
    // SWP_NOACTIVATE is what sets a child's show apart from a top-level one; no activation
    // messages stand between the two position messages.
    constexpr UINT quiet = kShowFlags | SWP_NOZORDER | SWP_NOACTIVATE;
    // The recording still holds the creation, as it was last cleared before the child was made.
    // WM_SIZE and WM_MOVE come at once, then the parent is notified, and after that the child is
    // shown.
    EXPECT_TRUE(recorder().matches({{HCBT_CREATEWND, hook, 0, 0, c},
                                    {WM_NCCREATE, sent, 0, 0, c},
                                    {WM_NCCALCSIZE, sent | wparam, FALSE, 0, c},
                                    {WM_CREATE, sent, 0, 0, c},
                                    {WM_SIZE, sent, 0, 0, c},
                                    {WM_MOVE, sent, 0, 0, c},
                                    {WM_PARENTNOTIFY, sent | wparam, WM_CREATE, 0, parent},
                                    {WM_SHOWWINDOW, sent | wparam, TRUE, 0, c},
                                    {WM_WINDOWPOSCHANGING, sent | wparam, quiet, 0, c},
                                    {WM_WINDOWPOSCHANGED, sent | wparam, quiet, 0, c}}));
}

TEST_F(MessageOrder, ShowingATopLevelWindowActivatesItInsideTheChange) {
    // Both commands must give the same sequence for a hidden, normally sized window.
    for (int command : {SW_SHOW, SW_SHOWNORMAL}) {
        HWND w = CreateWindow(MessageRecorder::className, "Popup", WS_POPUP | WS_CAPTION, 10, 10, 100, 80, 0,
                              0, 0, nullptr);
        ASSERT_TRUE(w);
        // The popup already had its WM_SIZE and WM_MOVE when it was created, so they are cleared
        // away here and do not come again with the show.
        recorder().clear();
        ShowWindow(w, command);
        EXPECT_TRUE(
            recorder().matches(joined({{{WM_SHOWWINDOW, sent | wparam, TRUE},
                                        {WM_WINDOWPOSCHANGING, sent | wparam, kShowFlags | SWP_NOZORDER}},
                                       activation(w),
                                       {{WM_WINDOWPOSCHANGED, sent | wparam, kShowFlags}}})))
            << "command " << command;
        // The next round needs a desktop with no active window again, because activation()
        // describes just that case.
        DestroyWindow(w);
    }
}

TEST_F(MessageOrder, AVisiblePopupIsActivatedAsItIsCreated) {
    HWND w = CreateWindow(MessageRecorder::className, "Popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10,
                          100, 80, 0, 0, 0, nullptr);
    ASSERT_TRUE(w);
    // Creation and first show in one call: the size and place are told before WM_SHOWWINDOW, and
    // the whole activation falls inside the position change. Unlike the overlapped window, this
    // popup is not asked for WM_GETMINMAXINFO before WM_NCCREATE.
    EXPECT_TRUE(recorder().matches(joined({{{HCBT_CREATEWND, hook},
                                            {WM_NCCREATE},
                                            {WM_NCCALCSIZE, sent | wparam, FALSE},
                                            {WM_CREATE},
                                            {WM_SIZE},
                                            {WM_MOVE},
                                            {WM_SHOWWINDOW, sent | wparam, TRUE},
                                            {WM_WINDOWPOSCHANGING, sent | wparam, kShowFlags | SWP_NOZORDER}},
                                           activation(w),
                                           {{WM_WINDOWPOSCHANGED, sent | wparam, kShowFlags}}})));
}

TEST_F(MessageOrder, ShowMaximizedAsksTheLimitsAndActivatesBeforeTheChangeEnds) {
    HWND w = overlapped();
    recorder().clear();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    // WM_MOVE and WM_SIZE come twice. The first pair is sent by DefWindowProc while it handles
    // WM_WINDOWPOSCHANGED; the second, in the opposite order, is the pair an overlapped window is
    // owed at its first show. SWP_NOMOVE and SWP_NOSIZE are missing from the flags because
    // maximizing changes both place and size.
    EXPECT_TRUE(recorder().matches(
        joined({{{HCBT_MINMAX, hook | lparam, 0, SW_MAXIMIZE},
                 {WM_GETMINMAXINFO},
                 {WM_SHOWWINDOW, sent | wparam, TRUE},
                 {WM_WINDOWPOSCHANGING, sent | wparam, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED},
                 {WM_GETMINMAXINFO, sent | defwinproc},
                 {WM_NCCALCSIZE, sent | wparam, TRUE}},
                activation(w),
                {{WM_WINDOWPOSCHANGED, sent | wparam, SWP_SHOWWINDOW | SWP_FRAMECHANGED},
                 {WM_MOVE, sent | defwinproc},
                 {WM_SIZE, sent | defwinproc | wparam, SIZE_MAXIMIZED},
                 {WM_SIZE, sent | wparam, SIZE_MAXIMIZED},
                 {WM_MOVE}}})));
}

TEST_F(MessageOrder, OnlySizeAndFrameChangesRecalculateTheFrame) {
    HWND w = shownTopLevel();
    struct Case {
        const char* name;
        RECT to;  // x, y, width, height
        UINT flags;
        std::vector<ExpectedMessage> expected;
    };
    // Without SWP_NOACTIVATE and SWP_NOZORDER each call could add activation or ordering messages
    // to the table.
    constexpr UINT still = SWP_NOZORDER | SWP_NOACTIVATE;
    // The cases build on each other, so their order matters. The first goes from 200x150 to
    // 250x170 at the same place, and USER adds SWP_NOMOVE itself; the second keeps 250x170 and
    // moves to 140,120, so SWP_NOSIZE is added. In the third the zero rectangle is ignored because
    // of its flags.
    const Case cases[] = {
        {"resize",
         {100, 100, 250, 170},
         still,
         {{WM_WINDOWPOSCHANGING, sent | wparam, still | SWP_NOMOVE},
          {WM_GETMINMAXINFO, sent | defwinproc},
          {WM_NCCALCSIZE, sent | wparam, TRUE},
          {WM_WINDOWPOSCHANGED, sent | wparam, still | SWP_NOMOVE},
          {WM_SIZE, sent | defwinproc | wparam, SIZE_RESTORED}}},
        {"move",
         {140, 120, 250, 170},
         still,
         {{WM_WINDOWPOSCHANGING, sent | wparam, still | SWP_NOSIZE},
          {WM_WINDOWPOSCHANGED, sent | wparam, still | SWP_NOSIZE},
          {WM_MOVE, sent | defwinproc}}},
        {"frame",
         {0, 0, 0, 0},
         still | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED,
         {{WM_WINDOWPOSCHANGING, sent | wparam, still | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED},
          {WM_NCCALCSIZE, sent | wparam, TRUE},
          {WM_WINDOWPOSCHANGED, sent | wparam, still | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED}}},
    };
    for (const Case& c : cases) {
        recorder().clear();
        // The right and bottom fields are passed as width and height, not as coordinates.
        SetWindowPos(w, 0, c.to.left, c.to.top, c.to.right, c.to.bottom, c.flags);
        EXPECT_TRUE(recorder().matches(c.expected)) << c.name;
    }
}

TEST_F(MessageOrder, TheFrameCalculationSeesTheNewAndOldRectangles) {
    HWND w = shownTopLevel();
    RECT oldWindow, oldClient;
    GetWindowRect(w, &oldWindow);
    GetClientRect(w, &oldClient);
    // GetClientRect answers in client coordinates, while the rectangles compared below are on the
    // screen. The RECT is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(w, 0, reinterpret_cast<POINT*>(&oldClient), 2);
    // Shows that the watcher really ran; without it the test would pass if WM_NCCALCSIZE never
    // came.
    bool checked = false;
    recorder().watch = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_NCCALCSIZE) return;
        // lParam points to an NCCALCSIZE_PARAMS just when wParam is TRUE, so this must hold before
        // the cast below.
        ASSERT_EQ(wParam, WPARAM(TRUE));
        const auto* calc = reinterpret_cast<const NCCALCSIZE_PARAMS*>(lParam);
        // rgrc[0] is the proposed window rectangle, rgrc[1] the old window and rgrc[2] the old
        // client area. The call asks for 160x90 at 120,130, so the new bottom is 130 + 90 = 220.
        EXPECT_EQ(calc->rgrc[0].left, 120);
        EXPECT_EQ(calc->rgrc[0].bottom, 130 + 90);
        EXPECT_EQ(calc->rgrc[1].left, oldWindow.left);
        EXPECT_EQ(calc->rgrc[1].right, oldWindow.right);
        EXPECT_EQ(calc->rgrc[2].top, oldClient.top);
        EXPECT_EQ(calc->rgrc[2].right, oldClient.right);
        ASSERT_NE(calc->lppos, nullptr);
        EXPECT_EQ(calc->lppos->cx, 160);
        checked = true;
    };
    SetWindowPos(w, 0, 120, 130, 160, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    // The watcher refers to this test's local variables, so it is removed before they go out of
    // scope and before teardown sends more messages.
    recorder().watch = nullptr;
    EXPECT_TRUE(checked);
}

TEST_F(MessageOrder, SizingKeepsWithinTheLimitsTheWindowAnswers) {
    HWND w = shownTopLevel();
    // Stands in for a window procedure that sets its own limits, 150x80 to 300x200, by writing
    // into the structure it is handed.
    recorder().watch = [](HWND, UINT message, WPARAM, LPARAM lParam) {
        if (message != WM_GETMINMAXINFO) return;
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        mmi->ptMinTrackSize = {150, 80};
        mmi->ptMaxTrackSize = {300, 200};
    };
    struct Case {
        int cx, cy, wantX, wantY;
    };
    // One size below the limits, one above and one between: 50x40 grows to 150x80, 400x300 shrinks
    // to 300x200, and 200x100 is left alone.
    for (const Case& c : {Case{50, 40, 150, 80}, Case{400, 300, 300, 200}, Case{200, 100, 200, 100}}) {
        SetWindowPos(w, 0, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.wantX) << c.cx;
        EXPECT_EQ(r.bottom - r.top, c.wantY) << c.cy;
    }
    // A window without a sizing frame is not asked.
    HWND popup =
        CreateWindow(MessageRecorder::className, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, 0, 0, 0, nullptr);
    recorder().clear();
    // 20x20 is well below the minimum that the watcher, still in place, would have answered.
    SetWindowPos(popup, 0, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The popup must have heard something, or the loop below would prove nothing.
    EXPECT_TRUE(recorder().seenBy(popup).size() > 0);
    for (const SeenMessage& m : recorder().seen())
        EXPECT_NE(m.message, UINT(WM_GETMINMAXINFO));
}

TEST_F(MessageOrder, ShowMinNoActiveShowsAHiddenWindowAsAnInactiveIcon) {
    // Another window has to be active first, so the test can tell that the activation stays where
    // it is.
    HWND active = shownTopLevel();
    HWND w = overlapped();
    recorder().clear();
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(GetActiveWindow(), active);
    // SWP_NOACTIVATE keeps the activation out, and SWP_FRAMECHANGED makes the frame be calculated
    // again for the icon.
    constexpr UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // Unlike maximizing, minimizing does not ask for WM_GETMINMAXINFO. The window had not been
    // shown before, so the WM_SIZE and WM_MOVE of the first show follow those of DefWindowProc
    // here too, this time with SIZE_MINIMIZED.
    EXPECT_TRUE(recorder().matches({{HCBT_MINMAX, hook | lparam, 0, SW_MINIMIZE},
                                    {WM_SHOWWINDOW, sent | wparam, TRUE},
                                    {WM_WINDOWPOSCHANGING, sent | wparam, flags},
                                    {WM_NCCALCSIZE, sent | wparam, TRUE},
                                    {WM_WINDOWPOSCHANGED, sent | wparam, flags},
                                    {WM_MOVE, sent | defwinproc},
                                    {WM_SIZE, sent | defwinproc | wparam, SIZE_MINIMIZED},
                                    {WM_SIZE, sent | wparam, SIZE_MINIMIZED},
                                    {WM_MOVE}},
                                   w));
}

TEST_F(MessageOrder, WsMaximizeAtCreationMaximizesChildrenAndHiddenPopups) {
    HWND parent = shownTopLevel();
    // The child lacks WS_VISIBLE, so the table has neither WM_SHOWWINDOW nor SWP_SHOWWINDOW.
    HWND c = child(parent, 1, WS_CHILD | WS_MAXIMIZE);
    ASSERT_TRUE(c);
    EXPECT_TRUE(IsZoomed(c));
    RECT inner, r;
    GetClientRect(parent, &inner);
    GetClientRect(c, &r);
    // The child has no border, so its client width equals that of the parent when it fills the
    // parent's client area.
    EXPECT_EQ(r.right, inner.right);
    constexpr UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // The child is first created at its normal size, with SIZE_RESTORED, and maximized afterwards
    // as a separate step. The parent is notified last, once the child has its final size. WM_SIZE
    // and WM_MOVE were already sent at creation, so there is no second pair at the end.
    EXPECT_TRUE(recorder().matches({{HCBT_CREATEWND, hook},
                                    {WM_NCCREATE},
                                    {WM_NCCALCSIZE, sent | wparam, FALSE},
                                    {WM_CREATE},
                                    {WM_SIZE, sent | wparam, SIZE_RESTORED},
                                    {WM_MOVE},
                                    {HCBT_MINMAX, hook | lparam, 0, SW_MAXIMIZE},
                                    {WM_GETMINMAXINFO},
                                    {WM_WINDOWPOSCHANGING, sent | wparam, flags},
                                    {WM_NCCALCSIZE, sent | wparam, TRUE},
                                    {WM_WINDOWPOSCHANGED, sent | wparam, flags},
                                    {WM_MOVE, sent | defwinproc},
                                    {WM_SIZE, sent | defwinproc | wparam, SIZE_MAXIMIZED},
                                    {WM_PARENTNOTIFY, sent | wparam, WM_CREATE, 0, parent}}));
    HWND popup = CreateWindow(MessageRecorder::className, "", WS_POPUP | WS_CAPTION | WS_MAXIMIZE, 0, 0, 40,
                              40, 0, 0, 0, nullptr);
    // A hidden popup becomes maximized without being shown: the two states are independent.
    EXPECT_TRUE(IsZoomed(popup));
    EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(MessageOrder, AChildMovedWithoutNoActivateHearsWmChildActivate) {
    HWND parent = shownTopLevel();
    HWND c = child(parent, 1);
    recorder().clear();
    // Leaving out SWP_NOACTIVATE is the point of the case: a child cannot become the active
    // window, so it gets WM_CHILDACTIVATE between the position messages instead.
    SetWindowPos(c, 0, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(recorder().matches({{WM_WINDOWPOSCHANGING, sent | wparam, SWP_NOSIZE | SWP_NOZORDER},
                                    {WM_CHILDACTIVATE},
                                    {WM_WINDOWPOSCHANGED, sent | wparam, SWP_NOSIZE | SWP_NOZORDER},
                                    {WM_MOVE, sent | defwinproc}}));
    // Showing what is already shown does nothing.
    recorder().clear();
    // Parent and child are both visible and neither minimized nor maximized, so none of the three
    // commands has anything to change.
    for (int command : {SW_SHOW, SW_SHOWNORMAL, SW_RESTORE}) {
        ShowWindow(c, command);
        ShowWindow(parent, command);
    }
    EXPECT_TRUE(recorder().matches({}));
}

TEST_F(MessageOrder, FocusChangesCallTheCbtHook) {
    HWND parent = shownTopLevel();
    HWND a = child(parent, 1), b = child(parent, 2);
    SetFocus(a);
    recorder().clear();
    SetFocus(b);
    // The hook is called before either window hears of the change. Then the loser is told who
    // gains the focus, and the gainer who lost it, each in wParam.
    EXPECT_TRUE(recorder().matches({{HCBT_SETFOCUS, hook | lparam, 0, LPARAM(a.value), b},
                                    {WM_KILLFOCUS, sent | wparam, b.value, 0, a},
                                    {WM_SETFOCUS, sent | wparam, a.value, 0, b}}));
    recorder().clear();
    SetFocus(0);
    // With no window to gain the focus, the hook gets 0 for it and no WM_SETFOCUS follows.
    EXPECT_TRUE(recorder().matches({{HCBT_SETFOCUS, hook | wparam | lparam, 0, LPARAM(b.value)},
                                    {WM_KILLFOCUS, sent | wparam, 0, 0, b}}));
    EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(MessageOrder, DisablingAWindowLeavesItsChildTheFocus) {
    HWND parent = shownTopLevel();
    HWND c = child(parent, 1);
    SetFocus(c);
    recorder().clear();
    // The focus is on the child, not on the window being disabled, so neither WM_KILLFOCUS nor a
    // focus hook call is expected.
    EnableWindow(parent, FALSE);
    EXPECT_EQ(GetFocus(), c);
    EXPECT_TRUE(recorder().matches(
        {{WM_CANCELMODE, sent, 0, 0, parent}, {WM_ENABLE, sent | wparam, FALSE, 0, parent}}));
    // The window itself loses it.
    EnableWindow(parent, TRUE);
    SetFocus(parent);
    recorder().clear();
    EnableWindow(parent, FALSE);
    EXPECT_EQ(GetFocus(), HWND());
}

TEST_F(MessageOrder, DestroyingAFocusedChildTellsTheParentFirst) {
    HWND parent = shownTopLevel();
    HWND c = child(parent, 1);
    SetFocus(c);
    recorder().clear();
    DestroyWindow(c);
    constexpr UINT hide = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // The parent is notified while the child is still whole. The child is then hidden, and hiding
    // it passes the focus to the parent, whose WM_SETFOCUS can still name the child. WM_DESTROY
    // and WM_NCDESTROY come after all of this.
    EXPECT_TRUE(recorder().matches({{HCBT_DESTROYWND, hook, 0, 0, c},
                                    {WM_PARENTNOTIFY, sent | wparam, WM_DESTROY, 0, parent},
                                    {WM_SHOWWINDOW, sent | wparam, FALSE, 0, c},
                                    {WM_WINDOWPOSCHANGING, sent | wparam, hide, 0, c},
                                    {WM_WINDOWPOSCHANGED, sent | wparam, hide, 0, c},
                                    {HCBT_SETFOCUS, hook, 0, 0, parent},
                                    {WM_KILLFOCUS, sent | wparam, parent.value, 0, c},
                                    {WM_SETFOCUS, sent | wparam, c.value, 0, parent},
                                    {WM_DESTROY, sent, 0, 0, c},
                                    {WM_NCDESTROY, sent, 0, 0, c}}));
}

TEST_F(MessageOrder, AChildOfAHiddenParentOnlyHearsWmShowWindow) {
    // The parent is never shown, so a change to the child cannot be seen on the screen.
    HWND parent = overlapped();
    HWND c = child(parent, 1, WS_CHILD);
    recorder().clear();
    ShowWindow(c, SW_SHOW);
    // No position messages are sent, yet the style bit changes, so the child will appear together
    // with its parent. Hiding works the same way below.
    EXPECT_TRUE(recorder().matches({{WM_SHOWWINDOW, sent | wparam, TRUE, 0, c}}));
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
    recorder().clear();
    ShowWindow(c, SW_HIDE);
    EXPECT_TRUE(recorder().matches({{WM_SHOWWINDOW, sent | wparam, FALSE, 0, c}}));
    EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(MessageOrder, HidingWithSetWindowPosLeavesTheWindowActive) {
    HWND w = shownTopLevel();
    ASSERT_EQ(GetActiveWindow(), w);
    // SetWindowPos changes visibility and nothing else, so a hidden window can remain the active
    // one.
    SetWindowPos(w, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    // ShowWindow picks another window to activate.
    HWND other = shownTopLevel();
    // Makes the first window visible again without taking the activation from the second, so that
    // it can be picked when the second is hidden.
    SetWindowPos(w, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(other, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(MessageOrder, EveryMinimizeAndMaximizeAsksTheCbtHook) {
    HWND w = shownTopLevel();
    for (int command : {SW_MINIMIZE, SW_SHOWMAXIMIZED}) {
        ShowWindow(w, command);
        // The first call brings the window into the state; what is examined is the second call,
        // which asks for a state the window already has.
        recorder().clear();
        ShowWindow(w, command);
        ASSERT_FALSE(recorder().seen().empty());
        const SeenMessage& first = recorder().seen().front();
        EXPECT_EQ(first.message, UINT(HCBT_MINMAX)) << command;
        // Hook codes and messages are kept in the same field, and HCBT_MINMAX has the same value,
        // 1, as WM_CREATE, so the flag is needed to tell them apart.
        EXPECT_TRUE(first.flags & hook);
    }
}

// What a modal dialog's procedure saw of its owner and its controls.
struct DialogView {
    HWND owner = 0;
    // Starts as true, the opposite of what the test expects, so a dialog procedure that never ran
    // makes the test fail.
    bool ownerEnabledAtInit = true;
    int parentNotifications = 0;
    DWORD controlExStyle = 0;
};
// Global because the dialog procedure is a plain function and cannot capture the test's variables.
DialogView dialogView;

BOOL CALLBACK viewingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Counted before the early return, as notifications sent while the controls are created would
    // come before WM_INITDIALOG.
    if (message == WM_PARENTNOTIFY) ++dialogView.parentNotifications;
    if (message != WM_INITDIALOG) return FALSE;
    dialogView.ownerEnabledAtInit = IsWindowEnabled(dialogView.owner);
    dialogView.controlExStyle = DWORD(GetWindowLong(GetDlgItem(dialog, IDOK), GWL_EXSTYLE));
    // Closes the dialog from its first message, so the modal loop ends without any input.
    EndDialog(dialog, IDOK);
    return TRUE;
}

TEST_F(MessageOrder, AModalDialogFindsItsOwnerDisabledAndHearsNothingOfItsControls) {
    HWND owner = shownTopLevel();
    // Sets the owner and puts the other fields back to their defaults. It has to happen before the
    // dialog opens, since the procedure reads the owner.
    dialogView = DialogView{owner};
    const std::vector<BYTE> t = dialogTemplate(
        "Modal", 10, 10, 100, 60, {{10, 10, 40, 14, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0x80, "OK"}});
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), owner, viewingDialogProc, 0), IDOK);
    EXPECT_FALSE(dialogView.ownerEnabledAtInit);
    EXPECT_EQ(dialogView.parentNotifications, 0);
    // This style on the control is the reason why the dialog hears no WM_PARENTNOTIFY from it.
    EXPECT_TRUE(dialogView.controlExStyle & WS_EX_NOPARENTNOTIFY);
    // By the time the call returns, the owner has been enabled and activated again.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// A press and release of a focused button, by the mouse or by the space bar: the state and check changes
// go through the button's own messages, and each redraw asks the parent's colours. The subclass sees no
// text queries.
TEST_F(MessageOrder, AClickedButtonSetsItsStateAndCheckThroughItsOwnMessages) {
    struct Case {
        DWORD style;
        std::optional<WPARAM> check;  // the BM_SETCHECK a click sends, if any
    };
    // Clicks on plain check boxes and radio buttons just notify the parent, which must set the
    // check itself; the automatic kinds send BM_SETCHECK. A new three-state button starts
    // unchecked, so its first click gives BST_CHECKED.
    const Case cases[] = {{BS_PUSHBUTTON, std::nullopt},  {BS_CHECKBOX, std::nullopt},
                          {BS_AUTOCHECKBOX, BST_CHECKED}, {BS_AUTO3STATE, BST_CHECKED},
                          {BS_RADIOBUTTON, std::nullopt}, {BS_AUTORADIOBUTTON, BST_CHECKED}};
    HWND parent = shownTopLevel();
    for (const Case& c : cases) {
        for (const bool byKey : {false, true}) {
            // A new button for each way of clicking, so that the check state always starts from
            // unchecked.
            HWND b = CreateWindow("Button", "Go", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 60, 20, parent,
                                  HMENU(7), 0, nullptr);
            ASSERT_TRUE(b);
            // The focus is given before the recording is cleared, so that the press does not bring
            // focus messages into the table.
            SetFocus(b);
            recorder().subclass(b);
            recorder().clear();
            if (byKey) {
                SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
                SendMessage(b, WM_KEYUP, VK_SPACE, 0);
            } else {
                // 5,5 lies inside the 60x20 button for both press and release, which is what makes
                // it a click.
                SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            }
            // lParam holds the button's handle in the low word and the kind of control in the high
            // word; the parent gets this once for each redraw.
            const ExpectedMessage colours{WM_CTLCOLOR, sent | lparam, 0, MAKELPARAM(b.value, CTLCOLOR_BTN),
                                          parent};
            std::vector<ExpectedMessage> expected{{UINT(byKey ? WM_KEYDOWN : WM_LBUTTONDOWN), sent, 0, 0, b},
                                                  {BM_SETSTATE, sent | wparam, TRUE, 0, b},
                                                  colours,
                                                  {UINT(byKey ? WM_KEYUP : WM_LBUTTONUP), sent, 0, 0, b},
                                                  {BM_SETSTATE, sent | wparam, FALSE, 0, b},
                                                  colours};
            // The check is changed after the button is drawn released and before the parent hears
            // of the click, so a parent that asks for the state in WM_COMMAND finds the new one.
            // It costs one more redraw.
            if (c.check) {
                expected.push_back({BM_SETCHECK, sent | wparam, *c.check, 0, b});
                expected.push_back(colours);
            }
            // In this layout wParam is the control's id, and lParam packs its handle with the
            // notification code.
            expected.push_back(
                {WM_COMMAND, sent | wparam | lparam, 7, MAKELPARAM(b.value, BN_CLICKED), parent});
            EXPECT_TRUE(recorder().matches(expected)) << "style " << c.style << (byKey ? " by key" : "");
            DestroyWindow(b);
        }
    }
}

TEST_F(MessageOrder, AClickedAutoRadioButtonChecksItselfBeforeUncheckingItsGroup) {
    HWND parent = shownTopLevel();
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    // WS_GROUP on the first button starts the group, and the second, without it, belongs to the
    // same one.
    HWND first =
        CreateWindow("Button", "One", style | WS_GROUP, 10, 10, 60, 20, parent, HMENU(1), 0, nullptr);
    HWND second = CreateWindow("Button", "Two", style, 10, 30, 60, 20, parent, HMENU(2), 0, nullptr);
    // Sets up the button that will have to give up its check; done before the recording is
    // cleared, so it does not count as part of the click.
    SendMessage(second, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(first);
    recorder().subclass(first);
    recorder().subclass(second);
    recorder().clear();
    SendMessage(first, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(first, WM_KEYUP, VK_SPACE, 0);
    // Just the BM_SETCHECK messages of the two buttons are kept, since their order is what matters
    // here.
    std::vector<std::pair<HWND, WPARAM>> checks;
    for (const SeenMessage& m : recorder().seen()) {
        if (m.message == BM_SETCHECK) checks.emplace_back(m.hwnd, m.wParam);
    }
    // For a moment both buttons are checked: the clicked one is set first, then the other is
    // cleared.
    const std::vector<std::pair<HWND, WPARAM>> expected{{first, BST_CHECKED}, {second, BST_UNCHECKED}};
    EXPECT_EQ(checks, expected);
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(MessageOrder, ASingleLineEditAsksItsColoursAsItGainsTheFocus) {
    HWND parent = shownTopLevel();
    HWND e =
        CreateWindow("Edit", "Text", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, parent, HMENU(8), 0, nullptr);
    ASSERT_TRUE(e);
    // Paints what is still pending now, so that the WM_CTLCOLOR in the table comes from gaining
    // the focus and not from the first paint.
    UpdateWindow(parent);
    recorder().subclass(e);
    recorder().clear();
    SetFocus(e);
    // The colours are asked before EN_SETFOCUS reaches the parent, so the edit control has already
    // begun to draw its focused state when the parent can react.
    EXPECT_TRUE(recorder().matches(
        {{HCBT_SETFOCUS, hook, 0, 0, e},
         {WM_KILLFOCUS, sent, 0, 0, parent},
         {WM_SETFOCUS, sent, 0, 0, e},
         {WM_CTLCOLOR, sent | lparam, 0, MAKELPARAM(e.value, CTLCOLOR_EDIT), parent},
         {WM_COMMAND, sent | wparam | lparam, 8, MAKELPARAM(e.value, EN_SETFOCUS), parent}}));
}

}  // namespace
}  // namespace orva::test
