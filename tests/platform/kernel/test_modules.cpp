// Modules: the catalogue, loading by name and by file, use counts, LibMain and WEP once per session,
// exports by name and ordinal, module files on the drive, program instances.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <formats/ne.h>

#include "kernel/module.h"
#include "session_test.h"

namespace {

using orva::kernel::ModuleDescriptor;
using orva::kernel::ModuleExport;

// A library of the test binary: its start and end routines record what they saw.
struct LibraryLog {
    std::vector<std::string> events;
    HINSTANCE instance;
    bool refuseStart = false;
} g_log;

BOOL testLibMain(HINSTANCE instance) {
    g_log.events.push_back("LibMain");
    g_log.instance = instance;
    return !g_log.refuseStart;
}

int testWep(int exitType) {
    g_log.events.push_back("WEP " + std::to_string(exitType));
    return 1;
}

int WINAPI addOne(int value) {
    return value + 1;
}
int WINAPI twice(int value) {
    return value * 2;
}

const ModuleExport kExports[] = {
    {1, "AddOne", reinterpret_cast<void*>(&addOne)},
    {7, "Twice", reinterpret_cast<void*>(&twice)},
    {0, "ByNameOnly", reinterpret_cast<void*>(&addOne)},
    {0, nullptr, nullptr},
};

const ModuleDescriptor kTestLibrary = {
    "ORVATEST", "C:\\WINDOWS\\SYSTEM\\OrvaTest.dll", true, kExports, nullptr, &testLibMain, &testWep, nullptr,
};
ORVA_BUILTIN_MODULE(kTestLibrary);

// A library whose file the template never carries.
const ModuleDescriptor kAbsentLibrary = {"ORVAGONE", "C:\\WINDOWS\\SYSTEM\\ORVAGONE.DLL", true};
ORVA_BUILTIN_MODULE(kAbsentLibrary);

// A program: each run records its instance, previous instance, command line and show command.
struct ProgramRun {
    HINSTANCE instance;
    HINSTANCE previous;
    std::string commandLine;
    int show;
};
std::vector<ProgramRun> g_runs;

int WINAPI testWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    g_runs.push_back({instance, previous, commandLine, show});
    // Stays until woken, like a program in its message loop.
    orva::kernel::Session::current()->scheduler().waitForWork();
    return 0;
}

const ModuleDescriptor kTestProgram = {
    "TESTAPP", "C:\\WINDOWS\\TESTAPP.EXE", false, nullptr, nullptr, nullptr, nullptr, &testWinMain,
};
ORVA_BUILTIN_MODULE(kTestProgram);

class ModuleTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        g_log = {};
        g_runs.clear();
        SessionTest::SetUp();
        writeDriveFile("WINDOWS\\SYSTEM\\ORVATEST.DLL", "MZ");
        writeDriveFile("WINDOWS\\TESTAPP.EXE", "MZ");
    }
};

TEST_F(ModuleTest, LibMainRunsOnTheFirstLoadAndWepOnTheLastFree) {
    const HINSTANCE first = LoadLibrary("ORVATEST.DLL");
    ASSERT_GT(first, 32);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain"}));
    EXPECT_EQ(g_log.instance, first);
    // By module name, by path in another case: the same instance, one more use each.
    EXPECT_EQ(LoadLibrary("orvatest"), first);
    EXPECT_EQ(LoadLibrary("c:\\windows\\system\\orvatest.dll"), first);
    EXPECT_EQ(GetModuleUsage(first), 3);
    EXPECT_EQ(g_log.events.size(), 1u);
    FreeLibrary(first);
    FreeLibrary(first);
    EXPECT_EQ(GetModuleUsage(first), 1);
    EXPECT_EQ(g_log.events.size(), 1u);
    FreeLibrary(first);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain", "WEP 0"}));
    EXPECT_EQ(GetModuleUsage(first), 0);
    EXPECT_EQ(GetModuleHandle("ORVATEST"), 0);
    FreeLibrary(first);  // a stale handle is ignored
    EXPECT_EQ(g_log.events.size(), 2u);
}

TEST_F(ModuleTest, ClosingTheSessionEndsLoadedLibrariesAndTheNextSessionStartsThemAfresh) {
    ASSERT_GT(LoadLibrary("ORVATEST.DLL"), 32);
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain", "WEP 1"}));
    EXPECT_EQ(GetModuleHandle("ORVATEST"), 0);
    ASSERT_GT(LoadLibrary("ORVATEST.DLL"), 32);
    EXPECT_EQ(g_log.events.back(), "LibMain");
}

TEST_F(ModuleTest, LoadFailuresGiveWin16Codes) {
    struct Case {
        const char* name;
        UINT code;
    };
    writeDriveFile("WINDOWS\\FOREIGN.DLL", "MZ");
    const Case cases[] = {
        {"ORVAGONE.DLL", 2},                       // ours, but its file is not on the drive
        {"C:\\WINDOWS\\SYSTEM\\ORVAGONE.DLL", 2},  // the same by path
        {"NOSUCH.DLL", 2},                         // nobody's
        {"C:\\NODIR\\NOSUCH.DLL", 3},              // in a directory that is not there
        {"C:\\WINDOWS\\FOREIGN.DLL", 11},          // a file that is no module we carry
        {"", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadLibrary(c.name), c.code) << c.name;
    EXPECT_EQ(LoadLibrary(nullptr), 2);
    // Once its file is there, the library loads.
    writeDriveFile("WINDOWS\\SYSTEM\\ORVAGONE.DLL", "MZ");
    EXPECT_GT(LoadLibrary("ORVAGONE.DLL"), 32);
}

TEST_F(ModuleTest, ALibraryThatRefusesToStartIsNotLoaded) {
    g_log.refuseStart = true;
    EXPECT_LT(LoadLibrary("ORVATEST.DLL"), 32);
    EXPECT_EQ(GetModuleHandle("ORVATEST"), 0);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain"}));  // no WEP for a library never loaded
}

TEST_F(ModuleTest, ExportsByNameAndOrdinal) {
    const HINSTANCE library = LoadLibrary("ORVATEST.DLL");
    ASSERT_GT(library, 32);
    using IntFunction = int(WINAPI*)(int);
    auto call = [&](LPCSTR name) {
        FARPROC proc = GetProcAddress(library, name);
        return proc ? reinterpret_cast<IntFunction>(proc)(20) : -1;
    };
    EXPECT_EQ(call("AddOne"), 21);
    EXPECT_EQ(call("ADDONE"), 21);  // names compare without case
    EXPECT_EQ(call(MAKEINTRESOURCE(7)), 40);
    EXPECT_EQ(call(MAKEINTRESOURCE(1)), 21);
    EXPECT_EQ(call("ByNameOnly"), 21);
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(0)), nullptr);  // no ordinal 0 although one has none
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCE(2)), nullptr);
    EXPECT_EQ(GetProcAddress(library, "Missing"), nullptr);
    EXPECT_EQ(GetProcAddress(library, nullptr), nullptr);
    // The module handle works as well as the instance handle.
    EXPECT_NE(GetModuleHandle("ORVATEST"), library);
    EXPECT_NE(GetProcAddress(GetModuleHandle("ORVATEST"), "Twice"), nullptr);
    EXPECT_EQ(GetProcAddress(HINSTANCE(0x7777), "Twice"), nullptr);
}

TEST_F(ModuleTest, SystemModulesAreAlwaysThereAndExportThePlatformByName) {
    for (const char* name : {"USER", "user.exe", "GDI", "GDI.EXE", "KERNEL"}) {
        EXPECT_NE(GetModuleHandle(name), 0) << name;
    }
    const HINSTANCE gdi = LoadLibrary("GDI.EXE");
    ASSERT_GE(gdi, 32);
    EXPECT_EQ(LoadLibrary("gdi.exe"), gdi);
    EXPECT_EQ(GetProcAddress(GetModuleHandle("KERNEL"), "GlobalAlloc"),
              reinterpret_cast<FARPROC>(&GlobalAlloc));
    EXPECT_EQ(GetProcAddress(gdi, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetProcAddress(gdi, "malloc"), nullptr);  // only the platform's own exports
    char path[64];
    EXPECT_EQ(GetModuleFileName(gdi, path, sizeof path), 25);
    EXPECT_STREQ(path, "C:\\WINDOWS\\SYSTEM\\GDI.EXE");
    FreeLibrary(gdi);
    FreeLibrary(gdi);
    FreeLibrary(gdi);  // the system's own use stays
    EXPECT_NE(GetModuleHandle("GDI"), 0);
    // GDI's data segment is a global block whose heap is the GDI heap.
    EXPECT_EQ(GlobalSize(gdi), 0xF000u);
}

TEST_F(ModuleTest, ModuleFileNameIsTheFullUpperCasePathAndIsTruncatedToTheBuffer) {
    const HINSTANCE library = LoadLibrary("ORVATEST.DLL");
    ASSERT_GT(library, 32);
    char path[128];
    EXPECT_EQ(GetModuleFileName(library, path, sizeof path), 30);
    EXPECT_STREQ(path, "C:\\WINDOWS\\SYSTEM\\ORVATEST.DLL");
    char shortBuffer[8];
    EXPECT_EQ(GetModuleFileName(library, shortBuffer, sizeof shortBuffer), 7);
    EXPECT_STREQ(shortBuffer, "C:\\WIND");
    EXPECT_EQ(GetModuleFileName(library, path, 0), 0);
    EXPECT_EQ(orva::kernel::moduleDescriptorOf(library), &kTestLibrary);
    FreeLibrary(library);
    EXPECT_EQ(GetModuleFileName(library, path, sizeof path), 0);  // a dead instance
    EXPECT_EQ(orva::kernel::moduleDescriptorOf(library), nullptr);
}

TEST_F(ModuleTest, EachProgramStartGetsANewInstanceOfTheSharedModule) {
    WORD error = 0;
    const HTASK first = orva::kernel::startProgram("C:\\WINDOWS\\TESTAPP.EXE", "one.txt", 3, error);
    ASSERT_NE(first, 0) << error;
    const HTASK second = orva::kernel::startProgram("testapp.exe", "", 1, error);
    ASSERT_NE(second, 0) << error;
    ASSERT_EQ(g_runs.size(), 2u);  // each ran until its first yield
    EXPECT_EQ(g_runs[0].commandLine, "one.txt");
    EXPECT_EQ(g_runs[0].show, 3);
    EXPECT_EQ(g_runs[0].previous, 0);
    EXPECT_NE(g_runs[1].instance, g_runs[0].instance);
    EXPECT_EQ(g_runs[1].previous, g_runs[0].instance);
    EXPECT_EQ(scheduler().instanceOf(first), g_runs[0].instance);
    EXPECT_EQ(scheduler().commandTailOf(first), "one.txt");
    const HMODULE module = GetModuleHandle("TESTAPP");
    EXPECT_EQ(scheduler().moduleOf(first), module);
    EXPECT_EQ(scheduler().moduleOf(second), module);
    EXPECT_EQ(GetModuleUsage(module), 2);
    char path[64];
    EXPECT_GT(GetModuleFileName(g_runs[1].instance, path, sizeof path), 0);
    EXPECT_STREQ(path, "C:\\WINDOWS\\TESTAPP.EXE");

    scheduler().wake(first);
    scheduler().yield();
    EXPECT_FALSE(IsTask(first));
    EXPECT_EQ(GetModuleUsage(module), 1);
    EXPECT_EQ(GetModuleFileName(g_runs[0].instance, path, sizeof path), 0);  // its instance is gone
    scheduler().wake(second);
    scheduler().yield();
    EXPECT_EQ(GetModuleHandle("TESTAPP"), 0);  // the last instance took the module with it
}

// An NE module file that calls itself `moduleName`.
std::string neModuleFile(const std::string& moduleName, bool isLibrary) {
    orva::formats::NeModuleContents contents;
    contents.moduleName = moduleName;
    contents.isLibrary = isLibrary;
    const auto bytes = orva::formats::writeNeFile(contents);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string moduleFileOf(HINSTANCE instanceOrModule) {
    char path[128] = "";
    GetModuleFileName(instanceOrModule, path, sizeof path);
    return path;
}

// A program is one module per file it is started from; its module name comes from the file's NE header,
// or from the catalogue when the file is a stub.
TEST_F(ModuleTest, AProgramStartedFromAnotherFileIsAModuleOfItsOwn) {
    writeDriveFile("OTHER\\TESTAPP.EXE", "MZ");  // a stub by the catalogue's file name
    writeDriveFile("TOOLS\\EDITOR.EXE", neModuleFile("TESTAPP", false));  // a module file under another name
    WORD error = 0;
    const char* const files[] = {"C:\\WINDOWS\\TESTAPP.EXE", "c:/other/testapp.exe", "C:\\TOOLS\\EDITOR.EXE"};
    const char* const expected[] = {"C:\\WINDOWS\\TESTAPP.EXE", "C:\\OTHER\\TESTAPP.EXE",
                                    "C:\\TOOLS\\EDITOR.EXE"};
    std::vector<HMODULE> modules;
    for (const char* file : files) {
        const HTASK task = orva::kernel::startProgram(file, "", 1, error);
        ASSERT_NE(task, 0) << file << " " << error;
        modules.push_back(scheduler().moduleOf(task));
    }
    ASSERT_EQ(g_runs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(moduleFileOf(g_runs[i].instance), expected[i]);
        EXPECT_EQ(moduleFileOf(modules[i]), expected[i]);
        EXPECT_EQ(GetModuleHandle(expected[i]), modules[i]) << expected[i];
        EXPECT_EQ(GetModuleUsage(modules[i]), 1);
        EXPECT_EQ(g_runs[i].previous, 0);  // no earlier instance of its own module
        EXPECT_EQ(orva::kernel::moduleDescriptorOf(modules[i]), &kTestProgram);
    }
    EXPECT_NE(modules[0], modules[1]);
    EXPECT_NE(modules[1], modules[2]);
    // The module name finds the first of them, a file name the first loaded from a file of that name.
    EXPECT_EQ(GetModuleHandle("testapp"), modules[0]);
    EXPECT_EQ(GetModuleHandle("EDITOR.EXE"), modules[2]);
    EXPECT_EQ(GetModuleHandle("C:\\TOOLS\\TESTAPP.EXE"), 0);
    // Starting one of the files again is a second instance of that file's module.
    const HTASK again = orva::kernel::startProgram("C:\\OTHER\\TESTAPP.EXE", "", 1, error);
    ASSERT_NE(again, 0) << error;
    EXPECT_EQ(scheduler().moduleOf(again), modules[1]);
    EXPECT_EQ(g_runs.back().previous, g_runs[1].instance);
    scheduler().wake(again);
    scheduler().yield();
    EXPECT_EQ(GetModuleUsage(modules[1]), 1);
}

TEST_F(ModuleTest, TheModuleFileDecidesWhichModuleItIs) {
    struct Case {
        const char* file;
        std::string contents;
        WORD error;  // 0: starts TESTAPP
    };
    const Case cases[] = {
        {"APPS\\TESTAPP.EXE", neModuleFile("STRANGER", false),
         11},                            // a module nobody carries, whatever its name
        {"APPS\\WRITER.EXE", "MZ", 11},  // a stub of a name no module has
        {"APPS\\RENAMED.EXE", neModuleFile("testapp", false), 0},  // module names compare without case
        {"APPS\\KRNL386.EXE", "MZ", 11},                           // the system's own modules need no file
    };
    for (const Case& c : cases) {
        writeDriveFile(c.file, c.contents);
        WORD error = 0;
        const HTASK task = orva::kernel::startProgram(("C:\\" + std::string(c.file)).c_str(), "", 1, error);
        EXPECT_EQ(task != 0, c.error == 0) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
        if (task) {
            scheduler().wake(task);
            scheduler().yield();
        }
    }
}

TEST_F(ModuleTest, ALibraryIsOneModuleWhicheverFileItIsLoadedFrom) {
    writeDriveFile("OTHER\\ORVATEST.DLL", neModuleFile("ORVATEST", true));
    const HINSTANCE first = LoadLibrary("C:\\OTHER\\ORVATEST.DLL");
    ASSERT_GT(first, 32);
    EXPECT_EQ(moduleFileOf(first), "C:\\OTHER\\ORVATEST.DLL");
    EXPECT_EQ(LoadLibrary("ORVATEST.DLL"), first);  // by the file name it was loaded from
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\ORVATEST.DLL"), first);
    EXPECT_EQ(GetModuleUsage(first), 3);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain"}));
    for (int i = 0; i < 3; ++i)
        FreeLibrary(first);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"LibMain", "WEP 0"}));
}

TEST_F(ModuleTest, ProgramStartFailures) {
    WORD error = 0;
    EXPECT_EQ(orva::kernel::startProgram("ORVATEST.DLL", "", 1, error), 0);  // a library is no program
    EXPECT_EQ(error, 11);
    EXPECT_EQ(GetModuleHandle("ORVATEST"), 0);
    EXPECT_EQ(orva::kernel::startProgram("MISSING.EXE", "", 1, error), 0);
    EXPECT_EQ(error, 2);
    std::filesystem::remove(driveC() / "WINDOWS/TESTAPP.EXE");
    EXPECT_EQ(orva::kernel::startProgram("TESTAPP.EXE", "", 1, error), 0);
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(g_runs.empty());
}

}  // namespace
