// Minimized windows on the desktop: an icon shows its class icon and none of its children, and its title
// follows its window's text (a clock showing the time), wrapped within the icon spacing unless it is the
// active icon's, which is one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "user_test_util.h"

namespace orva::test {
namespace {

using IconTitles = UserTest;

// Pixels of the window text colour in the band under an icon where the desktop writes its title.
int titleInk(HWND icon) {
    RECT r;
    GetWindowRect(icon, &r);
    // The scan is centred on the icon, since a title may be wider than the icon itself. With a
    // spacing of 75, spacing / 2 is 37 and x runs from cx - 37 to cx + 37, which is 75 columns.
    const int cx = (r.left + r.right) / 2, spacing = GetSystemMetrics(SM_CXICONSPACING);
    HDC dc = GetDC(GetDesktopWindow());
    int ink = 0;
    // The rectangle's bottom edge is exclusive, so y = r.bottom is already the first row under the
    // icon and none of the icon's own pixels are counted.
    for (int y = r.bottom; y < r.bottom + 24; ++y)
        for (int x = cx - spacing / 2; x <= cx + spacing / 2; ++x)
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) ++ink;
    ReleaseDC(GetDesktopWindow(), dc);
    return ink;
}

// The test compares ink counts instead of a stored picture: a short title, a longer one, then the
// short one again. Equal first and last counts show that the longer title was fully erased.
TEST_F(IconTitles, SetWindowTextRedrawsTheTitleOfAnIcon) {
    // This window gives the activation somewhere to go when the clock is minimized. Without it the
    // clock's title could be drawn in the active colours, and titleInk counts only window text
    // colour.
    HWND other = overlapped("Other", 300, 40, 200, 150);
    HWND clock = overlapped("1", 20, 20, 200, 150);
    ASSERT_TRUE(other && clock);
    ShowWindow(clock, SW_MINIMIZE);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(IsIconic(clock));
    ASSERT_NE(GetActiveWindow(), clock) << "an inactive icon's title is window text on the desktop";
    const int before = titleInk(clock);
    ASSERT_GT(before, 0) << "the first title is drawn";

    SetWindowText(clock, "12:45 PM");
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_icon_title_renamed.png"));
    const int renamed = titleInk(clock);
    // The new text has seven visible characters against one, so twice the ink is a low bar that
    // does not depend on the font's exact shapes.
    EXPECT_GT(renamed, 2 * before) << "the longer title is drawn in place of the old";

    SetWindowText(clock, "1");
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(titleInk(clock), before) << "a shorter title leaves nothing of the longer one";
}

// How many pixels of a colour lie in a screen rectangle.
int pixelsOf(COLORREF colour, const RECT& r) {
    HDC dc = GetDC(0);  // the whole screen, windows included
    // GetPixel returns what the device really shows, so the wanted colour is first mapped to the
    // nearest one the device has. Comparing the raw colour could miss every pixel on a palette
    // display.
    const COLORREF shown = GetNearestColor(dc, colour);
    int n = 0;
    // Right and bottom are exclusive, as in any RECT: a 10 by 10 rectangle gives at most 100, and
    // an empty one gives 0.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(dc, x, y) == shown) ++n;
    ReleaseDC(0, dc);
    return n;
}

// Two parents, one whose class has an icon and one that paints for itself, each get a child that
// fills the client area in the highlight colour. That colour is the marker: any of it inside an
// icon means the child was still drawn.
TEST_F(IconTitles, AnIconShowsItsClassIconAndNoneOfItsChildren) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // A system colour used as a class brush is written as its index plus one, so that index 0 is
    // not mistaken for a null brush.
    wc.hbrBackground = HBRUSH(COLOR_HIGHLIGHT + 1);
    wc.lpszClassName = "Filled";
    ASSERT_NE(RegisterClass(&wc), 0);
    // The same structure is used for the second class. RegisterClass has already taken its copy,
    // so changing the brush, icon and name here leaves \"Filled\" as it was.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.hIcon = LoadIcon(0, IDI_EXCLAMATION);
    wc.lpszClassName = "WithIcon";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND withIcon =
        CreateWindow("WithIcon", "Has an icon", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20,
                     200, 150, 0, 0, 0, nullptr);
    HWND without = overlapped("Draws itself", 240, 20, 200, 150);
    ASSERT_TRUE(withIcon && without);
    for (HWND parent : {withIcon, without}) {
        RECT client;
        GetClientRect(parent, &client);
        ASSERT_TRUE(CreateWindow("Filled", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                 parent, HMENU(1), 0, nullptr));
    }
    ASSERT_TRUE(driver().runUntilIdle());
    // The log is emptied once creation has settled, so the paint messages looked for below can
    // only come from minimizing and what follows it.
    driver().clearLog();
    ShowWindow(withIcon, SW_MINIMIZE);
    ShowWindow(without, SW_MINIMIZE);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_icons_hide_children.png"));

    for (HWND icon : {withIcon, without}) {
        RECT r;
        GetWindowRect(icon, &r);
        EXPECT_EQ(pixelsOf(GetSysColor(COLOR_HIGHLIGHT), r), 0) << "no pixel of the child in the icon";
        EXPECT_EQ(WindowFromPoint(POINT{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)}),
                  icon)
            << "the mouse finds the icon, not its hidden child";
    }
    auto got = [&](HWND hwnd, UINT message) {
        for (const auto& m : driver().messagesOf(hwnd))
            if (m.message == message) return true;
        return false;
    };
    EXPECT_TRUE(got(withIcon, WM_PAINTICON));
    EXPECT_TRUE(got(withIcon, WM_ICONERASEBKGND));
    EXPECT_TRUE(got(without, WM_PAINT)) << "a class without an icon paints the icon itself";
    RECT r;
    GetWindowRect(withIcon, &r);
    EXPECT_GT(pixelsOf(RGB(255, 255, 0), r), 20) << "the exclamation icon's yellow";

    // Restored, the children are back.
    ShowWindow(withIcon, SW_RESTORE);
    ASSERT_TRUE(driver().runUntilIdle());
    RECT client;
    GetClientRect(withIcon, &client);
    // pixelsOf reads the screen, so the client rectangle is moved to screen coordinates first. The
    // count of 2 makes the call treat the RECT as two points, its top left and bottom right
    // corners.
    MapWindowPoints(withIcon, 0, reinterpret_cast<POINT*>(&client), 2);
    // The child was created at the size of the client area, so after the restore each pixel of
    // that area must be the child's. A client of 190 by 120 would need exactly 22800.
    EXPECT_EQ(pixelsOf(GetSysColor(COLOR_HIGHLIGHT), client),
              (client.right - client.left) * (client.bottom - client.top));
}

TEST_F(IconTitles, LongTitlesWrapWithinTheSpacingAndTheActiveOneIsOneLine) {
    std::vector<HWND> icons;
    for (const char* title :
         {"Program Manager", "Notepad - (Untitled)", "File Manager - [C:\\WINDOWS]", "Another Long Title"}) {
        icons.push_back(overlapped(title, 20, 20, 200, 150));
        ASSERT_TRUE(icons.back());
        ShowWindow(icons.back(), SW_MINIMIZE);
    }
    // Created last, this window takes the activation, so all four icons have inactive titles, the
    // kind that wraps.
    HWND other = overlapped("Other", 300, 40, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_icon_titles_wrapped.png"));
    ASSERT_EQ(GetActiveWindow(), other);

    const int spacing = GetSystemMetrics(SM_CXICONSPACING);
    HDC dc = GetDC(GetDesktopWindow());
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));  // the face of icon titles
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(GetDesktopWindow(), dc);
    // Each inactive title keeps inside its own column, on more than one line.
    for (HWND icon : icons) {
        RECT r;
        GetWindowRect(icon, &r);
        const int cx = (r.left + r.right) / 2;
        // With a spacing of 75 the column runs from cx - 35 up to, but not including, cx + 36.
        const RECT column{int16_t(cx - spacing / 2 + 2), int16_t(r.bottom), int16_t(cx + spacing / 2 - 1),
                          int16_t(r.bottom + 40)};
        // The second line is looked for one text height and 2 pixels below the icon: with a height
        // of 13 it starts at r.bottom + 15.
        const RECT line2{column.left, int16_t(r.bottom + 2 + tm.tmHeight), column.right, column.bottom};
        // A strip three pixels wide on the left border of the column. With a spacing of 75 it
        // covers cx - 38 to cx - 36, where ink would mean that neighbouring titles run together.
        const RECT gaps[] = {{int16_t(cx - spacing / 2 - 1), int16_t(r.bottom), int16_t(cx - spacing / 2 + 2),
                              int16_t(r.bottom + 40)}};
        const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        EXPECT_GT(pixelsOf(ink, column), 0);
        EXPECT_GT(pixelsOf(ink, line2), 0) << "the title goes on under its first line";
        for (const RECT& gap : gaps)
            EXPECT_EQ(pixelsOf(ink, gap), 0) << "nothing between this title and the next";
    }

    // The active icon's title is one line as wide as its text, over its neighbours'.
    SetActiveWindow(icons[1]);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_icon_titles_active.png"));
    RECT r;
    GetWindowRect(icons[1], &r);
    const RECT band{int16_t(r.left - spacing), int16_t(r.bottom), int16_t(r.right + spacing),
                    int16_t(r.bottom + 40)};
    const int highlighted = pixelsOf(GetSysColor(COLOR_ACTIVECAPTION), band);
    // The area stands in for the width. At a spacing of 75 and a text height of 13, a single line
    // kept within the spacing covers at most 975 pixels, so more than that must be wider.
    EXPECT_GT(highlighted, spacing * tm.tmHeight) << "wider than the spacing";
    EXPECT_LE(highlighted, (band.right - band.left) * (tm.tmHeight + 2)) << "one line high";
}

}  // namespace
}  // namespace orva::test
