// Device-independent bitmaps as they sit in memory, in resources and after a .bmp file's header: the
// Windows 3 information header (40 bytes or more) or the 12-byte core header, the colour table after it,
// then rows of pixels padded to 32 bits, the bottom row first unless the height is negative.
#ifndef ORVA_FORMATS_DIB_H
#define ORVA_FORMATS_DIB_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/bytes.h"

namespace orva::formats {

inline constexpr std::size_t kDibFileHeaderSize = 14;  // "BM", size, reserved, offset of the bits
inline constexpr std::uint32_t kDibCoreHeaderSize = 12;
inline constexpr std::uint32_t kDibInfoHeaderSize = 40;
inline constexpr std::uint32_t kDibUncompressed = 0;   // BI_RGB
inline constexpr std::uint16_t kDibFileType = 0x4D42;  // "BM"

struct DibHeader {
    std::uint32_t headerSize = 0;
    bool core = false;  // the 12-byte header with 16-bit sizes and three-byte colours
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative for rows top first
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kDibUncompressed;  // always uncompressed for a core header
    std::uint32_t colorsUsed = 0;                  // 0: as many as the bit count allows

    std::size_t colorEntrySize() const { return core ? 3 : 4; }
    // The entries of the colour table: colorsUsed when it is below the bit count's full table, else the
    // full table (none for 24 bits without colorsUsed).
    std::size_t colorCount() const;
    // Where the pixels begin: the header and the colour table.
    std::size_t bitsOffset() const { return headerSize + colorCount() * colorEntrySize(); }
    // Bytes of the uncompressed rows the header describes (0 for a negative width); 64 bits, so no size
    // a header can claim wraps.
    std::uint64_t pixelBytes() const;
};

// Reads the header at the start of `dib`: a core header of exactly 12 bytes, or an information header
// whose size is at least 40 and within `dib`. Nothing else is checked.
std::optional<DibHeader> readDibHeader(Bytes dib);

// The type field of a bitmap file's 14-byte header (the rest of it is not trusted: sizes and the offset of
// the bits are recomputed from the header that follows); nothing when fewer than 14 bytes are given.
std::optional<std::uint16_t> readDibFileType(Bytes file);

// Appends a 40-byte information header: uncompressed, no resolution, every colour important.
void writeDibInfoHeader(ByteWriter& out, std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                        std::uint32_t imageSize, std::uint32_t colorsUsed = 0);

// Bytes of one row of `width` pixels of `bitCount` bits, padded to 32 bits.
constexpr std::size_t dibStride(std::uint32_t width, std::uint32_t bitCount) {
    return (std::size_t{width} * bitCount + 31) / 32 * 4;
}

constexpr bool isDibBitCount(std::uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// Replaces the height of the header at the start of `dib`, in the header's own width.
bool storeDibHeight(MutableBytes dib, const DibHeader& header, std::int32_t height);

}  // namespace orva::formats

#endif
