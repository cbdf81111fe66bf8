// Notepad as a user meets it: started with a file, edited through the keyboard and its menus, saved byte for
// byte, and asking to save changed text when it closes.
#include <commdlg.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "msgbox_driver.h"
#include "orvacrt.h"

namespace {

// The child window id of the edit that fills Notepad's frame.
constexpr int kEditId = 15;
// Menu commands, as the program's resources number them.
constexpr WPARAM kSave = 102, kSaveAs = 103, kOpen = 101, kNew = 100, kPrint = 104, kWordWrap = 207,
                 kFind = 300, kFindNext = 301, kTimeDate = 206, kUndo = 200, kCut = 201, kCopy = 202,
                 kPaste = 203, kDelete = 204, kSelectAll = 205;
// Controls of the Find dialog: the field for the text and the Match Case box.
constexpr int kFindEdit = 1001, kMatchCase = 1002;

// Runs NOTEPAD.EXE in the emulated desktop. Input goes through the driver or posted messages, and
// results are read from the windows and, past the emulated system, from the host's files behind
// drive C.
class NotepadTest : public orva::test::DesktopTest {
  protected:
    // The base class comes first, because the file is written to the drive it sets up. C:\DOCS
    // becomes the current directory, which lets the tests name files without a path.
    void SetUp() override {
        DesktopTest::SetUp();
        writeDriveFile("DOCS\\LETTER.TXT", kLetter);
        ASSERT_EQ(crt::_chdir("C:\\DOCS"), 0);
    }

    // Starts Notepad with a command line and returns its window, by class.
    HWND start(const std::string& arguments) {
        const std::string line = "NOTEPAD.EXE " + arguments;
        // WinExec returns an instance handle above 32 when the program starts, and a small error
        // number otherwise.
        EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u) << line;
        EXPECT_TRUE(driver().runUntilIdle());
        // Searched by class alone, since the title changes with the file. A test that starts a
        // second Notepad closes the first before, or the search could find the wrong one.
        return driver().findWindow("Notepad");
    }
    // Ask again after Word Wrap instead of keeping the handle, as that command may put another
    // edit in place of the old one.
    HWND editOf(HWND frame) { return driver().findChild(frame, kEditId); }
    // The buffer is larger than the 50000 characters Notepad accepts, so no text is cut here. The
    // result ends at the first NUL.
    static std::string textOf(HWND window) {
        char buffer[60000] = "";
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    static std::string titleOf(HWND window) {
        char buffer[128] = "";
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
    // Reads the bytes as they lie on the host. Binary mode keeps each CR LF and any odd byte
    // unchanged. A file that cannot be opened gives an empty string, so a test that needs to know
    // whether it exists has to ask the file system.
    std::string hostFile(const std::string& relative) const {
        std::ifstream in(driveC() / relative, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A menu command as the menu sends it; it runs in Notepad's task.
    void choose(HWND frame, WPARAM id) {
        // Posted rather than sent, because a command may open a dialog or a message box. The test
        // gets control back while such a dialog is still open and can then answer it, as the Save
        // As test does.
        PostMessage(frame, WM_COMMAND, id, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    }
    // Only asks for the close. The window may still be there afterwards if the save question was
    // cancelled, so callers check IsWindow themselves.
    void closeWindow(HWND frame) {
        PostMessage(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(driver().runUntilIdle());
    }
    // Answers the file name dialog that is open (Open or Save As) with `name`, as typed.
    void answerFileName(const std::string& caption, const std::string& name) {
        const HWND dialog = driver().findWindow("#32770", caption);
        ASSERT_NE(dialog, 0) << caption;
        // Typed text goes to the window with the focus, so the name field must have it first.
        SetFocus(GetDlgItem(dialog, edt1));
        ASSERT_TRUE(driver().runUntilIdle());
        // Selects whatever name the field already holds, so that typing replaces it. The 16-bit
        // message packs both ends into lParam, the start in the low word and the end in the high
        // word.
        SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        driver().typeText(name);
        driver().pressKey(VK_RETURN);
    }
    std::filesystem::path picture(const std::string& name) const {
        return std::filesystem::current_path() / name;
    }

    // Holds an empty line, a tab and a line break at the very end, which are the places where
    // loading or saving could lose or change bytes.
    static constexpr const char* kLetter = "Dear Sir,\r\n\r\nThank you.\tYours\r\n";
};

TEST_F(NotepadTest, OpensTheFileOfItsCommandLineRelativeToTheCurrentDirectory) {
    const HWND frame = start("letter.txt");
    ASSERT_NE(frame, 0);
    // The name was typed in small letters, but the title shows it in capitals.
    EXPECT_EQ(titleOf(frame), "Notepad - LETTER.TXT");
    EXPECT_EQ(textOf(editOf(frame)), kLetter);
    // Loading must not count as a change, or closing an untouched file would ask to save it.
    EXPECT_EQ(SendMessage(editOf(frame), EM_GETMODIFY, 0, 0), 0);
    // The module is found by its file and its task's module name.
    char module[128] = "";
    GetModuleFileName(HINSTANCE(GetWindowWord(frame, GWW_HINSTANCE)), module, sizeof module);
    EXPECT_STREQ(module, "C:\\WINDOWS\\NOTEPAD.EXE");
    // Its module file carries its icon, for the shell to show.
    EXPECT_EQ(ExtractIcon(0, module, 0xFFFF), HICON(1));
    EXPECT_TRUE(driver().saveScreen(picture("notepad_letter.png")));
}

TEST_F(NotepadTest, NulBytesBecomeBlanksInsteadOfCuttingTheText) {
    // The length 6 is needed, because a string made from the literal alone would stop at the first
    // NUL. The file has 8 bytes, with NULs at offsets 2 and 5.
    writeDriveFile("DOCS\\NULS.TXT", std::string("ab\0cd\0", 6) + "ef");
    const HWND frame = start("NULS.TXT");
    ASSERT_NE(frame, 0);
    EXPECT_EQ(textOf(editOf(frame)), "ab cd ef");
    // After opening, the caret is at the start, so the mark lands before the text.
    driver().typeText("!");
    choose(frame, kSave);
    // The blanks are what gets written: the NULs are not put back on saving.
    EXPECT_EQ(hostFile("DOCS/NULS.TXT"), "!ab cd ef");
}

TEST_F(NotepadTest, WithoutAFileItIsUntitled) {
    const HWND frame = start("");
    ASSERT_NE(frame, 0);
    EXPECT_EQ(titleOf(frame), "Notepad - (Untitled)");
    EXPECT_EQ(textOf(editOf(frame)), "");
}

TEST_F(NotepadTest, TypedTextIsSavedByteForByte) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    // Both ends lie beyond the text and are brought back to its length, which puts the caret at
    // the end with nothing selected.
    SendMessage(editOf(frame), EM_SETSEL, 0, MAKELPARAM(0x7FFF, 0x7FFF));
    driver().typeText("P.S. caf");
    PostMessage(editOf(frame), WM_CHAR, 0xE9, 0);  // a character of the Windows set beyond ASCII
    ASSERT_TRUE(driver().runUntilIdle());
    driver().pressKey(VK_RETURN);
    EXPECT_NE(SendMessage(editOf(frame), EM_GETMODIFY, 0, 0), 0);
    // File, Save through the keyboard, as a user would.
    driver().pressKey('F', orva::test::Alt);
    EXPECT_TRUE(driver().saveScreen(picture("notepad_file_menu.png")));
    // The File menu is open at this point, so the letter picks Save and does not reach the text.
    driver().typeText("s");
    // The character 0xE9 is saved as that single byte, and the Enter as CR LF.
    EXPECT_EQ(hostFile("DOCS/LETTER.TXT"), std::string(kLetter) + "P.S. caf\xE9\r\n");
    EXPECT_EQ(SendMessage(editOf(frame), EM_GETMODIFY, 0, 0), 0);
    // Saved text closes without a question.
    orva::test::MessageBoxDriver boxes;
    // No answer is set up, as no box is expected; the empty list below proves that none came.
    closeWindow(frame);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(NotepadTest, CancellingTheSaveQuestionKeepsNotepadOpen) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("x");
    orva::test::MessageBoxDriver boxes;
    // The answer has to be waiting before the window is closed, because the question appears while
    // closeWindow is still running.
    boxes.pressButton(IDCANCEL);
    closeWindow(frame);
    // An assertion that stops the test, since the lines below read the first entry.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "The text in the LETTER.TXT file has changed.\n\nDo you want to save the changes?");
    EXPECT_EQ(boxes.shown()[0].caption, "Notepad");
    // The type also carries bits for the icon and the default button; the mask leaves just the set
    // of buttons.
    EXPECT_EQ(boxes.shown()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(IsWindow(frame));
    // Ending the session is refused the same way.
    boxes.pressButton(IDCANCEL);
    // Sent, not posted, because the return value is the answer: 0 refuses to end the session. The
    // first answer has been used up, so another one was set up for this question.
    EXPECT_EQ(SendMessage(frame, WM_QUERYENDSESSION, 0, 0), 0);
    // The driver keeps its list over the whole test, so the count is now 2.
    EXPECT_EQ(boxes.shown().size(), 2u);
    // Refusing must neither lose the typed text nor write it to the file.
    EXPECT_EQ(textOf(editOf(frame)), "x" + std::string(kLetter));
    EXPECT_EQ(hostFile("DOCS/LETTER.TXT"), kLetter);
}

TEST_F(NotepadTest, AnsweringNoClosesWithoutSaving) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("lost");
    orva::test::MessageBoxDriver boxes;
    // This test leaves through the keyboard rather than through closeWindow, so the path from the
    // key to WM_CLOSE is covered as well.
    boxes.pressButton(IDNO);
    // Alt+F4 as the user presses it, with the edit holding the focus.
    driver().pressKey(VK_F4, orva::test::Alt);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(hostFile("DOCS/LETTER.TXT"), kLetter);
}

TEST_F(NotepadTest, AnsweringYesSavesThenCloses) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("kept ");
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDYES);
    closeWindow(frame);
    EXPECT_FALSE(IsWindow(frame));
    // The window is gone by now, so the file shows that the text was written on the way out.
    EXPECT_EQ(hostFile("DOCS/LETTER.TXT"), "kept " + std::string(kLetter));
}

TEST_F(NotepadTest, AMissingFileCanBeCreated) {
    // Set up before Notepad starts, because it asks about the missing file during its start,
    // inside start().
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDYES);
    const HWND frame = start("NEW.TXT");
    ASSERT_NE(frame, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot find the NEW.TXT file.\n\nDo you want to create a new file?");
    EXPECT_EQ(titleOf(frame), "Notepad - NEW.TXT");
    EXPECT_FALSE(std::filesystem::exists(driveC() / "DOCS" / "NEW.TXT"));  // only saving makes it
    driver().typeText("first");
    choose(frame, kSave);
    EXPECT_EQ(hostFile("DOCS/NEW.TXT"), "first");
}

TEST_F(NotepadTest, AMissingFileDeclinedLeavesAnUntitledDocument) {
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDNO);
    // Here the directory is missing too, and the path is a full one instead of a name in C:\DOCS.
    const HWND frame = start("C:\\NOWHERE\\NEW.TXT");
    ASSERT_NE(frame, 0);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(titleOf(frame), "Notepad - (Untitled)");
}

TEST_F(NotepadTest, AFileTooLargeIsRefusedWithoutHarm) {
    // One byte over the limit. FULL.TXT below has exactly 50000 bytes, so the two files stand on
    // either side of it.
    const std::string big(50001, 'a');
    writeDriveFile("DOCS\\BIG.TXT", big);
    writeDriveFile("DOCS\\FULL.TXT", std::string(50000, 'b'));
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDOK);
    const HWND frame = start("BIG.TXT");
    ASSERT_NE(frame, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The file BIG.TXT is too large for Notepad.");
    EXPECT_EQ(titleOf(frame), "Notepad - (Untitled)");
    EXPECT_EQ(hostFile("DOCS/BIG.TXT"), big);
    // The largest file that fits opens; typing stops at the limit and says so.
    choose(frame, kOpen);
    // The bare name is looked up in the current directory, C:\DOCS.
    answerFileName("Open", "FULL.TXT");
    EXPECT_EQ(titleOf(frame), "Notepad - FULL.TXT");
    EXPECT_EQ(GetWindowTextLength(editOf(frame)), 50000);
    // The box about the limit is the second one of this test, after the refusal of BIG.TXT, so the
    // count ends at 2.
    boxes.pressButton(IDOK);
    // The edit is already full, so the letter is dropped and the length stays at 50000.
    driver().typeText("c");
    EXPECT_EQ(GetWindowTextLength(editOf(frame)), 50000);
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(NotepadTest, SaveAsWritesANewFileAndRetitles) {
    const HWND frame = start("");
    ASSERT_NE(frame, 0);
    driver().typeText("line one");
    driver().pressKey(VK_RETURN);
    driver().typeText("line two");
    choose(frame, kSave);  // untitled: Save asks for a name
    EXPECT_TRUE(driver().saveScreen(picture("notepad_save_as.png")));
    // The full path leads out of the current directory, so the file appears in the root of drive
    // C.
    answerFileName("Save As", "c:\\notes.txt");
    EXPECT_EQ(titleOf(frame), "Notepad - NOTES.TXT");
    EXPECT_EQ(hostFile("NOTES.TXT"), "line one\r\nline two");
    // Saving over another file asks first; declined, and the dialog cancelled, everything stays.
    choose(frame, kSaveAs);
    // The handle is kept to show that after the refusal the same dialog is still open, not a new
    // one.
    const HWND dialog = driver().findWindow("#32770", "Save As");
    ASSERT_NE(dialog, 0);
    // Made before the name is entered, since the question about overwriting comes as soon as Enter
    // is pressed.
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDNO);
    answerFileName("Save As", "c:\\docs\\letter.txt");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(hostFile("DOCS/LETTER.TXT"), kLetter);
    // The Escape below is meant for this dialog, so the test stops here if it is already gone.
    ASSERT_TRUE(IsWindow(dialog));
    driver().pressKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(titleOf(frame), "Notepad - NOTES.TXT");
}

TEST_F(NotepadTest, AFailedSaveKeepsTheTextUnsaved) {
    writeDriveFile("DOCS\\LOCKED.TXT", "old");
    // Takes away the right to write but leaves reading, so the file opens normally and only the
    // save fails.
    std::filesystem::permissions(driveC() / "DOCS" / "LOCKED.TXT",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const HWND frame = start("LOCKED.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("new ");
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDOK);
    choose(frame, kSave);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("Cannot write the LOCKED.TXT file.", 0), 0u)
        << boxes.shown()[0].text;
    // The text must still count as changed, so that closing would ask again instead of dropping
    // it.
    EXPECT_NE(SendMessage(editOf(frame), EM_GETMODIFY, 0, 0), 0);
    EXPECT_EQ(hostFile("DOCS/LOCKED.TXT"), "old");
}

TEST_F(NotepadTest, NewAsksAboutChangedTextFirst) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("z");
    orva::test::MessageBoxDriver boxes;
    // Cancel leaves the document as it was, which the unchanged title shows. The second New then
    // answers No and clears it.
    boxes.pressButton(IDCANCEL);
    choose(frame, kNew);
    EXPECT_EQ(titleOf(frame), "Notepad - LETTER.TXT");
    boxes.pressButton(IDNO);
    choose(frame, kNew);
    EXPECT_EQ(titleOf(frame), "Notepad - (Untitled)");
    EXPECT_EQ(textOf(editOf(frame)), "");
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(NotepadTest, TheEditCommands) {
    writeDriveFile("DOCS\\WORDS.TXT", "hello world");
    const HWND frame = start("WORDS.TXT");
    ASSERT_NE(frame, 0);
    const HWND edit = editOf(frame);
    // Menu positions count from 0, so 1 is the second menu of the bar, Edit.
    const HMENU editMenu = GetSubMenu(GetMenu(frame), 1);
    // Notepad sets the grey state when the menu is about to open. The message stands in for that
    // opening; without it the state read would be the one from an earlier time. Its lParam says
    // position 1 and not the system menu.
    const auto grayed = [&](WPARAM id) {
        SendMessage(frame, WM_INITMENUPOPUP, WPARAM(editMenu), MAKELPARAM(1, 0));
        return (GetMenuState(editMenu, UINT(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // Nothing selected, nothing to undo, nothing on the clipboard: those commands are grey.
    if (OpenClipboard(0)) {
        // Text left on the clipboard by something else would make Paste available and spoil the
        // check below.
        EmptyClipboard();
        CloseClipboard();
    }
    EXPECT_TRUE(grayed(kCut));
    EXPECT_TRUE(grayed(kCopy));
    EXPECT_TRUE(grayed(kDelete));
    EXPECT_TRUE(grayed(kUndo));
    EXPECT_TRUE(grayed(kPaste));

    // One command with its selection and the whole text expected afterwards. Every step works on
    // the text the one before it left, so the order of the table matters.
    struct Step {
        WPARAM command;
        int start, end;    // the selection made before the command; -1: the one there
        const char* text;  // the text after it
    };
    // Cutting 6 to 11 takes "world" and leaves "hello " with its blank. Pasting at 0 gives
    // "worldhello ", and Undo removes that again. Copying 0 to 5 and pasting at 6 gives "hello
    // hello", of which deleting 5 to 11 leaves "hello".
    const Step steps[] = {
        {kCut, 6, 11, "hello "},        // "world" to the clipboard
        {kPaste, 0, 0, "worldhello "},  // and back at the start
        {kUndo, 0, 0, "hello "},       {kCopy, 0, 5, "hello "},
        {kPaste, 6, 6, "hello hello"}, {kDelete, 5, 11, "hello"},
        {kSelectAll, 0, 0, "hello"},   {kDelete, -1, -1, ""},  // what Select All selected
    };
    for (const Step& step : steps) {
        // With -1 no selection is made, so the last Delete works on what Select All marked.
        // Setting one here would hide whether that command did anything.
        if (step.start >= 0) SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(step.start, step.end));
        choose(frame, step.command);
        EXPECT_EQ(textOf(edit), step.text) << "after command " << step.command;
    }
    // The copied "hello" is still on the clipboard, and the last Delete can be undone, so both
    // commands are available now.
    EXPECT_FALSE(grayed(kPaste));
    EXPECT_FALSE(grayed(kUndo));
}

TEST_F(NotepadTest, WordWrapKeepsTextSelectionAndChanges) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    driver().typeText("A rather long line that will not fit into the narrow window once it wraps ");
    SendMessage(editOf(frame), EM_SETSEL, 0, MAKELPARAM(2, 8));
    // The window is made narrow before the lines are counted, so a higher count later comes from
    // wrapping and not from the new size.
    MoveWindow(frame, 20, 20, 200, 200, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());
    const std::string before = textOf(editOf(frame));
    // Without wrapping, one line of text is one line of the edit, however long it is.
    const LRESULT lines = SendMessage(editOf(frame), EM_GETLINECOUNT, 0, 0);
    choose(frame, kWordWrap);
    // Fetched anew, since whether an edit wraps depends on the styles it was created with, and the
    // command may have made a new window.
    const HWND edit = editOf(frame);
    // Line breaks made only for display must not get into the text.
    EXPECT_EQ(textOf(edit), before);
    // The start of the selection is in the low word and its end in the high word.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(2, 8));
    EXPECT_NE(SendMessage(edit, EM_GETMODIFY, 0, 0), 0);
    EXPECT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), lines);
    EXPECT_EQ(GetMenuState(GetMenu(frame), UINT(kWordWrap), MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_TRUE(driver().saveScreen(picture("notepad_word_wrap.png")));
    choose(frame, kWordWrap);
    // Switching back brings the old count of lines, so the command works in both directions.
    EXPECT_EQ(SendMessage(editOf(frame), EM_GETLINECOUNT, 0, 0), lines);
}

TEST_F(NotepadTest, FindSelectsTheNextMatch) {
    // The three spellings start at offsets 4, 8 and 12, so the selection tells which one was
    // found.
    writeDriveFile("DOCS\\WORDS.TXT", "one Two two TWO");
    const HWND frame = start("WORDS.TXT");
    ASSERT_NE(frame, 0);
    const HWND edit = editOf(frame);
    choose(frame, kFind);
    const HWND dialog = driver().findWindow("#32770", "Find");
    ASSERT_NE(dialog, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(driver().saveScreen(picture("notepad_find.png")));
    SetFocus(GetDlgItem(dialog, kFindEdit));
    ASSERT_TRUE(driver().runUntilIdle());
    driver().typeText("two");
    driver().pressKey(VK_RETURN);  // Find Next, the default button: case is ignored
    // The search starts at the caret, at 0, and "two" matches "Two" at 4 to 7. The next Enter goes
    // on behind that selection and reaches 8 to 11.
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(4, 7));
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(8, 11));
    // Match Case finds only the exact word; none left says so and keeps the selection.
    CheckDlgButton(dialog, kMatchCase, 1);
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDOK);
    // The search goes on from 11, where only "TWO" is left. With Match Case it does not match, and
    // the search does not start over at the top.
    driver().pressKey(VK_RETURN);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot find \"two\".");
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(8, 11));
    driver().pressKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(dialog));
    // Find Next (F3) goes on with the last request; going up finds the earlier one.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    // The dialog is gone, but its text and Match Case are remembered. From offset 0 the search
    // therefore passes "Two" at 4 and stops at 8.
    choose(frame, kFindNext);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(8, 11));
}

TEST_F(NotepadTest, TimeDateFollowsTheInternationalSettings) {
    const HWND frame = start("");
    ASSERT_NE(frame, 0);
    crt::time_t now = crt::time(nullptr);
    // A copy, because the buffer behind localtime is shared and may be overwritten by a later
    // call.
    const crt::tm local = *crt::localtime(&now);
    choose(frame, kTimeDate);
    // On a 12-hour clock the hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char expected[64];
    // For 14:05 on the 3rd of February 1996 this gives "2:05 PM 2/3/96": no leading zero for hour,
    // day or month, and two digits for the year.
    wsprintf(expected, "%d:%02d %s %d/%d/%02d", hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM",
             local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
    EXPECT_EQ(textOf(editOf(frame)), expected);
    // A 24-hour clock with leading zeros and a day-first long year.
    WriteProfileString("intl", "iTime", "1");
    // The settings change while Notepad is running and the test sends it no message about them, so
    // the command has to use the values as they are when it is chosen.
    WriteProfileString("intl", "iTLZero", "1");
    WriteProfileString("intl", "sShortDate", "dd.MM.yyyy");
    // Emptied, so that the text afterwards is the second stamp alone.
    SetWindowText(editOf(frame), "");
    choose(frame, kTimeDate);
    // The same moment now reads "14:05 03.02.1996".
    wsprintf(expected, "%02d:%02d %02d.%02d.%d", local.tm_hour, local.tm_min, local.tm_mday, local.tm_mon + 1,
             local.tm_year + 1900);
    EXPECT_EQ(textOf(editOf(frame)), expected);
}

TEST_F(NotepadTest, ALogFileGetsTheTimeAtItsEndWhenOpened) {
    writeDriveFile("DOCS\\DIARY.TXT", ".LOG\r\nfirst entry");
    writeDriveFile("DOCS\\NOTLOG.TXT", ".log is only a log in capitals");
    const HWND frame = start("DIARY.TXT");
    ASSERT_NE(frame, 0);
    const std::string text = textOf(editOf(frame));
    // What follows the old text and the line break added to it is the stamp itself.
    const std::string stamp = text.substr(std::string(".LOG\r\nfirst entry\r\n").size());
    EXPECT_EQ(text.rfind(".LOG\r\nfirst entry\r\n", 0), 0u) << text;
    ASSERT_GE(stamp.size(), 2u);
    EXPECT_EQ(stamp.substr(stamp.size() - 2), "\r\n");
    // The blanks on both sides show that the mark stands between the time and the date.
    EXPECT_TRUE(stamp.find(" AM ") != std::string::npos || stamp.find(" PM ") != std::string::npos) << stamp;
    // Start and end are equal and at the length of the text: the caret waits behind the stamp for
    // the new entry.
    EXPECT_EQ(SendMessage(editOf(frame), EM_GETSEL, 0, 0), MAKELRESULT(text.size(), text.size()));
    // The stamp counts as a change, so closing asks about it; this is why the answer No is set up
    // below.
    EXPECT_NE(SendMessage(editOf(frame), EM_GETMODIFY, 0, 0), 0);
    orva::test::MessageBoxDriver boxes;
    boxes.pressButton(IDNO);
    closeWindow(frame);
    // The first Notepad has been closed by now, so the search by class finds this one.
    const HWND other = start("NOTLOG.TXT");
    ASSERT_NE(other, 0);
    EXPECT_EQ(textOf(editOf(other)), ".log is only a log in capitals");
}

TEST_F(NotepadTest, PrintsThroughThePagePrinter) {
    const HWND frame = start("LETTER.TXT");
    ASSERT_NE(frame, 0);
    orva::test::MessageBoxDriver boxes;
    choose(frame, kPrint);
    EXPECT_TRUE(boxes.shown().empty());
    // One page and the document, titled by the file.
    std::vector<std::string> spooled;
    for (const auto& entry : std::filesystem::directory_iterator(prefix() / "spool"))
        spooled.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. Sorting puts the picture of the page before the
    // document, as the checks by index below expect.
    std::sort(spooled.begin(), spooled.end());
    ASSERT_EQ(spooled.size(), 2u);
    EXPECT_NE(spooled[0].find("LETTER"), std::string::npos) << spooled[0];
    EXPECT_EQ(std::filesystem::path(spooled[0]).extension(), ".png");
    EXPECT_EQ(std::filesystem::path(spooled[1]).extension(), ".pdf");
    // Overwriting is allowed, so a picture left by an earlier run does not make the copy fail.
    std::filesystem::copy_file(prefix() / "spool" / spooled[0], picture("notepad_printed_page.png"),
                               std::filesystem::copy_options::overwrite_existing);
    // Without a default printer it says it cannot print.
    WriteProfileString("windows", "device", "");
    boxes.pressButton(IDOK);
    choose(frame, kPrint);
    // The same driver watched the first printing, so a count of 1 also says that the successful
    // one showed no box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("Cannot print the LETTER.TXT file.", 0), 0u);
}

}  // namespace
