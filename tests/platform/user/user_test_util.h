// Shared pieces of the USER tests: a plain window class whose procedure can be given a behaviour per test.
#ifndef ORVA_TESTS_USER_TEST_UTIL_H
#define ORVA_TESTS_USER_TEST_UTIL_H

#include <windows.h>

#include <functional>
#include <map>

#include "driver.h"
#include "kernel/system_heaps.h"

namespace orva::test {

// A reaction to one message: returns true with `result` set to answer instead of DefWindowProc.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

// Reactions by message for every window of the "Plain" class in the running test.
inline std::map<UINT, Reaction>& reactions() {
    static std::map<UINT, Reaction> table;
    return table;
}

inline LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = reactions().find(message);
    LRESULT result = 0;
    if (it != reactions().end() && it->second(hwnd, message, wParam, lParam, result)) return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class UserTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        reactions().clear();
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = plainProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "Plain";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        reactions().clear();
        DesktopTest::TearDown();
    }

    // A visible overlapped window of the "Plain" class.
    HWND overlapped(const char* title, int x, int y, int cx, int cy, DWORD extra = 0) {
        return CreateWindow("Plain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | extra, x, y, cx, cy, 0, 0, 0,
                            nullptr);
    }
    HWND child(HWND parent, int id, int x, int y, int cx, int cy, DWORD extra = 0) {
        return CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE | extra, x, y, cx, cy, parent, HMENU(id), 0,
                            nullptr);
    }
};

}  // namespace orva::test

#endif
