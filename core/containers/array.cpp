// Arrays: the exports of the core family's array operations (array_operations.h with CoreFamily).
#include <cstring>

#include "array_internal.h"

using namespace orva::containers;

// ---- Exports --------------------------------------------------------------------------------------------

HORVAARRAY WINAPI ORVAARRAYCREATE(WORD elementSize, BOOL shared) {
    // Null when elementSize is 0 or memory runs out. The new array is empty, unsorted and
    // ascending, and grows in steps of 64 / elementSize elements but at least 1: 8 for 8-byte
    // elements, 1 for 100-byte ones.
    return Arrays::create(elementSize, shared != 0);
}

HORVAARRAY WINAPI ORVAARRAYDESTROY(HORVAARRAY array) {
    if (Header* a = headerOf(array)) Arrays::destroy(a);
    // Null whether or not the handle was valid, so a caller can assign the result back to its
    // handle.
    return nullptr;
}

BOOL WINAPI ORVAARRAYGET(HORVAARRAY array, WORD index, LPVOID destination, WORD n) {
    const Header* a = headerOf(array);
    // All or nothing: with 4 elements, asking for 2 from index 3 fails and copies nothing.
    return a != nullptr && Arrays::get(a, index, destination, n);
}

BOOL WINAPI ORVAARRAYSET(HORVAARRAY array, WORD index, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    // Past the end, an unsorted array grows, with zeroed elements filling a gap. In a sorted array
    // the range at index is removed and the new elements go to their sorted places, which need not
    // be index.
    return a != nullptr && Arrays::set(a, index, source, n);
}

BOOL WINAPI ORVAARRAYADD(HORVAARRAY array, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    return a != nullptr && Arrays::add(a, source, n);
}

BOOL WINAPI ORVAARRAYINSERT(HORVAARRAY array, WORD index, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    // The index counts only in an unsorted array and below the count; at or past the end this acts
    // as set, and a sorted array places the elements itself.
    return a != nullptr && Arrays::insert(a, index, source, n);
}

BOOL WINAPI ORVAARRAYDELETE(HORVAARRAY array, WORD index, WORD n) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    // The range is clipped to the count, so TRUE says only that the handle was valid.
    Arrays::remove(a, index, n);
    return TRUE;
}

HORVAARRAY WINAPI ORVAARRAYCOPY(HORVAARRAY array, WORD index, WORD n) {
    const Header* a = headerOf(array);
    // An index past the end yields an empty array with the same settings, not null.
    return a != nullptr ? Arrays::copy(a, index, n) : nullptr;
}

HORVAARRAY WINAPI ORVAARRAYCUT(HORVAARRAY array, WORD index, WORD n) {
    Header* a = headerOf(array);
    // Elements are removed only once the copy exists, so a failure leaves the array as it was.
    return a != nullptr ? Arrays::cut(a, index, n) : nullptr;
}

BOOL WINAPI ORVAARRAYSORT(HORVAARRAY array) {
    Header* a = headerOf(array);
    // Puts the elements in order once but does not set the sorted flag, so later additions are not
    // kept in order.
    return a != nullptr && Arrays::sort(a);
}

WORD WINAPI ORVAARRAYFIND(HORVAARRAY array, LPCVOID key) {
    const Header* a = headerOf(array);
    // Among equals the order flag decides: key 2 is found at index 1 in ascending 1, 2, 2, 3 and
    // at index 2 in descending 3, 2, 2, 1.
    return a != nullptr ? Arrays::find(a, key) : ORVA_NOINDEX;
}

BOOL WINAPI ORVAARRAYSETARRAY(HORVAARRAY array, WORD index, HORVAARRAY source, WORD sourceIndex, WORD n,
                              BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    // Both handles may name the same array; the range then passes through a temporary one.
    return a != nullptr && s != nullptr &&
           Arrays::transfer(Transfer::Set, a, index, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYADDARRAY(HORVAARRAY array, HORVAARRAY source, WORD sourceIndex, WORD n, BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr &&
           Arrays::transfer(Transfer::Add, a, 0, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYINSERTARRAY(HORVAARRAY array, WORD index, HORVAARRAY source, WORD sourceIndex, WORD n,
                                 BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr &&
           Arrays::transfer(Transfer::Insert, a, index, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYSETCOUNT(HORVAARRAY array, WORD count) {
    Header* a = headerOf(array);
    return a != nullptr && Arrays::setCount(a, count);
}

LPVOID WINAPI ORVAARRAYACCESS(HORVAARRAY array, WORD index) {
    Header* a = headerOf(array);
    // An index past the end grows the array: with 3 elements, index 5 makes the count 6. The
    // pointer leads into the element block, so an operation that resizes the block can invalidate
    // it.
    return a != nullptr ? Arrays::access(a, index) : nullptr;
}

WORD WINAPI ORVAARRAYGETCOUNT(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->count : ORVA_NOINDEX;
}

WORD WINAPI ORVAARRAYGETELEMENTSIZE(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->elementSize : ORVA_NOINDEX;
}

BOOL WINAPI ORVAARRAYGETSHARE(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && Arrays::isShared(a);
}

BOOL WINAPI ORVAARRAYGETSORTORDER(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && Arrays::isAscending(a);
}

BOOL WINAPI ORVAARRAYGETSORTSTATE(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && Arrays::isSorted(a);
}

DWORD WINAPI ORVAARRAYGETUSERDATA(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->userData : 0;
}

BOOL WINAPI ORVAARRAYSETUSERDATA(HORVAARRAY array, DWORD userData) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    a->userData = userData;
    return TRUE;
}

BOOL WINAPI ORVAARRAYSETSORTORDER(HORVAARRAY array, BOOL ascending) {
    Header* a = headerOf(array);
    // A sorted array is sorted again at once, and the old order flag returns if that fails. In an
    // unsorted array the flag still sets the direction of find.
    return a != nullptr && Arrays::setSortOrder(a, ascending != 0);
}

BOOL WINAPI ORVAARRAYSETSORTSTATE(HORVAARRAY array, BOOL sorted) {
    Header* a = headerOf(array);
    // Turning the state on sorts before setting the flag; turning it off leaves the elements where
    // they are.
    return a != nullptr && Arrays::setSortState(a, sorted != 0);
}

ORVACOMPAREPROC WINAPI ORVAARRAYGETCOMPAREPROC(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->compare : nullptr;
}

BOOL WINAPI ORVAARRAYSETCOMPAREPROC(HORVAARRAY array, ORVACOMPAREPROC compare) {
    Header* a = headerOf(array);
    // Null selects the default procedure by its own address, which the core family tests for in
    // order to compare inline.
    return a != nullptr && Arrays::setCompare(a, compare != nullptr ? compare : ORVAARRAYCOMPAREPROC);
}

SHORT WINAPI ORVAARRAYCOMPAREPROC(HORVAARRAY array, LPCVOID element, LPCVOID key) {
    const Header* a = headerOf(array);
    if (a == nullptr || element == nullptr || key == nullptr) return 0;
    // Compares unsigned bytes from the lowest address, not numbers: on a little-endian host the
    // WORD 0x0100 sorts before 0x0001. The inline comparisons in CoreFamily must keep this same
    // order.
    const int order = std::memcmp(element, key, a->elementSize);
    // Reduced to a sign first, because narrowing the int from memcmp to a SHORT could lose it.
    return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}
