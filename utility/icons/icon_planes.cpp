// An icon's two planes. Drawn over white and over black, the icon leaves its own pixels in both and the
// background where it is transparent, so the exclusive or of the two is black under the icon and white
// elsewhere: the mask. The drawing over black is the image.
#include <formats/dib.h>

#include <cstring>

#include "icons_internal.h"

namespace orva::utility {

namespace {

// A bitmap of the screen's format holding the icon drawn over a background made by `fill`.
win16pp::OwnedBitmap drawnOver(HDC screen, HDC dc, HICON icon, const ORVAICONMETRICS& m, DWORD fill) {
    win16pp::OwnedBitmap bitmap(CreateCompatibleBitmap(screen, m.width, m.height));
    if (!bitmap) return {};
    // The selection ends when the function returns, which frees `dc` for the second drawing and
    // lets splitIcon select the bitmap into another DC; a bitmap can be selected into only one DC
    // at a time.
    const win16pp::Selected selected(dc, bitmap);
    if (!PatBlt(dc, 0, 0, m.width, m.height, fill) || !DrawIcon(dc, 0, 0, icon)) return {};
    return bitmap;
}

// BITMAPINFO with room for the largest colour table.
struct DibInfo {
    // The header and colours must stay adjacent and in this order, because the struct is passed to
    // GDI cast to BITMAPINFO, which declares just one colour entry.
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
};

}  // namespace

// Rounds up to a depth the DIB code handles: 4 planes of 1 bit give 4, while 16 bits give 24,
// which needs no colour table.
WORD dibBitCountFor(int planesTimesBits) {
    if (planesTimesBits <= 1) return 1;
    if (planesTimesBits <= 4) return 4;
    return planesTimesBits > 8 ? 24 : 8;
}

std::optional<DibImage> readDib(HBITMAP bitmap, int width, int height, WORD bitCount) {
    const win16pp::WindowDC screen(0);
    const win16pp::OwnedDC dc = win16pp::memoryDC(screen);
    if (!dc) return std::nullopt;
    const HPALETTE previous = SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DibInfo info;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = bitCount;
    info.header.biCompression = BI_RGB;
    DibImage dib;
    dib.bitCount = bitCount;
    // DIB rows are padded to four bytes, so a 32 by 32 bitmap at 4 bits takes 16 * 32 = 512 bytes.
    dib.imageSize = DWORD(formats::dibStride(DWORD(width), bitCount) * DWORD(height));
    dib.bits.resize(dib.imageSize);
    const int rows = GetDIBits(dc, bitmap, 0, UINT(height), dib.bits.data(),
                               reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    // Restored before the row count is checked, so the failure path also leaves the DC with its
    // own palette.
    if (previous) SelectPalette(dc, previous, FALSE);
    if (rows != height) return std::nullopt;
    // 4 bits give 1 << 4 = 16 entries; at 24 bits the table stays empty.
    if (bitCount <= 8) dib.colours.assign(info.colours, info.colours + (size_t{1} << bitCount));
    return dib;
}

win16pp::OwnedBitmap monochromeOf(HBITMAP bitmap, int width, int height, int planesTimesBits) {
    const std::optional<DibImage> dib = readDib(bitmap, width, height, dibBitCountFor(planesTimesBits));
    if (!dib) return {};
    win16pp::OwnedBitmap mono(CreateBitmap(width, height, 1, 1, nullptr));
    if (!mono) return {};
    // This header must describe the bits exactly as readDib laid them out, including the bit count
    // it used.
    DibInfo info;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = dib->bitCount;
    info.header.biCompression = BI_RGB;
    std::memcpy(info.colours, dib->colours.data(), dib->colours.size() * sizeof(RGBQUAD));
    const win16pp::WindowDC screen(0);
    if (SetDIBits(screen, mono, 0, UINT(height), dib->bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS) != height)
        return {};
    return mono;
}

std::optional<IconPlanes> splitIcon(HICON icon, const ORVAICONMETRICS& m) {
    const win16pp::WindowDC screen(0);
    const win16pp::OwnedDC dc = win16pp::memoryDC(screen), other = win16pp::memoryDC(screen);
    if (!screen || !dc || !other) return std::nullopt;
    // `white` is later overwritten to become the mask, while `black` is only read and is returned
    // as the image.
    win16pp::OwnedBitmap white = drawnOver(screen, dc, icon, m, WHITENESS);
    win16pp::OwnedBitmap black = drawnOver(screen, dc, icon, m, BLACKNESS);
    if (!white || !black) return std::nullopt;
    {
        // The block deselects both bitmaps before monochromeOf runs, since GetDIBits requires a
        // bitmap that is not selected into a DC.
        const win16pp::Selected target(dc, white), source(other, black);
        // A pixel the icon inverts is black over white and white over black, so it comes out white
        // in both mask and image.
        if (!BitBlt(dc, 0, 0, m.width, m.height, other, 0, 0, SRCINVERT)) return std::nullopt;
    }
    win16pp::OwnedBitmap mask = monochromeOf(white, m.width, m.height, m.planes * m.bitsPerPixel);
    if (!mask) return std::nullopt;
    return IconPlanes{std::move(mask), std::move(black)};
}

}  // namespace orva::utility

using namespace orva::utility;

// The caller must supply at least `maskSize` and `imageSize` bytes, as ORVAGETICONMETRICS reports
// them; no buffer length is passed here.
WINAPI_EXPORT BOOL WINAPI ORVAGETICONBITS(HICON icon, LPVOID mask, LPVOID image) {
    if (!icon || !OMEMISUSABLEPOINTER(mask) || !OMEMISUSABLEPOINTER(image)) return FALSE;
    const std::optional<ORVAICONMETRICS> m = iconMetrics();
    if (!m) return FALSE;
    const std::optional<IconPlanes> planes = splitIcon(icon, *m);
    if (!planes) return FALSE;
    // A short copy counts as failure, and if only the image fails, the mask buffer has already
    // been filled.
    return GetBitmapBits(planes->mask, m->maskSize, mask) == m->maskSize &&
           GetBitmapBits(planes->image, m->imageSize, image) == m->imageSize;
}
