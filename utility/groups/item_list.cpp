// Item lists: a buffer list in shared memory whose buffers each begin with a group item. A buffer may be
// longer than an item; the bytes after it are the icon bits record a product group file held for the
// item, written back with it. The list owns the items' icons.
#include <orvaomem.h>

#include <cstring>
#include <vector>

#include "groups_internal.h"

namespace orva::utility {

namespace {

const TAGORVAGROUPITEM& itemOf(LPCVOID slot) {
    return **static_cast<const TAGORVAGROUPITEM* const*>(slot);
}

SHORT orderOf(int difference) {
    return SHORT(difference < 0 ? -1 : difference > 0 ? 1 : 0);
}

SHORT WINAPI byDescription(HORVAARRAY, LPCVOID element, LPCVOID key) {
    return orderOf(lstrcmp(itemOf(element).record.description, itemOf(key).record.description));
}

SHORT WINAPI byFileName(HORVAARRAY, LPCVOID element, LPCVOID key) {
    return orderOf(lstrcmp(LOCATEFILENAME(itemOf(element).record.application),
                           LOCATEFILENAME(itemOf(key).record.application)));
}

SHORT WINAPI byPosition(HORVAARRAY, LPCVOID element, LPCVOID key) {
    const TAGORVAGROUPITEM &a = itemOf(element), &b = itemOf(key);
    return a.y != b.y ? orderOf(a.y - b.y) : orderOf(a.x - b.x);
}

}  // namespace

HORVABUFFERLIST createItemList() {
    return ORVABUFFERLISTCREATE(TRUE);
}

bool appendItem(HORVABUFFERLIST items, const TAGORVAGROUPITEM& item, std::span<const std::uint8_t> iconBits) {
    if (sizeof(item) + iconBits.size() >= ORVA_NOINDEX) return false;
    std::vector<std::uint8_t> buffer(sizeof(item) + iconBits.size());
    std::memcpy(buffer.data(), &item, sizeof(item));
    std::copy(iconBits.begin(), iconBits.end(), buffer.begin() + sizeof(item));
    return ORVABUFFERLISTADD(items, buffer.data(), WORD(buffer.size())) != FALSE;
}

LPORVAGROUPITEM itemAt(HORVABUFFERLIST items, WORD index) {
    const WORD size = ORVABUFFERLISTGETSIZE(items, index);
    if (size == ORVA_NOINDEX || size < sizeof(TAGORVAGROUPITEM)) return nullptr;
    LPVOID* slot = ORVABUFFERLISTACCESS(items, index);
    return slot ? static_cast<LPORVAGROUPITEM>(*slot) : nullptr;
}

std::span<const std::uint8_t> keptIconBits(HORVABUFFERLIST items, WORD index) {
    const LPORVAGROUPITEM item = itemAt(items, index);
    if (!item) return {};
    const WORD size = ORVABUFFERLISTGETSIZE(items, index);
    return {reinterpret_cast<const std::uint8_t*>(item) + sizeof(*item), size - sizeof(*item)};
}

void removeItem(HORVABUFFERLIST items, WORD index) {
    if (const LPORVAGROUPITEM item = itemAt(items, index); item && item->icon) DestroyIcon(item->icon);
    ORVABUFFERLISTDELETE(items, index, 1);
}

void sortItems(HORVABUFFERLIST items, WORD groupFlags) {
    ORVACOMPAREPROC order = byPosition;
    if (groupFlags & ORVAGF_BYORDER)
        order = byDescription;
    else if (groupFlags & ORVAGF_ITEMSBYFILE)
        order = byFileName;
    ORVABUFFERLISTSETCOMPAREPROC(items, order);
    ORVABUFFERLISTSETSORTORDER(items, TRUE);
    ORVABUFFERLISTSETSORTSTATE(items, TRUE);
}

}  // namespace orva::utility

WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPDESTROY(HORVABUFFERLIST items) {
    using namespace orva::utility;
    const WORD count = ORVABUFFERLISTGETCOUNT(items);
    if (count == ORVA_NOINDEX) return nullptr;
    for (WORD i = 0; i < count; ++i) {
        if (const LPORVAGROUPITEM item = itemAt(items, i); item && item->icon) DestroyIcon(item->icon);
    }
    return ORVABUFFERLISTDESTROY(items);
}
