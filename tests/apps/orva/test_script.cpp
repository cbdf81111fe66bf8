// Scripts: the parser's answers to good and bad lines, and every command run against a program on a test
// session.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <orvamodule.h>
#include "driver.h"
#include "keys.h"
#include "message_loop.h"
#include "script.h"

namespace {

using orva::app::CommandKind;
using orva::app::KeyChord;
using orva::app::ScriptCommand;
using orva::app::ScriptError;

// What the scripted program saw.
struct PadRecord {
    // Set once, when padMain starts; it holds the arguments without the program's name.
    std::string commandTail;
    std::vector<POINT> clicks;        // client positions of WM_LBUTTONDOWN
    std::vector<POINT> doubleClicks;  // of WM_LBUTTONDBLCLK
    std::string typed;                // WM_CHAR characters
    int timers = 0;
    int menusOpened = 0;         // WM_INITMENUPOPUP
    std::vector<UINT> commands;  // WM_COMMAND ids
    // Tells a window that was really destroyed from one that merely received a command or a key.
    bool destroyed = false;
};
// Global because the window procedure gets no pointer to the test. SetUp clears it before each
// test, but run() does not, so the records of several scripts in one test add up.
PadRecord pad;

// padDisabled belongs to a grayed item, and padHelp to a command that sits directly on the menu
// bar without a popup.
enum : UINT { padOpen = 101, padDisabled = 102, padExit = 103, padHelp = 200 };

// Records what arrives and otherwise does as little as it can. Keys such as Alt+F4 are not handled
// here: they reach DefWindowProc, whose default handling closes and destroys the window.
LRESULT CALLBACK padProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            // LOWORD and HIWORD give unsigned halves. The cast to int16_t restores the sign, so
            // that 0xFFF6 is stored as -10 and not as 65526.
            pad.clicks.push_back({int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            return 0;
        case WM_LBUTTONDBLCLK:
            pad.doubleClicks.push_back({int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
            return 0;
        case WM_CHAR:
            pad.typed += char(wParam);
            return 0;
        case WM_TIMER:
            ++pad.timers;
            return 0;
        case WM_INITMENUPOPUP:
            ++pad.menusOpened;
            return 0;
        case WM_COMMAND:
            pad.commands.push_back(UINT(wParam));
            // DestroyWindow sends WM_DESTROY to this same procedure before it returns, so
            // pad.destroyed is already set when the command has been handled.
            if (wParam == padExit) DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            pad.destroyed = true;
            // Puts the quit message in the queue; it ends the message loop, and with it padMain.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int WINAPI padMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    // The null check is needed because assigning a null pointer to a std::string is undefined.
    pad.commandTail = commandLine ? commandLine : "";
    WNDCLASS wc{};
    // Without CS_DBLCLKS the second press would arrive as another WM_LBUTTONDOWN, and doubleClicks
    // would stay empty.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = padProc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ScriptPad";
    if (!RegisterClass(&wc)) return 1;
    HMENU file = CreatePopupMenu();
    // The texts carry mnemonics, an ellipsis and a shortcut after a tab on purpose: the scripts
    // have to find this item as "open...", without the '&', the shortcut or the capital.
    AppendMenu(file, MF_STRING, padOpen, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING | MF_GRAYED, padDisabled, "&Disabled");
    AppendMenu(file, MF_STRING, padExit, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, UINT(file), "&File");
    // A doubled '&' stands for one visible '&', so a script names this item "Help & More". Having
    // no popup, it sends its command straight from the bar.
    AppendMenu(bar, MF_STRING, padHelp, "&Help && More");
    HWND hwnd = CreateWindow("ScriptPad", "Script Pad", WS_OVERLAPPEDWINDOW, 40, 30, 300, 200, 0, bar,
                             instance, nullptr);
    ShowWindow(hwnd, show);
    // With no callback the timer arrives as WM_TIMER in padProc. At 200 ms, the "wait 1000" of a
    // script leaves time for several, and the test asks for at least one.
    SetTimer(hwnd, 1, 200, nullptr);
    return orva::test::runMessageLoop();
}

// Ties the path to padMain. SetUp puts a file at the same path on the test's drive, so the two
// must be changed together.
const orva::kernel::ModuleDescriptor padModule = {
    "SCRIPTPD", "C:\\WINDOWS\\SCRIPTPD.EXE", false, nullptr, nullptr, nullptr, nullptr, &padMain,
};
ORVA_BUILTIN_MODULE(padModule);

// For texts that must parse. A failure is recorded but does not stop the test, so callers check
// the number of commands before they index into them.
std::vector<ScriptCommand> parsed(const std::string& text) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    EXPECT_TRUE(orva::app::parseScript(text, commands, error)) << error.line << ": " << error.message;
    return commands;
}

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    const std::vector<ScriptCommand> c = parsed(
        "# a comment\n"
        "\n"
        "start NOTEPAD.EXE C:\\README.TXT  /x\r\n"
        "wait 1500\n"
        "  idle\n"
        "click 10 -20\n"
        "click-window \"Program Manager\"\n"
        "click-window Progman 5 6\n"
        "double-click 7 8\n"
        "double-click-window Edit 1 2\n"
        "type   Hello,  world!  \n"
        "type \"  padded \\\"quoted\\\" \"\n"
        "key Alt+F4\n"
        "screenshot out/step1.png\n"
        "expect-window \"Untitled - Notepad\"\n");
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, CommandKind::Start);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].name, "NOTEPAD.EXE");
    // The two blanks between the arguments have become one, and the carriage return of the line's
    // end is gone.
    EXPECT_EQ(c[0].arguments, "C:\\README.TXT /x");
    EXPECT_EQ(c[1].kind, CommandKind::Wait);
    EXPECT_EQ(c[1].ms, 1500);
    EXPECT_EQ(c[2].kind, CommandKind::Idle);
    EXPECT_EQ(c[3].kind, CommandKind::Click);
    EXPECT_EQ(c[3].x, 10);
    // The parser accepts a negative position. Whether a point lies on the screen is left to the
    // run.
    EXPECT_EQ(c[3].y, -20);
    EXPECT_EQ(c[4].kind, CommandKind::ClickWindow);
    EXPECT_EQ(c[4].name, "Program Manager");
    // hasPoint tells a click without a position from one at 0,0.
    EXPECT_FALSE(c[4].hasPoint);
    EXPECT_TRUE(c[5].hasPoint);
    EXPECT_EQ(c[5].x, 5);
    EXPECT_EQ(c[5].y, 6);
    EXPECT_EQ(c[6].kind, CommandKind::DoubleClick);
    EXPECT_EQ(c[7].kind, CommandKind::DoubleClickWindow);
    EXPECT_EQ(c[7].name, "Edit");
    EXPECT_EQ(c[8].kind, CommandKind::Type);
    // Unquoted text loses the blanks around it but keeps those inside, here two after the comma.
    // The quoted text below also keeps its outer blanks, and \" in it gives a plain quote.
    EXPECT_EQ(c[8].name, "Hello,  world!");
    EXPECT_EQ(c[9].name, "  padded \"quoted\" ");
    EXPECT_EQ(c[10].kind, CommandKind::Key);
    EXPECT_EQ(c[10].chord.virtualKey, VK_F4);
    EXPECT_EQ(c[10].chord.modifiers, unsigned(orva::app::Alt));
    EXPECT_EQ(c[11].kind, CommandKind::Screenshot);
    EXPECT_EQ(c[11].name, "out/step1.png");
    EXPECT_EQ(c[12].kind, CommandKind::ExpectWindow);
    EXPECT_EQ(c[12].name, "Untitled - Notepad");
    EXPECT_EQ(c[12].line, 15);
}

TEST(ScriptParser, RefusesBadLinesWithTheirNumber) {
    // Each message is only a part of the full one. Numbers must be whole words in range: "10ms"
    // and 99999999999 are refused, and so is the position 40000. The last row shows that the
    // length limit holds for comments too: 4097 '#' characters are refused although the line would
    // do nothing.
    const struct {
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        {"idle\nfly 1 2\n", 2, "unknown command 'fly'"},
        {"start\n", 1, "usage: start PROGRAM"},
        {"wait\n", 1, "usage: wait"},
        {"wait soon\n", 1, "'soon' is not a number"},
        {"wait -5\n", 1, "is not a number"},
        {"wait 99999999999\n", 1, "is not a number"},
        {"wait 10ms\n", 1, "is not a number"},
        {"idle now\n", 1, "usage: idle"},
        {"click 10\n", 1, "usage: click X Y"},
        {"click 1 2 3\n", 1, "usage: click X Y"},
        {"click x 2\n", 1, "is not a position"},
        {"click 40000 2\n", 1, "is not a position"},
        {"click-window\n", 1, "usage: click-window"},
        {"click-window Edit 5\n", 1, "usage: click-window"},
        {"double-click-window Edit a b\n", 1, "is not a position"},
        {"type\n", 1, "usage: type"},
        {"type \"open\n", 1, "a quote is not closed"},
        {"key\n", 1, "usage: key"},
        {"key Hyper+Q\n", 1, "unknown key 'Hyper+Q'"},
        {"key Enter Tab\n", 1, "usage: key"},
        {"screenshot\n", 1, "usage: screenshot"},
        {"screenshot notes.txt\n", 1, "saved as a .png file"},
        {"screenshot /home/someone/.profile\n", 1, "saved as a .png file"},
        {"expect-window\n", 1, "usage: expect-window"},
        {"expect-window \"\"\n", 1, "usage: expect-window"},
        {"menu\n", 1, "usage: menu ITEM"},
        {"\"\"\n", 1, "unknown command ''"},
        {"idle\n\"\" idle\n", 2, "unknown command ''"},
        {"idle\n" + std::string(orva::app::kMaxScriptLine + 1, '#') + "\n", 2, "a line is longer than 4096"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        EXPECT_FALSE(orva::app::parseScript(c.text, commands, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << " gave: " << error.message;
    }
}

// Every blank that separates words also separates `type` from its text, and a line of blanks alone is empty.
TEST(ScriptParser, AnyBlankEndsTheCommandWord) {
    // Quotes make an empty text possible: type "" is a command that types nothing, while a bare
    // "type" is an error.
    const struct {
        const char* line;
        const char* typed;
    } cases[] = {
        {"type\vhello", "hello"},
        {"type\fhello world\f", "hello world"},
        {"type\t\v  \"quoted\"", "quoted"},
        {"\v\ftype \vtext", "text"},
        {"type \"\"", ""},
    };
    for (const auto& c : cases) {
        // The second line consists of blanks alone. It must add no command, or the count below
        // would be 2.
        const std::vector<ScriptCommand> commands = parsed(std::string(c.line) + "\n\v\f \t\n");
        ASSERT_EQ(commands.size(), 1u) << c.line;
        EXPECT_EQ(commands[0].kind, CommandKind::Type);
        EXPECT_EQ(commands[0].name, c.typed) << c.line;
    }
}

TEST(ScriptParser, KeyNames) {
    const struct {
        const char* name;
        BYTE vk;
        unsigned modifiers;
    } good[] = {
        {"Enter", VK_RETURN, 0},
        {"esc", VK_ESCAPE, 0},
        {"TAB", VK_TAB, 0},
        {"a", 'A', 0},
        {"7", '7', 0},
        {"F1", VK_F1, 0},
        {"f12", VK_F12, 0},
        {"Alt+F4", VK_F4, orva::app::Alt},
        {"Shift+Tab", VK_TAB, orva::app::Shift},
        {"ctrl+shift+Home", VK_HOME, orva::app::Control | orva::app::Shift},
        {"Alt", VK_MENU, 0},
        {"PageDown", VK_NEXT, 0},
    };
    for (const auto& g : good) {
        KeyChord chord;
        ASSERT_TRUE(orva::app::parseKeyChord(g.name, chord)) << g.name;
        EXPECT_EQ(chord.virtualKey, g.vk) << g.name;
        EXPECT_EQ(chord.modifiers, g.modifiers) << g.name;
    }
    // The whole name has to match: "Enterprise" is not taken for Enter, nor "F01" for F1. A
    // modifier with nothing after its '+' is refused as well.
    for (const char* bad : {"", "F0", "F13", "F01", "Alt+", "+", "Ctrl+Hyper", "ab", "Enterprise"}) {
        KeyChord chord;
        EXPECT_FALSE(orva::app::parseKeyChord(bad, chord)) << bad;
    }
}

class ScriptRun : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The record outlives a test, so what an earlier one clicked or typed has to be cleared
        // here.
        pad = PadRecord{};
        // The file holds two bytes and no code; what runs when it is started is padMain, through
        // padModule.
        writeDriveFile("WINDOWS\\SCRIPTPD.EXE", "MZ");
    }

    // Runs a script on this test's session through the front end's own driving.
    int run(const std::string& text) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        EXPECT_TRUE(orva::app::parseScript(text, commands, error)) << error.message;
        // Each run attaches a new Desk to the same session, so a program started by one script is
        // still there for the next. The earlier Desk is released only after the new one has been
        // attached.
        desk_ = orva::app::Desk::attach(session());
        return orva::app::runScript(*desk_, commands, "test.orva");
    }

    void TearDown() override {
        // The Desk is attached to the session, so it goes before the base class takes the session
        // down.
        desk_.reset();
        SessionTest::TearDown();
    }

    std::unique_ptr<orva::app::Desk> desk_;
};

TEST_F(ScriptRun, EveryCommandReachesTheProgram) {
    orva::test::TempDirectory out;
    const std::filesystem::path shot = out.path() / "pad.png";
    testing::internal::CaptureStderr();
    // The same window is named by its title, "Script Pad", and by its class, "scriptpad", where
    // case does not matter. Alt+F4 comes last because it closes the window that the other commands
    // need.
    const int result =
        run("start SCRIPTPD.EXE hello world\n"
            "expect-window \"Script Pad\"\n"
            "expect-window scriptpad\n"
            "click-window ScriptPad 10 20\n"
            "wait 1000\n"
            "double-click-window \"Script Pad\"\n"
            "type Hi there!\n"
            "key Enter\n"
            "idle\n"
            "screenshot " +
            shot.string() +
            "\n"
            "menu file open...\n"
            "menu \"Help & More\"\n"
            "key Alt+F4\n");
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, 0) << errors;
    EXPECT_EQ(pad.commandTail, "hello world");
    ASSERT_FALSE(pad.clicks.empty());
    // Only the first click is compared, since the first press of the later double click arrives as
    // WM_LBUTTONDOWN too. The position is relative to the client area, not to the screen.
    EXPECT_EQ(pad.clicks.front().x, 10);
    EXPECT_EQ(pad.clicks.front().y, 20);
    ASSERT_EQ(pad.doubleClicks.size(), 1u);
    // No position: the middle of the client area.
    EXPECT_GT(pad.doubleClicks[0].x, 100);
    EXPECT_GT(pad.doubleClicks[0].y, 50);
    // Enter arrives as the character '\r', after the typed text.
    EXPECT_EQ(pad.typed, "Hi there!\r");
    EXPECT_GE(pad.timers, 1);
    // Alt+F4 closes the window without a WM_COMMAND, so the two menu commands are the whole list,
    // in script order.
    EXPECT_EQ(pad.commands, (std::vector<UINT>{padOpen, padHelp}));
    // Only "menu file open..." goes through a popup; the help item is on the bar itself.
    EXPECT_EQ(pad.menusOpened, 1);
    EXPECT_TRUE(std::filesystem::file_size(shot) > 0);
    EXPECT_TRUE(pad.destroyed);
}

TEST_F(ScriptRun, AMissingWindowStopsTheRunAtItsLine) {
    orva::test::TempDirectory out;
    const std::filesystem::path later = out.path() / "later.png";
    testing::internal::CaptureStderr();
    const int result =
        run("start SCRIPTPD.EXE\n"
            "key Alt+F4\n"
            "expect-window \"Script Pad\"\n"
            "screenshot " +
            later.string() + "\n");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    EXPECT_NE(errors.find("test.orva:3: expected a window \"Script Pad\""), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(later));
}

TEST_F(ScriptRun, MenuCommandsAreFoundByTheirTexts) {
    // The program stays open when this script ends, and all the runs below use its window.
    ASSERT_EQ(run("start SCRIPTPD.EXE\n"), 0);
    // Covers a missing item, a missing menu, a grayed item, a path that stops at a menu and a path
    // that goes on below a command.
    const struct {
        std::string script;
        std::string message;
    } refused[] = {
        {"menu File Missing\n", "test.orva:1: no menu item \"Missing\""},
        {"menu Edit\n", "test.orva:1: no menu item \"Edit\""},
        {"menu File Disabled\n", "the menu item \"Disabled\" is disabled"},
        {"menu File\n", "\"File\" opens a menu; name one of its items too"},
        {"menu \"Help & More\" Topics\n", "\"Help & More\" is a command, not a menu"},
    };
    for (const auto& c : refused) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.script), 1) << c.script;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.script << " gave: " << errors;
    }
    // None of the refused paths may have sent a command, not even for the part that was found.
    EXPECT_TRUE(pad.commands.empty());
    // Mnemonics may also be written out in the script. This closes the window, so the next attempt
    // fails for want of an active window and not for want of an item.
    ASSERT_EQ(run("menu &File E&xit\nidle\n"), 0);
    EXPECT_EQ(pad.commands, std::vector<UINT>{padExit});
    EXPECT_TRUE(pad.destroyed);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("menu File Exit\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no active window"), std::string::npos);
}

TEST_F(ScriptRun, AScreenshotNeverWritesThroughALink) {
    orva::test::TempDirectory out;
    // The link has a valid .png name, so the name check lets it through and the refusal has to
    // come from the writing.
    const std::filesystem::path victim = out.path() / "victim.txt", link = out.path() / "link.png";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, link);
    std::filesystem::create_directory(out.path() / "dir.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run("screenshot " + link.string() + "\n"), 1);
    // A directory with a .png name has to be refused as well; it is tested by the result alone,
    // while the message is checked for the link.
    EXPECT_EQ(run("screenshot " + (out.path() / "dir.png").string() + "\n"), 1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("test.orva:1: cannot write " + link.string()), std::string::npos) << errors;
    // Opened after both runs, so it reads what the file holds now: the text must be unchanged, and
    // the link must still be a link.
    std::ifstream kept(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // A regular file is replaced whole, and nothing is left beside it.
    const std::filesystem::path shot = out.path() / "shot.png";
    std::ofstream(shot) << "old";
    ASSERT_EQ(run("screenshot " + shot.string() + "\n"), 0);
    std::ifstream png(shot, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(png), {});
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // A temporary file left over from the writing would make the count 5.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 4u) << "victim.txt, link.png, dir.png, shot.png";
}

TEST_F(ScriptRun, FailuresNameTheLineAndTheCause) {
    // The 2 in brackets is the error code shown after the cause. The last row checks only the
    // script name and line, and leaves the wording of the cause open.
    const struct {
        std::string script;
        std::string message;
    } cases[] = {
        {"start NOSUCH.EXE\n", "test.orva:1: cannot start NOSUCH.EXE: file not found (2)"},
        {"idle\nclick-window Nowhere\n", "test.orva:2: no window \"Nowhere\" to click"},
        {"double-click-window Nowhere 1 1\n", "test.orva:1: no window \"Nowhere\""},
        {"screenshot /nonexistent-dir/x/shot.png\n", "test.orva:1: "},
    };
    for (const auto& c : cases) {
        // The capture is started and ended within each case, so a message cannot be matched by the
        // output of the case before.
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(c.script), 1) << c.script;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.script << " gave: " << errors;
    }
}

}  // namespace
