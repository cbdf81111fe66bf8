// Windows and classes: creation and destruction order, failure paths, class lookup, extra bytes,
// subclassing, the tree, properties and text.
#include <gtest/gtest.h>

#include <set>

#include "user_test_util.h"

namespace orva::test {
namespace {

using Windows = UserTest;

// Filters a message list without reordering it: the result follows the order of the log, whatever
// the order of the second list, and repeated messages stay repeated.
std::vector<UINT> only(const std::vector<UINT>& all, const std::vector<UINT>& keep) {
    std::vector<UINT> out;
    for (UINT m : all) {
        if (std::find(keep.begin(), keep.end(), m) != keep.end()) out.push_back(m);
    }
    return out;
}

TEST_F(Windows, OverlappedWindowIsCreatedInTheWin31Order) {
    HWND w = overlapped("One", 10, 10, 200, 150);
    ASSERT_TRUE(IsWindow(w));
    // The filter drops messages this test does not care about. It names WM_SIZE and WM_MOVE before
    // WM_SHOWWINDOW, yet the result has them after it, because the log decides the order.
    const std::vector<UINT> order =
        only(driver().messageNumbers(w),
             {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
    // An overlapped window hears its size and place at its first show.
    const std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                     WM_SHOWWINDOW,    WM_SIZE,     WM_MOVE};
    EXPECT_EQ(order, expected) << driver().logText(w);
    char title[16];
    EXPECT_EQ(GetWindowText(w, title, sizeof title), 3);
    EXPECT_STREQ(title, "One");
}

TEST_F(Windows, ChildGetsNoMinMaxInfoAndItsParentIsNotified) {
    HWND parent = overlapped("Parent", 0, 0, 300, 200);
    // The parent's own creation is in the log by now; clearing it leaves what the child causes.
    driver().clearLog();
    HWND c = child(parent, 7, 5, 5, 50, 20);
    const std::vector<UINT> first = driver().messageNumbers(c);
    ASSERT_FALSE(first.empty());
    // An overlapped window hears WM_GETMINMAXINFO before this message; for a child it must be the
    // very first.
    EXPECT_EQ(first.front(), UINT(WM_NCCREATE));
    std::vector<user::LoggedMessage> notes;
    for (const auto& m : driver().messagesOf(parent)) {
        if (m.message == WM_PARENTNOTIFY) notes.push_back(m);
    }
    ASSERT_EQ(notes.size(), 1u) << driver().logText(parent);
    EXPECT_EQ(notes[0].message, UINT(WM_PARENTNOTIFY));
    // The notice carries the event in wParam, and in lParam the child's handle in the low word and
    // its id, 7, in the high word.
    EXPECT_EQ(notes[0].wParam, WM_CREATE);
    EXPECT_EQ(LOWORD(notes[0].lParam), c.value);
    EXPECT_EQ(HIWORD(notes[0].lParam), 7);
}

TEST_F(Windows, RefusedCreationLeavesNoWindow) {
    struct Case {
        UINT refusing;
        LRESULT answer;
        std::vector<UINT> endMessages;  // what the failed window still hears about its end
    };
    // The two messages refuse with different values, 0 and -1. A window refused at WM_NCCREATE has
    // not been through WM_CREATE, so it hears no WM_DESTROY, just the final WM_NCDESTROY.
    const Case cases[] = {
        {WM_NCCREATE, 0, {WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        // The reaction of the previous round must go: it would refuse WM_NCCREATE again before
        // WM_CREATE could be reached, and it refers to locals of a round that is over.
        reactions().clear();
        HWND seen = 0;
        reactions()[c.refusing] = [&](HWND h, UINT, WPARAM, LPARAM, LRESULT& r) {
            // CreateWindow returns no handle on failure, so the procedure is the one place where
            // the test can learn which window was refused.
            seen = h;
            r = c.answer;
            return true;
        };
        driver().clearLog();
        EXPECT_EQ(overlapped("Refused", 0, 0, 100, 100), HWND()) << user::messageName(c.refusing);
        ASSERT_NE(seen, HWND());
        EXPECT_FALSE(IsWindow(seen));
        // WM_SHOWWINDOW passes the filter though no case expects it, so a refused window that was
        // shown after all would fail here.
        EXPECT_EQ(only(driver().messageNumbers(seen), {WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW}),
                  [&] {
                      std::vector<UINT> v = c.endMessages;
                      // The filter lets WM_CREATE through, and in the second case the window does
                      // receive it before refusing. The expected list there becomes WM_CREATE,
                      // WM_DESTROY, WM_NCDESTROY.
                      if (c.refusing == WM_CREATE) v.insert(v.begin(), WM_CREATE);
                      return v;
                  }())
            << driver().logText(seen);
    }
}

TEST_F(Windows, DestructionSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND top = overlapped("Top", 0, 0, 300, 200);
    HWND mid = child(top, 1, 0, 0, 100, 100);
    HWND leaf = child(mid, 2, 0, 0, 50, 50);
    driver().clearLog();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> seen;
    // The log of the whole session is needed here, since the order between different windows is
    // what counts and a list for one window would lose it.
    for (const auto& m : user::messageLog()) {
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) seen.emplace_back(m.hwnd, m.message);
    }
    const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},   {mid, WM_DESTROY},
                                                      {leaf, WM_DESTROY},  {leaf, WM_NCDESTROY},
                                                      {mid, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    for (HWND h : {top, mid, leaf})
        EXPECT_FALSE(IsWindow(h));
    // The handle is dead by now, and destroying it again has to fail and do no more.
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(Windows, OwnedWindowsGoBeforeTheirOwner) {
    HWND owner = overlapped("Owner", 0, 0, 300, 200);
    // For a window without WS_CHILD the parent argument names an owner. The popup is thus not
    // inside the other window, but it still goes when its owner goes.
    HWND popup = CreateWindow("Plain", "Popup", WS_POPUP | WS_CAPTION, 20, 20, 100, 80, owner, 0, 0, nullptr);
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetParent(popup), owner);  // a top-level window's parent is its owner
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    driver().clearLog();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
    std::vector<HWND> destroyed;
    for (const auto& m : user::messageLog()) {
        if (m.message == WM_DESTROY) destroyed.push_back(m.hwnd);
    }
    EXPECT_EQ(destroyed, (std::vector<HWND>{popup, owner}));
}

TEST_F(Windows, HandlesAreNotReusedSoonAfterDestruction) {
    std::set<WORD> used;
    for (int i = 0; i < 200; ++i) {
        HWND h = CreateWindow("Plain", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_TRUE(h);
        // The insertion fails if the number was handed out earlier. With quick reuse, a program
        // still holding a dead handle would reach some unrelated new window.
        EXPECT_TRUE(used.insert(h.value).second) << "handle " << h.value << " came back";
        DestroyWindow(h);
        EXPECT_FALSE(IsWindow(h));
    }
    EXPECT_FALSE(IsWindow(HWND(0x7777)));
    EXPECT_FALSE(IsWindow(0));
}

// This procedure and the next do the same work; what matters is that they are two functions, so
// the pointer a lookup returns tells which class was found.
LRESULT CALLBACK localProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}
LRESULT CALLBACK globalProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

TEST_F(Windows, ClassLookupIsLocalThenGlobalThenSystemWithoutCase) {
    const HINSTANCE mine = 0x2000, other = 0x3000;
    WNDCLASS wc{};
    wc.lpfnWndProc = globalProc;
    wc.style = CS_GLOBALCLASS;
    wc.hInstance = other;
    wc.cbWndExtra = 6;
    wc.lpszClassName = "Shared";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a second global class of that name";
    // The same structure is reused for a local class. Its name differs from the global one in case
    // alone, and both may exist side by side.
    wc.style = 0;
    wc.lpfnWndProc = localProc;
    wc.hInstance = mine;
    wc.lpszClassName = "SHARED";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0) << "a second local class for the same instance";

    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(mine, "shared", &info));
    // The unary plus gives the macro a copied value, where the bare field would be bound by
    // reference.
    EXPECT_EQ(+info.lpfnWndProc, localProc);
    // With instance 0 no local class fits, so the search goes on to the global one, recognised by
    // its procedure and its 6 extra bytes.
    ASSERT_TRUE(GetClassInfo(0, "sHaReD", &info));
    EXPECT_EQ(+info.lpfnWndProc, globalProc);
    EXPECT_EQ(+info.cbWndExtra, 6);
    ASSERT_TRUE(GetClassInfo(0x4000, "Shared", &info));
    EXPECT_EQ(+info.lpfnWndProc, globalProc) << "another instance sees only the global class";
    EXPECT_TRUE(GetClassInfo(0, "#32769", &info)) << "the desktop's system class";
    EXPECT_FALSE(GetClassInfo(0, "NoSuchClass", &info));

    HWND w = CreateWindow("shared", "", WS_POPUP, 0, 0, 10, 10, 0, 0, mine, nullptr);
    ASSERT_TRUE(w);
    // Both classes fit the name here; the window gets the local one because it is created for the
    // instance that registered it.
    EXPECT_EQ(GetWindowProc(w), localProc);
    EXPECT_FALSE(UnregisterClass("Shared", mine)) << "refused while a window of the class exists";
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("Shared", mine));
    EXPECT_FALSE(UnregisterClass("Shared", mine));
    ASSERT_TRUE(GetClassInfo(mine, "Shared", &info));
    EXPECT_EQ(+info.lpfnWndProc, globalProc) << "with the local class gone the global one answers";
}

TEST_F(Windows, ExtraBytesStayInsideTheWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = localProc;
    // The extra bytes are laid out as a 32-bit value at offset 0 and a pointer at offset 4, so
    // their size follows the pointer size of the build.
    wc.cbWndExtra = 4 + int16_t(sizeof(void*));
    wc.cbClsExtra = 4;
    wc.hInstance = 0x1234;
    wc.lpszClassName = "Extra";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindow("Extra", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0x1234, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(GetWindowLong(w, 0), 0) << "extra bytes start zeroed";
    EXPECT_EQ(SetWindowWord(w, 2, 0xBEEF), 0);
    EXPECT_EQ(GetWindowWord(w, 2), 0xBEEF);
    // The word went to offset 2, which is the upper half of the 32-bit value at offset 0, as the
    // low word comes first.
    EXPECT_EQ(GetWindowLong(w, 0), LONG(0xBEEF0000));
    int marker = 0;
    EXPECT_EQ(SetWindowPtr(w, 4, &marker), nullptr);
    EXPECT_EQ(GetWindowPtr(w, 4), &marker);
    // Reads and writes past the end do nothing and give 0.
    const int end = 4 + int(sizeof(void*));
    // An access must fit completely, not just begin inside. With 8-byte pointers the end is 12: a
    // word at 11 would need byte 12, a 32-bit value at 10 would need bytes 12 and 13, and a
    // pointer at 5 would need byte 12.
    EXPECT_EQ(SetWindowWord(w, end - 1, 1), 0);
    EXPECT_EQ(GetWindowWord(w, end - 1), 0);
    EXPECT_EQ(SetWindowLong(w, end - 2, 1), 0);
    EXPECT_EQ(GetWindowPtr(w, 5), nullptr);
    // Negative offsets name fixed slots such as GWW_HINSTANCE; one that names no slot reads as 0.
    EXPECT_EQ(GetWindowWord(w, -100), 0);
    EXPECT_EQ(GetWindowWord(w, GWW_HINSTANCE), 0x1234);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & LONG(WS_POPUP), LONG(WS_POPUP));
    EXPECT_EQ(SetClassWord(w, 2, 0x55AA), 0);
    EXPECT_EQ(GetClassWord(w, 2), 0x55AA);
    // The class has 4 extra bytes, 0 to 3, so a word at 3 would reach one byte too far.
    EXPECT_EQ(GetClassWord(w, 3), 0) << "past the class bytes";
    EXPECT_EQ(GetClassWord(w, GCW_CBWNDEXTRA), 4 + sizeof(void*));
}

// The replacing procedure needs the old one to pass messages on to, and its signature leaves no
// room for it, hence a global.
WNDPROC previousProc = nullptr;
int subclassCalls = 0;
LRESULT CALLBACK subclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Answered before the counter and without the old procedure, so the 77 can come from nowhere
    // else.
    if (m == WM_USER + 1) return 77;
    ++subclassCalls;
    return CallWindowProc(previousProc, h, m, w, l);
}

TEST_F(Windows, SubclassingThroughTheProcedureSlot) {
    HWND w = overlapped("Sub", 0, 0, 100, 100);
    subclassCalls = 0;
    // The swap returns the procedure it replaced. It has to be stored before the next message
    // arrives, because subclassProc forwards through it.
    previousProc =
        reinterpret_cast<WNDPROC>(SetWindowPtr(w, GWL_WNDPROC, reinterpret_cast<void*>(subclassProc)));
    EXPECT_EQ(previousProc, plainProc);
    EXPECT_EQ(GetWindowProc(w), subclassProc);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 77);
    SetWindowText(w, "Renamed");
    // Setting the text sends at least one message through the new procedure; how many in all is
    // left open.
    EXPECT_GE(subclassCalls, 1);
    char text[16];
    GetWindowText(w, text, sizeof text);
    EXPECT_STREQ(text, "Renamed") << "the old procedure still does the work";
    // The procedure slot holds a full pointer, so the call is refused with 0 and the subclass
    // stays in place, as the next check shows.
    EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0), 0) << "a 32-bit value cannot replace a procedure";
    EXPECT_EQ(GetWindowProc(w), subclassProc);
}

TEST_F(Windows, TreeAndZOrder) {
    HWND a = overlapped("A", 0, 0, 100, 100);
    HWND b = overlapped("B", 10, 10, 100, 100);
    // The newest top-level window is on top; children keep their creation order.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    HWND c1 = child(a, 1, 0, 0, 10, 10), c2 = child(a, 2, 0, 0, 10, 10), c3 = child(a, 3, 0, 0, 10, 10);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c3);
    // The last sibling has no next one; the walk ends in a null handle and does not wrap round to
    // the first.
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), HWND());
    EXPECT_EQ(GetWindow(c3, GW_HWNDFIRST), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDLAST), c3);
    EXPECT_EQ(GetWindow(c2, GW_HWNDPREV), c1);
    EXPECT_EQ(GetParent(c2), a);
    EXPECT_EQ(GetParent(a), HWND()) << "no owner";
    EXPECT_TRUE(IsChild(a, c2));
    EXPECT_FALSE(IsChild(b, c2));
    EXPECT_EQ(GetDlgItem(a, 3), c3);
    EXPECT_EQ(GetDlgCtrlID(c2), 2);

    std::vector<HWND> seen;
    // A lambda used as a callback cannot capture, so the list travels through the LPARAM argument.
    EnumChildWindows(
        a,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            // After the first child the size is 1 and the walk goes on; after the second it is 2,
            // the answer is false, and the third child is never visited.
            return reinterpret_cast<std::vector<HWND>*>(p)->size() < 2;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{c1, c2})) << "enumeration stops when the callback says so";
    EXPECT_EQ(FindWindow("PLAIN", "a"), a);
    // With no title given any window of the class fits, and the search begins at the top, so it
    // finds the newer window. Class names and titles are both matched without case.
    EXPECT_EQ(FindWindow("plain", nullptr), b);
    EXPECT_EQ(FindWindow(nullptr, "B"), b);
    EXPECT_EQ(FindWindow("Plain", "C"), HWND());
}

TEST_F(Windows, PropertiesByNameAndAtom) {
    HWND w = overlapped("Props", 0, 0, 100, 100);
    EXPECT_TRUE(SetProp(w, "Data", HANDLE(0x1111)));
    // A property may be keyed by a number in place of a name. It lives beside the named one, and
    // neither disturbs the other.
    EXPECT_TRUE(SetProp(w, MAKEINTATOM(0x9000), HANDLE(0x2222)));
    EXPECT_EQ(GetProp(w, "DATA"), HANDLE(0x1111));
    EXPECT_EQ(GetProp(w, MAKEINTATOM(0x9000)), HANDLE(0x2222));
    EXPECT_TRUE(SetProp(w, "data", HANDLE(0x3333)));
    EXPECT_EQ(GetProp(w, "Data"), HANDLE(0x3333)) << "setting again replaces";
    EXPECT_EQ(RemoveProp(w, "Data"), HANDLE(0x3333));
    EXPECT_EQ(GetProp(w, "Data"), HANDLE());
    // Removing hands the stored value back once; a second removal finds nothing and gives a null
    // handle, as does a window that does not exist.
    EXPECT_EQ(RemoveProp(w, "Data"), HANDLE());
    EXPECT_EQ(GetProp(HWND(0x7777), "Data"), HANDLE());
}

TEST_F(Windows, WindowTextIsCutToTheBuffer) {
    HWND w = overlapped("A long caption", 0, 0, 100, 100);
    // The buffer starts without a zero in it, so a missing terminator could not go unnoticed.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    // Of the 5 bytes one is kept for the terminator, leaving 4 characters. The length call reports
    // the uncut 14, and a buffer of size 0 receives nothing.
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 4);
    EXPECT_STREQ(small, "A lo");
    EXPECT_EQ(GetWindowTextLength(w), 14);
    EXPECT_EQ(GetWindowText(w, small, 0), 0);
}

TEST_F(Windows, WindowsAndClassesAreAccountedInUsersHeap) {
    const DWORD before = kernel::systemHeapFreeBytes(kernel::SystemHeap::User);
    HWND w = overlapped("Heap", 0, 0, 100, 100);
    EXPECT_LT(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
    DestroyWindow(w);
    // The free space must return to exactly its old value: whatever creating the window took from
    // the heap has to be given back when it is destroyed.
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), before);
}

TEST_F(Windows, RegisterClassCanBeMadeToFailByName) {
    user::failRegisterClass("Doomed");
    WNDCLASS wc{};
    wc.lpfnWndProc = localProc;
    // The name was set as "Doomed" and is tried in capitals, so the refusal must ignore case just
    // as class lookup does.
    wc.lpszClassName = "DOOMED";
    EXPECT_EQ(RegisterClass(&wc), 0);
    wc.lpszClassName = "Spared";
    EXPECT_NE(RegisterClass(&wc), 0);
    user::failRegisterClass("");
    wc.lpszClassName = "Doomed";
    // The name that was refused now registers, so the earlier failure came from the setting and
    // left no half-registered class behind.
    EXPECT_NE(RegisterClass(&wc), 0);
}

}  // namespace
}  // namespace orva::test
