// Combo boxes: the three styles and their parts (edit, list, pop-up), the CB_ messages, the notifications
// in the order the parent gets them for keyboard and mouse use, owner drawing, the capacity limit and a
// superclass built on the class's procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "control_test_util.h"

namespace orva::test {
namespace {

// Tests combo boxes as their parent and a dialog loop see them. The combo() helper builds a filled
// box and empties the notification log; input then arrives as keys passed through IsDialogMessage
// or as mouse events, and the results are read with CB_ messages and from the order of the logged
// CBN_ codes. Inner windows are reached by child id, 1001 for the edit and 1000 for a simple box's
// list, while a droppable list is a separate ComboLBox pop-up that is searched for by class. Steps
// that only prepare a state are followed by clearNotifications(), because expected sequences are
// compared whole.
constexpr int kComboId = 50;

class ComboBoxes : public ControlTest {
  protected:
    // For the drop-down styles cy covers the field and the dropped list together. The log is
    // cleared after the idle run, so a test starts with an empty log whatever creation and filling
    // sent.
    HWND combo(DWORD style, std::initializer_list<LPCSTR> items = {}, int cy = 120) {
        HWND cb = control("ComboBox", "", style | WS_TABSTOP, kComboId, 20, 20, 160, cy);
        for (LPCSTR item : items)
            SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        driver().runUntilIdle();
        clearNotifications();
        return cb;
    }
    // The combo box's list: the child for the simple style, the pop-up otherwise.
    HWND listOf(HWND cb) {
        // GetDlgItem finds children only, so it settles the simple style even when pop-ups of
        // other boxes exist.
        if (HWND child = GetDlgItem(cb, 1000)) return child;
        for (HWND list : driver().windowsOfClass("ComboLBox")) {
            // The pop-up is not matched to cb: with several drop-down boxes alive, the first one
            // in the driver's order is returned.
            if (!(GetWindowLong(list, GWL_STYLE) & WS_CHILD)) return list;
        }
        return 0;
    }
    static std::string text(HWND hwnd) {
        // The buffer starts zeroed, so a call that writes nothing yields an empty string.
        char buffer[128] = {};
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    static std::string item(HWND cb, int index) {
        char buffer[128] = {};
        // CB_GETLBTEXT is given no buffer size, so the item's text must fit in 127 characters and
        // its null.
        SendMessage(cb, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static LRESULT dropped(HWND cb) { return SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0); }
    // The drop-down button, in the combo box's client coordinates.
    static POINT button(HWND cb) {
        RECT r;
        GetClientRect(cb, &r);
        // Five pixels in from the right edge and halfway down. Win16 points have 16-bit
        // coordinates, and the braces would reject an int without the casts.
        return POINT{int16_t(r.right - 5), int16_t(r.bottom / 2)};
    }
    // Screen point of the middle of an item of the (shown) list.
    POINT itemPoint(HWND cb, int index) {
        HWND list = listOf(cb);
        RECT r;
        // The rectangle is in the list's client coordinates, so the conversion below must start
        // from the list and not from the combo box. The item has to be scrolled into view for the
        // point to hit it.
        SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return driver().screenPoint(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Keys as a dialog's loop sees them: through IsDialogMessage of the parent.
    void key(BYTE vk, unsigned modifiers = NoModifier) {
        // The stroke is injected and then pumped, so its effects, including nested notifications,
        // are in place when key() returns.
        user::injectKeyStroke(vk, modifiers & Shift, modifiers & Control, modifiers & Alt);
        pump();
    }
    void type(const std::string& chars) {
        for (char c : chars) {
            BYTE vk = 0;
            bool shift = false;
            // A failed ASSERT leaves type() but not the calling test, which goes on with the
            // characters typed so far.
            ASSERT_TRUE(user::keyForChar(BYTE(c), vk, shift));
            key(vk, shift ? Shift : NoModifier);
        }
    }
    void pump() {
        MSG msg;
        // PeekMessage ends the loop once the queue is empty, where GetMessage would wait.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            // IsDialogMessage has already dispatched a message it returns TRUE for, so dispatching
            // it again would handle the key twice. The rest needs TranslateMessage, which makes
            // the WM_CHAR that typing depends on.
            if (!IsDialogMessage(parent(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        driver().runUntilIdle();
    }
    std::vector<WORD> codes(HWND cb) const { return codesFrom(cb); }
};

TEST_F(ComboBoxes, ClassesPartsAndSizes) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "COMBOBOX", &wc));
    // Without CS_DBLCLKS the second press of a double click would arrive as an ordinary
    // button-down message.
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    ASSERT_TRUE(GetClassInfo(0, "ComboLBox", &wc));

    HWND simple = combo(CBS_SIMPLE, {"one"}, 120);
    HWND dropdown = combo(CBS_DROPDOWN, {"one"}, 120);
    HWND droplist = combo(CBS_DROPDOWNLIST, {"one"}, 120);
    char name[32];
    for (HWND cb : {simple, dropdown}) {
        HWND edit = GetDlgItem(cb, 1001);
        ASSERT_TRUE(IsWindow(edit));
        EXPECT_EQ(GetWindow(cb, GW_CHILD), edit) << "the edit is the first child";
        GetClassName(edit, name, sizeof name);
        EXPECT_STREQ(name, "Edit");
    }
    EXPECT_FALSE(GetDlgItem(droplist, 1001));
    HWND simpleList = GetDlgItem(simple, 1000);
    ASSERT_TRUE(IsWindow(simpleList));
    GetClassName(simpleList, name, sizeof name);
    EXPECT_STREQ(name, "ComboLBox");
    EXPECT_TRUE(IsWindowVisible(simpleList));

    // A simple combo box keeps its height; the drop-down styles are as high as their field and keep the
    // rest for the dropped list, which is a hidden pop-up until dropped.
    RECT r;
    GetWindowRect(simple, &r);
    EXPECT_EQ(r.bottom - r.top, 120);
    std::vector<HWND> popups;
    for (HWND list : driver().windowsOfClass("ComboLBox")) {
        if (!(GetWindowLong(list, GWL_STYLE) & WS_CHILD)) popups.push_back(list);
    }
    // Two, not three: the simple box's list is a child and was passed over by the WS_CHILD test.
    ASSERT_EQ(popups.size(), 2u);
    for (HWND cb : {dropdown, droplist}) {
        GetWindowRect(cb, &r);
        const int field = r.bottom - r.top;
        EXPECT_LT(field, 40);
        EXPECT_GT(field, int(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0)));
        RECT drop;
        // The rectangle is in screen coordinates like that of GetWindowRect, so the list's top can
        // be compared directly with the bottom of the field.
        EXPECT_EQ(SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop)), CB_OKAY);
        EXPECT_EQ(drop.top, r.bottom);
        EXPECT_LE(drop.bottom - drop.top, 120 - field);
        // The list may be shortened to whole rows, losing less than one row. With a field of 24
        // and rows of 16 the room is 96; five rows and 2 border pixels make 82, which is above 96
        // - 16 - 2 = 78.
        EXPECT_GT(drop.bottom - drop.top, 120 - field - int(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0)) - 2);
    }
    for (HWND popup : popups)
        EXPECT_FALSE(IsWindowVisible(popup));

    // Moving to another height keeps the field and sets the dropped list's height.
    GetWindowRect(droplist, &r);
    const int field = r.bottom - r.top;
    const int itemHeight = int(SendMessage(droplist, CB_GETITEMHEIGHT, 0, 0));
    // Room for exactly five rows and the two border pixels leaves nothing to round off, so the
    // height can be checked for equality.
    MoveWindow(droplist, 20, 20, 160, field + 5 * itemHeight + 2, TRUE);
    GetWindowRect(droplist, &r);
    EXPECT_EQ(r.bottom - r.top, field);
    RECT drop;
    SendMessage(droplist, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    EXPECT_EQ(drop.bottom - drop.top, 5 * itemHeight + 2);

    // The pop-up goes with its combo box.
    DestroyWindow(dropdown);
    // The pop-ups are not children of the boxes, so the boxes have to destroy them themselves.
    // Their handles were collected earlier to allow this check.
    DestroyWindow(droplist);
    for (HWND popup : popups)
        EXPECT_FALSE(IsWindow(popup));
}

TEST_F(ComboBoxes, ScrollBarStylesGoToTheListNotTheComboBox) {
    for (DWORD style : {DWORD(CBS_SIMPLE), DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
        HWND cb = combo(style | WS_VSCROLL | WS_HSCROLL, {"one", "two"});
        EXPECT_FALSE(GetWindowLong(cb, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) << style;
        RECT window, client;
        GetWindowRect(cb, &window);
        GetClientRect(cb, &client);
        // A client rectangle starts at 0, so its right edge is the client width. A scroll bar on
        // the combo box would make it narrower than the window.
        EXPECT_EQ(client.right, window.right - window.left) << "no bar takes the combo box's width";
        DestroyWindow(cb);
    }
}

TEST_F(ComboBoxes, ItemsSelectionAndText) {
    HWND cb = combo(CBS_DROPDOWN | CBS_SORT, {"pear", "Apple", "banana"});
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
    // CBS_SORT orders without regard to case, giving Apple, banana, pear.
    EXPECT_EQ(item(cb, 0), "Apple");
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXTLEN, 2, 0), 4);
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    // A start of -1 searches from the first item. CB_FINDSTRING accepts a prefix, so "BAN" finds
    // banana, while the exact search needs the whole text and refuses "ban".
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("BAN")), 1);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("ban")), CB_ERR);
    // CB_INSERTSTRING takes the index as given and ignores CBS_SORT, so zebra goes first and Apple
    // moves to 1.
    EXPECT_EQ(SendMessage(cb, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra")), 0);
    EXPECT_EQ(SendMessage(cb, CB_SETITEMDATA, 1, 0x12345678), CB_OKAY);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 1, 0), 0x12345678);
    // The result is the number of items left, 3 of 4, and the remaining items are back at their
    // old indices.
    EXPECT_EQ(SendMessage(cb, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);

    // Selecting a row puts its text into the edit; -1 clears both.
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(text(cb), "pear");
    EXPECT_EQ(text(GetDlgItem(cb, 1001)), "pear");
    // The new text is selected whole: start 0 in the low word and end 4 in the high word, the
    // length of "pear".
    EXPECT_EQ(SendMessage(cb, CB_GETEDITSEL, 0, 0), MAKELONG(0, 4));
    // Clearing the selection returns CB_ERR although it works, so the return value alone cannot
    // tell success from failure.
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(text(cb), "");
    EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("b")), 1);
    EXPECT_EQ(text(cb), "banana");
    // Text set on the combo box goes to the edit and leaves the selection alone.
    SetWindowText(cb, "kiwi");
    EXPECT_EQ(text(GetDlgItem(cb, 1001)), "kiwi");
    EXPECT_EQ(GetWindowTextLength(cb), 4);
    // The list still has banana at index 1 although the edit now says kiwi: the two may differ
    // after text is set from outside.
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
    EXPECT_EQ(SendMessage(cb, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
    EXPECT_TRUE(codes(cb).empty()) << "nothing the user did";
    SendMessage(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(text(cb), "");

    // A drop-down list has no edit: its text is the selected item, and text names an item to select.
    HWND list = combo(CBS_DROPDOWNLIST, {"red", "green", "blue"});
    EXPECT_EQ(text(list), "");
    SendMessage(list, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(text(list), "green");
    EXPECT_EQ(GetWindowTextLength(list), 5);
    EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("blue")), TRUE);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 2);
    // Text that matches no item is refused and the selection stays at 2.
    EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("purple")), CB_ERR);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 2);
    // Both messages are meant for the edit, which this style lacks, so they answer CB_ERR.
    EXPECT_EQ(SendMessage(list, CB_LIMITTEXT, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessage(list, CB_GETEDITSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBoxes, TextLimitStopsTypingOnlyAndClosedListKeepsItsSelection) {
    HWND cb = combo(CBS_DROPDOWN, {"alpha", "beta"});
    EXPECT_EQ(SendMessage(cb, CB_LIMITTEXT, 1, 0), TRUE);
    SendMessage(cb, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(text(cb), "beta") << "the limit is for typing";
    SetFocus(cb);
    EXPECT_EQ(GetFocus(), GetDlgItem(cb, 1001)) << "the edit takes the combo box's focus";
    clearNotifications();
    // The selected "beta" is replaced by x, which fills the limit of 1, so y is refused. That is
    // why one update and change pair is expected for two keys.
    type("xy");
    EXPECT_EQ(text(cb), "x");
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1) << "typing with the list closed selects nothing";
    const std::vector<WORD> expected = {CBN_EDITUPDATE, CBN_EDITCHANGE};
    EXPECT_EQ(codes(cb), expected);
}

TEST_F(ComboBoxes, FocusNotificationsComeOncePerVisit) {
    HWND cb = combo(CBS_DROPDOWN, {"alpha"});
    HWND other = control("Edit", "", WS_BORDER | WS_TABSTOP, 60, 200, 20, 80, 24);
    SetFocus(other);
    clearNotifications();
    SetFocus(cb);
    // Moving from the combo box to its own edit stays inside the same visit and must not add a
    // second pair of codes.
    SetFocus(GetDlgItem(cb, 1001));
    SetFocus(other);
    const std::vector<WORD> expected = {CBN_SETFOCUS, CBN_KILLFOCUS};
    EXPECT_EQ(codes(cb), expected);

    HWND list = combo(CBS_DROPDOWNLIST, {"alpha"});
    SetFocus(list);
    SetFocus(other);
    EXPECT_EQ(codes(list), expected);
}

TEST_F(ComboBoxes, DropDownChosenByKeyboardInADialog) {
    HWND cb = combo(CBS_DROPDOWNLIST, {"one", "two", "three"});
    SetFocus(cb);
    clearNotifications();
    key(VK_F4);
    EXPECT_TRUE(dropped(cb));
    EXPECT_TRUE(IsWindowVisible(listOf(cb)));
    // Nothing is selected yet, so the first Down goes to item 0 and the second to item 1. Each
    // step is its own CBN_SELCHANGE, before the choice is confirmed.
    key(VK_DOWN);
    key(VK_DOWN);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    key(VK_RETURN);  // the dropped list takes Enter from the dialog
    EXPECT_FALSE(dropped(cb));
    EXPECT_FALSE(IsWindowVisible(listOf(cb)));
    EXPECT_EQ(text(cb), "two");
    const std::vector<WORD> expected = {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK,
                                        CBN_CLOSEUP};
    EXPECT_EQ(codes(cb), expected);
    // notifications() covers the whole parent and codes() just this box, so equal sizes mean no
    // other control or default button sent anything.
    EXPECT_TRUE(notifications().size() == expected.size()) << "Enter did not also press a default button";

    // Alt+Down drops, Escape closes and cancels, and a closed list steps with the arrows.
    clearNotifications();
    key(VK_DOWN, Alt);
    EXPECT_TRUE(dropped(cb));
    key(VK_ESCAPE);
    EXPECT_FALSE(dropped(cb));
    // Escape left the selection at 1. Down moves to 2, the next Down has nowhere to go, and Home
    // moves to 0, which makes two CBN_SELCHANGE codes for three keys.
    key(VK_DOWN);
    key(VK_DOWN);  // already at the end: nothing changes
    key(VK_HOME);
    const std::vector<WORD> cancelled = {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE,
                                         CBN_SELCHANGE};
    EXPECT_EQ(codes(cb), cancelled);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
    ASSERT_EQ(notifications().size(), cancelled.size());
    EXPECT_EQ(notifications().front().id, kComboId);
    EXPECT_EQ(notifications().front().control, cb);

    // A letter selects the next item that starts with it.
    clearNotifications();
    type("t");
    EXPECT_EQ(text(cb), "two");
    // The search starts after the current item: from "one" the first t finds "two", and from there
    // the second finds "three".
    type("t");
    EXPECT_EQ(text(cb), "three");
    EXPECT_EQ(codes(cb), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));

    // Tab leaves a dropped list for the next control, closing it as cancelled.
    HWND next = control("Edit", "", WS_BORDER | WS_TABSTOP, 60, 200, 200, 80, 24);
    // The new edit was created after the combo box and has WS_TABSTOP, which makes it the next
    // stop for Tab.
    key(VK_F4);
    ASSERT_TRUE(dropped(cb));
    clearNotifications();
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), next);
    EXPECT_FALSE(dropped(cb));
    // The list is closed before the focus is reported lost, so the parent gets the cancel while
    // the box still counts as focused.
    EXPECT_EQ(codes(cb), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxes, EditStyleArrowsAndTypingWhileDropped) {
    HWND cb = combo(CBS_DROPDOWN, {"apple", "apricot", "banana"});
    SetFocus(cb);
    key(VK_DOWN);
    EXPECT_EQ(text(cb), "apple");
    key(VK_DOWN);
    EXPECT_EQ(text(cb), "apricot");
    key(VK_F4);
    ASSERT_TRUE(dropped(cb));
    // Emptying the edit makes the next letter the whole text to match. It is done before the log
    // is cleared so that just the typing is recorded.
    SetWindowText(cb, "");
    clearNotifications();
    type("b");
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2) << "the list follows what is typed while dropped";
    EXPECT_EQ(text(cb), "b");
    key(VK_ESCAPE);
    EXPECT_FALSE(dropped(cb));
    // The list's selection moved to banana without a CBN_SELCHANGE: following typed text counts as
    // an edit and not as a choice.
    const std::vector<WORD> expected = {CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP};
    EXPECT_EQ(codes(cb), expected);
    // Dropping opens the list on the edit's text: what was typed while it was closed.
    SetWindowText(cb, "apr");
    key(VK_F4);
    // "apr" is a prefix of apricot but not of apple, so index 1 is selected, and the edit is not
    // completed to the full item.
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(cb), "apr") << "the text stays as typed";
    key(VK_ESCAPE);
    SetWindowText(cb, "cherry");
    key(VK_F4);
    // No item begins with "cherry", so opening the list clears the selection that "apr" had set.
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBoxes, ExtendedUiDropsWithDownNotF4) {
    HWND cb = combo(CBS_DROPDOWNLIST, {"one", "two"});
    EXPECT_EQ(SendMessage(cb, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(cb, CB_GETEXTENDEDUI, 0, 0), TRUE);
    SetFocus(cb);
    key(VK_F4);
    EXPECT_FALSE(dropped(cb));
    key(VK_DOWN);
    EXPECT_TRUE(dropped(cb));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR) << "dropping selected nothing";
    // The same key now moves the selection, because the list is already open. The first Down just
    // opened it.
    key(VK_DOWN);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0), TRUE);
    EXPECT_FALSE(dropped(cb));

    // Disabling or hiding the combo box takes its dropped list away.
    for (bool hide : {false, true}) {
        // Each pass has to start with an open list, so the box is enabled and shown again at the
        // end of the one before.
        SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(dropped(cb));
        clearNotifications();
        if (hide)
            ShowWindow(cb, SW_HIDE);
        else
            EnableWindow(cb, FALSE);
        EXPECT_FALSE(dropped(cb)) << hide;
        EXPECT_FALSE(IsWindowVisible(listOf(cb))) << hide;
        // A capture left on the hidden list would keep swallowing mouse input meant for other
        // windows.
        EXPECT_EQ(GetCapture(), HWND(0)) << hide;
        // Disabling also takes the focus: CBN_KILLFOCUS follows.
        std::vector<WORD> expected = {CBN_SELENDCANCEL, CBN_CLOSEUP};
        if (!hide) expected.push_back(CBN_KILLFOCUS);
        EXPECT_EQ(codes(cb), expected) << hide;
        EnableWindow(cb, TRUE);
        ShowWindow(cb, SW_SHOW);
    }
}

TEST_F(ComboBoxes, MouseDropsChoosesAndCloses) {
    HWND cb = combo(CBS_DROPDOWN, {"one", "two", "three"});
    const POINT b = button(cb);
    driver().clickAt(cb, b.x, b.y);
    ASSERT_TRUE(dropped(cb)) << "a click on the button leaves the list dropped";
    EXPECT_EQ(GetFocus(), GetDlgItem(cb, 1001));
    // While dropped, the list captures the mouse, which lets it notice clicks outside itself and
    // close.
    EXPECT_EQ(GetCapture(), listOf(cb));
    driver().click(itemPoint(cb, 2));
    EXPECT_FALSE(dropped(cb));
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_EQ(text(cb), "three");
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 2);
    // CBN_SETFOCUS comes first because the click on the button also brought the focus. The later
    // sequences lack it, as the focus stays in the box.
    const std::vector<WORD> chosen = {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(codes(cb), chosen);

    // Pressing on the button and releasing over an item chooses it in one go.
    clearNotifications();
    driver().mouseDown(driver().screenPoint(cb, b.x, b.y));
    ASSERT_TRUE(dropped(cb));
    // The button is still held during the move, so the list has to follow the mouse from a press
    // that began on the combo box and take the release as the choice.
    driver().moveMouse(itemPoint(cb, 0));
    driver().mouseUp(itemPoint(cb, 0));
    EXPECT_FALSE(dropped(cb));
    EXPECT_EQ(text(cb), "one");
    EXPECT_EQ(codes(cb), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

    // A click anywhere else closes it without choosing, and that click goes nowhere else.
    HWND other = control("Button", "Other", BS_PUSHBUTTON, 61, 250, 200, 80, 24);
    driver().clickAt(cb, b.x, b.y);
    ASSERT_TRUE(dropped(cb));
    clearNotifications();
    driver().clickAt(other, 10, 10);
    EXPECT_FALSE(dropped(cb));
    EXPECT_EQ(text(cb), "one");
    EXPECT_EQ(codes(cb), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    // The click that closes the list is used up by it: the push button underneath sends no
    // BN_CLICKED.
    EXPECT_TRUE(codesFrom(other).empty());

    // A click on the button of a dropped list closes it.
    driver().clickAt(cb, b.x, b.y);
    ASSERT_TRUE(dropped(cb));
    // Outside the list a click cancels, and on the button a click opens. This one must do just the
    // first and not reopen the list.
    driver().clickAt(cb, b.x, b.y);
    EXPECT_FALSE(dropped(cb));
}

TEST_F(ComboBoxes, TheDroppedListScrollsWithItsOwnBar) {
    HWND cb = combo(CBS_DROPDOWNLIST, {}, 100);
    for (int i = 0; i < 20; ++i)
        SendMessage(cb, CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(("item " + std::to_string(10 + i)).c_str()));
    // Twenty rows cannot fit in a list made for a total height of 100, so the list needs its
    // vertical bar.
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    driver().runUntilIdle();
    HWND list = listOf(cb);
    ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    RECT r;
    GetWindowRect(list, &r);
    // The bar's down arrow, at the bottom right of the list: press and release there.
    const POINT arrow{int16_t(r.right - 5), int16_t(r.bottom - 5)};
    user::injectMouseMove(arrow.x, arrow.y);
    user::injectMouseButton(user::MouseButton::Left, true, arrow.x, arrow.y);
    user::injectMouseButton(user::MouseButton::Left, false, arrow.x, arrow.y);
    driver().runUntilIdle();
    // One press of the arrow scrolls by one row, so item 1 is at the top. The click falls on the
    // list's own bar and must count neither as a choice nor as a click outside.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_TRUE(dropped(cb)) << "scrolling is no choice";
    EXPECT_EQ(GetCapture(), list);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBoxes, DropDownListOpensFromItsFieldAndSimpleListsDoubleClick) {
    HWND cb = combo(CBS_DROPDOWNLIST, {"one", "two"});
    // The point is in the text field and not on the button. Without an edit, the whole field opens
    // the list and the combo box itself holds the focus.
    driver().clickAt(cb, 10, 5);
    EXPECT_TRUE(dropped(cb));
    EXPECT_EQ(GetFocus(), cb);
    driver().click(itemPoint(cb, 1));
    EXPECT_EQ(text(cb), "two");

    HWND simple = combo(CBS_SIMPLE, {"one", "two"});
    // The message answers TRUE for the simple style although there is nothing to drop, so its
    // result says nothing about the dropped state.
    EXPECT_EQ(SendMessage(simple, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
    EXPECT_FALSE(dropped(simple)) << "a simple combo box has nothing to drop";
    driver().click(itemPoint(simple, 1));
    EXPECT_EQ(text(simple), "two");
    EXPECT_EQ(GetFocus(), GetDlgItem(simple, 1001)) << "the list leaves the focus with the edit";
    clearNotifications();
    driver().doubleClick(itemPoint(simple, 0));
    EXPECT_EQ(text(simple), "one");
    const std::vector<WORD> codesNow = codes(simple);
    // The double click is looked for anywhere in the sequence, because other codes may come around
    // it. Just the first is fixed: the first press selects the item.
    EXPECT_NE(std::find(codesNow.begin(), codesNow.end(), WORD(CBN_DBLCLK)), codesNow.end());
    EXPECT_EQ(codesNow.front(), CBN_SELCHANGE);
}

TEST_F(ComboBoxes, FullListAnswersErrSpace) {
    HWND cb = combo(CBS_DROPDOWNLIST);
    const std::string longText(250, 'x');
    LRESULT r = 0;
    int added = 0;
    // Failures are negative, CB_ERR and CB_ERRSPACE alike, so the loop runs until the first
    // refusal and keeps its code in r.
    while ((r = SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longText.c_str()))) >= 0)
        ++added;
    EXPECT_EQ(r, CB_ERRSPACE);
    // Each string takes 251 bytes with its null. In 65,536 bytes there is room for 261 of them,
    // which lies inside the range checked here; the bounds leave space for other overhead.
    EXPECT_GT(added, 200);
    EXPECT_LT(added, 300);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), added);
    EXPECT_EQ(codes(cb), (std::vector<WORD>{WORD(CBN_ERRSPACE)}));
}

TEST_F(ComboBoxes, OwnerDrawnItemsGoToTheParentAsTheComboBoxs) {
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // The reaction has to be in place before combo() is called, because heights are asked for
    // while the box is being created.
    reactions()[WM_MEASUREITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured.push_back(*mi);
        // The id -1 stands for the selection field and others for list rows. Different heights, 20
        // and 24, let the checks below tell which answer went where.
        mi->itemHeight = mi->itemID == UINT(-1) ? 20 : 24;
        result = TRUE;
        return true;
    };
    reactions()[WM_DRAWITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    };
    HWND cb = combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED);
    ASSERT_GE(measured.size(), 2u);
    for (const MEASUREITEMSTRUCT& mi : measured) {
        EXPECT_EQ(mi.CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(mi.CtlID, UINT(kComboId));
    }
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), 20);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), 24);
    // Without CBS_HASSTRINGS the value passed to CB_ADDSTRING is stored as item data and not read
    // as a pointer to text.
    for (DWORD data : {11u, 22u, 33u})
        SendMessage(cb, CB_ADDSTRING, 0, LPARAM(data));
    EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 1, 0), 22);
    SendMessage(cb, CB_SETCURSEL, 1, 0);
    // Clearing here separates the drawing of the closed field from what creation and selection
    // caused.
    drawn.clear();
    InvalidateRect(cb, nullptr, TRUE);
    driver().runUntilIdle();
    ASSERT_FALSE(drawn.empty()) << "the selection field is drawn by the owner";
    const DRAWITEMSTRUCT field = drawn.back();
    const DWORD fieldData = field.itemData;
    EXPECT_EQ(field.itemID, 1u);
    EXPECT_EQ(fieldData, 22u);
    EXPECT_EQ(field.hwndItem, cb);
    EXPECT_EQ(field.CtlType, UINT(ODT_COMBOBOX));
    drawn.clear();
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    driver().runUntilIdle();
    int listItems = 0;
    for (const DRAWITEMSTRUCT& di : drawn) {
        // Records without a device context, or for no real item, are skipped. An id of -1 is very
        // large as a UINT, so it is caught by the same test as ids above 2.
        if (di.hDC == 0 || di.itemID > 2) continue;
        EXPECT_EQ(di.CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(di.CtlID, UINT(kComboId));
        EXPECT_EQ(di.hwndItem, cb);
        EXPECT_EQ(di.rcItem.bottom - di.rcItem.top, 24);
        ++listItems;
    }
    // At least three, because a row may be drawn more than once.
    EXPECT_GE(listItems, 3) << "the dropped list's items are drawn by the owner";
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);

    // Items of variable height are measured one by one, as the combo box's.
    measured.clear();
    reactions()[WM_MEASUREITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured.push_back(*mi);
        // The formula gives item 0 a height of 10 and item 1 a height of 15, while the field gets
        // 18, so a mixed-up answer would show.
        mi->itemHeight = mi->itemID == UINT(-1) ? 18 : UINT(10 + 5 * mi->itemID);
        result = TRUE;
        return true;
    };
    HWND variable = combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE);
    SendMessage(variable, CB_ADDSTRING, 0, 1);
    SendMessage(variable, CB_ADDSTRING, 0, 2);
    EXPECT_EQ(SendMessage(variable, CB_GETITEMHEIGHT, WPARAM(-1), 0), 18);
    EXPECT_EQ(SendMessage(variable, CB_GETITEMHEIGHT, 0, 0), 10);
    EXPECT_EQ(SendMessage(variable, CB_GETITEMHEIGHT, 1, 0), 15);
    int items = 0;
    for (const MEASUREITEMSTRUCT& mi : measured) {
        EXPECT_EQ(mi.CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(mi.CtlID, UINT(kComboId));
        // The field's own measurement is left out, so the count proves that each of the two added
        // items was measured once.
        if (mi.itemID != UINT(-1)) ++items;
    }
    EXPECT_EQ(items, 2);
}

TEST_F(ComboBoxes, ItemHeightsStylesAndColours) {
    HWND cb = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"one", "two"});
    EXPECT_TRUE(GetWindowLong(GetDlgItem(cb, 1001), GWL_STYLE) & ES_AUTOHSCROLL);
    RECT r;
    GetWindowRect(cb, &r);
    // The field is higher than its item height by a fixed frame. The check below relies on that:
    // 10 more for the item height must give exactly 10 more for the window.
    const int field = r.bottom - r.top, text = int(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), MAKELPARAM(text + 10, 0)), CB_OKAY);
    GetWindowRect(cb, &r);
    EXPECT_EQ(r.bottom - r.top, field + 10) << "the field grows with its item height";
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), text + 10);
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, 0, MAKELPARAM(21, 0)), CB_OKAY);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMHEIGHT, 0, 0), 21);
    // A height of zero is refused.
    EXPECT_EQ(SendMessage(cb, CB_SETITEMHEIGHT, WPARAM(-1), MAKELPARAM(0, 0)), CB_ERR);

    // An owner-drawn combo box with strings keeps them; its items are still drawn by the owner.
    reactions()[WM_DRAWITEM] = [](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        result = TRUE;
        return true;
    };
    HWND drawn = combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT, {"b", "a"});
    char buffer[8] = {};
    // CBS_HASSTRINGS keeps the text, so sorting works and "a" comes first. The result 1 is its
    // length without the null.
    EXPECT_EQ(SendMessage(drawn, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_STREQ(buffer, "a");

    // The edit and the list ask the combo box's parent for their colours.
    std::vector<WORD> kinds;
    std::vector<HWND> askers;
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    reactions()[WM_CTLCOLOR] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        kinds.push_back(HIWORD(lParam));
        askers.push_back(HWND(LOWORD(lParam)));
        // The brush goes to the list alone; the edit gets 0 and keeps the default. That ties the
        // yellow pixel checked below to the list's own request.
        result = HIWORD(lParam) == CTLCOLOR_LISTBOX ? LRESULT(yellow.value) : 0;
        return true;
    };
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    // The edit was painted before this reaction was installed, so it has to be invalidated to ask
    // for its colours again.
    InvalidateRect(GetDlgItem(cb, 1001), nullptr, TRUE);
    driver().runUntilIdle();
    HWND list = listOf(cb);
    EXPECT_NE(std::find(askers.begin(), askers.end(), GetDlgItem(cb, 1001)), askers.end());
    EXPECT_NE(std::find(askers.begin(), askers.end(), list), askers.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), WORD(CTLCOLOR_EDIT)), kinds.end());
    RECT client;
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    // A pixel near the bottom right corner is clear of the short item texts, so it shows the
    // background brush.
    EXPECT_EQ(GetPixel(dc, client.right - 3, client.bottom - 2), RGB(255, 255, 0));
    ReleaseDC(list, dc);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
    DeleteObject(yellow);
}

TEST_F(ComboBoxes, SuperclassSeesCreationSucceedAndReachesTheEdit) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "COMBOBOX", &wc));
    // A window procedure has to be a plain function, and a lambda converts to one only without
    // captures. Statics carry the base procedure and its creation result in and out.
    static WNDPROC base;
    static LRESULT created;
    base = wc.lpfnWndProc;
    created = 0;
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const LRESULT r = CallWindowProc(base, hwnd, message, wParam, lParam);
        if (message != WM_CREATE) return r;
        created = r;
        // The class's own procedure answers WM_CREATE with a nonzero value on success. A
        // superclass may test for that, so a 0 is turned into -1, which makes CreateWindow fail.
        if (r == 0) return -1;
        // As a hot-key chooser does: fill, select and limit once the combo box exists.
        SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("None"));
        SendMessage(hwnd, CB_SETCURSEL, 0, 0);
        SendMessage(hwnd, CB_LIMITTEXT, 1, 0);
        // For WM_CREATE itself the superclass returns 0, which lets creation go on.
        return 0;
    };
    // Four bytes are added behind those of the base class. Their offset is the new total less 4,
    // which is what the SetWindowLong call below uses.
    wc.cbWndExtra = int16_t(wc.cbWndExtra + 4);
    wc.lpszClassName = "SuperCombo";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND cb = control("SuperCombo", "", CBS_DROPDOWN, 70, 10, 10, 150, 100);
    ASSERT_TRUE(IsWindow(cb));
    EXPECT_NE(created, 0);
    EXPECT_EQ(text(cb), "None");
    HWND edit = GetDlgItem(cb, 1001);
    ASSERT_TRUE(IsWindow(edit));
    SetWindowText(edit, "");
    SetFocus(edit);
    type("ab");
    EXPECT_EQ(text(cb), "a");
    SetWindowLong(cb, wc.cbWndExtra - 4, 0x7A7A7A7A);
    EXPECT_EQ(GetWindowLong(cb, wc.cbWndExtra - 4), 0x7A7A7A7A);
    // The combo box still works after the write, so the superclass's value did not land in the
    // data of the base class.
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 1) << "the superclass's bytes are its own";
}

TEST_F(ComboBoxes, TheThreeStylesClosedAndADroppedList) {
    HWND w = parent();
    // The third column ends at 270 + 120 = 390, so the parent is widened to leave room for it
    // inside the frame.
    MoveWindow(w, 20, 20, 420, 300, TRUE);
    HWND simple = control("ComboBox", "", CBS_SIMPLE, 81, 10, 10, 120, 110);
    HWND dropdown = control("ComboBox", "", CBS_DROPDOWN, 82, 140, 10, 120, 110);
    HWND droplist = control("ComboBox", "", CBS_DROPDOWNLIST, 83, 270, 10, 120, 110);
    HWND open = control("ComboBox", "", CBS_DROPDOWNLIST, 84, 140, 140, 160, 100);
    for (HWND cb : {simple, dropdown, droplist, open}) {
        for (LPCSTR item : {"Apples", "Bananas", "Cherries", "Dates"})
            SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessage(cb, CB_SETCURSEL, 1, 0);
    }
    SetFocus(droplist);
    SendMessage(open, CB_SHOWDROPDOWN, TRUE, 0);
    // The selection is changed while the list is open, so the highlight must move from row 1 to
    // row 2 in the visible list.
    SendMessage(open, CB_SETCURSEL, 2, 0);
    driver().runUntilIdle();
    const std::filesystem::path file = std::filesystem::current_path() / "combo_boxes.png";
    ASSERT_TRUE(driver().saveScreen(file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // The focused drop-down list shows its selection highlighted; the dropped list shows its selected
    // row highlighted and lies below its combo box.
    RECT field;
    GetClientRect(droplist, &field);
    HDC dc = GetDC(droplist);
    EXPECT_EQ(GetPixel(dc, 6, field.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(droplist, dc);
    HWND list = 0;
    for (HWND candidate : driver().windowsOfClass("ComboLBox")) {
        // The closed boxes have pop-ups too, though hidden. Visibility picks out the dropped one,
        // which listOf() does not test for.
        if (IsWindowVisible(candidate) && !(GetWindowLong(candidate, GWL_STYLE) & WS_CHILD)) list = candidate;
    }
    ASSERT_TRUE(IsWindow(list));
    RECT listRect, comboRect, row;
    GetWindowRect(list, &listRect);
    GetWindowRect(open, &comboRect);
    EXPECT_EQ(listRect.top, comboRect.bottom);
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    dc = GetDC(list);
    EXPECT_EQ(GetPixel(dc, row.right - 4, (row.top + row.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
    // Two pixels above the top of row 2 lies row 1, which was selected before and must be back in
    // the window colour. Both points are near the right edge, away from the text.
    EXPECT_EQ(GetPixel(dc, row.right - 4, row.top - 2), GetSysColor(COLOR_WINDOW));
    ReleaseDC(list, dc);
}

}  // namespace
}  // namespace orva::test
