// Running the tasks until they rest serves what other tasks send to the caller meanwhile, so a task that
// waits on such a send gets its answer and runs on before the caller is told all is idle. A task polling
// PeekMessage is busy until it blocks again.
#include <gtest/gtest.h>

#include <functional>

#include "user_test_util.h"

namespace orva::test {
namespace {

using RunUntilIdle = UserTest;

// The body of a task that rests in GetMessage until it is told to run a loop polling PeekMessage `polls`
// times, posting to `target` after each poll as a post loop does, and then rests again.
std::function<int()> pollLoop(HWND target, int polls, int& polled) {
    return [target, polls, &polled] {
        MSG m;
        GetMessage(&m, 0, 0, 0);
        for (int i = 0; i < polls; ++i) {
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            ++polled;
            PostMessage(target, WM_USER, 0, 0);
        }
        GetMessage(&m, 0, 0, 0);
        return 0;
    };
}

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

TEST_F(RunUntilIdle, TaskPollingPeekMessageRunsToTheEndOfItsLoop) {
    HWND target = overlapped("Target", 0, 0, 100, 80);
    int received = 0;
    reactions()[WM_USER] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT&) {
        ++received;
        return true;
    };
    int polled = 0;
    const HTASK poller = startTask("poller", pollLoop(target, 5, polled));
    PostAppMessage(poller, WM_USER, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(polled, 5);
    EXPECT_EQ(received, 5);
}

TEST_F(RunUntilIdle, TaskStillPollingIsNotIdle) {
    HWND target = overlapped("Target", 0, 0, 100, 80);
    int polled = 0;
    const HTASK poller = startTask("poller", pollLoop(target, 500, polled));
    PostAppMessage(poller, WM_USER, 0, 0);
    EXPECT_FALSE(driver().runUntilIdle(50));
    EXPECT_GT(polled, 0);
    EXPECT_LT(polled, 500);
    // Once it leaves the loop and waits in GetMessage it rests again.
    EXPECT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(polled, 500);
}

}  // namespace
}  // namespace orva::test
