// Starting programs: WinExec, LoadModule, ShellExecute and FindExecutable share one resolver (OpenFile's
// search, with the caller's directory first) and the associations of WIN.INI [Extensions]. Programs are
// built-in modules named by their module files; DOS programs run in a DOS window task. Nothing here runs a
// host executable, whatever the INI files say.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/module.h"
#include "kernel/session.h"
#include "orvacrt.h"
#include "program_start.h"

namespace orva::shell {
namespace {

// FindExecutable has no instance to return; any value above 32 means success.
constexpr UINT kFoundExecutable = 33;
// The Windows version this system is (major in the high byte), as a module's header asks for it.
constexpr WORD kWindowsVersion = 0x030A;

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The extension of a path's last component, upper case, without the dot ("" when none).
std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return upper(path.substr(dot + 1));
}

bool hasDirectory(const std::string& name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

// DOS errors of a failed search as start results: only the causes a caller can tell apart, never a value
// above 32 (which would read as an instance).
UINT startErrorOf(UINT dosError) {
    switch (dosError) {
        case 3:
        case 15:  // no such drive
            return SE_ERR_PNF;
        case 5:
        case 32:  // sharing violation
            return SE_ERR_ACCESSDENIED;
        default:
            return SE_ERR_FNF;
    }
}

bool exists(const std::string& path, std::string& found, UINT& error) {
    OFSTRUCT of{};
    if (OpenFile(path.c_str(), &of, OF_EXIST | OF_READ | OF_SHARE_DENY_NONE) == HFILE_ERROR) {
        error = startErrorOf(of.nErrCode);
        return false;
    }
    char ansi[sizeof(of.szPathName)];
    OemToAnsi(of.szPathName, ansi);
    found = ansi;
    return true;
}

// Up to `count` bytes of a file on a drive from `offset` (fewer when it is shorter).
std::vector<BYTE> bytesAt(const std::string& path, DWORD offset, UINT count) {
    std::vector<BYTE> bytes(count);
    OFSTRUCT of{};
    const HFILE file = OpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return {};
    UINT got = 0;
    if (offset <= 0x7FFFFFFF && _llseek(file, LONG(offset), 0) == LONG(offset))
        got = _lread(file, bytes.data(), count);
    _lclose(file);
    bytes.resize(got == static_cast<UINT>(HFILE_ERROR) ? 0 : got);
    return bytes;
}

enum class ImageKind { Other, Dos, Windows };

// What an executable's headers say it is: an MZ program without a Windows (NE) header behind it is a DOS
// program. `expectedVersion` is the Windows version a Windows module asks for.
ImageKind imageKindOf(const std::string& path, WORD& expectedVersion) {
    const std::vector<BYTE> head = bytesAt(path, 0, 0x40);
    if (head.size() < 2 || head[0] != 'M' || head[1] != 'Z') return ImageKind::Other;
    if (head.size() < 0x40) return ImageKind::Dos;
    const DWORD newHeader = head[0x3C] | head[0x3D] << 8 | head[0x3E] << 16 | DWORD(head[0x3F]) << 24;
    const std::vector<BYTE> header = bytesAt(path, newHeader, 0x40);
    if (header.size() < 2 || header[0] != 'N' || header[1] != 'E') return ImageKind::Dos;
    expectedVersion = header.size() >= 0x40 ? WORD(header[0x3E] | header[0x3F] << 8) : 0;
    return ImageKind::Windows;
}

bool isDosProgramExtension(const std::string& extension) {
    return extension == "COM" || extension == "BAT" || extension == "PIF";
}

// WIN.INI [windows] Programs: the extensions that are programs rather than documents.
bool isProgramExtension(const std::string& extension) {
    if (extension.empty()) return false;
    char list[256];
    GetProfileString("windows", "Programs", "com exe bat pif", list, sizeof(list));
    const std::string programs = " " + upper(list) + " ";
    return programs.find(" " + extension + " ") != std::string::npos;
}

// The instances of tasks that ended during a start, so that a program whose WinMain returns before its
// first yield still reports its instance as started.
struct EndedDuringStart {
    bool listening = false;
    int startsUnderWay = 0;
    std::vector<std::pair<HTASK, HINSTANCE>> ended;
};

EndedDuringStart& endedDuringStart() {
    kernel::Session& session = *kernel::Session::current();
    EndedDuringStart& state = session.state<EndedDuringStart>();
    if (!state.listening) {
        state.listening = true;
        kernel::Scheduler& scheduler = session.scheduler();
        scheduler.addExitListener([&state, &scheduler](HTASK task) {
            if (state.startsUnderWay > 0) state.ended.emplace_back(task, scheduler.instanceOf(task));
        });
    }
    return state;
}

// Starts a program module through the kernel and gives the new instance, or the cause of the failure.
HINSTANCE startModule(const char* moduleFile, const std::string& tail, UINT show, WORD& error) {
    error = 0;
    if (!kernel::Session::current()) return HINSTANCE(SE_ERR_OOM);
    EndedDuringStart& state = endedDuringStart();
    ++state.startsUnderWay;
    const HTASK task = kernel::startProgram(moduleFile, tail, static_cast<WORD>(show), error);
    --state.startsUnderWay;
    if (task == 0) return HINSTANCE(error);
    HINSTANCE instance = kernel::Session::current()->scheduler().instanceOf(task);
    for (const auto& [ended, endedInstance] : state.ended) {
        if (ended == task) instance = endedInstance;
    }
    if (state.startsUnderWay == 0) state.ended.clear();
    return instance;
}

HINSTANCE startDosWindow(const std::string& program, const std::string& parameters, UINT show) {
    std::string tail = parameters;
    tail += '\0';
    tail += program;
    WORD error = 0;
    return startModule(kDosWindowModuleFile, tail, show, error);
}

// Splits "PROGRAM rest of line" at the first blank; the tail loses its leading blanks.
void splitCommandLine(const std::string& line, std::string& program, std::string& tail) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        program.clear();
        tail.clear();
        return;
    }
    const size_t end = line.find_first_of(" \t", start);
    program = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t rest = end == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", end);
    tail = rest == std::string::npos ? std::string() : line.substr(rest);
}

std::string withDefaultExtension(const std::string& program) {
    return extensionOf(program).empty() && program.back() != '.' ? program + ".EXE" : program;
}

// The command line WIN.INI associates with a document ("NOTEPAD.EXE ^.TXT" with the document's path, less
// its extension, for the caret), or "" when its extension has no association.
std::string associatedCommand(const std::string& document) {
    const std::string extension = extensionOf(document);
    if (extension.empty()) return {};
    char value[256];
    GetProfileString("Extensions", extension.c_str(), "", value, sizeof(value));
    std::string command = value;
    if (command.find_first_not_of(" \t") == std::string::npos) return {};
    const size_t dot = document.find_last_of('.');
    const std::string stem = document.substr(0, dot);
    std::string line;
    for (char c : command) {
        if (c == '^')
            line += stem;
        else
            line += c;
    }
    return line;
}

// While a program starts from ShellExecute, the caller stands in the directory given, so that the new task
// begins there (a task starts in its parent's current drive and directories); the caller gets its own
// drive, directories and errno back afterwards. A directory that cannot be entered changes nothing.
class StartIn {
  public:
    explicit StartIn(const std::string& directory) {
        if (directory.empty()) return;
        char full[260];
        if (!crt::_fullpath(full, directory.c_str(), sizeof(full))) return;
        savedErrno_ = *crt::_errno();
        savedDosErrno_ = *crt::__doserrno();
        const int drive = std::toupper(static_cast<unsigned char>(full[0])) - 'A' + 1;
        if (!crt::_getcwd(callerDirectory_, sizeof(callerDirectory_)) ||
            !crt::_getdcwd(drive, driveDirectory_, sizeof(driveDirectory_)) || crt::_chdrive(drive) != 0) {
            restoreErrno();
            return;
        }
        active_ = true;
        crt::_chdir(full);
    }
    ~StartIn() {
        if (!active_) return;
        crt::_chdir(driveDirectory_);
        crt::_chdir(callerDirectory_);
        crt::_chdrive(std::toupper(static_cast<unsigned char>(callerDirectory_[0])) - 'A' + 1);
        restoreErrno();
    }
    StartIn(const StartIn&) = delete;
    StartIn& operator=(const StartIn&) = delete;

  private:
    void restoreErrno() {
        *crt::_errno() = savedErrno_;
        *crt::__doserrno() = savedDosErrno_;
    }

    bool active_ = false;
    int savedErrno_ = 0;
    int savedDosErrno_ = 0;
    char callerDirectory_[260] = "";
    char driveDirectory_[260] = "";
};

}  // namespace

Resolved resolveFile(const std::string& file, const std::string& directory) {
    Resolved result;
    if (file.empty()) {
        result.error = SE_ERR_FNF;
        return result;
    }
    if (!directory.empty() && !hasDirectory(file)) {
        const bool endsInSeparator = directory.back() == '\\' || directory.back() == '/';
        UINT ignored = 0;
        if (exists(directory + (endsInSeparator ? "" : "\\") + file, result.path, ignored)) return result;
    }
    UINT error = 0;
    if (!exists(file, result.path, error)) {
        result.path.clear();
        result.error = error;
    }
    return result;
}

HINSTANCE startProgramFile(const std::string& path, const std::string& tail, UINT show) {
    if (isDosProgramExtension(extensionOf(path))) return startDosWindow(path, tail, show);
    WORD error = 0;
    const HINSTANCE instance = startModule(path.c_str(), tail, show, error);
    if (error != SE_ERR_INVALIDEXE) return instance;
    // A file that names no module of ours: a DOS program runs in a DOS window; a Windows module made for a
    // later Windows says so.
    WORD expectedVersion = 0;
    const ImageKind kind = imageKindOf(path, expectedVersion);
    if (kind == ImageKind::Dos) return startDosWindow(path, tail, show);
    if (kind == ImageKind::Windows && expectedVersion > kWindowsVersion) return HINSTANCE(SE_ERR_VERSION);
    return instance;
}

HINSTANCE startCommandLine(const std::string& line, const std::string& directory, UINT show) {
    std::string program, tail;
    splitCommandLine(line, program, tail);
    if (program.empty()) return HINSTANCE(SE_ERR_FNF);
    const Resolved found = resolveFile(withDefaultExtension(program), directory);
    if (found.error) return HINSTANCE(found.error);
    return startProgramFile(found.path, tail, show);
}

}  // namespace orva::shell

using namespace orva::shell;

WINAPI_EXPORT UINT WINAPI WinExec(LPCSTR commandLine, UINT showCommand) {
    if (!commandLine) return SE_ERR_FNF;
    return startCommandLine(commandLine, {}, showCommand);
}

WINAPI_EXPORT HINSTANCE WINAPI LoadModule(LPCSTR moduleFile, LPVOID parameterBlock) {
    if (!moduleFile) return HINSTANCE(SE_ERR_FNF);
    std::string tail;
    UINT show = SW_SHOWNORMAL;
    if (const auto* parameters = static_cast<const LOADPARMS*>(parameterBlock)) {
        if (const char* line = parameters->lpszCmdLine) {
            const size_t length = static_cast<unsigned char>(line[0]);
            tail.assign(line + 1, strnlen(line + 1, length));
            const size_t end = tail.find('\r');
            if (end != std::string::npos) tail.resize(end);
        }
        if (parameters->lpShow && parameters->lpShow[0] == 2) show = parameters->lpShow[1];
    }
    const Resolved found = resolveFile(moduleFile, {});
    if (found.error) return HINSTANCE(found.error);
    return startProgramFile(found.path, tail, show);
}

WINAPI_EXPORT HINSTANCE WINAPI ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                            LPCSTR directory, int showCommand) {
    const std::string action = verb ? upper(verb) : "OPEN";
    if (action != "OPEN" && action != "PRINT") return HINSTANCE(SE_ERR_NOASSOC);
    const Resolved found = resolveFile(file ? file : "", directory ? directory : "");
    if (found.error) return HINSTANCE(found.error);
    const UINT show = static_cast<UINT>(showCommand);
    const StartIn startIn(directory ? directory : "");
    if (isProgramExtension(extensionOf(found.path))) {
        // A program can be opened, not printed.
        if (action == "PRINT") return HINSTANCE(SE_ERR_NOASSOC);
        return startProgramFile(found.path, parameters ? parameters : "", show);
    }
    // [Extensions] names the program that opens a document; there is no print command to be had.
    if (action == "PRINT") return HINSTANCE(SE_ERR_NOASSOC);
    const std::string command = associatedCommand(found.path);
    if (command.empty()) return HINSTANCE(SE_ERR_NOASSOC);
    return startCommandLine(command, directory ? directory : "", show);
}

WINAPI_EXPORT HINSTANCE WINAPI FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result) {
    if (result) result[0] = '\0';
    const Resolved found = resolveFile(file ? file : "", directory ? directory : "");
    if (found.error) return HINSTANCE(found.error);
    std::string program = found.path;
    if (!isProgramExtension(extensionOf(found.path))) {
        std::string name, tail;
        splitCommandLine(associatedCommand(found.path), name, tail);
        if (name.empty()) return HINSTANCE(SE_ERR_NOASSOC);
        const Resolved executable = resolveFile(withDefaultExtension(name), directory ? directory : "");
        if (executable.error) return HINSTANCE(executable.error);
        program = executable.path;
    }
    if (result) lstrcpyn(result, program.c_str(), 128);
    return HINSTANCE(kFoundExecutable);
}
