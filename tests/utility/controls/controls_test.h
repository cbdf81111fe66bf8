// Sessions for the controls' tests: the library started for the test's task, and a window of the test's
// task holding two drag-and-drop list boxes side by side.
#ifndef ORVA_TESTS_UTILITY_CONTROLS_CONTROLS_TEST_H
#define ORVA_TESTS_UTILITY_CONTROLS_CONTROLS_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "driver.h"

namespace orva::test {

class ControlsTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The library's instance (its cursors).
    HINSTANCE library() const { return library_; }
    // Stops the library early (the test's TearDown then leaves it alone).
    void stopLibrary();

    // A shown top-level window of the test's task with two "ORVA2DADLB" children (left and right), each
    // `style` plus WS_CHILD | WS_VISIBLE | WS_BORDER, holding `items`.
    void makeLists(DWORD style, const std::vector<std::string>& items);
    HWND host() const { return host_; }
    HWND left() const { return left_; }
    HWND right() const { return right_; }

    // Registers a list box as a target of its own drops (its list box layer answers).
    static void registerListTarget(HWND listBox);

    // The screen point in the middle of item `index` of a list box.
    POINT itemPoint(HWND listBox, int index);
    // The items of a list box, and the indexes of the selected ones.
    static std::vector<std::string> itemsOf(HWND listBox);
    static std::vector<int> selectionOf(HWND listBox);
    static ORVADADDRAGINFO dragInfo(HWND listBox);
    // The library's cursor of that name.
    HCURSOR libraryCursor(const char* name) const { return LoadCursor(library_, name); }

    // Saves the screen with the current cursor drawn at the mouse position, under the test output folder.
    void saveScreenWithCursor(const std::string& name);

  private:
    HINSTANCE library_ = 0;
    bool started_ = false;
    HWND host_ = 0, left_ = 0, right_ = 0;
};

}  // namespace orva::test

#endif
