// Multiple-document frames: the "MDICLIENT" class and its messages, DefFrameProc, DefMDIChildProc and
// TranslateMDISysAccel, driven as a program with a frame, a client and document windows would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "user_test_util.h"

namespace orva::test {
namespace {

// Children are numbered upwards from this id as they are created. The document command below must
// stay clear of that range, or the frame would take it for a child's menu item.
constexpr UINT kFirstChild = 100;
constexpr WPARAM kDocumentCommand = 500;

// Window procedures are plain functions without access to the fixture, so what they share with the
// tests lives in these globals. SetUp resets them, so one test cannot see the counts of another.
HWND theClient = 0;
LPARAM createParam = 0;  // the MDICREATESTRUCT lParam the last child's WM_CREATE saw
int documentCommands = 0;

// frameProc reads this during WM_CREATE, so it has to be set before the frame is created.
HMENU theWindowMenu = 0;

// The frame makes its client as it is created, as programs do; DefFrameProc sizes it from then on.
LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{theWindowMenu, kFirstChild};
        // The size of 0 by 0 is only a start: the first WM_SIZE that reaches DefFrameProc fits the
        // client into the frame.
        theClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0,
                                 frame, HMENU(1), 0, &ccs);
        // An answer of -1 to WM_CREATE makes the frame's CreateWindow fail, so a missing client
        // shows up in SetUp as a null frame.
        return theClient ? 0 : -1;
    }
    // Some messages reach the frame before WM_CREATE, and for those theClient is still 0.
    return DefFrameProc(frame, theClient, message, wParam, lParam);
}

LRESULT CALLBACK documentProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The creation pointer of an MDI child leads to the whole MDICREATESTRUCT, and the
            // program's own value is the lParam inside it. A child made without a record leaves -1
            // in createParam.
            const auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
            createParam = mcs ? mcs->lParam : -1;
            return 0;
        }
        case WM_COMMAND:
            // The running count is also the result, so the sender can tell that its command came
            // this far: the first one returns 1.
            if (wParam == kDocumentCommand) return ++documentCommands;
            break;
        default:
            break;
    }
    // Default handling must go through DefMDIChildProc and not DefWindowProc, since closing,
    // maximizing, activation and caption changes of a child need the client's part in them. Other
    // commands break out of the switch and end here too.
    return DefMDIChildProc(child, message, wParam, lParam);
}

// Builds the same small MDI program for each test: a menu bar with a window menu of two items, a
// frame that makes its client as it is created, and a class for documents. The tests then drive it
// by sending messages to the client or the frame.
class Mdi : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        theClient = 0;
        createParam = 0;
        documentCommands = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = frameProc;
        wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "MdiFrame";
        ASSERT_NE(RegisterClass(&wc), 0);
        wc.lpfnWndProc = documentProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "MdiDocument";
        ASSERT_NE(RegisterClass(&wc), 0);

        bar_ = CreateMenu();
        windowMenu_ = CreatePopupMenu();
        AppendMenu(windowMenu_, MF_STRING, 300, "&Tile");
        AppendMenu(windowMenu_, MF_STRING, 301, "&Cascade");
        AppendMenu(bar_, MF_STRING, 200, "&File");
        // For MF_POPUP the id argument holds the popup's handle instead of a command number.
        AppendMenu(bar_, MF_POPUP, UINT(WORD(windowMenu_)), "&Window");
        theWindowMenu = windowMenu_;
        // The frame is created without WS_VISIBLE, so the ShowWindow below is its first show,
        // which brings the WM_SIZE that lays out the client.
        frame_ = CreateWindow("MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 480, 360, 0,
                              bar_, 0, nullptr);
        ASSERT_NE(frame_, 0);
        ASSERT_NE(theClient, 0);
        ShowWindow(frame_, SW_SHOWNORMAL);
        RECT inFrame, client;
        GetClientRect(frame_, &inFrame);
        GetClientRect(theClient, &client);
        ASSERT_EQ(client.right, inFrame.right) << "sized by DefFrameProc's WM_SIZE at the first show";
        ASSERT_TRUE(driver().runUntilIdle());
    }
    void TearDown() override {
        if (IsWindow(frame_)) DestroyWindow(frame_);
        // Cleared only after the frame is gone: while it is being destroyed, frameProc still hands
        // this client to DefFrameProc.
        theClient = 0;
        UserTest::TearDown();
    }

    HWND create(const char* title, LPARAM param = 0, LONG style = 0, int x = CW_USEDEFAULT, int y = 0,
                int cx = CW_USEDEFAULT, int cy = 0) {
        // The record can live on the stack because SendMessage returns only after the child has
        // been created and its WM_CREATE has read it.
        MDICREATESTRUCT mcs{"MdiDocument", title,       0,     int16_t(x), int16_t(y),
                            int16_t(cx),   int16_t(cy), style, param};
        return HWND(WORD(SendMessage(theClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
    }
    // WM_MDIGETACTIVE answers both questions at once: the active child in the low word and whether
    // it is maximized in the high word.
    HWND active() const { return HWND(LOWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0))); }
    bool activeIsMaximized() const { return HIWORD(SendMessage(theClient, WM_MDIGETACTIVE, 0, 0)) != 0; }
    std::vector<HWND> zOrder() const {
        std::vector<HWND> out;
        // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the list runs from
        // front to back.
        for (HWND h = GetWindow(theClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            out.push_back(h);
        return out;
    }
    // The window menu's items after its own two: text, id and whether checked.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // Starting at 2 skips Tile and Cascade. The first entry is then the separator, which has
        // no text and the id 0 and so reads \"=0\"; a checked child reads like \"&3 Three=102*\".
        for (int i = 2; i < GetMenuItemCount(windowMenu_); ++i) {
            char text[64] = "";
            GetMenuString(windowMenu_, UINT(i), text, sizeof text, MF_BYPOSITION);
            const UINT id = GetMenuItemID(windowMenu_, i);
            const bool checked = (GetMenuState(windowMenu_, UINT(i), MF_BYPOSITION) & MF_CHECKED) != 0;
            out.push_back(std::string(text) + "=" + std::to_string(id) + (checked ? "*" : ""));
        }
        return out;
    }
    RECT windowRectIn(HWND hwnd, HWND parent) const {
        RECT r;
        GetWindowRect(hwnd, &r);
        // GetWindowRect works in screen coordinates. Both corners are mapped into the parent, and
        // a parent of 0 leaves them on the screen.
        MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    std::string caption(HWND hwnd) const {
        char text[128] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    HMENU bar_ = 0, windowMenu_ = 0;
    HWND frame_ = 0;
};

TEST_F(Mdi, TheClientMakesChildrenWithIdsInTheWindowMenu) {
    WNDCLASS wc{};
    // Class names are compared without regard to case, so this spelling must find the class that
    // frameProc creates as \"MDICLIENT\".
    EXPECT_TRUE(GetClassInfo(0, "MdiClient", &wc)) << "a system class";
    const HWND one = create("One", 0x1234);
    EXPECT_EQ(createParam, 0x1234) << "WM_CREATE gets the record and its lParam";
    const HWND two = create("Two");
    const HWND three = create("Three");
    ASSERT_TRUE(one && two && three);
    for (HWND h : {one, two, three}) {
        EXPECT_EQ(GetParent(h), theClient);
        const DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
        // create passed a style of 0, so the caption, sizing frame, system menu and visibility
        // must all have been added by the client.
        EXPECT_EQ(style & (WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE),
                  DWORD(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE));
    }
    EXPECT_EQ(GetWindowWord(one, GWW_ID), kFirstChild);
    EXPECT_EQ(GetWindowWord(three, GWW_ID), kFirstChild + 2);
    EXPECT_EQ(active(), three) << "the new child is active";
    EXPECT_EQ(zOrder().front(), three);
    EXPECT_EQ(GetFocus(), three);
    EXPECT_EQ(listed(), (std::vector<std::string>{"=0", "&1 One=100", "&2 Two=101", "&3 Three=102*"}));

    const RECT first = windowRectIn(one, theClient), second = windowRectIn(two, theClient);
    EXPECT_EQ(first.left, 0);
    EXPECT_GT(second.left, first.left) << "cascaded";
    // The cascade moves by the same step to the right and down, whatever that step is, and leaves
    // the size alone.
    EXPECT_EQ(second.left - first.left, second.top - first.top);
    EXPECT_EQ(second.right - second.left, first.right - first.left);

    // An explicit position and size replace the cascade: top 40 plus height 80 gives the bottom of
    // 120 checked below.
    const HWND placed = create("Placed", 0, 0, 30, 40, 100, 80);
    EXPECT_EQ(windowRectIn(placed, theClient).left, 30);
    EXPECT_EQ(windowRectIn(placed, theClient).bottom, 120);

    // Two ways to fail, a class that does not exist and a null record. Both must return 0 and
    // leave the active child as it was.
    MDICREATESTRUCT bad{"NoSuchClass", "x", 0, 0, 0, 10, 10, 0, 0};
    EXPECT_EQ(SendMessage(theClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&bad)), 0);
    EXPECT_EQ(SendMessage(theClient, WM_MDICREATE, 0, 0), 0);
    EXPECT_EQ(active(), placed) << "a failed creation changes nothing";
}

TEST_F(Mdi, ActivationTellsBothChildrenAndMovesTheFocusAndTheCheck) {
    const HWND one = create("One"), two = create("Two"), three = create("Three");
    driver().clearLog();
    SendMessage(theClient, WM_MDIACTIVATE, one, 0);
    EXPECT_EQ(active(), one);
    EXPECT_EQ(zOrder().front(), one);
    EXPECT_EQ(GetFocus(), one);
    const auto toOne = driver().messagesOf(one);
    const auto toThree = driver().messagesOf(three);
    // Returns the first logged message of that number, or an empty one whose number is 0, so a
    // number of 0 means that it never came.
    auto find = [](const std::vector<user::LoggedMessage>& log, UINT message) {
        for (const auto& m : log)
            if (m.message == message) return m;
        return user::LoggedMessage{};
    };
    EXPECT_EQ(find(toOne, WM_MDIACTIVATE).wParam, TRUE);
    // Both children get the same pair, the activated one in the low word and the deactivated one
    // in the high word. Only wParam tells a child which of the two it is.
    EXPECT_EQ(find(toOne, WM_MDIACTIVATE).lParam, MAKELONG(WORD(one), WORD(three)));
    EXPECT_EQ(find(toThree, WM_MDIACTIVATE).message, UINT(WM_MDIACTIVATE));
    EXPECT_EQ(find(toThree, WM_MDIACTIVATE).wParam, FALSE);
    EXPECT_EQ(find(toThree, WM_NCACTIVATE).wParam, FALSE) << "its caption drawn inactive";
    EXPECT_TRUE(driver().messagesOf(two).empty() ||
                find(driver().messagesOf(two), WM_MDIACTIVATE).message == 0);
    // Entry 0 of the list is the separator, so entry 1 is the first child.
    EXPECT_EQ(listed()[1], "&1 One=100*");
    EXPECT_EQ(listed()[3], "&3 Three=102");

    // Next sends the active child to the bottom; previous brings the bottom one up.
    EXPECT_EQ(zOrder(), (std::vector<HWND>{one, three, two}));
    // From front to back the order goes one, three, two; then three, two, one; then two, one,
    // three. The last call has lParam 1, which goes the other way and lifts three from the bottom.
    SendMessage(theClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), three);
    EXPECT_EQ(zOrder(), (std::vector<HWND>{three, two, one}));
    SendMessage(theClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), two);
    SendMessage(theClient, WM_MDINEXT, 0, 1);
    EXPECT_EQ(active(), three) << "the one at the bottom";

    // A click on an inactive child's caption activates it.
    SendMessage(theClient, WM_MDICASCADE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    const RECT r = windowRectIn(two, 0);
    // 40 pixels in and 10 down lands on the caption, past the system menu box at its left end.
    driver().click({int16_t(r.left + 40), int16_t(r.top + 10)});
    EXPECT_EQ(active(), two);

    // The frame's WM_SETFOCUS goes on to the active child.
    SetFocus(frame_);
    EXPECT_EQ(GetFocus(), two);
}

TEST_F(Mdi, AClickInAnInactiveChildsClientAreaActivatesIt) {
    const HWND one = create("One"), two = create("Two");
    // Tiled side by side, the children do not overlap, so a click in the inactive one cannot land
    // on the active one.
    SendMessage(theClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(GetActiveWindow(), frame_);
    ASSERT_EQ(active(), two);
    // A control inside the document: the press reaches the document through the control's chain.
    const HWND control =
        CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, one, HMENU(7), 0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().clearLog();
    driver().clickAt(control, 10, 8);
    EXPECT_EQ(active(), one);
    EXPECT_EQ(GetActiveWindow(), frame_);
    EXPECT_FALSE(driver().messageNumbers(control, {WM_LBUTTONDOWN}).empty()) << "the click is not eaten";
    // The control sits at (5, 5) without a border, so its point (10, 8) should reach the document
    // as (15, 13). MapWindowPoints works that out.
    POINT inOne{10, 8};
    MapWindowPoints(control, one, &inOne, 1);
    bool heard = false;
    for (const auto& m : driver().messagesOf(one)) {
        // WM_PARENTNOTIFY also reports children being created and destroyed. The low word of
        // wParam names the event, and only for a button press does lParam hold a point.
        if (m.message != WM_PARENTNOTIFY || m.wParam != WM_LBUTTONDOWN) continue;
        heard = true;
        EXPECT_EQ(int16_t(LOWORD(m.lParam)), inOne.x);
        EXPECT_EQ(int16_t(HIWORD(m.lParam)), inOne.y);
    }
    EXPECT_TRUE(heard) << "the document hears of the press, in its own coordinates";
    for (HWND parent : {theClient, frame_}) {
        const auto notes = driver().messageNumbers(parent, {WM_PARENTNOTIFY});
        // The notice climbs one parent at a time. Exactly one at each level shows that no ancestor
        // is told twice.
        EXPECT_EQ(notes.size(), 1u) << driver().logText(parent);
    }

    // A click straight in the other document's client area brings it back.
    driver().clickAt(two, 20, 20);
    EXPECT_EQ(active(), two);
}

TEST_F(Mdi, DestroyingRenumbersAndActivatesTheNext) {
    const HWND one = create("One"), two = create("Two"), three = create("Three");
    // Closes children in three ways, through the client, through the child's own WM_CLOSE and with
    // a bare DestroyWindow. After each, the ids, the menu list and the active child must agree
    // again.
    SendMessage(theClient, WM_MDIDESTROY, three, 0);
    EXPECT_FALSE(IsWindow(three));
    EXPECT_EQ(active(), two) << "the next in Z order";
    EXPECT_EQ(listed(), (std::vector<std::string>{"=0", "&1 One=100", "&2 Two=101*"}));

    SendMessage(theClient, WM_MDIACTIVATE, one, 0);
    SendMessage(one, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(one)) << "WM_CLOSE of a child is WM_MDIDESTROY";
    // Two had id 101. When One goes it moves down to 100, so the ids stay without gaps and the
    // next child gets 101.
    EXPECT_EQ(GetWindowWord(two, GWW_ID), kFirstChild) << "the ids close up";
    EXPECT_EQ(listed(), (std::vector<std::string>{"=0", "&1 Two=100*"}));

    const HWND four = create("Four");
    EXPECT_EQ(GetWindowWord(four, GWW_ID), kFirstChild + 1);
    DestroyWindow(four);  // behind the client's back
    EXPECT_EQ(active(), two);
    DestroyWindow(two);
    EXPECT_EQ(active(), HWND(0));
    // The separator goes with the last child, which leaves only the two items of the program
    // itself.
    EXPECT_EQ(GetMenuItemCount(windowMenu_), 2) << "nothing listed";
    EXPECT_EQ(SendMessage(theClient, WM_MDIDESTROY, two, 0), 0) << "a dead child is ignored";
}

TEST_F(Mdi, AMaximizedChildFillsTheClientAndNamesItselfInTheCaption) {
    const HWND one = create("One"), two = create("Two");
    SendMessage(theClient, WM_MDIMAXIMIZE, two, 0);
    EXPECT_TRUE(IsZoomed(two));
    EXPECT_TRUE(activeIsMaximized());
    EXPECT_EQ(caption(frame_), "Frame - [Two]");
    // True when the child's client area matches the MDI client's exactly, in size and origin. The
    // frame and caption of a maximized child therefore lie outside what can be seen.
    auto coversClient = [&](HWND child) {
        RECT inner, outer;
        GetClientRect(child, &inner);
        GetClientRect(theClient, &outer);
        POINT origin{0, 0};
        MapWindowPoints(child, theClient, &origin, 1);
        return inner.right == outer.right && inner.bottom == outer.bottom && origin.x == 0 && origin.y == 0;
    };
    EXPECT_TRUE(coversClient(two));

    // Only one child is maximized at a time: activating another hands the state on, and the
    // frame's caption has to name the new one.
    SendMessage(theClient, WM_MDIACTIVATE, one, 0);
    EXPECT_TRUE(IsZoomed(one)) << "the maximized state goes with the activation";
    EXPECT_FALSE(IsZoomed(two));
    EXPECT_EQ(caption(frame_), "Frame - [One]");

    const HWND three = create("Three");
    EXPECT_TRUE(IsZoomed(three)) << "a new child comes maximized when the active one is";
    EXPECT_FALSE(IsZoomed(one));

    SetWindowText(three, "Renamed");
    EXPECT_EQ(caption(frame_), "Frame - [Renamed]");
    SetWindowText(frame_, "Editor");
    EXPECT_EQ(caption(frame_), "Editor - [Renamed]") << "the frame's own title is kept apart";

    // The frame is not really resized. DefFrameProc takes the new size from lParam alone, so the
    // client must come out 300 wide, and the maximized child with it.
    SendMessage(frame_, WM_SIZE, SIZE_RESTORED, MAKELONG(300, 200));
    RECT area;
    GetClientRect(theClient, &area);
    EXPECT_EQ(area.right, 300);
    EXPECT_TRUE(coversClient(three)) << "a maximized child follows the client's size";

    SendMessage(theClient, WM_MDIRESTORE, three, 0);
    EXPECT_FALSE(IsZoomed(three));
    EXPECT_FALSE(activeIsMaximized());
    EXPECT_EQ(caption(frame_), "Editor");

    SendMessage(three, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(three));
    SendMessage(theClient, WM_MDIDESTROY, three, 0);
    EXPECT_TRUE(IsZoomed(active())) << "the next child takes the maximized state";
    // The expected text is built from whichever child is active now, so this line checks only that
    // the caption and the activation agree.
    EXPECT_EQ(caption(frame_), "Editor - [" + caption(active()) + "]");

    SendMessage(theClient, WM_MDIRESTORE, active(), 0);
    // The style asks for WS_POPUP as well, which a document window cannot be. The maximized state
    // must be honoured and the popup bit dropped.
    const HWND big = create("Big", 0, WS_MAXIMIZE | WS_POPUP);
    EXPECT_TRUE(IsZoomed(big)) << "the record's state is kept";
    EXPECT_EQ(GetWindowLong(big, GWL_STYLE) & WS_POPUP, 0) << "a child whatever the record says";
    EXPECT_EQ(GetParent(big), theClient);
}

TEST_F(Mdi, TileCascadeAndIconsShareTheClient) {
    const HWND one = create("One"), two = create("Two"), three = create("Three");
    RECT area;
    GetClientRect(theClient, &area);

    SendMessage(theClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    std::vector<RECT> rects;
    // The children are listed from front to back, the order in which tiling places them, so
    // rects[0] is the leftmost.
    for (HWND h : {three, two, one})
        rects.push_back(windowRectIn(h, theClient));
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].right, rects[1].left) << "side by side";
    EXPECT_EQ(rects[2].right, area.right);
    for (const RECT& r : rects) {
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.bottom, area.bottom);
    }

    SendMessage(theClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    const RECT top = windowRectIn(three, theClient), middle = windowRectIn(two, theClient);
    EXPECT_EQ(top.right - top.left, area.right);
    EXPECT_EQ(top.bottom, middle.top) << "one above another";

    SendMessage(theClient, WM_MDICASCADE, 0, 0);
    // Cascading starts with the rearmost child at the origin and ends with the active one, so each
    // caption stays in sight.
    const RECT bottom = windowRectIn(one, theClient), front = windowRectIn(three, theClient);
    EXPECT_EQ(bottom.left, 0);
    EXPECT_EQ(bottom.top, 0);
    EXPECT_GT(front.left, bottom.left) << "the active one in front, furthest down";
    EXPECT_EQ(front.right - front.left, bottom.right - bottom.left);
    EXPECT_EQ(zOrder().front(), three) << "the Z order stays";

    ShowWindow(one, SW_MINIMIZE);
    SendMessage(theClient, WM_MDIICONARRANGE, 0, 0);
    SendMessage(theClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    EXPECT_TRUE(IsIconic(one)) << "icons stay icons";
    // Only the children that are not icons are tiled, and they stop one icon row short. In a
    // client 280 high with a vertical icon spacing of 75, the bottom would be at 205.
    EXPECT_EQ(windowRectIn(two, theClient).bottom, area.bottom - GetSystemMetrics(SM_CYICONSPACING))
        << "the row of icons is left free";
    EXPECT_EQ(windowRectIn(two, theClient).right, area.right);

    EnableWindow(two, FALSE);
    // Two is now disabled and One is an icon, so Three is the only child left to tile and gets the
    // full width.
    SendMessage(theClient, WM_MDITILE, MDITILE_VERTICAL | MDITILE_SKIPDISABLED, 0);
    EXPECT_EQ(windowRectIn(three, theClient).right, area.right) << "the disabled one is left out";
}

TEST_F(Mdi, TheFrameRoutesCommandsAndTheMenuChangesHands) {
    const HWND one = create("One"), two = create("Two");
    // 500 is not the id of any child, so DefFrameProc passes the command on, and the 1 is the
    // count returned by documentProc.
    EXPECT_EQ(SendMessage(frame_, WM_COMMAND, kDocumentCommand, 0), 1) << "to the active child";
    EXPECT_EQ(documentCommands, 1);
    SendMessage(frame_, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(active(), one) << "a child's item in the window menu activates it";
    // The unchanged count shows that the frame used up the child's id itself and did not also send
    // it to a document.
    EXPECT_EQ(documentCommands, 1);

    driver().clearLog();
    SendMessage(frame_, WM_NCACTIVATE, FALSE, 0);
    const auto told = driver().messagesOf(one);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().message, UINT(WM_NCACTIVATE)) << "the active child's caption follows the frame's";
    EXPECT_EQ(told.front().wParam, FALSE);
    EXPECT_TRUE(driver().messageNumbers(two, {WM_NCACTIVATE}).empty());
    SendMessage(frame_, WM_NCACTIVATE, TRUE, 0);

    // A refresh lists the children again after the program changed the window menu.
    DeleteMenu(windowMenu_, 0, MF_BYPOSITION);
    SendMessage(theClient, WM_MDISETMENU, TRUE, 0);
    // Four items: Cascade, the separator and the two children, so the first child now stands at
    // position 2.
    EXPECT_EQ(GetMenuItemCount(windowMenu_), 4);
    EXPECT_EQ(GetMenuItemID(windowMenu_, 2), kFirstChild);
    EXPECT_EQ(GetMenu(frame_), bar_);
    // Tile goes back in at the end, behind the listed children. The program's own items are then
    // two again, and both must still be there once the list is taken out.
    AppendMenu(windowMenu_, MF_STRING, 300, "&Tile");

    HMENU otherBar = CreateMenu();
    HMENU otherWindows = CreatePopupMenu();
    AppendMenu(otherWindows, MF_STRING, 400, "&Arrange");
    AppendMenu(otherWindows, MF_STRING, 401, "&Close all");
    AppendMenu(otherBar, MF_POPUP, UINT(WORD(otherWindows)), "&Window");
    // With wParam 0 the message replaces the menus: the frame's new bar in the low word and the
    // new window menu in the high word. The old bar comes back as the result.
    const LRESULT before =
        SendMessage(theClient, WM_MDISETMENU, 0, MAKELONG(WORD(otherBar), WORD(otherWindows)));
    EXPECT_EQ(HMENU(WORD(before)), bar_);
    EXPECT_EQ(GetMenu(frame_), otherBar);
    EXPECT_EQ(GetMenuItemCount(windowMenu_), 2) << "the old window menu is left as it was";
    // Two items of its own, the separator and two children make 5, which puts the first child at
    // position 3.
    EXPECT_EQ(GetMenuItemCount(otherWindows), 5);
    EXPECT_EQ(GetMenuItemID(otherWindows, 3), kFirstChild);
    // The first bar goes back on the frame before the second is destroyed, or the frame would be
    // left holding a dead menu. Destroying the bar takes its popup along.
    SetMenu(frame_, bar_);
    DestroyMenu(otherBar);
}

TEST_F(Mdi, ControlKeysMoveBetweenAndCloseChildren) {
    const HWND one = create("One"), two = create("Two");
    MSG f6{two, WM_KEYDOWN, VK_F6, 0, 0, {}};
    EXPECT_FALSE(TranslateMDISysAccel(theClient, &f6)) << "F6 alone is the program's";
    // The message itself says nothing about Ctrl. TranslateMDISysAccel reads the key state, which
    // is why the same MSG is refused above and accepted below.
    driver().keyDown(VK_CONTROL);
    EXPECT_TRUE(TranslateMDISysAccel(theClient, &f6));
    EXPECT_EQ(active(), one);
    MSG letter{one, WM_KEYDOWN, 'A', 0, 0, {}};
    // FALSE means that the key was not used, so the program's message loop goes on to translate
    // and dispatch it. Ctrl with a letter has to come through this way.
    EXPECT_FALSE(TranslateMDISysAccel(theClient, &letter));
    MSG f4{one, WM_KEYDOWN, VK_F4, 0, 0, {}};
    EXPECT_TRUE(TranslateMDISysAccel(theClient, &f4));
    EXPECT_FALSE(IsWindow(one)) << "Ctrl+F4 closes the active child";
    EXPECT_EQ(active(), two);
    MSG up{two, WM_KEYUP, VK_F4, 0, 0, {}};
    // Only key presses act. The release that follows Ctrl+F4 must not close the next child.
    EXPECT_FALSE(TranslateMDISysAccel(theClient, &up));
    driver().keyUp(VK_CONTROL);
    EXPECT_FALSE(TranslateMDISysAccel(frame_, &f6)) << "not a client";
}

// The active child's caption is drawn active only while its frame is the active window.
TEST_F(Mdi, TheActiveChildsCaptionFollowsItsFrame) {
    const HWND one = create("One");
    ASSERT_TRUE(one);
    ASSERT_TRUE(driver().runUntilIdle());
    auto captionColour = [&](HWND hwnd) { return driver().captionColour(hwnd); };
    HDC dc = GetDC(0);
    // The caption colour is compared as the device shows it, so both system colours are first
    // mapped to the nearest ones available.
    const COLORREF active = GetNearestColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    const COLORREF inactive = GetNearestColor(dc, GetSysColor(COLOR_INACTIVECAPTION));
    ReleaseDC(0, dc);
    // If both colours mapped to the same one, the comparisons below could not tell an active
    // caption from an inactive one.
    ASSERT_NE(active, inactive);
    EXPECT_EQ(captionColour(one), active);

    HWND other = overlapped("Other", 300, 300, 200, 120);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(captionColour(frame_), inactive);
    EXPECT_EQ(captionColour(one), inactive) << "an inactive frame's child is drawn inactive";
    const HWND two = create("Two");
    ASSERT_TRUE(driver().runUntilIdle());
    // The new child is the client's active one, but that alone does not light its caption. It has
    // to wait until the frame is activated below.
    EXPECT_EQ(captionColour(two), inactive) << "a child made under an inactive frame";

    SetActiveWindow(frame_);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(captionColour(two), active);
    // Activating the frame lights only its active child; the other one stays as it was.
    EXPECT_EQ(captionColour(one), inactive);
    DestroyWindow(other);
}

// Checks only that the pictures can be saved; they show the cascaded children and then a maximized
// one.
TEST_F(Mdi, Screenshot) {
    const HWND one = create("Letter"), two = create("Report"), three = create("Notes");
    (void)one;
    (void)three;
    ASSERT_TRUE(driver().runUntilIdle());
    const auto dir = std::filesystem::current_path();
    ASSERT_TRUE(driver().saveScreen(dir / "user_mdi_three_children.png"));
    SendMessage(theClient, WM_MDIMAXIMIZE, two, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(driver().saveScreen(dir / "user_mdi_maximized.png"));
}

}  // namespace
}  // namespace orva::test
