/*
 * Checks the two bounded stores behind an AUX trace: the tail in memory, which takes the raw
 * bytes, and the log on disk, which prefixes each record with its device name. Small limits make
 * both overflow after a few appends. The log test depends on its order, since each append starts
 * from the file sizes the previous one left.
 */
#include <gtest/gtest.h>

#include "../../../platform/dos/aux_trace.h"
#include "host_fixture.h"

namespace {

using orva::dos::AuxTrace;
using orva::dos::testing::ScratchDirectory;

TEST(AuxTraceTest, TheTailKeepsTheLatestBytesWithinItsSize) {
    AuxTrace trace({}, 8, 100);
    trace.append("AUX", "abc");
    EXPECT_EQ(trace.tail(), "abc");
    trace.append("AUX", "defgh");
    EXPECT_EQ(trace.tail(), "abcdefgh");
    for (char c = 'i'; c <= 'z'; ++c) {
        trace.append("AUX", std::string(1, c));
        ASSERT_LE(trace.tail().size(), 8u);
    }
    EXPECT_EQ(trace.tail(), "stuvwxyz");
    // One append of 53 bytes overruns the 8-byte tail by itself: what stays is its own end, five
    // x's and "END".
    trace.append("COM1", std::string(50, 'x') + "END");
    EXPECT_EQ(trace.tail(), "xxxxxEND");
}

TEST(AuxTraceTest, TheLogRotatesAtItsLimitAndKeepsTheNewestRecords) {
    ScratchDirectory dir;
    const auto log = dir / "trace.log";
    const auto older = dir / "trace.log.1";
    {
        AuxTrace trace(log, 16, 20);
        trace.append("AUX", "one\n");  // "AUX: one\n" = 9 bytes
        trace.append("AUX", "two\n");  // 18
        EXPECT_EQ(dir.read("trace.log"), "AUX: one\nAUX: two\n");
        trace.append("AUX", "three\n");  // would pass 20: the log rotates first
        EXPECT_EQ(dir.read("trace.log.1"), "AUX: one\nAUX: two\n");
        EXPECT_EQ(dir.read("trace.log"), "AUX: three\n");
        // The record is 5 + 40 + 5 = 50 bytes. Its last 20 are 15 dashes and "last\n", so even the
        // "AUX: " prefix is cut.
        trace.append("AUX", std::string(40, '-') + "last\n");  // larger than the file: its end only
        EXPECT_EQ(dir.read("trace.log.1"), "AUX: three\n");
        EXPECT_EQ(dir.read("trace.log"), std::string(15, '-') + "last\n");
    }
    // A new trace on the same log counts what is already there.
    AuxTrace again(log, 16, 20);
    // The log already holds 20 bytes, so 6 more must rotate it. A count starting at zero would
    // append here instead.
    again.append("AUX", "x");
    EXPECT_EQ(dir.read("trace.log.1"), std::string(15, '-') + "last\n");
    EXPECT_EQ(dir.read("trace.log"), "AUX: x");
    EXPECT_LE(std::filesystem::file_size(older), 20u);
}

}  // namespace
