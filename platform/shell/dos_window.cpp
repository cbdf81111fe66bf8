// The DOS window module: the task a DOS program (.COM, .BAT, .PIF or a DOS executable) runs in. Its command
// tail is the program's parameters, a NUL and the program's path. Its window (class "tty", titled with the
// program's name) is an 80 x 25 text screen in the OEM font with a small command interpreter of the DOS
// built-ins (DIR, CD, CLS, VER, EXIT, TYPE, ECHO) on the session's drives. A batch file's lines are run
// through the same interpreter; other programs are named but never run, on the host or anywhere else.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "kernel/module.h"
#include "kernel/session.h"
#include "orvacrt.h"
#include "program_start.h"

// The DOS window's resources, compiled from resources/winoa386.rc with its module file.
extern const orva::kernel::ResourceTable orva_resources_winoa386;

namespace orva::shell {
namespace {

constexpr const char* kDosWindowClass = "tty";
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr size_t kMaxLine = 127;            // what DOS reads into its command buffer
constexpr size_t kMaxBatchBytes = 0x10000;  // a batch file larger than this is not read
constexpr int kTabWidth = 8;

// ---- the text screen -----------------------------------------------------------------------------------

// 80 x 25 OEM characters and the cursor; writing past the last row scrolls the screen up.
class TextScreen {
  public:
    TextScreen() { clear(); }

    void clear() {
        for (auto& row : rows_)
            row.fill(' ');
        row_ = column_ = 0;
    }
    void write(const std::string& text) {
        for (char c : text)
            put(c);
    }
    // Takes back the character before the cursor on its row (the line editor's Backspace).
    void backspace() {
        if (column_ == 0) return;
        --column_;
        rows_[size_t(row_)][size_t(column_)] = ' ';
    }
    int row() const { return row_; }
    int column() const { return column_; }
    const std::array<char, kColumns>& line(int row) const { return rows_[size_t(row)]; }
    // The screen as text: each row without its trailing blanks, rows ended by CR LF, trailing empty rows
    // dropped.
    std::string text() const {
        std::vector<std::string> lines;
        for (const auto& row : rows_) {
            std::string line(row.data(), row.size());
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        std::string out;
        for (const std::string& line : lines)
            out += line + "\r\n";
        return out;
    }

  private:
    void put(char c) {
        switch (c) {
            case '\r':
                column_ = 0;
                return;
            case '\n':
                newLine();
                return;
            case '\t':
                do
                    put(' ');
                while (column_ % kTabWidth != 0);
                return;
            case '\b':
                if (column_ > 0) --column_;
                return;
            case '\a':
                MessageBeep(0);
                return;
            case '\0':
                c = ' ';  // shown as DOS shows it, and kept out of the copied text
                break;
            default:
                break;
        }
        if (column_ >= kColumns) {
            column_ = 0;
            newLine();
        }
        rows_[size_t(row_)][size_t(column_++)] = c;
    }
    void newLine() {
        if (row_ + 1 < kRows) {
            ++row_;
            return;
        }
        std::move(rows_.begin() + 1, rows_.end(), rows_.begin());
        rows_.back().fill(' ');
    }

    std::array<std::array<char, kColumns>, kRows> rows_;
    int row_ = 0, column_ = 0;
};

// ---- text helpers --------------------------------------------------------------------------------------

std::string upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Right-aligns `text` in `width` columns.
std::string padLeft(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string twoDigits(int value) {
    return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

// "12-22-26  10:07p": a DOS file date and time as DIR shows them.
std::string dirStamp(WORD date, WORD time) {
    const int year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
    const int hour = time >> 11, minute = (time >> 5) & 63;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return twoDigits(month) + "-" + twoDigits(day) + "-" + twoDigits(year % 100) + "  " +
           padLeft(std::to_string(hour12), 2) + ":" + twoDigits(minute) + (hour < 12 ? "a" : "p");
}

// Reads a whole file of at most `limit` bytes through the task's DOS files.
bool readFile(const std::string& path, size_t limit, std::string& out) {
    const HFILE file = _lopen(path.c_str(), READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return false;
    out.clear();
    char buffer[4096];
    UINT got = 0;
    bool ok = true;
    while ((got = _lread(file, buffer, sizeof buffer)) > 0 && got != UINT(-1)) {
        if (out.size() + got > limit) {
            ok = false;
            break;
        }
        out.append(buffer, got);
    }
    if (got == UINT(-1)) ok = false;
    _lclose(file);
    return ok;
}

// ---- the command interpreter ---------------------------------------------------------------------------

// What a command line asks: the built-in's name (upper case) and the rest of the line after it.
struct Command {
    std::string name;
    std::string arguments;  // as typed, leading blanks kept (ECHO keeps them after the first separator)
};

Command parse(const std::string& line) {
    const std::string text = trimmed(line);
    size_t end = 0;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
        ++end;
    // "C:" alone selects a drive.
    if (end == 1 && text.size() == 2 && text[1] == ':') return {upper(text), ""};
    if (end == 0) end = std::min<size_t>(1, text.size());
    return {upper(text.substr(0, end)), text.substr(end)};
}

// The interpreter's commands write on the screen of the window they belong to.
class Interpreter {
  public:
    explicit Interpreter(TextScreen& screen) : screen_(screen) {}

    // Runs one line; false when it asked to leave (EXIT).
    bool run(const std::string& line) {
        const Command c = parse(line);
        if (c.name.empty()) return true;
        const std::string args = trimmed(c.arguments);
        if (c.name.size() == 2 && c.name[1] == ':') {
            if (crt::_chdrive(c.name[0] - 'A' + 1) != 0) say("Invalid drive");
        } else if (c.name == "DIR") {
            dir(args);
        } else if (c.name == "CD" || c.name == "CHDIR") {
            changeDirectory(args);
        } else if (c.name == "CLS") {
            screen_.clear();
        } else if (c.name == "VER") {
            version();
        } else if (c.name == "EXIT") {
            return false;
        } else if (c.name == "TYPE") {
            type(args);
        } else if (c.name == "ECHO") {
            echo(c.arguments);
        } else if (c.name != "REM") {
            notABuiltIn(trimmed(line));
        }
        return true;
    }

    // The prompt: the current drive and directory, then ">".
    std::string prompt() const {
        char directory[260] = "";
        return (crt::_getcwd(directory, sizeof directory) ? std::string(directory) : std::string("C:\\")) +
               ">";
    }

    // Runs a batch file's lines with its parameters (%0 the file, %1.. the words of `parameters`). False
    // when a line asked to leave.
    bool runBatch(const std::string& path, const std::string& parameters) {
        std::string contents;
        if (!readFile(path, kMaxBatchBytes, contents)) {
            say("Batch file missing");
            return true;
        }
        std::vector<std::string> words{path};
        for (size_t i = 0; i < parameters.size();) {
            const size_t start = parameters.find_first_not_of(' ', i);
            if (start == std::string::npos) break;
            const size_t end = std::min(parameters.find(' ', start), parameters.size());
            words.push_back(parameters.substr(start, end - start));
            i = end;
        }
        bool echoOn = true;
        size_t at = 0;
        while (at < contents.size()) {
            size_t end = contents.find_first_of("\r\n\x1A", at);
            if (end == std::string::npos) end = contents.size();
            std::string line = substitute(contents.substr(at, end - at), words);
            const bool stop = end < contents.size() && contents[end] == '\x1A';
            at = end + 1;
            if (at < contents.size() && contents[end] == '\r' && contents[at] == '\n') ++at;
            bool quiet = false;
            if (!line.empty() && trimmed(line).rfind('@', 0) == 0) {
                quiet = true;
                line = trimmed(line).substr(1);
            }
            const Command c = parse(line);
            if (c.name == "ECHO" &&
                (upper(trimmed(c.arguments)) == "OFF" || upper(trimmed(c.arguments)) == "ON")) {
                echoOn = upper(trimmed(c.arguments)) == "ON";
            } else if (!trimmed(line).empty()) {
                if (echoOn && !quiet) screen_.write("\r\n" + prompt() + line + "\r\n");
                if (!run(line)) return false;
            }
            if (stop) break;
        }
        return true;
    }

    void say(const std::string& text) { screen_.write(text + "\r\n"); }

  private:
    // Replaces %0..%9 by the batch file's words and %% by %.
    static std::string substitute(const std::string& line, const std::vector<std::string>& words) {
        std::string out;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '%' && i + 1 < line.size()) {
                const char next = line[i + 1];
                if (next == '%') {
                    out += '%';
                    ++i;
                    continue;
                }
                if (next >= '0' && next <= '9') {
                    const size_t index = size_t(next - '0');
                    if (index < words.size()) out += words[index];
                    ++i;
                    continue;
                }
            }
            out += line[i];
        }
        return out;
    }

    void dir(const std::string& args) {
        std::string spec = args;
        if (!spec.empty() && spec[0] == '/') {
            say("Invalid switch - " + spec);
            return;
        }
        char full[260] = "";
        if (!crt::_fullpath(full, spec.empty() ? "." : spec.c_str(), sizeof full)) {
            say("Invalid directory");
            return;
        }
        std::string path = full;
        // A directory lists its entries; anything else is a pattern in its directory.
        crt::_find_t found{};
        const bool isDirectory =
            path.size() == 3 ||
            (path.find_first_of("*?") == std::string::npos &&
             crt::_dos_findfirst(path.c_str(), _A_SUBDIR | _A_HIDDEN | _A_SYSTEM, &found) == 0 &&
             (found.attrib & _A_SUBDIR));
        if (isDirectory) path += path.back() == '\\' ? "*.*" : "\\*.*";
        const size_t separator = path.find_last_of('\\');
        const std::string directory = path.substr(0, separator == 2 ? 3 : separator);
        const char drive = path[0];

        char volume[3] = {drive, ':', 0};
        const std::string label = volumeLabel(volume);
        screen_.write("\r\n");
        say(label.empty() ? std::string(" Volume in drive ") + drive + " has no label"
                          : std::string(" Volume in drive ") + drive + " is " + label);
        say(" Directory of " + directory);
        screen_.write("\r\n");

        int files = 0;
        DWORD bytes = 0;
        for (unsigned e = crt::_dos_findfirst(path.c_str(), _A_SUBDIR, &found); e == 0;
             e = crt::_dos_findnext(&found)) {
            const std::string name = found.name;
            const size_t dot = name.find('.');
            const bool dotEntry = name == "." || name == "..";
            const std::string base = dotEntry || dot == std::string::npos ? name : name.substr(0, dot);
            const std::string extension = dotEntry || dot == std::string::npos ? "" : name.substr(dot + 1);
            const std::string size = (found.attrib & _A_SUBDIR) ? std::string("<DIR>    ")
                                                                : padLeft(std::to_string(found.size), 9);
            say(padRight(base, 8) + " " + padRight(extension, 3) + " " + size + " " +
                dirStamp(found.wr_date, found.wr_time));
            ++files;
            if (!(found.attrib & _A_SUBDIR)) bytes += found.size;
        }
        if (files == 0) {
            say("File not found");
            return;
        }
        say(padLeft(std::to_string(files), 9) + " file(s) " + padLeft(std::to_string(bytes), 10) + " bytes");
        DOSREGS r{};
        r.ax = 0x3600;
        r.setDl(BYTE(drive - 'A' + 1));
        DOS3Call(&r);
        if (r.ax != 0xFFFF) say(padLeft(std::to_string(uint64_t(r.ax) * r.bx * r.cx), 29) + " bytes free");
    }

    static std::string volumeLabel(const char* drive) {
        crt::_find_t found{};
        const std::string spec = std::string(drive) + "\\*.*";
        if (crt::_dos_findfirst(spec.c_str(), _A_VOLID, &found) != 0 || !(found.attrib & _A_VOLID)) return {};
        std::string label = found.name;
        label.erase(std::remove(label.begin(), label.end(), '.'), label.end());
        return label;
    }

    void changeDirectory(const std::string& args) {
        if (args.empty()) {
            char directory[260] = "";
            if (crt::_getcwd(directory, sizeof directory)) say(directory);
            return;
        }
        if (crt::_chdir(args.c_str()) != 0) say("Invalid directory");
    }

    void version() {
        DOSREGS r{};
        r.ax = 0x3000;
        DOS3Call(&r);
        screen_.write("\r\n");
        say("DOS Version " + std::to_string(r.al()) + "." + twoDigits(r.ah()));
    }

    void type(const std::string& args) {
        if (args.empty()) {
            say("Required parameter missing");
            return;
        }
        if (args.find_first_of("*?") != std::string::npos) {
            say("Invalid filename or file not found");
            return;
        }
        std::string contents;
        // TYPE shows a file up to its end-of-file mark; only what the screen keeps matters, so a file is
        // read up to a bound that keeps the window responsive.
        if (!readFile(args, 0x100000, contents)) {
            say("File not found - " + upper(args));
            return;
        }
        const size_t end = contents.find('\x1A');
        screen_.write(contents.substr(0, end));
        if (screen_.column() != 0) screen_.write("\r\n");
    }

    void echo(const std::string& arguments) {
        // "ECHO" alone reports the state; "ECHO." prints an empty line; otherwise the text after the first
        // separator.
        if (trimmed(arguments).empty()) {
            say("ECHO is on");
            return;
        }
        say(arguments.substr(1));
    }

    void notABuiltIn(const std::string& line) {
        const std::string word = line.substr(0, line.find(' '));
        say(isProgram(word) ? "Cannot run " + upper(word) + ": this window runs only its own commands."
                            : std::string("Bad command or file name"));
    }

    // A program file the line names (with or without its extension), in the current directory or by path.
    static bool isProgram(const std::string& word) {
        static const char* const kExtensions[] = {"", ".COM", ".EXE", ".BAT"};
        const std::string name = upper(word);
        const size_t dot = name.find_last_of('.');
        const bool hasExtension = dot != std::string::npos && name.find('\\', dot) == std::string::npos;
        for (const char* extension : kExtensions) {
            if (hasExtension != (*extension == 0)) continue;
            const std::string candidate = name + extension;
            if (crt::_access(candidate.c_str(), 0) == 0) {
                const std::string ext =
                    candidate.substr(std::min(candidate.size(), candidate.find_last_of('.')));
                if (ext == ".COM" || ext == ".EXE" || ext == ".BAT") return true;
            }
        }
        return false;
    }

    TextScreen& screen_;
};

// ---- the window ----------------------------------------------------------------------------------------

struct DosWindow {
    TextScreen screen;
    Interpreter interpreter{screen};
    std::string line;      // the command being typed, OEM text
    std::string previous;  // the last command run, for F3
    HFONT font = 0;
    int cellWidth = 8, cellHeight = 12;

    ~DosWindow() {
        if (font) DeleteObject(font);
    }
};

DosWindow* dosWindowOf(HWND hwnd) {
    return static_cast<DosWindow*>(GetWindowPtr(hwnd, 0));
}

// The OEM font at the largest size whose 80 x 25 cells fit the screen inside a window frame.
void chooseFont(DosWindow& d) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    const int roomX = screenWidth - (frame.right - frame.left),
              roomY = screenHeight - (frame.bottom - frame.top);
    const HDC dc = GetDC(0);
    for (int em = 16; em >= 6; --em) {
        const HFONT font = CreateFont(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, OEM_CHARSET, 0, 0, 0,
                                      FIXED_PITCH | FF_MODERN, "Terminal");
        if (!font) continue;
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        const bool fits = tm.tmAveCharWidth * kColumns <= roomX && tm.tmHeight * kRows <= roomY;
        if (fits || em == 6) {
            if (d.font) DeleteObject(d.font);
            d.font = font;
            d.cellWidth = std::max<int>(1, tm.tmAveCharWidth);
            d.cellHeight = std::max<int>(1, tm.tmHeight);
            break;
        }
        DeleteObject(font);
    }
    ReleaseDC(0, dc);
}

void placeCaret(HWND hwnd, const DosWindow& d) {
    if (GetFocus() != hwnd) return;
    SetCaretPos(d.screen.column() * d.cellWidth, d.screen.row() * d.cellHeight + d.cellHeight - 2);
}

void refresh(HWND hwnd, const DosWindow& d) {
    InvalidateRect(hwnd, nullptr, TRUE);
    placeCaret(hwnd, d);
}

void paint(HWND hwnd, const DosWindow& d) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    const HGDIOBJ old = SelectObject(dc, d.font ? HGDIOBJ(d.font) : GetStockObject(OEM_FIXED_FONT));
    SetTextColor(dc, RGB(192, 192, 192));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    for (int row = 0; row < kRows; ++row)
        TextOut(dc, 0, row * d.cellHeight, d.screen.line(row).data(), kColumns);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

// Print Screen copies the screen as text to the clipboard, as a DOS window does.
void copyScreen(HWND hwnd, const DosWindow& d) {
    const std::string oem = d.screen.text();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(oem.size() + 1));
    if (!block) return;
    char* bytes = static_cast<char*>(GlobalLock(block));
    OemToAnsiBuff(oem.c_str(), bytes, UINT(oem.size()));
    bytes[oem.size()] = 0;
    GlobalUnlock(block);
    if (!OpenClipboard(hwnd)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

void typed(HWND hwnd, DosWindow& d, BYTE c) {
    if (c == '\r') {
        const std::string line = d.line;
        d.line.clear();
        if (!line.empty()) d.previous = line;
        d.screen.write("\r\n");
        if (!d.interpreter.run(line)) {
            DestroyWindow(hwnd);
            return;
        }
        if (parse(line).name != "CLS") d.screen.write("\r\n");
        d.screen.write(d.interpreter.prompt());
    } else if (c == '\b') {
        if (d.line.empty()) return;
        d.line.pop_back();
        d.screen.backspace();
    } else if (c == 0x1B) {
        // Escape drops the line typed so far.
        while (!d.line.empty()) {
            d.line.pop_back();
            d.screen.backspace();
        }
    } else if (c >= 0x20 && d.line.size() < kMaxLine) {
        char ansi[2] = {char(c), 0}, oem[2] = {};
        AnsiToOem(ansi, oem);
        d.line += oem[0];
        d.screen.write(std::string(1, oem[0]));
    } else {
        MessageBeep(0);
        return;
    }
    refresh(hwnd, d);
}

// F3 types the rest of the last command beyond what is typed so far, as DOS's line editor does.
void repeatPrevious(HWND hwnd, DosWindow& d) {
    if (d.previous.size() <= d.line.size()) return;
    const std::string rest = d.previous.substr(d.line.size());
    d.line += rest;
    d.screen.write(rest);
    refresh(hwnd, d);
}

LRESULT CALLBACK dosWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DosWindow* d = dosWindowOf(hwnd);
    switch (message) {
        case WM_NCCREATE: {
            // The window owns its state to WM_NCDESTROY (a task ended with the session unwinds WinMain
            // first).
            auto* owner = static_cast<std::unique_ptr<DosWindow>*>(
                reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
            SetWindowPtr(hwnd, 0, owner->release());
            break;
        }
        case WM_PAINT:
            if (!d) break;
            paint(hwnd, *d);
            return 0;
        case WM_CHAR:
            if (d) typed(hwnd, *d, BYTE(wParam));
            return 0;
        case WM_KEYDOWN:
            if (d && wParam == VK_SNAPSHOT) copyScreen(hwnd, *d);
            if (d && wParam == VK_F3) repeatPrevious(hwnd, *d);
            return 0;
        case WM_SETFOCUS:
            if (!d) break;
            CreateCaret(hwnd, 0, d->cellWidth, 2);
            placeCaret(hwnd, *d);
            ShowCaret(hwnd);
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            SetWindowPtr(hwnd, 0, nullptr);
            delete d;
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The program's path (after the tail's NUL) and its parameters (before it).
struct DosProgram {
    std::string path;
    std::string parameters;
};

// The directory part of a path ("C:\\DOS" of "C:\\DOS\\EDIT.COM", "C:\\" of "C:\\EDIT.COM"); empty without
// one.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 2 ? 3 : slash);
}

std::string namePart(const std::string& path) {
    const size_t separator = path.find_last_of("\\:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string extensionOf(const std::string& name) {
    return upper(name.substr(std::min(name.size(), name.find_last_of('.'))));
}

DosProgram programOf(const std::string& tail) {
    const size_t nul = tail.find('\0');
    if (nul == std::string::npos) return {"", trimmed(tail)};
    return {tail.substr(nul + 1), trimmed(tail.substr(0, nul))};
}

// The program's name for the title: the last component of the path, less its extension
// ("C:\\DOS\\EDIT.COM" gives "EDIT").
std::string titleOf(const DosProgram& program) {
    std::string name = namePart(program.path);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name.empty() ? std::string("DOS") : name;
}

// A program information file's program, parameters and start-up directory: fixed fields of its first
// part, each ended by a NUL within its size. False for a file too short to hold them.
bool readPif(const std::string& path, DosProgram& program, std::string& directory) {
    std::string bytes;
    if (!readFile(path, 0x2000, bytes) || bytes.size() < 0xE5) return false;
    const auto field = [&bytes](size_t at, size_t size) {
        std::string text = bytes.substr(at, size);
        text.resize(std::min(text.find('\0'), text.size()));
        return trimmed(text);
    };
    program = {field(0x24, 63), field(0xA5, 64)};
    directory = field(0x65, 64);
    return true;
}

void changeToDirectory(const std::string& directory) {
    if (directory.empty()) return;
    if (directory.size() >= 2 && directory[1] == ':') crt::_chdrive(std::toupper(directory[0]) - 'A' + 1);
    crt::_chdir(directory.c_str());
}

// Shows the prompt in the program's directory with the program's command echoed, then runs a batch file or
// says that the program is not run. A program information file stands for the program it names, in its
// start-up directory; COMMAND.COM is this window's own interpreter, so it only shows the prompt. False when
// a batch file asked to leave.
bool startProgram(DosWindow& d, DosProgram program) {
    std::string directory = directoryOf(program.path);
    if (extensionOf(program.path) == ".PIF") {
        const std::string pif = program.path;
        std::string pifDirectory;
        DosProgram named;
        if (!readPif(pif, named, pifDirectory)) {
            changeToDirectory(directory);
            d.interpreter.say("Cannot read the program information file " + upper(namePart(pif)) + ".");
            d.screen.write("\r\n" + d.interpreter.prompt());
            return true;
        }
        if (!program.parameters.empty())
            named.parameters += (named.parameters.empty() ? "" : " ") + program.parameters;
        program = named;
        directory = !pifDirectory.empty()              ? pifDirectory
                    : !directoryOf(named.path).empty() ? directoryOf(named.path)
                                                       : directory;
    }
    changeToDirectory(directory);
    const std::string name = namePart(program.path);
    if (name.empty() || upper(name) == "COMMAND.COM" || upper(name) == "COMMAND") {
        d.screen.write(d.interpreter.prompt());
        return true;
    }
    std::string command = name;
    if (!program.parameters.empty()) command += " " + program.parameters;
    d.screen.write(d.interpreter.prompt() + command + "\r\n");
    if (extensionOf(name) == ".BAT") {
        if (!d.interpreter.runBatch(program.path, program.parameters)) return false;
    } else {
        d.interpreter.say("Cannot run " + upper(name) + ": this window runs only its own commands.");
    }
    d.screen.write("\r\n" + d.interpreter.prompt());
    return true;
}

int WINAPI dosWindowMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // Each copy registers the class unless it is already there for this instance (classes may belong to
    // the instance or to the module).
    WNDCLASS wc{};
    if (!GetClassInfo(instance, kDosWindowClass, &wc) || wc.lpfnWndProc != dosWindowProc) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = dosWindowProc;
        wc.cbWndExtra = sizeof(void*);
        wc.hInstance = instance;
        wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(1));
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kDosWindowClass;
        if (!RegisterClass(&wc)) return 0;
    }
    // The tail is read from the task rather than from the line WinMain got: only the task's copy is known to
    // hold the part after the NUL.
    kernel::Scheduler& scheduler = kernel::Session::current()->scheduler();
    const DosProgram program = programOf(scheduler.commandTailOf(scheduler.current()));

    auto state = std::make_unique<DosWindow>();
    chooseFont(*state);
    RECT size{0, 0, int16_t(state->cellWidth * kColumns), int16_t(state->cellHeight * kRows)};
    AdjustWindowRect(&size, WS_OVERLAPPEDWINDOW, FALSE);
    DosWindow* d = state.get();
    const HWND window =
        CreateWindow(kDosWindowClass, titleOf(program).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                     CW_USEDEFAULT, size.right - size.left, size.bottom - size.top, 0, 0, instance, &state);
    if (!window) return 0;
    if (!startProgram(*d, program)) {
        DestroyWindow(window);
    } else {
        ShowWindow(window, showCommand);
        UpdateWindow(window);
    }
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

const kernel::ModuleDescriptor kDosWindowModule = {
    "WINOLDAP", kDosWindowModuleFile, false, nullptr, &orva_resources_winoa386, nullptr,
    nullptr,    &dosWindowMain,
};
ORVA_BUILTIN_MODULE(kDosWindowModule);

}  // namespace
}  // namespace orva::shell
