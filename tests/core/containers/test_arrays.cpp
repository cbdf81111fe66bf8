/*
 * Drives the exported array functions through their handles and compares contents, capacity and
 * flags after each step. Most tests create an array, choose its compare procedure, order and
 * sorted state, change it and read it back as plain vectors. Each test must destroy its arrays,
 * because the Containers fixture compares the number of live memory blocks before and after.
 * Setting a compare procedure or order on an unsorted array moves nothing, whereas turning the
 * sorted state on sorts at once.
 */
#include <array>
#include <utility>

#include "containers_fixture.h"

namespace {

using Arrays = Containers;

// Two-byte records ordered by their first byte only, so that equal keys stay distinguishable by the second.
struct Keyed {
    BYTE key;
    // Ignored by compareKeys, so it shows which of several equal records ended up where.
    BYTE serial;
};
// Arrays are created with sizeof(Keyed) as element size; padding would add bytes that the tests do
// not account for.
static_assert(sizeof(Keyed) == 2);

// Both bytes are promoted to int before the subtraction, so the result lies between -255 and 255
// and fits a SHORT. The element comes first and the key second; swapping them would reverse the
// sorted order.
SHORT WINAPI compareKeys(HORVAARRAY, LPCVOID element, LPCVOID key) {
    return static_cast<SHORT>(static_cast<const Keyed*>(element)->key - static_cast<const Keyed*>(key)->key);
}

// Reads one record at a time into pairs, which can be compared with == and printed by the test
// library when a check fails.
std::vector<std::pair<int, int>> recordsOf(HORVAARRAY a) {
    std::vector<std::pair<int, int>> out;
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(a); ++i) {
        Keyed k;
        ORVAARRAYGET(a, i, &k, 1);
        out.emplace_back(k.key, k.serial);
    }
    return out;
}

TEST_F(Arrays, CreationSetsTheHeaderFromTheElementSize) {
    EXPECT_EQ(ORVAARRAYCREATE(0, FALSE), nullptr);
    // The growth step matches 64 divided by the element size, and never less than 1: 64 / 22 gives
    // 2, and 64 / 65 would give 0 but becomes 1.
    const std::vector<std::pair<WORD, BYTE>> steps = {{1, 64}, {4, 16}, {22, 2}, {64, 1}, {65, 1}, {100, 1}};
    for (const auto& [size, step] : steps) {
        HORVAARRAY a = ORVAARRAYCREATE(size, FALSE);
        ASSERT_NE(a, nullptr) << size;
        EXPECT_EQ(growthStepOf(a), step) << size;
        EXPECT_EQ(ORVAARRAYGETELEMENTSIZE(a), size);
        EXPECT_EQ(ORVAARRAYGETCOUNT(a), 0);
        EXPECT_EQ(flagsOf(a), 2);
        EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(a), &ORVAARRAYCOMPAREPROC);
        EXPECT_EQ(ORVAARRAYDESTROY(a), nullptr);
    }
    HORVAARRAY shared = ORVAARRAYCREATE(4, TRUE);
    // Sharing adds 8 to the flags of a fresh array: 2 becomes 10.
    EXPECT_EQ(flagsOf(shared), 10);
    EXPECT_TRUE(ORVAARRAYGETSHARE(shared));
    EXPECT_TRUE(OmemTestIsShared(shared));
    // The block behind the handle is exactly the header, so it holds no elements.
    EXPECT_EQ(OMEMSIZE(shared), sizeof(tagORVAARRAY));
    ORVAARRAYDESTROY(shared);
}

// With a step of 1 the first add gives capacity 1 + 1 = 2. The second add fills it, and the third
// needs 3 and gets 3 + 1 = 4.
TEST_F(Arrays, HundredByteElementsGrowOneSpareAtATime) {
    HORVAARRAY a = ORVAARRAYCREATE(100, FALSE);
    std::array<BYTE, 100> element{};
    ASSERT_TRUE(ORVAARRAYADD(a, element.data(), 1));
    EXPECT_EQ(capacityOf(a), 2);
    ASSERT_TRUE(ORVAARRAYADD(a, element.data(), 1));
    ASSERT_TRUE(ORVAARRAYADD(a, element.data(), 1));
    EXPECT_EQ(capacityOf(a), 4);
    ORVAARRAYDESTROY(a);
}

// Four-byte elements have a step of 16, and a growth gives the needed count plus that step. The
// 18th element finds 17 places full and gets 18 + 16 = 34; the 35th gets 51.
TEST_F(Arrays, CapacityGrowsByTheStepAndShrinksTwoStepsLate) {
    HORVAARRAY a = ORVAARRAYCREATE(4, FALSE);
    const std::vector<std::pair<WORD, WORD>> growth = {{1, 17},  {17, 17}, {18, 34},
                                                       {34, 34}, {35, 51}, {40, 51}};
    DWORD value = 0;
    for (const auto& [count, capacity] : growth) {
        while (ORVAARRAYGETCOUNT(a) < count)
            ASSERT_TRUE(ORVAARRAYADD(a, &value, 1));
        EXPECT_EQ(capacityOf(a), capacity) << "after " << count << " adds";
    }
    // A delete shrinks the block only when the count plus two steps is below the capacity. At 19
    // that is 51 and the block stays; at 18 it is 50 and the capacity drops to 34. The gap keeps
    // adds and deletes around one count from resizing each time.
    const std::vector<std::pair<WORD, WORD>> shrinking = {{39, 51}, {19, 51}, {18, 34},
                                                          {2, 34},  {1, 17},  {0, 17}};
    for (const auto& [count, capacity] : shrinking) {
        // Deletes the last element each time, so the capacity is checked exactly as the count
        // passes each listed value.
        while (ORVAARRAYGETCOUNT(a) > count)
            ASSERT_TRUE(ORVAARRAYDELETE(a, ORVAARRAYGETCOUNT(a) - 1, 1));
        EXPECT_EQ(capacityOf(a), capacity) << "at count " << count;
    }
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, TheSixteenBitLimitsHold) {
    struct Limit {
        WORD elementSize;
        WORD largestGrowth;  // the largest count an empty array can grow to at once
        WORD largestCount;   // the capacity that growth gives, which the count can then fill
    };
    // 4-byte elements: capacity below 65535 / 4; 1-byte elements: needed below 0xFFFF - step, which leaves
    // at most 65534 elements.
    for (const Limit& limit : {Limit{4, 16366, 16382}, Limit{1, 65470, 65534}, Limit{100, 653, 654}}) {
        HORVAARRAY tooMany = ORVAARRAYCREATE(limit.elementSize, FALSE);
        // The refusal must come before anything changes: count and capacity are both still 0
        // afterwards.
        EXPECT_FALSE(ORVAARRAYSETCOUNT(tooMany, limit.largestGrowth + 1)) << limit.elementSize;
        EXPECT_EQ(ORVAARRAYGETCOUNT(tooMany), 0);
        EXPECT_EQ(capacityOf(tooMany), 0);
        ORVAARRAYDESTROY(tooMany);

        HORVAARRAY a = ORVAARRAYCREATE(limit.elementSize, FALSE);
        ASSERT_TRUE(ORVAARRAYSETCOUNT(a, limit.largestGrowth)) << limit.elementSize;
        EXPECT_EQ(capacityOf(a), limit.largestCount);
        EXPECT_LT(DWORD{capacityOf(a)} * limit.elementSize, 0xFFFFu);
        // Going from largestGrowth to largestCount fits the block already there, so no spare step
        // is asked for and the call succeeds. One element more needs a growth, which is refused.
        EXPECT_TRUE(ORVAARRAYSETCOUNT(a, limit.largestCount));
        EXPECT_FALSE(ORVAARRAYSETCOUNT(a, limit.largestCount + 1)) << limit.elementSize;
        EXPECT_EQ(ORVAARRAYGETCOUNT(a), limit.largestCount);
        EXPECT_EQ(capacityOf(a), limit.largestCount);
        std::vector<BYTE> element(limit.elementSize, 1);
        // Add and insert obey the same limit as set-count on a full array, and a refusal leaves
        // the count as it was.
        EXPECT_FALSE(ORVAARRAYADD(a, element.data(), 1));
        EXPECT_FALSE(ORVAARRAYINSERT(a, 0, element.data(), 1));
        EXPECT_EQ(ORVAARRAYGETCOUNT(a), limit.largestCount);
        ORVAARRAYDESTROY(a);
    }
    HORVAARRAY sorted = ORVAARRAYCREATE(1, FALSE);
    ORVAARRAYSETSORTSTATE(sorted, TRUE);
    // On a sorted array the new zero elements have to be placed in order, yet too large a count is
    // still refused as a whole, with no element added.
    EXPECT_FALSE(ORVAARRAYSETCOUNT(sorted, 0xFFFF));
    EXPECT_EQ(ORVAARRAYGETCOUNT(sorted), 0);
    ORVAARRAYDESTROY(sorted);
}

// Equal records go in after their equals when ascending and before them when descending. Serials
// 1, 2, 3 therefore read 1, 2, 3 or 3, 2, 1, and find reports index 1 or 3, which is the record
// that arrived first in both cases.
TEST_F(Arrays, EqualKeysKeepArrivalOrderAscendingAndReverseItDescending) {
    struct Case {
        BOOL ascending;
        std::vector<std::pair<int, int>> order;
        WORD found;  // index find reports for key 5
    };
    const std::vector<Case> cases = {
        {TRUE, {{1, 0}, {5, 1}, {5, 2}, {5, 3}, {9, 4}}, 1},
        {FALSE, {{9, 4}, {5, 3}, {5, 2}, {5, 1}, {1, 0}}, 3},
    };
    for (const Case& c : cases) {
        HORVAARRAY a = ORVAARRAYCREATE(sizeof(Keyed), FALSE);
        ORVAARRAYSETCOMPAREPROC(a, compareKeys);
        ORVAARRAYSETSORTORDER(a, c.ascending);
        ORVAARRAYSETSORTSTATE(a, TRUE);
        const Keyed records[] = {{1, 0}, {5, 1}, {5, 2}, {5, 3}, {9, 4}};
        for (const Keyed& r : records)
            ASSERT_TRUE(ORVAARRAYADD(a, &r, 1));
        EXPECT_EQ(recordsOf(a), c.order) << "ascending " << c.ascending;
        // Serial 99 is in no record; find succeeds because compareKeys looks at the first byte
        // only.
        const Keyed key{5, 99};
        EXPECT_EQ(ORVAARRAYFIND(a, &key), c.found) << "ascending " << c.ascending;
        // Key 6 belongs between 5 and 9, so the search ends inside the array and must still report
        // no index.
        const Keyed missing{6, 0};
        EXPECT_EQ(ORVAARRAYFIND(a, &missing), ORVA_NOINDEX);
        ORVAARRAYDESTROY(a);
    }
}

TEST_F(Arrays, SortReinsertsKeepingEqualsInOrderAscendingAndReversedDescending) {
    const Keyed records[] = {{5, 0}, {1, 1}, {5, 2}, {3, 3}, {5, 4}};
    struct Case {
        BOOL ascending;
        std::vector<std::pair<int, int>> order;
    };
    for (const Case& c : {Case{TRUE, {{1, 1}, {3, 3}, {5, 0}, {5, 2}, {5, 4}}},
                          Case{FALSE, {{5, 4}, {5, 2}, {5, 0}, {3, 3}, {1, 1}}}}) {
        HORVAARRAY a = ORVAARRAYCREATE(sizeof(Keyed), FALSE);
        // Added before any sorted state is set, so the records stay in arrival order until the
        // explicit sort.
        ORVAARRAYADD(a, records, 5);
        ORVAARRAYSETCOMPAREPROC(a, compareKeys);
        ORVAARRAYSETSORTORDER(a, c.ascending);
        EXPECT_EQ(recordsOf(a).front(), std::make_pair(5, 0)) << "unsorted arrays keep their order";
        ASSERT_TRUE(ORVAARRAYSORT(a));
        EXPECT_EQ(recordsOf(a), c.order);
        // The sorted state is separate from the actual order: after this call an add would still
        // append at the end.
        EXPECT_FALSE(ORVAARRAYGETSORTSTATE(a)) << "sort leaves the sorted flag alone";
        ORVAARRAYDESTROY(a);
    }
}

TEST_F(Arrays, FindOnUnsortedArraysScansInTheOrderOfTheFlag) {
    // The value 3 stands at indices 1 and 3, so the answer shows the direction of the scan: 1
    // going forward, 3 going backward once the order flag is descending.
    HORVAARRAY a = makeDwordArray({7, 3, 9, 3, 1});
    const DWORD three = 3;
    const DWORD absent = 4;
    EXPECT_EQ(ORVAARRAYFIND(a, &three), 1);
    EXPECT_EQ(ORVAARRAYFIND(a, &absent), ORVA_NOINDEX);
    EXPECT_EQ(ORVAARRAYFIND(a, nullptr), ORVA_NOINDEX);
    ORVAARRAYSETSORTORDER(a, FALSE);
    EXPECT_EQ(ORVAARRAYFIND(a, &three), 3);
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{7, 3, 9, 3, 1})) << "order flag alone does not reorder";
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, DefaultOrderIsTheOrderOfTheBytes) {
    HORVAARRAY a = ORVAARRAYCREATE(4, FALSE);
    // Read as little-endian words, low is 0xFFFFFF01 and high is 0x00000080, so comparing by value
    // would give the opposite order.
    const BYTE low[4] = {0x01, 0xFF, 0xFF, 0xFF};
    const BYTE high[4] = {0x80, 0x00, 0x00, 0x00};
    EXPECT_LT(ORVAARRAYCOMPAREPROC(a, low, high), 0);
    EXPECT_GT(ORVAARRAYCOMPAREPROC(a, high, low), 0);
    EXPECT_EQ(ORVAARRAYCOMPAREPROC(a, low, low), 0);
    // A null array gives 0 even though the two elements differ.
    EXPECT_EQ(ORVAARRAYCOMPAREPROC(nullptr, low, high), 0);
    // The sorted array follows the same order: the first byte decides, not the value of the word.
    ORVAARRAYSETSORTSTATE(a, TRUE);
    // The larger element goes in first, so finding the smaller one at index 0 shows that the array
    // placed it there.
    ORVAARRAYADD(a, high, 1);
    ORVAARRAYADD(a, low, 1);
    BYTE first[4];
    ORVAARRAYGET(a, 0, first, 1);
    EXPECT_EQ(std::memcmp(first, low, 4), 0);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, SetBeyondTheCountZeroesTheGap) {
    HORVAARRAY a = makeDwordArray({1, 2, 3});
    const DWORD values[] = {10, 11};
    // The array holds 3 elements, so writing 2 at index 10 raises the count to 12 and leaves
    // indices 3 to 9 as zero.
    ASSERT_TRUE(ORVAARRAYSET(a, 10, values, 2));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 10, 11}));
    ASSERT_TRUE(ORVAARRAYSET(a, 1, values, 2));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{1, 10, 11, 0, 0, 0, 0, 0, 0, 0, 10, 11}));
    EXPECT_FALSE(ORVAARRAYSET(a, 0, nullptr, 1));
    // 0xFFFE + 1 is 0xFFFF, the first sum that is refused.
    EXPECT_FALSE(ORVAARRAYSET(a, 0xFFFE, values, 1)) << "index + n must stay below 0xFFFF";
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, SetOnASortedArrayReplacesAndReinsertsInOrder) {
    HORVAARRAY a = ORVAARRAYCREATE(sizeof(Keyed), FALSE);
    ORVAARRAYSETCOMPAREPROC(a, compareKeys);
    ORVAARRAYSETSORTSTATE(a, TRUE);
    const Keyed records[] = {{1, 0}, {3, 1}, {5, 2}, {7, 3}};
    ORVAARRAYADD(a, records, 4);
    const Keyed replacement{6, 9};
    // Index 0 names the record to replace, not the place of the new one: {1, 0} goes away and {6,
    // 9} lands between keys 5 and 7.
    ASSERT_TRUE(ORVAARRAYSET(a, 0, &replacement, 1));
    EXPECT_EQ(recordsOf(a), (std::vector<std::pair<int, int>>{{3, 1}, {5, 2}, {6, 9}, {7, 3}}));
    // Beyond the count the gap is filled with zero records, placed in order.
    ASSERT_TRUE(ORVAARRAYSET(a, 6, &replacement, 1));
    EXPECT_EQ(recordsOf(a),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {3, 1}, {5, 2}, {6, 9}, {6, 9}, {7, 3}}));
    // Bit 4 keeps the capacity fixed during the replacement; left set, it would stop later deletes
    // from shrinking the block.
    EXPECT_EQ(flagsOf(a) & 4, 0) << "hold-capacity is cleared again";
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, GetChecksTheRange) {
    HORVAARRAY a = makeDwordArray({1, 2, 3});
    DWORD out[3] = {};
    struct Case {
        WORD index;
        WORD n;
        BOOL result;
    };
    // Reading nothing is allowed up to and including the end, so index 3 with n = 0 succeeds and
    // index 4 fails. Unlike delete and copy, get does not clamp: 2 elements from index 2 are
    // refused, not cut to 1.
    for (const Case& c : {Case{0, 3, TRUE}, Case{3, 0, TRUE}, Case{2, 2, FALSE}, Case{4, 0, FALSE},
                          Case{0xFFFF, 0, FALSE}, Case{1, 0xFFFE, FALSE}}) {
        EXPECT_EQ(ORVAARRAYGET(a, c.index, out, c.n), c.result) << c.index << "+" << c.n;
    }
    EXPECT_FALSE(ORVAARRAYGET(a, 0, nullptr, 1));
    ORVAARRAYGET(a, 1, out, 2);
    EXPECT_EQ(out[0], 2u);
    EXPECT_EQ(out[1], 3u);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, InsertOpensAGapOrFallsBackToSetAndSortedAdd) {
    HORVAARRAY a = makeDwordArray({1, 2, 3});
    const DWORD values[] = {8, 9};
    ASSERT_TRUE(ORVAARRAYINSERT(a, 1, values, 2));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{1, 8, 9, 2, 3}));
    // Index 7 lies beyond the 5 elements, so the insert behaves like a set: positions 5 and 6
    // become zero and the value lands at 7.
    ASSERT_TRUE(ORVAARRAYINSERT(a, 7, values, 1));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{1, 8, 9, 2, 3, 0, 0, 8}));
    EXPECT_FALSE(ORVAARRAYINSERT(a, 0, nullptr, 1));
    ORVAARRAYDELETE(a, 0, ORVA_TOEND);

    // A sorted array ignores the index.
    HORVAARRAY sorted = ORVAARRAYCREATE(sizeof(Keyed), FALSE);
    ORVAARRAYSETCOMPAREPROC(sorted, compareKeys);
    ORVAARRAYSETSORTSTATE(sorted, TRUE);
    const Keyed records[] = {{2, 0}, {4, 1}};
    ORVAARRAYADD(sorted, records, 2);
    const Keyed middle{3, 2};
    // Index 0 would put key 3 at the front; the sorted array places it between 2 and 4 instead.
    ASSERT_TRUE(ORVAARRAYINSERT(sorted, 0, &middle, 1));
    EXPECT_EQ(recordsOf(sorted), (std::vector<std::pair<int, int>>{{2, 0}, {3, 2}, {4, 1}}));
    ORVAARRAYDESTROY(sorted);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, DeleteClampsAndIgnoresRangesBeyondTheEnd) {
    struct Case {
        WORD index;
        WORD n;
        std::vector<DWORD> left;
    };
    // Deleting at or past the end succeeds without effect, and a count that is too large is cut to
    // what remains: 100 elements from index 3 removes just 3 and 4.
    const std::vector<Case> cases = {
        {5, 1, {0, 1, 2, 3, 4}}, {9, 0xFFFF, {0, 1, 2, 3, 4}}, {1, 2, {0, 3, 4}},
        {2, 0xFFFF, {0, 1}},     {3, 100, {0, 1, 2}},          {0, 0xFFFF, {}},
        {0, 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A fresh array for each case, so one delete cannot affect the next.
        HORVAARRAY a = makeDwordArray({0, 1, 2, 3, 4});
        EXPECT_TRUE(ORVAARRAYDELETE(a, c.index, c.n));
        EXPECT_EQ(dwordsOf(a), c.left) << c.index << "," << c.n;
        ORVAARRAYDESTROY(a);
    }
    EXPECT_FALSE(ORVAARRAYDELETE(nullptr, 0, 1));
}

// The array is shared, sorted and descending, with user data and its own compare procedure, so
// that each setting a copy takes over differs from that of a new array.
TEST_F(Arrays, CopyAndCutTakeTheSettingsAndTheClampedRange) {
    HORVAARRAY a = ORVAARRAYCREATE(sizeof(Keyed), TRUE);
    ORVAARRAYSETCOMPAREPROC(a, compareKeys);
    ORVAARRAYSETSORTORDER(a, FALSE);
    ORVAARRAYSETSORTSTATE(a, TRUE);
    ORVAARRAYSETUSERDATA(a, 0xDEADBEEF);
    const Keyed records[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
    ORVAARRAYADD(a, records, 4);

    // In descending order the keys read 4, 3, 2, 1, so copying from index 2 to the end takes keys
    // 2 and 1.
    HORVAARRAY copy = ORVAARRAYCOPY(a, 2, ORVA_TOEND);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(recordsOf(copy), (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}));
    EXPECT_EQ(flagsOf(copy), flagsOf(a));
    EXPECT_EQ(ORVAARRAYGETUSERDATA(copy), 0xDEADBEEF);
    EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(copy), compareKeys);
    // The copy lies in shared memory like its source, besides having the same flags.
    EXPECT_TRUE(OmemTestIsShared(copy));
    EXPECT_EQ(ORVAARRAYGETCOUNT(a), 4);

    // An empty range gives a valid empty array, not null, and the caller has to destroy it like
    // any other.
    for (const auto& [index, n] : {std::pair<WORD, WORD>{0, 0}, {4, 1}, {9, ORVA_TOEND}}) {
        HORVAARRAY empty = ORVAARRAYCOPY(a, index, n);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(ORVAARRAYGETCOUNT(empty), 0) << index << "," << n;
        ORVAARRAYDESTROY(empty);
    }

    // Takes the two records at indices 1 and 2 out of the source, which closes up to keys 4 and 1.
    HORVAARRAY cut = ORVAARRAYCUT(a, 1, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(recordsOf(cut), (std::vector<std::pair<int, int>>{{3, 2}, {2, 1}}));
    EXPECT_EQ(recordsOf(a), (std::vector<std::pair<int, int>>{{4, 3}, {1, 0}}));
    EXPECT_EQ(ORVAARRAYCOPY(nullptr, 0, 1), nullptr);
    ORVAARRAYDESTROY(cut);
    ORVAARRAYDESTROY(copy);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, TransfersBetweenArrays) {
    struct Case {
        const char* name;
        int kind;  // 0 set, 1 add, 2 insert
        WORD index;
        WORD sourceIndex;
        WORD n;
        BOOL move;
        std::vector<DWORD> destination;
        std::vector<DWORD> source;
    };
    // The rows beyond the source transfer nothing but still succeed. An insert at index 6 into 4
    // elements nevertheless fills positions 4 and 5 with zeros, while a set at index 4, right at
    // the end, has no gap to fill.
    const std::vector<Case> cases = {
        {"set copies over", 0, 1, 0, 2, FALSE, {1, 10, 11, 4}, {10, 11, 12}},
        {"add moves", 1, 0, 1, 0xFFFF, TRUE, {1, 2, 3, 4, 11, 12}, {10}},
        {"insert clamps n", 2, 2, 2, 50, FALSE, {1, 2, 12, 3, 4}, {10, 11, 12}},
        {"insert moves", 2, 0, 0, 1, TRUE, {10, 1, 2, 3, 4}, {11, 12}},
        {"add beyond the source does nothing", 1, 0, 3, 1, TRUE, {1, 2, 3, 4}, {10, 11, 12}},
        {"set beyond the source within the destination", 0, 4, 5, 1, FALSE, {1, 2, 3, 4}, {10, 11, 12}},
        {"insert beyond the source pads the destination",
         2,
         6,
         3,
         1,
         FALSE,
         {1, 2, 3, 4, 0, 0},
         {10, 11, 12}},
    };
    for (const Case& c : cases) {
        // Both arrays are rebuilt for each case, because a move also changes the source.
        HORVAARRAY d = makeDwordArray({1, 2, 3, 4});
        HORVAARRAY s = makeDwordArray({10, 11, 12});
        BOOL result = FALSE;
        if (c.kind == 0) result = ORVAARRAYSETARRAY(d, c.index, s, c.sourceIndex, c.n, c.move);
        if (c.kind == 1) result = ORVAARRAYADDARRAY(d, s, c.sourceIndex, c.n, c.move);
        if (c.kind == 2) result = ORVAARRAYINSERTARRAY(d, c.index, s, c.sourceIndex, c.n, c.move);
        EXPECT_TRUE(result) << c.name;
        EXPECT_EQ(dwordsOf(d), c.destination) << c.name;
        EXPECT_EQ(dwordsOf(s), c.source) << c.name;
        ORVAARRAYDESTROY(s);
        ORVAARRAYDESTROY(d);
    }
    HORVAARRAY d = makeDwordArray({1});
    // One-byte elements against four-byte ones: the element sizes must match, even though this
    // source holds nothing to copy.
    HORVAARRAY bytes = ORVAARRAYCREATE(1, FALSE);
    EXPECT_FALSE(ORVAARRAYADDARRAY(d, bytes, 0, 1, FALSE)) << "element sizes differ";
    EXPECT_FALSE(ORVAARRAYADDARRAY(d, nullptr, 0, 1, FALSE));
    EXPECT_FALSE(ORVAARRAYSETARRAY(nullptr, 0, d, 0, 1, FALSE));
    ORVAARRAYDESTROY(bytes);
    ORVAARRAYDESTROY(d);
}

TEST_F(Arrays, TransfersWithinOneArray) {
    struct Case {
        const char* name;
        int kind;  // 0 set, 1 add, 2 insert
        WORD index;
        WORD sourceIndex;
        WORD n;
        BOOL move;
        std::vector<DWORD> result;
    };
    // First row: cutting 2, 3, 4 leaves 0, 1, 5, 6, 7, 8, 9, and index 5 of that is the place
    // before 8. In the last row 8 and 9 are cut from the end and then overwrite 0 and 1, which
    // leaves eight elements.
    const std::vector<Case> cases = {
        // Moving to a later index: the index counts positions after the cut.
        {"move to a later index", 2, 5, 2, 3, TRUE, {0, 1, 5, 6, 7, 2, 3, 4, 8, 9}},
        {"move to the front", 2, 0, 7, 0xFFFF, TRUE, {7, 8, 9, 0, 1, 2, 3, 4, 5, 6}},
        {"copy to the end", 1, 0, 0, 2, FALSE, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}},
        {"set over itself", 0, 0, 8, 2, FALSE, {8, 9, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"move by set", 0, 0, 8, 2, TRUE, {8, 9, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        HORVAARRAY a = makeDwordArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        BOOL result = FALSE;
        if (c.kind == 0) result = ORVAARRAYSETARRAY(a, c.index, a, c.sourceIndex, c.n, c.move);
        if (c.kind == 1) result = ORVAARRAYADDARRAY(a, a, c.sourceIndex, c.n, c.move);
        if (c.kind == 2) result = ORVAARRAYINSERTARRAY(a, c.index, a, c.sourceIndex, c.n, c.move);
        EXPECT_TRUE(result) << c.name;
        EXPECT_EQ(dwordsOf(a), c.result) << c.name;
        // The hold-capacity bit must not outlive the call, whichever of the three functions did
        // the transfer.
        EXPECT_EQ(flagsOf(a) & 4, 0) << c.name;
        ORVAARRAYDESTROY(a);
    }
}

TEST_F(Arrays, SetCountZeroesNewElementsAndPlacesThemInOrderWhenSorted) {
    HORVAARRAY a = makeDwordArray({5, 6});
    ASSERT_TRUE(ORVAARRAYSETCOUNT(a, 4));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{5, 6, 0, 0}));
    ASSERT_TRUE(ORVAARRAYSETCOUNT(a, 1));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{5}));

    HORVAARRAY sorted = ORVAARRAYCREATE(sizeof(Keyed), FALSE);
    ORVAARRAYSETCOMPAREPROC(sorted, compareKeys);
    ORVAARRAYSETSORTSTATE(sorted, TRUE);
    const Keyed records[] = {{3, 1}, {7, 2}};
    ORVAARRAYADD(sorted, records, 2);
    // Zero keys sort before 3 and 7, so the new records appear at the front and not at the end.
    ASSERT_TRUE(ORVAARRAYSETCOUNT(sorted, 4));
    EXPECT_EQ(recordsOf(sorted), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {3, 1}, {7, 2}}));
    // The new order re-sorts the four records at once, so the zero record added next joins the
    // others at the end.
    ORVAARRAYSETSORTORDER(sorted, FALSE);
    ASSERT_TRUE(ORVAARRAYSETCOUNT(sorted, 5));
    EXPECT_EQ(recordsOf(sorted), (std::vector<std::pair<int, int>>{{7, 2}, {3, 1}, {0, 0}, {0, 0}, {0, 0}}));
    ORVAARRAYDESTROY(sorted);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, AccessGrowsWithZeroedElements) {
    HORVAARRAY a = makeDwordArray({7});
    // Asking for index 4 of a one-element array raises the count to 5 with zeros in between. The
    // pointer leads straight into the array's storage, as the write below shows.
    auto* element = static_cast<DWORD*>(ORVAARRAYACCESS(a, 4));
    ASSERT_NE(element, nullptr);
    *element = 9;
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{7, 0, 0, 0, 9}));
    // An index within the count needs no growth, so the same address comes back twice.
    EXPECT_EQ(ORVAARRAYACCESS(a, 0), ORVAARRAYACCESS(a, 0));
    EXPECT_EQ(*static_cast<DWORD*>(ORVAARRAYACCESS(a, 0)), 7u);
    EXPECT_EQ(ORVAARRAYACCESS(a, 0xFFFF), nullptr);
    // 20000 elements of 4 bytes need 80000 bytes. The refusal leaves the count at 5, as checked
    // below.
    EXPECT_EQ(ORVAARRAYACCESS(a, 20000), nullptr) << "beyond the 64 KB block";
    EXPECT_EQ(ORVAARRAYGETCOUNT(a), 5);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, OrderStateAndProcedureChanges) {
    HORVAARRAY a = makeDwordArray({3, 1, 2});
    // A new procedure on an unsorted array does not reorder it.
    EXPECT_TRUE(ORVAARRAYSETCOMPAREPROC(a, compareKeys));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{3, 1, 2}));
    // A null procedure brings back the default one and is not stored as null.
    EXPECT_TRUE(ORVAARRAYSETCOMPAREPROC(a, nullptr));
    EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(a), &ORVAARRAYCOMPAREPROC);
    // Turning the sorted state on sorts; a new order re-sorts; off only clears the flag.
    EXPECT_TRUE(ORVAARRAYSETSORTSTATE(a, TRUE));
    // The default order compares bytes, which matches the numeric order here because each value
    // fits in the lowest byte, and that byte comes first in memory.
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_TRUE(ORVAARRAYSETSORTORDER(a, FALSE));
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{3, 2, 1}));
    EXPECT_FALSE(ORVAARRAYGETSORTORDER(a));
    EXPECT_TRUE(ORVAARRAYSETSORTSTATE(a, FALSE));
    const DWORD nine = 9;
    // With the sorted state off the value is appended, even though the array is still in
    // descending order.
    ORVAARRAYADD(a, &nine, 1);
    EXPECT_EQ(dwordsOf(a), (std::vector<DWORD>{3, 2, 1, 9}));
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, FailedResortsRestoreTheOldSetting) {
    HORVAARRAY a = makeDwordArray({3, 1, 2});
    ASSERT_TRUE(ORVAARRAYSETSORTSTATE(a, TRUE));
    // A full block: the sort's spare element needs a growth, which is made to fail.
    const DWORD value = 5;
    // Three elements added at once give a capacity of 3 + 16 = 19. Filling it leaves no room for
    // the spare element, so each sort below has to ask for a growth.
    while (ORVAARRAYGETCOUNT(a) < capacityOf(a))
        ORVAARRAYADD(a, &value, 1);
    const std::vector<DWORD> before = dwordsOf(a);
    // Stays in force for all the calls up to OmemTestClearFaults, so every attempt to sort in
    // between fails.
    OmemTestFailNth(1, TRUE, OMEM_FAULT_GROWTH_ONLY);
    // A failed re-sort must put the old setting back. Otherwise the array would claim an order its
    // elements do not have, and later searches would go wrong.
    EXPECT_FALSE(ORVAARRAYSETSORTORDER(a, FALSE));
    EXPECT_TRUE(ORVAARRAYGETSORTORDER(a));
    EXPECT_FALSE(ORVAARRAYSETCOMPAREPROC(a, compareKeys));
    EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(a), &ORVAARRAYCOMPAREPROC);
    EXPECT_TRUE(ORVAARRAYSETSORTORDER(a, TRUE)) << "no change needs no sort";
    // Switching the state off needs no sort and so works under the fault. It allows the failure of
    // switching it on to be tested next.
    ORVAARRAYSETSORTSTATE(a, FALSE);
    EXPECT_FALSE(ORVAARRAYSETSORTSTATE(a, TRUE));
    EXPECT_FALSE(ORVAARRAYGETSORTSTATE(a));
    EXPECT_FALSE(ORVAARRAYSORT(a));
    OmemTestClearFaults();
    // None of the failed calls may have moved, lost or added an element.
    EXPECT_EQ(dwordsOf(a), before);
    ORVAARRAYDESTROY(a);
}

TEST_F(Arrays, NullAndStaleHandlesGiveTheFailureValues) {
    HORVAARRAY stale = ORVAARRAYCREATE(4, FALSE);
    ORVAARRAYDESTROY(stale);
    int notABlock = 0;
    // An address on the stack that no array function handed out. It must be refused just like the
    // null and the destroyed handle.
    auto* foreign = reinterpret_cast<HORVAARRAY>(&notABlock);
    for (HORVAARRAY h : {HORVAARRAY{nullptr}, stale, foreign}) {
        const DWORD value = 1;
        EXPECT_EQ(ORVAARRAYDESTROY(h), nullptr);
        // Zero is a valid count, so a bad handle is reported with ORVA_NOINDEX instead. User data
        // has no such spare value, and its getter returns 0.
        EXPECT_EQ(ORVAARRAYGETCOUNT(h), ORVA_NOINDEX);
        EXPECT_EQ(ORVAARRAYGETELEMENTSIZE(h), ORVA_NOINDEX);
        EXPECT_EQ(ORVAARRAYFIND(h, &value), ORVA_NOINDEX);
        EXPECT_FALSE(ORVAARRAYADD(h, &value, 1));
        EXPECT_FALSE(ORVAARRAYSORT(h));
        EXPECT_FALSE(ORVAARRAYGETSHARE(h));
        EXPECT_FALSE(ORVAARRAYGETSORTORDER(h));
        EXPECT_FALSE(ORVAARRAYSETUSERDATA(h, 5));
        EXPECT_EQ(ORVAARRAYGETUSERDATA(h), 0u);
        EXPECT_EQ(ORVAARRAYGETCOMPAREPROC(h), nullptr);
        EXPECT_EQ(ORVAARRAYACCESS(h, 0), nullptr);
        EXPECT_EQ(ORVAARRAYCUT(h, 0, 1), nullptr);
    }
}

}  // namespace
