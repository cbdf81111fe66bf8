// The drop-target registry: what it refuses, which of two entries it finds, and its life with the library.
#include <gtest/gtest.h>
#include <orva2.h>

#include "controls_test.h"

namespace {

// The fixture sets up what the base does, then builds the lists with extended selection and no
// entries. The tests use the two windows left() and right() as places to register.
class DropTargets : public orva::test::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        makeLists(LBS_EXTENDEDSEL, {});
    }
};

// The record is filled by position, so the order of the seven values matters: size first, the
// window to notify third, the two message numbers last, zeros between.
ORVADADTARGET description(HWND notify, WORD drop, WORD query) {
    return {sizeof(ORVADADTARGET), 0, notify, 0, 0, drop, query};
}

TEST_F(DropTargets, TheDesktopIsATargetAnsweredByTheSource) {
    ORVADADTARGET found{};
    ASSERT_TRUE(ORVADADQUERYREGISTEREDTARGET(GetDesktopWindow(), &found));
    EXPECT_EQ(found.size, sizeof(ORVADADTARGET));
    EXPECT_EQ(found.notify, HWND(0));
    EXPECT_EQ(found.dropMessage, ORVADAD_DROP);
    EXPECT_EQ(found.queryMessage, ORVADAD_QUERYDROP);
    // A null record turns the query into a plain yes or no.
    EXPECT_TRUE(ORVADADQUERYREGISTEREDTARGET(GetDesktopWindow(), nullptr));
}

TEST_F(DropTargets, RefusesWhatIsNoWindowOrNoDescription) {
    ORVADADTARGET target = description(left(), 0x500, 0x501);
    EXPECT_FALSE(ORVADADREGISTERTARGET(HWND(0x7777), &target));
    EXPECT_FALSE(ORVADADREGISTERTARGET(0, &target));
    EXPECT_FALSE(ORVADADREGISTERTARGET(left(), nullptr));
    // An address that cannot be written or read has to be answered with FALSE, not with a crash.
    EXPECT_FALSE(ORVADADREGISTERTARGET(left(), reinterpret_cast<LPORVADADTARGET>(0x1234)));
    // Still FALSE, which shows that the refused calls above left no entry behind.
    EXPECT_FALSE(ORVADADQUERYREGISTEREDTARGET(left(), nullptr));
    EXPECT_FALSE(ORVADADUNREGISTERTARGET(left()));
    ASSERT_TRUE(ORVADADREGISTERTARGET(left(), &target));
    // The window now has an entry, so the bad address alone makes this query fail.
    EXPECT_FALSE(ORVADADQUERYREGISTEREDTARGET(left(), reinterpret_cast<LPORVADADTARGET>(0x1234)));
}

TEST_F(DropTargets, TheNewerOfTwoEntriesIsFoundAndUnregisteredFirst) {
    ORVADADTARGET older = description(left(), 0x500, 0x501), newer = description(right(), 0x600, 0x601);
    ORVADADTARGET other = description(0, 0x700, 0x701);
    ASSERT_TRUE(ORVADADREGISTERTARGET(left(), &older));
    ASSERT_TRUE(ORVADADREGISTERTARGET(right(), &other));
    ASSERT_TRUE(ORVADADREGISTERTARGET(left(), &newer));
    ORVADADTARGET found{};
    ASSERT_TRUE(ORVADADQUERYREGISTEREDTARGET(left(), &found));
    EXPECT_EQ(found.dropMessage, 0x600);
    // Finding the other window moves it to the front; the left window's entries keep their order.
    ASSERT_TRUE(ORVADADQUERYREGISTEREDTARGET(right(), &found));
    EXPECT_EQ(found.dropMessage, 0x700);
    // One call takes away one entry: 0x600 goes and 0x500 answers next, so two registrations need
    // two calls.
    ASSERT_TRUE(ORVADADUNREGISTERTARGET(left()));
    ASSERT_TRUE(ORVADADQUERYREGISTEREDTARGET(left(), &found));
    EXPECT_EQ(found.dropMessage, 0x500);
    EXPECT_EQ(found.notify, left());
    ASSERT_TRUE(ORVADADUNREGISTERTARGET(left()));
    EXPECT_FALSE(ORVADADQUERYREGISTEREDTARGET(left(), &found));
    EXPECT_TRUE(ORVADADQUERYREGISTEREDTARGET(right(), &found));
}

TEST_F(DropTargets, ADestroyedWindowIsNoTargetAndTheRegistryEndsWithTheLibrary) {
    registerListTarget(right());
    DestroyWindow(right());
    EXPECT_FALSE(ORVADADQUERYREGISTEREDTARGET(right(), nullptr));
    stopLibrary();
    // The desktop was a target without being registered in the first test, so FALSE here comes
    // from stopping the library.
    EXPECT_FALSE(ORVADADQUERYREGISTEREDTARGET(GetDesktopWindow(), nullptr));
    ORVADADTARGET target = description(0, 1, 2);
    EXPECT_FALSE(ORVADADREGISTERTARGET(GetDesktopWindow(), &target));
}

}  // namespace
