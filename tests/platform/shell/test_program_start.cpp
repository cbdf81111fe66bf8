// Program start: WinExec, LoadModule, ShellExecute and FindExecutable over one resolver and the WIN.INI
// associations; Win16 results for each cause of failure; DOS programs in a DOS window task.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <formats/ne.h>

#include "driver.h"
#include "kernel/module.h"
#include "orvacrt.h"
#include "session_test.h"

namespace {

using orva::kernel::ModuleDescriptor;

struct ProgramRun {
    std::string program;
    HINSTANCE instance;
    std::string commandLine;
    int show;
};
std::vector<ProgramRun> g_runs;

std::string currentDirectory() {
    char directory[260] = "";
    return crt::_getcwd(directory, sizeof(directory)) ? directory : "";
}

// Records what it was started with, then waits like a program in its message loop.
template <const char* kName>
int WINAPI recordingWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    g_runs.push_back({kName, instance, commandLine, show});
    orva::kernel::Session::current()->scheduler().waitForWork();
    return 0;
}

constexpr char kAppName[] = "SHAPP";
constexpr char kViewerName[] = "DOCVIEW";

const ModuleDescriptor kApp = {
    "SHAPP", "C:\\APPS\\SHAPP.EXE", false, nullptr, nullptr, nullptr, nullptr, &recordingWinMain<kAppName>,
};
ORVA_BUILTIN_MODULE(kApp);
const ModuleDescriptor kViewer = {
    "DOCVIEW", "C:\\WINDOWS\\DOCVIEW.EXE",     false, nullptr, nullptr, nullptr,
    nullptr,   &recordingWinMain<kViewerName>,
};
ORVA_BUILTIN_MODULE(kViewer);

// A program that ends before its first yield.
int WINAPI quickWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    g_runs.push_back({"QUICK", instance, commandLine, show});
    return 0;
}
const ModuleDescriptor kQuick = {
    "QUICK", "C:\\WINDOWS\\QUICK.EXE", false, nullptr, nullptr, nullptr, nullptr, &quickWinMain,
};
ORVA_BUILTIN_MODULE(kQuick);

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An MZ header whose new-header offset points at `signature` ("NE" for a Windows module, else a DOS one);
// a Windows module asks for a Windows version (major in the high byte).
std::string executable(const std::string& signature, WORD expectedVersion = 0x030A) {
    std::string bytes(0x40, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    std::string header = signature + std::string(0x40, '\0');
    header[0x3E] = char(expectedVersion & 0xFF);
    header[0x3F] = char(expectedVersion >> 8);
    return bytes + header;
}

class ProgramStartTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        g_runs.clear();
        SessionTest::SetUp();
        writeDriveFile("APPS\\SHAPP.EXE", "MZ");
        writeDriveFile("WINDOWS\\DOCVIEW.EXE", "MZ");
        writeDriveFile("WINDOWS\\SYSTEM\\WINOA386.MOD", "MZ");
        writeDriveFile("DOCS\\README.TXT", "read me");
        writeDriveFile("DOCS\\NOTES.XYZ", "no program opens this");
        ASSERT_TRUE(WriteProfileString("Extensions", "txt", "docview.exe ^.txt"));
    }

    // The DOS window of a program, by its title.
    HWND dosWindow(const char* title) { return FindWindow("tty", title); }
};

TEST_F(ProgramStartTest, ADocumentStartsInItsAssociatedProgram) {
    for (const char* verb : {"open", static_cast<const char*>(nullptr), "OPEN"}) {
        g_runs.clear();
        const HINSTANCE instance =
            ShellExecute(0, verb, "README.TXT", "ignored", "C:\\DOCS", SW_SHOWMINIMIZED);
        ASSERT_GT(instance, 32) << (verb ? verb : "null verb");
        ASSERT_EQ(g_runs.size(), 1u);
        EXPECT_EQ(g_runs[0].program, "DOCVIEW");
        EXPECT_EQ(g_runs[0].instance, instance);
        EXPECT_EQ(g_runs[0].commandLine, "C:\\DOCS\\README.txt");  // the caret is the path less its extension
        EXPECT_EQ(g_runs[0].show, SW_SHOWMINIMIZED);
        // The caller is back in its own directory after the start.
        EXPECT_EQ(currentDirectory(), "C:\\");
    }
    char program[128] = "x";
    EXPECT_GT(FindExecutable("C:\\DOCS\\README.TXT", nullptr, program), 32);
    EXPECT_STREQ(program, "C:\\WINDOWS\\DOCVIEW.EXE");
    // A program finds itself.
    EXPECT_GT(FindExecutable("SHAPP.EXE", "C:\\APPS", program), 32);
    EXPECT_STREQ(program, "C:\\APPS\\SHAPP.EXE");
}

TEST_F(ProgramStartTest, ProgramsStartWithTheirTailAndShowCommand) {
    // WinExec adds ".EXE" and finds the program as OpenFile would (here in the current directory).
    ASSERT_EQ(crt::_chdir("C:\\APPS"), 0);
    const UINT first = WinExec("shapp  one two", SW_SHOWMAXIMIZED);
    ASSERT_GT(first, 32);
    // ShellExecute with the program's directory; parameters are its tail.
    ASSERT_EQ(crt::_chdir("C:\\"), 0);
    const HINSTANCE second = ShellExecute(0, "open", "SHAPP.EXE", "-x", "C:\\APPS\\", SW_SHOWNORMAL);
    ASSERT_GT(second, 32);
    // LoadModule reads a counted tail ended by a carriage return and the show command from its block.
    char tail[] = "\x05hello\rjunk";
    WORD show[2] = {2, SW_SHOWMINNOACTIVE};
    LOADPARMS parameters{0, tail, show, nullptr};
    const HINSTANCE third = LoadModule("C:\\APPS\\SHAPP.EXE", &parameters);
    ASSERT_GT(third, 32);
    ASSERT_EQ(g_runs.size(), 3u);
    EXPECT_EQ(g_runs[0].commandLine, "one two");
    EXPECT_EQ(g_runs[0].show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_EQ(g_runs[1].commandLine, "-x");
    EXPECT_EQ(g_runs[1].show, SW_SHOWNORMAL);
    EXPECT_EQ(g_runs[2].commandLine, "hello");
    EXPECT_EQ(g_runs[2].show, SW_SHOWMINNOACTIVE);
    EXPECT_NE(HINSTANCE(first), second);
    EXPECT_EQ(g_runs[2].instance, third);
}

TEST_F(ProgramStartTest, FailuresGiveTheirWin16Causes) {
    writeDriveFile("APPS\\FOREIGN.EXE", executable("NE"));  // a Windows module nobody carries
    writeDriveFile("APPS\\LATER.EXE", executable("NE", 0x0400));
    ASSERT_TRUE(WriteProfileString("Extensions", "gon", "gone.exe ^.gon"));
    writeDriveFile("DOCS\\LOST.GON", "its program is missing");
    struct Case {
        const char* file;
        const char* verb;
        UINT expected;
    };
    const Case cases[] = {
        {"NOSUCH.EXE", "open", 2},
        {"C:\\NODIR\\NOSUCH.EXE", "open", 3},
        {"C:\\DOCS\\NOTES.XYZ", "open", 31},    // no association
        {"C:\\DOCS\\README.TXT", "print", 31},  // no print command without a registration database
        {"C:\\APPS\\SHAPP.EXE", "print", 31},
        {"C:\\DOCS\\README.TXT", "explore", 31},
        {"C:\\DOCS\\LOST.GON", "open", 2},  // associated with a program that is not there
        {"C:\\APPS\\FOREIGN.EXE", "open", 11},
        {"C:\\APPS\\LATER.EXE", "open", 10},
        {"", "open", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellExecute(0, c.verb, c.file, nullptr, nullptr, SW_SHOWNORMAL), c.expected)
            << c.file << " " << c.verb;
    EXPECT_EQ(ShellExecute(0, "open", nullptr, nullptr, nullptr, SW_SHOWNORMAL), 2);

    const std::pair<const char*, UINT> commandLines[] = {
        {"NOSUCH", 2},
        {"C:\\NODIR\\NOSUCH.EXE arg", 3},
        {"C:\\APPS\\FOREIGN.EXE", 11},
        {"C:\\DOCS\\README.TXT", 11},
        {"   ", 2},
        {"Z:\\ANY.EXE", 3},
    };
    for (const auto& [line, expected] : commandLines)
        EXPECT_EQ(WinExec(line, SW_SHOWNORMAL), expected) << line;
    EXPECT_EQ(WinExec(nullptr, SW_SHOWNORMAL), 2u);

    char program[128] = "stale";
    EXPECT_EQ(FindExecutable("C:\\DOCS\\NOTES.XYZ", nullptr, program), 31);
    EXPECT_STREQ(program, "");
    EXPECT_EQ(FindExecutable("C:\\DOCS\\LOST.GON", nullptr, program), 2);
    EXPECT_EQ(FindExecutable("C:\\NODIR\\X.TXT", nullptr, program), 3);
    EXPECT_TRUE(g_runs.empty());
}

// Each file a program is started from is a module of its own, named by the file's NE header (or, for a
// stub, by the catalogue); the programs' resolver hands the kernel the file it found.
TEST_F(ProgramStartTest, CopiesOfAProgramInOtherFilesAreProgramsOfTheirOwn) {
    orva::formats::NeModuleContents renamed;
    renamed.moduleName = "SHAPP";
    renamed.isLibrary = false;
    const auto neFile = orva::formats::writeNeFile(renamed);
    ASSERT_TRUE(neFile);
    writeDriveFile("COPY\\SHAPP.EXE", "MZ");
    writeDriveFile("TOOLS\\PAD.EXE", std::string(neFile->begin(), neFile->end()));
    struct Case {
        const char* command;
        const char* moduleFile;
    };
    const Case cases[] = {
        {"C:\\APPS\\SHAPP.EXE", "C:\\APPS\\SHAPP.EXE"},
        {"c:\\copy\\shapp", "C:\\COPY\\SHAPP.EXE"},
        {"C:\\TOOLS\\PAD.EXE", "C:\\TOOLS\\PAD.EXE"},
    };
    std::vector<HMODULE> modules;
    for (const Case& c : cases) {
        const UINT instance = WinExec(c.command, SW_SHOWNORMAL);
        ASSERT_GT(instance, 32u) << c.command;
        char path[128] = "";
        EXPECT_GT(GetModuleFileName(HINSTANCE(instance), path, sizeof path), 0);
        EXPECT_STREQ(path, c.moduleFile);
        modules.push_back(GetModuleHandle(c.moduleFile));
        EXPECT_NE(modules.back(), 0) << c.moduleFile;
    }
    ASSERT_EQ(g_runs.size(), 3u);
    for (const ProgramRun& run : g_runs)
        EXPECT_EQ(run.program, "SHAPP");
    EXPECT_NE(modules[0], modules[1]);
    EXPECT_NE(modules[0], modules[2]);
    EXPECT_NE(modules[1], modules[2]);
    // By its module name, the first that was loaded.
    EXPECT_EQ(GetModuleHandle("SHAPP"), modules[0]);
}

TEST_F(ProgramStartTest, AProgramThatEndsAtOnceStillReportsItsInstance) {
    writeDriveFile("WINDOWS\\QUICK.EXE", "MZ");
    const UINT instance = WinExec("QUICK", SW_SHOWNORMAL);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_GT(instance, 32u);
    EXPECT_EQ(HINSTANCE(instance), g_runs[0].instance);
}

TEST_F(ProgramStartTest, AssociationsOnlyReachProgramsOnTheDrives) {
    // Host paths and host commands in WIN.INI name no file on a drive ("/bin/sh" is C:\\BIN\\SH.EXE, and
    // ".." stops at the root), and a file on the drive that is no module we carry does not run.
    writeDriveFile("DOCS\\A.SH1", "x");
    writeDriveFile("DOCS\\A.SH2", "x");
    writeDriveFile("DOCS\\A.SH3", "x");
    writeDriveFile("BIN\\SH.EXE", "#!/bin/sh");
    ASSERT_TRUE(WriteProfileString("Extensions", "sh1", "/bin/sh -c ^.sh1"));
    ASSERT_TRUE(WriteProfileString("Extensions", "sh2", "..\\..\\..\\bin\\true.exe ^.sh2"));
    ASSERT_TRUE(WriteProfileString("Extensions", "sh3", "C:\\BIN\\SH ^.sh3"));
    EXPECT_EQ(ShellExecute(0, nullptr, "C:\\DOCS\\A.SH1", nullptr, nullptr, SW_SHOWNORMAL), 11);
    EXPECT_LE(ShellExecute(0, nullptr, "C:\\DOCS\\A.SH2", nullptr, nullptr, SW_SHOWNORMAL), 3);
    EXPECT_EQ(ShellExecute(0, nullptr, "C:\\DOCS\\A.SH3", nullptr, nullptr, SW_SHOWNORMAL), 11);
    EXPECT_TRUE(g_runs.empty());
}

TEST_F(ProgramStartTest, DosProgramsRunInADosWindowTask) {
    writeDriveFile("DOS\\EDIT.COM", "\xCD\x20");
    writeDriveFile("DOS\\TOOL.EXE", executable("PE"));  // an MZ program with no Windows header
    writeDriveFile("DOS\\GO.BAT", "@echo off");
    std::string farHeader = executable("NE");
    farHeader[0x3F] = '\x7F';  // its Windows header would be 2 GB into the file, so it has none
    writeDriveFile("DOS\\FAR.EXE", farHeader);
    struct Case {
        const char* commandLine;
        const char* title;
        std::string tail;
    };
    const Case cases[] = {
        {"C:\\DOS\\EDIT.COM notes.txt", "EDIT", std::string("notes.txt\0C:\\DOS\\EDIT.COM", 25)},
        {"C:\\DOS\\TOOL.EXE /q", "TOOL", std::string("/q\0C:\\DOS\\TOOL.EXE", 18)},
        {"C:\\DOS\\GO.BAT", "GO", std::string("\0C:\\DOS\\GO.BAT", 14)},
        {"C:\\DOS\\FAR.EXE", "FAR", std::string("\0C:\\DOS\\FAR.EXE", 15)},
    };
    for (const Case& c : cases) {
        const UINT instance = WinExec(c.commandLine, SW_SHOWNORMAL);
        ASSERT_GT(instance, 32) << c.commandLine;
        const HWND window = dosWindow(c.title);
        ASSERT_NE(window, 0) << c.title;
        char file[128] = "";
        ASSERT_GT(GetModuleFileName(HINSTANCE(instance), file, sizeof(file)), 0);
        EXPECT_NE(lower(file).find("winoa386.mod"), std::string::npos) << file;
        EXPECT_EQ(HINSTANCE(GetWindowWord(window, GWW_HINSTANCE)), HINSTANCE(instance));
        EXPECT_EQ(scheduler().commandTailOf(GetWindowTask(window)), c.tail) << c.commandLine;
    }
    // Looked at: a plain overlapped window captioned "EDIT" with a black client area.
    const orva::test::Driver driver(session());
    ASSERT_TRUE(
        driver.saveWindow(dosWindow("EDIT"), std::filesystem::current_path() / "shell_dos_window.png"));
    // The same through ShellExecute: a DOS program is a program, its parameters the tail.
    ASSERT_GT(ShellExecute(0, nullptr, "EDIT.COM", "a.txt", "C:\\DOS", SW_SHOWNORMAL), 32);
    EXPECT_TRUE(g_runs.empty());
}

TEST_F(ProgramStartTest, ADosWindowNeedsItsModuleFile) {
    ASSERT_TRUE(std::filesystem::remove(driveC() / "WINDOWS" / "SYSTEM" / "WINOA386.MOD"));
    writeDriveFile("DOS\\EDIT.COM", "\xCD\x20");
    EXPECT_EQ(WinExec("C:\\DOS\\EDIT.COM", SW_SHOWNORMAL), 2u);
    EXPECT_EQ(dosWindow("EDIT"), 0);
}

}  // namespace
