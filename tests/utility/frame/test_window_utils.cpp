// The window and message utilities: registered messages, posting to full queues, previous instances,
// geometry, the multiply-divide and elapsed BIOS ticks.
#include <gtest/gtest.h>
#include <orva2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "driver.h"
#include "message_loop.h"

namespace {

using orva::test::DesktopTest;

// What the test windows do with a message; unhandled ones go to DefWindowProc.
std::map<UINT, std::function<void(HWND)>> reactions;
// The WM_USER range messages seen by the windows of the plain class, in order of arrival. All
// those windows share it, so a test clears it right before the part it wants to observe.
std::vector<UINT> received;

LRESULT WINAPI plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Leaves out the system's messages below WM_USER and the registered ones from 0xC000 up, so
    // that painting or activation does not disturb the counts.
    if (message >= WM_USER && message < 0xC000) received.push_back(message);
    auto reaction = reactions.find(message);
    // The reaction runs first and DefWindowProc still follows, even if the reaction has destroyed
    // the window.
    if (reaction != reactions.end()) reaction->second(window);
    return DefWindowProc(window, message, wParam, lParam);
}

class WindowUtils : public DesktopTest {
  protected:
    void SetUp() override {
        // The desktop has to exist before a class can be registered. The two globals outlive a
        // test, so they are emptied for each one.
        DesktopTest::SetUp();
        reactions.clear();
        received.clear();
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS;  // found for windows of any instance
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "UtilPlain";
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        ASSERT_TRUE(RegisterClass(&wc));
    }
    void TearDown() override {
        // Emptied before the desktop goes, so that no reaction runs on a message that arrives
        // while windows are being torn down.
        reactions.clear();
        DesktopTest::TearDown();
    }
    // With a parent the window becomes a child and x and y count from the parent's client area;
    // without one they are screen coordinates.
    static HWND window(const char* title, int x, int y, int cx, int cy, HWND parent = 0) {
        DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED | WS_VISIBLE;
        return CreateWindow("UtilPlain", title, style, x, y, cx, cy, parent, 0, 0, nullptr);
    }
};

TEST_F(WindowUtils, EachMessageIsRegisteredUnderItsNameAndKept) {
    struct Case {
        UINT (*WINAPI sender)();
        const char* name;
    };
    const Case cases[] = {
        {ORVAMSGTREEREFRESH, "ORVA_TREE_REFRESH"},  {ORVAMSGFILEREFRESH, "PX_FILES_REFRESH"},
        {ORVAMSGKILLAPPS, "PX_KILL_APPS"},          {ORVAMSGKILLTASKMANAPPS, "ORVA_KILL_TASKMAN_APPS"},
        {ORVAMSGKILLDOSAPPS, "ORVA_KILL_DOS_APPS"}, {ORVAMSGLAUNCHMENUBUILD, "ORVALAUNCHMENUBUILD"},
        {PXGETCLIPFORMAT1, "PLANIX_FILE_FORMAT1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UINT number = c.sender();
        EXPECT_GE(number, 0xC000u);
        // A second call must give the number already kept, not a new one.
        EXPECT_EQ(c.sender(), number);
        EXPECT_EQ(RegisterWindowMessage(c.name), number) << "the same atom as any program registering it";
        char name[64] = "";
        // Registered messages are named by global atoms, so the number leads back to the exact
        // name, its spelling included.
        GlobalGetAtomName(ATOM(number), name, sizeof(name));
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(WindowUtils, KillMessageNumberIsRegisteredAgainInANewSession) {
    // With this atom taken first, the kill message gets a later number than in the new session,
    // where it is the first of the two to be registered. A number kept from the old session would
    // then differ from the right one.
    ORVAMSGTREEREFRESH();  // takes the first atom of this session
    const UINT before = ORVAMSGKILLAPPS();
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_EQ(ORVAMSGKILLAPPS(), RegisterWindowMessage("PX_KILL_APPS")) << "not the stale " << before;
}

TEST_F(WindowUtils, MulDivKeepsTheFullProduct) {
    struct Case {
        DWORD a, b, c, expected;
    };
    // The first product, 10,000,000,000, already exceeds 32 bits, so a plain 32-bit multiplication
    // would give a wrong quotient. A zero divisor yields the highest DWORD instead of a fault.
    const Case cases[] = {
        {100000, 100000, 1000, 10000000},
        {7, 3, 2, 10},                         // truncated
        {0xFFFFFFFF, 2, 4, 0x7FFFFFFF},        // product above 32 bits
        {0x10000000, 0x10, 0x10000000, 0x10},  // c above 0x0FFFFFFF: both divided by 16 first
        {0x10000001, 0x10, 0x10000001, 0x10},  // c / 16 truncates: 0x10000010 / 0x1000000
        {5, 5, 0, 0xFFFFFFFF},                 // no division by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVAMULDIV(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST_F(WindowUtils, ElapsedTicksAndSecondsAcrossMidnight) {
    const DWORD start = STARTELAPSEDTIME();
    EXPECT_EQ(start, ORVAGETCLOCK());
    // 10000 / 54.9 gives 182 whole ticks, and at 18.2 ticks a second these are the 10 seconds
    // expected below.
    advanceClock(10000);  // 182 ticks of 54.9 ms
    const DWORD ticks = GETELAPSEDTICKS(start);
    EXPECT_EQ(ticks, ORVAGETCLOCK() - start);
    EXPECT_EQ(ticks, 182u);
    EXPECT_EQ(GETELAPSEDSECONDS(start), 10u);
    // A start later in the day than now was taken before midnight.
    const DWORD beforeMidnight = ORVAGETCLOCK() + 100;
    // A day counts as 86400 seconds of 18.2 ticks, which is 1572480. With the start 100 ticks
    // ahead of now, the difference of -100 plus a day is the time passed.
    EXPECT_EQ(GETELAPSEDTICKS(beforeMidnight), 1572480u - 100u);
    EXPECT_EQ(ORVAGETVERSION(), 2);
}

TEST_F(WindowUtils, PostDispatchesWhatWaitsThenPosts) {
    HWND target = window("Target", 0, 0, 100, 100);
    ASSERT_TRUE(driver().runUntilIdle());
    // Posts until the queue refuses. It was run empty just before, so it now holds nothing but
    // these fillers.
    while (PostMessage(target, WM_USER + 1, 0, 0)) {
    }
    received.clear();
    // The window belongs to the calling task, so no other task can make room. The call has to
    // dispatch the eight waiting messages itself before its own fits, and that one is still queued
    // when it returns.
    EXPECT_TRUE(ORVAPOSTMESSAGE(target, WM_USER + 2, 0, 0));
    EXPECT_EQ(received.size(), 8u) << "the full queue was dispatched first";
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), UINT(WM_USER + 2));
}

// A task with one window and a message loop; the window is destroyed when its first message arrives.
int destroyingServer(HWND* made) {
    *made = CreateWindow("UtilPlain", "Server", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    return orva::test::runMessageLoop();
}

TEST_F(WindowUtils, PostToAFullQueueWaitsAndGivesUpWhenTheWindowGoes) {
    HWND server = 0;
    // The task writes to a local of the test through the reference, so that local has to stay in
    // scope for as long as the task can run.
    startTask("server", [&] { return destroyingServer(&server); });
    ASSERT_TRUE(server);
    ASSERT_TRUE(driver().runUntilIdle());
    while (PostMessage(server, WM_USER + 1, 0, 0)) {
    }
    // Set only once the queue is full, so that the first filler the server handles destroys the
    // window while the post below is still waiting for room.
    reactions[WM_USER + 1] = [](HWND window) { DestroyWindow(window); };
    received.clear();
    // The result is TRUE although the message reached nobody: the wait ends as soon as the window
    // is gone. Without that check the call would go on trying for a window that can never take the
    // message.
    EXPECT_TRUE(ORVAPOSTMESSAGE(server, WM_USER + 2, 0, 0));
    EXPECT_FALSE(IsWindow(server));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(received, std::vector<UINT>{WM_USER + 1}) << "destroyed by the first; nothing else arrived";
}

TEST_F(WindowUtils, PostToAFullQueueOfAnotherTaskRetriesUntilThereIsRoom) {
    HWND server = 0;
    startTask("server", [&] { return destroyingServer(&server); });
    ASSERT_TRUE(driver().runUntilIdle());
    while (PostMessage(server, WM_USER + 1, 0, 0)) {
    }
    received.clear();
    // No reaction is set this time, so the server survives and empties its queue while the caller
    // waits. The message must then arrive last, behind at least one filler.
    EXPECT_TRUE(ORVAPOSTMESSAGE(server, WM_USER + 2, 0, 0));
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), UINT(WM_USER + 2));
    EXPECT_GE(received.size(), 2u);
}

TEST_F(WindowUtils, ChildRectanglesAndRelativeMoves) {
    HWND parent = window("Parent", 20, 30, 300, 200);
    HWND child = window("Child", 10, 15, 40, 25, parent);
    RECT rect;
    SHORT size[2] = {};
    // The rectangle holds corners relative to the parent, so right is 10 + 40 = 50 and bottom 15 +
    // 25 = 40; the parent's own place at 20, 30 does not enter. Width and height come separately
    // in the size pair.
    ASSERT_TRUE(ORVAGETCHILDRECT(parent, child, &rect, size));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 15);
    EXPECT_EQ(rect.right, 50);
    EXPECT_EQ(rect.bottom, 40);
    EXPECT_EQ(size[0], 40);
    EXPECT_EQ(size[1], 25);
    SHORT values[4] = {};
    // This variant returns x, y, width and height, not the corners, so its last two values are 40
    // and 25 where the rectangle has 50 and 40.
    ASSERT_TRUE(GETCHILDRECT(parent, child, values));
    EXPECT_EQ(std::vector<SHORT>(values, values + 4), (std::vector<SHORT>{10, 15, 40, 25}));
    EXPECT_FALSE(ORVAGETCHILDRECT(parent, HWND(0x7777), &rect, nullptr));

    // The values are added to the present ones: 10 + 5 and 15 - 5 for the position, then 40 + 10
    // and 25 + 20 for the size. Neither call may disturb what the other has set.
    EXPECT_TRUE(ORVAADJUSTWINDOWPOSITION(child, 5, -5, 0));
    EXPECT_TRUE(ORVAADJUSTWINDOWSIZE(child, 10, 20, 0));
    ASSERT_TRUE(ORVAGETCHILDRECT(parent, child, &rect, size));
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(size[0], 50);
    EXPECT_EQ(size[1], 45);

    // A top-level window moves in screen coordinates: 20 - 20 = 0 and 30 + 10 = 40.
    EXPECT_TRUE(ORVAADJUSTWINDOWPOSITION(parent, -20, 10, 0));
    GetWindowRect(parent, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 40);
}

TEST_F(WindowUtils, VisibilityOnTheScreen) {
    HWND shown = window("Shown", 10, 10, 100, 100);
    HWND off = window("Off", -500, -500, 100, 100);
    // Lies on the screen but lacks WS_VISIBLE, so only its hidden state can make the checks fail.
    // The window before it is the opposite case, visible but ending at -400.
    HWND hidden = CreateWindow("UtilPlain", "Hidden", WS_OVERLAPPED, 10, 10, 50, 50, 0, 0, 0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(ORVAISWINDOWRECTVISIBLE(shown));
    EXPECT_TRUE(ORVAISCLIENTRECTVISIBLE(shown));
    EXPECT_FALSE(ORVAISWINDOWRECTVISIBLE(off));
    EXPECT_FALSE(ORVAISCLIENTRECTVISIBLE(off));
    EXPECT_FALSE(ORVAISWINDOWRECTVISIBLE(hidden));
    EXPECT_FALSE(ORVAISCLIENTRECTVISIBLE(hidden));
    EXPECT_GT(ORVAGETDCTEXTHEIGHT(shown), 0);
    EXPECT_EQ(ORVAGETDCTEXTHEIGHT(HWND(0x7777)), 0);
}

TEST_F(WindowUtils, ShowPrevInstanceRestoresByEitherTitle) {
    HWND app = window("Second Title", 10, 10, 100, 100);
    ShowWindow(app, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(app));
    // No window has the first title, so the match comes from the second. The window found is
    // restored and given the focus as well as returned.
    EXPECT_EQ(SHOWPREVINSTANCE("UtilPlain", "First Title", "Second Title"), app);
    EXPECT_FALSE(IsIconic(app));
    EXPECT_EQ(GetFocus(), app);
    EXPECT_EQ(SHOWPREVINSTANCE("UtilPlain", "Nothing", "Neither"), HWND(0));
    // An address with a zero high word is no usable string; it has to be turned down without being
    // read.
    EXPECT_EQ(SHOWPREVINSTANCE("UtilPlain", reinterpret_cast<LPCSTR>(0x1234), nullptr), HWND(0));
}

TEST_F(WindowUtils, ActivatePrevInstanceFocusesTheLastActivePopup) {
    const HINSTANCE instance = HINSTANCE(0x2222);
    HWND other =
        CreateWindow("UtilPlain", "Other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    HWND main = CreateWindow("UtilPlain", "Main", WS_OVERLAPPED, 10, 10, 200, 200, 0, 0, instance, nullptr);
    HWND popup =
        CreateWindow("UtilPlain", "Popup", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, main, 0, instance, nullptr);
    // The order matters. Activating the popup makes it the last active one of its owner, and
    // activating the other window then takes the focus away, so that the call has something to
    // bring back.
    SetActiveWindow(popup);
    SetActiveWindow(other);
    ASSERT_EQ(GetLastActivePopup(main), popup);
    // Either window of the instance may be found first, but the focus has to go to the popup in
    // both cases.
    const HWND found = ORVAACTIVATEPREVINSTANCE(instance);
    EXPECT_TRUE(found == main || found == popup) << "the first window of the instance in z-order";
    EXPECT_EQ(GetFocus(), popup);
    EXPECT_EQ(ORVAACTIVATEPREVINSTANCE(HINSTANCE(0)), HWND(0));
}

TEST_F(WindowUtils, WaitCursorRestoresThePreviousCursorOnce) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    SetCursor(arrow);
    WAITCURSOR(TRUE);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_WAIT));
    WAITCURSOR(TRUE);  // already on: the arrow stays the one to restore
    WAITCURSOR(FALSE);
    EXPECT_EQ(GetCursor(), arrow);
    HCURSOR other = LoadCursor(0, IDC_IBEAM);
    // A cursor other than the arrow, because a second restore of the arrow would otherwise go
    // unnoticed.
    SetCursor(other);
    WAITCURSOR(FALSE);  // not on: nothing changes
    EXPECT_EQ(GetCursor(), other);
}

TEST_F(WindowUtils, BringWindowToTopShowsOnlyAWindowNotOnTopEverywhere) {
    HWND hidden = CreateWindow("UtilPlain", "Hidden", WS_OVERLAPPED, 10, 10, 200, 200, 0, 0, 0, nullptr);
    HWND active = window("Active", 300, 300, 100, 100);
    SetActiveWindow(active);
    ASSERT_TRUE(driver().runUntilIdle());
    ORVABRINGWINDOWTOTOP(hidden);
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_EQ(GetActiveWindow(), active) << "shown without activation";

    // Drops what creation and the first call logged, so an empty log afterwards means that the
    // second call sent the window nothing.
    driver().clearLog();
    ORVABRINGWINDOWTOTOP(active);  // on top at all six points: left alone
    EXPECT_TRUE(driver().messagesOf(active).empty()) << driver().logText(active);
}

TEST_F(WindowUtils, ShareTestLeavesNoFileOrLockBehind) {
    // Record locking came with DOS 3, so the checks below need at least that major version.
    ASSERT_GE(HIBYTE(ORVAGETDOSVERSION()), 3);
    EXPECT_TRUE(ORVAISSHAREINSTALLED()) << "the machine's DOS locks records";
    EXPECT_TRUE(ORVAISSHAREINSTALLED()) << "the first call's lock was released";
    // Searching backwards from position 0 can only match at the start, so this refuses any name
    // beginning with "~ORV", in whatever directory of the drive it lies.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(driveC()))
        EXPECT_NE(entry.path().filename().string().rfind("~ORV", 0), 0u) << entry.path();
}

}  // namespace
