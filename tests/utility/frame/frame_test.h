// Sessions for the library frame's tests: the library started for the test's task, dialog templates of
// the library's dialog class, and a stand-in 3-D control library that records how it is called.
#ifndef ORVA_TESTS_UTILITY_FRAME_FRAME_TEST_H
#define ORVA_TESTS_UTILITY_FRAME_FRAME_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include <orvamodule.h>
#include "driver.h"

namespace orva::test {

// What the stand-in 3-D library was asked, in order: "register", "unregister" (with the instance given)
// and "subclass" (with the dialog and the flags).
struct ThreeDCall {
    std::string what;
    HINSTANCE instance = 0;
    HWND dialog = 0;
    DWORD flags = 0;
};
std::vector<ThreeDCall>& threeDCalls();

// A control of a dialog template: class, text, id, style and its rectangle in dialog units.
struct TemplateItem {
    std::string className;
    std::string text;
    WORD id;
    DWORD style;
    SHORT x, y, cx, cy;
};
// A Win16 dialog template of the class with the caption and items.
std::vector<BYTE> dialogTemplate(const std::string& className, const std::string& caption, SHORT cx, SHORT cy,
                                 const std::vector<TemplateItem>& items, DWORD style = 0);

class FrameTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the library for the test's task (one client); the test fails when it does not start.
    void startLibrary();
    HINSTANCE library() const { return library_; }  // the library's instance
    // Takes the 3-D library away from C: (the prefix template carries one), or puts the stand-in there.
    void removeThreeDLibrary();
    void installThreeDStandIn();
    // A modeless dialog of "ORVA2DIALOG" from the template, with `proc` as its dialog procedure.
    HWND createFrameDialog(const std::vector<BYTE>& dialogTemplate, DLGPROC proc, LPARAM param = 0);

  private:
    HINSTANCE library_ = 0;
    int clients_ = 0;
    const kernel::ModuleDescriptor* realThreeD_ = nullptr;
    bool standIn_ = false;
};

}  // namespace orva::test

#endif
