// The calendar time's test sessions (no tests of their own; the folder builds every test_*.cpp).
#include <cstring>
#include <vector>

#include "caltime_test.h"

namespace orva::test {

// Gives each calendar time test a running library at a known time, and helpers that check their
// own results. The clock is set before the library starts, and the library is stopped before the
// session closes.
void CaltimeTest::SetUp() {
    SessionTest::SetUp();
    setClockUtcMs(kWednesdayMorningUtcMs);
    startLibrary();
}

void CaltimeTest::TearDown() {
    stopLibrary();
    SessionTest::TearDown();
}

void CaltimeTest::setClockUtcMs(int64_t utcMs) {
    session().clock().setUtcMs(utcMs);
}

// The flag pairs each terminate with one successful initialize, so TearDown may call this after a
// test has already stopped the library.
void CaltimeTest::stopLibrary() {
    if (started_) ORVADLLTERMINATE();
    started_ = false;
}

void CaltimeTest::startLibrary() {
    ASSERT_FALSE(started_);
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

ABSTIME CaltimeTest::makeTime(int year, int month, int day, int hour, int minute, int second, int timeZone) {
    ABSTIME time = untouchedRecord();
    utility::constructAbsTime(SHORT(second), SHORT(minute), SHORT(hour), SHORT(day), SHORT(month),
                              SHORT(year), SHORT(timeZone), 0, &time);
    EXPECT_FALSE(sameRecord(time, untouchedRecord())) << year << "-" << month << "-" << day;
    return time;
}

Formatted CaltimeTest::format(const std::string& directives, const ABSTIME& time, int size) {
    // One byte more than the formatter is told of: it must still be 'x' afterwards. It then
    // becomes a NUL, so that the text can be read even if the formatter stored none.
    std::vector<char> buffer(size_t(size) + 1, 'x');
    const int length = utility::formatAbsTime(buffer.data(), size, directives.c_str(), time);
    EXPECT_EQ(buffer[size_t(size)], 'x') << "written past the buffer for \"" << directives << "\"";
    buffer[size_t(size)] = '\0';
    const std::string text(buffer.data());
    EXPECT_EQ(size_t(length), text.size()) << "\"" << directives << "\"";
    return {text, length};
}

ABSTIME untouchedRecord() {
    ABSTIME record;
    std::memset(&record, 0xEE, sizeof record);
    return record;
}

bool sameRecord(const ABSTIME& a, const ABSTIME& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace orva::test
