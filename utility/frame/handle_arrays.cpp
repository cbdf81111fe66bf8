// Handle arrays: arrays with 32-bit indexes whose elements live in one locked, moveable block of global
// memory that may exceed 64 KB. The operations are the core containers' shared ones with this family's
// description (handle_array_internal.h); this file holds the family's memory source and the exports.
#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "handle_array_internal.h"

namespace orva::handles {

// Gives arrays with 32-bit indexes their memory and turns program calls into operations on them.
// An exported call gets the header through Arrays::headerOf, tests the signed arguments and passes
// unsigned ones to the shared operations; a handle without a header ends in that call's own
// neutral result, such as FALSE, null, 0 or ORVAH_NOINDEX. The block stays locked while the array
// lives, except briefly inside resizeBlock, so elements are reached through the plain pointer
// a->data. Resizing can change that pointer, so element addresses must not be kept across calls
// that resize.
BYTE* HandleFamily::allocateBlock(uint64_t bytes, bool shared) {
    // GMEM_ZEROINIT is not among the flags, so callers cannot count on cleared memory.
    const UINT flags = GMEM_MOVEABLE | (shared ? GMEM_SHARE : 0);
    // At least one byte is requested, because a moveable block of size 0 is created discarded and
    // could not be locked. An empty array thus still has a real data pointer.
    HGLOBAL block = GlobalAlloc(flags, static_cast<DWORD>(std::max<uint64_t>(bytes, 1)));
    if (block == 0) return nullptr;
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    if (data == nullptr) GlobalFree(block);
    return data;
}

// The global handle is recovered from the address, so data must be exactly the pointer that
// allocateBlock or resizeBlock produced, not one further inside the block. The unlock pairs with
// the single lock taken there.
void HandleFamily::freeBlock(BYTE* data) {
    HGLOBAL block = GlobalPtrHandle(data);
    GlobalUnlock(block);
    GlobalFree(block);
}

// On failure the old block stays, locked and intact.
bool HandleFamily::resizeBlock(Header* a, uint64_t bytes) {
    HGLOBAL block = GlobalPtrHandle(a->data);
    // A locked block cannot be moved, so the lock is given up to let GlobalReAlloc relocate the
    // block when it has to grow.
    GlobalUnlock(block);
    HGLOBAL resized = GlobalReAlloc(block, static_cast<DWORD>(std::max<uint64_t>(bytes, 1)), GMEM_MOVEABLE);
    // After a failed GlobalReAlloc the old handle is still valid, so block keeps it and the next
    // line locks the old memory again.
    if (resized != 0) block = resized;
    // The address is fetched anew in both cases, since the block may have moved while it was
    // unlocked.
    a->data = static_cast<BYTE*>(GlobalLock(block));
    return resized != 0;
}

}  // namespace orva::handles

using namespace orva::handles;

namespace {

// An index and a count from a caller: neither negative, and the range ending below 0x7FFFFFFF.
bool validRange(LONG index, LONG n) {
    // The sum is formed in 64 bits because two LONGs could overflow. Index 0x7FFFFFFE with n 1
    // gives 0x7FFFFFFF and is refused; with n 0 it passes.
    return index >= 0 && n >= 0 && uint64_t(index) + uint64_t(n) < kLimit;
}

}  // namespace

// ---- Exports --------------------------------------------------------------------------------------------

HORVAHARRAY WINAPI ORVAHARRAYCREATE(LONG elementSize, BOOL shared) {
    if (elementSize <= 0) return nullptr;
    return Arrays::create(static_cast<DWORD>(elementSize), shared != 0);
}

// Returns null whether or not the handle was valid, so a caller can assign the result back to its
// handle variable.
HORVAHARRAY WINAPI ORVAHARRAYDESTROY(HORVAHARRAY array) {
    if (Header* a = Arrays::headerOf(array)) Arrays::destroy(a);
    return nullptr;
}

BOOL WINAPI ORVAHARRAYGET(HORVAHARRAY array, LONG index, LPVOID destination, LONG n) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr && validRange(index, n) && Arrays::get(a, DWORD(index), destination, DWORD(n));
}

BOOL WINAPI ORVAHARRAYSET(HORVAHARRAY array, LONG index, LPCVOID source, LONG n) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && validRange(index, n) && Arrays::set(a, DWORD(index), source, DWORD(n));
}

// There is no index to form a range with, so only the sign of n is tested here.
BOOL WINAPI ORVAHARRAYADD(HORVAHARRAY array, LPCVOID source, LONG n) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && n >= 0 && Arrays::add(a, source, DWORD(n));
}

BOOL WINAPI ORVAHARRAYINSERT(HORVAHARRAY array, LONG index, LPCVOID source, LONG n) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && validRange(index, n) && Arrays::insert(a, DWORD(index), source, DWORD(n));
}

// The range is not compared with the count here, and TRUE means only that the handle and the signs
// were acceptable, not that elements were removed.
BOOL WINAPI ORVAHARRAYDELETE(HORVAHARRAY array, LONG index, LONG n) {
    Header* a = Arrays::headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return FALSE;
    Arrays::remove(a, DWORD(index), DWORD(n));
    return TRUE;
}

HORVAHARRAY WINAPI ORVAHARRAYCOPY(HORVAHARRAY array, LONG index, LONG n) {
    const Header* a = Arrays::headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return nullptr;
    return Arrays::copy(a, DWORD(index), DWORD(n));
}

HORVAHARRAY WINAPI ORVAHARRAYCUT(HORVAHARRAY array, LONG index, LONG n) {
    Header* a = Arrays::headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return nullptr;
    return Arrays::cut(a, DWORD(index), DWORD(n));
}

BOOL WINAPI ORVAHARRAYSORT(HORVAHARRAY array) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::sort(a);
}

LONG WINAPI ORVAHARRAYFIND(HORVAHARRAY array, LPCVOID key) {
    const Header* a = Arrays::headerOf(array);
    return LONG(a != nullptr ? Arrays::find(a, key) : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHARRAYADDUNIQUE(HORVAHARRAY array, LPCVOID element, BOOL unique, LPLONG index) {
    // Set before the checks, so a rejected call also leaves a defined index.
    if (index != nullptr) *index = LONG(ORVAH_NOINDEX);
    Header* a = Arrays::headerOf(array);
    if (a == nullptr || element == nullptr) return FALSE;
    DWORD at;
    const bool inserted = Arrays::addUnique(a, element, unique != 0, at);
    // Stored whether or not the element was inserted, so Arrays::addUnique has to set at on each
    // of its paths.
    if (index != nullptr) *index = LONG(at);
    return inserted;
}

// The range is the source's, clamped to its count; the destination's end is checked once it is known.
BOOL WINAPI ORVAHARRAYSETARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source, LONG sourceIndex, LONG n,
                               BOOL move) {
    Header* a = Arrays::headerOf(array);
    Header* s = Arrays::headerOf(source);
    // validRange is not used, since n may exceed what the source holds: n 0x7FFFFFFF can ask for
    // everything from sourceIndex on. Both handles may name the same array, in which case a and s
    // are equal.
    return a != nullptr && s != nullptr && index >= 0 && n >= 0 && sourceIndex >= 0 &&
           Arrays::transfer(Transfer::Set, a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0);
}

// Adding takes no destination index, so 0 fills that argument.
BOOL WINAPI ORVAHARRAYADDARRAY(HORVAHARRAY array, HORVAHARRAY source, LONG sourceIndex, LONG n, BOOL move) {
    Header* a = Arrays::headerOf(array);
    Header* s = Arrays::headerOf(source);
    return a != nullptr && s != nullptr && n >= 0 && sourceIndex >= 0 &&
           Arrays::transfer(Transfer::Add, a, 0, s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHARRAYINSERTARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source, LONG sourceIndex, LONG n,
                                  BOOL move) {
    Header* a = Arrays::headerOf(array);
    Header* s = Arrays::headerOf(source);
    return a != nullptr && s != nullptr && index >= 0 && n >= 0 && sourceIndex >= 0 &&
           Arrays::transfer(Transfer::Insert, a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0);
}

// The largest count accepted is 0x7FFFFFFE, the same bound validRange puts on the end of a range.
BOOL WINAPI ORVAHARRAYSETCOUNT(HORVAHARRAY array, LONG count) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && count >= 0 && DWORD(count) < kLimit && Arrays::setCount(a, DWORD(count));
}

LPVOID WINAPI ORVAHARRAYACCESS(HORVAHARRAY array, LONG index) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && index >= 0 ? Arrays::access(a, DWORD(index)) : nullptr;
}

// An empty array gives 0 and a bad handle ORVAH_NOINDEX, so the two can be told apart.
LONG WINAPI ORVAHARRAYGETCOUNT(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return LONG(a != nullptr ? a->count : ORVAH_NOINDEX);
}

LONG WINAPI ORVAHARRAYGETELEMENTSIZE(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return LONG(a != nullptr ? a->elementSize : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHARRAYGETSHARE(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::isShared(a);
}

BOOL WINAPI ORVAHARRAYGETSORTORDER(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::isAscending(a);
}

BOOL WINAPI ORVAHARRAYGETSORTSTATE(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::isSorted(a);
}

// A result of 0 can mean a bad handle or a stored 0.
DWORD WINAPI ORVAHARRAYGETUSERDATA(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr ? a->userData : 0;
}

BOOL WINAPI ORVAHARRAYSETUSERDATA(HORVAHARRAY array, DWORD userData) {
    Header* a = Arrays::headerOf(array);
    if (a == nullptr) return FALSE;
    a->userData = userData;
    return TRUE;
}

BOOL WINAPI ORVAHARRAYSETSORTORDER(HORVAHARRAY array, BOOL ascending) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::setSortOrder(a, ascending != 0);
}

BOOL WINAPI ORVAHARRAYSETSORTSTATE(HORVAHARRAY array, BOOL sorted) {
    Header* a = Arrays::headerOf(array);
    return a != nullptr && Arrays::setSortState(a, sorted != 0);
}

ORVAHCOMPAREPROC WINAPI ORVAHARRAYGETCOMPAREPROC(HORVAHARRAY array) {
    const Header* a = Arrays::headerOf(array);
    return a != nullptr ? a->compare : nullptr;
}

BOOL WINAPI ORVAHARRAYSETCOMPAREPROC(HORVAHARRAY array, ORVAHCOMPAREPROC compare) {
    Header* a = Arrays::headerOf(array);
    // Null selects the bytewise default, so a program can return to it without naming it.
    return a != nullptr && Arrays::setCompare(a, compare != nullptr ? compare : ORVAHARRAYCOMPAREPROC);
}

// The default order compares elementSize raw bytes as unsigned values, which is not numeric order:
// on a little-endian machine the LONG 256 (00 01 00 00) sorts before 1 (01 00 00 00). Programs
// with numeric elements need their own procedure for that. A null argument counts as equal.
SHORT WINAPI ORVAHARRAYCOMPAREPROC(HORVAHARRAY array, LPCVOID element, LPCVOID key) {
    const Header* a = Arrays::headerOf(array);
    if (a == nullptr || element == nullptr || key == nullptr) return 0;
    const int order = std::memcmp(element, key, a->elementSize);
    // memcmp promises only a sign, so the result is reduced to -1, 0 or 1; a plain cast to SHORT
    // would turn 0x10000 into 0.
    return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}
