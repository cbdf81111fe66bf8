// Sessions for the icons' tests: the library started for the test's task, a test icon of known pixels in
// the screen's format, what an icon looks like when drawn, and files on C: read and written whole.
#ifndef ORVA_TESTS_UTILITY_ICONS_ICONS_TEST_H
#define ORVA_TESTS_UTILITY_ICONS_ICONS_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace orva::test {

class IconsTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the library, changes a machine setting (the session opens again) and starts the library.
    void reopenWith(const std::string& section, const std::string& key, const std::string& value);

    // A 32 x 32 icon: a transparent border two pixels wide around four quadrants of red, green, blue and
    // yellow, with one inverting pixel at (3, 3).
    HICON testIcon();
    // The icon's pixels as DrawIcon leaves them over a grey background, one COLORREF a pixel, rows top first.
    std::vector<COLORREF> drawn(HICON icon, int size = 32);

    std::vector<uint8_t> readDriveFile(const std::string& dosPath);
    void writeDriveBytes(const std::string& dosPath, const std::vector<uint8_t>& bytes);

  private:
    bool started_ = false;
};

// A 32 x 32 icon image as icon files hold it (header, 16 colours, XOR rows, AND rows, bottom first) in
// which pixel (x, y) has colour index `colour(x, y)` and is transparent where `transparent(x, y)`.
std::vector<uint8_t> iconImage16(int (*colour)(int x, int y), bool (*transparent)(int x, int y));

}  // namespace orva::test

#endif
