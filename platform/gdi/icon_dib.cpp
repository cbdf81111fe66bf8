// Icons made from the DIB images that resources and icon files hold.
#include <vector>

#include "gdi_internal.h"

namespace orva::gdi {

namespace {

// Reads little-endian and byte by byte, so the offset needs no alignment. The index is not
// checked: callers must know that at + 1 is inside the span.
WORD word(std::span<const BYTE> b, size_t at) {
    return WORD(b[at] | b[at + 1] << 8);
}
DWORD dword(std::span<const BYTE> b, size_t at) {
    return word(b, at) | DWORD(word(b, at + 2)) << 16;
}

}  // namespace

HICON iconFromDib(HINSTANCE instance, std::span<const BYTE> image) {
    // The fixed header fields read below end at byte 35, so 40 bytes cover them all.
    if (image.size() < 40) return {};
    const DWORD headerSize = dword(image, 0);
    const LONG width = LONG(dword(image, 4));
    // A stored height of 64 therefore means an icon 32 rows high.
    const LONG height = LONG(dword(image, 8)) / 2;  // the XOR image and the AND mask, one above the other
    const WORD bitCount = word(image, 14);
    if (headerSize < 40 || headerSize > image.size() || width < 1 || width > 256 || height < 1 ||
        height > 256 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) {
        return {};
    }
    const DWORD used = dword(image, 32);
    // A count of 0, or one too large for the depth, means a full table: 16 entries for 4 bits. A
    // smaller count such as 10 shortens the table and moves the pixels forward.
    const size_t colours = used != 0 && used < (1u << bitCount) ? used : (1u << bitCount);
    // DIB rows are padded to 32 bits. A 32 x 32 icon of 4 bits has strides of 16 and 4; with a
    // 40-byte header and 16 colours the XOR image starts at 104, the mask at 616, and 744 bytes
    // are needed.
    const size_t xorStride = ((size_t(width) * bitCount + 31) / 32) * 4;
    const size_t andStride = ((size_t(width) + 31) / 32) * 4;
    const size_t xorAt = headerSize + colours * 4;
    const size_t andAt = xorAt + xorStride * height;
    if (andAt + andStride * height > image.size()) return {};

    std::vector<BYTE> palette(colours);
    for (size_t i = 0; i < colours; ++i) {
        const size_t at = headerSize + i * 4;  // blue, green, red, reserved
        palette[i] = Palette::vga16().nearest(Rgb{image[at + 2], image[at + 1], image[at]});
    }
    // GDI's layout: rows top first, each row the planes 0..3, each plane row padded to 16 bits.
    const size_t planeStride = ((size_t(width) + 15) / 16) * 2;
    std::vector<BYTE> xorBits(planeStride * 4 * height), andBits(planeStride * height);
    for (LONG y = 0; y < height; ++y) {
        // The source rows are stored bottom first, so row 0 of the result reads the last one.
        const size_t sourceRow = size_t(height - 1 - y);
        const BYTE* xorRow = image.data() + xorAt + sourceRow * xorStride;
        const BYTE* andRow = image.data() + andAt + sourceRow * andStride;
        for (LONG x = 0; x < width; ++x) {
            const size_t bit = size_t(x) * bitCount;
            const BYTE packed = xorRow[bit / 8];
            // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 starts at bit 12:
            // byte 1, shift 0, the low half.
            const unsigned index = (packed >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
            // A pixel may name an entry beyond a shortened table; it gets colour 0 instead of a
            // read past the palette.
            const BYTE colour = index < colours ? palette[index] : 0;
            const BYTE mask = BYTE(0x80 >> (x % 8));
            for (int plane = 0; plane < 4; ++plane) {
                // Each bit of the colour goes to its own plane: colour 5 sets the pixel in planes
                // 0 and 2.
                if (colour & (1 << plane)) xorBits[(size_t(y) * 4 + plane) * planeStride + x / 8] |= mask;
            }
            if (andRow[x / 8] & mask) andBits[size_t(y) * planeStride + x / 8] |= mask;
        }
    }
    // Four planes of one bit pass makeIcon's check only if the screen has that same format;
    // otherwise the result is a null handle.
    return CreateIcon(instance, int(width), int(height), 4, 1, andBits.data(), xorBits.data());
}

}  // namespace orva::gdi
