// What USER keeps for a session ends with it: the next session starts as a fresh one would.
#include <gtest/gtest.h>
#include <session_test.h>
#include <windows.h>

namespace orva::test {
namespace {

using UserSessions = SessionTest;

// Registers a plain class in the open session and makes a shown top-level window at the default place.
POINT defaultPlacedWindowOrigin() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Placed";
    RegisterClass(&wc);
    const HWND window = CreateWindow("Placed", "placed", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, 0, nullptr);
    EXPECT_NE(window, HWND(0));
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

TEST_F(UserSessions, ASecondSessionsFirstDefaultWindowTakesTheFirstCascadePlace) {
    const POINT first = defaultPlacedWindowOrigin();
    const POINT second = defaultPlacedWindowOrigin();
    ASSERT_NE(second.x, first.x) << "default windows of one session cascade";
    ASSERT_NE(second.y, first.y);

    reopenSession([](const std::filesystem::path&) {});
    const POINT again = defaultPlacedWindowOrigin();
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
}

}  // namespace
}  // namespace orva::test
