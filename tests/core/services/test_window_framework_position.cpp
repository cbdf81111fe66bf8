// Window positioning: centring over the parent or the screen, a parent fitted around a child dialog, and
// the non-client sizes both rest on.
#include <filesystem>

#include "core_session.h"
#include "driver.h"

namespace {

using orva::test::CoreSessionTest;

constexpr const char* kPlainClass = "PositionTest";

LRESULT WINAPI plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

RECT windowRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// The fixture registers a class whose windows have only default behaviour, so sizes and positions
// come from the window styles and from the calls under test.
class WindowPositionTest : public CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        startCore();
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.hInstance = testInstance();
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kPlainClass;
        ASSERT_NE(RegisterClass(&wc), 0);
        // Read once the core is running; the screen test checks both values before it relies on
        // them.
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
    }

    // For a WS_POPUP window the parent argument makes an owner, for WS_CHILD a real parent. The
    // centring tests use both kinds.
    HWND make(DWORD style, int x, int y, int width, int height, HWND parent = 0, const char* title = "") {
        return CreateWindow(kPlainClass, title, style, x, y, width, height, parent, 0, testInstance(),
                            nullptr);
    }

    int screenWidth = 0;
    int screenHeight = 0;
};

// A bare popup has no frame at all, WS_BORDER adds one border width on each side, and an
// overlapped window has the sizing frame all round with the caption on top of that.
TEST_F(WindowPositionTest, NonClientSizesFollowTheFrame) {
    const int border = GetSystemMetrics(SM_CXBORDER);
    const int frame = GetSystemMetrics(SM_CXFRAME);
    ORVANCSIZES bare, bordered, framed;
    ORVAGETWINDOWNCSIZES(make(WS_POPUP, 0, 0, 100, 100), &bare);
    ORVAGETWINDOWNCSIZES(make(WS_POPUP | WS_BORDER, 0, 0, 100, 100), &bordered);
    ORVAGETWINDOWNCSIZES(make(WS_OVERLAPPEDWINDOW, 0, 0, 200, 150), &framed);
    EXPECT_EQ(bare.left + bare.top + bare.right + bare.bottom, 0);
    EXPECT_EQ(bordered.left, border);
    EXPECT_EQ(bordered.top, border);
    EXPECT_EQ(bordered.right, border);
    EXPECT_EQ(bordered.bottom, border);
    EXPECT_EQ(framed.left, frame);
    EXPECT_EQ(framed.right, frame);
    EXPECT_EQ(framed.bottom, frame);
    EXPECT_GT(framed.top, frame);  // the caption

    // The -7 cannot be a real size, so finding it afterwards proves that a missing or null window
    // leaves the caller's record alone.
    ORVANCSIZES untouched = {-7, -7, -7, -7};
    ORVAGETWINDOWNCSIZES(HWND(0x7FF0), &untouched);
    ORVAGETWINDOWNCSIZES(0, &untouched);
    EXPECT_EQ(untouched.left, -7);
    EXPECT_EQ(untouched.bottom, -7);
    ORVAGETWINDOWNCSIZES(make(WS_POPUP, 0, 0, 10, 10), nullptr);  // no place to write: nothing happens
}

TEST_F(WindowPositionTest, CentringOnTheScreen) {
    struct Case {
        int width, height;
        // The expected return value: FALSE when the window is larger than the screen in either
        // direction, in which case it keeps its place.
        BOOL moved;
        int left, top;  // where the window ends up
    };
    // The 640 x 480 screen of the default machine; the last two stay at (30, 40).
    const Case cases[] = {
        {200, 100, TRUE, 220, 190}, {201, 101, TRUE, 219, 189}, {640, 480, TRUE, 0, 0},
        {700, 100, FALSE, 30, 40},  {100, 500, FALSE, 30, 40},
    };
    // The table's numbers hold for this size only. On the screen the whole difference is halved:
    // (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190, while 201 x 101 gives 439 / 2 = 219 and 379
    // / 2 = 189.
    ASSERT_EQ(screenWidth, 640);
    ASSERT_EQ(screenHeight, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const HWND window = make(WS_POPUP, 30, 40, c.width, c.height);
        EXPECT_EQ(ORVACENTERWINDOW(window, FALSE), c.moved);
        const RECT r = windowRect(window);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right - r.left, c.width);  // never resized
        DestroyWindow(window);
    }
    EXPECT_FALSE(ORVACENTERWINDOW(HWND(0x7FF0), TRUE));
}

TEST_F(WindowPositionTest, CentringOverTheParentsClientArea) {
    struct Case {
        int parentX, parentY, parentWidth, parentHeight;
        int width, height;
        int left, top;
    };
    // The parents are popups without a border, so client area and window coincide. First row: 100
    // + 150 - 50 = 200 and 50 + 100 - 25 = 125. Third row: 500 + 150 - 50 = 600, but 600 + 100
    // passes 640, so left becomes 540. Fourth row: top 400 + 100 - 50 = 450 is pulled back to 480
    // - 100 = 380.
    const Case cases[] = {
        {100, 50, 300, 200, 100, 50, 200, 125},   // plain halves
        {100, 50, 301, 201, 101, 51, 200, 125},   // each half truncated toward zero
        {500, 50, 300, 200, 100, 50, 540, 125},   // pushed back to end at the right edge
        {50, 400, 200, 200, 100, 100, 100, 380},  // and at the bottom edge
        {-200, -100, 100, 100, 100, 50, 0, 0},    // a negative start becomes 0
        {100, 50, 300, 200, 700, 50, 100, 50},    // wider than the screen: not moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent at " << c.parentX << "," << c.parentY);
        const HWND parent = make(WS_POPUP | WS_VISIBLE, c.parentX, c.parentY, c.parentWidth, c.parentHeight);
        // Starts at (100, 50), which is also the expected place in the last row, where the window
        // is not moved.
        const HWND window = make(WS_POPUP, 100, 50, c.width, c.height, parent);
        ORVACENTERWINDOW(window, TRUE);
        const RECT r = windowRect(window);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        // Destroying the owner takes the owned window with it.
        DestroyWindow(parent);
    }
}

// Two ways to the same fallback: an owner that is not visible, and a visible one with the flag
// off. Centring over the 100 x 100 owner would have ended at the left edge, so (220, 190) can only
// come from the screen.
TEST_F(WindowPositionTest, AHiddenParentOrNoFlagCentresOnTheScreen) {
    const HWND hidden = make(WS_POPUP, 0, 0, 100, 100);
    const HWND visible = make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    const HWND overHidden = make(WS_POPUP, 5, 5, 200, 100, hidden);
    const HWND noFlag = make(WS_POPUP, 5, 5, 200, 100, visible);
    EXPECT_TRUE(ORVACENTERWINDOW(overHidden, TRUE));
    EXPECT_TRUE(ORVACENTERWINDOW(noFlag, FALSE));
    for (HWND window : {overHidden, noFlag}) {
        const RECT r = windowRect(window);
        EXPECT_EQ(r.left, 220);
        EXPECT_EQ(r.top, 190);
    }
}

TEST_F(WindowPositionTest, AChildWindowIsCentredInItsParentsCoordinates) {
    // The border sets the client origin apart from the window's corner, so mixing up the two would
    // show in the result.
    const HWND parent = make(WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 50, 300, 200);
    const HWND child = make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, parent);
    ASSERT_TRUE(ORVACENTERWINDOW(child, TRUE));
    RECT client;
    GetClientRect(parent, &client);
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    const RECT r = windowRect(child);
    // The child is placed in parent coordinates but read back in screen coordinates, hence the
    // converted origin. 50 and 25 are half of its 100 x 50 size.
    EXPECT_EQ(r.left, origin.x + client.right / 2 - 50);
    EXPECT_EQ(r.top, origin.y + client.bottom / 2 - 25);
}

// Fitting the parent is not a single sum: narrowing it can wrap the menu bar, which makes the
// non-client area taller and so changes the height needed for the same client area.
TEST_F(WindowPositionTest, TheParentIsFittedAroundTheChildAfterItsMenuWraps) {
    const HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 400, 0, "Parent");
    const HMENU menu = CreateMenu();
    // Six items fit in one row at 600 wide but not at the width of the 160 wide child.
    for (const char* item : {"&File", "&Edit", "&View", "&Options", "&Window", "&Help"})
        AppendMenu(menu, MF_STRING, 100, item);
    ASSERT_TRUE(SetMenu(parent, menu));
    ORVANCSIZES wide;
    ORVAGETWINDOWNCSIZES(parent, &wide);

    const HWND child = make(WS_CHILD | WS_DLGFRAME | WS_VISIBLE, 40, 40, 160, 120, parent);
    ORVANCSIZES childSizes;
    ORVAGETWINDOWNCSIZES(child, &childSizes);
    ORVAPOSITIONDIALOGINPARENT(parent, child);

    ORVANCSIZES narrow;
    ORVAGETWINDOWNCSIZES(parent, &narrow);
    EXPECT_GT(narrow.top, wide.top);  // the menu bar wrapped at the narrow width

    RECT parentClient, childClient;
    GetClientRect(parent, &parentClient);
    GetClientRect(child, &childClient);
    // The two client areas end up with the same size and the same origin, so the child's own frame
    // falls outside the parent's visible client area.
    EXPECT_EQ(parentClient.right, childClient.right);
    EXPECT_EQ(parentClient.bottom, childClient.bottom);
    POINT parentOrigin = {0, 0}, childOrigin = {0, 0};
    ClientToScreen(parent, &parentOrigin);
    ClientToScreen(child, &childOrigin);
    EXPECT_EQ(childOrigin.x, parentOrigin.x);
    EXPECT_EQ(childOrigin.y, parentOrigin.y);
    EXPECT_EQ(windowRect(parent).left, 10);  // resized, not moved

    ORVAPOSITIONDIALOGINPARENT(parent, HWND(0x7FF0));  // a missing window changes nothing
    // The parent's width is still the child's client width plus the parent's left and right frame,
    // as it was before the call with the missing window.
    EXPECT_EQ(windowRect(parent).right - windowRect(parent).left,
              childClient.right + narrow.left + narrow.right);
}

TEST_F(WindowPositionTest, ScreenshotOfAWindowCentredOverItsParent) {
    const HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 420, 300, 0, "Parent Window");
    // Created hidden, then centred, then shown, so the picture has no trace of the window at its
    // first place.
    const HWND window = make(WS_POPUP | WS_CAPTION | WS_DLGFRAME, 0, 0, 200, 120, parent, "Centred");
    ASSERT_TRUE(ORVACENTERWINDOW(window, TRUE));
    ShowWindow(window, SW_SHOWNORMAL);
    orva::test::Driver driver(session());
    driver.runUntilIdle();
    const std::filesystem::path file = std::filesystem::current_path() / "core_centred_window.png";
    ASSERT_TRUE(driver.saveScreen(file));
    RECT client;
    GetClientRect(parent, &client);
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    const RECT r = windowRect(window);
    // 100 and 60 are half of the window's 200 x 120.
    EXPECT_EQ(r.left, origin.x + client.right / 2 - 100);
    EXPECT_EQ(r.top, origin.y + client.bottom / 2 - 60);
}

}  // namespace
