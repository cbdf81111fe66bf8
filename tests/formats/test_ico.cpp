// Icon and cursor files and group resources: good files read, damaged directories are refused with the
// reason, and groups round-trip through the writer.
#include <gtest/gtest.h>

#include <formats/ico.h>

#include <vector>

namespace {

using namespace orva::formats;

// A file of `count` entries whose images are `imageBytes` long and follow the directory.
std::vector<uint8_t> iconFile(uint16_t type, uint16_t count, uint32_t imageBytes) {
    // Each entry is 16 bytes: four single bytes, two words and two double words. They follow a
    // header of three words, 6 bytes in all.
    ByteWriter out;
    out.u16(0);
    out.u16(type);
    out.u16(count);
    for (uint16_t i = 0; i < count; ++i) {
        out.u8(32);
        out.u8(16);
        out.u8(16);
        out.u8(0);
        out.u16(1);
        // The bit count grows with the index, so entry 0 has 4 and entry 1 has 5, and a reader
        // that returned the wrong entry would show it.
        out.u16(uint16_t(4 + i));
        out.u32(imageBytes);
        // Images lie one after another behind the whole directory: with two images of 8 bytes the
        // first starts at 6 + 2 * 16 = 38 and the second at 46.
        out.u32(uint32_t(kIconHeaderSize + count * kIconFileEntrySize + i * imageBytes));
    }
    // Every byte of image i is i + 1, so the content alone tells which image was cut out.
    for (uint16_t i = 0; i < count; ++i)
        out.raw(std::vector<uint8_t>(imageBytes, uint8_t(i + 1)));
    return out.take();
}

TEST(IconFile, ReadsEveryEntryAndItsImage) {
    const std::vector<uint8_t> file = iconFile(kIconType, 2, 8);
    const IconFileResult read = readIconFile(file);
    ASSERT_EQ(read.error, IconFileError::None);
    ASSERT_EQ(read.directory->entries.size(), 2u);
    EXPECT_EQ(read.directory->type, kIconType);
    const IconFileEntry& second = read.directory->entries[1];
    EXPECT_EQ(second.width, 32);
    EXPECT_EQ(second.height, 16);
    EXPECT_EQ(second.bitCount, 5);
    const Bytes image = iconFileImage(file, second);
    ASSERT_EQ(image.size(), 8u);
    EXPECT_EQ(image[0], 2);
    EXPECT_EQ(iconFileType(iconFile(kCursorType, 1, 4)), kCursorType);
}

TEST(IconFile, RefusesDamagedFilesWithTheReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        IconFileError error;
        // Stays 0 for faults that concern no single image; otherwise it is the index of the image
        // that lies outside.
        size_t badImage = 0;
    };
    std::vector<uint8_t> reserved = iconFile(kIconType, 1, 4);
    reserved[0] = 1;
    // The file has 6 + 32 + 8 = 46 bytes. Without the last one, the second image (offset 42, 4
    // bytes) ends one byte past the end, while the first still fits.
    std::vector<uint8_t> secondOutside = iconFile(kIconType, 2, 4);
    secondOutside.pop_back();
    std::vector<uint8_t> hugeOffset = iconFile(kIconType, 1, 4);
    // 6 + 12 is the offset field of the first entry: past the header, then past four single bytes,
    // two words and the image length.
    storeU32(hugeOffset, 6 + 12, 0xFFFFFFF0);
    std::vector<uint8_t> truncated = iconFile(kIconType, 2, 0);
    // The count says two entries, which need 38 bytes, but the file stops at 25, three bytes into
    // the second entry.
    truncated.resize(kIconHeaderSize + kIconFileEntrySize + 3);
    const Case cases[] = {
        {"empty", {}, IconFileError::NotIconFile},
        {"header cut short", {0, 0, 1, 0, 1}, IconFileError::NotIconFile},
        {"reserved word set", reserved, IconFileError::NotIconFile},
        {"type 3", iconFile(3, 1, 4), IconFileError::NotIconFile},
        {"no images", iconFile(kIconType, 0, 4), IconFileError::NoImages},
        {"directory truncated", truncated, IconFileError::DirectoryTruncated},
        {"last image runs past the end", secondOutside, IconFileError::ImageOutside, 1},
        {"offset far past the end", hugeOffset, IconFileError::ImageOutside, 0},
    };
    for (const Case& c : cases) {
        const IconFileResult read = readIconFile(c.bytes);
        EXPECT_EQ(read.error, c.error) << c.what;
        // A refused file yields no directory at all, not even the entries that were in order.
        EXPECT_FALSE(read.directory) << c.what;
        EXPECT_EQ(read.badImage, c.badImage) << c.what;
    }
}

TEST(IconGroup, RoundTripsForIconsAndCursors) {
    // The fields run width, height, colour count, planes, bit count, image bytes and resource id.
    // A group names its images by id where a file gives an offset.
    const std::vector<IconGroupEntry> icons = {{32, 32, 16, 1, 4, 744, 1}, {16, 16, 0, 1, 8, 1384, 7}};
    const std::vector<uint8_t> iconGroup = writeIconGroup(kIconType, icons);
    EXPECT_EQ(iconGroup.size(), kIconHeaderSize + 2 * kIconGroupEntrySize);
    const auto readIcons = readIconGroup(iconGroup, kIconType);
    ASSERT_TRUE(readIcons);
    ASSERT_EQ(readIcons->size(), 2u);
    EXPECT_EQ((*readIcons)[1].id, 7);
    EXPECT_EQ((*readIcons)[1].bitCount, 8);
    EXPECT_EQ((*readIcons)[0].colorCount, 16);

    // Cursor groups keep sizes as words: a height of 64 (both masks) survives where a byte could not.
    const std::vector<IconGroupEntry> cursors = {{32, 64, 0, 1, 1, 308, 3}};
    const auto readCursors = readIconGroup(writeIconGroup(kCursorType, cursors), kCursorType);
    ASSERT_TRUE(readCursors);
    EXPECT_EQ((*readCursors)[0].height, 64);
    EXPECT_EQ((*readCursors)[0].bytes, 308u);
    EXPECT_FALSE(readIconGroup(writeIconGroup(kCursorType, cursors), kIconType)) << "type must match";
}

TEST(IconGroup, RefusesCountsPastTheEnd) {
    std::vector<uint8_t> group = writeIconGroup(kIconType, {{32, 32, 16, 1, 4, 744, 1}});
    // The word at offset 4 is the count: it now claims two entries where the bytes hold one.
    storeU16(group, 4, 2);
    EXPECT_FALSE(readIconGroup(group, kIconType));
    group.resize(kIconHeaderSize - 1);
    EXPECT_FALSE(readIconGroup(group, kIconType));
    // A group without entries is valid and reads as an empty list, unlike an icon file, which is
    // refused when it has no images.
    EXPECT_TRUE(readIconGroup(writeIconGroup(kIconType, {}), kIconType)->empty());
}

}  // namespace
