// The "Shell"/"AppProperties" conversation of started programs, with TESTPROG as the program that asks.
#include <cstdio>

#include "launch_test.h"

namespace orva::test {

namespace {

std::string logValue(UINT instance, const char* key) {
    char value[256] = "";
    GetPrivateProfileString(std::to_string(instance).c_str(), key, "(missing)", value, sizeof(value),
                            "TESTPROG.LOG");
    return value;
}

class ShellPropertiesTest : public LaunchTest {
  protected:
    // Starts TESTPROG through the launch engine with these options; its instance.
    UINT launch(const std::string& options, const std::string& description = "&Notes && Ed&itor") {
        TAGORVALAUNCH record = makeRecord("TESTPROG.EXE", options, "C:\\WINDOWS", description);
        const UINT instance = ORVALAUNCH(&record, 0, nullptr, 0);
        EXPECT_GT(instance, 32u);
        settle();
        return instance;
    }
    size_t propertiesWindows() { return driver().windowsOfClass("ORVA2SHELLPROPERTIES").size(); }
};

TEST_F(ShellPropertiesTest, TheStartedProgramLearnsItsDescriptionAndDirectory) {
    const UINT instance = launch("/ask /items=GetDescription,GetWorkingDir,GetName");
    EXPECT_NE(logValue(instance, "Server"), "none");
    EXPECT_EQ(logValue(instance, "GetDescription"), "Notes  Editor");
    EXPECT_EQ(logValue(instance, "GetWorkingDir"), "C:\\WINDOWS");
    // An item the conversation does not know is refused without ending it.
    EXPECT_EQ(logValue(instance, "GetName"), "NACK");
    EXPECT_EQ(logValue(instance, "Terminated"), "(missing)");
    EXPECT_EQ(logValue(instance, "Done"), "1");
    // The program's terminate ends the window.
    EXPECT_EQ(propertiesWindows(), 0u);
}

TEST_F(ShellPropertiesTest, TheStartedProgramLearnsItsIcon) {
    ORVAICONMETRICS m{};
    ASSERT_TRUE(ORVAGETICONMETRICS(&m));
    const UINT instance = launch("/ask /items=GetIcon");
    char expected[96];
    std::snprintf(expected, sizeof(expected), "%ux%u planes %u bpp %u and %u xor %u", m.width, m.height,
                  m.planes, m.bitsPerPixel, m.maskSize, m.imageSize);
    EXPECT_EQ(logValue(instance, "GetIcon"), expected);
    EXPECT_EQ(logValue(instance, "Terminated"), "(missing)");
    EXPECT_EQ(logValue(instance, "Done"), "1");
}

TEST_F(ShellPropertiesTest, ARequestWithAnotherInstanceIsRefused) {
    const UINT instance = launch("/ask /format=1 /items=GetDescription");
    EXPECT_NE(logValue(instance, "Server"), "none");
    EXPECT_EQ(logValue(instance, "GetDescription"), "NACK");
}

TEST_F(ShellPropertiesTest, OnlyTheStartedProgramIsAnswered) {
    launch("");  // does not ask; its window waits
    ASSERT_EQ(propertiesWindows(), 1u);
    const UINT other = WinExec("TESTPROG.EXE /ask /items=GetDescription", SW_SHOWNORMAL);
    ASSERT_GT(other, 32u);
    settle();
    EXPECT_EQ(logValue(other, "Server"), "none");
}

TEST_F(ShellPropertiesTest, AnUnaskedWindowGoesAfterTenSeconds) {
    launch("");
    ASSERT_EQ(propertiesWindows(), 1u);
    ASSERT_TRUE(driver().advance(9000));
    EXPECT_EQ(propertiesWindows(), 1u);
    ASSERT_TRUE(driver().advance(1500));
    EXPECT_EQ(propertiesWindows(), 0u);
}

TEST_F(ShellPropertiesTest, AFailedStartLeavesNoWindow) {
    TAGORVALAUNCH record = makeRecord("NOSUCH.EXE");
    EXPECT_LE(ORVALAUNCH(&record, 0, nullptr, 0), 32u);
    EXPECT_EQ(propertiesWindows(), 0u);
}

TEST_F(ShellPropertiesTest, ATaskThatStopsUsingTheLibraryTakesItsWindowsAlong) {
    ASSERT_TRUE(ORVADLLINITIALIZE());  // a second use by the same task keeps the library started
    launch("");
    ASSERT_EQ(propertiesWindows(), 1u);
    ORVADLLTERMINATE();
    EXPECT_EQ(propertiesWindows(), 0u);
}

}  // namespace

}  // namespace orva::test
