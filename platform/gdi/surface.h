// Pixel surfaces of the raster engine: the screen, colour device bitmaps holding palette indexes and
// monochrome bitmaps, with the device palette, colour matching and the VGA bitmap-bits layout.
#ifndef ORVA_GDI_SURFACE_H
#define ORVA_GDI_SURFACE_H

#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace orva::gdi {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline Rgb rgbOf(COLORREF c) {
    return {uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)};
}
inline COLORREF colorrefOf(Rgb c) {
    return DWORD(c.r) | (DWORD(c.g) << 8) | (DWORD(c.b) << 16);
}

// The colours a surface's pixel values stand for.
class Palette {
  public:
    explicit Palette(std::vector<Rgb> colours) : colours_(std::move(colours)) {}
    // Black and white: pixel 0 is black, 1 is white.
    static const Palette& monochrome();
    // The 16 VGA colours in the order of the default 4-bit colour table.
    static const Palette& vga16();
    // 256 entries with the 20 static colours at 0..9 and 246..255 (the rest black).
    static const Palette& static256();

    size_t size() const { return colours_.size(); }
    Rgb colour(unsigned index) const { return index < colours_.size() ? colours_[index] : Rgb{}; }
    // Index of the nearest colour by squared RGB distance; the first of equals wins. For 256 entries only the
    // static colours are candidates.
    uint8_t nearest(Rgb c) const;
    // True when c is exactly one of the colours; sets index.
    bool exact(Rgb c, uint8_t& index) const;

  private:
    std::vector<Rgb> colours_;
};

struct PixelFormat {
    int planes = 1;
    int bitsPerPixel = 1;
    bool monochrome() const { return planes == 1 && bitsPerPixel == 1; }
    int bitsPerPixelTotal() const { return planes * bitsPerPixel; }
    bool operator==(const PixelFormat&) const = default;
};

// The pixel format a colour count gives: 2 colours 1x1, 16 colours 4 planes x 1 bit, 256 colours 1 x 8 bits.
PixelFormat formatForColours(int colours);
const Palette& paletteFor(PixelFormat format);

// A rectangle of device pixels, half-open: [left, right) x [top, bottom).
struct IRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const IRect&) const = default;
};
IRect intersect(const IRect& a, const IRect& b);

// A grid of pixel values, one byte per pixel: palette indexes for colour, 0 (black) or 1 (white) for mono.
class Surface {
  public:
    Surface(int width, int height, PixelFormat format);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool monochrome() const { return format_.monochrome(); }
    const Palette& palette() const { return paletteFor(format_); }
    IRect bounds() const { return {0, 0, width_, height_}; }
    // Largest pixel value plus one bit mask: 1, 15 or 255.
    uint8_t valueMask() const { return valueMask_; }

    uint8_t* row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }
    uint8_t pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, uint8_t v) { row(y)[x] = v & valueMask_; }
    void fill(uint8_t v);
    Rgb rgbAt(int x, int y) const { return palette().colour(pixel(x, y)); }

    // Bytes of GetBitmapBits: rows top first; each row holds the planes in order (plane p is bit p of each
    // pixel value), each plane row padded to a 16-bit boundary, leftmost pixel in the high bit.
    size_t bitmapBitsSize() const { return size_t(height_) * size_t(format_.planes) * planeRowBytes(); }
    size_t planeRowBytes() const { return size_t((width_ * format_.bitsPerPixel + 15) / 16) * 2; }
    // Copies up to `count` bytes out / in; returns the bytes copied. Never reads or writes past either side.
    size_t getBitmapBits(uint8_t* out, size_t count) const;
    size_t setBitmapBits(const uint8_t* in, size_t count);

    // Colour matching for pens and text: the nearest palette entry.
    uint8_t nearestIndex(COLORREF c) const;

  private:
    int width_;
    int height_;
    PixelFormat format_;
    uint8_t valueMask_;
    std::vector<uint8_t> pixels_;
};

// Writes a surface as an 8-bit RGB PNG. Returns false with `error` set on failure.
bool savePng(const Surface& surface, const std::filesystem::path& file, std::string& error);
bool savePng(const Surface& surface, const IRect& area, const std::filesystem::path& file,
             std::string& error);

}  // namespace orva::gdi

#endif
