// Sessions for the controls' tests: the library started for the test's task, and a window of the test's
// task holding two drag-and-drop list boxes side by side.
#ifndef ORVA_TESTS_UTILITY_CONTROLS_CONTROLS_TEST_H
#define ORVA_TESTS_UTILITY_CONTROLS_CONTROLS_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <functional>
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

// A shown top-level window of the test's task to hold controls, which records the notifications
// (WM_COMMAND) its children send it.
class HostedControlsTest : public ControlsTest {
  protected:
    struct Command {
        WORD id;
        WORD code;
    };

    void SetUp() override;
    void TearDown() override;

    HWND host() const { return host_; }
    // A visible child of the host.
    HWND makeControl(const char* className, const char* text, DWORD style, int x, int y, int width,
                     int height, int id = 100);
    // The notifications of that control so far, in order.
    std::vector<WORD> codesFrom(int id) const;
    void clearCommands() { commands_.clear(); }
    // Counts the pixels of that colour in the window's client area.
    static int pixelsOf(HWND window, COLORREF colour);
    // Saves the host's window as a picture under the test output folder.
    void saveHost(const std::string& name);

    // Called by the host for each WM_COMMAND; the test may replace what the host does.
    std::function<void(WORD id, WORD code, HWND control)> onCommand;

  private:
    static LRESULT WINAPI hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND host_ = 0;
    std::vector<Command> commands_;
};

}  // namespace orva::test

#endif
