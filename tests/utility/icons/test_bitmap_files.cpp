// Bitmap files loaded into device bitmaps: both header forms, every bit count, files past 64 KB; files
// that are no bitmap or are shorter than their header says give no bitmap.
#include <formats/bytes.h>
#include <formats/dib.h>

#include "icons_test.h"

namespace orva::test {
namespace {

class BitmapFilesTest : public IconsTest {
  protected:
    // The pixel (x, y) of a bitmap, as the screen shows it.
    COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
        const HDC screen = GetDC(0);
        const HDC dc = CreateCompatibleDC(screen);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(0, screen);
        return colour;
    }
};

// The colours of the test pictures: pure display colours, so no colour matching is involved.
constexpr COLORREF kTable[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

// Pixel (x, y) of every test picture (top row 0): index 1 on the left half, 2 on the right, 3 on the
// bottom row.
int pictureIndex(int x, int y, int width, int height) {
    if (y == height - 1) return 3;
    return x < width / 2 ? 1 : 2;
}

struct BitmapSpec {
    int width = 8, height = 4;
    uint16_t bitCount = 4;
    bool core = false;
    uint32_t colorsUsed = 0;
    size_t tableEntries = 16;  // entries written
};

// A .bmp file of the picture; the file header's size and bits offset are left 0, as readers ignore them.
std::vector<uint8_t> bitmapFile(const BitmapSpec& s) {
    formats::ByteWriter out;
    out.u16(formats::kDibFileType);
    out.zeros(12);
    const size_t stride = formats::dibStride(uint32_t(s.width), s.bitCount);
    if (s.core) {
        out.u32(formats::kDibCoreHeaderSize);
        out.u16(uint16_t(s.width));
        out.u16(uint16_t(s.height));
        out.u16(1);
        out.u16(s.bitCount);
    } else {
        formats::writeDibInfoHeader(out, s.width, s.height, s.bitCount, uint32_t(stride * size_t(s.height)),
                                    s.colorsUsed);
    }
    if (s.bitCount <= 8) {
        for (size_t i = 0; i < s.tableEntries; ++i) {
            const COLORREF c = i < std::size(kTable) ? kTable[i] : RGB(0, 128, 0);
            out.u8(GetBValue(c));
            out.u8(GetGValue(c));
            out.u8(GetRValue(c));
            if (!s.core) out.u8(0);
        }
    }
    for (int row = s.height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride);
        for (int x = 0; x < s.width; ++x) {
            const int index = pictureIndex(x, row, s.width, s.height);
            switch (s.bitCount) {
                case 1:
                    line[size_t(x / 8)] |= uint8_t((index & 1) << (7 - x % 8));
                    break;
                case 4:
                    line[size_t(x / 2)] |= uint8_t(index << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    line[size_t(x)] = uint8_t(index);
                    break;
                default: {
                    const COLORREF c = kTable[index];
                    line[size_t(x) * 3] = GetBValue(c);
                    line[size_t(x) * 3 + 1] = GetGValue(c);
                    line[size_t(x) * 3 + 2] = GetRValue(c);
                }
            }
        }
        out.raw(line);
    }
    return out.take();
}

TEST_F(BitmapFilesTest, EveryBitCountAndBothHeaders) {
    struct Case {
        const char* what;
        BitmapSpec spec;
    };
    const Case cases[] = {
        {"4 bits", {8, 4, 4, false, 0, 16}},
        {"4 bits, 4 colours used", {8, 4, 4, false, 4, 4}},
        {"8 bits", {8, 4, 8, false, 0, 256}},
        {"8 bits, 4 colours used", {9, 5, 8, false, 4, 4}},
        {"24 bits, no colour table", {7, 3, 24, false, 0, 0}},
        {"OS/2 core header, 16 colours", {8, 4, 4, true, 0, 16}},
        {"OS/2 core header, 8 bits", {8, 4, 8, true, 0, 256}},
    };
    for (const Case& c : cases) {
        writeDriveBytes("PIC.BMP", bitmapFile(c.spec));
        const HBITMAP bitmap = READDIB(0, "C:\\PIC.BMP");
        ASSERT_NE(bitmap, 0) << c.what;
        BITMAP info{};
        ASSERT_TRUE(GetObject(bitmap, sizeof info, &info)) << c.what;
        EXPECT_EQ(info.bmWidth, c.spec.width) << c.what;
        EXPECT_EQ(info.bmHeight, c.spec.height) << c.what;
        EXPECT_EQ(info.bmPlanes, 4) << c.what << ": a bitmap of the screen";
        for (int y : {0, c.spec.height - 1}) {
            for (int x : {0, c.spec.width - 1})
                EXPECT_EQ(pixelOf(bitmap, x, y), kTable[pictureIndex(x, y, c.spec.width, c.spec.height)])
                    << c.what << " at " << x << "," << y;
        }
        DeleteObject(bitmap);
    }
}

TEST_F(BitmapFilesTest, OneBitBitmapsTakeTheirTwoColours) {
    BitmapSpec spec{16, 2, 1, false, 0, 2};
    writeDriveBytes("MONO.BMP", bitmapFile(spec));
    const HBITMAP bitmap = READDIB(0, "C:\\MONO.BMP");
    ASSERT_NE(bitmap, 0);
    EXPECT_EQ(pixelOf(bitmap, 0, 0), RGB(255, 0, 0)) << "index 1";
    EXPECT_EQ(pixelOf(bitmap, 15, 0), RGB(0, 0, 0)) << "index 2 keeps its low bit: 0";
    DeleteObject(bitmap);
}

TEST_F(BitmapFilesTest, AFileAbove64KBIsReadWhole) {
    const BitmapSpec spec{200, 120, 24, false, 0, 0};
    const std::vector<uint8_t> file = bitmapFile(spec);
    ASSERT_GT(file.size(), 65536u);
    writeDriveBytes("BIG.BMP", file);
    const HBITMAP bitmap = READDIB(0, "C:\\BIG.BMP");
    ASSERT_NE(bitmap, 0);
    EXPECT_EQ(pixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixelOf(bitmap, 199, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixelOf(bitmap, 199, 119), RGB(255, 255, 255)) << "the last bytes of the file";
    DeleteObject(bitmap);
}

TEST_F(BitmapFilesTest, FilesThatAreNoBitmapOrAreCutShortGiveNone) {
    const std::vector<uint8_t> good = bitmapFile({8, 4, 4, false, 0, 16});
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> hugeColours = bitmapFile({7, 3, 24, false, 0, 0});
    hugeColours[14 + 32 + 3] = 0x10;  // a table of 256 M colours before 24-bit pixels
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"\"BA\"", with(1, 'A')},
        {"empty", {}},
        {"only the file header", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"the last row missing", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"the last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"cut in the colour table", std::vector<uint8_t>(good.begin(), good.begin() + 14 + 40 + 20)},
        {"a header of 20 bytes", with(14, 20)},
        {"two planes", with(14 + 12, 2)},
        {"3 bits per pixel", with(14 + 14, 3)},
        {"compressed", with(14 + 16, 1)},
        {"more colours than a palette holds", hugeColours},
    };
    for (const Case& c : cases) {
        writeDriveBytes("BAD.BMP", c.bytes);
        EXPECT_EQ(READDIB(0, "C:\\BAD.BMP"), 0) << c.what;
    }
    EXPECT_EQ(READDIB(0, "C:\\MISSING.BMP"), 0);
    EXPECT_EQ(READDIB(0, nullptr), 0);
}

TEST_F(BitmapFilesTest, OnA256ColourScreenTheBitmapHasItsFormat) {
    reopenWith("screen", "Colors", "256");
    writeDriveBytes("PIC.BMP", bitmapFile({8, 4, 8, false, 4, 4}));
    const HBITMAP bitmap = READDIB(0, "C:\\PIC.BMP");
    ASSERT_NE(bitmap, 0);
    BITMAP info{};
    ASSERT_TRUE(GetObject(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 8);
    EXPECT_EQ(pixelOf(bitmap, 7, 0), RGB(0, 0, 255));
    DeleteObject(bitmap);
}

}  // namespace
}  // namespace orva::test
