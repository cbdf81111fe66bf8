// Arranging the desktop's windows: grid, tile, cascade, optimize, the bulk commands, the exclude list and
// the system shell.
#include <algorithm>
#include <filesystem>

#include "tasks_test.h"

namespace orva::test {

namespace {

// Arranges real TESTPROG windows on a 640 by 480 desktop and checks where they end up. A test
// writes its settings first, starts the programs, records their Z order through the task list,
// issues a command with arrange() and then reads rectangles and window states. The recorded order
// matters because cells and cascade steps are dealt out by it. Later tests cover which windows a
// command must leave alone: excluded programs, the desktop shell and the system shell.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
// Indexes of settings, passed to ORVAINIWRITEINT or ORVAINIWRITEBOOL before the command that reads
// them.
constexpr int kCascadeWidth = 40, kOptimizeCascade = 44, kGridRows = 37, kGridColumns = 38;

class ArrangeTest : public TasksTest {
  protected:
    // Returns the windows in the order they were started, with titles counted from 1. The title
    // option is quoted because it contains a blank.
    std::vector<HWND> startPrograms(int count, const std::string& options = "") {
        std::vector<HWND> windows;
        for (int i = 0; i < count; ++i)
            windows.push_back(startProgram("\"/title=Program " + std::to_string(i + 1) + "\" " + options));
        return windows;
    }
    // The programs' windows topmost first, as the task list sees them.
    std::vector<HWND> inZOrder(const std::vector<HWND>& windows) {
        // The result follows the task list and not the argument, and windows that the test did not
        // start drop out.
        std::vector<HWND> ordered;
        for (HWND w : taskWindows(ORVATL_SHOWOWN))
            if (std::find(windows.begin(), windows.end(), w) != windows.end()) ordered.push_back(w);
        return ordered;
    }
    void arrange(int command) {
        ORVAARRANGEWINDOWS(0, command);
        // The tasks get to run before anything is measured, so the checks see the finished
        // arrangement.
        settle();
    }
    void picture(const char* name) {
        EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_TASKS_TEST_OUTPUT) / name));
    }
};

// "left,top,right,bottom", so that a failure shows the rectangle.
std::string text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(ArrangeTest, TileHeightIsHeldComputedAndCleared) {
    // The screen height less two icon heights and two frame heights.
    const int computed = kScreenHeight - 2 * (GetSystemMetrics(SM_CYICON) + GetSystemMetrics(SM_CYFRAME));
    // Zero acts as a toggle. With nothing held, it computes a height, holds it and returns it;
    // with a height held, it clears it and returns 0. A nonzero argument is held as given. The
    // last call shows that a configured height of 200 takes the place of the computed one.
    EXPECT_EQ(ORVAARRANGESETTILEHEIGHT(0), computed);
    EXPECT_EQ(ORVAARRANGESETTILEHEIGHT(0), 0) << "a held height is cleared";
    EXPECT_EQ(ORVAARRANGESETTILEHEIGHT(300), 300);
    ORVAARRANGESETTILEHEIGHT(0);
    ORVAINIWRITEINT(39, 200);  // TileHeight
    EXPECT_EQ(ORVAARRANGESETTILEHEIGHT(0), 200);
}

TEST_F(ArrangeTest, TilingFiveWindowsGivesThreeRowsOfTwo) {
    const std::vector<HWND> ordered = inZOrder(startPrograms(5));
    ASSERT_EQ(ordered.size(), 5u);
    arrange(ORVAARRANGE_TILE);
    // The nested call yields the working height whether or not one is held. If none is held, the
    // inner call returns the height and the outer one sets it again. If one is held, the inner
    // call clears it and returns 0, and the outer call computes it anew.
    const int cellHeight = ORVAARRANGESETTILEHEIGHT(ORVAARRANGESETTILEHEIGHT(0)) / 3,
              cellWidth = kScreenWidth / 2;
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Cells fill row by row: window 3 goes to column 1, row 1, so x is 320 and y is one cell
        // height. Window 4 starts the third row and keeps half the width, although the cell beside
        // it stays empty.
        const int x = int(i % 2) * cellWidth, y = int(i / 2) * cellHeight;
        EXPECT_EQ(text(windowRect(ordered[i])),
                  text(RECT{SHORT(x), SHORT(y), SHORT(x + cellWidth), SHORT(y + cellHeight)}))
            << "window " << i;
    }
    EXPECT_EQ(GetFocus(), ordered[0]) << "the first placed window";
}

TEST_F(ArrangeTest, AFourByOneGridPlacesFourAndMinimizesTheRest) {
    ORVAINIWRITEINT(kGridRows, 4);
    ORVAINIWRITEINT(kGridColumns, 0);  // counts as 1
    const std::vector<HWND> ordered = inZOrder(startPrograms(6));
    ASSERT_EQ(ordered.size(), 6u);
    arrange(ORVAARRANGE_GRID);
    // Four rows share the tile height, and the single column takes the full screen width, as the
    // check of the right edge shows.
    const int cellHeight = ORVAARRANGESETTILEHEIGHT(ORVAARRANGESETTILEHEIGHT(0)) / 4;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(IsIconic(ordered[i]));
        EXPECT_EQ(windowRect(ordered[i]).top, SHORT(i * cellHeight));
        EXPECT_EQ(windowRect(ordered[i]).right, kScreenWidth);
    }
    EXPECT_TRUE(IsIconic(ordered[4]));
    EXPECT_TRUE(IsIconic(ordered[5]));
}

TEST_F(ArrangeTest, ADialogStyleWindowIsMinimizedNotPlaced) {
    const HWND sizeable = startProgram("\"/title=Sizeable\"");
    // The fixed window has no sizing frame and cannot be fitted to a cell, but its minimize box
    // lets the command put it away. The window without that box in the bulk test stays open
    // instead.
    const HWND fixed =
        startProgram("\"/title=Fixed\" /style=0x00CA0000");  // caption, system menu, minimize box
    const HWND caller = makeWindow("Caller", "caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ORVAARRANGEWINDOWS(caller, ORVAARRANGE_TILE);
    settle();
    EXPECT_TRUE(IsIconic(fixed));
    EXPECT_FALSE(IsIconic(sizeable));
    EXPECT_EQ(windowRect(sizeable).left, 0);
}

TEST_F(ArrangeTest, CascadeWithAWidthButNoHeightOnlyMoves) {
    // A width without a height is not applied: the windows keep both dimensions and are merely
    // moved.
    ORVAINIWRITEINT(kCascadeWidth, 300);
    const std::vector<HWND> ordered = inZOrder(startPrograms(3));
    std::vector<RECT> before;
    for (HWND w : ordered)
        before.push_back(windowRect(w));
    arrange(ORVAARRANGE_CASCADE);
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const RECT r = windowRect(ordered[i]);
        // With three windows, the topmost, index 0, gets 2 steps, index 1 gets 1 and the bottom
        // one stays at 0, so each caption below remains visible.
        const int offset = int(ordered.size() - 1 - i) * step;  // bottom-most first, at 0
        EXPECT_EQ(r.left, offset);
        EXPECT_EQ(r.top, offset);
        EXPECT_EQ(r.right - r.left, before[i].right - before[i].left) << "size kept";
        EXPECT_EQ(r.bottom - r.top, before[i].bottom - before[i].top);
    }
    EXPECT_EQ(inZOrder(ordered), ordered) << "the top window stays on top";
}

TEST_F(ArrangeTest, OptimizeGivesOneSizeThenCascadesWhenAsked) {
    const std::vector<HWND> ordered = inZOrder(startPrograms(2));
    ORVAINIWRITEINT(42, 400);  // OptimizeWidth
    ORVAINIWRITEINT(43, 300);  // OptimizeHeight
    arrange(ORVAARRANGE_OPTIMIZE);
    for (HWND w : ordered)
        EXPECT_EQ(text(windowRect(w)), "0,0,400,300");
    // The size stays 400 by 300 when cascading is on. The lower window keeps the corner and the
    // upper one moves away from it.
    ORVAINIWRITEBOOL(kOptimizeCascade, TRUE);
    arrange(ORVAARRANGE_OPTIMIZE);
    EXPECT_EQ(text(windowRect(ordered[1])), "0,0,400,300");
    EXPECT_GT(windowRect(ordered[0]).left, 0);
    EXPECT_EQ(windowRect(ordered[0]).right - windowRect(ordered[0]).left, 400);
}

TEST_F(ArrangeTest, BulkCommandsAndOneWindowActions) {
    const std::vector<HWND> windows = startPrograms(2);
    // This style has no minimize box, no maximize box and no sizing frame, so the bulk minimize
    // passes it by and the single-window actions below return false.
    const HWND fixed = makeWindow("Fixed", "fixed", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    arrange(ORVAARRANGE_MINIMIZEALL);
    EXPECT_TRUE(IsIconic(windows[0]) && IsIconic(windows[1]));
    EXPECT_FALSE(IsIconic(fixed)) << "no minimize box";
    // Acts on the two programs that the previous command has just minimized, so the order of these
    // three commands matters.
    arrange(ORVAARRANGE_MAXIMIZEICONIC);
    EXPECT_TRUE(IsZoomed(windows[0]) && IsZoomed(windows[1]));
    arrange(ORVAARRANGE_RESTOREALL);
    EXPECT_FALSE(IsZoomed(windows[0]) || IsIconic(windows[1]));
    arrange(ORVAARRANGE_ICONS);

    EXPECT_FALSE(ORVAARRANGEMAXIMIZEWINDOW(fixed));
    EXPECT_FALSE(ORVAARRANGERESTOREWINDOW(fixed));
    EXPECT_FALSE(ORVAARRANGEOPTIMIZEWINDOW(fixed));
    EXPECT_TRUE(ORVAARRANGEMAXIMIZEWINDOW(windows[0]));
    // Runs on a window that is still maximized from the line before, which is what the check for a
    // restore first needs.
    EXPECT_TRUE(ORVAARRANGEOPTIMIZEWINDOW(windows[0]));
    EXPECT_FALSE(IsZoomed(windows[0])) << "restored before it is sized";
    EXPECT_FALSE(ORVAARRANGEMAXIMIZEWINDOW(HWND(0x7FF0)));

    // A list of the caller's own: its entries are not checked against [Exclude].
    writeDriveFile("WINDOWS\\ORVA.INI", "[Exclude]\nApp0=testprog\n");
    // The list comes from the caller, who also destroys it. The programs are minimized through it
    // even though the [Exclude] section just written names them.
    const HORVAARRAY list = ORVATASKLISTGETLIST(0, ORVATL_NOICONIC);
    ORVAARRANGETASKLIST(list, ORVAARRANGE_MINIMIZEALL);
    ORVAARRAYDESTROY(list);
    settle();
    EXPECT_TRUE(IsIconic(windows[0]) && IsIconic(windows[1]));
}

TEST_F(ArrangeTest, ExcludedProgramsAreLeftAlone) {
    const HWND program = startProgram("");
    const HWND mine = makeWindow("Mine", "mine", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    writeDriveFile("WINDOWS\\ORVA.INI", "[Exclude]\nApp0=testprog\n");  // no extension: TESTPROG.EXE
    arrange(ORVAARRANGE_MINIMIZEALL);
    EXPECT_FALSE(IsIconic(program));
    EXPECT_TRUE(IsIconic(mine));
    // The entry names another directory, yet the program is still spared while the test's own
    // window closes.
    writeDriveFile("WINDOWS\\ORVA.INI", "[Exclude]\nApp0=C:\\OTHER\\TESTPROG.EXE\n");
    arrange(ORVAARRANGE_CLOSEALL);
    EXPECT_TRUE(IsWindow(program)) << "compared by file name";
    EXPECT_FALSE(IsWindow(mine));
}

// The desktop shell NDWMAIN.EXE stays where it is whatever the list says, and is no system shell unless
// SYSTEM.INI names it.
TEST_F(ArrangeTest, TheDesktopShellIsLeftAlone) {
    const UINT shellInstance = WinExec("C:\\NDW\\NDWMAIN.EXE", SW_SHOWNORMAL);
    // WinExec reports failure with values below 32 and otherwise returns the instance, which the
    // shell checks at the end use.
    ASSERT_GT(shellInstance, 32u);
    settle();
    const HWND shell = FindWindow("NDWMain", nullptr);
    ASSERT_NE(shell, 0);
    // Runs once with an empty list and once with a list naming another program, so the protection
    // cannot come from an entry for the shell itself.
    for (const char* list : {"", "[Exclude]\nApp0=clock.exe\n"}) {
        writeDriveFile("WINDOWS\\ORVA.INI", list);
        // A fresh program in each round is the counterpart: it is minimized and closed by the same
        // commands that must not touch the shell.
        const HWND program = startProgram("");
        const RECT before = windowRect(shell);
        arrange(ORVAARRANGE_CASCADE);
        arrange(ORVAARRANGE_MINIMIZEALL);
        EXPECT_FALSE(IsIconic(shell)) << list;
        EXPECT_EQ(text(windowRect(shell)), text(before)) << list;
        EXPECT_TRUE(IsIconic(program)) << list;
        arrange(ORVAARRANGE_CLOSEALL);
        EXPECT_TRUE(IsWindow(shell)) << list;
        EXPECT_FALSE(IsWindow(program)) << list;
    }
    EXPECT_FALSE(ORVAISSYSTEMSHELL(HINSTANCE(shellInstance), nullptr));
    WritePrivateProfileString("boot", "shell", "C:\\NDW\\NDWMAIN.EXE", "SYSTEM.INI");
    EXPECT_TRUE(ORVAISSYSTEMSHELL(HINSTANCE(shellInstance), nullptr))
        << "its module file is C:\\NDW\\NDWMAIN.EXE";
}

TEST_F(ArrangeTest, TheSystemShellIsNeverClosed) {
    writeDriveFile("WINDOWS\\SYSTEM.INI", "[boot]\nshell=C:\\WINDOWS\\TESTPROG.EXE\n");
    const HWND shell = startProgram("");
    const HWND mine = makeWindow("Mine", "mine", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A nonzero result does not mean that the window is gone. Whether the shell survived is
    // checked with IsWindow after the bulk close as well.
    EXPECT_NE(ORVAARRANGECLOSEWINDOW(shell), 0);
    arrange(ORVAARRANGE_CLOSEALL);
    EXPECT_TRUE(IsWindow(shell));
    EXPECT_FALSE(IsWindow(mine));

    struct ShellCase {
        const char* shellLine;
        const char* file;
        BOOL isShell;
    };
    // The shell line and the file are compared by file name without regard to case or directory. A
    // name one letter short does not match, and two empty strings are no shell.
    const ShellCase cases[] = {
        {"C:\\WINDOWS\\PROGMAN.EXE", "D:\\ELSEWHERE\\progman.exe", TRUE},
        {"progman.exe", "C:\\WINDOWS\\PROGMAN.EXE", TRUE},
        {"C:\\WINDOWS\\PROGMAN.EXE", "C:\\WINDOWS\\PROGMAN.EX", FALSE},
        {"", "", FALSE},
    };
    for (const ShellCase& c : cases) {
        WritePrivateProfileString("boot", "shell", c.shellLine, "SYSTEM.INI");
        EXPECT_EQ(ORVAISSYSTEMSHELL(0, c.file), c.isShell) << c.shellLine << " / " << c.file;
    }
    EXPECT_FALSE(ORVAISSYSTEMSHELL(0, nullptr)) << "neither a file nor an instance";
}

TEST_F(ArrangeTest, PicturesOfSixProgramsArranged) {
    const std::vector<HWND> windows = startPrograms(6);
    // Staggers the windows so that they overlap: the sixth starts at 280, 220.
    for (size_t i = 0; i < windows.size(); ++i)
        SetWindowPos(windows[i], 0, 30 + 50 * int(i), 20 + 40 * int(i), 220, 160, SWP_NOZORDER);
    settle();
    picture("arrange_before.png");
    // The grid comes first because the final count depends on it: the windows it minimizes must
    // stay minimized through the other three commands.
    const std::pair<int, const char*> steps[] = {
        {ORVAARRANGE_GRID, "arrange_grid.png"},
        {ORVAARRANGE_TILE, "arrange_tile.png"},
        {ORVAARRANGE_CASCADE, "arrange_cascade.png"},
        {ORVAARRANGE_OPTIMIZE, "arrange_optimize.png"},
    };
    for (const auto& [command, file] : steps) {
        arrange(command);
        picture(file);
    }
    // The 4 x 1 grid minimized two; the later commands take open windows only.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](HWND w) { return IsIconic(w) != 0; }), 2);
}

}  // namespace

}  // namespace orva::test
