// What a task is called and what it runs: its title, class or module path, its outermost owner, whether it
// is a DOS window, and its program and parameters from the command tail in its program segment prefix.
#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

// Turns a window handle into text about the task behind it. ORVATASKLISTGETTASKTEXT chooses one
// source by its flags, while ORVAGETWINDOWCOMMAND splits the command tail into program and
// parameters. Both rest on modulePathOf and commandTailOf; a NUL within the tail separates the
// parameters from the name of a DOS program. The exported functions check the caller's buffers
// with usableBuffer before they write to them.
constexpr size_t kTailOffset = 0x80;
constexpr size_t kTailRoom = 127;  // 0x81..0xFF: what the prefix holds, whatever the length byte says
constexpr int kPathSize = 260;
constexpr const char* kEnhancedDosModule = "winoa386.mod";

bool usableBuffer(LPSTR buffer, int size) {
    return buffer && size > 0 && OMEMISUSABLEPOINTER(buffer);
}

std::string lowerCase(std::string text) {
    // In Win16 AnsiLowerBuff takes a length of 0 as 65536 bytes, so an empty string must not reach
    // it.
    if (!text.empty()) AnsiLowerBuff(text.data(), UINT(text.size()));
    return text;
}

HINSTANCE instanceOf(HWND window) {
    return HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
}

// Copies what fits and terminates; the length copied.
int copyOut(const std::string& text, LPSTR buffer, int size) {
    ORVASTRINGCOPY(buffer, WORD(std::min(size, 0xFFFF)), text.c_str());
    return int(std::min(text.size(), size_t(size - 1)));
}

// Tries the window's own title, then that of its outermost owner, then the file name of the
// owner's module.
int titleText(HWND window, LPSTR buffer, int size) {
    if (int length = GetWindowText(window, buffer, size); length > 0) return length;
    const HWND root = ORVAGETTOPMOSTWINDOW(window);
    if (int length = GetWindowText(root, buffer, size); length > 0) return length;
    buffer[0] = '\0';
    const std::string path = modulePathOf(root);
    if (path.empty()) return 0;
    return copyOut(LOCATEFILENAME(path.c_str()), buffer, size);
}

// An ordinary module fills the buffer yet returns 0, so callers must look at the buffer. For the
// enhanced mode DOS module the program from the command tail is given instead, with its length.
int moduleText(HWND window, LPSTR buffer, int size) {
    const std::string path = lowerCase(modulePathOf(window));
    if (path.find(kEnhancedDosModule) == std::string::npos) {
        copyOut(path, buffer, size);
        return 0;
    }
    const std::string program = dosProgramOf(window);
    return program.empty() ? 0 : copyOut(lowerCase(program), buffer, size);
}

}  // namespace

std::string modulePathOf(HWND window) {
    char path[kPathSize] = "";
    const int length = GetModuleFileName(instanceOf(window), path, sizeof(path));
    return std::string(path, size_t(std::max(length, 0)));
}

std::string commandTailOf(HWND window) {
    const HGLOBAL prefix = GetTaskPDB(GetWindowTask(window));
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(prefix));
    if (!bytes) return {};
    // A length byte of 200 is cut to 127, which keeps the read inside the 256 byte prefix.
    const size_t length = std::min<size_t>(bytes[kTailOffset], kTailRoom);
    std::string tail(reinterpret_cast<const char*>(bytes + kTailOffset + 1), length);
    GlobalUnlock(prefix);
    return tail;
}

// A tail of "/c", NUL, "EDIT.COM", NUL gives "EDIT.COM"; without the second NUL the rest of the
// tail is taken.
std::string dosProgramOf(HWND window) {
    const std::string tail = commandTailOf(window);
    const size_t nul = tail.find('\0');
    if (nul == std::string::npos) return {};
    const std::string rest = tail.substr(nul + 1);
    return rest.substr(0, rest.find('\0'));
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HWND WINAPI ORVAGETTOPMOSTWINDOW(HWND hwnd) {
    if (!hwnd) return 0;
    HWND root = hwnd;
    // GetParent gives the owner of an owned popup as well as the parent of a child, so the climb
    // passes through both.
    for (HWND up = GetParent(root); up; up = GetParent(root))
        root = up;
    return root;
}

WINAPI_EXPORT BOOL WINAPI ORVAISDOSWINDOW(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    const std::string path = lowerCase(modulePathOf(hwnd));
    return path.find("wino") != std::string::npos && path.find(".mod") != std::string::npos;
}

WINAPI_EXPORT int WINAPI ORVATASKLISTGETTASKTEXT(HWND hwnd, DWORD flags, LPSTR buffer, int cbBuffer) {
    if (!usableBuffer(buffer, cbBuffer)) return 0;
    // Emptied before the window is tested, so an invalid handle still leaves a terminated string.
    buffer[0] = '\0';
    if (!IsWindow(hwnd)) return 0;
    // The module flag wins when the class flag is set too.
    if (flags & ORVATL_MODULE) return moduleText(hwnd, buffer, cbBuffer);
    if (flags & ORVATL_CLASS) return GetClassName(hwnd, buffer, cbBuffer);
    return titleText(hwnd, buffer, cbBuffer);
}

WINAPI_EXPORT BOOL WINAPI ORVAGETWINDOWCOMMAND(HWND hwnd, LPSTR file, int cbFile, LPSTR params,
                                               int cbParams) {
    if (!IsWindow(hwnd)) return FALSE;
    // A null buffer means that part is not wanted. A bad one fails the call before either buffer
    // is written.
    if ((file && !usableBuffer(file, cbFile)) || (params && !usableBuffer(params, cbParams))) return FALSE;
    const std::string tail = commandTailOf(hwnd);
    if (file) {
        const bool carriesProgram = tail.find('\0') != std::string::npos;
        copyOut(carriesProgram ? dosProgramOf(hwnd) : modulePathOf(hwnd), file, cbFile);
    }
    if (params) {
        const std::string before = tail.substr(0, tail.find('\0'));
        // A tail of blanks alone makes find_first_not_of return npos, at which substr would throw;
        // the minimum turns that into an empty string.
        copyOut(before.substr(std::min(before.find_first_not_of(' '), before.size())), params, cbParams);
    }
    return TRUE;
}
