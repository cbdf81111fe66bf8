// Input, focus and activation: clicks through hit testing and activation, capture during a drag, double
// clicks, keys (Alt+F4 in a child closes its top-level window), minimizing and restoring with WM_QUERYOPEN,
// disabled windows, WindowFromPoint.
#include <gtest/gtest.h>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Input = UserTest;

// The window created last starts out active, so the click on the other one has to go through the
// whole chain: hit test, activation, focus, and only then the button message.
TEST_F(Input, ClickActivatesAndReachesTheClientArea) {
    HWND back = overlapped("Back", 10, 10, 200, 150);
    HWND front = overlapped("Front", 300, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), front);
    // Creating and showing the windows also produced activation and focus messages. They are
    // dropped here so that the order checked below belongs to the click alone.
    driver().clearLog();
    driver().clickAt(back, 30, 40);
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_EQ(GetFocus(), back) << "DefWindowProc gives the activated window the focus";
    // The first child of the desktop is the topmost window, so this checks the Z order as well as
    // the activation.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), back) << "brought to the top";
    const std::vector<UINT> order =
        driver().messageNumbers(back, {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                       WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // Activation is complete, focus included, before WM_LBUTTONDOWN arrives, so a program can rely
    // on having the focus when it handles the press. WM_SETCURSOR comes ahead of each button
    // message.
    EXPECT_EQ(order,
              (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                 WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP}))
        << driver().logText(back);
    for (const auto& m : driver().messagesOf(back)) {
        if (m.message == WM_LBUTTONDOWN) {
            // Button messages carry client coordinates, x in the low word and y in the high word,
            // so the point given to clickAt must come back unchanged.
            EXPECT_EQ(LOWORD(m.lParam), 30);
            EXPECT_EQ(HIWORD(m.lParam), 40);
            EXPECT_EQ(m.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
    // The one that lost activation heard about it.
    EXPECT_FALSE(driver().messageNumbers(front, {WM_ACTIVATE}).empty());
}

TEST_F(Input, CaptureKeepsTheMouseDuringADragWithoutSetCursor) {
    HWND w = overlapped("Drag", 100, 100, 200, 150);
    HWND other = overlapped("Other", 400, 100, 200, 150);
    // The other window was created last and is active. Activating this one first keeps activation
    // messages out of the drag.
    SetActiveWindow(w);
    ASSERT_TRUE(driver().runUntilIdle());
    reactions()[WM_LBUTTONDOWN] = [](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        SetCapture(h);
        return true;
    };
    reactions()[WM_LBUTTONUP] = [](HWND, UINT, WPARAM, LPARAM, LRESULT&) {
        ReleaseCapture();
        return true;
    };
    driver().clearLog();
    // The press sets the capture through the reaction above and the release drops it. Both moves
    // between them end outside the window, so without the capture neither would be reported to it.
    const POINT start = driver().screenPoint(w, 10, 10);
    driver().mouseDown(start);
    EXPECT_EQ(GetCapture(), w);
    driver().moveMouse({450, 300});  // over the other window and below this one
    driver().moveMouse({20, 20});    // left of and above this one
    driver().mouseUp({20, 20});
    EXPECT_EQ(GetCapture(), HWND());
    std::vector<std::pair<int, int>> moves;
    size_t setCursorsWhileCaptured = 0;
    bool captured = false;
    for (const auto& m : driver().messagesOf(w)) {
        // The log is replayed with a flag that is on only between press and release, so a move or
        // cursor message before the press or after the release does not count.
        if (m.message == WM_LBUTTONDOWN) captured = true;
        if (m.message == WM_LBUTTONUP) captured = false;
        if (captured && m.message == WM_SETCURSOR) ++setCursorsWhileCaptured;
        // The words are unsigned, so they are turned back into signed values. With the client
        // origin at x = 104, the screen position 20 is -84, which travels as 65452 and becomes -84
        // again.
        if (m.message == WM_MOUSEMOVE && captured)
            moves.emplace_back(int16_t(LOWORD(m.lParam)), int16_t(HIWORD(m.lParam)));
    }
    EXPECT_EQ(setCursorsWhileCaptured, 0u);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // This has to be an assertion that stops the test, since the next lines index both elements.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], std::make_pair(450 - origin.x, 300 - origin.y));
    EXPECT_EQ(moves[1], std::make_pair(20 - origin.x, 20 - origin.y)) << "negative client coordinates";
    EXPECT_TRUE(driver().messageNumbers(other, {WM_MOUSEMOVE, WM_SETCURSOR}).empty());
}

TEST_F(Input, DoubleClicksFollowTheClassStyleAndTheTime) {
    // The class style stays 0, without CS_DBLCLKS, so its windows must get a second plain
    // WM_LBUTTONDOWN however fast the clicks are.
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "NoDouble";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND with = overlapped("With", 0, 0, 200, 150);
    HWND without = CreateWindow("NoDouble", "Without", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150, 0,
                                0, 0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    struct Case {
        HWND hwnd;
        int64_t pauseMs;
        int dx;
        std::vector<UINT> expected;
    };
    // The first row is the real double click. Each of the others breaks one condition: too long a
    // pause (600 ms), too great a distance (10 pixels), or a class that did not ask for double
    // clicks.
    const Case cases[] = {
        {with, 0, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {with, 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {with, 0, 10, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {without, 0, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        // Without this pause, the last click of one case could pair with the first click of the
        // next and turn it into a double click.
        driver().advance(1000);  // no earlier click counts
        driver().clearLog();
        driver().clickAt(c.hwnd, 20, 20);
        driver().advance(c.pauseMs);
        driver().clickAt(c.hwnd, 20 + c.dx, 20);
        EXPECT_EQ(driver().messageNumbers(c.hwnd, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
                  c.expected)
            << "pause " << c.pauseMs << " dx " << c.dx;
    }
}

TEST_F(Input, KeysGoToTheFocusAndKeyStateFollowsRetrieval) {
    HWND w = overlapped("Keys", 0, 0, 200, 150);
    HWND edit = child(w, 1, 10, 10, 100, 20);
    SetFocus(edit);
    ASSERT_TRUE(driver().runUntilIdle());
    int shiftDuringChar = 0;
    std::string typed;
    reactions()[WM_CHAR] = [&](HWND h, UINT, WPARAM c, LPARAM, LRESULT&) {
        if (h == edit) typed += char(c);
        // GetKeyState reports a key as down in its top bit, which makes the SHORT negative. It is
        // sampled inside the handler because Shift is up again by the time typeText returns.
        if (c == 'A') shiftDuringChar = GetKeyState(VK_SHIFT);
        return true;
    };
    driver().typeText("aA");
    EXPECT_EQ(typed, "aA");
    EXPECT_LT(shiftDuringChar, 0) << "Shift reads as down while its character is handled";
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    driver().clearLog();
    driver().pressKey('X', Alt);
    std::vector<WPARAM> systemKeys;
    for (const auto& m : driver().messagesOf(edit)) {
        if (m.message == WM_KEYDOWN) ADD_FAILURE() << "a plain key while Alt is down";
        if (m.message == WM_SYSKEYDOWN) systemKeys.push_back(m.wParam);
    }
    // Alt itself arrives as a system key too, ahead of the letter, so two entries are expected.
    EXPECT_EQ(systemKeys, (std::vector<WPARAM>{VK_MENU, 'X'}));

    // The table has one byte for each virtual key, with 0x80 as the down bit. It is written and
    // read back whole, and GetKeyState must agree with it.
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    BYTE back[256];
    GetKeyboardState(back);
    EXPECT_EQ(back[VK_CONTROL], 0x80);
    // The key is injected and no message is fetched for it, so this looks at the asynchronous
    // state, which follows the hardware and not the message queue.
    user::injectKey(VK_SPACE, true);
    EXPECT_NE(GetAsyncKeyState(VK_SPACE) & 0x8000, 0);
    user::injectKey(VK_SPACE, false);
    // Besides the down bit, GetAsyncKeyState has a low bit for a press since the last call. The
    // call above used it up, so after the release nothing is left and the result is exactly 0.
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0) << "the press was reported once";
}

TEST_F(Input, MinimizeAndRestoreMoveActivationAndFocus) {
    HWND other = overlapped("Other", 300, 10, 200, 150);
    HWND w = overlapped("Main", 10, 10, 200, 150);
    HWND field = child(w, 1, 10, 10, 100, 20);
    SetFocus(field);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(GetActiveWindow(), w);
    RECT normal;
    // The placement before minimizing is kept, so that the restore can be checked to bring back
    // exactly the same rectangle.
    GetWindowRect(w, &normal);
    driver().clearLog();

    SendMessage(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(GetActiveWindow(), other) << "minimizing activates the next window";
    EXPECT_EQ(GetFocus(), other);
    bool sizedMinimized = false;
    for (const auto& m : driver().messagesOf(w)) {
        if (m.message == WM_SIZE && m.wParam == SIZE_MINIMIZED) sizedMinimized = true;
    }
    EXPECT_TRUE(sizedMinimized);

    // Activating the icon leaves the focus nowhere: keys come as system keys.
    SetActiveWindow(w);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), HWND());
    for (const auto& m : driver().messagesOf(w)) {
        if (m.message == WM_ACTIVATE && m.wParam != WA_INACTIVE) {
            // The high word of WM_ACTIVATE's lParam says whether the window is minimized, which is
            // how a program knows to leave the focus alone.
            EXPECT_EQ(HIWORD(m.lParam), 1);
        }
    }

    // A window that refuses WM_QUERYOPEN stays an icon.
    bool refuse = true;
    // The lambda holds refuse by reference, so setting it to false further down changes the answer
    // without installing a new reaction. An answer of 0 keeps the window minimized.
    reactions()[WM_QUERYOPEN] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& r) {
        r = refuse ? 0 : 1;
        return true;
    };
    driver().doubleClick(driver().screenPoint(w, 5, 5));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(driver().messageNumbers(w, {WM_QUERYOPEN}).empty());
    refuse = false;
    SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(IsIconic(w));
    RECT restored;
    GetWindowRect(w, &restored);
    EXPECT_TRUE(EqualRect(&restored, &normal));
    EXPECT_EQ(GetActiveWindow(), w);
    // The focus goes to the window itself and not back to the field that had it before: default
    // activation knows only the window being activated.
    EXPECT_EQ(GetFocus(), w);
}

TEST_F(Input, DisabledWindowsLoseFocusAndIgnoreClicks) {
    HWND w = overlapped("Main", 10, 10, 200, 150);
    HWND field = child(w, 1, 10, 10, 100, 20);
    SetFocus(field);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().clearLog();
    // EnableWindow returns whether the window was disabled before the call. The field was enabled,
    // hence FALSE here; the last line of this test gets TRUE for the opposite reason.
    EXPECT_FALSE(EnableWindow(field, FALSE));
    // The window is told to drop any mode such as a capture first, then loses the focus, and only
    // then hears that its state has changed.
    EXPECT_EQ(driver().messageNumbers(field, {WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_EQ(GetFocus(), HWND());
    EXPECT_FALSE(IsWindowEnabled(field));
    // A click on the disabled child reaches its parent.
    driver().clearLog();
    driver().clickAt(field, 5, 5);
    EXPECT_TRUE(driver().messageNumbers(field, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(driver().messageNumbers(w, {WM_LBUTTONDOWN}).size(), 1u);
    // A disabled top-level window gets no click and the user hears a beep.
    EnableWindow(w, FALSE);
    // The beeps are compared with the count taken here, so any earlier ones do not matter.
    const size_t beeps = user::beeps().size();
    driver().clearLog();
    driver().clickAt(w, 50, 50);
    EXPECT_TRUE(driver().messageNumbers(w, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(user::beeps().size(), beeps + 1);
    EXPECT_TRUE(EnableWindow(w, TRUE));
}

TEST_F(Input, WindowFromPointSkipsHiddenAndDisabledWindows) {
    HWND w = overlapped("Main", 10, 10, 300, 200);
    HWND visible = child(w, 1, 10, 10, 50, 50);
    // WS_VISIBLE is left out on purpose. The three children lie in a row, and the points 20, 110
    // and 210 used below fall in the visible, the hidden and the disabled one.
    HWND hidden = CreateWindow("Plain", "", WS_CHILD, 100, 10, 50, 50, w, HMENU(2), 0, nullptr);
    HWND disabled = child(w, 3, 200, 10, 50, 50, WS_DISABLED);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(WindowFromPoint(driver().screenPoint(w, 20, 20)), visible);
    EXPECT_EQ(WindowFromPoint(driver().screenPoint(w, 110, 20)), w);
    EXPECT_EQ(WindowFromPoint(driver().screenPoint(w, 210, 20)), w);
    EXPECT_EQ(WindowFromPoint(POINT{600, 400}), GetDesktopWindow());
    POINT client{110, 20};
    EXPECT_EQ(ChildWindowFromPoint(w, client), hidden) << "ChildWindowFromPoint sees hidden children";
    client = {2, 2};
    // No child covers (2, 2), and for a point inside its client area the parent itself is the
    // answer, not null.
    EXPECT_EQ(ChildWindowFromPoint(w, client), w);
    (void)disabled;
}

TEST_F(Input, AChildOfATransparentStaticTakesTheMouse) {
    HWND w = overlapped("Main", 10, 10, 300, 200);
    HWND frame = CreateWindow("Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, w, HMENU(1), 0, nullptr);
    HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 150, 80, frame,
                             HMENU(2), 0, nullptr);
    ASSERT_TRUE(list);
    ASSERT_TRUE(driver().runUntilIdle());
    // The list starts at 10 + 10 = 20 in the main window's client area, so (40, 40) lies inside
    // both the static and the list. The search must go on into the static's children although the
    // static itself lets the mouse through.
    EXPECT_EQ(WindowFromPoint(driver().screenPoint(w, 40, 40)), list) << "the list box inside the static";
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    driver().click(driver().screenPoint(list, 20, 5));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0) << "the click reached the list box";
}

TEST_F(Input, LastActivePopupIsRemembered) {
    HWND owner = overlapped("Owner", 10, 10, 300, 200);
    // For a WS_POPUP window the parent argument names an owner, not a parent, so the popup is a
    // top-level window with its own place in the Z order.
    HWND popup = CreateWindow("Plain", "Popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, owner, 0,
                              0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), popup);
    HWND elsewhere = overlapped("Elsewhere", 350, 10, 100, 100);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), elsewhere);
    EXPECT_EQ(GetLastActivePopup(owner), popup);
    // Raising the owner also activates it, and the popup has to be lifted with it. Both effects
    // are checked below.
    BringWindowToTop(owner);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), popup) << "owned windows stay above their owner";
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
    EXPECT_EQ(GetLastActivePopup(owner), owner) << "the owner itself was activated last";
    DestroyWindow(popup);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
}

TEST_F(Input, TheClassCursorIsSetOverTheClientArea) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.hCursor = LoadCursor(0, IDC_CROSS);
    wc.lpszClassName = "Crosshair";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("Crosshair", "Cross", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0,
                          nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().moveMouse(driver().screenPoint(w, 50, 50));
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
    RECT r;
    GetWindowRect(w, &r);
    // One pixel in from the left edge is the sizing border, and half way down keeps clear of the
    // corners, which have diagonal cursors.
    driver().moveMouse({int16_t(r.left + 1), int16_t((r.top + r.bottom) / 2)});
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_SIZEWE)) << "the sizing border";
    // A window can answer WM_SETCURSOR itself, as a busy window shows the hourglass.
    reactions()[WM_SETCURSOR] = [](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        SetCursor(LoadCursor(0, IDC_WAIT));
        // TRUE tells the caller that the cursor is settled. The comparison below works on handles
        // because system cursors are shared: each load gives the same one.
        result = TRUE;
        return true;
    };
    driver().moveMouse(driver().screenPoint(w, 60, 60));
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_WAIT));
}

TEST_F(Input, AltF4InAChildClosesTheTopLevelWindow) {
    HWND frame = overlapped("Frame", 20, 20, 300, 200);
    // The edit sits two levels down, so the close has to climb past a middle child to reach the
    // frame and not stop at the direct parent.
    HWND inner = child(frame, 1, 0, 0, 280, 150);
    HWND edit = child(inner, 2, 10, 10, 100, 20);
    SetFocus(edit);
    ASSERT_TRUE(driver().runUntilIdle());
    std::vector<HWND> closed;
    reactions()[WM_CLOSE] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        closed.push_back(h);
        return true;  // asked, not closed: as a program that puts a question first
    };
    driver().pressKey(VK_F4, Alt);
    EXPECT_EQ(closed, (std::vector<HWND>{frame})) << "only the frame is asked to close";
    std::vector<WPARAM> commands;
    // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
    // before the comparison with SC_CLOSE.
    for (const auto& m : driver().messagesOf(frame))
        if (m.message == WM_SYSCOMMAND) commands.push_back(m.wParam & 0xFFF0);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_TRUE(driver().messageNumbers(edit, {WM_SYSCOMMAND}).empty());

    // With the reaction gone, WM_CLOSE gets its default handling, which destroys the window.
    reactions().erase(WM_CLOSE);
    driver().pressKey(VK_F4, Alt);
    EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
}  // namespace orva::test
