// Menus: building and editing them, templates, the bar in the frame, and the menu loop driven by the
// keyboard and the mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "menu_driver.h"
#include "user/menu_internal.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

using Menus = UserTest;

// The buffer starts as "unchanged", so a lookup that fails without writing shows up as that word
// in the caller's comparison. Text longer than 63 characters would be cut.
std::string menuString(HMENU m, UINT item, UINT flags) {
    char buffer[64] = "unchanged";
    GetMenuString(m, item, buffer, sizeof buffer, flags);
    return buffer;
}

// The list grows from 10, 30 to 10, 20, 30, then 10, 20, 0, 30 and finally 10, 20, 0, 30, 40. The
// separator goes in with id 0, which is what GetMenuItemID reports for it.
TEST_F(Menus, InsertByPositionAndCommandKeepsOrder) {
    HMENU m = CreatePopupMenu();
    ASSERT_TRUE(m);
    ASSERT_TRUE(AppendMenu(m, MF_STRING, 10, "&Open"));
    ASSERT_TRUE(AppendMenu(m, MF_STRING, 30, "&Close"));
    ASSERT_TRUE(InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, 20, "&Save"));
    ASSERT_TRUE(InsertMenu(m, 30, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr)) << "before the item with id 30";
    ASSERT_TRUE(InsertMenu(m, UINT(-1), MF_BYPOSITION | MF_STRING, 40, "E&xit")) << "-1 appends";
    const std::vector<UINT> ids = {10, 20, 0, 30, 40};
    ASSERT_EQ(GetMenuItemCount(m), int(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(GetMenuItemID(m, int(i)), ids[i]) << i;
    EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
    // With MF_BYCOMMAND the position comes from a search for the id, so an unknown id makes the
    // insertion fail instead of appending.
    EXPECT_FALSE(InsertMenu(m, 99, MF_BYCOMMAND, 50, "x")) << "no item has id 99";
    EXPECT_TRUE(DestroyMenu(m));
}

TEST_F(Menus, QueriesRefuseBadHandlesAndPositions) {
    HMENU m = CreateMenu();
    AppendMenu(m, MF_STRING, 1, "&File");
    const HMENU dead = CreateMenu();
    DestroyMenu(dead);
    // Three kinds of bad handle must give the same answers: null, a menu already destroyed, and a
    // number that is no menu handle.
    for (HMENU bad : {HMENU(), dead, HMENU(0x1234)}) {
        EXPECT_EQ(GetMenuItemCount(bad), -1);
        EXPECT_EQ(GetMenuItemID(bad, 0), UINT(-1));
        EXPECT_EQ(GetMenuState(bad, 0, MF_BYPOSITION), UINT(-1));
        EXPECT_FALSE(AppendMenu(bad, MF_STRING, 1, "x"));
        EXPECT_FALSE(DestroyMenu(bad));
    }
    // The menu has one item, so position 1 is just past the end and -1 lies before the start.
    EXPECT_EQ(GetMenuItemID(m, 1), UINT(-1));
    EXPECT_EQ(GetMenuItemID(m, -1), UINT(-1));
    EXPECT_EQ(GetSubMenu(m, 0), HMENU()) << "a command item has no pop-up";
    // With MF_POPUP the id argument carries the handle of the pop-up, so a stale handle can be
    // detected when the item is added.
    EXPECT_FALSE(AppendMenu(m, MF_POPUP, UINT(dead), "&Dead")) << "a pop-up must be a live menu";
    EXPECT_FALSE(AppendMenu(m, MF_BITMAP, 2, nullptr)) << "bitmap items are not drawn: refused";
    DestroyMenu(m);
}

TEST_F(Menus, StringStateEnableAndCheck) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 5, "&Paste\tShift+Ins");
    EXPECT_EQ(menuString(m, 5, MF_BYCOMMAND), "&Paste\tShift+Ins");
    // Four bytes hold three characters and the terminator. The result 3 counts the characters
    // copied, not the full length of the text.
    char small[4];
    EXPECT_EQ(GetMenuString(m, 0, small, sizeof small, MF_BYPOSITION), 3);
    EXPECT_STREQ(small, "&Pa") << "cut to the buffer with its terminator";
    EXPECT_EQ(menuString(m, 6, MF_BYCOMMAND), "unchanged") << "a missing item writes nothing";

    // MF_BYCOMMAND is zero, so flags of MF_GRAYED alone mean that 5 is an id. CheckMenuItem below
    // needs an explicit MF_BYPOSITION to take 0 as a position.
    EXPECT_EQ(EnableMenuItem(m, 5, MF_GRAYED), MF_ENABLED) << "returns the previous state";
    EXPECT_EQ(GetMenuState(m, 5, MF_BYCOMMAND), UINT(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(m, 5, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(m, 5, MF_BYCOMMAND), UINT(MF_CHECKED));
    // The result for a missing item has to be -1, because 0 is already the previous state
    // MF_UNCHECKED or MF_ENABLED.
    EXPECT_EQ(CheckMenuItem(m, 77, MF_CHECKED), -1);
    EXPECT_EQ(EnableMenuItem(m, 77, MF_GRAYED), -1);
    DestroyMenu(m);
}

TEST_F(Menus, CommandsAreFoundInsidePopups) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, "&New");
    AppendMenu(file, MF_STRING, 102, "&Open...");
    AppendMenu(bar, MF_POPUP, UINT(file), "&File");
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // For a pop-up item the state also holds the size of its menu: two items give 2 << 8 = 0x200,
    // combined with MF_POPUP.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), UINT((2 << 8) | MF_POPUP))
        << "item count in the high byte";
    // A pop-up item has no command id, so it gives the same -1 as a position that does not exist.
    EXPECT_EQ(GetMenuItemID(bar, 0), UINT(-1));
    EXPECT_EQ(EnableMenuItem(bar, 102, MF_GRAYED), MF_ENABLED) << "the bar's pop-ups are searched";
    EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND), UINT(MF_GRAYED));
    // The call names the bar, but the item with id 101 lives in `file`. It is replaced there in
    // place, keeping position 0 and changing its id to 103.
    EXPECT_TRUE(ModifyMenu(bar, 101, MF_BYCOMMAND | MF_STRING, 103, "&Recent"));
    EXPECT_EQ(menuString(file, 0, MF_BYPOSITION), "&Recent");
    EXPECT_EQ(GetMenuItemID(file, 0), 103u);
    // Only the bar is destroyed here. Destroying `file` as well would use a handle that is already
    // dead.
    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(file)) << "destroying a menu destroys its pop-ups";
}

TEST_F(Menus, DeleteDestroysThePopupRemoveKeepsIt) {
    HMENU bar = CreateMenu();
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
    AppendMenu(bar, MF_POPUP, UINT(a), "&A");
    AppendMenu(bar, MF_POPUP, UINT(b), "&B");
    // Once the first item is gone, &B moves down to position 0, which is why the deletion below
    // uses position 0 too.
    EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    // The removed pop-up now belongs to no menu. It is attached again further down, and without
    // that the test would have to destroy it itself.
    EXPECT_TRUE(IsMenu(a));
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(b));
    EXPECT_EQ(GetMenuItemCount(bar), 0);
    // The bar is empty by now, so even position 0 is out of range.
    EXPECT_FALSE(DeleteMenu(bar, 0, MF_BYPOSITION));
    // Replacing a pop-up item by a command destroys the old pop-up.
    AppendMenu(bar, MF_POPUP, UINT(a), "&A");
    EXPECT_TRUE(ModifyMenu(bar, 0, MF_BYPOSITION | MF_STRING, 7, "&Seven"));
    EXPECT_FALSE(IsMenu(a));
    DestroyMenu(bar);
}

TEST_F(Menus, APopupInsideItselfIsDestroyedOnce) {
    HMENU m = CreatePopupMenu();
    // The menu becomes its own child, so both the search by id and the destruction would recurse
    // without end if they followed each pop-up blindly.
    ASSERT_TRUE(AppendMenu(m, MF_POPUP, UINT(m), "&Loop"));
    EXPECT_EQ(GetMenuItemID(m, 5), UINT(-1));
    // Id 99 exists nowhere, which forces the search to visit everything reachable before it gives
    // up.
    EXPECT_EQ(EnableMenuItem(m, 99, MF_GRAYED), -1) << "the search does not go round for ever";
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
}

TEST_F(Menus, AWindowTakesItsMenusWithIt) {
    // The baseline is taken before the menus and the window exist, so the final comparison notices
    // any block of theirs left in the heap, including those of the system menu.
    const DWORD before = kernel::systemHeapFreeBytes(kernel::SystemHeap::User);
    HMENU bar = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(bar, MF_POPUP, UINT(sub), "&File");
    HWND w = overlapped("W", 0, 0, 200, 100);
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    // FALSE asks for the window's own system menu without resetting it. The window owns the
    // result, so the test does not destroy it.
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys) << "the same menu until reverted";
    // This one call has to release the bar, the pop-up nested in it and the system menu.
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(sys));
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
}

TEST_F(Menus, MenusAreAccountedInUsersHeap) {
    // Exact equality after DestroyMenu means that the menu, its ten items and their texts must all
    // be given back.
    const DWORD before = kernel::systemHeapFreeBytes(kernel::SystemHeap::User);
    HMENU m = CreatePopupMenu();
    for (UINT i = 0; i < 10; ++i)
        AppendMenu(m, MF_STRING, i + 1, "An item");
    EXPECT_LT(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
    DestroyMenu(m);
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
    // The heap is used up only after the comparisons above, because this changes the number of
    // free bytes they rely on.
    ASSERT_TRUE(leaveSystemHeapFree(kernel::SystemHeap::User, 0));
    EXPECT_EQ(CreateMenu(), HMENU()) << "no room, no menu";
}

// A template as the resource compiler writes it.
struct TemplateWriter {
    // A template starts with a header of two words, the version and the offset to the first item.
    // Both are zero here, so the items follow directly.
    std::vector<BYTE> bytes{0, 0, 0, 0};
    // Words are stored low byte first, so 0x0110 becomes the bytes 0x10, 0x01.
    void word(WORD w) {
        bytes.push_back(BYTE(w & 0xFF));
        bytes.push_back(BYTE(w >> 8));
    }
    // The extra byte copies the terminator, which is the only thing that tells a reader where the
    // text ends and the next item begins.
    void text(const char* s) { bytes.insert(bytes.end(), s, s + std::strlen(s) + 1); }
    void item(WORD flags, WORD id, const char* s) {
        word(flags);
        word(id);
        text(s);
    }
    // A pop-up entry has no id word, unlike a command item. Its children come right after its
    // text, up to and including the first one at that level marked MF_END.
    void popup(WORD flags, const char* s) {
        word(WORD(flags | MF_POPUP));
        text(s);
    }
};

std::vector<BYTE> sampleTemplate() {
    // Nesting is expressed by order and MF_END alone. E&xit closes File, &Help is marked as the
    // last title of the bar, and &About closes Help. Moving an item therefore means moving its end
    // mark as well.
    TemplateWriter t;
    t.popup(0, "&File");
    t.item(0, 101, "&New");
    t.item(0, 0, "");  // separator
    t.item(MF_END | MF_GRAYED, 102, "E&xit");
    t.popup(MF_END, "&Help");
    t.item(MF_END | MF_CHECKED, 201, "&About");
    return t.bytes;
}

TEST_F(Menus, TemplatesBuildNestedMenus) {
    const std::vector<BYTE> bytes = sampleTemplate();
    // Only a pointer is passed, without a length, so the template must be complete: the end marks
    // alone stop the reading.
    HMENU m = LoadMenuIndirect(bytes.data());
    ASSERT_TRUE(m);
    ASSERT_EQ(GetMenuItemCount(m), 2);
    HMENU file = GetSubMenu(m, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    // The template gives this item no MF_SEPARATOR flag, so the loader has to set that state
    // itself.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
    // MF_END has the same value as MF_HILITE in the Windows headers, so an end mark left in the
    // flags would make the last item look highlighted.
    EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND), UINT(MF_GRAYED)) << "the end mark is not a state";
    EXPECT_EQ(GetMenuState(GetSubMenu(m, 1), 0, MF_BYPOSITION), UINT(MF_CHECKED));
    EXPECT_EQ(menuString(m, 1, MF_BYPOSITION), "&Help");
    DestroyMenu(m);
}

TEST_F(Menus, DamagedTemplatesAreRefusedWithoutLeaks) {
    const std::vector<BYTE> good = sampleTemplate();
    const DWORD before = kernel::systemHeapFreeBytes(kernel::SystemHeap::User);
    // Every cut of the template ends inside an item or before an end mark.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        // Each round copies the first `cut` bytes, from none at all to all but the last. The
        // vector carries its length, so the loader can tell where the data stops.
        const std::vector<BYTE> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(user::loadMenuTemplate(bytes), HMENU()) << cut;
    }
    // The full template must still load, which shows that the refusals above come from the cuts
    // and not from the sample itself.
    HMENU whole = user::loadMenuTemplate(good);
    EXPECT_TRUE(whole);
    DestroyMenu(whole);
    // Nesting deeper than any menu has.
    TemplateWriter deep;
    // Each pop-up is the last item of its level, and the command after the loop closes the
    // innermost one. The template is thus well formed, and only its 40 levels can be the reason to
    // refuse it.
    for (int i = 0; i < 40; ++i)
        deep.popup(MF_END, "&Deeper");
    deep.item(MF_END, 1, "x");
    EXPECT_EQ(LoadMenuIndirect(deep.bytes.data()), HMENU());
    // A refused template may already have produced menus for its first items, and this comparison
    // requires those to be freed too.
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
}

// Three pop-up items of every kind: checked, greyed, a separator, and a column break.
HMENU editMenu() {
    // The tests address these items by position: 0 Undo, 1 the separator, 2 the greyed Cut, 3 Word
    // Wrap, 4 Paste. Items they append start at 5. The caller destroys the menu, or hands it to a
    // menu that will.
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 301, "&Undo\tAlt+BkSp");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_GRAYED, 302, "Cu&t\tShift+Del");
    AppendMenu(m, MF_STRING | MF_CHECKED, 303, "&Word Wrap");
    AppendMenu(m, MF_STRING, 304, "&Paste\tShift+Ins");
    return m;
}

// An application task with a window that opens a pop-up menu and then serves its queue; the test plays the
// user. The posted WM_COMMAND lands in `commands`.
class PopupMenus : public Menus {
  protected:
    // The reactions are installed before the task starts, since the pop-up's first messages arrive
    // while this call is still running the driver.
    void open(HMENU menu, int x = 40, int y = 40, UINT flags = TPM_LEFTALIGN) {
        reactions()[WM_COMMAND] = [this](HWND, UINT, WPARAM w, LPARAM, LRESULT&) {
            commands.push_back(w);
            return true;
        };
        reactions()[WM_INITMENUPOPUP] = [this](HWND, UINT, WPARAM w, LPARAM, LRESULT&) {
            initPopups.push_back(HMENU(w));
            return true;
        };
        // The task is still inside TrackPopupMenu when this function returns, so its body captures
        // the arguments by value and not by reference.
        startProgramTask("app", [this, menu, x, y, flags] {
            owner = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0,
                                 nullptr);
            tracked = TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
        });
        // This runs the task until it waits for input inside the menu loop. From then on `owner`
        // is set and `tracked` is still empty.
        ASSERT_TRUE(driver().runUntilIdle());
        ASSERT_EQ(openMenuWindows().size(), 1u) << "the pop-up is shown while the loop waits";
    }
    void TearDown() override {
        // WM_QUIT ends the task's message loop, and the driver then lets it finish before the base
        // class cleans up. A zero `owner` means that no task is left to stop.
        if (owner) PostMessage(owner, WM_QUIT, 0, 0);
        if (owner) driver().runUntilIdle();
        Menus::TearDown();
    }
    HWND owner = 0;
    std::optional<BOOL> tracked;  // set when TrackPopupMenu returned
    std::vector<WPARAM> commands;
    std::vector<HMENU> initPopups;
};

TEST_F(PopupMenus, KeyboardChoosesSkippingSeparatorsAndIgnoringGreyedItems) {
    HMENU m = editMenu();
    open(m);
    EXPECT_EQ(initPopups, std::vector<HMENU>{m});
    // Nothing is selected when the pop-up opens, so the first Down lands on position 0. The next
    // ones go to 2 and 3, because the separator is skipped while the greyed item is not.
    driver().pressKey(VK_DOWN);  // Undo
    driver().pressKey(VK_DOWN);  // over the separator to Cut
    driver().pressKey(VK_RETURN);
    EXPECT_FALSE(tracked) << "Enter on a greyed item does nothing";
    driver().pressKey(VK_DOWN);  // Word Wrap
    driver().pressKey(VK_RETURN);
    // This checks only that the optional holds a value, meaning that TrackPopupMenu returned. The
    // next line checks what it returned.
    EXPECT_TRUE(tracked);
    EXPECT_EQ(tracked, std::optional<BOOL>(TRUE));
    EXPECT_EQ(commands, std::vector<WPARAM>{303});
    EXPECT_TRUE(openMenuWindows().empty());
    DestroyMenu(m);
}

TEST_F(PopupMenus, MnemonicsChooseAndWrapAround) {
    struct Case {
        std::vector<BYTE> keys;
        std::string typed;
        std::vector<WPARAM> expected;
    };
    // An empty `expected` stands for a case that leaves the loop running, so the round has to end
    // it with Escape.
    const std::vector<Case> cases = {
        {{}, "p", {304}},                 // the mnemonic chooses at once
        {{}, "W", {303}},                 // without regard to case
        {{VK_UP, VK_RETURN}, "", {304}},  // up from nothing wraps to the last item
        {{}, "t", {}},                    // a greyed item's mnemonic does nothing
    };
    for (const Case& c : cases) {
        // The results of the previous case must go first, or an old command or return value would
        // count for this one.
        commands.clear();
        tracked.reset();
        HMENU m = editMenu();
        open(m);
        for (BYTE k : c.keys)
            driver().pressKey(k);
        if (!c.typed.empty()) driver().typeText(c.typed);
        EXPECT_EQ(commands, c.expected) << c.typed;
        if (!tracked) {
            driver().pressKey(VK_ESCAPE);
            EXPECT_TRUE(tracked) << "Escape leaves the menu";
            EXPECT_TRUE(commands.empty());
        }
        // The task has to end before the next round starts another one through open().
        PostMessage(owner, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        // TearDown would otherwise post to the window of a task that has already ended.
        owner = 0;
        DestroyMenu(m);
    }
}

TEST_F(PopupMenus, MouseClickChoosesAndAClickOutsideCancels) {
    HMENU m = editMenu();
    open(m);
    // Position 2 is the greyed Cut. The click falls inside the pop-up, so it neither chooses nor
    // cancels, and the loop goes on.
    ASSERT_TRUE(clickMenuItem(driver(), m, 2)) << "greyed";
    EXPECT_FALSE(tracked);
    ASSERT_TRUE(clickMenuItem(driver(), m, 4));
    EXPECT_TRUE(tracked);
    EXPECT_EQ(commands, std::vector<WPARAM>{304});
    // The first application is stopped here because open() starts a second one, whose window
    // replaces `owner`.
    PostMessage(owner, WM_QUIT, 0, 0);
    driver().runUntilIdle();

    commands.clear();
    tracked.reset();
    open(m);
    // The point lies inside the owner's 300 by 200 window but away from the pop-up opened at (40,
    // 40).
    driver().click(POINT{250, 150});
    EXPECT_TRUE(tracked);
    EXPECT_TRUE(commands.empty());
    DestroyMenu(m);
}

TEST_F(PopupMenus, TheRightButtonChoosesOnlyWhenAsked) {
    HMENU m = editMenu();
    open(m, 260, 60, TPM_RIGHTBUTTON | TPM_RIGHTALIGN);
    const RECT item = menuItemRect(m, 0);
    // The pop-up's right edge is meant to be at x = 260. The accepted range of 241 to 261 for the
    // item leaves room for the frame around it.
    EXPECT_LE(item.right, 261) << "right-aligned at the point";
    EXPECT_GT(item.right, 240);
    // The click aims at the middle of the item: edges at 200 and 260 would give 230. The sums are
    // ints, so the casts avoid a narrowing conversion inside the braces.
    const POINT undo{int16_t((item.left + item.right) / 2), int16_t((item.top + item.bottom) / 2)};
    driver().click(undo, user::MouseButton::Right);
    EXPECT_EQ(commands, std::vector<WPARAM>{301});
    PostMessage(owner, WM_QUIT, 0, 0);
    driver().runUntilIdle();

    commands.clear();
    tracked.reset();
    open(m, 260, 60, TPM_RIGHTALIGN);
    // The same point is used again, which works because the menu, position and alignment have not
    // changed. Only TPM_RIGHTBUTTON is missing.
    driver().click(undo, user::MouseButton::Right);
    EXPECT_TRUE(commands.empty()) << "left-button tracking ignores the right button";
    EXPECT_FALSE(tracked);
    // The left button still chooses at the same point, so the ignored right click was not simply a
    // miss.
    driver().click(undo);
    EXPECT_EQ(commands, std::vector<WPARAM>{301});
    DestroyMenu(m);
}

TEST_F(Menus, HiliteMenuItemMarksABarTitle) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&One");
    AppendMenu(bar, MF_STRING, 2, "&Two");
    HWND w = overlapped("W", 0, 0, 200, 100);
    SetMenu(w, bar);
    // Position 1 is the item with id 2, so the change is made by position and read back by id.
    EXPECT_TRUE(HiliteMenuItem(w, bar, 1, MF_BYPOSITION | MF_HILITE));
    EXPECT_EQ(GetMenuState(bar, 2, MF_BYCOMMAND), UINT(MF_HILITE));
    EXPECT_TRUE(HiliteMenuItem(w, bar, 2, MF_BYCOMMAND | MF_UNHILITE));
    EXPECT_EQ(GetMenuState(bar, 2, MF_BYCOMMAND), 0u);
    EXPECT_FALSE(HiliteMenuItem(w, bar, 5, MF_BYPOSITION | MF_HILITE));
}

TEST_F(PopupMenus, CascadesOpenAndCloseWithTheArrows) {
    HMENU m = editMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 401, "&Left");
    AppendMenu(sub, MF_STRING, 402, "&Right");
    // The five items of editMenu() occupy positions 0 to 4, so Align is at 5. From here on `m`
    // owns `sub` and destroys it.
    AppendMenu(m, MF_POPUP, UINT(sub), "&Align");
    std::vector<std::pair<WPARAM, LPARAM>> selects;
    reactions()[WM_MENUSELECT] = [&](HWND, UINT, WPARAM w, LPARAM l, LRESULT&) {
        selects.emplace_back(w, l);
        return true;
    };
    open(m);
    driver().pressKey(VK_UP);  // from nothing to the last item, Align
    ASSERT_FALSE(selects.empty());
    // For a pop-up item the message carries the handle of the pop-up where a command's id would
    // be. The low word of the second parameter holds the flags, the high word the menu that
    // contains the item.
    EXPECT_EQ(selects.back(), std::make_pair(WPARAM(sub), MAKELPARAM(MF_POPUP, UINT(m))));
    driver().pressKey(VK_RIGHT);
    EXPECT_EQ(openMenuWindows().size(), 2u);
    // The cascade gets its own WM_INITMENUPOPUP, and only when it opens, not when its item is
    // selected.
    EXPECT_EQ(initPopups, (std::vector<HMENU>{m, sub}));
    const RECT parentItem = menuItemRect(m, 5), first = menuItemRect(sub, 0);
    // The allowance of one pixel lets the two frames overlap.
    EXPECT_GE(first.left, parentItem.right - 1) << "the cascade opens beside its item";
    driver().pressKey(VK_LEFT);
    EXPECT_EQ(openMenuWindows().size(), 1u);
    // Opening the cascade from the keyboard selects its first item, so a single Down reaches
    // &Right, id 402.
    driver().pressKey(VK_RIGHT);
    driver().pressKey(VK_DOWN);  // Right
    // Earlier selections are dropped so that the last entry is known to come from the Enter that
    // follows.
    selects.clear();
    driver().pressKey(VK_RETURN);
    EXPECT_EQ(commands, std::vector<WPARAM>{402});
    ASSERT_FALSE(selects.empty());
    EXPECT_EQ(selects.back(), std::make_pair(WPARAM(0), MAKELPARAM(0xFFFF, 0))) << "the loop says it ended";
    DestroyMenu(m);
}

TEST_F(PopupMenus, ScreenshotOfAnOpenPopup) {
    HMENU m = editMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 401, "&Left");
    AppendMenu(m, MF_POPUP, UINT(sub), "&Align");
    AppendMenu(m, MF_STRING | MF_MENUBARBREAK, 305, "&Second column");
    AppendMenu(m, MF_STRING, 306, "&More");
    open(m);
    // Three presses visit positions 0, 2 and 3, passing over the separator at 1.
    driver().pressKey(VK_DOWN);
    driver().pressKey(VK_DOWN);
    driver().pressKey(VK_DOWN);
    const auto file = std::filesystem::current_path() / "user_menu_popup.png";
    ASSERT_TRUE(driver().saveScreen(file));
    // The mask is needed because Word Wrap is also checked, so its state holds more than the
    // highlight.
    EXPECT_EQ(GetMenuState(m, 3, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE)) << "Word Wrap is selected";
    driver().pressKey(VK_ESCAPE);
    EXPECT_TRUE(tracked);
    DestroyMenu(m);
}

TEST_F(Menus, TheBarWrapsAndTheClientAreaShrinks) {
    HMENU bar = CreateMenu();
    // The pop-ups are empty because only their titles are measured. Seven titles take positions 0
    // to 6.
    for (const char* title : {"&File", "&Edit", "&Search", "&View", "&Options", "&Window", "&Help"})
        AppendMenu(bar, MF_POPUP, UINT(CreatePopupMenu()), title);
    HWND w =
        CreateWindow("Plain", "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 200, 0, bar, 0, nullptr);
    ASSERT_TRUE(driver().runUntilIdle());
    RECT wide;
    GetClientRect(w, &wide);
    const RECT firstWide = menuItemRect(bar, 0), lastWide = menuItemRect(bar, 6);
    EXPECT_EQ(firstWide.top, lastWide.top) << "one line when there is room";
    // Only the width changes, from 500 to 200. With the same height, any loss of client height
    // must come from the bar.
    SetWindowPos(w, 0, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(driver().runUntilIdle());
    RECT narrow;
    GetClientRect(w, &narrow);
    const RECT firstNarrow = menuItemRect(bar, 0), lastNarrow = menuItemRect(bar, 6);
    EXPECT_GT(lastNarrow.top, firstNarrow.top) << "the last title moved to a line below";
    // Lines are counted from the top of the first title to the bottom of the last. With a menu
    // height of 20 and a span of 40 that gives 2 lines, and the client area must then have lost
    // 20.
    const int lines = (lastNarrow.bottom - firstNarrow.top) / GetSystemMetrics(SM_CYMENU);
    EXPECT_GE(lines, 2);
    EXPECT_EQ(wide.bottom - narrow.bottom, (lines - 1) * GetSystemMetrics(SM_CYMENU));
    ASSERT_TRUE(driver().saveWindow(w, std::filesystem::current_path() / "user_menu_bar_wrapped.png"));
    // A shorter bar gives the lines back.
    while (GetMenuItemCount(bar) > 2)
        DeleteMenu(bar, 2, MF_BYPOSITION);
    // The bar is measured again here, after the items were deleted. Two titles fit on one line
    // even at the narrow width, so the client height returns to that of the wide window.
    DrawMenuBar(w);
    RECT fewer;
    GetClientRect(w, &fewer);
    EXPECT_EQ(fewer.bottom, wide.bottom);
    // This detaches the bar without destroying it. The window no longer owns it, so the test
    // destroys it at the end.
    EXPECT_TRUE(SetMenu(w, 0));
    RECT none;
    GetClientRect(w, &none);
    EXPECT_EQ(none.bottom - wide.bottom, GetSystemMetrics(SM_CYMENU));
    DestroyMenu(bar);
}

// An application with a menu bar, serving its queue; commands and system commands are recorded.
class BarMenus : public Menus {
  protected:
    // The menus and reactions must be ready before the task starts, because the task creates its
    // window with `bar` and handles messages at once.
    void SetUp() override {
        Menus::SetUp();
        bar = CreateMenu();
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 101, "&New");
        AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Print");
        AppendMenu(file, MF_STRING, 103, "E&xit");
        edit = editMenu();
        AppendMenu(bar, MF_POPUP, UINT(file), "&File");
        AppendMenu(bar, MF_POPUP, UINT(edit), "&Edit");
        reactions()[WM_COMMAND] = [this](HWND, UINT, WPARAM w, LPARAM, LRESULT&) {
            commands.push_back(w);
            return true;
        };
        reactions()[WM_SYSCOMMAND] = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
            // The system uses the low four bits of the command itself, so they are masked off
            // before comparing. The two menu commands must reach DefWindowProc, which runs the
            // menu loop. Others are only recorded, so choosing Minimize leaves the window as it
            // was.
            if ((w & 0xFFF0) != SC_KEYMENU && (w & 0xFFF0) != SC_MOUSEMENU) {
                sysCommands.push_back(w);
                return true;
            }
            r = DefWindowProc(h, m, w, l);
            return true;
        };
        // This arrives once each time a menu loop starts on the bar, so the tests count the
        // entries to see how often it was entered.
        reactions()[WM_INITMENU] = [this](HWND, UINT, WPARAM w, LPARAM, LRESULT&) {
            initMenus.push_back(HMENU(w));
            return true;
        };
        startProgramTask("app", [this] {
            app = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, bar, 0,
                               nullptr);
        });
        ASSERT_TRUE(driver().runUntilIdle());
    }
    void TearDown() override {
        PostMessage(app, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        Menus::TearDown();
    }
    // The bar owns `file` and `edit`, and the window owns the bar once it is created with it.
    HMENU bar = 0, file = 0, edit = 0;
    HWND app = 0;
    std::vector<WPARAM> commands, sysCommands;
    std::vector<HMENU> initMenus;
};

TEST_F(BarMenus, AltAndArrowsWalkTheBar) {
    driver().pressKey(VK_MENU);  // Alt alone selects the first title
    EXPECT_EQ(initMenus, std::vector<HMENU>{bar});
    EXPECT_TRUE(openMenuWindows().empty()) << "nothing drops down yet";
    driver().pressKey(VK_RIGHT);  // Edit
    driver().pressKey(VK_DOWN);   // opens Edit, Undo selected
    ASSERT_EQ(openMenuWindows().size(), 1u);
    EXPECT_EQ(GetMenuState(edit, 0, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE));
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "user_menu_bar_open.png"));
    // Moving along the bar with a pop-up open opens the neighbouring one and selects its first
    // item.
    driver().pressKey(VK_LEFT);  // File, opened
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE));
    // From &New at position 0, two presses pass through the greyed &Print at 1 and stop on E&xit
    // at 2.
    driver().pressKey(VK_DOWN);
    driver().pressKey(VK_DOWN);
    driver().pressKey(VK_RETURN);  // Exit
    EXPECT_EQ(commands, std::vector<WPARAM>{103});
    EXPECT_TRUE(openMenuWindows().empty());
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, 0u) << "the bar is drawn plain again";
}

TEST_F(BarMenus, AltWithMnemonicsAndF10) {
    driver().pressKey('F', Alt);
    ASSERT_EQ(openMenuWindows().size(), 1u) << "Alt+F drops File down";
    driver().typeText("p");  // greyed: nothing happens
    EXPECT_TRUE(commands.empty());
    driver().typeText("n");
    EXPECT_EQ(commands, std::vector<WPARAM>{101});
    commands.clear();
    driver().pressKey(VK_F10);
    // The first letter is matched against the titles of the bar, because nothing has dropped down
    // yet. It opens Edit, and the next letter is matched against the items there.
    driver().typeText("e");  // Edit's title
    driver().typeText("w");
    EXPECT_EQ(commands, std::vector<WPARAM>{303});
    commands.clear();
    driver().pressKey(VK_F10);
    driver().pressKey(VK_ESCAPE);
    // If the loop were still running with File open, this key would choose &New and leave a
    // command behind.
    driver().pressKey('N');  // the loop is over: a plain key
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(openMenuWindows().empty());
}

TEST_F(BarMenus, MouseOnTheBarAndTheSystemMenu) {
    ASSERT_TRUE(clickMenuItem(driver(), bar, 1));
    ASSERT_EQ(openMenuWindows().size(), 1u);
    ASSERT_TRUE(clickMenuItem(driver(), edit, 4));
    EXPECT_EQ(commands, std::vector<WPARAM>{304});
    // Alt+Space opens the system menu; its commands come as WM_SYSCOMMAND.
    driver().pressKey(VK_SPACE, Alt);
    // This returns the menu that is on screen, so the checks below see the greying that was
    // applied when it opened.
    HMENU sys = GetSystemMenu(app, FALSE);
    ASSERT_EQ(openMenuWindows().size(), 1u);
    EXPECT_EQ(GetMenuItemID(sys, 0), UINT(SC_RESTORE));
    EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED))
        << "the window is not minimized";
    EXPECT_EQ(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    driver().typeText("r");  // greyed Restore: nothing
    EXPECT_TRUE(sysCommands.empty());
    // SysCommands receives the command, but the reaction does not pass it on, so the window is not
    // really minimized.
    driver().typeText("n");
    EXPECT_EQ(sysCommands, std::vector<WPARAM>{SC_MINIMIZE});
}

// The frame's menu answers the keyboard while an edit filling its client area has the focus, as in a
// text editor; the window and its edit belong to the application's task, not the test's.
TEST_F(BarMenus, KeyboardMenuFromAnEditChild) {
    HWND editor = 0;
    // The edit is created while the application handles a posted message, so it belongs to that
    // task. Created directly from the test body, it would belong to the test's task.
    reactions()[WM_USER] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT&) {
        RECT r;
        GetClientRect(h, &r);
        editor = CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, r.right, r.bottom, h,
                              HMENU(1), 0, nullptr);
        SetFocus(editor);
        return true;
    };
    PostMessage(app, WM_USER, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(editor);
    ASSERT_EQ(GetFocus(), editor);
    // This guards the setup: keyboard, focus and menu loop must work for a window of another task
    // than the one running the test.
    ASSERT_NE(GetWindowTask(app), GetCurrentTask());
    commands.clear();  // the edit's notifications

    driver().pressKey('F', Alt);
    ASSERT_EQ(openMenuWindows().size(), 1u) << "Alt+F drops the frame's File down";
    driver().typeText("n");
    EXPECT_EQ(commands, std::vector<WPARAM>{101});
    commands.clear();
    driver().pressKey(VK_F10);
    driver().typeText("e");
    driver().typeText("w");
    EXPECT_EQ(commands, std::vector<WPARAM>{303});
    commands.clear();
    driver().pressKey(VK_MENU);
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE)) << "Alt alone selects File";
    driver().pressKey(VK_ESCAPE);
    driver().pressKey(VK_ESCAPE);
    // One entry each for Alt+F, F10 and Alt alone. Alt+Space comes after this check and is not
    // counted.
    EXPECT_EQ(initMenus, (std::vector<HMENU>{bar, bar, bar}));
    driver().pressKey(VK_SPACE, Alt);
    ASSERT_EQ(openMenuWindows().size(), 1u) << "Alt+Space opens the frame's system menu";
    driver().typeText("n");
    EXPECT_EQ(sysCommands, std::vector<WPARAM>{SC_MINIMIZE});
    EXPECT_TRUE(openMenuWindows().empty());
    // The letters typed while a menu was open must go to the menu loop, although the edit had the
    // focus when it began.
    EXPECT_EQ(GetWindowTextLength(editor), 0) << "no mnemonic reached the edit as text";
}

// Alt released after a key the window kept to itself (as a combo box keeps Alt+Down) was not Alt alone.
TEST_F(BarMenus, AltReleasedAfterAKeptKeyOpensNothing) {
    // Returning true marks the message as handled. Only X is kept, in either case, so every other
    // key still gets its default treatment.
    const Reaction keep = [](HWND, UINT, WPARAM w, LPARAM, LRESULT&) { return w == 'X' || w == 'x'; };
    reactions()[WM_SYSKEYDOWN] = keep;
    // An Alt key press produces both a key message and a character message, so both are kept away
    // from the default handling.
    reactions()[WM_SYSCHAR] = keep;
    driver().pressKey('X', Alt);
    EXPECT_TRUE(initMenus.empty());
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, 0u);
    // This is the control case: with the same reactions installed, pressing and releasing Alt with
    // no key between still enters the bar.
    driver().pressKey(VK_MENU);
    EXPECT_EQ(initMenus, std::vector<HMENU>{bar}) << "Alt alone still opens the bar";
    driver().pressKey(VK_ESCAPE);
}

}  // namespace
}  // namespace orva::test
