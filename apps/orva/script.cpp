/*
 * Turns script text into checked commands and plays them on a desk. readScriptFile loads a
 * size-limited regular file, parseScript splits each line into words and checks them against the
 * syntax table, and runScript carries out the resulting list in order. Because parsing finishes
 * before anything runs, mistakes of form are found without touching the session, while checks that
 * need a live session, such as the screen size or a window's existence, wait until the command
 * runs. Failures travel up as false with a problem text, to which the outer functions add the line
 * number.
 */
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace orva::app {

namespace {

// Blanks between words: what isspace calls space (so \v and \f too).
bool isBlank(char c) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Splits a line into words; a word in double quotes may hold spaces, and \" and \\ inside it stand for
// themselves. False for a quote left open.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& problem) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Trailing blanks end the line here instead of adding an empty word.
        if (i == line.size()) break;
        std::string word;
        // A quote opens a quoted word only at the start of a word; in a"b it is an ordinary
        // character. Text directly after the closing quote starts a new word, so "a"b gives a and
        // b.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                problem = "a quote is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !isBlank(line[i]))
                word += line[i++];
        }
        // An empty pair of quotes reaches this point too and yields an empty word, so parseLine
        // has to refuse empty names where they make no sense.
        words.push_back(word);
    }
    return true;
}

// Takes the whole text or nothing: from_chars skips no blanks and accepts no plus sign, `ptr !=
// end` refuses "12x", and a number beyond 64 bits comes back as an error. `value` changes only on
// success.
bool parseInt(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < low || v > high) return false;
    value = v;
    return true;
}

// Screen and client positions are 16-bit on the platform.
bool parsePoint(const std::string& x, const std::string& y, ScriptCommand& c) {
    // Both coordinates are parsed before the command is touched, so a bad y does not leave a
    // half-set point with `hasPoint` true.
    int64_t vx = 0, vy = 0;
    if (!parseInt(x, -32768, 32767, vx) || !parseInt(y, -32768, 32767, vy)) return false;
    c.x = int(vx);
    c.y = int(vy);
    c.hasPoint = true;
    return true;
}

// One row per command: the word that selects it, the kind it becomes and the text shown when its
// arguments do not fit.
struct Syntax {
    const char* word;
    CommandKind kind;
    const char* usage;
};

// Words are compared exactly, with case. A new command needs a row here, a case in parseLine for
// its arguments and a case in runCommand for its effect.
const Syntax syntaxes[] = {
    {"start", CommandKind::Start, "start PROGRAM [ARGUMENTS]"},
    {"wait", CommandKind::Wait, "wait MILLISECONDS"},
    {"idle", CommandKind::Idle, "idle"},
    {"click", CommandKind::Click, "click X Y"},
    {"click-window", CommandKind::ClickWindow, "click-window CLASS-OR-TITLE [X Y]"},
    {"double-click", CommandKind::DoubleClick, "double-click X Y"},
    {"double-click-window", CommandKind::DoubleClickWindow, "double-click-window CLASS-OR-TITLE [X Y]"},
    {"type", CommandKind::Type, "type TEXT"},
    {"key", CommandKind::Key, "key NAME"},
    {"screenshot", CommandKind::Screenshot, "screenshot FILE.png"},
    {"expect-window", CommandKind::ExpectWindow, "expect-window CLASS-OR-TITLE"},
    {"menu", CommandKind::Menu, "menu ITEM [ITEM...]"},
};

// The longest wait one line may ask for: a day.
constexpr int64_t maxWaitMs = 24LL * 60 * 60 * 1000;

// Fills in `c` from one line. `words` must hold at least the command word, which parseScript
// ensures by skipping empty lines; `rawRest` is the same line's unsplit remainder, needed only by
// `type`.
bool parseLine(const std::vector<std::string>& words, const std::string& rawRest, ScriptCommand& c,
               std::string& problem) {
    const Syntax* syntax = nullptr;
    for (const Syntax& s : syntaxes) {
        if (words[0] == s.word) syntax = &s;
    }
    if (!syntax) {
        problem = "unknown command '" + words[0] + "'";
        return false;
    }
    c.kind = syntax->kind;
    // The number of arguments, without the command word.
    const size_t n = words.size() - 1;
    // Always returns false, so a case can end in `return usage()` or `condition || usage()`.
    auto usage = [&] {
        problem = std::string("usage: ") + syntax->usage;
        return false;
    };
    switch (c.kind) {
        case CommandKind::Start:
            if (n < 1) return usage();
            c.name = words[1];
            // Arguments are joined with single spaces and without their quotes: start APP "a  b"
            // c passes the tail `a  b c`.
            for (size_t i = 2; i < words.size(); ++i)
                c.arguments += (i > 2 ? " " : "") + words[i];
            return true;
        case CommandKind::Wait:
            if (n != 1) return usage();
            if (!parseInt(words[1], 0, maxWaitMs, c.ms)) {
                problem = "'" + words[1] + "' is not a number of milliseconds from 0 to " +
                          std::to_string(maxWaitMs);
                return false;
            }
            return true;
        case CommandKind::Idle:
            return n == 0 || usage();
        case CommandKind::Click:
        case CommandKind::DoubleClick:
            if (n != 2) return usage();
            if (!parsePoint(words[1], words[2], c)) {
                problem = "'" + words[1] + " " + words[2] + "' is not a position";
                return false;
            }
            return true;
        case CommandKind::ClickWindow:
        case CommandKind::DoubleClickWindow:
            // Either the name alone or the name with both coordinates; a lone X is refused.
            // Without a point, clickPoint picks the middle of the client area.
            if (n != 1 && n != 3) return usage();
            c.name = words[1];
            if (n == 3 && !parsePoint(words[2], words[3], c)) {
                problem = "'" + words[2] + " " + words[3] + "' is not a position";
                return false;
            }
            return !c.name.empty() || usage();
        case CommandKind::Type:
            // Unquoted text is the rest of the line as written; one quoted word may hold outer spaces.
            if (n == 0) return usage();
            // With type a  "b" the text is `a  "b"`, quotes and inner blanks kept. With type " a "
            // the single quoted word is used, so its outer spaces survive and its escapes are
            // resolved. Two quoted words count as raw text again.
            c.name = (n == 1 && !rawRest.empty() && rawRest.front() == '"') ? words[1] : rawRest;
            return true;
        case CommandKind::Key:
            if (n != 1) return usage();
            if (!parseKeyChord(words[1], c.chord)) {
                problem = "unknown key '" + words[1] + "'";
                return false;
            }
            return true;
        case CommandKind::Screenshot: {
            if (n != 1) return usage();
            c.name = words[1];
            // Only PNG files are written, so a script cannot overwrite an arbitrary file of the user.
            const std::string ext = std::filesystem::path(c.name).extension().string();
            // Only all-lower or all-upper case passes; ".Png" is refused.
            if (ext.size() != 4 || (ext != ".png" && ext != ".PNG")) {
                problem = "a screenshot is saved as a .png file";
                return false;
            }
            return true;
        }
        case CommandKind::ExpectWindow:
            if (n != 1 || words[1].empty()) return usage();
            c.name = words[1];
            return true;
        case CommandKind::Menu:
            if (n < 1) return usage();
            c.menuPath.assign(words.begin() + 1, words.end());
            return true;
    }
    return usage();
}

// The text after the command word, as written, without the blanks around it.
std::string restOfLine(const std::string& line) {
    // Three skips pass the leading blanks, the command word and the blanks after it, then the end
    // moves back over trailing blanks. "  type  a  b " gives "a  b". A line with only a command
    // word gives an empty string, since `end` does not move below `i`.
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    while (i < line.size() && !isBlank(line[i]))
        ++i;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    size_t end = line.size();
    while (end > i && isBlank(line[end - 1]))
        --end;
    return line.substr(i, end - i);
}

}  // namespace

// The checks use fstat on the open descriptor, not the path, so the file that is checked is the
// one that is read, even if the name is given to another file meanwhile. `text` is set only on
// success.
bool readScriptFile(const std::string& path, std::string& text, std::string& problem) {
    // O_NONBLOCK: a FIFO named as the script must not hang the run before it is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string data;
    // Refuses a file already known to be too large without allocating or reading.
    bool tooLarge = regular && info.st_size > off_t(kMaxScriptBytes);
    bool failed = false;
    if (regular && !tooLarge) {
        // Read at most one byte past the limit: a file that grows meanwhile is still refused.
        data.resize(kMaxScriptBytes + 1);
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            // A signal interrupted the read before any data came; this is no failure, so it is
            // tried again.
            if (n < 0 && errno == EINTR) continue;
            // Zero is the end of the file, a negative count a real error; only the latter sets
            // `failed`.
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            done += size_t(n);
        }
        data.resize(done);
        tooLarge = done > kMaxScriptBytes;
    }
    ::close(fd);
    if (!regular) {
        problem = path + " is not a regular file";
    } else if (tooLarge) {
        problem = path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    } else if (failed) {
        problem = "cannot read " + path;
    } else {
        text = std::move(data);
        return true;
    }
    return false;
}

// All or nothing: commands are gathered in `out` and replace the caller's list only when the whole
// text parses. Line numbers start at 1 and count blank and comment lines too, so they match what
// an editor shows.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& commands, ScriptError& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the \n, so a file with \r\n line ends would otherwise keep a \r on
        // each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxScriptLine) {
            error = {number, "a line is longer than " + std::to_string(kMaxScriptLine) + " characters"};
            return false;
        }
        std::vector<std::string> words;
        std::string problem;
        if (!splitWords(line, words, problem)) {
            error = {number, problem};
            return false;
        }
        // A # opens a comment only as the first character of the first word; in "type #5" it is
        // plain text.
        if (words.empty() || words[0].starts_with('#')) continue;
        ScriptCommand c;
        c.line = number;
        if (!parseLine(words, restOfLine(line), c, problem)) {
            error = {number, problem};
            return false;
        }
        out.push_back(std::move(c));
    }
    commands = std::move(out);
    return true;
}

namespace {

// The client point of a window to click: the one given, else the middle of its client area.
POINT clickPoint(HWND hwnd, const ScriptCommand& c) {
    // The narrowing to 16 bits loses nothing for a given point, since parsePoint has already held
    // it to that range. Without one, a client area of 200 by 100 gives 100,50. Either way
    // ClientToScreen then makes it a screen position, which the desk's clicks expect.
    POINT p{};
    if (c.hasPoint) {
        p.x = int16_t(c.x);
        p.y = int16_t(c.y);
    } else {
        RECT r{};
        GetClientRect(hwnd, &r);
        p.x = int16_t((r.left + r.right) / 2);
        p.y = int16_t((r.top + r.bottom) / 2);
    }
    ClientToScreen(hwnd, &p);
    return p;
}

// Carries out one parsed command; `problem` is set on the paths that return false here or by the
// desk call whose result is returned.
bool runCommand(Desk& desk, const ScriptCommand& c, std::string& problem) {
    switch (c.kind) {
        case CommandKind::Start:
            return desk.start(c.name, c.arguments, problem);
        case CommandKind::Wait:
            if (desk.advance(c.ms)) return true;
            problem = "the session's tasks do not rest";
            return false;
        case CommandKind::Idle:
            if (desk.runUntilIdle()) return true;
            problem = "the session's tasks do not rest";
            return false;
        case CommandKind::Click:
        case CommandKind::DoubleClick: {
            const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
            // Positions count from 0, so on a 640x480 screen 639,479 is the last valid point. This
            // cannot be checked while parsing, because the screen size is known only once a
            // session is open.
            if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) {
                problem = "the point " + std::to_string(c.x) + "," + std::to_string(c.y) + " is off the " +
                          std::to_string(width) + "x" + std::to_string(height) + " screen";
                return false;
            }
            if (c.kind == CommandKind::Click)
                desk.click(c.x, c.y);
            else
                desk.doubleClick(c.x, c.y);
            return true;
        }
        case CommandKind::ClickWindow:
        case CommandKind::DoubleClickWindow: {
            // Looked up anew for each command, so a window that an earlier command opened can be
            // found. With several matches the first in Z order is taken.
            HWND hwnd = desk.findWindow(c.name);
            if (!hwnd) {
                problem = "no window \"" + c.name + "\" to click";
                return false;
            }
            const POINT p = clickPoint(hwnd, c);
            if (c.kind == CommandKind::ClickWindow)
                desk.click(p.x, p.y);
            else
                desk.doubleClick(p.x, p.y);
            return true;
        }
        case CommandKind::Type:
            desk.typeText(c.name);
            return true;
        case CommandKind::Key:
            desk.pressKey(c.chord.virtualKey, c.chord.modifiers);
            return true;
        case CommandKind::Screenshot:
            return desk.saveScreen(c.name, problem);
        case CommandKind::ExpectWindow:
            if (desk.findWindow(c.name)) return true;
            problem = "expected a window \"" + c.name + "\", there is none";
            return false;
        case CommandKind::Menu: {
            // The command names no window; it goes to whichever is active at this moment, so a
            // script may have to click a window first.
            HWND active = GetActiveWindow();
            if (!active) {
                problem = "no active window to choose a menu command of";
                return false;
            }
            return desk.chooseMenu(active, c.menuPath, problem);
        }
    }
    return false;
}

}  // namespace

// Stops at the first command that fails, leaving the rest undone, and reports it as script:line:
// problem, the same form as a syntax error.
int runScript(Desk& desk, const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
    for (const ScriptCommand& c : commands) {
        std::string problem;
        if (!runCommand(desk, c, problem)) {
            std::fprintf(stderr, "%s:%d: %s\n", scriptName.c_str(), c.line, problem.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace orva::app
