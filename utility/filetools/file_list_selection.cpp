// Selection in file lists: the selected flags, the selected count, the accumulation list that keeps a
// copy of every selected file, the walk through the selection, and removing or replacing elements.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "file_list.h"
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

bool selectOne(tagORVAFILELIST& list, ORVAFILELISTELEMENT& element) {
    element.flags |= kSelectedFlag;
    if (list.accumulation) {
        ORVAFILELISTELEMENT copy = element;
        ORVASTRREFINCCOUNT(copy.directory);
        LONG index = 0;
        if (!ORVAHBUFFERLISTADDUNIQUE(list.accumulation, &copy, sizeof copy, TRUE, &index)) {
            ORVASTRREFDECCOUNT(copy.directory);
            if (index == LONG(ORVAH_NOINDEX)) {
                element.flags &= BYTE(~kSelectedFlag);
                return false;
            }
        }
    }
    ++list.selected;
    return true;
}

bool deselectOne(tagORVAFILELIST& list, ORVAFILELISTELEMENT& element) {
    if (list.accumulation) {
        const LONG index = ORVAHBUFFERLISTFIND(list.accumulation, &element);
        if (index != LONG(ORVAH_NOINDEX) && !removeRange(list, list.accumulation, index, 1)) return false;
    }
    element.flags &= BYTE(~kSelectedFlag);
    --list.selected;
    return true;
}

}  // namespace

bool selectRange(tagORVAFILELIST& list, LONG first, LONG count, bool select) {
    if (first < 0 || count < 0) return false;
    const LONG total = ORVAHBUFFERLISTGETCOUNT(list.elements);
    if (first >= total || count == 0) return true;
    count = std::min(count, total - first);
    for (LONG i = first; i < first + count; ++i) {
        ORVAFILELISTELEMENT& element = *elementAt(list.elements, i);
        const bool selected = element.flags & kSelectedFlag;
        if (select && !selected && !selectOne(list, element)) return false;
        if (!select && selected && !deselectOne(list, element)) return false;
    }
    return true;
}

bool replaceFileListElement(HORVAFILELIST handle, LONG index, const ORVAFILEINFO& info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || index < 0 || index >= ORVAHBUFFERLISTGETCOUNT(list->elements) ||
        (info.attributes & ORVAFILELIST_INVALIDBITS))
        return false;
    ORVAFILELISTELEMENT element{};
    element.directory = ORVASTRREFCREATE(info.path, sharedFlag(*list));
    if (element.directory == nullptr) return false;
    copyField(element.base, sizeof element.base, info.name, 8);
    copyField(element.extension, sizeof element.extension, info.extension, 3);
    element.attributes = LOBYTE(info.attributes);
    element.flags = BYTE(HIBYTE(info.attributes) & ~kSelectedFlag);
    element.size = DWORD(info.size);
    element.spare = WORD(info.spare);
    element.date = packDosDate(info.date);
    element.time = packDosTime(info.date);
    if (!selectRange(*list, index, 1, false) || !removeRange(*list, list->elements, index, 1) ||
        !ORVAHBUFFERLISTINSERT(list->elements, index, &element, sizeof element)) {
        ORVASTRREFDECCOUNT(element.directory);
        return false;
    }
    return !(info.attributes & ORVAFILELIST_SELECTED) || selectRange(*list, index, 1, true);
}

}  // namespace orva::filetools

using namespace orva::filetools;

namespace {

LONG nextSelected(tagORVAFILELIST& list, LPORVAFILEINFO info) {
    if (info != nullptr && !OMEMISUSABLEPOINTER(info)) return ORVAFILELIST_NONE;
    const LONG count = ORVAHBUFFERLISTGETCOUNT(list.elements);
    for (LONG i = std::max<LONG>(list.cursor, 0); i < count && list.cursor != ORVAFILELIST_NONE; ++i) {
        const ORVAFILELISTELEMENT& element = *elementAt(list.elements, i);
        if (!(element.flags & kSelectedFlag)) continue;
        if (info) fillInfo(element, *info);
        list.cursor = i + 1;
        return i;
    }
    list.cursor = ORVAFILELIST_NONE;
    return ORVAFILELIST_NONE;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSELECT(HORVAFILELIST handle, LONG first, LONG count, BOOL select) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list && selectRange(*list, first, count, select != 0);
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTDELETE(HORVAFILELIST handle, LONG first, LONG count) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list && selectRange(*list, first, count, false) &&
           removeRange(*list, list->elements, first, count);
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTDELETEACCUM(HORVAFILELIST handle, LONG first, LONG count) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list && list->accumulation && removeRange(*list, list->accumulation, first, count);
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETFIRSTSELECT(HORVAFILELIST handle, LPORVAFILEINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr) return ORVAFILELIST_NONE;
    list->cursor = 0;
    return nextSelected(*list, info);
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETNEXTSELECT(HORVAFILELIST handle, LPORVAFILEINFO info) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list ? nextSelected(*list, info) : ORVAFILELIST_NONE;
}

WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETSELECTCOUNT(HORVAFILELIST handle) {
    tagORVAFILELIST* list = fileListOf(handle);
    return list ? list->selected : ORVAFILELIST_NONE;
}
