// Search path lists: the text form parsed into the caller's entry table and written back, and the small
// routines the path options use (a control's whole text, a list box's selection, names qualified
// against a module's directory).
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>
#include <string>
#include <vector>

#include "../frame/library_module.h"

namespace orva::utility {

namespace {

constexpr UINT kInvalidPathsText = 1075;  // "The Search Path(s) :\n\n  "
constexpr UINT kNotSearchedText = 1076;   // "\nare invalid and will not be searched!"
constexpr UINT kWarningCaption = 1077;
constexpr DWORD kTableSlack = 10 * ORVAPATH_ENTRY;
constexpr UINT kTextBlockSlack = 10;

bool isUsableRequest(LPORVAPATHOPTIONSREQUEST request) {
    return request && OMEMISUSABLEPOINTER(request) && request->table;
}

std::vector<std::string> tokensOf(const std::string& text) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t,;", at)) != std::string::npos) {
        const size_t end = text.find_first_of(" \t,;", at);
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// A drive root ("c:\") keeps its backslash.
std::string withoutTrailingBackslash(std::string path) {
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

// The caller's table locked for the time of one call; the request's entry pointer shows it.
class LockedTable {
  public:
    explicit LockedTable(LPORVAPATHOPTIONSREQUEST request) : request_(request) {
        request_->entries = static_cast<LPSTR>(GlobalLock(request_->table));
    }
    ~LockedTable() {
        if (request_->entries) GlobalUnlock(request_->table);
        request_->entries = nullptr;
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;

    bool locked() const { return request_->entries != nullptr; }
    LPSTR entry(WORD index) const { return request_->entries + size_t(index) * ORVAPATH_ENTRY; }

  private:
    LPORVAPATHOPTIONSREQUEST request_;
};

// A full table grows to its entries and ten more.
bool hasRoomForOneMore(LPORVAPATHOPTIONSREQUEST request) {
    if (GlobalSize(request->table) / ORVAPATH_ENTRY > request->count) return true;
    const DWORD bytes = DWORD(request->count) * ORVAPATH_ENTRY + kTableSlack;
    const HGLOBAL grown = GlobalReAlloc(request->table, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return false;
    request->table = grown;
    return true;
}

// The directory the token names, as the table keeps it, or "" when it cannot be made current.
std::string usableDirectory(const std::string& token) {
    char path[ORVAPATH_ENTRY] = "";
    lstrcpyn(path, token.c_str(), sizeof(path));
    if (!QUALIFYFILE(nullptr, path, TRUE)) return "";
    AnsiToOem(path, path);
    if (ORVASYSCHDIR(path) != 0) return "";
    AnsiLower(path);
    return withoutTrailingBackslash(path);
}

void warnOfInvalid(const std::vector<std::string>& invalid) {
    std::string text = libraryString(kInvalidPathsText);
    for (const std::string& token : invalid)
        text += token + "\n  ";
    text += libraryString(kNotSearchedText);
    const std::string caption = libraryString(kWarningCaption);
    _ORVAMESSAGEBOX(0, "%s", caption.c_str(), MB_OK | MB_ICONEXCLAMATION, text.c_str());
}

bool isInTable(const LockedTable& table, WORD count, const std::string& directory) {
    for (WORD i = 0; i < count; ++i)
        if (directory == table.entry(i)) return true;
    return false;
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI PREPENDSTARTUP(HINSTANCE module, LPCSTR name, LPSTR result) {
    if (!name || !result || !OMEMISUSABLEPOINTER(name) || !OMEMISUSABLEPOINTER(result)) return FALSE;
    char modulePath[ORVAPATH_ENTRY] = "";
    if (GetModuleFileName(module ? module : libraryInstance(), modulePath, sizeof(modulePath)) <= 0)
        return FALSE;
    std::string path = modulePath;
    const std::string given = name;
    const size_t directoryEnd = path.find_last_of("\\:") + 1;
    if (!given.empty() && given.front() == '.') {
        const size_t dot = path.find_last_of('.');
        path = (dot != std::string::npos && dot >= directoryEnd ? path.substr(0, dot) : path) + given;
    } else {
        path = path.substr(0, directoryEnd) + given.substr(given.find_last_of("\\:") + 1);
    }
    lstrcpyn(result, path.c_str(), ORVAPATH_ENTRY);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI QUALIFYFILE(HINSTANCE module, LPSTR name, BOOL qualify) {
    if (!name || !OMEMISUSABLEPOINTER(name)) return FALSE;
    if (!qualify && !std::strchr(name, '\\')) {
        char prefixed[ORVAPATH_ENTRY] = "";
        if (!PREPENDSTARTUP(module, name, prefixed)) return FALSE;
        lstrcpyn(name, prefixed, ORVAPATH_ENTRY);
        return TRUE;
    }
    OFSTRUCT parsed{};
    if (OpenFile(name, &parsed, OF_PARSE) == HFILE_ERROR) return FALSE;
    OemToAnsi(parsed.szPathName, name);
    return TRUE;
}

WINAPI_EXPORT HLOCAL WINAPI GETDLGITEMTEXTBUFFER(HWND dialog, int id, HLOCAL FAR* block) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    const UINT length = UINT(GetWindowTextLength(control));
    const HLOCAL text = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, length + kTextBlockSlack);
    if (text) {
        GetWindowText(control, static_cast<LPSTR>(LocalLock(text)), int(length + 1));
        LocalUnlock(text);
    }
    if (block && OMEMISUSABLEPOINTER(block)) *block = text;
    return text;
}

WINAPI_EXPORT DWORD WINAPI LPWLOADSELECTLIST(HWND list, LPINT count) {
    const bool countUsable = count && OMEMISUSABLEPOINTER(count);
    if (countUsable) *count = 0;
    const int selected = int(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    if (selected <= 0) return 0;
    const HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, UINT(selected) * sizeof(WORD));
    if (!block) return 0;
    const int filled =
        int(SendMessage(list, LB_GETSELITEMS, WPARAM(selected), reinterpret_cast<LPARAM>(LocalLock(block))));
    LocalUnlock(block);
    if (countUsable) *count = filled;
    return DWORD(WORD(block));
}

WINAPI_EXPORT BOOL WINAPI SELDRVBUILDEDITLIST(HWND edit, LPORVAPATHOPTIONSREQUEST request) {
    if (!isUsableRequest(request)) {
        MessageBeep(0);
        return FALSE;
    }
    std::string text;
    {
        const LockedTable table(request);
        if (!table.locked()) return FALSE;
        for (WORD i = 0; i < request->count; ++i)
            text += std::string(table.entry(i)) + " ";
    }
    SetWindowText(edit, text.c_str());
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI SELDRVPARSEEDIT(LPCSTR text, LPORVAPATHOPTIONSREQUEST request) {
    if (!isUsableRequest(request) || !text || !OMEMISUSABLEPOINTER(text)) {
        MessageBeep(0);
        return FALSE;
    }
    const int startDrive = ORVASYSGETDRIVE();
    char startDirectory[ORVAPATH_ENTRY] = "";
    ORVASYSGETCWD(startDirectory, sizeof(startDirectory));
    std::vector<std::string> invalid;
    request->count = 0;
    for (const std::string& token : tokensOf(text)) {
        if (request->count >= request->maxEntries) break;
        const std::string directory = usableDirectory(token);
        if (directory.empty()) {
            invalid.push_back(token);
            continue;
        }
        if (!hasRoomForOneMore(request)) {
            MessageBeep(0);
            break;
        }
        LockedTable table(request);
        if (!table.locked()) break;
        if (isInTable(table, request->count, directory)) continue;
        lstrcpyn(table.entry(request->count), directory.c_str(), ORVAPATH_ENTRY);
        ++request->count;
    }
    ORVASYSCHDRIVE(startDrive);
    ORVASYSCHDIR(startDirectory);
    if (!invalid.empty()) warnOfInvalid(invalid);
    return invalid.empty() ? FALSE : TRUE;
}
