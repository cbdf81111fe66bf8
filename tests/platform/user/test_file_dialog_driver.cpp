// The dialog driver on dialogs of a test's own: each step reaches the dialog procedure as the notifications
// a user's input causes, a script waits while a message box of the dialog is up, a dialog left open after
// its script is closed and reported, and a dialog of another task is answered in that task.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "msgbox_driver.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// These ids tie the template, the procedure's switch and the scripts together. The missing-control
// test presses id 99, so no control may take that number.
constexpr int kName = 10, kLoud = 11, kChoices = 12, kAsk = 13, kColour = 14, kShade = 15;

// Neither the list box nor the combo boxes ask for sorting, so items keep the order in which the
// procedure adds them, and the tests count on that. LBS_NOTIFY is what makes the list box report
// selections and double clicks. The list box is 40 dialog units high, about five lines of text, so
// the last of its eight items starts out of view.
std::vector<BYTE> questionnaire() {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return dialogTemplate("Questions", 20, 20, 180, 100,
                          {
                              {6, 6, 100, 12, kName, child | WS_BORDER | ES_AUTOHSCROLL, 0x81, ""},
                              {6, 22, 100, 10, kLoud, child | BS_AUTOCHECKBOX, 0x80, "&Loud"},
                              {6, 36, 100, 40, kChoices,
                               child | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, 0x83, ""},
                              {120, 6, 50, 14, IDOK, child | BS_DEFPUSHBUTTON, 0x80, "OK"},
                              {120, 24, 50, 14, IDCANCEL, child, 0x80, "Cancel"},
                              {120, 42, 50, 14, kAsk, child, 0x80, "&Ask"},
                              {6, 80, 80, 60, kColour, child | CBS_DROPDOWN | WS_VSCROLL, 0x85, ""},
                              {90, 80, 80, 60, kShade, child | CBS_DROPDOWNLIST | WS_VSCROLL, 0x85, ""},
                          });
}

// Filled by questionnaireProc through the pointer that ask() passes. Events are appended as they
// happen, while the other results are read only when OK is pressed, so a cancelled dialog leaves
// them at their defaults.
struct Answers {
    std::vector<std::string> events;
    std::string name;
    bool loud = false;
    std::string choice;
    // -2 means never read; a combo box without a selection answers CB_ERR, which is -1.
    int colour = -2, shade = -2;
};

// Only WM_INITDIALOG brings the Answers pointer, so it is kept in a static for the commands that
// follow. Every dialog using this procedure shares that static, so only one questionnaire may be
// open at a time.
BOOL CALLBACK questionnaireProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static Answers* answers = nullptr;
    if (message == WM_INITDIALOG) {
        answers = reinterpret_cast<Answers*>(lParam);
        for (const char* item : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
            SendDlgItemMessage(dialog, kChoices, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        for (const char* item : {"red", "green", "blue"}) {
            SendDlgItemMessage(dialog, kColour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(dialog, kShade, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return TRUE;
    }
    if (message != WM_COMMAND || !answers) return FALSE;
    // WM_COMMAND comes in its 16-bit form here: wParam is the control id alone, and the
    // notification code sits in the high word of lParam.
    const WORD code = HIWORD(lParam);
    char text[64] = {};
    switch (wParam) {
        case kName:
            if (code == EN_CHANGE) answers->events.push_back("EN_CHANGE");
            return TRUE;
        case kLoud:
            if (code == BN_CLICKED) answers->events.push_back("BN_CLICKED");
            return TRUE;
        case kChoices:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
                // The notification doesn't say which item it concerns. The selection has already
                // changed by the time it arrives, so the current index gives the item, and its
                // text goes into the log after the code, as in "LBN_SELCHANGE two".
                const LRESULT index = SendDlgItemMessage(dialog, kChoices, LB_GETCURSEL, 0, 0);
                SendDlgItemMessage(dialog, kChoices, LB_GETTEXT, WPARAM(index),
                                   reinterpret_cast<LPARAM>(text));
                answers->events.push_back(std::string(code == LBN_DBLCLK ? "LBN_DBLCLK " : "LBN_SELCHANGE ") +
                                          text);
            }
            return TRUE;
        case kAsk:
            // MessageBox runs its own message loop, so this command doesn't return until the box
            // is answered. That is the situation in which a script has to hold back its next step.
            answers->events.push_back(MessageBox(dialog, "Sure?", "Questions", MB_YESNO) == IDYES ? "yes"
                                                                                                  : "no");
            return TRUE;
        case IDOK:
            GetDlgItemText(dialog, kName, text, sizeof text);
            answers->name = text;
            answers->loud = IsDlgButtonChecked(dialog, kLoud);
            GetDlgItemText(dialog, kChoices, text, sizeof text);
            answers->colour = int(SendDlgItemMessage(dialog, kColour, CB_GETCURSEL, 0, 0));
            answers->shade = int(SendDlgItemMessage(dialog, kShade, CB_GETCURSEL, 0, 0));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

// The dialog driver is held by pointer so that its life falls between the base SetUp and TearDown;
// a plain member would be built before the first and destroyed after the second.
class DialogDriverTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        dialogs_ = std::make_unique<DialogDriver>();
        boxes_.listen();
    }
    void TearDown() override {
        dialogs_.reset();
        UserTest::TearDown();
    }
    // The call is modal and returns the value given to EndDialog, so the script must be queued
    // beforehand. That also keeps the borrowed Answers and template alive for as long as the
    // dialog needs them.
    int ask(Answers& answers, HWND owner = 0) {
        return DialogBoxIndirectParam(0, template_.data(), owner, questionnaireProc,
                                      reinterpret_cast<LPARAM>(&answers));
    }
    DialogDriver& dialogs() { return *dialogs_; }
    MessageBoxDriver boxes_;

  private:
    std::unique_ptr<DialogDriver> dialogs_;
    std::vector<BYTE> template_ = questionnaire();
};

// Typing "Ada" gives three EN_CHANGE, one for each character, and the two check steps give a
// single BN_CLICKED. The double click is logged twice, first as a selection change from its first
// click, then as LBN_DBLCLK.
TEST_F(DialogDriverTest, EveryStepReachesTheProcedureAsTheUsersInputWould) {
    Answers answers;
    dialogs()
        .onDialog("Questions")
        .setText(kName, "Ada")
        .check(kLoud)
        .check(kLoud)  // already checked: no click
        .chooseItem(kChoices, "two")
        .doubleClickItem(kChoices, "eight")  // below the visible items: scrolled into view first
        .pressButton("OK");
    EXPECT_EQ(ask(answers), IDOK);
    EXPECT_EQ(answers.name, "Ada");
    EXPECT_TRUE(answers.loud);
    // What the list box sends after the double click's second release is its own affair.
    const std::vector<std::string> expected = {"EN_CHANGE",       "EN_CHANGE",         "EN_CHANGE",
                                               "BN_CLICKED",      "LBN_SELCHANGE two", "LBN_SELCHANGE eight",
                                               "LBN_DBLCLK eight"};
    // This has to be an ASSERT: the comparison below takes a range of expected.size() events,
    // which would run past the end of a shorter log.
    ASSERT_GE(answers.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(answers.events.begin(), answers.events.begin() + expected.size()),
              expected);
    EXPECT_TRUE(dialogs().failures().empty());
    ASSERT_EQ(dialogs().seen().size(), 1u);
    EXPECT_EQ(dialogs().seen()[0].caption, "Questions");
    EXPECT_EQ(dialogs().pending(), 0u);
}

TEST_F(DialogDriverTest, ComboBoxItemsAreChosenWithNothingSelectedBefore) {
    // A drop-down's edit takes Home for its caret, a drop-down list selects its first item with it.
    for (const char* item : {"red", "green", "blue"}) {
        Answers answers;
        dialogs().onDialog("Questions").chooseItem(kColour, item).chooseItem(kShade, item).pressButton("OK");
        EXPECT_EQ(ask(answers), IDOK);
        // The expected index is the item's place in the order of adding: red 0, green 1, blue 2.
        // Wrapping the literal in std::string compares the text, not the pointers.
        const int expected = item == std::string("red") ? 0 : item == std::string("green") ? 1 : 2;
        EXPECT_EQ(answers.colour, expected) << item;
        EXPECT_EQ(answers.shade, expected) << item;
        EXPECT_TRUE(dialogs().failures().empty());
    }
}

TEST_F(DialogDriverTest, AScriptWaitsForTheDialogsOwnMessageBox) {
    Answers answers;
    // The answer is queued before the dialog opens, because ask() doesn't return in between. IDNO
    // makes the procedure log "no".
    boxes_.pressButton(IDNO);
    dialogs().onDialog("Questions").pressButton(kAsk).pressButton(IDOK);
    EXPECT_EQ(ask(answers), IDOK);
    EXPECT_EQ(answers.events, (std::vector<std::string>{"no"}));
    ASSERT_EQ(boxes_.shown().size(), 1u);
    // The message box itself is not one of the driver's dialogs.
    EXPECT_EQ(dialogs().seen().size(), 1u);
}

TEST_F(DialogDriverTest, ADialogLeftOpenIsClosedAndReported) {
    Answers answers;
    dialogs().onDialog("Questions").setText(kName, "Bob");
    // No step presses a button, so ask() can return only because the driver closes the dialog, and
    // the result is the same as for Cancel.
    EXPECT_EQ(ask(answers), IDCANCEL);
    ASSERT_EQ(dialogs().failures().size(), 1u);
    EXPECT_NE(dialogs().failures()[0].find("stayed open"), std::string::npos);
}

TEST_F(DialogDriverTest, AMissingControlIsReportedAndTheScriptGoesOn) {
    Answers answers;
    dialogs().onDialog("Questions").pressButton(99).chooseItem(kChoices, "nine").pressButton(IDOK);
    EXPECT_EQ(ask(answers), IDOK);
    // One failure is for id 99, which the template lacks, the other for "nine", which is not among
    // the list's items. IDOK above shows that the last step still ran.
    EXPECT_EQ(dialogs().failures().size(), 2u);
    // A script for a caption nobody shows waits.
    dialogs().onDialog("Elsewhere").pressButton(IDOK);
    EXPECT_EQ(dialogs().pending(), 1u);
}

TEST_F(DialogDriverTest, ADialogOfAnotherTaskIsAnsweredInThatTask) {
    Answers answers;
    // Zero doubles as "not answered yet" for the loop below, which works because both ways out of
    // the dialog, IDOK and IDCANCEL, are nonzero. The task writes to this local and to answers by
    // reference.
    int result = 0;
    dialogs().onDialog("Questions").setText(kName, "Eve").pressButton(IDOK);
    startTask("asker", [&] {
        result = ask(answers);
        return 0;
    });
    // The script runs on the other task's timer, so the test lets time pass as a user would wait.
    for (int i = 0; i < 100 && !result; ++i)
        ASSERT_TRUE(driver().advance(10));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(answers.name, "Eve");
}

}  // namespace
}  // namespace orva::test
