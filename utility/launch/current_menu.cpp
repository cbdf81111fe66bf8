// The current launch menu: read on first use from the launch data file (converting an older file, the
// old tool lists or nothing at all into the current form, which is then written), replaced and written by
// ORVALAUNCHMENUWRITE, destroyed with its hot keys at the library's stop.
#include <orvamodule.h>

#include "launch_internal.h"

namespace orva::utility {

namespace {

struct CurrentMenuState {
    HORVALAUNCHMENU menu = nullptr;
};

HORVALAUNCHMENU& currentMenu() {
    return sessionState<CurrentMenuState>().menu;
}

// Where the menu is read from: the Windows directory, else wherever the search path finds the file.
std::string sourcePath(const std::string& dataPath) {
    if (existingFile(dataPath)) return dataPath;
    return existingFile(fileNamePart(dataPath)).value_or(std::string());
}

// A menu from the older file forms or the tool lists; `fromFile` tells whether a data file was read.
HORVALAUNCHMENU convertedMenu(const std::string& path, bool& fromFile) {
    std::optional<std::vector<ORVALAUNCHMENUITEM>> items;
    if (!path.empty()) items = readOlderLaunchData(path);
    fromFile = items.has_value();
    if (!items) items = importToolList();
    if (!items) return nullptr;
    const HORVALAUNCHMENU menu = ORVALAUNCHMENUCREATE(FALSE);
    if (menu && appendPlainItems(menu, *items)) return menu;
    return ORVALAUNCHMENUDESTROY(menu);
}

void loadCurrentMenu() {
    const std::string dataPath = launchDataPath();
    const std::string path = sourcePath(dataPath);
    if (!path.empty()) currentMenu() = readLaunchData(path);
    if (currentMenu()) {
        registerHotKeys(currentMenu());
        return;
    }
    bool fromFile = false;
    currentMenu() = convertedMenu(path, fromFile);
    if (!currentMenu()) currentMenu() = ORVALAUNCHMENUCREATE(TRUE);
    if (!currentMenu()) return;
    // The current form replaces what was read; an older file elsewhere on the path goes.
    if (ORVALAUNCHMENUWRITE(nullptr) && fromFile && lowerCase(path) != lowerCase(dataPath))
        ORVAFILEDELETE(path.c_str());
    registerHotKeys(currentMenu());
}

}  // namespace

HORVALAUNCHMENU menuOrCurrent(HORVALAUNCHMENU menu) {
    if (menu) return menu;
    if (!currentMenu() && launchPool()) loadCurrentMenu();
    return currentMenu();
}

bool isCurrentMenu(HORVALAUNCHMENU menu) {
    return menu && menu == currentMenu();
}

void stopLaunchMenus() {
    if (currentMenu()) {
        removeHotKeys();
        ORVALAUNCHMENUDESTROY(currentMenu());
        currentMenu() = nullptr;
    }
    clearFileManagers();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUWRITE(HORVALAUNCHMENU menu) {
    if (menu) {
        const HORVALAUNCHMENU copy = isLaunchMenu(menu) ? ORVALAUNCHMENUCOPY(menu) : nullptr;
        if (!copy) return FALSE;
        if (currentMenu()) {
            removeHotKeys();
            ORVALAUNCHMENUDESTROY(currentMenu());
        }
        currentMenu() = copy;
        registerHotKeys(copy);
    }
    const HORVALAUNCHMENU current = menuOrCurrent(nullptr);
    const bool written = current && writeLaunchData(current, launchDataPath());
    SendMessage(HWND_BROADCAST, ORVAMSGLAUNCHMENUBUILD(), 0, 0);
    reloadFileManagers();
    return written;
}
