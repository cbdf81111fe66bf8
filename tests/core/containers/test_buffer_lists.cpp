/*
 * Exercises buffer lists, which are arrays of pointers to separately allocated byte buffers that
 * the list owns. A test typically builds a small list with makeList, runs an operation on it and
 * compares the bytes read back through contentsOf with literal strings. Where ownership matters,
 * the tests also compare buffer addresses and the number of live memory blocks, since equal bytes
 * alone would not tell a moved buffer from a duplicate. Failure tests arm a fault for one numbered
 * memory request and clear it before they inspect the result. Lists are destroyed explicitly by
 * the test that made them.
 */
#include "containers_fixture.h"

namespace {

using BufferLists = Containers;

// The index must be below the count, because ORVABUFFERLISTGETSIZE answers ORVA_NOINDEX otherwise
// and that would be taken as a length here. The string gets its length from the buffer, so zero
// bytes inside or at the end stay visible to the comparisons.
std::string contentOf(HORVABUFFERLIST list, WORD index) {
    const WORD size = ORVABUFFERLISTGETSIZE(list, index);
    std::string bytes(size, '\0');
    ORVABUFFERLISTGET(list, index, bytes.data(), size);
    return bytes;
}

std::vector<std::string> contentsOf(HORVABUFFERLIST list) {
    std::vector<std::string> all;
    for (WORD i = 0; i < ORVABUFFERLISTGETCOUNT(list); ++i)
        all.push_back(contentOf(list, i));
    return all;
}

// The list is created with FALSE and without a minimum size, so each buffer is exactly as long as
// its string and "" gives an empty buffer. The caller owns the list.
HORVABUFFERLIST makeList(const std::vector<std::string>& contents) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(FALSE);
    for (const std::string& c : contents)
        ORVABUFFERLISTADD(list, c.data(), static_cast<WORD>(c.size()));
    return list;
}

// The first byte of a list buffer or of a caller's key, -1 for an empty buffer.
int firstByte(const BYTE* p) {
    // OMEMISBLOCK has to come first: a key may be an ordinary string that is no memory block, and
    // its size must not be asked for. The -1 puts an empty buffer before one that starts with a
    // zero byte.
    return OMEMISBLOCK(p) && OMEMSIZE(p) == 0 ? -1 : p[0];
}

// Buffers ordered by their first byte (an empty buffer sorts first).
SHORT WINAPI compareFirstBytes(HORVABUFFERLIST, LPCVOID element, LPCVOID key) {
    // Both arguments are addresses of a pointer to the bytes, hence the double indirection, for
    // the key as well as for the element. The difference lies between -256 and 256, so the cast to
    // SHORT loses nothing.
    return static_cast<SHORT>(firstByte(*static_cast<const BYTE* const*>(element)) -
                              firstByte(*static_cast<const BYTE* const*>(key)));
}

TEST_F(BufferLists, BuffersTakeTheMinimumSizeZeroFilled) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(TRUE);
    EXPECT_EQ(ORVABUFFERLISTGETMINSIZE(list), 0);
    // The minimum is set before anything is added: "abcd" then takes 16 bytes, its 4 characters
    // followed by 12 zeros.
    EXPECT_TRUE(ORVABUFFERLISTSETMINSIZE(list, 16));
    EXPECT_EQ(ORVABUFFERLISTGETMINSIZE(list), 16);
    ASSERT_TRUE(ORVABUFFERLISTADD(list, "abcd", 4));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 0), 16);
    EXPECT_EQ(contentOf(list, 0), std::string("abcd") + std::string(12, '\0'));
    ASSERT_TRUE(ORVABUFFERLISTADD(list, "0123456789abcdefXYZ", 19));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 1), 19) << "longer content is not cut";
    EXPECT_TRUE(OmemTestIsShared(*ORVABUFFERLISTACCESS(list, 0)));
    // To the array functions the list is an array of pointers, so the element size is that of a
    // pointer whatever length the buffers have.
    EXPECT_EQ(ORVAARRAYGETELEMENTSIZE(list), sizeof(LPVOID));
    // With two buffers the valid indexes are 0 and 1, so index 2 has no size. A null list gives
    // the same answer in the next check.
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 2), ORVA_NOINDEX);
    EXPECT_EQ(ORVABUFFERLISTGETMINSIZE(nullptr), ORVA_NOINDEX);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, GetCopiesAtMostTheBufferAndTheGivenSize) {
    HORVABUFFERLIST list = makeList({"abcdef"});
    // Seven dashes and a terminator fill the 8 bytes, so each byte that a copy leaves alone can be
    // recognised.
    char out[8] = "-------";
    EXPECT_TRUE(ORVABUFFERLISTGET(list, 0, out, 3));
    EXPECT_STREQ(out, "abc----");
    // The caller offers 8 bytes but the buffer holds 6, so 6 are copied and the seventh byte is
    // still a dash. Nothing is appended to terminate the text.
    EXPECT_TRUE(ORVABUFFERLISTGET(list, 0, out, 8));
    EXPECT_EQ(std::string(out, 7), "abcdef-");
    EXPECT_FALSE(ORVABUFFERLISTGET(list, 1, out, 8));
    EXPECT_FALSE(ORVABUFFERLISTGET(list, 0, nullptr, 8));
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, OwnershipAcrossDestroyCutAndCopy) {
    // Taken before the first list exists, so that the last check can demand that every block made
    // in between has been freed.
    const DWORD before = OmemTestLiveBlocks();
    HORVABUFFERLIST list = makeList({"a", "b", "c", "d"});
    EXPECT_EQ(OmemTestLiveBlocks(), before + 2 + 4) << "header, data block and one block per buffer";
    HORVABUFFERLIST cut = ORVABUFFERLISTCUT(list, 1, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(contentsOf(cut), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"a", "d"}));
    // The cut adds one header and one data block for the new list, which makes 4, while the 4
    // buffers are merely divided between the two lists.
    EXPECT_EQ(OmemTestLiveBlocks(), before + 4 + 4) << "the cut took the buffers over without copies";
    HORVABUFFERLIST copy = ORVABUFFERLISTCOPY(list, 0, ORVA_TOEND);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(*ORVABUFFERLISTACCESS(copy, 0), *ORVABUFFERLISTACCESS(list, 0)) << "copies own duplicates";
    EXPECT_EQ(contentsOf(copy), contentsOf(list));
    EXPECT_EQ(ORVABUFFERLISTDESTROY(list), nullptr);
    EXPECT_EQ(ORVABUFFERLISTDESTROY(cut), nullptr);
    // The copy is read after its source is gone, which works only because it holds its own
    // duplicates.
    EXPECT_EQ(contentsOf(copy), (std::vector<std::string>{"a", "d"}));
    ORVABUFFERLISTDESTROY(copy);
    EXPECT_EQ(OmemTestLiveBlocks(), before);
}

TEST_F(BufferLists, CopyWhoseThirdDuplicateFailsLeavesTheSourceUntouched) {
    HORVABUFFERLIST list = makeList({"one", "two", "three", "four"});
    // The addresses are kept so that the end of the test can tell untouched buffers from ones
    // replaced by equal content.
    std::vector<LPVOID> buffers;
    for (WORD i = 0; i < 4; ++i)
        buffers.push_back(*ORVABUFFERLISTACCESS(list, i));
    // A successful copy of the range shows how many requests come before the duplicates.
    OmemTestFailNth(0, FALSE, OMEM_FAULT_ALL);
    HORVABUFFERLIST probe = ORVABUFFERLISTCOPY(list, 0, 4);
    const DWORD requests = OmemTestRequestCount();
    ORVABUFFERLISTDESTROY(probe);
    // Counted after the probe is destroyed, so the number covers the state with the source list
    // alone.
    const DWORD blocks = OmemTestLiveBlocks();

    // The last 4 requests are the duplicates, so this picks the third of them. If the probe made 6
    // requests, for instance, 6 - 4 + 3 arms request 5, with two duplicates already made.
    OmemTestFailNth(requests - 4 + 3, FALSE, OMEM_FAULT_ALL);
    EXPECT_EQ(ORVABUFFERLISTCOPY(list, 0, 4), nullptr);
    OmemTestClearFaults();
    EXPECT_EQ(OmemTestLiveBlocks(), blocks) << "the two duplicates made are freed again";
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"one", "two", "three", "four"}));
    for (WORD i = 0; i < 4; ++i)
        EXPECT_EQ(*ORVABUFFERLISTACCESS(list, i), buffers[i]);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, DefaultOrderMakesEveryBufferEqual) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(FALSE);
    const char key[] = "anything";
    EXPECT_EQ(ORVABUFFERLISTFIND(list, key), ORVA_NOINDEX) << "only an empty list finds nothing";
    for (const char* s : {"x", "y", "z"})
        ORVABUFFERLISTADD(list, s, 1);
    struct Case {
        BOOL sorted;
        BOOL ascending;
        WORD found;
    };
    // Since all elements compare equal to the key, the result shows which end of a run of equals
    // is reported: the first, index 0, in ascending order and the last, index 2, in descending
    // order, whether or not the list is sorted.
    for (const Case& c :
         {Case{FALSE, TRUE, 0}, Case{FALSE, FALSE, 2}, Case{TRUE, TRUE, 0}, Case{TRUE, FALSE, 2}}) {
        // Sorting is switched off before the direction changes and set afterwards, so each case
        // starts from an unsorted list and does not depend on the case before it.
        ORVABUFFERLISTSETSORTSTATE(list, FALSE);
        ORVABUFFERLISTSETSORTORDER(list, c.ascending);
        ORVABUFFERLISTSETSORTSTATE(list, c.sorted);
        EXPECT_EQ(ORVABUFFERLISTFIND(list, key), c.found) << c.sorted << c.ascending;
    }
    EXPECT_EQ(ORVABUFFERLISTCOMPAREPROC(list, nullptr, nullptr), 0);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, SetBeyondTheCountCreatesMinimumSizeBuffers) {
    HORVABUFFERLIST list = makeList({"a", "b"});
    ORVABUFFERLISTSETMINSIZE(list, 3);
    // The count is 2, so indexes 2, 3 and 4 are filled with buffers of 3 zero bytes before "data"
    // lands at index 5.
    ASSERT_TRUE(ORVABUFFERLISTSET(list, 5, "data", 4));
    EXPECT_EQ(contentsOf(list),
              (std::vector<std::string>{"a", "b", std::string(3, '\0'), std::string(3, '\0'),
                                        std::string(3, '\0'), "data"}));
    EXPECT_FALSE(ORVABUFFERLISTSET(list, 0, nullptr, 1));
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, SetResizesInPlaceUnsortedAndReinsertsSorted) {
    HORVABUFFERLIST list = makeList({"hello"});
    ASSERT_TRUE(ORVABUFFERLISTSET(list, 0, "HI", 2));
    EXPECT_EQ(contentOf(list, 0), "HI") << "the buffer takes the new length";
    ORVABUFFERLISTSETMINSIZE(list, 4);
    ASSERT_TRUE(ORVABUFFERLISTSET(list, 0, "x", 1));
    EXPECT_EQ(contentOf(list, 0), std::string("xI\0\0", 4)) << "bytes beyond the new content stay";
    ASSERT_TRUE(ORVABUFFERLISTSET(list, 1, "next", 4)) << "at the count: add";
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(list), 2);
    ORVABUFFERLISTDESTROY(list);

    HORVABUFFERLIST sorted = makeList({"b", "d", "f"});
    // The comparison is installed before sorting is turned on, so that the sort already uses it.
    // The default one treats all buffers as equal and would leave nothing to order.
    ORVABUFFERLISTSETCOMPAREPROC(sorted, compareFirstBytes);
    ORVABUFFERLISTSETSORTSTATE(sorted, TRUE);
    // In a sorted list the index only selects the buffer to replace: "b" goes away and "e" takes
    // its place between "d" and "f". The insert at 0 that follows likewise ends up last, because
    // "z" sorts there.
    ASSERT_TRUE(ORVABUFFERLISTSET(sorted, 0, "e", 1));
    EXPECT_EQ(contentsOf(sorted), (std::vector<std::string>{"d", "e", "f"}));
    ASSERT_TRUE(ORVABUFFERLISTINSERT(sorted, 0, "z", 1));
    ASSERT_TRUE(ORVABUFFERLISTADD(sorted, "a", 1));
    EXPECT_EQ(contentsOf(sorted), (std::vector<std::string>{"a", "d", "e", "f", "z"}));
    const char* key = "e";
    EXPECT_EQ(ORVABUFFERLISTFIND(sorted, key), 2);
    ORVABUFFERLISTDESTROY(sorted);
}

TEST_F(BufferLists, InsertDeleteAndSetCount) {
    HORVABUFFERLIST list = makeList({"a", "c"});
    ASSERT_TRUE(ORVABUFFERLISTINSERT(list, 1, "b", 1));
    // The count is 3 at this point, so index 3 is padded with an empty buffer and "e" becomes
    // element 4.
    ASSERT_TRUE(ORVABUFFERLISTINSERT(list, 4, "e", 1));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"a", "b", "c", "", "e"}));
    EXPECT_TRUE(ORVABUFFERLISTDELETE(list, 1, 2));
    // Deleting a range that starts beyond the count succeeds and changes nothing.
    EXPECT_TRUE(ORVABUFFERLISTDELETE(list, 9, 1));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"a", "", "e"}));
    ORVABUFFERLISTSETMINSIZE(list, 2);
    // The new minimum applies to the two buffers added here. The existing "a" and "" keep their
    // lengths.
    ASSERT_TRUE(ORVABUFFERLISTSETCOUNT(list, 5));
    EXPECT_EQ(contentsOf(list),
              (std::vector<std::string>{"a", "", "e", std::string(2, '\0'), std::string(2, '\0')}));
    ASSERT_TRUE(ORVABUFFERLISTSETCOUNT(list, 1));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"a"}));
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, SetCountThatFailsHalfWayRemovesTheNewBuffers) {
    HORVABUFFERLIST list = makeList({"a", "b"});
    const WORD capacity = capacityOf(list);
    const DWORD blocks = OmemTestLiveBlocks();
    // The array growth is the first request, then one per buffer: fail the third buffer.
    OmemTestFailNth(4, FALSE, OMEM_FAULT_ALL);
    EXPECT_FALSE(ORVABUFFERLISTSETCOUNT(list, 40));
    OmemTestClearFaults();
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"a", "b"}));
    // The array has already grown when the third buffer fails, so restoring the count is not
    // enough: the capacity must be back as well.
    EXPECT_EQ(capacityOf(list), capacity);
    EXPECT_EQ(OmemTestLiveBlocks(), blocks);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, SetSize) {
    HORVABUFFERLIST list = makeList({"abcdef"});
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(list, 0, 3));
    EXPECT_EQ(contentOf(list, 0), "abc");
    // Shrinking to 3 gave up "def" for good, so growing again yields zeros and not the old bytes.
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(list, 0, 5));
    EXPECT_EQ(contentOf(list, 0), std::string("abc\0\0", 5)) << "grown bytes are zero";
    // The count is 1, so indexes 1 and 2 are created empty, and index 3 gets the requested 2
    // bytes.
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(list, 3, 2)) << "beyond the count: buffers are created up to it";
    EXPECT_EQ(contentsOf(list),
              (std::vector<std::string>{std::string("abc\0\0", 5), "", "", std::string(2, '\0')}));
    ORVABUFFERLISTSETMINSIZE(list, 4);
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(list, 1, 1));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 1), 4) << "raised to the minimum";
    EXPECT_FALSE(ORVABUFFERLISTSETSIZE(list, 0xFFFF, 1));
    ORVABUFFERLISTDESTROY(list);

    HORVABUFFERLIST sorted = makeList({"b", "d"});
    ORVABUFFERLISTSETCOMPAREPROC(sorted, compareFirstBytes);
    ORVABUFFERLISTSETSORTSTATE(sorted, TRUE);
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(sorted, 1, 0));
    EXPECT_EQ(contentsOf(sorted), (std::vector<std::string>{"", "b"})) << "the emptied buffer sorts first";
    ORVABUFFERLISTDESTROY(sorted);
}

TEST_F(BufferLists, AccessGrowsWithNewBuffersAndKeepsThoseMadeBeforeAFailure) {
    HORVABUFFERLIST list = makeList({"a"});
    ORVABUFFERLISTSETMINSIZE(list, 2);
    // Indexes 1 and 2 are created on the way, and the returned slot is the place in the array that
    // holds the pointer to the last buffer.
    LPVOID* slot = ORVABUFFERLISTACCESS(list, 2);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(OMEMSIZE(*slot), 2);
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(list), 3);
    EXPECT_EQ(ORVABUFFERLISTACCESS(list, 0xFFFF), nullptr);
    // The second new buffer fails: the first one stays.
    OmemTestFailNth(2, FALSE, OMEM_FAULT_ALL);
    EXPECT_EQ(ORVABUFFERLISTACCESS(list, 5), nullptr);
    OmemTestClearFaults();
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(list), 4);
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, SetListAndInsertList) {
    struct Case {
        const char* name;
        // TRUE runs ORVABUFFERLISTSETLIST, which overwrites from the index on, and FALSE runs
        // ORVABUFFERLISTINSERTLIST, which shifts the later elements back.
        BOOL replace;
        WORD index;
        WORD sourceIndex;
        WORD n;
        BOOL move;
        std::vector<std::string> destination;
        std::vector<std::string> source;
    };
    // The range is clipped to what the source has. In the second case 5 buffers are asked for from
    // index 1, but only "y" and "z" exist: "y" replaces "d", "z" extends the list and the source
    // keeps "x".
    const std::vector<Case> cases = {
        {"set copies over", TRUE, 1, 0, 2, FALSE, {"a", "x", "y", "d"}, {"x", "y", "z"}},
        {"set moves over the end", TRUE, 3, 1, 5, TRUE, {"a", "b", "c", "y", "z"}, {"x"}},
        {"insert copies", FALSE, 1, 2, 1, FALSE, {"a", "z", "b", "c", "d"}, {"x", "y", "z"}},
        {"insert moves", FALSE, 0, 0, 0xFFFF, TRUE, {"x", "y", "z", "a", "b", "c", "d"}, {}},
        {"insert beyond pads", FALSE, 6, 0, 1, FALSE, {"a", "b", "c", "d", "", "", "x"}, {"x", "y", "z"}},
        {"empty range does nothing", TRUE, 1, 3, 1, TRUE, {"a", "b", "c", "d"}, {"x", "y", "z"}},
        {"n of 0 does nothing", FALSE, 0, 0, 0, TRUE, {"a", "b", "c", "d"}, {"x", "y", "z"}},
    };
    for (const Case& c : cases) {
        HORVABUFFERLIST d = makeList({"a", "b", "c", "d"});
        HORVABUFFERLIST s = makeList({"x", "y", "z"});
        const BOOL result = c.replace ? ORVABUFFERLISTSETLIST(d, c.index, s, c.sourceIndex, c.n, c.move)
                                      : ORVABUFFERLISTINSERTLIST(d, c.index, s, c.sourceIndex, c.n, c.move);
        EXPECT_TRUE(result) << c.name;
        EXPECT_EQ(contentsOf(d), c.destination) << c.name;
        EXPECT_EQ(contentsOf(s), c.source) << c.name;
        EXPECT_EQ(flagsOf(d) & 4, 0) << c.name;
        EXPECT_EQ(flagsOf(s) & 4, 0) << c.name;
        ORVABUFFERLISTDESTROY(s);
        ORVABUFFERLISTDESTROY(d);
    }
    HORVABUFFERLIST d = makeList({"a"});
    EXPECT_FALSE(ORVABUFFERLISTSETLIST(d, 0, nullptr, 0, 1, FALSE));
    EXPECT_FALSE(ORVABUFFERLISTINSERTLIST(nullptr, 0, d, 0, 1, FALSE));
    ORVABUFFERLISTDESTROY(d);
}

TEST_F(BufferLists, MovesWithinOneList) {
    HORVABUFFERLIST list = makeList({"0", "1", "2", "3", "4", "5"});
    // For a move within one list the index counts after the range is taken out. Without "0" and
    // "1" the list is 2 3 4 5, and index 3 is the place before "5".
    ASSERT_TRUE(ORVABUFFERLISTINSERTLIST(list, 3, list, 0, 2, TRUE));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"2", "3", "4", "0", "1", "5"}));
    // Again the range goes first: taking out "1" and "5" leaves 2 3 4 0, and the two then
    // overwrite "2" and "3".
    ASSERT_TRUE(ORVABUFFERLISTSETLIST(list, 0, list, 4, 2, TRUE));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"1", "5", "4", "0"}));
    ASSERT_TRUE(ORVABUFFERLISTADDLIST(list, list, 0, 2, FALSE));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"1", "5", "4", "0", "1", "5"}));
    ASSERT_TRUE(ORVABUFFERLISTADDLIST(list, list, 0, 1, TRUE));
    EXPECT_EQ(contentsOf(list), (std::vector<std::string>{"5", "4", "0", "1", "5", "1"}));
    ORVABUFFERLISTDESTROY(list);
}

TEST_F(BufferLists, AddListCopiesOrMovesOwnership) {
    HORVABUFFERLIST d = makeList({"a"});
    HORVABUFFERLIST s = makeList({"x", "y"});
    // Remembered before the copy and the move, to tell a duplicate from the buffer itself.
    const LPVOID y = *ORVABUFFERLISTACCESS(s, 1);
    ASSERT_TRUE(ORVABUFFERLISTADDLIST(d, s, 0, ORVA_TOEND, FALSE));
    EXPECT_EQ(contentsOf(d), (std::vector<std::string>{"a", "x", "y"}));
    EXPECT_NE(*ORVABUFFERLISTACCESS(d, 2), y);
    ASSERT_TRUE(ORVABUFFERLISTADDLIST(d, s, 1, 1, TRUE));
    EXPECT_EQ(*ORVABUFFERLISTACCESS(d, 3), y) << "a move hands the buffer over";
    EXPECT_EQ(contentsOf(s), (std::vector<std::string>{"x"}));
    ORVABUFFERLISTDESTROY(s);
    ORVABUFFERLISTDESTROY(d);
}

TEST_F(BufferLists, PlainArraysAreNotLists) {
    HORVAARRAY words = ORVAARRAYCREATE(2, FALSE);
    EXPECT_FALSE(ORVABUFFERLISTADD(words, "ab", 2));
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(words), ORVA_NOINDEX);
    // A destroyed list also returns null, so this result alone does not show a refusal. The count
    // read afterwards does, and the array is then released by its own destroy call.
    EXPECT_EQ(ORVABUFFERLISTDESTROY(words), nullptr);
    EXPECT_EQ(ORVAARRAYGETCOUNT(words), 0) << "left alone";
    ORVAARRAYDESTROY(words);
}

}  // namespace
