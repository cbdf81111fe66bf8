// Sessions for the system information tests: the library started for the test's task, INI entries read
// back as the dialogs wrote them, and pictures of the dialogs saved under the build tree.
#ifndef ORVA_TESTS_UTILITY_SYSINFO_SYSINFO_TEST_H
#define ORVA_TESTS_UTILITY_SYSINFO_SYSINFO_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <string>

#include "driver.h"

namespace orva::test {

class SysinfoTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the library again after the session was reopened (setMachineValue).
    void restartLibrary();
    HINSTANCE library() const { return library_; }

    // An entry of WIN.INI or of another INI file of the Windows directory; `missing` when it is not there.
    static std::string winIni(const std::string& section, const std::string& key,
                              const std::string& missing = "<none>");
    static std::string privateIni(const std::string& file, const std::string& section, const std::string& key,
                                  const std::string& missing = "<none>");
    // Saves the window as build/.../tests/utility/sysinfo/<name>.png.
    void saveWindow(HWND window, const std::string& name);

  private:
    HINSTANCE library_ = 0;
    bool started_ = false;
};

}  // namespace orva::test

#endif
