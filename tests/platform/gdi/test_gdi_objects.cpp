// GDI objects and device contexts: stock objects, selection and deletion, records, heap accounting, saved
// states, bitmap bits, and harmless bad handles everywhere.
#include <vector>

#include "gdi_test_support.h"
#include "kernel/system_heaps.h"

using namespace orva::test;
using orva::kernel::SystemHeap;

namespace {

// Checks GDI objects and device contexts through the public Windows calls, on the session that
// SessionTest sets up. Objects are made, selected into a DC, taken out again and deleted, and that
// order matters because a selected object refuses deletion. The tests read results back as
// records, pixels, raw bitmap bytes, region boxes or free bytes of the GDI heap. Handles are
// 16-bit values, so bad ones can be built from plain words. Failure shows as a null handle, zero,
// ERROR or a special value, depending on the call.
class GdiObjects : public SessionTest {};

}  // namespace

TEST_F(GdiObjects, StockObjectsAreThereAndCannotBeDeleted) {
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                  BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                  DEVICE_DEFAULT_FONT, DEFAULT_PALETTE, SYSTEM_FIXED_FONT}) {
        // Asking twice for the same index must give the same handle, which lets other tests
        // compare a DC's default objects with GetStockObject.
        HGDIOBJ o = GetStockObject(i);
        ASSERT_TRUE(o) << i;
        EXPECT_EQ(GetStockObject(i), o);
        EXPECT_FALSE(DeleteObject(o)) << i;
    }
    // Index 9 is the gap between NULL_PEN (8) and OEM_FIXED_FONT (10), and 17 is one past
    // SYSTEM_FIXED_FONT (16). Both must give a null handle, not a neighbouring object.
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(GetStockObject(17));
    LOGPEN pen{};
    // GetObject returns the number of bytes it copied, so a result equal to the record size shows
    // that the whole record was filled.
    EXPECT_EQ(GetObject(GetStockObject(WHITE_PEN), sizeof pen, &pen), int(sizeof pen));
    EXPECT_EQ(COLORREF(pen.lopnColor), kWhite);
    LOGBRUSH brush{};
    EXPECT_EQ(GetObject(GetStockObject(LTGRAY_BRUSH), sizeof brush, &brush), int(sizeof brush));
    EXPECT_EQ(COLORREF(brush.lbColor), RGB(192, 192, 192));
    LOGFONT font{};
    EXPECT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof font, &font), int(sizeof font));
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
}

TEST_F(GdiObjects, SelectReturnsThePreviousObjectAndSelectedObjectsAreNotDeleted) {
    HDC dc = CreateCompatibleDC(NULL);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    // The handle returned here is the DC's default pen. It has to be kept, since selecting it back
    // is what frees the new pen for deletion.
    HGDIOBJ old = SelectObject(dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(dc, old), HGDIOBJ(pen));
    EXPECT_TRUE(DeleteObject(pen));
    // The handle is stale after the first deletion, so a second one must report failure.
    EXPECT_FALSE(DeleteObject(pen));

    // A memory DC starts with a 1 x 1 monochrome bitmap.
    HBITMAP bitmap = CreateBitmap(16, 8, 1, 1, nullptr);
    HGDIOBJ original = SelectObject(dc, bitmap);
    BITMAP bm{};
    // The default bitmap has no handle of its own to ask for. It is reached only as the return
    // value of the first bitmap selection.
    ASSERT_EQ(GetObject(original, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ((std::vector<int>{bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel}),
              (std::vector<int>{1, 1, 1, 1}));
    // A bitmap lives in one DC at a time.
    HDC other = CreateCompatibleDC(NULL);
    // The bitmap is still selected into the first DC, so the second selection fails and deletion
    // is refused as well.
    EXPECT_FALSE(SelectObject(other, bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    SelectObject(dc, original);
    EXPECT_TRUE(SelectObject(other, bitmap));
    // The DC goes away with the bitmap still selected. That must release the bitmap, or the
    // deletion on the next line would be refused.
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteDC(dc);
}

TEST_F(GdiObjects, EveryObjectIsAccountedInGdisLocalHeap) {
    ASSERT_TRUE(GetStockObject(WHITE_BRUSH));  // the stock objects are made with GDI's tables
    // The baseline is read after the stock objects exist. Read earlier, it would include space
    // they take later, and the equality at the end could not hold.
    const DWORD before = orva::kernel::systemHeapFreeBytes(SystemHeap::Gdi);
    // One object of each of five kinds: brush, pen, region, bitmap and font. The DC made below
    // adds a sixth user of the heap.
    std::vector<HGDIOBJ> made = {CreateSolidBrush(RGB(1, 2, 3)), CreatePen(PS_DOT, 1, 0),
                                 CreateRectRgn(0, 0, 5, 5), CreateBitmap(8, 8, 1, 1, nullptr),
                                 CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Helv")};
    for (HGDIOBJ o : made)
        ASSERT_TRUE(o);
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_LT(orva::kernel::systemHeapFreeBytes(SystemHeap::Gdi), before);
    for (HGDIOBJ o : made)
        EXPECT_TRUE(DeleteObject(o));
    DeleteDC(dc);
    // Exact equality means that each deletion gave back all it took, including anything the DC
    // allocated for itself.
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(SystemHeap::Gdi), before);
}

TEST_F(GdiObjects, AFullHeapRefusesNewObjectsUntilSomeAreDeleted) {
    std::vector<HPEN> pens;
    // The limit only keeps the loop finite should creation never fail. The assertion after the
    // loop tells a full heap from a loop that ran to the limit.
    while (pens.size() < 100000) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        if (!pen) break;
        pens.push_back(pen);
    }
    ASSERT_LT(pens.size(), 100000u);
    // The heap was filled with pens alone, yet other kinds are refused too, because they draw on
    // the same space.
    EXPECT_FALSE(CreateCompatibleDC(NULL));
    EXPECT_FALSE(CreateSolidBrush(0));
    // Deleting one pen leaves room for one more of the same kind, so the new pen must fit without
    // any other deletion.
    EXPECT_TRUE(DeleteObject(pens.back()));
    pens.pop_back();
    HPEN again = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(again);
    EXPECT_TRUE(DeleteObject(again));
    for (HPEN pen : pens)
        DeleteObject(pen);
    // With the pens gone, the DC that was refused above can be created.
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_TRUE(dc);
    DeleteDC(dc);
}

TEST_F(GdiObjects, BadHandlesAreHarmlessEverywhere) {
    HBRUSH deletedBrush = CreateSolidBrush(0);
    DeleteObject(deletedBrush);
    HDC deletedDc = CreateCompatibleDC(NULL);
    DeleteDC(deletedDc);
    // The values are null, a small number that is no handle, two handles whose objects have been
    // deleted, and the largest word.
    const WORD bad[] = {0, 1, WORD(deletedBrush), WORD(deletedDc), 0xFFFF};
    Canvas good(4, 4);
    RECT r{0, 0, 2, 2};
    POINT p{1, 1};
    char text[8];
    TEXTMETRIC tm;
    BITMAP bm;
    for (WORD h : bad) {
        // Each value is tried both as a DC and as an object given to a working DC, so both
        // argument positions are covered.
        HDC dc = h;
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_FALSE(DeleteObject(HGDIOBJ(h)));
        EXPECT_FALSE(SelectObject(dc, GetStockObject(BLACK_PEN)));
        EXPECT_FALSE(SelectObject(good.dc(), HGDIOBJ(h)));
        EXPECT_EQ(GetObject(HGDIOBJ(h), sizeof bm, &bm), 0);
        EXPECT_FALSE(LineTo(dc, 5, 5));
        EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
        EXPECT_FALSE(FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH))));
        EXPECT_FALSE(FillRect(good.dc(), &r, HBRUSH(h)));
        // No result is checked for these two calls. They pass by returning.
        InvertRect(dc, &r);
        DrawFocusRect(dc, &r);
        EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));
        EXPECT_FALSE(BitBlt(good.dc(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, good.dc(), 0, 0, SRCCOPY));
        // Zero would be a valid answer, black, so failure is reported as 0xFFFFFFFF.
        EXPECT_EQ(GetPixel(dc, 0, 0), COLORREF(0xFFFFFFFF));
        EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
        EXPECT_EQ(DrawText(dc, "x", 1, &r, 0), 0);
        EXPECT_EQ(GetTextExtent(dc, "x", 1), 0u);
        EXPECT_FALSE(GetTextMetrics(dc, &tm));
        EXPECT_EQ(GetTextFace(dc, sizeof text, text), 0);
        EXPECT_FALSE(DPtoLP(dc, &p, 1));
        EXPECT_EQ(SaveDC(dc), 0);
        EXPECT_FALSE(RestoreDC(dc, -1));
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
        // Region calls answer with a region kind, and ERROR is the value outside those kinds.
        EXPECT_EQ(IntersectClipRect(dc, 0, 0, 1, 1), ERROR);
        EXPECT_EQ(GetBitmapBits(HBITMAP(h), 4, text), 0);
        EXPECT_FALSE(DrawIcon(good.dc(), 0, 0, HICON(h)));
        EXPECT_FALSE(DestroyIcon(HICON(h)));
        EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
        EXPECT_EQ(CombineRgn(HRGN(h), HRGN(h), HRGN(h), RGN_OR), ERROR);
        EXPECT_FALSE(CreatePatternBrush(HBITMAP(h)));
        EXPECT_FALSE(CreateCompatibleBitmap(dc, 4, 4));
    }
    // Null pointers are refused too.
    EXPECT_FALSE(FillRect(good.dc(), nullptr, HBRUSH(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(DrawText(good.dc(), nullptr, 3, &r, 0), 0);
    EXPECT_FALSE(CreateFontIndirect(nullptr));
    EXPECT_FALSE(CreateIcon(HINSTANCE{}, 32, 32, 1, 1, nullptr, nullptr));
    // Pixel (0, 0) lies inside every fill, copy and icon aimed at the good canvas above, so a
    // refused call that still drew there would show here.
    EXPECT_EQ(good.at(0, 0), kWhite);
}

TEST_F(GdiObjects, SaveAndRestoreBringBackAttributesAndObjects) {
    Canvas c(4, 4);
    SetTextColor(c.dc(), RGB(255, 0, 0));
    // SaveDC returns the level it stored. This level holds red text, MM_TEXT and the brush the
    // canvas started with.
    const int first = SaveDC(c.dc());
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc(), brush);
    SetTextColor(c.dc(), RGB(0, 255, 0));
    SetMapMode(c.dc(), MM_LOENGLISH);
    const int second = SaveDC(c.dc());
    EXPECT_EQ(second, first + 1);
    SetBkMode(c.dc(), TRANSPARENT);
    // -1 means the most recent save. It undoes only the background mode, because the map mode was
    // changed before the second save and is part of it.
    EXPECT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
    EXPECT_EQ(GetMapMode(c.dc()), MM_LOENGLISH);
    // A positive number names a level, and restoring it drops that level and those above. The blue
    // brush was selected after this save, so it leaves the DC here.
    EXPECT_TRUE(RestoreDC(c.dc(), first));
    EXPECT_EQ(GetTextColor(c.dc()), RGB(255, 0, 0));
    EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
    EXPECT_FALSE(RestoreDC(c.dc(), first));  // that level is gone
    EXPECT_TRUE(DeleteObject(brush));        // no longer selected
}

TEST_F(GdiObjects, BitmapBitsUseTheFourPlaneLayoutAndStopAtTheBufferEnd) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    // 32 pixels at one bit each make 4 bytes per row and plane. Four planes of 32 rows give 4 * 4
    // * 32 = 512 bytes, the size used below.
    EXPECT_EQ(bm.bmWidthBytes, 4);
    EXPECT_EQ(bm.bmPlanes, 4);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 32, 32, BLACKNESS);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));  // index 9: planes 0 and 3
    // The bitmap leaves the DC before its bits are read, and it has to be out before it can be
    // deleted at the end.
    SelectObject(dc, old);
    // The four extra bytes are guards: byte 512 must still be 0xCC after a copy of 512.
    std::vector<uint8_t> bits(512 + 4, 0xCC);
    EXPECT_EQ(GetBitmapBits(bitmap, 512, bits.data()), 512);
    // The planes of one row follow each other, 4 bytes each, so row 0 has plane 0 at byte 0, plane
    // 1 at 4, plane 2 at 8 and plane 3 at 12. The leftmost pixel is the top bit, 0x80.
    EXPECT_EQ(bits[0], 0x80);
    EXPECT_EQ(bits[4], 0x00);
    EXPECT_EQ(bits[8], 0x00);
    EXPECT_EQ(bits[12], 0x80);
    EXPECT_EQ(bits[512], 0xCC);
    EXPECT_EQ(GetBitmapBits(bitmap, 10, bits.data()), 10);
    EXPECT_EQ(SetBitmapBits(bitmap, 512, bits.data()), 512);
    HBITMAP mono = CreateBitmap(32, 32, 1, 1, nullptr);
    // The bitmap holds 4 * 32 = 128 bytes, so the count is cut to that. The request for 1000 is
    // larger than the 516-byte vector, which is why the cut matters here.
    EXPECT_EQ(GetBitmapBits(mono, 1000, bits.data()), 128);
    EXPECT_FALSE(CreateBitmap(8, 8, 3, 1, nullptr));  // neither mono nor the screen's format
    DeleteObject(mono);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
}

TEST_F(GdiObjects, RegionsCombineAsSetsOfRectangles) {
    // CombineRgn writes into a region that already exists, so an empty one is made as the
    // destination and reused for each mode.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind;
        POINT in, out;
    } cases[] = {{RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
                 {RGN_OR, COMPLEXREGION, {14, 14}, {12, 2}},
                 {RGN_XOR, COMPLEXREGION, {2, 2}, {6, 6}},
                 {RGN_DIFF, COMPLEXREGION, {2, 8}, {6, 6}}};
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.kind) << k.mode;
        EXPECT_TRUE(PtInRegion(d, k.in.x, k.in.y)) << k.mode;
        EXPECT_FALSE(PtInRegion(d, k.out.x, k.out.y)) << k.mode;
    }
    // RGN_COPY takes only the first source, so the second may be null.
    EXPECT_EQ(CombineRgn(d, a, HRGN{}, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(d, a));
    RECT box;
    EXPECT_EQ(OffsetRgn(d, 3, 4), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(d, &box), SIMPLEREGION);
    // Moving (0, 0, 10, 10) by 3 and 4 gives (3, 4, 13, 14).
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{3, 4, 13, 14}));
    for (HRGN r : {a, b, d})
        DeleteObject(r);
}

TEST_F(GdiObjects, DeviceCapsDescribeTheScreenAndInformationContextsDrawNothing) {
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(ic);
    // Four planes of one bit make 4 bits per pixel, which is 16 colours.
    EXPECT_EQ(GetDeviceCaps(ic, PLANES), 4);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 1);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(GetDeviceCaps(ic, RASTERCAPS) & RC_BITBLT);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(ic, &tm));
    // A line on an information context reports success. Only the return value is checked.
    EXPECT_TRUE(LineTo(ic, 5, 5));
    EXPECT_FALSE(CreateDC("NOSUCHDRV", nullptr, nullptr, nullptr));
    DeleteDC(ic);
}

TEST_F(GdiObjects, ScreenSizeAndColoursComeFromTheMachine) {
    // The machine values are set before the DC is created, and its capabilities must follow them.
    setMachineValue("screen", "Width", "800");
    setMachineValue("screen", "Height", "600");
    setMachineValue("screen", "Colors", "256");
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 600);
    // 256 colours are packed as one plane of 8 bits, unlike the four planes of the 16-colour
    // screen.
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    HBITMAP b = CreateCompatibleBitmap(screen, 32, 32);
    // At one byte per pixel the bitmap holds 1024 bytes, so the request for 4096 is cut. The
    // temporary vector lives until the whole expression ends, long enough for the call.
    EXPECT_EQ(GetBitmapBits(b, 4096, std::vector<uint8_t>(4096).data()), 32 * 32);
    DeleteObject(b);
    DeleteDC(screen);
}
