// GetOpenFileName, GetSaveFileName, GetFileTitle and CommDlgExtendedError, and the COMMDLG module that holds
// the templates of the file dialogs. A call checks the record, picks the template (the caller's, or
// COMMDLG's own), runs the dialog and puts back the current directory when the caller asked for that.
#include <cstring>
#include <unordered_map>

#include "file_dialog.h"
#include "kernel/module.h"
#include "kernel/session.h"

// Open and save share one path: a FileDialog record on the stack collects the caller's
// OPENFILENAME, the filters and the registered message numbers, runDialog works on it, and its ok
// and error fields give the outcome. The error goes into session state under the calling task,
// where CommDlgExtendedError reads it after the call has returned. GetFileTitle stands apart and
// only takes a string to pieces.
extern const orva::kernel::ResourceTable orva_resources_commdlg;

namespace orva::user::filedialog {

namespace {

// Keyed by task handle, so one program's dialog error does not overwrite another's.
struct LastErrors {
    std::unordered_map<WORD, DWORD> byTask;
};

void setLastError(DWORD error) {
    kernel::Session::current()->state<LastErrors>().byTask[GetCurrentTask().value] = error;
}

// The filter pairs of the record: the custom one first when it has a pattern.
void readFilters(FileDialog& d) {
    const OPENFILENAME& ofn = *d.ofn;
    if (ofn.lpstrCustomFilter && ofn.nMaxCustFilter > 0) {
        const char* description = ofn.lpstrCustomFilter;
        const size_t length = strnlen(description, ofn.nMaxCustFilter);
        if (length + 1 < ofn.nMaxCustFilter) {
            const char* pattern = description + length + 1;
            const size_t patternLength = strnlen(pattern, ofn.nMaxCustFilter - length - 1);
            if (patternLength > 0 && length + 1 + patternLength < ofn.nMaxCustFilter) {
                d.filters.push_back({std::string(description, length), std::string(pattern, patternLength)});
                d.hasCustomFilter = true;
            }
        }
    }
    // The list ends at an empty description. An empty pattern ends it too, and the break matters:
    // p has then already passed the closing null and must not be read again.
    for (const char* p = ofn.lpstrFilter; p && *p;) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        f.pattern = p;
        p += f.pattern.size() + 1;
        if (f.pattern.empty()) break;
        d.filters.push_back(std::move(f));
    }
    // nFilterIndex counts lpstrFilter from 1 and leaves 0 for the custom pair. With a custom pair
    // at position 0, index 2 is filters[2]; without one it is filters[1]. An index out of range
    // falls back to the first listed filter, or to 0 when there is only the custom pair. The
    // choice is also 0 when there are no filters at all, so it does not prove that one exists.
    int choice = int(ofn.nFilterIndex);
    if (!d.hasCustomFilter) --choice;
    d.filterChoice = choice >= 0 && size_t(choice) < d.filters.size() ? choice : (d.hasCustomFilter ? 1 : 0);
    if (size_t(d.filterChoice) >= d.filters.size()) d.filterChoice = 0;
}

// The drive and directory the task was in, put back when the dialog ends under OFN_NOCHANGEDIR.
class SavedDirectory {
  public:
    explicit SavedDirectory(bool restore) : restore_(restore), place_(restore ? dosPlace() : "") {}
    ~SavedDirectory() {
        if (restore_) returnToDosPlace(place_);
    }
    // A copy would put the directory back a second time.
    SavedDirectory(const SavedDirectory&) = delete;
    SavedDirectory& operator=(const SavedDirectory&) = delete;

  private:
    bool restore_;
    std::string place_;
};

// A null record returns before the stored error is touched, so the previous call's error remains
// readable.
BOOL runFileDialog(OPENFILENAME* ofn, bool save) {
    if (!ofn) return FALSE;
    setLastError(0);
    if (ofn->lStructSize != sizeof(OPENFILENAME)) {
        setLastError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        setLastError(CDERR_NOHOOK);
        return FALSE;
    }
    if ((ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) && !ofn->hInstance) {
        setLastError(CDERR_NOHINSTANCE);
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.multiSelect = ofn->Flags & OFN_ALLOWMULTISELECT;
    // Equal strings register as equal numbers, which is how a hook or owner that registers the
    // same string recognises these messages. Zero means registration failed.
    d.fileOkMessage = RegisterWindowMessage(FILEOKSTRING);
    d.selChangeMessage = RegisterWindowMessage(LBSELCHSTRING);
    d.shareViolationMessage = RegisterWindowMessage(SHAREVISTRING);
    d.helpMessage = RegisterWindowMessage(HELPMSGSTRING);
    if (!d.fileOkMessage || !d.selChangeMessage || !d.shareViolationMessage || !d.helpMessage) {
        setLastError(CDERR_REGISTERMSGFAIL);
        return FALSE;
    }
    readFilters(d);

    // Built before any template is loaded, so every return below puts the directory back, failures
    // included.
    SavedDirectory saved(ofn->Flags & OFN_NOCHANGEDIR);
    int result = -1;
    // The handle flag wins when both template flags are set. The block stays locked until
    // runDialog is done with its bytes.
    if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
        // hInstance is the block of a template the caller loaded.
        const void* bytes = LockResource(HGLOBAL(ofn->hInstance.value));
        if (!bytes) {
            setLastError(CDERR_LOCKRESFAILURE);
            return FALSE;
        }
        result = runDialog(d, 0, nullptr, bytes);
        UnlockResource(HGLOBAL(ofn->hInstance.value));
    } else if (ofn->Flags & OFN_ENABLETEMPLATE) {
        if (!FindResource(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG)) {
            setLastError(CDERR_FINDRESFAILURE);
            return FALSE;
        }
        result = runDialog(d, ofn->hInstance, ofn->lpTemplateName, nullptr);
    } else {
        const HINSTANCE module = LoadLibrary("COMMDLG.DLL");
        // Values below 32 are LoadLibrary error codes, not modules. The library is freed only
        // after the dialog ends, as its template comes from there.
        if (module.value < 32) {
            setLastError(CDERR_FINDRESFAILURE);
            return FALSE;
        }
        result =
            runDialog(d, module, MAKEINTRESOURCE(d.multiSelect ? MULTIFILEOPENORD : FILEOPENORD), nullptr);
        FreeLibrary(module);
    }
    if (result == -1) {
        setLastError(CDERR_DIALOGFAILURE);
        return FALSE;
    }
    // Any result but -1 means the dialog ran; the answer is then d.ok, not the result.
    setLastError(d.error);
    return d.ok;
}

const kernel::ModuleExport kExports[] = {
    {1, "GETOPENFILENAME", reinterpret_cast<void*>(&GetOpenFileName)},
    {2, "GETSAVEFILENAME", reinterpret_cast<void*>(&GetSaveFileName)},
    {26, "COMMDLGEXTENDEDERROR", reinterpret_cast<void*>(&CommDlgExtendedError)},
    {27, "GETFILETITLE", reinterpret_cast<void*>(&GetFileTitle)},
    {0, nullptr, nullptr},
};

const kernel::ModuleDescriptor kCommDlgModule = {
    "COMMDLG", "C:\\WINDOWS\\SYSTEM\\COMMDLG.DLL", true, kExports, &orva_resources_commdlg, nullptr, nullptr,
    nullptr,
};
ORVA_BUILTIN_MODULE(kCommDlgModule);

}  // namespace

}  // namespace orva::user::filedialog

using namespace orva::user::filedialog;

WINAPI_EXPORT BOOL WINAPI GetOpenFileName(OPENFILENAME FAR* ofn) {
    return runFileDialog(ofn, false);
}

WINAPI_EXPORT BOOL WINAPI GetSaveFileName(OPENFILENAME FAR* ofn) {
    return runFileDialog(ofn, true);
}

// Reading does not clear the error; a task with no entry gets 0.
WINAPI_EXPORT DWORD WINAPI CommDlgExtendedError(void) {
    const auto& errors = orva::kernel::Session::current()->state<LastErrors>().byTask;
    const auto it = errors.find(GetCurrentTask().value);
    return it == errors.end() ? 0 : it->second;
}

WINAPI_EXPORT int WINAPI GetFileTitle(LPCSTR file, LPSTR title, UINT size) {
    if (!file) return -1;
    const std::string path = file;
    const size_t start = path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1;
    const std::string name = path.substr(start);
    if (name.empty() || name.find_first_of("*?<>|\" +=,;[]") != std::string::npos) return -1;
    // The size is tested before the title pointer, so a null title with size 0 asks for the
    // length. For "C:\DOCS\A.TXT" the name starts at 8 and has 5 characters, so any size below 6
    // returns 6.
    if (size < name.size() + 1) return int(name.size() + 1);
    if (!title) return -1;
    std::memcpy(title, name.c_str(), name.size() + 1);
    return 0;
}
