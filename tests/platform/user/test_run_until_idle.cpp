// Running the tasks until they rest serves what other tasks send to the caller meanwhile, so a task that
// waits on such a send gets its answer and runs on before the caller is told all is idle.
#include <gtest/gtest.h>

#include "user_test_util.h"

namespace orva::test {
namespace {

using RunUntilIdle = UserTest;

TEST_F(RunUntilIdle, SenderWaitingOnTheCallerRunsOnBeforeIdle) {
    HWND target = overlapped("Target", 0, 0, 100, 80);
    int served = 0;
    reactions()[WM_USER] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        ++served;
        result = 42;
        return true;
    };
    LRESULT answer = 0;
    bool sent = false;
    startTask("sender", [&] {
        PostAppMessage(GetCurrentTask(), WM_USER, 0, 0);
        MSG m;
        GetMessage(&m, 0, 0, 0);
        answer = SendMessage(target, WM_USER, 0, 0);
        sent = true;
        GetMessage(&m, 0, 0, 0);
        return 0;
    });
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(served, 1);
    EXPECT_TRUE(sent);
    EXPECT_EQ(answer, 42);
}

TEST_F(RunUntilIdle, ChainOfSendsThroughTheCallerSettles) {
    // Two tasks each send to the caller twice in turn; every send is answered and both finish.
    HWND target = overlapped("Target", 0, 0, 100, 80);
    int served = 0;
    reactions()[WM_USER] = [&](HWND, UINT, WPARAM wParam, LPARAM, LRESULT& result) {
        ++served;
        result = LRESULT(wParam + 1);
        return true;
    };
    int finished = 0;
    LRESULT total = 0;
    for (int t = 0; t < 2; ++t) {
        startTask("sender", [&] {
            total += SendMessage(target, WM_USER, 1, 0);
            total += SendMessage(target, WM_USER, 2, 0);
            ++finished;
            MSG m;
            GetMessage(&m, 0, 0, 0);
            return 0;
        });
    }
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(served, 4);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(total, 2 * (2 + 3));
}

}  // namespace
}  // namespace orva::test
