// Pens, brushes, fonts, bitmaps, regions and palettes behind their handles.
#include <algorithm>
#include <cstring>

#include "gdi_state.h"

using namespace orva::gdi;

namespace {

// Copies as much of the record as the caller's buffer holds and returns that number of bytes: a
// size of 4 yields the first 4 bytes and the result 4. A null buffer or a size of 0 or less yields
// 0.
template <class T>
int copyRecord(void* buffer, int size, const T& record) {
    if (!buffer || size <= 0) return 0;
    const int n = std::min<int>(size, int(sizeof(T)));
    std::memcpy(buffer, &record, size_t(n));
    return n;
}

// Gives 0, a null handle once converted, when there is no GDI state, so the Create functions can
// return its result directly.
WORD addObject(GdiObject object, WORD cost) {
    GdiState* gdi = gdiState();
    return gdi ? gdi->add(std::move(object), cost) : WORD(0);
}

// Monochrome is accepted on any screen; a colour bitmap must have the screen's own split into
// planes and bits per pixel.
bool validBitmapFormat(UINT planes, UINT bitsPerPixel, const Device& screen) {
    if (planes == 1 && bitsPerPixel == 1) return true;
    return PixelFormat{int(planes), int(bitsPerPixel)} == screen.format;
}

// The format is the caller's to check; only the size is checked here.
HBITMAP makeBitmap(int width, int height, PixelFormat format) {
    // Zero sizes make the 1 x 1 monochrome bitmap, as the platform does.
    if (width == 0 || height == 0) {
        width = height = 1;
        format = {1, 1};
    }
    if (width < 0 || height < 0 || width > 8192 || height > 8192) return HBITMAP{};
    return addObject(GdiObject{BitmapData{std::make_shared<Surface>(width, height, format), HDC{}}},
                     heap_cost::kBitmap);
}

}  // namespace

// ---- Stock objects, selection, deletion ----

WINAPI_EXPORT HGDIOBJ WINAPI GetStockObject(int object) {
    GdiState* gdi = gdiState();
    return gdi ? gdi->stock(object) : HGDIOBJ{};
}

// Returns the handle that was selected before, which callers use to restore the DC. The object's
// type picks the slot. A null handle means that nothing was changed, as for a bad handle, a DC
// passed as the object, or a type without a branch here.
WINAPI_EXPORT HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    GdiState* gdi = gdiState();
    if (!gdi) return HGDIOBJ{};
    Dc* dc = gdi->dc(hdc);
    GdiObject* o = gdi->find(object);
    if (!dc || !o || std::holds_alternative<Dc>(o->data)) return HGDIOBJ{};
    // Moves the selection count from the old object to the new one; DeleteObject relies on these
    // counts. Selecting the object that is already in the slot lowers and then raises the same
    // count, so it ends unchanged.
    auto swap = [&](auto& slot) -> HGDIOBJ {
        HGDIOBJ previous = slot;
        if (GdiObject* old = gdi->find(previous)) old->selectCount = std::max(0, old->selectCount - 1);
        slot = object.value;
        ++o->selectCount;
        return previous;
    };
    if (std::holds_alternative<PenData>(o->data)) return swap(dc->a.pen);
    if (std::holds_alternative<BrushData>(o->data)) return swap(dc->a.brush);
    if (std::holds_alternative<FontData>(o->data)) return swap(dc->a.font);
    // Regions have no slot to swap: the result of SelectClipRgn comes back in place of a previous
    // handle.
    if (std::holds_alternative<RegionData>(o->data)) return HGDIOBJ(WORD(SelectClipRgn(hdc, object.value)));
    if (auto* bitmap = std::get_if<BitmapData>(&o->data)) {
        // Only a memory DC takes a bitmap, since the bitmap becomes the surface that the DC draws
        // on.
        if (dc->kind != DcKind::Memory) return HGDIOBJ{};
        // A bitmap belongs to one DC at a time. If the DC it remembers no longer exists, the old
        // link is ignored and the bitmap can be selected again.
        if (bitmap->selectedInto && bitmap->selectedInto != hdc && gdi->dc(bitmap->selectedInto))
            return HGDIOBJ{};
        // Monochrome bitmaps fit any memory DC; a colour one must match the format of the DC's
        // device.
        if (!bitmap->surface->monochrome() && bitmap->surface->format() != dc->device.format)
            return HGDIOBJ{};
        HBITMAP previous = dc->a.bitmap;
        // The old bitmap is released before the new link is set. If both are the same bitmap, the
        // reverse order would wipe the link just made.
        if (BitmapData* old = gdi->get<BitmapData>(previous)) old->selectedInto = HDC{};
        if (GdiObject* old = gdi->find(previous)) old->selectCount = std::max(0, old->selectCount - 1);
        dc->a.bitmap = object.value;
        bitmap->selectedInto = hdc;
        ++o->selectCount;
        // The DC's surface has to change together with its bitmap handle, because drawing goes
        // through the surface.
        dc->surface = bitmap->surface;
        return previous;
    }
    return HGDIOBJ{};
}

WINAPI_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ object) {
    GdiState* gdi = gdiState();
    GdiObject* o = gdi ? gdi->find(object) : nullptr;
    // Stock objects are shared, and DCs and icons are not deleted here; icons and cursors go
    // through DestroyIcon and DestroyCursor.
    if (!o || o->stock || std::holds_alternative<Dc>(o->data) || std::holds_alternative<IconData>(o->data))
        return FALSE;
    // An object still selected into a DC stays: deleting it would leave the DC drawing with nothing.
    if (o->selectCount > 0) return FALSE;
    // A bitmap also records which DC holds it. A link to a DC that no longer exists does not block
    // the deletion.
    if (auto* bitmap = std::get_if<BitmapData>(&o->data))
        if (bitmap->selectedInto && gdi->dc(bitmap->selectedInto)) return FALSE;
    gdi->remove(object);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI UnrealizeObject(HGDIOBJ object) {
    GdiState* gdi = gdiState();
    GdiObject* o = gdi ? gdi->find(object) : nullptr;
    // Brushes are realised at each use with the current brush origin, so there is nothing to reset.
    return o && (std::holds_alternative<BrushData>(o->data) || std::holds_alternative<PaletteData>(o->data));
}

WINAPI_EXPORT BOOL WINAPI IsGDIObject(HGDIOBJ object) {
    GdiState* gdi = gdiState();
    return gdi && gdi->find(object) != nullptr;
}

// The record copied depends on the object's type, and the result is the number of bytes written.
// Regions, icons and DCs have no record here and give 0.
WINAPI_EXPORT int WINAPI GetObject(HGDIOBJ object, int size, void* buffer) {
    GdiState* gdi = gdiState();
    GdiObject* o = gdi ? gdi->find(object) : nullptr;
    if (!o) return 0;
    if (auto* p = std::get_if<PenData>(&o->data)) return copyRecord(buffer, size, p->log);
    if (auto* b = std::get_if<BrushData>(&o->data)) return copyRecord(buffer, size, b->log);
    if (auto* f = std::get_if<FontData>(&o->data)) return copyRecord(buffer, size, f->log);
    // For a palette the record is just its number of entries, as one WORD; GetPaletteEntries
    // returns the colours.
    if (auto* palette = std::get_if<PaletteData>(&o->data))
        return copyRecord(buffer, size, WORD(palette->entries.size()));
    if (auto* bm = std::get_if<BitmapData>(&o->data)) {
        const Surface& s = *bm->surface;
        // Starts zeroed, so bmBits stays null: the pixels are read through GetBitmapBits instead.
        BITMAP record{};
        record.bmWidth = int16_t(s.width());
        record.bmHeight = int16_t(s.height());
        record.bmWidthBytes = int16_t(s.planeRowBytes());
        record.bmPlanes = BYTE(s.format().planes);
        record.bmBitsPixel = BYTE(s.format().bitsPerPixel);
        return copyRecord(buffer, size, record);
    }
    return 0;
}

// ---- Pens, brushes, fonts ----

WINAPI_EXPORT HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    // This range test relies on the pen styles being consecutive numbers from PS_SOLID to
    // PS_INSIDEFRAME.
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return HPEN{};
    // A negative width is stored as 0. The width goes into the x half of a POINT, and the y half
    // is unused.
    return addObject(GdiObject{PenData{LOGPEN{UINT(style), POINT{int16_t(std::max(width, 0)), 0}, colour}}},
                     heap_cost::kPen);
}

WINAPI_EXPORT HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
    // Going through CreatePen applies the same style and width rules to both ways of making a pen.
    return pen ? CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : HPEN{};
}

WINAPI_EXPORT HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    return addObject(GdiObject{BrushData{LOGBRUSH{BS_SOLID, colour, 0}, nullptr}}, heap_cost::kBrush);
}

WINAPI_EXPORT HBRUSH WINAPI CreateHatchBrush(int style, COLORREF colour) {
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return HBRUSH{};
    return addObject(GdiObject{BrushData{LOGBRUSH{BS_HATCHED, colour, int16_t(style)}, nullptr}},
                     heap_cost::kBrush);
}

WINAPI_EXPORT HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
    GdiState* gdi = gdiState();
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    if (!bm) return HBRUSH{};
    // The brush keeps its own copy: the bitmap may be deleted or changed afterwards.
    LOGBRUSH log{BS_PATTERN, 0, int16_t(bitmap.value)};
    return addObject(GdiObject{BrushData{log, std::make_shared<const Surface>(*bm->surface)}},
                     heap_cost::kBrush);
}

// The meaning of lbHatch depends on the style: a hatch number for BS_HATCHED, a bitmap handle for
// BS_PATTERN, and ignored for the other two styles.
WINAPI_EXPORT HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return HBRUSH{};
    switch (brush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(brush->lbColor);
        case BS_HATCHED:
            return CreateHatchBrush(brush->lbHatch, brush->lbColor);
        case BS_PATTERN:
            return CreatePatternBrush(HBITMAP(WORD(brush->lbHatch)));
        case BS_NULL:
            // The colour and hatch given by the caller are replaced by 0, as a null brush has no
            // use for them.
            return addObject(GdiObject{BrushData{LOGBRUSH{BS_NULL, 0, 0}, nullptr}}, heap_cost::kBrush);
        default:
            return HBRUSH{};
    }
}

WINAPI_EXPORT HFONT WINAPI CreateFontIndirect(const LOGFONT* font) {
    if (!font) return HFONT{};
    // The caller's record is const, so the face name is terminated in a copy. A name that fills
    // the whole array loses its last character.
    LOGFONT copy = *font;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    return addObject(GdiObject{FontData{copy}}, heap_cost::kFont);
}

WINAPI_EXPORT HFONT WINAPI CreateFont(int height, int width, int escapement, int orientation, int weight,
                                      BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                                      BYTE outputPrecision, BYTE clipPrecision, BYTE quality,
                                      BYTE pitchAndFamily, LPCSTR faceName) {
    // Zeroed first, so that the bounded strncpy below always leaves a terminator, and a null face
    // name gives an empty one.
    LOGFONT f{};
    f.lfHeight = int16_t(height);
    f.lfWidth = int16_t(width);
    f.lfEscapement = int16_t(escapement);
    f.lfOrientation = int16_t(orientation);
    f.lfWeight = int16_t(weight);
    f.lfItalic = italic;
    f.lfUnderline = underline;
    f.lfStrikeOut = strikeOut;
    f.lfCharSet = charSet;
    f.lfOutPrecision = outputPrecision;
    f.lfClipPrecision = clipPrecision;
    f.lfQuality = quality;
    f.lfPitchAndFamily = pitchAndFamily;
    if (faceName) std::strncpy(f.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&f);
}

// ---- Bitmaps ----

WINAPI_EXPORT HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                                          const void* bits) {
    GdiState* gdi = gdiState();
    if (!gdi || !validBitmapFormat(planes, bitsPerPixel, gdi->screenDevice())) return HBITMAP{};
    HBITMAP h = makeBitmap(width, height, PixelFormat{int(planes), int(bitsPerPixel)});
    // The byte count comes from the bitmap as made, not from the arguments: if a zero size turned
    // it into 1 x 1 monochrome, only that much is read from bits. Null bits skip this step.
    if (h && bits) {
        BitmapData* bm = gdi->get<BitmapData>(h);
        bm->surface->setBitmapBits(static_cast<const uint8_t*>(bits), bm->surface->bitmapBitsSize());
    }
    return h;
}

WINAPI_EXPORT HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return HBITMAP{};
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

// Takes the format from the DC and so needs no format check, unlike CreateBitmap.
WINAPI_EXPORT HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return HBITMAP{};
    // A memory DC's format is that of its selected bitmap (monochrome by default).
    const PixelFormat format =
        dc->kind == DcKind::Memory && dc->surface ? dc->surface->format() : dc->device.format;
    return makeBitmap(width, height, format);
}

WINAPI_EXPORT HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int width, int height) {
    return CreateCompatibleBitmap(hdc, width, height);
}

WINAPI_EXPORT LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    GdiState* gdi = gdiState();
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    // The count is signed, so values of 0 or less must go before the cast to size_t, where -1
    // would become a huge size.
    if (!bm || count <= 0 || !bits) return 0;
    return LONG(bm->surface->getBitmapBits(static_cast<uint8_t*>(bits), size_t(count)));
}

WINAPI_EXPORT LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    GdiState* gdi = gdiState();
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    if (!bm || !bits) return 0;
    return LONG(bm->surface->setBitmapBits(static_cast<const uint8_t*>(bits), count));
}

// ---- Regions ----

namespace {

// Points at the region stored inside the object, so the functions below change it in place and its
// handle stays the same. Null for a handle that is not a region.
Region* regionOf(HRGN h) {
    GdiState* gdi = gdiState();
    RegionData* r = gdi ? gdi->get<RegionData>(h) : nullptr;
    return r ? &r->region : nullptr;
}

// Lets callers give the corners in any order: (30, 40, 10, 20) becomes (10, 20, 30, 40).
IRect normalised(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace

WINAPI_EXPORT HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    return addObject(GdiObject{RegionData{Region(normalised(left, top, right, bottom))}}, heap_cost::kRegion);
}

WINAPI_EXPORT HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : HRGN{};
}

// Replaces the contents and keeps the handle. Having no result, it ignores a bad handle silently.
WINAPI_EXPORT void WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    if (Region* r = regionOf(region)) *r = Region(normalised(left, top, right, bottom));
}

// The destination must already exist as a region, and its old contents are replaced. It may also
// be one of the sources, because the combination is worked out before it is assigned. ERROR means
// that the destination was left as it was.
WINAPI_EXPORT int WINAPI CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    Region* d = regionOf(destination);
    Region* a = regionOf(source1);
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
        *d = *a;
        return d->kind();
    }
    // Looked up only now because RGN_COPY has no second source, and a null handle there is
    // acceptable.
    Region* b = regionOf(source2);
    if (!b) return ERROR;
    *d = Region::combine(*a, *b, Region::Op(mode));
    return d->kind();
}

WINAPI_EXPORT int WINAPI OffsetRgn(HRGN region, int x, int y) {
    Region* r = regionOf(region);
    if (!r) return ERROR;
    r->offset(x, y);
    return r->kind();
}

WINAPI_EXPORT int WINAPI GetRgnBox(HRGN region, LPRECT rect) {
    Region* r = regionOf(region);
    if (!r || !rect) return ERROR;
    // The box is narrowed to RECT's 16-bit fields, while the region itself works with wider
    // coordinates.
    const IRect b = r->box();
    *rect = RECT{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)};
    return r->kind();
}

WINAPI_EXPORT BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
    Region* r = regionOf(region);
    return r && r->contains(x, y);
}

WINAPI_EXPORT BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
    Region* r = regionOf(region);
    // Normalised as in CreateRectRgn, so a rectangle with swapped corners is tested as the same
    // area.
    return r && rect && r->intersects(normalised(rect->left, rect->top, rect->right, rect->bottom));
}

// Both handles must be regions; two bad handles do not count as equal.
WINAPI_EXPORT BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    Region* ra = regionOf(a);
    Region* rb = regionOf(b);
    return ra && rb && *ra == *rb;
}

// ---- Palettes ----

WINAPI_EXPORT HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    // 0x300 is the version number that a LOGPALETTE must carry. Empty palettes are refused.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return HPALETTE{};
    PaletteData data;
    // The entries follow the header in memory, so the caller's block must really hold
    // palNumEntries of them.
    data.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    // The heap charge is 4 bytes for each entry, counted up to 256: 16 entries add 64, and 1000
    // add 1024. The cap affects only the charge, not the entries stored.
    return addObject(GdiObject{data},
                     WORD(heap_cost::kPalette + std::min<int>(palette->palNumEntries, 256) * 4));
}

// SelectObject has no branch for palettes, so this is the way to fill the DC's palette slot. The
// last argument is ignored.
WINAPI_EXPORT HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc || !gdi->get<PaletteData>(palette)) return HPALETTE{};
    HPALETTE previous = dc->a.palette;
    dc->a.palette = palette;
    return previous;
}

// The result is a count of remapped entries. It is 0 for any valid DC, since nothing is remapped
// here, and 0xFFFF marks an error.
WINAPI_EXPORT UINT WINAPI RealizePalette(HDC hdc) {
    GdiState* gdi = gdiState();
    return (gdi && gdi->dc(hdc)) ? 0 : UINT(0xFFFF);
}

WINAPI_EXPORT UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    GdiState* gdi = gdiState();
    PaletteData* p = gdi ? gdi->get<PaletteData>(palette) : nullptr;
    // Checked before the subtraction below, which would otherwise wrap round for a start past the
    // end.
    if (!p || start >= p->entries.size()) return 0;
    // With 16 entries, a start of 10 and a count of 20, this gives 6.
    const UINT n = UINT(std::min<size_t>(count, p->entries.size() - start));
    // Without a buffer the call still returns how many entries it would have copied.
    if (entries) std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

// Searches for the smallest squared distance in red, green and blue. Ties go to the lower index
// because the comparison is strict. The result 0 can mean the first entry or a bad handle.
WINAPI_EXPORT UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    GdiState* gdi = gdiState();
    PaletteData* p = gdi ? gdi->get<PaletteData>(palette) : nullptr;
    if (!p) return 0;
    const Rgb c = rgbOf(colour);
    UINT best = 0;
    // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so the first entry
    // always replaces it.
    int bestDistance = 1 << 30;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        const int dr = e.peRed - c.r, dg = e.peGreen - c.g, db = e.peBlue - c.b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}
