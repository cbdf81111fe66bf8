// The controls' test sessions (no tests of their own).
#include <filesystem>

#include "../../../utility/frame/library_module.h"
#include "controls_test.h"

namespace orva::test {

namespace {

// Differs from kControlHostClass because the two classes have different procedures. A second
// registration under the same name fails, so with a shared name the first procedure would stay in
// force.
constexpr char kHostClass[] = "ControlsTestHost";

// Used by makeLists(). Inside HostedControlsTest the same name means its static member, which
// records WM_COMMAND; this one leaves notifications to the default handling.
LRESULT WINAPI hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Adds the items in the order given. The returned handle isn't checked here; makeLists() asserts
// it.
HWND makeList(HWND parent, DWORD style, int x, const std::vector<std::string>& items) {
    const HWND list = CreateWindow("ORVA2DADLB", "", style | WS_CHILD | WS_VISIBLE | WS_BORDER, x, 10, 150,
                                   160, parent, 0, 0, nullptr);
    for (const std::string& item : items)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    return list;
}

}  // namespace

void ControlsTest::SetUp() {
    DesktopTest::SetUp();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    // Set as soon as the start has succeeded. Google Test runs TearDown even when an ASSERT in
    // SetUp fails, and the flag tells it whether there is a library to end.
    started_ = true;
    library_ = utility::libraryInstance();
    ASSERT_TRUE(library_);
}

// Undoes SetUp backwards: the windows go first because the procedures of their classes belong to
// the library, then the library, then the desktop session.
void ControlsTest::TearDown() {
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    if (started_) ORVADLLTERMINATE();
    DesktopTest::TearDown();
}

void ControlsTest::stopLibrary() {
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    // Together with clearing started_ this keeps TearDown from destroying the host or ending the
    // library a second time.
    host_ = 0;
    if (started_) ORVADLLTERMINATE();
    started_ = false;
}

void ControlsTest::makeLists(DWORD style, const std::vector<std::string>& items) {
    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = kHostClass;
    RegisterClass(&wc);  // fails harmlessly for a class registered before
    // The lists are 150 wide: the left one spans x 10 to 160 and the right one 190 to 340, which
    // leaves a gap of 30 pixels where the host itself is hit.
    host_ = CreateWindow(kHostClass, "Drag and drop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 360, 230, 0,
                         0, 0, nullptr);
    ASSERT_TRUE(host_);
    left_ = makeList(host_, style, 10, items);
    right_ = makeList(host_, style, 190, {});
    ASSERT_TRUE(left_ && right_);
    // Lets the creation and painting messages finish before a test asks for item positions or
    // sends mouse input.
    ASSERT_TRUE(driver().runUntilIdle());
}

void ControlsTest::registerListTarget(HWND listBox) {
    ORVADADTARGET description{sizeof(ORVADADTARGET), 0, listBox, 0, 0, ORVADAD_DROP, ORVADAD_QUERYDROP};
    ASSERT_TRUE(ORVADADREGISTERTARGET(listBox, &description));
}

// LB_GETITEMRECT answers in client coordinates: an item from (0, 16) to (148, 32) has its middle
// at (74, 24), which is then converted to the screen.
POINT ControlsTest::itemPoint(HWND listBox, int index) {
    RECT item{};
    SendMessage(listBox, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return driver().screenPoint(listBox, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

std::vector<std::string> ControlsTest::itemsOf(HWND listBox) {
    std::vector<std::string> items;
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXT isn't told the size of the buffer, so the items used in tests must have at
        // most 255 characters.
        char text[256] = "";
        SendMessage(listBox, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

std::vector<int> ControlsTest::selectionOf(HWND listBox) {
    std::vector<int> selected;
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessage(listBox, LB_GETSEL, WPARAM(i), 0) > 0) selected.push_back(int(i));
    return selected;
}

ORVADADDRAGINFO ControlsTest::dragInfo(HWND listBox) {
    ORVADADDRAGINFO info{};
    EXPECT_EQ(SendMessage(listBox, ORVADAD_GETDRAGINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
    return info;
}

void ControlsTest::saveScreenWithCursor(const std::string& name) {
    POINT at{};
    GetCursorPos(&at);
    const HDC screen = GetDC(0);
    DrawIcon(screen, at.x, at.y, GetCursor());
    ReleaseDC(0, screen);
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_CONTROLS_TEST_OUTPUT) / name));
    // Has everything repainted, which wipes the drawn cursor away before a later picture is taken.
    InvalidateRect(0, nullptr, TRUE);
}

// ---- Hosted controls ------------------------------------------------------------------------------------

namespace {

constexpr char kControlHostClass[] = "ControlsTestControlHost";
// The test whose host is open: one at a time, as tests run one at a time.
HostedControlsTest* activeTest = nullptr;

}  // namespace

// A static procedure has no object, so it finds the test through activeTest and checks that the
// host is its own. The 16-bit packing applies: wParam is the id, the high word of lParam the code
// and its low word the control.
LRESULT WINAPI HostedControlsTest::hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (HostedControlsTest* test = activeTest; test && test->host_ == hwnd) {
            // Recorded before the callback runs, so onCommand already finds the current
            // notification in codesFrom().
            test->commands_.push_back({WORD(wParam), HIWORD(lParam)});
            if (test->onCommand) test->onCommand(WORD(wParam), HIWORD(lParam), HWND(LOWORD(lParam)));
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void HostedControlsTest::SetUp() {
    ControlsTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = kControlHostClass;
    RegisterClass(&wc);  // fails harmlessly for a class registered before
    host_ = CreateWindow(kControlHostClass, "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 440, 360, 0,
                         0, 0, nullptr);
    ASSERT_TRUE(host_);
    // Set once the host exists, so whatever arrives while it is being created isn't recorded.
    activeTest = this;
}

void HostedControlsTest::TearDown() {
    // The host goes while the library still runs, since its children may be of the library's
    // classes.
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    activeTest = nullptr;
    ControlsTest::TearDown();
}

HWND HostedControlsTest::makeControl(const char* className, const char* text, DWORD style, int x, int y,
                                     int width, int height, int id) {
    const HWND control = CreateWindow(className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                                      host_, HMENU(id), 0, nullptr);
    EXPECT_TRUE(control) << className;
    driver().runUntilIdle();
    return control;
}

std::vector<WORD> HostedControlsTest::codesFrom(int id) const {
    std::vector<WORD> codes;
    for (const Command& command : commands_)
        if (command.id == id) codes.push_back(command.code);
    return codes;
}

int HostedControlsTest::pixelsOf(HWND window, COLORREF colour) {
    RECT client{};
    GetClientRect(window, &client);
    const HDC dc = GetDC(window);
    int count = 0;
    // A client area starts at (0, 0), so right and bottom are its width and height and are
    // themselves outside it.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (GetPixel(dc, x, y) == colour) ++count;
    ReleaseDC(window, dc);
    return count;
}

void HostedControlsTest::saveHost(const std::string& name) {
    // Pending paint messages are handled first, so that the picture shows the current state.
    driver().runUntilIdle();
    EXPECT_TRUE(driver().saveWindow(host_, std::filesystem::path(ORVA_CONTROLS_TEST_OUTPUT) / name));
}

}  // namespace orva::test
