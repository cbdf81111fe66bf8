// GDI's per-session tables: the objects and device contexts behind the 16-bit handles, the screen, and the
// helpers the exported functions share (handle lookup, coordinate mapping, realising pens and brushes).
// Private to platform/gdi; USER uses gdi_internal.h.
#ifndef ORVA_GDI_GDI_STATE_H
#define ORVA_GDI_GDI_STATE_H

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "font_engine.h"
#include "raster.h"
#include "region.h"
#include "surface.h"

namespace orva::gdi {

class PrintJob;

// What a device is: its pixels, size and resolution.
struct Device {
    int technology = DT_RASDISPLAY;
    int width = 640, height = 480;  // pixels
    int dpiX = 96, dpiY = 96;
    PixelFormat format{4, 1};
    int mmWidth() const { return (width * 254 + dpiX * 5) / (dpiX * 10); }
    int mmHeight() const { return (height * 254 + dpiY * 5) / (dpiY * 10); }
};

struct PenData {
    LOGPEN log{};
};
struct BrushData {
    LOGBRUSH log{};
    std::shared_ptr<const Surface> pattern;  // BS_PATTERN: a copy of the bitmap's pixels
};
struct FontData {
    LOGFONT log{};
};
struct BitmapData {
    std::shared_ptr<Surface> surface;
    HDC selectedInto;
};
struct RegionData {
    Region region;
};
struct PaletteData {
    std::vector<PALETTEENTRY> entries;
};
struct IconData {
    bool cursor = false;
    int hotX = 0, hotY = 0;
    HINSTANCE owner;
    std::shared_ptr<Surface> andMask;   // monochrome
    std::shared_ptr<Surface> xorImage;  // monochrome for cursors, the screen's format for icons
};

enum class DcKind { Display, Memory, Printer, Information };

// The attributes SaveDC keeps.
struct DcAttributes {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HBITMAP bitmap;
    HPALETTE palette;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    UINT textAlign = 0;
    int charExtra = 0;
    POINT windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    std::optional<Region> clip;  // device units relative to the DC origin; none = no clip region
};

struct Dc {
    DcKind kind = DcKind::Display;
    Device device;
    DcAttributes a;
    std::vector<DcAttributes> saved;
    std::shared_ptr<Surface> surface;  // what is drawn on (null for information contexts)
    int originX = 0, originY = 0;      // the DC origin on the surface
    std::optional<Region> visible;     // surface coordinates; none = the whole surface
    std::shared_ptr<PrintJob> job;
    HMODULE driverModule;   // printer DCs: the driver module they hold loaded
    int styleStep = 0;      // position in the pen's dash pattern along connected lines
    bool bandDone = false;  // NEXTBAND handed out the page's band
};

struct GdiObject {
    std::variant<PenData, BrushData, FontData, BitmapData, RegionData, PaletteData, IconData, Dc> data;
    HLOCAL heapBlock;
    bool stock = false;
    int selectCount = 0;  // how many DCs have it selected
};

class GdiState {
  public:
    GdiState();
    ~GdiState();

    const Device& screenDevice() const { return screen_; }
    const std::shared_ptr<Surface>& screen() const { return screenSurface_; }

    // Adds an object, accounted in GDI's local heap; a null handle when the heap is full.
    WORD add(GdiObject object, WORD heapBytes);
    void remove(WORD handle);
    GdiObject* find(WORD handle);
    template <class T>
    T* get(WORD handle) {
        GdiObject* o = find(handle);
        return o ? std::get_if<T>(&o->data) : nullptr;
    }
    Dc* dc(HDC h) { return get<Dc>(h); }

    HGDIOBJ stock(int index) const;
    HBITMAP defaultBitmap() const { return defaultBitmap_; }

    // The realised font for a font object at a device scale, cached.
    std::shared_ptr<RealisedFont> font(const FontRequest& request);
    size_t objectCount() const { return objects_.size(); }

  private:
    Device screen_;
    std::shared_ptr<Surface> screenSurface_;
    std::unordered_map<WORD, GdiObject> objects_;
    WORD nextHandle_ = 0x0100;
    HGDIOBJ stock_[17];
    HBITMAP defaultBitmap_;
    std::vector<std::pair<FontRequest, std::shared_ptr<RealisedFont>>> fonts_;
};

// The session's GDI state, or null when no session is open.
GdiState* gdiState();

// Heap bytes each object kind is accounted with.
namespace heap_cost {
inline constexpr WORD kDc = 160, kPen = 16, kBrush = 20, kFont = 64, kBitmap = 32, kRegion = 28,
                      kPalette = 24, kIcon = 40;
}

// ---- Helpers shared by the exported functions ----

int mulDivRound(int a, int b, int c);
// Logical to device (relative to the DC origin) and back.
POINT toDevice(const Dc& dc, int x, int y);
POINT toLogical(const Dc& dc, int x, int y);
// Lengths along x and y (absolute, at least 0).
int lengthToDeviceX(const Dc& dc, int length);
int lengthToDeviceY(const Dc& dc, int length);
int lengthToLogicalX(const Dc& dc, int length);
int lengthToLogicalY(const Dc& dc, int length);
// A logical rectangle as a normalised device rectangle on the surface (DC origin added).
IRect deviceRect(const Dc& dc, int left, int top, int right, int bottom);

// What a DC may touch on its surface: visible region, clip region and the surface itself.
Target targetOf(Dc& dc);
// The clip area in device units relative to the DC origin (for GetClipBox and RectVisible).
Region clipAreaOf(const Dc& dc);

uint8_t colourIndex(const Dc& dc, COLORREF colour);
SourceConversion conversionFor(const Dc& destination, const Dc* source);
// The pen and brush as the raster engine draws them; null for null pens and brushes.
std::optional<PenRaster> penOf(GdiState& gdi, Dc& dc);
std::optional<Pattern> brushPattern(GdiState& gdi, Dc& dc, HBRUSH brush);
std::shared_ptr<RealisedFont> fontOf(GdiState& gdi, Dc& dc);

}  // namespace orva::gdi

#endif
