// Control Panel: its window of applets; the Color applet changes the system's colours and WIN.INI; the
// Date/Time applet sets the session's clock as DOS does.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "driver.h"
#include "msgbox_driver.h"
#include "orvacrt.h"

namespace {

// The Color dialog's list of schemes. The tests send it combo box messages, so an index counts
// from 0 in the order of the list.
constexpr int kSchemes = 1000;
// The text fields of the Date & Time dialog, filled and read one by one through their ids.
constexpr int kMonth = 1010, kDay = 1011, kYear = 1012, kHour = 1013, kMinute = 1014, kSecond = 1015;

// Drives the real CONTROL.EXE from outside: keys, clicks and messages go in, and the windows,
// system colours, profile files and clock are looked at afterwards.
class ControlPanelTest : public orva::test::DesktopTest {
  protected:
    // Returns 0 when no panel window is there once the program is idle. That is a normal result
    // for an applet named in `arguments`, so a test that needs the panel asserts on the handle
    // itself. WinExec reports failure by small numbers, hence the check against 32.
    HWND start(const std::string& arguments = "") {
        const std::string line = "CONTROL.EXE " + arguments;
        EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u);
        EXPECT_TRUE(driver().runUntilIdle());
        return driver().findWindow("CtlPanelClass", "Control Panel");
    }
    // Double-clicks the icon of the applet at `index`, as a user opens it.
    void openApplet(HWND panel, int index) {
        // Cells are 84 wide after a margin of 8, and the click lands in the middle of one: index 0
        // gives x = 50, index 1 gives x = 134, both at y = 24.
        driver().doubleClickAt(panel, 8 + index * 84 + 42, 8 + 16);
        ASSERT_TRUE(driver().runUntilIdle());
    }
    // Reads WIN.INI when no file is given, else the private file. A missing key gives an empty
    // string, so a comparison with the expected value fails instead of passing by chance. Values
    // are cut at 63 characters.
    static std::string profile(const char* section, const char* key, const char* file = nullptr) {
        char value[64] = "";
        if (file)
            GetPrivateProfileString(section, key, "", value, sizeof value, file);
        else
            GetProfileString(section, key, "", value, sizeof value);
        return value;
    }
    void setField(HWND dialog, int id, const char* text) { SetDlgItemText(dialog, id, text); }
    std::filesystem::path picture(const std::string& name) const {
        return std::filesystem::current_path() / name;
    }
};

TEST_F(ControlPanelTest, AWindowOfApplets) {
    const HWND panel = start();
    ASSERT_NE(panel, 0);
    char module[128] = "";
    GetModuleFileName(HINSTANCE(GetWindowWord(panel, GWW_HINSTANCE)), module, sizeof module);
    EXPECT_STREQ(module, "C:\\WINDOWS\\CONTROL.EXE");
    // With the index 0xFFFF, ExtractIcon returns the number of icons in the file instead of a
    // handle, so the 3 here is a count.
    EXPECT_EQ(ExtractIcon(0, module, 0xFFFF), HICON(3)) << "the program's icon and one for each applet";
    EXPECT_TRUE(driver().saveWindow(panel, picture("control_panel.png")));
    // Enter opens the selected applet; arrows move the selection.
    driver().pressKey(VK_RIGHT);
    // The first applet is selected at the start, so one step to the right reaches Date & Time, the
    // applet of index 1.
    driver().pressKey(VK_RETURN);
    const HWND dialog = driver().findWindow("#32770", "Date & Time");
    ASSERT_NE(dialog, 0);
    driver().pressKey(VK_ESCAPE);
    // Escape ends only the dialog; the panel that opened it must still be there.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindow(panel));
}

TEST_F(ControlPanelTest, AColorSchemeReachesTheSystemColoursAndWinIni) {
    const HWND panel = start();
    ASSERT_NE(panel, 0);
    openApplet(panel, 0);
    const HWND dialog = driver().findWindow("#32770", "Color");
    ASSERT_NE(dialog, 0);
    // The scheme in use is selected; the next one is picked with the keyboard.
    EXPECT_EQ(SendDlgItemMessage(dialog, kSchemes, CB_GETCURSEL, 0, 0), 0);
    // Keys go to the window with the focus, so the list needs it before the arrow key is pressed.
    SetFocus(GetDlgItem(dialog, kSchemes));
    ASSERT_TRUE(driver().runUntilIdle());
    driver().pressKey(VK_DOWN);
    char name[64] = "";
    GetDlgItemText(dialog, kSchemes, name, sizeof name);
    EXPECT_STREQ(name, "Ocean");
    EXPECT_TRUE(driver().saveScreen(picture("control_color_dialog.png")));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(192, 192, 192)) << "nothing changes before OK";
    // Enter works as OK although the list has the focus.
    driver().pressKey(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 64, 128));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 128, 128));
    // WIN.INI holds a colour as three decimal numbers, red, green and blue: RGB(0, 64, 128) is
    // written as "0 64 128". Its key names differ from the API's, so COLOR_ACTIVECAPTION is found
    // under ActiveTitle.
    EXPECT_EQ(profile("colors", "Background"), "0 64 128");
    EXPECT_EQ(profile("colors", "ActiveTitle"), "0 128 128");
    EXPECT_EQ(profile("colors", "ButtonHilight"), "255 255 255");
    EXPECT_EQ(profile("current", "color schemes", "CONTROL.INI"), "Ocean");
    EXPECT_TRUE(driver().saveScreen(picture("control_color_applied.png")));
    // Opened again it starts from the scheme in use; Cancel changes nothing.
    openApplet(panel, 0);
    const HWND again = driver().findWindow("#32770", "Color");
    ASSERT_NE(again, 0);
    // One down from index 0 was picked before, so the scheme in use is now index 1.
    EXPECT_EQ(SendDlgItemMessage(again, kSchemes, CB_GETCURSEL, 0, 0), 1);
    // Another scheme is selected first, so that Cancel has a choice to throw away.
    SendDlgItemMessage(again, kSchemes, CB_SETCURSEL, 5, 0);
    driver().pressKey(VK_ESCAPE);
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 64, 128));
}

TEST_F(ControlPanelTest, DateTimeSetsTheSessionClock) {
    // Named on the command line, the applet opens alone and the program ends with it.
    EXPECT_EQ(start("date/time"), 0);
    // No panel window was found above, so the dialog is looked up by its own class and caption.
    const HWND dialog = driver().findWindow("#32770", "Date & Time");
    ASSERT_NE(dialog, 0);
    // Taken while the dialog still exists, because afterwards its handle no longer leads to the
    // task whose end is checked below.
    const HTASK task = GetWindowTask(dialog);
    EXPECT_TRUE(driver().saveWindow(dialog, picture("control_date_time.png")));
    // 1996 is a leap year, so the 29th of February is a real date. With 23:59:30 as the time, one
    // more minute crosses the day, the month and the leap day at once.
    setField(dialog, kMonth, "2");
    setField(dialog, kDay, "29");
    setField(dialog, kYear, "1996");
    setField(dialog, kHour, "23");
    setField(dialog, kMinute, "59");
    setField(dialog, kSecond, "30");
    SetFocus(GetDlgItem(dialog, kSecond));
    ASSERT_TRUE(driver().runUntilIdle());
    driver().pressKey(VK_RETURN);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsTask(task));
    const crt::time_t now = crt::time(nullptr);
    // Copied out, because localtime returns a pointer to a buffer that its next call overwrites.
    const crt::tm local = *crt::localtime(&now);
    // tm_year counts from 1900 and tm_mon from 0, so 1996 reads as 96 and February as 1.
    EXPECT_EQ(local.tm_year, 96);
    EXPECT_EQ(local.tm_mon, 1);
    EXPECT_EQ(local.tm_mday, 29);
    EXPECT_EQ(local.tm_hour, 23);
    EXPECT_EQ(local.tm_min, 59);
    // The clock goes on from there: a minute later it is the first of March.
    advanceClock(60000);
    const crt::time_t later = crt::time(nullptr);
    EXPECT_EQ(crt::localtime(&later)->tm_mon, 2);
}

TEST_F(ControlPanelTest, AnImpossibleDateOrTimeIsRefusedAndChangesNothing) {
    // The name is in capitals here and in small letters in the test before; both open the applet.
    EXPECT_EQ(start("DATE/TIME"), 0);
    const HWND dialog = driver().findWindow("#32770", "Date & Time");
    ASSERT_NE(dialog, 0);
    const crt::time_t before = crt::time(nullptr);
    // One field and the text that must be refused in it.
    struct Case {
        int field;
        const char* text;
    };
    // The numbers lie just outside their ranges: month 13, day 0, hour 24, and 1979, the year
    // before DOS dates begin. "6x" starts as a number but is not one, and the last case leaves the
    // field empty.
    const Case cases[] = {{kMonth, "13"}, {kDay, "0"},     {kYear, "1979"},
                          {kHour, "24"},  {kMinute, "6x"}, {kDay, ""}};
    for (const Case& c : cases) {
        char original[16] = "";
        // Kept so that the field can be put back at the end of the round; each case then has a
        // single wrong field.
        GetDlgItemText(dialog, c.field, original, sizeof original);
        setField(dialog, c.field, c.text);
        // Made anew in each round, so its list of boxes starts empty and a size of 1 means this
        // case alone was refused once.
        orva::test::MessageBoxDriver boxes;
        boxes.pressButton(IDOK);
        // Posted, not sent: the refusal opens a modal box, which has to run and be answered inside
        // runUntilIdle. The answer is therefore set up beforehand.
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(driver().runUntilIdle());
        ASSERT_EQ(boxes.shown().size(), 1u) << c.text;
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with these words.
        EXPECT_EQ(boxes.shown()[0].text.rfind("Enter a valid ", 0), 0u) << boxes.shown()[0].text;
        EXPECT_TRUE(IsWindow(dialog));
        setField(dialog, c.field, original);
    }
    // The 30th of February passes the fields but not DOS.
    setField(dialog, kMonth, "2");
    // No year has this date, so it does not matter which year the dialog still shows.
    setField(dialog, kDay, "30");
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDOK);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(IsWindow(dialog));
    // A few seconds are allowed, as the clock may go on while the cases run.
    EXPECT_LT(crt::time(nullptr) - before, 5) << "the clock was not set";
    driver().pressKey(VK_ESCAPE);
}

}  // namespace
