// The settings table: defaults from the library's resource, values read once from ORVA.INI and cached,
// writes only on change, and the refusal of bad indexes and of entries of the other kind.
#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "../../../utility/frame/settings.h"
#include "dos/profile_test.h"
#include "msgbox_driver.h"
#include "session_test.h"
#include "user/user_internal.h"

namespace {

namespace profile_test = orva::kernel::profile_test;

// Uses the settings table by index through its public functions and counts the accesses to
// ORVA.INI, so that caching and suppressed writes show as accesses that do not happen. The core
// library starts before ORVA2 is loaded and stops after it is freed, and the counts are reset once
// both are up. Values stay cached while ORVA2 is loaded, so a test that needs other file contents
// at the start begins a new session. Reading the file directly through fileValue counts as a read
// too.
constexpr const char* kIniFile = "C:\\WINDOWS\\ORVA.INI";

class Settings : public orva::test::SessionTest {
  protected:
    // The reset comes last, so that accesses made while the libraries start are not counted.
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_TRUE(ORVACOREDLLINITIALIZE());
        library_ = LoadLibrary("ORVA2");
        ASSERT_GT(WORD(library_), 32);
        profile_test::resetProfileCounts();
    }
    // The check on the handle keeps a failed load, which gives 32 or less, from being freed.
    void TearDown() override {
        if (WORD(library_) > 32) FreeLibrary(library_);
        ORVACOREDLLTERMINATE();
        SessionTest::TearDown();
    }
    // Starts the session again with ORVA.INI holding `contents`.
    void withIniFile(const std::string& contents) {
        TearDown();
        // Calls the base class and not this fixture's SetUp, because the file has to be written
        // after the session exists but before ORVA2 is loaded.
        SessionTest::SetUp();
        writeDriveFile("WINDOWS\\ORVA.INI", contents);
        ASSERT_TRUE(ORVACOREDLLINITIALIZE());
        library_ = LoadLibrary("ORVA2");
        ASSERT_GT(WORD(library_), 32);
        profile_test::resetProfileCounts();
    }
    static std::string fileValue(const char* section, const char* key) {
        char value[256] = "";
        // The marker tells an absent key from one with an empty value.
        GetPrivateProfileString(section, key, "<missing>", value, sizeof(value), kIniFile);
        return value;
    }
    static std::string text(int index) {
        // Filled beforehand, so a getter that left the buffer alone would show up as "junk".
        char buffer[256] = "junk";
        ORVAINIGETSTRING(index, buffer, sizeof(buffer));
        return buffer;
    }
    static int reads() { return profile_test::profileCounts(kIniFile).reads; }
    static int writes() { return profile_test::profileCounts(kIniFile).writes; }

    HINSTANCE library_ = 0;
};

TEST_F(Settings, DefaultsOfAnEmptyFile) {
    const std::pair<int, LONG> numbers[] = {{1, 0},    {2, 1},    {7, 30}, {29, 8}, {46, 30}, {49, 3},
                                            {53, 300}, {59, 169}, {70, 1}, {82, 1}, {83, 0}};
    for (auto [index, value] : numbers)
        EXPECT_EQ(ORVAINIGETLONG(index), value) << index;
    const std::pair<int, const char*> texts[] = {{0, "ORVATASK.CLI"},
                                                 {10, ""},
                                                 {20, "*.*"},
                                                 {52, "NOTEPAD.EXE"},
                                                 {60, "CONTROL.EXE"},
                                                 {74, "QuickAccess"},
                                                 {78, "NFMWClass"},
                                                 {79, "Quick Access"},
                                                 {76, ""}};
    for (auto [index, value] : texts)
        EXPECT_EQ(text(index), value) << index;
    EXPECT_TRUE(ORVAINIGETBOOL(51));
    EXPECT_EQ(fileValue("ORVA", "Ask on Exit"), "<missing>") << "reading writes nothing";
}

TEST_F(Settings, AnEntryIsReadFromTheFileOnce) {
    EXPECT_EQ(ORVAINIGETLONG(46), 30);
    EXPECT_EQ(ORVAINIGETINT(46), 30);
    EXPECT_TRUE(ORVAINIGETBOOL(46));
    // The long, int and flag getters share one cached value, so three calls cost one read. The
    // second entry below adds one more, and its default is cached like a value from the file.
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(text(52), "NOTEPAD.EXE");
    EXPECT_EQ(text(52), "NOTEPAD.EXE");
    EXPECT_EQ(reads(), 2);
}

TEST_F(Settings, ValuesComeFromTheFileAndStayCachedWhenItChanges) {
    withIniFile(
        "[ORVA Screen Saver]\r\nTimeout(minutes)=12\r\n[ORVA]\r\nDefault Application=WRITE.EXE\r\n"
        "Ask on Exit=No\r\nTaskTimer=-70000\r\n");
    EXPECT_EQ(ORVAINIGETLONG(46), 12);
    EXPECT_EQ(text(52), "WRITE.EXE");
    EXPECT_FALSE(ORVAINIGETBOOL(51));
    // -70000 is 0xFFFEEE90; its low 16 bits, 0xEE90, make -4464 for the int getter.
    EXPECT_EQ(ORVAINIGETLONG(53), -70000);
    EXPECT_EQ(ORVAINIGETINT(53), SHORT(-70000)) << "the low 16 bits, sign-extended";
    // Goes past the table straight to the file, so the cached 12 must remain.
    WritePrivateProfileString("ORVA Screen Saver", "Timeout(minutes)", "99", kIniFile);
    EXPECT_EQ(ORVAINIGETLONG(46), 12);
}

TEST_F(Settings, WritesReachTheFileOnlyOnChange) {
    EXPECT_TRUE(ORVAINIWRITELONG(7, 30));  // the default, but never used yet: written
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(fileValue("ORVA Task Manager", "MaxCLI"), "30");

    EXPECT_TRUE(ORVAINIWRITELONG(46, 10));
    EXPECT_TRUE(ORVAINIWRITELONG(46, 10));
    // The second write of 10 equals the cached value and does not reach the file.
    EXPECT_EQ(writes(), 2);
    EXPECT_EQ(ORVAINIGETLONG(46), 10);
    // Writing entry 46 also filled its cache, so getting it needed no read.
    EXPECT_EQ(reads(), 1) << "only fileValue above read the file";

    // A non-zero value is stored as the flag "Yes", so writing 1 afterwards changes nothing.
    EXPECT_TRUE(ORVAINIWRITEBOOL(51, 7));
    EXPECT_EQ(fileValue("ORVA", "Ask on Exit"), "Yes");
    EXPECT_TRUE(ORVAINIWRITEBOOL(51, 1));  // the same flag
    EXPECT_TRUE(ORVAINIWRITEBOOL(51, 0));
    EXPECT_EQ(fileValue("ORVA", "Ask on Exit"), "No");
    EXPECT_EQ(ORVAINIGETLONG(51), 0);

    EXPECT_TRUE(ORVAINIWRITEINT(29, -2));
    EXPECT_EQ(ORVAINIGETLONG(29), -2);
    EXPECT_EQ(fileValue("Quick Tools", "Tabs"), "-2");
}

TEST_F(Settings, TextWritesCompareWithTheCachedText) {
    struct Step {
        const char* text;
        bool written;
    };
    // Entry 22 has an empty default.
    const Step steps[] = {{"", true},      {"", false},    {"word", true},
                          {"word", false}, {"WORD", true}, {"", true}};
    // The expected totals run 1, 1, 2, 2, 3, 4. The first empty text is written because the entry
    // has not been used yet, and "WORD" after "word" because case counts.
    int expectedWrites = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        EXPECT_TRUE(ORVAINIWRITESTRING(22, step.text));
        expectedWrites += step.written;
        EXPECT_EQ(writes(), expectedWrites);
        EXPECT_EQ(text(22), step.text);
        EXPECT_EQ(fileValue("Quick Tools", "Search Text"), step.text);
    }
    // This read puts the empty default in the cache, which is why the next write is no change,
    // unlike the first write to entry 22.
    EXPECT_EQ(text(10), "");
    EXPECT_TRUE(ORVAINIWRITESTRING(10, ""));  // already empty after the read
    EXPECT_EQ(writes(), expectedWrites);
    EXPECT_FALSE(ORVAINIWRITESTRING(10, nullptr));

    EXPECT_TRUE(_ORVAINIWRITEFORMAT(25, "%s\\%d", "C:", 42));
    EXPECT_EQ(text(25), "C:\\42");
    EXPECT_EQ(fileValue("Quick Tools", "FileMgr Target"), "C:\\42");
    EXPECT_FALSE(_ORVAINIWRITEFORMAT(25, nullptr));
}

TEST_F(Settings, ShortBuffersGetATerminatedPrefix) {
    char buffer[4] = "xyz";
    // Four bytes hold three characters and the terminator, which the result does not count. With
    // one byte there is room for the terminator alone.
    EXPECT_EQ(ORVAINIGETSTRING(52, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "NOT");
    EXPECT_EQ(ORVAINIGETSTRING(52, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ORVAINIGETSTRING(52, buffer, 0), 0);
    EXPECT_EQ(ORVAINIGETSTRING(52, nullptr, 10), 0);
}

TEST_F(Settings, BadIndexesAndTheOtherKindGiveZero) {
    // Covers both ends of the table and the gap at 67 to 69, which lies between entries that work,
    // such as 60 and 70.
    for (int index : {-1, 67, 68, 69, 84, 1000}) {
        SCOPED_TRACE(index);
        char buffer[8] = "junk";
        EXPECT_EQ(ORVAINIGETLONG(index), 0);
        EXPECT_EQ(ORVAINIGETINT(index), 0);
        EXPECT_FALSE(ORVAINIGETBOOL(index));
        EXPECT_EQ(ORVAINIGETSTRING(index, buffer, sizeof(buffer)), 0);
        EXPECT_STREQ(buffer, "");
        EXPECT_FALSE(ORVAINIWRITELONG(index, 1));
        EXPECT_FALSE(ORVAINIWRITEINT(index, 1));
        EXPECT_FALSE(ORVAINIWRITEBOOL(index, 1));
        EXPECT_FALSE(ORVAINIWRITESTRING(index, "x"));
        EXPECT_FALSE(_ORVAINIWRITEFORMAT(index, "x"));
    }
    char buffer[8] = "junk";
    EXPECT_EQ(ORVAINIGETLONG(0), 0) << "a text entry";
    EXPECT_FALSE(ORVAINIGETBOOL(0));
    EXPECT_FALSE(ORVAINIWRITELONG(0, 1));
    EXPECT_FALSE(ORVAINIWRITEBOOL(0, 1));
    EXPECT_EQ(ORVAINIGETSTRING(46, buffer, sizeof(buffer)), 0) << "a numeric entry";
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(ORVAINIWRITESTRING(46, "5"));
    // None of the refused writes may have touched the file.
    EXPECT_EQ(writes(), 0);
}

TEST_F(Settings, EndingWindowsAsksOnlyWhenAskOnExitIsSet) {
    // Set by default: the question is asked, and Cancel ends nothing.
    orva::test::MessageBoxDriver boxes;
    // One answer is queued for each of the two questions that follow.
    boxes.pressButton(IDCANCEL);
    boxes.pressButton(IDCANCEL);
    EXPECT_FALSE(ORVAEXITWINDOWS(0));
    EXPECT_FALSE(ORVARESTARTWINDOWS(0));
    EXPECT_TRUE(orva::user::exitWindowsCalls().empty());
    EXPECT_EQ(boxes.shown().size(), 2u);
    boxes.pressButton(IDOK);
    ORVAEXITWINDOWS(0);
    EXPECT_EQ(orva::user::exitWindowsCalls(), (std::vector<UINT>{0})) << "OK ends Windows";

    ASSERT_TRUE(ORVAINIWRITEBOOL(51, FALSE));
    ORVAEXITWINDOWS(0);
    ORVARESTARTWINDOWS(0);
    // The first 0 is from the confirmed exit; the other two calls went through without a question.
    EXPECT_EQ(orva::user::exitWindowsCalls(), (std::vector<UINT>{0, 0, EW_RESTARTWINDOWS}));
    EXPECT_EQ(boxes.shown().size(), 3u) << "no question once it is off";
    EXPECT_EQ(boxes.unanswered(), 0);
}

TEST_F(Settings, AStartAfterAStopRegistersTheWinIniCallbackAgain) {
    using orva::utility::settingsWinIniChange;
    ASSERT_TRUE(orva::utility::settingsStart());
    EXPECT_TRUE(HookTestIsWinIniCallback(&settingsWinIniChange));
    orva::utility::settingsStop();
    EXPECT_FALSE(HookTestIsWinIniCallback(&settingsWinIniChange));
    // Starting again must register the callback even though the table needs no second load.
    ASSERT_TRUE(orva::utility::settingsStart()) << "the table stays loaded";
    EXPECT_TRUE(HookTestIsWinIniCallback(&settingsWinIniChange));
    orva::utility::settingsStop();
}

TEST_F(Settings, TheWinIniCallbackRereadsTheCalendarSettingsOnlyForIntl) {
    using orva::utility::settingsWinIniChange;
    EXPECT_EQ(ORVAINIGETLONG(1), 0);
    char separator[8] = "";
    ORVADATEGETSEPARATOR(separator, sizeof(separator));
    const std::string before = separator;
    // The new separator is chosen to differ from the current one, so that a re-read is sure to
    // show.
    WriteProfileString("intl", "sDate", before == "-" ? "." : "-");
    const std::string changed = before == "-" ? "." : "-";
    // The callback is called directly, with the section name that a change of WIN.INI would bring.
    settingsWinIniChange(0, "windows");
    ORVADATEGETSEPARATOR(separator, sizeof(separator));
    EXPECT_EQ(separator, before) << "another section leaves the cached settings";
    settingsWinIniChange(0, reinterpret_cast<LPCSTR>(0x1234));  // an unreadable name counts as [intl]
    ORVADATEGETSEPARATOR(separator, sizeof(separator));
    EXPECT_EQ(separator, changed);
    WritePrivateProfileString("Arrange", "GridRows", "9", kIniFile);
    settingsWinIniChange(0, "intl");
    // Entry 37 had not been used before, so its value comes from the file now and is cached from
    // here on.
    EXPECT_EQ(ORVAINIGETLONG(37), 9) << "a first read after the change";
    WritePrivateProfileString("Arrange", "GridRows", "5", kIniFile);
    settingsWinIniChange(0, "intl");
    EXPECT_EQ(ORVAINIGETLONG(37), 9) << "entries are never re-read";
}

}  // namespace
