// Icon files written from icons: one image in the layout of the icon file format, which the platform's
// icon reader turns back into the same icon.
#include <formats/dib.h>
#include <formats/ico.h>

#include "icons_test.h"

namespace orva::test {
namespace {

// Writes the test icon to a file, checks the bytes against the layout of the icon format, and
// reads the file back with ExtractIcon to compare the pixels.
class IconFilesTest : public IconsTest {};

TEST_F(IconFilesTest, TheFileHoldsOneImageOfTheDisplay) {
    const HICON icon = testIcon();
    ASSERT_TRUE(ORVAWRITEICONFILE(icon, "C:\\OUT.ICO"));
    const std::vector<uint8_t> file = readDriveFile("OUT.ICO");
    // 6 bytes of directory and 16 of its entry, the 40-byte bitmap header, 16 colours of 4 bytes,
    // the image and the mask.
    ASSERT_EQ(file.size(), 766u) << "22 + 40 + 64 + 512 + 128";
    const formats::IconFileResult read = formats::readIconFile(file);
    ASSERT_TRUE(read.directory);
    ASSERT_EQ(read.directory->entries.size(), 1u);
    const formats::IconFileEntry& e = read.directory->entries[0];
    EXPECT_EQ(e.width, 32);
    EXPECT_EQ(e.height, 32);
    EXPECT_EQ(e.colorCount, 16);
    // The entry describes the display's layout, 4 planes of 1 bit, while the bitmap header below
    // has 4 bits in each pixel.
    EXPECT_EQ(e.planes, 4);
    EXPECT_EQ(e.bitCount, 1);
    // Everything after the first 22 bytes: 766 - 22 = 744.
    EXPECT_EQ(e.bytes, 744u);
    EXPECT_EQ(e.offset, 22u);
    const std::optional<formats::DibHeader> dib = formats::readDibHeader(formats::iconFileImage(file, e));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->height, 64) << "image and mask";
    EXPECT_EQ(dib->bitCount, 4);
    EXPECT_EQ(formats::loadU32(file, 22 + 20), 512u + 128u) << "the image size counts the mask";
    // The mask's last row comes first: the bottom border, all transparent.
    for (size_t i = 766 - 128; i < 766 - 124; ++i)
        EXPECT_EQ(file[i], 0xFF);

    const HICON back = ExtractIcon(0, "C:\\OUT.ICO", 0);
    // ExtractIcon gives 0 or 1 when it has no icon to return, so a handle must be at least 2.
    ASSERT_GE(UINT(back), 2u);
    EXPECT_EQ(drawn(back), drawn(icon));
    DestroyIcon(back);
}

TEST_F(IconFilesTest, OnAMonochromeScreenTheImageHasTwoColours) {
    reopenWith("screen", "Colors", "2");
    const HICON icon = testIcon();
    ASSERT_TRUE(ORVAWRITEICONFILE(icon, "C:\\MONO.ICO"));
    const std::vector<uint8_t> file = readDriveFile("MONO.ICO");
    // Two colours take 8 bytes, and at one bit a pixel the image is as large as the mask.
    ASSERT_EQ(file.size(), 22u + 40 + 8 + 128 + 128);
    // The entry starts at byte 6, and the colour count follows the width and height bytes.
    EXPECT_EQ(file[8], 2) << "colour count";
    EXPECT_EQ(drawn(ExtractIcon(0, "C:\\MONO.ICO", 0)), drawn(icon));
}

TEST_F(IconFilesTest, BadArgumentsWriteNothing) {
    EXPECT_FALSE(ORVAWRITEICONFILE(0, "C:\\NONE.ICO"));
    // readDriveFile gives an empty result for a file that does not exist.
    EXPECT_TRUE(readDriveFile("NONE.ICO").empty());
    EXPECT_FALSE(ORVAWRITEICONFILE(testIcon(), nullptr));
    EXPECT_FALSE(ORVAWRITEICON(testIcon(), nullptr));
    EXPECT_FALSE(ORVAWRITEICONFILE(testIcon(), "C:\\NODIR\\X.ICO"));
}

}  // namespace
}  // namespace orva::test
