#include "formats/dib.h"

namespace orva::formats {

std::size_t DibHeader::colorCount() const {
    const std::size_t full = bitCount <= 8 ? std::size_t{1} << bitCount : 0;
    return colorsUsed != 0 && (full == 0 || colorsUsed < full) ? colorsUsed : full;
}

std::uint64_t DibHeader::pixelBytes() const {
    if (width < 0) return 0;
    const std::uint64_t rows = height < 0 ? -std::int64_t{height} : height;
    const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
    return stride * rows;
}

std::optional<DibHeader> readDibHeader(Bytes dib) {
    ByteReader in(dib);
    DibHeader h;
    h.headerSize = in.u32At(0);
    if (!in.ok()) return std::nullopt;
    if (h.headerSize == kDibCoreHeaderSize) {
        h.core = true;
        h.width = in.i16At(4);
        h.height = in.i16At(6);
        h.planes = in.u16At(8);
        h.bitCount = in.u16At(10);
    } else if (h.headerSize >= kDibInfoHeaderSize && h.headerSize <= dib.size()) {
        h.width = in.i32At(4);
        h.height = in.i32At(8);
        h.planes = in.u16At(12);
        h.bitCount = in.u16At(14);
        h.compression = in.u32At(16);
        h.colorsUsed = in.u32At(32);
    } else {
        return std::nullopt;
    }
    if (!in.ok()) return std::nullopt;
    return h;
}

std::optional<std::uint16_t> readDibFileType(Bytes file) {
    if (file.size() < kDibFileHeaderSize) return std::nullopt;
    return loadU16(file, 0);
}

void writeDibInfoHeader(ByteWriter& out, std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                        std::uint32_t imageSize, std::uint32_t colorsUsed) {
    out.u32(kDibInfoHeaderSize);
    out.i32(width);
    out.i32(height);
    out.u16(1);  // planes
    out.u16(bitCount);
    out.u32(kDibUncompressed);
    out.u32(imageSize);
    out.u32(0);  // pixels per metre, across and down
    out.u32(0);
    out.u32(colorsUsed);
    out.u32(0);  // colours important: all
}

bool storeDibHeight(MutableBytes dib, const DibHeader& header, std::int32_t height) {
    if (header.core) return storeU16(dib, 6, static_cast<std::uint16_t>(height));
    return storeU32(dib, 8, static_cast<std::uint32_t>(height));
}

}  // namespace orva::formats
