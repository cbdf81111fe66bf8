// The activity monitor on the virtual clock: when the saver starts, what keeps it off, what ends it, and
// what it shows.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvahook.h>

#include <filesystem>

#include "driver.h"

namespace orva::test {

namespace {

constexpr int kEnabled = 45, kTimeout = 46, kType = 48, kDelay = 49;
constexpr char kCallerClass[] = "SaverTestCaller";

LRESULT WINAPI callerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ActivityMonitorTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(ORVADLLINITIALIZE());
        WNDCLASS wc{};
        wc.lpfnWndProc = callerProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = kCallerClass;
        RegisterClass(&wc);
        caller_ = CreateWindow(kCallerClass, "Caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0,
                               0, 0, nullptr);
        ASSERT_TRUE(caller_);
        ASSERT_TRUE(driver().runUntilIdle());
        ORVAINIWRITEBOOL(kEnabled, TRUE);
        ORVAINIWRITEINT(kTimeout, 1);
    }
    void TearDown() override {
        ORVADEACTIVATESCREENSAVERMONITOR();
        if (IsWindow(caller_)) DestroyWindow(caller_);
        ORVADLLTERMINATE();
        DesktopTest::TearDown();
    }

    // Lets the clock run in steps of the monitor's one-second check.
    void idleFor(int seconds) {
        for (int i = 0; i < seconds; ++i)
            ASSERT_TRUE(driver().advance(1000));
    }
    HWND saver() { return driver().findWindow("ORVA2SCREENSAVER"); }

    // Starts the monitor and idles until the saver shows.
    void startSaver() {
        ASSERT_TRUE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
        idleFor(60);
        ASSERT_TRUE(saver());
    }

    HWND caller_ = 0;
};

TEST_F(ActivityMonitorTest, OneMonitorOnlyAndOnlyWhenEnabled) {
    ORVAINIWRITEBOOL(kEnabled, FALSE);
    EXPECT_FALSE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
    ORVAINIWRITEBOOL(kEnabled, TRUE);
    const HWND monitor = ORVAACTIVATESCREENSAVERMONITOR(caller_);
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(IsWindowVisible(monitor));
    EXPECT_FALSE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
    EXPECT_TRUE(IsWindow(monitor));
    EXPECT_TRUE(ORVADEACTIVATESCREENSAVERMONITOR());
    EXPECT_FALSE(IsWindow(monitor));
    EXPECT_TRUE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
}

TEST_F(ActivityMonitorTest, SaverStartsWhenTheTimeoutHasPassed) {
    struct Case {
        int timeoutMinutes;
        int seconds;  // of inactivity the saver needs
    };
    for (const Case c : {Case{0, 10}, Case{1, 60}, Case{2, 120}, Case{-5, 30 * 60}}) {
        SCOPED_TRACE(c.timeoutMinutes);
        ORVAINIWRITEINT(kTimeout, SHORT(c.timeoutMinutes));
        ASSERT_TRUE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
        idleFor(c.seconds - 2);
        EXPECT_FALSE(saver());
        idleFor(3);
        EXPECT_TRUE(saver());
        ORVADEACTIVATESCREENSAVERMONITOR();
        EXPECT_FALSE(saver());
    }
}

TEST_F(ActivityMonitorTest, InputAndTrainingProgramsKeepTheSaverOff) {
    ASSERT_TRUE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
    idleFor(50);
    driver().pressKey('A');
    idleFor(50);
    EXPECT_FALSE(saver());

    WNDCLASS wc{};
    wc.lpfnWndProc = callerProc;
    wc.lpszClassName = "CBT";
    RegisterClass(&wc);
    const HWND training = CreateWindow("CBT", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    idleFor(120);
    EXPECT_FALSE(saver());
    DestroyWindow(training);
    idleFor(2);
    EXPECT_TRUE(saver());
}

TEST_F(ActivityMonitorTest, TypingInADosWindowKeepsTheSaverOff) {
    ORVAKWINFO info{};
    ASSERT_TRUE(ORVAKWGETINFO(&info));
    ASSERT_TRUE(info.present) << "the session's machine has the keyboard watcher";
    ASSERT_TRUE(ORVAACTIVATESCREENSAVERMONITOR(caller_));
    // Windows sees nothing while the watcher keeps counting keys typed inside DOS.
    for (int i = 0; i < 12; ++i) {
        idleFor(10);
        ORVAKWRESETACTIVITYTICKCOUNT();
    }
    EXPECT_FALSE(saver());
    idleFor(61);
    EXPECT_TRUE(saver());
}

TEST_F(ActivityMonitorTest, AKeyReleaseAfterHalfASecondEndsTheSaver) {
    SetActiveWindow(caller_);
    startSaver();
    EXPECT_NE(GetActiveWindow(), caller_);
    driver().pressKey('A');  // at once: still the user's last key
    EXPECT_TRUE(saver());
    ASSERT_TRUE(driver().advance(500));
    driver().pressKey('A');
    EXPECT_FALSE(saver());
    EXPECT_EQ(GetActiveWindow(), caller_);
    EXPECT_EQ(GetCapture(), HWND());
    // Watching again: the next idle minute brings the saver back.
    idleFor(61);
    EXPECT_TRUE(saver());
}

TEST_F(ActivityMonitorTest, MouseJitterDoesNotEndTheSaver) {
    struct Case {
        int dx, dy;
        bool ends;
    };
    for (const Case c : {Case{4, 4, false}, Case{-4, 0, false}, Case{5, 0, true}, Case{0, -5, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        startSaver();
        ASSERT_TRUE(driver().advance(1000));
        driver().moveMouse({300, 200});
        driver().moveMouse({SHORT(300 + c.dx), SHORT(200 + c.dy)});
        EXPECT_EQ(saver() == HWND(), c.ends);
        ORVADEACTIVATESCREENSAVERMONITOR();
    }
}

// The screen's pixel at a point.
COLORREF screenPixel(int x, int y) {
    const HDC screen = GetDC(0);
    const COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(0, screen);
    return colour;
}

TEST_F(ActivityMonitorTest, StillLogoIsCentredOnBlack) {
    ORVAINIWRITEINT(kType, 1);
    ORVAINIWRITEINT(kDelay, 0);
    startSaver();
    ASSERT_TRUE(driver().runUntilIdle());
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(screenPixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(screenPixel(width - 5, height - 5), RGB(0, 0, 0));
    EXPECT_NE(screenPixel(width / 2, height / 2), RGB(0, 0, 0));
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_SAVER_TEST_OUTPUT) / "saver_logo.png"));
    // Still: the next seconds leave the picture where it is.
    const COLORREF centre = screenPixel(width / 2, height / 2);
    idleFor(5);
    EXPECT_EQ(screenPixel(width / 2, height / 2), centre);
}

TEST_F(ActivityMonitorTest, BlankSaverShowsNothing) {
    ORVAINIWRITEINT(kType, 2);
    startSaver();
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(screenPixel(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2),
              RGB(0, 0, 0));
}

}  // namespace

}  // namespace orva::test
