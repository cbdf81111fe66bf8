#include "extensions.h"

#include <cstring>

namespace orva::programs::winfile {

namespace {

constexpr int kAddOnsListBytes = 2048;

// The names of the keys of a section: NUL-separated, ended by an empty name.
std::vector<std::string> keysOf(const char* section, const char* iniFile) {
    std::vector<char> list(kAddOnsListBytes, '\0');
    GetPrivateProfileString(section, nullptr, "", list.data(), int(list.size()), iniFile);
    std::vector<std::string> keys;
    for (const char* key = list.data(); *key; key += std::strlen(key) + 1)
        keys.emplace_back(key);
    return keys;
}

// The extension's pop-up uses ids 1..99; in the menu bar they become its share of the ids, delta added,
// with the state and text of each item kept. Submenus are renumbered too.
void addDelta(HMENU menu, WORD delta) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (const HMENU sub = GetSubMenu(menu, i)) {
            addDelta(sub, delta);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) || id < FMMENU_FIRST || id > FMMENU_LAST) continue;
        char text[128] = "";
        GetMenuString(menu, UINT(i), text, sizeof(text), MF_BYPOSITION);
        const UINT kept = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
        ModifyMenu(menu, UINT(i), MF_BYPOSITION | MF_STRING | kept, UINT(id + delta), text);
    }
}

}  // namespace

void Extensions::loadAll(const char* iniFile) {
    for (const std::string& key : keysOf("AddOns", iniFile)) {
        if (int(loaded_.size()) >= kMaxExtensions) break;
        char path[260] = "";
        if (GetPrivateProfileString("AddOns", key.c_str(), "", path, sizeof(path), iniFile) == 0) continue;
        const HINSTANCE library = LoadLibrary(path);
        if (library < 32) continue;
        const auto proc = reinterpret_cast<FM_EXT_PROC>(GetProcAddress(library, "FMExtensionProc"));
        if (!proc) {
            FreeLibrary(library);
            continue;
        }
        // Each extension gets its own hundred ids, whatever became of the ones before it.
        WORD delta = WORD(kFirstExtensionId);
        for (bool taken = true; taken;) {
            taken = false;
            for (const Loaded& other : loaded_)
                if (other.delta == delta) taken = true, delta = WORD(delta + 100);
        }
        FMS_LOAD load{};
        load.dwSize = sizeof(load);
        load.wMenuDelta = delta;
        // An extension that declines (a zero result) has cleaned up after itself and is not told to unload.
        if (proc(frame_, FMEVENT_LOAD, reinterpret_cast<LPARAM>(&load)) == 0) {
            FreeLibrary(library);
            continue;
        }
        Loaded entry{library, proc, IsMenu(load.hMenu) ? load.hMenu : HMENU(), delta};
        if (entry.popup) {
            addDelta(entry.popup, delta);
            load.szMenuName[sizeof(load.szMenuName) - 1] = '\0';
            const std::string title = load.szMenuName[0] ? load.szMenuName : key;
            const HMENU bar = GetMenu(frame_);
            if (!bar || !InsertMenu(bar, UINT(insertPosition(bar)), MF_BYPOSITION | MF_POPUP, entry.popup,
                                    title.c_str()))
                entry.popup = 0;
        }
        loaded_.push_back(entry);
    }
    DrawMenuBar(frame_);
}

void Extensions::unloadAll() {
    // Taken out of the list first, so that an extension that calls back while it unloads finds itself gone.
    std::vector<Loaded> leaving;
    leaving.swap(loaded_);
    for (const Loaded& extension : leaving) {
        extension.proc(frame_, FMEVENT_UNLOAD, 0);
        if (extension.popup) removePopup(extension.popup);
        FreeLibrary(extension.library);
    }
    if (!leaving.empty() && IsWindow(frame_)) DrawMenuBar(frame_);
}

bool Extensions::command(UINT id) {
    for (const Loaded& extension : loaded_) {
        if (id > extension.delta + 0u && id <= extension.delta + 0u + FMMENU_LAST) {
            // A copy: the command may make File Manager reload its extensions.
            const FM_EXT_PROC proc = extension.proc;
            proc(frame_, UINT(id - extension.delta), 0);
            return true;
        }
    }
    return false;
}

void Extensions::initMenu(HMENU popup) {
    for (const Loaded& extension : loaded_) {
        if (extension.popup && extension.popup == popup) {
            extension.proc(frame_, FMEVENT_INITMENU, LPARAM(WORD(popup)));
            return;
        }
    }
}

void Extensions::broadcast(UINT event) {
    const std::vector<Loaded> now = loaded_;
    for (const Loaded& extension : now)
        extension.proc(frame_, event, 0);
}

int Extensions::insertPosition(HMENU bar) const {
    const int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i) {
        char title[64] = "";
        GetMenuString(bar, UINT(i), title, sizeof(title), MF_BYPOSITION);
        if (beforeTitle_ == title) return i;
    }
    return count;
}

void Extensions::removePopup(HMENU popup) {
    const HMENU bar = IsWindow(frame_) ? GetMenu(frame_) : HMENU();
    const int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count; ++i) {
        if (GetSubMenu(bar, i) == popup) {
            DeleteMenu(bar, UINT(i), MF_BYPOSITION);  // destroys the pop-up with it
            return;
        }
    }
    DestroyMenu(popup);
}

}  // namespace orva::programs::winfile
