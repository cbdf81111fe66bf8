// The dialog utilities: enabling a group of children, a path that fits its control, the edit commands of a
// window's menu, yielding, current directories, full paths, the development trace and context help.
#include <gtest/gtest.h>
#include <orva2.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame_test.h"
#include "msgbox_driver.h"

namespace {

using orva::test::TemplateItem;

// Each test runs on its own DialogUtils fixture, which starts the library before a window is made,
// because the dialogs are created with the library's instance. Several tests build a dialog from
// kChildren, others from a list or windows of their own. They then call a utility and read the
// outcome from window state, from the driver's message log or from the trace file. Focus is set up
// with care, since menu and clipboard commands act on whichever control has it.
BOOL CALLBACK quietProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Each child has a part to play: the edit takes the focus and can be disabled, the static and the
// list box must stay enabled, and of two buttons one can be skipped while the other is not. Adding
// a child changes the 5 that ENABLECHILDWINDOWS is expected to return.
const std::vector<TemplateItem> kChildren = {
    {"STATIC", "Label", 100, SS_LEFT, 4, 4, 40, 10},
    {"EDIT", "text", 101, WS_BORDER | WS_TABSTOP, 4, 16, 80, 12},
    {"LISTBOX", "", 102, WS_BORDER, 4, 30, 80, 30},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON, 90, 4, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON, 90, 20, 40, 14},
};

class DialogUtils : public orva::test::FrameTest {
  protected:
    // The base set-up comes first because it opens the session and clears the records;
    // startLibrary then supplies the instance that createFrameDialog passes on.
    void SetUp() override {
        FrameTest::SetUp();
        startLibrary();
    }
    // Shows the dialog and runs the queue until it is idle, so that messages from creation do not
    // mix with those a test provokes later.
    HWND dialog(const std::vector<TemplateItem>& items) {
        const HWND d = createFrameDialog(
            orva::test::dialogTemplate("ORVA2DIALOG", "Utilities", 140, 70, items), quietProc);
        ShowWindow(d, SW_SHOWNORMAL);
        EXPECT_TRUE(driver().runUntilIdle());
        return d;
    }
    // Opens the file anew on each call and so sees lines added since the last one. Binary mode
    // keeps the "\r\n" pairs intact; a file that cannot be opened gives an empty string.
    std::string traceLog() const {
        std::ifstream file(prefix() / "trace.log", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(DialogUtils, EnableChildWindowsLeavesListsStaticsAndTheSkippedIds) {
    const HWND d = dialog(kChildren);
    const HWND edit = GetDlgItem(d, 101);
    // The edit needs the focus beforehand, or disabling it would have nothing to hand to the
    // dialog.
    SetFocus(edit);
    const WORD skip[] = {IDOK};
    // The result counts the children visited, not those changed: 5 here, though only the edit and
    // Cancel end up disabled.
    EXPECT_EQ(ENABLECHILDWINDOWS(d, FALSE, 1, skip), 5) << "every child is visited";
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDCANCEL)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 100)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 102)));
    EXPECT_EQ(GetFocus(), d) << "the disabled edit gave its focus to the dialog";

    EXPECT_EQ(ENABLECHILDWINDOWS(d, TRUE, 0, nullptr), 5);
    EXPECT_TRUE(IsWindowEnabled(edit));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDCANCEL)));
    // A null window has no children to visit, so the count is 0.
    EXPECT_EQ(ENABLECHILDWINDOWS(0, TRUE, 0, nullptr), 0);
    DestroyWindow(d);
}

TEST_F(DialogUtils, SetDlgItemFileNameShortensAPathToFit) {
    const HWND d = dialog({{"STATIC", "", 100, SS_LEFT, 4, 4, 130, 10}});
    const HWND label = GetDlgItem(d, 100);
    const char* path = "C:\\WINDOWS\\SYSTEM\\ORVA\\TOOLS\\FILE.TXT";
    // The width each form takes, measured as the control draws.
    auto width = [&](const char* text) {
        HDC dc = GetDC(label);
        // The font handle is in the low word of the result. Zero means the control uses the system
        // font, which a fresh DC already has, so nothing is selected and nothing needs restoring.
        const HGDIOBJ font = HGDIOBJ(WORD(SendMessage(label, WM_GETFONT, 0, 0)));
        const HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
        const int w = LOWORD(GetTextExtent(dc, text, lstrlen(text)));
        if (font) SelectObject(dc, old);
        ReleaseDC(label, dc);
        return w;
    };
    // The third width is that of "...\tools\file.tx", one letter short of the full form, so the
    // utility must fall back to the next shorter one, "...\file.txt". The path goes in as capitals
    // and is shown in small letters.
    const struct {
        const char* fitting;  // the width given: exactly what this text takes
        const char* shown;
    } cases[] = {
        {"c:\\windows\\system\\orva\\tools\\file.txt", "c:\\windows\\system\\orva\\tools\\file.txt"},
        {"c:\\windows\\...\\tools\\file.txt", "c:\\windows\\...\\tools\\file.txt"},
        {"...\\tools\\file.tx", "...\\file.txt"},
    };
    for (const auto& c : cases) {
        // The control is resized before the call because the text is fitted to its present width.
        // SWP_NOMOVE makes the zero position count for nothing.
        SetWindowPos(label, 0, 0, 0, width(c.fitting), 12, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(SETDLGITEMFILENAME(d, 100, path));
        char shown[128] = "";
        GetWindowText(label, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.fitting;
    }
    EXPECT_FALSE(SETDLGITEMFILENAME(d, 999, path)) << "no such control";
    DestroyWindow(d);
}

TEST_F(DialogUtils, InitMenuEnablesWhatTheFocusedControlCanDo) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = library();
    wc.lpszClassName = "FrameMenuWindow";
    ASSERT_TRUE(RegisterClass(&wc));
    const HMENU bar = CreateMenu();
    const HMENU edit = CreatePopupMenu();
    // The items are appended without MF_GRAYED and so start enabled; a grey one later is the work
    // of INITMENU.
    for (WORD id : {ORVA_CMD_UNDO, ORVA_CMD_CUT, ORVA_CMD_COPY, ORVA_CMD_PASTE, ORVA_CMD_DELETE,
                    ORVA_CMD_SELECTALL, ORVA_CMD_DESELECTALL})
        AppendMenu(edit, MF_STRING, id, "item");
    AppendMenu(bar, MF_POPUP, WORD(edit), "&Edit");
    const HWND w = CreateWindow("FrameMenuWindow", "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                0, bar, library(), nullptr);
    const HWND field = CreateWindow("EDIT", "hello", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120, 20, w,
                                    HMENU(1), library(), nullptr);
    const HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 120, 60, w,
                                   HMENU(2), library(), nullptr);
    // A search by command also looks into the popups, so the bar can be asked about items of the
    // Edit menu. An unknown id yields all bits set and therefore counts as not enabled.
    auto enabled = [&](WORD id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) == 0; };

    // An edit without a selection: select all, and paste while the clipboard holds text.
    OpenClipboard(w);
    // Without this, text left on the clipboard would enable paste and spoil the first check.
    EmptyClipboard();
    CloseClipboard();
    SetFocus(field);
    // The range travels in lParam, start in the low word and end in the high word. 2 to 2 is a
    // bare caret in "hello", with nothing selected.
    SendMessage(field, EM_SETSEL, 0, MAKELONG(2, 2));
    INITMENU(w, bar);
    EXPECT_TRUE(enabled(ORVA_CMD_SELECTALL));
    for (WORD id : {ORVA_CMD_CUT, ORVA_CMD_COPY, ORVA_CMD_DELETE, ORVA_CMD_DESELECTALL, ORVA_CMD_PASTE})
        EXPECT_FALSE(enabled(id)) << id;

    // With a selection copied to the clipboard.
    SendMessage(field, EM_SETSEL, 0, MAKELONG(0, 3));
    // Characters 0 to 3, "hel", go to the clipboard; that text is what turns paste on below.
    SendMessage(field, WM_COPY, 0, 0);
    INITMENU(w, bar);
    for (WORD id : {ORVA_CMD_CUT, ORVA_CMD_COPY, ORVA_CMD_DELETE, ORVA_CMD_DESELECTALL, ORVA_CMD_PASTE})
        EXPECT_TRUE(enabled(id)) << id;

    // An empty list box offers nothing; with a selected item, copy and deselect all.
    SetFocus(list);
    INITMENU(w, bar);
    // The clipboard still holds "hel", yet paste must go grey: a list box has no use for it.
    for (WORD id : {ORVA_CMD_UNDO, ORVA_CMD_CUT, ORVA_CMD_COPY, ORVA_CMD_PASTE, ORVA_CMD_DELETE,
                    ORVA_CMD_SELECTALL, ORVA_CMD_DESELECTALL})
        EXPECT_FALSE(enabled(id)) << id;
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(list, LB_SETCURSEL, 0, 0);
    INITMENU(w, bar);
    for (WORD id : {ORVA_CMD_SELECTALL, ORVA_CMD_COPY, ORVA_CMD_DESELECTALL})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(ORVA_CMD_PASTE));

    // Another menu than the window's own is left alone.
    const HMENU other = CreatePopupMenu();
    AppendMenu(other, MF_STRING, ORVA_CMD_COPY, "Copy");
    INITMENU(w, other);
    EXPECT_EQ(GetMenuState(other, ORVA_CMD_COPY, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // This menu belongs to no window and must be destroyed here, whereas the bar goes with its
    // window.
    DestroyMenu(other);
    DestroyWindow(w);
}

TEST_F(DialogUtils, ProcessClipboardMessageForwardsToTheEditsParent) {
    const HWND d = dialog(kChildren);
    const HWND edit = GetDlgItem(d, 101);
    SetFocus(edit);
    // Clearing the log leaves only the messages caused by the calls below, so that one WM_COMMAND
    // can be counted exactly.
    driver().clearLog();
    // With a null window the focused control is taken, here the edit, and its parent receives the
    // command.
    EXPECT_TRUE(PROCESSCLIPBOARDMESSAGE(0, ORVA_CMD_COPY, 0));
    EXPECT_EQ(driver().messageNumbers(d, {WM_COMMAND}).size(), 1u);
    EXPECT_FALSE(PROCESSCLIPBOARDMESSAGE(edit, ORVA_CMD_COPY, 0)) << "not to itself";
    EXPECT_FALSE(PROCESSCLIPBOARDMESSAGE(0, ORVA_CMD_SELECTALL, 0)) << "only undo to delete";
    DestroyWindow(d);
}

TEST_F(DialogUtils, DialogYieldDispatchesWaitingMessagesAndKeepsAQuit) {
    const HWND d = dialog(kChildren);
    driver().clearLog();
    PostMessage(d, WM_USER + 7, 0, 0);
    PostMessage(d, WM_USER + 8, 0, 0);
    // A single call must deliver both posted messages; the peek afterwards finds the queue empty.
    EXPECT_EQ(DIALOGYIELD(d), 0);
    EXPECT_EQ(driver().messageNumbers(d, {WM_USER + 7, WM_USER + 8}).size(), 2u);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD));

    // The exit code 3 travels in wParam of WM_QUIT, which shows below that the message survived
    // the yield unchanged.
    PostQuitMessage(3);
    DIALOGYIELD(0);
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, UINT(WM_QUIT)) << "left for the program's own loop";
    EXPECT_EQ(msg.wParam, 3);
    DestroyWindow(d);
}

TEST_F(DialogUtils, CurrentDirectoriesInTheDosForm) {
    char buffer[ORVA_PATH_BUFFER] = "";
    // The closing backslash is accepted but not reported back. Only the root keeps its own, as
    // "C:\" below.
    EXPECT_EQ(LCHDIR("C:\\WINDOWS\\SYSTEM\\"), 0);
    EXPECT_STREQ(LGETCWD(buffer), "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(LCHDIR("C:\\"), 0);
    EXPECT_STREQ(LGETCWD(buffer), "C:\\");
    // The result is the DOS error code, and a failed change leaves the current directory at the
    // root.
    EXPECT_EQ(LCHDIR("C:\\NOWHERE"), 3) << "path not found";
    EXPECT_STREQ(LGETCWD(buffer), "C:\\");
}

TEST_F(DialogUtils, FullPaths) {
    // A backslash is added only where the directory lacks one, and a period only before an
    // extension that is not empty. A null part counts the same as an empty one.
    const struct {
        const char* directory;
        const char* name;
        const char* extension;
        const char* path;
    } cases[] = {
        {"C:\\WINDOWS", "WIN", "INI", "C:\\WINDOWS\\WIN.INI"},
        {"C:\\", "AUTOEXEC", "BAT", "C:\\AUTOEXEC.BAT"},
        {"C:\\DOS", "README", "", "C:\\DOS\\README"},
        {nullptr, "FILE", "TXT", "FILE.TXT"},
        {"", "FILE", nullptr, "FILE"},
    };
    for (const auto& c : cases) {
        // The junk shows that the result replaces old contents instead of being appended to them.
        char out[ORVA_PATH_BUFFER] = "junk";
        EXPECT_STREQ(LPFULLPATH(out, c.directory, c.name, c.extension), c.path);
    }
    char out[ORVA_PATH_BUFFER] = "junk";
    // The root, 200 letters and ".TXT" make 207 characters. The failure is reported as an empty
    // string, not as a shortened path.
    const std::string longName(200, 'A');
    EXPECT_STREQ(LPFULLPATH(out, "C:\\", longName.c_str(), "TXT"), "") << "too long for the buffer";
}

TEST_F(DialogUtils, TheTraceGoesToTheAuxiliaryDevice) {
    EXPECT_EQ(_ERROR("frame.cpp", 42, 7, -1, FALSE), 0);
    // 100000 does not fit in 16 bits, so this value checks that the last number is carried and
    // printed as a long.
    EXPECT_EQ(_ERROR("again.cpp", 3, 0, 100000, FALSE), 0);
    EXPECT_EQ(traceLog(),
              "AUX: ERROR: in frame.cpp at 42 ** 7 -1 \r\nAUX: ERROR: in again.cpp at 3 ** 0 100000 \r\n");

    // Another program's lines go through a device of its own and reach the same place.
    startTask("OTHER", [] { return _ERROR("other.cpp", 5, 1, 2, FALSE); });
    EXPECT_NE(traceLog().find("AUX: ERROR: in other.cpp at 5 ** 1 2 \r\n"), std::string::npos);
    // The first program traces again after the other one, so its own device must still work.
    _ERROR("after.cpp", 6, 0, 0, FALSE);
    EXPECT_NE(traceLog().find("AUX: ERROR: in after.cpp at 6 ** 0 0 \r\n"), std::string::npos);

    // A line never outgrows its 150 bytes; with the show flag it is also shown.
    orva::test::MessageBoxDriver boxes;
    const std::string longText(300, 'x');
    _ERROR(longText.c_str(), 1, 0, 0, TRUE);
    const std::string log = traceLog();
    // Skips the five characters of "AUX: ", which leaves the line itself for comparison with the
    // box's text.
    const std::string last = log.substr(log.rfind("AUX: ") + 5);
    // 149 characters and the closing zero fill the 150 bytes.
    EXPECT_EQ(last.size(), 149u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "ERROR");
    EXPECT_EQ(boxes.shown()[0].text, last);
}

TEST_F(DialogUtils, CenteringAndContextHelp) {
    const HWND d = dialog(kChildren);
    EXPECT_TRUE(DIALOGCENTER(d));
    RECT r;
    GetWindowRect(d, &r);
    // Halving an odd sum drops a half, hence the tolerance of one pixel.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_EQ(INVOKECONTEXTHELP(library(), 1, 2, 3), 0);
    EXPECT_EQ(INVOKECONTEXTHELP(0, 0, 0, 0), 0);
    DestroyWindow(d);
}

}  // namespace
