// The array operations every container family shares, written once over a family description. A family
// says what its header is, how wide its indexes are, where its element block comes from and how its
// elements are ordered:
//
//   struct Family {
//       using Header = ...;   // flags, growthStep, minBufferSize, elementSize, count, capacity, userData,
//                             // data (BYTE*), compare
//       using Index = ...;    // WORD or DWORD
//       using Compare = ...;  // the family's compare procedure type
//       using Policy = ...;   // the searches' and capacity rule's policy (array_algorithms.h)
//       static constexpr uint64_t kIndexLimit;   // every count and every range end stays below it
//       static constexpr uint64_t kAccessLimit;  // access makes room only for indexes below it
//       static constexpr DWORD kGrowthBytes;     // the growth step is kGrowthBytes / element size, at least
//       1 static Compare defaultCompare();
//       // The element block: a new one of `bytes` bytes (contents undefined), a resize that keeps the old
//       // block (and the header unchanged) on failure, and the release.
//       static BYTE* allocateBlock(uint64_t bytes, bool shared);
//       static bool resizeBlock(Header* a, uint64_t bytes);
//       static void freeBlock(BYTE* data);
//       // Calls body(order, halving): order(i) gives element i against the key, halving is the binary
//       // search that suits the order (array_algorithms.h).
//       template <class Body> static auto withOrderAgainst(const Header* a, const void* key, Body&& body);
//   };
//
// Headers are memory-manager blocks of exactly sizeof(Header) bytes; a handle that is not one is refused.
#ifndef ORVA_CORE_CONTAINERS_ARRAY_OPERATIONS_H
#define ORVA_CORE_CONTAINERS_ARRAY_OPERATIONS_H

#include <orvaomem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "array_algorithms.h"

namespace orva::containers {

inline constexpr unsigned kSortedFlag = 0x01;
inline constexpr unsigned kAscendingFlag = 0x02;
inline constexpr unsigned kHoldCapacityFlag = 0x04;
inline constexpr unsigned kSharedFlag = 0x08;

enum class Transfer { Set, Add, Insert };

template <class Family>
struct ArrayOperations {
    using Header = typename Family::Header;
    using Index = typename Family::Index;
    using Compare = typename Family::Compare;
    using Policy = typename Family::Policy;
    using Flags = decltype(Header::flags);
    static constexpr uint64_t kIndexLimit = Family::kIndexLimit;

    // ---- The header ----------------------------------------------------------------------------------

    // The header behind a handle, or null when the handle is null or not a live container header.
    static Header* headerOf(void* handle) {
        if (handle == nullptr || OMEMSIZE(handle) != sizeof(Header)) return nullptr;
        return static_cast<Header*>(handle);
    }

    static bool isSorted(const Header* a) { return (a->flags & kSortedFlag) != 0; }
    static bool isAscending(const Header* a) { return (a->flags & kAscendingFlag) != 0; }
    static bool isShared(const Header* a) { return (a->flags & kSharedFlag) != 0; }
    static void setFlags(Header* a, unsigned bits) { a->flags = static_cast<Flags>(a->flags | bits); }
    static void clearFlags(Header* a, unsigned bits) { a->flags = static_cast<Flags>(a->flags & ~bits); }

    static size_t bytesOf(const Header* a, uint64_t elements) {
        return static_cast<size_t>(elements * a->elementSize);
    }
    static BYTE* elementAt(const Header* a, uint64_t index) { return a->data + bytesOf(a, index); }

    static Header* create(decltype(Header::elementSize) elementSize, bool shared) {
        if (elementSize == 0) return nullptr;
        auto* a = static_cast<Header*>(OMEMALLOC(sizeof(Header), shared, FALSE));
        if (a == nullptr) return nullptr;
        BYTE* data = Family::allocateBlock(0, shared);
        if (data == nullptr) {
            OMEMFREE(a);
            return nullptr;
        }
        a->flags = static_cast<Flags>(kAscendingFlag | (shared ? kSharedFlag : 0));
        a->growthStep =
            static_cast<decltype(a->growthStep)>(std::max<DWORD>(1, Family::kGrowthBytes / elementSize));
        a->minBufferSize = 0;
        a->elementSize = elementSize;
        a->count = 0;
        a->capacity = 0;
        a->userData = 0;
        a->data = data;
        a->compare = Family::defaultCompare();
        return a;
    }

    static void destroy(Header* a) {
        Family::freeBlock(a->data);
        OMEMFREE(a);
    }

    // An empty array with the settings of `model` (flags without hold-capacity, step, minimum buffer size,
    // user data, compare procedure).
    static Header* createLike(const Header* model) {
        Header* a = create(model->elementSize, isShared(model));
        if (a == nullptr) return nullptr;
        a->flags = static_cast<Flags>(model->flags & ~kHoldCapacityFlag);
        a->growthStep = model->growthStep;
        a->minBufferSize = model->minBufferSize;
        a->userData = model->userData;
        a->compare = model->compare;
        return a;
    }

    // ---- Capacity ------------------------------------------------------------------------------------

    // Runs the capacity rule for `needed` elements; false when a growth fails (nothing changed).
    static bool fitCapacity(Header* a, uint64_t needed) {
        const CapacityPlan plan = planCapacity<Policy>(needed, a->capacity, a->growthStep,
                                                       (a->flags & kHoldCapacityFlag) != 0, a->elementSize);
        if (plan.action == CapacityPlan::Action::Keep) return true;
        if (plan.action == CapacityPlan::Action::Fail) return false;
        if (!Family::resizeBlock(a, bytesOf(a, plan.capacity))) {
            return plan.capacity < a->capacity;  // a shrink that fails is of no consequence
        }
        a->capacity = static_cast<Index>(plan.capacity);
        return true;
    }

    // Clears the hold-capacity flag and lets the block shrink to the count.
    static void releaseCapacity(Header* a) {
        clearFlags(a, kHoldCapacityFlag);
        fitCapacity(a, a->count);
    }

    // Gives the block back the capacity it had before a failed operation grew it (best effort).
    static void restoreCapacity(Header* a, Index capacity) {
        if (a->capacity == capacity || capacity < a->count) return;
        if (Family::resizeBlock(a, bytesOf(a, capacity))) a->capacity = capacity;
    }

    // ---- Elements ------------------------------------------------------------------------------------

    // Inserts n elements one by one at their sorted places; the capacity must already hold count + n.
    static void insertSorted(Header* a, const BYTE* source, Index n) {
        for (Index j = 0; j < n; ++j) {
            const BYTE* element = source + bytesOf(a, j);
            const Index at = Family::withOrderAgainst(a, element, [a](auto order, auto halving) {
                return insertionPoint<Policy, decltype(halving)>(a->count, isAscending(a), order);
            });
            std::memmove(elementAt(a, uint64_t{at} + 1), elementAt(a, at), bytesOf(a, a->count - at));
            std::memcpy(elementAt(a, at), element, a->elementSize);
            ++a->count;
        }
    }

    // With zeroed new elements, in order when sorted.
    static bool setCount(Header* a, Index newCount) {
        const Index old = a->count;
        if (newCount == old) return true;
        if (newCount < old || !isSorted(a)) {
            if (!fitCapacity(a, newCount)) return false;
            if (newCount > old) std::memset(elementAt(a, old), 0, bytesOf(a, newCount - old));
            a->count = newCount;
            return true;
        }
        // A sorted array takes its new zero elements at their sorted places; the spare element beyond the
        // new count serves as the zero key.
        if (uint64_t{newCount} + 1 >= kIndexLimit || !fitCapacity(a, uint64_t{newCount} + 1)) return false;
        std::memset(elementAt(a, old), 0, bytesOf(a, uint64_t{newCount} + 1 - old));
        const BYTE* zero = elementAt(a, newCount);
        for (Index placed = old; placed < newCount; ++placed) {
            const Index at = Family::withOrderAgainst(a, zero, [a, placed](auto order, auto halving) {
                return insertionPoint<Policy, decltype(halving)>(placed, isAscending(a), order);
            });
            std::memmove(elementAt(a, uint64_t{at} + 1), elementAt(a, at), bytesOf(a, placed - at));
            std::memset(elementAt(a, at), 0, a->elementSize);
        }
        a->count = newCount;
        return true;
    }

    static bool get(const Header* a, Index index, void* destination, Index n) {
        const uint64_t end = uint64_t{index} + n;
        if (destination == nullptr || end >= kIndexLimit || end > a->count) return false;
        std::memcpy(destination, elementAt(a, index), bytesOf(a, n));
        return true;
    }

    static bool set(Header* a, Index index, const void* source, Index n) {
        const uint64_t end = uint64_t{index} + n;
        if (source == nullptr || end >= kIndexLimit) return false;
        if (!isSorted(a)) {
            if (end > a->count && !setCount(a, static_cast<Index>(end))) return false;
            std::memmove(elementAt(a, index), source, bytesOf(a, n));
            return true;
        }
        // Room for everything first, so that nothing below can fail half-way.
        if (!fitCapacity(a, std::max<uint64_t>(a->count, end) + 1)) return false;
        setFlags(a, kHoldCapacityFlag);
        if (index < a->count) {
            remove(a, index, n);
        } else if (index > a->count) {
            setCount(a, index);
        }
        insertSorted(a, static_cast<const BYTE*>(source), n);
        releaseCapacity(a);
        return true;
    }

    static bool add(Header* a, const void* source, Index n) {
        if (source == nullptr) return false;
        if (!isSorted(a)) return set(a, a->count, source, n);
        const uint64_t needed = uint64_t{a->count} + n;
        if (needed >= kIndexLimit || !fitCapacity(a, needed)) return false;
        insertSorted(a, static_cast<const BYTE*>(source), n);
        return true;
    }

    // Opens a gap at index and copies n elements into it whatever the order; index must not exceed the
    // count.
    static bool insertRaw(Header* a, Index index, const void* source, Index n) {
        const uint64_t needed = uint64_t{a->count} + n;
        if (needed >= kIndexLimit || !fitCapacity(a, needed)) return false;
        std::memmove(elementAt(a, uint64_t{index} + n), elementAt(a, index), bytesOf(a, a->count - index));
        std::memcpy(elementAt(a, index), source, bytesOf(a, n));
        a->count = static_cast<Index>(needed);
        return true;
    }

    static bool insert(Header* a, Index index, const void* source, Index n) {
        if (source == nullptr) return false;
        if (index >= a->count) return set(a, index, source, n);
        if (isSorted(a)) return add(a, source, n);
        return insertRaw(a, index, source, n);
    }

    static void remove(Header* a, Index index, Index n) {
        if (index >= a->count) return;
        n = std::min<Index>(n, a->count - index);
        std::memmove(elementAt(a, index), elementAt(a, uint64_t{index} + n),
                     bytesOf(a, a->count - index - n));
        a->count = static_cast<Index>(a->count - n);
        fitCapacity(a, a->count);
    }

    static Header* copy(const Header* a, Index index, Index n) {
        Header* c = createLike(a);
        if (c == nullptr || n == 0 || index >= a->count) return c;
        const Index taken = std::min<Index>(n, a->count - index);
        if (!fitCapacity(c, taken)) {
            destroy(c);
            return nullptr;
        }
        std::memcpy(c->data, elementAt(a, index), bytesOf(a, taken));
        c->count = taken;
        return c;
    }

    static Header* cut(Header* a, Index index, Index n) {
        Header* c = copy(a, index, n);
        if (c != nullptr) remove(a, index, n);
        return c;
    }

    static bool sort(Header* a) {
        const Index count = a->count;
        if (!fitCapacity(a, uint64_t{count} + 1)) return false;
        // Every element moves up one place and comes back from there by sorted insertion.
        std::memmove(elementAt(a, 1), elementAt(a, 0), bytesOf(a, count));
        for (Index placed = 0; placed < count; ++placed) {
            const BYTE* element = elementAt(a, uint64_t{placed} + 1);
            const Index at = Family::withOrderAgainst(a, element, [a, placed](auto order, auto halving) {
                return insertionPoint<Policy, decltype(halving)>(placed, isAscending(a), order);
            });
            std::memmove(elementAt(a, uint64_t{at} + 1), elementAt(a, at), bytesOf(a, placed - at));
            std::memcpy(elementAt(a, at), element, a->elementSize);
        }
        return true;
    }

    static Index find(const Header* a, const void* key) {
        if (key == nullptr) return Policy::kNoIndex;
        return Family::withOrderAgainst(a, key, [a](auto order, auto halving) {
            return isSorted(a) ? findSorted<Policy, decltype(halving)>(a->count, isAscending(a), order)
                               : findUnsorted<Policy>(a->count, isAscending(a), order);
        });
    }

    // Where add-unique puts the element (sorted: where it belongs; unsorted: at its first equal, or the
    // end), and whether an equal element is at that place.
    static Index uniquePlace(const Header* a, const void* element, bool& equal) {
        return Family::withOrderAgainst(a, element, [a, &equal](auto order, auto halving) {
            Index at;
            if (isSorted(a)) {
                at = insertionPoint<Policy, decltype(halving)>(a->count, isAscending(a), order);
            } else {
                at = findUnsorted<Policy>(a->count, true, order);
                if (at == Policy::kNoIndex) at = a->count;
            }
            equal = at < a->count && order(at) == 0;
            return at;
        });
    }

    // Inserts the element where uniquePlace says unless `unique` is set and an equal one is there; `index`
    // is where it went or where the equal one is, else kNoIndex. A count at the limit fails.
    static bool addUnique(Header* a, const void* element, bool unique, Index& index) {
        index = Policy::kNoIndex;
        bool equalExists = false;
        const Index at = uniquePlace(a, element, equalExists);
        if (equalExists && unique) {
            index = at;
            return false;
        }
        if (uint64_t{a->count} + 1 >= kIndexLimit || !insertRaw(a, at, element, 1)) return false;
        index = at;
        return true;
    }

    static void* access(Header* a, Index index) {
        if (index >= Family::kAccessLimit) return nullptr;
        if (index >= a->count && !setCount(a, static_cast<Index>(index + 1))) return nullptr;
        return elementAt(a, index);
    }

    static bool transfer(Transfer kind, Header* destination, Index index, Header* source, Index sourceIndex,
                         Index n, bool move) {
        if (kind == Transfer::Add) index = 0;
        if (destination == source) {
            // The range goes through a temporary array, so that its elements stay put while the array
            // changes.
            Header* a = destination;
            Header* taken;
            if (move) {
                setFlags(a, kHoldCapacityFlag);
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
        n = std::min<Index>(n, source->count - sourceIndex);
        const bool done = runTransfer(kind, destination, index, elementAt(source, sourceIndex), n);
        if (done && move) remove(source, sourceIndex, n);
        return done;
    }

    // ---- Order ---------------------------------------------------------------------------------------

    static bool setSortOrder(Header* a, bool ascending) {
        if (ascending == isAscending(a)) return true;
        a->flags = static_cast<Flags>(a->flags ^ kAscendingFlag);
        if (isSorted(a) && !sort(a)) {
            a->flags = static_cast<Flags>(a->flags ^ kAscendingFlag);
            return false;
        }
        return true;
    }

    static bool setSortState(Header* a, bool sorted) {
        if (sorted == isSorted(a)) return true;
        if (sorted) {
            if (!sort(a)) return false;
            setFlags(a, kSortedFlag);
        } else {
            clearFlags(a, kSortedFlag);
        }
        return true;
    }

    static bool setCompare(Header* a, Compare procedure) {
        if (procedure == a->compare) return true;
        const Compare old = a->compare;
        a->compare = procedure;
        if (isSorted(a) && !sort(a)) {
            a->compare = old;
            return false;
        }
        return true;
    }

  private:
    static bool runTransfer(Transfer kind, Header* destination, Index index, const void* source, Index n) {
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
};

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_ARRAY_OPERATIONS_H
