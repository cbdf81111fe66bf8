// Running a launch menu's commands and hot keys: the item is copied, started through the launch engine
// (with File Manager's selected files when it came from there and wants them), and stored back when the
// prompt changed its parameter choices, so that the data file can be written again.
#include <orvahook.h>
#include <orvaomem.h>
#include <wfext.h>

#include <memory>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr size_t kMaxCommandLength = 260;

struct FreeItem {
    void operator()(ORVALAUNCHMENUITEM* item) const { ORVALAUNCHMENUFREE(item); }
};
using OwnedItem = std::unique_ptr<ORVALAUNCHMENUITEM, FreeItem>;

// A selected file of File Manager with its full path: names without a directory are in the directory
// the window shows.
std::string selectedFile(HWND fileManager, WORD index) {
    FMS_GETFILESEL selection{};
    SendMessage(fileManager, FM_GETFILESEL, index, reinterpret_cast<LPARAM>(&selection));
    selection.szName[sizeof(selection.szName) - 1] = '\0';
    std::string name = selection.szName;
    if (name.find_first_of("\\/") != std::string::npos) return name;
    FMS_GETDRIVEINFO drive{};
    SendMessage(fileManager, FM_GETDRIVEINFO, 0, reinterpret_cast<LPARAM>(&drive));
    drive.szPath[sizeof(drive.szPath) - 1] = '\0';
    std::string path = drive.szPath;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + name;
}

std::vector<std::string> selectedFiles(HWND fileManager) {
    const LRESULT count = SendMessage(fileManager, FM_GETSELCOUNT, 0, 0);
    std::vector<std::string> files;
    for (LRESULT i = 0; i < count && i <= 0xFFFF; ++i)
        files.push_back(selectedFile(fileManager, WORD(i)));
    return files;
}

// The files as one parameter text: a name that would bring the command line to its limit ends the list.
std::string joinedFiles(const std::vector<std::string>& files, size_t applicationLength) {
    std::string joined;
    for (const std::string& file : files) {
        const std::string next = joined.empty() ? file : joined + ' ' + file;
        if (applicationLength + next.size() + 1 >= kMaxCommandLength) break;
        joined = next;
    }
    return joined;
}

// Starts the record once per call; stops at the first failure when started once per file.
bool startRecord(TAGORVALAUNCH& record, HWND window) {
    if (window && (record.flags & ORVALF_USESELECTIONS) && isFileManagerOfTask(window)) {
        const std::vector<std::string> files = selectedFiles(window);
        if (!files.empty()) {
            if (!(record.flags & ORVALF_EACHSELECTION))
                return launchRecord(&record, window, nullptr,
                                    joinedFiles(files, fieldText(record.application).size())) > 32;
            for (const std::string& file : files)
                if (launchRecord(&record, window, nullptr, file) <= 32) return false;
            return true;
        }
    }
    return launchRecord(&record, window, nullptr, {}) > 32;
}

// The index of the n-th launch item (counting from 1), skipping every other type.
std::optional<WORD> launchItemIndex(HORVALAUNCHMENU menu, WORD n) {
    const WORD count = ORVALAUNCHMENUGETCOUNT(menu);
    for (WORD i = 0, seen = 0; i < count; ++i) {
        const MenuElement* element = menuElement(menu, i);
        if (element && element->type == ORVALMI_ITEM && ++seen == n) return i;
    }
    return std::nullopt;
}

bool startEditor(HWND window) {
    TAGORVALAUNCH record;
    clearRecord(record);
    setField(record.application, libraryString(kEditorProgramText));
    ORVAINIGETSTRING(kInstalledSetting, record.workingDirectory, sizeof(record.workingDirectory));
    record.showCommand = SW_SHOWNORMAL;
    record.flags = ORVALF_REPORTERRORS;
    const std::unique_ptr<TAGORVALAUNCH, decltype(&ORVALAUNCHFREE)> shared(ORVALAUNCHALLOC(&record),
                                                                           &ORVALAUNCHFREE);
    return shared && ORVALAUNCH(shared.get(), window, nullptr, 0) > 32;
}

// Runs outside the hook library's hot-key handling, on a task's own message loop.
void WINAPI launchByIndex(DWORD index, DWORD) {
    const HORVALAUNCHMENU current = menuOrCurrent(nullptr);
    bool changed = false;
    if (launchMenuItem(current, WORD(index), 0, true, changed) && changed) ORVALAUNCHMENUWRITE(nullptr);
}

void WINAPI hotKeyPressed(DWORD, DWORD index) {
    ORVATASKWINDOWCALL(0, &launchByIndex, index, 0);
}

}  // namespace

bool launchMenuItem(HORVALAUNCHMENU menu, WORD index, HWND window, bool switchToRunning, bool& changed) {
    changed = false;
    const OwnedItem item(ORVALAUNCHMENUALLOC(menu, index));
    if (!item) return false;
    TAGORVALAUNCH& record = item->record;
    const bool hadSwitch = (record.flags & ORVALF_SWITCHTORUNNING) != 0;
    if (switchToRunning) record.flags |= ORVALF_SWITCHTORUNNING;
    if (!startRecord(record, window)) return false;
    if (record.flags & ORVALF_PROMPTED) {
        changed = true;
        if (!hadSwitch) record.flags &= ~DWORD(ORVALF_SWITCHTORUNNING);
        ORVALAUNCHMENUSET(menu, index, item.get());
    }
    return true;
}

void registerHotKeys(HORVALAUNCHMENU menu) {
    TAGORVALAUNCH record;
    clearRecord(record);
    const WORD count = ORVALAUNCHMENUGETCOUNT(menu);
    for (WORD i = 0; i < count; ++i) {
        const MenuElement* element = menuElement(menu, i);
        if (element && element->type == ORVALMI_ITEM && element->item->GET(record) && record.hotKey != 0)
            ORVAHOTKEYADDCALLBACK(&hotKeyPressed, i, record.hotKey, 0);
    }
}

void removeHotKeys() {
    ORVAHOTKEYDELETECALLBACKALL(&hotKeyPressed);
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUCOMMAND(HORVALAUNCHMENU menu, WORD firstId, WORD commandId,
                                                HWND window) {
    if (!IsWindow(window)) window = 0;
    if (commandId == firstId) return startEditor(window);
    const HORVALAUNCHMENU source = menuOrCurrent(menu);
    if (commandId < firstId || !isLaunchMenu(source)) return FALSE;
    const std::optional<WORD> index = launchItemIndex(source, WORD(commandId - firstId));
    bool changed = false;
    if (!index || !launchMenuItem(source, *index, window, false, changed)) return FALSE;
    if (changed && isCurrentMenu(source)) ORVALAUNCHMENUWRITE(nullptr);
    return TRUE;
}
