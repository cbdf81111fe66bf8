// Dragging items out of "ORVA2DADLB" with the mouse: where a press counts, when the selection changes,
// when a drag begins, the cursor it shows, and what a drop, a cancelled drag and dropped files do.
#include <gtest/gtest.h>
#include <orva2.h>

#include <string>
#include <vector>

#include "controls_test.h"
#include "shell/drop.h"

namespace {

using Items = std::vector<std::string>;
using Selection = std::vector<int>;

constexpr int64_t kPastDoubleClick = 1000;
// The left list at the start of each test, with the indexes 0 to 4. Comparing with it again at the
// end shows that no item was taken, added or moved.
const Items kFruit = {"Apple", "Banana", "Cherry", "Damson", "Elder"};

// Each test starts with this filled left list and an empty right one. Most select items, press and
// move with startDrag(), look at dragInfo() and the cursor while the button is still down, and end
// with a release that drops or an Escape that cancels.
class Drag : public orva::test::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        makeLists(LBS_EXTENDEDSEL | LBS_NOTIFY, kFruit);
    }

    // Clicks item `index` of the left list, then Shift-clicks `through` when given; the next press is
    // past the double-click time.
    void select(int index, int through = -1) {
        // A plain click replaces the earlier selection, and the Shift-click extends it from there:
        // select(1, 3) leaves 1, 2 and 3 selected.
        driver().click(itemPoint(left(), index));
        if (through >= 0) {
            driver().keyDown(VK_SHIFT);
            driver().click(itemPoint(left(), through));
            driver().keyUp(VK_SHIFT);
        }
        ASSERT_TRUE(driver().advance(kPastDoubleClick));
    }

    // Presses on item `index` of the left list and moves far enough to drag, over `to`.
    void startDrag(int index, POINT to) {
        const POINT from = itemPoint(left(), index);
        driver().mouseDown(from);
        // The first move crosses the drag threshold, which is half a scroll arrow, so 30 pixels
        // are enough while the arrow is narrower than 60. The second move then carries a drag
        // already begun to its target.
        driver().moveMouse({SHORT(from.x + 30), from.y});
        driver().moveMouse(to);
    }

    POINT over(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        // Ten pixels above the lower edge, which in the host is below both lists, as they end at y
        // 170. In a child 20 pixels high with a one-pixel border the client height is 18 and the
        // point lies at y 8, still inside.
        return driver().screenPoint(window, r.right / 2, r.bottom - 10);
    }

    // The host covers x 60 to 420 and y 60 to 290, so this point is clear of it.
    POINT overDesktop() { return {600, 440}; }
};

TEST_F(Drag, APressBelowTheLastItemIsSwallowed) {
    select(1);
    RECT r{};
    GetClientRect(left(), &r);
    // Relies on the five items ending above the last four pixels of the list.
    driver().mouseDown(driver().screenPoint(left(), 20, r.bottom - 4));
    // A press on an item takes the capture; one that hits no item mustn't, or the move that
    // follows could begin a drag.
    EXPECT_EQ(GetCapture(), HWND(0));
    EXPECT_FALSE(dragInfo(left()).tracking);
    driver().moveMouse(overDesktop());
    driver().mouseUp(overDesktop());
    EXPECT_EQ(selectionOf(left()), Selection{1});
    EXPECT_FALSE(dragInfo(left()).dragging);
    EXPECT_EQ(itemsOf(left()), kFruit);
}

// If the press itself changed the selection, dragging several items would be impossible: the press
// that starts the drag would already have reduced them to one.
TEST_F(Drag, APressOnASelectedItemChangesTheSelectionOnlyAtTheRelease) {
    struct Case {
        const char* name;
        bool control;
        Selection after;
    };
    const Case cases[] = {
        {"plain click keeps only the item", false, {1}},
        {"Ctrl-click takes the item out", true, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the selection anew in each round, since the round before has changed it.
        select(1, 3);
        ASSERT_EQ(selectionOf(left()), (Selection{1, 2, 3}));
        if (c.control) driver().keyDown(VK_CONTROL);
        driver().mouseDown(itemPoint(left(), 1));
        EXPECT_EQ(selectionOf(left()), (Selection{1, 2, 3}));
        EXPECT_TRUE(dragInfo(left()).tracking);
        EXPECT_EQ(GetCapture(), left());
        driver().mouseUp(itemPoint(left(), 1));
        // Released after the mouse button, because the list must still see Ctrl held when it
        // handles the release.
        if (c.control) driver().keyUp(VK_CONTROL);
        EXPECT_EQ(selectionOf(left()), c.after);
        EXPECT_EQ(GetCapture(), HWND(0));
        EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, false);
    }
}

TEST_F(Drag, ADragBeginsOnePixelPastHalfTheScrollArrow) {
    struct Case {
        int dx, dy;
        bool drags;
    };
    // With an arrow 16 pixels wide the half is 8: a move by 8 isn't a drag yet, a move by 9 is.
    // The axes are judged separately, so a move by -8 and 8 together isn't one either.
    const int halfX = GetSystemMetrics(SM_CXVSCROLL) / 2, halfY = GetSystemMetrics(SM_CYVSCROLL) / 2;
    const Case cases[] = {
        {halfX, 0, false},    {halfX + 1, 0, true},    {-halfX, halfY, false},
        {0, halfY + 1, true}, {-(halfX + 1), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        select(2);
        const POINT from = itemPoint(left(), 2);
        driver().mouseDown(from);
        driver().moveMouse({SHORT(from.x + c.dx), SHORT(from.y + c.dy)});
        EXPECT_EQ(dragInfo(left()).dragging != 0, c.drags);
        // Pressed in the rounds without a drag too. In those with one it makes sure that the
        // release below drops nothing.
        driver().pressKey(VK_ESCAPE);
        driver().mouseUp({SHORT(from.x + c.dx), SHORT(from.y + c.dy)});
        EXPECT_EQ(itemsOf(left()), kFruit);
    }
}

// Over its own list a drag copies by default and Shift or Alt turns it into a move; over another
// target it moves by default and Ctrl turns it into a copy. The cursor name starts with FS for one
// item and FM for several.
TEST_F(Drag, TheCursorTellsCopyMoveOrNoDrop) {
    registerListTarget(right());
    struct Case {
        const char* name;
        // A last of -1 means a single item, as in select().
        int first, last;  // the items dragged
        BYTE key;         // held while over the target
        bool overRight;   // else over the source itself
        const char* cursor;
    };
    const Case cases[] = {
        {"source: copy", 1, -1, 0, false, "FSCOPY"},
        {"source: Shift moves", 1, -1, VK_SHIFT, false, "FSMOVE"},
        {"source: Alt moves", 1, -1, VK_MENU, false, "FSMOVE"},
        {"source: several copied", 1, 2, 0, false, "FMCOPY"},
        {"target: move", 1, -1, 0, true, "FSMOVE"},
        {"target: Ctrl copies", 1, -1, VK_CONTROL, true, "FSCOPY"},
        {"target: several moved", 0, 3, 0, true, "FMMOVE"},
        {"target: several, Ctrl copies", 0, 3, VK_CONTROL, true, "FMCOPY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.first, c.last);
        startDrag(c.first, c.overRight ? over(right()) : over(left()));
        // Pressed after the last mouse move, so the cursor checked below has to follow the key
        // alone.
        if (c.key) driver().keyDown(c.key);
        ASSERT_TRUE(dragInfo(left()).dragging);
        EXPECT_EQ(GetCursor(), libraryCursor(c.cursor));
        if (c.first == 1 && c.last < 0 && !c.key)
            saveScreenWithCursor(std::string("drag_") + (c.overRight ? "move" : "copy") + ".png");
        if (c.first == 0 && !c.key) saveScreenWithCursor("drag_several_moved.png");
        // Cancels before the key and the button are released, so the lists keep their items for
        // the next row.
        driver().pressKey(VK_ESCAPE);
        if (c.key) driver().keyUp(c.key);
        driver().mouseUp(over(left()));
    }
    // Over a window that is no target.
    select(1);
    startDrag(1, over(host()));
    EXPECT_EQ(GetCursor(), libraryCursor("FNULL"));
    EXPECT_FALSE(dragInfo(left()).accepted);
    saveScreenWithCursor("drag_nodrop.png");
    driver().pressKey(VK_ESCAPE);
    driver().mouseUp(over(left()));
    // Guards the comparison above: if the cursor couldn't be loaded, both sides might be null and
    // still be equal.
    EXPECT_NE(libraryCursor("FNULL"), HCURSOR(0));
}

LRESULT WINAPI refusingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ORVADAD_QUERYDROP) return 0;
    if (message == ORVADAD_DROP) {
        // A procedure that returns a value can't use ASSERT, so the failure is added to the
        // running test and the message is answered normally.
        ADD_FAILURE() << "a refusing target was dropped on";
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Drag, ARefusingTargetShowsNoDropAndGetsNothing) {
    WNDCLASS wc{};
    wc.lpfnWndProc = refusingProc;
    wc.lpszClassName = "RefusingTarget";
    RegisterClass(&wc);
    // Placed at y 175, below the right list, which ends at 170, so the mouse reaches this window
    // and not a list.
    const HWND refusing = CreateWindow("RefusingTarget", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 190, 175, 150,
                                       20, host(), 0, 0, nullptr);
    ASSERT_TRUE(refusing);
    ORVADADTARGET target{sizeof(ORVADADTARGET), 0, refusing, 0, 0, ORVADAD_DROP, ORVADAD_QUERYDROP};
    ASSERT_TRUE(ORVADADREGISTERTARGET(refusing, &target));
    select(1);
    startDrag(1, over(refusing));
    // A registered window under the mouse is noted as the target even when it refuses; it is the
    // accepted field that tells the two cases apart.
    const HWND under = dragInfo(left()).drop.target;
    EXPECT_EQ(under, refusing);
    const WORD formats = dragInfo(left()).drop.formatCount;
    EXPECT_EQ(formats, 1);
    EXPECT_FALSE(dragInfo(left()).accepted);
    EXPECT_EQ(GetCursor(), libraryCursor("FNULL"));
    driver().mouseUp(over(refusing));
    EXPECT_EQ(itemsOf(left()), kFruit);
    EXPECT_FALSE(dragInfo(left()).tracking);
}

TEST_F(Drag, EscapeCancelsTheDragAndNothingIsDropped) {
    registerListTarget(right());
    select(0, 1);
    startDrag(0, over(right()));
    // Makes sure that a release at this point would have dropped, so that the empty right list
    // below is the work of Escape.
    ASSERT_TRUE(dragInfo(left()).accepted);
    driver().pressKey(VK_ESCAPE);
    EXPECT_FALSE(dragInfo(left()).tracking);
    EXPECT_EQ(GetCapture(), HWND(0));
    // After the cancel the drag holds no data any more.
    const LPVOID data = dragInfo(left()).drop.data;
    EXPECT_EQ(data, nullptr);
    // The button is still down after Escape; its release over a willing target must no longer
    // count as a drop.
    driver().mouseUp(over(right()));
    EXPECT_TRUE(itemsOf(right()).empty());
    EXPECT_EQ(itemsOf(left()), kFruit);
}

TEST_F(Drag, ADropCopiesOrMovesTheSelectedTexts) {
    registerListTarget(right());
    // Ctrl copies.
    select(1, 2);
    startDrag(1, over(right()));
    driver().keyDown(VK_CONTROL);
    // Released while Ctrl is still down. Letting go of the key first would turn the copy into a
    // move, the default over another list.
    driver().mouseUp(over(right()));
    driver().keyUp(VK_CONTROL);
    EXPECT_EQ(itemsOf(right()), (Items{"Banana", "Cherry"}));
    EXPECT_EQ(itemsOf(left()), kFruit);
    // The default onto another list box moves.
    select(4);
    startDrag(4, over(right()));
    driver().mouseUp(over(right()));
    EXPECT_EQ(itemsOf(right()), (Items{"Banana", "Cherry", "Elder"}));
    EXPECT_EQ(itemsOf(left()), (Items{"Apple", "Banana", "Cherry", "Damson"}));
}

// No target is registered here. The source accepts the drop for the desktop itself, as a move: the
// item is taken out of its place and added at the end, so Apple goes from first to last.
TEST_F(Drag, OntoTheDesktopTheSourceTakesItsOwnItems) {
    select(0);
    startDrag(0, overDesktop());
    const HWND target = dragInfo(left()).drop.target;
    EXPECT_EQ(target, GetDesktopWindow());
    EXPECT_TRUE(dragInfo(left()).accepted);
    EXPECT_EQ(GetCursor(), libraryCursor("FSMOVE"));
    saveScreenWithCursor("drag_desktop.png");
    driver().mouseUp(overDesktop());
    EXPECT_EQ(itemsOf(left()), (Items{"Banana", "Cherry", "Damson", "Elder", "Apple"}));
}

TEST_F(Drag, ASingleSelectionListBoxIsNeverMultiple) {
    // From here on right() names a destroyed window, so the test works with its own handle.
    DestroyWindow(right());  // the single-selection list takes its place
    const HWND single = CreateWindow("ORVA2DADLB", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 190,
                                     10, 150, 160, host(), 0, 0, nullptr);
    ASSERT_TRUE(single);
    for (const std::string& item : kFruit)
        SendMessage(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    driver().click(itemPoint(single, 2));
    driver().keyDown(VK_SHIFT);
    // With single selection Shift extends nothing: the click just moves the selection from item 2
    // to item 4.
    driver().click(itemPoint(single, 4));
    driver().keyUp(VK_SHIFT);
    ASSERT_TRUE(driver().advance(kPastDoubleClick));
    EXPECT_EQ(SendMessage(single, ORVADAD_QUERYMULTIPLE, 0, 0), 0);
    const POINT from = itemPoint(single, 4);
    driver().mouseDown(from);
    // Straight down by 40 pixels, more than half the arrow's height, so this drag begins by the
    // vertical distance alone.
    driver().moveMouse({SHORT(from.x), SHORT(from.y + 40)});
    EXPECT_TRUE(dragInfo(single).dragging);
    EXPECT_FALSE(dragInfo(single).drop.multiple);
    EXPECT_EQ(GetCursor(), libraryCursor("FSCOPY"));
    driver().pressKey(VK_ESCAPE);
    driver().mouseUp(from);
    // The extended list with two items selected is.
    select(0, 1);
    // The counterpart of the 0 above: the same question to a list with LBS_EXTENDEDSEL and two
    // selected items gives 1.
    EXPECT_EQ(SendMessage(left(), ORVADAD_QUERYMULTIPLE, 0, 0), 1);
}

TEST_F(Drag, DroppedFilesAreAppended) {
    // Dropped files come by the shell's own way, so the list has to accept files but needn't be
    // registered as a drop target.
    DragAcceptFiles(right(), TRUE);
    ASSERT_TRUE(orva::shell::dropFiles(right(), {"C:\\AUTOEXEC.BAT", "C:\\WINDOWS\\WIN.INI"}, {5, 5}, false));
    // The paths appear in the list only after the waiting messages have been handled.
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(itemsOf(right()), (Items{"C:\\AUTOEXEC.BAT", "C:\\WINDOWS\\WIN.INI"}));
}

// The address 0x1234 isn't null, so a mere null check wouldn't catch it: the list box must find
// out that it can't use the memory before it reads or writes there, and answer 0.
TEST_F(Drag, UnusablePointersInTheProtocolAreRefused) {
    EXPECT_EQ(SendMessage(left(), ORVADAD_GETDRAGINFO, 0, 0x1234), 0);
    EXPECT_EQ(SendMessage(left(), ORVADAD_QUERYDROP, 0, 0x1234), 0);
    EXPECT_EQ(SendMessage(left(), ORVADAD_DROP, 0, 0x1234), 0);
    EXPECT_EQ(SendMessage(left(), ORVADAD_RENDERDATA, ORVADAD_FORMAT_STRINGS, 0x1234), 0);
    EXPECT_EQ(SendMessage(left(), ORVADAD_GETFORMATS, 16, 0x1234), 0);
    // This time the pointer is usable, so the 0 that follows is the refusal of the format number.
    LPVOID data = reinterpret_cast<LPVOID>(1);
    EXPECT_EQ(SendMessage(left(), ORVADAD_RENDERDATA, 7, reinterpret_cast<LPARAM>(&data)), 0);
    // The list is 160 pixels high, so y 500 is far below it and the answer is -1, no item.
    EXPECT_EQ(SendMessage(left(), ORVADAD_HITTEST, 0, MAKELPARAM(5, 500)), -1);
}

}  // namespace
