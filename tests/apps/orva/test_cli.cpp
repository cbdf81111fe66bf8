// The built `orva` run as a user runs it: exit codes, messages, and the files it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script.h"
#include "session_test.h"

// Runs the built program as a child process and judges it from outside, by its exit code, its two
// output streams and the PNG files it leaves. Tests hand an argument list to runOrva, which
// prepares the environment, spawns the child, waits for it and returns an Outcome to compare with
// the expected one. Every fixture owns a temporary directory that holds the captured streams and
// the test's own scripts and prefixes. Runs within one test share that directory, so a later run
// can build on a prefix that an earlier one set up. The script size test also calls the script
// reader directly, in the test's own process.
extern char** environ;

namespace {

// Holds copies of the streams, because the next run in the same directory overwrites the capture
// files. An exitCode of -1 means that the child was not started: a child that ran gives 0 to 255,
// or 128 plus a signal number.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that PNG bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error, so a missing picture only shows up in the size check of expectPng.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs orva with `args`, without a display (or with the one given, which is not there) and with ORVA_PREFIX
// pointing into `dir`.
Outcome runOrva(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const std::string& display = "") {
    std::vector<std::string> env;
    // Copies the test's own environment except for the variables set below. They are dropped first
    // because a name that occurs twice would leave it to the child's lookup which value counts.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // rfind with position 0 can match only at the start of the entry, which makes it a prefix
        // test. The '=' belongs to the pattern, so a longer name that merely begins with DISPLAY
        // is kept. ASAN_OPTIONS is dropped only when a display is given, since only then is a
        // replacement added.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("ORVA_PREFIX=", 0) == 0 || (!display.empty() && entry.rfind("ASAN_OPTIONS=", 0) == 0))
            continue;
        env.push_back(entry);
    }
    // Set on every run, so that a command without --prefix works inside the test's directory and
    // not in a prefix taken from the caller's environment.
    env.push_back("ORVA_PREFIX=" + (dir / "default-prefix").string());
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
        // The host's display libraries keep what they allocated while looking for a display; that is
        // not ours to report.
        env.push_back("ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0");
    }
    std::vector<std::string> argv{ORVA_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());

    const std::filesystem::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens both files itself, as its descriptors 1 and 2. O_TRUNC removes what an
    // earlier, longer output left behind.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argp, envp;
    // The spawn call wants null-terminated arrays of char pointers. These point into the strings
    // of argv and env, so neither vector may change between here and the call.
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    Outcome o;
    // posix_spawn returns the error number itself and does not report through errno, which is why
    // strerror gets the return value. It takes argp[0] as a path and does not search PATH.
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << argp[0] << ": " << std::strerror(spawned);
        return o;
    }
    int status = 0;
    // The capture files are read only after the child has ended, when everything it wrote to them
    // is there.
    waitpid(pid, &status, 0);
    // A child killed by a signal gets the shell's convention of 128 plus the signal: an abort,
    // signal 6, gives 134. A crash can therefore not pass for one of the expected codes 0, 1 and
    // 2.
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.out = readFile(outFile);
    o.err = readFile(errFile);
    return o;
}

// An empty part is found in any text. An empty column in the tables below therefore means that the
// stream is not checked, not that it must be empty.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// PNG signature and the IHDR width and height.
void expectPng(const std::filesystem::path& file, unsigned width, unsigned height) {
    const std::string bytes = readFile(file);
    // 24 bytes are the 8 of the signature, the 4 each of the chunk's length and type, and the 4
    // each of width and height. The check also keeps be32 within the string, whose last read ends
    // at byte 23.
    ASSERT_GE(bytes.size(), 24u) << file;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores numbers with the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. The cast to
    // uint8_t comes first because char may be signed, and 0x80 would then widen to a huge unsigned
    // value.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
               (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), width);
    EXPECT_EQ(be32(20), height);
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. prefix() is a
// different directory from the "default-prefix" of runOrva, which shows whether --prefix or the
// environment was followed.
class Cli : public ::testing::Test {
  protected:
    std::filesystem::path dir() const { return temp_.path(); }
    std::filesystem::path prefix() const { return temp_.path() / "prefix"; }
    std::filesystem::path writeScript(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dir() / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a child can read it. Writing the same name again replaces the earlier
        // script.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    orva::test::TempDirectory temp_;
};

TEST_F(Cli, UsageAndExitCodes) {
    // Exit code 2 stands for a command line that is refused, 1 for a well-formed command that
    // fails at its work, such as a script that is no regular file, and 0 for success.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string inOut, inErr;
    } cases[] = {
        {{"--help"}, 0, "usage: orva COMMAND", ""},
        {{"-h"}, 0, "run SCRIPT", ""},
        {{"--version"}, 0, "orva 0.", ""},
        {{}, 2, "", "usage: orva COMMAND"},
        {{"fly"}, 2, "", "orva: unknown command 'fly'"},
        {{"desktop", "--colour"}, 2, "", "unknown option '--colour' for 'desktop'"},
        {{"desktop", "--scale", "9"}, 2, "", "--scale takes 1 to 4"},
        {{"desktop", "--seconds", "soon"}, 2, "", "--seconds takes"},
        {{"desktop", "--prefix"}, 2, "", "option '--prefix' needs a value"},
        {{"desktop", "extra"}, 2, "", "desktop takes no argument 'extra'"},
        {{"screenshot"}, 2, "", "screenshot needs --output FILE"},
        {{"screenshot", "--seconds", "1"}, 2, "", "unknown option '--seconds' for 'screenshot'"},
        {{"run"}, 2, "", "run takes one SCRIPT"},
        {{"run", "a", "b"}, 2, "", "run takes one SCRIPT"},
        {{"run", "/nonexistent/script.orva"}, 1, "", "cannot read /nonexistent/script.orva"},
        {{"run", "/dev/zero"}, 1, "", "/dev/zero is not a regular file"},
        {{"run", "/tmp"}, 1, "", "/tmp is not a regular file"},
        // Every subcommand answers --help, whatever comes with it.
        {{"desktop", "--help"}, 0, "usage: orva COMMAND", ""},
        {{"screenshot", "--prefix", "/x", "--help"}, 0, "screenshot [--prefix DIR]", ""},
        {{"run", "--help"}, 0, "run SCRIPT", ""},
        {{"selfcheck", "--help"}, 0, "selfcheck", ""},
        {{"selfcheck", "now"}, 2, "", "selfcheck takes no argument 'now'"},
        {{"screenshot", "--output", "x.jpg"}, 2, "", "the --output name must end in .png"},
        {{"desktop", "--output", "shot"}, 2, "", "the --output name must end in .png"},
    };
    for (const auto& c : cases) {
        const Outcome o = runOrva(dir(), c.args);
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(o.exitCode, c.exitCode) << shown << o.err;
        EXPECT_TRUE(contains(o.out, c.inOut)) << shown << "stdout: " << o.out;
        EXPECT_TRUE(contains(o.err, c.inErr)) << shown << "stderr: " << o.err;
    }
}

TEST_F(Cli, HeadlessDesktopSavesAScreenshotAndPrintsItsPath) {
    // The test does not create the prefix itself; this first run has to leave drive_c/WINDOWS in
    // it, because the second part writes its SYSTEM.INI there. Without --output the picture goes
    // to screenshot.png in the prefix.
    const Outcome o = runOrva(dir(), {"desktop", "--prefix", prefix().string(), "--seconds", "1"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::filesystem::path shot = prefix() / "screenshot.png";
    EXPECT_EQ(o.out, shot.string() + "\n");
    expectPng(shot, 640, 480);

    // A shell that cannot be started is reported, and the desktop still runs.
    std::ofstream(prefix() / "drive_c" / "WINDOWS" / "SYSTEM.INI", std::ios::trunc)
        << "[boot]\nshell=NOSUCH.EXE\n";

    const std::filesystem::path chosen = dir() / "chosen.png";
    const Outcome second = runOrva(dir(), {"desktop", "--headless", "--prefix", prefix().string(),
                                           "--seconds", "0", "--output", chosen.string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(contains(second.err, "shell not started: cannot start NOSUCH.EXE: file not found"))
        << second.err;
    EXPECT_EQ(second.out, chosen.string() + "\n");
    expectPng(chosen, 640, 480);
}

TEST_F(Cli, ADisplayThatDoesNotAnswerRunsHeadless) {
    const std::filesystem::path shot = dir() / "fallback.png";
    // No --headless is passed, so the program has to fall back by itself once the display fails to
    // answer, and still exit with 0.
    const Outcome o = runOrva(
        dir(), {"desktop", "--prefix", prefix().string(), "--seconds", "0", "--output", shot.string()},
        ":987");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, shot.string() + "\n");
    EXPECT_TRUE(contains(o.err, "running headless")) << o.err;
    expectPng(shot, 640, 480);
}

TEST_F(Cli, DefaultPrefixComesFromTheEnvironment) {
    const Outcome o = runOrva(dir(), {"desktop", "--seconds", "0"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, (dir() / "default-prefix" / "screenshot.png").string() + "\n");
}

TEST_F(Cli, ScreenshotWritesTheScreen) {
    const std::filesystem::path shot = dir() / "screen.png";
    const Outcome o =
        runOrva(dir(), {"screenshot", "--prefix", prefix().string(), "--output", shot.string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    expectPng(shot, 640, 480);

    // The name ends in .png and so passes the check of the arguments. The failure comes from
    // writing the file, hence exit code 1 and not 2.
    const Outcome bad =
        runOrva(dir(), {"screenshot", "--prefix", prefix().string(), "--output", "/nonexistent/dir/x.png"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(contains(bad.err, "cannot write /nonexistent/dir/x.png: No such file or directory"))
        << bad.err;
}

TEST_F(Cli, ScriptRunsItsCommandsOnTheDesktop) {
    const std::filesystem::path shot = dir() / "step.png";
    // The screenshot is the last command, so its picture shows that the run got past all the lines
    // before it.
    const std::filesystem::path script = writeScript("demo.orva",
                                                     "# every command that needs no program\n"
                                                     "idle\n"
                                                     "wait 250\n"
                                                     "click 320 240\n"
                                                     "double-click 10 10\n"
                                                     "type hello\n"
                                                     "key Esc\n"
                                                     "key Ctrl+Shift+Tab\n"
                                                     "screenshot " +
                                                         shot.string() + "\n");
    const Outcome o = runOrva(dir(), {"run", script.string(), "--prefix", prefix().string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    expectPng(shot, 640, 480);
}

TEST_F(Cli, AScriptLargerThanTheLimitIsRefusedUnread) {
    // Comments only: a script the size of the limit is read, one byte more is not.
    std::string lines;
    // Each line is 63 bytes, so the loop overshoots the limit. With 1048576 bytes it stops at
    // 16645 lines or 1048635 bytes; cutting to 1048575 and adding a newline gives exactly the
    // limit, with "# x" as the last line.
    for (size_t i = 0; lines.size() < orva::app::kMaxScriptBytes; ++i)
        lines += "# " + std::string(60, 'x') + "\n";
    lines.resize(orva::app::kMaxScriptBytes - 1);
    lines += "\n";
    std::string text, problem;
    EXPECT_TRUE(orva::app::readScriptFile(writeScript("fits.orva", lines).string(), text, problem))
        << problem;
    EXPECT_EQ(text.size(), orva::app::kMaxScriptBytes);
    // The added '#' is the one byte too many. It is a comment as well, so only the size can be the
    // reason for the refusal.
    const Outcome o =
        runOrva(dir(), {"run", writeScript("big.orva", lines + "#").string(), "--prefix", prefix().string()});
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_TRUE(contains(o.err, "big.orva is larger than 1048576 bytes")) << o.err;
}

TEST_F(Cli, ScriptFailuresAndBadLines) {
    const std::filesystem::path never = dir() / "never.png";
    const struct {
        std::string text;
        int exitCode;
        std::string message;
    } cases[] = {
        {"idle\nexpect-window \"Nobody Here\"\n", 1, "s.orva:2: expected a window \"Nobody Here\""},
        {"start NOSUCH.EXE\n", 1, "s.orva:1: cannot start NOSUCH.EXE: file not found"},
        // A bad line is found before anything runs: the screenshot of line 1 is never taken.
        {"screenshot " + never.string() + "\nidle\nwait a while\n", 2, "s.orva:3: usage: wait"},
        {"key Hyper\n", 2, "s.orva:1: unknown key 'Hyper'"},
        {"idle\n\n# fine\nrm -rf /\n", 2, "s.orva:4: unknown command 'rm'"},
        {"idle\nclick 5000 5000\n", 1, "s.orva:2: the point 5000,5000 is off the 640x480 screen"},
        {"double-click 640 10\n", 1, "s.orva:1: the point 640,10 is off the 640x480 screen"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path script = writeScript("s.orva", c.text);
        const Outcome o = runOrva(dir(), {"run", script.string(), "--prefix", prefix().string()});
        EXPECT_EQ(o.exitCode, c.exitCode) << c.text << o.err;
        EXPECT_TRUE(contains(o.err, c.message)) << c.text << "stderr: " << o.err;
    }
    EXPECT_FALSE(std::filesystem::exists(never));
}

// `orva icons`: the icons of an icon file and of a module file listed and written as PNG, and the files
// that hold none refused.
class IconsCommand : public ::testing::Test {
  protected:
    std::filesystem::path dir() const { return temp_.path(); }
    orva::test::TempDirectory temp_;
};

TEST_F(IconsCommand, ListsTheIconsOfAFileAndWritesThemAsPng) {
    const std::filesystem::path text = dir() / "notes.txt";
    std::ofstream(text) << "no icons here\n";
    struct Case {
        std::filesystem::path file;
        int exitCode;
        std::string out, err;
    };
    // The first two files are supplied by the build through macros. The directory in the last row
    // is refused with the same message as a file that does not exist.
    const Case cases[] = {
        {ORVA_ICON_FILE, 0, "0  32x32  16 colours\n", ""},
        {ORVA_MODULE_FILE, 0, "0  32x32  16 colours\n", ""},
        {text, 1, "", "orva: " + text.string() + " holds no icons\n"},
        {dir() / "missing.ico", 1, "", "orva: cannot read " + (dir() / "missing.ico").string() + "\n"},
        {dir(), 1, "", "orva: cannot read " + dir().string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case has its own picture directory, such as png-notes.txt, so a 0.png from one case
        // cannot satisfy another. The test does not create it.
        const std::filesystem::path pictures = dir() / ("png-" + c.file.filename().string());
        const Outcome o = runOrva(dir(), {"icons", c.file.string(), "--png", pictures.string()});
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
        // Only the start of the listing is compared, so a file may hold further icons. For the
        // refused files the expected text is empty and this compares nothing; stderr is compared
        // whole, so a success must leave it empty.
        EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(o.err, c.err);
        if (c.exitCode == 0) expectPng(pictures / "0.png", 32, 32);
    }
}

TEST_F(IconsCommand, HelpAndBadUsage) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string inOut, inErr;
    } cases[] = {
        {{"icons", "--help"}, 0, "usage: orva icons FILE [--png DIR]", ""},
        {{"icons"}, 2, "", "icons takes one FILE"},
        {{"icons", "a.ico", "b.ico"}, 2, "", "icons takes one FILE"},
        {{"icons", "a.ico", "--png"}, 2, "", "option '--png' needs a value"},
        {{"icons", "a.ico", "--size", "4"}, 2, "", "unknown option '--size' for 'icons'"},
    };
    for (const auto& c : cases) {
        const Outcome o = runOrva(dir(), c.args);
        // args.back() needs a list that is not empty, so each row has to name at least "icons".
        EXPECT_EQ(o.exitCode, c.exitCode) << c.args.back() << o.err;
        EXPECT_NE(o.out.find(c.inOut), std::string::npos) << o.out;
        EXPECT_NE(o.err.find(c.inErr), std::string::npos) << o.err;
    }
}

}  // namespace
