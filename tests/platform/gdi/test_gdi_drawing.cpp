// Drawing through the public functions on memory DCs: lines, blits with every raster operation, brushes,
// conversions, clipping, mapping modes, icons and DIBs.
#include <random>
#include <vector>

#include "gdi_test_support.h"
#include "kernel/system_heaps.h"

using namespace orva::test;

namespace {

class GdiDrawing : public SessionTest {};

// Monochrome bits of one row of a w-pixel bitmap, from a pixel predicate.
template <class F>
std::vector<uint8_t> monoBits(int w, int h, F on) {
    // Rows are padded to 16-bit words, as CreateBitmap expects them: 8 pixels take 2 bytes, 32
    // pixels take 4.
    const int rowBytes = (w + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(rowBytes * h), 0);
    // The leftmost pixel is the highest bit, so x = 10 sets 0x20 in the row's second byte. The
    // predicate runs once per pixel, row by row, which matters for one that draws random numbers.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (on(x, y)) bits[size_t(y * rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
    return bits;
}

}  // namespace

TEST_F(GdiDrawing, LineToLeavesOutItsEndPointWhichBecomesTheCurrentPosition) {
    Canvas c(20, 20);
    MoveTo(c.dc(), 2, 3);
    EXPECT_TRUE(LineTo(c.dc(), 12, 3));
    EXPECT_EQ(c.at(2, 3), kBlack);
    EXPECT_EQ(c.at(11, 3), kBlack);
    EXPECT_EQ(c.at(12, 3), kWhite);
    EXPECT_EQ(GetCurrentPosition(c.dc()), DWORD(MAKELONG(12, 3)));
    // A second segment starts where the first stopped, so a polyline has no gaps and no doubled pixels.
    SetROP2(c.dc(), R2_NOT);
    // R2_NOT inverts what it passes over, so a pixel drawn twice would show. The point (12, 3) was
    // left white by the first line and turns black now; had both lines painted it, it would be
    // white again.
    LineTo(c.dc(), 12, 10);
    EXPECT_EQ(c.at(12, 3), kBlack);
    EXPECT_EQ(c.at(12, 9), kBlack);
    EXPECT_EQ(c.at(12, 10), kWhite);
    c.save("line_end_points");
}

// Runs all 256 operations over random monochrome bits and compares each pixel with the bit that
// the operation's own number gives for it. Both bitmaps are monochrome, so no colour conversion
// gets in the way.
TEST_F(GdiDrawing, BitBltMatchesTheTruthTableOfEveryRasterOperation) {
    constexpr int W = 32, H = 8;
    // The fixed seed gives the same bits in every run, so a failure can be repeated.
    std::mt19937 random(99);
    auto bit = [&](int, int) { return (random() & 1) != 0; };
    const auto srcBits = monoBits(W, H, bit), dstBits = monoBits(W, H, bit), patBits = monoBits(8, 8, bit);
    Canvas src(W, H, true), dst(W, H, true);
    HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, patBits.data());
    HBRUSH pattern = CreatePatternBrush(patternBitmap);
    SetBitmapBits(src.bitmap(), DWORD(srcBits.size()), srcBits.data());
    HGDIOBJ oldBrush = SelectObject(dst.dc(), pattern);
    auto get = [](const std::vector<uint8_t>& bits, int w, int x, int y) {
        const int rowBytes = (w + 15) / 16 * 2;
        return (bits[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
    };
    for (int rop = 0; rop < 256; ++rop) {
        // Each operation overwrites the destination, so its starting bits are put back before the
        // next one.
        SetBitmapBits(dst.bitmap(), DWORD(dstBits.size()), dstBits.data());
        // Only the operation's index is passed, in bits 16 to 23, and the low word stays zero.
        // BitBlt therefore has to work from the index and not from complete codes such as SRCCOPY.
        ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, W, H, src.dc(), 0, 0, DWORD(rop) << 16));
        std::vector<uint8_t> out(dstBits.size());
        ASSERT_EQ(GetBitmapBits(dst.bitmap(), LONG(out.size()), out.data()), LONG(out.size()));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pattern, source and destination bits form a number from 0 to 7 that picks one
                // bit of the operation. Pattern 1, source 1 and destination 0 give 6; bit 6 of
                // 0xCC, the index of SRCCOPY, is 1, which equals the source.
                const int index = (get(patBits, 8, x % 8, y % 8) << 2) | (get(srcBits, W, x, y) << 1) |
                                  get(dstBits, W, x, y);
                ASSERT_EQ(get(out, W, x, y), (rop >> index) & 1) << "rop " << rop << " at " << x << "," << y;
            }
    }
    // The brush has to leave the DC before it is deleted, because GDI objects must not be deleted
    // while selected.
    SelectObject(dst.dc(), oldBrush);
    DeleteObject(pattern);
    DeleteObject(patternBitmap);
}

TEST_F(GdiDrawing, PatternBrushesAlignToTheBrushOrigin) {
    // An 8 x 8 pattern with one black pixel at its corner.
    const auto bits = monoBits(8, 8, [](int x, int y) { return !(x == 0 && y == 0); });
    HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, bits.data());
    HBRUSH brush = CreatePatternBrush(patternBitmap);
    for (POINT origin : {POINT{0, 0}, POINT{3, 5}}) {
        Canvas c(24, 24);
        // The same brush serves both origins, so the alignment has to come from the DC at drawing
        // time and not stay with the brush from its first use.
        SetBrushOrg(c.dc(), origin.x, origin.y);
        RECT r{0, 0, 24, 24};
        FillRect(c.dc(), &r, brush);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Adding 8 keeps the left operand of the remainder positive for pixels before the
                // origin. With origin (3, 5) the black corners fall on x = 3, 11, 19 and y = 5,
                // 13, 21.
                const bool corner = (x - origin.x + 8) % 8 == 0 && (y - origin.y + 8) % 8 == 0;
                ASSERT_EQ(c.at(x, y), corner ? kBlack : kWhite) << x << "," << y << " origin " << origin.x;
            }
    }
    DeleteObject(brush);
    DeleteObject(patternBitmap);
}

TEST_F(GdiDrawing, HatchBrushesDrawTheirLinesInTheBrushColour) {
    // A single line direction gives 8 pixels per cell. The upright cross has 15, since its two
    // lines share a pixel, and the diagonal cross 16, since its lines do not meet in a cell of
    // even size. The sample point also fixes the direction: (2, 2) is on the falling diagonal, (7,
    // 0) on the rising one.
    struct Case {
        int style;
        int inkPerCell;  // hatch pixels in each 8 x 8 cell
        POINT onLine;
    } cases[] = {{HS_HORIZONTAL, 8, {3, 4}}, {HS_VERTICAL, 8, {4, 1}}, {HS_FDIAGONAL, 8, {2, 2}},
                 {HS_BDIAGONAL, 8, {7, 0}},  {HS_CROSS, 15, {4, 4}},   {HS_DIAGCROSS, 16, {0, 7}}};
    Canvas gallery(6 * 20, 20);
    for (const Case& k : cases) {
        HBRUSH brush = CreateHatchBrush(k.style, RGB(0, 0, 255));
        Canvas c(16, 16);
        RECT r{0, 0, 16, 16};
        FillRect(c.dc(), &r, brush);
        int ink = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ink += c.at(x, y) == RGB(0, 0, 255);
        EXPECT_EQ(ink, k.inkPerCell) << "style " << k.style;
        EXPECT_EQ(c.at(k.onLine.x, k.onLine.y), RGB(0, 0, 255)) << "style " << k.style;
        // The same point one cell further down and right shows that the hatch repeats every 8
        // pixels.
        EXPECT_EQ(c.at(k.onLine.x + 8, k.onLine.y + 8), RGB(0, 0, 255)) << "style " << k.style;
        // The style number doubles as the slot in the gallery: each slot is 20 pixels wide with a
        // margin of 2 on both sides, so style 3 covers x = 62 to 77.
        RECT g{int16_t(k.style * 20 + 2), 2, int16_t(k.style * 20 + 18), 18};
        FillRect(gallery.dc(), &g, brush);
        DeleteObject(brush);
    }
    gallery.save("hatch_brushes");
}

TEST_F(GdiDrawing, MonochromeToColourAndBackFollowTextAndBackgroundColours) {
    Canvas mono(4, 1, true), colour(4, 1);
    SetPixel(mono.dc(), 0, 0, kBlack);
    SetPixel(mono.dc(), 1, 0, kWhite);
    SetTextColor(colour.dc(), RGB(255, 0, 0));
    SetBkColor(colour.dc(), RGB(0, 0, 255));
    // The colours used are those of the destination DC, which is why they were set on it and not
    // on the monochrome one.
    BitBlt(colour.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(colour.at(0, 0), RGB(255, 0, 0));  // 0 bits take the text colour
    EXPECT_EQ(colour.at(1, 0), RGB(0, 0, 255));  // 1 bits the background colour

    // Colour to monochrome: pixels of the source's background colour become white, all others black.
    SetPixel(colour.dc(), 2, 0, RGB(0, 255, 0));
    SetPixel(colour.dc(), 3, 0, kWhite);
    // In this direction the source DC's background colour decides. The row is now red, blue,
    // green, white, so only the third pixel becomes white, and even the white one turns black.
    SetBkColor(colour.dc(), RGB(0, 255, 0));
    BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), kBlack);
    EXPECT_EQ(mono.at(1, 0), kBlack);
    EXPECT_EQ(mono.at(2, 0), kWhite);
    EXPECT_EQ(mono.at(3, 0), kBlack);
}

TEST_F(GdiDrawing, DrawIconAndsThenXorsGivingTransparentInvertedAndOpaquePixels) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const int planes = GetDeviceCaps(screen, PLANES), bpp = GetDeviceCaps(screen, BITSPIXEL);
    // The XOR bits below are laid out for sixteen colours, so the test stops here if the display
    // has another depth.
    ASSERT_EQ(planes * bpp, 4);
    // Columns 0-7: AND 1, XOR 0 (transparent); 8-15: AND 1, XOR white (inverted); 16-23: AND 0, XOR red
    // (opaque red); 24-31: AND 0, XOR black (opaque black).
    const auto andBits = monoBits(32, 32, [](int x, int) { return x < 16; });
    std::vector<uint8_t> xorBits(32 * 16, 0);  // 4 planes of 4 bytes per row
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // These are palette indexes: 15 is white and 9 bright red. The first and last columns
            // share index 0 and differ only in their AND bits.
            const int value = x < 8 ? 0 : x < 16 ? 15 : x < 24 ? 9 : 0;
            // Plane p holds bit p of the index. Red, 9, sets planes 0 and 3; for x = 17 in plane 3
            // that is byte 12 + 2 of the row with mask 0x40.
            for (int p = 0; p < 4; ++p)
                if ((value >> p) & 1) xorBits[size_t(y * 16 + p * 4 + x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    HICON icon = CreateIcon(HINSTANCE{}, 32, 32, BYTE(planes), BYTE(bpp), andBits.data(), xorBits.data());
    ASSERT_TRUE(icon);
    // The canvas is larger than the icon on every side, so drawing beyond the icon's 32 x 32 box
    // can be noticed.
    Canvas c(40, 34);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 40, 34};
    FillRect(c.dc(), &all, green);
    EXPECT_TRUE(DrawIcon(c.dc(), 4, 1, icon));
    c.save("draw_icon");
    EXPECT_EQ(c.at(4 + 3, 5), RGB(0, 255, 0));  // transparent
    // Inverted: the XOR flips every bit of the palette index, so bright green (10) becomes dark magenta (5).
    EXPECT_EQ(c.at(4 + 10, 5), RGB(128, 0, 128));
    EXPECT_EQ(c.at(4 + 20, 5), RGB(255, 0, 0));  // opaque
    EXPECT_EQ(c.at(4 + 28, 5), kBlack);
    EXPECT_EQ(c.at(3, 5), RGB(0, 255, 0));  // outside the icon
    EXPECT_EQ(c.at(10, 0), RGB(0, 255, 0));
    // On a monochrome DC the white XOR pixels stay white and the other colours go black.
    Canvas mono(32, 32, true);
    DrawIcon(mono.dc(), 0, 0, icon);
    EXPECT_EQ(mono.at(3, 5), kWhite);   // transparent over white
    EXPECT_EQ(mono.at(10, 5), kBlack);  // white inverts white
    EXPECT_EQ(mono.at(20, 5), kBlack);  // red
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle's life, so destroying it again and drawing with it must both
    // fail.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, icon));
    DeleteObject(green);
    DeleteDC(screen);
}

TEST_F(GdiDrawing, CursorsAreMonochromeIconsWithAHotSpot) {
    // AND 1 / XOR 1 inverts, AND 0 / XOR 1 is white, AND 0 / XOR 0 is black: left, middle and right thirds.
    const auto andBits = monoBits(32, 32, [](int x, int) { return x < 10; });
    const auto xorBits = monoBits(32, 32, [](int x, int) { return x < 20; });
    HCURSOR cursor = CreateCursor(HINSTANCE{}, 40, 3, 32, 32, andBits.data(), xorBits.data());
    ASSERT_TRUE(cursor);
    orva::gdi::IconInfo info;
    ASSERT_TRUE(orva::gdi::iconInfo(cursor, info));
    EXPECT_TRUE(info.cursor);
    EXPECT_EQ(info.hotX, 31);  // kept inside the cursor
    EXPECT_EQ(info.hotY, 3);
    Canvas c(32, 32);
    // On a black ground the inverting third comes out white, where a white ground would make it
    // black.
    PatBlt(c.dc(), 0, 0, 32, 32, BLACKNESS);
    SetTextColor(c.dc(), RGB(255, 0, 0));  // the masks ignore the DC's colours
    SetBkColor(c.dc(), RGB(0, 0, 255));
    DrawIcon(c.dc(), 0, 0, cursor);
    EXPECT_EQ(c.at(5, 5), kWhite);
    EXPECT_EQ(c.at(15, 5), kWhite);
    EXPECT_EQ(c.at(25, 5), kBlack);
    // The refused call must leave the cursor intact, because DestroyCursor has to succeed right
    // after it.
    EXPECT_FALSE(DestroyIcon(cursor));  // a cursor is destroyed as a cursor
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(orva::gdi::iconInfo(cursor, info));
}

TEST_F(GdiDrawing, ShapesUseThePenForTheBorderAndTheBrushInside) {
    Canvas c(64, 40);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc(), red);
    // The right and bottom edges are exclusive, so the border's last pixel is (19, 11) and (20,
    // 12) stays white.
    Rectangle(c.dc(), 2, 2, 20, 12);
    EXPECT_EQ(c.at(2, 2), kBlack);
    EXPECT_EQ(c.at(19, 11), kBlack);
    EXPECT_EQ(c.at(20, 12), kWhite);
    EXPECT_EQ(c.at(10, 6), RGB(255, 0, 0));
    // The box spans x = 24 to 59 and y = 2 to 37. The outline touches its left side at half
    // height, near y = 20, and does not reach the corners.
    Ellipse(c.dc(), 24, 2, 60, 38);
    EXPECT_EQ(c.at(42, 20), RGB(255, 0, 0));
    EXPECT_EQ(c.at(24, 2), kWhite);  // corners of the box stay
    EXPECT_EQ(c.at(24, 20), kBlack);
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    SelectObject(c.dc(), dashed);
    // With a transparent background the gaps between the dashes keep what lies under them. The
    // line begins with a dash, and x = 20 falls into a gap.
    SetBkMode(c.dc(), TRANSPARENT);
    MoveTo(c.dc(), 0, 39);
    LineTo(c.dc(), 64, 39);
    c.save("shapes");
    EXPECT_EQ(c.at(0, 39), RGB(0, 0, 255));
    EXPECT_EQ(c.at(20, 39), kWhite);
    // A stock pen takes the dashed one's place, and the old brush the red one's, so that neither
    // is still selected when it is deleted.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    SelectObject(c.dc(), old);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(dashed));
}

TEST_F(GdiDrawing, PolygonsFillByTheirModeAndCloseTheirOutline) {
    // A five-pointed star: its centre is outside by the even-odd rule and inside by winding.
    const POINT star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int mode : {ALTERNATE, WINDING}) {
        // A new canvas for each mode also brings a new DC, so SetPolyFillMode reports the default
        // ALTERNATE as the previous mode both times.
        Canvas c(40, 40);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(c.dc(), red);
        // Without a pen the sampled pixels can only come from the fill. The outline goes twice
        // around the centre, an even count that ALTERNATE leaves empty, but only once around the
        // tip at (20, 8).
        SelectObject(c.dc(), GetStockObject(NULL_PEN));
        EXPECT_EQ(SetPolyFillMode(c.dc(), mode), ALTERNATE);
        EXPECT_TRUE(Polygon(c.dc(), star, 5));
        c.save(mode == WINDING ? "polygon_winding" : "polygon_alternate");
        EXPECT_EQ(c.at(20, 20), mode == WINDING ? RGB(255, 0, 0) : kWhite);
        EXPECT_EQ(c.at(20, 8), RGB(255, 0, 0));  // inside the top point either way
        EXPECT_EQ(c.at(2, 36), kWhite);
        SelectObject(c.dc(), old);
        DeleteObject(red);
    }
    Canvas outline(20, 20);
    // The null brush leaves the inside alone, so the black pixels below belong to the outline and
    // (5, 5) stays white.
    SelectObject(outline.dc(), GetStockObject(NULL_BRUSH));
    const POINT triangle[] = {{2, 2}, {17, 2}, {2, 17}};
    Polygon(outline.dc(), triangle, 3);
    EXPECT_EQ(outline.at(2, 2), kBlack);
    EXPECT_EQ(outline.at(16, 2), kBlack);
    EXPECT_EQ(outline.at(2, 16), kBlack);  // the closing edge back to the first point
    EXPECT_EQ(outline.at(5, 5), kWhite);
    // A single point makes no polygon and is refused.
    EXPECT_FALSE(Polygon(outline.dc(), triangle, 1));
}

TEST_F(GdiDrawing, FocusRectanglesAndInversionUndoThemselves) {
    Canvas c(20, 20);
    RECT r{2, 2, 15, 12};
    DrawFocusRect(c.dc(), &r);
    // The top edge has 13 pixels, x = 2 to 14. Every second one is drawn, which makes 6 or 7
    // depending on where the dots begin.
    int dotted = 0;
    for (int x = 2; x < 15; ++x)
        dotted += c.at(x, 2) == kBlack;
    EXPECT_GE(dotted, 6);
    EXPECT_LE(dotted, 7);
    // Drawing the focus rectangle again has to erase it. Any dot left over would survive the two
    // inversions and show up in the final check of every pixel.
    DrawFocusRect(c.dc(), &r);
    InvertRect(c.dc(), &r);
    EXPECT_EQ(c.at(2, 2), kBlack);
    EXPECT_EQ(c.at(15, 12), kWhite);
    InvertRect(c.dc(), &r);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(c.at(x, y), kWhite);
}

TEST_F(GdiDrawing, ClippingLimitsDrawingAndIsSavedWithTheDc) {
    Canvas c(20, 20);
    const int level = SaveDC(c.dc());
    EXPECT_EQ(IntersectClipRect(c.dc(), 0, 0, 10, 10), SIMPLEREGION);
    // Cutting a hole out of the rectangle leaves a region that is no longer one rectangle, hence
    // the change to COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(c.dc(), 2, 2, 4, 4), COMPLEXREGION);
    PatBlt(c.dc(), 0, 0, 20, 20, BLACKNESS);
    EXPECT_EQ(c.at(0, 0), kBlack);
    EXPECT_EQ(c.at(3, 3), COLORREF(0xFFFFFFFF));  // outside the clip region GetPixel has no answer
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    // The clip box is the bounding rectangle, so the hole does not show in it.
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{0, 0, 10, 10}));
    RECT outside{12, 12, 14, 14};
    EXPECT_FALSE(RectVisible(c.dc(), &outside));
    EXPECT_TRUE(RestoreDC(c.dc(), level));
    EXPECT_TRUE(RectVisible(c.dc(), &outside));
    // Only after the clip region is gone can this pixel be read. It is still white, which proves
    // that the hole kept the black fill out.
    EXPECT_EQ(c.at(3, 3), kWhite);
    EXPECT_EQ(c.at(10, 10), kWhite);
    HRGN region = CreateRectRgn(15, 0, 20, 5);
    EXPECT_EQ(SelectClipRgn(c.dc(), region), SIMPLEREGION);
    PatBlt(c.dc(), 0, 0, 20, 20, DSTINVERT);
    EXPECT_EQ(c.at(16, 1), kBlack);
    DeleteObject(region);  // the DC keeps its own copy
    // This second inversion undoes the first only if the clip region outlives the deleted handle.
    // Without clipping it would also turn (16, 6) black, which is checked once the region is
    // removed.
    PatBlt(c.dc(), 0, 0, 20, 20, DSTINVERT);
    EXPECT_EQ(c.at(16, 1), kWhite);
    EXPECT_EQ(SelectClipRgn(c.dc(), HRGN{}), SIMPLEREGION);
    EXPECT_EQ(c.at(16, 6), kWhite);
}

TEST_F(GdiDrawing, MappingModesConvertBetweenLogicalAndDevicePoints) {
    Canvas c(100, 100);
    SetWindowOrg(c.dc(), 10, 20);
    POINT p{15, 25};
    LPtoDP(c.dc(), &p, 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    // With the window origin still at (10, 20), logical (12, 21) is device pixel (2, 1). It is
    // read back there after the origin returns to zero.
    SetPixel(c.dc(), 12, 21, kBlack);
    SetWindowOrg(c.dc(), 0, 0);
    EXPECT_EQ(c.at(2, 1), kBlack);

    // The mode has to be set first, because the extent calls have no effect in modes with a fixed
    // scale.
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExt(c.dc(), 10, 10);
    // The extents scale x by 20/10 = 2 and y by -30/10 = -3. The point (5, 2) goes to x = 10 and y
    // = 90 - 6 = 84, and DPtoLP has to undo exactly that.
    SetViewportExt(c.dc(), 20, -30);
    SetViewportOrg(c.dc(), 0, 90);
    POINT q{5, 2};
    LPtoDP(c.dc(), &q, 1);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 84);
    DPtoLP(c.dc(), &q, 1);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 2);

    SetMapMode(c.dc(), MM_LOMETRIC);
    // The viewport origin outlives the change of mode, so the 90 from above must be cleared or it
    // would shift the result.
    SetViewportOrg(c.dc(), 0, 0);
    const int dpi = GetDeviceCaps(c.dc(), LOGPIXELSY);
    POINT inch{254, -254};  // one inch in tenths of a millimetre, y growing upwards
    LPtoDP(c.dc(), &inch, 1);
    // One pixel of tolerance allows for rounding between tenths of a millimetre and device pixels.
    EXPECT_NEAR(inch.x, dpi, 1);
    EXPECT_NEAR(inch.y, dpi, 1);
    EXPECT_EQ(SetMapMode(c.dc(), MM_TEXT), MM_LOMETRIC);
}

TEST_F(GdiDrawing, StretchBltDoublesAndBlackOnWhiteKeepsBlackWhenShrinking) {
    Canvas src(4, 1, true), wide(8, 2), narrow(1, 1, true);
    // The source row is now white, black, white, white. Doubled in width, its black pixel covers x
    // = 2 and 3.
    SetPixel(src.dc(), 1, 0, kBlack);
    SetBkColor(wide.dc(), kWhite);
    StretchBlt(wide.dc(), 0, 0, 8, 2, src.dc(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(wide.at(2, 1), kBlack);
    EXPECT_EQ(wide.at(3, 0), kBlack);
    EXPECT_EQ(wide.at(4, 0), kWhite);
    EXPECT_EQ(GetStretchBltMode(narrow.dc()), BLACKONWHITE);
    // Four pixels shrink into one. BLACKONWHITE combines them with AND, so one black pixel is
    // enough to make the result black; WHITEONBLACK below uses OR, so one white pixel wins.
    StretchBlt(narrow.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.at(0, 0), kBlack);
    SetStretchBltMode(narrow.dc(), WHITEONBLACK);
    StretchBlt(narrow.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.at(0, 0), kWhite);
}

TEST_F(GdiDrawing, ColoursOutsideThePaletteAreNearestForPensAndDitheredForBrushes) {
    Canvas c(16, 16);
    EXPECT_EQ(GetNearestColor(c.dc(), RGB(250, 10, 10)), RGB(255, 0, 0));
    // SetPixel returns the colour that was really drawn, here the nearest light grey of the
    // palette.
    EXPECT_EQ(SetPixel(c.dc(), 0, 0, RGB(200, 200, 190)), RGB(192, 192, 192));
    // This grey lies halfway between black and RGB(128, 128, 128), so the dither splits the 64
    // pixels of a cell evenly, 32 to each.
    HBRUSH brush = CreateSolidBrush(RGB(64, 64, 64));
    RECT r{0, 0, 16, 16};
    FillRect(c.dc(), &r, brush);
    int black = 0, grey = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            black += c.at(x, y) == kBlack;
            grey += c.at(x, y) == RGB(128, 128, 128);
        }
    EXPECT_EQ(black, 32);
    EXPECT_EQ(grey, 32);
    DeleteObject(brush);
}

// Reads a bitmap out as a DIB and writes it into a second one at each bit count. The width of 9 is
// no multiple of 8, so rows end inside a byte at 1 and 4 bits and need padding.
TEST_F(GdiDrawing, DibsRoundTripAtEveryBitCount) {
    Canvas c(9, 3);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255),
                                kBlack,         kWhite,         RGB(0, 255, 255)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            SetPixel(c.dc(), x, y, colours[(x + y) % 6]);
    for (WORD bitCount : {WORD(4), WORD(8), WORD(24), WORD(1)}) {
        // Leaves room behind the header for the largest colour table, the 256 entries of 8 bits
        // per pixel.
        std::vector<uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
        // Width and height stay zero here. SetDIBits later reads the same header, so GetDIBits has
        // to fill in the size and the colour table.
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biBitCount = bitCount;
        info->bmiHeader.biPlanes = 1;
        // DIB rows are padded to 32 bits: 9 pixels take 4 bytes at 1 bit, 8 at 4 bits, 12 at 8
        // bits and 28 at 24 bits.
        const size_t stride = size_t((9 * bitCount + 31) / 32 * 4);
        // The extra bytes behind the image hold a marker value that shows whether GetDIBits writes
        // too far.
        std::vector<uint8_t> bits(stride * 3 + 16, 0xAB);
        ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 3, bits.data(), info, DIB_RGB_COLORS), 3);
        EXPECT_EQ(size_t(info->bmiHeader.biSizeImage), stride * 3);
        EXPECT_EQ(bits[stride * 3], 0xAB) << "wrote past the image";
        Canvas back(9, 3);
        ASSERT_EQ(SetDIBits(back.dc(), back.bitmap(), 0, 3, bits.data(), info, DIB_RGB_COLORS), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                const COLORREF want = c.at(x, y);
                const COLORREF got = back.at(x, y);
                // One bit per pixel keeps only two colours: white and cyan come back as white, the
                // other four as black.
                if (bitCount == 1)
                    EXPECT_EQ(got, want == kWhite || want == RGB(0, 255, 255) ? kWhite : kBlack)
                        << x << "," << y;
                else
                    EXPECT_EQ(got, want) << "bits " << bitCount << " at " << x << "," << y;
            }
    }
}

TEST_F(GdiDrawing, DibsDrawBottomUpWithCoreHeadersAndStretch) {
    // A 2 x 2 DIB in the old header form: bottom row red, blue; top row green, white.
    struct {
        // The colour table has to follow the header directly, since GDI finds it from the header's
        // size field when the struct is passed as a BITMAPINFO.
        BITMAPCOREHEADER header;
        RGBTRIPLE colours[16];
    } core{};
    core.header = {sizeof(BITMAPCOREHEADER), 2, 2, 1, 4};
    // RGBTRIPLE stores blue first, so {0, 0, 255} is red.
    core.colours[1] = {0, 0, 255};
    core.colours[2] = {255, 0, 0};
    core.colours[3] = {0, 255, 0};
    core.colours[4] = {255, 255, 255};
    // The left pixel sits in the high half of a byte and the bottom row comes first: 0x12 is red,
    // blue and 0x34 is green, white. Each row is padded to four bytes.
    const uint8_t bits[8] = {0x12, 0, 0, 0, 0x34, 0, 0, 0};
    Canvas c(8, 8);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&core);
    EXPECT_EQ(SetDIBitsToDevice(c.dc(), 1, 1, 2, 2, 0, 0, 0, 2, bits, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.at(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.at(2, 1), kWhite);
    EXPECT_EQ(c.at(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(c.at(2, 2), RGB(0, 0, 255));
    // Each DIB pixel becomes a 2 x 2 block, so green begins at (4, 4), and red and blue fill the
    // two lowest rows.
    EXPECT_GT(StretchDIBits(c.dc(), 4, 4, 4, 4, 0, 0, 2, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(c.at(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(c.at(5, 7), RGB(255, 0, 0));
    EXPECT_EQ(c.at(7, 7), RGB(0, 0, 255));
    HBITMAP made = CreateDIBitmap(c.dc(), reinterpret_cast<const BITMAPINFOHEADER*>(&core), CBM_INIT, bits,
                                  info, DIB_RGB_COLORS);
    ASSERT_TRUE(made);
    BITMAP bm{};
    EXPECT_EQ(GetObject(made, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmPlanes * bm.bmBitsPixel, 4);
    DeleteObject(made);
    // Refused: compressed and absurd headers.
    BITMAPINFOHEADER bad{sizeof(BITMAPINFOHEADER), 2, 2, 1, 4, BI_RLE4, 0, 0, 0, 0, 0};
    EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&bad),
                                DIB_RGB_COLORS),
              0);
    bad.biCompression = BI_RGB;
    // A row of 2^30 pixels at 4 bits has 2^32 bits, which 32-bit arithmetic can no longer hold.
    // The call must return 0.
    bad.biWidth = 1 << 30;
    EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&bad),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST_F(GdiDrawing, ScreenDcsDrawOnTheScreenAndWindowDcsClipToTheirVisibleRegion) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 16);
    PatBlt(screen, 0, 0, 640, 480, WHITENESS);
    // The visible region is given in screen coordinates and is L-shaped: 40 x 20 pixels at the
    // origin and 20 x 10 to the right of it.
    HDC window = orva::gdi::createWindowDc(100, 50, {{100, 50, 140, 70}, {140, 50, 160, 60}});
    ASSERT_TRUE(window);
    // The fill reaches beyond the region on all sides, so only the clipping can stop it. The point
    // (155, 65) lies below the shorter rectangle and (99, 50) just left of the first; both stay
    // white.
    PatBlt(window, -10, -10, 200, 200, BLACKNESS);
    EXPECT_EQ(GetPixel(screen, 100, 50), kBlack);
    EXPECT_EQ(GetPixel(screen, 155, 55), kBlack);
    EXPECT_EQ(GetPixel(screen, 155, 65), kWhite);
    EXPECT_EQ(GetPixel(screen, 99, 50), kWhite);
    EXPECT_EQ(GetPixel(window, 0, 0), kBlack);  // window DC coordinates start at its origin
    EXPECT_EQ(GetDCOrg(window), DWORD(MAKELONG(100, 50)));
    std::string error;
    const auto file = std::filesystem::temp_directory_path() / "orva-gdi-tests" / "screen.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(orva::gdi::saveScreenPng(file, error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    DeleteDC(window);
    DeleteDC(screen);
}
