// The launch engine: the command built from a record, the length limit, show commands chosen by the
// keyboard, a running copy brought forward, typed command lines and the program that opens a file.
#include <string>

#include "launch_test.h"
#include "msgbox_driver.h"

namespace orva::test {

namespace {

std::string parametersOf(HWND window) {
    char parameters[260] = "";
    ORVAGETWINDOWCOMMAND(window, nullptr, 0, parameters, sizeof(parameters));
    return parameters;
}

}  // namespace

class LaunchEngineTest : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        boxes.listen();
    }

    // Launches the record and gives the first window of the started instance (0 when none started).
    HWND launchAndFindWindow(TAGORVALAUNCH& record) {
        const UINT result = ORVALAUNCH(&record, 0, nullptr, 0);
        EXPECT_GT(result, 32u);
        settle();
        const std::vector<HWND> windows = windowsOfInstance(HINSTANCE(result));
        return windows.empty() ? HWND(0) : windows.front();
    }
    size_t windowCount(const std::string& className) { return driver().windowsOfClass(className).size(); }

    MessageBoxDriver boxes;
};

TEST_F(LaunchEngineTest, ApplicationAndParametersMustStayBelow254Characters) {
    const std::string application = "C:\\" + std::string(193, 'A') + ".EXE";
    ASSERT_EQ(application.size(), 200u);
    TAGORVALAUNCH tooLong = makeRecord(application, std::string(54, 'p'));
    tooLong.flags = ORVALF_REPORTERRORS;
    EXPECT_EQ(ORVALAUNCH(&tooLong, 0, nullptr, 0), 0u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Unable to launch application.  The application name with its parameters is too long.");
    EXPECT_EQ(boxes.shown()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));

    TAGORVALAUNCH fits = makeRecord(application, std::string(53, 'p'));
    const UINT tried = ORVALAUNCH(&fits, 0, nullptr, 0);  // the shell was asked and found no such file
    EXPECT_NE(tried, 0u);
    EXPECT_LE(tried, 32u);
    TAGORVALAUNCH quiet = tooLong;
    quiet.flags = 0;
    EXPECT_EQ(ORVALAUNCH(&quiet, 0, nullptr, 0), 0u);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(LaunchEngineTest, BadRecordsStartNothing) {
    TAGORVALAUNCH badFlags = makeRecord("NOTEPAD.EXE");
    badFlags.flags = 0x80;
    TAGORVALAUNCH badSize = makeRecord("NOTEPAD.EXE");
    badSize.size = 0;
    for (TAGORVALAUNCH* bad : {&badFlags, &badSize})
        EXPECT_EQ(ORVALAUNCH(bad, 0, nullptr, 0), 0u);
    EXPECT_EQ(ORVALAUNCH(nullptr, 0, nullptr, 0), 0u);
    settle();
    EXPECT_EQ(windowCount("Notepad"), 0u);
}

TEST_F(LaunchEngineTest, AnApplicationFieldCarriesItsOwnParameters) {
    TAGORVALAUNCH record = makeRecord("  notepad.exe readme.txt ", "  /p ");
    const HWND window = launchAndFindWindow(record);
    ASSERT_TRUE(window);
    EXPECT_EQ(parametersOf(window), "readme.txt /p");
}

TEST_F(LaunchEngineTest, ShowCommandMinusOneFollowsShiftAndCtrl) {
    const struct {
        const char* held;
        std::vector<BYTE> keys;
        bool iconic;
        bool zoomed;
    } cases[] = {
        {"nothing", {}, false, false},
        {"Shift", {VK_SHIFT}, true, false},
        {"Ctrl", {VK_CONTROL}, false, true},
        {"Shift and Ctrl", {VK_SHIFT, VK_CONTROL}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        for (BYTE key : c.keys)
            driver().keyDown(key);
        TAGORVALAUNCH record = makeRecord("NOTEPAD.EXE");
        record.showCommand = -1;
        const HWND window = launchAndFindWindow(record);
        for (BYTE key : c.keys)
            driver().keyUp(key);
        ASSERT_TRUE(window);
        EXPECT_EQ(IsIconic(window) != 0, c.iconic);
        EXPECT_EQ(IsZoomed(window) != 0, c.zoomed);
        if (c.iconic) {
            EXPECT_NE(GetActiveWindow(), window);  // minimized without activation
        }
    }
}

TEST_F(LaunchEngineTest, TheWorkingDirectoryIsWhereTheProgramLooksFirst) {
    writeDriveFile("WORK\\NOTES.TXT", "in work");
    TAGORVALAUNCH record = makeRecord("NOTES.TXT", "", "C:\\WORK\\");
    const HWND window = launchAndFindWindow(record);
    ASSERT_TRUE(window);
    char title[260] = "";
    GetWindowText(window, title, sizeof(title));
    EXPECT_STREQ(title, "Notepad - NOTES.TXT");
}

TEST_F(LaunchEngineTest, SwitchToRunningBringsTheCopyWithTheSameDocumentForward) {
    writeDriveFile("A.TXT", "a");
    writeDriveFile("B.TXT", "b");
    const HWND withA = startAndFindWindow("NOTEPAD.EXE c:\\a.txt");
    const HWND withB = startAndFindWindow("NOTEPAD.EXE C:\\B.TXT");
    ASSERT_TRUE(withA && withB);
    ASSERT_EQ(windowCount("Notepad"), 2u);

    TAGORVALAUNCH record = makeRecord("notepad.exe", "C:\\A.TXT");
    record.flags = ORVALF_SWITCHTORUNNING;
    const UINT result = ORVALAUNCH(&record, 0, nullptr, 0);
    settle();
    EXPECT_EQ(result, UINT(GetWindowWord(withA, GWW_HINSTANCE)));
    EXPECT_EQ(GetActiveWindow(), withA);
    EXPECT_EQ(windowCount("Notepad"), 2u);

    writeDriveFile("C.TXT", "c");
    TAGORVALAUNCH other = makeRecord("notepad.exe", "c:\\c.txt");
    other.flags = ORVALF_SWITCHTORUNNING;
    const UINT started = ORVALAUNCH(&other, 0, nullptr, 0);
    settle();
    EXPECT_GT(started, 32u);
    EXPECT_NE(started, result);
    EXPECT_NE(started, UINT(GetWindowWord(withB, GWW_HINSTANCE)));
    EXPECT_EQ(windowCount("Notepad"), 3u);
}

TEST_F(LaunchEngineTest, StartErrorsAreShownOnlyWhenTheItemAsksForIt) {
    TAGORVALAUNCH quiet = makeRecord("C:\\NOWHERE\\GONE.EXE");
    EXPECT_EQ(ORVALAUNCH(&quiet, 0, nullptr, 0), UINT(SE_ERR_PNF));
    EXPECT_TRUE(boxes.shown().empty());
    TAGORVALAUNCH reporting = quiet;
    reporting.flags = ORVALF_REPORTERRORS;
    EXPECT_EQ(ORVALAUNCH(&reporting, 0, nullptr, 0), UINT(SE_ERR_PNF));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "C:\\NOWHERE\\GONE.EXE");
}

TEST_F(LaunchEngineTest, ACommandLineFallsBackToTheDefaultApplication) {
    writeDriveFile("WINDOWS\\README", "no extension");
    const UINT result = ORVACOMMANDLINE(0, "readme this", nullptr, FALSE, 0);
    ASSERT_GT(result, 32u);
    settle();
    const std::vector<HWND> windows = windowsOfInstance(HINSTANCE(result));
    ASSERT_FALSE(windows.empty());
    char program[260] = "";
    char parameters[260] = "";
    ORVAGETWINDOWCOMMAND(windows.front(), program, sizeof(program), parameters, sizeof(parameters));
    EXPECT_STREQ(program, "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_STREQ(parameters, "readme.  this");
}

TEST_F(LaunchEngineTest, ACommandLineStartsItsProgramOrSaysWhatIsMissing) {
    writeDriveFile("A.TXT", "a");
    const UINT result = ORVACOMMANDLINE(0, "  notepad c:\\a.txt", nullptr, FALSE, SW_SHOWNORMAL);
    ASSERT_GT(result, 32u);
    settle();
    const std::vector<HWND> windows = windowsOfInstance(HINSTANCE(result));
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(parametersOf(windows.front()), "c:\\a.txt");

    EXPECT_EQ(ORVACOMMANDLINE(0, "nothere.exe x", nullptr, FALSE, 0), 0u);
    EXPECT_EQ(ORVACOMMANDLINE(0, "nothere.txt", nullptr, FALSE, 0), 0u);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Application not found!");
    EXPECT_EQ(boxes.shown()[0].caption, "nothere.exe");
    EXPECT_EQ(boxes.shown()[1].text, "File not found!");
    EXPECT_EQ(boxes.shown()[1].caption, "nothere.txt");
}

TEST_F(LaunchEngineTest, TheAssociatedProgramComesFromTheShellTheExtensionsOrTheDefault) {
    writeDriveFile("DATA.XYZ", "x");
    WriteProfileString("Extensions", "abc", "write.exe ^.abc");
    const struct {
        const char* file;
        const char* program;
    } cases[] = {
        {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"C:\\DATA.XYZ", "NOTEPAD.EXE"},
        {"C:\\MISSING.ABC", "write.exe"},
        {"C:\\NOEXT", "NOTEPAD.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char result[260] = "";
        EXPECT_EQ(ORVAGETASSOCIATEDAPP(c.file, result), int(strlen(c.program)));
        EXPECT_STREQ(result, c.program);
    }
}

}  // namespace orva::test
