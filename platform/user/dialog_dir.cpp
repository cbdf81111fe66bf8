// Directory lists: the entries LB_DIR and CB_DIR add, read from the session's DOS drives, and
// DlgDirList, DlgDirSelect and their combo box forms. Names come from DOS in the OEM set and upper case;
// lists show them in the Windows set and lower case, as Windows 3.1's dialogs do.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos/dos_files.h"
#include "kernel/session.h"
#include "user/controls/controls.h"

namespace orva::user::controls {

namespace {

constexpr UINT kFileKinds = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;
// What DOS's find first takes: hidden, system and directory entries are found only when asked for.
constexpr UINT kSearchKinds = DDL_HIDDEN | DDL_SYSTEM | DDL_DIRECTORY;
// DlgDirSelect is given no buffer size: what it writes stays within the 128 bytes Windows 3.1 assumed.
constexpr size_t kSelectBuffer = 128;

std::string toOem(const std::string& text) {
    std::string out(text.size() + 1, '\0');
    AnsiToOem(text.c_str(), out.data());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string shownName(const std::string& oem) {
    std::string out(oem.size() + 1, '\0');
    OemToAnsi(oem.c_str(), out.data());
    out.resize(std::strlen(out.c_str()));
    AnsiLower(out.data());
    return out;
}

bool hasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// Patterns of posted LB_DIR messages must outlive the call that posts them: one per list, as Windows kept
// one buffer.
struct PostedPatterns {
    std::unordered_map<WORD, std::string> byList;
};

LPCSTR keepPattern(HWND list, const std::string& pattern) {
    std::string& kept = kernel::Session::current()->state<PostedPatterns>().byList[list.value];
    kept = pattern;
    return kept.c_str();
}

// The current directory of the task's current drive as a list's path static shows it: "c:\windows".
std::string currentPath(dos::DosFiles& files, HTASK task) {
    std::string directory;
    files.currentDirectory(task, 0, directory);
    return shownName(std::string(1, files.currentDrive(task)) + ":\\" + directory);
}

int dirList(HWND dialog, LPSTR spec, int idList, int idStatic, UINT attributes, bool combo) {
    dos::DosFiles* files = dos::sessionDosFiles();
    if (!files || !IsWindow(dialog)) return 0;
    HWND list = idList ? GetDlgItem(dialog, idList) : HWND(0);
    if (idList && !list) return 0;
    const HTASK task = GetCurrentTask();

    std::string oem = toOem(spec && *spec ? spec : "*.*");
    std::replace(oem.begin(), oem.end(), '/', '\\');
    const size_t cut = oem.find_last_of("\\:");
    std::string directory = cut == std::string::npos ? "" : oem.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? oem : oem.substr(cut + 1);
    // A last part without wildcards that names a directory is where to go, listing everything there.
    if (!pattern.empty() && !hasWildcard(pattern)) {
        BYTE attr = 0;
        if (pattern == "." || pattern == ".." ||
            (files->getAttributes(task, oem, attr) == dos::DOSERR_NONE && (attr & dos::DOSATTR_DIRECTORY))) {
            directory = oem;
            pattern.clear();
        }
    }
    if (pattern.empty()) pattern = "*.*";

    char drive = files->currentDrive(task);
    std::string path = directory;
    if (path.size() >= 2 && path[1] == ':') {
        drive = char(std::toupper(static_cast<unsigned char>(path[0])));
        path.erase(0, 2);
        if (!files->drive(drive)) return 0;
    }
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    // Changing the directory first checks it (and the drive's disk); the drive follows only then, so a
    // path that cannot be entered changes nothing.
    if (files->changeDirectory(task, std::string(1, drive) + ":" + (path.empty() ? "." : path)) !=
        dos::DOSERR_NONE)
        return 0;
    files->setCurrentDrive(task, drive);

    std::string shownPattern(pattern.size() + 1, '\0');
    OemToAnsi(pattern.c_str(), shownPattern.data());
    shownPattern.resize(std::strlen(shownPattern.c_str()));
    // The caller's string keeps only its file part; it is never written past its own length, so a
    // path shorter than the pattern that stands for it ("c:" for "*.*") stays as it was.
    if (spec && shownPattern.size() <= std::strlen(spec))
        std::memcpy(spec, shownPattern.c_str(), shownPattern.size() + 1);

    if (list) {
        const UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
        const UINT dir = combo ? CB_DIR : LB_DIR;
        const WPARAM kinds = WPARAM(attributes & ~UINT(DDL_POSTMSGS));
        if (attributes & DDL_POSTMSGS) {
            PostMessage(list, reset, 0, 0);
            PostMessage(list, dir, kinds, reinterpret_cast<LPARAM>(keepPattern(list, shownPattern)));
        } else {
            SendMessage(list, reset, 0, 0);
            SendMessage(list, dir, kinds, reinterpret_cast<LPARAM>(shownPattern.c_str()));
        }
    }
    if (idStatic) SetDlgItemText(dialog, idStatic, currentPath(*files, task).c_str());
    return 1;
}

BOOL dirSelect(HWND dialog, LPSTR out, int idList, bool combo) {
    HWND list = GetDlgItem(dialog, idList);
    if (!list || !out) return FALSE;
    const LRESULT index = SendMessage(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (index < 0) return FALSE;
    const LRESULT length = SendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return FALSE;
    std::string text(size_t(length) + 1, '\0');
    SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(index),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));

    BOOL special = TRUE;
    std::string result;
    if (text.size() == 5 && text.compare(0, 2, "[-") == 0 && text.compare(3, 2, "-]") == 0) {
        result = text.substr(2, 1) + ":";
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        result = text.substr(1, text.size() - 2) + "\\";
    } else {
        special = FALSE;
        result = text;
        // A name without extension gets its dot, so nobody adds a default extension to it.
        if (result.find('.') == std::string::npos) result += '.';
    }
    result.resize(std::min(result.size(), kSelectBuffer - 1));
    std::memcpy(out, result.c_str(), result.size() + 1);
    return special;
}

}  // namespace

bool directoryEntries(UINT attributes, LPCSTR spec, std::vector<std::string>& entries) {
    dos::DosFiles* files = dos::sessionDosFiles();
    if (!files) return false;
    const HTASK task = GetCurrentTask();
    std::string oem = toOem(spec && *spec ? spec : "*.*");
    if (oem.back() == '\\' || oem.back() == ':' || oem.back() == '/') oem += "*.*";

    dos::FindState search;
    dos::DirEntry entry;
    dos::DosError error = files->findFirst(task, oem, BYTE(attributes & kSearchKinds), search, entry);
    if (error != dos::DOSERR_NONE && error != dos::DOSERR_FILE_NOT_FOUND &&
        error != dos::DOSERR_NO_MORE_FILES)
        return false;
    for (; error == dos::DOSERR_NONE; error = files->findNext(search, entry)) {
        if ((entry.attributes & dos::DOSATTR_VOLUME) || entry.name == ".") continue;
        if (entry.attributes & dos::DOSATTR_DIRECTORY) {
            if (attributes & DDL_DIRECTORY) entries.push_back("[" + shownName(entry.name) + "]");
            continue;
        }
        // Without DDL_EXCLUSIVE every file found comes (DOS has left out hidden and system ones not asked
        // for); with it, only files that have one of the attributes asked for.
        if ((attributes & DDL_EXCLUSIVE) && !(entry.attributes & attributes & kFileKinds)) continue;
        entries.push_back(shownName(entry.name));
    }
    if (attributes & DDL_DRIVES) {
        for (char letter : files->driveLetters())
            entries.push_back(shownName(std::string("[-") + letter + "-]"));
    }
    return true;
}

}  // namespace orva::user::controls

using orva::user::controls::dirList;
using orva::user::controls::dirSelect;

WINAPI_EXPORT int WINAPI DlgDirList(HWND dialog, LPSTR spec, int idList, int idStatic, UINT attributes) {
    return dirList(dialog, spec, idList, idStatic, attributes, false);
}

WINAPI_EXPORT int WINAPI DlgDirListComboBox(HWND dialog, LPSTR spec, int idCombo, int idStatic,
                                            UINT attributes) {
    return dirList(dialog, spec, idCombo, idStatic, attributes, true);
}

WINAPI_EXPORT BOOL WINAPI DlgDirSelect(HWND dialog, LPSTR out, int idList) {
    return dirSelect(dialog, out, idList, false);
}

WINAPI_EXPORT BOOL WINAPI DlgDirSelectComboBox(HWND dialog, LPSTR out, int idCombo) {
    return dirSelect(dialog, out, idCombo, true);
}
