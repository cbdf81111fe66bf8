// Icon bits headers, the icon file directory writer and the DIB information header writer: what is written
// reads back, and headers that are not quite right are refused.
#include <gtest/gtest.h>

#include <formats/dib.h>
#include <formats/ico.h>
#include <formats/icon_bits.h>

#include <vector>

namespace {

using namespace orva::formats;

// The mask has one bit per pixel and the image planes times bits, each row padded to 4 bytes. For
// 32 x 32 the mask is 4 * 32 = 128 and four planes give 512. A row of 16 mask bits takes 2 bytes,
// padded to 4, hence 4 * 16 = 64.
TEST(IconBitsHeader, SizesFollowTheRowRule) {
    struct Case {
        uint16_t width, planes, bits, mask, image;
    };
    const Case cases[] = {{32, 4, 1, 128, 512},
                          {32, 1, 8, 128, 1024},
                          {32, 1, 1, 128, 128},
                          {64, 4, 1, 512, 2048},
                          {16, 1, 8, 64, 256}};
    for (const Case& c : cases) {
        const IconBitsFormat f = iconBitsFormat(c.width, c.width, c.planes, c.bits);
        EXPECT_EQ(f.maskSize, c.mask) << c.width << " " << c.planes << "x" << c.bits;
        EXPECT_EQ(f.imageSize, c.image) << c.width << " " << c.planes << "x" << c.bits;
    }
    // The record is the 30 byte header, the mask and the image: 30 + 128 + 512 = 670.
    EXPECT_EQ(iconBitsFormat(32, 32, 4, 1).recordSize(), 670u);
    EXPECT_EQ(iconRowBytes(1), 4u);
    // 33 bits need 5 bytes, which round up to 8.
    EXPECT_EQ(iconRowBytes(33), 8u);
}

TEST(IconBitsHeader, WrittenHeadersReadBackAndDamagedOnesDoNot) {
    ByteWriter out;
    writeIconBitsHeader(out, iconBitsFormat(32, 32, 4, 1));
    const std::vector<uint8_t> header = out.take();
    ASSERT_EQ(header.size(), kIconBitsHeaderSize);
    const auto read = readIconBitsHeader(header);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reserved, 0);
    EXPECT_EQ(read->totalSize, 670);
    EXPECT_EQ(read->format, iconBitsFormat(32, 32, 4, 1));

    // The header is damaged at one byte at a time, on a fresh copy, so each of these positions is
    // shown to be checked by itself.
    for (size_t at : {0u, 11u, 12u, 13u}) {
        std::vector<uint8_t> damaged = header;
        damaged[at] = 'Z';
        EXPECT_FALSE(readIconBitsHeader(damaged)) << "signature byte " << at;
    }
    EXPECT_FALSE(readIconBitsHeader(Bytes(header).first(29))) << "one byte short";
}

TEST(IconFileDirectory, WrittenDirectoriesReadBack) {
    IconFileDirectory d;
    // The offsets match a real layout: the directory ends at 6 + 2 * 16 = 38, and the first image
    // of 744 bytes ends at 782, where the second begins.
    d.entries.push_back({32, 32, 16, 4, 1, 744, 38});
    d.entries.push_back({16, 16, 0, 1, 8, 1, 782});
    ByteWriter out;
    writeIconFileDirectory(out, d);
    std::vector<uint8_t> file = out.take();
    ASSERT_EQ(file.size(), kIconHeaderSize + 2 * kIconFileEntrySize);
    // The writer emits only the directory. The file is padded to 783 bytes so that both images lie
    // inside it, the second being one byte long; otherwise the reader would refuse it.
    file.resize(783);
    const IconFileResult read = readIconFile(file);
    ASSERT_TRUE(read.directory);
    ASSERT_EQ(read.directory->entries.size(), 2u);
    const IconFileEntry& e = read.directory->entries[0];
    EXPECT_EQ(e.width, 32);
    EXPECT_EQ(e.colorCount, 16);
    EXPECT_EQ(e.planes, 4);
    EXPECT_EQ(e.bitCount, 1);
    EXPECT_EQ(e.bytes, 744u);
    EXPECT_EQ(e.offset, 38u);
    EXPECT_EQ(read.directory->entries[1].bitCount, 8);
}

TEST(DibInfoHeader, WrittenHeadersReadBackWithTheirRows) {
    ByteWriter out;
    writeDibInfoHeader(out, 32, 64, 4, 640, 5);
    const std::vector<uint8_t> header = out.take();
    ASSERT_EQ(header.size(), kDibInfoHeaderSize);
    const auto read = readDibHeader(header);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 32);
    EXPECT_EQ(read->height, 64);
    EXPECT_EQ(read->planes, 1);
    EXPECT_EQ(read->bitCount, 4);
    EXPECT_EQ(read->colorsUsed, 5u);
    EXPECT_EQ(loadU32(header, 20), 640u);
    // The size comes from the rows, not from the stored image size of 640: 32 pixels of 4 bits
    // take 16 bytes, times 64 rows.
    EXPECT_EQ(read->pixelBytes(), 64u * 16);

    DibHeader top = *read;
    top.height = -3;
    EXPECT_EQ(top.pixelBytes(), 3u * 16) << "rows top first count the same";
    // A row is about 3 * 2^31 bytes, and 2^31 rows of it come to about 1.4e19, which still fits in
    // 64 unsigned bits but not in 32.
    DibHeader huge = *read;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    huge.bitCount = 24;
    EXPECT_GT(huge.pixelBytes(), uint64_t{1} << 62) << "no wrap-around";
    // The file header is 14 bytes long, so 13 bytes are refused whatever they hold.
    EXPECT_FALSE(readDibFileType(std::vector<uint8_t>(13, 'B')));
    EXPECT_EQ(readDibFileType(std::vector<uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              kDibFileType);
}

}  // namespace
