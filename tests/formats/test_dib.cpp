// DIB headers: both header forms read back what was written, and damaged headers are refused.
#include <gtest/gtest.h>

#include <formats/dib.h>

#include <vector>

namespace {

using namespace orva::formats;

std::vector<uint8_t> infoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t used = 0,
                                uint32_t size = kDibInfoHeaderSize) {
    ByteWriter out;
    out.u32(size);
    out.i32(width);
    out.i32(height);
    out.u16(1);
    out.u16(bits);
    out.u32(kDibUncompressed);
    out.zeros(12);
    out.u32(used);
    out.u32(0);
    out.zeros(size - kDibInfoHeaderSize);
    return out.take();
}

std::vector<uint8_t> coreHeader(int16_t width, int16_t height, uint16_t bits) {
    ByteWriter out;
    out.u32(kDibCoreHeaderSize);
    out.i16(width);
    out.i16(height);
    out.u16(1);
    out.u16(bits);
    return out.take();
}

TEST(DibHeader, ReadsBothForms) {
    const auto info = readDibHeader(infoHeader(33, -7, 4, 5));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->core);
    EXPECT_EQ(info->width, 33);
    EXPECT_EQ(info->height, -7);
    EXPECT_EQ(info->bitCount, 4);
    EXPECT_EQ(info->colorCount(), 5u);
    EXPECT_EQ(info->bitsOffset(), 40u + 5 * 4);

    const auto core = readDibHeader(coreHeader(16, -2, 8));
    ASSERT_TRUE(core);
    EXPECT_TRUE(core->core);
    EXPECT_EQ(core->height, -2);
    EXPECT_EQ(core->colorCount(), 256u);
    EXPECT_EQ(core->bitsOffset(), 12u + 256 * 3);
}

TEST(DibHeader, RefusesDamagedHeaders) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncatedCore = coreHeader(1, 1, 1);
    truncatedCore.pop_back();
    std::vector<uint8_t> sizePastEnd = infoHeader(1, 1, 1);
    sizePastEnd[0] = 41;
    std::vector<uint8_t> sizeBetween(40, 0);
    sizeBetween[0] = 20;
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the size field", {40, 0, 0}},
        {"core header cut short", truncatedCore},
        {"header size between the forms", sizeBetween},
        {"information header larger than the bytes", sizePastEnd},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readDibHeader(c.bytes)) << c.what;
}

TEST(DibHeader, ColourTablesFollowTheBitCount) {
    struct Case {
        uint16_t bits;
        uint32_t used;
        size_t colours;
    };
    const Case cases[] = {{1, 0, 2},     {4, 0, 16},  {8, 0, 256}, {24, 0, 0},
                          {8, 300, 256}, {8, 17, 17}, {24, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(readDibHeader(infoHeader(1, 1, c.bits, c.used))->colorCount(), c.colours)
            << c.bits << " bits, " << c.used << " used";
}

TEST(DibHeader, RowsArePaddedTo32Bits) {
    struct Case {
        uint32_t width, bits;
        size_t stride;
    };
    const Case cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8},  {7, 4, 4},
                          {9, 4, 8}, {5, 8, 8},  {3, 24, 12}, {1, 24, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(dibStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

TEST(DibHeader, StoresTheHeightInTheHeadersOwnWidth) {
    std::vector<uint8_t> info = infoHeader(4, 4, 1);
    ASSERT_TRUE(storeDibHeight(info, *readDibHeader(info), -3));
    EXPECT_EQ(readDibHeader(info)->height, -3);
    std::vector<uint8_t> core = coreHeader(4, 4, 1);
    ASSERT_TRUE(storeDibHeight(core, *readDibHeader(core), 2));
    EXPECT_EQ(readDibHeader(core)->height, 2);
    EXPECT_EQ(core.size(), kDibCoreHeaderSize);
}

}  // namespace
