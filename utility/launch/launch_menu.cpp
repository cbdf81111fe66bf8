// The launch menu container: a shared buffer list (user data 2) of elements that each own one stored
// launch object. Every function checks that the menu is a live list of this kind before touching it.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr WORD kElementSize = WORD(sizeof(MenuElement));

HORVALAUNCHMENU newMenu() {
    const HORVALAUNCHMENU menu = ORVABUFFERLISTCREATE(TRUE);
    if (!menu) return nullptr;
    if (ORVABUFFERLISTSETMINSIZE(menu, kElementSize) && ORVABUFFERLISTSETUSERDATA(menu, kLaunchMenuUserData))
        return menu;
    ORVABUFFERLISTDESTROY(menu);
    return nullptr;
}

bool isValidItem(const ORVALAUNCHMENUITEM* item) {
    return item && OMEMISUSABLEPOINTER(item) && item->record.size == sizeof(TAGORVALAUNCH);
}

// A new element for the item, its object filled from the record; false (nothing left over) on failure.
bool insertElement(HORVALAUNCHMENU menu, WORD index, const ORVALAUNCHMENUITEM& item) {
    CORVALAUNCH* object = new CORVALAUNCH;
    if (!object) return false;
    if (!object->SET(item.record)) {
        delete object;
        return false;
    }
    const MenuElement element{item.type, item.level, object};
    if (ORVABUFFERLISTINSERT(menu, index, &element, kElementSize)) return true;
    delete object;
    return false;
}

void destroyItems(HORVALAUNCHMENU menu, WORD index, WORD count) {
    for (WORD i = 0; i < count; ++i)
        if (MenuElement* element = menuElement(menu, WORD(index + i))) delete element->item;
}

}  // namespace

bool isLaunchMenu(HORVALAUNCHMENU menu) {
    return menu && OMEMISBLOCK(menu) && ORVABUFFERLISTGETUSERDATA(menu) == kLaunchMenuUserData &&
           ORVABUFFERLISTGETMINSIZE(menu) == kElementSize;
}

MenuElement* menuElement(HORVALAUNCHMENU menu, WORD index) {
    if (!isLaunchMenu(menu) || index >= ORVABUFFERLISTGETCOUNT(menu)) return nullptr;
    if (ORVABUFFERLISTGETSIZE(menu, index) < kElementSize) return nullptr;
    LPVOID* slot = ORVABUFFERLISTACCESS(menu, index);
    return slot ? static_cast<MenuElement*>(*slot) : nullptr;
}

ORVALAUNCHMENUITEM plainItem(WORD type, WORD level, const std::string& description) {
    ORVALAUNCHMENUITEM item;
    std::memset(&item, 0, sizeof(item));
    item.type = type;
    item.level = level;
    clearRecord(item.record);
    setField(item.record.description, description);
    return item;
}

std::vector<ORVALAUNCHMENUITEM> defaultItems() {
    const std::string title = libraryString(kLaunchTitleText);
    return {plainItem(ORVALMI_TITLE, 0, title), plainItem(ORVALMI_TOPMARKER, 1, title),
            plainItem(ORVALMI_END, 1, title)};
}

bool appendPlainItems(HORVALAUNCHMENU menu, const std::vector<ORVALAUNCHMENUITEM>& items) {
    for (ORVALAUNCHMENUITEM item : items) {
        item.record.size = sizeof(TAGORVALAUNCH);
        item.record.reserved = 0;
        if (!insertElement(menu, ORVABUFFERLISTGETCOUNT(menu), item)) return false;
    }
    return true;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUCREATE(BOOL withDefaults) {
    const HORVALAUNCHMENU menu = newMenu();
    if (menu && withDefaults && !appendPlainItems(menu, defaultItems())) return ORVALAUNCHMENUDESTROY(menu);
    return menu;
}

WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUDESTROY(HORVALAUNCHMENU menu) {
    if (!isLaunchMenu(menu)) return nullptr;
    destroyItems(menu, 0, ORVABUFFERLISTGETCOUNT(menu));
    ORVABUFFERLISTDESTROY(menu);
    return nullptr;
}

WINAPI_EXPORT WORD WINAPI ORVALAUNCHMENUGETCOUNT(HORVALAUNCHMENU menu) {
    return isLaunchMenu(menu) ? ORVABUFFERLISTGETCOUNT(menu) : 0;
}

WINAPI_EXPORT LPORVALAUNCHMENUITEM WINAPI ORVALAUNCHMENUALLOC(HORVALAUNCHMENU menu, WORD index) {
    auto* item = static_cast<LPORVALAUNCHMENUITEM>(OMEMALLOC(WORD(sizeof(ORVALAUNCHMENUITEM)), TRUE, TRUE));
    if (!item) return nullptr;
    clearRecord(item->record);
    if (menu && !ORVALAUNCHMENUGET(menu, index, item)) return ORVALAUNCHMENUFREE(item);
    return item;
}

WINAPI_EXPORT LPORVALAUNCHMENUITEM WINAPI ORVALAUNCHMENUFREE(LPORVALAUNCHMENUITEM item) {
    if (item && OMEMISBLOCK(item)) OMEMFREE(item);
    return nullptr;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUGET(HORVALAUNCHMENU menu, WORD index, LPORVALAUNCHMENUITEM item) {
    const MenuElement* element = menuElement(menu, index);
    if (!element || !isValidItem(item) || !element->item->GET(item->record)) return FALSE;
    item->type = element->type;
    item->level = element->level;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUSET(HORVALAUNCHMENU menu, WORD index,
                                            const ORVALAUNCHMENUITEM FAR* item) {
    MenuElement* element = menuElement(menu, index);
    if (!element || !isValidItem(item) || !element->item->SET(item->record)) return FALSE;
    element->type = item->type;
    element->level = item->level;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUADD(HORVALAUNCHMENU menu, const ORVALAUNCHMENUITEM FAR* item) {
    return isLaunchMenu(menu) && isValidItem(item) &&
           insertElement(menu, ORVABUFFERLISTGETCOUNT(menu), *item);
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUINSERT(HORVALAUNCHMENU menu, WORD index,
                                               const ORVALAUNCHMENUITEM FAR* item) {
    return isLaunchMenu(menu) && isValidItem(item) && index <= ORVABUFFERLISTGETCOUNT(menu) &&
           insertElement(menu, index, *item);
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUDELETE(HORVALAUNCHMENU menu, WORD index, int count) {
    if (!isLaunchMenu(menu)) return FALSE;
    const WORD total = ORVABUFFERLISTGETCOUNT(menu);
    if (index >= total || count <= 0) return TRUE;
    const WORD n = WORD(std::min<int>(count, total - index));
    destroyItems(menu, index, n);
    ORVABUFFERLISTDELETE(menu, index, n);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUMOVE(HORVALAUNCHMENU menu, WORD to, WORD from, int count) {
    if (!isLaunchMenu(menu)) return FALSE;
    const WORD total = ORVABUFFERLISTGETCOUNT(menu);
    if (from >= total || count <= 0) return FALSE;
    const WORD n = WORD(std::min<int>(count, total - from));
    // The range leaves the list first, so the target is a position among the items that stay.
    return ORVABUFFERLISTINSERTLIST(menu, std::min<WORD>(to, WORD(total - n)), menu, from, n, TRUE);
}

WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUCOPY(HORVALAUNCHMENU menu) {
    const HORVALAUNCHMENU source = menuOrCurrent(menu);
    if (!isLaunchMenu(source)) return nullptr;
    const HORVALAUNCHMENU copy = newMenu();
    if (!copy) return nullptr;
    const WORD count = ORVABUFFERLISTGETCOUNT(source);
    for (WORD i = 0; i < count; ++i) {
        const MenuElement* element = menuElement(source, i);
        // The copy constructor shares the packed texts of the source object.
        CORVALAUNCH* object = element ? new CORVALAUNCH(*element->item) : nullptr;
        const MenuElement copied{element ? element->type : WORD(0), element ? element->level : WORD(0),
                                 object};
        if (!object || !ORVABUFFERLISTADD(copy, &copied, kElementSize)) {
            delete object;
            return ORVALAUNCHMENUDESTROY(copy);
        }
    }
    return copy;
}
