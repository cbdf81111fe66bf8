// LoadBitmap: a module's DIB resources become device bitmaps (monochrome for one bit per pixel, the
// screen's 16 colours otherwise); damaged ones and the system's bitmaps give 0.
#include <cstring>
#include <vector>

#include "gdi_test_support.h"
#include "kernel/module.h"
#include "kernel/resources_internal.h"
#include "kernel/system_heaps.h"

namespace orva::test {
namespace {

// Stores the low byte first, as DIB headers want it on the little-endian PC. Bits above the low 16
// are dropped.
void put16(std::vector<BYTE>& out, unsigned v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}
// Writes the low word before the high word, so 0x12345678 comes out as 78 56 34 12.
void put32(std::vector<BYTE>& out, unsigned long v) {
    put16(out, unsigned(v & 0xFFFF));
    put16(out, unsigned(v >> 16));
}

struct Colour {
    BYTE r, g, b;
};

// A DIB with a BITMAPINFOHEADER: `rows` are the stored scan lines in order, each already padded.
std::vector<BYTE> infoDib(int width, int height, int bits, const std::vector<Colour>& table,
                          const std::vector<std::vector<BYTE>>& rows, DWORD compression = BI_RGB) {
    // The fields go in at fixed offsets: size 0, width 4, height 8, planes 12, bits 14,
    // compression 16, colours used 32, with the table from 40. The damage test below patches bytes
    // by these offsets, so the order here must not change.
    std::vector<BYTE> out;
    put32(out, 40);
    put32(out, unsigned(width));
    // A negative height keeps its two's complement bits: -2 is written as FE FF FF FF, which marks
    // a top-down DIB.
    put32(out, unsigned(height));
    put16(out, 1);
    put16(out, unsigned(bits));
    put32(out, compression);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, table.size());  // biClrUsed
    put32(out, 0);
    for (const Colour& c : table) {
        // A table entry is stored blue first, with a zero fourth byte, the reverse of the order in
        // Colour.
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    // Rows are copied as they stand, so the caller pads them to 4 bytes. In a 4-bit row the high
    // nibble is the left pixel: 0x40 0x50 picks entries 4, 0 and 5, then two bytes of padding
    // follow.
    for (const auto& row : rows)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

// 3 x 2, 4 bits, bottom-up: the top row red, green, blue; the bottom row white, black, yellow.
const std::vector<BYTE> kColours =
    infoDib(3, 2, 4, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {255, 255, 0}},
            {{0x40, 0x50, 0, 0}, {0x12, 0x30, 0, 0}});
// 9 x 2, 1 bit, a table of dark red and yellow: the nearer of black and white for each.
const std::vector<BYTE> kMono =
    infoDib(9, 2, 1, {{128, 0, 0}, {255, 255, 0}}, {{0xAA, 0x80, 0, 0}, {0xFF, 0x00, 0, 0}});
// 2 x 2, 8 bits, top-down (negative height), two colours used.
const std::vector<BYTE> kTopDown =
    infoDib(2, -2, 8, {{0, 0, 255}, {0, 255, 255}}, {{0, 1, 0, 0}, {1, 0, 0, 0}});
// 2 x 1 with a BITMAPCOREHEADER, 24 bits: magenta, cyan.
std::vector<BYTE> coreDib() {
    // The core header is 12 bytes with 16-bit width and height, and a 24-bit DIB has no colour
    // table, so the pixels start at offset 12.
    std::vector<BYTE> out;
    put32(out, 12);
    put16(out, 2);
    put16(out, 1);
    put16(out, 1);
    put16(out, 24);
    // Blue comes first here too: 255, 0, 255 is magenta and 255, 255, 0 is cyan. Two zero bytes
    // pad the 6 bytes of pixels to 8.
    out.insert(out.end(), {255, 0, 255, 255, 255, 0, 0, 0});
    return out;
}
const std::vector<BYTE> kCore = coreDib();

// The entries point straight into the vectors above, so those must be defined earlier in this file
// and stay unchanged. Type 2 is RT_BITMAP; a resource goes either by a text name with number 0 or
// by a number with a null name.
const kernel::ResourceEntry kEntries[] = {
    {{2, nullptr}, {0, "COLOURS"}, kColours.data(), DWORD(kColours.size()), 0x1030},
    {{2, nullptr}, {0, "MONO"}, kMono.data(), DWORD(kMono.size()), 0x1030},
    {{2, nullptr}, {0, "TOPDOWN"}, kTopDown.data(), DWORD(kTopDown.size()), 0x1030},
    {{2, nullptr}, {120, nullptr}, kCore.data(), DWORD(kCore.size()), 0x1030},
};
// The 4 is the length of kEntries and has to follow it when an entry is added or removed.
const kernel::ResourceTable kResources{kEntries, 4};
BOOL bitmapLibraryMain(HINSTANCE) {
    return TRUE;
}
const kernel::ModuleDescriptor kBitmapLibrary{
    "BMPLIB", "C:\\WINDOWS\\SYSTEM\\BMPLIB.DLL", true, nullptr, &kResources, bitmapLibraryMain, nullptr,
    nullptr};
ORVA_BUILTIN_MODULE(kBitmapLibrary);

class LoadBitmapTest : public SessionTest {
  protected:
    // The base class opens the session before the library is loaded, and TearDown frees the
    // library before the session closes.
    void SetUp() override {
        SessionTest::SetUp();
        // The file holds just a word. The resources come from kBitmapLibrary, whose path names
        // this same file.
        writeDriveFile("WINDOWS\\SYSTEM\\BMPLIB.DLL", "module");
        library_ = LoadLibrary("BMPLIB.DLL");
        // LoadLibrary reports errors as small numbers, so a handle must be above 32.
        ASSERT_GT(library_, 32);
    }
    void TearDown() override {
        FreeLibrary(library_);
        SessionTest::TearDown();
    }
    // The bitmap's pixels as a memory DC reads them, row by row.
    static std::vector<std::vector<COLORREF>> pixels(HBITMAP bitmap) {
        // The size comes from the bitmap itself, so the result also shows a wrong width or height
        // when compared.
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        HDC dc = CreateCompatibleDC(NULL);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<std::vector<COLORREF>> out(size_t(info.bmHeight));
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                out[size_t(y)].push_back(GetPixel(dc, x, y));
        // The old bitmap goes back in before the DC is deleted, so the tested one is no longer
        // selected when the caller deletes it.
        SelectObject(dc, old);
        DeleteDC(dc);
        return out;
    }
    HINSTANCE library_ = 0;
};

TEST_F(LoadBitmapTest, DibsBecomeBitmapsOfTheScreenOrMonochrome) {
    struct Case {
        LPCSTR name;
        int planes, width;
        std::vector<std::vector<COLORREF>> expected;
    };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // Expected rows run from the top, while a bottom-up DIB stores the bottom row first. For MONO
    // the stored 0xAA 0x80 is therefore the lower row, bits 1 0 1 0 1 0 1 0 1, where 1 is yellow
    // and becomes white, and 0 is dark red and becomes black.
    const Case cases[] = {
        {"COLOURS",
         4,
         3,
         {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}, {white, black, RGB(255, 255, 0)}}},
        {"MONO",
         1,
         9,
         {{white, white, white, white, white, white, white, white, black},
          {white, black, white, black, white, black, white, black, white}}},
        {"TOPDOWN", 4, 2, {{RGB(0, 0, 255), RGB(0, 255, 255)}, {RGB(0, 255, 255), RGB(0, 0, 255)}}},
        {MAKEINTRESOURCE(120), 4, 2, {{RGB(255, 0, 255), RGB(0, 255, 255)}}},
    };
    for (const Case& c : cases) {
        // A numbered resource is a small number cast to a pointer, so printing it as text would
        // read an invalid address.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? "#120" : c.name);
        const HBITMAP bitmap = LoadBitmap(library_, c.name);
        ASSERT_NE(bitmap, 0);
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), int(sizeof info));
        EXPECT_EQ(info.bmPlanes, c.planes);
        EXPECT_EQ(info.bmBitsPixel, 1);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, int(c.expected.size()));
        EXPECT_EQ(pixels(bitmap), c.expected);
        // The second load happens while the first bitmap still exists, so different handles mean
        // different objects.
        const HBITMAP again = LoadBitmap(library_, c.name);
        EXPECT_NE(again, bitmap) << "each load is a bitmap of the caller's own";
        EXPECT_TRUE(DeleteObject(again));
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(LoadBitmapTest, MissingDamagedAndSystemBitmapsGiveNothing) {
    EXPECT_EQ(LoadBitmap(library_, "NOSUCH"), 0);
    // A null name is the same as resource number 0, which the library does not have.
    EXPECT_EQ(LoadBitmap(library_, nullptr), 0);
    EXPECT_EQ(LoadBitmap(0, MAKEINTRESOURCE(32754)), 0) << "the system's bitmaps are not drawn";
    EXPECT_EQ(LoadBitmap(HINSTANCE(0x1234), "COLOURS"), 0) << "not a module";

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> rle = kColours;
    rle[16] = BI_RLE4;
    std::vector<BYTE> manyColours = kColours;
    // Offset 35 is the top byte of the count, so 6 becomes 0x10000006.
    manyColours[32 + 3] = 0x10;  // biClrUsed far past the bytes
    std::vector<BYTE> bigHeader = kColours;
    bigHeader[1] = 0x10;  // a header of 4 KB
    std::vector<BYTE> fiveBits = kColours;
    fiveBits[14] = 5;
    // The whole resource is 72 bytes: 40 of header, 24 of table and 8 of pixels. The byte cut off
    // in the first case is only padding, yet the load must fail, so a last row has to be complete.
    // 11 bytes are too few even for the 12-byte core header.
    const Case cases[] = {
        {"the last row one byte short", std::vector<BYTE>(kColours.begin(), kColours.end() - 1)},
        {"a header only", std::vector<BYTE>(kColours.begin(), kColours.begin() + 40)},
        {"fewer bytes than a header", std::vector<BYTE>(kColours.begin(), kColours.begin() + 11)},
        {"run-length compressed", rle},
        {"more colours than bytes", manyColours},
        {"a header longer than the resource", bigHeader},
        {"five bits per pixel", fiveBits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged bytes replace COLOURS in the loaded library, and the next case replaces them
        // again, so the name to load stays the same.
        ASSERT_TRUE(kernel::overrideResource(library_, RT_BITMAP, "COLOURS", c.bytes));
        EXPECT_EQ(LoadBitmap(library_, "COLOURS"), 0);
    }
}

TEST_F(LoadBitmapTest, AFullHeapGivesNoBitmapAndTakesNothing) {
    ASSERT_TRUE(leaveSystemHeapFree(kernel::SystemHeap::Gdi, 16));  // less than a bitmap's 32 bytes
    // Measured after the heap has been filled, so equality afterwards shows that the failed load
    // kept nothing.
    const DWORD free = kernel::systemHeapFreeBytes(kernel::SystemHeap::Gdi);
    EXPECT_EQ(LoadBitmap(library_, "COLOURS"), 0);
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::Gdi), free);
}

}  // namespace
}  // namespace orva::test
