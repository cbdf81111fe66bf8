// Copies of icons the caller owns: of icons, of windows' icons (class icon, drag icon, the module's, the
// library's defaults) and cursors made from icons.
#include <filesystem>

#include "gdi/gdi_internal.h"
#include "icons_test.h"

namespace orva::test {
namespace {

// Checks that icons and cursors copied from other icons, windows, modules and defaults are new
// handles showing the expected pixels. Most checks draw both source and copy through drawn and
// compare the pixels, because handles say nothing about the picture. For window icons, windowWith
// makes a window whose class icon, drag icon and owning instance are chosen by the test, which
// selects the source the library must take. The drag icon is one static value shared by all
// windows made this way, so a window must be queried before the next windowWith call replaces its
// answer.
class IconCopiesTest : public IconsTest {
  protected:
    // A top-level window of a class with the given icon, answering WM_QUERYDRAGICON with `dragIcon`.
    // The window belongs to `instance` (0: the test's task).
    HWND windowWith(const char* className, HICON classIcon, HICON dragIcon, HINSTANCE instance = 0) {
        // Replaces the answer for windows made earlier too, since they share this procedure and
        // this value.
        dragIcon_ = dragIcon;
        WNDCLASS wc{};
        wc.lpfnWndProc = proc;
        wc.hIcon = classIcon;
        wc.hInstance = instance;
        wc.lpszClassName = className;
        RegisterClass(&wc);
        const HWND hwnd = CreateWindow(className, className, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, 0, 0,
                                       instance, nullptr);
        EXPECT_TRUE(hwnd);
        return hwnd;
    }

  private:
    // Static because a window procedure is a plain callback with no fixture object to read from.
    static inline HICON dragIcon_ = 0;
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // With dragIcon_ at 0 the answer is that the window has no drag icon, which sends the
        // library on to the next source.
        if (message == WM_QUERYDRAGICON) return LRESULT(dragIcon_);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

TEST_F(IconCopiesTest, ACopyIsANewIconOfTheSamePixels) {
    const HICON icon = testIcon();
    const HICON copy = ORVACOPYICON(HINSTANCE(7), icon);
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, icon);
    // Taken before the original is destroyed, as its handle cannot be drawn afterwards.
    const std::vector<COLORREF> original = drawn(icon);
    DestroyIcon(icon);
    EXPECT_EQ(drawn(copy), original) << "the copy outlives the original";
    EXPECT_EQ(ORVACOPYICON(HINSTANCE(7), 0), 0);
    // A handle that is not an icon gives 0, just like a null one.
    EXPECT_EQ(ORVACOPYICON(HINSTANCE(7), HICON(0x7FF0)), 0);
}

TEST_F(IconCopiesTest, OnWindows30TheCopyIsMadeFromThePlanes) {
    reopenWith("system", "Windows", "3.00");
    // Confirms that the setting took hold, with the major version in the high byte; otherwise the
    // rest would run under the default version.
    ASSERT_EQ(ORVAGETWINVERSION(), 0x0300);
    const HICON icon = testIcon();
    const HICON copy = ORVACOPYICON(HINSTANCE(7), icon);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(drawn(copy), drawn(icon));
    gdi::IconInfo info;
    // Reads the size from the icon itself, since drawn looks at a fixed 32 by 32 area and would
    // not report another size.
    ASSERT_TRUE(gdi::iconInfo(copy, info));
    EXPECT_EQ(info.width, 32);
}

TEST_F(IconCopiesTest, DefaultIconsByType) {
    std::vector<std::vector<COLORREF>> pictures;
    for (WORD type : {ORVADEFAULTICON_DOS, ORVADEFAULTICON_PROGRAM, ORVADEFAULTICON_DOCUMENT}) {
        const HICON icon = ORVACOPYDEFAULTICON(HINSTANCE(7), type);
        ASSERT_NE(icon, 0) << type;
        pictures.push_back(drawn(icon));
        DestroyIcon(icon);
    }
    // Compares the pictures in the order of the list above: DOS with program, then program with
    // document.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // A type outside the three gives no icon instead of falling back to one of them.
    EXPECT_EQ(ORVACOPYDEFAULTICON(HINSTANCE(7), 3), 0);
    EXPECT_EQ(ORVACOPYDEFAULTICON(HINSTANCE(7), 0xFFFF), 0);
}

TEST_F(IconCopiesTest, AWindowsIconComesFromItsClassItsDragIconOrItsModule) {
    const HICON classIcon = testIcon();
    // The drag icon is 0 here, so the class icon is the one source that can match.
    const HWND withClassIcon = windowWith("WithIcon", classIcon, 0);
    const HICON fromClass = ORVACOPYWINDOWICON(HINSTANCE(7), withClassIcon);
    ASSERT_NE(fromClass, 0);
    EXPECT_NE(fromClass, classIcon) << "a copy";
    EXPECT_EQ(drawn(fromClass), drawn(classIcon));

    const HICON dragIcon = ORVACOPYDEFAULTICON(0, ORVADEFAULTICON_DOCUMENT);
    // No class icon this time, so the library has to ask the window by message.
    const HWND dragging = windowWith("DragIcon", 0, dragIcon);
    const HICON fromDrag = ORVACOPYWINDOWICON(HINSTANCE(7), dragging);
    ASSERT_NE(fromDrag, 0);
    EXPECT_NE(fromDrag, dragIcon);
    EXPECT_EQ(drawn(fromDrag), drawn(dragIcon));

    // The core library's module file holds no icons: the library's program icon.
    const HINSTANCE core = LoadLibrary("ORVACORE.DLL");
    // LoadLibrary reports errors as values below 32, so a plain test for zero would miss them.
    ASSERT_GE(core, HINSTANCE(32));
    // Passing 0 for the drag icon also resets the shared answer left by the previous window;
    // otherwise the module would not be reached.
    const HWND plain = windowWith("NoIcon", 0, 0, core);
    const HICON fromModule = ORVACOPYWINDOWICON(HINSTANCE(7), plain);
    ASSERT_NE(fromModule, 0);
    EXPECT_EQ(drawn(fromModule), drawn(ORVACOPYDEFAULTICON(0, ORVADEFAULTICON_PROGRAM)));
    // The window belongs to the library's instance, so it goes before the library is freed.
    DestroyWindow(plain);
    FreeLibrary(core);
    // The test's own task has no module file to read: no icon.
    EXPECT_EQ(ORVACOPYWINDOWICON(HINSTANCE(7), windowWith("NoModule", 0, 0)), 0);

    // The same window gave an icon above, so the zero instance alone makes this call fail.
    EXPECT_EQ(ORVACOPYWINDOWICON(0, withClassIcon), 0) << "no instance";
    EXPECT_EQ(ORVACOPYWINDOWICON(HINSTANCE(7), HWND(0x7FF0)), 0) << "no window";
}

TEST_F(IconCopiesTest, ProgramsShowTheirModulesIconAndDosWindowsTheLibrarys) {
    writeDriveFile("TOOLS\\BUILD.BAT", "@echo off\r\n");
    ASSERT_GT(WinExec("C:\\TOOLS\\BUILD.BAT", SW_SHOWNORMAL), 32u);
    ASSERT_GT(WinExec("TESTPROG.EXE", SW_SHOWNORMAL), 32u);
    // Lets the started tasks run until they have made their windows; a search right after WinExec
    // could come too early.
    ASSERT_TRUE(driver().runUntilIdle());
    const HWND dos = driver().findWindow("tty");
    ASSERT_TRUE(dos);
    // A window of the DOS window's module (winoa386.mod) without a class icon: the library's DOS icon.
    const HWND dosModule = windowWith("DosModule", 0, 0, HINSTANCE(GetWindowWord(dos, GWW_HINSTANCE)));
    const HICON dosIcon = ORVACOPYWINDOWICON(HINSTANCE(7), dosModule);
    ASSERT_NE(dosIcon, 0);
    EXPECT_EQ(drawn(dosIcon), drawn(ORVACOPYDEFAULTICON(0, ORVADEFAULTICON_DOS)));
    DestroyWindow(dosModule);

    // Every visible top-level window of the session, its icon drawn in a row.
    const HDC screen = GetDC(0);
    // The strip is 80 pixels high and the 32-pixel icons are drawn at 424, which leaves 24 pixels
    // above and below.
    const RECT strip{0, 400, 640, 480};
    FillRect(screen, &strip, HBRUSH(GetStockObject(GRAY_BRUSH)));
    int x = 8;
    // The children of the desktop window are the top-level windows.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w)) continue;
        const HICON icon = ORVACOPYWINDOWICON(HINSTANCE(7), w);
        ASSERT_NE(icon, 0) << driver().logText(w);
        EXPECT_TRUE(DrawIcon(screen, x, 424, icon));
        // The copy belongs to the caller, so it is released as soon as it is drawn.
        DestroyIcon(icon);
        // 32 pixels of icon and a gap of 8.
        x += 40;
    }
    // And the library's defaults: a DOS window, a program, a document.
    for (WORD type : {ORVADEFAULTICON_DOS, ORVADEFAULTICON_PROGRAM, ORVADEFAULTICON_DOCUMENT}) {
        const HICON icon = ORVACOPYDEFAULTICON(HINSTANCE(7), type);
        EXPECT_TRUE(DrawIcon(screen, x, 424, icon));
        DestroyIcon(icon);
        x += 40;
    }
    ReleaseDC(0, screen);
    // The picture is saved for viewing and is not compared with anything here; the checks are that
    // each window gave an icon and that it could be drawn.
    ASSERT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_ICONS_TEST_OUTPUT) / "icons_of_windows.png"));
}

TEST_F(IconCopiesTest, ACursorShowsTheIconInMonochrome) {
    const HICON icon = testIcon();
    const HCURSOR cursor = ORVACREATECURSORFROMICON(HINSTANCE(7), 5, 6, icon);
    ASSERT_NE(cursor, 0);
    gdi::IconInfo info;
    ASSERT_TRUE(gdi::iconInfo(cursor, info));
    EXPECT_TRUE(info.cursor);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.hotX, 5);
    EXPECT_EQ(info.hotY, 6);
    // A cursor can be drawn like an icon, so the same pixel helper serves for both.
    const std::vector<COLORREF> pixels = drawn(HICON(cursor));
    // The grey is the background that drawn paints first, seen through the mask.
    EXPECT_EQ(pixels[0], RGB(128, 128, 128)) << "transparent border";
    // Pixels are stored row by row, so the index is y * 32 + x. This one is in the red top left
    // quarter; the next, at 20, 20, is in the yellow bottom right one.
    EXPECT_EQ(pixels[10 * 32 + 10], RGB(0, 0, 0)) << "bright red is nearer black";
    EXPECT_EQ(pixels[20 * 32 + 20], RGB(255, 255, 255)) << "yellow is nearer white";
    DestroyCursor(cursor);
    EXPECT_EQ(ORVACREATECURSORFROMICON(0, 0, 0, icon), 0);
    EXPECT_EQ(ORVACREATECURSORFROMICON(HINSTANCE(7), 0, 0, 0), 0);
}

TEST_F(IconCopiesTest, ACursorOfAnotherSizeIsStretched) {
    reopenWith("screen", "CursorSize", "64");
    // The icon stays 32 pixels wide while the cursor must be 64, so each icon pixel covers 2 by 2
    // cursor pixels.
    const HCURSOR cursor = ORVACREATECURSORFROMICON(HINSTANCE(7), 0, 0, testIcon());
    ASSERT_NE(cursor, 0);
    gdi::IconInfo info;
    ASSERT_TRUE(gdi::iconInfo(cursor, info));
    EXPECT_EQ(info.width, 64);
    const std::vector<COLORREF> pixels = drawn(HICON(cursor), 64);
    // Pixel 3, 3 comes from icon pixel 1, 1, still in the border of two. Below, 20 comes from 10,
    // which is red, and 44 from 22, which is yellow.
    EXPECT_EQ(pixels[3 * 64 + 3], RGB(128, 128, 128)) << "the border, twice as wide";
    EXPECT_EQ(pixels[20 * 64 + 20], RGB(0, 0, 0));
    EXPECT_EQ(pixels[44 * 64 + 44], RGB(255, 255, 255));
}

}  // namespace
}  // namespace orva::test

namespace orva::test {
namespace {

TEST_F(IconCopiesTest, AModulesIconOrTheLibrarysOwnInItsPlace) {
    // The blanks around the path must be ignored for the file to be found.
    const HICON program = ORVACOPYMODULEICON(HINSTANCE(7), "  C:\\WINDOWS\\TESTPROG.EXE ", 0);
    ASSERT_NE(program, 0);
    EXPECT_EQ(drawn(program), drawn(ExtractIcon(0, "C:\\WINDOWS\\TESTPROG.EXE", 0)));

    ASSERT_TRUE(ORVAWRITEICONFILE(testIcon(), "C:\\MINE.ICO"));
    // An icon file serves as a source just as a program does.
    const HICON file = ORVACOPYMODULEICON(HINSTANCE(7), "C:\\MINE.ICO", 0);
    ASSERT_NE(file, 0);
    EXPECT_EQ(drawn(file), drawn(testIcon()));

    // No such file: the library's document icon; a file without icons or association: its program icon.
    const HICON missing = ORVACOPYMODULEICON(HINSTANCE(7), "C:\\NOPE.EXE", 0);
    ASSERT_NE(missing, 0);
    EXPECT_EQ(drawn(missing), drawn(ORVACOPYDEFAULTICON(0, ORVADEFAULTICON_DOCUMENT)));
    writeDriveFile("NOTES.XYZ", "text");
    // The file exists, which is what separates this case from the missing one: a different default
    // stands in.
    const HICON plain = ORVACOPYMODULEICON(HINSTANCE(7), "C:\\NOTES.XYZ", 0);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(drawn(plain), drawn(ORVACOPYDEFAULTICON(0, ORVADEFAULTICON_PROGRAM)));

    // Without an instance there is no fallback either, although the file has an icon.
    EXPECT_EQ(ORVACOPYMODULEICON(0, "C:\\WINDOWS\\TESTPROG.EXE", 0), 0) << "no instance";
    EXPECT_EQ(ORVACOPYMODULEICON(HINSTANCE(7), nullptr, 0), 0);
}

}  // namespace
}  // namespace orva::test
