// The drop-target registry: a shared buffer list of entries (the target window, then its description),
// newest first. Every program of the session that drags asks it, so it and its entries are shared memory.
#include <orvaomem.h>

#include <cstring>

#include "controls_internal.h"

namespace orva::utility {

namespace {

#pragma pack(push, 2)
struct TargetEntry {
    HWND target;
    ORVADADTARGET description;
};
#pragma pack(pop)
static_assert(sizeof(ORVADADTARGET) == 14 && sizeof(TargetEntry) == 16);

HORVABUFFERLIST& registry() {
    return dropTargetRegistry();
}

// Entries are ordered by their target's handle: the difference of the two 16-bit values.
SHORT WINAPI compareTargets(HORVABUFFERLIST, LPCVOID element, LPCVOID key) {
    const auto* left = *static_cast<const TargetEntry* const*>(element);
    const auto* right = *static_cast<const TargetEntry* const*>(key);
    return SHORT(WORD(left->target) - WORD(right->target));
}

// The index of the window's first entry, or ORVA_NOINDEX.
WORD findTarget(HWND target) {
    const HORVABUFFERLIST list = registry();
    const WORD count = ORVABUFFERLISTGETCOUNT(list);
    for (WORD i = 0; i < count && count != ORVA_NOINDEX; ++i) {
        LPVOID* buffer = ORVABUFFERLISTACCESS(list, i);
        if (buffer && static_cast<const TargetEntry*>(*buffer)->target == target) return i;
    }
    return ORVA_NOINDEX;
}

}  // namespace

bool startDropTargets() {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(TRUE);
    if (!list) return false;
    if (!ORVABUFFERLISTSETMINSIZE(list, sizeof(TargetEntry)) ||
        !ORVABUFFERLISTSETCOMPAREPROC(list, compareTargets)) {
        ORVABUFFERLISTDESTROY(list);
        return false;
    }
    registry() = list;
    ORVADADTARGET desktop{sizeof(ORVADADTARGET), 0, 0, 0, 0, ORVADAD_DROP, ORVADAD_QUERYDROP};
    if (ORVADADREGISTERTARGET(GetDesktopWindow(), &desktop)) return true;
    endDropTargets();
    return false;
}

void endDropTargets() {
    registry() = ORVABUFFERLISTDESTROY(registry());
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVADADREGISTERTARGET(HWND target, LPORVADADTARGET description) {
    if (!IsWindow(target) || !OMEMISUSABLEPOINTER(description) || !registry()) return FALSE;
    TargetEntry entry{target, {}};
    std::memcpy(&entry.description, description, sizeof entry.description);
    return ORVABUFFERLISTINSERT(registry(), 0, &entry, sizeof entry);
}

WINAPI_EXPORT BOOL WINAPI ORVADADUNREGISTERTARGET(HWND target) {
    const WORD index = findTarget(target);
    return index != ORVA_NOINDEX && ORVABUFFERLISTDELETE(registry(), index, 1);
}

WINAPI_EXPORT BOOL WINAPI ORVADADQUERYREGISTEREDTARGET(HWND target, LPORVADADTARGET description) {
    if (!IsWindow(target)) return FALSE;
    if (description && !OMEMISUSABLEPOINTER(description)) return FALSE;
    const WORD index = findTarget(target);
    if (index == ORVA_NOINDEX) return FALSE;
    TargetEntry entry{};
    if (!ORVABUFFERLISTGET(registry(), index, &entry, sizeof entry)) return FALSE;
    // The copy goes in front before the old entry goes, so a failed insertion loses nothing.
    if (index != 0 && ORVABUFFERLISTINSERT(registry(), 0, &entry, sizeof entry))
        ORVABUFFERLISTDELETE(registry(), WORD(index + 1), 1);
    if (description) std::memcpy(description, &entry.description, sizeof entry.description);
    return TRUE;
}
