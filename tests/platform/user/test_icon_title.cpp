// The title of an icon follows its window's text: a window that renames itself while minimized (a clock
// showing the time) has the new title drawn under its icon.
#include <gtest/gtest.h>

#include <filesystem>

#include "user_test_util.h"

namespace orva::test {
namespace {

using IconTitles = UserTest;

// Pixels of the window text colour in the band under an icon where the desktop writes its title.
int titleInk(HWND icon) {
    RECT r;
    GetWindowRect(icon, &r);
    const int cx = (r.left + r.right) / 2, spacing = GetSystemMetrics(SM_CXICONSPACING);
    HDC dc = GetDC(GetDesktopWindow());
    int ink = 0;
    for (int y = r.bottom; y < r.bottom + 24; ++y)
        for (int x = cx - spacing / 2; x <= cx + spacing / 2; ++x)
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT)) ++ink;
    ReleaseDC(GetDesktopWindow(), dc);
    return ink;
}

TEST_F(IconTitles, SetWindowTextRedrawsTheTitleOfAnIcon) {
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
    EXPECT_GT(renamed, 2 * before) << "the longer title is drawn in place of the old";

    SetWindowText(clock, "1");
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(titleInk(clock), before) << "a shorter title leaves nothing of the longer one";
}

}  // namespace
}  // namespace orva::test
