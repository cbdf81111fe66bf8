// The dialog item helpers and the keyboard interface of dialogs: item text and numbers, check marks,
// Tab order, arrows within radio groups, Enter and Escape, mnemonics and the default push button that
// follows the focus.
#include <gtest/gtest.h>

#include "control_test_util.h"

namespace orva::test {
namespace {

// Puts injected keys through a dialog's message path and judges them by what follows: where the
// focus lands, which buttons are checked or default, and which clicks the parent is told of. key()
// and typeChar() queue the input, and pump() then offers each message to IsDialogMessage before
// ordinary dispatch. Clicks gather in the base fixture's notifications, so a test clears them
// before the key it means to judge. The tests of item text and check marks call the item functions
// directly and need no keys. Controls are created in the order Tab and the arrows are to visit
// them.
class DialogKeys : public ControlTest {
  protected:
    // A key pressed and released, each message passed through IsDialogMessage as a dialog's loop does.
    void key(BYTE vk, bool shift = false) {
        // Shift goes down first and comes up last, so the key's own messages fall between the two.
        // pump() runs only once everything is queued.
        if (shift) user::injectKey(VK_SHIFT, true);
        user::injectKey(vk, true);
        user::injectKey(vk, false);
        if (shift) user::injectKey(VK_SHIFT, false);
        pump();
    }
    void typeChar(char c) {
        BYTE vk = 0;
        bool shift = false;
        // A failed ASSERT returns from this helper alone: no key is sent, but the calling test
        // goes on.
        ASSERT_TRUE(user::keyForChar(BYTE(c), vk, shift));
        key(vk, shift);
    }
    void pump() {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // IsDialogMessage translates and dispatches what it accepts, so dispatching such a
            // message again would deliver it twice.
            if (!IsDialogMessage(parent(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        driver().runUntilIdle();
    }
    // Keeps order and repeats, so comparing with a list of one id also proves that the button was
    // pressed just once. Focus and text codes from other controls are dropped.
    std::vector<WORD> idsCommanded() const {
        std::vector<WORD> ids;
        for (const Notification& n : notifications()) {
            if (n.code == BN_CLICKED) ids.push_back(n.id);
        }
        return ids;
    }
};

TEST_F(DialogKeys, ItemTextAndNumbers) {
    HWND e = control("Edit", "", WS_BORDER, 10, 10, 10, 100, 24);
    ASSERT_TRUE(IsWindow(e));
    SetDlgItemInt(parent(), 10, UINT(-42), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemText(parent(), 10, text, sizeof text), 3);
    EXPECT_STREQ(text, "-42");
    struct Case {
        LPCSTR text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Numbers must fit 16 bits: 65535 passes unsigned and 65536 fails, while signed values end at
    // -32768 and 32767. Blanks around the digits are skipped, but a stray letter, an empty text or
    // an unsigned minus fails. Failure gives 0, so only the flag tells it from a real zero.
    const Case cases[] = {
        {"123", FALSE, TRUE, 123},     {"  7  ", FALSE, TRUE, 7},
        {"-5", TRUE, TRUE, UINT(-5)},  {"-5", FALSE, FALSE, 0},
        {"12a", FALSE, FALSE, 0},      {"", FALSE, FALSE, 0},
        {"65535", FALSE, TRUE, 65535}, {"65536", FALSE, FALSE, 0},
        {"32768", TRUE, FALSE, 0},     {"-32768", TRUE, TRUE, UINT(-32768)},
    };
    for (const Case& c : cases) {
        SetDlgItemText(parent(), 10, c.text);
        // 2 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the
        // comparison.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(parent(), 10, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // No item 99 exists. The flag starts TRUE and text still holds "-42", so both checks show that
    // the failing calls wrote their outputs.
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(parent(), 99, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    EXPECT_EQ(GetDlgItemText(parent(), 99, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SendDlgItemMessage(parent(), 99, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DialogKeys, CheckMarksByItem) {
    control("Button", "A", BS_RADIOBUTTON, 21, 10, 10, 80, 18);
    control("Button", "B", BS_RADIOBUTTON, 22, 10, 30, 80, 18);
    control("Button", "C", BS_RADIOBUTTON, 23, 10, 50, 80, 18);
    control("Button", "X", BS_CHECKBOX, 30, 10, 70, 80, 18);
    // These radio buttons are not automatic, so the call itself must clear the rest of 21 to 23.
    // Moving the check from 22 to 23 proves it.
    CheckRadioButton(parent(), 21, 23, 22);
    EXPECT_EQ(IsDlgButtonChecked(parent(), 21), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent(), 22), 1u);
    CheckRadioButton(parent(), 21, 23, 23);
    EXPECT_EQ(IsDlgButtonChecked(parent(), 22), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent(), 23), 1u);
    CheckDlgButton(parent(), 30, 1);
    EXPECT_EQ(IsDlgButtonChecked(parent(), 30), 1u);
}

TEST_F(DialogKeys, TabArrowsAndTwoRadioGroups) {
    // WS_GROUP opens a group that runs up to the next control with WS_GROUP. The one on OK
    // therefore closes the B group; without it the arrows could move from B2 to OK.
    HWND name = control("Edit", "name", WS_BORDER | WS_TABSTOP | WS_GROUP, 1001, 10, 10, 100, 24);
    HWND a1 = control("Button", "A1", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 1011, 10, 40, 80, 18);
    HWND a2 = control("Button", "A2", BS_AUTORADIOBUTTON, 1012, 10, 60, 80, 18);
    HWND a3 = control("Button", "A3", BS_AUTORADIOBUTTON, 1013, 10, 80, 80, 18);
    HWND b1 = control("Button", "B1", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 1021, 150, 40, 80, 18);
    HWND b2 = control("Button", "B2", BS_AUTORADIOBUTTON, 1022, 150, 60, 80, 18);
    HWND ok = control("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 300, 10, 80, 24);
    SendMessage(a1, BM_SETCHECK, 1, 0);
    SendMessage(b1, BM_SETCHECK, 1, 0);
    SetFocus(name);
    driver().runUntilIdle();
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), a1);
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), a2);
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), a3);
    EXPECT_EQ(SendMessage(a3, BM_GETCHECK, 0, 0), 1) << "arrowing onto an automatic radio button checks it";
    EXPECT_EQ(SendMessage(a1, BM_GETCHECK, 0, 0), 0);
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), a1) << "arrows wrap within the group";
    // Up from the first button wraps backward to the last one.
    key(VK_UP);
    EXPECT_EQ(GetFocus(), a3);
    EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), 1) << "the other group is untouched";
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), b1);
    key(VK_DOWN);
    EXPECT_EQ(GetFocus(), b2);
    EXPECT_EQ(SendMessage(b2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(a3, BM_GETCHECK, 0, 0), 1);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), ok);
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), name) << "Tab wraps to the first item";
    // EM_GETSEL packs the start in the low word and the end in the high word; "name" has 4
    // characters, hence 0 and 4.
    EXPECT_EQ(SendMessage(name, EM_GETSEL, 0, 0), MAKELRESULT(0, 4))
        << "an edit reached by Tab is all selected";
    key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), ok);
}

TEST_F(DialogKeys, EnterEscapeAndTheDefaultButtonFollowingTheFocus) {
    HWND edit = control("Edit", "", WS_BORDER | WS_TABSTOP, 1001, 10, 10, 100, 24);
    HWND ok = control("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 300, 10, 80, 24);
    HWND other = control("Button", "&Other", BS_PUSHBUTTON | WS_TABSTOP, 1100, 300, 40, 80, 24);
    control("Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 300, 70, 80, 24);
    SetFocus(edit);
    driver().runUntilIdle();
    clearNotifications();
    key(VK_RETURN);
    EXPECT_EQ(idsCommanded(), std::vector<WORD>{IDOK}) << "Enter in an edit presses the default button";
    clearNotifications();
    key(VK_TAB);
    key(VK_TAB);
    ASSERT_EQ(GetFocus(), other);
    // The low four bits of the style hold the button type. Both buttons are checked because the
    // mark has to move: OK must lose it when the other gains it.
    EXPECT_EQ(GetWindowLong(other, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON)
        << "the focused push button is default";
    EXPECT_EQ(GetWindowLong(ok, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    key(VK_RETURN);
    EXPECT_EQ(idsCommanded(), std::vector<WORD>{1100});
    key(VK_TAB, true);
    key(VK_TAB, true);
    ASSERT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetWindowLong(ok, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON)
        << "leaving the buttons restores the default";
    EXPECT_EQ(GetWindowLong(other, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    clearNotifications();
    // The focus is in the edit and OK is the default, so Cancel can only be reached through its
    // id, IDCANCEL.
    key(VK_ESCAPE);
    EXPECT_EQ(idsCommanded(), std::vector<WORD>{IDCANCEL});
}

TEST_F(DialogKeys, MnemonicsChooseTheirControl) {
    // The label must come directly before its edit, since its mnemonic moves the focus to the next
    // control.
    control("Static", "&Name:", SS_LEFT, 1, 10, 10, 60, 20);
    HWND name = control("Edit", "", WS_BORDER | WS_TABSTOP, 1001, 80, 10, 100, 24);
    HWND check = control("Button", "&Keep", BS_AUTOCHECKBOX | WS_TABSTOP, 1002, 10, 40, 100, 20);
    HWND other = control("Button", "&Other", BS_PUSHBUTTON | WS_TABSTOP, 1100, 300, 40, 80, 24);
    // The focus starts on a button because a plain letter acts as a mnemonic only while the
    // focused control does not ask for characters.
    SetFocus(other);
    driver().runUntilIdle();
    clearNotifications();
    typeChar('k');
    EXPECT_EQ(GetFocus(), check);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
    typeChar('n');
    EXPECT_EQ(GetFocus(), name) << "a label's mnemonic goes to the control after it";
    // In an edit, letters are text; Alt+letter is the mnemonic.
    typeChar('o');
    char text[8];
    GetWindowText(name, text, sizeof text);
    EXPECT_STREQ(text, "o");
    clearNotifications();
    // key() can hold down only Shift, so Alt is injected by hand around the letter.
    user::injectKey(VK_MENU, true);
    user::injectKey('O', true);
    user::injectKey('O', false);
    user::injectKey(VK_MENU, false);
    pump();
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(idsCommanded(), std::vector<WORD>{1100});
}

TEST_F(DialogKeys, MultiLineEditKeepsEnterOnlyWithWantReturn) {
    HWND plain = control("Edit", "", WS_BORDER | WS_TABSTOP | ES_MULTILINE, 1001, 10, 10, 100, 50);
    HWND wants =
        control("Edit", "", WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 1002, 10, 70, 100, 50);
    control("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 300, 10, 80, 24);
    SetFocus(plain);
    driver().runUntilIdle();
    clearNotifications();
    key(VK_RETURN);
    EXPECT_EQ(idsCommanded(), std::vector<WORD>{IDOK});
    EXPECT_EQ(GetWindowTextLength(plain), 0);
    SetFocus(wants);
    // Without this, the IDOK from the first edit would still be listed and the check for no
    // command would fail.
    clearNotifications();
    key(VK_RETURN);
    EXPECT_TRUE(idsCommanded().empty());
    // The break is stored as a carriage return and a line feed, two characters.
    EXPECT_EQ(GetWindowTextLength(wants), 2);
}

}  // namespace
}  // namespace orva::test
