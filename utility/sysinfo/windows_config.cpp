// ORVAWINDOWSPREFDIALOGBOX: the Windows start-up entries in one dialog. Nothing is written until every
// check passes; a check that fails keeps the dialog open with the focus on the edit at fault.
#include "../frame/library_module.h"
#include "sysinfo_internal.h"

namespace orva::sysinfo {

namespace {

constexpr UINT kClassNameId = 258;
constexpr int kLoadEdit = 1301, kRunEdit = 1302, kProgramsEdit = 1303, kShellEdit = 1304;
constexpr int kTaskmanLabel = 1305, kTaskmanEdit = 1306, kHelpButton = 1307;
constexpr UINT kNoShellText = 1162, kShellMissingText = 1163, kTaskmanMissingText = 1167;
constexpr WORD kWindows310 = 0x030A;

constexpr const char* kWinSection = "Windows";
constexpr const char* kBootSection = "Boot";
constexpr const char* kSystemIni = "system.ini";
constexpr const char* kTaskmanKey = "Taskman.exe";
constexpr const char* kDefaultPrograms = "com exe bat pif";
constexpr int kEntryLength = 256;  // what is read of each entry, with its terminator

// The framework places instance data after its 6-byte header: 2-byte packing keeps the fields reachable.
#pragma pack(push, 2)
struct WindowsPrefInstance {
    HWND window;
    LPORVAWINDOWSPREFREQUEST request;
};
#pragma pack(pop)

bool hasTaskman() {
    return ORVAGETWINVERSION() >= kWindows310;
}

std::string editText(HWND dialog, int id) {
    char text[260] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

void fillEdits(HWND dialog) {
    struct WinEntry {
        int id;
        const char* key;
        const char* fallback;
    };
    const WinEntry winEntries[] = {
        {kLoadEdit, "Load", ""}, {kRunEdit, "Run", ""}, {kProgramsEdit, "Programs", kDefaultPrograms}};
    char value[kEntryLength];
    for (const WinEntry& entry : winEntries) {
        SendDlgItemMessage(dialog, entry.id, EM_LIMITTEXT, 255, 0);
        GetProfileString(kWinSection, entry.key, entry.fallback, value, sizeof value);
        SetDlgItemText(dialog, entry.id, value);
    }
    SendDlgItemMessage(dialog, kShellEdit, EM_LIMITTEXT, 259, 0);
    GetPrivateProfileString(kBootSection, "Shell", "", value, sizeof value, kSystemIni);
    SetDlgItemText(dialog, kShellEdit, value);
    if (hasTaskman()) {
        SendDlgItemMessage(dialog, kTaskmanEdit, EM_LIMITTEXT, 259, 0);
        GetPrivateProfileString(kBootSection, kTaskmanKey, "", value, sizeof value, kSystemIni);
        SetDlgItemText(dialog, kTaskmanEdit, value);
    } else {
        ShowWindow(GetDlgItem(dialog, kTaskmanLabel), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kTaskmanEdit), SW_HIDE);
    }
}

// Beeps, shows the library string captioned as given and puts the focus on the edit.
void refuse(HWND dialog, UINT textId, const std::string& caption, int editId) {
    MessageBeep(MB_ICONEXCLAMATION);
    const std::string text = libraryString(textId);
    _ORVAMESSAGEBOX(dialog, "%s", caption.c_str(), MB_ICONEXCLAMATION | MB_OK, text.c_str());
    SetFocus(GetDlgItem(dialog, editId));
}

std::string dialogTitle(HWND dialog) {
    char title[128] = "";
    GetWindowText(dialog, title, sizeof title);
    return title;
}

// The checks of OK, in order; true when the entries may be written. A shell found on Windows 3.10 and
// later is put back into its edit with the full path found.
bool validate(HWND dialog) {
    const std::string shell = editText(dialog, kShellEdit);
    if (shell.empty()) {
        refuse(dialog, kNoShellText, dialogTitle(dialog), kShellEdit);
        return false;
    }
    OFSTRUCT found{};
    if (OpenFile(shell.c_str(), &found, OF_EXIST) != HFILE_ERROR) {
        if (hasTaskman()) SetDlgItemText(dialog, kShellEdit, found.szPathName);
    } else if (!ORVAINIGETBOOL(kSettingOmniBook)) {
        refuse(dialog, kShellMissingText, shell, kShellEdit);
        return false;
    }
    if (hasTaskman()) {
        const std::string taskman = editText(dialog, kTaskmanEdit);
        if (!taskman.empty() && OpenFile(taskman.c_str(), &found, OF_EXIST) == HFILE_ERROR) {
            refuse(dialog, kTaskmanMissingText, taskman, kTaskmanEdit);
            return false;
        }
    }
    return true;
}

void writeEntries(HWND dialog) {
    WritePrivateProfileString(kBootSection, "Shell", editText(dialog, kShellEdit).c_str(), kSystemIni);
    if (hasTaskman()) {
        const std::string taskman = editText(dialog, kTaskmanEdit);
        WritePrivateProfileString(kBootSection, kTaskmanKey, taskman.empty() ? nullptr : taskman.c_str(),
                                  kSystemIni);
    }
    WriteProfileString(kWinSection, "Load", editText(dialog, kLoadEdit).c_str());
    WriteProfileString(kWinSection, "Run", editText(dialog, kRunEdit).c_str());
    const std::string programs = editText(dialog, kProgramsEdit);
    WriteProfileString(kWinSection, "Programs", programs.empty() ? kDefaultPrograms : programs.c_str());
}

void close(LPVOID instance, WORD result) {
    ORVAWNDPROCSETRESULT(instance, result);
    ORVAWNDPROCSETCLOSESTATE(instance, 1);
}

LRESULT WINAPI windowsPrefHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* data = static_cast<WindowsPrefInstance*>(instance);
    const HWND dialog = data->window;
    switch (message) {
        case WM_INITDIALOG:
            data->request = reinterpret_cast<LPORVAWINDOWSPREFREQUEST>(lParam);
            fillEdits(dialog);
            if (!data->request->helpMessage) ShowWindow(GetDlgItem(dialog, kHelpButton), SW_HIDE);
            giveThreeDLook(dialog);
            DIALOGCENTER(dialog);
            return 1;
        case WM_CLOSE:
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK:
                    if (validate(dialog)) {
                        writeEntries(dialog);
                        close(instance, 1);
                    }
                    return 0;
                case IDCANCEL:
                    close(instance, 0);
                    return 0;
                case kHelpButton: {
                    const LPORVAWINDOWSPREFREQUEST request = data->request;
                    sendHelp(dialog, request->helpWindow, request->helpMessage, request->helpContext,
                             request);
                    return 0;
                }
            }
            break;
    }
    return ORVADIALOGPROC(dialog, message, wParam, lParam);
}

LRESULT WINAPI windowsPrefClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(WindowsPrefInstance),
                              ORVA_DIALOGDATAINDEX, ORVAWND_DIALOG, windowsPrefHandler, ORVADIALOGPROC);
}

}  // namespace

}  // namespace orva::sysinfo

WINAPI_EXPORT int WINAPI ORVAWINDOWSPREFDIALOGBOX(LPORVAWINDOWSPREFREQUEST request) {
    using namespace orva::sysinfo;
    if (!acceptRequest(request) || request->reserved2 != 0) return -1;
    return ORVADIALOGBOX(orva::utility::libraryInstance(), kClassNameId, 0, windowsPrefClassProc,
                         request->owner, reinterpret_cast<LPARAM>(request));
}
