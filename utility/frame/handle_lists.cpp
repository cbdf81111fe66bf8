// Handle buffer lists and string lists: handle arrays of pointers to buffers the list owns (memory-manager
// blocks below 64 KB). The operations are the core containers' shared list operations with this family's
// description (handle_array_internal.h); this file holds the exports.
#include <orvaomem.h>

#include "handle_array_internal.h"

using namespace orva::handles;

namespace {

// Serves lists of owned buffers and, on top of them, lists of strings. A call turns its handle
// into a header through listOf, rejects negative numbers and unusable source pointers, and goes on
// to Lists, or to Arrays where handling the stored pointers alone is enough. String calls that
// store text measure it first and continue as buffer calls with that length; many others forward
// unchanged. Both kinds pass the same handle check, so here they differ in the compare procedure
// they start with and in how the buffer contents are read.
constexpr WORD kNoSize = 0x7FFF;

// Null means the handle is no list, and callers turn that into their own failure result.
Header* listOf(HORVAHARRAY handle) {
    return Lists::listOf(handle);
}

// Add-unique's index argument: where the element went or its equal is, else ORVAH_NOINDEX.
void storeIndex(LPLONG index, DWORD at) {
    // A null pointer means the caller does not want the position.
    if (index != nullptr) *index = LONG(at);
}

}  // namespace

// ---- Buffer lists ---------------------------------------------------------------------------------------

HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCREATE(BOOL shared) {
    // The compare procedure given here is the starting one; ORVAHBUFFERLISTSETCOMPAREPROC can
    // replace it later.
    return Lists::create(shared != 0, ORVAHBUFFERLISTCOMPAREPROC);
}

// Returns null in every case, so the result can overwrite the caller's handle.
HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTDESTROY(HORVAHBUFFERLIST list) {
    if (Header* a = listOf(list)) Lists::destroy(a);
    return nullptr;
}

BOOL WINAPI ORVAHBUFFERLISTGET(HORVAHBUFFERLIST list, LONG index, LPVOID destination, WORD size) {
    const Header* a = listOf(list);
    return a != nullptr && index >= 0 && Lists::get(a, DWORD(index), destination, size);
}

BOOL WINAPI ORVAHBUFFERLISTSET(HORVAHBUFFERLIST list, LONG index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    // Storing at an index needs a count of index + 1, which must stay below kLimit: 0x7FFFFFFD
    // passes and 0x7FFFFFFE is refused. The index is not compared with the current count here.
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && usablePointer(source) &&
           Lists::set(a, DWORD(index), source, length);
}

BOOL WINAPI ORVAHBUFFERLISTADD(HORVAHBUFFERLIST list, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usablePointer(source) && Lists::add(a, source, length);
}

BOOL WINAPI ORVAHBUFFERLISTINSERT(HORVAHBUFFERLIST list, LONG index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    // Same index bound as in ORVAHBUFFERLISTSET, for the same reason.
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && usablePointer(source) &&
           Lists::insert(a, DWORD(index), source, length);
}

BOOL WINAPI ORVAHBUFFERLISTADDUNIQUE(HORVAHBUFFERLIST list, LPCVOID source, WORD length, BOOL unique,
                                     LPLONG index) {
    // Covers the early return below, which would otherwise leave the caller's variable untouched.
    storeIndex(index, ORVAH_NOINDEX);
    Header* a = listOf(list);
    if (a == nullptr || !usablePointer(source)) return FALSE;
    // Starts as ORVAH_NOINDEX, so an attempt that finds no place still reports none.
    DWORD at = ORVAH_NOINDEX;
    const bool inserted = Lists::addUnique(a, source, length, unique != 0, at);
    storeIndex(index, at);
    // FALSE has two meanings that the index separates: with a real index an equal element was
    // already there, with ORVAH_NOINDEX the call failed.
    return inserted;
}

BOOL WINAPI ORVAHBUFFERLISTDELETE(HORVAHBUFFERLIST list, LONG index, LONG n) {
    Header* a = listOf(list);
    if (a == nullptr || index < 0 || n < 0) return FALSE;
    // Goes through Lists rather than Arrays because the list owns the buffers behind the removed
    // pointers. The call reports TRUE even if the range held no elements.
    Lists::remove(a, DWORD(index), DWORD(n));
    return TRUE;
}

// Cutting takes the pointers out of this list and into the new one, so ownership of the buffers
// goes with them and the plain array operation is enough.
HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCUT(HORVAHBUFFERLIST list, LONG index, LONG n) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && n >= 0 ? Arrays::cut(a, DWORD(index), DWORD(n)) : nullptr;
}

// Unlike a cut, a copy leaves the source entries in place. Two lists must not own the same buffer,
// so this needs the list version of the operation.
HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCOPY(HORVAHBUFFERLIST list, LONG index, LONG n) {
    const Header* a = listOf(list);
    return a != nullptr && index >= 0 && n >= 0 ? Lists::copy(a, DWORD(index), DWORD(n)) : nullptr;
}

// Only the stored pointers are put in order; the buffers stay where they are.
BOOL WINAPI ORVAHBUFFERLISTSORT(HORVAHBUFFERLIST list) {
    Header* a = listOf(list);
    return a != nullptr && Arrays::sort(a);
}

LONG WINAPI ORVAHBUFFERLISTFIND(HORVAHBUFFERLIST list, LPCVOID buffer) {
    const Header* a = listOf(list);
    if (a == nullptr || !usablePointer(buffer)) return LONG(ORVAH_NOINDEX);
    // The elements are pointers, so the key is passed as the address of a pointer too. The compare
    // procedure then receives element and key in the same form.
    return LONG(Arrays::find(a, &buffer));
}

BOOL WINAPI ORVAHBUFFERLISTSETLIST(HORVAHBUFFERLIST list, LONG index, HORVAHBUFFERLIST source,
                                   LONG sourceIndex, LONG n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    // Lists::place serves both setting and inserting; the final true selects setting, and
    // ORVAHBUFFERLISTINSERTLIST passes false.
    return a != nullptr && s != nullptr && index >= 0 && sourceIndex >= 0 && n >= 0 &&
           Lists::place(a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0, true);
}

BOOL WINAPI ORVAHBUFFERLISTADDLIST(HORVAHBUFFERLIST list, HORVAHBUFFERLIST source, LONG sourceIndex, LONG n,
                                   BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && sourceIndex >= 0 && n >= 0 &&
           Lists::addList(a, s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHBUFFERLISTINSERTLIST(HORVAHBUFFERLIST list, LONG index, HORVAHBUFFERLIST source,
                                      LONG sourceIndex, LONG n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && index >= 0 && sourceIndex >= 0 && n >= 0 &&
           Lists::place(a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0, false);
}

// Lowering the count drops entries that own buffers, so this uses the list operation and not the
// one for arrays.
BOOL WINAPI ORVAHBUFFERLISTSETCOUNT(HORVAHBUFFERLIST list, LONG count) {
    Header* a = listOf(list);
    return a != nullptr && count >= 0 && DWORD(count) < kLimit && Lists::setCount(a, DWORD(count));
}

WORD WINAPI ORVAHBUFFERLISTGETSIZE(HORVAHBUFFERLIST list, LONG index) {
    const Header* a = listOf(list);
    // The upper bound is tested here because bufferAt is handed the index directly. In an empty
    // list even index 0 is refused.
    if (a == nullptr || index < 0 || DWORD(index) >= a->count) return kNoSize;
    // This is the size of the memory block; for the length of a string in it use
    // ORVAHSTRINGLISTGETLENGTH.
    return OMEMSIZE(Lists::bufferAt(a, DWORD(index)));
}

BOOL WINAPI ORVAHBUFFERLISTSETSIZE(HORVAHBUFFERLIST list, LONG index, WORD size) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && Lists::setSize(a, DWORD(index), size);
}

WORD WINAPI ORVAHBUFFERLISTGETMINSIZE(HORVAHBUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->minBufferSize : kNoSize;
}

// Only the field changes; buffers already in the list are not resized by this call.
BOOL WINAPI ORVAHBUFFERLISTSETMINSIZE(HORVAHBUFFERLIST list, WORD size) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    a->minBufferSize = size;
    return TRUE;
}

// Returns the address of the list's entry, not of the buffer, so a caller needs one more
// dereference. The entry lies in the moveable block, so the address must not be used after a call
// that may resize the list.
LPVOID* WINAPI ORVAHBUFFERLISTACCESS(HORVAHBUFFERLIST list, LONG index) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 ? Lists::access(a, DWORD(index)) : nullptr;
}

LONG WINAPI ORVAHBUFFERLISTGETCOUNT(HORVAHBUFFERLIST list) {
    const Header* a = listOf(list);
    return LONG(a != nullptr ? a->count : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHBUFFERLISTGETSHARE(HORVAHBUFFERLIST list) {
    // The list check comes first because the array call tests the handle only as an array. The
    // other property calls below follow the same pattern.
    return listOf(list) != nullptr && ORVAHARRAYGETSHARE(list);
}

DWORD WINAPI ORVAHBUFFERLISTGETUSERDATA(HORVAHBUFFERLIST list) {
    // As with arrays, 0 stands both for a stored 0 and for a handle that is no list.
    return listOf(list) != nullptr ? ORVAHARRAYGETUSERDATA(list) : 0;
}

BOOL WINAPI ORVAHBUFFERLISTSETUSERDATA(HORVAHBUFFERLIST list, DWORD userData) {
    return listOf(list) != nullptr && ORVAHARRAYSETUSERDATA(list, userData);
}

BOOL WINAPI ORVAHBUFFERLISTGETSORTORDER(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr && ORVAHARRAYGETSORTORDER(list);
}

BOOL WINAPI ORVAHBUFFERLISTSETSORTORDER(HORVAHBUFFERLIST list, BOOL ascending) {
    return listOf(list) != nullptr && ORVAHARRAYSETSORTORDER(list, ascending);
}

BOOL WINAPI ORVAHBUFFERLISTGETSORTSTATE(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr && ORVAHARRAYGETSORTSTATE(list);
}

BOOL WINAPI ORVAHBUFFERLISTSETSORTSTATE(HORVAHBUFFERLIST list, BOOL sorted) {
    return listOf(list) != nullptr && ORVAHARRAYSETSORTSTATE(list, sorted);
}

ORVAHCOMPAREPROC WINAPI ORVAHBUFFERLISTGETCOMPAREPROC(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAHARRAYGETCOMPAREPROC(list) : nullptr;
}

BOOL WINAPI ORVAHBUFFERLISTSETCOMPAREPROC(HORVAHBUFFERLIST list, ORVAHCOMPAREPROC compare) {
    // Null is replaced before forwarding. Passed on as null, it would select
    // ORVAHARRAYCOMPAREPROC, which would compare the bytes of the stored pointers, not the
    // buffers.
    return listOf(list) != nullptr &&
           ORVAHARRAYSETCOMPAREPROC(list, compare != nullptr ? compare : ORVAHBUFFERLISTCOMPAREPROC);
}

// Treats any two buffers as equal, since their layout is unknown here. A program that wants to
// sort or search by content has to set its own procedure.
SHORT WINAPI ORVAHBUFFERLISTCOMPAREPROC(HORVAHBUFFERLIST, LPCVOID, LPCVOID) {
    return 0;
}

// ---- String lists: the string-aware operations ----------------------------------------------------------

HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCREATE(BOOL shared) {
    // Differs from a buffer list only in starting with the string order, so sorting and finding
    // work on text at once.
    return Lists::create(shared != 0, ORVAHSTRINGLISTCOMPAREPROC);
}

BOOL WINAPI ORVAHSTRINGLISTGET(HORVAHSTRINGLIST list, LONG index, LPSTR destination, WORD size) {
    const Header* a = listOf(list);
    return a != nullptr && index >= 0 && Lists::getString(a, DWORD(index), destination, size);
}

// The length is taken from the buffer's present contents on each call, so text changed through
// ORVAHSTRINGLISTACCESS is measured as it now stands.
WORD WINAPI ORVAHSTRINGLISTGETLENGTH(HORVAHSTRINGLIST list, LONG index) {
    const Header* a = listOf(list);
    if (a == nullptr || index < 0 || DWORD(index) >= a->count) return kNoSize;
    return static_cast<WORD>(bufferTextLength(Lists::bufferAt(a, DWORD(index))));
}

BOOL WINAPI ORVAHSTRINGLISTSET(HORVAHSTRINGLIST list, LONG index, LPCSTR string) {
    WORD length;
    // length has a value only if measureString succeeds; the && keeps it from being read
    // otherwise.
    return measureString(string, length) && ORVAHBUFFERLISTSET(list, index, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTADD(HORVAHSTRINGLIST list, LPCSTR string) {
    WORD length;
    return measureString(string, length) && ORVAHBUFFERLISTADD(list, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTINSERT(HORVAHSTRINGLIST list, LONG index, LPCSTR string) {
    WORD length;
    return measureString(string, length) && ORVAHBUFFERLISTINSERT(list, index, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTADDUNIQUE(HORVAHSTRINGLIST list, LPCSTR string, BOOL unique, LPLONG index) {
    WORD length;
    if (!measureString(string, length)) {
        // The buffer call that normally stores ORVAH_NOINDEX is not reached on this path, so it is
        // stored here.
        storeIndex(index, ORVAH_NOINDEX);
        return FALSE;
    }
    return ORVAHBUFFERLISTADDUNIQUE(list, string, length, unique, index);
}

// No length is needed, because the compare procedure reads the text itself. The buffer call
// rejects an unusable pointer.
LONG WINAPI ORVAHSTRINGLISTFIND(HORVAHSTRINGLIST list, LPCSTR string) {
    return ORVAHBUFFERLISTFIND(list, string);
}

BOOL WINAPI ORVAHSTRINGLISTSETCOMPAREPROC(HORVAHSTRINGLIST list, ORVAHCOMPAREPROC compare) {
    // Does not forward to the buffer-list version, which would turn null into the procedure that
    // finds all buffers equal.
    return listOf(list) != nullptr &&
           ORVAHARRAYSETCOMPAREPROC(list, compare != nullptr ? compare : ORVAHSTRINGLISTCOMPAREPROC);
}

// The core's string orders, which look at the two string pointers only.
SHORT WINAPI ORVAHSTRINGLISTCOMPAREPROC(HORVAHSTRINGLIST, LPCVOID element, LPCVOID key) {
    return ORVASTRINGLISTCOMPAREPROC(nullptr, element, key);
}

// An alternative order that no list starts with; a program selects it through
// ORVAHSTRINGLISTSETCOMPAREPROC.
SHORT WINAPI ORVAHSTRINGLISTCOMPAREIPROC(HORVAHSTRINGLIST, LPCVOID element, LPCVOID key) {
    return ORVASTRINGLISTCOMPAREIPROC(nullptr, element, key);
}

// ---- String lists: exactly the buffer-list operations ---------------------------------------------------

HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTDESTROY(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTDESTROY(list);
}
BOOL WINAPI ORVAHSTRINGLISTDELETE(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTDELETE(list, index, n);
}
// The strings are handed over with their pointers, not duplicated.
HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCUT(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTCUT(list, index, n);
}
HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCOPY(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTCOPY(list, index, n);
}
// The order comes from the list's current compare procedure, ORVAHSTRINGLISTCOMPAREPROC unless the
// program set another.
BOOL WINAPI ORVAHSTRINGLISTSORT(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTSORT(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETLIST(HORVAHSTRINGLIST list, LONG index, HORVAHSTRINGLIST source,
                                   LONG sourceIndex, LONG n, BOOL move) {
    return ORVAHBUFFERLISTSETLIST(list, index, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTADDLIST(HORVAHSTRINGLIST list, HORVAHSTRINGLIST source, LONG sourceIndex, LONG n,
                                   BOOL move) {
    return ORVAHBUFFERLISTADDLIST(list, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTINSERTLIST(HORVAHSTRINGLIST list, LONG index, HORVAHSTRINGLIST source,
                                      LONG sourceIndex, LONG n, BOOL move) {
    return ORVAHBUFFERLISTINSERTLIST(list, index, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTSETCOUNT(HORVAHSTRINGLIST list, LONG count) {
    return ORVAHBUFFERLISTSETCOUNT(list, count);
}
LPSTR* WINAPI ORVAHSTRINGLISTACCESS(HORVAHSTRINGLIST list, LONG index) {
    // Only the pointed-to type changes, and null stays null. The limits on keeping the address are
    // those of ORVAHBUFFERLISTACCESS.
    return reinterpret_cast<LPSTR*>(ORVAHBUFFERLISTACCESS(list, index));
}
LONG WINAPI ORVAHSTRINGLISTGETCOUNT(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETCOUNT(list);
}
BOOL WINAPI ORVAHSTRINGLISTGETSHARE(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSHARE(list);
}
DWORD WINAPI ORVAHSTRINGLISTGETUSERDATA(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETUSERDATA(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETUSERDATA(HORVAHSTRINGLIST list, DWORD userData) {
    return ORVAHBUFFERLISTSETUSERDATA(list, userData);
}
BOOL WINAPI ORVAHSTRINGLISTGETSORTORDER(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSORTORDER(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETSORTORDER(HORVAHSTRINGLIST list, BOOL ascending) {
    return ORVAHBUFFERLISTSETSORTORDER(list, ascending);
}
BOOL WINAPI ORVAHSTRINGLISTGETSORTSTATE(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSORTSTATE(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETSORTSTATE(HORVAHSTRINGLIST list, BOOL sorted) {
    return ORVAHBUFFERLISTSETSORTSTATE(list, sorted);
}
// Null here means the handle is no list; a list created by ORVAHSTRINGLISTCREATE reports
// ORVAHSTRINGLISTCOMPAREPROC until another is set.
ORVAHCOMPAREPROC WINAPI ORVAHSTRINGLISTGETCOMPAREPROC(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETCOMPAREPROC(list);
}
