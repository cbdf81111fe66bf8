// Fonts: the Windows font names mapped to the installed outline fonts, rendered monochrome by FreeType with
// hinting. A realised font knows its metrics (those of what is drawn) and its glyphs in code page 1252.
#ifndef ORVA_GDI_FONT_ENGINE_H
#define ORVA_GDI_FONT_ENGINE_H

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raster.h"

namespace orva::gdi {

struct FontRequest {
    int height = 0;  // device pixels: < 0 the character height (em), > 0 the cell height, 0 the default
    int width = 0;   // average character width; 0 keeps the aspect
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitchAndFamily = 0;
    bool oem = false;  // OEM_CHARSET: bytes are code page 437 (box drawing, accented letters of DOS)
    std::string faceName;
    bool operator==(const FontRequest&) const = default;
};

struct Glyph {
    int advance = 0;  // pixels to the next glyph
    int left = 0;     // bitmap offset from the pen position
    int top = 0;      // bitmap rows above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // width x height, 1 where the glyph is inked
};

struct FontMetrics {
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0, weight = 400, overhang = 0;
    bool italic = false, underline = false, strikeOut = false, fixedPitch = false, oem = false;
    uint8_t pitchAndFamily = 0;
    std::string faceName;  // the Windows name the font answers to
};

class RealisedFont {
  public:
    // Maps the request to a font file and size. Null with `error` set when no font file can be opened.
    static std::shared_ptr<RealisedFont> realise(const FontRequest& request, std::string& error);
    ~RealisedFont();
    RealisedFont(const RealisedFont&) = delete;
    RealisedFont& operator=(const RealisedFont&) = delete;

    const FontMetrics& metrics() const { return metrics_; }
    const Glyph& glyph(uint8_t ch);
    // Width of a run of text in pixels (sum of advances).
    int extent(const char* text, int count);

  private:
    RealisedFont() = default;
    struct Face;
    std::unique_ptr<Face> face_;
    FontMetrics metrics_;
    std::array<std::optional<Glyph>, 256> glyphs_;
};

// Draws text with its left edge at x and its baseline at y in `value`. `dx`, when given, holds the advance
// after each character; otherwise the glyphs' own advances plus `extra` are used. Underline and strike-out
// of the font are drawn too. Returns the total advance.
int drawGlyphs(Target& target, int x, int y, RealisedFont& font, const char* text, int count, uint8_t value,
               const int* dx, int extra);

}  // namespace orva::gdi

#endif
