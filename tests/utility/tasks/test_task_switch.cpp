// Bringing a task to the front and asking it to close.
#include "tasks_test.h"

namespace orva::test {

namespace {

// The window procedure cannot reach the fixture, so the count is global, and SetUp sets it back to
// zero for each test.
int g_queryOpens = 0;

// A minimized window that refuses to open.
LRESULT WINAPI refusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_QUERYOPEN) {
        ++g_queryOpens;
        // Zero as the answer to WM_QUERYOPEN keeps a minimized window minimized.
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class TaskSwitchTest : public TasksTest {
  protected:
    void SetUp() override {
        TasksTest::SetUp();
        g_queryOpens = 0;
    }
};

TEST_F(TaskSwitchTest, AMinimizedWindowThatRefusesToOpenStaysMinimizedButActive) {
    WNDCLASS wc{};
    wc.lpfnWndProc = refusingProc;
    wc.lpszClassName = "Refusing";
    RegisterClass(&wc);
    const HWND other = makeWindow("Plain", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND refusing = CreateWindow("Refusing", "refusing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       100, 0, 0, 0, nullptr);
    // Minimized without being activated, and the other window is made active after it, so the
    // switch below has to change the active window itself.
    ShowWindow(refusing, SW_SHOWMINNOACTIVE);
    SetActiveWindow(other);
    ASSERT_TRUE(IsIconic(refusing));

    ORVASWITCHTO(refusing);
    EXPECT_TRUE(IsIconic(refusing));
    EXPECT_EQ(GetActiveWindow(), refusing);
    EXPECT_EQ(g_queryOpens, 2) << "asked by the restore, then once more";

    ShowWindow(other, SW_SHOWMINNOACTIVE);
    ORVASWITCHTO(other);
    EXPECT_FALSE(IsIconic(other)) << "a window that agrees is restored";
    // A null handle and one not obtained from any window: the test asks only that both calls
    // return.
    ORVASWITCHTO(0);
    ORVASWITCHTO(HWND(0x7FF0));
}

TEST_F(TaskSwitchTest, AnOpenTaskComesToTheTopAndItsPopupGetsTheFocus) {
    const HWND program = startProgram("\"/title=Owner\" /popup");
    const HWND popup = driver().findWindow("TestProgPopup");
    ASSERT_TRUE(popup);
    const HWND mine = makeWindow("Plain", "mine", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The order matters. Activating the popup makes it the owner's last active popup, and
    // activating the test's own window then takes the focus away, so the switch has something to
    // bring back.
    SetActiveWindow(popup);
    SetActiveWindow(mine);
    ASSERT_EQ(GetLastActivePopup(program), popup);

    ORVASWITCHTO(program);
    settle();
    EXPECT_EQ(GetFocus(), popup);
    // The desktop's first child is the topmost window. Owner and popup both pass, as an owned
    // window may lie above its owner.
    HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
    EXPECT_TRUE(top == program || top == popup) << "above the test's window";
}

TEST_F(TaskSwitchTest, EndingAsksTheTaskWhichMayRefuse) {
    const HWND stubborn = startProgram("/refuseclose");
    const HWND plain = startProgram("");
    // The request need not be finished when the call returns, so the windows are checked only
    // after settle.
    ORVAKILLTASK(stubborn);
    ORVAKILLTASK(plain);
    ORVAKILLTASK(HWND(0x7FF0));
    settle();
    EXPECT_TRUE(IsWindow(stubborn));
    EXPECT_FALSE(IsWindow(plain));
}

}  // namespace

}  // namespace orva::test
