// Handle arrays: arrays with 32-bit indexes whose elements live in one locked, moveable block of global
// memory that may exceed 64 KB. The header is a memory-manager block; the searches and the capacity rule
// are the core containers' templates with this family's policy.
#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "handle_array_internal.h"

namespace orva::handles {

namespace {

// An index and a count from a caller: neither negative, and the range ending below 0x7FFFFFFF.
bool validRange(LONG index, LONG n) {
    return index >= 0 && n >= 0 && uint64_t(index) + uint64_t(n) < kLimit;
}

// A locked element block of `bytes` (at least 1) bytes, or null.
BYTE* allocateBlock(uint64_t bytes, bool shared) {
    const UINT flags = GMEM_MOVEABLE | (shared ? GMEM_SHARE : 0);
    HGLOBAL block = GlobalAlloc(flags, static_cast<DWORD>(std::max<uint64_t>(bytes, 1)));
    if (block == 0) return nullptr;
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    if (data == nullptr) GlobalFree(block);
    return data;
}

void freeBlock(BYTE* data) {
    HGLOBAL block = GlobalPtrHandle(data);
    GlobalUnlock(block);
    GlobalFree(block);
}

// Resizes the element block; on failure the old block stays, locked and intact.
bool resizeBlock(Header* a, uint64_t bytes) {
    HGLOBAL block = GlobalPtrHandle(a->data);
    GlobalUnlock(block);
    HGLOBAL resized = GlobalReAlloc(block, static_cast<DWORD>(std::max<uint64_t>(bytes, 1)), GMEM_MOVEABLE);
    if (resized != 0) block = resized;
    a->data = static_cast<BYTE*>(GlobalLock(block));
    return resized != 0;
}

}  // namespace

Header* headerOf(HORVAHARRAY handle) {
    if (handle == nullptr || OMEMSIZE(handle) != sizeof(Header)) return nullptr;
    return handle;
}

Header* create(DWORD elementSize, bool shared) {
    auto* a = static_cast<Header*>(OMEMALLOC(sizeof(Header), shared, FALSE));
    if (a == nullptr) return nullptr;
    BYTE* data = allocateBlock(0, shared);
    if (data == nullptr) {
        OMEMFREE(a);
        return nullptr;
    }
    a->flags = static_cast<WORD>(kAscending | (shared ? kShared : 0));
    a->growthStep = static_cast<WORD>(std::max<DWORD>(1, 1024 / elementSize));
    a->minBufferSize = 0;
    a->elementSize = elementSize;
    a->count = 0;
    a->capacity = 0;
    a->userData = 0;
    a->data = data;
    a->compare = ORVAHARRAYCOMPAREPROC;
    return a;
}

void destroy(Header* a) {
    freeBlock(a->data);
    OMEMFREE(a);
}

Header* createLike(const Header* model) {
    Header* a = create(model->elementSize, isShared(model));
    if (a == nullptr) return nullptr;
    a->flags = static_cast<WORD>(model->flags & ~kHoldCapacity);
    a->growthStep = model->growthStep;
    a->minBufferSize = model->minBufferSize;
    a->userData = model->userData;
    a->compare = model->compare;
    return a;
}

bool fitCapacity(Header* a, uint64_t needed) {
    const CapacityPlan plan = planCapacity<Policy>(needed, a->capacity, a->growthStep,
                                                   (a->flags & kHoldCapacity) != 0, a->elementSize);
    if (plan.action == CapacityPlan::Action::Keep) return true;
    if (plan.action == CapacityPlan::Action::Fail) return false;
    if (!resizeBlock(a, bytesOf(a, plan.capacity))) return plan.capacity < a->capacity;
    a->capacity = static_cast<DWORD>(plan.capacity);
    return true;
}

void releaseCapacity(Header* a) {
    a->flags = static_cast<WORD>(a->flags & ~kHoldCapacity);
    fitCapacity(a, a->count);
}

// Inserts n elements one by one at their sorted places; the capacity must already hold count + n.
void restoreCapacity(Header* a, DWORD capacity) {
    if (a->capacity == capacity || capacity < a->count) return;
    if (resizeBlock(a, bytesOf(a, capacity))) a->capacity = capacity;
}

static void insertSorted(Header* a, const BYTE* source, DWORD n) {
    for (DWORD j = 0; j < n; ++j) {
        const BYTE* element = source + bytesOf(a, j);
        const DWORD at = insertionPoint<Policy>(a->count, isAscending(a), orderAgainst(a, element));
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, a->count - at));
        std::memcpy(elementAt(a, at), element, a->elementSize);
        ++a->count;
    }
}

bool setCount(Header* a, DWORD newCount) {
    const DWORD old = a->count;
    if (newCount == old) return true;
    if (newCount < old || !isSorted(a)) {
        if (!fitCapacity(a, newCount)) return false;
        if (newCount > old) std::memset(elementAt(a, old), 0, bytesOf(a, newCount - old));
        a->count = newCount;
        return true;
    }
    // A sorted array takes its new zero elements at their sorted places; the spare element beyond the new
    // count serves as the zero key.
    if (newCount + uint64_t{1} >= kLimit || !fitCapacity(a, newCount + uint64_t{1})) return false;
    std::memset(elementAt(a, old), 0, bytesOf(a, newCount + uint64_t{1} - old));
    const BYTE* zero = elementAt(a, newCount);
    for (DWORD placed = old; placed < newCount; ++placed) {
        const DWORD at = insertionPoint<Policy>(placed, isAscending(a), orderAgainst(a, zero));
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, placed - at));
        std::memset(elementAt(a, at), 0, a->elementSize);
    }
    a->count = newCount;
    return true;
}

void remove(Header* a, DWORD index, DWORD n) {
    if (index >= a->count) return;
    n = std::min(n, a->count - index);
    std::memmove(elementAt(a, index), elementAt(a, uint64_t{index} + n), bytesOf(a, a->count - index - n));
    a->count -= n;
    fitCapacity(a, a->count);
}

bool set(Header* a, DWORD index, const void* source, DWORD n) {
    const uint64_t end = uint64_t{index} + n;
    if (source == nullptr || end >= kLimit) return false;
    if (!isSorted(a)) {
        if (end > a->count && !setCount(a, static_cast<DWORD>(end))) return false;
        std::memmove(elementAt(a, index), source, bytesOf(a, n));
        return true;
    }
    // Room for everything first, so that nothing below can fail half-way.
    if (!fitCapacity(a, std::max<uint64_t>(a->count, end) + 1)) return false;
    a->flags |= kHoldCapacity;
    if (index < a->count) {
        remove(a, index, n);
    } else if (index > a->count) {
        setCount(a, index);
    }
    insertSorted(a, static_cast<const BYTE*>(source), n);
    releaseCapacity(a);
    return true;
}

bool add(Header* a, const void* source, DWORD n) {
    if (source == nullptr) return false;
    if (!isSorted(a)) return set(a, a->count, source, n);
    const uint64_t needed = uint64_t{a->count} + n;
    if (needed >= kLimit || !fitCapacity(a, needed)) return false;
    insertSorted(a, static_cast<const BYTE*>(source), n);
    return true;
}

// Opens a gap at index and copies n elements into it whatever the order; index must not exceed the count.
bool insertRaw(Header* a, DWORD index, const void* source, DWORD n) {
    const uint64_t needed = uint64_t{a->count} + n;
    if (needed >= kLimit || !fitCapacity(a, needed)) return false;
    std::memmove(elementAt(a, uint64_t{index} + n), elementAt(a, index), bytesOf(a, a->count - index));
    std::memcpy(elementAt(a, index), source, bytesOf(a, n));
    a->count = static_cast<DWORD>(needed);
    return true;
}

bool insert(Header* a, DWORD index, const void* source, DWORD n) {
    if (source == nullptr) return false;
    if (index >= a->count) return set(a, index, source, n);
    if (isSorted(a)) return add(a, source, n);
    return insertRaw(a, index, source, n);
}

Header* copy(const Header* a, DWORD index, DWORD n) {
    Header* c = createLike(a);
    if (c == nullptr || n == 0 || index >= a->count) return c;
    const DWORD taken = std::min(n, a->count - index);
    if (!fitCapacity(c, taken)) {
        destroy(c);
        return nullptr;
    }
    std::memcpy(c->data, elementAt(a, index), bytesOf(a, taken));
    c->count = taken;
    return c;
}

Header* cut(Header* a, DWORD index, DWORD n) {
    Header* c = copy(a, index, n);
    if (c != nullptr) remove(a, index, n);
    return c;
}

bool sort(Header* a) {
    const DWORD count = a->count;
    if (!fitCapacity(a, uint64_t{count} + 1)) return false;
    // Every element moves up one place and comes back from there by sorted insertion.
    std::memmove(elementAt(a, 1), elementAt(a, 0), bytesOf(a, count));
    for (DWORD placed = 0; placed < count; ++placed) {
        const BYTE* element = elementAt(a, uint64_t{placed} + 1);
        const DWORD at = insertionPoint<Policy>(placed, isAscending(a), orderAgainst(a, element));
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, placed - at));
        std::memcpy(elementAt(a, at), element, a->elementSize);
    }
    return true;
}

DWORD find(const Header* a, const void* key) {
    if (key == nullptr) return Policy::kNoIndex;
    return isSorted(a) ? findSorted<Policy>(a->count, isAscending(a), orderAgainst(a, key))
                       : findUnsorted<Policy>(a->count, isAscending(a), orderAgainst(a, key));
}

DWORD uniquePlace(const Header* a, const void* element, bool& equal) {
    const auto order = orderAgainst(a, element);
    DWORD at;
    if (isSorted(a)) {
        at = insertionPoint<Policy>(a->count, isAscending(a), order);
    } else {
        at = findUnsorted<Policy>(a->count, true, order);
        if (at == Policy::kNoIndex) at = a->count;
    }
    equal = at < a->count && order(at) == 0;
    return at;
}

static bool runTransfer(Transfer kind, Header* destination, DWORD index, const void* source, DWORD n) {
    switch (kind) {
        case Transfer::Set:
            return set(destination, index, source, n);
        case Transfer::Add:
            return add(destination, source, n);
        case Transfer::Insert:
            return insert(destination, index, source, n);
    }
    return false;
}

bool transfer(Transfer kind, Header* destination, DWORD index, Header* source, DWORD sourceIndex, DWORD n,
              bool move) {
    if (kind == Transfer::Add) index = 0;
    if (destination == source) {
        // The range goes through a temporary array, so that its elements stay put while the array changes.
        Header* a = destination;
        Header* taken;
        if (move) {
            a->flags |= kHoldCapacity;
            taken = cut(a, sourceIndex, n);
            if (taken == nullptr) {
                releaseCapacity(a);
                return false;
            }
        } else {
            taken = copy(a, sourceIndex, n);
            if (taken == nullptr) return false;
        }
        const bool done = runTransfer(kind, a, index, taken->data, taken->count);
        if (move) {
            // The held capacity still has room for the elements that were cut.
            if (!done && taken->count > 0) insertRaw(a, sourceIndex, taken->data, taken->count);
            releaseCapacity(a);
        }
        destroy(taken);
        return done;
    }
    if (destination->elementSize != source->elementSize) return false;
    if (sourceIndex >= source->count) {
        if (kind == Transfer::Add || destination->count >= index) return true;
        return setCount(destination, index);
    }
    n = std::min(n, source->count - sourceIndex);
    const bool done = runTransfer(kind, destination, index, elementAt(source, sourceIndex), n);
    if (done && move) remove(source, sourceIndex, n);
    return done;
}

// Re-sorts after a change of order or procedure; `undo` puts the old setting back when that fails.
template <class Undo>
static bool resortOr(Header* a, Undo&& undo) {
    if (isSorted(a) && !sort(a)) {
        undo();
        return false;
    }
    return true;
}

}  // namespace orva::handles

using namespace orva::handles;

// ---- Exports --------------------------------------------------------------------------------------------

HORVAHARRAY WINAPI ORVAHARRAYCREATE(LONG elementSize, BOOL shared) {
    if (elementSize <= 0) return nullptr;
    return create(static_cast<DWORD>(elementSize), shared != 0);
}

HORVAHARRAY WINAPI ORVAHARRAYDESTROY(HORVAHARRAY array) {
    if (Header* a = headerOf(array)) destroy(a);
    return nullptr;
}

BOOL WINAPI ORVAHARRAYGET(HORVAHARRAY array, LONG index, LPVOID destination, LONG n) {
    const Header* a = headerOf(array);
    if (a == nullptr || destination == nullptr || !validRange(index, n) || DWORD(index + n) > a->count) {
        return FALSE;
    }
    std::memcpy(destination, elementAt(a, DWORD(index)), bytesOf(a, DWORD(n)));
    return TRUE;
}

BOOL WINAPI ORVAHARRAYSET(HORVAHARRAY array, LONG index, LPCVOID source, LONG n) {
    Header* a = headerOf(array);
    return a != nullptr && validRange(index, n) && set(a, DWORD(index), source, DWORD(n));
}

BOOL WINAPI ORVAHARRAYADD(HORVAHARRAY array, LPCVOID source, LONG n) {
    Header* a = headerOf(array);
    return a != nullptr && n >= 0 && add(a, source, DWORD(n));
}

BOOL WINAPI ORVAHARRAYINSERT(HORVAHARRAY array, LONG index, LPCVOID source, LONG n) {
    Header* a = headerOf(array);
    return a != nullptr && validRange(index, n) && insert(a, DWORD(index), source, DWORD(n));
}

BOOL WINAPI ORVAHARRAYDELETE(HORVAHARRAY array, LONG index, LONG n) {
    Header* a = headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return FALSE;
    remove(a, DWORD(index), DWORD(n));
    return TRUE;
}

HORVAHARRAY WINAPI ORVAHARRAYCOPY(HORVAHARRAY array, LONG index, LONG n) {
    const Header* a = headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return nullptr;
    return copy(a, DWORD(index), DWORD(n));
}

HORVAHARRAY WINAPI ORVAHARRAYCUT(HORVAHARRAY array, LONG index, LONG n) {
    Header* a = headerOf(array);
    if (a == nullptr || index < 0 || n < 0) return nullptr;
    return cut(a, DWORD(index), DWORD(n));
}

BOOL WINAPI ORVAHARRAYSORT(HORVAHARRAY array) {
    Header* a = headerOf(array);
    return a != nullptr && sort(a);
}

LONG WINAPI ORVAHARRAYFIND(HORVAHARRAY array, LPCVOID key) {
    const Header* a = headerOf(array);
    return LONG(a != nullptr ? find(a, key) : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHARRAYADDUNIQUE(HORVAHARRAY array, LPCVOID element, BOOL unique, LPLONG index) {
    if (index != nullptr) *index = LONG(ORVAH_NOINDEX);
    Header* a = headerOf(array);
    if (a == nullptr || element == nullptr) return FALSE;
    bool equalExists = false;
    const DWORD at = uniquePlace(a, element, equalExists);
    if (equalExists && unique) {
        if (index != nullptr) *index = LONG(at);
        return FALSE;
    }
    if (a->count >= kLimit - 1 || !insertRaw(a, at, element, 1)) return FALSE;
    if (index != nullptr) *index = LONG(at);
    return TRUE;
}

// The range is the source's, clamped to its count; the destination's end is checked once it is known.
BOOL WINAPI ORVAHARRAYSETARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source, LONG sourceIndex, LONG n,
                               BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && index >= 0 && n >= 0 && sourceIndex >= 0 &&
           transfer(Transfer::Set, a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHARRAYADDARRAY(HORVAHARRAY array, HORVAHARRAY source, LONG sourceIndex, LONG n, BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && n >= 0 && sourceIndex >= 0 &&
           transfer(Transfer::Add, a, 0, s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHARRAYINSERTARRAY(HORVAHARRAY array, LONG index, HORVAHARRAY source, LONG sourceIndex, LONG n,
                                  BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && index >= 0 && n >= 0 && sourceIndex >= 0 &&
           transfer(Transfer::Insert, a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHARRAYSETCOUNT(HORVAHARRAY array, LONG count) {
    Header* a = headerOf(array);
    return a != nullptr && count >= 0 && DWORD(count) < kLimit && setCount(a, DWORD(count));
}

LPVOID WINAPI ORVAHARRAYACCESS(HORVAHARRAY array, LONG index) {
    Header* a = headerOf(array);
    if (a == nullptr || index < 0 || DWORD(index) >= kLimit - 1) return nullptr;
    if (DWORD(index) >= a->count && !setCount(a, DWORD(index) + 1)) return nullptr;
    return elementAt(a, DWORD(index));
}

LONG WINAPI ORVAHARRAYGETCOUNT(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return LONG(a != nullptr ? a->count : ORVAH_NOINDEX);
}

LONG WINAPI ORVAHARRAYGETELEMENTSIZE(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return LONG(a != nullptr ? a->elementSize : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHARRAYGETSHARE(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && isShared(a);
}

BOOL WINAPI ORVAHARRAYGETSORTORDER(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && isAscending(a);
}

BOOL WINAPI ORVAHARRAYGETSORTSTATE(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && isSorted(a);
}

DWORD WINAPI ORVAHARRAYGETUSERDATA(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->userData : 0;
}

BOOL WINAPI ORVAHARRAYSETUSERDATA(HORVAHARRAY array, DWORD userData) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    a->userData = userData;
    return TRUE;
}

BOOL WINAPI ORVAHARRAYSETSORTORDER(HORVAHARRAY array, BOOL ascending) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    if ((ascending != 0) == isAscending(a)) return TRUE;
    a->flags ^= kAscending;
    return resortOr(a, [a] { a->flags ^= kAscending; });
}

BOOL WINAPI ORVAHARRAYSETSORTSTATE(HORVAHARRAY array, BOOL sorted) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    if ((sorted != 0) == isSorted(a)) return TRUE;
    if (sorted) {
        if (!sort(a)) return FALSE;
        a->flags |= kSorted;
    } else {
        a->flags = static_cast<WORD>(a->flags & ~kSorted);
    }
    return TRUE;
}

ORVAHCOMPAREPROC WINAPI ORVAHARRAYGETCOMPAREPROC(HORVAHARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->compare : nullptr;
}

BOOL WINAPI ORVAHARRAYSETCOMPAREPROC(HORVAHARRAY array, ORVAHCOMPAREPROC compare) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    if (compare == nullptr) compare = ORVAHARRAYCOMPAREPROC;
    if (compare == a->compare) return TRUE;
    const ORVAHCOMPAREPROC old = a->compare;
    a->compare = compare;
    return resortOr(a, [a, old] { a->compare = old; });
}

SHORT WINAPI ORVAHARRAYCOMPAREPROC(HORVAHARRAY array, LPCVOID element, LPCVOID key) {
    const Header* a = headerOf(array);
    if (a == nullptr || element == nullptr || key == nullptr) return 0;
    const int order = std::memcmp(element, key, a->elementSize);
    return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}
