/*
 * Computes the sizes of an icon's mask and image, and reads and writes the header in front of
 * those bits. iconBitsFormat derives the sizes that writeIconBitsHeader stores, while
 * readIconBitsHeader returns the stored values without comparing them with the dimensions.
 */
#include "formats/icon_bits.h"

#include <algorithm>
#include <string_view>

namespace orva::formats {

IconBitsFormat iconBitsFormat(std::uint16_t width, std::uint16_t height, std::uint16_t planes,
                              std::uint16_t bitsPerPixel) {
    IconBitsFormat f{width, height, planes, bitsPerPixel, 0, 0};
    f.maskSize = static_cast<std::uint16_t>(height * iconRowBytes(width));
    // An image row holds every plane's bits, so a width of 32 with 4 planes of 1 bit makes 128
    // bits, against 32 for a mask row.
    f.imageSize =
        static_cast<std::uint16_t>(height * iconRowBytes(std::uint32_t{width} * planes * bitsPerPixel));
    return f;
}

std::optional<IconBitsHeader> readIconBitsHeader(Bytes bytes) {
    ByteReader in(bytes);
    const Bytes signature = in.span(kIconBitsSignatureSize);
    IconBitsHeader h;
    h.reserved = in.u16();
    h.totalSize = in.u16();
    h.format.width = in.u16();
    h.format.height = in.u16();
    h.format.planes = in.u16();
    h.format.bitsPerPixel = in.u16();
    h.format.maskSize = in.u16();
    h.format.imageSize = in.u16();
    // Must come before the signature is compared: a failed read leaves an empty span, and the
    // comparison would run past it.
    if (!in.ok()) return std::nullopt;
    const std::string_view name(kIconBitsSignature);
    const bool named =
        std::equal(name.begin(), name.end(), signature.begin()) &&
        std::all_of(signature.begin() + name.size(), signature.end(), [](auto b) { return b == 0; });
    if (!named) return std::nullopt;
    return h;
}

void writeIconBitsHeader(ByteWriter& out, const IconBitsFormat& format) {
    out.text(kIconBitsSignature);
    // Pads the signature to its fixed width; the 1 taken off is the literal's closing NUL, which
    // text() does not write.
    out.zeros(kIconBitsSignatureSize - (sizeof kIconBitsSignature - 1));
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(format.recordSize()));
    out.u16(format.width);
    out.u16(format.height);
    out.u16(format.planes);
    out.u16(format.bitsPerPixel);
    out.u16(format.maskSize);
    out.u16(format.imageSize);
}

}  // namespace orva::formats
