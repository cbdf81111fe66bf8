// The tasks area's test sessions (no tests of their own).
#include "tasks_test.h"

namespace orva::test {

namespace {

LRESULT WINAPI plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void TasksTest::SetUp() {
    DesktopTest::SetUp();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    // Set only once the library has started: a failed ASSERT above returns early, and TearDown
    // then makes no unmatched ORVADLLTERMINATE. TearDown goes in reverse order, the library first
    // and the desktop after it.
    started_ = true;
}

void TasksTest::TearDown() {
    if (started_) ORVADLLTERMINATE();
    DesktopTest::TearDown();
}

HWND TasksTest::makeWindow(const std::string& className, const std::string& title, DWORD style, RECT at,
                           HWND owner) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = className.c_str();
    RegisterClass(&wc);  // fails harmlessly for a class registered before
    // The rectangle holds edges, not a size: {10, 20, 210, 120} gives a window 200 wide and 100
    // high.
    const HWND window = CreateWindow(className.c_str(), title.c_str(), style, at.left, at.top,
                                     at.right - at.left, at.bottom - at.top, owner, 0, 0, nullptr);
    EXPECT_TRUE(window) << className;
    return window;
}

void TasksTest::settle() {
    // One idle run is not enough when tasks answer each other, so each of the eight rounds ends
    // with a Yield that gives the other tasks a turn. The last run handles what the final turn
    // left behind.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(driver().runUntilIdle());
        Yield();
    }
    ASSERT_TRUE(driver().runUntilIdle());
}

HWND TasksTest::startProgram(const std::string& options) {
    const std::string line = "TESTPROG.EXE " + options;
    // WinExec gives an instance handle above 32, or an error code up to 32. The program writes its
    // window as a decimal number under a section named after that instance, so settle must let it
    // run before the file is read. Without an entry the default "0" gives a null window.
    const UINT instance = WinExec(line.c_str(), SW_SHOWNORMAL);
    EXPECT_GT(instance, 32u) << line;
    settle();
    char window[16] = "";
    GetPrivateProfileString(std::to_string(instance).c_str(), "Window", "0", window, sizeof(window),
                            "TESTPROG.LOG");
    return HWND(std::stoi(window));
}

std::vector<HWND> TasksTest::windowsOf(HORVAARRAY list) {
    std::vector<HWND> windows;
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(list); ++i) {
        ORVATASKENTRY entry{};
        ORVAARRAYGET(list, i, &entry, 1);
        windows.push_back(entry.window);
    }
    // The list is used up here, so the caller must neither read nor destroy it afterwards.
    ORVAARRAYDESTROY(list);
    return windows;
}

std::string taskText(HWND window, DWORD flags) {
    char text[260] = "";
    ORVATASKLISTGETTASKTEXT(window, flags, text, sizeof(text));
    return text;
}

RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

}  // namespace orva::test
