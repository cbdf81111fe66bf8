// Device-independent bitmaps: 1, 4, 8 and 24 bits per pixel, uncompressed, with colour tables of RGB
// colours or of indexes into the selected palette. The header decides how many bytes are read: exactly the
// scan lines asked for, never more.
#include <algorithm>
#include <cstring>

#include "gdi_state.h"

using namespace orva::gdi;

namespace {

// Moves pixels between packed DIB scan lines and the library's surfaces. Incoming DIBs go through
// parseDib, which turns the header and colour table into a DibFormat, and then decodeScans, which
// writes palette indexes into a surface; that surface is either the bitmap itself or a temporary
// one that is then blitted to a DC. GetDIBits runs the other way and packs surface colours into
// the caller's buffer. A DibFormat is usable only after parseDib has returned true, since the
// decoding code indexes its colour table without checks.
constexpr int kMaxDibSide = 16384;

// A checked view of a DIB's header and colour table.
struct DibFormat {
    int width = 0;
    int height = 0;  // rows, always positive
    // When true, scan 0 is the top row; otherwise scan 0 is the bottom row. Height carries no
    // sign, so this flag is the sole record of the order.
    bool topDown = false;
    int bitCount = 0;
    // Ten pixels at 4 bits need 40 bits: (40 + 31) / 32 = 2 words, so 8 bytes.
    size_t stride = 0;         // bytes per scan line, padded to 32 bits
    // Holds exactly 2, 16 or 256 entries after a successful parse, and stays empty for 24 bits,
    // where pixels carry their own colour.
    std::vector<Rgb> colours;  // the colour table, resolved to colours
};

// Returns false for a header it can't decode, possibly with `out` partly filled, so callers must
// drop it then. `dc` may be null; it serves only to find the palette behind DIB_PAL_COLORS.
bool parseDib(const BITMAPINFO* info, UINT usage, GdiState& gdi, const Dc* dc, DibFormat& out) {
    if (!info) return false;
    DWORD headerSize = 0;
    // The leading size field is the one part both header layouts share, so it is read first and
    // decides how the rest is interpreted.
    std::memcpy(&headerSize, info, sizeof headerSize);
    const uint8_t* table = nullptr;
    DWORD coloursUsed = 0;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER h;
        std::memcpy(&h, info, sizeof h);
        out.width = h.bcWidth;
        out.height = h.bcHeight;
        out.bitCount = h.bcBitCount;
        if (h.bcPlanes != 1) return false;
        table = reinterpret_cast<const uint8_t*>(info) + sizeof h;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER& h = info->bmiHeader;
        // The range test comes before the sign is removed, so negating the height below can't
        // overflow.
        if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
            h.biHeight > kMaxDibSide || h.biPlanes != 1 || h.biCompression != BI_RGB)
            return false;
        out.width = int(h.biWidth);
        out.topDown = h.biHeight < 0;
        out.height = int(out.topDown ? -h.biHeight : h.biHeight);
        out.bitCount = h.biBitCount;
        coloursUsed = h.biClrUsed;
        table = reinterpret_cast<const uint8_t*>(info) + headerSize;
    } else {
        return false;
    }
    // Catches zero sizes from the core header, whose fields are unsigned 16-bit and skip the range
    // test above.
    if (out.width <= 0 || out.height <= 0) return false;
    if (out.bitCount != 1 && out.bitCount != 4 && out.bitCount != 8 && out.bitCount != 24) return false;
    out.stride = size_t((out.width * out.bitCount + 31) / 32) * 4;
    // No table is read for 24 bits, even if the header gives a count of used colours.
    if (out.bitCount == 24) return true;
    const size_t full = size_t(1) << out.bitCount;
    // A count of 0 means a full table, and larger counts are cut to it. With 8 bits and a count of
    // 16, 16 entries are read and 240 filled in below; with 4 bits and a count of 300, 16 are
    // read.
    const size_t entries = coloursUsed && coloursUsed < full ? coloursUsed : full;
    const bool core = headerSize == sizeof(BITMAPCOREHEADER);
    const PaletteData* palette = dc ? gdi.get<PaletteData>(dc->a.palette) : nullptr;
    for (size_t i = 0; i < entries; ++i) {
        if (usage == DIB_PAL_COLORS) {
            WORD index = 0;
            // Entries are 16-bit palette indexes here, two bytes apart whichever header is used.
            // Copying avoids relying on the table's alignment.
            std::memcpy(&index, table + i * 2, 2);
            if (palette && index < palette->entries.size()) {
                const PALETTEENTRY& e = palette->entries[index];
                out.colours.push_back({e.peRed, e.peGreen, e.peBlue});
            } else {
                // Without a DC, or with an index past the palette's end, the entry still gets a
                // default colour, so later entries keep their positions.
                out.colours.push_back({});
            }
        } else if (core) {
            // Core tables pack three bytes per entry and the newer ones four; both store blue
            // first, hence the reversed order.
            const uint8_t* t = table + i * 3;
            out.colours.push_back({t[2], t[1], t[0]});
        } else {
            const uint8_t* t = table + i * 4;
            out.colours.push_back({t[2], t[1], t[0]});
        }
    }
    out.colours.resize(full);  // indexes past the used entries read as black
    return true;
}

// Takes the colour of column x; the caller keeps x below the width. The leftmost pixel sits in the
// highest bits: at 1 bit, x = 10 reads byte 1 shifted right by 5; at 4 bits, x = 5 reads the low
// half of byte 2.
Rgb dibPixel(const DibFormat& f, const uint8_t* row, int x) {
    switch (f.bitCount) {
        case 1:
            return f.colours[(row[x / 8] >> (7 - x % 8)) & 1];
        case 4:
            return f.colours[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
        case 8:
            return f.colours[row[x]];
        default:
            // Only 24 bits can get here, because parseDib refuses other depths. Bytes are stored
            // blue, green, red.
            return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    }
}

// Converts scan lines [start, start + count) of a DIB (bottom-up numbering) into rows of `surface`, each
// colour becoming its nearest entry of the surface's palette. Returns the lines converted.
int decodeScans(const DibFormat& f, const uint8_t* bits, int start, int count, Surface& surface) {
    if (!bits || start < 0 || count <= 0) return 0;
    const Palette& palette = surface.palette();
    // A request running past the DIB is cut at its last scan, so no bytes beyond it are read.
    const int last = std::min(start + count, f.height);
    int done = 0;
    for (int scan = start; scan < last; ++scan) {
        // `bits` points at scan `start`, not at scan 0, so the offset counts from `start`.
        const uint8_t* row = bits + size_t(scan - start) * f.stride;
        // In a bottom-up DIB of height 10, scan 0 lands on row 9 and scan 9 on row 0. Rows that
        // fall outside the surface are skipped and left out of the returned count.
        const int y = f.topDown ? scan : f.height - 1 - scan;
        if (y < 0 || y >= surface.height()) continue;
        uint8_t* out = surface.row(y);
        const int w = std::min(f.width, surface.width());
        for (int x = 0; x < w; ++x)
            out[x] = palette.nearest(dibPixel(f, row, x));
        ++done;
    }
    return done;
}

// Lets a null handle through as "no DC", which SetDIBits and CreateDIBitmap accept.
Dc* dcOrNull(GdiState& gdi, HDC h) {
    return h ? gdi.dc(h) : nullptr;
}

}  // namespace

WINAPI_EXPORT int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
                                   const BITMAPINFO* info, UINT usage) {
    GdiState* gdi = gdiState();
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    DibFormat f;
    // The bitmap is found by its own handle and the DC only supplies a palette, so a null DC
    // doesn't make the call fail.
    if (!bm || !bits || !parseDib(info, usage, *gdi, dcOrNull(*gdi, hdc), f)) return 0;
    // Only the overlap of the DIB with the bitmap changes.
    const int done =
        decodeScans(f, static_cast<const uint8_t*>(bits), int(startScan), int(scanLines), *bm->surface);
    return done;
}

WINAPI_EXPORT int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
                                   BITMAPINFO* info, UINT usage) {
    GdiState* gdi = gdiState();
    BitmapData* bm = gdi ? gdi->get<BitmapData>(bitmap) : nullptr;
    // The header is written in the newer layout, so a smaller one is refused before any field is
    // touched.
    if (!bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || !gdi->dc(hdc)) return 0;
    const Surface& s = *bm->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the header is asked for: the bitmap's own format.
        h.biWidth = s.width();
        h.biHeight = s.height();
        h.biPlanes = 1;
        const int total = s.format().bitsPerPixelTotal();
        // Depths are rounded up to one a DIB can have: a total of 3 bits gives 4, and anything
        // above 4 gives 8.
        h.biBitCount = WORD(total <= 1 ? 1 : total <= 4 ? 4 : 8);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((s.width() * h.biBitCount + 31) / 32) * 4 * s.height());
        return 1;
    }
    const int bitCount = h.biBitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return 0;
    // The caller's size and orientation are overwritten, so the output is full width and bottom-up
    // even if a negative height was passed in.
    h.biWidth = s.width();
    h.biHeight = s.height();
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    const size_t stride = size_t((s.width() * bitCount + 31) / 32) * 4;
    h.biSizeImage = DWORD(stride * size_t(s.height()));
    // The colour table: the palette of that many bits (black and white, the 16 VGA colours, the default 256).
    const Palette& table = bitCount == 1   ? Palette::monochrome()
                           : bitCount == 4 ? Palette::vga16()
                                           : Palette::static256();
    if (bitCount != 24) {
        // Zero announces a full table, which is what the loop below writes; the caller's buffer
        // must have room for it after the header.
        h.biClrUsed = 0;
        uint8_t* colours = reinterpret_cast<uint8_t*>(info) + h.biSize;
        for (size_t i = 0; i < table.size(); ++i) {
            if (usage == DIB_PAL_COLORS) {
                const WORD index = WORD(i);
                std::memcpy(colours + i * 2, &index, 2);
            } else {
                const Rgb c = table.colour(unsigned(i));
                const RGBQUAD q{c.b, c.g, c.r, 0};
                std::memcpy(colours + i * 4, &q, 4);
            }
        }
    }
    // With no buffer the call still fills in the header and colour table, and reports the number
    // of scans available.
    if (!bits) return int(s.height());
    const int first = int(startScan), last = std::min<int>(s.height(), int(startScan + scanLines));
    int done = 0;
    for (int scan = first; scan < last; ++scan) {
        uint8_t* row = static_cast<uint8_t*>(bits) + size_t(scan - first) * stride;
        // The 1 and 4 bit cases OR pixels into shared bytes, so each line must start at zero; this
        // also clears the padding.
        std::memset(row, 0, stride);
        const int y = s.height() - 1 - scan;
        for (int x = 0; x < s.width(); ++x) {
            const Rgb c = s.rgbAt(x, y);
            switch (bitCount) {
                case 1:
                    row[x / 8] |= uint8_t(table.nearest(c) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= uint8_t(table.nearest(c) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = table.nearest(c);
                    break;
                default:
                    row[x * 3] = c.b;
                    row[x * 3 + 1] = c.g;
                    row[x * 3 + 2] = c.r;
            }
        }
        ++done;
    }
    return done;
}

// `header` sets the new bitmap's size, while `info` describes the bits. The two may differ, in
// which case decodeScans fills just the overlap.
WINAPI_EXPORT HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init,
                                            const void* bits, const BITMAPINFO* info, UINT usage) {
    GdiState* gdi = gdiState();
    if (!gdi || !header) return HBITMAP{};
    Dc* dc = dcOrNull(*gdi, hdc);
    int width = 0, height = 0;
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof core);
        width = core.bcWidth;
        height = core.bcHeight;
    } else if (header->biSize >= sizeof(BITMAPINFOHEADER)) {
        width = int(header->biWidth);
        height = int(header->biHeight < 0 ? -header->biHeight : header->biHeight);
    } else {
        return HBITMAP{};
    }
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide) return HBITMAP{};
    // The bitmap has the device's format (a monochrome one for a memory DC holding its default bitmap).
    const HBITMAP h = dc ? CreateCompatibleBitmap(hdc, width, height)
                         : CreateBitmap(width, height, gdi->screenDevice().format.planes,
                                        gdi->screenDevice().format.bitsPerPixel, nullptr);
    if (!h) return HBITMAP{};
    if ((init & CBM_INIT) && bits && info) {
        DibFormat f;
        if (!parseDib(info, usage, *gdi, dc, f)) {
            // The bitmap already exists when the bits turn out to be undecodable, so it is deleted
            // to avoid leaking the handle.
            DeleteObject(h);
            return HBITMAP{};
        }
        decodeScans(f, static_cast<const uint8_t*>(bits), 0, f.height, *gdi->get<BitmapData>(h)->surface);
    }
    return h;
}

namespace {

// Decodes the given scans of a DIB into a surface of the destination's format, the DIB's full size.
bool decodeForDevice(GdiState& gdi, Dc& dc, const BITMAPINFO* info, UINT usage, const void* bits,
                     int startScan, int scans, DibFormat& f, std::unique_ptr<Surface>& out) {
    if (!dc.surface || !bits || !parseDib(info, usage, gdi, &dc, f)) return false;
    // The surface covers the full DIB even when few scans are supplied, so source coordinates need
    // no shift. Using the destination's format means colours are matched to its palette during
    // decoding.
    out = std::make_unique<Surface>(f.width, f.height, dc.surface->format());
    return decodeScans(f, static_cast<const uint8_t*>(bits), startScan, scans, *out) > 0;
}

}  // namespace

WINAPI_EXPORT int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, int width, int height, int xSource,
                                           int ySource, UINT startScan, UINT scanLines, const void* bits,
                                           const BITMAPINFO* info, UINT usage) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return 0;
    DibFormat f;
    std::unique_ptr<Surface> image;
    if (!decodeForDevice(*gdi, *dc, info, usage, bits, int(startScan), int(scanLines), f, image)) return 0;
    // The source rectangle's origin is its lower-left corner in DIB coordinates; only the given scans draw.
    const POINT d = toDevice(*dc, x, y);
    Target t = targetOf(*dc);
    const int first = int(startScan), last = std::min<int>(f.height, int(startScan + scanLines));
    for (int row = 0; row < height; ++row) {
        const int scan = ySource + height - 1 - row;  // bottom-up scan number of this destination row
        // Skipping scans that weren't supplied lets a caller draw one image in bands, each call
        // leaving the other bands' rows alone.
        if (scan < first || scan >= last) continue;
        // With ySource 0 and height 10, destination row 0 takes scan 9; in a bottom-up DIB of
        // height 20 that is surface row 10.
        const int sy = f.topDown ? scan : f.height - 1 - scan;
        blit(t,
             {d.x + dc->originX, d.y + dc->originY + row, d.x + dc->originX + width,
              d.y + dc->originY + row + 1},
             image.get(), xSource, sy, nullptr, 0xCC, {});
    }
    // Counts the scans supplied within the DIB, not the rows that reached the destination.
    return last > first ? last - first : 0;
}

WINAPI_EXPORT int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSource, int ySource,
                                       int sourceWidth, int sourceHeight, const void* bits,
                                       const BITMAPINFO* info, UINT usage, DWORD rop) {
    GdiState* gdi = gdiState();
    Dc* dc = gdi ? gdi->dc(hdc) : nullptr;
    if (!dc) return 0;
    DibFormat f;
    std::unique_ptr<Surface> image;
    // The huge scan count asks for the whole DIB; decodeScans cuts it to the real height.
    if (!decodeForDevice(*gdi, *dc, info, usage, bits, 0, 1 << 30, f, image)) return 0;
    const POINT d0 = toDevice(*dc, x, y), d1 = toDevice(*dc, x + width, y + height);
    // DIB source rows count from the bottom.
    const int sy = f.topDown ? ySource : f.height - ySource - sourceHeight;
    Target t = targetOf(*dc);
    const auto pattern = brushPattern(*gdi, *dc, dc->a.brush);
    // The extents are differences of mapped corners and keep their sign, so a negative width or
    // height reaches stretchBlit as such.
    stretchBlit(t, d0.x + dc->originX, d0.y + dc->originY, d1.x - d0.x, d1.y - d0.y, *image, xSource, sy,
                sourceWidth, sourceHeight, pattern ? &*pattern : nullptr, uint8_t((rop >> 16) & 0xFF),
                StretchMode(dc->a.stretchMode), conversionFor(*dc, nullptr));
    return f.height;
}
