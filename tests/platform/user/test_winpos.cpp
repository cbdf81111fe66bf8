// Window states and geometry: Z order after SetWindowPos, topmost windows, icon slots on the screen and in
// a parent, maximize and restore, AdjustWindowRect against the client rectangle, hit testing of the
// non-client parts, and WM_SIZE after a frame change that resizes the client area.
#include <gtest/gtest.h>

#include <vector>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Geometry = UserTest;

// Creates windows through the `UserTest` helpers, changes them with USER calls and compares the
// rectangles, states, Z order and messages that result. Order checks go through `topLevelOrder`,
// which starts at the desktop's first child and follows GW_HWNDNEXT, so the vector runs from the
// topmost window down. Message checks read the driver's log, which has to be cleared just before
// the call under test, or creation messages would be counted too. `FrameChanges` instead counts
// inside the window procedure, through the shared `reactions()` table. Expected positions are
// mostly built from `GetSystemMetrics`, not fixed pixels.
std::vector<HWND> topLevelOrder() {
    std::vector<HWND> order;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        order.push_back(h);
    return order;
}

TEST_F(Geometry, ZOrderAfterSetWindowPos) {
    HWND a = overlapped("A", 0, 0, 100, 100);
    HWND b = overlapped("B", 10, 10, 100, 100);
    HWND c = overlapped("C", 20, 20, 100, 100);
    // A new window goes on top of the earlier ones, so creating a, b, c reads back as c, b, a.
    EXPECT_EQ(topLevelOrder(), (std::vector<HWND>{c, b, a}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelOrder(), (std::vector<HWND>{b, a, c}));
    // The second argument is the window that will come just before the moved one: b goes directly
    // behind a, which turns b, a, c into a, b, c.
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelOrder(), (std::vector<HWND>{a, b, c}));
    // A topmost window stays above windows brought to the top later.
    SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLong(c, GWL_EXSTYLE) & WS_EX_TOPMOST);
    BringWindowToTop(b);
    EXPECT_EQ(topLevelOrder(), (std::vector<HWND>{c, b, a}));
    EXPECT_EQ(GetActiveWindow(), b);
    // Losing topmost status leaves c above the ordinary windows, so the order is still c, b, a.
    // Bringing a to the top then gives a, c, b, with c no longer held above it.
    SetWindowPos(c, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    BringWindowToTop(a);
    EXPECT_EQ(topLevelOrder(), (std::vector<HWND>{a, c, b}));
    // Moves and sizes arrive as WM_WINDOWPOSCHANGED, WM_MOVE and WM_SIZE; a Z-order change alone does not
    // size.
    driver().clearLog();
    // Without SWP_NOZORDER the zero is HWND_TOP, so this call does change the Z order while
    // position and size stay as they are.
    SetWindowPos(b, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(driver().messageNumbers(b, {WM_MOVE, WM_SIZE}).empty());
    driver().clearLog();
    MoveWindow(b, 5, 6, 150, 120, TRUE);
    EXPECT_EQ(driver().messageNumbers(b, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 5);
    // `MoveWindow` takes a width and a height, while the rectangle holds edges: 6 + 120 = 126.
    EXPECT_EQ(r.bottom, 126);
}

TEST_F(Geometry, IconsFillSlotsFromTheBottomLeftAndArrange) {
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(overlapped("W", 10 * i, 10 * i, 200, 150));
    // The windows are minimized in creation order, so `windows[i]` is expected in slot i, counted
    // from the left.
    for (HWND h : windows)
        ShowWindow(h, SW_SHOWMINNOACTIVE);
    const int spacing = GetSystemMetrics(SM_CXICONSPACING);
    std::vector<RECT> rects;
    for (HWND h : windows) {
        RECT r;
        GetWindowRect(h, &r);
        rects.push_back(r);
        EXPECT_TRUE(IsIconic(h));
        EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    }
    EXPECT_EQ(rects[1].left - rects[0].left, spacing);
    EXPECT_EQ(rects[2].left - rects[1].left, spacing);
    EXPECT_EQ(rects[0].top, rects[2].top);
    // Restoring one frees its slot; arranging closes the gap, keeping the order.
    ShowWindow(windows[0], SW_RESTORE);
    // The return value is the height of one row of icons, hence the vertical spacing.
    EXPECT_EQ(ArrangeIconicWindows(GetDesktopWindow()), UINT(GetSystemMetrics(SM_CYICONSPACING)));
    RECT moved;
    GetWindowRect(windows[1], &moved);
    // With `windows[0]` restored, `windows[1]` takes over slot 0 and `windows[2]` slot 1, so both
    // are compared with rectangles saved before arranging.
    EXPECT_EQ(moved.left, rects[0].left);
    GetWindowRect(windows[2], &moved);
    EXPECT_EQ(moved.left, rects[1].left);
}

TEST_F(Geometry, MaximizeFillsTheScreenAndRestoreComesBack) {
    HWND w = overlapped("Max", 30, 40, 200, 150);
    RECT normal;
    GetWindowRect(w, &normal);
    driver().clearLog();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
    // A maximized window is larger than the screen by its sizing frame on each side, which puts
    // the frame out of view: the left edge is at -fx and the right edge at screen width + fx.
    EXPECT_EQ(r.left, -fx);
    EXPECT_EQ(r.top, -fy);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + fx);
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN) + fy);
    bool maximizedSize = false;
    for (const auto& m : driver().messagesOf(w)) {
        if (m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED) maximizedSize = true;
    }
    EXPECT_TRUE(maximizedSize);
    EXPECT_FALSE(driver().messageNumbers(w, {WM_GETMINMAXINFO}).empty());
    // Minimized from maximized, it opens maximized again; restored, it is back in place.
    ShowWindow(w, SW_MINIMIZE);
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));
    // The first restore only undid the minimizing, so a second one is needed to reach the normal
    // rectangle.
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &normal));
    WINDOWPLACEMENT p{};
    EXPECT_TRUE(GetWindowPlacement(w, &p));
    EXPECT_EQ(p.showCmd, SW_SHOWNORMAL);
}

TEST_F(Geometry, AdjustWindowRectGivesTheRequestedClientArea) {
    const DWORD styles[] = {
        WS_OVERLAPPEDWINDOW,
        WS_POPUP | WS_BORDER,
        WS_POPUP | WS_CAPTION | WS_SYSMENU,
        WS_POPUP | WS_DLGFRAME,
        WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME,
        WS_POPUP,
    };
    for (DWORD style : styles) {
        // A client area of 200 by 150 (300 - 100, 250 - 100) with its corner at screen point (100,
        // 100). `AdjustWindowRect` grows the copy around it, and a window created with the grown
        // rectangle must give back exactly these values.
        RECT want{100, 100, 300, 250};
        RECT outer = want;
        AdjustWindowRect(&outer, style, FALSE);
        HWND w = CreateWindow("Plain", "", style, outer.left, outer.top, outer.right - outer.left,
                              outer.bottom - outer.top, 0, 0, 0, nullptr);
        ASSERT_TRUE(w);
        RECT client;
        // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 200) << std::hex << style;
        EXPECT_EQ(client.bottom, 150) << std::hex << style;
        POINT origin{0, 0};
        // The size alone would not reveal a border counted on the wrong side; the origin shows
        // that the left and top parts were right too.
        ClientToScreen(w, &origin);
        EXPECT_EQ(origin.x, 100) << std::hex << style;
        EXPECT_EQ(origin.y, 100) << std::hex << style;
        DestroyWindow(w);
    }
}

TEST_F(Geometry, HitTestingOfTheNonClientParts) {
    HWND w = overlapped("Hits", 100, 100, 300, 200, WS_VSCROLL);
    RECT r;
    GetWindowRect(w, &r);
    const int frame = GetSystemMetrics(SM_CXFRAME), size = GetSystemMetrics(SM_CXSIZE);
    const int captionY = r.top + frame + 5;
    struct Case {
        int x, y;
        int expected;
    };
    // The points are in screen coordinates, as WM_NCHITTEST expects. The window spans 100 to 400
    // by 100 to 300, and right and bottom are exclusive: x = 399 is still the right frame, while x
    // = 99 is already outside. The minimize box lies one button width (`size`) to the left of the
    // maximize box.
    const Case cases[] = {
        {r.left + frame + 5, captionY, HTSYSMENU},
        {(r.left + r.right) / 2, captionY, HTCAPTION},
        {r.right - frame - 5, captionY, HTMAXBUTTON},
        {r.right - frame - size - 5, captionY, HTMINBUTTON},
        {r.left + 1, (r.top + r.bottom) / 2, HTLEFT},
        {r.right - 1, (r.top + r.bottom) / 2, HTRIGHT},
        {(r.left + r.right) / 2, r.bottom - 1, HTBOTTOM},
        {r.left + 1, r.top + 1, HTTOPLEFT},
        {r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
        {r.right - frame - 5, (r.top + r.bottom) / 2, HTVSCROLL},
        {(r.left + r.right) / 2, (r.top + r.bottom) / 2, HTCLIENT},
        {r.left - 1, r.top, HTNOWHERE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.expected) << c.x << "," << c.y;
    }
    // Clicking the minimize box minimizes the window.
    driver().click({int16_t(r.right - frame - size - 5), int16_t(captionY)});
    // The click used the same point that was hit tested as HTMINBUTTON above.
    EXPECT_TRUE(IsIconic(w));
}

TEST_F(Geometry, CoordinatesMapBetweenWindows) {
    HWND w = overlapped("Map", 50, 60, 300, 200);
    HWND c = child(w, 1, 10, 20, 100, 50);
    POINT p{0, 0};
    ClientToScreen(c, &p);
    POINT q{0, 0};
    ClientToScreen(w, &q);
    EXPECT_EQ(p.x - q.x, 10);
    EXPECT_EQ(p.y - q.y, 20);
    ScreenToClient(c, &p);
    EXPECT_EQ(p.x, 0);
    POINT pts[2] = {{0, 0}, {5, 5}};
    // Both points shift by the child's offset (10, 20) in its parent: (0, 0) becomes (10, 20) and
    // (5, 5) becomes (15, 25).
    MapWindowPoints(c, w, pts, 2);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[1].y, 25);
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(out.right, 20);
    // Zero width makes a rectangle empty even though this one is 4 high.
    RECT empty{5, 5, 5, 9};
    EXPECT_FALSE(IntersectRect(&out, &a, &empty));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5})) << "right edge is outside";
}

TEST_F(Geometry, AMinimizedChildTakesASlotAtTheBottomOfItsParent) {
    HWND frame = overlapped("Frame", 40, 30, 400, 300);
    RECT area;
    GetClientRect(frame, &area);
    HWND first = child(frame, 1, 10, 10, 100, 80, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    HWND second = child(frame, 2, 120, 10, 100, 80, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_TRUE(driver().runUntilIdle());
    ShowWindow(first, SW_MINIMIZE);
    ShowWindow(second, SW_MINIMIZE);
    const int spacingX = GetSystemMetrics(SM_CXICONSPACING), spacingY = GetSystemMetrics(SM_CYICONSPACING);
    const int iconX = GetSystemMetrics(SM_CXICON);
    // Gives a window's top left corner in the frame's client coordinates. The RECT is passed as
    // two POINTs so that one call maps both corners from the screen.
    auto where = [&](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(0, frame, reinterpret_cast<POINT*>(&r), 2);
        return std::make_pair(int(r.left), int(r.top));
    };
    const int bottomRow = area.bottom - spacingY + 8;
    // An icon is centred across its slot. With a spacing of 75 and icons 32 wide, for example, the
    // first would be at (75 - 32) / 2 = 21 and the second at 75 + 21 = 96.
    EXPECT_EQ(where(first), std::make_pair((spacingX - iconX) / 2, bottomRow));
    EXPECT_EQ(where(second), std::make_pair(spacingX + (spacingX - iconX) / 2, bottomRow));

    // Arranging moves a misplaced icon back into the parent's bottom row; a top-level icon stays on the
    // screen's.
    SetWindowPos(first, 0, 200, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND top = overlapped("Top", 500, 100, 200, 150);
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_EQ(ArrangeIconicWindows(frame), UINT(spacingY));
    // Slots are handed out by where the icons are now, not by creation order: `second` is still in
    // the bottom row while `first` was moved up to y = 20, so the two change places.
    EXPECT_EQ(where(second), std::make_pair((spacingX - iconX) / 2, bottomRow)) << "the lower one first";
    EXPECT_EQ(where(first), std::make_pair(spacingX + (spacingX - iconX) / 2, bottomRow));
    RECT topRect;
    GetWindowRect(top, &topRect);
    EXPECT_EQ(topRect.top, GetSystemMetrics(SM_CYSCREEN) - spacingY + 8);
}

// Records the WM_SIZE and WM_NCCALCSIZE messages that reach any "Plain" window during the test.
class FrameChanges : public UserTest {
  protected:
    void SetUp() override {
        // The base has to run first, because it clears the reaction table and would wipe out the
        // entries added below.
        UserTest::SetUp();
        reactions()[WM_SIZE] = [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT&) {
            sizes.push_back({wParam, lParam});
            return false;
        };
        // Returning false passes the message on to `DefWindowProc`, which still has to work out
        // the client area; the reaction only counts.
        reactions()[WM_NCCALCSIZE] = [this](HWND, UINT, WPARAM, LPARAM, LRESULT&) {
            ++calculations;
            return false;
        };
    }
    struct Size {
        WPARAM type;
        LPARAM size;
        // Lets EXPECT_EQ compare whole vectors, so an extra or missing WM_SIZE fails as well as a
        // wrong one.
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> sizes;
    int calculations = 0;
};

TEST_F(FrameChanges, ResizedClientAreaIsReportedOnce) {
    HWND w = overlapped("Frame", 0, 0, 300, 200);
    const SIZE before = clientSize(w);
    // Creating the window has already sent both messages, so the counting starts afresh here.
    sizes.clear();
    calculations = 0;
    const UINT frameChanged = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

    // Nothing changed in the frame: the client area is laid out again but keeps its size.
    SetWindowPos(w, 0, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(calculations, 1);
    EXPECT_TRUE(sizes.empty());

    // Setting the style bit alone does not lay the frame out again; the SWP_FRAMECHANGED call that
    // follows makes the scroll bar take its 17 pixels of width.
    SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_VSCROLL);
    SetWindowPos(w, 0, 0, 0, 0, 0, frameChanged);
    EXPECT_EQ(calculations, 2);
    EXPECT_EQ(sizes, (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx - 17, before.cy)}}));

    // A menu bar set on the window takes a line from the client area.
    sizes.clear();
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&Item");
    ASSERT_TRUE(SetMenu(w, bar));
    const int menuHeight = GetSystemMetrics(SM_CYMENU);
    // No `SetWindowPos` is needed this time, since `SetMenu` lays the frame out itself. The scroll
    // bar is still there, so both reductions apply.
    EXPECT_EQ(sizes,
              (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx - 17, before.cy - menuHeight)}}));

    // A bar hidden by an empty range: one WM_SIZE, not two.
    sizes.clear();
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    // Hiding the bar gives its 17 pixels back, while the menu line stays taken from the height.
    EXPECT_EQ(sizes, (std::vector<Size>{{SIZE_RESTORED, MAKELPARAM(before.cx, before.cy - menuHeight)}}));
}

}  // namespace
}  // namespace orva::test
