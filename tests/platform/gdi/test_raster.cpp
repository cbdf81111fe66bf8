// The raster engine on its own: raster operations, lines, shapes, patterns, conversions, bitmap bits.
#include <gtest/gtest.h>

#include <random>

#include "gdi/brush_pattern.h"
#include "gdi/font_engine.h"
#include "gdi/raster.h"
#include "gdi/region.h"
#include "gdi/surface.h"

using namespace orva::gdi;

namespace {

// Clips to the full surface with a single rectangle. The target holds a pointer, so the surface
// must outlive it.
Target whole(Surface& s) {
    return Target{&s, {s.bounds()}};
}

// Reference result of a ternary operation, computed one bit at a time from its truth table.
uint8_t referenceRop3(uint8_t rop, uint8_t p, uint8_t s, uint8_t d, int bits) {
    uint8_t out = 0;
    for (int b = 0; b < bits; ++b) {
        // Pattern, source and destination bits form a number from 0 to 7 that picks one bit of the
        // code. For 0xCC the bits 2, 3, 6 and 7 are set, exactly those where the source bit is 1,
        // so the result is the source.
        int index = (((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1);
        out |= uint8_t(((rop >> index) & 1) << b);
    }
    return out;
}

}  // namespace

TEST(RasterOps, EveryTernaryOperationMatchesItsTruthTableOnRandomBits) {
    // A fixed seed gives the same bits on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (PixelFormat format : {PixelFormat{1, 1}, PixelFormat{4, 1}}) {
        const int bits = format.bitsPerPixelTotal();
        Surface source(16, 8, format), start(16, 8, format);
        Pattern pattern;
        // The values are written directly into the pattern and must be cut to the format's bits
        // here. The pixels below go through setPixel and are compared as pixel() reads them back.
        for (auto& v : pattern.values)
            v = uint8_t(random()) & source.valueMask();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                source.setPixel(x, y, uint8_t(random()));
                start.setPixel(x, y, uint8_t(random()));
            }
        for (int rop = 0; rop < 256; ++rop) {
            // Each code starts from a fresh copy, because the blit overwrites its destination and
            // the expected value needs the original pixels.
            Surface dest = start;
            Target t = whole(dest);
            blit(t, dest.bounds(), &source, 0, 0, &pattern, uint8_t(rop), {});
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    uint8_t expected = referenceRop3(uint8_t(rop), pattern.at(x, y), source.pixel(x, y),
                                                     start.pixel(x, y), bits);
                    ASSERT_EQ(dest.pixel(x, y), expected)
                        << "rop " << rop << " bits " << bits << " at " << x << "," << y;
                }
        }
    }
}

TEST(RasterOps, BinaryOperationsOfPensFollowTheirCodes) {
    // The operands 1010 and 0110 hold all four pairs of a pen bit and a destination bit, so one
    // result checks the full truth table of a code. Code 7, exclusive or, gives 1100.
    struct Case {
        int code;
        uint8_t p, d, expected;
    } cases[] = {
        {1, 0xA, 0x6, 0x0},  {16, 0xA, 0x6, 0xF},
        {13, 0xA, 0x6, 0xA}, {7, 0xA, 0x6, 0xA ^ 0x6},
        {6, 0xA, 0x6, 0x9},  {9, 0xA, 0x6, 0xA & 0x6},
        {15, 0xA, 0x6, 0xE}, {11, 0xA, 0x6, 0x6},
        {4, 0xA, 0x6, 0x5},  {10, 0xA, 0x6, 0xF & ~(0xA ^ 0x6)},
    };
    // Only the four bits of a 16-colour value count; anything an operation leaves above them is
    // masked off.
    for (const Case& c : cases)
        EXPECT_EQ(applyRop2(c.code, c.p, c.d) & 0xF, c.expected) << "R2 code " << c.code;
}

TEST(Lines, LeaveOutTheirEndPointInEveryDirection) {
    // The cases take horizontal, vertical, diagonal and shallow lines both ways, then a line of no
    // length.
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{2, 5, 12, 5},  {12, 5, 2, 5}, {5, 2, 5, 12}, {5, 12, 5, 2}, {2, 2, 12, 12},
                 {12, 2, 2, 12}, {1, 3, 14, 8}, {14, 8, 1, 3}, {7, 7, 7, 7}};
    for (const Case& c : cases) {
        Surface s(16, 16, {1, 1});
        s.fill(1);
        Target t = whole(s);
        PenRaster pen;
        pen.value = 0;
        int step = 0;
        drawLine(t, c.x0, c.y0, c.x1, c.y1, pen, step);
        EXPECT_EQ(s.pixel(c.x1, c.y1), 1) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        // For the line of no length the start is also the end point, which must stay untouched, so
        // this check does not apply.
        if (c.x0 != c.x1 || c.y0 != c.y1) {
            EXPECT_EQ(s.pixel(c.x0, c.y0), 0);
        }
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += s.pixel(x, y) == 0;
        // A line has one pixel for each step along its longer axis, less the end point. From 1,3
        // to 14,8 the distances are 13 and 5, so 13 pixels are drawn; from 7,7 to 7,7 none are.
        EXPECT_EQ(drawn, std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
    }
}

TEST(Lines, DashedPensAlternateAndFillGapsOnlyWhenOpaque) {
    for (bool opaque : {false, true}) {
        Surface s(40, 1, {4, 1});
        // The ground 7 differs from both the pen's 0 and the background's 15, so a gap left alone
        // can be told from one filled in.
        s.fill(7);
        Target t = whole(s);
        PenRaster pen;
        pen.value = 0;
        pen.style = 1;  // dashes of 18 on, 6 off
        pen.opaqueGaps = opaque;
        pen.bkValue = 15;
        // The dash pattern starts at its beginning, which puts the first dash on pixels 0 to 17,
        // the gap on 18 to 23 and the next dash at 24.
        int step = 0;
        drawLine(t, 0, 0, 40, 0, pen, step);
        for (int x = 0; x < 18; ++x)
            EXPECT_EQ(s.pixel(x, 0), 0);
        for (int x = 18; x < 24; ++x)
            EXPECT_EQ(s.pixel(x, 0), opaque ? 15 : 7);
        EXPECT_EQ(s.pixel(24, 0), 0);
    }
}

TEST(Shapes, RectangleBorderIsInsideTheHalfOpenBoxAndBrushFillsTheRest) {
    Surface s(10, 10, {4, 1});
    s.fill(15);
    Target t = whole(s);
    PenRaster pen;
    pen.value = 0;
    Pattern brush = Pattern::solid(9);
    // The box 2,3,7,8 covers columns 2 to 6 and rows 3 to 7. The one-pixel border takes its
    // outermost cells, leaving 3 by 3 for the brush. 13 is the binary operation that copies the
    // pen, as in the table of codes above.
    drawRectangle(t, {2, 3, 7, 8}, &pen, &brush, 13);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
            const bool border = inside && (x == 2 || x == 6 || y == 3 || y == 7);
            EXPECT_EQ(s.pixel(x, y), border ? 0 : inside ? 9 : 15) << x << "," << y;
        }
}

TEST(Shapes, EllipseStaysInItsBoxIsSymmetricAndTouchesEachSide) {
    // The boxes are 9 by 9, 17 by 8, 2 by 7 and 31 by 31, so the centre falls on a pixel in some
    // and between two in others, and one is as narrow as two columns.
    for (IRect box : {IRect{0, 0, 9, 9}, IRect{3, 1, 20, 9}, IRect{0, 0, 2, 7}, IRect{1, 1, 32, 32}}) {
        Surface s(40, 40, {1, 1});
        s.fill(1);
        Target t = whole(s);
        PenRaster pen;
        pen.value = 0;
        drawEllipse(t, box, &pen, nullptr, 13);
        // The limits start out of range, so an ellipse that draws nothing fails the four checks at
        // the end.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (s.pixel(x, y)) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                maxY = std::max(maxY, y);
                // Right and bottom are exclusive, hence the -1. In the box from 3 to 20 column 3
                // mirrors to 22 - 3 = 19, the last one inside.
                const int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
                EXPECT_EQ(s.pixel(mx, y), 0) << "mirror x of " << x << "," << y;
                EXPECT_EQ(s.pixel(x, my), 0) << "mirror y of " << x << "," << y;
            }
        EXPECT_EQ(minX, box.left);
        EXPECT_EQ(maxX, box.right - 1);
        EXPECT_EQ(minY, box.top);
        EXPECT_EQ(maxY, box.bottom - 1);
    }
}

TEST(Patterns, AlignToTheirOriginAndHatchGapsFollowTheBackgroundMode) {
    Surface bits(8, 8, {1, 1});
    bits.fill(1);
    bits.setPixel(0, 0, 0);  // one black cell at the pattern's corner
    Pattern p = realiseBitmap(bits, {4, 1}, RGB(255, 0, 0), RGB(255, 255, 255));
    // The origin moves the black cell to columns 3, 11 and 19 and rows 5, 13 and 21, which shows
    // that the 8 by 8 pattern also repeats to the left of and above its origin.
    p.originX = 3;
    p.originY = 5;
    Surface s(24, 24, {4, 1});
    Target t = whole(s);
    // 0xF0 copies the pattern alone, so no source surface is needed.
    blit(t, s.bounds(), nullptr, 0, 0, &p, 0xF0, {});
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Left of the origin the remainder is negative but still not 0 except at multiples of
            // 8, so comparing with 0 works there as well.
            const bool corner = (x - 3) % 8 == 0 && (y - 5 + 8) % 8 == 0;
            EXPECT_EQ(s.pixel(x, y), corner ? 9 : 15) << x << "," << y;
        }

    for (bool opaque : {false, true}) {
        // Style 0 is the horizontal hatch, whose line lies in row 4 of the cell. Row 3 is a gap:
        // it gets the background colour when opaque and keeps the 7 of the surface otherwise.
        Pattern h = realiseHatch(0, RGB(0, 0, 0), RGB(255, 255, 255), opaque, {4, 1});
        Surface d(8, 8, {4, 1});
        d.fill(7);
        Target td = whole(d);
        blit(td, d.bounds(), nullptr, 0, 0, &h, 0xF0, {});
        EXPECT_EQ(d.pixel(0, 4), 0);
        EXPECT_EQ(d.pixel(0, 3), opaque ? 15 : 7);
    }
}

TEST(Patterns, ColoursOutsideThePaletteAreDitheredForBrushes) {
    Pattern exact = realiseSolid(RGB(0xC0, 0xC0, 0xC0), {4, 1});
    for (uint8_t v : exact.values)
        EXPECT_EQ(v, 7);
    // Half-way between black and dark grey: a mix of the two.
    Pattern mix = realiseSolid(RGB(0x40, 0x40, 0x40), {4, 1});
    // 0x40 is half of dark grey's 0x80, so half of the 64 cells must be black. The sum of 64 shows
    // that no third colour is mixed in.
    int black = 0, grey = 0;
    for (uint8_t v : mix.values)
        black += v == 0, grey += v == 8;
    EXPECT_EQ(black + grey, 64);
    EXPECT_EQ(black, 32);
}

TEST(Conversions, MonoToColourUsesTextAndBackgroundAndColourToMonoTheSourceBackground) {
    Surface mono(4, 1, {1, 1});
    mono.setPixel(0, 0, 0);
    mono.setPixel(1, 0, 1);
    Surface colour(4, 1, {4, 1});
    Target t = whole(colour);
    // The foreground and background are values of the destination format: a 0 bit in the
    // monochrome source becomes the first and a 1 bit the second.
    SourceConversion c;
    c.foreground = 12;  // text colour: blue
    c.background = 14;  // background colour: cyan
    blit(t, {0, 0, 2, 1}, &mono, 0, 0, nullptr, 0xCC, c);
    EXPECT_EQ(colour.pixel(0, 0), 12);
    EXPECT_EQ(colour.pixel(1, 0), 14);

    Surface colourSource(3, 1, {4, 1});
    colourSource.setPixel(0, 0, 9);
    colourSource.setPixel(1, 0, 15);
    colourSource.setPixel(2, 0, 0);
    Surface monoDest(3, 1, {1, 1});
    Target tm = whole(monoDest);
    // Going to monochrome, pixels equal to this value become 1 and others 0. White also becomes 0
    // here, so it is the match that decides and not the brightness.
    c.sourceBackground = 9;
    blit(tm, monoDest.bounds(), &colourSource, 0, 0, nullptr, 0xCC, c);
    EXPECT_EQ(monoDest.pixel(0, 0), 1);
    EXPECT_EQ(monoDest.pixel(1, 0), 0);
    EXPECT_EQ(monoDest.pixel(2, 0), 0);
}

TEST(Conversions, BetweenTwoColourFormatsValuesGoByTheirColours) {
    Surface vga(3, 1, {4, 1});
    vga.setPixel(0, 0, 9);   // red
    vga.setPixel(1, 0, 7);   // light grey
    vga.setPixel(2, 0, 15);  // white
    // Eight bits in one plane, against four planes of one bit: the same colour may have another
    // value here, so the check compares RGB and not pixel values.
    Surface wide(3, 1, {1, 8});
    Target t = whole(wide);
    blit(t, wide.bounds(), &vga, 0, 0, nullptr, 0xCC, {});
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(wide.rgbAt(x, 0), vga.rgbAt(x, 0)) << x;
}

TEST(Blits, OverlappingCopiesWithinOneSurfaceReadTheOriginalPixels) {
    Surface s(8, 1, {4, 1});
    for (int x = 0; x < 8; ++x)
        s.setPixel(x, 0, uint8_t(x));
    Target t = whole(s);
    blit(t, {2, 0, 8, 1}, &s, 0, 0, nullptr, 0x66, {});  // SRCINVERT: always per pixel
    // Pixel 5 must be 5 ^ 3 = 6. Reading pixel 3 after it had been overwritten with 3 ^ 1 = 2
    // would give 7.
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(s.pixel(x, 0), uint8_t(x ^ (x - 2)));
    // A plain copy shifted by one. Going left to right over its own output would smear pixel 0
    // along the row and leave 0 in pixel 2.
    blit(t, {1, 0, 8, 1}, &s, 0, 0, nullptr, 0xCC, {});
    EXPECT_EQ(s.pixel(1, 0), 0);
    EXPECT_EQ(s.pixel(2, 0), 1);
}

TEST(Blits, ClipRectanglesLimitWhatIsTouched) {
    Surface s(10, 10, {1, 1});
    // The second rectangle reaches past the surface and so does the blit below, which must be cut
    // to both. The surface is not filled first, so the 0 expected elsewhere relies on a new
    // surface starting at zero.
    Target t{&s, {{0, 0, 3, 3}, {6, 6, 20, 20}}};
    blit(t, {-5, -5, 50, 50}, nullptr, 0, 0, nullptr, 0xFF, {});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(s.pixel(x, y), ((x < 3 && y < 3) || (x >= 6 && y >= 6)) ? 1 : 0) << x << "," << y;
}

TEST(Blits, StretchDoublesMirrorsAndMergesWhenShrinking) {
    Surface src(2, 1, {4, 1});
    src.setPixel(0, 0, 9);
    src.setPixel(1, 0, 12);
    Surface wide(4, 1, {4, 1});
    Target t = whole(wide);
    stretchBlit(t, 0, 0, 4, 1, src, 0, 0, 2, 1, nullptr, 0xCC, StretchMode::ColorOnColor, {});
    EXPECT_EQ((std::vector<int>{wide.pixel(0, 0), wide.pixel(1, 0), wide.pixel(2, 0), wide.pixel(3, 0)}),
              (std::vector<int>{9, 9, 12, 12}));
    // A negative width runs left from the start, so x 3 and width -4 cover columns 3 to 0. The
    // source's first pixel lands in column 3 and its last in column 0.
    stretchBlit(t, 3, 0, -4, 1, src, 0, 0, 2, 1, nullptr, 0xCC, StretchMode::ColorOnColor, {});
    EXPECT_EQ((std::vector<int>{wide.pixel(0, 0), wide.pixel(3, 0)}), (std::vector<int>{12, 9}));

    // Black on white keeps a black pixel that shrinking merges with white ones.
    Surface mono(4, 1, {1, 1});
    mono.fill(1);
    mono.setPixel(2, 0, 0);
    // The four pixels 1 1 0 1 shrink into one. Black-on-white combines them with AND and gives 0,
    // white-on-black with OR and gives 1.
    for (auto [mode, expected] :
         {std::pair{StretchMode::BlackOnWhite, 0}, std::pair{StretchMode::WhiteOnBlack, 1}}) {
        Surface one(1, 1, {1, 1});
        Target to = whole(one);
        stretchBlit(to, 0, 0, 1, 1, mono, 0, 0, 4, 1, nullptr, 0xCC, mode, {});
        EXPECT_EQ(one.pixel(0, 0), expected);
    }
}

TEST(BitmapBits, ColourRowsHoldFourWordAlignedPlanes) {
    Surface s(9, 2, {4, 1});
    s.setPixel(0, 0, 9);   // planes 0 and 3
    s.setPixel(8, 0, 6);   // planes 1 and 2, ninth pixel: second byte of each plane row
    s.setPixel(1, 1, 15);  // every plane
    // Nine one-bit pixels need two bytes. With four planes and two rows that makes 2 * 4 * 2 = 16
    // bytes in all.
    ASSERT_EQ(s.planeRowBytes(), 2u);
    ASSERT_EQ(s.bitmapBitsSize(), 16u);
    // The filler differs from the expected bytes, so one that is never written shows up.
    std::vector<uint8_t> bits(16, 0xEE);
    ASSERT_EQ(s.getBitmapBits(bits.data(), bits.size()), 16u);
    // A row's planes lie side by side before the next row starts. In row 0, value 9 sets the top
    // bit of the first byte in planes 0 and 3, and value 6 the top bit of the second byte in
    // planes 1 and 2.
    const std::vector<uint8_t> expected = {0x80, 0x00, 0x00, 0x80, 0x00, 0x80, 0x80, 0x00,
                                           0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00};
    EXPECT_EQ(bits, expected);
    Surface back(9, 2, {4, 1});
    EXPECT_EQ(back.setBitmapBits(bits.data(), bits.size()), 16u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(back.pixel(x, y), s.pixel(x, y));
}

TEST(BitmapBits, ShortBuffersAreNeverOverrun) {
    Surface s(32, 32, {4, 1});
    s.fill(15);
    // The eighth byte is a guard that must keep its 0 when only seven are asked for. A plane row
    // of 32 pixels is 4 bytes, so the copy stops inside plane 1.
    std::vector<uint8_t> bits(7 + 1, 0);
    EXPECT_EQ(s.getBitmapBits(bits.data(), 7), 7u);
    EXPECT_EQ(bits[7], 0);
    EXPECT_EQ(bits[0], 0xFF);
    Surface d(32, 32, {4, 1});
    // Three bytes of 0xFF cover the first 24 pixels of plane 0 and nothing more, so pixel 0,0 gets
    // only bit 0 and row 1 keeps its zeros.
    EXPECT_EQ(d.setBitmapBits(bits.data(), 3), 3u);
    EXPECT_EQ(d.pixel(0, 0), 1);  // plane 0 of the first pixels came from the 3 bytes
    EXPECT_EQ(d.pixel(0, 1), 0);
}

TEST(Fonts, GlyphsAreInkedAndExtentsAddTheirAdvances) {
    std::string error;
    FontRequest request;
    request.faceName = "MS Sans Serif";
    request.height = -11;
    auto font = RealisedFont::realise(request, error);
    ASSERT_TRUE(font) << error;
    const FontMetrics& m = font->metrics();
    EXPECT_GT(m.ascent, 0);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    // A text's width is the plain sum of its advances, with no kerning between the pair.
    EXPECT_EQ(font->extent("Wx", 2), font->glyph('W').advance + font->glyph('x').advance);
    Surface s(40, 20, {1, 1});
    s.fill(1);
    Target t = whole(s);
    // Placing the text at the ascent puts the top of its cell at row 0, so the glyphs fit in the
    // surface's 20 rows.
    drawGlyphs(t, 2, m.ascent, *font, "Hi", 2, 0, nullptr, 0);
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            inked += s.pixel(x, y) == 0;
    EXPECT_GT(inked, 10);
    // Nothing left of the pen position nor above the cell.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(s.pixel(0, y), 1);

    FontRequest courier;
    courier.faceName = "Courier";
    auto mono = RealisedFont::realise(courier, error);
    ASSERT_TRUE(mono) << error;
    EXPECT_TRUE(mono->metrics().fixedPitch);
    // The narrowest and the widest letter are compared, since these would differ most in a
    // proportional font.
    EXPECT_EQ(mono->glyph('i').advance, mono->glyph('W').advance);
}

TEST(Regions, CombiningMatchesPixelSetsOnRandomRectangles) {
    std::mt19937 random(7);
    auto randomRegion = [&] {
        std::vector<IRect> rects;
        for (int i = 0; i < 6; ++i) {
            // Left and top are 0 to 29 and sides 1 to 12, so no edge goes past 41 and the loops
            // from -1 to 44 see the regions with a margin. The six rectangles may overlap each
            // other, which the constructor has to sort out.
            const int l = int(random() % 30), t = int(random() % 30);
            rects.push_back({l, t, l + 1 + int(random() % 12), t + 1 + int(random() % 12)});
        }
        return Region(rects);
    };
    for (int round = 0; round < 40; ++round) {
        const Region a = randomRegion(), b = randomRegion();
        for (auto op : {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff}) {
            const Region c = Region::combine(a, b, op);
            // The result's rectangles never overlap, and its pixels are the set operation's.
            int covered = 0;
            for (int y = -1; y < 45; ++y)
                for (int x = -1; x < 45; ++x) {
                    const bool inA = a.contains(x, y), inB = b.contains(x, y);
                    const bool want = op == Region::Op::And   ? inA && inB
                                      : op == Region::Op::Or  ? inA || inB
                                      : op == Region::Op::Xor ? inA != inB
                                                              : inA && !inB;
                    ASSERT_EQ(c.contains(x, y), want)
                        << "round " << round << " op " << int(op) << " at " << x << "," << y;
                    // Counts the rectangles that hold this pixel. More than one would mean that
                    // they overlap, which an exclusive-or or a fill over them could not stand.
                    int hits = 0;
                    for (const IRect& r : c.rects())
                        hits += r.contains(x, y);
                    ASSERT_LE(hits, 1);
                    covered += hits;
                }
            EXPECT_EQ(c.empty(), covered == 0);
        }
    }
}
