// A program written against the installed SDK that runs its own session: it opens one on the prefix named
// by its argument, calls into the platform, the core and the utility library, starts a built-in program and
// checks the screenshot it saves.
#include <orva2.h>
#include <orvacore.h>
#include <orvahost.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "session program: %s failed (%s)\n", what, OrvaHostLastError());
    ++failures;
}

unsigned bigEndianWord(const std::vector<unsigned char>& bytes, size_t at) {
    return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
           bytes[at + 3];
}

// A PNG of the screen's size.
bool isScreenshot(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return bytes.size() > 24 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0 &&
           bigEndianWord(bytes, 16) == unsigned(GetSystemMetrics(SM_CXSCREEN)) &&
           bigEndianWord(bytes, 20) == unsigned(GetSystemMetrics(SM_CYSCREEN));
}

void usePlatform() {
    char windows[144] = {};
    GetWindowsDirectory(windows, sizeof windows);
    check(lstrcmpi(windows, "c:\\windows") == 0, "GetWindowsDirectory");
    char host[4096] = {};
    check(OrvaHostHostPath(windows, host, sizeof host) > 0 &&
              std::ifstream(std::string(host) + "/WIN.INI").good(),
          "the Windows directory on the host");
}

void useCore() {
    check(ORVACOREDLLINITIALIZE() == 1, "ORVACOREDLLINITIALIZE");
    HORVAARRAY array = ORVAARRAYCREATE(sizeof(WORD), FALSE);
    const WORD values[] = {3, 1, 2};
    for (WORD v : values)
        ORVAARRAYADD(array, &v, 1);
    check(ORVAARRAYGETCOUNT(array) == 3, "an array of the core");
    ORVAARRAYDESTROY(array);
    ORVACOREDLLTERMINATE();
}

void useUtility() {
    check(ORVADLLINITIALIZE() != 0, "ORVADLLINITIALIZE");
    check(ORVAGETVERSION() == 2, "ORVAGETVERSION");
    ORVADLLTERMINATE();
}

// The libraries are modules of the session: each answers GetProcAddress with its own exports by name,
// never with another library's, and names its module file.
void useExports() {
    HINSTANCE core = LoadLibrary("ORVACORE.DLL");
    HINSTANCE utility = LoadLibrary("ORVA2");
    check(WORD(core) > 32 && WORD(utility) > 32, "LoadLibrary of the libraries");
    check(GetProcAddress(core, "ORVAARRAYCREATE") == reinterpret_cast<FARPROC>(&ORVAARRAYCREATE),
          "the core's export by name");
    check(GetProcAddress(utility, "orvagetversion") == reinterpret_cast<FARPROC>(&ORVAGETVERSION),
          "the utility library's export by name");
    check(GetProcAddress(utility, "ORVAARRAYCREATE") == nullptr, "no export of another library");
    char file[128] = {};
    GetModuleFileName(GetModuleHandle("ORVA2"), file, sizeof file);
    check(lstrcmpi(file, "C:\\WINDOWS\\SYSTEM\\ORVA2.DLL") == 0, "the utility library's module file");
    FreeLibrary(utility);
    FreeLibrary(core);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const ORVAHOSTOPTIONS options = {sizeof(ORVAHOSTOPTIONS), argv[1], FALSE, TRUE, 1};
    if (!OrvaHostOpen(&options)) {
        std::fprintf(stderr, "session program: %s\n", OrvaHostLastError());
        return 1;
    }
    usePlatform();
    useCore();
    useUtility();
    useExports();
    // The built-in programs come with the SDK's libraries.
    check(WinExec("TESTPROG.EXE", SW_SHOWNORMAL) > 32, "WinExec of a built-in program");
    check(OrvaHostRunUntilIdle(), "running until idle");
    const std::string shot = std::string(argv[1]) + "/session.png";
    check(OrvaHostSaveScreen(shot.c_str()) && isScreenshot(shot), "the screenshot");
    OrvaHostClose();
    if (failures == 0) std::printf("session program ran\n");
    return failures == 0 ? 0 : 1;
}
