// The GDI holders: each gives back what it took, so a scope that draws leaves GDI's heap as it found it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "driver.h"
#include "kernel/system_heaps.h"

namespace {

using orva::kernel::SystemHeap;

// Free bytes are compared before and after a scope: an equal figure at the end means the scope
// gave back as many bytes of the GDI heap as it took.
DWORD gdiHeapFree() {
    return orva::kernel::systemHeapFreeBytes(SystemHeap::Gdi);
}

// GetObject returns 0 when the handle names no object, so its return value alone gives the answer
// and the copied record is thrown away.
bool isLiveObject(HGDIOBJ object) {
    LOGBRUSH record{};
    return GetObject(object, sizeof record, &record) != 0;
}

class GdiHolders : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // GDI's own tables (stock objects, what the first screen DC makes) exist before any census.
        ASSERT_TRUE(GetStockObject(WHITE_BRUSH));
        ReleaseDC(0, GetDC(0));
    }
};

TEST_F(GdiHolders, AnOwnedObjectIsDeletedOnceByItsLastOwner) {
    const DWORD before = gdiHeapFree();
    HBRUSH handle = 0;
    {
        win16pp::OwnedBrush brush = win16pp::solidBrush(RGB(255, 0, 0));
        // A plain copy of the handle, which owns nothing. It is kept so that the object can still
        // be asked about after its holder is gone.
        handle = brush;
        ASSERT_TRUE(isLiveObject(handle));
        // Shows that the census notices a brush at all; without this drop, the equal figures at
        // the end would prove nothing.
        EXPECT_LT(gdiHeapFree(), before);
        win16pp::OwnedBrush moved = std::move(brush);
        // Both holders are destroyed at the end of the scope. The source of the move must be empty
        // by then, or the same handle would be deleted twice.
        EXPECT_FALSE(brush);
        EXPECT_EQ(moved.get(), handle);
        EXPECT_TRUE(isLiveObject(handle)) << "a move deletes nothing";
    }
    EXPECT_FALSE(isLiveObject(handle));
    EXPECT_EQ(gdiHeapFree(), before);
}

TEST_F(GdiHolders, ResetAndReleaseHandTheObjectOn) {
    const DWORD before = gdiHeapFree();
    win16pp::OwnedPen pen = win16pp::solidPen(1, RGB(0, 0, 0));
    const HPEN first = pen;
    pen.reset(CreatePen(PS_DOT, 1, RGB(0, 0, 255)));
    EXPECT_FALSE(isLiveObject(first)) << "reset deletes the old object";
    EXPECT_TRUE(isLiveObject(pen.get()));

    const HPEN released = pen.release();
    EXPECT_FALSE(pen);
    // A reset on the emptied holder must touch nothing. Had release() left the handle inside, this
    // call would delete the pen and the next check would fail.
    pen.reset();
    EXPECT_TRUE(isLiveObject(released)) << "a released object is the caller's";
    // No holder owns this pen any more, so the test deletes it by hand; otherwise the census at
    // the end would come out short.
    EXPECT_TRUE(DeleteObject(released));

    win16pp::OwnedRegion region(CreateRectRgn(0, 0, 4, 4));
    win16pp::OwnedRegion other(CreateRectRgn(1, 1, 2, 2));
    const HRGN replaced = other;
    // The target deletes its own region, then takes over the source's and leaves the source empty.
    // That is why one reset of the target is enough before the final census, although both holders
    // are still in scope.
    other = std::move(region);
    EXPECT_FALSE(isLiveObject(replaced)) << "assignment deletes what it replaces";
    other.reset();
    EXPECT_EQ(gdiHeapFree(), before);
}

TEST_F(GdiHolders, ASelectionGuardPutsThePreviousObjectBack) {
    const DWORD before = gdiHeapFree();
    {
        // The DC is declared before the brushes and so destroyed after them. The guards are
        // declared later still, so each brush is out of the DC again before it is deleted.
        win16pp::OwnedDC dc = win16pp::memoryDC(0);
        ASSERT_TRUE(dc);
        const HGDIOBJ stockBrush = GetStockObject(WHITE_BRUSH);
        const win16pp::OwnedBrush red = win16pp::solidBrush(RGB(255, 0, 0));
        const win16pp::OwnedBrush blue = win16pp::solidBrush(RGB(0, 0, 255));
        {
            const win16pp::Selected outer(dc, red);
            EXPECT_EQ(outer.previous(), stockBrush);
            {
                const win16pp::Selected inner(dc, blue);
                EXPECT_EQ(inner.previous(), HGDIOBJ(red.get()));
            }
            // Selecting again shows what the DC holds now.
            const win16pp::Selected probe(dc, blue);
            // The inner guard has ended, so the DC must hold red again, and selecting blue reports
            // red as the previous object. This probe then ends before the outer guard, which in
            // turn puts the stock brush back.
            EXPECT_EQ(probe.previous(), HGDIOBJ(red.get()));
        }
        const win16pp::Selected probe(dc, blue);
        EXPECT_EQ(probe.previous(), stockBrush);
    }
    EXPECT_EQ(gdiHeapFree(), before) << "DC and brushes gone, in the order their holders were made";
}

TEST_F(GdiHolders, AWindowDCIsReleasedAndAMemoryDCDeleted) {
    const DWORD before = gdiHeapFree();
    HDC memory = 0;
    {
        const win16pp::WindowDC screen(0);
        ASSERT_TRUE(screen);
        win16pp::OwnedDC made = win16pp::memoryDC(screen);
        memory = made;
        ASSERT_TRUE(memory);
        EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), GetDeviceCaps(screen, BITSPIXEL));
        win16pp::OwnedDC taken = std::move(made);
        EXPECT_FALSE(made);
    }
    // GetDeviceCaps answers 0 for a handle that is no longer a DC, so the saved raw handle shows
    // that the holder which received it by move deleted it.
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 0) << "the memory DC is deleted";
    EXPECT_EQ(gdiHeapFree(), before);
}

// A window that paints with every holder: a framed red box drawn through an off-screen bitmap.
class Painted : public win16pp::Window {
  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_PAINT) return defaultProcedure(message, wParam, lParam);
        // Locals are destroyed in reverse order, and the painting relies on it: pen and brush
        // selections are undone, then pen and brush are deleted, then the bitmap leaves the memory
        // DC and is deleted, then that DC goes, and the paint ends last.
        const win16pp::PaintDC paint(hwnd());
        RECT client;
        GetClientRect(hwnd(), &client);
        const win16pp::OwnedDC memory = win16pp::memoryDC(paint);
        // The bitmap is made to match the window's DC. A new memory DC holds a monochrome bitmap,
        // so asking for one compatible with it would lose the red.
        const win16pp::OwnedBitmap bitmap(CreateCompatibleBitmap(paint, client.right, client.bottom));
        const win16pp::Selected canvas(memory, bitmap);
        const win16pp::OwnedBrush red = win16pp::solidBrush(RGB(255, 0, 0));
        const win16pp::OwnedPen black = win16pp::solidPen(3, RGB(0, 0, 0));
        const win16pp::Selected brush(memory, red);
        const win16pp::Selected pen(memory, black);
        PatBlt(memory, 0, 0, client.right, client.bottom, WHITENESS);
        Rectangle(memory, 10, 10, client.right - 10, client.bottom - 10);
        BitBlt(paint, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        return 0;
    }
};

TEST_F(GdiHolders, APaintLeavesNoObjectBehind) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &win16pp::procedure<Painted>;
    wc.cbWndExtra = win16pp::kObjectExtraBytes;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "W16Painted";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND hwnd = win16pp::createWindow(std::make_unique<Painted>(), "W16Painted", "Painted",
                                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 140, 0, 0, 0);
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(driver().runUntilIdle());

    // The window has already been shown and painted once, so what a first paint sets up is in
    // place and the census covers the second paint alone.
    const DWORD before = gdiHeapFree();
    InvalidateRect(hwnd, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT straight to the procedure, so the paint is over when the next
    // line counts.
    UpdateWindow(hwnd);
    EXPECT_EQ(gdiHeapFree(), before) << "DCs, bitmap, pen and brush all given back";
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "EndPaint validated the window";

    const win16pp::WindowDC dc(hwnd);
    EXPECT_EQ(GetPixel(dc, 40, 40), RGB(255, 0, 0));
    // The frame's left edge runs at x = 10 with a pen 3 wide, covering 9 to 11, so 11 is still
    // black while 40 is inside the box and 4 is outside it.
    EXPECT_EQ(GetPixel(dc, 11, 40), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
    EXPECT_TRUE(driver().saveWindow(hwnd, std::filesystem::current_path() / "win16pp_painted.png"));
    DestroyWindow(hwnd);
}

}  // namespace
