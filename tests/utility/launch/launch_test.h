// Sessions for the launch area's tests: the library started for the test's task, records filled by
// field, and the running programs of the session.
#ifndef ORVA_TESTS_UTILITY_LAUNCH_LAUNCH_TEST_H
#define ORVA_TESTS_UTILITY_LAUNCH_LAUNCH_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "driver.h"

namespace orva::test {

class LaunchTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs every task until each rests.
    void settle();
    // The top-level windows whose instance is `instance`, topmost first.
    std::vector<HWND> windowsOfInstance(HINSTANCE instance);
    // Starts the command line with WinExec and gives the first window of the new instance, or 0.
    HWND startAndFindWindow(const std::string& commandLine);

  private:
    bool started_ = false;
};

// An empty record (size set) with the texts given.
TAGORVALAUNCH makeRecord(const std::string& application, const std::string& parameters = "",
                         const std::string& workingDirectory = "", const std::string& description = "");
// The record's selections list, in order.
std::vector<std::string> selectionsOf(const TAGORVALAUNCH& record);
void setSelections(TAGORVALAUNCH& record, const std::vector<std::string>& selections);

}  // namespace orva::test

#endif
