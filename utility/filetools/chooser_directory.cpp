// The directory chooser: the common file-open dialog on a template of the library that shows only the
// directory edit, the directory list and the drives. "&Change" (the dialog's OK) enters the directory
// typed, offering to create it; "&Select" (its Cancel) ends the dialog, and the directory then current is
// the choice.
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "../frame/library_module.h"
#include "../frame/three_d_library.h"
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

constexpr char kTemplateName[] = "PXDIRSELECTDIALOG";
constexpr UINT kAskToCreate = 1131;     // "Unable to select '%s'.  Do you want to create it?"
constexpr UINT kUnableToCreate = 1132;  // "Unable to create '%s'"
constexpr int kHiddenControls[] = {stc1, stc2, stc3, lst1, cmb1};
constexpr size_t kPathSize = 260;

// The drive and directory in force before the dialog, put back when the choice is not to be kept.
class RememberedDirectory {
  public:
    RememberedDirectory() : drive_(ORVASYSGETDRIVE()) {
        if (!ORVASYSGETCWD(path_, sizeof(path_))) path_[0] = '\0';
    }
    void restore() const {
        ORVASYSCHDRIVE(drive_);
        if (path_[0]) ORVASYSCHDIR(path_);
    }

  private:
    int drive_;
    char path_[kPathSize];
};

std::string currentDirectoryShown() {
    char path[kPathSize] = "";
    if (!ORVASYSGETCWD(path, sizeof(path))) GetWindowsDirectory(path, sizeof(path));
    OemToAnsi(path, path);
    AnsiLower(path);
    return path;
}

// The edit shows the current directory, whole text selected, unless a change is under way.
void refreshDirectoryEdit(HWND dialog) {
    if (GetProp(dialog, kChooserBusy)) return;
    const std::string current = currentDirectoryShown();
    char shown[kPathSize] = "";
    GetDlgItemText(dialog, edt1, shown, sizeof(shown));
    if (current != shown) SetDlgItemText(dialog, edt1, current.c_str());
    SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

// DlgDirList without a list changes drive and directory only; it rewrites its argument, so each try
// gets a fresh copy.
bool enterDirectory(HWND dialog, const std::string& spec) {
    char buffer[kPathSize + 8] = "";
    if (spec.size() >= sizeof(buffer)) return false;
    std::memcpy(buffer, spec.data(), spec.size());
    return DlgDirList(dialog, buffer, 0, 0, 0) != 0;
}

bool isDriveRoot(const std::string& path) {
    return path.size() < 4 && path.size() >= 2 && path[1] == ':';
}

// Asks whether to create the directory that could not be entered; true when it now exists.
bool offerToCreate(HWND dialog, const std::string& path) {
    if (_ORVAMESSAGEBOX(dialog, utility::libraryString(kAskToCreate).c_str(), nullptr,
                        MB_YESNO | MB_ICONQUESTION, path.c_str()) != IDYES)
        return false;
    if (ORVACREATEPATH(path.c_str())) return true;
    MessageBeep(0);
    _ORVAMESSAGEBOX(dialog, utility::libraryString(kUnableToCreate).c_str(), nullptr,
                    MB_OK | MB_ICONEXCLAMATION, path.c_str());
    return false;
}

// "&Change": true when the common dialog is to go on with the command (the directory was entered).
bool changeToTypedDirectory(HWND dialog) {
    char typed[kPathSize] = "";
    GetDlgItemText(dialog, edt1, typed, sizeof(typed));
    std::string path = typed;
    path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
    std::string spec = path;
    if (!ISWILD(path.c_str())) {
        if (!path.empty() && path.back() != '\\' && path.back() != ':') spec += '\\';
        spec += "*.*";
    }
    SetProp(dialog, kChooserBusy, HANDLE(1));
    bool entered = enterDirectory(dialog, spec);
    if (!entered && !isDriveRoot(path) && offerToCreate(dialog, path)) entered = enterDirectory(dialog, spec);
    RemoveProp(dialog, kChooserBusy);
    if (entered) refreshDirectoryEdit(dialog);
    return entered;
}

void initialise(HWND dialog, const OPENFILENAME& ofn) {
    const auto& request = *reinterpret_cast<const ORVASELECTDIRREQUEST*>(ofn.lCustData);
    for (int id : kHiddenControls)
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    storeChooserHelp(dialog, request.helpWindow, request.helpMessage, request.helpParam);
    utility::subclassDialogThreeD(dialog);
    ORVACENTERWINDOW(dialog, FALSE);
    refreshDirectoryEdit(dialog);
}

UINT command(HWND dialog, WPARAM id, WORD code) {
    switch (id) {
        case IDOK:
            return changeToTypedDirectory(dialog) ? 0 : 1;
        case pshHelp:
            sendChooserHelp(dialog);
            return 1;
        case stc1:
            if (code == ORVASTN_TEXTCHANGED) refreshDirectoryEdit(dialog);
            return 0;
        case edt1:
            if (code == EN_UPDATE && GetFocus() != GetDlgItem(dialog, edt1)) refreshDirectoryEdit(dialog);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT UINT CALLBACK SELECTDIRDIALOGHOOK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            initialise(dialog, *reinterpret_cast<const OPENFILENAME*>(lParam));
            return 1;
        case WM_COMMAND:
            return command(dialog, wParam, HIWORD(lParam));
        case WM_DESTROY:
            removeChooserProperties(dialog);
            return 0;
        default:
            return 0;
    }
}

WINAPI_EXPORT int WINAPI ORVASELECTDIRDIALOGBOX(LPORVASELECTDIRREQUEST request) {
    if (!isChooserRequest(request)) return 0;
    request->directory[sizeof(request->directory) - 1] = '\0';
    const RememberedDirectory before;
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = IsWindow(request->owner) ? request->owner : HWND(0);
    ofn.hInstance = orva::utility::libraryInstance();
    ofn.lpTemplateName = kTemplateName;
    ofn.lpstrInitialDir = request->directory[0] ? request->directory : nullptr;
    ofn.lpfnHook = &SELECTDIRDIALOGHOOK;
    ofn.lCustData = reinterpret_cast<LPARAM>(request);
    ofn.Flags =
        OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    if (request->helpMessage) ofn.Flags |= OFN_SHOWHELP;
    GetOpenFileName(&ofn);
    const bool read = ORVASYSGETCWD(request->directory, sizeof(request->directory)) != nullptr;
    const UINT drive = UINT(ORVASYSGETDRIVE() - 1);
    if (GetDriveType(int(drive)) == DRIVE_REMOVABLE || !(request->options & ORVASELECTDIR_KEEP))
        before.restore();
    return read ? 1 : 0;
}

WINAPI_EXPORT HWND WINAPI ORVASELECTDIRCREATEDIALOG(WORD, WORD) {
    return 0;
}
