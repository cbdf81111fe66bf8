// The display's icon metrics, an icon's planes and icon bits records: written for this display, read back
// equal; passed over whole on another display; other data left where it is.
#include <formats/icon_bits.h>
#include <orvaomem.h>

#include <cstring>

#include "icons_test.h"

namespace orva::test {
namespace {

// Turns a known test icon into its mask and colour planes and into icon bits records on the test
// drive, then checks sizes, bytes and file positions. A record is a 30-byte header followed by the
// same mask and image bytes that ORVAGETICONBITS gives, so the plane checks and the record checks
// support one another. Whether a record can be read back depends on the display, which tests
// change through reopenWith. Where a read gives no icon, the position left in the file tells a
// record that was skipped from data that was not recognised.
class IconBitsTest : public IconsTest {
  protected:
    // A buffered file of C: opened for reading and writing, created when missing.
    HORVAFILE open(const char* path, DWORD style = OF_READWRITE | OF_CREATE) {
        HORVAFILE file = ORVAFILEOPEN(path, style);
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value; a failed open still hands null to the test.
        EXPECT_NE(file, nullptr) << path;
        return file;
    }
};

TEST_F(IconBitsTest, MetricsFollowTheDisplay) {
    ORVAICONMETRICS m{};
    ASSERT_TRUE(ORVAGETICONMETRICS(&m));
    EXPECT_EQ(m.width, 32);
    EXPECT_EQ(m.height, 32);
    EXPECT_EQ(m.planes, 4);
    EXPECT_EQ(m.bitsPerPixel, 1);
    // One bit per pixel: 32 * 32 / 8 = 128 bytes. The image has four such planes, 4 * 128 = 512.
    EXPECT_EQ(m.maskSize, 128);
    EXPECT_EQ(m.imageSize, 512);
    EXPECT_FALSE(ORVAGETICONMETRICS(nullptr));
    // A pointer that is not null but cannot be written to is refused as well, not followed.
    EXPECT_FALSE(ORVAGETICONMETRICS(reinterpret_cast<LPORVAICONMETRICS>(8)));

    reopenWith("screen", "Colors", "256");
    ASSERT_TRUE(ORVAGETICONMETRICS(&m));
    EXPECT_EQ(m.planes, 1);
    EXPECT_EQ(m.bitsPerPixel, 8);
    EXPECT_EQ(m.maskSize, 128);
    // At 8 bits a pixel the image takes a byte for each pixel, 32 * 32 = 1024, while the mask
    // stays at one bit.
    EXPECT_EQ(m.imageSize, 1024);

    reopenWith("screen", "IconSize", "64");
    ASSERT_TRUE(ORVAGETICONMETRICS(&m));
    EXPECT_EQ(m.width, 64);
    EXPECT_EQ(m.maskSize, 64 * 8);
}

TEST_F(IconBitsTest, PlanesAreTheMaskAndTheImageOverBlack) {
    const HICON icon = testIcon();
    uint8_t mask[128], image[512];
    ASSERT_TRUE(ORVAGETICONBITS(icon, mask, image));
    // Row 0 is border: transparent (white in the mask), black in the image.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mask[i], 0xFF) << i;
    // The first 16 bytes are row 0 of all four planes, since an image row is 4 planes of 4 bytes.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image[i], 0) << i;
    // Row 10: two transparent pixels at each side, opaque between them.
    EXPECT_EQ(mask[40], 0xC0);
    // A mask row is 4 bytes, so row 10 starts at byte 40. The leftmost pixel is the highest bit:
    // 0xC0 is pixels 0 and 1, and 0x03 in byte 43 is pixels 30 and 31.
    EXPECT_EQ(mask[41], 0x00);
    EXPECT_EQ(mask[43], 0x03);
    // Row 10's image: bright red (index 9: planes 0 and 3) on the left half, bright green (10: planes 1
    // and 3) on the right, each plane a 4-byte row.
    const uint8_t* row = image + 10 * 16;
    // The two border pixels have index 0, so the top two bits are clear and pixels 2 to 7 give
    // 0x3F.
    EXPECT_EQ(row[0], 0x3F) << "plane 0, pixels 0-7";
    EXPECT_EQ(row[4 + 2], 0xFF) << "plane 1, pixels 16-23";
    EXPECT_EQ(row[12], 0x3F) << "plane 3";

    EXPECT_FALSE(ORVAGETICONBITS(0, mask, image));
    EXPECT_FALSE(ORVAGETICONBITS(HICON(0x7FF0), mask, image));
    // Both buffers are required: a bad one fails the call even when the icon and the other buffer
    // are good.
    EXPECT_FALSE(ORVAGETICONBITS(icon, nullptr, image));
    EXPECT_FALSE(ORVAGETICONBITS(icon, mask, reinterpret_cast<LPVOID>(16)));
}

TEST_F(IconBitsTest, ARecordReadsBackAsTheSameIcon) {
    const HICON icon = testIcon();
    HORVAFILE file = open("C:\\ICON.BIN");
    ASSERT_TRUE(ORVAWRITEICONBITS(icon, file));
    ASSERT_TRUE(ORVAWRITEICONBITS(icon, file)) << "a second record after the first";
    // A record is 30 header bytes, 128 mask bytes and 512 image bytes, 670 in all, so two end at
    // 1340.
    EXPECT_EQ(ORVAFILEGETPOSITION(file), 2 * 670);
    ASSERT_EQ(ORVAFILESETPOSITION(file, 0, 0), 0);
    for (int record = 0; record < 2; ++record) {
        const HICON back = ORVAREADICONBITS(0, file);
        ASSERT_NE(back, 0) << record;
        // A read must stop exactly at the end of its record, or the second pass would start in the
        // wrong place.
        EXPECT_EQ(ORVAFILEGETPOSITION(file), 670 * (record + 1));
        EXPECT_EQ(drawn(back), drawn(icon)) << record;
        DestroyIcon(back);
    }
    // Closed before the bytes are read from the host side, since a buffered file may still hold
    // unwritten data.
    ORVAFILECLOSE(file, TRUE);

    const std::vector<uint8_t> bytes = readDriveFile("ICON.BIN");
    ASSERT_EQ(bytes.size(), 2 * 670u);
    // Compared as 16 raw bytes because a string comparison would stop at the first NUL and miss
    // the padding after the 12 letters.
    EXPECT_EQ(std::memcmp(bytes.data(), "ORVAICONBITS\0\0\0\0", 16), 0);
    const std::optional<formats::IconBitsHeader> header = formats::readIconBitsHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->totalSize, 670);
    EXPECT_EQ(header->format, formats::iconBitsFormat(32, 32, 4, 1));
    uint8_t mask[128], image[512];
    ASSERT_TRUE(ORVAGETICONBITS(icon, mask, image));
    EXPECT_EQ(std::memcmp(bytes.data() + 30, mask, 128), 0);
    // The image follows the mask: 30 + 128 = 158, and 158 + 512 = 670 ends the record.
    EXPECT_EQ(std::memcmp(bytes.data() + 158, image, 512), 0);
}

TEST_F(IconBitsTest, ARecordOfAnotherDisplayIsPassedOver) {
    ASSERT_TRUE(ORVAWRITEICONBITSFILE(testIcon(), "C:\\VGA.BIN"));
    writeDriveFile("TAIL.TXT", "after");
    ASSERT_EQ(readDriveFile("VGA.BIN").size(), 670u);
    EXPECT_NE(ORVAREADICONBITSFILE(0, "C:\\VGA.BIN"), 0) << "read back on the display it was made on";

    // The record was made for 4 planes of 1 bit; the display now has 1 plane of 8 bits, so the
    // formats no longer match.
    reopenWith("screen", "Colors", "256");
    EXPECT_EQ(ORVAREADICONBITSFILE(0, "C:\\VGA.BIN"), 0);
    HORVAFILE file = ORVAFILEOPEN("C:\\VGA.BIN", OF_READWRITE);
    ASSERT_NE(file, nullptr);
    // Moves to the end of the file, so that the text lands directly behind the record.
    ASSERT_EQ(ORVAFILESETPOSITION(file, 0, 2), 670);
    ASSERT_EQ(ORVAFILEWRITE(file, "after", 5), 5);
    ASSERT_EQ(ORVAFILESETPOSITION(file, 0, 0), 0);
    EXPECT_EQ(ORVAREADICONBITS(0, file), 0);
    // The read fails but still consumes the 670 bytes, which lets a caller go on with what
    // follows.
    EXPECT_EQ(ORVAFILEGETPOSITION(file), 670) << "just after the record";
    char after[6] = "";
    EXPECT_EQ(ORVAFILEREAD(file, after, 5), 5);
    EXPECT_STREQ(after, "after");
    ORVAFILECLOSE(file, TRUE);
}

TEST_F(IconBitsTest, DataThatIsNoRecordStaysWhereItIs) {
    ASSERT_TRUE(ORVAWRITEICONBITSFILE(testIcon(), "C:\\GOOD.BIN"));
    // Serves as the pattern for the damaged cases; each differs from it in one word or in length.
    const std::vector<uint8_t> good = readDriveFile("GOOD.BIN");
    auto damaged = [&](size_t at, uint16_t value) {
        std::vector<uint8_t> bytes = good;
        formats::storeU16(bytes, at, value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        long position;  // where the reader leaves the file, from the 10 bytes before the data
    };
    const std::vector<uint8_t> text(40, 'x');
    // The first five cases are not recognised as records, so the position goes back to 10. The
    // last three have a good signature and a plausible total, so the reader gives no icon but
    // moves on by that total, to 680. In the cut case this lies beyond the 410 bytes the file has.
    const Case cases[] = {
        {"text", text, 10},
        {"a short header", std::vector<uint8_t>(good.begin(), good.begin() + 20), 10},
        {"another signature", damaged(0, 'X' | 'R' << 8), 10},
        {"signature without its NUL", damaged(12, '!' | '!' << 8), 10},
        {"a total below the header", damaged(16, 12), 10},
        {"a reserved word set", damaged(14, 1), 10 + 670},
        {"another mask size", damaged(26, 64), 10 + 670},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 400), 10 + 670},
    };
    for (const Case& c : cases) {
        // The filler puts the data at 10, so that going back to where the read began differs from
        // going back to the start of the file.
        std::vector<uint8_t> bytes(10, '-');
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        writeDriveBytes("DATA.BIN", bytes);
        HORVAFILE file = ORVAFILEOPEN("C:\\DATA.BIN", OF_READ);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(ORVAFILESETPOSITION(file, 10, 0), 10);
        EXPECT_EQ(ORVAREADICONBITS(0, file), 0) << c.what;
        EXPECT_EQ(ORVAFILEGETPOSITION(file), c.position) << c.what;
        ORVAFILECLOSE(file, TRUE);
    }
    EXPECT_EQ(ORVAREADICONBITS(0, nullptr), 0);
    EXPECT_FALSE(ORVAWRITEICONBITS(testIcon(), nullptr));
    EXPECT_FALSE(ORVAWRITEICONBITS(0, nullptr));
    EXPECT_EQ(ORVAREADICONBITSFILE(0, "C:\\MISSING.BIN"), 0);
}

TEST_F(IconBitsTest, AFailedAllocationWritesNothing) {
    HORVAFILE file = open("C:\\FAIL.BIN");
    // Set after the file is open, so that opening it cannot be what fails.
    OmemTestFailNth(1, TRUE, OMEM_FAULT_ALL);
    EXPECT_FALSE(ORVAWRITEICONBITS(testIcon(), file));
    // Cleared before the length is read and the file closed, so that these calls run without
    // forced failures.
    OmemTestClearFaults();
    EXPECT_EQ(ORVAFILEGETLENGTH(file), 0);
    ORVAFILECLOSE(file, TRUE);
}

}  // namespace
}  // namespace orva::test
