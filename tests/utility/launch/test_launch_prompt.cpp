// The parameter prompt: its remembered choices, what OK, Ignore and Cancel do to the item, and the
// parameters a launch gets from it.
#include <filesystem>

#include "dialog_driver.h"
#include "launch_test.h"

namespace orva::test {

namespace {

ORVALAUNCHINPUTREQUEST requestFor(TAGORVALAUNCH& record) {
    ORVALAUNCHINPUTREQUEST request{};
    request.size = sizeof(request);
    request.record = &record;
    return request;
}

TAGORVALAUNCH itemWithChoices() {
    TAGORVALAUNCH record = makeRecord("C:\\NOWHERE\\GONE.EXE", "", "", "Build the project");
    setSelections(record, {"all", "Clean", "docs"});
    return record;
}

}  // namespace

using LaunchPromptTest = LaunchTest;

TEST_F(LaunchPromptTest, ShowsTheRememberedChoicesAndMovesTheChosenOneFirst) {
    DialogDriver dialogs;
    std::string shown;
    dialogs.onDialog("Select Parameters")
        .inspect([&](HWND dialog) {
            char text[260] = "";
            GetDlgItemText(dialog, ORVALAUNCHINPUT_DESCRIPTION, text, sizeof(text));
            shown = text;
            const HWND choices = GetDlgItem(dialog, ORVALAUNCHINPUT_CHOICES);
            EXPECT_EQ(SendMessage(choices, CB_GETCOUNT, 0, 0), 3);
            GetWindowText(choices, text, sizeof(text));
            EXPECT_STREQ(text, "all");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, ORVALAUNCHINPUT_HELP)));
            const std::filesystem::path output(ORVA_LAUNCH_TEST_OUTPUT);
            EXPECT_TRUE(driver().saveScreen(output / "launch_prompt.png"));
            SendMessage(choices, CB_SHOWDROPDOWN, TRUE, 0);
            driver().runUntilIdle();
            EXPECT_TRUE(driver().saveScreen(output / "launch_prompt_choices.png"));
            SendMessage(choices, CB_SHOWDROPDOWN, FALSE, 0);
        })
        .setText(ORVALAUNCHINPUT_CHOICES, "CLEAN")
        .pressButton(IDOK);
    TAGORVALAUNCH record = itemWithChoices();
    ORVALAUNCHINPUTREQUEST request = requestFor(record);
    EXPECT_EQ(ORVALAUNCHINPUTDIALOGBOX(&request), 1);
    EXPECT_TRUE(dialogs.failures().empty()) << dialogs.failures().front();
    EXPECT_EQ(shown, "Build the project");
    EXPECT_EQ(selectionsOf(record), (std::vector<std::string>{"CLEAN", "all", "docs"}));
    EXPECT_TRUE(record.flags & ORVALF_PROMPTED);
}

TEST_F(LaunchPromptTest, IgnoreAndCancelLeaveTheItemAlone) {
    const struct {
        const char* button;
        int result;
    } cases[] = {{"&Ignore", 1}, {"Cancel", 0}};
    DialogDriver dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs.onDialog("Select Parameters").setText(ORVALAUNCHINPUT_CHOICES, "new").pressButton(c.button);
        TAGORVALAUNCH record = itemWithChoices();
        ORVALAUNCHINPUTREQUEST request = requestFor(record);
        EXPECT_EQ(ORVALAUNCHINPUTDIALOGBOX(&request), c.result);
        EXPECT_EQ(selectionsOf(record), (std::vector<std::string>{"all", "Clean", "docs"}));
        EXPECT_FALSE(record.flags & ORVALF_PROMPTED);
    }
}

TEST_F(LaunchPromptTest, OldChoicesThatNoLongerFitDropOut) {
    DialogDriver dialogs;
    const std::string longChoice(250, 'x');
    dialogs.onDialog("Select Parameters").setText(ORVALAUNCHINPUT_CHOICES, longChoice).pressButton(IDOK);
    TAGORVALAUNCH record = itemWithChoices();
    ORVALAUNCHINPUTREQUEST request = requestFor(record);
    EXPECT_EQ(ORVALAUNCHINPUTDIALOGBOX(&request), 1);
    EXPECT_EQ(selectionsOf(record), (std::vector<std::string>{longChoice, "all"}));
}

TEST_F(LaunchPromptTest, BadRequestsAreRefused) {
    TAGORVALAUNCH record = itemWithChoices();
    ORVALAUNCHINPUTREQUEST wrongSize = requestFor(record);
    wrongSize.size = 20 + 1;
    ORVALAUNCHINPUTREQUEST reserved = requestFor(record);
    reserved.reserved2 = 1;
    TAGORVALAUNCH badRecord = record;
    badRecord.reserved = 1;
    ORVALAUNCHINPUTREQUEST badItem = requestFor(badRecord);
    for (ORVALAUNCHINPUTREQUEST* bad : {&wrongSize, &reserved, &badItem})
        EXPECT_EQ(ORVALAUNCHINPUTDIALOGBOX(bad), -1);
    EXPECT_EQ(ORVALAUNCHINPUTDIALOGBOX(nullptr), -1);
}

TEST_F(LaunchPromptTest, ALaunchAppendsTheChosenParametersAndKeepsTheChoices) {
    DialogDriver dialogs;
    dialogs.onDialog("Select Parameters").setText(ORVALAUNCHINPUT_CHOICES, "c:\\b.txt").pressButton(IDOK);
    dialogs.onDialog("Select Parameters").pressButton("&Ignore");
    dialogs.onDialog("Select Parameters").pressButton("Cancel");
    TAGORVALAUNCH record = makeRecord("notepad.exe", "/a");
    record.flags = ORVALF_PROMPT;
    setSelections(record, {"c:\\a.txt"});
    const UINT result = ORVALAUNCH(&record, 0, nullptr, 0);
    ASSERT_GT(result, 32u);
    settle();
    const std::vector<HWND> windows = windowsOfInstance(HINSTANCE(result));
    ASSERT_FALSE(windows.empty());
    char parameters[260] = "";
    ORVAGETWINDOWCOMMAND(windows.front(), nullptr, 0, parameters, sizeof(parameters));
    EXPECT_STREQ(parameters, "/a c:\\b.txt");
    EXPECT_EQ(selectionsOf(record), (std::vector<std::string>{"c:\\b.txt", "c:\\a.txt"}));
    EXPECT_TRUE(record.flags & ORVALF_PROMPTED);

    // Ignore on the next launch appends nothing, though the item still carries the earlier mark.
    const UINT second = ORVALAUNCH(&record, 0, nullptr, 0);
    ASSERT_GT(second, 32u);
    settle();
    const std::vector<HWND> secondWindows = windowsOfInstance(HINSTANCE(second));
    ASSERT_FALSE(secondWindows.empty());
    ORVAGETWINDOWCOMMAND(secondWindows.front(), nullptr, 0, parameters, sizeof(parameters));
    EXPECT_STREQ(parameters, "/a");

    EXPECT_EQ(ORVALAUNCH(&record, 0, nullptr, 0), 0u);
    EXPECT_TRUE(dialogs.failures().empty());
}

}  // namespace orva::test
