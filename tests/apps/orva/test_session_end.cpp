// Ending a session, or a task, in the middle of something modal: Notepad's file dialogs, a message box, an
// open menu and a button held on a caption. Every way of ending must leave no window behind whose procedure
// still points at a frame of the task's stack (the sanitizer build reports any such use).
#include <windows.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "desk.h"
#include "script.h"
#include "session_test.h"

namespace {

using orva::app::Desk;

// Something modal in progress in Notepad, as a script line or two put it there.
struct ModalState {
    const char* name;
    std::vector<std::string> script;
    // A window of the state that must exist once the script ran ("#32770" for a dialog box), or null.
    const char* window;
};

const ModalState kStates[] = {
    {"OpenDialog", {"start NOTEPAD.EXE", "menu File Open..."}, "#32770"},
    {"SaveAsDialog", {"start NOTEPAD.EXE", "menu File \"Save As...\""}, "#32770"},
    {"MessageBox", {"start NOTEPAD.EXE", "type unsaved", "menu File New"}, "#32770"},
    {"NestedMessageBox",
     {"start NOTEPAD.EXE", "menu File Open...", "type \"no such file.txt\"", "key Enter"},
     "#32770"},
    {"OpenMenu", {"start NOTEPAD.EXE", "key Alt+F"}, "#32768"},
    {"CaptionHeld", {"start NOTEPAD.EXE"}, nullptr},
};

enum class Ending { SessionClosed, ExitWindows, TaskKilled };

class SessionEnd : public orva::test::SessionTest,
                   public testing::WithParamInterface<std::tuple<ModalState, Ending>> {
  protected:
    void TearDown() override {
        desk_.reset();
        SessionTest::TearDown();
    }

    // Runs the state's script, then, for the held caption, presses the button on Notepad's caption and
    // keeps it down.
    void enterState(const ModalState& state) {
        std::string text;
        for (const std::string& line : state.script)
            text += line + "\n";
        std::vector<orva::app::ScriptCommand> commands;
        orva::app::ScriptError error;
        ASSERT_TRUE(orva::app::parseScript(text, commands, error)) << error.message;
        desk_ = Desk::attach(session());
        testing::internal::CaptureStderr();
        const int result = orva::app::runScript(*desk_, commands, state.name);
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(result, 0) << errors;
        notepad_ = FindWindow("Notepad", nullptr);
        ASSERT_TRUE(notepad_);
        if (state.window) {
            ASSERT_TRUE(desk_->findWindow(state.window)) << state.name;
        } else {
            RECT r;
            GetWindowRect(notepad_, &r);
            desk_->mouseButton(orva::user::MouseButton::Left, true, r.left + 40,
                               r.top + GetSystemMetrics(SM_CYFRAME) + 4);
        }
    }

    std::unique_ptr<Desk> desk_;
    HWND notepad_{};
};

// Ends Notepad's task from inside it, the way a fault in the program would: a timer of its own window
// runs the exit on its stack, below whatever modal loop dispatched the timer.
void CALLBACK endTheTask(HWND, UINT, UINT, DWORD) {
    orva::kernel::Session::current()->scheduler().exitCurrent(1);
}

TEST_P(SessionEnd, LeavesNothingBehind) {
    const auto& [state, ending] = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterState(state));
    switch (ending) {
        case Ending::SessionClosed:
            // The end of a script and a closed desktop window both close the session this way.
            desk_.reset();
            reopenSession([](const std::filesystem::path&) {});
            EXPECT_FALSE(FindWindow("Notepad", nullptr));
            break;
        case Ending::ExitWindows:
            // From a task of its own, as Program Manager asks: Notepad may answer with a box of its own.
            startTask("exit", [] { return int(ExitWindows(0, 0)); });
            desk_->runUntilIdle();
            desk_.reset();
            reopenSession([](const std::filesystem::path&) {});
            break;
        case Ending::TaskKilled: {
            ASSERT_TRUE(SetTimer(notepad_, 77, 10, endTheTask));
            desk_->advance(50);
            EXPECT_FALSE(IsWindow(notepad_));
            EXPECT_FALSE(desk_->findWindow("#32770"));
            EXPECT_FALSE(desk_->findWindow("#32768"));
            EXPECT_EQ(GetCapture(), HWND());
            // The session goes on: a new Notepad opens its menus and dialogs as the first did.
            std::string error;
            ASSERT_TRUE(desk_->start("NOTEPAD.EXE", "", error)) << error;
            desk_->runUntilIdle();
            const HWND again = FindWindow("Notepad", nullptr);
            ASSERT_TRUE(again);
            desk_->pressKey('F', orva::app::Alt);
            EXPECT_TRUE(desk_->findWindow("#32768"));
            desk_->pressKey(VK_ESCAPE, 0);
            desk_->pressKey(VK_ESCAPE, 0);
            EXPECT_FALSE(desk_->findWindow("#32768"));
            break;
        }
    }
}

using Case = std::tuple<ModalState, Ending>;

std::string caseName(const testing::TestParamInfo<Case>& info) {
    static const char* const kEndings[] = {"SessionClosed", "ExitWindows", "TaskKilled"};
    return std::string(std::get<0>(info.param).name) + "_" + kEndings[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryModalStateAndEnding, SessionEnd,
                         testing::Combine(testing::ValuesIn(kStates),
                                          testing::Values(Ending::SessionClosed, Ending::ExitWindows,
                                                          Ending::TaskKilled)),
                         caseName);

}  // namespace
