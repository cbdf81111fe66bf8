/*
 * Keeps a session's GDI objects in one handle table and turns a DC's attributes into the values
 * drawing works with. Handles lead to objects through GdiState; the pen, brush and font helpers
 * look up a handle there, then scale sizes by the DC's mapping and match colours to the palette of
 * its surface. Two coordinate spaces meet here: toDevice and clipAreaOf give pixels relative to
 * the DC's origin, while deviceRect, targetOf and brushPattern add originX and originY to reach
 * surface pixels. Mixing the two shifts output in a DC whose origin is not (0, 0).
 */
#include "gdi_state.h"

#include "printer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../kernel/session.h"
#include "../kernel/system_heaps.h"
#include "brush_pattern.h"
#include "printer.h"

namespace orva::gdi {

namespace {

LOGFONT stockFont(const char* face, int height, int weight, int pitchAndFamily, BYTE charSet = ANSI_CHARSET) {
    LOGFONT f{};
    f.lfCharSet = charSet;
    f.lfHeight = int16_t(height);
    f.lfWeight = int16_t(weight);
    f.lfPitchAndFamily = BYTE(pitchAndFamily);
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // always ends in a zero.
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

}  // namespace

// Builds the screen surface first, then the stock objects through the same add() as other objects,
// so they take heap space and handles too. Without a session the screen keeps its default size and
// format.
GdiState::GdiState() {
    if (kernel::Session* s = kernel::Session::current()) {
        const kernel::MachineConfig& m = s->machine();
        screen_.width = std::clamp(m.screenWidth, 1, 4096);
        screen_.height = std::clamp(m.screenHeight, 1, 4096);
        screen_.format = formatForColours(m.screenColors);
    }
    screenSurface_ = std::make_shared<Surface>(screen_.width, screen_.height, screen_.format);

    auto addStock = [&](int index, GdiObject object, WORD cost) {
        // Set before the move into the table: fontOf reads this flag to tell stock fonts from a
        // program's own.
        object.stock = true;
        stock_[index] = add(std::move(object), cost);
    };
    auto brush = [](UINT style, COLORREF c) { return GdiObject{BrushData{LOGBRUSH{style, c, 0}, nullptr}}; };
    auto pen = [](UINT style, COLORREF c) { return GdiObject{PenData{LOGPEN{style, POINT{1, 0}, c}}}; };
    auto font = [](LOGFONT f) { return GdiObject{FontData{f}}; };
    addStock(WHITE_BRUSH, brush(BS_SOLID, RGB(255, 255, 255)), heap_cost::kBrush);
    addStock(LTGRAY_BRUSH, brush(BS_SOLID, RGB(192, 192, 192)), heap_cost::kBrush);
    addStock(GRAY_BRUSH, brush(BS_SOLID, RGB(128, 128, 128)), heap_cost::kBrush);
    addStock(DKGRAY_BRUSH, brush(BS_SOLID, RGB(64, 64, 64)), heap_cost::kBrush);
    addStock(BLACK_BRUSH, brush(BS_SOLID, RGB(0, 0, 0)), heap_cost::kBrush);
    addStock(NULL_BRUSH, brush(BS_NULL, 0), heap_cost::kBrush);
    addStock(WHITE_PEN, pen(PS_SOLID, RGB(255, 255, 255)), heap_cost::kPen);
    addStock(BLACK_PEN, pen(PS_SOLID, RGB(0, 0, 0)), heap_cost::kPen);
    addStock(NULL_PEN, pen(PS_NULL, 0), heap_cost::kPen);
    addStock(OEM_FIXED_FONT, font(stockFont("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET)),
             heap_cost::kFont);
    addStock(ANSI_FIXED_FONT, font(stockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN)),
             heap_cost::kFont);
    addStock(ANSI_VAR_FONT, font(stockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS)),
             heap_cost::kFont);
    addStock(SYSTEM_FONT, font(stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS)),
             heap_cost::kFont);
    addStock(DEVICE_DEFAULT_FONT, font(stockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS)),
             heap_cost::kFont);
    addStock(SYSTEM_FIXED_FONT, font(stockFont("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN)),
             heap_cost::kFont);
    PaletteData palette;
    for (unsigned i = 0; i < 20; ++i) {
        // The 20 entries are the two ends of the 256-colour palette: i = 9 takes colour 9, i = 10
        // takes 246 and i = 19 takes 255. colourIndex uses the same mapping.
        const Rgb c = Palette::static256().colour(i < 10 ? i : i + 236);
        palette.entries.push_back({c.r, c.g, c.b, 0});
    }
    addStock(DEFAULT_PALETTE, GdiObject{palette}, heap_cost::kPalette);
    GdiObject bitmap{BitmapData{std::make_shared<Surface>(1, 1, PixelFormat{1, 1}), HDC{}}};
    bitmap.stock = true;
    defaultBitmap_ = add(std::move(bitmap), heap_cost::kBitmap);
}

GdiState::~GdiState() = default;

// Takes the heap block before a handle, so a full GDI heap makes creation fail with 0 even while
// handles are free. The block stays with the object until remove() releases it.
WORD GdiState::add(GdiObject object, WORD heapBytes) {
    HLOCAL block = kernel::systemHeapAlloc(kernel::SystemHeap::Gdi, heapBytes);
    if (!block) return 0;
    object.heapBlock = block;
    // Handles are even words from 0x0100 up, handed out in turn so that a deleted handle is not soon reused.
    for (int tries = 0; tries < 0x8000; ++tries) {
        const WORD h = nextHandle_;
        nextHandle_ = WORD(nextHandle_ + 2);
        // The word wraps from 0xFFFE to 0, and this sends it back to 0x0100. That leaves 0x7F80
        // possible handles, so the 0x8000 tries pass over each one before giving up.
        if (nextHandle_ < 0x0100) nextHandle_ = 0x0100;
        if (!objects_.count(h)) {
            objects_.emplace(h, std::move(object));
            return h;
        }
    }
    // No handle was free, so the block goes back; otherwise nothing would own it.
    kernel::systemHeapRelease(kernel::SystemHeap::Gdi, block);
    return 0;
}

// An unknown handle is ignored. The stock flag is not looked at here, so a caller that must keep
// stock objects has to test it first.
void GdiState::remove(WORD handle) {
    auto it = objects_.find(handle);
    if (it == objects_.end()) return;
    kernel::systemHeapRelease(kernel::SystemHeap::Gdi, it->second.heapBlock);
    objects_.erase(it);
}

GdiObject* GdiState::find(WORD handle) {
    if (handle < 2) return nullptr;
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : &it->second;
}

HGDIOBJ GdiState::stock(int index) const {
    // Index 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10).
    if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9) return HGDIOBJ{};
    return stock_[index];
}

// A request matches only when all its fields are equal, so one face at two heights gives two
// entries. Failures are not stored: the next call with that request tries again.
std::shared_ptr<RealisedFont> GdiState::font(const FontRequest& request) {
    for (auto& [r, f] : fonts_)
        if (r == request) return f;
    std::string error;
    auto f = RealisedFont::realise(request, error);
    if (f) fonts_.emplace_back(request, f);
    return f;
}

GdiState* gdiState() {
    kernel::Session* s = kernel::Session::current();
    return s ? &s->state<GdiState>() : nullptr;
}

// ---- Coordinates ----

int mulDivRound(int a, int b, int c) {
    // A zero extent therefore maps each coordinate onto the origin instead of dividing by zero.
    if (c == 0) return 0;
    return int(std::lround(double(a) * double(b) / double(c)));  // halves round away from zero
}

// With window origin 10, window extent 100, viewport extent 50 and viewport origin 5, x = 30 gives
// 20 * 50 / 100 + 5 = 15; toLogical takes 15 back to 30. Results are cut to 16 bits, and the DC's
// own origin is not included.
POINT toDevice(const Dc& dc, int x, int y) {
    const DcAttributes& a = dc.a;
    return POINT{int16_t(mulDivRound(x - a.windowOrg.x, a.viewportExt.x, a.windowExt.x) + a.viewportOrg.x),
                 int16_t(mulDivRound(y - a.windowOrg.y, a.viewportExt.y, a.windowExt.y) + a.viewportOrg.y)};
}

POINT toLogical(const Dc& dc, int x, int y) {
    const DcAttributes& a = dc.a;
    return POINT{int16_t(mulDivRound(x - a.viewportOrg.x, a.windowExt.x, a.viewportExt.x) + a.windowOrg.x),
                 int16_t(mulDivRound(y - a.viewportOrg.y, a.windowExt.y, a.viewportExt.y) + a.windowOrg.y)};
}

int lengthToDeviceX(const Dc& dc, int length) {
    // Extents of opposite sign flip an axis, but a length must stay positive. A short length can
    // round to 0, which penOf guards against.
    return std::abs(mulDivRound(length, dc.a.viewportExt.x, dc.a.windowExt.x));
}
int lengthToDeviceY(const Dc& dc, int length) {
    return std::abs(mulDivRound(length, dc.a.viewportExt.y, dc.a.windowExt.y));
}
int lengthToLogicalX(const Dc& dc, int length) {
    return std::abs(mulDivRound(length, dc.a.windowExt.x, dc.a.viewportExt.x));
}
int lengthToLogicalY(const Dc& dc, int length) {
    return std::abs(mulDivRound(length, dc.a.windowExt.y, dc.a.viewportExt.y));
}

// Sorts the corners after mapping, since a flipped axis swaps them. The origin is added to int
// values, after the 16-bit step.
IRect deviceRect(const Dc& dc, int left, int top, int right, int bottom) {
    const POINT a = toDevice(dc, left, top), b = toDevice(dc, right, bottom);
    return IRect{std::min<int>(a.x, b.x) + dc.originX, std::min<int>(a.y, b.y) + dc.originY,
                 std::max<int>(a.x, b.x) + dc.originX, std::max<int>(a.y, b.y) + dc.originY};
}

Region clipAreaOf(const Dc& dc) {
    const int w = dc.surface ? dc.surface->width() : dc.device.width;
    const int h = dc.surface ? dc.surface->height() : dc.device.height;
    Region area(IRect{0, 0, w, h});
    if (dc.visible) area = Region::combine(area, *dc.visible, Region::Op::And);
    // The visible region is in surface pixels but the clip region is relative to the DC's origin,
    // so the area moves between the two intersections. The result stays relative to the origin.
    area.offset(-dc.originX, -dc.originY);
    if (dc.a.clip) area = Region::combine(area, *dc.a.clip, Region::Op::And);
    return area;
}

// The target holds a plain pointer to the DC's surface, so it must not outlive it. A DC without a
// surface gives a null pointer and no clip rectangles.
Target targetOf(Dc& dc) {
    Target t;
    t.surface = dc.surface.get();
    if (!t.surface) return t;
    Region area = clipAreaOf(dc);
    area.offset(dc.originX, dc.originY);
    t.clip = area.rects();
    return t;
}

uint8_t colourIndex(const Dc& dc, COLORREF colour) {
    const Palette& palette = paletteFor(dc.surface ? dc.surface->format() : dc.device.format);
    if ((colour >> 24) == 1) {  // PALETTEINDEX: an entry of the default palette
        const unsigned i = colour & 0xFFFF;
        // PALETTEINDEX 12 reads colour 248, which is then matched to the surface's own palette, as
        // that may have fewer colours.
        const Rgb c = Palette::static256().colour(i < 10 ? i : i + 236);
        return palette.nearest(c);
    }
    return palette.nearest(rgbOf(colour));
}

// Foreground and background are indexes in the destination's palette, but sourceBackground is one
// in the source's, because it is compared with source pixels.
SourceConversion conversionFor(const Dc& destination, const Dc* source) {
    SourceConversion c;
    c.foreground = colourIndex(destination, destination.a.textColour);
    c.background = colourIndex(destination, destination.a.bkColour);
    if (source) c.sourceBackground = colourIndex(*source, source->a.bkColour);
    return c;
}

std::optional<PenRaster> penOf(GdiState& gdi, Dc& dc) {
    const PenData* pen = gdi.get<PenData>(dc.a.pen);
    if (!pen || pen->log.lopnStyle == PS_NULL) return std::nullopt;
    PenRaster p;
    p.value = colourIndex(dc, pen->log.lopnColor);
    p.rop2 = dc.a.rop2;
    p.style = pen->log.lopnStyle == PS_INSIDEFRAME ? PS_SOLID : pen->log.lopnStyle;
    // A pen of width 0, or one scaled down to nothing, still draws one pixel wide. The horizontal
    // scale alone decides the width.
    p.width = std::max(1, lengthToDeviceX(dc, pen->log.lopnWidth.x));
    p.opaqueGaps = dc.a.bkMode == OPAQUE;
    p.bkValue = colourIndex(dc, dc.a.bkColour);
    return p;
}

// The pattern depends on the DC's colours, background mode and origins at the time of the call, so
// it must be made again once they change. BS_NULL ends in the default case and gives no pattern.
std::optional<Pattern> brushPattern(GdiState& gdi, Dc& dc, HBRUSH brush) {
    const BrushData* b = gdi.get<BrushData>(brush);
    if (!b || !dc.surface) return std::nullopt;
    const PixelFormat format = dc.surface->format();
    Pattern p;
    switch (b->log.lbStyle) {
        case BS_SOLID:
            p = realiseSolid(b->log.lbColor, format);
            break;
        case BS_HATCHED:
            p = realiseHatch(b->log.lbHatch, b->log.lbColor, dc.a.bkColour, dc.a.bkMode == OPAQUE, format);
            break;
        case BS_PATTERN:
            if (!b->pattern) return std::nullopt;
            p = realiseBitmap(*b->pattern, format, dc.a.textColour, dc.a.bkColour);
            break;
        default:
            return std::nullopt;
    }
    // Patterns line up with the DC origin moved by the brush origin.
    p.originX = dc.originX + dc.a.brushOrg.x;
    p.originY = dc.originY + dc.a.brushOrg.y;
    return p;
}

std::shared_ptr<RealisedFont> fontOf(GdiState& gdi, Dc& dc) {
    const FontData* f = gdi.get<FontData>(dc.a.font);
    if (!f) f = gdi.get<FontData>(gdi.stock(SYSTEM_FONT));
    if (!f) return nullptr;
    FontRequest r;
    const int h = f->log.lfHeight;
    // The length helper drops the sign, so it is put back: negative asks for a character height,
    // positive for a cell height.
    r.height = h < 0 ? -lengthToDeviceY(dc, -h) : lengthToDeviceY(dc, h);
    r.width = lengthToDeviceX(dc, f->log.lfWidth);
    r.weight = f->log.lfWeight;
    r.italic = f->log.lfItalic != 0;
    r.underline = f->log.lfUnderline != 0;
    r.strikeOut = f->log.lfStrikeOut != 0;
    r.pitchAndFamily = f->log.lfPitchAndFamily;
    r.oem = f->log.lfCharSet == OEM_CHARSET;
    // A face name may fill the whole array without a closing zero.
    r.faceName.assign(f->log.lfFaceName, strnlen(f->log.lfFaceName, LF_FACESIZE));
    // The stock fonts and the default size are screen sizes: a printer draws them at the same point size.
    if (dc.kind == DcKind::Printer) {
        const GdiObject* object = gdi.find(dc.a.font);
        const bool stock = !object || object->stock;
        // The printer's own default font, when the machine names one, stands in for the stock fonts.
        if (const PrinterFont own = printerFont(); stock && !own.face.empty()) {
            FontRequest printer;
            printer.faceName = own.face;
            // Points are 1/72 inch: 10 points at 300 dpi give -42, a character height.
            printer.height = -mulDivRound(own.points, dc.device.dpiY, 72);
            return gdi.font(printer);
        }
        // Screen sizes count 96 pixels to the inch. At 300 dpi the default becomes -34 (11 * 300 /
        // 96), and a stock height of 16 becomes 50. A program's own font with a height set is left
        // as the mapping made it.
        if (h == 0)
            r.height = -mulDivRound(11, dc.device.dpiY, 96);
        else if (!object || object->stock)
            r.height = mulDivRound(r.height, dc.device.dpiY, 96);
    }
    return gdi.font(r);
}

}  // namespace orva::gdi
