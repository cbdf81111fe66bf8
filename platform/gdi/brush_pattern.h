// Realising brushes for a surface format: solid colours (dithered when the palette lacks them), hatches and
// 8 x 8 pattern bitmaps.
#ifndef ORVA_GDI_BRUSH_PATTERN_H
#define ORVA_GDI_BRUSH_PATTERN_H

#include "raster.h"

namespace orva::gdi {

// A solid colour: one palette entry when the palette has it, otherwise an ordered dither of the two palette
// colours that best mix to it.
Pattern realiseSolid(COLORREF colour, PixelFormat format);

// Hatch styles HS_HORIZONTAL 0 .. HS_DIAGCROSS 5: lines of `colour`; the gaps are `background` when opaque,
// untouched when not.
Pattern realiseHatch(int hatchStyle, COLORREF colour, COLORREF background, bool opaque, PixelFormat format);

// The top-left 8 x 8 pixels of a bitmap (repeated when smaller). A mono bitmap on a colour surface takes
// the text colour for 0 bits and the background colour for 1 bits; a colour bitmap on a mono surface makes
// pixels of the background colour white.
Pattern realiseBitmap(const Surface& bitmap, PixelFormat format, COLORREF text, COLORREF background);

}  // namespace orva::gdi

#endif
