// The dialog procedure of the file dialogs: filling the lists, following the user's choices of directory,
// drive and file type, and judging the name when OK is pressed (wildcards and directories keep the dialog
// open; the checks the flags ask for show a message box; the hook has the last word through FileNameOK).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "file_dialog.h"
#include "kernel/session.h"

namespace orva::user::filedialog {

namespace {

// Links each dialog window to the FileDialog that runDialog was given. The pointers are not owned:
// the state has to outlive its window, which holds because runDialog returns only after the modal
// dialog has ended. An entry is made by bind on the window's first message and erased on
// WM_NCDESTROY.
struct OpenDialogs {
    std::unordered_map<WORD, FileDialog*> byWindow;
    FileDialog* pending = nullptr;  // made and about to send its first message
};

// The table belongs to the current session rather than to a global, so a session must be current
// whenever a dialog runs or receives a message.
OpenDialogs& openDialogs() {
    return kernel::Session::current()->state<OpenDialogs>();
}

// Finds the state of a window, or gives the pending one to a window not seen before. Binding can't
// wait for WM_INITDIALOG and its lParam, because owner-drawn controls send WM_MEASUREITEM while
// the dialog is still being built. Returns null for an unknown window when nothing is pending.
FileDialog* bind(HWND dialog) {
    OpenDialogs& open = openDialogs();
    if (auto it = open.byWindow.find(dialog.value); it != open.byWindow.end()) return it->second;
    FileDialog* d = open.pending;
    if (!d) return nullptr;
    // Pending is cleared as soon as it is claimed, so a second window can't be tied to the same
    // state.
    open.pending = nullptr;
    d->dialog = dialog;
    open.byWindow[dialog.value] = d;
    return d;
}

std::string itemText(HWND dialog, int id) {
    // Text longer than 511 characters is cut here, which limits how many names a multiple
    // selection can pass to pressOk.
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string trimmed(std::string s) {
    // For a string of blanks the search gives npos, so this erases everything; the next line then
    // computes npos + 1 = 0 and erases from the start of an empty string, which is allowed.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool hasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

// Where the name begins in a path: after "c:\\dir\\" in "c:\\dir\\a.txt", after "c:" in "c:a.txt".
size_t nameStart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Returns 0 when the caller has no hook, the same answer as a hook that leaves the message alone,
// so callers need no separate test. The hook gets d.dialog, which is set only once bind has run.
UINT callHook(FileDialog& d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!(d.ofn->Flags & OFN_ENABLEHOOK) || !d.ofn->lpfnHook) return 0;
    return d.ofn->lpfnHook(d.dialog, message, wParam, lParam);
}

// A message box over the dialog with the dialog's caption, as the dialog's own warnings are.
int warn(FileDialog& d, const std::string& text, UINT type) {
    char caption[128] = {};
    GetWindowText(d.dialog, caption, sizeof caption);
    return MessageBox(d.dialog, text.c_str(), caption, type);
}

bool hasItem(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != 0;
}

// ---- the lists

void fillFiles(FileDialog& d) {
    HWND list = GetDlgItem(d.dialog, lst1);
    // A caller's own template may leave this list out; the other fill functions skip a missing
    // control in the same way.
    if (!list) return;
    // Redrawing is off while the list is emptied and refilled, so the user sees one repaint
    // instead of one for each name. It has to be turned on again before the list is invalidated.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : listFiles(d.pattern))
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Builds the tree from the path and gives each item its depth and kind as item data. For
// "c:\\windows\\system" the items are "c:\\" at depth 0 and "windows" at 1, both Open, "system" at
// 2 as Current, and its subdirectories at 3 as Closed. drawFolderItem and openDirectoryItem both
// rely on these values.
void fillDirectories(FileDialog& d, const std::string& current) {
    HWND list = GetDlgItem(d.dialog, lst2);
    if (!list) return;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    auto add = [&](const std::string& text, int depth, FolderKind kind) {
        const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (index >= 0) SendMessage(list, LB_SETITEMDATA, WPARAM(index), folderData(depth, kind));
        return int(index);
    };
    // "c:\\", then each directory of the path, then the subdirectories of the last one.
    std::vector<std::string> parts;
    // The first three characters are the root "c:\\". In "c:\\windows\\system" the first part runs
    // from 3 to 10 and the second from 11 to 17, the end of the string.
    size_t start = 3;
    while (start < current.size()) {
        size_t end = current.find('\\', start);
        if (end == std::string::npos) end = current.size();
        parts.push_back(current.substr(start, end - start));
        start = end + 1;
    }
    // In a root directory there are no parts, so the root item itself is the Current one;
    // otherwise the last part is.
    int currentIndex = add(current.substr(0, 3), 0, parts.empty() ? FolderKind::Current : FolderKind::Open);
    for (size_t i = 0; i < parts.size(); ++i)
        currentIndex =
            add(parts[i], int(i) + 1, i + 1 == parts.size() ? FolderKind::Current : FolderKind::Open);
    for (const std::string& sub : listDirectories())
        add(sub, int(parts.size()) + 1, FolderKind::Closed);
    SendMessage(list, LB_SETCURSEL, WPARAM(currentIndex), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void fillDrives(FileDialog& d, char currentDrive) {
    HWND combo = GetDlgItem(d.dialog, cmb2);
    if (!combo) return;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The list is kept in the state because WM_DRAWITEM looks up the text by drive letter. It is
    // renewed before items are added, so a drawing request finds the new names.
    d.drives = listDrives();
    for (const auto& [letter, shown] : d.drives) {
        const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        if (index < 0) continue;
        SendMessage(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(letter));
        // When the current directory could not be read, currentDrive is 0, no letter matches and
        // the box is left without a selection.
        if (letter == currentDrive) SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
    }
}

// Shows the task's current directory everywhere it appears: the path label, the directory tree, the files
// and the drive.
void showDirectory(FileDialog& d) {
    // The directory is read once and handed to the tree and the drive box so that they agree.
    // fillFiles lists by d.pattern, so a caller that changes the pattern must do so before coming
    // here.
    const std::string current = currentDirectory();
    SetDlgItemText(d.dialog, stc1, current.c_str());
    fillDirectories(d, current);
    fillFiles(d);
    fillDrives(d, current.empty() ? 0 : current[0]);
}

// The box's items must stay in the order of d.filters, since chooseType uses the selected position
// directly as an index into them.
void fillTypes(FileDialog& d) {
    HWND combo = GetDlgItem(d.dialog, cmb1);
    if (!combo) return;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const Filter& f : d.filters)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    SendMessage(combo, CB_SETCURSEL, WPARAM(d.filterChoice), 0);
}

// ---- the user's choices

// Takes a typed pattern, with or without a directory before it: "*.txt", "c:\\dos\\*.com".
void applyPattern(FileDialog& d, const std::string& text) {
    // Splits "c:\\dos\\*.com" at 7 into "c:\\dos\\" and "*.com". A split of 0 means that no
    // directory was typed and the current one stays.
    const size_t split = nameStart(text);
    if (split > 0) {
        std::string directory = text.substr(0, split);
        // Takes off the closing backslash except where it means a root: "c:\\dos\\" becomes
        // "c:\\dos", while "c:\\" and a lone "\\" stay whole, because without it they would no
        // longer name the root.
        if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
            directory.pop_back();
        // The directory is changed before the pattern is taken, so a wrong path leaves the
        // pattern, the name field and the lists as they were.
        if (!changeDirectory(directory)) {
            warn(d, directory + "\nPath does not exist.\nPlease verify the correct path was given.",
                 MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    d.pattern = text.substr(split);
    SetDlgItemText(d.dialog, edt1, d.pattern.c_str());
    showDirectory(d);
}

void openDirectoryItem(FileDialog& d, int index) {
    HWND list = GetDlgItem(d.dialog, lst2);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    if (index < 0 || index >= count) return;
    // An item's own depth and kind give its path, whatever order a caller's list keeps: a subdirectory is
    // below the current directory, an open folder of depth n is the current path's first n directories.
    const LPARAM data = SendMessage(list, LB_GETITEMDATA, WPARAM(index), 0);
    const std::string current = currentDirectory();
    if (current.empty()) return;
    std::string path;
    if (FolderKind(HIWORD(data)) == FolderKind::Closed) {
        char name[260] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name));
        path = current + (current.back() == '\\' ? "" : "\\") + name;
    } else {
        // Each step moves end to the next backslash. For "c:\\windows\\system", depth 0 keeps 3
        // characters, "c:\\"; depth 1 finds the backslash at 10 and gives "c:\\windows"; depth 2
        // finds none and takes the whole path.
        size_t end = 3;
        for (int depth = LOWORD(data); depth > 0 && end != std::string::npos; --depth)
            end = current.find('\\', end + 1);
        path = current.substr(0, end == std::string::npos ? current.size() : end);
    }
    if (!changeDirectory(path)) {
        warn(d, path + "\nPath does not exist.\nPlease verify the correct path was given.",
             MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    showDirectory(d);
}

void chooseDrive(FileDialog& d) {
    HWND combo = GetDlgItem(d.dialog, cmb2);
    const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const char letter = char(SendMessage(combo, CB_GETITEMDATA, WPARAM(index), 0));
    // A failed change leaves the task where it was. The refresh below runs in either case, and
    // after a failure it puts the drive box back on the drive still in use.
    if (!changeDirectory(std::string(1, letter) + ":")) {
        warn(d, std::string("Cannot read drive ") + letter + ":.", MB_OK | MB_ICONEXCLAMATION);
    }
    showDirectory(d);
}

void chooseType(FileDialog& d) {
    const LRESULT index = SendDlgItemMessage(d.dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (index < 0 || size_t(index) >= d.filters.size()) return;
    d.filterChoice = int(index);
    d.pattern = d.filters[size_t(index)].pattern;
    const std::string typed = trimmed(itemText(d.dialog, edt1));
    // The name field follows the new type only when it is empty or holds a pattern; a file name
    // the user has typed is kept.
    if (typed.empty() || hasWildcard(typed)) SetDlgItemText(d.dialog, edt1, d.pattern.c_str());
    fillFiles(d);
}

// The selected files go into the name field (several separated by blanks), and the hook hears of it.
void fileSelectionChanged(FileDialog& d) {
    HWND list = GetDlgItem(d.dialog, lst1);
    std::string names;
    int index = int(SendMessage(list, LB_GETCURSEL, 0, 0));
    WORD change = CD_LBSELCHANGE;
    // With multiple selection the item that changed is the one at the caret, and the names are
    // gathered from the whole list in list order. The hook is told whether that item was added or
    // removed, or that nothing is selected any more.
    if (d.multiSelect) {
        const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        index = int(SendMessage(list, LB_GETCARETINDEX, 0, 0));
        for (LRESULT i = 0; i < count; ++i) {
            if (SendMessage(list, LB_GETSEL, WPARAM(i), 0) <= 0) continue;
            char name[260] = {};
            SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name));
            if (!names.empty()) names += ' ';
            names += name;
        }
        if (names.empty())
            change = WORD(CD_LBSELNOITEMS);
        else
            change = SendMessage(list, LB_GETSEL, WPARAM(index), 0) > 0 ? CD_LBSELADD : CD_LBSELSUB;
    } else if (index >= 0) {
        char name[260] = {};
        SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name));
        names = name;
    }
    // When nothing is selected the name field keeps its text, but the hook is still told.
    if (!names.empty()) SetDlgItemText(d.dialog, edt1, names.c_str());
    callHook(d, d.selChangeMessage, lst1, MAKELPARAM(WORD(index), change));
}

// ---- OK

// Writes the choice into the record; false (with FNERR_BUFFERTOOSMALL) when the caller's buffer is short.
bool writeResult(FileDialog& d, const std::string& directory, const std::vector<std::string>& names) {
    OPENFILENAME& ofn = *d.ofn;
    std::string result;
    UINT offset = 0;
    // One name is written as a full path, "c:\\docs\\a.txt"; several as the directory and the
    // names separated by blanks, "c:\\docs a.txt b.txt". In both examples the first name starts at
    // offset 8.
    if (names.size() == 1) {
        result = directory;
        if (result.back() != '\\') result += '\\';
        offset = UINT(result.size());
        result += names[0];
    } else {
        result = directory;
        offset = UINT(result.size() + 1);
        for (const std::string& name : names)
            result += " " + name;
    }
    if (ofn.lpstrFile) {
        // The terminating zero counts towards the size. If the result does not fit, the first two
        // bytes of the buffer receive the size needed, low byte first, and the rest of the record
        // stays untouched.
        if (result.size() + 1 > ofn.nMaxFile) {
            if (ofn.nMaxFile >= 2) {
                const WORD needed = WORD(result.size() + 1);
                ofn.lpstrFile[0] = char(needed & 0xFF);
                ofn.lpstrFile[1] = char(needed >> 8);
            }
            d.error = FNERR_BUFFERTOOSMALL;
            return false;
        }
        std::memcpy(ofn.lpstrFile, result.c_str(), result.size() + 1);
    }
    const std::string& first = names[0];
    const size_t dot = first.rfind('.');
    ofn.nFileOffset = offset;
    // Points just past the last dot of the first name: for "a.txt" at offset 8 that is 8 + 1 + 1 =
    // 10. A name without a dot gives the position after its last character.
    ofn.nFileExtension = UINT(offset + (dot == std::string::npos ? first.size() : dot + 1));
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0)
        lstrcpyn(ofn.lpstrFileTitle, first.c_str(), int(std::min<DWORD>(ofn.nMaxFileTitle, 0x7FFF)));
    // Both flags are results as well as input, so they are cleared first; otherwise a value from
    // the caller or from an earlier OK that the hook refused would remain.
    ofn.Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (IsDlgButtonChecked(d.dialog, chx1)) ofn.Flags |= OFN_READONLY;
    if (ofn.lpstrDefExt) {
        const std::string extension = dot == std::string::npos ? "" : first.substr(dot + 1);
        if (lstrcmpi(extension.c_str(), ofn.lpstrDefExt) != 0) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    if (d.hasCustomFilter && ofn.lpstrCustomFilter) {
        // The custom filter keeps its description and takes the pattern in use.
        const size_t descriptionLength = strnlen(ofn.lpstrCustomFilter, ofn.nMaxCustFilter) + 1;
        // descriptionLength already counts the description's zero; the 2 is for the pattern's zero
        // and the one that ends the list. "Mine" with "*.c" needs 5 + 3 + 2 = 10 bytes. With less
        // room the caller's buffer is left alone.
        if (descriptionLength + d.pattern.size() + 2 <= ofn.nMaxCustFilter) {
            std::memcpy(ofn.lpstrCustomFilter + descriptionLength, d.pattern.c_str(), d.pattern.size() + 1);
            ofn.lpstrCustomFilter[descriptionLength + d.pattern.size() + 1] = 0;
        }
    }
    // The caller counts its own filters from 1 and uses 0 for the custom filter. With a custom
    // filter at the front of d.filters the index already fits; without one it is moved up by one.
    ofn.nFilterIndex = DWORD(d.hasCustomFilter ? d.filterChoice : d.filterChoice + 1);
    return true;
}

// Checks one typed name against the flags; false (after telling the user) when the dialog stays open.
bool acceptName(FileDialog& d, std::string& full) {
    const DWORD flags = d.ofn->Flags;
    // The name is judged in steps: first the default extension, then the path, then existence,
    // then the checks for a file that exists. pathKind is asked again after an extension is added,
    // as the longer name may exist where the short one did not.
    PathKind kind = pathKind(full);
    const std::string name = full.substr(nameStart(full));
    if (kind == PathKind::Missing && d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt &&
        name.find('.') == std::string::npos) {
        // Changes the caller's string, so the extension reaches the result. With "TXT" as the
        // default, "c:\\docs\\memo" becomes "c:\\docs\\memo.txt", lowered to match the other
        // paths. An existing file called "memo" is taken as typed.
        full += std::string(".") + d.ofn->lpstrDefExt;
        AnsiLowerBuff(full.data(), UINT(full.size()));
        kind = pathKind(full);
    }
    if (kind == PathKind::BadPath) {
        // A file to be saved needs its directory; one to be opened only when the caller says so.
        if (!d.save && !(flags & OFN_PATHMUSTEXIST) && !(flags & OFN_FILEMUSTEXIST)) return true;
        warn(d, full + "\nPath does not exist.\nPlease verify the correct path was given.",
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (kind == PathKind::Missing) {
        if (!d.save && (flags & OFN_FILEMUSTEXIST)) {
            warn(d, full + "\nFile not found.\nPlease verify the correct filename was given.",
                 MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (flags & OFN_CREATEPROMPT)
            return warn(d, full + "\nThis file does not exist.\nCreate the file?",
                        MB_YESNO | MB_ICONQUESTION) == IDYES;
        return true;
    }
    if ((flags & OFN_NOREADONLYRETURN) && isReadOnly(full)) {
        warn(d, full + "\nThis file exists with Read Only attributes.\nPlease use a different file name.",
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (d.save && (flags & OFN_OVERWRITEPROMPT))
        return warn(d, full + " already exists.\nDo you want to replace it?",
                    MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    if (!d.save && sharingViolation(full) && !(flags & OFN_SHAREAWARE)) {
        // The hook may accept the file with OFN_SHAREFALLTHROUGH or refuse it silently with
        // OFN_SHARENOWARN. Any other answer, including the 0 of a missing hook, shows the warning
        // and keeps the dialog open.
        const UINT answer = callHook(d, d.shareViolationMessage, 0, reinterpret_cast<LPARAM>(full.c_str()));
        if (answer == OFN_SHAREFALLTHROUGH) return true;
        if (answer == OFN_SHARENOWARN) return false;
        warn(d,
             full +
                 "\nThis file is already in use.\nSelect a new name or close the file in use by another "
                 "application.",
             MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void pressOk(FileDialog& d) {
    // Enter in the directory list opens the directory chosen there.
    HWND directories = GetDlgItem(d.dialog, lst2);
    if (directories && GetFocus() == directories) {
        const int index = int(SendMessage(directories, LB_GETCURSEL, 0, 0));
        const LPARAM data = index >= 0 ? SendMessage(directories, LB_GETITEMDATA, WPARAM(index), 0) : 0;
        // The Current folder is already open, so with it selected Enter goes on to the name field.
        if (index >= 0 && FolderKind(HIWORD(data)) != FolderKind::Current) {
            openDirectoryItem(d, index);
            return;
        }
    }
    const std::string text = trimmed(itemText(d.dialog, edt1));
    if (text.empty()) return;
    if (hasWildcard(text)) {
        applyPattern(d, text);
        return;
    }
    std::vector<std::string> typed;
    // Blanks separate names only in a multiple selection dialog; elsewhere the whole text is one
    // name. The text is neither empty nor all blanks here, so at least one name results and
    // fulls[0] below exists.
    if (d.multiSelect) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) typed.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    } else {
        typed.push_back(text);
    }
    // All names are turned into full paths before the first is judged, so an invalid one stops the
    // work before any question about another file is asked.
    std::vector<std::string> fulls;
    for (const std::string& name : typed) {
        std::string full;
        if (!fullPath(name, full)) {
            warn(d, name + "\nThe filename is not valid.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        fulls.push_back(full);
    }
    // A directory or a drive typed alone is opened, and the dialog stays.
    if (fulls.size() == 1 && pathKind(fulls[0]) == PathKind::Directory) {
        if (!changeDirectory(fulls[0])) {
            warn(d, std::string("Cannot read drive ") + fulls[0].substr(0, 2) + ".",
                 MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The typed directory has been entered, so the field goes back to the pattern in use.
        SetDlgItemText(d.dialog, edt1, d.pattern.c_str());
        showDirectory(d);
        return;
    }
    for (std::string& full : fulls) {
        // A drive's root that could not be entered (no disk) names no file.
        if (nameStart(full) == full.size()) {
            warn(d, "Cannot read drive " + full.substr(0, 2) + ".", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!acceptName(d, full)) return;
    }
    // Several names come back as one directory and names, so they must share the directory.
    std::string directory = fulls[0].substr(0, nameStart(fulls[0]));
    std::vector<std::string> names;
    for (size_t i = 0; i < fulls.size(); ++i) {
        // The prefix alone is not enough: "c:\\a\\b\\x.txt" also begins with "c:\\a\\". Comparing
        // where the names start excludes files further down.
        if (fulls[i].compare(0, nameStart(fulls[i]), directory) != 0 ||
            nameStart(fulls[i]) != directory.size()) {
            warn(d, typed[i] + "\nThe filename is not valid.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        names.push_back(fulls[i].substr(directory.size()));
    }
    // "c:\\docs\\" loses its closing backslash, which writeResult adds again for a single name.
    // The root "c:\\" is three characters long and keeps it.
    if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
    if (!writeResult(d, directory, names)) {
        EndDialog(d.dialog, IDABORT);
        return;
    }
    // The record is complete before the hook is asked, so the hook can read the chosen name from
    // it. A nonzero answer keeps the dialog open, and ok is set only after this point.
    if (callHook(d, d.fileOkMessage, 0, reinterpret_cast<LPARAM>(d.ofn))) return;
    d.ok = true;
    EndDialog(d.dialog, IDOK);
}

// ---- opening

// A dialog placed partly off the screen (a large font, an owner near the edge) is moved onto it.
void keepOnScreen(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // On a screen 640 wide, a dialog 400 wide at 300 moves to 240. One wider than the screen would
    // get a negative position, so the outer max keeps its left edge at 0; the height works alike.
    const int x = std::max(0, std::min<int>(r.left, GetSystemMetrics(SM_CXSCREEN) - width));
    const int y = std::max(0, std::min<int>(r.top, GetSystemMetrics(SM_CYSCREEN) - height));
    if (x != r.left || y != r.top)
        SetWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void initialise(FileDialog& d) {
    OPENFILENAME& ofn = *d.ofn;
    if (ofn.lpstrTitle)
        SetWindowText(d.dialog, ofn.lpstrTitle);
    else if (d.save)
        SetWindowText(d.dialog, "Save As");
    if (d.save && hasItem(d.dialog, stc2)) SetDlgItemText(d.dialog, stc2, "Save File as &Type:");
    if (ofn.Flags & OFN_HIDEREADONLY)
        ShowWindow(GetDlgItem(d.dialog, chx1), SW_HIDE);
    else
        CheckDlgButton(d.dialog, chx1, (ofn.Flags & OFN_READONLY) ? 1 : 0);
    if (!(ofn.Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(d.dialog, pshHelp), SW_HIDE);
    // The initial directory comes before the name is resolved and the lists are filled, since both
    // work in the task's current directory. A directory that can't be entered is passed over and
    // the current one is used.
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) changeDirectory(ofn.lpstrInitialDir);
    // filterChoice must already be a valid index here whenever there are filters.
    d.pattern = d.filters.empty() ? "*.*" : d.filters[size_t(d.filterChoice)].pattern;
    fillTypes(d);
    const std::string initial = ofn.lpstrFile ? trimmed(ofn.lpstrFile) : "";
    std::string full;
    if (!initial.empty() && !hasWildcard(initial) && !fullPath(initial, full)) {
        d.error = FNERR_INVALIDFILENAME;
        EndDialog(d.dialog, IDABORT);
        return;
    }
    if (!initial.empty() && hasWildcard(initial)) {
        applyPattern(d, initial);
    } else {
        SetDlgItemText(d.dialog, edt1, initial.empty() ? d.pattern.c_str() : initial.c_str());
        showDirectory(d);
    }
    // Selects the whole name, so that the first key typed replaces it.
    SendDlgItemMessage(d.dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, -1));
    keepOnScreen(d.dialog);
}

}  // namespace

BOOL CALLBACK fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = bind(dialog);
    if (!d) return FALSE;
    // Answered before the hook and before WM_INITDIALOG, because these controls ask for their item
    // height while the dialog is being created.
    if (message == WM_MEASUREITEM) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlID == lst2 || item->CtlID == cmb2) {
            measureItem(*item);
            return TRUE;
        }
    }
    if (message == WM_INITDIALOG) {
        // The hook sees WM_INITDIALOG only after the dialog has filled its controls, so it can
        // change what was set up. Its answer becomes the procedure's result, which tells Windows
        // whether to set the default focus.
        initialise(*d);
        d->hookActive = true;
        if (d->ofn->Flags & OFN_ENABLEHOOK)
            return BOOL(callHook(*d, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(d->ofn)));
        return TRUE;
    }
    // Drops the entry with the window, so that a later window given the same handle value is not
    // taken for this dialog. The hook does not get this message.
    if (message == WM_NCDESTROY) {
        openDialogs().byWindow.erase(dialog.value);
        return FALSE;
    }
    if (d->hookActive) {
        // A nonzero answer from the hook ends the handling here, so it can replace any of the
        // actions below, OK and Cancel included.
        if (const UINT answer = callHook(*d, message, wParam, lParam)) return BOOL(answer);
    }
    switch (message) {
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == lst2) {
                drawFolderItem(*item);
                return TRUE;
            }
            if (item->CtlID != cmb2) return FALSE;
            std::string text;
            for (const auto& [letter, shown] : d->drives)
                if (letter == char(item->itemData)) text = shown;
            drawDriveItem(*item, text);
            return TRUE;
        }
        case WM_COMMAND: {
            // In 16-bit Windows wParam is the control's id and the notification code is in the
            // high word of lParam.
            const WORD code = HIWORD(lParam);
            switch (wParam) {
                case IDOK:
                    pressOk(*d);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case pshHelp:
                    if (d->ofn->hwndOwner)
                        SendMessage(d->ofn->hwndOwner, d->helpMessage, WPARAM(dialog.value),
                                    reinterpret_cast<LPARAM>(d->ofn));
                    return TRUE;
                case chx1:
                    // The check mark is flipped by hand, so the template's box must not be an
                    // automatic one, which would flip itself as well.
                    if (code == BN_CLICKED) CheckDlgButton(dialog, chx1, !IsDlgButtonChecked(dialog, chx1));
                    return TRUE;
                case lst1:
                    if (code == LBN_SELCHANGE)
                        fileSelectionChanged(*d);
                    else if (code == LBN_DBLCLK)
                        pressOk(*d);
                    return TRUE;
                case lst2:
                    if (code == LBN_DBLCLK)
                        openDirectoryItem(*d, int(SendDlgItemMessage(dialog, lst2, LB_GETCURSEL, 0, 0)));
                    return TRUE;
                case cmb1:
                    if (code == CBN_SELCHANGE) chooseType(*d);
                    return TRUE;
                case cmb2:
                    if (code == CBN_SELCHANGE) chooseDrive(*d);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

int runDialog(FileDialog& state, HINSTANCE instance, LPCSTR templateName, const void* templateBytes) {
    // The dialog in the making goes back to the outer one's however DialogBox returns, even unwinding.
    struct PendingDialog {
        // The outer value is put back even when creation fails before any message reached bind;
        // otherwise a pointer to a finished call's state would wait for the next window.
        OpenDialogs& open;
        FileDialog* const outer;
        ~PendingDialog() { open.pending = outer; }
    } const pending{openDialogs(), openDialogs().pending};
    // Must be set before the dialog is created, as the first message arrives during creation. The
    // record passed as the parameter below comes only with WM_INITDIALOG and plays no part in the
    // binding.
    pending.open.pending = &state;
    return templateBytes ? DialogBoxIndirectParam(instance, templateBytes, state.ofn->hwndOwner,
                                                  fileDialogProc, reinterpret_cast<LPARAM>(state.ofn))
                         : DialogBoxParam(instance, templateName, state.ofn->hwndOwner, fileDialogProc,
                                          reinterpret_cast<LPARAM>(state.ofn));
}

}  // namespace orva::user::filedialog
