// The desktop as the user sees it: overlapping windows, the active and inactive look, an icon, and what
// gets painted when windows cover and uncover each other.
#include <gtest/gtest.h>

#include <cstring>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Screen = UserTest;

// These tests put real windows on the emulated screen and judge them by what a user would see and
// by the messages they receive. A test creates its windows, calls runUntilIdle so that queued
// painting is done, and then reads pixels from the screen DC or asks the driver's log which
// messages a window got. Calling clearLog just before the step under test makes the later counts
// refer to that step alone. Update regions have to be read before the next idle run, because
// painting empties them.
COLORREF screenPixel(int x, int y) {
    HDC dc = GetDC(0);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(0, dc);
    return c;
}

// A 32 x 32 icon: a blue square in a yellow frame, in the four-plane layout of the screen.
HICON makeIcon() {
    // A mask row takes 32 / 8 = 4 bytes. The colour bits keep four such rows for each scan line,
    // one per plane, which gives 32 * 4 * 4 = 512 bytes.
    BYTE andBits[32 * 4];
    BYTE xorBits[32 * 4 * 4];
    // An AND mask of zeros makes the whole icon opaque: the screen is cleared under it and the XOR
    // bits alone decide the colour.
    std::memset(andBits, 0, sizeof andBits);
    // The loop below only ORs bits in, so the planes have to start at zero.
    std::memset(xorBits, 0, sizeof xorBits);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The frame is three pixels wide on each side: 0 to 2 and 29 to 31.
            const bool frame = x < 3 || y < 3 || x > 28 || y > 28;
            // The colour index is spread over the planes: 11 is binary 1011 and sets planes 0, 1
            // and 3, while 12 is 1100 and sets planes 2 and 3.
            const int value = frame ? 11 : 12;  // yellow, blue
            for (int plane = 0; plane < 4; ++plane) {
                // The planes of one scan line follow each other, and the leftmost pixel is the
                // high bit. For x = 10, y = 3, plane 2 the byte is (3 * 4 + 2) * 4 + 1 = 57 and
                // the bit is 0x80 >> 2 = 0x20.
                if (value & (1 << plane)) xorBits[(y * 4 + plane) * 4 + x / 8] |= BYTE(0x80 >> (x % 8));
            }
        }
    }
    return CreateIcon(0, 32, 32, 4, 1, andBits, xorBits);
}

TEST_F(Screen, ThreeOverlappingWindowsLookLikeTheDesktop) {
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.hIcon = makeIcon();
    wc.lpszClassName = "WithIcon";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND iconic = CreateWindow("WithIcon", "Minimized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, 0,
                               0, 0, nullptr);
    HWND inactive = overlapped("Inactive", 60, 60, 320, 220, WS_VSCROLL);
    HWND active = overlapped("Active Window", 200, 140, 300, 200);
    // This form of minimizing does not activate the window, and the next call then settles which
    // of the others is active.
    ShowWindow(iconic, SW_SHOWMINNOACTIVE);
    SetActiveWindow(active);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(IsIconic(iconic));

    const std::filesystem::path file = std::filesystem::current_path() / "user_three_windows.png";
    ASSERT_TRUE(driver().saveScreen(file));
    EXPECT_TRUE(std::filesystem::exists(file));

    RECT ra, ri, rc;
    // The rectangles are taken after the idle run because minimizing has given the first window a
    // new place and size.
    GetWindowRect(active, &ra);
    GetWindowRect(inactive, &ri);
    GetWindowRect(iconic, &rc);
    // Two rows below the top frame lies inside the caption, near its upper edge.
    const int caption = GetSystemMetrics(SM_CYFRAME) + 2;
    // The active window spans x 200 to 500, so this samples x = 350 + 60 = 410, right of the
    // middle of the caption.
    EXPECT_EQ(screenPixel((ra.left + ra.right) / 2 + 60, ra.top + caption), GetSysColor(COLOR_ACTIVECAPTION));
    // This is x = 120, left of the active window's edge at 200, so the sample falls on a part of
    // the inactive caption that is not covered.
    EXPECT_EQ(screenPixel(ri.left + 60, ri.top + caption), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(screenPixel(ra.left, ra.top + 40), GetSysColor(COLOR_WINDOWFRAME)) << "the outer frame line";
    EXPECT_EQ(screenPixel(ra.left + 2, ra.top + 40), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(screenPixel(ra.left + 50, ra.top + 60), GetSysColor(COLOR_WINDOW)) << "the erased client area";
    // No window reaches this point: the rightmost edge is at 200 + 300 = 500.
    EXPECT_EQ(screenPixel(600, 20), GetSysColor(COLOR_BACKGROUND)) << "bare desktop";
    // The icon sits in the first slot at the bottom left, drawn from the class icon.
    EXPECT_EQ(rc.right - rc.left, GetSystemMetrics(SM_CXICON));
    EXPECT_LT(rc.left, GetSystemMetrics(SM_CXICONSPACING));
    EXPECT_GT(rc.top, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICONSPACING));
    // The minimized window is as wide as the icon, so offsets in it are offsets in the picture:
    // (16, 16) hits the square and (1, 1) the three-pixel frame.
    EXPECT_EQ(screenPixel(rc.left + 16, rc.top + 16), RGB(0, 0, 255));
    EXPECT_EQ(screenPixel(rc.left + 1, rc.top + 1), RGB(255, 255, 0));
}

TEST_F(Screen, CoveredWindowGetsNoPaintUntilUncovered) {
    HWND below = overlapped("Below", 50, 50, 200, 150);
    // The cover spans 40 to 300 by 40 to 240 and so encloses the lower window, which spans 50 to
    // 250 by 50 to 200.
    HWND cover = overlapped("Cover", 40, 40, 260, 200);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().clearLog();
    // Only the visible part of a window can become its update region. Here that part is empty, so
    // the call leaves nothing to paint or erase.
    InvalidateRect(below, nullptr, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().messageNumbers(below, {WM_PAINT, WM_ERASEBKGND}).empty()) << driver().logText(below);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(below, &update, FALSE));

    // Moving the cover half away exposes part of the window, which is painted then.
    SetWindowPos(cover, 0, 150, 40, 260, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(driver().runUntilIdle());
    // The log was last cleared before the invalidation, so a count of one also confirms that the
    // exposure caused a single paint rather than one per message run.
    EXPECT_EQ(driver().messageNumbers(below, {WM_PAINT}).size(), 1u) << driver().logText(below);
    // A hidden window is not painted either.
    ShowWindow(cover, SW_HIDE);
    driver().clearLog();
    // No idle run stands between hiding the cover and hiding this window, so a paint still owed
    // for the uncovered area must be held back too.
    ShowWindow(below, SW_HIDE);
    InvalidateRect(below, nullptr, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().messageNumbers(below, {WM_PAINT}).empty());
    // Showing it again without activation makes the whole window due for painting, and the areas
    // owed combine into one WM_PAINT.
    ShowWindow(below, SW_SHOWNA);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(driver().messageNumbers(below, {WM_PAINT}).size(), 1u);
}

TEST_F(Screen, PaintErasesWithTheClassBrushAndValidates) {
    HWND w = overlapped("Paint", 10, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    // A red square drawn in the client area, then half of it invalidated and repainted by the class brush.
    HDC dc = GetDC(w);
    RECT square{10, 10, 50, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &square, red);
    ReleaseDC(w, dc);
    // Both points lie in the red square, but only (20, 20) is also inside the invalidated 30 x 30
    // corner. The point at (40, 40) must keep its red.
    POINT inside{20, 20}, stays{40, 40};
    ClientToScreen(w, &inside);
    ClientToScreen(w, &stays);
    ASSERT_EQ(screenPixel(inside.x, inside.y), RGB(255, 0, 0));
    RECT half{0, 0, 30, 30};
    InvalidateRect(w, &half, TRUE);
    driver().clearLog();
    RECT pending;
    // Passing FALSE only queries the region, so the erase is left for the paint that follows.
    EXPECT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &half));
    ASSERT_TRUE(driver().runUntilIdle());
    // WM_PAINT comes first because the erase message is sent from within BeginPaint, while the
    // paint is being handled.
    EXPECT_EQ(driver().messageNumbers(w, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(screenPixel(inside.x, inside.y), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(screenPixel(stays.x, stays.y), RGB(255, 0, 0)) << "only the update region is painted";
    // BeginPaint has validated the region, so nothing is left pending.
    EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE));
    DeleteObject(red);

    // ValidateRect takes a pending paint back; UpdateWindow paints at once.
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    driver().clearLog();
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().messageNumbers(w, {WM_PAINT}).empty());
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    // No idle run comes before this check, so the paint must have been sent directly by
    // UpdateWindow and not taken from the queue.
    EXPECT_EQ(driver().messageNumbers(w, {WM_PAINT}).size(), 1u);
}

TEST_F(Screen, ClipChildrenKeepsTheParentOffItsChildren) {
    // The first round lets the parent's DC draw over its child, and the second cuts the child's
    // area out of that DC.
    for (const DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        HWND parent = overlapped("Parent", 0, 0, 300, 200, clip);
        HWND kid = child(parent, 1, 20, 20, 60, 40);
        ASSERT_TRUE(driver().runUntilIdle());
        HDC dc = GetDC(parent);
        RECT all;
        GetClientRect(parent, &all);
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &all, green);
        ReleaseDC(parent, dc);
        DeleteObject(green);
        POINT p{30, 30};
        ClientToScreen(parent, &p);
        // The point (30, 30) lies in the child, which spans 20 to 80 by 20 to 60. It must be green
        // exactly when the style is absent.
        EXPECT_EQ(screenPixel(p.x, p.y) == RGB(0, 255, 0), clip == 0) << "style " << clip;
        (void)kid;
        // The next round uses the same place on the screen, so this parent and its child have to
        // go first.
        DestroyWindow(parent);
    }
}

TEST_F(Screen, RedrawOffHoldsPaintsBack) {
    HWND w = overlapped("Redraw", 10, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    driver().clearLog();
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().messageNumbers(w, {WM_PAINT}).empty());
    // The invalidation is not repeated, so the window must have remembered the area marked while
    // redraw was off.
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(driver().messageNumbers(w, {WM_PAINT}).size(), 1u)
        << "the held paint comes when redraw is back";
}

TEST_F(Screen, ScrollWindowMovesPixelsAndRepaintsTheUncoveredStrip) {
    HWND w = overlapped("Scroll", 10, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    HDC dc = GetDC(w);
    RECT mark{10, 40, 20, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &mark, red);
    ReleaseDC(w, dc);
    DeleteObject(red);
    // Moving up by 30 takes the mark from rows 40 to 50 to rows 10 to 20, so (15, 15) turns red
    // and (15, 45) loses its red.
    ScrollWindow(w, 0, -30, nullptr, nullptr);
    const POINT moved = driver().screenPoint(w, 15, 15), old = driver().screenPoint(w, 15, 45);
    EXPECT_EQ(screenPixel(moved.x, moved.y), RGB(255, 0, 0));
    RECT update;
    // This has to be read before the idle run, which would paint the strip and empty the region.
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(update.top, client.bottom - 30) << "only the strip the scroll uncovered";
    EXPECT_EQ(update.bottom, client.bottom);
    ASSERT_TRUE(driver().runUntilIdle());
    // Row 45 now shows what stood at row 75, which was blank client area.
    EXPECT_EQ(screenPixel(old.x, old.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(Screen, CaretIsInvertedWhileShown) {
    HWND w = overlapped("Caret", 10, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    const POINT at = driver().screenPoint(w, 21, 11);
    const COLORREF background = screenPixel(at.x, at.y);
    // At (20, 10) a caret 2 wide and 16 high covers columns 20 and 21 and rows 10 to 25, so the
    // sampled point (21, 11) is inside it.
    CreateCaret(w, 0, 2, 16);
    SetCaretPos(20, 10);
    EXPECT_EQ(screenPixel(at.x, at.y), background) << "a new caret is hidden";
    ShowCaret(w);
    EXPECT_NE(screenPixel(at.x, at.y), background);
    HideCaret(w);
    EXPECT_EQ(screenPixel(at.x, at.y), background);
    ShowCaret(w);
    SetCaretPos(100, 10);
    EXPECT_EQ(screenPixel(at.x, at.y), background) << "moving takes it off the old place";
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 100);
    DestroyCaret();
    const POINT now = driver().screenPoint(w, 101, 11);
    // Column 101 is inside the caret at its new place, so background here means that destroying a
    // shown caret also restores the pixels under it.
    EXPECT_EQ(screenPixel(now.x, now.y), background);
}

TEST_F(Screen, ShowOwnedPopupsBringsBackOnlyWhatItHid) {
    HWND owner = overlapped("Owner", 10, 10, 300, 200);
    HWND shown = CreateWindow("Plain", "Shown", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 100, 60, owner, 0,
                              0, nullptr);
    HWND hidden =
        CreateWindow("Plain", "Hidden", WS_POPUP | WS_CAPTION, 60, 60, 100, 60, owner, 0, 0, nullptr);
    ShowOwnedPopups(owner, FALSE);
    EXPECT_FALSE(IsWindowVisible(shown));
    // Showing must bring back only popups that the hiding call marked. The second one was created
    // without WS_VISIBLE and was never marked.
    ShowOwnedPopups(owner, TRUE);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(Screen, FramesOfTheWindowStyles) {
    HWND frame = overlapped("Thick frame with scroll bars", 10, 10, 300, 220, WS_VSCROLL | WS_HSCROLL);
    HWND bordered = child(frame, 1, 20, 20, 120, 60, WS_BORDER);
    // The dialog starts at x = 330, beyond the frame window's right edge at 310, so neither covers
    // the other's sampled pixels. Being created last and visible, it takes the activation.
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "Plain", "Dialog",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 330, 60, 240, 150, frame, 0,
                                 0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(GetActiveWindow(), dialog);
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_frames.png"));
    RECT d, b, f;
    GetWindowRect(dialog, &d);
    GetWindowRect(bordered, &b);
    GetWindowRect(frame, &f);
    EXPECT_EQ(screenPixel(d.left, d.top + 50), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(screenPixel(d.left + 2, d.top + 50), GetSysColor(COLOR_ACTIVECAPTION))
        << "an active dialog frame";
    // A WS_BORDER edge is one pixel wide: column 0 is the line and column 1 is already client
    // area.
    EXPECT_EQ(screenPixel(b.left, b.top + 10), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(screenPixel(b.left + 1, b.top + 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(screenPixel(f.left + 2, f.top + 50), GetSysColor(COLOR_INACTIVEBORDER));
    // The corner between the two scroll bars is button face.
    const int frameWidth = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(screenPixel(f.right - frameWidth - 3, f.bottom - frameWidth - 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Screen, RedrawWindowInvalidatesValidatesAndUpdates) {
    HWND w = overlapped("Redraw", 10, 10, 200, 150);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().clearLog();
    RECT part{0, 0, 20, 20};
    RedrawWindow(w, &part, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(driver().messageNumbers(w, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}))
        << "painted before RedrawWindow returns";
    RedrawWindow(w, nullptr, 0, RDW_INVALIDATE | RDW_FRAME);
    // Plain validation covers the client area only. RDW_NOFRAME is what withdraws the pending
    // WM_NCPAINT.
    RedrawWindow(w, nullptr, 0, RDW_VALIDATE | RDW_NOFRAME);
    driver().clearLog();
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(driver().messageNumbers(w, {WM_PAINT, WM_NCPAINT}).empty());
    RedrawWindow(w, nullptr, 0, RDW_INVALIDATE | RDW_FRAME);
    ASSERT_TRUE(driver().runUntilIdle());
    // The result follows the order of the log and not that of the filter list, which is why the
    // two lists here differ.
    EXPECT_EQ(driver().messageNumbers(w, {WM_NCPAINT, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}))
        << "the frame is drawn inside BeginPaint";
}

}  // namespace
}  // namespace orva::test
