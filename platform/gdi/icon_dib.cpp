// Icons made from the DIB images that resources and icon files hold.
#include <vector>

#include "formats/dib.h"
#include "gdi_internal.h"
#include "gdi_state.h"

namespace orva::gdi {

// The stored height covers two pictures: the colour rows, then a 1-bit mask of the same size. Both
// are unpacked pixel by pixel into surfaces and read back as device bits for CreateIcon. Unusable
// input, or no open session, gives a null handle.
HICON iconFromDib(HINSTANCE instance, std::span<const BYTE> image) {
    const std::optional<formats::DibHeader> header = formats::readDibHeader(image);
    if (!header || header->core) return {};
    const LONG width = header->width;
    const LONG height = header->height / 2;  // the XOR image and the AND mask, one above the other
    const WORD bitCount = header->bitCount;
    const DWORD headerSize = header->headerSize;
    // A negative height fails this test too. The cap of 256 keeps the stride products below small
    // before they are compared with the image size.
    if (width < 1 || width > 256 || height < 1 || height > 256 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8))
        return {};
    const size_t colours = header->colorCount();
    const size_t xorStride = formats::dibStride(DWORD(width), bitCount);
    const size_t andStride = formats::dibStride(DWORD(width), 1);
    const size_t xorAt = header->bitsOffset();
    const size_t andAt = xorAt + xorStride * height;
    if (andAt + andStride * height > image.size()) return {};

    GdiState* gdi = gdiState();
    if (!gdi) return {};
    // The XOR image in the screen's format, each colour its nearest of the screen's palette.
    Surface xorImage(int(width), int(height), gdi->screenDevice().format);
    Surface andMask(int(width), int(height), PixelFormat{1, 1});
    std::vector<BYTE> palette(colours);
    for (size_t i = 0; i < colours; ++i) {
        const size_t at = headerSize + i * 4;  // blue, green, red, reserved
        palette[i] = xorImage.palette().nearest(Rgb{image[at + 2], image[at + 1], image[at]});
    }
    for (LONG y = 0; y < height; ++y) {
        // DIB rows run from the bottom up: with height 32, surface row 0 comes from stored row 31.
        const size_t sourceRow = size_t(height - 1 - y);
        const BYTE* xorRow = image.data() + xorAt + sourceRow * xorStride;
        const BYTE* andRow = image.data() + andAt + sourceRow * andStride;
        for (LONG x = 0; x < width; ++x) {
            const size_t bit = size_t(x) * bitCount;
            const BYTE packed = xorRow[bit / 8];
            // The leftmost pixel sits in the high bits. At 4 bits per pixel, x = 3 gives bit 12,
            // so byte 1 is shifted by 0 and masked with 15, which is its low half.
            const unsigned index = (packed >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
            // An index past the colour table becomes 0 instead of reading beyond the palette
            // vector.
            xorImage.setPixel(int(x), int(y), index < colours ? palette[index] : 0);
            andMask.setPixel(int(x), int(y), (andRow[x / 8] >> (7 - x % 8)) & 1);
        }
    }
    std::vector<BYTE> xorBits(xorImage.bitmapBitsSize()), andBits(andMask.bitmapBitsSize());
    xorImage.getBitmapBits(xorBits.data(), xorBits.size());
    andMask.getBitmapBits(andBits.data(), andBits.size());
    const PixelFormat format = xorImage.format();
    return CreateIcon(instance, int(width), int(height), BYTE(format.planes), BYTE(format.bitsPerPixel),
                      andBits.data(), xorBits.data());
}

}  // namespace orva::gdi
