// The DOS window: a text screen with the DOS prompt in the program's directory and the built-in commands on
// the session's drives; batch files run their lines through it; nothing runs on the host.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "session_test.h"

namespace {

// Each test plays a user at a text screen: the fixture puts files on the drive, starts a program,
// types through the driver and reads the screen back as clipboard text. start() has to come first,
// because it finds the window and gives it the focus that command() and screenLines() rely on for
// their key presses. screenLines() splits the copied text into rows, the hasLine helpers search
// those rows, and joined() turns them into failure messages. Tests that save pictures put them in
// the working directory.
class DosWindowTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        writeDriveFile("DOS\\EDIT.COM", "\xCD\x20");
        writeDriveFile("DOCS\\LETTER.TXT", "Dear Sir,\r\nThank you.\r\n\x1Ahidden");
        writeDriveFile("DOCS\\OLD\\NOTE.TXT", "x");
        // The explicit length of 3 keeps the zero byte and the b after it; a plain literal would
        // end at the zero.
        writeDriveFile("DOCS\\NULS.TXT", std::string("a\0b", 3));
    }
    // Starts a DOS program and returns its window, focused.
    HWND start(const std::string& line, const char* title) {
        // WinExec reports success with a value above 32. A failure here does not stop the helper,
        // so it can return 0 and callers check the window before using it.
        EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u) << line;
        EXPECT_TRUE(driver().runUntilIdle());
        const HWND window = FindWindow("tty", title);
        if (window) {
            SetActiveWindow(window);
            EXPECT_TRUE(driver().runUntilIdle());
        }
        return window;
    }
    void command(const std::string& text) {
        driver().typeText(text);
        driver().pressKey(VK_RETURN);
    }
    // The screen's lines, as Print Screen copies them to the clipboard.
    std::vector<std::string> screenLines() {
        // The key goes to the focused window, so the rows come from whichever DOS window is
        // active. The old clipboard text is replaced.
        driver().pressKey(VK_SNAPSHOT);
        std::vector<std::string> lines;
        if (!OpenClipboard(0)) return lines;
        const HANDLE data = GetClipboardData(CF_TEXT);
        // The text is copied into a string while the block is locked, so it stays valid once the
        // clipboard is closed.
        const std::string text = data ? static_cast<const char*>(GlobalLock(HGLOBAL(data))) : "";
        if (data) GlobalUnlock(HGLOBAL(data));
        CloseClipboard();
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            // Without this break the next start would be npos + 2, which wraps round to 1, and the
            // loop would never end. Text that ends in a line break adds no empty last row.
            if (end == std::string::npos) break;
            at = end + 2;
        }
        return lines;
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& wanted) {
        for (const std::string& line : lines)
            if (line == wanted) return true;
        return false;
    }
    // Matches a prefix: rfind with position 0 can only find the text at the very start of the row.
    static bool hasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
    std::filesystem::path picture(const std::string& name) const {
        return std::filesystem::current_path() / name;
    }
};

TEST_F(DosWindowTest, ShowsThePromptInTheProgramsDirectoryWithTheProgramEchoed) {
    const HWND window = start("C:\\DOS\\EDIT.COM notes.txt", "EDIT");
    ASSERT_NE(window, 0);
    const std::vector<std::string> lines = screenLines();
    // Four rows are the echoed command, the message, a blank row and the new prompt. The check
    // stops the test before the rows are indexed.
    ASSERT_GE(lines.size(), 4u) << joined(lines);
    EXPECT_EQ(lines[0], "C:\\DOS>EDIT.COM notes.txt");
    EXPECT_EQ(lines[1], "Cannot run EDIT.COM: this window runs only its own commands.");
    EXPECT_EQ(lines.back(), "C:\\DOS>");
    // The text screen is 80 x 25 cells of the OEM font on black.
    RECT client;
    GetClientRect(window, &client);
    // Only divisibility is checked, so the test does not depend on the cell size of the font:
    // cells 8 pixels wide would give 640, which leaves no remainder.
    EXPECT_EQ(client.right % 80, 0);
    EXPECT_EQ(client.bottom % 25, 0);
    EXPECT_TRUE(driver().saveWindow(window, picture("dos_window_start.png")));
    // Index 0xFFFF asks for the number of icons, so the 1 is a count and not an icon handle.
    EXPECT_EQ(ExtractIcon(0, "C:\\WINDOWS\\SYSTEM\\WINOA386.MOD", 0xFFFF), HICON(1));
}

TEST_F(DosWindowTest, ItsModuleIsWinOldApFromItsOwnFile) {
    const HWND window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    const HMODULE module = GetModuleHandle("winoldap");
    ASSERT_NE(module, 0);
    // A class word holds 16 bits, so the module handle is narrowed before the two are compared.
    EXPECT_EQ(GetClassWord(window, GCW_HMODULE), WORD(module));
    const HINSTANCE instance = HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
    EXPECT_NE(instance, module);  // the class names the module, not the instance that registered it
    char file[260] = "";
    GetModuleFileName(instance, file, sizeof(file));
    EXPECT_STREQ(file, "C:\\WINDOWS\\SYSTEM\\WINOA386.MOD");
    EXPECT_EQ(GetModuleHandle("WINOA386.MOD"), module);
}

TEST_F(DosWindowTest, DirListsTheFilesOfADirectory) {
    const HWND window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    command("dir c:\\docs");
    std::vector<std::string> lines = screenLines();
    EXPECT_TRUE(hasLine(lines, " Directory of C:\\DOCS")) << joined(lines);
    EXPECT_TRUE(hasLineStarting(lines, ".            <DIR>     ")) << joined(lines);
    EXPECT_TRUE(hasLineStarting(lines, "..           <DIR>     ")) << joined(lines);
    EXPECT_TRUE(hasLineStarting(lines, "OLD          <DIR>     ")) << joined(lines);
    // The size counts the whole file, including the end-of-file mark and the text after it: 11 +
    // 12 + 1 + 6 = 30 bytes.
    EXPECT_TRUE(hasLineStarting(lines, "LETTER   TXT        30 ")) << joined(lines);
    // The count takes in the directories too: ".", "..", OLD and the two text files make 5. The
    // bytes come from the files alone, 30 + 3 = 33.
    EXPECT_TRUE(hasLine(lines, "        5 file(s)         33 bytes")) << joined(lines);
    EXPECT_NE(joined(lines).find(" bytes free"), std::string::npos) << joined(lines);
    EXPECT_TRUE(driver().saveWindow(window, picture("dos_window_dir.png")));
    // A pattern that matches nothing, and a switch it does not know.
    command("cls");
    command("dir \\docs\\*.xyz");
    command("dir /w");
    // One copy of the screen serves both commands, as nothing clears it between them.
    lines = screenLines();
    EXPECT_TRUE(hasLine(lines, "File not found")) << joined(lines);
    EXPECT_TRUE(hasLine(lines, "Invalid switch - /w")) << joined(lines);
}

TEST_F(DosWindowTest, TheBuiltInCommands) {
    const HWND window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    command("cls");
    std::vector<std::string> lines = screenLines();
    ASSERT_EQ(lines.size(), 1u) << joined(lines);
    EXPECT_EQ(lines[0], "C:\\DOS>");

    struct Case {
        const char* line;
        std::vector<std::string> output;  // the lines between the command and the next prompt
    };
    // The cases share one window and depend on their order. The first one moves to C:\DOCS, where
    // the type commands find their files; the failing cd leaves the directory alone; the last one
    // goes up to the root, which is checked after the loop.
    const Case cases[] = {
        {"cd \\docs", {}},
        {"cd", {"C:\\DOCS"}},
        {"type letter.txt", {"Dear Sir,", "Thank you."}},  // up to the end-of-file mark
        {"type missing.txt", {"File not found - MISSING.TXT"}},
        {"type nuls.txt", {"a b"}},
        {"echo Hello  there", {"Hello  there"}},
        {"echo", {"ECHO is on"}},
        {"cd nowhere", {"Invalid directory"}},
        {"q:", {"Invalid drive"}},
        {"frobnicate", {"Bad command or file name"}},
        {"..\\dos\\edit", {"Cannot run ..\\DOS\\EDIT: this window runs only its own commands."}},
        {"cd..", {}},
    };
    for (const Case& c : cases) {
        command("cls");
        command(c.line);
        lines = screenLines();
        // Two rows are the least that the slice below can take: with one row its start would lie
        // past its end.
        ASSERT_GE(lines.size(), 2u) << c.line << "\n" << joined(lines);
        // Drops the echoed command at the top and the prompt at the bottom. For "type letter.txt"
        // five rows become three, and removing the blank one leaves the two lines of the letter.
        std::vector<std::string> output(lines.begin() + 1, lines.end() - 1);
        if (!output.empty() && output.back().empty()) output.pop_back();  // the blank line before the prompt
        EXPECT_EQ(output, c.output) << c.line << "\n" << joined(lines);
    }
    // The rows are still those of the last case, so this shows where "cd.." ended up.
    EXPECT_EQ(lines.back(), "C:\\>");
    command("ver");
    EXPECT_TRUE(hasLineStarting(screenLines(), "DOS Version "));
}

TEST_F(DosWindowTest, TypingIsEditedAndBounded) {
    const HWND window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    command("cls");
    driver().typeText("echo wrong");
    // Five presses remove the five letters of "wrong" and leave "echo " with its space.
    for (int i = 0; i < 5; ++i)
        driver().pressKey(VK_BACK);
    driver().typeText("right");
    driver().pressKey(VK_RETURN);
    std::vector<std::string> lines = screenLines();
    EXPECT_TRUE(hasLine(lines, "C:\\DOS>echo right")) << joined(lines);
    EXPECT_TRUE(hasLine(lines, "right")) << joined(lines);
    // F3 brings back the rest of the last command.
    driver().typeText("ec");
    // Two characters are already typed, so F3 supplies the rest from the third on: "ho right".
    driver().pressKey(VK_F3);
    driver().pressKey(VK_RETURN);
    lines = screenLines();
    // The screen was not cleared in between, so the typed line and the recalled one both show.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "C:\\DOS>echo right"), 2) << joined(lines);
    // A line stops at 127 characters, as DOS's buffer does.
    command("cls");
    // The list of beeps may already hold entries, so only its growth is compared.
    const size_t beepsBefore = orva::user::beeps().size();
    driver().typeText("echo " + std::string(200, 'a'));
    EXPECT_GT(orva::user::beeps().size(), beepsBefore);
    driver().pressKey(VK_RETURN);
    lines = screenLines();
    ASSERT_GE(lines.size(), 3u);
    // The 127 characters kept are "echo " and 122 of the 200 letters. With the 7 of the prompt
    // they make 134, which wraps after column 80, so the first two rows are joined.
    EXPECT_EQ(lines[0] + lines[1], "C:\\DOS>echo " + std::string(122, 'a')) << joined(lines);
}

TEST_F(DosWindowTest, ABatchFileRunsItsLines) {
    writeDriveFile("BIN\\GO.BAT",
                   "@echo off\r\nrem greeting\r\necho Hello %1, 100%%\r\ncd \\docs\r\ntype letter.txt\r\n");
    const HWND window = start("C:\\BIN\\GO.BAT World", "GO");
    ASSERT_NE(window, 0);
    // start() returns only when the session is idle, so the batch file has already run to its end
    // here.
    const std::vector<std::string> lines = screenLines();
    EXPECT_EQ(lines[0], "C:\\BIN>GO.BAT World");
    // %1 became the argument World, and the doubled percent sign became a single one.
    EXPECT_TRUE(hasLine(lines, "Hello World, 100%")) << joined(lines);
    EXPECT_TRUE(hasLine(lines, "Thank you.")) << joined(lines);
    EXPECT_FALSE(hasLineStarting(lines, "C:\\BIN>echo")) << "echo is off: " << joined(lines);
    // The cd inside the batch file stays in force after it ends.
    EXPECT_EQ(lines.back(), "C:\\DOCS>") << joined(lines);
    EXPECT_TRUE(driver().saveWindow(window, picture("dos_window_batch.png")));
}

// A program information file: the program at 0x24 (63 bytes), the start-up directory at 0x65 and the
// parameters at 0xA5 (64 bytes each), in a file of the standard part's 0x171 bytes.
std::string pif(const std::string& program, const std::string& directory, const std::string& parameters) {
    // Each replace overwrites as many zero bytes as the text is long, so the size stays 0x171 and
    // the rest of the field stays zero. Callers must keep each text shorter than its field, or it
    // would run into what follows. An empty text leaves its field all zero.
    std::string bytes(0x171, '\0');
    bytes.replace(0x24, program.size(), program);
    bytes.replace(0x65, directory.size(), directory);
    bytes.replace(0xA5, parameters.size(), parameters);
    return bytes;
}

TEST_F(DosWindowTest, AProgramInformationFileStandsForItsProgram) {
    // The DOS prompt: the command interpreter in the start-up directory shows only the prompt.
    writeDriveFile("WINDOWS\\DOSPRMPT.PIF", pif("COMMAND.COM", "C:\\DOCS", ""));
    HWND window = start("C:\\WINDOWS\\DOSPRMPT.PIF", "DOSPRMPT");
    ASSERT_NE(window, 0);
    std::vector<std::string> lines = screenLines();
    // The comparison covers the whole screen, so an echoed COMMAND.COM line or a message would
    // fail it.
    EXPECT_EQ(lines, std::vector<std::string>{"C:\\DOCS>"}) << joined(lines);
    command("dir");
    EXPECT_TRUE(hasLine(screenLines(), " Directory of C:\\DOCS"));
    command("exit");
    // Another program, its parameters and those of the start; without a directory, the program's.
    writeDriveFile("WINDOWS\\EDITOR.PIF", pif("C:\\DOS\\EDIT.COM", "", "notes.txt"));
    window = start("C:\\WINDOWS\\EDITOR.PIF /r", "EDITOR");
    ASSERT_NE(window, 0);
    lines = screenLines();
    ASSERT_GE(lines.size(), 2u);
    // The file's own parameters come first and those of the start follow. The prompt shows C:\DOS,
    // taken from the program's path, because the directory field is empty.
    EXPECT_EQ(lines[0], "C:\\DOS>EDIT.COM notes.txt /r");
    EXPECT_EQ(lines[1], "Cannot run EDIT.COM: this window runs only its own commands.");
    command("exit");
    // A damaged one says so.
    writeDriveFile("WINDOWS\\SHORT.PIF", "PIF");
    // The file is only 3 bytes long, so it ends before the program field at 0x24. The window still
    // opens, to show the message.
    window = start("C:\\WINDOWS\\SHORT.PIF", "SHORT");
    ASSERT_NE(window, 0);
    EXPECT_TRUE(hasLine(screenLines(), "Cannot read the program information file SHORT.PIF."))
        << joined(screenLines());
}

TEST_F(DosWindowTest, ExitAndClosingEndTheTask) {
    HWND window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    // The task has to be asked for while the window exists; afterwards the handle is no longer
    // there to ask with.
    HTASK task = GetWindowTask(window);
    command("exit");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsTask(task));

    window = start("C:\\DOS\\EDIT.COM", "EDIT");
    ASSERT_NE(window, 0);
    task = GetWindowTask(window);
    // The message is only queued, so the session must run until idle before the window and its
    // task can be checked.
    PostMessage(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsTask(task));

    // A batch file that exits leaves no window behind.
    writeDriveFile("BIN\\QUIT.BAT", "exit\r\n");
    // WinExec is called directly because start() looks for a window to activate, and here none
    // should remain.
    EXPECT_GT(WinExec("C:\\BIN\\QUIT.BAT", SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(FindWindow("tty", "QUIT"), 0);
}

}  // namespace
