// The scratch bitmaps: four per task, reused by size and orientation, gone with the task's use.
#include <set>

#include "tasks_test.h"

namespace orva::test {

namespace {

// Borrows and returns scratch bitmaps and checks which handle comes back. A request takes a free
// slot whose bitmap is large enough, grows one that is too small, or gets 0 when all four are
// lent. A release makes the slot available again but keeps its bitmap, until the task ends its use
// of the library.
class ScratchBitmapTest : public TasksTest {};

SIZE sizeOf(HBITMAP bitmap) {
    BITMAP info{};
    // GetObject returns 0 for a handle that has been deleted, so a size of 0 by 0 is how the tests
    // see that a bitmap is gone.
    if (!GetObject(bitmap, sizeof(info), &info)) return {0, 0};
    return {SHORT(info.bmWidth), SHORT(info.bmHeight)};
}

TEST_F(ScratchBitmapTest, TwoRequestsTwoBitmapsThenReuse) {
    const HBITMAP a = ORVAGETDESKTOPBITMAP(100, 20), b = ORVAGETDESKTOPBITMAP(100, 20);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(ORVARELEASEDESKTOPBITMAP(a));
    EXPECT_TRUE(ORVARELEASEDESKTOPBITMAP(b));
    const HBITMAP reused = ORVAGETDESKTOPBITMAP(90, 10);
    EXPECT_TRUE(reused == a || reused == b);
    // The borrower asked for 90 by 10 but gets the bitmap at its real size, so it must not take
    // the request for the dimensions.
    EXPECT_EQ(sizeOf(reused).cx, 100);
    EXPECT_EQ(sizeOf(reused).cy, 20);
}

TEST_F(ScratchBitmapTest, FourSlotsThenNone) {
    // A set shows that the handles differ. A failed request would add 0 to it, hence the separate
    // check for 0.
    std::set<WORD> lent;
    for (int i = 0; i < 4; ++i)
        lent.insert(ORVAGETDESKTOPBITMAP(50 + i, 50));
    EXPECT_EQ(lent.size(), 4u);
    EXPECT_FALSE(lent.count(0));
    EXPECT_EQ(ORVAGETDESKTOPBITMAP(10, 10), 0) << "all four in use";
    const HBITMAP foreign = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_FALSE(ORVARELEASEDESKTOPBITMAP(foreign));
    DeleteObject(foreign);
    ORVARELEASEDESKTOPBITMAP(HBITMAP(*lent.begin()));
    EXPECT_EQ(ORVAGETDESKTOPBITMAP(10, 10), HBITMAP(*lent.begin()));
}

TEST_F(ScratchBitmapTest, OrientationAndSizeChooseTheSlot) {
    const HBITMAP wide = ORVAGETDESKTOPBITMAP(120, 20), tall = ORVAGETDESKTOPBITMAP(20, 120);
    const HBITMAP small = ORVAGETDESKTOPBITMAP(40, 10);
    for (HBITMAP b : {wide, tall, small})
        ORVARELEASEDESKTOPBITMAP(b);
    EXPECT_EQ(ORVAGETDESKTOPBITMAP(10, 90), tall) << "the portrait one";
    EXPECT_EQ(ORVAGETDESKTOPBITMAP(30, 10), small) << "the smallest large enough";
    EXPECT_EQ(ORVAGETDESKTOPBITMAP(110, 15), wide);
    ORVARELEASEDESKTOPBITMAP(wide);
    // Too small: the slot grows to cover both the old size and the request.
    const HBITMAP grown = ORVAGETDESKTOPBITMAP(200, 10);
    ASSERT_TRUE(grown);
    EXPECT_EQ(sizeOf(grown).cx, 200);
    EXPECT_EQ(sizeOf(grown).cy, 20);
}

TEST_F(ScratchBitmapTest, EachTaskHasItsOwnAndEndingItsUseEmptiesThem) {
    const HBITMAP mine = ORVAGETDESKTOPBITMAP(64, 64);
    ASSERT_TRUE(mine);
    HBITMAP theirs = 0;
    BOOL releasedMine = TRUE;
    // The task's body writes to locals of this test by reference, so it must have finished,
    // through runUntilIdle, before they are read.
    startTask("painter", [&] {
        if (!ORVADLLINITIALIZE()) return 1;
        theirs = ORVAGETDESKTOPBITMAP(64, 64);
        releasedMine = ORVARELEASEDESKTOPBITMAP(mine);
        ORVADLLTERMINATE();
        return 0;
    });
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_TRUE(theirs);
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(releasedMine) << "not the other task's slot";
    EXPECT_EQ(sizeOf(theirs).cx, 0) << "deleted when that task ended its use";

    // Ending and restarting the library in the test's own task must empty its slots too, although
    // the bitmap was never released.
    ASSERT_TRUE(ORVADLLTERMINATE());
    ASSERT_TRUE(ORVADLLINITIALIZE());
    EXPECT_EQ(sizeOf(mine).cx, 0);
    std::set<WORD> fresh;
    for (int i = 0; i < 4; ++i)
        fresh.insert(ORVAGETDESKTOPBITMAP(16, 16));
    EXPECT_EQ(fresh.size(), 4u) << "four empty slots again";
    EXPECT_FALSE(fresh.count(0));
}

}  // namespace

}  // namespace orva::test
