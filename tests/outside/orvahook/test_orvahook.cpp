/*
 * Runs the hook library's exported functions on a test desktop whose input, clock and message loop
 * are stepped by the driver. The callbacks and the watcher window's procedure write what they
 * receive into one global record, which the fixture clears before each test. A test registers a
 * callback, window, key or timer, drives input, messages or time, then checks that record or the
 * driver's message log. Deferred work shows up only after messages have been dispatched, and keys
 * go to the focused window, so the tests set the focus and run the session until idle where that
 * matters.
 */
#include <orvahook.h>
#include <orvaomem.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"

namespace {

using orva::test::Alt;
using orva::test::Control;

// What the hook library's callbacks saw, reset for each test.
struct Seen {
    // The section is kept as a bare pointer, since the tests also pass addresses that must not be
    // read.
    std::vector<std::pair<HWND, LPCSTR>> winIni;
    std::vector<std::string> winIniSections;  // the readable ones
    std::vector<std::pair<DWORD, DWORD>> hotKeys;
    std::vector<std::pair<DWORD, DWORD>> calls;
    std::vector<ORVAHOOKNOTIFY> notifications;
    std::vector<UINT> timerCallbacks;
    // True only while deferringHotKey is on the stack. recordCall looks at it and sets the next
    // flag if it was run from inside the hot key callback.
    bool inHotKey = false;
    bool callRanInHotKey = false;
    HWND destroyOnNotify = 0;  // a window the watcher destroys when it is notified
};
Seen g_seen;

void WINAPI recordWinIni(HWND window, LPCSTR section) {
    g_seen.winIni.emplace_back(window, section);
    // The text is copied only if the pointer can be read; null, the dead page and other bad
    // addresses leave just their entry in winIni.
    if (OMEMISUSABLEPOINTER(section)) g_seen.winIniSections.emplace_back(section);
}
// Does nothing; it serves as a second callback distinct from recordWinIni.
void WINAPI otherWinIni(HWND, LPCSTR) {}

void WINAPI recordHotKey(DWORD key, DWORD data) {
    g_seen.hotKeys.emplace_back(key, data);
}

void WINAPI recordCall(DWORD a, DWORD b) {
    g_seen.calls.emplace_back(a, b);
    if (g_seen.inHotKey) g_seen.callRanInHotKey = true;
}

// A hot key that defers its work, the way a launch menu starts an item.
void WINAPI deferringHotKey(DWORD key, DWORD data) {
    // The flag has to be raised before the call is handed over: if the library ran recordCall at
    // once instead of deferring it, recordCall would find the flag set.
    g_seen.inHotKey = true;
    g_seen.hotKeys.emplace_back(key, data);
    ORVATASKWINDOWCALL(0, recordCall, data, 0);
    g_seen.inHotKey = false;
}

// Run as a deferred call in another task, this ends that task's message loop, because
// PostQuitMessage acts on the task that calls it.
void WINAPI quitCall(DWORD, DWORD) {
    PostQuitMessage(0);
}

void CALLBACK recordTimer(HWND, UINT, UINT id, DWORD) {
    g_seen.timerCallbacks.push_back(id);
}

// Window procedure of every window the fixture creates. It copies the notification record while
// the message is being handled, so the tests can look at it afterwards without relying on the
// sender's memory.
LRESULT CALLBACK watcherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ORVATLM_HOOKNOTIFY) {
        g_seen.notifications.push_back(*reinterpret_cast<const ORVAHOOKNOTIFY*>(lParam));
        // The handle is cleared before the window is destroyed, so a notification that arrives
        // during the destruction does not try to destroy it again.
        if (const HWND victim = std::exchange(g_seen.destroyOnNotify, HWND())) DestroyWindow(victim);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Fixture for the library's tests. After the desktop is set up it clears the global record and
// registers the one window class that the helpers below use.
class Hook : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        g_seen = Seen{};
        WNDCLASS wc{};
        wc.lpfnWndProc = watcherProc;
        wc.lpszClassName = "HookTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    // Visible unless the caller passes 0 for the extra style. Tests that watch WM_SHOWWINDOW pass
    // 0, so that the later ShowWindow is a real change.
    HWND topLevel(const char* title = "top", DWORD extra = WS_VISIBLE) {
        return CreateWindow("HookTestWindow", title, WS_OVERLAPPEDWINDOW | extra, 10, 10, 200, 150, 0, 0, 0,
                            nullptr);
    }
    // A window with no menu of any kind: Alt pressed and released alone (its key swallowed by a hot key)
    // opens nothing.
    HWND plainPopup() {
        return CreateWindow("HookTestWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0, nullptr);
    }
    // For a child window the menu argument is its control id, here 1.
    HWND child(HWND parent) {
        return CreateWindow("HookTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, HMENU(1), 0,
                            nullptr);
    }
    // Starts a DOS program: the task runs the DOS window module, whose window is titled "EDIT".
    HWND startDosWindow() {
        // Both files must be on the drive before WinExec. The window appears only once the new
        // task has run, hence the wait for idle before the search; callers check the result for 0.
        writeDriveFile("WINDOWS\\SYSTEM\\WINOA386.MOD", "MZ");
        writeDriveFile("DOS\\EDIT.COM", "program");
        EXPECT_GT(WinExec("C:\\DOS\\EDIT.COM", SW_SHOWNORMAL), 32u);
        EXPECT_TRUE(driver().runUntilIdle());
        return FindWindow("tty", "EDIT");
    }
    std::vector<UINT> keyDownsOf(HWND hwnd) { return driver().messageNumbers(hwnd, {WM_KEYDOWN}); }
};

// An address no read may go through: a page with no access.
struct DeadPage {
    // The page is mapped but neither readable nor writable. Its address is therefore not null and
    // belongs to nothing else, yet a read through it would fault.
    DeadPage() : page(mmap(nullptr, size_t(getpagesize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    ~DeadPage() { munmap(page, size_t(getpagesize())); }
    void* page;
};

TEST_F(Hook, OrdinalTableHoldsEveryImportedOrdinalOnceInOrder) {
    // The ordinals callers import by number, each with the function it must lead to. A number that
    // moved would send such a caller to another function.
    const std::map<WORD, std::string> imported = {
        {2, "ORVAHOOKCLIENTREGISTER"},
        {3, "ORVAHOOKCLIENTRELEASE"},
        {6, "ORVAWININICHANGEADDCALLBACK"},
        {7, "ORVAWININICHANGEREMOVECALLBACK"},
        {8, "ORVAWININICHANGEADDWINDOW"},
        {9, "ORVAWININICHANGEREMOVEWINDOW"},
        {11, "ORVATASKWINDOWCALL"},
        {15, "ORVAKILLTIMER"},
        {16, "ORVASETTIMER"},
        {17, "ORVATASKCREATELIST"},
        {18, "ORVATASKDESTROYLIST"},
        {19, "ORVATASKCREATEINSTANCE"},
        {20, "ORVATASKDESTROYINSTANCE"},
        {21, "ORVATASKACCESSINSTANCE"},
        {22, "ORVATASKGETCOUNT"},
        {25, "ORVAJOURNALGETINACTIVESECONDS"},
        {27, "ORVAJOURNALHOOKSTART"},
        {28, "ORVAJOURNALHOOKSTOP"},
        {32, "ORVAHOTKEYADDCALLBACK"},
        {34, "ORVAHOTKEYDELETECALLBACKALL"},
        {35, "ORVAHOOKMESSAGEADD"},
        {36, "ORVAHOOKMESSAGEDELETE"},
        {38, "ORVAKWGETINFO"},
        {44, "ORVAKWGETACTIVITYTICKCOUNT"},
        {51, "ORVAKWRESETACTIVITYTICKCOUNT"},
    };
    std::map<WORD, std::string> found;
    std::set<std::string> names;
    // An entry with ordinal 0 ends the table. Starting from 0 and asking for a strictly greater
    // ordinal each time proves in one check that the table is sorted and has no duplicate.
    WORD previous = 0;
    for (const HookOrdinalEntry* e = HookOrdinalTable(); e->ordinal != 0; ++e) {
        EXPECT_GT(e->ordinal, previous) << e->name;
        previous = e->ordinal;
        EXPECT_NE(e->function, nullptr) << e->name;
        EXPECT_TRUE(names.insert(e->name).second) << e->name << " twice";
        found[e->ordinal] = e->name;
    }
    // Looking up a missing ordinal in the map adds an empty name, so a gap in the table fails the
    // comparison as a wrong name does.
    for (const auto& [ordinal, name] : imported)
        EXPECT_EQ(found[ordinal], name) << "ordinal " << ordinal;
    // Every export of the library is reachable by ordinal.
    for (const char* name :
         {"ORVAWININICHANGE",         "ORVAJOURNALGETLASTACTIVITY", "ORVAHOTKEYADD",
          "ORVAHOTKEYDELETE",         "ORVAHOTKEYDELETEALL",        "ORVAHOTKEYDELETECALLBACK",
          "ORVAHOOKMESSAGEDELETEALL", "ORVAKWREGISTERHOTKEY",       "ORVAKWGETHOTKEYHITCOUNT",
          "ORVAKWGETHOTKEYINFO",      "ORVAKWUNREGISTERHOTKEY",     "ORVAKWRESETHOTKEYHITCOUNT",
          "ORVAKWENABLECAD",          "ORVAKWENABLEMOUSETRACKING",  "ORVAKWGETLASTERROR",
          "ORVAKWGETCADHOTKEY",       "ORVAKWRESETLASTERROR",       "ORVATASKGETFIRST",
          "ORVATASKGETNEXT",          "ORVATASKWINDOWHANDLE",       "ORVATASKWINDOWGETCOUNT",
          "ORVATASKWINDOWGETFIRST",   "ORVATASKWINDOWGETNEXT"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(Hook, ClientsRegisterAndReleaseInBalance) {
    EXPECT_EQ(HookTestClientCount(), 0);
    // Each registration counts, even from the same task, so two of them need two releases.
    EXPECT_TRUE(ORVAHOOKCLIENTREGISTER());
    EXPECT_TRUE(ORVAHOOKCLIENTREGISTER());
    EXPECT_EQ(HookTestClientCount(), 2);
    ORVAHOOKCLIENTRELEASE();
    ORVAHOOKCLIENTRELEASE();
    ORVAHOOKCLIENTRELEASE();  // one too many does no harm
    EXPECT_EQ(HookTestClientCount(), 0);
}

TEST_F(Hook, WinIniCallbacksAreRegisteredOnceAndGetTheSectionPointerAsGiven) {
    const HWND window = topLevel();
    // Adding the same callback again succeeds without a second entry: each change below reaches
    // recordWinIni once, and one removal is enough to silence it.
    ASSERT_TRUE(ORVAWININICHANGEADDCALLBACK(recordWinIni));
    ASSERT_TRUE(ORVAWININICHANGEADDCALLBACK(recordWinIni));
    ASSERT_TRUE(ORVAWININICHANGEADDCALLBACK(otherWinIni));
    DeadPage dead;
    // A readable string, null, a page without access and the address 1. The library has to hand
    // each on unchanged, and reading one of the last three on the way would crash.
    const LPCSTR sections[] = {"intl", nullptr, static_cast<LPCSTR>(dead.page), reinterpret_cast<LPCSTR>(1)};
    for (LPCSTR section : sections) {
        g_seen.winIni.clear();
        ORVAWININICHANGE(window, section);
        ASSERT_EQ(g_seen.winIni.size(), 1u);
        EXPECT_EQ(g_seen.winIni[0].first, window);
        EXPECT_EQ(g_seen.winIni[0].second, section);
    }
    ORVAWININICHANGEREMOVECALLBACK(recordWinIni);
    g_seen.winIni.clear();
    ORVAWININICHANGE(window, "intl");
    EXPECT_TRUE(g_seen.winIni.empty());
    ORVAWININICHANGEREMOVECALLBACK(recordWinIni);  // not registered any more: nothing happens
}

// Two top-level windows receive the broadcast, yet the callback must run once for the broadcast
// and not once for each window.
TEST_F(Hook, ABroadcastReachesEachCallbackOnce) {
    topLevel("one");
    topLevel("two");
    ASSERT_TRUE(ORVAWININICHANGEADDCALLBACK(recordWinIni));
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(g_seen.winIniSections, std::vector<std::string>{"intl"});
    // The library's own window keeps listening when another task registers and ends.
    const HTASK helper = startTask("helper", [] {
        // The helper returns straight after registering, so its task ends while the test's own
        // callback is still in use. The second broadcast shows that this callback still gets
        // through.
        ORVAWININICHANGEADDCALLBACK(otherWinIni);
        return 0;
    });
    ASSERT_NE(helper, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
    EXPECT_EQ(g_seen.winIniSections, (std::vector<std::string>{"intl", "windows"}));
}

TEST_F(Hook, WinIniWindowsGetTheChangeOnceWhetherTopLevelOrChild) {
    const HWND top = topLevel();
    const HWND inner = child(top);
    ASSERT_TRUE(ORVAWININICHANGEADDWINDOW(top));
    ASSERT_TRUE(ORVAWININICHANGEADDWINDOW(inner));
    // A window added twice is listed once, as the counts of 1 below show; a handle that is no
    // window is refused.
    ASSERT_TRUE(ORVAWININICHANGEADDWINDOW(inner));
    EXPECT_FALSE(ORVAWININICHANGEADDWINDOW(HWND(0x7777)));
    auto changes = [&](HWND hwnd) { return driver().messageNumbers(hwnd, {WM_WININICHANGE}).size(); };

    driver().clearLog();
    ORVAWININICHANGE(0, "intl");
    EXPECT_EQ(changes(top), 1u);
    EXPECT_EQ(changes(inner), 1u);
    // The last message logged for the child is the change itself, and its lParam must lead to the
    // section name.
    const auto log = driver().messagesOf(inner);
    ASSERT_FALSE(log.empty());
    EXPECT_STREQ(reinterpret_cast<LPCSTR>(log.back().lParam), "intl");

    driver().clearLog();
    // A broadcast goes to top-level windows only. The top window has it already and must not get
    // it again from the library, while the child can get it only from the library.
    SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    EXPECT_EQ(changes(top), 1u);  // from the broadcast itself, not once more from the library
    EXPECT_EQ(changes(inner), 1u);

    ORVAWININICHANGEREMOVEWINDOW(inner);
    DestroyWindow(top);  // a destroyed window leaves the list
    driver().clearLog();
    ORVAWININICHANGE(0, "intl");
    EXPECT_EQ(changes(inner), 0u);
}

TEST_F(Hook, TaskInstancesBelongToTheCallingTaskAndGoWhenItExits) {
    LPVOID list = ORVATASKCREATELIST();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ORVATASKACCESSINSTANCE(list), nullptr);
    auto* mine = static_cast<BYTE*>(ORVATASKCREATEINSTANCE(list, 48));
    ASSERT_NE(mine, nullptr);
    // The first and last of the 48 bytes are marked and read again after the other task has ended,
    // to show that cleaning up its instance left this block alone.
    mine[0] = 1;
    mine[47] = 2;
    EXPECT_EQ(ORVATASKCREATEINSTANCE(list, 48), nullptr) << "a task has one instance per list";
    EXPECT_EQ(ORVATASKACCESSINSTANCE(list), mine);

    LPVOID theirs = nullptr;
    LPVOID theirsSeen = nullptr;
    // The second task makes its own instance in the same list. It also asks for its task window,
    // so that the call deferred to it later has somewhere to arrive.
    const HTASK other = startProgramTask("other", [&] {
        theirs = ORVATASKCREATEINSTANCE(list, 4);
        theirsSeen = ORVATASKACCESSINSTANCE(list);
        ORVATASKWINDOWHANDLE();
    });
    ASSERT_NE(other, 0);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, static_cast<LPVOID>(mine));
    EXPECT_EQ(theirsSeen, theirs);
    EXPECT_EQ(ORVATASKACCESSINSTANCE(list), mine);
    EXPECT_EQ(ORVATASKGETCOUNT(list), 2);
    std::set<LPVOID> walked;
    // The next step takes only the list, not the current item, so the walk's position is kept by
    // the library. Collecting into a set leaves the order open.
    for (LPVOID i = ORVATASKGETFIRST(list); i; i = ORVATASKGETNEXT(list))
        walked.insert(i);
    EXPECT_EQ(walked, (std::set<LPVOID>{mine, theirs}));

    // The other task ends (through a call deferred to its window); its instance goes with it.
    ASSERT_TRUE(ORVATASKWINDOWCALL(other, quitCall, 0, 0));
    // The deferred call runs in the other task's message loop and posts the quit there. Only after
    // this run has the task ended and its instance gone.
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(IsTask(other));
    EXPECT_EQ(ORVATASKGETCOUNT(list), 1);
    EXPECT_EQ(mine[0], 1);
    EXPECT_EQ(mine[47], 2);

    EXPECT_TRUE(ORVATASKDESTROYINSTANCE(list));
    // The calling task has no instance left, so the second attempt reports failure.
    EXPECT_FALSE(ORVATASKDESTROYINSTANCE(list));
    EXPECT_EQ(ORVATASKGETCOUNT(list), 0);
    EXPECT_EQ(ORVATASKACCESSINSTANCE(list), nullptr);
    EXPECT_TRUE(ORVATASKDESTROYLIST(list));
    // A list that is gone, or never was, is refused everywhere.
    int notAList = 0;
    // Three kinds of bad list: one already destroyed, an address that was never a list, and null.
    // Each call must recognise them and answer with null, 0 or false.
    for (LPVOID bad : {list, static_cast<LPVOID>(&notAList), static_cast<LPVOID>(nullptr)}) {
        EXPECT_EQ(ORVATASKCREATEINSTANCE(bad, 8), nullptr);
        EXPECT_EQ(ORVATASKACCESSINSTANCE(bad), nullptr);
        EXPECT_EQ(ORVATASKGETCOUNT(bad), 0);
        EXPECT_FALSE(ORVATASKDESTROYLIST(bad));
    }
}

TEST_F(Hook, ADestroyedListFreesEveryInstanceAndSizeZeroStillGivesABlock) {
    LPVOID list = ORVATASKCREATELIST();
    ASSERT_NE(list, nullptr);
    // A size of 0 still returns a pointer, so a caller can tell it from a failure, which returns
    // null, and the instance counts like any other.
    EXPECT_NE(ORVATASKCREATEINSTANCE(list, 0), nullptr);
    EXPECT_EQ(ORVATASKGETCOUNT(list), 1);
    EXPECT_TRUE(ORVATASKDESTROYLIST(list));  // the sanitizer build reports a leak if the block stayed
}

TEST_F(Hook, DeferredCallsRunWhenTheTaskWindowMessageIsDispatched) {
    // Task 0 is accepted here, whereas a missing function or an unknown task handle is refused at
    // the call itself, before anything is queued.
    ASSERT_TRUE(ORVATASKWINDOWCALL(0, recordCall, 7, 9));
    EXPECT_TRUE(g_seen.calls.empty()) << "the call waits for the message loop";
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(g_seen.calls, (std::vector<std::pair<DWORD, DWORD>>{{7, 9}}));
    EXPECT_FALSE(ORVATASKWINDOWCALL(0, nullptr, 0, 0));
    EXPECT_FALSE(ORVATASKWINDOWCALL(HTASK(0x4321), recordCall, 0, 0));

    // The task window is made once and stays hidden: asking again gives the same handle. The walk
    // below finds just this one and then ends with 0.
    const HWND mine = ORVATASKWINDOWHANDLE();
    ASSERT_NE(mine, 0);
    EXPECT_EQ(ORVATASKWINDOWHANDLE(), mine);
    EXPECT_FALSE(IsWindowVisible(mine));
    EXPECT_EQ(ORVATASKWINDOWGETCOUNT(), 1);
    EXPECT_EQ(ORVATASKWINDOWGETFIRST(), mine);
    EXPECT_EQ(ORVATASKWINDOWGETNEXT(), HWND(0));
}

TEST_F(Hook, CallbackHotKeysFireWithTheirDataAndSwallowTheKey) {
    const HWND window = plainPopup();
    SetFocus(window);
    ASSERT_TRUE(driver().runUntilIdle());
    const DWORD ctrlAltK = ORVAHOTKEY_MAKE('K', ORVAHOTKEY_CONTROL | ORVAHOTKEY_ALT);
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(recordHotKey, 5, ctrlAltK, 0));
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(recordHotKey, 6, ORVAHOTKEY_MAKE(VK_F5, 0), 0));
    // A key combination has one owner, so a different callback cannot take it either. The next two
    // calls are refused because Shift alone is no hot key and because the callback is null.
    EXPECT_FALSE(ORVAHOTKEYADDCALLBACK(deferringHotKey, 1, ctrlAltK, 0)) << "the key is taken";
    EXPECT_FALSE(ORVAHOTKEYADDCALLBACK(recordHotKey, 1, ORVAHOTKEY_MAKE(VK_SHIFT, 0), 0));
    EXPECT_FALSE(ORVAHOTKEYADDCALLBACK(nullptr, 1, ORVAHOTKEY_MAKE('J', 0), 0));

    struct Case {
        BYTE vk;
        unsigned modifiers;
        DWORD data;  // 0: no hot key fires, the window gets the key
    };
    const Case cases[] = {
        {'K', Control | Alt, 5},          {'K', Control, 0},  // modifiers must match exactly
        {'K', orva::test::NoModifier, 0}, {VK_F5, orva::test::NoModifier, 6},
        {VK_F5, orva::test::Shift, 0},
    };
    for (const Case& c : cases) {
        g_seen.hotKeys.clear();
        driver().clearLog();
        driver().pressKey(c.vk, c.modifiers);
        // The window counts as reached only if it got this very key. Holding Control or Alt sends
        // key-down messages of its own, so finding some key-down message is not enough. With Alt
        // held the key arrives as WM_SYSKEYDOWN, hence both messages.
        const bool reached = !driver().messageNumbers(window, {WM_KEYDOWN, WM_SYSKEYDOWN}).empty() && [&] {
            for (const auto& m : driver().messagesOf(window)) {
                if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == c.vk) return true;
            }
            return false;
        }();
        if (c.data) {
            ASSERT_EQ(g_seen.hotKeys.size(), 1u) << int(c.vk);
            EXPECT_EQ(g_seen.hotKeys[0].second, c.data);
            EXPECT_FALSE(reached) << "a hot key is swallowed";
        } else {
            EXPECT_TRUE(g_seen.hotKeys.empty()) << int(c.vk) << " with " << c.modifiers;
            EXPECT_TRUE(reached) << int(c.vk) << " with " << c.modifiers;
        }
    }

    EXPECT_TRUE(ORVAHOTKEYDELETECALLBACK(recordHotKey, ORVAHOTKEY_MAKE(VK_F5, 0)));
    // The first deletion removed the entry, so the second finds none and says so.
    EXPECT_FALSE(ORVAHOTKEYDELETECALLBACK(recordHotKey, ORVAHOTKEY_MAKE(VK_F5, 0)));
    // Removes whatever the callback still holds, here Ctrl+Alt+K, which is pressed below to show
    // that it no longer fires.
    ORVAHOTKEYDELETECALLBACKALL(recordHotKey);
    g_seen.hotKeys.clear();
    driver().pressKey('K', Control | Alt);
    EXPECT_TRUE(g_seen.hotKeys.empty());
}

TEST_F(Hook, AHotKeyFiresOnceWhenItsKeyIsOnlyPeekedAt) {
    const HWND window = plainPopup();
    SetFocus(window);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(recordHotKey, 4, ORVAHOTKEY_MAKE(VK_F7, 0), 0));
    // The key is put in without running a message loop, so the two peeks below are what first
    // looks at it.
    orva::user::injectKey(VK_F7, true);
    MSG msg{};
    // Looking without removing already fires the hot key and discards the key. The second peek
    // must then find nothing and must not fire it again.
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) << "the key is swallowed";
    EXPECT_FALSE(PeekMessage(&msg, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    // The key is released so that it does not stay held down, and the wait lets a late second
    // firing show up before the count is checked.
    orva::user::injectKey(VK_F7, false);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(g_seen.hotKeys.size(), 1u);
    EXPECT_EQ(g_seen.hotKeys[0].second, 4u);
}

TEST_F(Hook, ANewSessionStartsClean) {
    ASSERT_TRUE(ORVAWININICHANGEADDCALLBACK(recordWinIni));
    ASSERT_TRUE(ORVAHOOKCLIENTREGISTER());
    LPVOID list = ORVATASKCREATELIST();
    ASSERT_NE(list, nullptr);
    // Ends the session and opens a new one with nothing changed in between. Clients, lists and
    // callbacks of the old session must all be gone.
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_EQ(HookTestClientCount(), 0);
    // The old pointer is refused like any value that is not a list of the present session.
    EXPECT_EQ(ORVATASKCREATEINSTANCE(list, 4), nullptr) << "a list of the session before";
    ORVAWININICHANGE(0, "intl");
    EXPECT_TRUE(g_seen.winIni.empty());
}

TEST_F(Hook, AHotKeyDefersItsWorkOutsideTheHook) {
    const HWND window = topLevel();
    SetFocus(window);
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(deferringHotKey, 3, ORVAHOTKEY_MAKE('L', ORVAHOTKEY_CONTROL), 0));
    // One key press covers both stages: the callback fires and defers recordCall, which has run by
    // the time this returns.
    driver().pressKey('L', Control);
    ASSERT_EQ(g_seen.hotKeys.size(), 1u);
    // The hot key's data, 3, travels as the first argument of the deferred call, which makes the
    // link between the two visible.
    EXPECT_EQ(g_seen.calls, (std::vector<std::pair<DWORD, DWORD>>{{3, 0}}));
    EXPECT_FALSE(g_seen.callRanInHotKey);
}

TEST_F(Hook, WindowHotKeysPostTheirMessage) {
    const HWND window = plainPopup();
    SetFocus(window);
    const DWORD key = ORVAHOTKEY_MAKE('M', ORVAHOTKEY_ALT);
    ASSERT_TRUE(ORVAHOTKEYADD(window, WM_USER + 5, 11, 22, key));
    driver().clearLog();
    driver().pressKey('M', Alt);
    const auto got = driver().messagesOf(window);
    int posted = 0;
    for (const auto& m : got) {
        // The message counts only if its number and both parameters are those given at
        // registration.
        if (m.message == WM_USER + 5 && m.wParam == 11 && m.lParam == 22) ++posted;
    }
    EXPECT_EQ(posted, 1) << driver().logText(window);
    EXPECT_TRUE(ORVAHOTKEYDELETE(window, key));
    // Registered again so that there is an entry to lose when the window is destroyed; the
    // deletion after that must find none.
    ASSERT_TRUE(ORVAHOTKEYADD(window, WM_USER + 5, 11, 22, key));
    DestroyWindow(window);  // its hot keys go with it
    EXPECT_FALSE(ORVAHOTKEYDELETE(window, key));
}

TEST_F(Hook, HotKeysInDosWindowsNeedTheirFlag) {
    const HWND dos = startDosWindow();
    ASSERT_NE(dos, 0);
    driver().clickAt(dos, 20, 20);
    // Makes sure that the keys will go to the DOS program's task. If no window has the focus, the
    // active window decides.
    ASSERT_EQ(GetWindowTask(GetFocus() ? GetFocus() : GetActiveWindow()), GetWindowTask(dos));
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(recordHotKey, 1, ORVAHOTKEY_MAKE('A', ORVAHOTKEY_CONTROL), 0));
    ASSERT_TRUE(ORVAHOTKEYADDCALLBACK(recordHotKey, 2,
                                      ORVAHOTKEY_MAKE('B', ORVAHOTKEY_CONTROL | ORVAHOTKEY_DOSWINDOWS), 0));
    driver().pressKey('A', Control);
    driver().pressKey('B', Control);
    // Both keys were pressed, but only the one registered with the DOS window flag may fire, so
    // the single record carries data 2.
    ASSERT_EQ(g_seen.hotKeys.size(), 1u);
    EXPECT_EQ(g_seen.hotKeys[0].second, 2u);
}

TEST_F(Hook, InactiveSecondsCountFromTheLastInput) {
    const HWND window = topLevel();
    ASSERT_TRUE(ORVAJOURNALHOOKSTART());
    EXPECT_TRUE(HookTestJournalRunning());
    EXPECT_EQ(ORVAJOURNALGETINACTIVESECONDS(), 0u);
    // Only whole seconds count: 4999 ms gives 4, and one more millisecond gives 5.
    driver().advance(4999);
    EXPECT_EQ(ORVAJOURNALGETINACTIVESECONDS(), 4u);
    driver().advance(1);
    EXPECT_EQ(ORVAJOURNALGETINACTIVESECONDS(), 5u);
    // A key, a mouse move and a click must each set the count back to zero by themselves, so each
    // is tried after 7 idle seconds.
    const std::vector<std::function<void()>> inputs = {
        [&] { driver().pressKey('Q'); },
        [&] { driver().moveMouse(driver().screenPoint(window, 5, 5)); },
        [&] { driver().clickAt(window, 8, 8); },
    };
    for (const auto& input : inputs) {
        input();
        EXPECT_EQ(ORVAJOURNALGETINACTIVESECONDS(), 0u);
        // The last activity is a tick count on the same clock as GetTickCount, so right after an
        // input the two are equal.
        EXPECT_EQ(ORVAJOURNALGETLASTACTIVITY(), GetTickCount());
        driver().advance(7000);
        EXPECT_EQ(ORVAJOURNALGETINACTIVESECONDS(), 7u);
    }
    ORVAJOURNALHOOKSTOP();
    EXPECT_FALSE(HookTestJournalRunning());
    ORVAJOURNALHOOKSTOP();  // one too many does no harm
    EXPECT_FALSE(HookTestJournalRunning());
}

TEST_F(Hook, TheMessageWatchReportsWindowLifeAnywhereInTheSession) {
    // The watcher stays hidden; it only has to exist to receive notifications.
    const HWND watcher = topLevel("watcher", 0);
    for (UINT message : {UINT(WM_CREATE), UINT(WM_DESTROY), UINT(WM_SHOWWINDOW), UINT(WM_ACTIVATEAPP)})
        ASSERT_TRUE(ORVAHOOKMESSAGEADD(watcher, message));
    ASSERT_TRUE(ORVAHOOKMESSAGEADD(watcher, WM_CREATE));  // once only
    // Counts the notifications of one message for one window, or for any window if the handle is
    // 0.
    auto reported = [&](UINT message, HWND hwnd) {
        int n = 0;
        for (const ORVAHOOKNOTIFY& r : g_seen.notifications) {
            if (r.message == message && (hwnd == 0 || r.hwnd == hwnd)) ++n;
        }
        return n;
    };

    const HWND window = topLevel("watched", 0);
    // Exactly one, although WM_CREATE was added twice for the watcher. The window is created
    // hidden, so showing it is a separate event below.
    EXPECT_EQ(reported(WM_CREATE, window), 1);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(reported(WM_SHOWWINDOW, window), 1);
    DestroyWindow(window);
    EXPECT_EQ(reported(WM_DESTROY, window), 1);
    EXPECT_EQ(reported(WM_SIZE, 0), 0) << "only watched messages are reported";

    // A window of another task is seen too.
    const HWND dos = startDosWindow();
    ASSERT_NE(dos, 0);
    EXPECT_EQ(reported(WM_CREATE, dos), 1);
    // At least one, as the switch to the DOS program may be reported for more than one window.
    EXPECT_GE(reported(WM_ACTIVATEAPP, 0), 1);

    EXPECT_TRUE(ORVAHOOKMESSAGEDELETE(watcher, WM_CREATE));
    EXPECT_FALSE(ORVAHOOKMESSAGEDELETE(watcher, WM_CREATE));
    g_seen.notifications.clear();
    const HWND later = topLevel("later", 0);
    EXPECT_EQ(reported(WM_CREATE, later), 0);
    // WM_DESTROY was still being watched up to here, so the silence after the next line comes from
    // this call.
    ORVAHOOKMESSAGEDELETEALL(watcher);
    DestroyWindow(later);
    EXPECT_EQ(reported(WM_DESTROY, later), 0);

    // A watcher that is destroyed stops watching.
    ASSERT_TRUE(ORVAHOOKMESSAGEADD(watcher, WM_CREATE));
    DestroyWindow(watcher);
    g_seen.notifications.clear();
    topLevel("after", 0);
    EXPECT_TRUE(g_seen.notifications.empty());
}

TEST_F(Hook, AWindowDestroyedByAWatcherLeavesTheLists) {
    const HWND watcher = topLevel("watcher", 0);
    const HWND victim = topLevel("victim", 0);
    ASSERT_TRUE(ORVAHOOKMESSAGEADD(watcher, WM_SHOWWINDOW));
    // The victim is put on both lists, as a watcher of messages and as a receiver of changes, so
    // that its end has to be handled in each.
    ASSERT_TRUE(ORVAHOOKMESSAGEADD(victim, WM_CREATE));
    ASSERT_TRUE(ORVAWININICHANGEADDWINDOW(victim));
    // The watcher will destroy the victim from inside its notification, that is, while the library
    // is still in the middle of reporting a message.
    g_seen.destroyOnNotify = victim;
    ShowWindow(topLevel("shown", 0), SW_SHOW);
    ASSERT_FALSE(IsWindow(victim));
    // False means that the entry had already been dropped when the window went.
    EXPECT_FALSE(ORVAHOOKMESSAGEDELETE(victim, WM_CREATE)) << "the destroyed window's watch stayed";
}

TEST_F(Hook, TimersSendWmTimerOrCallTheirCallback) {
    const HWND window = topLevel();
    auto timers = [&](UINT id) {
        int n = 0;
        for (const auto& m : driver().messagesOf(window)) {
            if (m.message == WM_TIMER && m.wParam == id) ++n;
        }
        return n;
    };
    ASSERT_TRUE(ORVASETTIMER(window, 1, 300, nullptr));
    driver().clearLog();
    // The interval is exact: nothing after 299 ms and one message at 300.
    driver().advance(299);
    EXPECT_EQ(timers(1), 0);
    driver().advance(1);
    EXPECT_EQ(timers(1), 1);

    // Setting it again restarts the interval.
    driver().advance(200);
    // 200 of the 300 ms have passed. Had the old interval kept running, the timer would fire 100
    // ms from now; restarted, it stays quiet for 200 ms and fires at 300.
    ASSERT_TRUE(ORVASETTIMER(window, 1, 300, nullptr));
    driver().clearLog();
    driver().advance(200);
    EXPECT_EQ(timers(1), 0);
    driver().advance(100);
    EXPECT_EQ(timers(1), 1);

    EXPECT_TRUE(ORVAKILLTIMER(window, 1));
    driver().clearLog();
    driver().advance(1000);
    EXPECT_EQ(timers(1), 0) << "no WM_TIMER after the kill";
    ORVAKILLTIMER(window, 1);  // not running: harmless
    ORVAKILLTIMER(window, 9);

    // With a callback given, the timer calls it with its id. A handle that is no window is refused
    // below even though its other values are valid.
    ASSERT_TRUE(ORVASETTIMER(window, 2, 100, recordTimer));
    driver().advance(100);
    EXPECT_EQ(g_seen.timerCallbacks, std::vector<UINT>{2});
    ORVAKILLTIMER(window, 2);
    EXPECT_FALSE(ORVASETTIMER(HWND(0x7777), 1, 100, nullptr));
}

TEST_F(Hook, TheKeyboardWatcherCountsOnlyWhatIsTypedIntoDosWindows) {
    ORVAKWINFO info{};
    ASSERT_TRUE(ORVAKWGETINFO(&info));
    EXPECT_NE(info.present, 0);
    DeadPage dead;
    // A pointer that cannot be written through gives FALSE rather than a fault.
    EXPECT_FALSE(ORVAKWGETINFO(static_cast<LPORVAKWINFO>(dead.page)));

    const HWND plain = topLevel();
    const HWND dos = startDosWindow();
    ASSERT_NE(dos, 0);
    // The watcher returns a handle, 0 meaning failure. The hit count is asked for by key, while
    // information, reset and removal go by this handle.
    const WORD handle = ORVAKWREGISTERHOTKEY(ORVAHOTKEY_MAKE('X', ORVAHOTKEY_CONTROL));
    ASSERT_NE(handle, 0);
    ORVAKWRESETACTIVITYTICKCOUNT();
    driver().advance(3000);
    EXPECT_EQ(ORVAKWGETACTIVITYTICKCOUNT(0), 3000u);

    // The same key is first pressed in an ordinary window: the idle time runs on from 3000 to 3500
    // and there is no hit.
    SetActiveWindow(plain);
    SetFocus(plain);
    ASSERT_EQ(GetFocus(), plain);
    driver().pressKey('X', Control);
    driver().advance(500);
    EXPECT_EQ(ORVAKWGETACTIVITYTICKCOUNT(0), 3500u) << "keys in other windows are not the watcher's";
    EXPECT_EQ(ORVAKWGETHOTKEYHITCOUNT(ORVAHOTKEY_MAKE('X', ORVAHOTKEY_CONTROL)), 0);

    SetActiveWindow(dos);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(GetWindowTask(GetFocus()), GetWindowTask(dos));
    driver().pressKey('X', Control);
    // Plain letters count as activity as well, so the idle time is back at 0, but they leave the
    // hit count of Ctrl+X at 1.
    driver().typeText("ab");
    EXPECT_EQ(ORVAKWGETACTIVITYTICKCOUNT(0), 0u);
    driver().advance(250);
    EXPECT_EQ(ORVAKWGETACTIVITYTICKCOUNT(0), 250u);
    EXPECT_EQ(ORVAKWGETHOTKEYHITCOUNT(ORVAHOTKEY_MAKE('X', ORVAHOTKEY_CONTROL)), 1);
    DWORD key = 0;
    WORD hits = 0;
    ASSERT_TRUE(ORVAKWGETHOTKEYINFO(handle, &key, &hits));
    EXPECT_EQ(key, ORVAHOTKEY_MAKE('X', ORVAHOTKEY_CONTROL));
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(ORVAKWRESETHOTKEYHITCOUNT(handle));
    EXPECT_EQ(ORVAKWGETHOTKEYHITCOUNT(ORVAHOTKEY_MAKE('X', ORVAHOTKEY_CONTROL)), 0);
    EXPECT_TRUE(ORVAKWUNREGISTERHOTKEY(handle));
    // The handle is no longer valid, which leaves an error behind. The error can be read until it
    // is reset.
    EXPECT_FALSE(ORVAKWUNREGISTERHOTKEY(handle));
    EXPECT_EQ(ORVAKWGETLASTERROR(0), ORVAKW_ERROR_BAD_ARGUMENT);
    ORVAKWRESETLASTERROR();
    EXPECT_EQ(ORVAKWGETLASTERROR(0), ORVAKW_ERROR_NONE);
}

TEST_F(Hook, AnAbsentKeyboardWatcherAnswersNothing) {
    setMachineValue("system", "DosWindowKeyboardWatcher", "no");
    ORVAKWINFO info{};
    // Filled with a value other than 0, so that the 0 checked below must have been written by the
    // call.
    info.present = 0xFFFF;
    // Asking still succeeds without a watcher; its absence is told by the field, not by the return
    // value.
    ASSERT_TRUE(ORVAKWGETINFO(&info));
    EXPECT_EQ(info.present, 0);
    // Time passes, yet the activity count stays 0, since without a watcher nothing is measured.
    // The reason is found in the last error.
    advanceClock(2000);
    EXPECT_EQ(ORVAKWGETACTIVITYTICKCOUNT(0), 0u);
    EXPECT_EQ(ORVAKWGETLASTERROR(0), ORVAKW_ERROR_ABSENT);
    EXPECT_EQ(ORVAKWREGISTERHOTKEY(ORVAHOTKEY_MAKE('X', 0)), 0);
    EXPECT_EQ(ORVAKWGETCADHOTKEY(), 0u);
}

}  // namespace
