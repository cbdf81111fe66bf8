// The system information test sessions (no tests of their own).
#include "sysinfo_test.h"

#include <orvamodule.h>

namespace orva::test {

// Puts each test inside a desktop session with the library running in it: the session opens first
// and closes last. restartLibrary serves both SetUp and the tests that reopen the session, and
// fetches the module handle anew each time.
void SysinfoTest::SetUp() {
    DesktopTest::SetUp();
    restartLibrary();
}

void SysinfoTest::TearDown() {
    // The flag stays false if the first initialization failed, and the library is then not
    // terminated.
    if (started_) ORVADLLTERMINATE();
    DesktopTest::TearDown();
}

void SysinfoTest::restartLibrary() {
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
    library_ = GetModuleHandle("ORVA2");
    ASSERT_NE(library_, 0);
}

std::string SysinfoTest::winIni(const std::string& section, const std::string& key,
                                const std::string& missing) {
    // A value longer than 511 characters comes back cut to the buffer.
    char value[512] = "";
    GetProfileString(section.c_str(), key.c_str(), missing.c_str(), value, sizeof value);
    return value;
}

std::string SysinfoTest::privateIni(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& missing) {
    char value[512] = "";
    GetPrivateProfileString(section.c_str(), key.c_str(), missing.c_str(), value, sizeof value, file.c_str());
    return value;
}

void SysinfoTest::saveWindow(HWND window, const std::string& name) {
    EXPECT_TRUE(driver().saveWindow(window, std::string(ORVA_SYSINFO_TEST_OUTPUT) + "/" + name + ".png"));
}

}  // namespace orva::test
