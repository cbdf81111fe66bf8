// The reader never reads outside its span and its failure stays; the writer patches only what it holds.
#include <gtest/gtest.h>

#include <formats/bytes.h>

#include <vector>

namespace {

using namespace orva::formats;

const std::vector<uint8_t> kSample = {0x34, 0x12, 0x78, 0x56, 0xFE, 0xFF, 'h', 'i', 0, 'x'};

TEST(ByteReader, ReadsLittleEndianValuesAtOffsets) {
    ByteReader in(kSample);
    EXPECT_EQ(in.u16At(0), 0x1234);
    EXPECT_EQ(in.u32At(0), 0x56781234u);
    EXPECT_EQ(in.i16At(4), -2);
    EXPECT_EQ(in.zeroEndedAt(6), "hi");
    EXPECT_EQ(in.fixedStringAt(6, 4), "hi");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.position(), 0u);
}

TEST(ByteReader, AReadPastTheEndGivesZeroAndFailsForGood) {
    struct Case {
        const char* what;
        bool (*read)(ByteReader&);
    };
    const Case cases[] = {
        {"u8 at the end", [](ByteReader& r) { return r.u8At(10) == 0; }},
        {"u16 across the end", [](ByteReader& r) { return r.u16At(9) == 0; }},
        {"u32 across the end", [](ByteReader& r) { return r.u32At(7) == 0; }},
        {"u32 at a huge offset", [](ByteReader& r) { return r.u32At(UINT64_MAX - 1) == 0; }},
        {"span past the end", [](ByteReader& r) { return r.spanAt(8, 3).empty(); }},
        {"span of a huge length", [](ByteReader& r) { return r.spanAt(1, UINT64_MAX).empty(); }},
        {"text without its NUL", [](ByteReader& r) { return r.zeroEndedAt(9).empty(); }},
        {"text whose NUL is past the limit", [](ByteReader& r) { return r.zeroEndedAt(6, 8).empty(); }},
        {"pascal string longer than the bytes", [](ByteReader& r) { return r.pascalAt(2).empty(); }},
        {"seek past the end", [](ByteReader& r) { return (r.seek(11), r.position() == 0); }},
    };
    for (const Case& c : cases) {
        ByteReader in(kSample);
        EXPECT_TRUE(c.read(in)) << c.what;
        EXPECT_FALSE(in.ok()) << c.what;
        EXPECT_EQ(in.u16At(0), 0x1234) << c.what << ": later reads inside still work";
        EXPECT_FALSE(in.ok()) << c.what << ": the failure stays";
    }
}

TEST(ByteReader, SequentialReadsMoveOnlyWhenTheyFit) {
    ByteReader in(kSample);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.u32(), 0xFFFE5678u);
    EXPECT_EQ(in.zeroEnded(), "hi");
    EXPECT_EQ(in.position(), 9u);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.u16(), 0);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.position(), 9u);
    EXPECT_EQ(in.u8(), 'x');
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteReader, APascalStringEndsInsideItsLimit) {
    const std::vector<uint8_t> bytes = {3, 'a', 'b', 'c', 0};
    ByteReader in(bytes);
    EXPECT_EQ(in.pascalAt(0), "abc");
    EXPECT_EQ(in.pascalAt(0, 4), "abc");
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.pascalAt(0, 3), "");
    EXPECT_FALSE(in.ok());
}

TEST(ByteWriter, WritesWhatTheReaderReadsBack) {
    ByteWriter out;
    out.u8(7);
    out.u16(0xBEEF);
    out.i32(-5);
    out.pascal("NAME");
    out.zeroEnded("text");
    out.padTo(8);
    EXPECT_EQ(out.size() % 8, 0u);
    const std::vector<uint8_t> bytes = out.take();
    ByteReader in(bytes);
    EXPECT_EQ(in.u8(), 7);
    EXPECT_EQ(in.u16(), 0xBEEF);
    EXPECT_EQ(in.i32(), -5);
    EXPECT_EQ(in.pascalAt(in.position()), "NAME");
    in.skip(5);
    EXPECT_EQ(in.zeroEnded(), "text");
    EXPECT_TRUE(in.ok());
}

TEST(ByteWriter, PatchesOnlyBytesItHolds) {
    ByteWriter out;
    out.zeros(4);
    EXPECT_TRUE(out.patchU16(2, 0x0102));
    EXPECT_FALSE(out.patchU16(3, 0xFFFF));
    EXPECT_FALSE(out.patchU32(1, 0xFFFFFFFF));
    EXPECT_FALSE(out.patchU8(4, 1));
    EXPECT_EQ(out.take(), (std::vector<uint8_t>{0, 0, 2, 1}));
}

}  // namespace
