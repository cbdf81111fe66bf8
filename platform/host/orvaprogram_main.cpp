// The entry point of a Win16 program built against the SDK (liborva-program): main opens a session, starts
// the program's WinMain as a task of it and runs the desktop until the program ends. The options are those
// of `orva desktop`; the words that are no option become the program's command line.
#include <orvahost.h>
#include <orvaprogram.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// Defined by the program linked with this main, which hands its address to OrvaHostStartProgram
// and does not call it directly.
int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

namespace {

constexpr size_t kModuleNameLength = 8;

struct Options {
    std::string prefix;
    std::string output;
    std::string commandLine;
    int scale = 1;
    DWORD seconds = 2;
    bool headless = false;
    bool help = false;
};

void usage(FILE* out, const char* program) {
    std::fprintf(
        out,
        "usage: %s [--prefix DIR] [--scale N] [--seconds N] [--headless] [--output FILE] [ARGUMENT...]\n"
        "  runs the program on the desktop of the prefix; without a display it runs for --seconds\n"
        "  (default 2) and saves a screenshot (into the prefix, or FILE). The arguments are the\n"
        "  program's command line.\n",
        program);
}

bool parseCount(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Testing *text refuses an empty word, which strtol reads as 0; testing *end refuses "3x". A
    // number too large for long comes back as LONG_MAX or LONG_MIN and so fails the range.
    if (!*text || *end || v < low || v > high) return false;
    out = v;
    return true;
}

// Parses the command line; a message on failure, empty on success.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        const bool takesValue =
            arg == "--prefix" || arg == "--output" || arg == "--scale" || arg == "--seconds";
        if (!takesValue) {
            // Only a double dash marks an option here, so "-x" or "/p" goes to the program, and
            // "--scale=2" is unknown: the value must be a word of its own.
            if (arg.substr(0, 2) == "--") return "unknown option '" + std::string(arg) + "'";
            // Words are joined by one space, wherever they stood between the options: "a --scale 2
            // b" gives "a b".
            if (!o.commandLine.empty()) o.commandLine += ' ';
            o.commandLine += arg;
            continue;
        }
        if (i + 1 >= argc) return "option '" + std::string(arg) + "' needs a value";
        // The next word is taken whatever it is, even one that looks like an option, and the loop
        // moves past it.
        const char* value = argv[++i];
        long number = 0;
        if (arg == "--prefix") {
            o.prefix = value;
        } else if (arg == "--output") {
            o.output = value;
        } else if (arg == "--scale") {
            if (!parseCount(value, 1, 4, number)) return "--scale takes 1 to 4";
            o.scale = int(number);
        } else if (!parseCount(value, 0, 24 * 60 * 60, number)) {
            return "--seconds takes 0 to 86400";
        } else {
            o.seconds = DWORD(number);
        }
    }
    return {};
}

// The program's module name: its executable's name, upper case, up to 8 letters, digits and '_'.
std::string moduleNameOf(const char* executable) {
    // "/bin/my-notes2.exe" gives "MY_NOTES": the stem is cut at 8 characters, and a character that
    // is no letter or digit becomes '_'. The result keeps to the names OrvaHostStartProgram
    // accepts.
    std::string name;
    for (char c : std::filesystem::path(executable).stem().string()) {
        if (name.size() == kModuleNameLength) break;
        const unsigned char u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? char(std::toupper(u)) : '_';
    }
    return name.empty() ? "PROGRAM" : name;
}

int failWith(const char* program, const char* what) {
    std::fprintf(stderr, "%s: %s: %s\n", program, what, OrvaHostLastError());
    return 1;
}

// Without a window, the screen is kept as a screenshot, as `orva desktop` does.
int saveScreenshot(const char* program, const Options& o) {
    std::string file = o.output;
    if (file.empty()) {
        char prefix[4096] = {};
        if (!OrvaHostGetPrefix(prefix, sizeof prefix)) return failWith(program, "no prefix");
        file = (std::filesystem::path(prefix) / "screenshot.png").string();
    }
    if (!OrvaHostSaveScreen(file.c_str())) return failWith(program, "screenshot not saved");
    std::printf("%s\n", file.c_str());
    return 0;
}

// Returns the exit status. Early returns may leave the session open, as main closes it after each
// run.
int run(const char* program, const Options& o) {
    const ORVAHOSTOPTIONS options = {sizeof(ORVAHOSTOPTIONS), o.prefix.c_str(), TRUE, o.headless, o.scale};
    if (!OrvaHostOpen(&options)) return failWith(program, "no session");
    const HTASK task =
        OrvaHostStartProgram(moduleNameOf(program).c_str(), &WinMain, o.commandLine.c_str(), SW_SHOWNORMAL);
    if (task == 0) return failWith(program, "the program did not start");
    // When OrvaProgramDrive is present it takes over here: its result becomes the exit status, and
    // neither the desktop run nor the screenshot follows.
    if (OrvaProgramDrive) return OrvaProgramDrive(task);
    const int ran = OrvaHostRunDesktop(o.seconds, task);
    if (ran == ORVAHOST_RAN_WINDOW) return 0;
    // OrvaHostOpen cleared the message, so text found here was recorded since then. With
    // --headless no window was wanted, and nothing is printed.
    if (!o.headless && *OrvaHostLastError())
        std::fprintf(stderr, "%s: %s; ran headless\n", program, OrvaHostLastError());
    return saveScreenshot(program, o);
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "program";
    Options o;
    // Misuse exits with 2, a failing host call with 1. The problem is tested before help, so a
    // wrong option wins over --help.
    if (const std::string problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
        usage(stderr, program);
        return 2;
    }
    if (o.help) {
        usage(stdout, program);
        return 0;
    }
    const int status = run(program, o);
    // Runs after a failed open too, when g_opened is null and there is nothing to destroy.
    OrvaHostClose();
    return status;
}
