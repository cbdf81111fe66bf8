// Handle buffer lists and string lists: owned buffers on a handle array of pointers.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>

#include <string>
#include <vector>

#include "session_test.h"

namespace {

// Exercises lists whose elements are buffers of their own and checks results, element order and
// memory ownership. Each test builds its lists, changes them through the list calls and destroys
// them before it ends. The fixture takes a count of live memory blocks ahead of the test body and
// compares it afterwards, so a buffer that an operation drops without freeing fails the test even
// when the results look right.
class HandleLists : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        // Taken after the session has started, so the blocks of the session itself belong to the
        // baseline.
        blocksBefore_ = OmemTestLiveBlocks();
    }
    void TearDown() override {
        OmemTestClearFaults();
        // Compared before the session stops, so that blocks released by its shutdown cannot hide a
        // leak of the test body.
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

  private:
    DWORD blocksBefore_ = 0;
};

// The list must be a valid one: for a null handle the count is 0x7FFFFFFF, and the loop would run
// that many times. Strings have to fit 64 bytes with their terminator.
std::vector<std::string> stringsOf(HORVAHSTRINGLIST list) {
    std::vector<std::string> strings;
    for (LONG i = 0; i < ORVAHSTRINGLISTGETCOUNT(list); ++i) {
        char text[64] = {};
        EXPECT_TRUE(ORVAHSTRINGLISTGET(list, i, text, sizeof text));
        strings.emplace_back(text);
    }
    return strings;
}

HORVAHSTRINGLIST listOf(std::initializer_list<const char*> strings, bool sorted = false) {
    HORVAHSTRINGLIST list = ORVAHSTRINGLISTCREATE(FALSE);
    // The sort state is set before the adds, so each string goes to its sorted place: {"c", "a"}
    // gives a, c. The caller owns the list and must destroy it.
    EXPECT_TRUE(ORVAHSTRINGLISTSETSORTSTATE(list, sorted));
    for (const char* s : strings)
        EXPECT_TRUE(ORVAHSTRINGLISTADD(list, s));
    return list;
}

// Getters of an index or a count report failure as 0x7FFFFFFF and getters of a size as 0x7FFF,
// while the changing calls return FALSE. A valid empty list has count 0, which keeps it apart from
// a bad handle.
TEST_F(HandleLists, FailureResultsOfTheGetters) {
    HORVAHSTRINGLIST empty = ORVAHSTRINGLISTCREATE(FALSE);
    const LONG none = 0x7FFFFFFF;
    EXPECT_EQ(ORVAHSTRINGLISTFIND(empty, "x"), none) << "find on an empty list";
    EXPECT_EQ(ORVAHBUFFERLISTFIND(nullptr, "x"), none);
    EXPECT_EQ(ORVAHSTRINGLISTGETCOUNT(nullptr), none);
    EXPECT_EQ(ORVAHBUFFERLISTGETSIZE(empty, 0), 0x7FFF);
    EXPECT_EQ(ORVAHBUFFERLISTGETMINSIZE(nullptr), 0x7FFF);
    EXPECT_EQ(ORVAHSTRINGLISTGETLENGTH(empty, -1), 0x7FFF);
    EXPECT_EQ(ORVAHSTRINGLISTGETCOUNT(empty), 0);
    EXPECT_FALSE(ORVAHSTRINGLISTSET(empty, -1, "x"));
    EXPECT_FALSE(ORVAHSTRINGLISTADD(empty, nullptr));
    // A handle array of another element size is no list.
    HORVAHARRAY bytes = ORVAHARRAYCREATE(1, FALSE);
    // The array is empty, so an answer of 0 would mean that it had been taken for a list.
    EXPECT_EQ(ORVAHBUFFERLISTGETCOUNT(bytes), none);
    ORVAHARRAYDESTROY(bytes);
    ORVAHSTRINGLISTDESTROY(empty);
}

TEST_F(HandleLists, AddUniqueOnASortedStringList) {
    HORVAHSTRINGLIST list = listOf({"c", "a"}, true);
    LONG index = -1;
    // The list holds a, c, so b lands at index 1 and moves c to 2.
    EXPECT_TRUE(ORVAHSTRINGLISTADDUNIQUE(list, "b", TRUE, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(ORVAHSTRINGLISTADDUNIQUE(list, "b", TRUE, &index)) << "the second b is refused";
    EXPECT_EQ(index, 1) << "with the index of the first";
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"a", "b", "c"}));
    // Without the unique demand the second b goes in at the place where the first was found, which
    // gives a, b, b, c.
    EXPECT_TRUE(ORVAHSTRINGLISTADDUNIQUE(list, "b", FALSE, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ORVAHSTRINGLISTGETCOUNT(list), 4);
    EXPECT_FALSE(ORVAHSTRINGLISTADDUNIQUE(list, nullptr, FALSE, &index));
    // A refused null string overwrites the index too, so the 1 of the previous call does not
    // survive.
    EXPECT_EQ(index, 0x7FFFFFFF);

    // Case-insensitive order: "B" is the existing "b".
    EXPECT_TRUE(ORVAHSTRINGLISTSETCOMPAREPROC(list, ORVAHSTRINGLISTCOMPAREIPROC));
    // Both b entries match now, and the index is that of the first.
    EXPECT_FALSE(ORVAHSTRINGLISTADDUNIQUE(list, "B", TRUE, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(ORVAHSTRINGLISTFIND(list, "C"), 3);
    ORVAHSTRINGLISTDESTROY(list);
}

TEST_F(HandleLists, BufferAddUniqueOnAnUnsortedList) {
    HORVAHBUFFERLIST list = ORVAHBUFFERLISTCREATE(TRUE);
    EXPECT_TRUE(ORVAHBUFFERLISTGETSHARE(list));
    // The default buffer order makes every buffer equal: the first is found, the new one goes before it.
    LONG index = -1;
    EXPECT_TRUE(ORVAHBUFFERLISTADDUNIQUE(list, "one", 3, TRUE, &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(ORVAHBUFFERLISTADDUNIQUE(list, "two", 3, TRUE, &index));
    EXPECT_EQ(index, 0);
    // "two" takes index 0 and pushes "one" to index 1.
    EXPECT_TRUE(ORVAHBUFFERLISTADDUNIQUE(list, "two", 3, FALSE, &index));
    EXPECT_EQ(index, 0);
    char buffer[4] = {};
    ASSERT_TRUE(ORVAHBUFFERLISTGET(list, 0, buffer, 3));
    EXPECT_STREQ(buffer, "two");
    EXPECT_EQ(ORVAHBUFFERLISTGETSIZE(list, 1), 3);
    // Access returns the address of the slot, so it is dereferenced once to reach the buffer whose
    // sharing is tested.
    EXPECT_TRUE(OmemTestIsShared(*ORVAHBUFFERLISTACCESS(list, 0)));
    ORVAHBUFFERLISTDESTROY(list);
}

TEST_F(HandleLists, SizesAccessAndCounts) {
    HORVAHBUFFERLIST list = ORVAHBUFFERLISTCREATE(FALSE);
    EXPECT_TRUE(ORVAHBUFFERLISTSETMINSIZE(list, 16));
    EXPECT_EQ(ORVAHBUFFERLISTGETMINSIZE(list), 16);
    ASSERT_TRUE(ORVAHBUFFERLISTADD(list, "abc", 3));
    // The 3 bytes of "abc" are raised to the minimum size of 16.
    EXPECT_EQ(ORVAHBUFFERLISTGETSIZE(list, 0), 16);
    LPVOID* slot = ORVAHBUFFERLISTACCESS(list, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ORVAHBUFFERLISTGETCOUNT(list), 4) << "access grows the list with new buffers";
    EXPECT_TRUE(ORVAHBUFFERLISTSETSIZE(list, 0, 40));
    EXPECT_EQ(ORVAHBUFFERLISTGETSIZE(list, 0), 40);
    char text[4] = {};
    ASSERT_TRUE(ORVAHBUFFERLISTGET(list, 0, text, 3));
    EXPECT_STREQ(text, "abc") << "resizing keeps the content";
    // Cutting the count from 4 to 1 has to free three buffers; the block count in TearDown would
    // show them otherwise.
    EXPECT_TRUE(ORVAHBUFFERLISTSETCOUNT(list, 1));
    EXPECT_EQ(ORVAHBUFFERLISTGETCOUNT(list), 1);
    ORVAHBUFFERLISTDESTROY(list);
}

TEST_F(HandleLists, StringTransfersOwnTheirBuffers) {
    HORVAHSTRINGLIST a = listOf({"a1", "a2", "a3"});
    HORVAHSTRINGLIST b = listOf({"b1", "b2"});
    // The count 0x7FFFFFFF stands for everything from index 1 on.
    HORVAHSTRINGLIST copy = ORVAHSTRINGLISTCOPY(a, 1, 0x7FFFFFFF);
    EXPECT_EQ(stringsOf(copy), (std::vector<std::string>{"a2", "a3"}));
    EXPECT_NE(*ORVAHSTRINGLISTACCESS(copy, 0), *ORVAHSTRINGLISTACCESS(a, 1)) << "a copy has its own buffers";

    // TRUE takes the strings out of the source: b1 moves into a, and b keeps b2. The later calls
    // pass FALSE and leave their source whole.
    EXPECT_TRUE(ORVAHSTRINGLISTINSERTLIST(a, 1, b, 0, 1, TRUE));
    EXPECT_EQ(stringsOf(a), (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_EQ(stringsOf(b), (std::vector<std::string>{"b2"}));
    EXPECT_TRUE(ORVAHSTRINGLISTSETLIST(a, 0, copy, 0, 2, FALSE));
    EXPECT_EQ(stringsOf(a), (std::vector<std::string>{"a2", "a3", "a2", "a3"}));
    EXPECT_TRUE(ORVAHSTRINGLISTADDLIST(a, b, 0, 1, FALSE));
    EXPECT_EQ(stringsOf(a).back(), "b2");
    // The list has five strings, so setting index 6 also fills index 5 with an empty one.
    EXPECT_TRUE(ORVAHSTRINGLISTSET(a, 6, "far"));
    EXPECT_EQ(stringsOf(a), (std::vector<std::string>{"a2", "a3", "a2", "a3", "b2", "", "far"}));
    // Cut removes the strings from a and hands them over in a new list, which needs its own
    // destroy.
    HORVAHSTRINGLIST cut = ORVAHSTRINGLISTCUT(a, 4, 0x7FFFFFFF);
    EXPECT_EQ(stringsOf(cut), (std::vector<std::string>{"b2", "", "far"}));
    EXPECT_TRUE(ORVAHSTRINGLISTDELETE(a, 0, 2));
    EXPECT_EQ(stringsOf(a), (std::vector<std::string>{"a2", "a3"}));
    EXPECT_TRUE(ORVAHSTRINGLISTINSERT(a, 0, "first"));
    EXPECT_EQ(ORVAHSTRINGLISTGETLENGTH(a, 0), 5);
    EXPECT_TRUE(ORVAHSTRINGLISTSETSORTORDER(a, FALSE));
    EXPECT_TRUE(ORVAHSTRINGLISTSETSORTSTATE(a, TRUE));
    EXPECT_EQ(stringsOf(a), (std::vector<std::string>{"first", "a3", "a2"}));
    for (HORVAHSTRINGLIST l : {a, b, copy, cut})
        ORVAHSTRINGLISTDESTROY(l);
}

// The n-th memory request fails in pass n. A refused add must leave x, y in place; once n is
// beyond what the add needs it succeeds, and the new string is deleted so that the next pass
// starts from the same list.
TEST_F(HandleLists, FailedAddsLeaveTheListAsItWas) {
    HORVAHSTRINGLIST list = listOf({"x", "y"}, true);
    for (DWORD n = 1; n < 6; ++n) {
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        LONG index = 0;
        const BOOL added = ORVAHSTRINGLISTADDUNIQUE(list, "w", FALSE, &index);
        // Cleared before the checks, so that a pending fault cannot strike the calls that inspect
        // or restore the list.
        OmemTestClearFaults();
        if (!added) {
            EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"x", "y"})) << n;
        } else {
            EXPECT_TRUE(ORVAHSTRINGLISTDELETE(list, index, 1));
        }
    }
    ORVAHSTRINGLISTDESTROY(list);
}

}  // namespace
