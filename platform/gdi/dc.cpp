// Device contexts: creation, saved states, device capabilities, mapping modes, attributes and clipping.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "gdi_internal.h"
#include "gdi_state.h"
#include "printer.h"

using namespace orva::gdi;

namespace {

// Stands in for a DC without a clip region, so that intersecting and excluding have a region to
// start from. It spans the signed 16-bit coordinates.
constexpr IRect kEverywhere{-32768, -32768, 32767, 32767};

Dc* dcOf(HDC h) {
    GdiState* gdi = gdiState();
    return gdi ? gdi->dc(h) : nullptr;
}

// x goes in the low word and y in the high one, each cut to 16 bits: (-1, 2) packs to 0002FFFFh.
DWORD packPoint(POINT p) {
    return DWORD(MAKELONG(p.x, p.y));
}

// Compares without regard to case. A null matches nothing, not even another null. The loop stops
// at the shorter text, and the last comparison then tells "DISP" from "DISPLAY".
bool sameText(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::toupper(uint8_t(*a)) != std::toupper(uint8_t(*b))) return false;
    return *a == *b;
}

// Raises the selection counts of the pen, brush and font, which deselectAll lowers again; the
// palette is set without being counted. Whatever was selected before must already have been
// deselected, or its count stays too high.
void selectDefaults(GdiState& gdi, Dc& dc) {
    dc.a.pen = gdi.stock(BLACK_PEN).value;
    dc.a.brush = gdi.stock(WHITE_BRUSH).value;
    dc.a.font = gdi.stock(SYSTEM_FONT).value;
    dc.a.palette = gdi.stock(DEFAULT_PALETTE).value;
    for (HGDIOBJ h : {HGDIOBJ(dc.a.pen), HGDIOBJ(dc.a.brush), HGDIOBJ(dc.a.font)})
        if (GdiObject* o = gdi.find(h)) ++o->selectCount;
}

// Undoes the selections of a DC that is about to be deleted or reset. The floor at 0 matters for
// the default bitmap, which addDc puts into a memory DC without counting it.
void deselectAll(GdiState& gdi, Dc& dc, HDC self) {
    for (HGDIOBJ h : {HGDIOBJ(dc.a.pen), HGDIOBJ(dc.a.brush), HGDIOBJ(dc.a.font), HGDIOBJ(dc.a.bitmap)})
        if (GdiObject* o = gdi.find(h)) o->selectCount = std::max(0, o->selectCount - 1);
    // The mark is cleared only when it names this DC, so a bitmap that another DC holds keeps its
    // owner.
    if (BitmapData* bm = gdi.get<BitmapData>(dc.a.bitmap))
        if (bm->selectedInto == self) bm->selectedInto = HDC{};
}

// Takes over a Dc whose kind, device and surface the caller has filled in, and gives it default
// objects and a handle. A memory DC gets its surface here, from the default bitmap, because it has
// nothing of its own to draw on.
HDC addDc(Dc dc) {
    GdiState* gdi = gdiState();
    if (!gdi) return HDC{};
    selectDefaults(*gdi, dc);
    const HDC h = gdi->add(GdiObject{std::move(dc)}, heap_cost::kDc);
    if (!h) return HDC{};
    // `dc` was moved from above, so from here on the stored object must be used.
    Dc* made = gdi->dc(h);
    if (made->kind == DcKind::Memory) {
        made->a.bitmap = gdi->defaultBitmap();
        if (BitmapData* bm = gdi->get<BitmapData>(made->a.bitmap)) made->surface = bm->surface;
    }
    return h;
}

// Shared by CreateDC and CreateIC. An information DC gets the device's description but neither a
// surface nor a print job. A driver name that is neither DISPLAY nor a printer driver gives 0.
HDC createDeviceDc(LPCSTR driver, LPCSTR device, LPCSTR output, bool information) {
    GdiState* gdi = gdiState();
    if (!gdi || !driver) return HDC{};
    Dc dc;
    if (sameText(driver, "DISPLAY")) {
        dc.kind = information ? DcKind::Information : DcKind::Display;
        dc.device = gdi->screenDevice();
        if (!information) dc.surface = gdi->screen();
    } else if (isPrinterDriver(driver)) {
        dc.kind = information ? DcKind::Information : DcKind::Printer;
        dc.device = printerDevice();
        if (!information) {
            dc.job = std::make_shared<PrintJob>(device ? device : "", output ? output : "");
            dc.surface = dc.job->page();
        }
        dc.driverModule = loadPrinterDriver();
    } else {
        return HDC{};
    }
    // Read before the move, so the driver can still be released if no handle could be made. On
    // success DeleteDC releases it.
    const HMODULE driverModule = dc.driverModule;
    const HDC made = addDc(std::move(dc));
    if (!made) freePrinterDriver(driverModule);
    return made;
}

// Clip region operations work in device units relative to the DC origin.
IRect deviceRectRelative(const Dc& dc, int left, int top, int right, int bottom) {
    // With the DC's origin at x = 100, a device x of 110 is kept as 10. The clip region therefore
    // follows the window when setWindowDcArea moves the origin.
    IRect r = deviceRect(dc, left, top, right, bottom);
    r.left -= dc.originX;
    r.right -= dc.originX;
    r.top -= dc.originY;
    r.bottom -= dc.originY;
    return r;
}

// The result of the clipping calls. It describes the area clipAreaOf computes rather than
// `a.clip`, which may be unset.
int clipKind(const Dc& dc) {
    return clipAreaOf(dc).kind();
}

// The tenfold scale cancels against dpi * 10. For low metric, 2540 means 254 units an inch: 640
// pixels at 96 dpi give a window extent of 640 * 2540 / 960 = 1693.
void setMetricExtents(Dc& dc, int unitsPerInchTimes10) {
    // Window extent: the device's size in logical units; viewport extent: its pixels, y growing upwards.
    dc.a.windowExt = POINT{int16_t(mulDivRound(dc.device.width, unitsPerInchTimes10, dc.device.dpiX * 10)),
                           int16_t(mulDivRound(dc.device.height, unitsPerInchTimes10, dc.device.dpiY * 10))};
    dc.a.viewportExt = POINT{int16_t(dc.device.width), int16_t(-dc.device.height)};
}

// Does nothing outside MM_ISOTROPIC or while a window extent is 0, which would divide by zero.
// Only the viewport extent is changed. With a window of 100 x 100 and a viewport of 200 x -50 the
// scales are 2 and 0.5, so the viewport becomes 50 x -50.
void fixIsotropic(Dc& dc) {
    if (dc.a.mapMode != MM_ISOTROPIC || !dc.a.windowExt.x || !dc.a.windowExt.y) return;
    // Same scale on both axes: the smaller of the two wins, the signs stay.
    const double sx = std::abs(double(dc.a.viewportExt.x) / dc.a.windowExt.x);
    const double sy = std::abs(double(dc.a.viewportExt.y) / dc.a.windowExt.y);
    if (sx > sy) {
        const int v = int(std::lround(sy * std::abs(dc.a.windowExt.x)));
        dc.a.viewportExt.x = int16_t(dc.a.viewportExt.x < 0 ? -v : v);
    } else if (sy > sx) {
        const int v = int(std::lround(sx * std::abs(dc.a.windowExt.y)));
        dc.a.viewportExt.y = int16_t(dc.a.viewportExt.y < 0 ? -v : v);
    }
}

}  // namespace

// ---- For USER ----

namespace orva::gdi {

// Makes a display DC that draws on the whole screen's surface; the origin and the visible region
// are what tie it to one window.
HDC createWindowDc(int originX, int originY, const std::vector<IRect>& visible) {
    GdiState* gdi = gdiState();
    if (!gdi) return HDC{};
    Dc dc;
    dc.kind = DcKind::Display;
    dc.device = gdi->screenDevice();
    dc.surface = gdi->screen();
    dc.originX = originX;
    dc.originY = originY;
    dc.visible = Region(visible);
    return addDc(std::move(dc));
}

// Moves an existing display DC to another place or visible area. Its attributes, clip region and
// saved states stay as they are; resetDcAttributes is the call that clears those.
bool setWindowDcArea(HDC hdc, int originX, int originY, const std::vector<IRect>& visible) {
    Dc* dc = dcOf(hdc);
    if (!dc || dc->kind != DcKind::Display) return false;
    dc->originX = originX;
    dc->originY = originY;
    dc->visible = Region(visible);
    return true;
}

// Brings a DC back to default attributes but keeps its bitmap, since the surface, which is not
// touched here, belongs with it. The old objects must be deselected while `a` still names them.
bool resetDcAttributes(HDC hdc) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return false;
    deselectAll(*gdi, *dc, hdc);
    const HBITMAP bitmap = dc->a.bitmap;
    dc->a = DcAttributes{};
    // The saved states go too, so a level number returned by SaveDC before the reset no longer
    // restores anything.
    dc->saved.clear();
    selectDefaults(*gdi, *dc);
    dc->a.bitmap = bitmap;
    // deselectAll has lowered the bitmap's count and cleared its owner, so both are set again for
    // the bitmap that stays.
    if (GdiObject* o = gdi->find(bitmap)) ++o->selectCount;
    if (BitmapData* bm = gdi->get<BitmapData>(bitmap)) bm->selectedInto = hdc;
    return true;
}

}  // namespace orva::gdi

// ---- Creation ----

WINAPI_EXPORT HDC WINAPI CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void*) {
    // The fourth argument is accepted and ignored.
    return createDeviceDc(driver, device, output, false);
}

WINAPI_EXPORT HDC WINAPI CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void*) {
    return createDeviceDc(driver, device, output, true);
}

// Only the device is taken over from `hdc`; attributes start from the defaults. A null handle
// means the screen, while a handle that is not a DC fails.
WINAPI_EXPORT HDC WINAPI CreateCompatibleDC(HDC hdc) {
    GdiState* gdi = gdiState();
    if (!gdi) return HDC{};
    Dc dc;
    dc.kind = DcKind::Memory;
    if (hdc) {
        Dc* like = gdi->dc(hdc);
        if (!like) return HDC{};
        dc.device = like->device;
    } else {
        dc.device = gdi->screenDevice();
    }
    return addDc(std::move(dc));
}

WINAPI_EXPORT BOOL WINAPI DeleteDC(HDC hdc) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return FALSE;
    // A document still open is aborted before its DC goes away.
    if (dc->job && dc->job->inDocument()) dc->job->abortDoc();
    deselectAll(*gdi, *dc, hdc);
    // Copied out first, because `dc` no longer points to anything once the handle is removed. The
    // driver is released last, after the DC that used it.
    const HMODULE driver = dc->driverModule;
    gdi->remove(hdc);
    freePrinterDriver(driver);
    return TRUE;
}

// Saves the attributes only, not the origin, visible region or surface. The result is the new
// depth, so the first saved state is level 1. The saved handles do not raise selection counts, so
// an object may be deleted while a saved state still names it.
WINAPI_EXPORT int WINAPI SaveDC(HDC hdc) {
    Dc* dc = dcOf(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->a);
    return int(dc->saved.size());
}

WINAPI_EXPORT BOOL WINAPI RestoreDC(HDC hdc, int savedDC) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc || savedDC == 0) return FALSE;
    const int depth = int(dc->saved.size());
    // A positive number is a level, a negative one counts back from the newest: with three states
    // saved, -1 is level 3 and -3 is level 1, while -4 gives 0 and is refused.
    const int level = savedDC > 0 ? savedDC : depth + 1 + savedDC;
    if (level < 1 || level > depth) return FALSE;
    // Must be a copy, as the next line drops this state along with those saved after it: restoring
    // level 2 of 3 leaves one state.
    DcAttributes restored = dc->saved[size_t(level - 1)];
    dc->saved.resize(size_t(level - 1));
    // Re-select the saved objects so that selection counts and the drawing surface follow.
    const HBITMAP bitmap = restored.bitmap;
    // SelectObject works on the DC's current attributes, so this has to come before `a` is
    // replaced. An object deleted since the save is skipped, and the current one stays selected.
    for (HGDIOBJ h : {HGDIOBJ(restored.pen), HGDIOBJ(restored.brush), HGDIOBJ(restored.font)})
        if (gdi->find(h)) SelectObject(hdc, h);
    if (dc->kind == DcKind::Memory && bitmap != dc->a.bitmap && gdi->find(bitmap)) SelectObject(hdc, bitmap);
    // Takes back the handles that are really selected now, so that overwriting `a` cannot bring
    // back a deleted object or put the counts out of step.
    restored.pen = dc->a.pen;
    restored.brush = dc->a.brush;
    restored.font = dc->a.font;
    restored.bitmap = dc->a.bitmap;
    dc->a = restored;
    return TRUE;
}

WINAPI_EXPORT int WINAPI GetDeviceCaps(HDC hdc, int index) {
    Dc* dc = dcOf(hdc);
    if (!dc) return 0;
    const Device& d = dc->device;
    // Devices of 8 bits or more per pixel report 20 colours; below that it is the full range, so 1
    // bit gives 2 and 4 bits give 16.
    const int colours = d.format.bitsPerPixelTotal() >= 8 ? 20 : 1 << d.format.bitsPerPixelTotal();
    switch (index) {
        case DRIVERVERSION:
            return 0x030A;
        case TECHNOLOGY:
            return d.technology;
        case HORZSIZE:
            return d.mmWidth();
        case VERTSIZE:
            return d.mmHeight();
        case HORZRES:
            return d.width;
        case VERTRES:
            return d.height;
        case BITSPIXEL:
            return d.format.bitsPerPixel;
        case PLANES:
            return d.format.planes;
        case NUMBRUSHES:
            return -1;
        case NUMPENS:
            return colours * 5;
        case NUMMARKERS:
        case NUMFONTS:
            return 0;
        case NUMCOLORS:
            return colours;
        case PDEVICESIZE:
            return 0x23;
        case CURVECAPS:
            return 0x0001;  // circles (ellipses)
        case LINECAPS:
            return 0x0022;  // polylines, styled lines
        case POLYGONALCAPS:
            return 0x0008;  // rectangles
        case TEXTCAPS:
            return TC_OP_CHARACTER | TC_CP_STROKE | TC_RA_ABLE | TC_UA_ABLE | TC_SO_ABLE;
        case CLIPCAPS:
            return CP_RECTANGLE;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                   RC_STRETCHBLT | RC_STRETCHDIB | (d.technology == DT_RASPRINTER ? RC_BANDING : 0);
        case ASPECTX:
        case ASPECTY:
            // Scales with the horizontal resolution in whole numbers: 36 at 96 dpi, 112 at 300
            // dpi. Both axes use dpiX.
            return 36 * d.dpiX / 96;
        case ASPECTXY:
            return 51 * d.dpiX / 96;
        case LOGPIXELSX:
            return d.dpiX;
        case LOGPIXELSY:
            return d.dpiY;
        case SIZEPALETTE:
            return 0;
        case NUMRESERVED:
            return d.format.bitsPerPixelTotal() >= 8 ? 20 : 0;
        case COLORRES:
            return d.format.bitsPerPixelTotal() >= 8 ? 18 : 0;
        default:
            return 0;
    }
}

WINAPI_EXPORT DWORD WINAPI GetDCOrg(HDC hdc) {
    Dc* dc = dcOf(hdc);
    return dc ? DWORD(MAKELONG(dc->originX, dc->originY)) : 0;
}

// ---- Mapping ----

WINAPI_EXPORT int WINAPI SetMapMode(HDC hdc, int mode) {
    Dc* dc = dcOf(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int previous = dc->a.mapMode;
    // Means any fixed mode, MM_TEXT included. It is worked out from the old mode because the new
    // one is stored on the next line.
    const bool wasMetric = previous != MM_ISOTROPIC && previous != MM_ANISOTROPIC;
    // Must be set before the switch, as fixIsotropic looks at the mode. The window and viewport
    // origins are left alone.
    dc->a.mapMode = mode;
    switch (mode) {
        case MM_TEXT:
            dc->a.windowExt = dc->a.viewportExt = POINT{1, 1};
            break;
        case MM_LOMETRIC:
            setMetricExtents(*dc, 2540);
            break;
        case MM_HIMETRIC:
            setMetricExtents(*dc, 25400);
            break;
        case MM_LOENGLISH:
            setMetricExtents(*dc, 1000);
            break;
        case MM_HIENGLISH:
            setMetricExtents(*dc, 10000);
            break;
        case MM_TWIPS:
            setMetricExtents(*dc, 14400);
            break;
        default:
            // Coming from a fixed mode, the scalable modes start from the low metric scale.
            if (wasMetric) setMetricExtents(*dc, 2540);
            // Between the two scalable modes the extents carry over; entering MM_ISOTROPIC then
            // evens out the scales.
            fixIsotropic(*dc);
            break;
    }
    return previous;
}

WINAPI_EXPORT int WINAPI GetMapMode(HDC hdc) {
    Dc* dc = dcOf(hdc);
    return dc ? dc->a.mapMode : 0;
}

namespace {

// Common body of the origin and extent setters; `field` picks the point, `offset` adds to it
// instead of replacing it. Returns the old point packed, and 0 also for a bad handle, so 0 alone
// does not prove a failure.
DWORD setPoint(HDC hdc, POINT DcAttributes::*field, int x, int y, bool extent, bool offset) {
    Dc* dc = dcOf(hdc);
    if (!dc) return 0;
    POINT& p = dc->a.*field;
    const DWORD previous = packPoint(p);
    if (extent) {
        // The fixed modes own their extents: the call changes nothing and reports the current
        // value.
        if (dc->a.mapMode != MM_ISOTROPIC && dc->a.mapMode != MM_ANISOTROPIC) return previous;
        // A zero extent would leave the mapping without a scale, so it is refused and the old one
        // stays.
        if (x == 0 || y == 0) return 0;
    }
    p = offset ? POINT{int16_t(p.x + x), int16_t(p.y + y)} : POINT{int16_t(x), int16_t(y)};
    // This can only shrink the viewport extent, never enlarge it. In MM_ISOTROPIC the window
    // extent is therefore best set first, as a later viewport extent is then fitted to it.
    if (extent) fixIsotropic(*dc);
    return previous;
}

DWORD getPoint(HDC hdc, POINT DcAttributes::*field) {
    Dc* dc = dcOf(hdc);
    return dc ? packPoint(dc->a.*field) : 0;
}

}  // namespace

WINAPI_EXPORT DWORD WINAPI SetWindowOrg(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::windowOrg, x, y, false, false);
}
WINAPI_EXPORT DWORD WINAPI GetWindowOrg(HDC hdc) {
    return getPoint(hdc, &DcAttributes::windowOrg);
}
WINAPI_EXPORT DWORD WINAPI SetWindowExt(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::windowExt, x, y, true, false);
}
WINAPI_EXPORT DWORD WINAPI GetWindowExt(HDC hdc) {
    return getPoint(hdc, &DcAttributes::windowExt);
}
WINAPI_EXPORT DWORD WINAPI SetViewportOrg(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::viewportOrg, x, y, false, false);
}
WINAPI_EXPORT DWORD WINAPI GetViewportOrg(HDC hdc) {
    return getPoint(hdc, &DcAttributes::viewportOrg);
}
WINAPI_EXPORT DWORD WINAPI SetViewportExt(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::viewportExt, x, y, true, false);
}
WINAPI_EXPORT DWORD WINAPI GetViewportExt(HDC hdc) {
    return getPoint(hdc, &DcAttributes::viewportExt);
}
// Adds to the present origin: from (10, 0), an offset of (5, -3) gives (15, -3) and returns the
// packed (10, 0).
WINAPI_EXPORT DWORD WINAPI OffsetWindowOrg(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::windowOrg, x, y, false, true);
}
WINAPI_EXPORT DWORD WINAPI OffsetViewportOrg(HDC hdc, int x, int y) {
    return setPoint(hdc, &DcAttributes::viewportOrg, x, y, false, true);
}

WINAPI_EXPORT BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count) {
    Dc* dc = dcOf(hdc);
    // A null array is accepted only with a count of 0, which succeeds and does nothing.
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = toLogical(*dc, points[i].x, points[i].y);
    return TRUE;
}

// Converts in place like DPtoLP, in the other direction, so the caller's logical points are
// overwritten.
WINAPI_EXPORT BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count) {
    Dc* dc = dcOf(hdc);
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = toDevice(*dc, points[i].x, points[i].y);
    return TRUE;
}

// ---- Attributes ----

namespace {

// Stores any value as given, so setters with a limited range must test it before they call this. A
// bad handle gives T{}, which for a colour is the same as black.
template <class T>
T setAttribute(HDC hdc, T DcAttributes::*field, T value) {
    Dc* dc = dcOf(hdc);
    if (!dc) return T{};
    T previous = dc->a.*field;
    dc->a.*field = value;
    return previous;
}

template <class T>
T getAttribute(HDC hdc, T DcAttributes::*field) {
    Dc* dc = dcOf(hdc);
    return dc ? dc->a.*field : T{};
}

}  // namespace

WINAPI_EXPORT COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
    return setAttribute(hdc, &DcAttributes::textColour, colour);
}
WINAPI_EXPORT COLORREF WINAPI GetTextColor(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::textColour);
}
WINAPI_EXPORT COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
    // Tested here because setAttribute would report a bad handle as 0, a valid colour.
    if (!dcOf(hdc)) return COLORREF(0x80000000);  // the platform's failure value
    return setAttribute(hdc, &DcAttributes::bkColour, colour);
}
WINAPI_EXPORT COLORREF WINAPI GetBkColor(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::bkColour);
}
WINAPI_EXPORT int WINAPI SetBkMode(HDC hdc, int mode) {
    // An unknown mode is refused before the handle is looked at, and the old mode stays.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return setAttribute(hdc, &DcAttributes::bkMode, mode);
}
WINAPI_EXPORT int WINAPI GetBkMode(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::bkMode);
}
WINAPI_EXPORT int WINAPI SetROP2(HDC hdc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return setAttribute(hdc, &DcAttributes::rop2, mode);
}
WINAPI_EXPORT int WINAPI GetROP2(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::rop2);
}
WINAPI_EXPORT int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    return setAttribute(hdc, &DcAttributes::stretchMode, mode);
}
WINAPI_EXPORT int WINAPI GetStretchBltMode(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::stretchMode);
}
WINAPI_EXPORT UINT WINAPI SetTextAlign(HDC hdc, UINT flags) {
    return setAttribute(hdc, &DcAttributes::textAlign, flags);
}
WINAPI_EXPORT UINT WINAPI GetTextAlign(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::textAlign);
}
WINAPI_EXPORT int WINAPI SetTextCharacterExtra(HDC hdc, int extra) {
    return setAttribute(hdc, &DcAttributes::charExtra, extra);
}
WINAPI_EXPORT int WINAPI GetTextCharacterExtra(HDC hdc) {
    return getAttribute(hdc, &DcAttributes::charExtra);
}
WINAPI_EXPORT DWORD WINAPI SetBrushOrg(HDC hdc, int x, int y) {
    Dc* dc = dcOf(hdc);
    if (!dc) return 0;
    const DWORD previous = packPoint(dc->a.brushOrg);
    // Brush patterns repeat every 8 pixels, so only the remainder counts: 9 becomes 1 and -1
    // becomes 7.
    dc->a.brushOrg = POINT{int16_t(x & 7), int16_t(y & 7)};
    return previous;
}
WINAPI_EXPORT DWORD WINAPI GetBrushOrg(HDC hdc) {
    return getPoint(hdc, &DcAttributes::brushOrg);
}

// ---- Clipping ----

WINAPI_EXPORT int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dcOf(hdc);
    if (!dc) return ERROR;
    // Without a clip region everything counts as inside, so the first call makes the rectangle
    // itself the clip. Further calls can only make it smaller.
    const Region current = dc->a.clip ? *dc->a.clip : Region(kEverywhere);
    dc->a.clip = current.intersected(deviceRectRelative(*dc, left, top, right, bottom));
    return clipKind(*dc);
}

WINAPI_EXPORT int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = dcOf(hdc);
    if (!dc) return ERROR;
    const Region current = dc->a.clip ? *dc->a.clip : Region(kEverywhere);
    // Starting from no clip, this leaves the whole coordinate range with a hole where the
    // rectangle was.
    dc->a.clip =
        Region::combine(current, Region(deviceRectRelative(*dc, left, top, right, bottom)), Region::Op::Diff);
    return clipKind(*dc);
}

WINAPI_EXPORT int WINAPI SelectClipRgn(HDC hdc, HRGN region) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return ERROR;
    // A null region removes the clip, which is not the same as an empty region: that would leave
    // nothing to draw on.
    if (!region) {
        dc->a.clip.reset();
        return clipKind(*dc);
    }
    RegionData* r = gdi->get<RegionData>(region);
    // A handle that is not a region fails and leaves the present clip in force.
    if (!r) return ERROR;
    dc->a.clip = r->region;  // a copy: the region object stays the caller's
    return clipKind(*dc);
}

WINAPI_EXPORT int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
    Dc* dc = dcOf(hdc);
    if (!dc) return ERROR;
    // With no clip region there is nothing to move; the call then only reports the kind of the
    // area.
    if (dc->a.clip)
        dc->a.clip->offset(lengthToDeviceX(*dc, x) * (x < 0 ? -1 : 1),
                           lengthToDeviceY(*dc, y) * (y < 0 ? -1 : 1));
    return clipKind(*dc);
}

WINAPI_EXPORT int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
    Dc* dc = dcOf(hdc);
    if (!dc || !rect) return ERROR;
    const Region area = clipAreaOf(*dc);
    const IRect b = area.box();
    // The corners are sorted afterwards because a mapping may flip an axis: in the metric modes y
    // grows upwards, so the device's top edge has the larger logical y.
    const POINT a = toLogical(*dc, b.left, b.top), c = toLogical(*dc, b.right, b.bottom);
    *rect = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return area.kind();
}

WINAPI_EXPORT BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) {
    Dc* dc = dcOf(hdc);
    if (!dc || !rect) return FALSE;
    // One shared part is enough: a rectangle that is mostly clipped away still counts as visible.
    return clipAreaOf(*dc).intersects(
        deviceRectRelative(*dc, rect->left, rect->top, rect->right, rect->bottom));
}

WINAPI_EXPORT BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    Dc* dc = dcOf(hdc);
    if (!dc) return FALSE;
    // The point arrives in logical units and must be mapped first, since the clip area is held in
    // device units.
    const POINT p = toDevice(*dc, x, y);
    return clipAreaOf(*dc).contains(p.x, p.y);
}
