// Timers on virtual time, hooks watching another task's windows and the input, the clipboard, beeps and
// flashes, cursors, ExitWindows.
#include <gtest/gtest.h>

#include <cstring>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Services = UserTest;

// The checks read the clock as differences from the start, so the test does not depend on what the
// tick count was before it began. The timer is due at 100, is overrun by 1000, then is set again
// halfway through a period and killed.
TEST_F(Services, TimersFireOnVirtualTimeOncePerTake) {
    HWND w = overlapped("Timer", 0, 0, 100, 100);
    ASSERT_TRUE(driver().runUntilIdle());
    std::vector<std::pair<WPARAM, DWORD>> ticks;
    reactions()[WM_TIMER] = [&](HWND, UINT, WPARAM id, LPARAM, LRESULT&) {
        ticks.emplace_back(id, GetTickCount());
        return true;
    };
    const DWORD start = GetTickCount();
    EXPECT_EQ(SetTimer(w, 5, 100, nullptr), 5);
    // One millisecond short of the period must give nothing. The next single millisecond completes
    // 100 and brings the first tick, stamped exactly 100 after the start.
    ASSERT_TRUE(driver().advance(99));
    EXPECT_TRUE(ticks.empty()) << "not due yet";
    ASSERT_TRUE(driver().advance(1));
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].first, 5);
    EXPECT_EQ(ticks[0].second - start, 100u);
    // Many periods while the task was busy give one message.
    ASSERT_TRUE(driver().advance(1000));
    EXPECT_EQ(ticks.size(), 2u);
    // Setting it again restarts the period; after the kill nothing comes.
    ASSERT_TRUE(driver().advance(50));
    // This happens at 1150 after the start, 50 into a period that would have ended at 1200. The
    // clock then goes to 1210, past the old due time, with no new tick, which proves the restart.
    // Another 40 brings it to 1250, the new due time, and the third tick arrives.
    SetTimer(w, 5, 100, nullptr);
    ASSERT_TRUE(driver().advance(60));
    EXPECT_EQ(ticks.size(), 2u);
    ASSERT_TRUE(driver().advance(40));
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_TRUE(KillTimer(w, 5));
    // The second kill finds no such timer and reports failure, so the result tells whether a timer
    // was really removed.
    EXPECT_FALSE(KillTimer(w, 5));
    ASSERT_TRUE(driver().advance(500));
    EXPECT_EQ(ticks.size(), 3u);
}

// A timer procedure gets no argument for user data, so the running test lends it a list through
// this pointer. While the pointer is null, ticks are dropped.
std::vector<UINT>* callbackTicks = nullptr;
void CALLBACK onTimer(HWND, UINT message, UINT id, DWORD) {
    if (callbackTicks && message == WM_TIMER) callbackTicks->push_back(id);
}

TEST_F(Services, TimerWithCallbackAndNoWindow) {
    std::vector<UINT> got;
    callbackTicks = &got;
    // Without a window the caller cannot choose the number: the 0 passed here is replaced by one
    // USER picks, and the returned id is the sole way to tell the two timers apart or to kill
    // them.
    const UINT id = SetTimer(0, 0, 200, onTimer);
    ASSERT_NE(id, 0);
    const UINT second = SetTimer(0, 0, 300, onTimer);
    EXPECT_NE(second, id);
    ASSERT_TRUE(driver().advance(200));
    EXPECT_EQ(got, (std::vector<UINT>{id}));
    // The clock stands at 300 now. The second timer is due for the first time, while the first
    // one, last fired at 200, is not due again until 400, so the list grows by one entry.
    ASSERT_TRUE(driver().advance(100));
    EXPECT_EQ(got, (std::vector<UINT>{id, second}));
    KillTimer(0, id);
    KillTimer(0, second);
    // The list is a local of this test, so the pointer must not outlive it.
    callbackTicks = nullptr;
}

TEST_F(Services, TimerOfAnotherTaskFiresWhileEveryoneWaits) {
    int fired = 0;
    // The handle is taken here, in the test's own task, because the reaction answers for a window
    // of the sleeper and needs to know whom to wake.
    const HTASK me = GetCurrentTask();
    reactions()[WM_TIMER] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        ++fired;
        // Killing the timer on its first tick keeps the count at 1 and leaves nothing that would
        // move the clock on again.
        KillTimer(h, 1);
        PostAppMessage(me, WM_USER + 1, 0, 0);  // wakes the test
        return true;
    };
    startProgramTask("sleeper", [] {
        HWND w = CreateWindow("Plain", "Sleeper", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
        SetTimer(w, 1, 10000, nullptr);
    });
    const DWORD start = GetTickCount();
    // The test waits for a message of its own: the idle session lets the clock run to the timer.
    PostMessage(0, WM_USER, 0, 0);
    MSG m;
    // The first call returns at once with the message posted just above. The second finds the
    // queue empty and waits; with the sleeper waiting too, the clock jumps the full 10000 to the
    // timer, whose reaction posts the message that ends the wait.
    GetMessage(&m, 0, 0, 0);
    EXPECT_EQ(m.message, UINT(WM_USER));
    GetMessage(&m, 0, 0, 0);
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(GetTickCount() - start, 10000u);
}

// Hook procedures have no user data argument either, so both lists are reached through globals
// that are null outside the test.
std::vector<UINT>* hookedMessages = nullptr;
std::vector<UINT>* journalled = nullptr;
// It records the message number and passes the call on, so that watching does not cut off other
// hooks in the chain.
LRESULT CALLBACK watchSends(int code, WPARAM wParam, LPARAM lParam) {
    auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (hookedMessages && code == HC_ACTION && cwp) hookedMessages->push_back(cwp->message);
    return CallNextHookEx(0, code, wParam, lParam);
}
LRESULT CALLBACK watchInput(int code, WPARAM, LPARAM lParam) {
    auto* e = reinterpret_cast<const EVENTMSG*>(lParam);
    if (journalled && code == HC_ACTION && e) journalled->push_back(e->message);
    return 0;
}

TEST_F(Services, HooksSeeWindowsOfEveryTaskAndTheInput) {
    std::vector<UINT> messages, input;
    hookedMessages = &messages;
    journalled = &input;
    // Task 0 makes the hook cover all tasks. With the current task given instead, the window made
    // by the other task below would go unseen.
    HHOOK sends = SetWindowsHookEx(WH_CALLWNDPROC, watchSends, 0, 0);
    HHOOK journal = SetWindowsHookEx(WH_JOURNALRECORD, watchInput, 0, 0);
    ASSERT_TRUE(sends && journal);
    HWND other = 0;
    startProgramTask("other", [&] {
        other = CreateWindow("Plain", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0,
                             nullptr);
    });
    ASSERT_TRUE(other);
    DestroyWindow(other);
    // Other messages are sent as well, so the test looks for these four anywhere in the list and
    // does not fix their order.
    for (UINT watched : {WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_DESTROY}) {
        EXPECT_NE(std::find(messages.begin(), messages.end(), watched), messages.end())
            << user::messageName(watched);
    }
    driver().click({300, 300});
    driver().pressKey('Q');
    // The journal is compared whole: the click first moves the mouse to its point, so one click
    // and one key give five events.
    EXPECT_EQ(input, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP}));
    EXPECT_TRUE(UnhookWindowsHookEx(sends));
    EXPECT_TRUE(UnhookWindowsHookEx(journal));
    EXPECT_FALSE(UnhookWindowsHookEx(journal));
    const size_t before = input.size();
    driver().pressKey('Q');
    EXPECT_EQ(input.size(), before);
    hookedMessages = nullptr;
    journalled = nullptr;
}

// A nonzero answer makes USER drop the key. Virtual key codes of letters equal their capital ASCII
// letters, hence the comparison with 'Z'.
LRESULT CALLBACK eatKeys(int code, WPARAM wParam, LPARAM) {
    return code == HC_ACTION && wParam == 'Z';
}

TEST_F(Services, KeyboardHookCanSwallowAKey) {
    HWND w = overlapped("Keys", 0, 0, 100, 100);
    // Key messages go to the window with the focus; without this line the log of this window might
    // stay empty for both keys.
    SetFocus(w);
    ASSERT_TRUE(driver().runUntilIdle());
    HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, eatKeys, 0, GetCurrentTask());
    driver().clearLog();
    driver().pressKey('Z');
    driver().pressKey('Y');
    std::vector<WPARAM> keys;
    for (const auto& m : driver().messagesOf(w)) {
        if (m.message == WM_KEYDOWN) keys.push_back(m.wParam);
    }
    EXPECT_EQ(keys, (std::vector<WPARAM>{'Y'}));
    UnhookWindowsHookEx(hook);
}

// Makes a movable block holding the text and its closing zero, and returns it unlocked, ready to
// be handed to the clipboard.
HGLOBAL textBlock(const char* text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(std::strlen(text) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
}

TEST_F(Services, ClipboardHoldsTextAndPrivateFormats) {
    HWND w = overlapped("Clip", 0, 0, 100, 100);
    EXPECT_FALSE(SetClipboardData(CF_TEXT, textBlock("x"))) << "closed";
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w)) << "one opener at a time";
    // Emptying also makes the window that opened the clipboard its owner, which is what
    // GetClipboardOwner reports after the close.
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL text = textBlock("caf\xE9");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    const UINT mine = RegisterClipboardFormat("Orva Test Format");
    // Registered formats share the number range of string atoms, 0xC000 and up, and like atoms
    // they are matched without case.
    EXPECT_GE(mine, 0xC000);
    EXPECT_EQ(RegisterClipboardFormat("ORVA TEST FORMAT"), mine);
    SetClipboardData(mine, textBlock("private"));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), w);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT)) << "made from the ANSI text on demand";
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    char name[64];
    EXPECT_EQ(GetClipboardFormatName(mine, name, sizeof name), 16);
    EXPECT_STREQ(name, "Orva Test Format");

    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "caf\xE9");
    GlobalUnlock(GetClipboardData(CF_TEXT));
    HANDLE oem = GetClipboardData(CF_OEMTEXT);
    ASSERT_TRUE(oem);
    // The letters c, a and f take bytes 0 to 2, so byte 3 is the accented one: 0xE9 in the ANSI
    // text, 0x82 after the conversion.
    EXPECT_EQ(static_cast<const unsigned char*>(GlobalLock(oem))[3], 0x82) << "e acute in code page 437";
    GlobalUnlock(oem);
    // Starting from 0 and passing back the last format walks the list. The OEM text made on demand
    // does not show up between the two formats that were set.
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), mine);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
}

TEST_F(Services, BeepsFlashesAndCursorsAreRecorded) {
    HWND w = overlapped("Flash", 0, 0, 100, 100);
    MessageBeep(0);
    MessageBeep(0x30);
    EXPECT_EQ(user::beeps(), (std::vector<UINT>{0, 0x30}));
    FlashWindow(w, TRUE);
    FlashWindow(w, FALSE);
    ASSERT_EQ(user::flashes().size(), 2u);
    EXPECT_EQ(user::flashes()[0], std::make_pair(w, BOOL(TRUE)));
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW), wait = LoadCursor(0, IDC_WAIT);
    ASSERT_TRUE(arrow && wait);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(0, IDC_WAIT), wait) << "system cursors are shared";
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    // The result is the display count after the call: it falls from 0 to -1, then returns to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(Services, ExitWindowsAsksEveryWindowFirst) {
    HWND yes = overlapped("Yes", 0, 0, 100, 100);
    HWND no = overlapped("No", 0, 0, 100, 100);
    bool refuse = true;
    // One window can veto the exit by answering 0. The flag lets the same reaction refuse the
    // first attempt and agree to the second.
    reactions()[WM_QUERYENDSESSION] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT& r) {
        r = (h == no && refuse) ? 0 : 1;
        return true;
    };
    EXPECT_FALSE(ExitWindows(0, 0));
    EXPECT_FALSE(user::exitRequested());
    refuse = false;
    // The refused attempt has already logged queries; dropping them lets the check below see the
    // second round alone.
    driver().clearLog();
    EXPECT_TRUE(ExitWindows(0, EW_RESTARTWINDOWS));
    EXPECT_TRUE(user::exitRequested());
    // The refused call is recorded as well, so the list holds the 0 of the first attempt before
    // the restart code.
    EXPECT_EQ(user::exitWindowsCalls(), (std::vector<UINT>{0, EW_RESTARTWINDOWS}));
    for (HWND h : {yes, no}) {
        EXPECT_EQ(driver().messageNumbers(h, {WM_QUERYENDSESSION, WM_ENDSESSION}),
                  (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    }
}

}  // namespace
}  // namespace orva::test
