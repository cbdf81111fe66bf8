// What the files of the common file dialogs share: the state of one open dialog, the dialog procedure, and
// the directory work on the session's drives that the dialog does for the task that runs it.
#ifndef ORVA_USER_FILE_DIALOG_H
#define ORVA_USER_FILE_DIALOG_H

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

namespace orva::user::filedialog {

struct Filter {
    std::string description;
    std::string pattern;  // "*.txt;*.doc"
};

// One running "Open" or "Save As" dialog.
struct FileDialog {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    bool multiSelect = false;
    std::vector<Filter> filters;  // the custom filter first when the caller gave one
    bool hasCustomFilter = false;
    int filterChoice = 0;  // index into filters
    std::string pattern;   // the files listed: the chosen filter's pattern or a typed one
    std::vector<std::pair<char, std::string>> drives;  // as the drive box lists them
    HWND dialog = 0;
    bool hookActive = false;  // WM_INITDIALOG seen: the hook gets every message first
    bool ok = false;          // ended with a name written to the record
    DWORD error = 0;          // CommDlgExtendedError of the call
    UINT fileOkMessage = 0, selChangeMessage = 0, shareViolationMessage = 0, helpMessage = 0;
};

// The dialog procedure of every file dialog template, standard or custom. The dialog binds to the state
// handed to runDialog when it sends its first message.
BOOL CALLBACK fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog from a template name of a module or from a template in memory; -1 when it was not made.
int runDialog(FileDialog& state, HINSTANCE instance, LPCSTR templateName, const void* templateBytes);

// ---- the drives and directories of the calling task, in the Windows character set, lower case
// "c:\\windows\\system"; empty when the current drive cannot be read.
std::string currentDirectory();
// Changes the task's current drive and directory to a directory ("d:", "..", "c:\\dos"); false when it
// does not exist or the drive has no disk (nothing changes then).
bool changeDirectory(const std::string& path);
// The task's current drive and directory as DOS holds them, and a return to it, for putting the place back
// exactly (no conversion of the names on the way).
std::string dosPlace();
void returnToDosPlace(const std::string& place);
// The full path of a name in the current directory ("c:\\dir\\name.txt"); false for a name DOS refuses.
bool fullPath(const std::string& name, std::string& full);
enum class PathKind { Missing, File, Directory, BadPath };
// What a full path names; BadPath when its directory does not exist.
PathKind pathKind(const std::string& full);
// True when the file has the read-only attribute.
bool isReadOnly(const std::string& full);
// True when the file is open in another task in a way that refuses sharing.
bool sharingViolation(const std::string& full);
// Files of the current directory matching any pattern of "*.txt;*.doc", sorted, without directories,
// hidden or system files.
std::vector<std::string> listFiles(const std::string& patterns);
// Subdirectories of the current directory, sorted, without "." and "..".
std::vector<std::string> listDirectories();
// The drive letters of the session, lower case, with what the drive list shows for each ("c: system").
std::vector<std::pair<char, std::string>> listDrives();

// ---- the directory list, drawn by the dialog: item data is the item's depth and kind
enum class FolderKind : WORD { Open = 0, Current = 1, Closed = 2 };
inline LPARAM folderData(int depth, FolderKind kind) {
    return MAKELPARAM(WORD(depth), WORD(kind));
}
// The height of the directory list's and the drive box's items: a line of text or a picture.
void measureItem(MEASUREITEMSTRUCT& item);
void drawFolderItem(const DRAWITEMSTRUCT& item);
// The drive box: item data is the drive letter; its text is the drive's name as listDrives gives it.
void drawDriveItem(const DRAWITEMSTRUCT& item, const std::string& text);

}  // namespace orva::user::filedialog

#endif
