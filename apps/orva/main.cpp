// orva: the command-line front end of the emulated desktop.
#include <orvahost.h>
#include <orvaomem.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desk.h"
#include "icons.h"
#include "script.h"

namespace {

using orva::app::Desk;
using orva::kernel::ClockMode;

// Returns the exit status as well as printing: 0 when the help was asked for (stdout), 2 when it
// is shown because the command line was wrong (stderr), so callers can return its result directly.
int usage(FILE* out) {
    std::fputs(
        "usage: orva COMMAND [OPTIONS]\n"
        "  desktop [--prefix DIR] [--scale N] [--seconds N] [--headless] [--output FILE]\n"
        "               show the desktop in a window; without a display run for --seconds (default 2)\n"
        "               and save a screenshot (into the prefix, or FILE)\n"
        "  screenshot [--prefix DIR] --output FILE\n"
        "               start the desktop, let it settle and save the screen as PNG\n"
        "  run SCRIPT [--prefix DIR]\n"
        "               run a script of desktop commands on a virtual clock\n"
        "  icons FILE [--png DIR]\n"
        "               list the icons of an icon or module file; --png writes each as PNG\n"
        "  selfcheck    check that the libraries of this build work\n"
        "  --version    print the version\n"
        "  --help       print this help\n",
        out);
    return out == stdout ? 0 : 2;
}

// Status 2 marks a command line that cannot be used, while failures at run time return 1.
int badUsage(const std::string& message) {
    std::fprintf(stderr, "orva: %s\n", message.c_str());
    std::fputs("Try 'orva --help'.\n", stderr);
    return 2;
}

// Hands `ok` back so that a caller can both report a result and fold it into its total.
bool check(const char* what, bool ok) {
    std::fprintf(stderr, "%-40s %s\n", what, ok ? "ok" : "FAILED");
    return ok;
}

// A short round trip through each library that exists so far.
int selfcheck() {
    // The && keeps the client from registering with a memory manager that did not start.
    bool ok = check("memory manager starts", OMEMLIBSTART() && OMEMCLIENTREGISTER());
    LPVOID block = OMEMALLOC(10, FALSE, TRUE);
    // `&=` does not short-circuit, so the later checks still run and print their lines after a
    // failure. Inside the argument, && asks for the size only when there is a block.
    ok &= check("memory manager allocates exact sizes", block != nullptr && OMEMSIZE(block) == 10);
    ok &= check("memory manager resizes", OMEMREALLOC(&block, 100, TRUE) && OMEMSIZE(block) == 100);
    // Here a null return counts as a successful free. The old pointer value is then used only to
    // ask whether the manager still knows it as a block.
    ok &= check("memory manager frees", OMEMFREE(block) == nullptr && !OMEMISBLOCK(block));
    // Undone in the reverse order of the start: first the client, then the library.
    OMEMCLIENTRELEASE();
    OMEMLIBSTOP();
    std::fprintf(stderr, "selfcheck %s\n", ok ? "passed" : "failed");
    return ok ? 0 : 1;
}

// The options of the subcommands; each subcommand says which it accepts.
struct Options {
    // Stays empty without --prefix, which Desk::open takes as the default prefix.
    std::filesystem::path prefix;
    // Optional so that a missing --output can be told apart: `desktop` then falls back to a file
    // in the prefix, `screenshot` refuses to run.
    std::optional<std::filesystem::path> output;
    int scale = 1;
    int seconds = 2;
    bool headless = false;
    bool help = false;  // --help: the subcommand prints the usage and does nothing else
    std::vector<std::string> positional;
};

// Accepts a whole decimal number from `low` to `high` and leaves `out` alone otherwise. strtol
// stops at the first character it cannot use, so "3x" leaves `end` on the x and is refused, as is
// an empty text. A number too big for long comes back as the largest long, which the range check
// refuses for the limits used here.
bool parseCount(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = int(v);
    return true;
}

// Parses argv[2...]. `allowed` names the options the subcommand takes. A message on failure.
std::optional<std::string> parseOptions(int argc, char** argv,
                                        std::initializer_list<std::string_view> allowed, Options& o) {
    auto accepts = [&](std::string_view name) {
        for (std::string_view a : allowed)
            if (a == name) return true;
        return false;
    };
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Ends the parsing at once, so nothing after --help is checked. A mistake before it is
        // still reported first.
        if (arg == "--help") {
            o.help = true;
            return std::nullopt;
        }
        // Only two dashes make an option; "-x" or a lone "-" counts as a positional argument,
        // which the subcommand then accepts or refuses.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            o.positional.emplace_back(arg);
            continue;
        }
        // Checked before any value is taken, so an option that belongs to another subcommand is
        // reported as unknown here rather than silently ignored.
        if (!accepts(arg)) return "unknown option '" + std::string(arg) + "' for '" + argv[1] + "'";
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (i + 1 >= argc) return "option '" + std::string(arg) + "' needs a value";
        // The next argument is the value whatever it looks like: "--output --headless" names a
        // file called "--headless". When an option is repeated, the last value wins.
        const char* value = argv[++i];
        if (arg == "--prefix") {
            o.prefix = value;
        } else if (arg == "--output") {
            o.output = std::filesystem::path(value);
        } else if (arg == "--scale") {
            if (!parseCount(value, 1, 4, o.scale)) return "--scale takes 1 to 4";
        } else if (arg == "--seconds") {
            if (!parseCount(value, 0, 24 * 60 * 60, o.seconds)) return "--seconds takes 0 to 86400";
        }
    }
    return std::nullopt;
}

// Reports the reason itself, so a caller that gets null only has to return its failure status.
std::unique_ptr<Desk> openDesk(const Options& o, ClockMode clock) {
    std::string error;
    std::unique_ptr<Desk> desk = Desk::open(o.prefix, clock, error);
    if (!desk) std::fprintf(stderr, "orva: %s\n", error.c_str());
    return desk;
}

// Starts the shell of SYSTEM.INI when one is named and can be started; says why not otherwise.
void startShell(Desk& desk) {
    const std::string shell = desk.shellName();
    if (shell.empty()) {
        std::fputs("orva: SYSTEM.INI names no shell; the desktop starts empty\n", stderr);
        return;
    }
    std::string error;
    // A shell that does not start is reported but is no failure: the caller goes on with the
    // desktop as it is.
    if (!desk.start(shell, "", error)) std::fprintf(stderr, "orva: shell not started: %s\n", error.c_str());
}

bool saveScreen(Desk& desk, const std::filesystem::path& file) {
    std::string error;
    if (desk.saveScreen(file, error)) return true;
    std::fprintf(stderr, "orva: %s\n", error.c_str());
    return false;
}

// The command line is checked in full before the host is opened, so the early returns have nothing
// to close. Once OrvaHostOpen succeeds, control must reach OrvaHostClose at the end.
int desktop(int argc, char** argv) {
    Options o;
    if (auto problem =
            parseOptions(argc, argv, {"--prefix", "--scale", "--seconds", "--headless", "--output"}, o))
        return badUsage(*problem);
    if (o.help) return usage(stdout);
    if (o.output && o.output->extension() != ".png")
        return badUsage("desktop writes PNG: the --output name must end in .png");
    if (!o.positional.empty()) return badUsage("desktop takes no argument '" + o.positional[0] + "'");
    // Kept in a named variable because `options` stores only the pointer from c_str(); a temporary
    // string would be gone before OrvaHostOpen reads it.
    const std::string prefix = o.prefix.string();
    const ORVAHOSTOPTIONS options = {sizeof(ORVAHOSTOPTIONS), prefix.c_str(), TRUE, o.headless, o.scale};
    if (!OrvaHostOpen(&options)) {
        std::fprintf(stderr, "orva: %s\n", OrvaHostLastError());
        return 1;
    }
    // The host has already opened the session, so the desk attaches to it instead of opening its
    // own, and leaves it open when it goes.
    std::unique_ptr<Desk> desk = Desk::attach(*orva::kernel::Session::current());
    startShell(*desk);
    const int ran = OrvaHostRunDesktop(DWORD(o.seconds), 0);
    int status = 0;
    // A screenshot is saved only when no window was shown, so --output has no effect after a run
    // in a window. The message about running headless is left out when --headless asked for
    // exactly that.
    if (ran != ORVAHOST_RAN_WINDOW) {
        if (!o.headless) std::fprintf(stderr, "orva: %s; running headless\n", OrvaHostLastError());
        const std::filesystem::path file = o.output ? *o.output : desk->session().prefix() / "screenshot.png";
        status = saveScreen(*desk, file) ? 0 : 1;
        if (status == 0) std::printf("%s\n", file.string().c_str());
    }
    // The desk holds a reference to the host's session, so it must go before the host is closed.
    desk.reset();
    OrvaHostClose();
    return status;
}

int screenshot(int argc, char** argv) {
    Options o;
    if (auto problem = parseOptions(argc, argv, {"--prefix", "--output"}, o)) return badUsage(*problem);
    if (o.help) return usage(stdout);
    if (!o.positional.empty()) return badUsage("screenshot takes no argument '" + o.positional[0] + "'");
    if (!o.output) return badUsage("screenshot needs --output FILE");
    if (o.output->extension() != ".png")
        return badUsage("screenshot writes PNG: the --output name must end in .png");
    // With a virtual clock the session's time does not follow the real clock.
    std::unique_ptr<Desk> desk = openDesk(o, ClockMode::Virtual);
    if (!desk) return 1;
    startShell(*desk);
    // Nothing is saved when the tasks do not come to rest within the default number of rounds.
    if (!desk->runUntilIdle()) return 1;
    if (!saveScreen(*desk, *o.output)) return 1;
    std::printf("%s\n", o.output->string().c_str());
    return 0;
}

// Reads and parses the whole script before a session is opened, so a syntax error in the last line
// still stops the run before its first command. An unreadable script gives 1, a syntax error 2.
int run(int argc, char** argv) {
    Options o;
    if (auto problem = parseOptions(argc, argv, {"--prefix"}, o)) return badUsage(*problem);
    if (o.help) return usage(stdout);
    if (o.positional.size() != 1) return badUsage("run takes one SCRIPT");
    const std::string scriptName = o.positional[0];
    std::string text, problem;
    if (!orva::app::readScriptFile(scriptName, text, problem)) {
        std::fprintf(stderr, "orva: %s\n", problem.c_str());
        return 1;
    }
    std::vector<orva::app::ScriptCommand> commands;
    orva::app::ScriptError error;
    if (!orva::app::parseScript(text, commands, error)) {
        std::fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), error.line, error.message.c_str());
        return 2;
    }
    std::unique_ptr<Desk> desk = openDesk(o, ClockMode::Virtual);
    if (!desk) return 1;
    // Settles the new session before the first command. No shell is started here; a script that
    // wants one has to start it.
    if (!desk->runUntilIdle()) return 1;
    return orva::app::runScript(*desk, commands, scriptName);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr);
    const std::string_view command = argv[1];
    if (command == "--version") {
        std::printf("orva %s\n", ORVA_VERSION);
        return 0;
    }
    if (command == "--help" || command == "-h") return usage(stdout);
    if (command == "selfcheck") {
        // This command does not go through parseOptions, so it handles --help and stray arguments
        // itself.
        if (argc > 2 && std::string_view(argv[2]) == "--help") return usage(stdout);
        if (argc > 2) return badUsage("selfcheck takes no argument '" + std::string(argv[2]) + "'");
        return selfcheck();
    }
    if (command == "desktop") return desktop(argc, argv);
    if (command == "screenshot") return screenshot(argc, argv);
    if (command == "run") return run(argc, argv);
    // Gets the full argv, since iconsCommand does its own parsing from argv[2] on.
    if (command == "icons") return orva::app::iconsCommand(argc, argv);
    std::fprintf(stderr, "orva: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
