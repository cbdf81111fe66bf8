// Local classes belong to their module: a program's second instance uses the class the first registered,
// the class lives while an instance of the module does, and a freed library's classes go. A top-level
// window given no menu gets its class's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/module.h"
#include "kernel/system_heaps.h"
#include "message_loop.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// What one run of the "TWICE" program saw.
struct TwiceRun {
    HINSTANCE instance = 0, previous = 0;
    ATOM registered = 0;  // its own RegisterClass, made only by a first instance or with "again"
    BOOL found = FALSE;   // GetClassInfo(instance, "TwiceClass")
    HWND window = 0;
};
// The program's main returns only an exit code, so each run leaves its findings here, in the order
// the instances started. The tests index it by that order.
std::vector<TwiceRun> g_twiceRuns;

LRESULT CALLBACK twiceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Destroying the window ends the message loop, and with it the instance.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers "TwiceClass" when it is the first instance (or is told "again"), then makes a window of it
// unless told "nowindow", and runs its messages until WM_QUIT.
int WINAPI twiceMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int) {
    // A null command line counts as an empty one, which means register only as first instance and
    // make a window.
    const std::string line = commandLine ? commandLine : "";
    TwiceRun run;
    run.instance = instance;
    run.previous = previous;
    if (!previous || line.find("again") != std::string::npos) {
        WNDCLASS wc{};
        wc.lpfnWndProc = twiceProc;
        wc.hInstance = instance;
        wc.lpszClassName = "TwiceClass";
        run.registered = RegisterClass(&wc);
    }
    WNDCLASS info{};
    // The lookup is made whether or not this run registered anything, so a second instance reports
    // whether it can see the first one's class.
    run.found = GetClassInfo(instance, "TwiceClass", &info);
    if (line.find("nowindow") == std::string::npos)
        run.window =
            CreateWindow("TwiceClass", "Twice", WS_OVERLAPPED, 0, 0, 100, 80, 0, 0, instance, nullptr);
    // The record has to be stored before the loop, which does not return until WM_QUIT; the tests
    // read it while the program is still running.
    g_twiceRuns.push_back(run);
    return runMessageLoop();
}
const kernel::ModuleDescriptor kTwice = {
    "TWICE", "C:\\WINDOWS\\TWICE.EXE", false, nullptr, nullptr, nullptr, nullptr, &twiceMain,
};
ORVA_BUILTIN_MODULE(kTwice);

// A library whose LibMain registers a local class "LibClass"; it keeps what RegisterClass answered.
ATOM g_libClassAtom = 0;
BOOL classLibraryMain(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "LibClass";
    // LibMain answers TRUE whatever comes back here, so a failed registration shows up only as a
    // zero atom, not as a failed load.
    g_libClassAtom = RegisterClass(&wc);
    return TRUE;
}
const kernel::ModuleDescriptor kClassLibrary{
    "CLSLIB", "C:\\WINDOWS\\SYSTEM\\CLSLIB.DLL", true, nullptr, nullptr, classLibraryMain, nullptr, nullptr};
ORVA_BUILTIN_MODULE(kClassLibrary);

// A library holding a menu by name and by id: a "&File" pop-up with "&Open" (100).
const BYTE kMenuTemplate[] = {0, 0,    0, 0,   0x90, 0,   '&', 'F', 'i', 'l', 'e',
                              0, 0x80, 0, 100, 0,    '&', 'O', 'p', 'e', 'n', 0};
const kernel::ResourceEntry kMenuEntries[] = {
    {{4, nullptr}, {0, "MAINMENU"}, kMenuTemplate, sizeof kMenuTemplate, 0x1030},
    {{4, nullptr}, {7, nullptr}, kMenuTemplate, sizeof kMenuTemplate, 0x1030},
};
// The count must match the number of entries in the array above.
const kernel::ResourceTable kMenuResources{kMenuEntries, 2};
BOOL menuLibraryMain(HINSTANCE) {
    return TRUE;
}
const kernel::ModuleDescriptor kMenuLibrary{
    "CLSMENU", "C:\\WINDOWS\\SYSTEM\\CLSMENU.DLL", true, nullptr, &kMenuResources, menuLibraryMain, nullptr,
    nullptr};
ORVA_BUILTIN_MODULE(kMenuLibrary);

class ModuleClasses : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        // The vector is global and outlives each test, so old runs would shift the indexes the
        // tests use.
        g_twiceRuns.clear();
        // These files hold just two bytes each; the code that runs comes from the built-in modules
        // declared above with the same paths.
        writeDriveFile("WINDOWS\\TWICE.EXE", "MZ");
        writeDriveFile("WINDOWS\\SYSTEM\\CLSLIB.DLL", "MZ");
        writeDriveFile("WINDOWS\\SYSTEM\\CLSMENU.DLL", "MZ");
    }
    HTASK run(const std::string& commandTail = "") {
        WORD error = 0;
        const HTASK task = kernel::startProgram("TWICE", commandTail, SW_SHOWNORMAL, error);
        EXPECT_NE(task, 0) << "error " << error;
        // By the time this returns the new instance rests in its message loop, so its TwiceRun has
        // been stored and callers can read it.
        EXPECT_TRUE(driver().runUntilIdle());
        return task;
    }
    void end(HTASK task) {
        // The quit goes to the task and not to a window, so this also ends instances started with
        // "nowindow".
        PostAppMessage(task, WM_QUIT, 0, 0);
        EXPECT_TRUE(driver().runUntilIdle());
        EXPECT_FALSE(IsTask(task));
    }
    static BOOL classKnownTo(HINSTANCE instance) {
        WNDCLASS info{};
        return GetClassInfo(instance, "TwiceClass", &info);
    }
};

TEST_F(ModuleClasses, SecondInstanceUsesTheClassOfTheFirstWhichLivesUntilTheLastEnds) {
    // Measured before any instance exists, so that the comparison after the last one ends shows
    // whether the class gave back all its room.
    const DWORD heapFree = kernel::systemHeapFreeBytes(kernel::SystemHeap::User);
    const HTASK first = run();
    const HTASK second = run();
    ASSERT_EQ(g_twiceRuns.size(), 2u);
    // Copies, not references: a later run appends to the vector and may move its elements.
    const TwiceRun a = g_twiceRuns[0], b = g_twiceRuns[1];
    ASSERT_NE(a.registered, 0);
    EXPECT_TRUE(a.found);
    EXPECT_TRUE(a.window);
    ASSERT_EQ(b.previous, a.instance);
    EXPECT_TRUE(b.found) << "the second instance finds the class of the first";
    EXPECT_TRUE(b.window) << "and makes its windows";
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(b.instance, "TwiceClass", &info));
    EXPECT_EQ(info.hInstance, a.instance) << "the class is the one the first instance registered";
    EXPECT_FALSE(UnregisterClass("TwiceClass", b.instance)) << "refused while windows of it exist";

    // The instance that registered it ends: the class stays for the one still running.
    end(first);
    ASSERT_TRUE(GetClassInfo(b.instance, "TwiceClass", &info));
    EXPECT_EQ(info.hInstance, b.instance) << "handed on to the running instance";
    HWND again = CreateWindow("TwiceClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0, b.instance, nullptr);
    EXPECT_TRUE(again);
    DestroyWindow(again);

    // The last instance ends: the class goes with its name's atom and its room in USER's heap.
    end(second);
    // The class name is held as a global atom, and zero means that no such atom is left.
    EXPECT_EQ(GlobalFindAtom("TwiceClass"), 0);
    EXPECT_EQ(kernel::systemHeapFreeBytes(kernel::SystemHeap::User), heapFree);

    // A new first instance registers it afresh.
    const HTASK third = run();
    ASSERT_EQ(g_twiceRuns.size(), 3u);
    EXPECT_EQ(g_twiceRuns[2].previous, 0);
    EXPECT_NE(g_twiceRuns[2].registered, 0);
    EXPECT_TRUE(g_twiceRuns[2].window);
    end(third);
}

TEST_F(ModuleClasses, AnyInstanceOfTheModuleHoldsTheClassOnce) {
    // Neither instance makes a window, because UnregisterClass refuses while windows of the class
    // exist.
    const HTASK first = run("nowindow");
    const HTASK second = run("nowindow again");
    ASSERT_EQ(g_twiceRuns.size(), 2u);
    const TwiceRun a = g_twiceRuns[0], b = g_twiceRuns[1];
    ASSERT_NE(a.registered, 0);
    // "again" makes the second instance try to register although it has a predecessor. The attempt
    // yields zero, while the lookup still finds the first one's class.
    EXPECT_EQ(b.registered, 0) << "the module has the class already";
    EXPECT_TRUE(b.found);

    EXPECT_TRUE(UnregisterClass("TwiceClass", b.instance)) << "the other instance may unregister it";
    EXPECT_FALSE(classKnownTo(a.instance));
    EXPECT_FALSE(classKnownTo(b.instance));
    EXPECT_EQ(GlobalFindAtom("TwiceClass"), 0);
    // Two instances used the class but it was held once, so a single unregistering removed it for
    // both and a second one finds nothing.
    EXPECT_FALSE(UnregisterClass("TwiceClass", a.instance));
    end(first);
    end(second);
}

TEST_F(ModuleClasses, OtherModulesAndInstancesOfNoModuleKeepTheirOwnClasses) {
    const HTASK task = run("nowindow");
    ASSERT_EQ(g_twiceRuns.size(), 1u);
    const HINSTANCE program = g_twiceRuns[0].instance;
    WORD error = 0;
    const HMODULE library = kernel::loadModule("CLSMENU", error);
    ASSERT_NE(library, 0);
    EXPECT_FALSE(classKnownTo(library)) << "another module";
    EXPECT_FALSE(classKnownTo(0));
    EXPECT_FALSE(classKnownTo(0x2000)) << "an instance of no module";

    // A class of an instance of no module is that instance's alone, as before.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // This value belongs to no loaded module, so the class is tied to the number itself: 0x2000
    // finds it and 0x2004 does not.
    wc.hInstance = 0x2000;
    wc.lpszClassName = "TwiceClass";
    EXPECT_NE(RegisterClass(&wc), 0) << "the program's class does not stand in the way";
    EXPECT_FALSE(classKnownTo(0x2004));
    EXPECT_TRUE(classKnownTo(0x2000));
    end(task);
    EXPECT_TRUE(classKnownTo(0x2000)) << "the program's end leaves it";
    // Two classes shared the name. Only the program's went with its last instance, so looking it
    // up through the old handle must not fall through to the one of 0x2000.
    EXPECT_FALSE(classKnownTo(program));
    kernel::freeModule(library);
}

TEST_F(ModuleClasses, FreedLibraryTakesItsClassesAlong) {
    const HINSTANCE library = LoadLibrary("CLSLIB.DLL");
    // LoadLibrary reports errors as values below 32, so a check for nonzero would not be enough.
    ASSERT_GE(library, 32);
    ASSERT_NE(g_libClassAtom, 0);
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(library, "LibClass", &info));
    FreeLibrary(library);
    EXPECT_FALSE(GetClassInfo(library, "LibClass", &info));
    EXPECT_EQ(GlobalFindAtom("LibClass"), 0);

    // Cleared so that a nonzero atom after the reload can only come from LibMain having run again.
    g_libClassAtom = 0;
    const HINSTANCE reloaded = LoadLibrary("CLSLIB.DLL");
    ASSERT_GE(reloaded, 32);
    EXPECT_NE(g_libClassAtom, 0) << "loaded again, it registers its class again";
    EXPECT_TRUE(GetClassInfo(reloaded, "LibClass", &info));
    FreeLibrary(reloaded);
}

TEST_F(ModuleClasses, TopLevelWindowsGetTheClassMenu) {
    const HINSTANCE library = LoadLibrary("CLSMENU.DLL");
    ASSERT_GE(library, 32);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = library;
    wc.lpszClassName = "MenuByName";
    // The resource is stored as "MAINMENU", so this also needs names to match without regard to
    // case.
    wc.lpszMenuName = "MainMenu";
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpszClassName = "MenuById";
    // MAKEINTRESOURCE puts the number 7 where a name pointer would go, which selects the entry
    // stored by id.
    wc.lpszMenuName = MAKEINTRESOURCE(7);
    ASSERT_NE(RegisterClass(&wc), 0);
    wc.lpszClassName = "NoMenu";
    wc.lpszMenuName = nullptr;
    ASSERT_NE(RegisterClass(&wc), 0);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    // A window of the same size and style without a menu gives the client height that the others
    // are measured against.
    HWND plain = CreateWindow("NoMenu", "", style, 0, 0, 300, 200, 0, 0, library, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(GetMenu(plain), 0);
    RECT plainClient;
    GetClientRect(plain, &plainClient);

    for (const char* className : {"MenuByName", "MenuById"}) {
        SCOPED_TRACE(className);
        HWND w = CreateWindow(className, "", style, 0, 0, 300, 200, 0, 0, library, nullptr);
        ASSERT_TRUE(w);
        const HMENU bar = GetMenu(w);
        ASSERT_TRUE(IsMenu(bar));
        EXPECT_EQ(GetMenuItemCount(bar), 1);
        char text[32] = "";
        // The bar's only item is the pop-up at position 0; "&Open" is looked up inside it by its
        // command id, 100.
        GetMenuString(GetSubMenu(bar, 0), 100, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Open");
        RECT client;
        GetClientRect(w, &client);
        // Both windows are 200 high, so the client area of one with a single-row menu bar must be
        // shorter by exactly SM_CYMENU.
        EXPECT_EQ(client.bottom, plainClient.bottom - GetSystemMetrics(SM_CYMENU)) << "the frame has the bar";
        DestroyWindow(w);
        EXPECT_FALSE(IsMenu(bar)) << "the window's menu goes with it";
    }

    // A menu given to CreateWindow wins; a child's menu argument is its id.
    const HMENU given = CreateMenu();
    HWND withGiven = CreateWindow("MenuByName", "", style, 0, 0, 300, 200, 0, given, library, nullptr);
    EXPECT_EQ(GetMenu(withGiven), given);
    // For a child window the menu argument carries the control id, so 5 is not treated as a menu
    // handle.
    HWND child = CreateWindow("MenuByName", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, plain, HMENU(5), library,
                              nullptr);
    ASSERT_TRUE(child);
    EXPECT_EQ(GetDlgCtrlID(child), 5);
    HWND childNoId =
        CreateWindow("MenuByName", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, plain, 0, library, nullptr);
    EXPECT_EQ(GetDlgCtrlID(childNoId), 0) << "children get no class menu";
    // Destroying a window also destroys the menu attached to it, so `given` needs no DestroyMenu.
    // `plain` takes both children with it.
    DestroyWindow(withGiven);
    DestroyWindow(plain);
    // The library goes last, since its classes are in use until the windows above are destroyed.
    FreeLibrary(library);
}

}  // namespace
}  // namespace orva::test
