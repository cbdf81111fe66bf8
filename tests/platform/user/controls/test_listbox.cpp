// List boxes: adding, sorting and finding items, single, multiple and extended selection by mouse and
// keyboard, the press and release pair, owner drawing, keyboard input for the parent, the capacity limit,
// and a superclass passing messages on.
#include <gtest/gtest.h>

#include <cstring>

#include "control_test_util.h"

namespace orva::test {
namespace {

// Drives the list box class from outside, through window messages and through simulated mouse and
// keyboard input, and checks the answers, the selection and the notifications its parent receives.
// A test usually makes its list with the fixture's helper, which leaves the notification record
// empty, then acts and reads the result back by message. Clicks find their target by asking the
// list for the item's rectangle, so they do not depend on the font's height. Tests that play an
// active parent put handlers in the shared reactions table before they create the control, because
// some of those messages arrive during creation.
class ListBoxes : public ControlTest {
  protected:
    // Adds the items by LB_ADDSTRING, so LBS_SORT applies to them as well. The queue is drained
    // before the notifications are cleared; in the other order, codes still on their way could
    // show up in the test's first check.
    HWND list(DWORD style, std::initializer_list<LPCSTR> items = {}, int cx = 150, int cy = 160) {
        HWND lb = control("ListBox", "", WS_BORDER | style, 60, 10, 10, cx, cy);
        for (LPCSTR item : items)
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        driver().runUntilIdle();
        clearNotifications();
        return lb;
    }
    // LB_GETTEXT is given no buffer size, so this is only for items shorter than 64 characters.
    // The buffer starts zeroed, so if nothing is written to it the result is an empty string.
    static std::string text(HWND lb, int index) {
        char buffer[64] = {};
        SendMessage(lb, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The list writes 16-bit indices, at most the 64 that the buffer holds. A negative answer such
    // as LB_ERR becomes an empty vector instead of a bad end pointer.
    static std::vector<int> selectedItems(HWND lb) {
        int16_t out[64];
        const LRESULT n = SendMessage(lb, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(out));
        return std::vector<int>(out, out + (n > 0 ? n : 0));
    }
    // The middle of an item, in the list's client coordinates.
    static POINT centre(HWND lb, int index) {
        RECT r;
        SendMessage(lb, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
        return POINT{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // Sends real input through the driver rather than button messages, so the keys must be down
    // before the click and stay down until it ends. They are released in reverse order, which
    // leaves no modifier held for the next step.
    void clickItem(HWND lb, int index, unsigned modifiers = NoModifier) {
        const POINT p = centre(lb, index);
        if (modifiers & Shift) driver().keyDown(VK_SHIFT);
        if (modifiers & Control) driver().keyDown(VK_CONTROL);
        driver().clickAt(lb, p.x, p.y);
        if (modifiers & Control) driver().keyUp(VK_CONTROL);
        if (modifiers & Shift) driver().keyUp(VK_SHIFT);
    }
};

TEST_F(ListBoxes, AddInsertDeleteAndSorting) {
    HWND sorted = list(LBS_SORT, {"pear", "Apple", "banana"});
    EXPECT_EQ(SendMessage(sorted, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(text(sorted, 0), "Apple");
    EXPECT_EQ(text(sorted, 1), "banana");
    EXPECT_EQ(text(sorted, 2), "pear");
    // LB_ADDSTRING answers the index where the string landed. Between "banana" at 1 and "pear",
    // which moves up to 3, that is 2.
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cherry")), 2);
    HWND plain = list(0, {"one", "two"});
    // An insertion at 1 gives one, between, two. Index -1 then means append, which answers 3, and
    // 9 lies past the four items, so it is refused and leaves the list unchanged.
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("between")), 1);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("end")), 3);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("far")), LB_ERR);
    EXPECT_EQ(text(plain, 1), "between");
    // A deletion answers how many items remain, not the index: four minus one is 3. The items are
    // now between, two, end, which the following checks rely on.
    EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(plain, LB_DELETESTRING, 7, 0), LB_ERR);
    EXPECT_EQ(text(plain, 0), "between");
    EXPECT_EQ(SendMessage(plain, LB_GETTEXTLEN, 0, 0), 7);
    EXPECT_EQ(SendMessage(plain, LB_GETTEXTLEN, 5, 0), LB_ERR);
    SendMessage(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxes, FindingIsCaseBlindFromAfterTheStartAndWraps) {
    HWND lb = list(0, {"Alpha", "beta", "alphabet", "Gamma"});
    struct Case {
        int start;
        LPCSTR text;
        bool exact;
        LRESULT found;
    };
    // The start index names the item before the first one examined. From 0 the search looks at 1,
    // then finds "alphabet" at 2; from 2 it looks at 3, wraps, and finds "Alpha" at 0. With -1 it
    // begins at the top.
    const Case cases[] = {
        {-1, "alpha", false, 0},      {0, "alpha", false, 2},     {2, "alpha", false, 0},
        {-1, "alphabet", true, 2},    {-1, "alph", true, LB_ERR}, {-1, "GAM", false, 3},
        {-1, "delta", false, LB_ERR},
    };
    for (const Case& c : cases) {
        // The plain search accepts a prefix, so "GAM" finds "Gamma". The exact one needs the whole
        // string, though still blind to case, so "alph" fails even though two items begin with it.
        const UINT msg = c.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
        EXPECT_EQ(SendMessage(lb, msg, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
            << c.text << " from " << c.start;
    }
}

TEST_F(ListBoxes, SingleSelectionByMessageMouseAndKeyboard) {
    HWND lb = list(LBS_NOTIFY, {"a", "b", "c", "d"});
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(lb, LB_GETSEL, 2, 0), 1);
    // Index -1 removes the selection, and LB_ERR is the normal answer to that, not a failure. The
    // next line confirms that nothing is selected.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(codesFrom(lb).empty()) << "messages do not notify";
    clickItem(lb, 1);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), lb);
    // The click also moves the focus to the list, and that is reported before the selection
    // change. Later clicks and keys in this test find the focus already there.
    EXPECT_EQ(codesFrom(lb), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    clearNotifications();
    driver().pressKey(VK_DOWN);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
    driver().pressKey(VK_END);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    // The selection is already on the last item, so this key changes nothing and must not notify.
    // That is why three keys give just two LBN_SELCHANGE codes.
    driver().pressKey(VK_DOWN);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(codesFrom(lb), (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE}));
    // The search begins after item 3, so reaching "a" at 0 also shows that typing wraps past the
    // end.
    driver().typeText("a");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0) << "a character goes to the next item it starts";
    clearNotifications();
    const POINT p = centre(lb, 2);
    driver().doubleClickAt(lb, p.x, p.y);
    const std::vector<WORD> codes = codesFrom(lb);
    // Looks for the code anywhere in the record, because the first half of the double click can
    // add notifications of its own.
    EXPECT_NE(std::find(codes.begin(), codes.end(), LBN_DBLCLK), codes.end());
    // Counting selected items is meaningful only in multiple and extended lists; a single
    // selection list answers LB_ERR even while an item is selected.
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxes, ExtendedSelectionWithShiftAndControlClicks) {
    HWND lb = list(LBS_EXTENDEDSEL | LBS_NOTIFY, {"0", "1", "2", "3", "4", "5"});
    // A plain click selects this item alone and makes it the anchor. The Shift click on 3 then
    // takes the span from 1 to 3 and moves the caret, but not the anchor, to the clicked end.
    clickItem(lb, 1);
    EXPECT_EQ(selectedItems(lb), std::vector<int>{1});
    clickItem(lb, 3, Shift);
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 3);
    clickItem(lb, 5, Control);
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{1, 2, 3, 5}));
    // Ctrl toggles one item and leaves the others alone, so 2 drops out of the middle of the span.
    // It becomes the anchor even though it is no longer selected.
    clickItem(lb, 2, Control);
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{1, 3, 5}));
    // The anchor moved to the Ctrl-clicked item: Shift now spans from there.
    clickItem(lb, 4, Shift);
    // The new span replaces the old selection: 1 and 5 are gone, and 2 is selected again as the
    // anchor end.
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{2, 3, 4}));
    clickItem(lb, 0);
    EXPECT_EQ(selectedItems(lb), std::vector<int>{0});
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 1);
    // Shift with the arrow keys extends from the anchor.
    driver().pressKey(VK_DOWN, Shift);
    driver().pressKey(VK_DOWN, Shift);
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{0, 1, 2}));
    // Without Shift the caret moves on from 2 to 3 and the range collapses to that single item.
    driver().pressKey(VK_DOWN);
    EXPECT_EQ(selectedItems(lb), std::vector<int>{3});
}

TEST_F(ListBoxes, MultipleSelectionTogglesAndSetSelMinusOneMeansAll) {
    HWND lb = list(LBS_MULTIPLESEL, {"a", "b", "c"});
    clickItem(lb, 0);
    clickItem(lb, 2);
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{0, 2}));
    clickItem(lb, 0);
    EXPECT_EQ(selectedItems(lb), std::vector<int>{2});
    // The index travels in the low word of lParam and wParam says select or clear. An index of -1
    // addresses the whole list, while 7, tried below, matches no item and is an error.
    EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, MAKELPARAM(-1, 0)), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 3);
    SendMessage(lb, LB_SETSEL, FALSE, MAKELPARAM(-1, 0));
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, MAKELPARAM(7, 0)), LB_ERR);
    // Moving the caret does not select anything in this style. The space bar then toggles the item
    // under the caret, so 1 becomes the only selected item after the earlier clearing.
    SendMessage(lb, LB_SETCARETINDEX, 1, 0);
    driver().pressKey(VK_SPACE);
    EXPECT_EQ(selectedItems(lb), std::vector<int>{1});
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 0, 0), LB_ERR) << "single-selection message";
}

// The button messages are sent straight to the window, with no input queue and no idle run between
// them. Whatever a press or a release must do therefore has to be finished when its SendMessage
// returns.
TEST_F(ListBoxes, DirectPressAndReleaseSelectSynchronously) {
    HWND lb = list(LBS_EXTENDEDSEL | LBS_NOTIFY, {"a", "b", "c"});
    const POINT p = centre(lb, 1);
    SendMessage(lb, WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(GetFocus(), lb);
    EXPECT_EQ(GetCapture(), lb);
    EXPECT_EQ(SendMessage(lb, LB_GETSEL, 1, 0), 1) << "selected at the press, not later";
    // At the press the parent may hear of the focus but not yet of the selection. LBN_SELCHANGE
    // waits for the release, after the mouse capture has been given up.
    EXPECT_TRUE(codesFrom(lb).empty() || codesFrom(lb) == std::vector<WORD>{LBN_SETFOCUS});
    SendMessage(lb, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_EQ(codesFrom(lb).back(), LBN_SELCHANGE);
    // Ctrl and Shift read from the key state the press carries.
    const POINT q = centre(lb, 2);
    SendMessage(lb, WM_LBUTTONDOWN, MK_CONTROL, MAKELPARAM(q.x, q.y));
    SendMessage(lb, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(q.x, q.y));
    // No key is held down here, only MK_CONTROL is passed. Item 1 stays selected from the first
    // press and 2 is added; without the flag 2 would have replaced it.
    EXPECT_EQ(selectedItems(lb), (std::vector<int>{1, 2}));
}

TEST_F(ListBoxes, ItemDataRectAndTopIndex) {
    // LBS_NOINTEGRALHEIGHT keeps the requested height instead of trimming it to whole items, so a
    // partly visible item at the bottom is possible and the scrolling checks below have to cope
    // with it.
    HWND lb = list(LBS_NOINTEGRALHEIGHT, {}, 150, 50);
    for (int i = 0; i < 20; ++i) {
        const std::string t = "item " + std::to_string(i);
        const LRESULT at = SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        // The data is attached at the index the addition answered, not at the loop counter, so the
        // pairing would hold even in a sorted list. Item 7 carries 1000 + 7 = 1007.
        SendMessage(lb, LB_SETITEMDATA, WPARAM(at), LPARAM(1000 + i));
    }
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 7, 0), 1007);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 20, 0), LB_ERR);
    const int height = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GT(height, 0);
    RECT r;
    ASSERT_EQ(SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    // Item rectangles are in client coordinates and shift with scrolling. This simple product is
    // right only because the top index is still 0.
    EXPECT_EQ(r.top, 2 * height);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
    SendMessage(lb, LB_SETCURSEL, 15, 0);
    const LRESULT top = SendMessage(lb, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0) << "the list scrolled to show the selection";
    EXPECT_LE(top, 15);
    ASSERT_EQ(SendMessage(lb, LB_GETITEMRECT, 15, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    RECT client;
    GetClientRect(lb, &client);
    // Item 15 must be visible in full, not merely reach into the client area.
    EXPECT_LE(r.bottom, client.bottom);
    // The top index stops where the last page is full, so the end of the list never scrolls up past the
    // bottom.
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 19, 0), LB_OKAY);
    // Whole items only, rounded down. If three fit, the largest top index is 20 - 3 = 17, which
    // shows 17, 18 and 19, so the request for 19 is accepted but held at 17.
    const int fits = client.bottom / height;
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 20 - fits);
    ASSERT_EQ(SendMessage(lb, LB_GETITEMRECT, 19, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    EXPECT_LE(r.bottom, client.bottom);
    // The new height goes in the low word of lParam. In a list with equal item heights it applies
    // to the list as a whole, so asking for item 0 is enough.
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
}

TEST_F(ListBoxes, OwnerDrawListIsMeasuredAndDrawnByItsParent) {
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<DWORD> deleted;
    // Must be registered before the control exists, since the list asks for its item height while
    // it is being created. The record is copied before the height is filled in, so the copy holds
    // what the control sent.
    reactions()[WM_MEASUREITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured.push_back(*mi);
        mi->itemHeight = 24;
        result = TRUE;
        return true;
    };
    reactions()[WM_DRAWITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    };
    // Only the item data is kept, as that is the value by which an owner knows what to free. The
    // vector captured here has to outlive the list, which the test destroys itself before
    // returning.
    reactions()[WM_DELETEITEM] = [&](HWND, UINT, WPARAM, LPARAM lParam, LRESULT& result) {
        deleted.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData);
        result = TRUE;
        return true;
    };
    HWND lb = control("ListBox", "", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL, 61, 10, 10, 150, 100);
    ASSERT_EQ(measured.size(), 1u) << "measured once, during creation";
    EXPECT_EQ(measured[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(measured[0].CtlID, 61);
    // No strings: the value added is the item data.
    for (DWORD data : {11u, 22u, 33u})
        SendMessage(lb, LB_ADDSTRING, 0, LPARAM(data));
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 22);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 24);
    // Drops whatever drawing the additions caused, so that the idle run below yields one complete
    // paint. Three items of 24 take 72 pixels, which fit in the list, so each is drawn once, with
    // tops at 0, 24 and 48.
    drawn.clear();
    driver().runUntilIdle();
    ASSERT_EQ(drawn.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT d = drawn[i];
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(d.rcItem.top, int(i) * 24);
        EXPECT_EQ(d.hwndItem, lb);
    }
    const DWORD data = drawn[2].itemData;  // packed record: read through a copy
    EXPECT_EQ(data, 33u);
    drawn.clear();
    SendMessage(lb, LB_SETSEL, TRUE, MAKELPARAM(1, 0));
    // There is no idle run before this check: the change of selection must be drawn during the
    // LB_SETSEL call itself, as an ODA_SELECT for the item concerned.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().itemAction, ODA_SELECT);
    EXPECT_EQ(drawn.back().itemID, 1u);
    EXPECT_TRUE(drawn.back().itemState & ODS_SELECTED);
    // Deleting one item tells the parent about that item at once. Destroying the window then
    // reports the two that are left, in list order, so no item's data is reported twice or
    // forgotten.
    SendMessage(lb, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(deleted, std::vector<DWORD>{11});
    DestroyWindow(lb);
    EXPECT_EQ(deleted, (std::vector<DWORD>{11, 22, 33}));
}

TEST_F(ListBoxes, KeyboardInputGoesToTheParentFirst) {
    std::vector<std::pair<WPARAM, int>> vkeys;
    // The handlers capture the two answers by reference, so assigning a new value between keys
    // changes how the parent replies without registering the handler again.
    LRESULT vkeyAnswer = -1;
    reactions()[WM_VKEYTOITEM] = [&](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        vkeys.emplace_back(wParam, int16_t(HIWORD(lParam)));
        result = vkeyAnswer;
        return true;
    };
    LRESULT charAnswer = 2;
    reactions()[WM_CHARTOITEM] = [&](HWND, UINT, WPARAM, LPARAM, LRESULT& result) {
        result = charAnswer;
        return true;
    };
    HWND lb = control("ListBox", "", LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT, 62, 10, 10, 150, 100);
    for (DWORD data : {1u, 2u, 3u, 4u})
        SendMessage(lb, LB_ADDSTRING, 0, LPARAM(data));
    SetFocus(lb);
    driver().pressKey(VK_DOWN);
    ASSERT_EQ(vkeys.size(), 1u);
    EXPECT_EQ(vkeys[0].first, VK_DOWN);
    // Nothing was selected before the key, yet Down goes to 1 and not 0: the default movement
    // counts from the caret, which starts on the first item.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1) << "-1: the list does the default";
    vkeyAnswer = -2;
    driver().pressKey(VK_DOWN);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1) << "-2: the parent handled it";
    // Home on its own would go to 0, so landing on 3 shows that the parent's index takes the place
    // of the key's own movement.
    vkeyAnswer = 3;
    driver().pressKey(VK_HOME);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3) << "an index: go there";
    // With the key-down answered as handled, the virtual key cannot send the list back to 3. Any
    // movement now comes from the character message, whose answer is 2 at first and then -2, which
    // leaves the selection alone.
    vkeyAnswer = -2;
    driver().typeText("x");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
    charAnswer = -2;
    driver().typeText("y");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListBoxes, FullListAnswersErrSpaceAndKeepsItsItems) {
    HWND lb = list(LBS_NOTIFY);
    const std::string big(200, 'x');
    LRESULT last = 0;
    int added = 0;
    // Adds until the first negative answer, so added counts only the successes. With its
    // terminator a string takes 201 bytes, and 65536 / 201 is about 326, hence the upper bound of
    // 330; the lower bound leaves room for storage per item.
    while ((last = SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(big.c_str()))) >= 0)
        ++added;
    EXPECT_EQ(last, LB_ERRSPACE);
    EXPECT_GT(added, 250);
    EXPECT_LT(added, 330) << "about 64 KB of strings";
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), added);
    // The code is negative, so it is cast to the 16 bits in which notifications are recorded. A
    // single entry means that the successful additions were silent and the refused one was
    // reported once.
    EXPECT_EQ(codesFrom(lb), std::vector<WORD>{WORD(LBN_ERRSPACE)});
    // Room made by a deletion is usable again.
    SendMessage(lb, LB_DELETESTRING, 0, 0);
    EXPECT_GE(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(big.c_str())), 0);
}

TEST_F(ListBoxes, MultiColumnItemsRunDownThenAcross) {
    HWND lb = list(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, {}, 200, 100);
    SendMessage(lb, LB_SETCOLUMNWIDTH, 60, 0);
    for (int i = 0; i < 12; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    const int height = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // The number of items in a column before the next begins. With a height of 16 it is 6, so
    // items 0 to 5 fill the first column and item 6 starts the second, at x from 60 to 120 and y
    // 0.
    const int rows = 100 / height;
    ASSERT_GT(rows, 1);
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, WPARAM(rows), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 120);
    SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, height);
}

TEST_F(ListBoxes, VerticalScrollBarFollowsTheTopIndexAndScrollsIt) {
    HWND lb = list(WS_VSCROLL | LBS_NOINTEGRALHEIGHT, {}, 150, 100);
    EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL) << "an empty list hides its bar";
    for (int i = 0; i < 20; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
    ASSERT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
    RECT client;
    GetClientRect(lb, &client);
    const int height = int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // The highest top index that still fills the page. With six items showing it is 20 - 6 = 14,
    // and it doubles as the scroll bar's maximum, so position and top index are the same number.
    const int fits = client.bottom / height, last = 20 - fits;
    int min = -1, max = -1;
    GetScrollRange(lb, SB_VERT, &min, &max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, last);
    SendMessage(lb, LB_SETCURSEL, 15, 0);
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), SendMessage(lb, LB_GETTOPINDEX, 0, 0));

    struct Step {
        WORD code;
        int thumb;
        LRESULT top;
    };
    // The steps form one sequence, each starting from the top that the previous one left. A page
    // moves by one item less than fits, so with six showing it goes from 1 to 6 and back. Moves
    // past either end stay there, and a thumb position of 99 is held at the last top index.
    const Step steps[] = {
        {SB_TOP, 0, 0},
        {SB_LINEDOWN, 0, 1},
        {SB_LINEDOWN, 0, 2},
        {SB_LINEUP, 0, 1},
        {SB_PAGEDOWN, 0, std::min(last, 1 + std::max(1, fits - 1))},
        {SB_PAGEUP, 0, 1},
        {SB_LINEUP, 0, 0},
        {SB_LINEUP, 0, 0},
        {SB_THUMBTRACK, 4, 4},
        {SB_THUMBPOSITION, 7, 7},
        {SB_THUMBPOSITION, 99, last},
        {SB_ENDSCROLL, 0, last},
        {SB_BOTTOM, 0, last},
        {SB_LINEDOWN, 0, last},
    };
    for (const Step& step : steps) {
        // The scroll code goes in wParam and the thumb position in the low word of lParam. Only
        // the two thumb codes use that position, so the other steps pass 0.
        SendMessage(lb, WM_VSCROLL, step.code, MAKELPARAM(step.thumb, 0));
        EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), step.top) << step.code;
        EXPECT_EQ(GetScrollPos(lb, SB_VERT), step.top) << step.code;
    }
    // Deleting until the rest fits hides the bar again and brings the top back.
    while (SendMessage(lb, LB_GETCOUNT, 0, 0) > fits - 1)
        SendMessage(lb, LB_DELETESTRING, 0, 0);
    // The loop stops one item short of a full page, so the remaining items fit with room to spare.
    // The list was scrolled to its end before, and a top index left there would show an empty
    // window.
    EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);

    // With LBS_DISABLENOSCROLL the bar stays, disabled.
    HWND keeps = list(WS_VSCROLL | LBS_DISABLENOSCROLL, {"one"});
    // A single item needs no scrolling, so without the extra style this bar would be hidden like
    // the one above.
    EXPECT_TRUE(GetWindowLong(keeps, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetScrollPos(keeps, SB_VERT), 0);
}

TEST_F(ListBoxes, MultiColumnListScrollsByColumns) {
    HWND lb = list(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL, {}, 180, 100);
    SendMessage(lb, LB_SETCOLUMNWIDTH, 60, 0);
    for (int i = 0; i < 40; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    ASSERT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_HSCROLL);
    RECT client;
    // Measured only after the items are in, because the horizontal bar that has appeared takes
    // part of the client height and so reduces the number of rows.
    GetClientRect(lb, &client);
    const int rows = client.bottom / int(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // Columns are rounded up and visible columns down. With six rows, 40 items need (40 + 5) / 6 =
    // 7 columns; if two of them show in full, the bar's maximum is 5.
    const int columns = (40 + rows - 1) / rows, shown = client.right / 60;
    int min = -1, max = -1;
    GetScrollRange(lb, SB_HORZ, &min, &max);
    EXPECT_EQ(max, columns - shown);
    SendMessage(lb, WM_HSCROLL, SB_LINEDOWN, 0);
    // One step of the bar is one column, so the top index jumps by a whole column of items while
    // the bar's position goes up by 1. The top index therefore stays a multiple of rows.
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), rows);
    EXPECT_EQ(GetScrollPos(lb, SB_HORZ), 1);
    SendMessage(lb, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), (columns - shown) * rows);
    SendMessage(lb, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), (columns - shown) * rows)
        << "columns scroll across only";
}

TEST_F(ListBoxes, SuperclassGetsEveryMessageAndPassesThemOn) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, "LISTBOX", &wc));
    // A lambda used as a window procedure cannot capture, so the original procedure and the record
    // are static. Both are set before the first window of the class exists, and the record is
    // emptied in case the test runs again in the same process.
    static WNDPROC base;
    static std::vector<UINT> seen;
    base = wc.lpfnWndProc;
    seen.clear();
    const int baseExtra = wc.cbWndExtra;
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        seen.push_back(message);
        return CallWindowProc(base, hwnd, message, wParam, lParam);
    };
    // The new class asks for 8 bytes beyond those of the base class. The value stored at baseExtra
    // + 4 fills the last four of them, clear of the area that the list itself uses.
    wc.cbWndExtra = int16_t(baseExtra + 8);
    wc.lpszClassName = "SuperList";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND lb = control("SuperList", "", LBS_EXTENDEDSEL | LBS_NOTIFY, 63, 10, 10, 150, 100);
    ASSERT_TRUE(IsWindow(lb));
    SetWindowLong(lb, baseExtra + 4, 77);
    for (LPCSTR s : {"a", "b", "c"})
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    clickItem(lb, 0);
    clickItem(lb, 2, Shift);
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 3);
    // Checked after the additions and clicks, so a list that wrote beyond its own extra bytes
    // while working would have spoilt the value.
    EXPECT_EQ(GetWindowLong(lb, baseExtra + 4), 77) << "the superclass's bytes are its own";
    // Creation messages are included because the superclass is in place from the window's birth,
    // unlike a subclass installed afterwards. The list is searched in no particular order, so only
    // presence is checked.
    for (UINT m :
         {UINT(WM_NCCREATE), UINT(WM_CREATE), UINT(LB_ADDSTRING), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
        EXPECT_NE(std::find(seen.begin(), seen.end(), m), seen.end()) << m;
}

}  // namespace
}  // namespace orva::test
