// The shell's start-up: WIN.INI's hide=, load= and run= programs and the StartUp group's items, the
// caller's own program never started again; the desktop shells found by their window classes.
#include <algorithm>

#include "groups_test.h"

namespace orva::test {

namespace {

LRESULT WINAPI plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class ShellStartup : public GroupsTest {
  protected:
    void settle() {
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(driver().runUntilIdle());
            Yield();
        }
    }
    // Start-up from the caller window with the lines given; the show result (-1 when left alone).
    int startUp(const std::string& hide, const std::string& load, const std::string& run, DWORD flags = 0,
                HWND caller = 0) {
        WriteProfileString("windows", "hide", hide.c_str());
        WriteProfileString("windows", "load", load.c_str());
        WriteProfileString("windows", "run", run.c_str());
        int shown = -1;
        EXPECT_TRUE(ORVASHELLSTARTUP(caller ? caller : callerWindow(), &shown, flags));
        settle();
        return shown;
    }
    // A group of one item, listed in PROGMAN.INI [Groups] under the key.
    void writeListedGroup(const std::string& file, const std::string& name, const formats::GroupItem& item,
                          const char* key) {
        formats::Group group;
        group.name = name;
        group.slots = {item};
        writeGroupFile("WINDOWS\\" + file, group);
        WritePrivateProfileString("Groups", key, ("C:\\WINDOWS\\" + file).c_str(), "PROGMAN.INI");
    }
    // The StartUp group, known by its file name, holding the test program.
    void writeStartupGroup() {
        writeListedGroup("STARTUP.GRP", "StartUp", makeGroupItem("Test", "C:\\WINDOWS\\TESTPROG.EXE"),
                         "Group3");
        WritePrivateProfileString("Settings", "Order", "2 1 3", "PROGMAN.INI");
    }
    size_t count(const char* className) { return driver().windowsOfClass(className).size(); }
};

TEST_F(ShellStartup, LoadStartsMinimizedRunStartsNormalHideStartsHidden) {
    EXPECT_EQ(startUp("", "CLOCK.EXE", ""), -1) << "load= leaves the show result alone";
    ASSERT_EQ(count("Clock"), 1u);
    EXPECT_TRUE(IsIconic(driver().windowsOfClass("Clock")[0]));

    EXPECT_EQ(startUp("", "", "NOTEPAD.EXE"), 6);
    ASSERT_EQ(count("Notepad"), 1u);
    EXPECT_FALSE(IsIconic(driver().windowsOfClass("Notepad")[0]));

    EXPECT_EQ(startUp("NOTEPAD.EXE", "", ""), -1);
    const std::vector<HWND> pads = driver().windowsOfClass("Notepad");
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(std::count_if(pads.begin(), pads.end(), [](HWND w) { return !IsWindowVisible(w); }), 1)
        << "only the hide= program's window is hidden";
}

TEST_F(ShellStartup, TheCallersOwnProgramIsNotStartedAgain) {
    EXPECT_EQ(startUp("", "", "CLOCK.EXE"), 6);
    ASSERT_EQ(count("Clock"), 1u);
    const HWND clock = driver().windowsOfClass("Clock")[0];
    EXPECT_EQ(startUp("", "clock C:\\WINDOWS\\CLOCK.EXE", "Clock.exe,NOTEPAD.EXE", ORVASS_SKIPSELF, clock),
              6);
    EXPECT_EQ(count("Clock"), 1u);
    EXPECT_EQ(count("Notepad"), 1u);
    EXPECT_TRUE(ORVAPROCESSLOADANDRUN(clock, nullptr));
    settle();
    EXPECT_EQ(count("Clock"), 1u);
}

TEST_F(ShellStartup, StartupGroupRunsUnlessShiftIsDown) {
    writeStartupGroup();
    driver().keyDown(VK_SHIFT);
    startUp("", "", "NOTEPAD.EXE");
    driver().keyUp(VK_SHIFT);
    EXPECT_EQ(count("TestProg"), 0u);
    EXPECT_EQ(count("Notepad"), 1u) << "run= goes on with Shift down";

    EXPECT_EQ(startUp("", "", ""), 6);
    EXPECT_EQ(count("TestProg"), 1u);
}

TEST_F(ShellStartup, StartupGroupNamedInProgramManagerSettings) {
    writeStartupGroup();
    writeListedGroup("MORNING.GRP", "Morning", makeGroupItem("Clock", "CLOCK.EXE"), "Group4");
    WritePrivateProfileString("Settings", "startup", "morning", "PROGMAN.INI");
    startUp("", "", "");
    EXPECT_EQ(count("Clock"), 1u);
    EXPECT_EQ(count("TestProg"), 0u);
}

TEST_F(ShellStartup, NoStartupGroupUnderWindows30) {
    restartWithMachineValue("system", "Windows", "3.00");
    writeStartupGroup();
    EXPECT_EQ(startUp("", "", ""), -1);
    EXPECT_EQ(count("TestProg"), 0u);
}

TEST_F(ShellStartup, RefusesAMissingWindow) {
    EXPECT_FALSE(ORVASHELLSTARTUP(0, nullptr, 0));
    EXPECT_FALSE(ORVAPROCESSLOADANDRUN(HWND(0x7777), nullptr));
}

TEST_F(ShellStartup, DesktopShellsAreFoundByTheirClasses) {
    EXPECT_EQ(ORVAFINDPROGRAMMANAGER(), HWND());
    EXPECT_EQ(ORVAFINDNORTONDESKTOP(), HWND());
    EXPECT_EQ(ORVAFINDPCTOOLSDESKTOP(), HWND());
    auto make = [](const char* className) {
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = className;
        RegisterClass(&wc);
        return CreateWindow(className, className, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    };
    const HWND fileManagerDesktop = make("NFMWClass");
    EXPECT_EQ(ORVAFINDNORTONDESKTOP(), fileManagerDesktop);
    const HWND desktop = make("QuickAccess");
    EXPECT_EQ(ORVAFINDNORTONDESKTOP(), desktop) << "the desktop's own class comes first";
    const HWND progman = make("Progman");
    const HWND cps = make("CPS2_DesktopControler");
    EXPECT_EQ(ORVAFINDPROGRAMMANAGER(), progman);
    EXPECT_EQ(ORVAFINDPCTOOLSDESKTOP(), cps);
    for (HWND w : {fileManagerDesktop, desktop, progman, cps})
        DestroyWindow(w);
}

}  // namespace

}  // namespace orva::test
