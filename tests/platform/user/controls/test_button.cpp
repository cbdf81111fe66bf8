// Buttons and statics: dialog codes, clicks by mouse and keyboard, check and radio behaviour, styles,
// owner drawing, hit testing and the class lookup superclasses rely on.
#include <gtest/gtest.h>

#include "control_test_util.h"

namespace orva::test {
namespace {

using Buttons = ControlTest;

// Drives buttons and statics with mouse and keyboard input or direct messages, then checks the
// state they report and the notifications that reach the parent. A test creates its controls, lets
// the driver run until idle where painting or input matters, and then acts. Where the parent takes
// part, as in owner drawing, colouring or click-through, the test installs its reaction before it
// creates the control, so that the first paint is already covered.
TEST_F(Buttons, SystemClassesAreFoundWithoutCaseAndCallable) {
    for (LPCSTR name : {"Button", "BUTTON", "static", "Static"}) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(0, name, &wc)) << name;
        const WNDPROC proc = wc.lpfnWndProc;  // the record is packed: no references into it
        const int extra = wc.cbWndExtra;
        EXPECT_NE(proc, nullptr) << name;
        // The class keeps its own data in these bytes, so a superclass has to add to the count and
        // put its data behind them.
        EXPECT_GT(extra, 0) << name;
    }
    WNDCLASS wc{};
    EXPECT_FALSE(GetClassInfo(0, "NoSuchControl", &wc));
}

TEST_F(Buttons, DialogCodeFollowsTheStyle) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    // DLGC_UNDEFPUSHBUTTON marks a button that a dialog may turn into the default one. An
    // owner-drawn button reports it too, while a group box answers like a static.
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_3STATE, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    };
    for (const Case& c : cases) {
        HWND b = control("Button", "x", c.style, 10, 0, 0, 60, 20);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(b);
    }
    HWND s = control("Static", "x", SS_LEFT, 11, 0, 0, 60, 20);
    EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Buttons, ClickChecksByKindAndNotifiesTheParent) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> checksAfterClicks;
    };
    // Each list holds the check expected after each click in turn. BS_AUTO3STATE goes 0, 1, 2, 0,
    // 1, so its third and fourth clicks prove that the cycle wraps.
    const Case cases[] = {
        {BS_CHECKBOX, {0, 0}},  // the parent checks a plain check box itself
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0, 1}},
        {BS_PUSHBUTTON, {0, 0}},
    };
    for (const Case& c : cases) {
        HWND b = control("Button", "Check", c.style, 20, 10, 10, 100, 20);
        driver().runUntilIdle();
        // The count below must cover the clicks alone, so whatever creation and the first paint
        // sent is dropped.
        clearNotifications();
        for (LRESULT expected : c.checksAfterClicks) {
            driver().clickAt(b, 5, 10);
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), expected) << "style " << c.style;
        }
        // One BN_CLICKED per click, even where the check stays 0. The parentheses choose the
        // count-and-value constructor: three clicks give three equal codes.
        EXPECT_EQ(codesFrom(b), std::vector<WORD>(c.checksAfterClicks.size(), BN_CLICKED))
            << "style " << c.style;
        ASSERT_FALSE(notifications().empty());
        EXPECT_EQ(notifications().front().id, 20);
        DestroyWindow(b);
    }
}

TEST_F(Buttons, ReleaseOutsideTheButtonDoesNotClick) {
    HWND b = control("Button", "OK", BS_PUSHBUTTON, 1, 10, 10, 80, 24);
    driver().runUntilIdle();
    driver().mouseDown(driver().screenPoint(b, 10, 10));
    // The press captures the mouse, which is how the button still sees the move and the release
    // outside its rectangle.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(GetFocus(), b);
    // The point (200, 100) is outside the 80 by 24 button. Leaving drops the pushed state but does
    // not end the press.
    driver().moveMouse(driver().screenPoint(b, 200, 100));
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    driver().mouseUp(driver().screenPoint(b, 200, 100));
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_TRUE(codesFrom(b).empty());
}

TEST_F(Buttons, SpaceBarClicksTheFocusedButton) {
    HWND b = control("Button", "Check", BS_AUTOCHECKBOX, 5, 10, 10, 100, 20);
    SetFocus(b);
    driver().runUntilIdle();
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS);
    driver().keyDown(VK_SPACE);
    // Key down just pushes the button. The check and the notification both wait for key up, so
    // BST_CHECKED must not show here.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS | BST_PUSHED);
    EXPECT_TRUE(codesFrom(b).empty());
    driver().keyUp(VK_SPACE);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_FOCUS | BST_CHECKED);
    EXPECT_EQ(codesFrom(b), std::vector<WORD>{BN_CLICKED});
}

TEST_F(Buttons, AutoRadioUnchecksOnlyItsOwnGroup) {
    // Two groups: a1 a2 a3 | b1 b2, each group starting at a WS_GROUP item.
    HWND a1 = control("Button", "A1", BS_AUTORADIOBUTTON | WS_GROUP, 101, 10, 10, 80, 18);
    HWND a2 = control("Button", "A2", BS_AUTORADIOBUTTON, 102, 10, 30, 80, 18);
    HWND a3 = control("Button", "A3", BS_AUTORADIOBUTTON, 103, 10, 50, 80, 18);
    // WS_GROUP here ends the first group as well as starting the second. Membership follows
    // sibling order and not position, so the creation order of these five buttons matters.
    HWND b1 = control("Button", "B1", BS_AUTORADIOBUTTON | WS_GROUP, 201, 150, 10, 80, 18);
    HWND b2 = control("Button", "B2", BS_AUTORADIOBUTTON, 202, 150, 30, 80, 18);
    driver().runUntilIdle();
    // Both groups start with a checked button, so each later click has one check to clear in its
    // own group and one to leave alone in the other.
    SendMessage(a1, BM_SETCHECK, 1, 0);
    SendMessage(b1, BM_SETCHECK, 1, 0);
    driver().clickAt(a3, 5, 9);
    EXPECT_EQ(SendMessage(a1, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(a2, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(a3, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), 1);
    driver().clickAt(b2, 5, 9);
    EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b2, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(a3, BM_GETCHECK, 0, 0), 1);
}

TEST_F(Buttons, DoubleClickNotifiesRadioButtonsAndClicksPushButtonsAgain) {
    HWND radio = control("Button", "R", BS_RADIOBUTTON, 7, 10, 10, 80, 18);
    HWND push = control("Button", "P", BS_PUSHBUTTON, 8, 10, 40, 80, 24);
    driver().runUntilIdle();
    // A double click is a press, a release and a second press that arrives as WM_LBUTTONDBLCLK.
    // The radio button reports that second press as such, while the push button counts it as
    // another click.
    driver().doubleClickAt(radio, 5, 9);
    EXPECT_EQ(codesFrom(radio), (std::vector<WORD>{BN_CLICKED, BN_DOUBLECLICKED}));
    driver().doubleClickAt(push, 5, 9);
    EXPECT_EQ(codesFrom(push), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(Buttons, SetStyleReplacesTheLowWordOnly) {
    HWND b = control("Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 1, 10, 10, 80, 24);
    // WS_TABSTOP lies in the high word of the style, so it must survive while the button type in
    // the low word changes.
    SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & 0xFFFF, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // Changing back shows that the dialog code follows the current style and not the one given at
    // creation.
    SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Buttons, CheckMessagesIgnoreButtonsWithoutACheck) {
    HWND push = control("Button", "P", BS_PUSHBUTTON, 1, 0, 0, 80, 24);
    SendMessage(push, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
    HWND tri = control("Button", "T", BS_3STATE, 2, 0, 30, 80, 24);
    SendMessage(tri, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessage(tri, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    // BM_SETSTATE adds the pushed bit beside the check: 2 for indeterminate and 4 for pushed give
    // 6.
    SendMessage(tri, BM_SETSTATE, 1, 0);
    EXPECT_EQ(SendMessage(tri, BM_GETSTATE, 0, 0), BST_INDETERMINATE | BST_PUSHED);
}

TEST_F(Buttons, OwnerDrawButtonIsDrawnByItsParent) {
    std::vector<DRAWITEMSTRUCT> drawn;
    reactions()[WM_DRAWITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        // The structure is copied because the pointer in lParam is good only while the message is
        // being handled.
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    };
    HWND b = control("Button", "", BS_OWNERDRAW, 42, 10, 10, 50, 30);
    driver().runUntilIdle();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(drawn.back().CtlID, 42);
    EXPECT_EQ(drawn.back().hwndItem, b);
    EXPECT_EQ(drawn.back().itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn.back().rcItem.right, 50);
    // Without the earlier full draws in the list, the last record can come only from the press.
    drawn.clear();
    driver().mouseDown(driver().screenPoint(b, 5, 5));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().itemAction, ODA_SELECT);
    EXPECT_TRUE(drawn.back().itemState & ODS_SELECTED);
    driver().mouseUp(driver().screenPoint(b, 5, 5));
    EXPECT_EQ(codesFrom(b), std::vector<WORD>{BN_CLICKED});
}

TEST_F(Buttons, StaticsAndGroupBoxesLetClicksThroughToTheParent) {
    int parentClicks = 0;
    reactions()[WM_LBUTTONDOWN] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        ++parentClicks;
        result = 0;
        return true;
    };
    HWND label = control("Static", "&Name:", SS_LEFT, 50, 10, 10, 80, 20);
    HWND group = control("Button", "Group", BS_GROUPBOX, 51, 10, 40, 150, 80);
    driver().runUntilIdle();
    // HTTRANSPARENT makes the hit test go on to the window underneath, here the parent.
    EXPECT_EQ(SendMessage(label, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    driver().clickAt(label, 5, 5);
    // The point (50, 40) is in the empty inside of the 150 by 80 group box, away from its frame
    // and caption.
    driver().clickAt(group, 50, 40);
    EXPECT_EQ(parentClicks, 2);
    EXPECT_TRUE(codesFrom(group).empty());
}

TEST_F(Buttons, StaticTextIsStoredAndTheParentColoursIt) {
    int colourRequests = 0;
    reactions()[WM_CTLCOLOR] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        // The high word names the kind of control that asks, so requests from other kinds are not
        // counted.
        if (HIWORD(lParam) == CTLCOLOR_STATIC) ++colourRequests;
        result = 0;  // no brush of its own: the default one is used
        return true;
    };
    HWND label = control("Static", "Before", SS_CENTER, 50, 10, 10, 80, 20);
    driver().runUntilIdle();
    EXPECT_GT(colourRequests, 0);
    SetWindowText(label, "After");
    char text[16];
    EXPECT_EQ(GetWindowText(label, text, sizeof text), 5);
    EXPECT_STREQ(text, "After");
    RECT update;
    // This has to come before the driver runs again: a paint would validate the label and leave no
    // update rectangle to find.
    EXPECT_TRUE(GetUpdateRect(label, &update, FALSE));
}

}  // namespace
}  // namespace orva::test
