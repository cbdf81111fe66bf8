// Clock: draws the session's time on a dial or in figures, ticks with the session clock, shows the time in
// its title while minimized and keeps its settings in CLOCK.INI.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver.h"

namespace {

// Runs the clock program in the test session and judges it from outside, by its title, its number
// of paints, saved pictures and its settings file. The fixture sets the time to 22:07:30, so the
// next minute is 30 seconds off, and the expected paint counts rest on that. Tests post commands
// or advance the session's time and let the driver finish the work before they look at the result.
// The constants are the menu command ids, used both to send commands and to query check marks.
constexpr WPARAM kAnalog = 100, kDigital = 101, kSeconds = 102, kDate = 103;

class ClockTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        setTime(22, 7, 30);
    }
    // Sets the session's time of day, as DOS does.
    static void setTime(int hour, int minute, int second) {
        DOSREGS r{};
        // AH 0x2D is the DOS call that sets the time, with the hour in CH, the minute in CL and
        // the second in DH. Clearing the registers leaves the hundredths in DL at 0. AL comes back
        // 0 if the time was accepted.
        r.ax = 0x2D00;
        r.setCh(BYTE(hour));
        r.setCl(BYTE(minute));
        r.setDh(BYTE(second));
        DOS3Call(&r);
        ASSERT_EQ(r.al(), 0);
    }
    // Uses EXPECT because a failing ASSERT can only return from a void function. Callers therefore
    // check the handle themselves. WinExec reports errors as values up to 32.
    HWND start() {
        EXPECT_GT(WinExec("CLOCK.EXE", SW_SHOWNORMAL), 32u);
        EXPECT_TRUE(driver().runUntilIdle());
        return driver().findWindow("Clock");
    }
    void choose(HWND frame, WPARAM id) {
        // Posted, not sent, so the command passes through the program's own message loop, which
        // the next line runs until nothing is left to do.
        PostMessage(frame, WM_COMMAND, id, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    }
    static std::string titleOf(HWND window) {
        char buffer[64] = "";
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    size_t paintsDuring(HWND frame, int ms) {
        // Clearing first keeps paints from starting up or from an earlier command out of the
        // count.
        driver().clearLog();
        EXPECT_TRUE(driver().advance(ms));
        return driver().messageNumbers(frame, {WM_PAINT}).size();
    }
    // Returns the raw bytes of the saved picture, so two pictures can be compared as strings. The
    // file stays in the working directory.
    std::string pictureOf(HWND frame, const std::string& name) {
        const std::filesystem::path file = std::filesystem::current_path() / name;
        EXPECT_TRUE(driver().saveWindow(frame, file));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::string iniValue(const char* key) {
        char value[32] = "";
        GetPrivateProfileString("Clock", key, "", value, sizeof value, "CLOCK.INI");
        return value;
    }
};

TEST_F(ClockTest, TheDialTicksEverySecond) {
    const HWND frame = start();
    ASSERT_NE(frame, 0);
    EXPECT_EQ(titleOf(frame), "Clock");
    // Index 0xFFFF asks for the number of icons instead of an icon, so this says the program holds
    // one.
    EXPECT_EQ(ExtractIcon(0, "C:\\WINDOWS\\CLOCK.EXE", 0xFFFF), HICON(1));
    const std::string first = pictureOf(frame, "clock_analog.png");
    EXPECT_EQ(paintsDuring(frame, 1000), 1u);
    const std::string second = pictureOf(frame, "clock_analog_tick.png");
    EXPECT_NE(first, second) << "the second hand moved";
    // Without the second hand the dial is drawn again only when the minute changes (at 22:08:00).
    choose(frame, kSeconds);
    // One second has passed, so this runs from 22:07:31 to 22:07:56 without a new minute. The next
    // five seconds reach 22:08:01 and cross it once.
    EXPECT_EQ(paintsDuring(frame, 25000), 0u);
    EXPECT_EQ(paintsDuring(frame, 5000), 1u);
}

TEST_F(ClockTest, MinimizedItsTitleIsTheTime) {
    const HWND frame = start();
    ASSERT_NE(frame, 0);
    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(titleOf(frame), "10:07 PM");
    // The icon is the dial itself, drawn again when the minute changes (22:08:00) and not in between.
    EXPECT_EQ(paintsDuring(frame, 29000), 0u);
    EXPECT_EQ(paintsDuring(frame, 2000), 1u);
    EXPECT_EQ(titleOf(frame), "10:08 PM");
    EXPECT_TRUE(driver().saveScreen(std::filesystem::current_path() / "clock_minimized.png"));
    ShowWindow(frame, SW_RESTORE);
    ASSERT_TRUE(driver().advance(1000));
    EXPECT_EQ(titleOf(frame), "Clock");
}

TEST_F(ClockTest, DigitalModeAndItsSettingsAreKeptInClockIni) {
    HWND frame = start();
    ASSERT_NE(frame, 0);
    choose(frame, kDigital);
    choose(frame, kDate);
    // Read while the program still runs, so a setting has to be written when it is chosen. The
    // window's width is looked at only after closing.
    EXPECT_EQ(iniValue("Analog"), "0");
    EXPECT_EQ(iniValue("Date"), "1");
    pictureOf(frame, "clock_digital.png");
    MoveWindow(frame, 40, 50, 300, 160, TRUE);
    PostMessage(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_FALSE(IsWindow(frame));
    EXPECT_EQ(iniValue("Width"), "300");
    // A new Clock starts as the last one was left.
    frame = start();
    ASSERT_NE(frame, 0);
    const HMENU menu = GetMenu(frame);
    // GetMenuState returns several flags at once, so the check mark is masked out before
    // comparing.
    EXPECT_EQ(GetMenuState(menu, UINT(kDigital), MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, UINT(kAnalog), MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, UINT(kDate), MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    RECT r;
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    // Figures with seconds are drawn again every second.
    EXPECT_EQ(paintsDuring(frame, 1000), 1u);
}

TEST_F(ClockTest, ASetTimeIsShownAtOnce) {
    const HWND frame = start();
    ASSERT_NE(frame, 0);
    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(titleOf(frame), "10:07 PM");
    setTime(6, 30, 0);
    // The message announces the new time. No time is advanced in between, so the title cannot have
    // changed through an ordinary tick.
    SendMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(titleOf(frame), "6:30 AM");
}

TEST_F(ClockTest, APlaceOffTheScreenIsBroughtBack) {
    // Written before the start, because the place is taken from the settings when the program
    // opens its window.
    WritePrivateProfileString("Clock", "Left", "-500", "CLOCK.INI");
    WritePrivateProfileString("Clock", "Top", "9000", "CLOCK.INI");
    WritePrivateProfileString("Clock", "Width", "200", "CLOCK.INI");
    WritePrivateProfileString("Clock", "Height", "220", "CLOCK.INI");
    const HWND frame = start();
    ASSERT_NE(frame, 0);
    RECT r;
    GetWindowRect(frame, &r);
    // Each direction is corrected by itself: -500 is brought to the left edge, and 9000 is pulled
    // up until the bottom of the window meets the bottom of the screen.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
