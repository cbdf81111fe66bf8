// Drawing functions: lines, shapes, rectangles, regions, blits and pixels.
#include <algorithm>
#include <vector>

#include "gdi_state.h"

using namespace orva::gdi;

namespace {

// Draws on the surface selected in a device context. Each call turns its handle into a Bound, maps
// logical coordinates with the DC's transform, adds the DC's origin to get surface positions, and
// hands a Target to the shared line, shape or blit routines. Pens, brushes, modes and the current
// position live in the DC, so results depend on earlier calls on the same handle. Fills go through
// patternFill, and BitBlt is a thin layer over StretchBlt.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

// Offers two levels of success: `dc` is set once the handle is valid, while the bool conversion
// also demands a surface. Functions that only touch DC state test `dc`; those that reach pixels
// must test the whole object first.
struct Bound {
    GdiState* gdi = nullptr;
    Dc* dc = nullptr;
    explicit operator bool() const { return dc && dc->surface; }
};

Bound bind(HDC h) {
    Bound b;
    b.gdi = gdiState();
    if (b.gdi) b.dc = b.gdi->dc(h);
    return b;
}

// A logical rectangle on the surface without normalising: inverted rectangles are empty.
IRect deviceRectAsIs(const Dc& dc, const RECT& r) {
    // Both corners are mapped separately and keep their order, so left can end up greater than
    // right, and callers may test empty() on the result.
    const POINT a = toDevice(dc, r.left, r.top), b = toDevice(dc, r.right, r.bottom);
    return IRect{a.x + dc.originX, a.y + dc.originY, b.x + dc.originX, b.y + dc.originY};
}

// Needs a bound DC with a surface. `pattern` may be null only when the raster operation ignores
// it, as 0x55 does.
void patternFill(Bound& b, const IRect& r, const Pattern* pattern, uint8_t rop) {
    Target t = targetOf(*b.dc);
    blit(t, r, nullptr, 0, 0, pattern, rop, {});
}

uint8_t ropIndex(DWORD rop) {
    // The operation's index is in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
    return uint8_t((rop >> 16) & 0xFF);
}

}  // namespace

// ---- Lines ----

WINAPI_EXPORT DWORD WINAPI MoveTo(HDC hdc, int x, int y) {
    Bound b = bind(hdc);
    if (!b.dc) return 0;
    // The old position is packed with x in the low word and y in the high word, as 16-bit halves.
    const DWORD previous = DWORD(MAKELONG(b.dc->a.position.x, b.dc->a.position.y));
    // Coordinates are cut to 16 bits so that the stored position always fits the packed result;
    // 40000 becomes -25536.
    b.dc->a.position = POINT{int16_t(x), int16_t(y)};
    // Restarts the pen's dash pattern. LineTo doesn't do this itself, so joined segments share one
    // step.
    b.dc->styleStep = 0;
    return previous;
}

WINAPI_EXPORT DWORD WINAPI GetCurrentPosition(HDC hdc) {
    Bound b = bind(hdc);
    // A position of (0, 0) also yields 0, so callers can't tell it from a bad handle.
    return b.dc ? DWORD(MAKELONG(b.dc->a.position.x, b.dc->a.position.y)) : 0;
}

WINAPI_EXPORT BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    Bound b = bind(hdc);
    if (!b.dc) return FALSE;
    Dc& dc = *b.dc;
    if (dc.surface) {
        if (auto pen = penOf(*b.gdi, dc)) {
            const POINT from = toDevice(dc, dc.a.position.x, dc.a.position.y), to = toDevice(dc, x, y);
            Target t = targetOf(dc);
            drawLine(t, from.x + dc.originX, from.y + dc.originY, to.x + dc.originX, to.y + dc.originY, *pen,
                     dc.styleStep);
        }
    }
    // The position moves even when nothing was drawn for lack of a pen or surface, so later lines
    // start from the right place.
    dc.a.position = POINT{int16_t(x), int16_t(y)};
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
    Bound b = bind(hdc);
    // Fewer than two points make no line, and the check also keeps points[0] from being read out
    // of an empty array.
    if (!b.dc || !points || count < 2) return FALSE;
    // The current position is neither used nor changed.
    const POINT saved = b.dc->a.position;
    MoveTo(hdc, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(hdc, points[i].x, points[i].y);
    // Restores only the position; the dash step stays where the last segment left it.
    b.dc->a.position = saved;
    return TRUE;
}

// ---- Shapes ----

namespace {

// Shared frame for Rectangle and Ellipse: `draw` gets the surface box, the pen, the brush and the
// DC's mix mode. A missing pen or brush arrives as a null pointer.
template <class Draw>
BOOL shape(HDC hdc, int left, int top, int right, int bottom, Draw draw) {
    Bound b = bind(hdc);
    if (!b.dc) return FALSE;
    // A valid DC without a surface counts as success with nothing to draw, unlike FillRect, which
    // reports failure.
    if (!b) return TRUE;
    Dc& dc = *b.dc;
    const IRect box = deviceRect(dc, left, top, right, bottom);
    const auto pen = penOf(*b.gdi, dc);
    const auto brush = brushPattern(*b.gdi, dc, dc.a.brush);
    Target t = targetOf(dc);
    // The pointers refer to the local pen and brush, so `draw` mustn't keep them after it returns.
    draw(t, box, pen ? &*pen : nullptr, brush ? &*brush : nullptr, dc.a.rop2);
    return TRUE;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return shape(hdc, left, top, right, bottom, drawRectangle);
}

WINAPI_EXPORT BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return shape(hdc, left, top, right, bottom, drawEllipse);
}

WINAPI_EXPORT BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count) {
    Bound b = bind(hdc);
    if (!b.dc || !points || count < 2) return FALSE;
    if (!b) return TRUE;
    Dc& dc = *b.dc;
    std::vector<std::pair<int, int>> device;
    for (int i = 0; i < count; ++i) {
        const POINT p = toDevice(dc, points[i].x, points[i].y);
        // Vertices are moved to surface coordinates before drawing, since drawPolygon knows
        // nothing of the DC's mapping.
        device.emplace_back(p.x + dc.originX, p.y + dc.originY);
    }
    const auto pen = penOf(*b.gdi, dc);
    const auto brush = brushPattern(*b.gdi, dc, dc.a.brush);
    Target t = targetOf(dc);
    drawPolygon(t, device, dc.a.polyFillMode == WINDING, pen ? &*pen : nullptr, brush ? &*brush : nullptr,
                dc.a.rop2);
    return TRUE;
}

WINAPI_EXPORT int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    Bound b = bind(hdc);
    // Both valid modes are nonzero, so a return of 0 clearly means failure and the stored mode is
    // unchanged.
    if (!b.dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    const int previous = b.dc->a.polyFillMode;
    b.dc->a.polyFillMode = mode;
    return previous;
}

WINAPI_EXPORT int WINAPI GetPolyFillMode(HDC hdc) {
    Bound b = bind(hdc);
    return b.dc ? b.dc->a.polyFillMode : 0;
}

// ---- Rectangles with a brush ----

WINAPI_EXPORT int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Bound b = bind(hdc);
    if (!b || !rect) return FALSE;
    const auto pattern = brushPattern(*b.gdi, *b.dc, brush);
    if (!pattern) return FALSE;
    // 0xF0 copies the pattern and ignores what was there before.
    patternFill(b, deviceRectAsIs(*b.dc, *rect), &*pattern, 0xF0);
    return TRUE;
}

WINAPI_EXPORT int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Bound b = bind(hdc);
    if (!b || !rect) return FALSE;
    const auto pattern = brushPattern(*b.gdi, *b.dc, brush);
    if (!pattern) return FALSE;
    const IRect r = deviceRectAsIs(*b.dc, *rect);
    // The side strips leave out the top and bottom rows, which already cover the corners: a 10 by
    // 5 frame has two rows of 10 pixels and two sides of 3.
    if (r.empty()) return TRUE;
    // One device pixel wide, inside the rectangle.
    for (const IRect& edge :
         {IRect{r.left, r.top, r.right, r.top + 1}, IRect{r.left, r.bottom - 1, r.right, r.bottom},
          IRect{r.left, r.top + 1, r.left + 1, r.bottom - 1},
          IRect{r.right - 1, r.top + 1, r.right, r.bottom - 1}})
        patternFill(b, edge, &*pattern, 0xF0);
    return TRUE;
}

WINAPI_EXPORT void WINAPI InvertRect(HDC hdc, const RECT* rect) {
    Bound b = bind(hdc);
    if (!b || !rect) return;
    // 0x55 inverts the destination and uses no pattern, so no brush is needed.
    patternFill(b, deviceRectAsIs(*b.dc, *rect), nullptr, 0x55);
}

WINAPI_EXPORT void WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
    Bound b = bind(hdc);
    if (!b || !rect) return;
    const IRect r = deviceRectAsIs(*b.dc, *rect);
    if (r.empty()) return;
    Target t = targetOf(*b.dc);
    Surface& s = *t.surface;
    // Every other pixel of the frame, by screen position, inverted: drawing it twice restores the pixels.
    auto invert = [&](int x, int y) {
        // Pixels are written directly here instead of through blit, so surface bounds and clipping
        // have to be tested by hand.
        if (((x + y) & 1) || !s.bounds().contains(x, y) || !t.visible(x, y)) return;
        s.setPixel(x, y, uint8_t(~s.pixel(x, y)));
    };
    for (int x = r.left; x < r.right; ++x) {
        invert(x, r.top);
        // In a frame one pixel high both edges are the same row, and inverting it twice would make
        // it vanish. The vertical loop guards a one-pixel width likewise.
        if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
    }
    // Starts below the top row and stops above the bottom one, because the corners were handled
    // above and a second pass would undo them.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        invert(r.left, y);
        if (r.right - 1 != r.left) invert(r.right - 1, y);
    }
}

// ---- Regions ----

namespace {

// The caller looks up the brush and passes the result; `needPattern` turns a missing one into
// failure, while inverting goes ahead without. Inversion relies on the region's pieces not
// overlapping, as a pixel covered twice would flip back.
BOOL regionFill(HDC hdc, HRGN region, const Pattern* pattern, uint8_t rop, bool needPattern) {
    Bound b = bind(hdc);
    if (!b) return FALSE;
    RegionData* r = b.gdi->get<RegionData>(region);
    if (!r || (needPattern && !pattern)) return FALSE;
    // Region coordinates are logical.
    for (const IRect& piece : r->region.rects())
        patternFill(b, deviceRect(*b.dc, piece.left, piece.top, piece.right, piece.bottom), pattern, rop);
    return TRUE;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
    // The DC is bound here because the brush lookup needs it; regionFill then binds the handle
    // again for itself.
    Bound b = bind(hdc);
    if (!b) return FALSE;
    const auto pattern = brushPattern(*b.gdi, *b.dc, brush);
    return regionFill(hdc, region, pattern ? &*pattern : nullptr, 0xF0, true);
}

WINAPI_EXPORT BOOL WINAPI PaintRgn(HDC hdc, HRGN region) {
    Bound b = bind(hdc);
    if (!b) return FALSE;
    const auto pattern = brushPattern(*b.gdi, *b.dc, b.dc->a.brush);
    return regionFill(hdc, region, pattern ? &*pattern : nullptr, 0xF0, true);
}

WINAPI_EXPORT BOOL WINAPI InvertRgn(HDC hdc, HRGN region) {
    return regionFill(hdc, region, nullptr, 0x55, false);
}

// ---- Blits ----

WINAPI_EXPORT BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Bound b = bind(hdc);
    if (!b) return FALSE;
    const uint8_t index = ropIndex(rop);
    // There is no source DC in this call, so an operation that reads one can't be carried out.
    if (ropUsesSource(index)) return FALSE;
    const auto pattern = brushPattern(*b.gdi, *b.dc, b.dc->a.brush);
    // Operations such as BLACKNESS use neither source nor pattern, and so carry on without a
    // brush.
    if (ropUsesPattern(index) && !pattern) return TRUE;  // a null brush paints nothing
    patternFill(b, deviceRect(*b.dc, x, y, x + width, y + height), pattern ? &*pattern : nullptr, index);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int width, int height, HDC source, int xSource,
                                     int ySource, int sourceWidth, int sourceHeight, DWORD rop) {
    Bound b = bind(hdc);
    if (!b) return FALSE;
    const uint8_t index = ropIndex(rop);
    Dc& dc = *b.dc;
    const auto pattern = brushPattern(*b.gdi, dc, dc.a.brush);
    // Handled before `source` is looked up, so a null or invalid source handle doesn't matter for
    // these operations.
    if (!ropUsesSource(index)) {
        if (ropUsesPattern(index) && !pattern) return TRUE;
        patternFill(b, deviceRect(dc, x, y, x + width, y + height), pattern ? &*pattern : nullptr, index);
        return TRUE;
    }
    Dc* src = b.gdi->dc(source);
    if (!src || !src->surface) return FALSE;
    // Device corners on both sides; their signed extents carry mirroring.
    const POINT d0 = toDevice(dc, x, y), d1 = toDevice(dc, x + width, y + height);
    // The source rectangle goes through the source DC's own mapping. Two DCs with different scales
    // can therefore turn equal logical sizes into a real stretch.
    const POINT s0 = toDevice(*src, xSource, ySource),
                s1 = toDevice(*src, xSource + sourceWidth, ySource + sourceHeight);
    const int dw = d1.x - d0.x, dh = d1.y - d0.y, sw = s1.x - s0.x, sh = s1.y - s0.y;
    Target t = targetOf(dc);
    const SourceConversion conversion = conversionFor(dc, src);
    const Pattern* p = pattern ? &*pattern : nullptr;
    // Equal, positive device extents need no scaling or mirroring and take the plain copy. A width
    // of -5 on both sides fails the sign test and goes to stretchBlit.
    if (dw == sw && dh == sh && dw > 0 && dh > 0) {
        blit(t, {d0.x + dc.originX, d0.y + dc.originY, d1.x + dc.originX, d1.y + dc.originY},
             src->surface.get(), s0.x + src->originX, s0.y + src->originY, p, index, conversion);
        return TRUE;
    }
    stretchBlit(t, d0.x + dc.originX, d0.y + dc.originY, dw, dh, *src->surface, s0.x + src->originX,
                s0.y + src->originY, sw, sh, p, index, StretchMode(dc.a.stretchMode), conversion);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int xSource,
                                 int ySource, DWORD rop) {
    // Both origins move by the same amount, so a negative size selects the same pixels without
    // mirroring: x 50, xSource 30 and width -20 become x 30, xSource 10 and width 20.
    if (width < 0) {
        x += width;
        xSource += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        ySource += height;
        height = -height;
    }
    return StretchBlt(hdc, x, y, width, height, source, xSource, ySource, width, height, rop);
}

// ---- Pixels ----

WINAPI_EXPORT COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    Bound b = bind(hdc);
    if (!b) return kInvalidColour;
    Dc& dc = *b.dc;
    const POINT p = toDevice(dc, x, y);
    const int px = p.x + dc.originX, py = p.y + dc.originY;
    Target t = targetOf(dc);
    // A pixel off the surface or clipped away is left untouched and reported as invalid.
    if (!t.surface->bounds().contains(px, py) || !t.visible(px, py)) return kInvalidColour;
    const uint8_t value = colourIndex(dc, colour);
    t.surface->setPixel(px, py, value);
    // Returns the palette colour actually stored, which can differ from the one asked for.
    return colorrefOf(t.surface->palette().colour(value));
}

WINAPI_EXPORT COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    Bound b = bind(hdc);
    if (!b) return kInvalidColour;
    Dc& dc = *b.dc;
    const POINT p = toDevice(dc, x, y);
    const int px = p.x + dc.originX, py = p.y + dc.originY;
    Target t = targetOf(dc);
    // Clipping applies to reading too: a hidden pixel gives the invalid value even though the
    // surface holds one.
    if (!t.surface->bounds().contains(px, py) || !t.visible(px, py)) return kInvalidColour;
    return colorrefOf(t.surface->rgbAt(px, py));
}

WINAPI_EXPORT COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF colour) {
    Bound b = bind(hdc);
    if (!b.dc) return kInvalidColour;
    // Without a surface the device's format picks the palette, so the query works on a DC that
    // can't be drawn on.
    const Palette& palette = paletteFor(b.dc->surface ? b.dc->surface->format() : b.dc->device.format);
    return colorrefOf(palette.colour(colourIndex(*b.dc, colour)));
}
