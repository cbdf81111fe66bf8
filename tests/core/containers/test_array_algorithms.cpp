// The shared search templates over plain blocks of ints, for the rules of this family and for a family
// that puts new elements before their equals and scans unsorted blocks forward only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <orvacore/array_algorithms.h>
#include "array_internal.h"

namespace {

using namespace orva::containers;

struct BeforeEqualsPolicy {
    using Index = int32_t;
    static constexpr Index kNoIndex = 0x7FFFFFFF;
    static constexpr uint64_t kCountLimit = 0x7FFFFFFF;
    static constexpr uint64_t kBlockLimit = 0x7FFFFFFF;
    static constexpr EqualKeys kEqualKeys = EqualKeys::BeforeInBothOrders;
    static constexpr UnsortedScan kUnsortedScan = UnsortedScan::AlwaysForward;
};

// Order of element i of `block` against `key`, in ascending or descending blocks alike (the block's own
// order is what the search assumes).
auto against(const std::vector<int>& block, int key) {
    // The block is held by reference and must outlive the returned function; the calls here use it
    // up within one expression. The generic index lets each policy pass its own index type.
    return [&block, key](auto i) {
        const int element = block[static_cast<size_t>(i)];
        return element < key ? -1 : element > key ? 1 : 0;
    };
}

TEST(ArrayAlgorithms, PlacementAndFindOfEqualKeysFollowThePolicy) {
    const std::vector<int> ascending = {1, 3, 3, 3, 7};
    const std::vector<int> descending = {7, 3, 3, 3, 1};
    struct Case {
        bool ascending;
        WORD coreInsert, coreFind;
        int32_t otherInsert, otherFind;
    };
    // Under the core policy key 3 goes after its equals in an ascending block, index 4 of {1, 3,
    // 3, 3, 7}, and before them in a descending one, index 1 of {7, 3, 3, 3, 1}. Its find gives
    // the first equal, 1, in the ascending block and the last, 3, in the descending one. The other
    // policy gives 1 in all four cases.
    for (const Case& c : {Case{true, 4, 1, 1, 1}, Case{false, 1, 3, 1, 1}}) {
        const std::vector<int>& block = c.ascending ? ascending : descending;
        EXPECT_EQ(insertionPoint<CoreArrayPolicy>(WORD{5}, c.ascending, against(block, 3)), c.coreInsert);
        EXPECT_EQ(findSorted<CoreArrayPolicy>(WORD{5}, c.ascending, against(block, 3)), c.coreFind);
        EXPECT_EQ(insertionPoint<BeforeEqualsPolicy>(5, c.ascending, against(block, 3)), c.otherInsert);
        EXPECT_EQ(findSorted<BeforeEqualsPolicy>(5, c.ascending, against(block, 3)), c.otherFind);
        // Key 4 falls between 3 and 7, so the halving ends inside the block and must still report
        // the policy's own no-index value.
        EXPECT_EQ(findSorted<CoreArrayPolicy>(WORD{5}, c.ascending, against(block, 4)), 0xFFFF);
        EXPECT_EQ(findSorted<BeforeEqualsPolicy>(5, c.ascending, against(block, 4)), 0x7FFFFFFF);
    }
}

TEST(ArrayAlgorithms, UnsortedFindFollowsTheScanRule) {
    const std::vector<int> block = {5, 2, 9, 2, 4};
    // Key 2 stands at 1 and 3. The core policy scans forward for true and backward for false; the
    // other policy finds 1 even for false.
    EXPECT_EQ(findUnsorted<CoreArrayPolicy>(WORD{5}, true, against(block, 2)), 1);
    EXPECT_EQ(findUnsorted<CoreArrayPolicy>(WORD{5}, false, against(block, 2)), 3);
    EXPECT_EQ(findUnsorted<BeforeEqualsPolicy>(5, false, against(block, 2)), 1);
    // A backward scan of an empty block has no last element to start from.
    EXPECT_EQ(findUnsorted<CoreArrayPolicy>(WORD{0}, false, against(block, 2)), 0xFFFF);
}

// The branch-free halving must land where the documented halving lands, for every position of every key
// in blocks full of duplicates, in both orders.
TEST(ArrayAlgorithms, BothHalvingsFindTheSamePlaces) {
    std::mt19937 random(7);
    for (int size = 0; size <= 40; ++size) {
        std::vector<int> block(static_cast<size_t>(size));
        // Values run from 0 to 5, so a block of more than six elements must hold duplicates, and
        // the keys -1 and 6 lie below and above every element.
        for (int& v : block)
            v = static_cast<int>(random() % 6);
        for (bool ascending : {true, false}) {
            std::sort(block.begin(), block.end());
            if (!ascending) std::reverse(block.begin(), block.end());
            for (int key = -1; key <= 6; ++key) {
                const WORD n = static_cast<WORD>(size);
                // The extra parentheses keep the comma between the template arguments from
                // splitting the macro's arguments.
                EXPECT_EQ(
                    (insertionPoint<CoreArrayPolicy, ExactHalving>(n, ascending, against(block, key))),
                    (insertionPoint<CoreArrayPolicy, BranchFreeHalving>(n, ascending, against(block, key))))
                    << size << " " << ascending << " " << key;
                EXPECT_EQ((findSorted<CoreArrayPolicy, ExactHalving>(n, ascending, against(block, key))),
                          (findSorted<CoreArrayPolicy, BranchFreeHalving>(n, ascending, against(block, key))))
                    << size << " " << ascending << " " << key;
                EXPECT_EQ(
                    (insertionPoint<BeforeEqualsPolicy, ExactHalving>(size, ascending, against(block, key))),
                    (insertionPoint<BeforeEqualsPolicy, BranchFreeHalving>(size, ascending,
                                                                           against(block, key))));
            }
        }
    }
}

TEST(ArrayAlgorithms, CapacityPlans) {
    using Action = CapacityPlan::Action;
    struct Case {
        uint64_t needed, capacity, step;
        bool hold;
        uint64_t elementSize;
        Action action;
        uint64_t result;
    };
    // A new capacity is the need plus the step: 18 + 16 = 34. A block shrinks only when its spare
    // room exceeds two steps: 51 - 18 = 33 resizes, 51 - 19 = 32 keeps, and hold prevents the
    // shrinking. With 4-byte elements 16366 + 16 = 16382 is the largest plan that passes; one more
    // fails.
    const std::vector<Case> cases = {
        {1, 0, 16, false, 4, Action::Resize, 17},          {17, 17, 16, false, 4, Action::Keep, 17},
        {18, 17, 16, false, 4, Action::Resize, 34},        {18, 51, 16, false, 4, Action::Resize, 34},
        {19, 51, 16, false, 4, Action::Keep, 51},          {0, 17, 16, false, 4, Action::Keep, 17},
        {18, 51, 16, true, 4, Action::Keep, 51},           {16366, 0, 16, false, 4, Action::Resize, 16382},
        {16367, 0, 16, false, 4, Action::Fail, 0},         {16383, 16382, 16, false, 4, Action::Fail, 16382},
        {65471, 65470, 64, false, 1, Action::Fail, 65470},
    };
    for (const Case& c : cases) {
        const CapacityPlan plan =
            planCapacity<CoreArrayPolicy>(c.needed, c.capacity, c.step, c.hold, c.elementSize);
        EXPECT_EQ(plan.action, c.action) << c.needed << "/" << c.capacity;
        if (plan.action == Action::Resize) {
            EXPECT_EQ(plan.capacity, c.result) << c.needed << "/" << c.capacity;
        }
    }
}

TEST(ArrayAlgorithms, CapacityPlansFollowTheLimitsOfThePolicy) {
    using Action = CapacityPlan::Action;
    // A 32-bit family with a step of 256 four-byte elements: far beyond the 16-bit limits.
    const CapacityPlan large = planCapacity<BeforeEqualsPolicy>(100000, 0, 256, false, 4);
    EXPECT_EQ(large.action, Action::Resize);
    EXPECT_EQ(large.capacity, 100256u);
    // 0x1FFFFF00 + 0x100 elements of 4 bytes make 0x80000000 bytes, one past kBlockLimit. On the
    // next line the element count itself reaches 0x80000000, one past kCountLimit.
    EXPECT_EQ((planCapacity<BeforeEqualsPolicy>(0x1FFFFF00, 0, 256, false, 4).action), Action::Fail);
    EXPECT_EQ((planCapacity<BeforeEqualsPolicy>(0x7FFFFF00, 0, 256, false, 1).action), Action::Fail);
    EXPECT_EQ((planCapacity<CoreArrayPolicy>(100000, 0, 16, false, 4).action), Action::Fail);
}

}  // namespace
