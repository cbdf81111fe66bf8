// The task list control: its list against the task enumeration, the deferred refresh, the selection and
// the actions on it, type-ahead, the drag format, and pictures of the list with six programs.

#include <orvahook.h>

#include <algorithm>
#include <filesystem>

#include "menu_driver.h"
#include "tasks_test.h"

namespace orva::test {

namespace {

// The id comes back as wParam of the parent's WM_COMMAND, with the notice code in the high word of
// lParam. changeNotices and the double-click test pick out the control's own notices by it.
constexpr int kControlId = 100;
// Most tests use this one set of flags. The first test also passes it to taskWindows, because the
// list and the enumeration can only be compared under equal flags.
constexpr DWORD kTitleFlags = ORVATL_ICONS | ORVATL_TITLE | ORVATL_SORTTEXT;

LRESULT WINAPI hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A top-level window that paints its background, the control's parent.
HWND makeHost() {
    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    // A class brush given as a system colour has to be the colour's index plus one, so that colour
    // 0 is not taken for a null brush.
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = "TaskListHost";
    RegisterClass(&wc);  // fails harmlessly for a class registered before
    return CreateWindow("TaskListHost", "Tasks", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 340, 380, 0, 0, 0,
                        nullptr);
}

// The host of a control in a task of its own, whose menu loop the test can drive; it ends its use of the
// library and its task with its window.
LRESULT WINAPI programHostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // This balances the ORVADLLINITIALIZE made in the body of the menu test's task. The WM_CLOSE
    // sent there goes to DefWindowProc, which destroys the window and so brings control here;
    // without the quit message that task's loop would go on after its window is gone.
    if (message == WM_DESTROY) {
        ORVADLLTERMINATE();
        PostQuitMessage(0);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// SetUp leaves the control without flags, so it is still inactive and each test chooses when to
// call setFlags. Tests then work on two levels: send() talks to the control, while messages to
// listBox_ go straight to its child, as mouse, keys, menu and drag would. What the control reports
// is read from the driver's message log of parent_, so tests that count notices clear the log
// first.
class TaskListControlTest : public TasksTest {
  protected:
    void SetUp() override {
        TasksTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use parent_,
        // control_ and listBox_ without checking them again.
        parent_ = makeHost();
        ASSERT_TRUE(parent_);
        control_ = CreateWindow("ORVA2TASKLIST", "", WS_CHILD | WS_VISIBLE, 8, 8, 300, 320, parent_,
                                HMENU(kControlId), 0, nullptr);
        ASSERT_TRUE(control_);
        listBox_ = GetWindow(control_, GW_CHILD);
        ASSERT_TRUE(listBox_);
        settle();
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessage(control_, message, wParam, lParam);
    }
    // Use this rather than a bare ORVATLM_SETFLAGS. The child is looked up again after the change,
    // so later messages go to the list box the control has now; a copy of listBox_ taken earlier
    // should not be used after this call.
    void setFlags(DWORD flags) {
        send(ORVATLM_SETFLAGS, 0, LPARAM(flags));
        listBox_ = GetWindow(control_, GW_CHILD);
        settle();
    }
    std::vector<HWND> shownWindows() {
        std::vector<HWND> windows;
        for (LRESULT i = 0; i < send(ORVATLM_GETCOUNT); ++i) {
            // The entry is zeroed on each pass, so an index that cannot be read gives a null
            // window in the result as well as a failed expectation, and the positions of the other
            // entries stay right.
            ORVATASKENTRY entry{};
            EXPECT_TRUE(send(ORVATLM_GETENTRY, WPARAM(i), reinterpret_cast<LPARAM>(&entry)));
            windows.push_back(entry.window);
        }
        return windows;
    }
    // Gives -1 for a window that is not in the list. Take care when passing the result on to
    // ORVATLM_SETSEL: there -1 stands for all entries, so a missing window would select or
    // deselect the whole list instead of nothing.
    int indexOf(HWND window) {
        const std::vector<HWND> windows = shownWindows();
        const auto at = std::find(windows.begin(), windows.end(), window);
        return at == windows.end() ? -1 : int(at - windows.begin());
    }
    // What the hook library tells the control, past the refresh delay (TaskTimer, 300 ms by default).
    void refreshAfterDelay() {
        // The driver's clock is moved by 350 ms, 50 more than the delay, and settle then lets the
        // rebuild's messages run. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(driver().advance(350));
        settle();
    }
    // Counts from the last clearLog, or from the start of the log if the test never cleared it.
    int changeNotices() {
        int count = 0;
        for (const auto& m : driver().messagesOf(parent_))
            if (m.message == WM_COMMAND && m.wParam == kControlId && HIWORD(m.lParam) == ORVATLN_CHANGED)
                ++count;
        return count;
    }
    void picture(const char* name) {
        EXPECT_TRUE(driver().saveWindow(parent_, std::filesystem::path(ORVA_TASKS_TEST_OUTPUT) / name));
    }

    HWND parent_ = 0, control_ = 0, listBox_ = 0;
};

TEST_F(TaskListControlTest, StaysEmptyUntilFlagsAreSetThenShowsTheEnumeratedTasksWithIcons) {
    // The program starts before the flags are set, so the zero count below cannot come from a lack
    // of tasks.
    startProgram("/title=Alpha");
    refreshAfterDelay();
    EXPECT_EQ(send(ORVATLM_GETCOUNT), 0) << "not active before its flags are set";

    setFlags(kTitleFlags);
    EXPECT_EQ(shownWindows(), taskWindows(kTitleFlags, control_));
    ASSERT_GE(send(ORVATLM_GETCOUNT), 1);
    HICON icon = 0;
    EXPECT_EQ(send(ORVATLM_GETICON, 0, reinterpret_cast<LPARAM>(&icon)), 0);
    EXPECT_TRUE(icon);
    // The handle is set to a non-null value first, so the null found afterwards shows that the
    // control clears the output for an index out of range, and does not merely leave it alone.
    icon = HICON(1);
    EXPECT_EQ(send(ORVATLM_GETICON, 999, reinterpret_cast<LPARAM>(&icon)), -1);
    EXPECT_FALSE(icon);
    ORVATASKENTRY entry{};
    EXPECT_FALSE(send(ORVATLM_GETENTRY, 999, reinterpret_cast<LPARAM>(&entry)));
}

TEST_F(TaskListControlTest, ANewProgramAppearsOnlyAfterTheDelayAndNotWhileTheListIsHidden) {
    setFlags(kTitleFlags);
    const LRESULT before = send(ORVATLM_GETCOUNT);
    const HWND first = startProgram("/title=First");
    // startProgram has already let all messages settle, but the clock has not moved. What keeps
    // the new window out of the list at this point is the delay alone.
    EXPECT_EQ(indexOf(first), -1) << "rebuilt before the timer";
    refreshAfterDelay();
    EXPECT_GE(indexOf(first), 0);
    EXPECT_EQ(send(ORVATLM_GETCOUNT), before + 1);

    ShowWindow(parent_, SW_HIDE);
    settle();
    const HWND second = startProgram("/title=Second");
    refreshAfterDelay();
    EXPECT_EQ(indexOf(second), -1) << "rebuilt while hidden";
    // Showing the window is not enough for the list to catch up. The test first settles, so that
    // the control is painted, and then passes the delay a second time before it looks for the
    // program.
    ShowWindow(parent_, SW_SHOW);
    settle();
    refreshAfterDelay();
    EXPECT_GE(indexOf(second), 0) << "not rebuilt once shown and painted";
}

TEST_F(TaskListControlTest, ARebuildOfTheSameTasksKeepsTheSelectionAndSendsNoNotice) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    setFlags(kTitleFlags);
    ASSERT_GE(send(ORVATLM_GETCOUNT), 2);
    // Setting the flags must have produced at least one notice. This shows that notices do reach
    // the log, and gives the zero at the end of the test its meaning.
    EXPECT_GE(changeNotices(), 1);
    send(ORVATLM_SETSEL, TRUE, 1);
    driver().clearLog();
    // A notice built by hand, naming the control itself as the shown window. It asks for a refresh
    // although no task has come or gone, so the rebuild finds the same tasks as before.
    ORVAHOOKNOTIFY notice{WM_SHOWWINDOW, control_, 0, 0};
    send(ORVATLM_HOOKNOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    refreshAfterDelay();
    EXPECT_EQ(send(ORVATLM_GETSELCOUNT), 1);
    // LB_GETSEL gives a positive number for a selected item, 0 for one that is not and a negative
    // one for a bad index, so only a value above 0 will do.
    EXPECT_GT(SendMessage(listBox_, LB_GETSEL, 1, 0), 0);
    EXPECT_EQ(changeNotices(), 0);
}

TEST_F(TaskListControlTest, SelectionArrayHoldsTheSelectedEntriesInListOrder) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    startProgram("/title=Gamma");
    setFlags(kTitleFlags);
    EXPECT_EQ(send(ORVATLM_GETSELECTION), 0) << "nothing selected";
    // Entry 2 is selected before entry 0. An array in the order of selection would hold {all[2],
    // all[0]}, so the expected {all[0], all[2]} can only come from list order.
    send(ORVATLM_SETSEL, TRUE, 2);
    send(ORVATLM_SETSEL, TRUE, 0);
    const auto selection = reinterpret_cast<HORVAARRAY>(send(ORVATLM_GETSELECTION));
    ASSERT_TRUE(selection);
    const std::vector<HWND> all = shownWindows();
    // windowsOf destroys the array after reading it, so selection must not be used below this
    // line.
    EXPECT_EQ(windowsOf(selection), (std::vector<HWND>{all[0], all[2]}));
    send(ORVATLM_SETSEL, TRUE, -1);
    EXPECT_EQ(send(ORVATLM_GETSELCOUNT), send(ORVATLM_GETCOUNT));
    send(ORVATLM_SETSEL, FALSE, -1);
    EXPECT_EQ(send(ORVATLM_GETSELCOUNT), 0);
}

TEST_F(TaskListControlTest, TypingALetterCyclesThroughTheTasksStartingWithIt) {
    const HWND north = startProgram("/title=north");
    const HWND nancy = startProgram("/title=Nancy");
    startProgram("/title=Alpha");
    setFlags(kTitleFlags);
    // With the caret on north, the first 'n' has to move on to Nancy, the second comes back to
    // north and the third goes to Nancy again. The search therefore starts after the caret, wraps
    // round at the end and ignores case, since the same small letter finds both titles.
    SendMessage(listBox_, LB_SETCARETINDEX, WPARAM(indexOf(north)), 0);
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        SendMessage(listBox_, WM_CHAR, 'n', 0);
        const LRESULT caret = SendMessage(listBox_, LB_GETCARETINDEX, 0, 0);
        // If the list box had no caret item, the negative result would become a huge index, and
        // at() would throw and fail the test instead of reading outside the vector.
        visited.push_back(shownWindows().at(size_t(caret)));
    }
    EXPECT_EQ(visited, (std::vector<HWND>{nancy, north, nancy}));
    const LRESULT caret = SendMessage(listBox_, LB_GETCARETINDEX, 0, 0);
    SendMessage(listBox_, WM_CHAR, 'q', 0);
    EXPECT_EQ(SendMessage(listBox_, LB_GETCARETINDEX, 0, 0), caret) << "no match moved the caret";
}

TEST_F(TaskListControlTest, EndingKeepsATaskThatRefusesToCloseAndDropsOneThatCloses) {
    const HWND stubborn = startProgram("/title=Stubborn /refuseclose");
    const HWND willing = startProgram("/title=Willing");
    setFlags(kTitleFlags);
    send(ORVATLM_SETSEL, TRUE, indexOf(stubborn));
    // The second ORVATLM_SETSEL adds to the first, so both tasks are asked to close by one
    // ORVATLM_ENDSELECTED.
    send(ORVATLM_SETSEL, TRUE, indexOf(willing));
    send(ORVATLM_ENDSELECTED);
    settle();
    // The closed task's entry goes with the next rebuild, so the delay has to pass before its
    // absence can be checked. The same rebuild must list the refusing task again.
    refreshAfterDelay();
    EXPECT_TRUE(IsWindowEnabled(parent_)) << "the root is enabled again";
    EXPECT_FALSE(IsWindow(willing));
    EXPECT_EQ(indexOf(willing), -1);
    EXPECT_GE(indexOf(stubborn), 0);
}

TEST_F(TaskListControlTest, HideAndSwitchActOnTheSelectedTasks) {
    const HWND hidden = startProgram("/title=Hidden");
    const HWND front = startProgram("/title=Front");
    setFlags(kTitleFlags);
    send(ORVATLM_SETSEL, TRUE, indexOf(hidden));
    send(ORVATLM_HIDESELECTED);
    settle();
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsWindowVisible(front));
    refreshAfterDelay();
    EXPECT_EQ(indexOf(hidden), -1) << "a hidden window is no task";

    // Clears whatever is still selected, so that ORVATLM_SWITCHTOSELECTED has exactly one task to
    // act on.
    send(ORVATLM_SETSEL, FALSE, -1);
    send(ORVATLM_SETSEL, TRUE, indexOf(front));
    // The host is made active first; otherwise the program started last might be active already,
    // and the check below would pass without any switch.
    SetActiveWindow(parent_);
    send(ORVATLM_SWITCHTOSELECTED);
    settle();
    EXPECT_EQ(GetActiveWindow(), front);
}

TEST_F(TaskListControlTest, DragsTheSelectionAsTaskEntries) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    setFlags(kTitleFlags);
    WORD formats[ORVADAD_MAXFORMATS] = {};
    // The drag messages go to the list box, not to the control. The return value is the number of
    // formats written to the array, and tasks are the only one offered.
    ASSERT_EQ(
        SendMessage(listBox_, ORVADAD_GETFORMATS, ORVADAD_MAXFORMATS, reinterpret_cast<LPARAM>(formats)), 1);
    EXPECT_EQ(formats[0], ORVADAD_FORMAT_TASKS);
    send(ORVATLM_SETSEL, TRUE, 1);
    LPVOID data = nullptr;
    ASSERT_TRUE(
        SendMessage(listBox_, ORVADAD_RENDERDATA, ORVADAD_FORMAT_TASKS, reinterpret_cast<LPARAM>(&data)));
    // The rendered data is an array of task entries. It is read with ORVAARRAYGET and not with
    // windowsOf, which would destroy it, while it still has to be handed back with
    // ORVADAD_DROPDONE.
    const auto rendered = static_cast<HORVAARRAY>(data);
    ASSERT_EQ(ORVAARRAYGETCOUNT(rendered), 1);
    ORVATASKENTRY entry{};
    ORVAARRAYGET(rendered, 0, &entry, 1);
    EXPECT_EQ(entry.window, shownWindows()[1]);
    EXPECT_TRUE(
        SendMessage(listBox_, ORVADAD_DROPDONE, ORVADAD_FORMAT_TASKS, reinterpret_cast<LPARAM>(rendered)));
    // A format that was not among those offered is refused, even with an entry still selected.
    EXPECT_FALSE(
        SendMessage(listBox_, ORVADAD_RENDERDATA, ORVADAD_FORMAT_STRINGS, reinterpret_cast<LPARAM>(&data)));
}

TEST_F(TaskListControlTest, DoubleClickSwitchesToTheTaskUnderTheMouseAndForwardsTheNotice) {
    const HWND alpha = startProgram("/title=Alpha");
    startProgram("/title=Beta");
    setFlags(kTitleFlags);
    SetActiveWindow(parent_);
    settle();
    // Cleared only after the activation has settled, so a double-click notice found later belongs
    // to the click below.
    driver().clearLog();
    RECT item{};
    SendMessage(listBox_, LB_GETITEMRECT, WPARAM(indexOf(alpha)), reinterpret_cast<LPARAM>(&item));
    driver().doubleClickAt(listBox_, 60, (item.top + item.bottom) / 2);
    settle();
    EXPECT_EQ(GetActiveWindow(), alpha);
    bool forwarded = false;
    for (const auto& m : driver().messagesOf(parent_))
        forwarded |= m.message == WM_COMMAND && m.wParam == kControlId && HIWORD(m.lParam) == LBN_DBLCLK;
    EXPECT_TRUE(forwarded);
}

// A drop target that takes task entries and keeps the windows it was given in a window property count.
LRESULT WINAPI taskTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answering the query with a format accepts the drag in that format; the drop then brings an
    // array of task entries.
    if (message == ORVADAD_QUERYDROP) return ORVADAD_FORMAT_TASKS;
    if (message == ORVADAD_DROP) {
        const auto* drop = reinterpret_cast<const ORVADADDROP*>(lParam);
        // The count itself is stored as the property's handle value, and the test reads it back
        // after the button is released. The array is only counted here, not destroyed.
        SetProp(hwnd, "Dropped", HANDLE(ORVAARRAYGETCOUNT(static_cast<HORVAARRAY>(drop->data))));
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(TaskListControlTest, DragCursorIsTheTaskIconForOneAndTheLibrarysForSeveral) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    setFlags(kTitleFlags);
    WNDCLASS wc{};
    wc.lpfnWndProc = taskTargetProc;
    wc.lpszClassName = "TaskTarget";
    RegisterClass(&wc);
    // The control ends at y = 8 + 320 = 328, so the target at 332 lies just below it in the same
    // parent and the two do not overlap.
    const HWND target = CreateWindow("TaskTarget", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 332, 300, 14,
                                     parent_, 0, 0, nullptr);
    ORVADADTARGET description{sizeof(ORVADADTARGET), 0, target, 0, 0, ORVADAD_DROP, ORVADAD_QUERYDROP};
    ASSERT_TRUE(ORVADADREGISTERTARGET(target, &description));
    SetActiveWindow(parent_);  // above the programs, which came later
    settle();
    const HINSTANCE library = GetModuleHandle("ORVA2");
    const HCURSOR several = LoadCursor(library, "TASKS");
    ASSERT_TRUE(several);

    struct Case {
        std::vector<int> selected;
        bool iconCursor;
    };
    // Both passes press the button on item 0, which is selected in each case. The second pass thus
    // also shows that pressing on one of two selected entries keeps the other in the drag.
    for (const Case& c : {Case{{0}, true}, Case{{0, 1}, false}}) {
        send(ORVATLM_SETSEL, FALSE, -1);
        for (int item : c.selected)
            send(ORVATLM_SETSEL, TRUE, item);
        RECT item{};
        SendMessage(listBox_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        const POINT from = driver().screenPoint(listBox_, 60, (item.top + item.bottom) / 2);
        driver().mouseDown(from);
        driver().moveMouse({SHORT(from.x + 30), from.y});
        driver().moveMouse(driver().screenPoint(target, 150, 7));
        // The cursor is read while the button is still down over the target, because the drag's
        // cursor is shown only until the drop.
        const HCURSOR shown = GetCursor();
        EXPECT_TRUE(shown);
        if (c.iconCursor) {
            // There is no ready handle to compare a cursor made from a task's icon with, so the
            // test checks that it is none of these four from the library.
            for (const char* name : {"TASKS", "FNULL", "FSCOPY", "FSMOVE"})
                EXPECT_NE(shown, LoadCursor(library, name)) << name;
        } else {
            EXPECT_EQ(shown, several);
        }
        driver().mouseUp(driver().screenPoint(target, 150, 7));
        settle();
        // The property holds 1 after the first pass and must be 2 after the second, so a second
        // drop that never arrived would show as a stale 1.
        EXPECT_EQ(UINT(GetProp(target, "Dropped")), c.selected.size());
        HICON icon = 0;
        EXPECT_EQ(send(ORVATLM_GETICON, 0, reinterpret_cast<LPARAM>(&icon)), 0);
        EXPECT_TRUE(icon) << "the control keeps its icons";
        // The next pass presses on the same item again. A second of driver time puts that press
        // beyond the default double-click time of 500 ms.
        ASSERT_TRUE(driver().advance(1000));
    }
    // A window's properties have to be removed before it is destroyed, and the target goes with
    // its parent.
    RemoveProp(target, "Dropped");
}

TEST_F(TaskListControlTest, ContextMenuGreysWhatCannotBeDoneAndSelectsAll) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    // The task's body fills these in by reference, so they can be used only after settle has let
    // that task run, and the ASSERT on control checks that it got so far.
    HWND host = 0, control = 0;
    startProgramTask("menuhost", [&] {
        ORVADLLINITIALIZE();
        WNDCLASS wc{};
        wc.lpfnWndProc = programHostProc;
        wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        wc.lpszClassName = "TaskMenuHost";
        RegisterClass(&wc);
        host = CreateWindow("TaskMenuHost", "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 300, 0, 0,
                            0, nullptr);
        control = CreateWindow("ORVA2TASKLIST", "", WS_CHILD | WS_VISIBLE, 8, 8, 280, 200, host,
                               HMENU(kControlId), 0, nullptr);
        SendMessage(control, ORVATLM_SETFLAGS, 0, LPARAM(kTitleFlags));
    });
    settle();
    ASSERT_TRUE(control);
    const HWND listBox = GetWindow(control, GW_CHILD);
    ASSERT_GE(SendMessage(control, ORVATLM_GETCOUNT, 0, 0), 2);
    driver().clearLog();
    driver().click(driver().screenPoint(listBox, 60, 10), user::MouseButton::Right);
    settle();
    ASSERT_EQ(openMenuWindows().size(), 1u);
    HMENU menu = 0;
    // The menu's handle is taken from the log, where WM_INITMENUPOPUP carries it in wParam. The
    // log was cleared just before the click, so a menu found here is the one it opened.
    for (const auto& m : driver().messagesOf(listBox))
        if (m.message == WM_INITMENUPOPUP) menu = HMENU(m.wParam);
    ASSERT_TRUE(menu);
    // Nothing is selected, and the right click must not select the entry under the mouse either.
    // The four commands that need a selection are therefore grey, and Select All is not.
    for (const UINT command : {ORVATL_CMD_SWITCHTO, ORVATL_CMD_END, ORVATL_CMD_HIDE, ORVATL_CMD_DESELECTALL})
        EXPECT_TRUE(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) << command;
    EXPECT_FALSE(GetMenuState(menu, ORVATL_CMD_SELECTALL, MF_BYCOMMAND) & MF_GRAYED);
    ASSERT_TRUE(clickMenuItem(driver(), menu, 4));  // Select All, after the separator
    settle();
    EXPECT_EQ(SendMessage(control, ORVATLM_GETSELCOUNT, 0, 0), SendMessage(control, ORVATLM_GETCOUNT, 0, 0));
    // Ends the other task before the test returns, by way of programHostProc.
    SendMessage(host, WM_CLOSE, 0, 0);
    settle();
    EXPECT_FALSE(IsWindow(host));
}

TEST_F(TaskListControlTest, MenuCommandsSelectAllAndNoneAndNotifyTheParent) {
    startProgram("/title=Alpha");
    startProgram("/title=Beta");
    setFlags(kTitleFlags);
    driver().clearLog();
    // The commands go to the list box because it owns the context menu: the menu test finds
    // WM_INITMENUPOPUP in its log.
    SendMessage(listBox_, WM_COMMAND, ORVATL_CMD_SELECTALL, 0);
    EXPECT_EQ(send(ORVATLM_GETSELCOUNT), send(ORVATLM_GETCOUNT));
    SendMessage(listBox_, WM_COMMAND, ORVATL_CMD_DESELECTALL, 0);
    EXPECT_EQ(send(ORVATLM_GETSELCOUNT), 0);
    // One notice for each command, however many entries it changed.
    EXPECT_EQ(changeNotices(), 2);
}

TEST_F(TaskListControlTest, PicturesOfSixProgramsWithTextAndIconsOnly) {
    const char* const titles[] = {"Ledger", "Mail", "Notes", "Paint", "Reports", "Schedule"};
    std::vector<HWND> programs;
    for (const char* title : titles)
        programs.push_back(startProgram(std::string("/title=") + title));
    // The programs were started after the host and lie above it, so the host is brought to the
    // front before the pictures are taken.
    SetActiveWindow(parent_);
    setFlags(kTitleFlags);
    for (HWND program : programs)
        EXPECT_GE(indexOf(program), 0);
    send(ORVATLM_SETSEL, TRUE, 1);
    send(ORVATLM_SETSEL, TRUE, 2);
    UpdateWindow(parent_);
    settle();
    // The pictures are only saved for looking at, not compared with anything; what the test checks
    // is in the expectations around them.
    picture("task_list_titles.png");

    setFlags(ORVATL_ICONS | ORVATL_MODULE | ORVATL_SORTTEXT);
    UpdateWindow(parent_);
    settle();
    picture("task_list_modules.png");

    setFlags(ORVATL_ICONS | ORVATL_ICONSONLY | ORVATL_TITLE);
    EXPECT_TRUE(GetWindowLong(listBox_, GWL_STYLE) & LBS_MULTICOLUMN);
    RECT first{};
    SendMessage(listBox_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // The cell is the icon with a small margin: for icons of 32 by 32 it is 34 high and 36 wide.
    EXPECT_EQ(first.bottom - first.top, GetSystemMetrics(SM_CYICON) + 2);
    EXPECT_EQ(first.right - first.left, GetSystemMetrics(SM_CXICON) + 4) << "icon columns";
    UpdateWindow(parent_);
    settle();
    picture("task_list_icons_only.png");
}

}  // namespace

}  // namespace orva::test
