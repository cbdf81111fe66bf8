// The host interface: a session opened on a scratch prefix, a program of the test's own started in it and
// driven with keys and the mouse, its clock, drives and screen; every failure a return value with a message.
#include <gtest/gtest.h>
#include <orvacrt.h>
#include <orvahost.h>
#include <windows.h>

#include <orvamodule.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session_test.h"

namespace {

namespace fs = std::filesystem;

constexpr int kButtonId = 100;
constexpr int kEditId = 101;

// The result points into prefix and does not own the text, so the caller's string must outlive the
// options; a temporary would leave a dangling pointer. FALSE in the third place selects the clock
// that moves only when told, and the last number is the scale.
ORVAHOSTOPTIONS optionsFor(const std::string& prefix) {
    return {sizeof(ORVAHOSTOPTIONS), prefix.c_str(), FALSE, TRUE, 1};
}

// The test's program: a window with a button that ends the program and an edit control that takes text.
LRESULT CALLBACK appProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // In this message format wParam holds the control's id alone, so it can be compared directly.
    // Destroying the window leads on to WM_DESTROY below, which posts the quit that ends the loop
    // in appMain.
    if (message == WM_COMMAND && wParam == kButtonId) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int PASCAL appMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    // A window class is shared by the instances of a program, so only the first one registers it.
    // A second start gets a previous instance and goes straight to creating its window.
    if (!previous) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = appProc;
        wc.hInstance = instance;
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "HostApp";
        if (!RegisterClass(&wc)) return 1;
    }
    HWND frame =
        CreateWindow("HostApp", "Host App", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, instance, nullptr);
    CreateWindow("BUTTON", "Done", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, frame,
                 HMENU(kButtonId), instance, nullptr);
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 60, 200, 24, frame,
                             HMENU(kEditId), instance, nullptr);
    ShowWindow(frame, show);
    // The keyboard tests rely on this: typed text goes to whichever window has the focus.
    SetFocus(edit);
    MSG msg;
    // GetMessage returns 0 for the quit message, whose wParam is the exit code, here the 7 from
    // appProc.
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return int(msg.wParam);
}

// A second entry point that differs from appMain, used to show that a module name is bound to the
// function it was first started with. It returns at once, without a window.
int PASCAL otherMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}

// A module of the process that a program of the host must not take the name of.
const orva::kernel::ModuleDescriptor kTakenLibrary = {"HOSTLIB", "C:\\WINDOWS\\SYSTEM\\HOSTLIB.DLL", true};
ORVA_BUILTIN_MODULE(kTakenLibrary);

// The middle of a child window of the program's frame, in screen pixels.
POINT centreOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    return {SHORT((r.left + r.right) / 2), SHORT((r.top + r.bottom) / 2)};
}

class HostTest : public ::testing::Test {
  protected:
    // The options point into prefix_, which is a member and so outlives the call. If the open
    // fails, ASSERT makes the framework skip the test body but still run TearDown, whose close
    // must therefore cope with no open session.
    void SetUp() override {
        prefix_ = (directory_.path() / "prefix").string();
        const ORVAHOSTOPTIONS options = optionsFor(prefix_);
        ASSERT_TRUE(OrvaHostOpen(&options)) << OrvaHostLastError();
    }
    void TearDown() override { OrvaHostClose(); }

    fs::path driveC() const { return fs::path(prefix_) / "drive_c"; }
    // Running until idle lets the program create its windows, set the focus and wait in its
    // message loop before a test looks for them. Without it, FindWindow could come too early.
    HTASK startApp() {
        const HTASK task = OrvaHostStartProgram("hostapp", &appMain, "", SW_SHOWNORMAL);
        EXPECT_NE(task, 0) << OrvaHostLastError();
        EXPECT_TRUE(OrvaHostRunUntilIdle());
        return task;
    }

    orva::test::TempDirectory directory_;
    std::string prefix_;
};

TEST(HostWithoutSession, EveryCallFailsWithAMessage) {
    char buffer[64];
    // The braced list makes the calls in the order written and stores their results as the table
    // is built. The loop only reports them, and the message checked after it is the one left once
    // all the calls have been made.
    const std::vector<std::pair<const char*, bool>> calls = {
        {"RunUntilIdle", OrvaHostRunUntilIdle()},
        {"AdvanceClock", OrvaHostAdvanceClock(10)},
        {"SetClock", OrvaHostSetClock("1994-06-15 12:00:00")},
        {"HostPath", OrvaHostHostPath("C:\\", buffer, sizeof buffer) != 0},
        {"GetPrefix", OrvaHostGetPrefix(buffer, sizeof buffer) != 0},
        {"Key", OrvaHostKey(VK_RETURN, 0)},
        {"Type", OrvaHostType("a")},
        {"Click", OrvaHostClick(1, 1)},
        {"SaveScreen", OrvaHostSaveScreen("/tmp/never.png")},
        {"StartProgram", OrvaHostStartProgram("HOSTAPP", &appMain, "", SW_SHOWNORMAL) != 0},
        {"RunDesktop", OrvaHostRunDesktop(0, 0) != 0},
        {"Ended", OrvaHostEnded() != FALSE},
    };
    for (const auto& [name, result] : calls) {
        EXPECT_FALSE(result) << name;
    }
    EXPECT_STREQ(OrvaHostLastError(), "no session is open");
    OrvaHostClose();  // nothing to close: harmless
}

// Each refused open has one thing wrong: a size one byte short, a scale outside the range, or a
// directory that holds files but no machine.ini. The good open that follows shows that a refusal
// leaves no half-open session behind.
TEST(HostOpen, RefusesMalformedOptionsAndUnusablePrefixes) {
    orva::test::TempDirectory directory;
    const std::string prefix = (directory.path() / "prefix").string();
    const std::string cluttered = (directory.path() / "cluttered").string();
    fs::create_directories(cluttered);
    std::ofstream(fs::path(cluttered) / "notes.txt") << "not a prefix";
    struct Case {
        const char* what;
        ORVAHOSTOPTIONS options;
        const char* message;
    };
    const Case cases[] = {
        {"size", {sizeof(ORVAHOSTOPTIONS) - 1, prefix.c_str(), FALSE, TRUE, 1}, "size"},
        {"scale too large", {sizeof(ORVAHOSTOPTIONS), prefix.c_str(), FALSE, TRUE, 5}, "scale"},
        {"negative scale", {sizeof(ORVAHOSTOPTIONS), prefix.c_str(), FALSE, TRUE, -1}, "scale"},
        {"not a prefix", {sizeof(ORVAHOSTOPTIONS), cluttered.c_str(), FALSE, TRUE, 1}, "machine.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(OrvaHostOpen(&c.options)) << c.what;
        EXPECT_NE(std::strstr(OrvaHostLastError(), c.message), nullptr)
            << c.what << ": " << OrvaHostLastError();
    }
    const ORVAHOSTOPTIONS good = optionsFor(prefix);
    ASSERT_TRUE(OrvaHostOpen(&good)) << OrvaHostLastError();
    // A successful open clears the message that the refusals left.
    EXPECT_STREQ(OrvaHostLastError(), "");
    EXPECT_FALSE(OrvaHostOpen(&good));
    EXPECT_STREQ(OrvaHostLastError(), "a session is already open");
    OrvaHostClose();
    // Closed, the prefix opens again, now from the files the first session made.
    EXPECT_TRUE(OrvaHostOpen(&good)) << OrvaHostLastError();
    OrvaHostClose();
}

// The returned length leaves out the NUL, so a buffer of exactly that length is one byte short.
// The call then returns 0 and does not cut the path.
TEST_F(HostTest, GivesThePrefixWhenTheBufferHoldsIt) {
    char buffer[4096];
    const int length = OrvaHostGetPrefix(buffer, sizeof buffer);
    EXPECT_EQ(fs::path(buffer), fs::absolute(prefix_).lexically_normal());
    EXPECT_EQ(length, int(std::strlen(buffer)));
    EXPECT_EQ(OrvaHostGetPrefix(buffer, length), 0);  // no room for the NUL
    EXPECT_EQ(OrvaHostGetPrefix(nullptr, 100), 0);
}

TEST_F(HostTest, AVirtualClockMovesOnlyWhenTold) {
    const DWORD before = GetTickCount();
    EXPECT_TRUE(OrvaHostRunUntilIdle());
    EXPECT_EQ(GetTickCount(), before);
    EXPECT_TRUE(OrvaHostAdvanceClock(1500));
    EXPECT_EQ(GetTickCount(), before + 1500);
    // One step may not exceed 24 hours, or 86400000 milliseconds, and this asks for one more. The
    // refused step must leave the clock where it was, not move it up to the limit.
    EXPECT_FALSE(OrvaHostAdvanceClock(24u * 60 * 60 * 1000 + 1));
    EXPECT_EQ(GetTickCount(), before + 1500);
}

TEST_F(HostTest, SetsTheWallClockInTheMachinesZone) {
    const DWORD ticks = GetTickCount();
    ASSERT_TRUE(OrvaHostSetClock("1994-06-15 12:30:00")) << OrvaHostLastError();
    const crt::time_t now = crt::time(nullptr);
    const crt::tm* local = crt::localtime(&now);
    ASSERT_NE(local, nullptr);
    // tm_year counts from 1900 and tm_mon from 0, so June is 5.
    EXPECT_EQ(local->tm_year, 94);
    EXPECT_EQ(local->tm_mon, 5);
    EXPECT_EQ(local->tm_mday, 15);
    EXPECT_EQ(local->tm_hour, 12);
    EXPECT_EQ(local->tm_min, 30);
    EXPECT_EQ(GetTickCount(), ticks);  // the tick count never jumps
    for (const char* malformed : {"", "1994-06-15", "yesterday", "1994-13-40 25:61:00"}) {
        EXPECT_FALSE(OrvaHostSetClock(malformed)) << malformed;
    }
    EXPECT_FALSE(OrvaHostSetClock(nullptr));
}

TEST(HostRealClock, CannotBeAdvanced) {
    orva::test::TempDirectory directory;
    const std::string prefix = (directory.path() / "prefix").string();
    // TRUE in the third place selects the real clock, which the host cannot push forward.
    const ORVAHOSTOPTIONS options = {sizeof(ORVAHOSTOPTIONS), prefix.c_str(), TRUE, TRUE, 2};
    ASSERT_TRUE(OrvaHostOpen(&options)) << OrvaHostLastError();
    EXPECT_FALSE(OrvaHostAdvanceClock(10));
    EXPECT_NE(std::strstr(OrvaHostLastError(), "real"), nullptr);
    OrvaHostClose();
}

TEST_F(HostTest, MapsDosPathsOntoTheDrivesDirectory) {
    std::ofstream(driveC() / "MixedCase.txt") << "x";
    struct Case {
        const char* dosPath;
        fs::path expected;  // empty: no host path
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\WIN.INI", driveC() / "WINDOWS" / "WIN.INI"},
        {"c:\\windows\\win.ini", driveC() / "WINDOWS" / "WIN.INI"},
        {"C:\\WINDOWS\\NEW.TXT", driveC() / "WINDOWS" / "NEW.TXT"},  // not there yet: its DOS name
        {"C:\\MIXEDC~1.TXT", driveC() / "MixedCase.txt"},            // the alias leads to the host name
        {"C:\\..\\..\\WINDOWS\\WIN.INI", driveC() / "WINDOWS" / "WIN.INI"},  // ".." stops at the root
        {"C:\\NOWHERE\\FILE.TXT", {}},                                       // a directory that is missing
        {"A:\\README.TXT", {}},  // an image drive has no host files
        {"Q:\\FILE.TXT", {}},    // no such drive
        {"C:\\NUL", {}},         // a device
    };
    for (const Case& c : cases) {
        char buffer[4096] = {};
        const int length = OrvaHostHostPath(c.dosPath, buffer, sizeof buffer);
        if (c.expected.empty()) {
            EXPECT_EQ(length, 0) << c.dosPath << " gave " << buffer;
            EXPECT_STRNE(OrvaHostLastError(), "") << c.dosPath;
        } else {
            // weakly_canonical accepts a path whose last part does not exist, which the case of
            // the file that is not there yet needs.
            EXPECT_EQ(fs::weakly_canonical(buffer), fs::weakly_canonical(c.expected)) << c.dosPath;
        }
    }
    char tiny[8];
    // A path that does not fit gives 0 instead of a shortened path, which could name another file.
    EXPECT_EQ(OrvaHostHostPath("C:\\WINDOWS\\WIN.INI", tiny, sizeof tiny), 0);
}

TEST_F(HostTest, AProgramRunsAsATaskAndAClickOnItsButtonEndsIt) {
    const HTASK task = startApp();
    ASSERT_TRUE(IsTask(task));
    HWND frame = FindWindow("HostApp", nullptr);
    ASSERT_NE(frame, 0);
    // The program is a module of the session with its file on C:.
    char file[128] = {};
    GetModuleFileName(HINSTANCE(GetWindowWord(frame, GWW_HINSTANCE)), file, sizeof file);
    EXPECT_STREQ(file, "C:\\WINDOWS\\HOSTAPP.EXE");
    EXPECT_TRUE(fs::is_regular_file(driveC() / "WINDOWS" / "HOSTAPP.EXE"));

    const POINT button = centreOf(GetDlgItem(frame, kButtonId));
    // The click runs the session until its effects are done, so no separate run is needed before
    // the checks. The button sends WM_COMMAND, the frame is destroyed, the quit message ends the
    // loop, and with appMain's return the task is gone.
    ASSERT_TRUE(OrvaHostClick(button.x, button.y)) << OrvaHostLastError();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsTask(task));
    EXPECT_FALSE(OrvaHostEnded());  // a program's quit is its own, not the session's
}

TEST_F(HostTest, TypedTextAndKeysReachTheFocus) {
    startApp();
    HWND edit = GetDlgItem(FindWindow("HostApp", nullptr), kEditId);
    ASSERT_EQ(GetFocus(), edit);
    ASSERT_TRUE(OrvaHostType("Hi there!"));
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "Hi there!");
    // Backspace removes the exclamation mark, and Shift+Home selects from the end back to the
    // start. The X pressed without Shift then replaces the whole selection with a small x.
    ASSERT_TRUE(OrvaHostKey(VK_BACK, 0));
    ASSERT_TRUE(OrvaHostKey(VK_HOME, ORVAHOST_SHIFT));  // selects the rest
    ASSERT_TRUE(OrvaHostKeyEvent('X', TRUE));
    ASSERT_TRUE(OrvaHostKeyEvent('X', FALSE));
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_FALSE(OrvaHostKey(0, 0));
    EXPECT_FALSE(OrvaHostKey(VK_RETURN, 0x80));
    EXPECT_FALSE(OrvaHostType(nullptr));
}

TEST_F(HostTest, MouseInputMustLieOnTheScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Valid positions run from 0 to the width or height minus one, so the width itself already
    // lies outside. The last pixel is tried below as the accepted limit.
    const POINT outside[] = {{-1, 0}, {0, -1}, {SHORT(width), 0}, {0, SHORT(height)}};
    for (const POINT& p : outside) {
        EXPECT_FALSE(OrvaHostMouseMove(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_FALSE(OrvaHostClick(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(OrvaHostMouseMove(width - 1, height - 1));
    EXPECT_FALSE(OrvaHostMouseButton(3, TRUE, 0, 0));
}

TEST_F(HostTest, ModuleNamesMustBeFreeAndWellFormed) {
    std::ofstream(driveC() / "WINDOWS" / "SQUATTER.EXE") << "not a module file";
    // These names are empty, nine letters long where DOS allows eight, hold a hyphen, belong to
    // the built-in library in either letter case, or would land on a file that is already on the
    // drive and is not a module.
    const char* refused[] = {"", "NINECHARS", "BAD-NAME", "HOSTLIB", "hostlib", "SQUATTER"};
    for (const char* name : refused) {
        EXPECT_EQ(OrvaHostStartProgram(name, &otherMain, "", SW_SHOWNORMAL), 0) << name;
        EXPECT_STRNE(OrvaHostLastError(), "") << name;
    }
    EXPECT_EQ(OrvaHostStartProgram(nullptr, &otherMain, "", SW_SHOWNORMAL), 0);
    EXPECT_EQ(OrvaHostStartProgram("NOMAIN", nullptr, "", SW_SHOWNORMAL), 0);
    startApp();
    // The name stays the first program's for the whole process; that program may start again.
    EXPECT_EQ(OrvaHostStartProgram("HOSTAPP", &otherMain, "", SW_SHOWNORMAL), 0);
    // The same name with the same entry function is accepted in any letter case and starts a
    // second instance.
    EXPECT_NE(OrvaHostStartProgram("HostApp", &appMain, "", SW_SHOWNORMAL), 0) << OrvaHostLastError();
}

TEST_F(HostTest, SavesTheScreenAsPng) {
    startApp();
    const fs::path file = directory_.path() / "screen.png";
    ASSERT_TRUE(OrvaHostSaveScreen(file.string().c_str())) << OrvaHostLastError();
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type. Width and height follow at offsets 16 and 20, so the first 24 bytes must exist before
    // they are read.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // PNG stores its numbers with the highest byte first, so the word is put together by hand and
    // does not depend on the byte order of the host.
    const auto word = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) |
               (unsigned(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    EXPECT_EQ(word(16), unsigned(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(word(20), unsigned(GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_FALSE(OrvaHostSaveScreen((directory_.path() / "missing" / "screen.png").string().c_str()));
    EXPECT_STRNE(OrvaHostLastError(), "");
    EXPECT_FALSE(OrvaHostSaveScreen(""));
}

TEST_F(HostTest, TheFirstTasksQuitEndsTheSession) {
    EXPECT_FALSE(OrvaHostEnded());
    // The test itself runs as the session's first task, so this quit is the session's own. A quit
    // from a started program ends just that program, as the click test shows.
    PostQuitMessage(0);
    EXPECT_TRUE(OrvaHostRunUntilIdle());
    EXPECT_TRUE(OrvaHostEnded());
}

TEST_F(HostTest, AHeadlessDesktopStopsWhenItsTaskHasEnded) {
    const HTASK task = startApp();
    HWND frame = FindWindow("HostApp", nullptr);
    // Posting only queues the command, so the program is still alive when the desktop run starts
    // and ends during it. A direct send would end the window too early to test this.
    PostMessage(frame, WM_COMMAND, kButtonId, 0);
    // The task ends within the run, long before the day it was given.
    EXPECT_EQ(OrvaHostRunDesktop(24 * 60 * 60, task), ORVAHOST_RAN_HEADLESS);
    EXPECT_FALSE(IsTask(task));
}

}  // namespace
