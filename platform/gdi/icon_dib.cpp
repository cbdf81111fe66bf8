// Icons made from the DIB images that resources and icon files hold.
#include <vector>

#include "formats/dib.h"
#include "gdi_internal.h"

namespace orva::gdi {

HICON iconFromDib(HINSTANCE instance, std::span<const BYTE> image) {
    const std::optional<formats::DibHeader> header = formats::readDibHeader(image);
    if (!header || header->core) return {};
    const LONG width = header->width;
    const LONG height = header->height / 2;  // the XOR image and the AND mask, one above the other
    const WORD bitCount = header->bitCount;
    const DWORD headerSize = header->headerSize;
    if (width < 1 || width > 256 || height < 1 || height > 256 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8))
        return {};
    const size_t colours = header->colorCount();
    const size_t xorStride = formats::dibStride(DWORD(width), bitCount);
    const size_t andStride = formats::dibStride(DWORD(width), 1);
    const size_t xorAt = header->bitsOffset();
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
        const size_t sourceRow = size_t(height - 1 - y);
        const BYTE* xorRow = image.data() + xorAt + sourceRow * xorStride;
        const BYTE* andRow = image.data() + andAt + sourceRow * andStride;
        for (LONG x = 0; x < width; ++x) {
            const size_t bit = size_t(x) * bitCount;
            const BYTE packed = xorRow[bit / 8];
            const unsigned index = (packed >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
            const BYTE colour = index < colours ? palette[index] : 0;
            const BYTE mask = BYTE(0x80 >> (x % 8));
            for (int plane = 0; plane < 4; ++plane) {
                if (colour & (1 << plane)) xorBits[(size_t(y) * 4 + plane) * planeStride + x / 8] |= mask;
            }
            if (andRow[x / 8] & mask) andBits[size_t(y) * planeStride + x / 8] |= mask;
        }
    }
    return CreateIcon(instance, int(width), int(height), 4, 1, andBits.data(), xorBits.data());
}

}  // namespace orva::gdi
