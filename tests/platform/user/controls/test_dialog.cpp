// Dialogs from Win16 DIALOG templates: creation of the items, WM_INITDIALOG and its focus, the modal loop
// with the owner disabled, EndDialog's result, DefDlgProc's message results and default id, and templates
// that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test_util.h"

namespace orva::test {
namespace {

// Builds a template in the Win16 DIALOG layout.
class TemplateBuilder {
  public:
    // Writes the fixed header in template order: style, item count, position, size, menu, class,
    // caption. No font fields follow the caption, so a style passed here must not contain
    // DS_SETFONT, which would make a reader expect them.
    TemplateBuilder(DWORD style, int cx, int cy, const std::string& caption) {
        dword(style);
        // The count follows the four style bytes, so this is index 4. An index stays valid when
        // the vector reallocates, where a pointer would not.
        countAt_ = bytes_.size();
        byte(0);
        word(10);
        word(10);
        word(WORD(cx));
        word(WORD(cy));
        byte(0);  // no menu
        byte(0);  // the dialog class
        text(caption);
    }
    // Appends one item record and raises the header's count to match, so the template is usable
    // after each call. The count is a single byte, which limits a template to 255 items.
    TemplateBuilder& item(BYTE predefinedClass, const std::string& label, WORD id, DWORD style, int x, int y,
                          int cx, int cy) {
        word(WORD(x));
        word(WORD(y));
        word(WORD(cx));
        word(WORD(cy));
        word(id);
        dword(style | WS_CHILD | WS_VISIBLE);
        byte(predefinedClass);
        text(label);
        byte(0);  // no creation data
        ++bytes_[countAt_];
        return *this;
    }
    // The pointer holds only until the next item() call or the builder's end, so keep the builder
    // alive while a dialog is being created from it.
    const BYTE* data() const { return bytes_.data(); }

  private:
    void byte(BYTE b) { bytes_.push_back(b); }
    // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
    void word(WORD w) {
        byte(BYTE(w));
        byte(BYTE(w >> 8));
    }
    void dword(DWORD d) {
        word(WORD(d));
        word(WORD(d >> 16));
    }
    void text(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        byte(0);
    }
    std::vector<BYTE> bytes_;
    size_t countAt_ = 0;
};

constexpr BYTE kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// The label has no WS_TABSTOP, which makes the edit the first tab item although it comes second.
// The focus checks depend on this.
TemplateBuilder sampleTemplate() {
    TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 160, 80, "Sample");
    t.item(kStatic, "&Name:", 100, SS_LEFT, 5, 8, 30, 10)
        .item(kEdit, "first", 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 6, 80, 12)
        .item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 50, 40, 14)
        .item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 80, 50, 40, 14);
    return t;
}

// Static because the dialog procedure is a plain callback with no fixture to reach. SetUp renews
// only the owner and the commands; the other fields are written while a dialog runs.
struct Observed {
    static inline LPARAM initParam = 0;
    static inline HWND initFocusArgument = 0;
    static inline bool ownerDisabledInLoop = false;
    static inline std::string editTextAtInit;
    static inline HWND owner = 0;
    static inline std::vector<UINT> commands;
};

BOOL CALLBACK sampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            Observed::initParam = lParam;
            Observed::initFocusArgument = HWND(wParam);
            char text[32];
            GetDlgItemText(dialog, 101, text, sizeof text);
            Observed::editTextAtInit = text;
            // The user presses Enter once the dialog runs and has the focus.
            PostMessage(dialog, WM_USER + 50, 0, 0);
            // TRUE leaves it to the dialog manager to set the focus to the control named in
            // wParam.
            return TRUE;
        }
        case WM_USER + 50:
            user::injectKey(VK_RETURN, true);
            user::injectKey(VK_RETURN, false);
            return TRUE;
        case WM_COMMAND:
            // Without this test, an edit notification carrying id 101 would be recorded and would
            // end the dialog with 7.
            if (wParam != IDOK && wParam != IDCANCEL) return FALSE;  // the edit's notifications
            Observed::commands.push_back(wParam);
            // Sampled before EndDialog, since ending the dialog enables the owner again.
            Observed::ownerDisabledInLoop = !IsWindowEnabled(Observed::owner);
            // 42 and 7 differ from the button ids 1 and 2, so a result that merely echoed the
            // command would be noticed.
            EndDialog(dialog, wParam == IDOK ? 42 : 7);
            return TRUE;
        case WM_USER + 100:
            // DefDlgProc hands this value to the sender only when the procedure returns TRUE.
            SetWindowLong(dialog, DWL_MSGRESULT, 1234);
            return TRUE;
        default:
            return FALSE;
    }
}

class Dialogs : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        Observed::owner = parent();
        // Statics outlive a test, and a leftover entry would break the exact comparison of the
        // command list.
        Observed::commands.clear();
    }
};

// Private dialog classes are copied from the system's before any dialog has been made.
TEST_F(Dialogs, TheDialogClassIsASystemClassFromTheStart) {
    WNDCLASS wc{};
    // 0x8002 is 32770, the integer atom behind the class name "#32770".
    ASSERT_TRUE(GetClassInfo(0, MAKEINTATOM(0x8002), &wc));
    const WNDPROC proc = wc.lpfnWndProc;  // packed record: copy before comparing
    const int extra = wc.cbWndExtra;
    EXPECT_EQ(proc, &DefDlgProc);
    EXPECT_EQ(extra, DLGWINDOWEXTRA);
}

TEST_F(Dialogs, ModalDialogRunsWithTheOwnerDisabledAndReturnsTheEndResult) {
    const TemplateBuilder t = sampleTemplate();
    // Blocks until EndDialog, so the Enter that ends it has to be arranged from inside, by the
    // message posted in WM_INITDIALOG.
    const int result = DialogBoxIndirectParam(0, t.data(), parent(), sampleProc, 555);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(Observed::initParam, 555);
    EXPECT_EQ(Observed::editTextAtInit, "first");
    EXPECT_EQ(Observed::commands, std::vector<UINT>{IDOK}) << "Enter pressed the default button";
    EXPECT_TRUE(Observed::ownerDisabledInLoop);
    EXPECT_TRUE(IsWindowEnabled(parent())) << "the owner is enabled again";
    EXPECT_TRUE(driver().findWindow("#32770", "Sample") == HWND(0)) << "the dialog is gone";
}

TEST_F(Dialogs, ModelessDialogItemsFocusAndMessageResults) {
    const TemplateBuilder t = sampleTemplate();
    HWND dialog = CreateDialogIndirectParam(0, t.data(), parent(), sampleProc, 0);
    ASSERT_TRUE(IsWindow(dialog));
    driver().runUntilIdle();
    char className[16];
    GetClassName(dialog, className, sizeof className);
    EXPECT_STREQ(className, "#32770");
    HWND edit = GetDlgItem(dialog, 101);
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(Observed::initFocusArgument, edit) << "WM_INITDIALOG names the first tab item";
    EXPECT_EQ(GetFocus(), edit);
    // The low word is the start and the high word the end: "first" has five characters, giving 0
    // to 5.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 5)) << "its text is selected";
    RECT r;
    GetWindowRect(GetDlgItem(dialog, IDOK), &r);
    const LONG base = GetDialogBaseUnits();
    // A horizontal dialog unit is a quarter of the base width; with a base of 8, the 40 units
    // become 80 pixels.
    EXPECT_EQ(r.right - r.left, 40 * LOWORD(base) / 4) << "dialog units become pixels";
    // 1234 cannot be mistaken for the procedure's own TRUE.
    EXPECT_EQ(SendMessage(dialog, WM_USER + 100, 0, 0), 1234) << "DWL_MSGRESULT is the answer";
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), 0);
    SendMessage(dialog, DM_SETDEFID, 101, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(101, DC_HASDEFID));
    // The queue is run before the check, so a posted command also counts. Only the last command is
    // compared, as earlier ones may be in the list.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    driver().runUntilIdle();
    EXPECT_EQ(Observed::commands.back(), UINT(IDCANCEL)) << "closing is Cancel";
    // EndDialog does not destroy a modeless dialog, so the test does.
    DestroyWindow(dialog);
}

// The two calls report failure differently: a null handle from the modeless one, -1 from the modal
// one, which must also leave the owner enabled.
TEST_F(Dialogs, TemplateNamingAnUnknownClassMakesNoDialog) {
    TemplateBuilder t(WS_POPUP | WS_CAPTION, 100, 50, "Broken");
    t.item(0x90, "?", 1, 0, 0, 0, 10, 10);
    EXPECT_EQ(CreateDialogIndirectParam(0, t.data(), parent(), sampleProc, 0), HWND(0));
    EXPECT_EQ(DialogBoxIndirectParam(0, t.data(), parent(), sampleProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(parent()));
}

}  // namespace
}  // namespace orva::test
