// A session with the core started on demand and a small test library, CORETEST, whose string table the
// tests give to windows: a section name, a window class name, a caption and a format.
#ifndef ORVA_TESTS_CORE_SERVICES_CORE_SESSION_H
#define ORVA_TESTS_CORE_SERVICES_CORE_SESSION_H

#include <orvacore.h>
#include <windows.h>

#include <string>

#include "core_frame.h"
#include "session_test.h"

namespace orva::test {

// Strings 16 to 19 of CORETEST.
inline constexpr UINT kSectionId = 16;  // "Main Window"
inline constexpr UINT kClassId = 17;    // "CoreTestClass"
inline constexpr UINT kCaptionId = 18;  // "From Module"
inline constexpr UINT kFormatId = 19;   // "Count %d"
inline constexpr UINT kMissingId = 25;  // a hole in the same block
inline constexpr const char* kTestClass = "CoreTestClass";

class CoreSessionTest : public SessionTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the core for one client; the test fails when it does not start.
    void startCore();
    // CORETEST's instance, loaded on first use.
    HINSTANCE testInstance();
    // A top-level window of CORETEST's class, shown unless `style` says otherwise.
    HWND createWindow(const char* title, int x, int y, int width, int height,
                      DWORD style = WS_OVERLAPPEDWINDOW);
    // The value of a key in a file of C: as the profile functions read it ("" when missing).
    std::string privateValue(const char* section, const char* key, const char* file);

  private:
    HINSTANCE testInstance_ = 0;
    int clients_ = 0;
};

}  // namespace orva::test

#endif
