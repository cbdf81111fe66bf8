// The library's own cursor: "WAITCUR" loads from its resources with the hot spot and the picture of its
// cursor file, once per session.
#include "frame_test.h"
#include "gdi/gdi_internal.h"

namespace {

class LibraryCursors : public orva::test::FrameTest {};

TEST_F(LibraryCursors, TheWaitCursorComesFromTheLibrary) {
    startLibrary();
    const HCURSOR wait = LoadCursor(library(), "WAITCUR");
    ASSERT_NE(wait, 0);
    EXPECT_EQ(LoadCursor(library(), "WaitCur"), wait) << "made once";
    orva::gdi::IconInfo info;
    ASSERT_TRUE(orva::gdi::iconInfo(wait, info));
    EXPECT_TRUE(info.cursor);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.hotX, 8) << "the hot spot of the cursor file";
    EXPECT_EQ(info.hotY, 10);

    // The hourglass: a black frame around white sand, the screen (grey here) beside it.
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(0, screen);
    const HGDIOBJ old = SelectObject(memory, canvas);
    const RECT all{0, 0, 32, 32};
    FillRect(memory, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
    ASSERT_TRUE(DrawIcon(memory, 0, 0, wait));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(0, 0, 0)) << "the top of the frame";
    EXPECT_EQ(GetPixel(memory, 8, 10), RGB(255, 255, 255)) << "the neck of the glass, at the hot spot";
    EXPECT_EQ(GetPixel(memory, 7, 4), RGB(0, 0, 0)) << "a grain of black sand";
    EXPECT_EQ(GetPixel(memory, 24, 10), RGB(128, 128, 128)) << "beside the glass";
    SelectObject(memory, old);
    DeleteObject(canvas);
    DeleteDC(memory);
}

}  // namespace
