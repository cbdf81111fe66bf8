/*
 * Turns a brush into an 8 x 8 Pattern of palette indices for a surface format. Cells are stored
 * row by row, cell (x, y) at y * 8 + x, and hatches also mark the cells to leave untouched in a
 * 64-bit mask. Colours are matched against the palette of the target format, so a pattern has to
 * be made again for a surface of another format.
 */
#include "brush_pattern.h"

#include <algorithm>
#include <cmath>

namespace orva::gdi {

namespace {

// 8 x 8 ordered dither thresholds 0..63.
constexpr uint8_t kBayer[64] = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21,
};

// The hatch lines as 8 rows of 8 bits, leftmost pixel in the high bit.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal, top-left to bottom-right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

}  // namespace

Pattern realiseSolid(COLORREF colour, PixelFormat format) {
    const Palette& palette = paletteFor(format);
    const Rgb c = rgbOf(colour);
    uint8_t index = 0;
    if (palette.exact(c, index)) return Pattern::solid(index);
    // Best pair (a, b) and mix t: the colour a + t (b - a) nearest to c.
    double bestError = 1e18, bestLength = 1e18, bestT = 0;
    // Starting both ends at the nearest entry with a mix of 0 leaves a plain nearest colour should
    // no pair qualify.
    uint8_t bestA = palette.nearest(c), bestB = bestA;
    for (unsigned a = 0; a < palette.size(); ++a) {
        for (unsigned b = a + 1; b < palette.size(); ++b) {
            const Rgb ca = palette.colour(a), cb = palette.colour(b);
            // In a 256-colour palette only entries 0..9 and 246..255 are mixed, which leaves 190
            // pairs to try instead of 32640.
            if (palette.size() == 256 && ((a >= 10 && a < 246) || (b >= 10 && b < 246))) continue;
            const double vr = cb.r - ca.r, vg = cb.g - ca.g, vb = cb.b - ca.b;
            const double len = vr * vr + vg * vg + vb * vb;
            // Two entries of the same colour span no line, and the division below would be by
            // zero.
            if (len == 0) continue;
            // Projects the wanted colour on the line from a to b. For grey 64 between black and
            // white, t is 64 / 255, about 0.251; the clamp keeps the mix between the two colours.
            double t = ((c.r - ca.r) * vr + (c.g - ca.g) * vg + (c.b - ca.b) * vb) / len;
            t = std::clamp(t, 0.0, 1.0);
            const double er = ca.r + t * vr - c.r, eg = ca.g + t * vg - c.g, eb = ca.b + t * vb - c.b;
            const double error = er * er + eg * eg + eb * eb;
            // Equal errors: the closer pair dithers more finely.
            if (error < bestError - 1e-9 || (error < bestError + 1e-9 && len < bestLength)) {
                bestError = error;
                bestLength = len;
                bestT = t;
                bestA = uint8_t(a);
                bestB = uint8_t(b);
            }
        }
    }
    Pattern p;
    // The number of cells that take colour b: 0.251 * 64 rounds to 16, so 16 of the 64 cells do. 0
    // gives only a, 64 only b.
    const int share = int(std::lround(bestT * 64));
    for (int i = 0; i < 64; ++i)
        p.values[size_t(i)] = kBayer[i] < share ? bestB : bestA;
    return p;
}

Pattern realiseHatch(int hatchStyle, COLORREF colour, COLORREF background, bool opaque, PixelFormat format) {
    const Palette& palette = paletteFor(format);
    const uint8_t fg = palette.nearest(rgbOf(colour)), bg = palette.nearest(rgbOf(background));
    // A style outside 0..5 falls back to the horizontal hatch.
    const uint8_t* rows = kHatches[hatchStyle >= 0 && hatchStyle < 6 ? hatchStyle : 0];
    Pattern p;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool line = (rows[y] >> (7 - x)) & 1;
            const int i = y * 8 + x;
            p.values[size_t(i)] = line ? fg : bg;
            // The cell number runs to 63, so the shift must be done in 64 bits. The background
            // index is stored in a gap even when the gap is transparent.
            if (!line && !opaque) p.transparent |= uint64_t(1) << i;
        }
    }
    return p;
}

Pattern realiseBitmap(const Surface& bitmap, PixelFormat format, COLORREF text, COLORREF background) {
    Pattern p;
    // An empty bitmap returns the default pattern; the remainders below would otherwise divide by
    // zero.
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return p;
    const Palette& palette = paletteFor(format);
    // Gives convertSource a destination of the wanted format, since no real surface is at hand
    // here.
    Surface probe(1, 1, format);
    SourceConversion conversion;
    conversion.foreground = palette.nearest(rgbOf(text));
    conversion.background = palette.nearest(rgbOf(background));
    // An index in the bitmap's own palette, unlike the two above, which index the palette of the
    // target format.
    conversion.sourceBackground = bitmap.palette().nearest(rgbOf(background));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The remainder repeats a small bitmap: one 3 pixels wide supplies columns 0 1 2 0 1 2
            // 0 1.
            const uint8_t v = bitmap.pixel(x % bitmap.width(), y % bitmap.height());
            p.values[size_t(y * 8 + x)] = convertSource(v, bitmap, probe, conversion);
        }
    }
    return p;
}

}  // namespace orva::gdi
