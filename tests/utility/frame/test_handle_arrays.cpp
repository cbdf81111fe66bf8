// Handle arrays: 32-bit indexes, element blocks beyond 64 KB, and where they differ from the core arrays.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>
#include <string>
#include <vector>

#include "session_test.h"

namespace {

// Checks arrays through their handles alone, with plain bytes, DWORDs or the two-byte Tagged as
// elements. The fixture notes the number of live memory blocks before a test and expects the same
// number after it, so each array a test creates, copies or cuts must be destroyed. Ordering tests
// use taggedArray to choose sorting and direction and tagsOf to turn the contents into a string.
class HandleArrays : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        blocksBefore_ = OmemTestLiveBlocks();
    }
    void TearDown() override {
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

  private:
    DWORD blocksBefore_ = 0;
};

// Two-byte elements ordered by their first byte only; the second tells equal elements apart.
struct Tagged {
    char key;
    char tag;
};
// The sign of the difference gives the order and zero means equal. The tag is ignored, so 'b1' and
// 'b2' are equals.
SHORT WINAPI byKey(HORVAHARRAY, LPCVOID element, LPCVOID key) {
    return static_cast<SHORT>(static_cast<const Tagged*>(element)->key -
                              static_cast<const Tagged*>(key)->key);
}

// Writes each element as key, tag and a space, so that a and 3 followed by a and 2 read "a3 a2 ".
std::string tagsOf(HORVAHARRAY a) {
    std::string tags;
    for (LONG i = 0; i < ORVAHARRAYGETCOUNT(a); ++i) {
        Tagged t{};
        EXPECT_TRUE(ORVAHARRAYGET(a, i, &t, 1));
        tags += std::string{t.key, t.tag, ' '};
    }
    return tags;
}

// Order and state are set while the array is empty, so elements added later are placed one by one
// by sorted insertion.
HORVAHARRAY taggedArray(bool sorted, bool ascending) {
    HORVAHARRAY a = ORVAHARRAYCREATE(sizeof(Tagged), FALSE);
    EXPECT_TRUE(ORVAHARRAYSETCOMPAREPROC(a, byKey));
    EXPECT_TRUE(ORVAHARRAYSETSORTORDER(a, ascending));
    EXPECT_TRUE(ORVAHARRAYSETSORTSTATE(a, sorted));
    return a;
}

TEST_F(HandleArrays, HundredThousandBytesWithAnElementAcrossSixtyFourKilobytes) {
    constexpr LONG kSize = 100;
    HORVAHARRAY a = ORVAHARRAYCREATE(kSize, FALSE);
    ASSERT_NE(a, nullptr);
    std::vector<BYTE> element(kSize);
    for (LONG i = 0; i < 1000; ++i) {
        // Neighbouring elements start 7 apart, modulo 256, so a read that is off by one element
        // shows up at once.
        for (LONG b = 0; b < kSize; ++b)
            element[b] = static_cast<BYTE>(i * 7 + b);
        ASSERT_TRUE(ORVAHARRAYADD(a, element.data(), 1)) << i;
    }
    EXPECT_EQ(ORVAHARRAYGETCOUNT(a), 1000);
    auto* first = static_cast<BYTE*>(ORVAHARRAYACCESS(a, 0));
    EXPECT_GE(GlobalSize(GlobalPtrHandle(first)), 100000u) << "the elements are one block";

    // Element 655 covers bytes 65500 to 65599.
    constexpr LONG kStraddling = 655;
    // 655 * 100 is 65500 and 656 * 100 is 65600, so byte 65536 falls inside this element. Other
    // sizes would make the test miss the boundary.
    ASSERT_LT(kStraddling * kSize, 65536);
    ASSERT_GT((kStraddling + 1) * kSize, 65536);
    std::vector<BYTE> back(kSize);
    ASSERT_TRUE(ORVAHARRAYGET(a, kStraddling, back.data(), 1));
    for (LONG b = 0; b < kSize; ++b)
        EXPECT_EQ(back[b], static_cast<BYTE>(kStraddling * 7 + b)) << b;

    std::vector<BYTE> marked(kSize, 0xA5);
    ASSERT_TRUE(ORVAHARRAYSET(a, kStraddling, marked.data(), 1));
    ASSERT_TRUE(ORVAHARRAYGET(a, kStraddling, back.data(), 1));
    EXPECT_EQ(back, marked);
    ASSERT_TRUE(ORVAHARRAYGET(a, 999, back.data(), 1));
    // 999 * 7 is 6993, which leaves 81 in a byte.
    EXPECT_EQ(back[0], static_cast<BYTE>(999 * 7));
    // No compare procedure is set here. The search can only hit element 655, because the bytes of
    // the others rise by one and are never all 0xA5.
    EXPECT_EQ(ORVAHARRAYFIND(a, marked.data()), kStraddling);
    ORVAHARRAYDESTROY(a);
}

TEST_F(HandleArrays, RefusalsAndTheirResults) {
    EXPECT_EQ(ORVAHARRAYCREATE(0, FALSE), nullptr);
    EXPECT_EQ(ORVAHARRAYCREATE(-4, FALSE), nullptr);
    // The largest LONG serves as the answer for a missing index or count, so it can never be a
    // real one.
    const LONG none = 0x7FFFFFFF;
    EXPECT_EQ(ORVAHARRAYGETCOUNT(nullptr), none);
    EXPECT_EQ(ORVAHARRAYGETELEMENTSIZE(nullptr), none);
    EXPECT_EQ(ORVAHARRAYFIND(nullptr, "x"), none);

    HORVAHARRAY a = ORVAHARRAYCREATE(4, TRUE);
    EXPECT_TRUE(ORVAHARRAYGETSHARE(a));
    EXPECT_EQ(ORVAHARRAYGETELEMENTSIZE(a), 4);
    const DWORD value = 7;
    EXPECT_EQ(ORVAHARRAYFIND(a, &value), none) << "find on an empty array";
    EXPECT_FALSE(ORVAHARRAYSET(a, -1, &value, 1));
    EXPECT_FALSE(ORVAHARRAYADD(a, &value, -1));
    // 0x7FFFFFFE plus one element ends at 0x7FFFFFFF, just past what is allowed.
    EXPECT_FALSE(ORVAHARRAYINSERT(a, 0x7FFFFFFE, &value, 1)) << "the range must end below 0x7FFFFFFF";
    EXPECT_FALSE(ORVAHARRAYSETCOUNT(a, -1));
    EXPECT_EQ(ORVAHARRAYACCESS(a, -1), nullptr);
    // None of the refused calls above may leave elements behind.
    EXPECT_EQ(ORVAHARRAYGETCOUNT(a), 0);
    EXPECT_TRUE(ORVAHARRAYADD(a, &value, 1));
    DWORD out = 0;
    // A range that runs past the end is refused as a whole; the one element that exists is not
    // delivered alone.
    EXPECT_FALSE(ORVAHARRAYGET(a, 0, &out, 2));
    EXPECT_FALSE(ORVAHARRAYGET(a, -1, &out, 1));
    EXPECT_TRUE(ORVAHARRAYGET(a, 0, &out, 1));
    EXPECT_EQ(out, value);
    // A core array is no handle array.
    HORVAARRAY core = ORVAARRAYCREATE(4, FALSE);
    // Both kinds are passed as handles, and the wrong kind gets the same answer as a null one.
    EXPECT_EQ(ORVAHARRAYGETCOUNT(reinterpret_cast<HORVAHARRAY>(core)), none);
    ORVAARRAYDESTROY(core);
    ORVAHARRAYDESTROY(a);
}

TEST_F(HandleArrays, SortedInsertionGoesInFrontOfEqualsInBothOrders) {
    struct Case {
        bool ascending;
        const char* result;
    };
    // Ascending: a1, then b1 behind it, a2 in front of a1 and a3 in front of a2. Descending puts
    // b1 first, but the equals still stand newest first.
    const Case cases[] = {{true, "a3 a2 a1 b1 "}, {false, "b1 a3 a2 a1 "}};
    for (const Case& c : cases) {
        HORVAHARRAY a = taggedArray(true, c.ascending);
        const Tagged added[] = {{'a', '1'}, {'b', '1'}, {'a', '2'}, {'a', '3'}};
        ASSERT_TRUE(ORVAHARRAYADD(a, added, 4));
        EXPECT_EQ(tagsOf(a), c.result) << c.ascending;
        const Tagged key{'a', '?'};
        const LONG found = ORVAHARRAYFIND(a, &key);
        Tagged t{};
        ORVAHARRAYGET(a, found, &t, 1);
        EXPECT_EQ(t.tag, '3') << "find reports the first of the equals";
        ORVAHARRAYDESTROY(a);
    }
}

TEST_F(HandleArrays, UnsortedFindScansUpwardsWhateverTheOrder) {
    for (bool ascending : {true, false}) {
        HORVAHARRAY a = taggedArray(false, ascending);
        const Tagged items[] = {{'x', '1'}, {'a', '1'}, {'x', '2'}};
        ASSERT_TRUE(ORVAHARRAYADD(a, items, 3));
        const Tagged key{'x', '?'};
        // Equals stand at 0 and 2; a scan from the top would report 2.
        EXPECT_EQ(ORVAHARRAYFIND(a, &key), 0) << ascending;
        ORVAHARRAYDESTROY(a);
    }
}

TEST_F(HandleArrays, AddUnique) {
    struct Case {
        bool sorted;
        BOOL unique;
        BOOL inserted;
        LONG index;
        const char* result;
    };
    // Each starts from c1 a1 b1 (sorted: a1 b1 c1) and adds b2.
    const Case cases[] = {
        {true, TRUE, FALSE, 1, "a1 b1 c1 "},
        {true, FALSE, TRUE, 1, "a1 b2 b1 c1 "},
        {false, TRUE, FALSE, 2, "c1 a1 b1 "},
        {false, FALSE, TRUE, 2, "c1 a1 b2 b1 "},
    };
    for (const Case& c : cases) {
        HORVAHARRAY a = taggedArray(c.sorted, true);
        const Tagged items[] = {{'c', '1'}, {'a', '1'}, {'b', '1'}};
        ASSERT_TRUE(ORVAHARRAYADD(a, items, 3));
        const Tagged b2{'b', '2'};
        // No call should yield -5, so an index left unwritten is noticed.
        LONG index = -5;
        EXPECT_EQ(ORVAHARRAYADDUNIQUE(a, &b2, c.unique, &index), c.inserted);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(tagsOf(a), c.result);

        // An element with no equal goes where a find would place it.
        const Tagged d{'d', '1'};
        EXPECT_TRUE(ORVAHARRAYADDUNIQUE(a, &d, TRUE, &index));
        // The last place is right in both modes: d sorts behind the other keys, and an unsorted
        // array appends.
        EXPECT_EQ(index, ORVAHARRAYGETCOUNT(a) - 1);
        EXPECT_FALSE(ORVAHARRAYADDUNIQUE(a, nullptr, TRUE, &index));
        EXPECT_EQ(index, 0x7FFFFFFF);
        // The index pointer may be null, and without unique a second d is accepted.
        EXPECT_TRUE(ORVAHARRAYADDUNIQUE(a, &d, FALSE, nullptr));
        ORVAHARRAYDESTROY(a);
    }
}

TEST_F(HandleArrays, TransfersCopiesAndCounts) {
    HORVAHARRAY a = ORVAHARRAYCREATE(1, FALSE);
    ASSERT_TRUE(ORVAHARRAYADD(a, "abcdef", 6));
    HORVAHARRAY cut = ORVAHARRAYCUT(a, 1, 2);
    ASSERT_NE(cut, nullptr);
    auto text = [](HORVAHARRAY x) {
        std::string s(static_cast<size_t>(ORVAHARRAYGETCOUNT(x)), '\0');
        // An empty array is not asked for zero elements.
        if (!s.empty()) {
            EXPECT_TRUE(ORVAHARRAYGET(x, 0, s.data(), static_cast<LONG>(s.size())));
        }
        return s;
    };
    EXPECT_EQ(text(cut), "bc");
    EXPECT_EQ(text(a), "adef");
    // The huge count means up to the end of the source, and the final TRUE moves the elements
    // instead of copying them, which empties the source.
    EXPECT_TRUE(ORVAHARRAYINSERTARRAY(a, 1, cut, 0, 0x7FFFFFFF, TRUE));
    EXPECT_EQ(text(a), "abcdef");
    EXPECT_EQ(ORVAHARRAYGETCOUNT(cut), 0);
    // The source is also the target here, so its elements must be read correctly even if growth
    // moves the block.
    EXPECT_TRUE(ORVAHARRAYADDARRAY(a, a, 0, 2, FALSE)) << "an array added to itself";
    EXPECT_EQ(text(a), "abcdefab");
    // Elements 6 and 7, "ab", overwrite 0 and 1 and are then removed from the end, which restores
    // "abcdef".
    EXPECT_TRUE(ORVAHARRAYSETARRAY(a, 0, a, 6, 2, TRUE));
    EXPECT_EQ(text(a), "abcdef");
    EXPECT_TRUE(ORVAHARRAYDELETE(a, 4, 0x7FFFFFFF));
    EXPECT_EQ(text(a), "abcd");
    EXPECT_TRUE(ORVAHARRAYSETCOUNT(a, 6));
    EXPECT_EQ(text(a), std::string("abcd\0\0", 6));
    // Access beyond the end extends the array: index 9 raises the count from 6 to 10, with zeros
    // in the new places.
    auto* p = static_cast<char*>(ORVAHARRAYACCESS(a, 9));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, '\0');
    EXPECT_EQ(ORVAHARRAYGETCOUNT(a), 10);
    // Switching sorting on sorts what is already there, so the six zeros move to the front.
    // Reversing the order below sorts again.
    EXPECT_TRUE(ORVAHARRAYSETSORTSTATE(a, TRUE));
    EXPECT_EQ(text(a), std::string("\0\0\0\0\0\0abcd", 10));
    EXPECT_TRUE(ORVAHARRAYSETSORTORDER(a, FALSE));
    EXPECT_EQ(text(a), std::string("dcba\0\0\0\0\0\0", 10));
    HORVAHARRAY copy = ORVAHARRAYCOPY(a, 1, 2);
    EXPECT_EQ(text(copy), "cb");
    // A copy takes over the sort state and the direction of its source.
    EXPECT_TRUE(ORVAHARRAYGETSORTSTATE(copy));
    EXPECT_FALSE(ORVAHARRAYGETSORTORDER(copy));
    ORVAHARRAYDESTROY(copy);
    ORVAHARRAYDESTROY(cut);
    ORVAHARRAYDESTROY(a);
}

TEST_F(HandleArrays, AFailedGrowthKeepsTheElements) {
    HORVAHARRAY a = ORVAHARRAYCREATE(1024, FALSE);
    std::vector<BYTE> element(1024, 0x5A);
    ASSERT_TRUE(ORVAHARRAYADD(a, element.data(), 1));
    // Leaves 64 KB, while the 200 elements added next need 200 KB.
    ASSERT_TRUE(leaveGlobalMemoryFree(64 * 1024));
    std::vector<BYTE> many(1024 * 200, 0x11);
    EXPECT_FALSE(ORVAHARRAYADD(a, many.data(), 200));
    // The failed call adds nothing at all, and the old block stays in place with its contents.
    EXPECT_EQ(ORVAHARRAYGETCOUNT(a), 1);
    std::vector<BYTE> back(1024);
    ASSERT_TRUE(ORVAHARRAYGET(a, 0, back.data(), 1));
    EXPECT_EQ(back, element);
    ORVAHARRAYDESTROY(a);
}

}  // namespace
