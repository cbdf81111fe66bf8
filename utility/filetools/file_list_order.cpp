// The order of file lists: the ready-made comparisons, the sort style and the compare procedure. Both
// buffer lists always share one procedure and one direction; a change that fails on the second list is
// undone on the first.
#include <cstring>

#include "file_list.h"

namespace {

using namespace orva::filetools;

const ORVAFILELISTELEMENT& elementIn(LPCVOID slot) {
    return **static_cast<const LPORVAFILELISTELEMENT*>(slot);
}

SHORT sign(int order) {
    return SHORT(order < 0 ? -1 : order > 0 ? 1 : 0);
}

int compareBytes(const char* a, const char* b) {
    return std::strcmp(a, b);  // unsigned bytes
}

// Directory texts: at the first difference the shorter text comes first and a backslash comes before any
// other character, so a directory sorts directly before its own subdirectories.
int compareDirectories(const char* a, const char* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    if (*a == *b) return 0;
    if (*a == '\0') return -1;
    if (*b == '\0') return 1;
    if (*a == '\\') return -1;
    if (*b == '\\') return 1;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// The sort style's grouping of directories: with exactly one directory, "first" or "last" decides.
int compareGrouping(HORVAHBUFFERLIST elements, const ORVAFILELISTELEMENT& a, const ORVAFILELISTELEMENT& b) {
    const bool aIsDirectory = a.attributes & kDirectoryAttribute;
    if (aIsDirectory == bool(b.attributes & kDirectoryAttribute)) return 0;
    const tagORVAFILELIST* list = ORVAFILELISTOFBUFFERLIST(elements);
    const SHORT style = list ? list->sortStyle : 0;
    if (style & ORVAFILELIST_SORTDIRSFIRST) return aIsDirectory ? -1 : 1;
    if (style & ORVAFILELIST_SORTDIRSLAST) return aIsDirectory ? 1 : -1;
    return 0;
}

int compareNames(const ORVAFILELISTELEMENT& a, const ORVAFILELISTELEMENT& b) {
    if (int order = compareBytes(a.base, b.base)) return order;
    if (int order = compareBytes(a.extension, b.extension)) return order;
    return compareDirectories(directoryText(a), directoryText(b));
}

int compareUnsigned(DWORD a, DWORD b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

template <class Order>
SHORT compareWith(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second, Order order) {
    const ORVAFILELISTELEMENT& a = elementIn(first);
    const ORVAFILELISTELEMENT& b = elementIn(second);
    if (int grouping = compareGrouping(elements, a, b)) return sign(grouping);
    if (int specific = order(a, b)) return sign(specific);
    return sign(compareNames(a, b));
}

constexpr int kNoOrder(const ORVAFILELISTELEMENT&, const ORVAFILELISTELEMENT&) {
    return 0;
}

// Applies the list's sort style and procedure to one buffer list: a new direction re-sorts through the
// order change, anything else through a sort.
bool applyOrder(const tagORVAFILELIST& list, HORVAHBUFFERLIST elements, bool directionChanged) {
    if (elements == nullptr) return true;
    // Installing a new procedure re-sorts already.
    const bool newProcedure = ORVAHBUFFERLISTGETCOMPAREPROC(elements) != list.compare;
    if (newProcedure && !ORVAHBUFFERLISTSETCOMPAREPROC(elements, list.compare)) return false;
    if (directionChanged)
        return ORVAHBUFFERLISTSETSORTORDER(elements, (list.sortStyle & ORVAFILELIST_SORTDESCENDING) == 0);
    return newProcedure || ORVAHBUFFERLISTSORT(elements);
}

// Changes style and procedure together on both lists; on a failure puts the old ones back, and empties
// the main list when even that fails (it would be out of order).
bool changeOrder(tagORVAFILELIST& list, SHORT sortStyle, ORVAHCOMPAREPROC compare) {
    const SHORT oldStyle = list.sortStyle;
    const ORVAHCOMPAREPROC oldCompare = list.compare;
    const bool directionChanged = ((oldStyle ^ sortStyle) & ORVAFILELIST_SORTDESCENDING) != 0;
    list.sortStyle = sortStyle;
    list.compare = compare;
    if (!applyOrder(list, list.elements, directionChanged)) {
        list.sortStyle = oldStyle;
        list.compare = oldCompare;
        return false;
    }
    if (applyOrder(list, list.accumulation, directionChanged)) return true;
    list.sortStyle = oldStyle;
    list.compare = oldCompare;
    if (!applyOrder(list, list.elements, directionChanged))
        removeRange(list, list.elements, 0, ORVAHBUFFERLISTGETCOUNT(list.elements));
    return false;
}

}  // namespace

WINAPI_EXPORT SHORT WINAPI ORVAFILELISTNAMEPROC(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second) {
    return compareWith(elements, first, second, kNoOrder);
}

WINAPI_EXPORT SHORT WINAPI ORVAFILELISTEXTPROC(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second) {
    return compareWith(elements, first, second,
                       [](const auto& a, const auto& b) { return compareBytes(a.extension, b.extension); });
}

WINAPI_EXPORT SHORT WINAPI ORVAFILELISTSIZEPROC(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second) {
    return compareWith(elements, first, second,
                       [](const auto& a, const auto& b) { return compareUnsigned(a.size, b.size); });
}

WINAPI_EXPORT SHORT WINAPI ORVAFILELISTDATEPROC(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second) {
    return compareWith(elements, first, second, [](const auto& a, const auto& b) {
        if (int order = compareUnsigned(a.date, b.date)) return order;
        return compareUnsigned(a.time, b.time);
    });
}

WINAPI_EXPORT SHORT WINAPI ORVAFILELISTDIRPROC(HORVAHBUFFERLIST elements, LPCVOID first, LPCVOID second) {
    return compareWith(elements, first, second, [](const auto& a, const auto& b) {
        return compareDirectories(directoryText(a), directoryText(b));
    });
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETSORTSTYLE(HORVAFILELIST handle, SHORT sortStyle) {
    tagORVAFILELIST* list = fileListOf(handle);
    constexpr SHORT kBothGroupings = ORVAFILELIST_SORTDIRSFIRST | ORVAFILELIST_SORTDIRSLAST;
    if (list == nullptr || sortStyle < 0 || sortStyle > 7 || (sortStyle & kBothGroupings) == kBothGroupings)
        return FALSE;
    if (sortStyle == list->sortStyle) return TRUE;
    return changeOrder(*list, sortStyle, list->compare);
}

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETCOMPAREPROC(HORVAFILELIST handle, ORVAHCOMPAREPROC compare) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || compare == nullptr) return FALSE;
    return changeOrder(*list, list->sortStyle, compare);
}
