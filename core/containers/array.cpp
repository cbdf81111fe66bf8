// Arrays: the header, the capacity rule, sorted insertion, find and the transfers, and their exports.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "array_internal.h"

namespace orva::containers {

namespace {

using Policy = CoreArrayPolicy;

size_t bytesOf(const Header* a, DWORD elements) {
    return static_cast<size_t>(elements) * a->elementSize;
}

// The order of the bytes of an element of a fixed small size: the bytes read as one big-endian number.
template <class Word>
Word bigEndianAt(const void* p) {
    Word value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (sizeof(Word) == 2) return __builtin_bswap16(value);
    if constexpr (sizeof(Word) == 4) return __builtin_bswap32(value);
    if constexpr (sizeof(Word) == 8) return __builtin_bswap64(value);
    return value;
}

template <class Word>
auto byteOrderOfWords(const Header* a, const void* key) {
    return [data = a->data, k = bigEndianAt<Word>(key)](WORD i) {
        const Word e = bigEndianAt<Word>(data + size_t{i} * sizeof(Word));
        return static_cast<int>(e > k) - static_cast<int>(e < k);
    };
}

// Calls `body` with a callable giving the order of element i against `key` and the halving its searches
// use. The default procedure is compared inline: it is the order of the bytes, a consistent order, so the
// result is the same as calling it and the branch-free halving finds the same places.
template <class Body>
auto withOrderAgainst(const Header* a, const void* key, Body&& body) {
    if (a->compare == ORVAARRAYCOMPAREPROC) {
        switch (a->elementSize) {
            case 1:
                return body(byteOrderOfWords<uint8_t>(a, key), BranchFreeHalving{});
            case 2:
                return body(byteOrderOfWords<uint16_t>(a, key), BranchFreeHalving{});
            case 4:
                return body(byteOrderOfWords<uint32_t>(a, key), BranchFreeHalving{});
            case 8:
                return body(byteOrderOfWords<uint64_t>(a, key), BranchFreeHalving{});
            default:
                break;
        }
        const size_t size = a->elementSize;
        return body([a, key, size](WORD i) { return std::memcmp(elementAt(a, i), key, size); },
                    BranchFreeHalving{});
    }
    const ORVACOMPAREPROC procedure = a->compare;
    Header* handle = const_cast<Header*>(a);
    return body([a, key, procedure,
                 handle](WORD i) { return static_cast<int>(procedure(handle, elementAt(a, i), key)); },
                ExactHalving{});
}

// Inserts n elements one by one at their sorted places; the capacity must already hold count + n.
void insertSorted(Header* a, const BYTE* source, WORD n) {
    const size_t size = a->elementSize;
    for (WORD j = 0; j < n; ++j) {
        const BYTE* element = source + j * size;
        const WORD at = withOrderAgainst(a, element, [a](auto order, auto halving) {
            return insertionPoint<Policy, decltype(halving)>(a->count, isAscending(a), order);
        });
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, a->count - at));
        std::memcpy(elementAt(a, at), element, size);
        ++a->count;
    }
}

bool runTransfer(Transfer kind, Header* destination, WORD index, const void* source, WORD n) {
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

}  // namespace

Header* headerOf(HORVAARRAY handle) {
    if (handle == nullptr || OMEMSIZE(handle) != sizeof(Header)) return nullptr;
    return handle;
}

Header* create(WORD elementSize, bool shared) {
    if (elementSize == 0) return nullptr;
    auto* a = static_cast<Header*>(OMEMALLOC(sizeof(Header), shared, FALSE));
    if (a == nullptr) return nullptr;
    void* data = OMEMALLOC(0, shared, FALSE);
    if (data == nullptr) {
        OMEMFREE(a);
        return nullptr;
    }
    a->flags = static_cast<BYTE>(kAscending | (shared ? kShared : 0));
    a->growthStep = static_cast<BYTE>(std::max(1, 64 / elementSize));
    a->minBufferSize = 0;
    a->elementSize = elementSize;
    a->count = 0;
    a->capacity = 0;
    a->userData = 0;
    a->data = static_cast<BYTE*>(data);
    a->compare = ORVAARRAYCOMPAREPROC;
    return a;
}

void destroy(Header* a) {
    OMEMFREE(a->data);
    OMEMFREE(a);
}

Header* createLike(const Header* model) {
    Header* a = create(model->elementSize, isShared(model));
    if (a == nullptr) return nullptr;
    a->flags = static_cast<BYTE>(model->flags & ~kHoldCapacity);
    a->growthStep = model->growthStep;
    a->minBufferSize = model->minBufferSize;
    a->userData = model->userData;
    a->compare = model->compare;
    return a;
}

bool fitCapacity(Header* a, DWORD needed) {
    const CapacityPlan plan = planCapacity<Policy>(needed, a->capacity, a->growthStep,
                                                   (a->flags & kHoldCapacity) != 0, a->elementSize);
    if (plan.action == CapacityPlan::Action::Keep) return true;
    if (plan.action == CapacityPlan::Action::Fail) return false;
    const WORD capacity = static_cast<WORD>(plan.capacity);
    LPVOID block = a->data;
    if (!OMEMREALLOC(&block, static_cast<WORD>(bytesOf(a, capacity)), FALSE)) {
        return capacity < a->capacity;  // a shrink that fails is of no consequence
    }
    a->data = static_cast<BYTE*>(block);
    a->capacity = capacity;
    return true;
}

void releaseCapacity(Header* a) {
    a->flags = static_cast<BYTE>(a->flags & ~kHoldCapacity);
    fitCapacity(a, a->count);
}

void restoreCapacity(Header* a, WORD capacity) {
    if (a->capacity == capacity || capacity < a->count) return;
    LPVOID block = a->data;
    if (OMEMREALLOC(&block, static_cast<WORD>(bytesOf(a, capacity)), FALSE)) {
        a->data = static_cast<BYTE*>(block);
        a->capacity = capacity;
    }
}

bool setCount(Header* a, WORD newCount) {
    const WORD old = a->count;
    if (newCount == old) return true;
    if (newCount < old || !isSorted(a)) {
        if (!fitCapacity(a, newCount)) return false;
        if (newCount > old) std::memset(elementAt(a, old), 0, bytesOf(a, newCount - old));
        a->count = newCount;
        return true;
    }
    // A sorted array takes its new zero elements at their sorted places; the spare element beyond the new
    // count serves as the zero key.
    if (newCount == 0xFFFF || !fitCapacity(a, DWORD{newCount} + 1)) return false;
    std::memset(elementAt(a, old), 0, bytesOf(a, newCount + 1 - old));
    const BYTE* zero = elementAt(a, newCount);
    for (WORD placed = old; placed < newCount; ++placed) {
        const WORD at = withOrderAgainst(a, zero, [a, placed](auto order, auto halving) {
            return insertionPoint<Policy, decltype(halving)>(placed, isAscending(a), order);
        });
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, placed - at));
        std::memset(elementAt(a, at), 0, a->elementSize);
    }
    a->count = newCount;
    return true;
}

bool get(const Header* a, WORD index, void* destination, WORD n) {
    const DWORD end = DWORD{index} + n;
    if (destination == nullptr || end >= 0xFFFF || end > a->count) return false;
    std::memcpy(destination, elementAt(a, index), bytesOf(a, n));
    return true;
}

bool set(Header* a, WORD index, const void* source, WORD n) {
    const DWORD end = DWORD{index} + n;
    if (source == nullptr || end >= 0xFFFF) return false;
    if (!isSorted(a)) {
        if (end > a->count && !setCount(a, static_cast<WORD>(end))) return false;
        std::memmove(elementAt(a, index), source, bytesOf(a, n));
        return true;
    }
    // Room for everything first, so that nothing below can fail half-way.
    if (!fitCapacity(a, std::max<DWORD>(a->count, end) + 1)) return false;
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

bool add(Header* a, const void* source, WORD n) {
    if (source == nullptr) return false;
    if (!isSorted(a)) return set(a, a->count, source, n);
    if (!fitCapacity(a, DWORD{a->count} + n)) return false;
    insertSorted(a, static_cast<const BYTE*>(source), n);
    return true;
}

bool insert(Header* a, WORD index, const void* source, WORD n) {
    if (source == nullptr) return false;
    if (index >= a->count) return set(a, index, source, n);
    if (isSorted(a)) return add(a, source, n);
    return insertRaw(a, index, source, n);
}

bool insertRaw(Header* a, WORD index, const void* source, WORD n) {
    const DWORD needed = DWORD{a->count} + n;
    if (needed >= 0xFFFF || !fitCapacity(a, needed)) return false;
    std::memmove(elementAt(a, index + n), elementAt(a, index), bytesOf(a, a->count - index));
    std::memcpy(elementAt(a, index), source, bytesOf(a, n));
    a->count = static_cast<WORD>(needed);
    return true;
}

void remove(Header* a, WORD index, WORD n) {
    if (index >= a->count) return;
    n = std::min<WORD>(n, a->count - index);
    std::memmove(elementAt(a, index), elementAt(a, index + n), bytesOf(a, a->count - index - n));
    a->count = static_cast<WORD>(a->count - n);
    fitCapacity(a, a->count);
}

Header* copy(const Header* a, WORD index, WORD n) {
    Header* c = createLike(a);
    if (c == nullptr || n == 0 || index >= a->count) return c;
    const WORD taken = std::min<WORD>(n, a->count - index);
    if (!fitCapacity(c, taken)) {
        destroy(c);
        return nullptr;
    }
    std::memcpy(c->data, elementAt(a, index), bytesOf(a, taken));
    c->count = taken;
    return c;
}

Header* cut(Header* a, WORD index, WORD n) {
    Header* c = copy(a, index, n);
    if (c != nullptr) remove(a, index, n);
    return c;
}

bool sort(Header* a) {
    const WORD count = a->count;
    if (!fitCapacity(a, DWORD{count} + 1)) return false;
    // Every element moves up one place and comes back from there by sorted insertion.
    std::memmove(elementAt(a, 1), elementAt(a, 0), bytesOf(a, count));
    for (WORD placed = 0; placed < count; ++placed) {
        const BYTE* element = elementAt(a, placed + 1);
        const WORD at = withOrderAgainst(a, element, [a, placed](auto order, auto halving) {
            return insertionPoint<Policy, decltype(halving)>(placed, isAscending(a), order);
        });
        std::memmove(elementAt(a, at + 1), elementAt(a, at), bytesOf(a, placed - at));
        std::memcpy(elementAt(a, at), element, a->elementSize);
    }
    return true;
}

WORD find(const Header* a, const void* key) {
    if (key == nullptr) return Policy::kNoIndex;
    return withOrderAgainst(a, key, [a](auto order, auto halving) {
        return isSorted(a) ? findSorted<Policy, decltype(halving)>(a->count, isAscending(a), order)
                           : findUnsorted<Policy>(a->count, isAscending(a), order);
    });
}

void* access(Header* a, WORD index) {
    if (index == 0xFFFF) return nullptr;
    if (index >= a->count && !setCount(a, static_cast<WORD>(index + 1))) return nullptr;
    return elementAt(a, index);
}

bool transfer(Transfer kind, Header* destination, WORD index, Header* source, WORD sourceIndex, WORD n,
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
    n = std::min<WORD>(n, source->count - sourceIndex);
    const bool done = runTransfer(kind, destination, index, elementAt(source, sourceIndex), n);
    if (done && move) remove(source, sourceIndex, n);
    return done;
}

bool setSortOrder(Header* a, bool ascending) {
    if (ascending == isAscending(a)) return true;
    a->flags ^= kAscending;
    if (isSorted(a) && !sort(a)) {
        a->flags ^= kAscending;
        return false;
    }
    return true;
}

bool setSortState(Header* a, bool sorted) {
    if (sorted == isSorted(a)) return true;
    if (sorted) {
        if (!sort(a)) return false;
        a->flags |= kSorted;
    } else {
        a->flags = static_cast<BYTE>(a->flags & ~kSorted);
    }
    return true;
}

bool setCompare(Header* a, ORVACOMPAREPROC procedure) {
    if (procedure == a->compare) return true;
    const ORVACOMPAREPROC old = a->compare;
    a->compare = procedure;
    if (isSorted(a) && !sort(a)) {
        a->compare = old;
        return false;
    }
    return true;
}

}  // namespace orva::containers

using namespace orva::containers;

// ---- Exports --------------------------------------------------------------------------------------------

HORVAARRAY WINAPI ORVAARRAYCREATE(WORD elementSize, BOOL shared) {
    return create(elementSize, shared != 0);
}

HORVAARRAY WINAPI ORVAARRAYDESTROY(HORVAARRAY array) {
    if (Header* a = headerOf(array)) destroy(a);
    return nullptr;
}

BOOL WINAPI ORVAARRAYGET(HORVAARRAY array, WORD index, LPVOID destination, WORD n) {
    const Header* a = headerOf(array);
    return a != nullptr && get(a, index, destination, n);
}

BOOL WINAPI ORVAARRAYSET(HORVAARRAY array, WORD index, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    return a != nullptr && set(a, index, source, n);
}

BOOL WINAPI ORVAARRAYADD(HORVAARRAY array, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    return a != nullptr && add(a, source, n);
}

BOOL WINAPI ORVAARRAYINSERT(HORVAARRAY array, WORD index, LPCVOID source, WORD n) {
    Header* a = headerOf(array);
    return a != nullptr && insert(a, index, source, n);
}

BOOL WINAPI ORVAARRAYDELETE(HORVAARRAY array, WORD index, WORD n) {
    Header* a = headerOf(array);
    if (a == nullptr) return FALSE;
    remove(a, index, n);
    return TRUE;
}

HORVAARRAY WINAPI ORVAARRAYCOPY(HORVAARRAY array, WORD index, WORD n) {
    const Header* a = headerOf(array);
    return a != nullptr ? copy(a, index, n) : nullptr;
}

HORVAARRAY WINAPI ORVAARRAYCUT(HORVAARRAY array, WORD index, WORD n) {
    Header* a = headerOf(array);
    return a != nullptr ? cut(a, index, n) : nullptr;
}

BOOL WINAPI ORVAARRAYSORT(HORVAARRAY array) {
    Header* a = headerOf(array);
    return a != nullptr && sort(a);
}

WORD WINAPI ORVAARRAYFIND(HORVAARRAY array, LPCVOID key) {
    const Header* a = headerOf(array);
    return a != nullptr ? find(a, key) : ORVA_NOINDEX;
}

BOOL WINAPI ORVAARRAYSETARRAY(HORVAARRAY array, WORD index, HORVAARRAY source, WORD sourceIndex, WORD n,
                              BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && transfer(Transfer::Set, a, index, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYADDARRAY(HORVAARRAY array, HORVAARRAY source, WORD sourceIndex, WORD n, BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && transfer(Transfer::Add, a, 0, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYINSERTARRAY(HORVAARRAY array, WORD index, HORVAARRAY source, WORD sourceIndex, WORD n,
                                 BOOL move) {
    Header* a = headerOf(array);
    Header* s = headerOf(source);
    return a != nullptr && s != nullptr && transfer(Transfer::Insert, a, index, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVAARRAYSETCOUNT(HORVAARRAY array, WORD count) {
    Header* a = headerOf(array);
    return a != nullptr && setCount(a, count);
}

LPVOID WINAPI ORVAARRAYACCESS(HORVAARRAY array, WORD index) {
    Header* a = headerOf(array);
    return a != nullptr ? access(a, index) : nullptr;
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
    return a != nullptr && isShared(a);
}

BOOL WINAPI ORVAARRAYGETSORTORDER(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && isAscending(a);
}

BOOL WINAPI ORVAARRAYGETSORTSTATE(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr && isSorted(a);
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
    return a != nullptr && setSortOrder(a, ascending != 0);
}

BOOL WINAPI ORVAARRAYSETSORTSTATE(HORVAARRAY array, BOOL sorted) {
    Header* a = headerOf(array);
    return a != nullptr && setSortState(a, sorted != 0);
}

ORVACOMPAREPROC WINAPI ORVAARRAYGETCOMPAREPROC(HORVAARRAY array) {
    const Header* a = headerOf(array);
    return a != nullptr ? a->compare : nullptr;
}

BOOL WINAPI ORVAARRAYSETCOMPAREPROC(HORVAARRAY array, ORVACOMPAREPROC compare) {
    Header* a = headerOf(array);
    return a != nullptr && setCompare(a, compare != nullptr ? compare : ORVAARRAYCOMPAREPROC);
}

SHORT WINAPI ORVAARRAYCOMPAREPROC(HORVAARRAY array, LPCVOID element, LPCVOID key) {
    const Header* a = headerOf(array);
    if (a == nullptr || element == nullptr || key == nullptr) return 0;
    const int order = std::memcmp(element, key, a->elementSize);
    return static_cast<SHORT>(order < 0 ? -1 : order > 0 ? 1 : 0);
}
