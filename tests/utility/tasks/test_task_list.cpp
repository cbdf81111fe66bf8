// Which top-level windows are tasks, in which order, and what they are called.
#include <algorithm>

#include "tasks_test.h"

namespace orva::test {

namespace {

// Builds windows with chosen classes, styles, owners and positions and checks which of them the
// task list reports. Most tests go through taskWindows, which asks for a list, reads its windows
// and destroys it. The flags decide what is let in, what is filtered out and how the result is
// sorted. The later tests take a listed window and ask for its title, class, module path or
// command line, including short, empty and unusable buffers.
constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

class TaskListTest : public TasksTest {};

bool contains(const std::vector<HWND>& windows, HWND window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

TEST_F(TaskListTest, HiddenWindowsOnlyGiveAnEmptyListNotNull) {
    const HWND one = makeWindow("Hidden", "one", WS_OVERLAPPEDWINDOW);
    const HWND two = makeWindow("Hidden", "two", WS_OVERLAPPEDWINDOW);
    // Called directly because the handle itself is under test: no matching windows gives a list
    // with zero entries, while an invalid caller gives null.
    const HORVAARRAY list = ORVATASKLISTGETLIST(0, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ORVAARRAYGETCOUNT(list), 0);
    EXPECT_EQ(ORVAARRAYGETELEMENTSIZE(list), sizeof(ORVATASKENTRY));
    ORVAARRAYDESTROY(list);
    EXPECT_EQ(ORVATASKLISTGETLIST(HWND(0x7FF0), 0), nullptr) << "a caller that is not a window";
    const std::vector<HWND> hidden = taskWindows(ORVATL_SHOWHIDDEN);
    EXPECT_TRUE(contains(hidden, one) && contains(hidden, two));
}

// Each row: a window and whether it is a task under the flags.
struct FilterCase {
    const char* what;
    const char* className;
    DWORD style;
    RECT at;
    DWORD flags;
    bool isTask;
};

TEST_F(TaskListTest, ClassStyleAndPlacementRules) {
    const RECT normal{40, 40, 240, 180};
    // The tool prefix is seven characters, WT_Tool, compared without case: WT_Toolbar is filtered
    // out and WT_Too is kept. For the position, a right edge of exactly 0 drops the window, but
    // one of -10 does not. The other rows mostly come in pairs that differ in a flag or a style.
    const FilterCase cases[] = {
        {"plain window", "Plain", kOverlapped, normal, 0, true},
        {"tool prefix with more letters", "WT_Toolbar", kOverlapped, normal, 0, false},
        {"tool prefix in other case", "wt_toolwindow", kOverlapped, normal, 0, false},
        {"six letters of the prefix", "WT_Too", kOverlapped, normal, 0, true},
        {"task manager window", "OVTSKWND", kOverlapped, normal, 0, false},
        {"menu class", "#32768", WS_POPUP | WS_VISIBLE, normal, 0, false},
        {"combo drop-down", "ComboLBox", WS_POPUP | WS_VISIBLE, normal, 0, false},
        {"hidden", "Plain", WS_OVERLAPPEDWINDOW, normal, 0, false},
        {"hidden, shown on request", "Plain", WS_OVERLAPPEDWINDOW, normal, ORVATL_SHOWHIDDEN, true},
        {"right edge exactly 0", "Plain", kOverlapped, {-100, 10, 0, 100}, 0, false},
        {"right edge below 0 is no empty rectangle", "Plain", kOverlapped, {-100, 10, -10, 100}, 0, true},
        {"disabled", "Plain", kOverlapped | WS_DISABLED, normal, 0, false},
        {"disabled, shown on request", "Plain", kOverlapped | WS_DISABLED, normal, ORVATL_SHOWDISABLED, true},
        {"sizeable, sizeable only", "Plain", kOverlapped, normal, ORVATL_SIZEABLEONLY, true},
        {"sizeable, no sizeable", "Plain", kOverlapped, normal, ORVATL_NOSIZEABLE, false},
        {"fixed, sizeable only", "Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, normal, ORVATL_SIZEABLEONLY,
         false},
        {"fixed, no sizeable", "Plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, normal, ORVATL_NOSIZEABLE, true},
        {"minimized, no iconic", "Plain", kOverlapped | WS_MINIMIZE, normal, ORVATL_NOICONIC, false},
        {"minimized, iconic only", "Plain", kOverlapped | WS_MINIMIZE, normal, ORVATL_ICONICONLY, true},
        {"open, iconic only", "Plain", kOverlapped, normal, ORVATL_ICONICONLY, false},
        {"maximized, no zoomed", "Plain", kOverlapped | WS_MAXIMIZE, normal, ORVATL_NOZOOMED, false},
    };
    for (const FilterCase& c : cases) {
        const HWND window = makeWindow(c.className, c.what, c.style, c.at);
        // Looks for this one window and not for an exact list, so other windows on the desktop do
        // not disturb the row.
        EXPECT_EQ(contains(taskWindows(c.flags), window), c.isTask) << c.what;
        DestroyWindow(window);
    }
}

TEST_F(TaskListTest, OwnedWindowsCallersOwnAndPopupsOfMinimizedParents) {
    // The owner is the root of the two windows made after it. They differ in class, and that alone
    // keeps the dialog in the list where the other owned window is dropped.
    const HWND owner = makeWindow("Owner", "Owner", kOverlapped);
    const HWND owned = makeWindow("Owned", "Owned", kOverlapped, {60, 60, 200, 160}, owner);
    const HWND dialog =
        makeWindow("PXDlgClass", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, {80, 80, 200, 160}, owner);

    std::vector<HWND> tasks = taskWindows(0);
    EXPECT_TRUE(contains(tasks, owner));
    EXPECT_FALSE(contains(tasks, owned)) << "its owner is enabled, visible and on screen";
    EXPECT_TRUE(contains(tasks, dialog)) << "the product's dialogs are kept";
    EXPECT_TRUE(contains(taskWindows(ORVATL_SHOWHIDDEN), owned));

    // Showing hidden windows lets the owned one in, as the line above proves, and the extra flag
    // takes it out again.
    tasks = taskWindows(ORVATL_NOOWNEDPOPUPS | ORVATL_SHOWHIDDEN);
    EXPECT_FALSE(contains(tasks, owned)) << "its root is another window, showing";
    EXPECT_TRUE(contains(tasks, dialog));
    EXPECT_TRUE(contains(tasks, owner));

    EnableWindow(owner, FALSE);
    EXPECT_TRUE(contains(taskWindows(ORVATL_SHOWDISABLED), owned)) << "a disabled owner does not hide it";
    // The owner must be enabled again, since the checks that follow depend on an enabled parent.
    EnableWindow(owner, TRUE);

    // The caller's own windows: the same instance, or the same root.
    EXPECT_TRUE(taskWindows(0, owner).empty());
    // Naming a caller removes its own windows, here all of them. ORVATL_SHOWOWN cancels this and
    // gives the same list as no caller.
    EXPECT_EQ(taskWindows(ORVATL_SHOWOWN, owner), taskWindows(0));

    // A pop-up without a dialog frame whose (enabled) parent is minimized goes with it.
    const HWND popup = makeWindow("Pop", "Pop", WS_POPUP | WS_VISIBLE, {300, 300, 400, 400}, owner);
    EXPECT_TRUE(contains(taskWindows(ORVATL_SHOWHIDDEN), popup));
    // Minimized without activation. The pop-up was listed just before under the same flags, so its
    // absence now comes from the state of its parent.
    ShowWindow(owner, SW_SHOWMINNOACTIVE);
    EXPECT_FALSE(contains(taskWindows(ORVATL_SHOWHIDDEN), popup));
    EXPECT_EQ(ORVAGETTOPMOSTWINDOW(popup), owner);
    EXPECT_EQ(ORVAGETTOPMOSTWINDOW(owner), owner);
    EXPECT_EQ(ORVAGETTOPMOSTWINDOW(0), 0);
}

// The Z order as the platform walks it, topmost first.
std::vector<HWND> zOrderOf(const std::vector<HWND>& windows) {
    std::vector<HWND> walked;
    // The desktop's first child is the topmost window, and GW_HWNDNEXT steps downwards. This gives
    // an order to compare with that does not rely on the task list.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (contains(windows, w)) walked.push_back(w);
    return walked;
}

TEST_F(TaskListTest, ZOrderReverseAndTextOrders) {
    const std::vector<HWND> made = {
        makeWindow("Order", "delta", kOverlapped),   makeWindow("Order", "Alpha", kOverlapped),
        makeWindow("Order", "charlie", kOverlapped), makeWindow("Order", "alpha", kOverlapped),
        makeWindow("Order", "Bravo", kOverlapped),
    };
    // Raises a window from the middle, so that the Z order is not simply the order of creation or
    // its reverse.
    BringWindowToTop(made[2]);
    const std::vector<HWND> zOrder = zOrderOf(made);
    ASSERT_EQ(zOrder.size(), made.size());

    const HORVAARRAY list = ORVATASKLISTGETLIST(0, 0);
    // windowsOf destroys the list it reads, so it gets a copy and the original remains for the
    // loop below.
    EXPECT_EQ(windowsOf(ORVAARRAYCOPY(list, 0, ORVA_TOEND)), zOrder);
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(list); ++i) {
        ORVATASKENTRY entry{};
        ORVAARRAYGET(list, i, &entry, 1);
        EXPECT_EQ(entry.order, i) << "entries accepted before it";
        // None of these windows has an owner, so each is its own root.
        EXPECT_EQ(entry.root, entry.window);
    }
    ORVAARRAYDESTROY(list);

    std::vector<HWND> reversed(zOrder.rbegin(), zOrder.rend());
    EXPECT_EQ(taskWindows(ORVATL_SORTREVERSE), reversed);
    EXPECT_EQ(taskWindows(ORVATL_SORTREVERSE | ORVATL_SORTTEXT), reversed) << "reverse wins";

    std::vector<std::string> titles;
    for (HWND w : taskWindows(ORVATL_SORTTEXT | ORVATL_TITLE))
        titles.push_back(taskText(w, ORVATL_TITLE));
    // The expected order is made with lstrcmp, so "Alpha" and "alpha" fall as the platform's
    // comparison puts them and not by character code.
    std::vector<std::string> sorted = titles;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return lstrcmp(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(titles, sorted);
    EXPECT_EQ(titles.size(), made.size());

    // All of one class: by class the texts are equal and the Z order stays.
    EXPECT_EQ(taskWindows(ORVATL_SORTTEXT | ORVATL_CLASS), zOrder);
}

TEST_F(TaskListTest, SortingByModulePathWithTheLowWordClear) {
    const HWND own = makeWindow("Mine", "zzz", kOverlapped);
    const HWND program = startProgram("\"/title=aaa\"");
    // Without a text flag the sort uses the module path, whereas taskText with flags 0 returns the
    // title. The two defaults differ.
    const std::vector<HWND> byModule = taskWindows(ORVATL_SORTTEXT);
    ASSERT_EQ(byModule.size(), 2u);
    const std::string first = taskText(byModule[0], ORVATL_MODULE),
                      second = taskText(byModule[1], ORVATL_MODULE);
    EXPECT_LT(lstrcmp(first.c_str(), second.c_str()), 0) << first << " / " << second;
    EXPECT_TRUE(contains(byModule, own) && contains(byModule, program));
    EXPECT_EQ(taskText(program, ORVATL_MODULE), "c:\\windows\\testprog.exe");
}

TEST_F(TaskListTest, TaskTexts) {
    const HWND program = startProgram("\"/title=Report\" /class=ReportWindow /popup");
    EXPECT_EQ(taskText(program, 0), "Report");
    EXPECT_EQ(taskText(program, ORVATL_CLASS), "ReportWindow");
    EXPECT_EQ(taskText(program, ORVATL_MODULE | ORVATL_CLASS), "c:\\windows\\testprog.exe") << "module first";

    // A window without a title whose root has none either: the root module's bare file name.
    SetWindowText(program, "");
    // The program's window owns this one and is therefore its root, which supplies the text when
    // the title is empty: first its module's file name, then its title once it has one.
    const HWND untitled = makeWindow("Untitled", "", kOverlapped, {10, 10, 100, 100}, program);
    EXPECT_EQ(taskText(untitled, ORVATL_TITLE), "TESTPROG.EXE");
    char buffer[64] = "x";
    EXPECT_NE(ORVATASKLISTGETTASKTEXT(untitled, 0, buffer, sizeof(buffer)), 0);
    SetWindowText(program, "Root");
    EXPECT_EQ(taskText(untitled, 0), "Root") << "else the root's title";

    // A short buffer is cut and terminated; a bad window empties it.
    char small[5] = "";
    // Five bytes hold "Repo" and the terminator. The result counts the characters without the
    // terminator.
    EXPECT_EQ(ORVATASKLISTGETTASKTEXT(program, ORVATL_CLASS, small, sizeof(small)), 4);
    EXPECT_STREQ(small, "Repo");
    EXPECT_EQ(ORVATASKLISTGETTASKTEXT(HWND(0x7FF0), 0, small, sizeof(small)), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(ORVATASKLISTGETTASKTEXT(program, 0, nullptr, 10), 0);
    EXPECT_FALSE(ORVAISDOSWINDOW(program));
}

TEST_F(TaskListTest, CommandTailsCutTo127Characters) {
    // Longer than the 127 characters that are kept of a command tail, so exactly 73 of the 200 are
    // lost.
    const std::string longTail(200, 'x');
    const HWND program = startProgram(longTail);
    char file[128] = "", params[256] = "";
    ASSERT_TRUE(ORVAGETWINDOWCOMMAND(program, file, sizeof(file), params, sizeof(params)));
    EXPECT_STREQ(file, "C:\\WINDOWS\\TESTPROG.EXE");
    EXPECT_EQ(std::string(params), longTail.substr(0, 127));

    const HWND spaced = startProgram("  /title=Two  words");
    // A null buffer with size 0 means that the file is not wanted, and the call succeeds. A real
    // buffer with size 0 is refused further down.
    ASSERT_TRUE(ORVAGETWINDOWCOMMAND(spaced, nullptr, 0, params, sizeof(params)));
    EXPECT_STREQ(params, "/title=Two  words") << "leading blanks go";

    EXPECT_FALSE(ORVAGETWINDOWCOMMAND(HWND(0x7FF0), file, sizeof(file), nullptr, 0));
    EXPECT_FALSE(ORVAGETWINDOWCOMMAND(program, file, 0, nullptr, 0)) << "an empty buffer";
    char untouched[8] = "keep";
    // The first buffer is good and the second is an unusable pointer. The file name must not be
    // written before both have been checked.
    EXPECT_FALSE(ORVAGETWINDOWCOMMAND(program, untouched, sizeof(untouched), reinterpret_cast<LPSTR>(8), 10));
    EXPECT_STREQ(untouched, "keep") << "nothing written when any buffer is bad";
}

TEST_F(TaskListTest, DosWindowShowsItsProgram) {
    // The window of a DOS program reports the batch file it was started for, with the tail after
    // the name as its parameters. The module text is in lower case, while ORVAGETWINDOWCOMMAND
    // gives the same path in upper case.
    writeDriveFile("TOOLS\\BUILD.BAT", "@echo off\r\n");
    ASSERT_GT(WinExec("C:\\TOOLS\\BUILD.BAT release fast", SW_SHOWNORMAL), 32u);
    settle();
    const HWND dos = driver().findWindow("tty");
    ASSERT_TRUE(dos);
    EXPECT_TRUE(ORVAISDOSWINDOW(dos));
    EXPECT_EQ(taskText(dos, ORVATL_MODULE), "c:\\tools\\build.bat");
    char file[128] = "", params[128] = "";
    ASSERT_TRUE(ORVAGETWINDOWCOMMAND(dos, file, sizeof(file), params, sizeof(params)));
    EXPECT_STREQ(params, "release fast");
    EXPECT_EQ(std::string(file), "C:\\TOOLS\\BUILD.BAT");
}

}  // namespace

}  // namespace orva::test
