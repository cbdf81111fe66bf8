// Sessions for the tasks area's tests: the library started for the test's task, windows of the test's own
// task with chosen classes and styles, and TESTPROG instances started as real tasks.
#ifndef ORVA_TESTS_UTILITY_TASKS_TASKS_TEST_H
#define ORVA_TESTS_UTILITY_TASKS_TASKS_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "driver.h"

namespace orva::test {

class TasksTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level window of the test's task, of a class registered on first use.
    HWND makeWindow(const std::string& className, const std::string& title, DWORD style,
                    RECT at = {40, 40, 240, 180}, HWND owner = 0);
    // TESTPROG with the command line's options, run until every task rests; its main window.
    HWND startProgram(const std::string& options);
    // The list's windows in order, and the list destroyed.
    static std::vector<HWND> windowsOf(HORVAARRAY list);
    std::vector<HWND> taskWindows(DWORD flags, HWND caller = 0) {
        return windowsOf(ORVATASKLISTGETLIST(caller, flags));
    }
    void settle();

  private:
    bool started_ = false;
};

std::string taskText(HWND window, DWORD flags);
RECT windowRect(HWND window);

}  // namespace orva::test

#endif
