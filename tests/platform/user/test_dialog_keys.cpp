// The keyboard in a program's modal dialog: one opened by an Alt accelerator takes Tab and Escape at once,
// and a push button's mnemonic presses it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "message_loop.h"
#include "user/accel_internal.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

constexpr WORD kOpenCommand = 40;
constexpr int kName = 10, kBrowse = 20;

std::vector<BYTE> propertiesTemplate() {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return dialogTemplate("Properties", 20, 20, 160, 64,
                          {
                              {6, 6, 90, 12, kName, child | WS_BORDER | ES_AUTOHSCROLL, 0x81, ""},
                              {104, 6, 50, 14, IDOK, child | BS_DEFPUSHBUTTON, 0x80, "OK"},
                              {104, 24, 50, 14, IDCANCEL, child, 0x80, "Cancel"},
                              {104, 42, 50, 14, kBrowse, child, 0x80, "&Browse..."},
                          });
}

std::vector<int> pressed;  // the buttons the dialog heard of
int dialogResult = -2;

BOOL CALLBACK propertiesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    if (wParam == kName) return TRUE;  // the edit's notifications
    pressed.push_back(int(wParam));
    if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, int(wParam));
    return TRUE;
}

// A program of its own task: a frame with a menu bar whose loop translates Alt+Enter into the command
// that opens the dialog, as a shell's File Properties does.
class DialogKeysTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        pressed.clear();
        dialogResult = -2;
        bytes_ = propertiesTemplate();
        reactions()[WM_COMMAND] = [this](HWND h, UINT, WPARAM w, LPARAM, LRESULT&) {
            if (w == kOpenCommand)
                dialogResult = DialogBoxIndirectParam(0, bytes_.data(), h, propertiesProc, 0);
            return true;
        };
        const std::vector<BYTE> table = {BYTE(FVIRTKEY | FALT | 0x80), VK_RETURN, 0, BYTE(kOpenCommand), 0};
        HACCEL accel = user::acceleratorsFromBytes(table);
        ASSERT_TRUE(accel);
        startTask("shell", [this, accel] {
            HMENU bar = CreateMenu();
            AppendMenu(bar, MF_STRING, 100, "&File");
            frame_ = CreateWindow("Plain", "Shell", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, bar,
                                  0, nullptr);
            return runMessageLoop(frame_, accel);
        });
        ASSERT_TRUE(driver().runUntilIdle());
        ASSERT_TRUE(frame_);
    }
    void TearDown() override {
        if (HWND d = dialog()) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        driver().runUntilIdle();
        if (frame_) PostMessage(frame_, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        UserTest::TearDown();
    }
    HWND dialog() { return driver().findWindow("#32770", "Properties"); }
    void open() {
        PostMessage(frame_, WM_COMMAND, kOpenCommand, 0);
        ASSERT_TRUE(driver().runUntilIdle());
        ASSERT_TRUE(dialog());
    }

    std::vector<BYTE> bytes_;
    HWND frame_ = 0;
};

TEST_F(DialogKeysTest, ADialogOpenedByAnAltAcceleratorTakesTabAndEscape) {
    // As a hand types it: each key is taken before the next comes.
    driver().keyDown(VK_MENU);
    driver().keyDown(VK_RETURN);
    driver().keyUp(VK_RETURN);
    driver().keyUp(VK_MENU);
    HWND d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kName));
    EXPECT_TRUE(pressed.empty()) << "the Enter that opened it presses nothing in it";
    driver().pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDOK)) << "Tab moves on";
    driver().pressKey(VK_ESCAPE);
    EXPECT_FALSE(dialog()) << "Escape cancels";
    EXPECT_EQ(dialogResult, IDCANCEL);
}

TEST_F(DialogKeysTest, APushButtonsMnemonicPressesIt) {
    open();
    HWND d = dialog();
    driver().keyDown(VK_MENU);
    driver().keyDown('B');
    driver().keyUp('B');
    driver().keyUp(VK_MENU);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kBrowse));
    EXPECT_EQ(pressed, std::vector<int>{kBrowse});
    driver().pressKey(VK_ESCAPE);
    EXPECT_FALSE(dialog()) << "the dialog still takes its keys";
}

}  // namespace
}  // namespace orva::test
