/*
 * Exercises a memory manager through its exported OMEM functions: single blocks that can be
 * resized, pools of equal elements, and a check whether an address may be read. Around those it
 * uses the OmemTest hooks, which count live blocks and bytes and make chosen requests fail. The
 * fixture takes the two counts before a case and expects them again afterwards, so a case has to
 * free what it allocates. A case that arms a fault plan does so after the allocations that must
 * succeed, because requests are counted from the moment of arming.
 */
#include <orvaomem.h>

#include <gtest/gtest.h>
#include <session_test.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The manager's blocks belong to a session, so each case runs in a fresh one.
class Omem : public orva::test::SessionTest {
  protected:
    // The session has to be up before the manager is asked anything. Taking the counts here,
    // instead of assuming zero, keeps blocks the session already holds out of the comparison.
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        blocksBefore = OmemTestLiveBlocks();
        bytesBefore = OmemTestLiveBytes();
    }
    // The counts are compared before the base class ends the session, because the blocks belong to
    // that session. Faults are cleared first, so a plan left armed by a case that stopped early
    // does not outlast it.
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore) << "blocks leaked";
        EXPECT_EQ(OmemTestLiveBytes(), bytesBefore) << "bytes leaked";
        SessionTest::TearDown();
    }
    // Baselines for the leak check; cases also add to them, as in blocksBefore + 25, to state
    // absolute counts.
    DWORD blocksBefore = 0;
    DWORD bytesBefore = 0;
};

// True for n == 0, since no byte is looked at.
bool allZero(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

TEST_F(Omem, LibraryStartStopAndClientsBalance) {
    EXPECT_TRUE(OMEMLIBSTART());
    EXPECT_TRUE(OmemTestIsStarted());
    // Later counts are relative to this one, so the case does not depend on how many clients
    // starting the library leaves registered.
    const WORD clients = OmemTestClientCount();
    EXPECT_TRUE(OMEMCLIENTREGISTER());
    EXPECT_TRUE(OMEMCLIENTREGISTER());
    EXPECT_EQ(OmemTestClientCount(), clients + 2);
    OMEMCLIENTRELEASE();
    EXPECT_EQ(OmemTestClientCount(), clients + 1);
    OMEMCLIENTRELEASE();
    EXPECT_EQ(OmemTestClientCount(), clients);
    OMEMLIBSTOP();
    EXPECT_FALSE(OmemTestIsStarted());
}

// The sizes take in zero, both sides of 16 and the largest WORD. A request for 0 must still give a
// real block, and 17 must be reported as 17, not rounded up.
TEST_F(Omem, BlocksHaveExactlyTheSizeAsked) {
    for (WORD size : {WORD{0}, WORD{1}, WORD{15}, WORD{16}, WORD{17}, WORD{4095}, WORD{65535}}) {
        LPVOID block = OMEMALLOC(size, FALSE, FALSE);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(OMEMSIZE(block), size);
        EXPECT_TRUE(OMEMISBLOCK(block));
        EXPECT_EQ(OMEMFREE(block), nullptr);
    }
}

TEST_F(Omem, ZeroFillClearsTheWholeBlockAndTheAddedPart) {
    LPVOID block = OMEMALLOC(64, FALSE, TRUE);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(allZero(block, 64));
    // The non-zero fill tells kept bytes from cleared ones: after growing from 64 to 200, bytes 0
    // to 63 must still be 0xAB and the 200 - 64 = 136 new ones zero.
    std::memset(block, 0xAB, 64);
    ASSERT_TRUE(OMEMREALLOC(&block, 200, TRUE));
    EXPECT_EQ(OMEMSIZE(block), 200);
    const auto* bytes = static_cast<unsigned char*>(block);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[63], 0xAB);
    EXPECT_TRUE(allZero(bytes + 64, 136));
    OMEMFREE(block);
}

TEST_F(Omem, SizeZeroBlockCanBeResized) {
    LPVOID block = OMEMALLOC(0, FALSE, FALSE);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(OMEMSIZE(block), 0);
    ASSERT_TRUE(OMEMREALLOC(&block, 8, TRUE));
    EXPECT_EQ(OMEMSIZE(block), 8);
    EXPECT_TRUE(allZero(block, 8));
    // Resizing to 0 is not a free: the block stays live with size 0 and still has to be released.
    ASSERT_TRUE(OMEMREALLOC(&block, 0, FALSE));
    EXPECT_EQ(OMEMSIZE(block), 0);
    EXPECT_TRUE(OMEMISBLOCK(block));
    OMEMFREE(block);
}

// Shrinking from 10 to 4 must keep the first four bytes and the flag that the second argument of
// OMEMALLOC set.
TEST_F(Omem, ResizeKeepsContentsAndShrinks) {
    LPVOID block = OMEMALLOC(10, TRUE, FALSE);
    std::memcpy(block, "0123456789", 10);
    ASSERT_TRUE(OMEMREALLOC(&block, 4, FALSE));
    EXPECT_EQ(OMEMSIZE(block), 4);
    EXPECT_EQ(std::memcmp(block, "0123", 4), 0);
    EXPECT_TRUE(OmemTestIsShared(block)) << "the shared flag survives a resize";
    OMEMFREE(block);
}

TEST_F(Omem, FailedResizeLeavesTheOldBlockIntact) {
    LPVOID block = OMEMALLOC(10, FALSE, FALSE);
    std::memcpy(block, "abcdefghij", 10);
    LPVOID const original = block;
    // Armed after the allocation, so the resize is request number 1. On failure the caller's
    // variable must keep the old pointer, or the block could no longer be freed.
    OmemTestFailNth(1, FALSE, OMEM_FAULT_ALL);
    EXPECT_FALSE(OMEMREALLOC(&block, 1000, TRUE));
    EXPECT_EQ(block, original);
    EXPECT_EQ(OMEMSIZE(block), 10);
    EXPECT_EQ(std::memcmp(block, "abcdefghij", 10), 0);
    OMEMFREE(block);
}

#if defined(__SANITIZE_ADDRESS__)
// Blocks keep room to grow behind them; the address sanitizer must still see the block's real end.
TEST_F(Omem, BytesPastTheSizeAreCaughtByTheAddressSanitizer) {
    LPVOID block = OMEMALLOC(10, FALSE, FALSE);
    ASSERT_TRUE(OMEMREALLOC(&block, 12, FALSE));
    // volatile keeps the compiler from dropping these writes. At size 12, index 11 is the last
    // valid byte and 12 the first bad one; after the shrink to 5, index 7 is out of bounds
    // although it was valid before. EXPECT_DEATH runs the bad write in a child process, so the
    // test itself goes on.
    volatile char* bytes = static_cast<char*>(block);
    bytes[11] = 1;
    EXPECT_DEATH(bytes[12] = 1, "");
    ASSERT_TRUE(OMEMREALLOC(&block, 5, FALSE));
    EXPECT_DEATH(bytes[7] = 1, "");
    OMEMFREE(block);
}
#endif

TEST_F(Omem, ResizeRefusesWhatIsNotABlock) {
    char local[8] = {};
    LPVOID notABlock = local;
    EXPECT_FALSE(OMEMREALLOC(&notABlock, 4, FALSE));
    EXPECT_EQ(notABlock, static_cast<LPVOID>(local));
    EXPECT_FALSE(OMEMREALLOC(nullptr, 4, FALSE));
}

// The result is null whether or not something was freed, so it cannot serve as a success test. A
// freed block reports size 0, just like a live empty one; OMEMISBLOCK tells the two apart.
TEST_F(Omem, FreeReturnsNullAndIgnoresForeignPointers) {
    char local[4];
    EXPECT_EQ(OMEMFREE(nullptr), nullptr);
    EXPECT_EQ(OMEMFREE(local), nullptr);
    LPVOID block = OMEMALLOC(4, FALSE, FALSE);
    EXPECT_EQ(OMEMFREE(block), nullptr);
    EXPECT_FALSE(OMEMISBLOCK(block));
    EXPECT_EQ(OMEMSIZE(block), 0);
    EXPECT_EQ(OMEMFREE(block), nullptr) << "a second free is ignored";
}

// An address one byte into a block is refused here, while OMEMISUSABLEPOINTER below accepts
// addresses inside a live block.
TEST_F(Omem, LiveBlockTestKnowsOnlyBlockStarts) {
    LPVOID block = OMEMALLOC(16, FALSE, FALSE);
    EXPECT_TRUE(OMEMISBLOCK(block));
    EXPECT_FALSE(OMEMISBLOCK(static_cast<char*>(block) + 1));
    EXPECT_FALSE(OMEMISBLOCK(nullptr));
    int local = 0;
    EXPECT_FALSE(OMEMISBLOCK(&local));
    OMEMFREE(block);
}

TEST_F(Omem, UsablePointerTest) {
    const long page = sysconf(_SC_PAGESIZE);
    void* noAccess = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(noAccess, MAP_FAILED);
    // Mapping a page and unmapping it again gives an address that was valid a moment ago.
    void* unmapped = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unmapped, MAP_FAILED);
    ASSERT_EQ(munmap(unmapped, page), 0);

    LPVOID block = OMEMALLOC(32, FALSE, FALSE);
    LPVOID freed = OMEMALLOC(32, FALSE, FALSE);
    OMEMFREE(freed);
    // Allocated after `freed` was released and with the same size, yet the table expects `freed`
    // to stay unusable, so its address must not be handed straight out again. Growing from 32 to
    // 4000 is expected to move the block and leave oldAddress dead.
    LPVOID moved = OMEMALLOC(32, FALSE, FALSE);
    LPVOID oldAddress = moved;
    ASSERT_TRUE(OMEMREALLOC(&moved, 4000, FALSE));
    static const char literal[] = "read-only text";
    int onStack = 0;
    std::string onHeap = "a heap string that is long enough to be on the heap";

    // `what` names the row in a failure message. Offset 31 is the last byte of the 32-byte block.
    struct Case {
        const char* what;
        const void* pointer;
        bool usable;
    } cases[] = {
        {"null", nullptr, false},
        {"an id below 0x10000", reinterpret_cast<void*>(0x1234), false},
        {"the last value below 0x10000", reinterpret_cast<void*>(0xFFFF), false},
        {"a no-access page", noAccess, false},
        {"an unmapped page", unmapped, false},
        {"a freed block", freed, false},
        {"inside a freed block", static_cast<char*>(freed) + 8, false},
        {"the old address of a moved block", oldAddress, false},
        {"a live block", block, true},
        {"inside a live block", static_cast<char*>(block) + 31, true},
        {"a moved block", moved, true},
        {"a string literal", literal, true},
        {"the stack", &onStack, true},
        {"the C heap", onHeap.data(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OMEMISUSABLEPOINTER(c.pointer) != 0, c.usable) << c.what;
    }
    OMEMFREE(block);
    OMEMFREE(moved);
    munmap(noAccess, page);
}

// With 10 elements to a pool block, 25 elements need 10 + 10 + 5. The census counts elements, not
// pool blocks: 25 blocks and 25 * 24 = 600 bytes.
TEST_F(Omem, PoolsHandOutZeroedElementsAndFreeThemAll) {
    const WORD pool = OMEMPOOLCREATE(24, 10, TRUE);
    ASSERT_NE(pool, 0);
    std::set<LPVOID> elements;
    for (int i = 0; i < 25; ++i) {  // three pool blocks
        LPVOID e = OMEMPOOLALLOC(pool);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(allZero(e, 24));
        EXPECT_TRUE(OMEMISUSABLEPOINTER(e));
        // Dirties the element, so that the reuse check further down can tell cleared memory from
        // memory never written.
        std::memset(e, 0xFF, 24);
        elements.insert(e);
    }
    EXPECT_EQ(elements.size(), 25u) << "elements are distinct";
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore + 25);
    EXPECT_EQ(OmemTestLiveBytes(), bytesBefore + 25 * 24);

    LPVOID first = *elements.begin();
    OMEMPOOLFREE(first);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore + 24);
    LPVOID again = OMEMPOOLALLOC(pool);
    EXPECT_TRUE(allZero(again, 24)) << "a reused element is cleared";

    OMEMPOOLDESTROY(pool);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    OMEMPOOLFREE(again);  // an element of a destroyed pool is ignored
    EXPECT_EQ(OMEMPOOLALLOC(pool), nullptr);
}

// Handle 0 is the failure result, and destroying it or an unknown handle does nothing. Since a
// freed handle is given out again, a stale one can come to name a different pool.
TEST_F(Omem, PoolCreationRefusesEmptyShapesAndHandlesAreReused) {
    EXPECT_EQ(OMEMPOOLCREATE(0, 10, FALSE), 0);
    EXPECT_EQ(OMEMPOOLCREATE(8, 0, FALSE), 0);
    EXPECT_EQ(OMEMPOOLALLOC(0), nullptr);
    OMEMPOOLDESTROY(0);
    OMEMPOOLDESTROY(0xFFFF);
    const WORD a = OMEMPOOLCREATE(8, 4, FALSE);
    OMEMPOOLDESTROY(a);
    const WORD b = OMEMPOOLCREATE(8, 4, FALSE);
    EXPECT_EQ(a, b);
    OMEMPOOLDESTROY(b);
}

TEST_F(Omem, HeapModeReturnsThePreviousStatePerHeap) {
    const WORD privatePrevious = OMEMSETHEAPMODE(1, FALSE);
    const WORD sharedPrevious = OMEMSETHEAPMODE(1, TRUE);
    // Returns the 1 set above. The next line still finds 1 for the shared heap, although the
    // private one has just become 0, so the two states are separate.
    EXPECT_EQ(OMEMSETHEAPMODE(0, FALSE), 1);
    EXPECT_EQ(OMEMSETHEAPMODE(sharedPrevious, TRUE), 1);
    OMEMSETHEAPMODE(privatePrevious, FALSE);
}

TEST_F(Omem, FaultPlanFailsTheNthRequestOrEveryOneFromIt) {
    OmemTestFailNth(3, FALSE, OMEM_FAULT_ALL);
    LPVOID a = OMEMALLOC(4, FALSE, FALSE);
    LPVOID b = OMEMALLOC(4, FALSE, FALSE);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_FALSE(OMEMREALLOC(&a, 8, FALSE)) << "the third request is a resize and fails";
    LPVOID c = OMEMALLOC(4, FALSE, FALSE);
    EXPECT_NE(c, nullptr) << "only the third fails";
    EXPECT_EQ(OmemTestRequestCount(), 4u);

    // Arming again restarts the count: the resize is request 1 and passes, then two allocations
    // and the pool creation fail as 2, 3 and 4. Failed requests count too, hence the 4 below.
    OmemTestFailNth(2, TRUE, OMEM_FAULT_ALL);
    EXPECT_TRUE(OMEMREALLOC(&a, 8, FALSE));
    EXPECT_EQ(OMEMALLOC(1, FALSE, FALSE), nullptr);
    EXPECT_EQ(OMEMALLOC(1, FALSE, FALSE), nullptr);
    EXPECT_EQ(OMEMPOOLCREATE(4, 4, FALSE), 0);
    OmemTestClearFaults();
    EXPECT_EQ(OmemTestRequestCount(), 4u) << "clearing keeps the count";
    OMEMFREE(a);
    OMEMFREE(b);
    OMEMFREE(c);
}

// Going from 100 to 50 and from 50 to 50 passes, 51 fails. A new allocation counts as growth even
// at size 0.
TEST_F(Omem, GrowthOnlyPlanNeverFailsAShrink) {
    LPVOID block = OMEMALLOC(100, FALSE, FALSE);
    OmemTestFailNth(1, TRUE, OMEM_FAULT_GROWTH_ONLY);
    EXPECT_TRUE(OMEMREALLOC(&block, 50, FALSE));
    EXPECT_TRUE(OMEMREALLOC(&block, 50, FALSE)) << "same size is no growth";
    EXPECT_FALSE(OMEMREALLOC(&block, 51, FALSE));
    EXPECT_EQ(OMEMALLOC(0, FALSE, FALSE), nullptr);
    OmemTestClearFaults();
    OMEMFREE(block);
}

// The limit itself still fits: 3968 succeeds and 3969 fails. Shrinking to 10 passes while the
// limit is in force.
TEST_F(Omem, SizeLimitFailsOnlyLargerRequests) {
    OmemTestFailAbove(3968);
    EXPECT_EQ(OMEMALLOC(63488, FALSE, FALSE), nullptr);
    LPVOID fits = OMEMALLOC(3968, FALSE, FALSE);
    ASSERT_NE(fits, nullptr);
    EXPECT_FALSE(OMEMREALLOC(&fits, 3969, FALSE));
    EXPECT_TRUE(OMEMREALLOC(&fits, 10, FALSE));
    OmemTestClearFaults();
    OMEMFREE(fits);
}

// An empty block adds one to the block count and nothing to the bytes; after the resize the total
// is 10 + 30 = 40, shared and private together.
TEST_F(Omem, CensusCountsBlocksAndBytes) {
    LPVOID a = OMEMALLOC(10, TRUE, FALSE);
    LPVOID b = OMEMALLOC(0, FALSE, FALSE);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore + 2);
    EXPECT_EQ(OmemTestLiveBytes(), bytesBefore + 10);
    EXPECT_TRUE(OmemTestIsShared(a));
    EXPECT_FALSE(OmemTestIsShared(b));
    ASSERT_TRUE(OMEMREALLOC(&b, 30, FALSE));
    EXPECT_EQ(OmemTestLiveBytes(), bytesBefore + 40);
    OMEMFREE(a);
    OMEMFREE(b);
}

TEST_F(Omem, OrdinalTableNamesEveryExport) {
    std::set<WORD> ordinals;
    // An entry with ordinal 0 ends the table. Comparing whole sets catches a missing ordinal as
    // well as an unexpected one.
    for (const OmemOrdinalEntry* e = OmemOrdinalTable(); e->ordinal != 0; ++e) {
        EXPECT_NE(e->function, nullptr) << e->name;
        ordinals.insert(e->ordinal);
    }
    EXPECT_EQ(ordinals,
              (std::set<WORD>{11, 12, 60, 62, 120, 256, 257, 258, 259, 272, 273, 274, 275, 277, 278}));
    // The table's functions are the exports themselves.
    for (const OmemOrdinalEntry* e = OmemOrdinalTable(); e->ordinal != 0; ++e) {
        if (e->ordinal == 275) {
            EXPECT_EQ(e->function, reinterpret_cast<void*>(&OMEMSIZE));
        }
    }
}

}  // namespace
