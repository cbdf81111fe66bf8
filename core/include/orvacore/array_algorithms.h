// The algorithms every container family shares: where a new element goes in a sorted block, how a key is
// found, and how much room a block keeps. They know nothing of headers or memory; a family describes its
// index width, its limits and its rules for equal elements in a policy:
//
//   struct Policy {
//       using Index = ...;                        // unsigned or signed index type of the family
//       static constexpr Index kNoIndex;          // "no index" result of find
//       static constexpr uint64_t kCountLimit;    // a growth fails when needed >= kCountLimit - step
//       static constexpr uint64_t kBlockLimit;    // capacity must stay below kBlockLimit / element size
//       static constexpr EqualKeys kEqualKeys;    // where insertion puts a new element among its equals
//       static constexpr UnsortedScan kUnsortedScan;  // direction of the linear find
//   };
//
// Comparisons are given as callables taking an index and returning the order of that element against the
// new element or key (below 0: the element sorts before it).
#ifndef ORVA_CORE_CONTAINERS_ARRAY_ALGORITHMS_H
#define ORVA_CORE_CONTAINERS_ARRAY_ALGORITHMS_H

#include <cstdint>

namespace orva::containers {

enum class EqualKeys {
    // Ascending: after its equals (arrival order kept); descending: before them. Find reports the first of
    // equal elements in ascending order and the last in descending order.
    AfterAscendingBeforeDescending,
    // Before its equals in both orders; find reports the first of equal elements in both orders.
    BeforeInBothOrders,
};

enum class UnsortedScan {
    FollowsOrder,   // upwards when the ascending flag is set, downwards otherwise
    AlwaysForward,  // upwards whatever the order flag
};

// How a binary search halves its range. Both find the same partition point of a block ordered
// consistently; they differ only in which elements they compare on the way.
struct ExactHalving {
    // lo = 0, hi = count; while lo < hi: mid = (lo + hi) / 2, right of mid when it satisfies the predicate.
    // Caller-supplied orders see exactly this sequence of comparisons.
    template <class Index, class GoesRight>
    static Index partitionPoint(Index count, GoesRight&& goesRight) {
        Index lo = 0;
        Index hi = count;
        while (lo < hi) {
            const Index mid = static_cast<Index>(lo + (hi - lo) / 2);
            if (goesRight(mid)) {
                lo = static_cast<Index>(mid + 1);
            } else {
                hi = mid;
            }
        }
        return lo;
    }
};

struct BranchFreeHalving {
    // The point lies in [base, base + n]: the element at base + half decides which half keeps it, by a
    // select rather than a branch, so that random keys cost no mispredictions. For orders known to be
    // consistent.
    template <class Index, class GoesRight>
    static Index partitionPoint(Index count, GoesRight&& goesRight) {
        if (count == 0) return 0;
        Index base = 0;
        Index n = count;
        while (n > 1) {
            const Index half = static_cast<Index>(n / 2);
            base = goesRight(static_cast<Index>(base + half)) ? static_cast<Index>(base + half) : base;
            n = static_cast<Index>(n - half);
        }
        return static_cast<Index>(base + (goesRight(base) ? 1 : 0));
    }
};

// Position at which a new element goes among the `inPlace` sorted elements.
template <class Policy, class Halving = ExactHalving, class CompareAt>
typename Policy::Index insertionPoint(typename Policy::Index inPlace, bool ascending, CompareAt&& compareAt) {
    using Index = typename Policy::Index;
    constexpr bool afterEquals = Policy::kEqualKeys == EqualKeys::AfterAscendingBeforeDescending;
    if (ascending) {
        if constexpr (afterEquals) {
            return Halving::template partitionPoint<Index>(inPlace,
                                                           [&](Index i) { return compareAt(i) <= 0; });
        } else {
            return Halving::template partitionPoint<Index>(inPlace,
                                                           [&](Index i) { return compareAt(i) < 0; });
        }
    }
    return Halving::template partitionPoint<Index>(inPlace, [&](Index i) { return compareAt(i) > 0; });
}

// Binary search of a sorted block; kNoIndex when no element compares equal to the key.
template <class Policy, class Halving = ExactHalving, class CompareAt>
typename Policy::Index findSorted(typename Policy::Index count, bool ascending, CompareAt&& compareAt) {
    using Index = typename Policy::Index;
    if (ascending) {
        // The first element not below the key, when it is equal.
        const Index at =
            Halving::template partitionPoint<Index>(count, [&](Index i) { return compareAt(i) < 0; });
        return at < count && compareAt(at) == 0 ? at : Policy::kNoIndex;
    }
    if constexpr (Policy::kEqualKeys == EqualKeys::AfterAscendingBeforeDescending) {
        // Past every element not below the key; the last equal one sits just before the stop.
        const Index stop =
            Halving::template partitionPoint<Index>(count, [&](Index i) { return compareAt(i) >= 0; });
        return stop > 0 && compareAt(static_cast<Index>(stop - 1)) == 0 ? static_cast<Index>(stop - 1)
                                                                        : Policy::kNoIndex;
    } else {
        // The first element that does not sort before the key, when it is equal.
        const Index at =
            Halving::template partitionPoint<Index>(count, [&](Index i) { return compareAt(i) > 0; });
        return at < count && compareAt(at) == 0 ? at : Policy::kNoIndex;
    }
}

// Linear search of an unsorted block; kNoIndex when nothing matches.
template <class Policy, class CompareAt>
typename Policy::Index findUnsorted(typename Policy::Index count, bool ascending, CompareAt&& compareAt) {
    using Index = typename Policy::Index;
    if (Policy::kUnsortedScan == UnsortedScan::AlwaysForward || ascending) {
        for (Index i = 0; i < count; ++i) {
            if (compareAt(i) == 0) return i;
        }
    } else {
        for (Index i = count; i > 0; --i) {
            if (compareAt(static_cast<Index>(i - 1)) == 0) return static_cast<Index>(i - 1);
        }
    }
    return Policy::kNoIndex;
}

// What the capacity rule asks of the element block for a count of `needed` elements.
struct CapacityPlan {
    enum class Action { Keep, Resize, Fail } action;
    uint64_t capacity;  // the new capacity for Resize
};

// Growth adds a fixed step; a block shrinks only when it is more than two steps too large, and never while
// a compound operation holds its capacity. A resize that would break the block limit fails when growing and
// is skipped when shrinking.
template <class Policy>
CapacityPlan planCapacity(uint64_t needed, uint64_t capacity, uint64_t step, bool holdCapacity,
                          uint64_t elementSize) {
    using Action = CapacityPlan::Action;
    uint64_t wanted;
    bool growing = needed > capacity;
    if (growing) {
        if (needed + step >= Policy::kCountLimit) return {Action::Fail, capacity};
        wanted = needed + step;
    } else {
        if (holdCapacity || 2 * step >= capacity || needed + 2 * step >= capacity)
            return {Action::Keep, capacity};
        wanted = needed + step;
    }
    if (wanted >= Policy::kBlockLimit / elementSize) {
        return {growing ? Action::Fail : Action::Keep, capacity};
    }
    return {Action::Resize, wanted};
}

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_ARRAY_ALGORITHMS_H
