#include "formats/dde.h"

#include <algorithm>

namespace orva::formats {

std::vector<std::uint8_t> packDdeBlock(const DdeBlockHeader& header, Bytes data) {
    ByteWriter out;
    out.u16(header.flags);
    out.u16(header.format);
    out.raw(data);
    return out.take();
}

std::optional<DdeBlockHeader> unpackDdeHeader(Bytes block) {
    ByteReader in(block);
    DdeBlockHeader header{in.u16(), in.u16()};
    if (!in.ok()) return std::nullopt;
    return header;
}

std::string ddeBlockText(Bytes block) {
    if (block.size() <= kDdeHeaderSize) return {};
    const Bytes text = block.subspan(kDdeHeaderSize);
    return std::string(text.begin(), std::find(text.begin(), text.end(), 0));
}

}  // namespace orva::formats
