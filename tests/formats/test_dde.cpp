// DDE packing: the acknowledgement word and block headers agree with the Win16 bit layout.
#include <gtest/gtest.h>

#include <formats/dde.h>

#include <vector>

namespace {

using namespace orva::formats;

TEST(DdeAck, PacksEachBitWhereWin16KeepsIt) {
    const struct {
        DdeAckStatus status;
        uint16_t word;
    } cases[] = {{{}, 0x0000},
                 {{.ack = true}, 0x8000},
                 {{.busy = true}, 0x4000},
                 {{.appReturnCode = 0x7F}, 0x007F},
                 {{true, true, 0xFF}, 0xC0FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(packDdeAck(c.status), c.word);
        EXPECT_EQ(unpackDdeAck(c.word), c.status) << c.word;
    }
    EXPECT_EQ(unpackDdeAck(0x3F00), DdeAckStatus{}) << "reserved bits carry nothing";
}

TEST(DdeBlock, HeaderAndTextRoundTrip) {
    const std::vector<uint8_t> text = {'h', 'i', 0, 'x'};
    const std::vector<uint8_t> block = packDdeBlock({kDdeResponse | kDdeRelease, 1}, text);
    EXPECT_EQ(block, (std::vector<uint8_t>{0x00, 0x30, 1, 0, 'h', 'i', 0, 'x'}));
    const auto header = unpackDdeHeader(block);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->flags, kDdeResponse | kDdeRelease);
    EXPECT_EQ(header->format, 1);
    EXPECT_EQ(ddeBlockText(block), "hi");
    EXPECT_FALSE(unpackDdeHeader(Bytes(block).first(3)));
    EXPECT_EQ(ddeBlockText(Bytes(block).first(kDdeHeaderSize)), "");
    EXPECT_EQ(ddeBlockText(Bytes(block).first(5)), "h") << "text without its NUL ends with the block";
}

}  // namespace
