// Sessions for the calendar time's tests: the library started, the clock at a known local time in the
// session's default zone (Pacific), and helpers that build records and format them.
#ifndef ORVA_TESTS_UTILITY_CALTIME_CALTIME_TEST_H
#define ORVA_TESTS_UTILITY_CALTIME_CALTIME_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>

#include <cstdint>
#include <string>

#include "../../../utility/caltime/abstime.h"
#include "session_test.h"

namespace orva::test {

// Wednesday 5 January 1994, 10:20:30 Pacific standard time.
constexpr int64_t kWednesdayMorningUtcMs = 757794030000LL;
constexpr SHORT kPacific = 8;

struct Formatted {
    std::string text;
    int length;
};

class CaltimeTest : public SessionTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    void setClockUtcMs(int64_t utcMs);
    // Stops the library for the test's task, or starts it again.
    void stopLibrary();
    void startLibrary();

    // A record of the Pacific zone in standard time; the test fails when it is not stored.
    ABSTIME makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                     int timeZone = kPacific);
    // The record formatted into a buffer of `size` bytes (filled with 'x' first).
    Formatted format(const std::string& directives, const ABSTIME& time, int size = 80);

  private:
    bool started_ = false;
};

// A record no construction makes (every byte 0xEE): what a refused construction leaves.
ABSTIME untouchedRecord();
bool sameRecord(const ABSTIME& a, const ABSTIME& b);

}  // namespace orva::test

#endif
