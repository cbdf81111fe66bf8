// Buffer lists: the exports of the core family's list operations (list_operations.h with CoreFamily).
#include "buffer_list_internal.h"

using namespace orva::containers;

// ---- Exports --------------------------------------------------------------------------------------------

HORVABUFFERLIST WINAPI ORVABUFFERLISTCREATE(BOOL shared) {
    // The compare procedure given here returns 0 for every pair, so a new list has no order by
    // content until ORVABUFFERLISTSETCOMPAREPROC supplies one. The shared choice also governs the
    // buffers, which are later allocated with the list's own setting.
    return Lists::create(shared != 0, ORVABUFFERLISTCOMPAREPROC);
}

// The result is null even for a refused handle, so a caller can assign it straight back to its
// handle variable.
HORVABUFFERLIST WINAPI ORVABUFFERLISTDESTROY(HORVABUFFERLIST list) {
    if (Header* a = listOf(list)) Lists::destroy(a);
    return nullptr;
}

// The smaller of size and the buffer's own size is copied: a 10-byte buffer yields 4 bytes for
// size 4 and 10 for size 20. TRUE doesn't tell which; ORVABUFFERLISTGETSIZE does.
BOOL WINAPI ORVABUFFERLISTGET(HORVABUFFERLIST list, WORD index, LPVOID destination, WORD size) {
    const Header* a = listOf(list);
    return a != nullptr && Lists::get(a, index, destination, size);
}

// An index past the end grows the list: with 3 entries in an unsorted list, index 5 adds two empty
// buffers and then the new one, giving 6.
BOOL WINAPI ORVABUFFERLISTSET(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    // The source is checked here because the list operations don't check it, and newBuffer takes
    // null as a request for an empty buffer.
    return a != nullptr && usablePointer(source) && Lists::set(a, index, source, length);
}

BOOL WINAPI ORVABUFFERLISTADD(HORVABUFFERLIST list, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usablePointer(source) && Lists::add(a, source, length);
}

BOOL WINAPI ORVABUFFERLISTINSERT(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usablePointer(source) && Lists::insert(a, index, source, length);
}

BOOL WINAPI ORVABUFFERLISTDELETE(HORVABUFFERLIST list, WORD index, WORD n) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    // The range is clipped: with 5 entries, index 3 and n 10 free two buffers. An index at or past
    // the end removes nothing and still gives TRUE.
    Lists::remove(a, index, n);
    return TRUE;
}

HORVABUFFERLIST WINAPI ORVABUFFERLISTCUT(HORVABUFFERLIST list, WORD index, WORD n) {
    Header* a = listOf(list);
    // The array's cut is enough, since the buffers pass to the new list with their pointers and
    // none is duplicated or freed.
    return a != nullptr ? Arrays::cut(a, index, n) : nullptr;
}

HORVABUFFERLIST WINAPI ORVABUFFERLISTCOPY(HORVABUFFERLIST list, WORD index, WORD n) {
    const Header* a = listOf(list);
    // Each buffer is duplicated, so either list can be destroyed without touching the other's
    // memory.
    return a != nullptr ? Lists::copy(a, index, n) : nullptr;
}

BOOL WINAPI ORVABUFFERLISTSORT(HORVABUFFERLIST list) {
    Header* a = listOf(list);
    return a != nullptr && Arrays::sort(a);
}

WORD WINAPI ORVABUFFERLISTFIND(HORVABUFFERLIST list, LPCVOID buffer) {
    const Header* a = listOf(list);
    if (a == nullptr || !usablePointer(buffer)) return ORVA_NOINDEX;
    // Elements are pointers, so the key is the address of a pointer too, not the buffer itself.
    return Arrays::find(a, &buffer);
}

BOOL WINAPI ORVABUFFERLISTSETLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source, WORD sourceIndex,
                                  WORD n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    // As many entries are replaced as were really taken from the source. With nothing taken, an
    // index beyond the count still pads the list up to it.
    return a != nullptr && s != nullptr && Lists::place(a, index, s, sourceIndex, n, move != 0, true);
}

BOOL WINAPI ORVABUFFERLISTADDLIST(HORVABUFFERLIST list, HORVABUFFERLIST source, WORD sourceIndex, WORD n,
                                  BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && Lists::addList(a, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVABUFFERLISTINSERTLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source,
                                     WORD sourceIndex, WORD n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && Lists::place(a, index, s, sourceIndex, n, move != 0, false);
}

BOOL WINAPI ORVABUFFERLISTSETCOUNT(HORVABUFFERLIST list, WORD count) {
    Header* a = listOf(list);
    // Growth fills the new slots with buffers of the minimum size, because other operations read a
    // slot's buffer without a null test.
    return a != nullptr && Lists::setCount(a, count);
}

WORD WINAPI ORVABUFFERLISTGETSIZE(HORVABUFFERLIST list, WORD index) {
    const Header* a = listOf(list);
    if (a == nullptr || index >= a->count) return ORVA_NOINDEX;
    return OMEMSIZE(Lists::bufferAt(a, index));
}

BOOL WINAPI ORVABUFFERLISTSETSIZE(HORVABUFFERLIST list, WORD index, WORD size) {
    Header* a = listOf(list);
    return a != nullptr && Lists::setSize(a, index, size);
}

WORD WINAPI ORVABUFFERLISTGETMINSIZE(HORVABUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->minBufferSize : ORVA_NOINDEX;
}

BOOL WINAPI ORVABUFFERLISTSETMINSIZE(HORVABUFFERLIST list, WORD size) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    // Existing buffers keep their size; the minimum counts from the next allocation or resize.
    a->minBufferSize = size;
    return TRUE;
}

// The result points to the slot inside the array, not to the buffer, so it shouldn't be kept
// across calls that may move the array's storage. Missing entries up to index are added first.
LPVOID* WINAPI ORVABUFFERLISTACCESS(HORVABUFFERLIST list, WORD index) {
    Header* a = listOf(list);
    return a != nullptr ? Lists::access(a, index) : nullptr;
}

WORD WINAPI ORVABUFFERLISTGETCOUNT(HORVABUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->count : ORVA_NOINDEX;
}

BOOL WINAPI ORVABUFFERLISTGETSHARE(HORVABUFFERLIST list) {
    // The array exports take the same handle; listOf comes first to refuse arrays whose elements
    // aren't pointer-sized.
    return listOf(list) != nullptr && ORVAARRAYGETSHARE(list);
}

DWORD WINAPI ORVABUFFERLISTGETUSERDATA(HORVABUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAARRAYGETUSERDATA(list) : 0;
}

BOOL WINAPI ORVABUFFERLISTSETUSERDATA(HORVABUFFERLIST list, DWORD userData) {
    return listOf(list) != nullptr && ORVAARRAYSETUSERDATA(list, userData);
}

BOOL WINAPI ORVABUFFERLISTGETSORTORDER(HORVABUFFERLIST list) {
    return listOf(list) != nullptr && ORVAARRAYGETSORTORDER(list);
}

BOOL WINAPI ORVABUFFERLISTSETSORTORDER(HORVABUFFERLIST list, BOOL ascending) {
    return listOf(list) != nullptr && ORVAARRAYSETSORTORDER(list, ascending);
}

BOOL WINAPI ORVABUFFERLISTGETSORTSTATE(HORVABUFFERLIST list) {
    return listOf(list) != nullptr && ORVAARRAYGETSORTSTATE(list);
}

BOOL WINAPI ORVABUFFERLISTSETSORTSTATE(HORVABUFFERLIST list, BOOL sorted) {
    return listOf(list) != nullptr && ORVAARRAYSETSORTSTATE(list, sorted);
}

ORVACOMPAREPROC WINAPI ORVABUFFERLISTGETCOMPAREPROC(HORVABUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAARRAYGETCOMPAREPROC(list) : nullptr;
}

BOOL WINAPI ORVABUFFERLISTSETCOMPAREPROC(HORVABUFFERLIST list, ORVACOMPAREPROC compare) {
    Header* a = listOf(list);
    // Null brings back the default procedure, so the list isn't left without one.
    return a != nullptr && Arrays::setCompare(a, compare != nullptr ? compare : ORVABUFFERLISTCOMPAREPROC);
}

SHORT WINAPI ORVABUFFERLISTCOMPAREPROC(HORVABUFFERLIST, LPCVOID, LPCVOID) {
    return 0;
}
