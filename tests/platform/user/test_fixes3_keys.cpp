// Keys DefWindowProc acts on for a window's children: Alt+F4 in a child closes the top-level window.
#include <gtest/gtest.h>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Fixes3Keys = UserTest;

TEST_F(Fixes3Keys, AltF4InAChildClosesTheTopLevelWindow) {
    HWND frame = overlapped("Frame", 20, 20, 300, 200);
    HWND inner = child(frame, 1, 0, 0, 280, 150);
    HWND edit = child(inner, 2, 10, 10, 100, 20);
    SetFocus(edit);
    ASSERT_TRUE(driver().runUntilIdle());
    std::vector<HWND> closed;
    reactions()[WM_CLOSE] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        closed.push_back(h);
        return true;  // asked, not closed: as a program that puts a question first
    };
    driver().pressKey(VK_F4, Alt);
    EXPECT_EQ(closed, (std::vector<HWND>{frame})) << "only the frame is asked to close";
    std::vector<WPARAM> commands;
    for (const auto& m : driver().messagesOf(frame))
        if (m.message == WM_SYSCOMMAND) commands.push_back(m.wParam & 0xFFF0);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_TRUE(driver().messageNumbers(edit, {WM_SYSCOMMAND}).empty());

    reactions().erase(WM_CLOSE);
    driver().pressKey(VK_F4, Alt);
    EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
}  // namespace orva::test
