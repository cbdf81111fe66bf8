// The launch menu inside File Manager: the extension entry point and the list of File Manager windows
// that loaded it ({window, task} pairs, library-wide). The first File Manager of a task starts the library
// for that task and its last one stops it again, so the extension keeps the library alive exactly as long
// as File Manager shows its menu.
#include <orvamodule.h>
#include <orvaomem.h>
#include <wfext.h>

#include <algorithm>
#include <cstring>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr int kNdwPopupsSetting = 62;         // "ORVA Launch Menu", "NDW Popups"
constexpr int kNdwPopupsWarningSetting = 63;  // "ORVA Launch Menu", "NDW Popups Warning"
constexpr UINT kNoSubmenusText = 1170;
constexpr UINT kNoSubmenusCaption = 1171;
constexpr const char* kNortonFileManagerClass = "NFMWClass";

struct FileManagerEntry {
    HWND window;
    HTASK task;
};

struct FileManagerState {
    std::vector<FileManagerEntry> windows;
};

std::vector<FileManagerEntry>& fileManagers() {
    return sessionState<FileManagerState>().windows;
}

bool taskHasFileManager(HTASK task) {
    const auto& list = fileManagers();
    return std::any_of(list.begin(), list.end(),
                       [task](const FileManagerEntry& e) { return e.task == task; });
}

bool isNortonFileManager(HWND window) {
    char name[32] = "";
    GetClassName(window, name, sizeof(name));
    return lstrcmpi(name, kNortonFileManagerClass) == 0;
}

// Submenus, unless the window is a file manager that cannot show them; the user is told once.
bool submenusAllowed(HWND window) {
    if (!isNortonFileManager(window) || ORVAINIGETBOOL(kNdwPopupsSetting)) return true;
    if (!ORVAINIGETBOOL(kNdwPopupsWarningSetting)) {
        ORVAINIWRITEBOOL(kNdwPopupsWarningSetting, TRUE);
        MessageBeep(MB_ICONSTOP);
        MessageBox(window, libraryString(kNoSubmenusText).c_str(), libraryString(kNoSubmenusCaption).c_str(),
                   MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    }
    return false;
}

// The window (0: the task's first) leaves the list; the task's last one ends its use of the library.
LRESULT unload(HWND window) {
    const HTASK task = GetCurrentTask();
    auto& list = fileManagers();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const FileManagerEntry& e) {
        return e.task == task && (window == 0 || e.window == window);
    });
    const bool registered = entry != list.end();
    if (registered) list.erase(entry);
    if (registered && !taskHasFileManager(task)) ORVADLLTERMINATE();
    return 0;
}

LRESULT load(HWND window, LPFMS_LOAD request) {
    if (!request || !OMEMISUSABLEPOINTER(request)) return 0;
    request->dwSize = sizeof(FMS_LOAD);
    request->szMenuName[0] = '\0';
    request->hMenu = 0;
    const HTASK task = GetCurrentTask();
    if (!taskHasFileManager(task) && !ORVADLLINITIALIZE()) return 0;
    fileManagers().push_back({window, task});
    const HORVALAUNCHMENU current = menuOrCurrent(nullptr);
    const HMENU popup = buildLaunchPopup(current, FMMENU_FIRST, FMMENU_LAST, submenusAllowed(window));
    if (!popup) return unload(window);
    TAGORVALAUNCH record;
    clearRecord(record);
    const MenuElement* title = menuElement(current, 0);
    const std::string name =
        title && title->item->GET(record) ? fieldText(record.description) : libraryString(kLaunchTitleText);
    lstrcpyn(request->szMenuName, name.c_str(), sizeof(request->szMenuName));
    request->hMenu = popup;
    return LRESULT(WORD(popup));
}

}  // namespace

bool isFileManagerOfTask(HWND window) {
    const HTASK task = GetCurrentTask();
    const auto& list = fileManagers();
    return std::any_of(list.begin(), list.end(),
                       [&](const FileManagerEntry& e) { return e.window == window && e.task == task; });
}

void reloadFileManagers() {
    // Posting makes each File Manager unload the extension, which changes the list: post from a copy.
    const std::vector<FileManagerEntry> windows = fileManagers();
    for (const FileManagerEntry& entry : windows)
        PostMessage(entry.window, FM_RELOAD_EXTENSIONS, 0, 0);
}

void clearFileManagers() {
    fileManagers().clear();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI FMEXTENSIONPROC(HWND fileManager, UINT message, LPARAM lParam) {
    if (message >= FMMENU_FIRST && message <= FMMENU_LAST) {
        ORVALAUNCHMENUCOMMAND(nullptr, FMMENU_FIRST, WORD(message), fileManager);
        return 0;
    }
    if (message == FMEVENT_LOAD) return load(fileManager, reinterpret_cast<LPFMS_LOAD>(lParam));
    if (message == FMEVENT_UNLOAD) return unload(fileManager);
    return 0;
}
