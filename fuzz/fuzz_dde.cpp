// Random bytes as a DDE data block and as WM_DDE_ACK status words: a header read from a block packs back
// into the same bytes, and the text of a block never reaches past it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <formats/dde.h>

using namespace orva::formats;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void readBlock(Bytes block) {
    const std::optional<DdeBlockHeader> header = unpackDdeHeader(block);
    check(header.has_value() == (block.size() >= kDdeHeaderSize));
    const std::string text = ddeBlockText(block);
    if (!header) {
        check(text.empty());
        return;
    }
    const Bytes data = block.subspan(kDdeHeaderSize);
    check(text.size() <= data.size() &&
          std::equal(text.begin(), text.end(), data.begin(),
                     [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
    check(text.size() == data.size() || data[text.size()] == 0);
    const std::vector<std::uint8_t> packed = packDdeBlock(*header, data);
    check(std::equal(packed.begin(), packed.end(), block.begin(), block.end()));
}

void readStatus(std::uint16_t status) {
    const DdeAckStatus unpacked = unpackDdeAck(status);
    const std::uint16_t packed = packDdeAck(unpacked);
    check(packed == (status & (kDdeAck | kDdeBusy | 0xFF)));
    check(unpackDdeAck(packed) == unpacked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes block(data, size);
    readBlock(block);
    for (std::size_t at = 0; at + 1 < size && at < 16; at += 2)
        readStatus(std::uint16_t(data[at] | (data[at + 1] << 8)));
    return 0;
}
