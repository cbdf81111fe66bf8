// Global memory, conventional memory and the local heaps.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "kernel/memory.h"
#include "kernel/system_heaps.h"
#include "session_test.h"

namespace {

class MemoryTest : public orva::test::SessionTest {};

TEST_F(MemoryTest, MoveableBlocksLockUnlockAndKeepTheirBytes) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(block, 0);
    EXPECT_EQ(GlobalSize(block), 100u);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::count(bytes, bytes + 100, 0), 100);
    // A second lock returns the same address and raises the count, so each lock needs its own
    // unlock.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalPtrHandle(bytes + 99), block);
    // The block covers its 100 bytes and no more: the address just past the end belongs to no
    // handle.
    EXPECT_EQ(GlobalPtrHandle(bytes + 100), 0);
    EXPECT_EQ(LOWORD(GlobalHandle(block)), block);
    std::memcpy(bytes, "kept", 5);
    // The result tells whether the block is still locked, not whether the call worked. That is why
    // the unlock that releases the last lock returns false, just as one too many does.
    EXPECT_TRUE(GlobalUnlock(block));   // one lock left
    EXPECT_FALSE(GlobalUnlock(block));  // none left
    EXPECT_FALSE(GlobalUnlock(block));  // was not locked
    EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "kept");
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), 0);
    // A freed handle is dead everywhere.
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalHandle(block), 0u);
    // GlobalFree returns 0 for success and the handle itself for failure, here because the block
    // is already gone.
    EXPECT_EQ(GlobalFree(block), block);
}

TEST_F(MemoryTest, UnclearedBytesAreNotZero) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    // New memory is filled with something other than zero, so code that relies on cleared memory
    // without asking for it shows up.
    EXPECT_EQ(std::count(bytes, bytes + 16, 0), 0);
}

TEST_F(MemoryTest, BlocksAboveSixtyFourKilobytesAreOneRun) {
    const DWORD size = 3 * 65536 + 17;
    const HGLOBAL block = GlobalAlloc(GHND, size);
    ASSERT_NE(block, 0);
    EXPECT_EQ(GlobalSize(block), size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    bytes[size - 1] = 0x5A;
    std::vector<BYTE> copy(size);
    hmemcpy(copy.data(), bytes, static_cast<LONG>(size));
    EXPECT_EQ(copy[size - 1], 0x5A);
    // Overlapping copies work, as a huge move does.
    hmemcpy(bytes + 1, bytes, static_cast<LONG>(size - 1));
    // The move by one byte pushed the 5Ah out of the copied range, and the last byte is now the
    // zero that stood before it.
    EXPECT_EQ(bytes[size - 1], 0);
    hmemcpy(nullptr, bytes, 10);  // nothing to do
    hmemcpy(bytes, bytes, -1);
}

TEST_F(MemoryTest, ReAllocGrowsZeroFillsOnRequestAndShrinksInPlace) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    // The handle stays the same, but the bytes may move, so the address has to be fetched with
    // GlobalLock again after each change of size.
    ASSERT_EQ(GlobalReAlloc(block, 70000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    EXPECT_EQ(std::count(bytes + 4, bytes + 70000, 0), 70000 - 4);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalReAlloc(block, 2, 0), block);
    EXPECT_EQ(GlobalSize(block), 2u);
    bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(bytes, "ab", 2), 0);
    GlobalUnlock(block);
    // Grown again without GMEM_ZEROINIT: the new bytes are not cleared.
    ASSERT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), block);
    bytes = static_cast<BYTE*>(GlobalLock(block));
    // This byte was zero before the block shrank to 2, so a value other than zero shows that the
    // regained bytes are filled afresh and do not bring back the old contents.
    EXPECT_NE(bytes[7], 0);
}

TEST_F(MemoryTest, LockedAndFixedBlocksGrowOnlyWhenAllowedToMove) {
    const HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE, 10);
    GlobalLock(locked);
    // With flags of 0 the block may not move. A locked block then keeps its size and the call
    // returns 0, while shrinking, as with the fixed block below, needs no move.
    EXPECT_EQ(GlobalReAlloc(locked, 20, 0), 0);
    EXPECT_EQ(GlobalSize(locked), 10u);
    // GMEM_MOVEABLE permits a move even under a lock. Pointers taken earlier must then be fetched
    // again, though the lock count carries over.
    EXPECT_EQ(GlobalReAlloc(locked, 20, GMEM_MOVEABLE), locked);
    EXPECT_EQ(GlobalFlags(locked) & GMEM_LOCKCOUNT, 1u);  // still locked after moving
    const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 10);
    EXPECT_EQ(GlobalReAlloc(fixed, 20, 0), 0);
    EXPECT_EQ(GlobalReAlloc(fixed, 5, 0), fixed);
    EXPECT_EQ(GlobalReAlloc(fixed, 20, GMEM_MOVEABLE), fixed);
}

TEST_F(MemoryTest, DiscardingAndZeroSizedBlocks) {
    // A size of 0 gives a valid handle without memory, in the discarded state. It can be given
    // bytes later through GlobalReAlloc.
    const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_TRUE(GlobalFlags(empty) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalReAlloc(empty, 32, GMEM_MOVEABLE), empty);
    // This lock is the reason why the discard on the next line is refused, and it must be released
    // before the block can be emptied.
    EXPECT_NE(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalDiscard(empty), 0);  // locked: stays
    GlobalUnlock(empty);
    EXPECT_EQ(GlobalReAlloc(empty, 0, GMEM_MOVEABLE), empty);
    EXPECT_TRUE(GlobalFlags(empty) & GMEM_DISCARDED);
    EXPECT_TRUE(GlobalFlags(empty) & GMEM_DISCARDABLE);
    // With GMEM_MODIFY the call changes the flags and the size is not a request to empty the
    // block. As GMEM_DISCARDABLE is not passed, it is cleared.
    EXPECT_EQ(GlobalReAlloc(empty, 0, GMEM_MODIFY), empty);  // clears GMEM_DISCARDABLE
    EXPECT_FALSE(GlobalFlags(empty) & GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalFree(empty), 0);
    const HGLOBAL shared = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
    EXPECT_TRUE(GlobalFlags(shared) & GMEM_DDESHARE);
}

TEST_F(MemoryTest, FreeSpaceFallsAsBlocksAreTakenAndAllocationFailsWhenItIsUsedUp) {
    const DWORD total = session().machine().globalMemoryKB * 1024;
    const DWORD start = GetFreeSpace(0);
    EXPECT_LE(start, total);
    EXPECT_EQ(GlobalCompact(0), start);
    const HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 100000);
    EXPECT_LE(GetFreeSpace(0), start - 100000);
    // A block costs its size plus rounding and bookkeeping, which must stay below 64 bytes.
    EXPECT_GT(GetFreeSpace(0), start - 100000 - 64);
    // Whatever is left can be taken in one block, and then nothing more.
    const DWORD rest = GlobalCompact(0);
    const HGLOBAL all = GlobalAlloc(GMEM_FIXED, rest);
    ASSERT_NE(all, 0);
    EXPECT_EQ(GetFreeSpace(0), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), 0);
    // The 33 extra bytes go beyond what rounding to 32 bytes could hide, so the request really
    // needs memory that is not there. The old block survives the failure with its size.
    EXPECT_EQ(GlobalReAlloc(a, 100001 + 32, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(a), 100000u);  // kept
    // Conventional memory draws on the same total, so it fails too once that is used up.
    EXPECT_EQ(GlobalDosAlloc(16), 0u);
    GlobalFree(all);
    GlobalFree(a);
    EXPECT_EQ(GetFreeSpace(0), start);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, total + 1), 0);
}

TEST_F(MemoryTest, TestsCanMakeAllocationsFail) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 10);
    // The first number is how many allocations pass, the second how many then fail. GlobalAlloc,
    // GlobalReAlloc and GlobalDosAlloc all count: the first call passes, the next two fail and the
    // fourth succeeds again.
    orva::kernel::failGlobalAllocations(1, 2);
    const HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 10);  // skipped: succeeds
    EXPECT_NE(first, 0);
    EXPECT_EQ(GlobalReAlloc(block, 1000, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(block), 10u);
    EXPECT_EQ(GlobalDosAlloc(4096), 0u);
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 10), 0);  // the plan is used up
    // A later call replaces the plan, so 0, 0 cancels the five failures before any has happened.
    orva::kernel::failGlobalAllocations(0, 5);
    orva::kernel::failGlobalAllocations(0, 0);  // cleared
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
}

TEST_F(MemoryTest, ConventionalMemoryHasAParagraphAndASelectorAndRunsOut) {
    const DWORD first = GlobalDosAlloc(4096);
    ASSERT_NE(first, 0u);
    // One DWORD carries both results: the selector for protected-mode access in the low word and
    // the real-mode segment in the high word.
    const WORD selector = LOWORD(first);
    const WORD segment = HIWORD(first);
    EXPECT_GE(segment, 0x2000);
    EXPECT_NE(GlobalLock(selector), nullptr);
    EXPECT_EQ(GlobalSize(selector), 4096u);
    const DWORD second = GlobalDosAlloc(32768);
    ASSERT_NE(second, 0u);
    // Segments count in units of 16 bytes, so a block of 4096 bytes moves the next one up by 256.
    EXPECT_EQ(HIWORD(second), segment + 4096 / 16);  // the next paragraphs
    EXPECT_EQ(GlobalDosFree(selector), 0);
    EXPECT_EQ(GlobalDosFree(selector), selector);  // already free
    const DWORD again = GlobalDosAlloc(100);
    EXPECT_EQ(HIWORD(again), segment);  // the freed room is used first
    // An ordinary block is not conventional memory.
    const HGLOBAL ordinary = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_EQ(GlobalDosFree(ordinary), ordinary);
    // The pool below 640 KB runs out.
    std::vector<DWORD> taken;
    // Segments begin at 2000h or above, which is 128 KB. Up to 640 KB that leaves 512 KB, room for
    // at most eight blocks of 64 KB. The 32 KB block and the small one are still held, so fewer
    // may fit.
    for (DWORD block; (block = GlobalDosAlloc(65536)) != 0;)
        taken.push_back(block);
    EXPECT_LE(taken.size(), 8u);
    EXPECT_GE(taken.size(), 6u);
    EXPECT_EQ(GlobalDosAlloc(0), 0u);
}

TEST_F(MemoryTest, HandlesAreSixteenBitAndNotReusedSoon) {
    std::vector<HGLOBAL> handles;
    for (int i = 0; i < 50; ++i) {
        const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 1);
        ASSERT_NE(h, 0);
        // Each handle is freed before the next is requested, and still none may come back within
        // 50 rounds. A stale handle thus stays invalid for a while instead of naming a new block.
        EXPECT_EQ(std::count(handles.begin(), handles.end(), h), 0);
        handles.push_back(h);
        GlobalFree(h);
    }
}

TEST_F(MemoryTest, SystemHeapsAccountObjectsAndRunOut) {
    using orva::kernel::SystemHeap;
    const DWORD size = orva::kernel::systemHeapSize(SystemHeap::User);
    const DWORD before = orva::kernel::systemHeapFreeBytes(SystemHeap::User);
    EXPECT_LE(before, size);
    const HLOCAL window = orva::kernel::systemHeapAlloc(SystemHeap::User, 60);
    ASSERT_NE(window, 0);
    // Each object costs 4 bytes beyond its size, so 60 becomes 64. The GDI heap is a separate
    // account and stays full.
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(SystemHeap::User), before - 64);
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(SystemHeap::Gdi),
              orva::kernel::systemHeapSize(SystemHeap::Gdi));
    std::vector<HLOCAL> objects;
    for (HLOCAL h; (h = orva::kernel::systemHeapAlloc(SystemHeap::User, 1000)) != 0;)
        objects.push_back(h);
    // Objects of 1000 bytes take 1004 each. With 30000 bytes left, for example, 29 would fit and
    // 884 bytes would remain, too few for another.
    EXPECT_EQ(objects.size(), (before - 64) / 1004);
    EXPECT_LT(orva::kernel::systemHeapFreeBytes(SystemHeap::User), 1004u);
    for (HLOCAL h : objects)
        orva::kernel::systemHeapRelease(SystemHeap::User, h);
    orva::kernel::systemHeapRelease(SystemHeap::User, window);
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(SystemHeap::User), before);
}

TEST_F(MemoryTest, LocalFunctionsWorkOnTheHeapOfALockedSystemSegment) {
    // Measuring a module's free local heap the Win16 way: lock its data segment, take the largest free
    // block until there is none, give everything back.
    const HINSTANCE gdi = LoadLibrary("GDI.EXE");
    ASSERT_GE(gdi, 32);
    const DWORD heapFree = orva::kernel::systemHeapFreeBytes(orva::kernel::SystemHeap::Gdi);
    // While this segment is locked, the Local functions below work on GDI's heap instead of the
    // task's own.
    ASSERT_NE(GlobalLock(gdi), nullptr);
    std::vector<HLOCAL> taken;
    DWORD total = 0;
    // The bound keeps a heap that never runs out from looping for ever.
    for (int round = 0; round < 120; ++round) {
        const UINT largest = LocalCompact(0);
        if (largest == 0) break;
        const HLOCAL h = LocalAlloc(LMEM_MOVEABLE, largest);
        ASSERT_NE(h, 0);
        taken.push_back(h);
        total += largest;
    }
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(orva::kernel::SystemHeap::Gdi), 0u);
    // The sum of the blocks falls short of the free bytes by the 4 that each one costs, so the two
    // ways of measuring must agree once these are added.
    EXPECT_EQ(total + 4 * taken.size(), heapFree);
    for (HLOCAL h : taken)
        EXPECT_EQ(LocalFree(h), 0);
    // Must come after the blocks are freed, since LocalFree would otherwise look for them in the
    // task's own heap.
    GlobalUnlock(gdi);
    FreeLibrary(gdi);
    EXPECT_EQ(orva::kernel::systemHeapFreeBytes(orva::kernel::SystemHeap::Gdi), heapFree);
    // With no segment locked, the task's own heap is used again.
    const UINT own = LocalCompact(0);
    EXPECT_GT(own, 0u);
    // GDI's largest block would be its free bytes less 4; any other figure shows that the call has
    // left that heap.
    EXPECT_NE(own, heapFree - 4);
}

TEST_F(MemoryTest, LocalBlocksOfATask) {
    const HLOCAL block = LocalAlloc(LHND, 10);
    ASSERT_NE(block, 0);
    char* text = LocalLock(block);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::count(text, text + 10, 0), 10);
    std::strcpy(text, "local");
    EXPECT_EQ(LocalFlags(block) & LMEM_LOCKCOUNT, 1u);
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_EQ(LocalReAlloc(block, 100, LMEM_MOVEABLE), block);
    EXPECT_EQ(LocalSize(block), 100u);
    EXPECT_STREQ(LocalLock(block), "local");
    // The block is now locked twice, so it may not move to grow. Neither lock is released before
    // the end, and LocalFree still takes the block.
    LocalLock(block);
    EXPECT_EQ(LocalReAlloc(block, 200, 0), 0);  // locked: may not move
    EXPECT_EQ(LocalSize(block), 100u);
    EXPECT_EQ(LocalReAlloc(block, 4, 0), block);  // shrinking is always allowed
    const UINT largest = LocalCompact(0);
    // LocalCompact gives the largest size that can be allocated, so 4 bytes more must fail.
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, largest + 4), 0);
    EXPECT_EQ(LocalFree(block), 0);
    EXPECT_EQ(LocalFree(block), block);
    EXPECT_EQ(LocalLock(block), nullptr);
}

TEST_F(MemoryTest, TasksHaveHeapsOfTheirOwn) {
    const HLOCAL mine = LocalAlloc(LMEM_FIXED, 8);
    HLOCAL theirs;
    startTask("other", [&] {
        EXPECT_EQ(LocalLock(mine), nullptr);  // not in this task's heap
        theirs = LocalAlloc(LMEM_FIXED, 8);
        return 0;
    });
    EXPECT_NE(theirs, 0);
    // The other task's heap went away with the task, and this lock shows that ending it released
    // nothing of ours.
    EXPECT_NE(LocalLock(mine), nullptr);  // ours is untouched by the other task's heap going
}

}  // namespace

namespace {

class FreeFiguresTest : public orva::test::SessionTest {};

TEST_F(FreeFiguresTest, TestsCanSetTheFreeFigures) {
    // The figures fall from step to step because free memory is lowered by taking more of it. The
    // result is rounded down to a multiple of 32: 32760 leaves 32736.
    for (DWORD wanted : {40000u, 32760u, 2048u, 2016u, 0u}) {
        ASSERT_TRUE(leaveGlobalMemoryFree(wanted)) << wanted;
        EXPECT_EQ(GetFreeSpace(0), wanted / 32 * 32);
        EXPECT_EQ(GlobalCompact(0), wanted / 32 * 32);
    }
    // The last step left nothing free, and the helper cannot give memory back, so asking for 64
    // bytes fails.
    EXPECT_FALSE(leaveGlobalMemoryFree(64));  // more than is free
    // System heaps are rounded down to multiples of 4 instead, so 7 leaves 4.
    for (DWORD wanted : {30000u, 1000u, 7u, 0u}) {
        ASSERT_TRUE(leaveSystemHeapFree(orva::kernel::SystemHeap::Gdi, wanted)) << wanted;
        EXPECT_EQ(orva::kernel::systemHeapFreeBytes(orva::kernel::SystemHeap::Gdi), wanted / 4 * 4);
    }
}

}  // namespace
