/*
 * Draws into surfaces that hold one byte per pixel: block transfers with ternary raster
 * operations, and lines, rectangles, ellipses and polygons with binary ones. Shapes break down
 * into fillSpan and drawLine, and drawLine into plot; stretchBlit resamples its source and hands
 * the result to blit. Clipping happens at the bottom, through the target's clip rectangles and the
 * surface bounds, so callers may pass coordinates outside both. Values computed by an operation
 * are masked to the format's range before they are stored. The state carried between calls is the
 * dash position, which the caller of drawLine owns.
 */
#include "raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orva::gdi {

Pattern Pattern::solid(uint8_t value) {
    Pattern p;
    p.values.fill(value);
    return p;
}

// The clip is a union of rectangles; an empty list means that nothing is visible.
bool Target::visible(int x, int y) const {
    for (const IRect& c : clip)
        if (c.contains(x, y)) return true;
    return false;
}

uint8_t convertSource(uint8_t value, const Surface& source, const Surface& destination,
                      const SourceConversion& c) {
    // Equal formats pass the value through, so two monochrome surfaces never reach the colour
    // rules below.
    if (source.format() == destination.format()) return value;
    // A set bit takes the background colour and a clear bit the foreground colour.
    if (source.monochrome()) return value ? c.background : c.foreground;
    // Only an exact match with the source's background index becomes 1; other colours, however
    // light, become 0.
    if (destination.monochrome()) return value == c.sourceBackground ? 1 : 0;
    // Two colour formats (a 16-colour printer page and a 256-colour screen): by colour.
    return destination.palette().nearest(source.palette().colour(value));
}

namespace {

constexpr uint8_t kSrcCopy = 0xCC;

// The source rows of a blit, converted to the destination format (a private copy when source and
// destination are the same surface, so that overlapping blits read the original pixels).
class SourceReader {
  public:
    // Ends in one of three states: no source, a direct reference when formats match and the
    // surfaces differ, or a converted copy of the area. The direct case keeps a bare pointer, so
    // the source must outlive the reader.
    SourceReader(const Surface* source, const Surface& destination, const IRect& area,
                 const SourceConversion& conversion)
        : area_(area) {
        if (!source) return;
        const bool convert = source->format() != destination.format();
        if (!convert && source != &destination) {
            direct_ = source;
            return;
        }
        copy_ = std::make_unique<Surface>(area.width(), area.height(), destination.format());
        for (int y = area.top; y < area.bottom; ++y) {
            uint8_t* out = copy_->row(y - area.top);
            for (int x = area.left; x < area.right; ++x) {
                uint8_t v = 0;
                // A pixel outside the source counts as 0 and is still converted, so with a
                // monochrome source it takes the foreground colour.
                if (source->bounds().contains(x, y)) v = source->pixel(x, y);
                out[x - area.left] = convert ? convertSource(v, *source, destination, conversion) : v;
            }
        }
    }
    // Value at source coordinates; 0 outside the source.
    uint8_t at(int x, int y) const {
        if (direct_) return direct_->bounds().contains(x, y) ? direct_->pixel(x, y) : 0;
        if (!copy_ || !area_.contains(x, y)) return 0;
        return copy_->pixel(x - area_.left, y - area_.top);
    }
    // Null also when a copy is in use, which keeps blits within one surface off the memcpy path.
    const Surface* direct() const { return direct_; }
    // The source pixels [x0, x1) of row y as one run of bytes, or null when part of it lies outside.
    const uint8_t* run(int x0, int x1, int y) const {
        if (direct_) {
            if (y < 0 || y >= direct_->height() || x0 < 0 || x1 > direct_->width()) return nullptr;
            return direct_->row(y) + x0;
        }
        if (!copy_ || y < area_.top || y >= area_.bottom || x0 < area_.left || x1 > area_.right)
            return nullptr;
        return copy_->row(y - area_.top) + (x0 - area_.left);
    }

  private:
    IRect area_;
    const Surface* direct_ = nullptr;
    std::unique_ptr<Surface> copy_;
};

// The pattern row y as seen from column x0 on: entry i is the pattern value at x0 + i, for i below 8.
std::array<uint8_t, 8> patternRow(const Pattern& pattern, int x0, int y) {
    // Indexing from the start of the run lets the row loops use p[i & 7] without knowing their x
    // position.
    std::array<uint8_t, 8> row{};
    for (int i = 0; i < 8; ++i)
        row[size_t(i)] = pattern.at(x0 + i, y);
    return row;
}

// One row under a raster operation that is a single byte operation, written as a plain loop the compiler
// can vectorise. `s` is the source run (null for operations without a source). False, with nothing
// written, for every other operation; those go through the truth table.
bool applyRowFast(uint8_t rop, uint8_t* d, const uint8_t* s, const std::array<uint8_t, 8>& p, int width,
                  uint8_t mask) {
    // The mask keeps complements within the format: in a 4-bit surface, the inverse of 5 is ~5 &
    // 15 = 10.
    const auto n = size_t(width);
    switch (rop) {
        case 0x00:  // BLACKNESS
            std::memset(d, 0, n);
            return true;
        case 0xFF:  // WHITENESS
            std::memset(d, mask, n);
            return true;
        case 0x55:  // DSTINVERT
            for (size_t i = 0; i < n; ++i)
                d[i] = uint8_t(~d[i] & mask);
            return true;
        case 0xF0:  // PATCOPY
            for (size_t i = 0; i < n; ++i)
                d[i] = p[i & 7] & mask;
            return true;
        case 0x5A:  // PATINVERT
            for (size_t i = 0; i < n; ++i)
                d[i] = (d[i] ^ p[i & 7]) & mask;
            return true;
        default:
            break;
    }
    // The operations below need a source run; without one the caller has to go pixel by pixel.
    if (!s) return false;
    switch (rop) {
        case 0x66:  // SRCINVERT
            for (size_t i = 0; i < n; ++i)
                d[i] = (d[i] ^ s[i]) & mask;
            return true;
        case 0x88:  // SRCAND
            for (size_t i = 0; i < n; ++i)
                d[i] = (d[i] & s[i]) & mask;
            return true;
        case 0xEE:  // SRCPAINT
            for (size_t i = 0; i < n; ++i)
                d[i] = (d[i] | s[i]) & mask;
            return true;
        case 0x33:  // NOTSRCCOPY
            for (size_t i = 0; i < n; ++i)
                d[i] = uint8_t(~s[i] & mask);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Works through the visible pieces of the destination row by row, trying three ways in turn: a
// memory copy, a byte loop for common operations, and the truth table per pixel.
void blit(Target& target, const IRect& destination, const Surface* source, int sx, int sy,
          const Pattern* pattern, uint8_t rop, const SourceConversion& conversion) {
    Surface& dst = *target.surface;
    const IRect dest = intersect(destination, dst.bounds());
    if (dest.empty()) return;
    // An operation that needs a source but is given none runs with source value 0.
    const bool usesSource = ropUsesSource(rop) && source;
    // Taken from the unclipped rectangle, so clipping does not shift the picture: with left = -5
    // and sx = 0 the offset is 5, and destination column 0 reads source column 5.
    const int offsetX = sx - destination.left, offsetY = sy - destination.top;
    const IRect sourceArea{dest.left + offsetX, dest.top + offsetY, dest.right + offsetX,
                           dest.bottom + offsetY};
    SourceReader reader(usesSource ? source : nullptr, dst, sourceArea, conversion);
    const Pattern solidBlack = Pattern::solid(0);
    // A missing pattern acts as value 0 in the operation.
    const Pattern& pat = pattern ? *pattern : solidBlack;
    const uint8_t mask = dst.valueMask();

    target.forEachPiece(dest, [&](const IRect& piece) {
        for (int y = piece.top; y < piece.bottom; ++y) {
            uint8_t* d = dst.row(y);
            const int syRow = y + offsetY;
            // Straight copies of same-format, in-bounds rows are plain memory moves.
            if (rop == kSrcCopy && reader.direct() && syRow >= 0 && syRow < reader.direct()->height() &&
                piece.left + offsetX >= 0 && piece.right + offsetX <= reader.direct()->width()) {
                std::memcpy(d + piece.left, reader.direct()->row(syRow) + piece.left + offsetX,
                            size_t(piece.width()));
                continue;
            }
            // A transparent cell of the pattern leaves its pixel alone whatever the operation.
            if (!pattern || pattern->transparent == 0) {
                const uint8_t* s =
                    usesSource ? reader.run(piece.left + offsetX, piece.right + offsetX, syRow) : nullptr;
                // A run is null when part of the row lies outside the source; the pixel loop below
                // then reads 0 for the missing pixels.
                const bool sourceReady = !usesSource || s;
                if (sourceReady &&
                    applyRowFast(rop, d + piece.left, s, patternRow(pat, piece.left, y), piece.width(), mask))
                    continue;
            }
            for (int x = piece.left; x < piece.right; ++x) {
                if (pattern && pat.transparentAt(x, y)) continue;
                uint8_t s = usesSource ? reader.at(x + offsetX, syRow) : 0;
                d[x] = applyRop3(rop, pat.at(x, y), s, d[x]) & mask;
            }
        }
    });
}

// Normalises negative extents, resamples the source to the destination size and leaves clipping
// and the raster operation to blit. A zero extent draws nothing.
void stretchBlit(Target& target, int dx, int dy, int dw, int dh, const Surface& source, int sx, int sy,
                 int sw, int sh, const Pattern* pattern, uint8_t rop, StretchMode mode,
                 const SourceConversion& conversion) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    // Mirroring: a negative extent on one side flips that axis.
    const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
    if (dw < 0) {
        // A negative extent runs back from the start pixel, which is included: dx = 10 with dw =
        // -4 covers 10, 9, 8 and 7, so the box becomes dx = 7, dw = 4.
        dx += dw + 1;
        dw = -dw;
    }
    if (dh < 0) {
        dy += dh + 1;
        dh = -dh;
    }
    if (sw < 0) {
        sx += sw + 1;
        sw = -sw;
    }
    if (sh < 0) {
        sy += sh + 1;
        sh = -sh;
    }
    // Resample into a surface of the destination format and of the destination size, then blit it.
    Surface scaled(dw, dh, target.surface->format());
    const bool convert = source.format() != target.surface->format();
    // Converts before merging, so the merge below works on destination values.
    auto sample = [&](int x, int y) -> uint8_t {
        uint8_t v = source.bounds().contains(x, y) ? source.pixel(x, y) : 0;
        return convert ? convertSource(v, source, *target.surface, conversion) : v;
    };
    // Combines source pixels that fall on one destination pixel. In monochrome, AND lets a single
    // black pixel win and OR a single white one.
    auto merge = [&](uint8_t a, uint8_t b) -> uint8_t {
        switch (mode) {
            case StretchMode::BlackOnWhite:
                return a & b;
            case StretchMode::WhiteOnBlack:
                return a | b;
            default:
                return a;
        }
    };
    for (int y = 0; y < dh; ++y) {
        const int ty = flipY ? dh - 1 - y : y;
        // Each destination row covers the source rows [y0, y1). Shrinking 10 rows to 4 gives 0-2,
        // 2-5, 5-7 and 7-10, without gaps or overlap. When enlarging, the range could be empty,
        // and max widens it to one row. The 64-bit product avoids overflow.
        const int y0 = int(int64_t(ty) * sh / dh), y1 = std::max(y0 + 1, int(int64_t(ty + 1) * sh / dh));
        uint8_t* out = scaled.row(y);
        for (int x = 0; x < dw; ++x) {
            const int tx = flipX ? dw - 1 - x : x;
            const int x0 = int(int64_t(tx) * sw / dw), x1 = std::max(x0 + 1, int(int64_t(tx + 1) * sw / dw));
            uint8_t v = sample(sx + x0, sy + y0);
            // The first pixel is merged again here, which changes nothing, as a & a and a | a are
            // both a. ColorOnColor keeps just that first pixel.
            if (mode != StretchMode::ColorOnColor)
                for (int yy = y0; yy < y1; ++yy)
                    for (int xx = x0; xx < x1; ++xx)
                        v = merge(v, sample(sx + xx, sy + yy));
            out[x] = v;
        }
    }
    // The scaled surface already has the destination format, so blit does not convert a second
    // time.
    blit(target, {dx, dy, dx + dw, dy + dh}, &scaled, 0, 0, pattern, rop, conversion);
}

namespace {

// Dash patterns of the styled pens, in pixels: on, off, on, off...
struct DashPattern {
    int runs[6];
    int count;
};
// Null means a continuous line, which covers the solid style and any style not listed.
const DashPattern* dashesOf(int style) {
    static const DashPattern dash{{18, 6}, 2}, dot{{3, 3}, 2}, dashDot{{9, 6, 3, 6}, 4},
        dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (style) {
        case 1:
            return &dash;
        case 2:
            return &dot;
        case 3:
            return &dashDot;
        case 4:
            return &dashDotDot;
        default:
            return nullptr;
    }
}

// Whether step `n` of a styled line is drawn in the pen colour.
bool dashOn(const DashPattern& d, int n) {
    int period = 0;
    for (int i = 0; i < d.count; ++i)
        period += d.runs[i];
    // For dash-dot the period is 9 + 6 + 3 + 6 = 24. Step 40 becomes 16, passes the runs of 9 and
    // 6, and lands at 1 in the run of 3; its index 2 is even, so the pen draws.
    n %= period;
    for (int i = 0; i < d.count; ++i) {
        if (n < d.runs[i]) return i % 2 == 0;
        n -= d.runs[i];
    }
    return true;
}

// Checks bounds and clip for every pixel, which is what allows lines to leave the surface.
void plot(Target& target, int x, int y, uint8_t value, int rop2) {
    Surface& s = *target.surface;
    if (!s.bounds().contains(x, y) || !target.visible(x, y)) return;
    uint8_t* p = s.row(y) + x;
    *p = applyRop2(rop2, value, *p) & s.valueMask();
}

void plotWide(Target& target, int x, int y, uint8_t value, int rop2, int width) {
    if (width <= 1) return plot(target, x, y, value, rop2);
    // An odd width is centred on the point; an even one reaches one pixel further left and up:
    // width 4 covers x - 2 to x + 1.
    const int half = width / 2;
    for (int yy = y - half; yy < y - half + width; ++yy)
        for (int xx = x - half; xx < x - half + width; ++xx)
            plot(target, xx, yy, value, rop2);
}

}  // namespace

// Bresenham's algorithm. The end point is left out, so connected lines do not draw their shared
// point twice and a line of zero length draws nothing. styleStep is read and advanced, which
// continues the dashes from one line into the next.
void drawLine(Target& target, int x0, int y0, int x1, int y1, const PenRaster& pen, int& styleStep) {
    if (pen.style == 5) return;  // PS_NULL
    // Dashes apply to pens up to one pixel wide; wider pens draw a continuous line.
    const DashPattern* dashes = pen.width <= 1 ? dashesOf(pen.style) : nullptr;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    // dy is negative, so err weighs both axes. From 0,0 to 3,1 it starts at 2, and the pixels
    // drawn are 0,0 then 1,0 then 2,1.
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        if (!dashes || dashOn(*dashes, styleStep))
            plotWide(target, x, y, pen.value, pen.rop2, pen.width);
        else if (pen.opaqueGaps)
            plot(target, x, y, pen.bkValue, pen.rop2);
        // Counts gaps and clipped pixels too, so clipping does not shift the dashes.
        ++styleStep;
        // Both tests use this saved value; when both hold, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y += stepY;
        }
    }
}

// The span is half open: x1 is not painted. Transparent pattern cells keep their pixel.
void fillSpan(Target& target, int y, int x0, int x1, const Pattern& pattern, int rop2) {
    Surface& s = *target.surface;
    target.forEachPiece({x0, y, x1, y + 1}, [&](const IRect& piece) {
        const IRect r = intersect(piece, s.bounds());
        if (r.empty()) return;
        uint8_t* row = s.row(y);
        for (int x = r.left; x < r.right; ++x) {
            if (pattern.transparentAt(x, y)) continue;
            row[x] = applyRop2(rop2, pattern.at(x, y), row[x]) & s.valueMask();
        }
    });
}

// The box excludes its right and bottom edge. The brush fills what the border leaves free, so
// interior and border do not mix under operations that combine with the destination.
void drawRectangle(Target& target, const IRect& box, const PenRaster* pen, const Pattern* brush, int rop2) {
    if (box.empty()) return;
    const bool hasPen = pen && pen->style != 5;
    const int w = hasPen ? std::max(pen->width, 1) : 0;
    if (brush) {
        for (int y = box.top + w; y < box.bottom - w; ++y)
            fillSpan(target, y, box.left + w, box.right - w, *brush, rop2);
    }
    if (!hasPen) return;
    if (w == 1) {
        // One counter for the four sides carries the dashes round the corners. Each side omits its
        // last point, which the next side draws: a 4 x 3 box gets 3 + 2 + 3 + 2 = 10 pixels.
        int step = 0;
        const int r = box.right - 1, b = box.bottom - 1;
        drawLine(target, box.left, box.top, r, box.top, *pen, step);
        drawLine(target, r, box.top, r, b, *pen, step);
        drawLine(target, r, b, box.left, b, *pen, step);
        drawLine(target, box.left, b, box.left, box.top, *pen, step);
        if (r == box.left || b == box.top) {  // a one-pixel-wide box: the lines left out their last point
            Pattern p = Pattern::solid(pen->value);
            fillSpan(target, b, box.left, box.right, p, pen->rop2);
        }
        return;
    }
    // Wide pens draw solid bands inside the box.
    Pattern p = Pattern::solid(pen->value);
    for (int y = box.top; y < box.bottom; ++y) {
        if (y < box.top + w || y >= box.bottom - w) {
            fillSpan(target, y, box.left, box.right, p, pen->rop2);
        } else {
            fillSpan(target, y, box.left, std::min(box.left + w, box.right), p, pen->rop2);
            // The max keeps the side bands apart in a narrow box: with width 5 and pen 3 the left
            // band covers 0 to 2 and the right one 3 to 4.
            fillSpan(target, y, std::max(box.right - w, box.left + w), box.right, p, pen->rop2);
        }
    }
}

// Returns one span per row of the box, from the top, with both ends included. First greater than
// second marks an empty row.
std::vector<std::pair<int, int>> ellipseSpans(const IRect& box) {
    std::vector<std::pair<int, int>> spans;
    if (box.empty()) return spans;
    // The centre is given in pixel positions: columns 0 to 3 have it at 1.5, while the half axis
    // is 2.
    const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    const double a = box.width() / 2.0, b = box.height() / 2.0;
    for (int y = box.top; y < box.bottom; ++y) {
        // A pixel is inside when its centre is inside the ellipse that touches the box's edges.
        const double dy = (y - cy) / b;
        const double t = 1.0 - dy * dy;
        if (t <= 0) {
            spans.emplace_back(1, 0);
            continue;
        }
        const double half = a * std::sqrt(t);
        // The small tolerance keeps pixels that rounding would put just outside the edge. In a 4 x
        // 4 box, row 0 has half = 1.32 and spans 1 to 2; row 1 has 1.94 and spans 0 to 3.
        int x0 = int(std::ceil(cx - half - 1e-9)), x1 = int(std::floor(cx + half + 1e-9));
        x0 = std::max(x0, box.left);
        x1 = std::min(x1, box.right - 1);
        if (x0 > x1) {  // a thin row still shows its centre pixel
            x0 = int(std::floor(cx));
            x1 = int(std::ceil(cx));
        }
        spans.emplace_back(x0, x1);
    }
    return spans;
}

// Splits each row into an inner span for the brush and the rest for the pen, so they do not
// overlap. The pen style matters only for null pens; others draw solid.
void drawEllipse(Target& target, const IRect& box, const PenRaster* pen, const Pattern* brush, int rop2) {
    auto outer = ellipseSpans(box);
    if (outer.empty()) return;
    const bool hasPen = pen && pen->style != 5;
    const int w = hasPen ? std::max(pen->width, 1) : 0;
    // The interior is the shape eroded by the pen width: a pixel stays when its neighbours are inside.
    auto inner = outer;
    for (int pass = 0; pass < w; ++pass) {
        // A pass must read the rows as the previous pass left them, hence the copy.
        auto prev = inner;
        for (size_t i = 0; i < inner.size(); ++i) {
            if (i == 0 || i + 1 == inner.size()) {
                inner[i] = {1, 0};
                continue;
            }
            // In a 4 x 4 box, row 1 spans 0 to 3 and the row above 1 to 2, so one pass leaves 1 to
            // 2. An empty neighbour {1, 0} makes this row empty at any coordinates, since first is
            // then at least 1 and second at most 0.
            inner[i].first = std::max({prev[i].first + 1, prev[i - 1].first, prev[i + 1].first});
            inner[i].second = std::min({prev[i].second - 1, prev[i - 1].second, prev[i + 1].second});
        }
    }
    for (size_t i = 0; i < outer.size(); ++i) {
        const int y = box.top + int(i);
        const auto [o0, o1] = outer[i];
        const auto [i0, i1] = inner[i];
        if (brush && i0 <= i1) fillSpan(target, y, i0, i1 + 1, *brush, rop2);
        if (!hasPen || o0 > o1) continue;
        Pattern p = Pattern::solid(pen->value);
        // Where nothing is left inside, the pen takes the whole row.
        if (i0 > i1) {
            fillSpan(target, y, o0, o1 + 1, p, pen->rop2);
        } else {
            fillSpan(target, y, o0, i0, p, pen->rop2);
            fillSpan(target, y, i1 + 1, o1 + 1, p, pen->rop2);
        }
    }
}

// Fills by scan lines first and then draws the outline over the fill. The last point is joined to
// the first, so callers need not repeat it.
void drawPolygon(Target& target, const std::vector<std::pair<int, int>>& points, bool winding,
                 const PenRaster* pen, const Pattern* brush, int rop2) {
    if (points.size() < 2) return;
    if (brush && points.size() >= 3) {
        int top = points[0].second, bottom = points[0].second;
        for (const auto& p : points)
            top = std::min(top, p.second), bottom = std::max(bottom, p.second);
        for (int y = top; y < bottom; ++y) {
            // Sampling at the pixel centre means that a line never passes exactly through a
            // vertex, as vertices have whole coordinates.
            const double cy = y + 0.5;
            std::vector<std::pair<double, int>> crossings;  // x, direction
            for (size_t i = 0; i < points.size(); ++i) {
                const auto [x0, y0] = points[i];
                const auto [x1, y1] = points[(i + 1) % points.size()];
                // Horizontal edges have no crossing and would divide by zero below.
                if (y0 == y1 || cy < std::min(y0, y1) || cy >= std::max(y0, y1)) continue;
                crossings.emplace_back(x0 + (cy - y0) * double(x1 - x0) / double(y1 - y0), y1 > y0 ? 1 : -1);
            }
            std::sort(crossings.begin(), crossings.end());
            int count = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                count += crossings[i].second;
                // Winding sums edge directions, alternate counts crossings. For two nested squares
                // drawn the same way round the sum runs 1, 2, 1 and the middle is filled;
                // alternate leaves it open.
                const bool inside = winding ? count != 0 : (i % 2) == 0;
                if (!inside) continue;
                // Selects pixels whose centre is at or right of the crossing: 2.0 gives 2, while
                // 2.6 gives 3, since centre 2.5 lies left of it. Neighbouring spans round a shared
                // crossing alike and so do not overlap.
                const int from = int(std::ceil(crossings[i].first - 0.5)),
                          to = int(std::ceil(crossings[i + 1].first - 0.5));
                fillSpan(target, y, from, to, *brush, rop2);
            }
        }
    }
    if (!pen || pen->style == 5) return;
    // Shared by the edges, so the dashes run on through the corners.
    int step = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [x0, y0] = points[i];
        const auto [x1, y1] = points[(i + 1) % points.size()];
        drawLine(target, x0, y0, x1, y1, *pen, step);
    }
}

}  // namespace orva::gdi
