// The raster operations and drawing primitives: ternary and binary raster operations, brush patterns, blits
// with colour conversion and stretching, lines with end points excluded, rectangles and ellipses. Everything
// works in device pixels on a Surface, clipped to a list of rectangles.
#ifndef ORVA_GDI_RASTER_H
#define ORVA_GDI_RASTER_H

#include <array>
#include <cstdint>
#include <vector>

#include "surface.h"

namespace orva::gdi {

// Result of the ternary operation `rop` (the index byte of a raster operation code) on pattern, source and
// destination values, bit by bit: bit (p<<2 | s<<1 | d) of rop is the result for those input bits.
inline uint8_t applyRop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
    uint8_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((rop >> i) & 1)) continue;
        uint8_t pm = (i & 4) ? p : uint8_t(~p);
        uint8_t sm = (i & 2) ? s : uint8_t(~s);
        uint8_t dm = (i & 1) ? d : uint8_t(~d);
        result |= uint8_t(pm & sm & dm);
    }
    return result;
}

// Binary raster operation of pens (R2_BLACK 1 .. R2_WHITE 16): bit (p<<1 | d) of (code - 1) is the result.
inline uint8_t applyRop2(int code, uint8_t p, uint8_t d) {
    uint8_t table = uint8_t((code - 1) & 15);
    uint8_t result = 0;
    for (int i = 0; i < 4; ++i) {
        if (!((table >> i) & 1)) continue;
        uint8_t pm = (i & 2) ? p : uint8_t(~p);
        uint8_t dm = (i & 1) ? d : uint8_t(~d);
        result |= uint8_t(pm & dm);
    }
    return result;
}

inline bool ropUsesSource(uint8_t rop) {
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}
inline bool ropUsesPattern(uint8_t rop) {
    return ((rop >> 4) & 0x0F) != (rop & 0x0F);
}

// An 8 x 8 brush pattern realised for one surface format. Cells marked transparent are left alone (the gaps
// of a hatched brush in transparent background mode).
struct Pattern {
    std::array<uint8_t, 64> values{};
    uint64_t transparent = 0;
    // Device coordinate that pattern cell (0, 0) falls on.
    int originX = 0;
    int originY = 0;

    int cell(int x, int y) const { return ((y - originY) & 7) * 8 + ((x - originX) & 7); }
    uint8_t at(int x, int y) const { return values[size_t(cell(x, y))]; }
    bool transparentAt(int x, int y) const { return (transparent >> cell(x, y)) & 1; }
    static Pattern solid(uint8_t value);
};

// The pixels a drawing call may touch: a surface and clip rectangles in its device coordinates.
struct Target {
    Surface* surface = nullptr;
    std::vector<IRect> clip;

    bool visible(int x, int y) const;
    // Calls f(rect) for each clip rectangle's intersection with r.
    template <class F>
    void forEachPiece(const IRect& r, F&& f) const {
        for (const IRect& c : clip) {
            IRect piece = intersect(r, c);
            if (!piece.empty()) f(piece);
        }
    }
};

// How source pixels become destination pixels when the formats differ.
struct SourceConversion {
    // Mono source on a colour destination: 0 bits become `foreground`, 1 bits `background`.
    uint8_t foreground = 0;
    uint8_t background = 15;
    // Colour source on a mono destination: pixels equal to `sourceBackground` become 1, others 0.
    uint8_t sourceBackground = 15;
};
// Between two colour formats, values go by their colours (nearest entry).

// Converts one source value for the destination format.
uint8_t convertSource(uint8_t value, const Surface& source, const Surface& destination,
                      const SourceConversion& c);

// Pattern/source/destination operation over a rectangle. `source` may be null when rop ignores it;
// (sx, sy) is the source pixel for the rectangle's top-left corner. Pixels outside the source read as 0.
void blit(Target& target, const IRect& destination, const Surface* source, int sx, int sy,
          const Pattern* pattern, uint8_t rop, const SourceConversion& conversion);

enum class StretchMode { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3 };

// Stretches source rectangle (sx, sy, sw, sh) onto destination (dx, dy, dw, dh); a negative width or height
// on either side mirrors. When shrinking, BlackOnWhite ANDs the merged pixels, WhiteOnBlack ORs them,
// ColorOnColor keeps one.
void stretchBlit(Target& target, int dx, int dy, int dw, int dh, const Surface& source, int sx, int sy,
                 int sw, int sh, const Pattern* pattern, uint8_t rop, StretchMode mode,
                 const SourceConversion& conversion);

// A pen as the raster engine draws it.
struct PenRaster {
    uint8_t value = 0;
    int rop2 = 13;  // R2_COPYPEN
    int style = 0;  // PS_SOLID .. PS_NULL, PS_INSIDEFRAME
    int width = 1;
    bool opaqueGaps = false;  // background mode OPAQUE: style gaps are drawn in bkValue
    uint8_t bkValue = 15;
};

// Draws a line from (x0, y0) towards (x1, y1), leaving out the end point. `styleStep` carries the position
// in the dash pattern from one segment to the next.
void drawLine(Target& target, int x0, int y0, int x1, int y1, const PenRaster& pen, int& styleStep);

// Fills a horizontal run [x0, x1) of row y: destination = rop2(pattern, destination).
void fillSpan(Target& target, int y, int x0, int x1, const Pattern& pattern, int rop2);

// Rectangle [left, right) x [top, bottom): border of the pen (inside the box), interior of the brush.
void drawRectangle(Target& target, const IRect& box, const PenRaster* pen, const Pattern* brush, int rop2);

// Ellipse inscribed in [left, right) x [top, bottom).
void drawEllipse(Target& target, const IRect& box, const PenRaster* pen, const Pattern* brush, int rop2);

// Polygon interior: pixels whose centres are inside, by the even-odd rule (alternate) or by non-zero
// winding; the outline is drawn with the pen through every vertex and back to the first.
void drawPolygon(Target& target, const std::vector<std::pair<int, int>>& points, bool winding,
                 const PenRaster* pen, const Pattern* brush, int rop2);

// Pixels of an inscribed ellipse, row by row: for row top + i, [spans[i].first, spans[i].second] inclusive
// (first > second for an empty row).
std::vector<std::pair<int, int>> ellipseSpans(const IRect& box);

}  // namespace orva::gdi

#endif
