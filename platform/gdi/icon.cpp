// Icons and cursors: an AND mask and an XOR image, drawn AND first, then XOR.
#include <algorithm>

#include "gdi_internal.h"
#include "gdi_state.h"

using namespace orva::gdi;

namespace {

// Upper limit for either side; makeIcon refuses larger sizes before it allocates any surface.
constexpr int kMaxIconSide = 256;

// Shared by CreateIcon and CreateCursor. The result is a null handle when a bit pointer is null, a
// side lies outside 1 to 256, or the XOR image is neither monochrome nor in the screen's format.
HICON makeIcon(HINSTANCE instance, bool cursor, int hotX, int hotY, int width, int height,
               PixelFormat xorFormat, const void* andBits, const void* xorBits) {
    GdiState* gdi = gdiState();
    if (!gdi || !andBits || !xorBits || width <= 0 || height <= 0 || width > kMaxIconSide ||
        height > kMaxIconSide)
        return HICON{};
    if (!xorFormat.monochrome() && xorFormat != gdi->screenDevice().format) return HICON{};
    IconData icon;
    icon.cursor = cursor;
    // The size check above keeps the upper bound at 0 or more, which std::clamp needs. For a width
    // of 32, a hot spot of 40 becomes 31 and one of -3 becomes 0.
    icon.hotX = std::clamp(hotX, 0, width - 1);
    icon.hotY = std::clamp(hotY, 0, height - 1);
    icon.owner = instance;
    icon.andMask = std::make_shared<Surface>(width, height, PixelFormat{1, 1});
    icon.xorImage = std::make_shared<Surface>(width, height, xorFormat);
    icon.andMask->setBitmapBits(static_cast<const uint8_t*>(andBits), icon.andMask->bitmapBitsSize());
    icon.xorImage->setBitmapBits(static_cast<const uint8_t*>(xorBits), icon.xorImage->bitmapBitsSize());
    return HICON(gdi->add(GdiObject{icon}, heap_cost::kIcon));
}

// Icons and cursors share one record type, so the flag has to match: DestroyIcon on a cursor
// returns FALSE and leaves the cursor in place.
BOOL destroy(HICON handle, bool cursor) {
    GdiState* gdi = gdiState();
    IconData* icon = gdi ? gdi->get<IconData>(handle) : nullptr;
    if (!icon || icon->cursor != cursor) return FALSE;
    gdi->remove(handle);
    return TRUE;
}

}  // namespace

WINAPI_EXPORT HICON WINAPI CreateIcon(HINSTANCE instance, int width, int height, BYTE planes,
                                      BYTE bitsPerPixel, const void* andBits, const void* xorBits) {
    // Icons are given no hot spot by the caller, so the centre is used: 32 x 32 gives (16, 16).
    return makeIcon(instance, false, width / 2, height / 2, width, height, PixelFormat{planes, bitsPerPixel},
                    andBits, xorBits);
}

WINAPI_EXPORT BOOL WINAPI DestroyIcon(HICON icon) {
    return destroy(icon, false);
}

WINAPI_EXPORT HICON WINAPI CopyIcon(HINSTANCE instance, HICON icon) {
    GdiState* gdi = gdiState();
    IconData* source = gdi ? gdi->get<IconData>(icon) : nullptr;
    if (!source) return HICON{};
    // This copies only the shared pointers. Both surfaces are duplicated below, so the copy and
    // its source have no pixels in common.
    IconData copy = *source;
    copy.owner = instance;
    copy.andMask = std::make_shared<Surface>(*source->andMask);
    copy.xorImage = std::make_shared<Surface>(*source->xorImage);
    return HICON(gdi->add(GdiObject{copy}, heap_cost::kIcon));
}

WINAPI_EXPORT HCURSOR WINAPI CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width,
                                          int height, const void* andBits, const void* xorBits) {
    return makeIcon(instance, true, xHotSpot, yHotSpot, width, height, PixelFormat{1, 1}, andBits, xorBits);
}

WINAPI_EXPORT BOOL WINAPI DestroyCursor(HCURSOR cursor) {
    return destroy(cursor, true);
}

WINAPI_EXPORT BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON handle) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    IconData* icon = gdi ? gdi->get<IconData>(handle) : nullptr;
    if (!dc || !icon) return FALSE;
    // A DC without a surface has nothing to draw on; that counts as success, unlike a bad handle.
    if (!dc->surface) return TRUE;
    const POINT p = toDevice(*dc, x, y);
    // The mapped point is relative to the DC, so the DC's origin is added to reach surface pixels.
    // The icon's size comes straight from the mask and is not mapped.
    const int left = p.x + dc->originX, top = p.y + dc->originY;
    const IRect area{left, top, left + icon->andMask->width(), top + icon->andMask->height()};
    Target t = targetOf(*dc);
    // Monochrome masks are black and white here whatever the DC's colours: 0 bits clear, 1 bits keep.
    SourceConversion blackAndWhite;
    blackAndWhite.foreground = 0;
    blackAndWhite.background = dc->surface->valueMask();
    blackAndWhite.sourceBackground = icon->xorImage->valueMask();  // on a mono DC, white stays white
    // The AND must come first. Where the mask is 0 it leaves 0, and the XOR then puts the image's
    // pixel there; where the mask is 1 the destination survives, and the XOR keeps it for an image
    // value of 0 or flips the bits that the image has set.
    blit(t, area, icon->andMask.get(), 0, 0, nullptr, 0x88, blackAndWhite);   // SRCAND
    blit(t, area, icon->xorImage.get(), 0, 0, nullptr, 0x66, blackAndWhite);  // SRCINVERT
    return TRUE;
}

namespace orva::gdi {

// Leaves out untouched on failure. The mask can stand for the whole icon's size because makeIcon
// gives both surfaces the same width and height.
bool iconInfo(HICON handle, IconInfo& out) {
    GdiState* gdi = gdiState();
    IconData* icon = gdi ? gdi->get<IconData>(handle) : nullptr;
    if (!icon) return false;
    out.width = icon->andMask->width();
    out.height = icon->andMask->height();
    out.hotX = icon->hotX;
    out.hotY = icon->hotY;
    out.cursor = icon->cursor;
    return true;
}

}  // namespace orva::gdi
