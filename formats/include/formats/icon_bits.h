// The icon bits record: an icon's two planes as the display's device bitmaps hold them, behind a 30-byte
// header that names the display they were made for. "ORVAICONBITS" and a NUL fill the first 14 bytes, a zero
// word follows, then the record's total size and the six display values (width, height, planes, bits per
// pixel, mask size, image size); the mask bits and the image bits come after, top row first.
#ifndef ORVA_FORMATS_ICON_BITS_H
#define ORVA_FORMATS_ICON_BITS_H

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/bytes.h"

namespace orva::formats {

inline constexpr std::size_t kIconBitsHeaderSize = 30;
inline constexpr std::size_t kIconBitsSignatureSize = 14;
inline constexpr char kIconBitsSignature[] = "ORVAICONBITS";

// Bytes of a device bitmap row of `bits` bits: whole 32-bit units.
constexpr std::uint32_t iconRowBytes(std::uint32_t bits) {
    return ((bits + 31) / 8) & ~3u;
}

// The display an icon is made for, as the record's header names it.
struct IconBitsFormat {
    std::uint16_t width = 0, height = 0, planes = 0, bitsPerPixel = 0;
    std::uint16_t maskSize = 0, imageSize = 0;

    std::uint32_t recordSize() const { return kIconBitsHeaderSize + std::uint32_t{maskSize} + imageSize; }
    bool operator==(const IconBitsFormat&) const = default;
};

// The display format of a width and height in planes x bits per pixel, the sizes by the row rule.
IconBitsFormat iconBitsFormat(std::uint16_t width, std::uint16_t height, std::uint16_t planes,
                              std::uint16_t bitsPerPixel);

struct IconBitsHeader {
    std::uint16_t reserved = 0;   // 0 in every record written
    std::uint16_t totalSize = 0;  // header and both planes
    IconBitsFormat format;
};

// The header at the start of `bytes`: nothing unless all 30 bytes are there and the signature field is
// exactly "ORVAICONBITS" and zeros. Whether the rest agrees with a display is the caller's question.
std::optional<IconBitsHeader> readIconBitsHeader(Bytes bytes);
void writeIconBitsHeader(ByteWriter& out, const IconBitsFormat& format);

}  // namespace orva::formats

#endif
