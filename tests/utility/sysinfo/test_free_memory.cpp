// The memory and resource measurements: what they report and their 500 ms cache.
#include "sysinfo_test.h"

namespace orva::test {
namespace {

using FreeMemoryTest = SysinfoTest;

// Checks ORVAGETFREEMEM against other measurements of the same memory, then against its own
// earlier answer. The first test sets the free levels and compares the fields with GetFreeSpace,
// GlobalCompact and ORVAGETFREEDS. The second moves the test clock up to the cache limit, where
// this field-by-field equality tells a repeated record from a new one.
bool operator==(const ORVAFREEMEM& a, const ORVAFREEMEM& b) {
    return a.freeSpace == b.freeSpace && a.largestBlock == b.largestBlock &&
           a.freeResources == b.freeResources && a.gdiFree == b.gdiFree && a.gdiPercent == b.gdiPercent &&
           a.userFree == b.userFree && a.userPercent == b.userPercent;
}

TEST_F(FreeMemoryTest, MeasuresGlobalMemoryAndTheSystemHeaps) {
    EXPECT_FALSE(ORVAGETFREEMEM(nullptr));
    ASSERT_TRUE(leaveSystemHeapFree(kernel::SystemHeap::Gdi, 20000));
    ASSERT_TRUE(leaveGlobalMemoryFree(1000000));
    ORVAFREEMEM record{};
    ASSERT_TRUE(ORVAGETFREEMEM(&record));
    // The packed record's fields are read by value.
    const DWORD freeSpace = record.freeSpace, largest = record.largestBlock, gdiFree = record.gdiFree,
                userFree = record.userFree;
    const WORD gdiPercent = record.gdiPercent, userPercent = record.userPercent, least = record.freeResources;
    EXPECT_EQ(freeSpace, GetFreeSpace(0));
    EXPECT_EQ(largest, GlobalCompact(0));
    EXPECT_EQ(gdiFree, ORVAGETFREEDS("GDI.EXE"));
    EXPECT_GE(gdiFree, 20000u);
    // Percentages are whole numbers of 65535 bytes, rounded down: 20000 free bytes give 2000000 /
    // 65535 = 30.
    EXPECT_EQ(gdiPercent, gdiFree * 100 / 65535);
    EXPECT_EQ(userPercent, userFree * 100 / 65535);
    EXPECT_EQ(least, std::min(gdiPercent, userPercent));
    EXPECT_EQ(ORVAGETFREEDS("NOSUCH.DLL"), 0u);
}

TEST_F(FreeMemoryTest, MeasuresAgainOnlyAfterHalfASecond) {
    ORVAFREEMEM first{}, second{}, third{};
    ASSERT_TRUE(ORVAGETFREEMEM(&first));
    // Taken between the readings, so that a new measurement has to show less free memory than the
    // first.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 200000);
    ASSERT_NE(block, 0);
    advanceClock(499);
    ASSERT_TRUE(ORVAGETFREEMEM(&second));
    EXPECT_TRUE(second == first);  // within 500 ms: the cached record
    // The clock has now moved 500 ms in all, which is already too old for the cache.
    advanceClock(1);
    ASSERT_TRUE(ORVAGETFREEMEM(&third));
    const DWORD before = first.freeSpace, after = third.freeSpace;
    EXPECT_LT(after, before);
    GlobalFree(block);
}

}  // namespace
}  // namespace orva::test
