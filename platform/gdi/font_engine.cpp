/*
 * Turns a request for a Windows font into an open DejaVu outline at a pixel size and draws its
 * text as one-bit glyphs onto a surface. RealisedFont::realise picks the file, sizes the face and
 * fills the metrics from it; glyph renders a character once and keeps it; extent and drawGlyphs
 * add up or paint those cached glyphs. The metrics' oem flag must be set before the first call of
 * glyph, because a cached character is not rendered again.
 */
#include "font_engine.h"

#include "../kernel/charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orva::gdi {

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";

enum class Family { Sans, Mono, Serif };

// The Windows names and the family that draws them. The system font is bold.
struct FaceMapping {
    const char* windowsName;
    Family family;
    bool bold;
};
constexpr FaceMapping kFaces[] = {
    {"System", Family::Sans, true},
    {"MS Sans Serif", Family::Sans, false},
    {"Helv", Family::Sans, false},
    {"Arial", Family::Sans, false},
    {"Courier", Family::Mono, false},
    {"Courier New", Family::Mono, false},
    {"Terminal", Family::Mono, false},
    {"Fixedsys", Family::Mono, false},
    {"Times New Roman", Family::Serif, false},
    {"Tms Rmn", Family::Serif, false},
    {"MS Serif", Family::Serif, false},
};

// Compares whole names without regard to case. The casts matter because tolower is undefined for
// negative values, which a plain char above 127 may have.
bool sameName(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

// The serif family's slanted files are called Italic, those of the other two Oblique: mono with
// bold and italic gives DejaVuSansMono-BoldOblique.ttf.
std::string fileFor(Family family, bool bold, bool italic) {
    std::string base = family == Family::Mono    ? "DejaVuSansMono"
                       : family == Family::Serif ? "DejaVuSerif"
                                                 : "DejaVuSans";
    std::string style;
    if (bold && italic)
        style = family == Family::Serif ? "-BoldItalic" : "-BoldOblique";
    else if (bold)
        style = "-Bold";
    else if (italic)
        style = family == Family::Serif ? "-Italic" : "-Oblique";
    return std::string(kFontDirectory) + base + style + ".ttf";
}

// The static is initialised on the first call only, so a failed start is remembered as null and
// not tried again.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Rounds a 26.6 fixed-point value (64 units to a pixel) up to whole pixels: 64 gives 1 and 65
// gives 2.
int ceil26(long v) {
    return int((v + 63) >> 6);
}

}  // namespace

struct RealisedFont::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because Face is incomplete in the header and the unique_ptr needs the full type to
// delete it.
RealisedFont::~RealisedFont() = default;

std::shared_ptr<RealisedFont> RealisedFont::realise(const FontRequest& request, std::string& error) {
    Family family = Family::Sans;
    bool bold = request.weight >= 600;
    std::string name = "MS Sans Serif";
    bool known = false;
    for (const FaceMapping& m : kFaces) {
        if (sameName(request.faceName, m.windowsName)) {
            family = m.family;
            bold = bold || m.bold;
            name = m.windowsName;
            known = true;
            break;
        }
    }
    if (!known) {  // unknown names go by pitch and family: fixed pitch, roman, or else sans serif
        // Fixed pitch is tested first, so a request of 0x11, both fixed and roman, gets Courier
        // and not Tms Rmn.
        if ((request.pitchAndFamily & 3) == 1 || (request.pitchAndFamily & 0xF0) == 0x30) {
            family = Family::Mono;
            name = "Courier";
        } else if ((request.pitchAndFamily & 0xF0) == 0x10) {
            family = Family::Serif;
            name = "Tms Rmn";
        }
    }
    FT_Library lib = library();
    if (!lib) {
        error = "FreeType could not start";
        return nullptr;
    }
    const std::string file = fileFor(family, bold, request.italic);
    std::shared_ptr<RealisedFont> font(new RealisedFont());
    font->face_ = std::make_unique<Face>();
    if (FT_New_Face(lib, file.c_str(), 0, &font->face_->face) != 0) {
        error = "font file " + file + " is missing: install fonts-dejavu-core (./dev setup)";
        return nullptr;
    }
    FT_Face face = font->face_->face;
    // Pixel em size: a negative height is the em itself, a positive one the whole cell.
    int em = 12;
    if (request.height < 0) {
        em = -request.height;
    } else if (request.height > 0) {
        // The cell runs from ascender to descender in font units, the descender being negative.
        // With 2048 units per em and a cell of 2384, a height of 16 gives 13.7, rounded to an em
        // of 14.
        const double cell = double(face->ascender - face->descender);
        em = std::max(1, int(std::lround(request.height * double(face->units_per_EM) / cell)));
    } else if (name != "System") {
        em = 11;
    }
    em = std::clamp(em, 1, 1000);
    int emWidth = 0;
    if (request.width > 0) {
        // Average width asked for: scale horizontally so that 'x' gets about that advance.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
        // The advance is in 1/64 pixel. At an em of 12 with an 'x' of 7 pixels (448), a requested
        // width of 14 gives 12 * 14 * 64 / 448 = 24. If 'x' cannot be measured, emWidth stays 0
        // and the aspect is kept.
        if (FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0 && face->glyph->advance.x > 0)
            emWidth =
                std::max(1, int(std::lround(em * request.width * 64.0 / double(face->glyph->advance.x))));
    }
    if (FT_Set_Pixel_Sizes(face, FT_UInt(emWidth), FT_UInt(em)) != 0) {
        error = "font " + file + " has no size " + std::to_string(em);
        return nullptr;
    }
    FontMetrics& m = font->metrics_;
    m.ascent = ceil26(face->size->metrics.ascender);
    m.descent = ceil26(-face->size->metrics.descender);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - em);
    m.externalLeading = 0;
    m.weight = bold ? 700 : 400;
    m.italic = request.italic;
    m.underline = request.underline;
    m.strikeOut = request.strikeOut;
    m.fixedPitch = family == Family::Mono;
    m.oem = request.oem;
    // The pitch bit is set for variable pitch fonts, as the platform reports it.
    m.pitchAndFamily = uint8_t((m.fixedPitch ? 0 : 1) | 0x04 |
                               (family == Family::Mono    ? 0x30
                                : family == Family::Serif ? 0x10
                                                          : 0x20));
    m.faceName = name;
    m.aveCharWidth = font->glyph('x').advance;
    int widest = 0;
    // Measuring renders these characters, so the cache is already filled from 32 up when the font
    // is returned.
    for (int c = 32; c < 256; ++c)
        widest = std::max(widest, font->glyph(uint8_t(c)).advance);
    m.maxCharWidth = widest;
    return font;
}

// The slot is filled before rendering starts, so a control code below 32 or a character that fails
// to render is remembered as an empty glyph with advance 0. References stay valid while the font
// lives, since the cache is a fixed array.
const Glyph& RealisedFont::glyph(uint8_t ch) {
    std::optional<Glyph>& slot = glyphs_[ch];
    if (slot) return *slot;
    slot.emplace();
    Glyph& g = *slot;
    FT_Face face = face_->face;
    const char32_t code = ch < 32        ? U'\0'
                          : metrics_.oem ? kernel::charset::unicodeOfOem(ch)
                                         : kernel::charset::unicodeOfAnsi(ch);
    FT_UInt index = code ? FT_Get_Char_Index(face, FT_ULong(code)) : 0;
    if (code && index == 0) index = FT_Get_Char_Index(face, '?');
    if (!code || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return g;
    FT_GlyphSlot s = face->glyph;
    g.advance = int((s->advance.x + 32) >> 6);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.width = int(s->bitmap.width);
    g.height = int(s->bitmap.rows);
    g.bits.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are packed eight pixels to a byte, leftmost in the top bit, and lie pitch bytes
        // apart. Pixel 10 is bit 5 of byte 1.
        const uint8_t* row = s->bitmap.buffer + std::ptrdiff_t(y) * s->bitmap.pitch;
        for (int x = 0; x < g.width; ++x)
            g.bits[size_t(y * g.width + x)] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return g;
}

int RealisedFont::extent(const char* text, int count) {
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += glyph(uint8_t(text[i])).advance;
    return total;
}

int drawGlyphs(Target& target, int x, int y, RealisedFont& font, const char* text, int count, uint8_t value,
               const int* dx, int extra) {
    Surface& s = *target.surface;
    int pen = x;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = font.glyph(uint8_t(text[i]));
        const int gx = pen + g.left, gy = y - g.top;
        const IRect box{gx, gy, gx + g.width, gy + g.height};
        target.forEachPiece(intersect(box, s.bounds()), [&](const IRect& piece) {
            for (int yy = piece.top; yy < piece.bottom; ++yy) {
                uint8_t* row = s.row(yy);
                // Pieces are in surface coordinates, so gx and gy are taken off to find the pixel
                // within the glyph, whose left or top part may be clipped away.
                const uint8_t* bits = g.bits.data() + size_t(yy - gy) * size_t(g.width);
                for (int xx = piece.left; xx < piece.right; ++xx)
                    if (bits[xx - gx]) row[xx] = value;
            }
        });
        pen += dx ? dx[i] : g.advance + extra;
    }
    const FontMetrics& m = font.metrics();
    const Pattern line = Pattern::solid(value);
    // A sixteenth of the cell height, at least 1: 40 pixels gives 2. The lines run from x to the
    // final pen position, so they also cover the gaps that dx or extra leave.
    const int thickness = std::max(1, m.height / 16);
    if (m.underline)
        for (int t = 0; t < thickness; ++t)
            fillSpan(target, y + 1 + t, x, pen, line, 13);
    if (m.strikeOut)
        for (int t = 0; t < thickness; ++t)
            fillSpan(target, y - m.ascent / 3 + t, x, pen, line, 13);
    return pen - x;
}

}  // namespace orva::gdi
