// Launch menus as Windows menus: the pop-up built from a launch menu's items and its place in a window's
// menu bar. Building never leaves a half-freed menu: an item it cannot take stops it, and what was built
// so far is the result.
#include <array>
#include <cstring>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr size_t kMaxOpenMenus = 9;
constexpr size_t kCustomizeTextLimit = 40;
constexpr WORD kItemsWithoutSeparator = 3;  // the default menu: title, top marker and end

class PopupBuilder {
  public:
    PopupBuilder(HORVALAUNCHMENU menu, WORD firstId, WORD lastId, bool allowSubmenus)
        : menu_(menu), nextId_(firstId), lastId_(lastId), allowSubmenus_(allowSubmenus) {}

    HMENU build() {
        const WORD count = ORVALAUNCHMENUGETCOUNT(menu_);
        TAGORVALAUNCH record;
        clearRecord(record);
        for (WORD i = 0; i < count; ++i) {
            const MenuElement* element = menuElement(menu_, i);
            if (!element || !element->item->GET(record)) break;
            if (!take(element->type, fieldText(record.description))) break;
        }
        return open_[0];
    }

  private:
    // False when building stops at this item.
    bool take(WORD type, const std::string& text) {
        switch (type) {
            case ORVALMI_TITLE:
                return openRoot();
            case ORVALMI_ITEM:
                if (depth_ < 0 || nextId_ > lastId_) return false;
                return append(MF_STRING, nextId_++, text.c_str());
            case ORVALMI_SUBMENU:
                return !allowSubmenus_ || openSubmenu(text);
            case ORVALMI_ENDSUBMENU:
                return !allowSubmenus_ || --depth_ >= 0;
            case ORVALMI_MARKER:
                return !allowSubmenus_ || depth_ >= 0;
            case ORVALMI_SEPARATOR:
                return depth_ >= 0 && append(MF_SEPARATOR, 0, nullptr);
            case ORVALMI_COLUMN:
                if (depth_ < 0) return false;
                columnBreak_ = true;
                return true;
            case ORVALMI_END:
                return --depth_ == -1;
            case ORVALMI_TOPMARKER:
                return depth_ == 0;
            default:
                return true;
        }
    }

    bool openRoot() {
        if (depth_ != -1 || open_[0]) return false;
        open_[0] = CreatePopupMenu();
        if (!open_[0]) return false;
        depth_ = 0;
        std::string customize = libraryString(kCustomizeText);
        if (customize.size() > kCustomizeTextLimit) customize.resize(kCustomizeTextLimit);
        if (!append(MF_STRING, nextId_++, customize.c_str())) return false;
        return ORVALAUNCHMENUGETCOUNT(menu_) <= kItemsWithoutSeparator || append(MF_SEPARATOR, 0, nullptr);
    }

    bool openSubmenu(const std::string& title) {
        if (depth_ < 0 || size_t(depth_ + 1) >= kMaxOpenMenus) return false;
        const HMENU submenu = CreatePopupMenu();
        if (!submenu) return false;
        if (!append(MF_POPUP, UINT(submenu), title.c_str())) {
            DestroyMenu(submenu);
            return false;
        }
        open_[size_t(++depth_)] = submenu;
        return true;
    }

    // Appends to the innermost open menu, starting a new column when a break is pending.
    bool append(UINT flags, UINT id, LPCSTR text) {
        if (columnBreak_) flags |= MF_MENUBARBREAK;
        columnBreak_ = false;
        return AppendMenu(open_[size_t(depth_)], flags, id, text);
    }

    HORVALAUNCHMENU menu_;
    UINT nextId_;
    UINT lastId_;
    bool allowSubmenus_;
    std::array<HMENU, kMaxOpenMenus> open_{};
    int depth_ = -1;
    bool columnBreak_ = false;
};

std::string menuText(HMENU menu, UINT position) {
    char text[ORVALAUNCH_TEXT] = "";
    const int length = GetMenuString(menu, position, text, sizeof(text), MF_BYPOSITION);
    return std::string(text, size_t(length > 0 ? length : 0));
}

bool isLaunchPopupAt(HMENU bar, int position, WORD firstId) {
    const HMENU popup = GetSubMenu(bar, position);
    return popup && GetMenuItemID(popup, 0) == firstId;
}

// Where the launch menu goes when the caller leaves it to the builder: just before "&Help" (the program
// keeps a placeholder there), else at the end, where a launch menu built before is replaced.
int defaultPosition(HMENU bar, WORD firstId) {
    const int count = GetMenuItemCount(bar);
    const std::string help = libraryString(kHelpMenuText);
    for (int i = 0; i < count; ++i)
        if (menuText(bar, UINT(i)) == help) return i - 1;
    return count > 0 && isLaunchPopupAt(bar, count - 1, firstId) ? count - 1 : count;
}

std::string menuTitle(HORVALAUNCHMENU menu) {
    TAGORVALAUNCH record;
    clearRecord(record);
    const MenuElement* title = menuElement(menu, 0);
    return title && title->item->GET(record) ? fieldText(record.description) : std::string();
}

}  // namespace

HMENU buildLaunchPopup(HORVALAUNCHMENU menu, WORD firstId, WORD lastId, bool allowSubmenus) {
    if (!isLaunchMenu(menu) || lastId < firstId) return 0;
    return PopupBuilder(menu, firstId, lastId, allowSubmenus).build();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HMENU WINAPI ORVALAUNCHMENUMAKE(HORVALAUNCHMENU menu, WORD firstId, WORD lastId) {
    return buildLaunchPopup(menuOrCurrent(menu), firstId, lastId, true);
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUBUILD(HORVALAUNCHMENU menu, WORD firstId, WORD lastId, HWND window,
                                              int position) {
    const HMENU bar = IsWindow(window) ? GetMenu(window) : HMENU(0);
    if (!bar) return FALSE;
    if (position < 0) position = defaultPosition(bar, firstId);
    if (position < 0) return FALSE;
    const HORVALAUNCHMENU source = menuOrCurrent(menu);
    const HMENU popup = ORVALAUNCHMENUMAKE(source, firstId, lastId);
    if (!popup) return FALSE;
    const std::string title = menuTitle(source);
    if (!InsertMenu(bar, UINT(position), MF_BYPOSITION | MF_POPUP, UINT(popup), title.c_str())) {
        DestroyMenu(popup);
        return FALSE;
    }
    const std::string replaced = menuText(bar, UINT(position + 1));
    DeleteMenu(bar, UINT(position + 1), MF_BYPOSITION);
    if (replaced != title) {
        SetMenu(window, bar);
        DrawMenuBar(window);
    }
    return TRUE;
}

WINAPI_EXPORT int WINAPI ORVAGETLAUNCHMENUPOS(HMENU menuBar) {
    const int count = IsMenu(menuBar) ? GetMenuItemCount(menuBar) : 0;
    for (int i = 0; i < count; ++i)
        if (isLaunchPopupAt(menuBar, i, ORVALAUNCHMENU_FIRSTID)) return i;
    return -1;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHISINSTALLED(void) {
    char directory[ORVALAUNCH_TEXT] = "";
    return ORVAINIGETSTRING(kInstalledSetting, directory, sizeof(directory)) > 0 && directory[0] != '\0';
}
