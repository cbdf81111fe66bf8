// Icons of child windows: they go along the bottom of the parent's client area, not of the screen.
#include <gtest/gtest.h>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Fixes3Icons = UserTest;

TEST_F(Fixes3Icons, AMinimizedChildTakesASlotAtTheBottomOfItsParent) {
    HWND frame = overlapped("Frame", 40, 30, 400, 300);
    RECT area;
    GetClientRect(frame, &area);
    HWND first = child(frame, 1, 10, 10, 100, 80, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    HWND second = child(frame, 2, 120, 10, 100, 80, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_TRUE(driver().runUntilIdle());
    ShowWindow(first, SW_MINIMIZE);
    ShowWindow(second, SW_MINIMIZE);
    const int spacingX = GetSystemMetrics(SM_CXICONSPACING), spacingY = GetSystemMetrics(SM_CYICONSPACING);
    const int iconX = GetSystemMetrics(SM_CXICON);
    auto where = [&](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&r), 2);
        return std::make_pair(int(r.left), int(r.top));
    };
    const int bottomRow = area.bottom - spacingY + 8;
    EXPECT_EQ(where(first), std::make_pair((spacingX - iconX) / 2, bottomRow));
    EXPECT_EQ(where(second), std::make_pair(spacingX + (spacingX - iconX) / 2, bottomRow));

    // Arranging moves a misplaced icon back into the parent's bottom row; a top-level icon stays on the
    // screen's.
    SetWindowPos(first, 0, 200, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND top = overlapped("Top", 500, 100, 200, 150);
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_EQ(ArrangeIconicWindows(frame), UINT(spacingY));
    EXPECT_EQ(where(second), std::make_pair((spacingX - iconX) / 2, bottomRow)) << "the lower one first";
    EXPECT_EQ(where(first), std::make_pair(spacingX + (spacingX - iconX) / 2, bottomRow));
    RECT topRect;
    GetWindowRect(top, &topRect);
    EXPECT_EQ(topRect.top, GetSystemMetrics(SM_CYSCREEN) - spacingY + 8);
}

}  // namespace
}  // namespace orva::test
