// Cursors made from icons: the icon's planes stretched to the cursor size, the image made monochrome,
// the mask the AND plane and the image the XOR plane of the cursor.
#include <formats/icon_bits.h>

#include "icons_internal.h"

namespace orva::utility {

namespace {

// The bitmap stretched to the size into a new bitmap of its format (monochrome or the screen's); the
// same bitmap when it has that size already.
win16pp::OwnedBitmap stretched(win16pp::OwnedBitmap bitmap, bool monochrome, int fromWidth, int fromHeight,
                               int width, int height) {
    if (fromWidth == width && fromHeight == height) return bitmap;
    const win16pp::WindowDC screen(0);
    const win16pp::OwnedDC source = win16pp::memoryDC(screen), target = win16pp::memoryDC(screen);
    win16pp::OwnedBitmap result(monochrome ? CreateBitmap(width, height, 1, 1, nullptr)
                                           : CreateCompatibleBitmap(screen, width, height));
    if (!source || !target || !result) return {};
    const win16pp::Selected from(source, bitmap), to(target, result);
    if (!StretchBlt(target, 0, 0, width, height, source, 0, 0, fromWidth, fromHeight, SRCCOPY)) return {};
    return result;
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;
namespace formats = orva::formats;

WINAPI_EXPORT HCURSOR WINAPI ORVACREATECURSORFROMICON(HINSTANCE instance, int hotX, int hotY, HICON icon) {
    if (!instance || !icon) return 0;
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m) return 0;
    std::optional<IconPlanes> planes = splitIcon(icon, *m);
    if (!planes) return 0;
    const int width = GetSystemMetrics(SM_CXCURSOR), height = GetSystemMetrics(SM_CYCURSOR);
    if (width <= 0 || height <= 0) return 0;
    const win16pp::OwnedBitmap mask =
        stretched(std::move(planes->mask), true, m->width, m->height, width, height);
    const win16pp::OwnedBitmap image =
        stretched(std::move(planes->image), false, m->width, m->height, width, height);
    if (!mask || !image) return 0;
    const win16pp::OwnedBitmap monoImage = monochromeOf(image, width, height, m->planes * m->bitsPerPixel);
    if (!monoImage) return 0;
    const size_t size = size_t(height) * formats::iconRowBytes(DWORD(width));
    std::vector<uint8_t> andBits(size), xorBits(size);
    if (GetBitmapBits(mask, LONG(size), andBits.data()) <= 0 ||
        GetBitmapBits(monoImage, LONG(size), xorBits.data()) <= 0)
        return 0;
    return CreateCursor(instance, hotX, hotY, width, height, andBits.data(), xorBits.data());
}
