// MessageBox: the buttons of every type and the answer each gives, the default button, Escape, the caption
// for a null one, the beep, modality, the size that follows the text, and a look at a box with an icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msgbox_driver.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// What a test can see of one push button. The defaulted comparison covers all three fields, so
// comparing two vectors checks ids, labels, the default mark and the order together.
struct ButtonSeen {
    int id;
    std::string label;
    bool isDefault;
    bool operator==(const ButtonSeen&) const = default;
};

// Walks the box's direct children in sibling order and keeps that order in the result. A box
// without buttons gives an empty list.
std::vector<ButtonSeen> buttonsOf(HWND box) {
    std::vector<ButtonSeen> seen;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {}, text[32] = {};
        GetClassName(child, className, sizeof className);
        // The box can hold other children, such as its text, and these are skipped by class.
        if (std::string(className) != "Button") continue;
        GetWindowText(child, text, sizeof text);
        // The low four bits of the style hold the kind of button, the rest are ordinary window
        // flags. A style of 0x50010001 is masked to 1, which is BS_DEFPUSHBUTTON.
        const bool isDefault = (GetWindowLong(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        seen.push_back({GetDlgCtrlID(child), text, isDefault});
    }
    return seen;
}

class MessageBoxes : public UserTest {
  protected:
    // The base class has to be set up before a window can be made. Running to idle then settles
    // the owner's start-up messages before a test opens its first box.
    void SetUp() override {
        UserTest::SetUp();
        owner_ = overlapped("Owner", 10, 10, 300, 200);
        ASSERT_TRUE(IsWindow(owner_));
        driver().runUntilIdle();
    }
    HWND owner() const { return owner_; }

  private:
    HWND owner_ = 0;
};

TEST_F(MessageBoxes, EveryTypeShowsItsButtonsAndReturnsThePressedOne) {
    struct Case {
        UINT type;
        std::vector<ButtonSeen> buttons;
    };
    const std::vector<Case> cases = {
        {MB_OK, {{IDOK, "OK", true}}},
        {MB_OKCANCEL, {{IDOK, "OK", true}, {IDCANCEL, "Cancel", false}}},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2,
         {{IDABORT, "&Abort", false}, {IDRETRY, "&Retry", true}, {IDIGNORE, "&Ignore", false}}},
        {MB_YESNOCANCEL | MB_DEFBUTTON3,
         {{IDYES, "&Yes", false}, {IDNO, "&No", false}, {IDCANCEL, "Cancel", true}}},
        {MB_YESNO | MB_DEFBUTTON2, {{IDYES, "&Yes", false}, {IDNO, "&No", true}}},
        {MB_RETRYCANCEL, {{IDRETRY, "&Retry", true}, {IDCANCEL, "Cancel", false}}},
        // A default beyond the last button falls back to the last one.
        {MB_OK | MB_DEFBUTTON3, {{IDOK, "OK", true}}},
    };
    // A box closes with its first answer, so each button needs a box of its own: MB_YESNOCANCEL is
    // shown three times, and the seven cases make 14 boxes.
    for (const Case& c : cases) {
        for (const ButtonSeen& press : c.buttons) {
            MessageBoxDriver boxes;
            std::vector<ButtonSeen> seen;
            // The buttons exist only while the box is open, so they are read as it appears and
            // compared after MessageBox has returned.
            boxes.onShow = [&](HWND box) { seen = buttonsOf(box); };
            // MessageBox does not return until it is answered, so the answer is arranged before
            // the call; this holds for every test here.
            boxes.pressButton(press.id);
            EXPECT_EQ(MessageBox(owner(), "Text", "Caption", c.type), press.id) << "type " << c.type;
            EXPECT_EQ(seen, c.buttons) << "type " << c.type;
            EXPECT_EQ(boxes.unanswered(), 0);
        }
    }
}

TEST_F(MessageBoxes, EnterPressesTheDefaultButton) {
    MessageBoxDriver boxes;
    boxes.pressKey(VK_RETURN);
    EXPECT_EQ(MessageBox(owner(), "Save?", "Editor", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    boxes.pressButton("Yes");
    EXPECT_EQ(MessageBox(owner(), "Save?", "Editor", MB_YESNOCANCEL), IDYES) << "by label, without the &";
}

TEST_F(MessageBoxes, EscapeCancelsWhereThereIsCancelAndOkAloneAnswersOk) {
    struct Case {
        UINT type;
        int answer;
    };
    // MB_OK has no Cancel button, yet Escape closes it with IDOK; the other three types answer
    // IDCANCEL.
    for (const Case& c : std::vector<Case>{{MB_OK, IDOK},
                                           {MB_OKCANCEL, IDCANCEL},
                                           {MB_YESNOCANCEL, IDCANCEL},
                                           {MB_RETRYCANCEL | MB_DEFBUTTON1, IDCANCEL}}) {
        MessageBoxDriver boxes;
        boxes.pressKey(VK_ESCAPE);
        EXPECT_EQ(MessageBox(owner(), "Text", "Caption", c.type), c.answer) << "type " << c.type;
    }
    // Without Cancel, Escape leaves the box open: the button pressed after it gives the answer.
    for (UINT type : {UINT(MB_YESNO), UINT(MB_ABORTRETRYIGNORE)}) {
        MessageBoxDriver boxes;
        // Escape goes in as the box appears, ahead of the arranged button. Had it closed the box,
        // the result could not be the last button's id.
        boxes.onShow = [](HWND) {
            user::injectKey(VK_ESCAPE, true);
            user::injectKey(VK_ESCAPE, false);
        };
        const int last = type == MB_YESNO ? IDNO : IDIGNORE;
        boxes.pressButton(last);
        EXPECT_EQ(MessageBox(owner(), "Text", "Caption", type), last) << "type " << type;
    }
}

TEST_F(MessageBoxes, RecordsWhatItSaidAndCaptionDefaultsToError) {
    MessageBoxDriver boxes;
    // Two answers are lined up for the two boxes below, one for each.
    boxes.pressButton(IDOK);
    boxes.pressButton(IDOK);
    MessageBox(owner(), "Disk full.", nullptr, MB_OK | MB_ICONHAND);
    EXPECT_TRUE(IsWindowEnabled(owner())) << "the owner is enabled again";
    // A null text is not an error: the box is shown and its text is recorded as an empty string.
    MessageBox(owner(), nullptr, "Empty", MB_OKCANCEL | MB_ICONQUESTION);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Disk full.");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(boxes.shown()[0].type, UINT(MB_OK | MB_ICONHAND));
    EXPECT_EQ(boxes.shown()[1].text, "");
    EXPECT_EQ(boxes.shown()[1].caption, "Empty");
    EXPECT_TRUE(driver().findWindow("#32770", "Empty") == HWND(0)) << "the box is gone";
}

TEST_F(MessageBoxes, BeepsWithTheIconType) {
    for (UINT icon : {UINT(0), UINT(MB_ICONHAND), UINT(MB_ICONQUESTION), UINT(MB_ICONEXCLAMATION),
                      UINT(MB_ICONASTERISK)}) {
        // The list of beeps keeps growing from box to box, so each pass checks for exactly one
        // more than before. With no icon the expected beep type is 0.
        const size_t before = user::beeps().size();
        MessageBoxDriver boxes;
        boxes.pressKey(VK_RETURN);
        MessageBox(owner(), "Text", "Caption", MB_OK | icon | MB_DEFBUTTON1);
        ASSERT_EQ(user::beeps().size(), before + 1);
        EXPECT_EQ(user::beeps().back(), icon);
    }
}

TEST_F(MessageBoxes, TaskAndSystemModalDisableOtherWindowsAndAMissingOwnerIsNone) {
    HWND other = overlapped("Other", 40, 40, 200, 100);
    HWND alreadyDisabled = overlapped("Disabled", 60, 60, 200, 100);
    // Disabled before any box opens, to tell restoring the earlier state apart from simply
    // enabling every window at the end.
    EnableWindow(alreadyDisabled, FALSE);
    MessageBoxDriver boxes;
    bool othersDisabled = false;
    // Read while the box is up, because the windows are enabled again by the time MessageBox
    // returns.
    boxes.onShow = [&](HWND) { othersDisabled = !IsWindowEnabled(owner()) && !IsWindowEnabled(other); };
    boxes.pressButton(IDOK);
    // There is no owner to disable here; MB_TASKMODAL alone makes the box disable the task's
    // top-level windows.
    EXPECT_EQ(MessageBox(0, "Task", "Modal", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_TRUE(othersDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner()) && IsWindowEnabled(other)) << "enabled again";
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled)) << "a window disabled before stays disabled";

    bool topmostAndOthersDisabled = false;
    boxes.onShow = [&](HWND box) {
        topmostAndOthersDisabled = (GetWindowLong(box, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                                   !IsWindowEnabled(owner()) && !IsWindowEnabled(other);
    };
    boxes.pressButton(IDRETRY);
    EXPECT_EQ(MessageBox(owner(), "System", "Modal", MB_RETRYCANCEL | MB_SYSTEMMODAL), IDRETRY);
    EXPECT_TRUE(topmostAndOthersDisabled) << "a system-modal box stays on top of disabled windows";
    EXPECT_TRUE(IsWindowEnabled(owner()) && IsWindowEnabled(other));
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled));

    // The check above looks at `other`, which is about to be destroyed, so it is removed before
    // the last box.
    boxes.onShow = nullptr;
    boxes.pressButton(IDCANCEL);
    DestroyWindow(other);
    EXPECT_EQ(MessageBox(other, "Gone owner", "Box", MB_OKCANCEL), IDCANCEL) << "a destroyed owner is none";
}

TEST_F(MessageBoxes, SizedToItsTextAndCentredOnTheScreen) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Shows one box and returns its screen rectangle. The window is gone once MessageBox returns,
    // so it is measured in onShow; if no box appeared, the rectangle would stay all zero.
    auto boxRect = [&](const std::string& text, UINT type) {
        MessageBoxDriver boxes;
        RECT r{};
        boxes.onShow = [&](HWND box) { GetWindowRect(box, &r); };
        boxes.pressKey(VK_RETURN);
        MessageBox(owner(), text.c_str(), "Size", type);
        return r;
    };
    const RECT shortBox = boxRect("Short.", MB_OK);
    // Sixty times 15 characters make 900, far more than one line of the screen can take.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "wrapping words ";
    const RECT longBox = boxRect(longText, MB_OK);
    const RECT iconBox = boxRect("Short.", MB_OK | MB_ICONEXCLAMATION);
    for (const RECT& r : {shortBox, longBox, iconBox}) {
        // The sum of both edges is twice the centre, so it is compared with the full width and
        // nothing is halved. The 1 allows for an odd remainder: a box 201 wide on a 640 screen
        // runs from 219 to 420, a sum of 639.
        EXPECT_LE(std::abs((r.left + r.right) - screenWidth), 1) << "centred across";
        EXPECT_LE(std::abs((r.top + r.bottom) - screenHeight), 1) << "centred down";
    }
    EXPECT_LT(longBox.right - longBox.left, screenWidth) << "long text wraps instead of widening the box";
    // The long box must be more than one and a half times as high as the short one, a margin that
    // leaves room for the parts that do not grow with the text.
    EXPECT_GT(longBox.bottom - longBox.top, 3 * (shortBox.bottom - shortBox.top) / 2)
        << "and makes it taller";
    EXPECT_GT(iconBox.right - iconBox.left, shortBox.right - shortBox.left) << "the icon takes room";
    // Only the width has to grow with an icon; the height may stay the same.
    EXPECT_GE(iconBox.bottom - iconBox.top, shortBox.bottom - shortBox.top);
}

TEST_F(MessageBoxes, ScreenshotOfBoxesWithIcons) {
    for (UINT icon :
         {UINT(MB_ICONHAND), UINT(MB_ICONQUESTION), UINT(MB_ICONEXCLAMATION), UINT(MB_ICONASTERISK)}) {
        MessageBoxDriver boxes;
        // The icon flags run from 0x10 to 0x40 in steps of 0x10, so the shift numbers the files 1
        // to 4, in the current directory.
        const std::filesystem::path file =
            std::filesystem::current_path() / ("msgbox_icon_" + std::to_string(icon >> 4) + ".png");
        bool saved = false;
        boxes.onShow = [&](HWND box) {
            // Painting normally waits until no other messages are left. Showing and updating the
            // box here draws it at once, before the picture is taken.
            ShowWindow(box, SW_SHOW);
            UpdateWindow(box);
            saved = driver().saveWindow(box, file);
        };
        boxes.pressButton(IDCANCEL);
        MessageBox(owner(), "The file could not be opened.\nDo you want to try again?", "Files",
                   MB_YESNOCANCEL | icon);
        // Checks that a picture was written, not what it shows; that is left to whoever opens the
        // file.
        EXPECT_TRUE(saved) << file;
    }
}

}  // namespace
}  // namespace orva::test
