// Shared pieces of the control tests: a parent window that records the notifications its controls send.
#ifndef ORVA_TESTS_CONTROL_TEST_UTIL_H
#define ORVA_TESTS_CONTROL_TEST_UTIL_H

#include <vector>

#include "../user_test_util.h"
#include "user/controls/controls.h"

namespace orva::test {

// Gives control tests a parent window whose WM_COMMAND messages are logged as id, control and
// code, in arrival order. SetUp installs the logging reaction before it creates the parent; tests
// then add children through control() and read the log through codesFrom() or notifications(). The
// log grows until it is cleared, so a test that compares exact sequences clears it once its own
// setup is done.
struct Notification {
    WORD id = 0;
    HWND control = 0;
    WORD code = 0;
    bool operator==(const Notification&) const = default;
};

class ControlTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        notifications_.clear();
        reactions()[WM_COMMAND] = [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            // The Win16 form of WM_COMMAND carries the control id in wParam, and packs the window
            // handle into the low word of lParam and the code into the high word.
            notifications_.push_back({WORD(wParam), HWND(LOWORD(lParam)), HIWORD(lParam)});
            result = 0;
            return true;
        };
        parent_ = overlapped("Parent", 20, 20, 400, 300);
        ASSERT_TRUE(IsWindow(parent_));
    }

    HWND parent() const { return parent_; }
    HWND control(LPCSTR className, LPCSTR text, DWORD style, int id, int x, int y, int cx, int cy) {
        return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent_, HMENU(id),
                            0, nullptr);
    }
    // The notification codes received from one control, in order.
    std::vector<WORD> codesFrom(HWND hwnd) const {
        std::vector<WORD> codes;
        for (const Notification& n : notifications_) {
            if (n.control == hwnd) codes.push_back(n.code);
        }
        return codes;
    }
    void clearNotifications() { notifications_.clear(); }
    const std::vector<Notification>& notifications() const { return notifications_; }

  private:
    HWND parent_ = 0;
    std::vector<Notification> notifications_;
};

}  // namespace orva::test

#endif
