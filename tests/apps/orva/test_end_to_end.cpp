// End to end: the script of a user's first minutes on the desktop, run through the front end's script
// runner on a fresh session: Program Manager, a group opened, Notepad started from it, text typed, Notepad
// closed without saving. Every step's screen is saved as PNG in the test's directory.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "desk.h"
#include "script.h"
#include "session_test.h"

namespace {

class EndToEnd : public orva::test::SessionTest {
  protected:
    void TearDown() override {
        desk_.reset();
        SessionTest::TearDown();
    }

    int runScriptFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_FALSE(text.empty()) << file;
        std::vector<orva::app::ScriptCommand> commands;
        orva::app::ScriptError error;
        EXPECT_TRUE(orva::app::parseScript(text, commands, error)) << error.line << ": " << error.message;
        desk_ = orva::app::Desk::attach(session());
        return orva::app::runScript(*desk_, commands, file.filename().string());
    }

    std::unique_ptr<orva::app::Desk> desk_;
};

TEST_F(EndToEnd, ProgramManagerStartsNotepadWhichClosesWithoutSaving) {
    const std::filesystem::path shots[] = {"progman-1-desktop.png",      "progman-2-accessories.png",
                                           "progman-3-notepad.png",      "progman-4-typed.png",
                                           "progman-5-save-changes.png", "progman-6-closed.png"};
    for (const auto& shot : shots)
        std::filesystem::remove(shot);
    const auto windowsBefore = std::distance(std::filesystem::directory_iterator(driveC() / "WINDOWS"),
                                             std::filesystem::directory_iterator());

    testing::internal::CaptureStderr();
    const int result = runScriptFile(std::filesystem::path(ORVA_SCRIPTS_DIR) / "progman_notepad.orva");
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 0) << errors;

    // Notepad is gone, its text was not saved anywhere, and Program Manager is still there.
    EXPECT_FALSE(FindWindow("Notepad", nullptr));
    EXPECT_TRUE(FindWindow("Progman", nullptr));
    for (const auto& shot : shots) {
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(shot, error), 1000u) << shot;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(driveC() / "WINDOWS"),
                            std::filesystem::directory_iterator()),
              windowsBefore);
    EXPECT_FALSE(std::filesystem::exists(driveC() / "UNTITLED.TXT"));
}

// The demo of the front end's README runs to its end, which ends the session.
TEST_F(EndToEnd, TheDemoEndsWindows) {
    testing::internal::CaptureStderr();
    const int result = runScriptFile(std::filesystem::path(ORVA_DEMO_SCRIPT));
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 0) << errors;
    EXPECT_TRUE(desk_->ended());
    EXPECT_FALSE(FindWindow("Notepad", nullptr));
    EXPECT_FALSE(FindWindow("Clock", nullptr));
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size("demo-9-exit-windows.png", error), 1000u);
}

}  // namespace
