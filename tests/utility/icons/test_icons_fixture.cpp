// The icons' test sessions (no tests of their own; the folder builds every test_*.cpp).
#include <formats/bytes.h>
#include <formats/dib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gdi/gdi_internal.h"
#include "icons_test.h"

namespace orva::test {

namespace {

// The 16 colours of the display, in the order of the VGA palette.
constexpr COLORREF kVga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                               RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                               RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                               RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Gives the palette index of a pixel: red 9 and green 10 in the upper half, blue 12 and yellow 11
// in the lower, 0 in the border. Transparent border pixels must be 0, because the image is
// combined with the screen by XOR and any other value would alter it.
int quadrants(int x, int y) {
    if (x == 3 && y == 3) return 15;  // white over a transparent pixel: the screen inverted
    if (x < 2 || y < 2 || x >= 30 || y >= 30) return 0;
    return y < 16 ? (x < 16 ? 9 : 10) : (x < 16 ? 12 : 11);
}

// Must cover the same border as quadrants, plus pixel 3, 3, where a set mask bit meets white.
bool border(int x, int y) {
    return x < 2 || y < 2 || x >= 30 || y >= 30 || (x == 3 && y == 3);
}

}  // namespace

std::vector<uint8_t> iconImage16(int (*colour)(int x, int y), bool (*transparent)(int x, int y)) {
    formats::ByteWriter out;
    // The height is 64 because an icon's bitmap counts image and mask together; the size is 512 +
    // 128 = 640 bytes.
    formats::writeDibInfoHeader(out, 32, 64, 4, 32 * 16 + 32 * 4);
    for (COLORREF c : kVga) {
        // Bitmap colours are stored blue, green, red and a zero byte.
        out.u8(GetBValue(c));
        out.u8(GetGValue(c));
        out.u8(GetRValue(c));
        out.u8(0);
    }
    // Rows go bottom up, two pixels to a byte with the left one in the high half.
    for (int y = 31; y >= 0; --y) {
        for (int x = 0; x < 32; x += 2)
            out.u8(uint8_t(colour(x, y) << 4 | colour(x + 1, y)));
    }
    for (int y = 31; y >= 0; --y) {
        uint32_t bits = 0;
        // Pixel 0 ends in the highest bit, and writing the high byte first puts the leftmost
        // pixels first in the file. 32 pixels fill 4 bytes, so rows need no padding.
        for (int x = 0; x < 32; ++x)
            bits = bits << 1 | (transparent(x, y) ? 1 : 0);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.u8(uint8_t(bits >> shift));
    }
    return out.take();
}

void IconsTest::SetUp() {
    DesktopTest::SetUp();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    // Set after the assertion, which returns on failure, so TearDown does not end a library that
    // never started.
    started_ = true;
}

void IconsTest::TearDown() {
    if (started_) ORVADLLTERMINATE();
    started_ = false;
    DesktopTest::TearDown();
}

void IconsTest::reopenWith(const std::string& section, const std::string& key, const std::string& value) {
    if (started_) ORVADLLTERMINATE();
    // Cleared before the restart, so that a failed start does not lead to a second terminate in
    // TearDown.
    started_ = false;
    setMachineValue(section, key, value);
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

// Makes a new icon at each call, so two calls give different handles with the same pixels.
HICON IconsTest::testIcon() {
    const std::vector<uint8_t> image = iconImage16(quadrants, border);
    const HICON icon = gdi::iconFromDib(0, image);
    EXPECT_NE(icon, 0);
    return icon;
}

// Draws at the top left of the screen over grey and reads the pixels back row by row, so pixel x,
// y is at y * size + x. The fill removes what an earlier call left there.
std::vector<COLORREF> IconsTest::drawn(HICON icon, int size) {
    const HDC screen = GetDC(0);
    const HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    const RECT area{0, 0, int16_t(size), int16_t(size)};
    FillRect(screen, &area, grey);
    DeleteObject(grey);
    EXPECT_TRUE(DrawIcon(screen, 0, 0, icon));
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            pixels.push_back(GetPixel(screen, x, y));
    }
    ReleaseDC(0, screen);
    return pixels;
}

std::vector<uint8_t> IconsTest::readDriveFile(const std::string& dosPath) {
    std::string host = dosPath;
    for (char& c : host)
        if (c == '\\') c = '/';
    std::ifstream in(driveC() / host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void IconsTest::writeDriveBytes(const std::string& dosPath, const std::vector<uint8_t>& bytes) {
    // Built from both ends of the vector, so zero bytes in the data do not cut it short.
    writeDriveFile(dosPath, std::string(bytes.begin(), bytes.end()));
}

}  // namespace orva::test
