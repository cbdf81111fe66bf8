/*
 * Stores a picture as one palette index per byte, whatever the format, and converts it at the
 * edges. The total bits per pixel select one of three fixed palettes, which turn indices into
 * colours for PNG output and colours into indices for drawing. Packed planar bitmap bits are read
 * and written through one shared layout, so getBitmapBits and setBitmapBits must stay mirror
 * images of each other. Saving clips the area, encodes it into a temporary file and renames that
 * into place.
 */
#include "surface.h"

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orva::gdi {

namespace {

// The order matters: pixel values are indices into this table, so moving an entry recolours
// existing pictures.
constexpr Rgb kVga[16] = {
    {0, 0, 0},          {0x80, 0, 0},    {0, 0x80, 0},    {0x80, 0x80, 0},
    {0, 0, 0x80},       {0x80, 0, 0x80}, {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0, 0},    {0, 0xFF, 0},    {0xFF, 0xFF, 0},
    {0, 0, 0xFF},       {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// Only indices 0 to 9 and 246 to 255 are given colours here; the 236 between keep the default
// value and isStaticSlot keeps them out of colour matching.
std::vector<Rgb> static256Colours() {
    std::vector<Rgb> c(256);
    const Rgb low[10] = {{0, 0, 0},          {0x80, 0, 0},      {0, 0x80, 0},    {0x80, 0x80, 0},
                         {0, 0, 0x80},       {0x80, 0, 0x80},   {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
                         {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0}};
    const Rgb high[10] = {{0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0, 0},
                          {0, 0xFF, 0},       {0xFF, 0xFF, 0},    {0, 0, 0xFF},       {0xFF, 0, 0xFF},
                          {0, 0xFF, 0xFF},    {0xFF, 0xFF, 0xFF}};
    std::copy(low, low + 10, c.begin());
    std::copy(high, high + 10, c.begin() + 246);
    return c;
}

// Squared distance is enough for comparing. With 8-bit channels it peaks at 3 * 255 * 255 =
// 195075, well below the starting bound in nearest.
int distance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Smaller palettes are matched in full; with 256 entries only the first ten and last ten count.
bool isStaticSlot(size_t paletteSize, size_t i) {
    return paletteSize != 256 || i < 10 || i >= 246;
}

}  // namespace

const Palette& Palette::monochrome() {
    static const Palette p({{0, 0, 0}, {0xFF, 0xFF, 0xFF}});
    return p;
}

const Palette& Palette::vga16() {
    static const Palette p(std::vector<Rgb>(kVga, kVga + 16));
    return p;
}

const Palette& Palette::static256() {
    static const Palette p(static256Colours());
    return p;
}

// The strict comparison gives ties to the lowest index, and an empty palette yields 0. In the
// 16-colour palette, (0x90, 0, 0) is 256 away from entry 1, (0x80, 0, 0), and gets index 1.
uint8_t Palette::nearest(Rgb c) const {
    size_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < colours_.size(); ++i) {
        if (!isStaticSlot(colours_.size(), i)) continue;
        int d = distance(c, colours_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

// On failure `index` is left unchanged, so callers must check the result before using it.
bool Palette::exact(Rgb c, uint8_t& index) const {
    for (size_t i = 0; i < colours_.size(); ++i) {
        if (isStaticSlot(colours_.size(), i) && colours_[i] == c) {
            index = uint8_t(i);
            return true;
        }
    }
    return false;
}

PixelFormat formatForColours(int colours) {
    if (colours <= 2) return {1, 1};
    if (colours <= 16) return {4, 1};
    return {1, 8};
}

const Palette& paletteFor(PixelFormat format) {
    switch (format.bitsPerPixelTotal()) {
        case 1:
            return Palette::monochrome();
        case 4:
            return Palette::vga16();
        default:
            return Palette::static256();
    }
}

// Disjoint or merely touching rectangles give the default rectangle instead of one with inverted
// edges.
IRect intersect(const IRect& a, const IRect& b) {
    IRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (r.empty()) return {};
    return r;
}

// Negative sizes become 0. The mask covers the format's total bits, so 4 bits give (1 << 4) - 1 =
// 15. The product is taken in size_t so that large sizes do not overflow int.
Surface::Surface(int width, int height, PixelFormat format)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      format_(format),
      valueMask_(uint8_t((1u << format.bitsPerPixelTotal()) - 1)),
      pixels_(size_t(width_) * size_t(height_), 0) {}

// Masking keeps every index within the palette: 0x1F on a 4-bit surface is stored as 0x0F.
void Surface::fill(uint8_t v) {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t(v & valueMask_));
}

uint8_t Surface::nearestIndex(COLORREF c) const {
    return palette().nearest(rgbOf(c));
}

// Plane p of a pixel with b bits per plane: the bits p*b .. p*b+b-1 of its value.
size_t Surface::getBitmapBits(uint8_t* out, size_t count) const {
    const size_t total = std::min(count, bitmapBitsSize());
    if (!out || total == 0) return 0;
    // The loop ORs pixels into the bytes, so they must start at zero; this also clears the padding
    // bits at row ends.
    std::memset(out, 0, total);
    const size_t rowBytes = planeRowBytes();
    const int bpp = format_.bitsPerPixel;
    const unsigned planeMask = (1u << bpp) - 1;
    for (int y = 0; y < height_; ++y) {
        for (int p = 0; p < format_.planes; ++p) {
            // The planes of one row lie next to each other before the next row begins. With 4
            // planes and 2 bytes per plane row, row 1, plane 2 starts at (1 * 4 + 2) * 2 = 12.
            size_t base = (size_t(y) * format_.planes + p) * rowBytes;
            // Offsets only grow from here, so nothing further can fit in a short buffer.
            if (base >= total) return total;
            const uint8_t* src = row(y);
            for (int x = 0; x < width_; ++x) {
                size_t bit = size_t(x) * bpp;
                size_t at = base + bit / 8;
                if (at >= total) break;
                unsigned v = (src[x] >> (p * bpp)) & planeMask;
                // The leftmost pixel takes the highest bits. At 1 bit per pixel, x = 10 lands in
                // byte 1 with a shift of 8 - 1 - 2 = 5.
                out[at] |= uint8_t(v << (8 - bpp - bit % 8));
            }
        }
    }
    return total;
}

size_t Surface::setBitmapBits(const uint8_t* in, size_t count) {
    // Short input is allowed: pixel bits beyond `count` keep their old values.
    const size_t total = std::min(count, bitmapBitsSize());
    if (!in || total == 0) return 0;
    const size_t rowBytes = planeRowBytes();
    const int bpp = format_.bitsPerPixel;
    const unsigned planeMask = (1u << bpp) - 1;
    for (int y = 0; y < height_; ++y) {
        for (int p = 0; p < format_.planes; ++p) {
            size_t base = (size_t(y) * format_.planes + p) * rowBytes;
            if (base >= total) return total;
            uint8_t* dst = row(y);
            for (int x = 0; x < width_; ++x) {
                size_t bit = size_t(x) * bpp;
                size_t at = base + bit / 8;
                if (at >= total) break;
                unsigned v = (in[at] >> (8 - bpp - bit % 8)) & planeMask;
                unsigned shift = unsigned(p * bpp);
                // Replaces only this plane's bits, so the planes build up a value one by one. With
                // 1 bit per plane, p = 2 and v = 1, the value 1011 becomes 1111 in binary.
                dst[x] = uint8_t((dst[x] & ~(planeMask << shift)) | (v << shift));
            }
        }
    }
    return total;
}

bool savePng(const Surface& surface, const std::filesystem::path& file, std::string& error) {
    return savePng(surface, surface.bounds(), file, error);
}

namespace {

// libpng reports errors by longjmp, so this part keeps only plain locals.
bool encodePng(FILE* out, const Surface& surface, const IRect& area, uint8_t* line) {
    // With null handlers libpng uses its default ones, whose error path jumps back to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A later libpng error resumes here with a non-zero result, so one branch frees the structs
    // for both failures. `line` belongs to the caller because a jump would skip the destructor of
    // a local vector.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(area.width()), png_uint_32(area.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const Palette& palette = surface.palette();
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* src = surface.row(y);
        for (int x = area.left; x < area.right; ++x) {
            const Rgb c = palette.colour(src[x]);
            uint8_t* at = line + size_t(x - area.left) * 3;
            at[0] = c.r;
            at[1] = c.g;
            at[2] = c.b;
        }
        png_write_row(png, line);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool savePng(const Surface& surface, const IRect& wanted, const std::filesystem::path& file,
             std::string& error) {
    const IRect area = intersect(wanted, surface.bounds());
    if (area.empty()) {
        error = "nothing to save: the area is empty";
        return false;
    }
    // The picture goes to a new file beside the target, renamed over it once whole: a link or anything
    // but a regular file in the target's place is refused, and the rename replaces a name, never writes
    // through one, so no other file is overwritten, whatever is swapped in meanwhile.
    struct stat existing {};
    // lstat looks at the link itself, not at what it points to. If it fails, as for a name that
    // does not exist yet, the save goes on.
    if (::lstat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = "cannot write " + file.string() + ": it is a link or not a regular file";
        return false;
    }
    // Sharing the target's directory keeps the rename within one file system in the usual case. A
    // bare file name has no parent, hence the fallback.
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    // mkstemp needs the six trailing X characters and overwrites them in place, so afterwards this
    // string holds the real name used by rename and unlink.
    std::string temporary = (directory / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        // Saved first because close may change errno.
        const int cause = errno;
        if (fd >= 0) ::close(fd);
        error = "cannot write " + file.string() + ": " + std::strerror(cause);
        return false;
    }
    std::vector<uint8_t> line(size_t(area.width()) * 3);
    const bool encoded = encodePng(out, surface, area, line.data());
    // mkstemp creates the file readable by its owner only. This must come before fclose, which
    // also closes fd.
    const bool shared = ::fchmod(fd, 0644) == 0;
    const int writeCause = encoded && shared ? 0 : errno;
    // Buffered data may reach the disk only now, so a full disk can first show up here; the result
    // has to be known before the rename.
    const bool closed = std::fclose(out) == 0;
    const int closeCause = closed ? 0 : errno;
    // The rename runs only if every earlier step succeeded, so a failed save leaves the old target
    // as it was.
    const bool renamed = encoded && shared && closed && std::rename(temporary.c_str(), file.c_str()) == 0;
    if (!renamed) {
        // Reports the earliest recorded cause: writing, then closing, then the current errno,
        // which the rename sets if it was the step that failed. A cause of 0 adds no system text.
        const int cause = writeCause ? writeCause : closeCause ? closeCause : errno;
        ::unlink(temporary.c_str());
        error = "cannot write PNG " + file.string() + (cause ? ": " + std::string(std::strerror(cause)) : "");
        return false;
    }
    return true;
}

}  // namespace orva::gdi
