// Calendar time records: construction from the clock and from fields, the calendar questions, and the
// conversions to and from the core's date record.
#include <array>
#include <cstring>

#include "caltime_test.h"

namespace orva::test {
namespace {

using utility::constructAbsTime;
using utility::kDefaultField;

// Checks how calendar records are built from fields or the clock, what the calendar questions
// answer, and how records convert to and from the core's date record. The fixture holds the clock
// at a fixed instant, so a field passed as D has a known value, and tests that need another
// current date move the clock first. Refusals are detected through the record itself: it starts
// with a fill pattern and must still hold it afterwards.
constexpr SHORT D = kDefaultField;

class AbsTimeTest : public CaltimeTest {};

// Second, minute, hour, day, month, year, time zone and daylight saving.
using Fields = std::array<int, 8>;
// Gathers the fields in the order of constructAbsTime's arguments, so one comparison covers the
// whole record and a failure prints all the values together.
Fields fieldsOf(const ABSTIME& t) {
    return {t.second, t.minute, t.hour, t.day, t.month, t.year, t.timeZone, t.daylightSaving};
}

TEST_F(AbsTimeTest, AllDefaultFieldsGiveTheCurrentLocalTime) {
    ABSTIME time = untouchedRecord();
    EXPECT_EQ(constructAbsTime(D, D, D, D, D, D, D, D, &time), &time);
    // The clock stands at 18:20:30 UTC; eight hours less gives 10:20:30 on the same day.
    EXPECT_EQ(fieldsOf(time), (Fields{30, 20, 10, 5, 1, 1994, 8, 0}));
}

TEST_F(AbsTimeTest, DaylightSavingDefaultsToThatOfTheCurrentTimeAndIsOtherwiseKept) {
    // In UTC this is 19:00. Noon is therefore seven hours behind, yet the stored zone stays 8: the
    // extra hour appears in daylightSaving alone, and both fields are needed to get back to UTC.
    setClockUtcMs(773348400000LL);  // 4 July 1994, 12:00 Pacific daylight time
    ABSTIME summer = untouchedRecord();
    constructAbsTime(D, D, D, D, D, D, D, D, &summer);
    EXPECT_EQ(summer.hour, 12);
    EXPECT_EQ(summer.timeZone, 8);  // the zone's standard offset
    EXPECT_NE(summer.daylightSaving, 0);

    ABSTIME given = untouchedRecord();
    // A given daylight value is stored as it is, not reduced to 0 or 1.
    constructAbsTime(0, 0, 0, 1, 1, 1994, 0, 5, &given);
    EXPECT_EQ(given.daylightSaving, 5);
    EXPECT_EQ(given.timeZone, 0);
}

// Construction is all or nothing. It returns the record's address even when it refuses, so the
// return value does not tell a caller whether anything was stored.
TEST_F(AbsTimeTest, AnInvalidFieldStoresNothing) {
    struct Case {
        const char* what;
        SHORT second, minute, hour, day, month, year, zone;
    };
    // The rows sit just outside the limits where possible: zones 12 and -14 fail, while 11 and -13
    // are accepted in the next test. The 29 February of 1900 fails because a century year is a
    // leap year only when 400 divides it.
    const Case cases[] = {
        {"second 60", 60, 0, 0, 1, 1, 1994, 8},
        {"second -1", -1, 0, 0, 1, 1, 1994, 8},
        {"minute 60", 0, 60, 0, 1, 1, 1994, 8},
        {"hour 24", 0, 0, 24, 1, 1, 1994, 8},
        {"month 0", 0, 0, 0, 1, 0, 1994, 8},
        {"month 13", 0, 0, 0, 1, 13, 1994, 8},
        {"day 0", 0, 0, 0, 0, 1, 1994, 8},
        {"32 January", 0, 0, 0, 32, 1, 1994, 8},
        {"31 April", 0, 0, 0, 31, 4, 1994, 8},
        {"30 February 1996", 0, 0, 0, 30, 2, 1996, 8},
        {"29 February 1995", 0, 0, 0, 29, 2, 1995, 8},
        {"29 February 1900", 0, 0, 0, 29, 2, 1900, 8},
        {"30 February of a Default year", 0, 0, 0, 30, 2, D, 8},
        {"year -1", 0, 0, 0, 1, 1, -1, 8},
        {"zone 12", 0, 0, 0, 1, 1, 1994, 12},
        {"zone -14", 0, 0, 0, 1, 1, 1994, -14},
    };
    for (const Case& c : cases) {
        ABSTIME time = untouchedRecord();
        EXPECT_EQ(constructAbsTime(c.second, c.minute, c.hour, c.day, c.month, c.year, c.zone, 0, &time),
                  &time);
        EXPECT_TRUE(sameRecord(time, untouchedRecord())) << c.what;
    }
}

// The other side of the refusals above: the last second of a day, the leap day of a century year
// that 400 divides, and both ends of the zone range.
TEST_F(AbsTimeTest, BoundaryValuesAreStored) {
    const ABSTIME leapDay = makeTime(2000, 2, 29, 23, 59, 59, -13);
    EXPECT_EQ(int(leapDay.day), 29);
    EXPECT_EQ(leapDay.timeZone, -13);
    EXPECT_EQ(int(makeTime(1996, 2, 29).day), 29);
    EXPECT_EQ(makeTime(1994, 12, 31, 0, 0, 0, 11).timeZone, 11);
}

// The current day is checked against the month like a given one: on 31 January, February with the
// current day is refused instead of storing 31 February.
TEST_F(AbsTimeTest, TheCurrentDayIsValidatedAgainstTheMonth) {
    setClockUtcMs(760046400000LL);  // 31 January 1994, 12:00
    ABSTIME february = untouchedRecord();
    constructAbsTime(D, D, D, D, 2, D, D, D, &february);
    EXPECT_TRUE(sameRecord(february, untouchedRecord()));

    // The same current day, 31, fits March, so the refusal above was due to the month's length and
    // not to the defaulted day.
    ABSTIME march = untouchedRecord();
    constructAbsTime(D, D, D, D, 3, D, D, D, &march);
    EXPECT_EQ(int(march.day), 31);
    EXPECT_EQ(march.month, 3);
}

// With the clock in 1994, two-digit years fall in 1944 to 2043. 44 is fifty years away in both
// directions and goes to the past; 43 is 49 years ahead as 2043 but 51 back as 1943, so it goes to
// the future. From 100 on, a year is taken literally.
TEST_F(AbsTimeTest, TwoDigitYearsBecomeTheNearestFullYear) {
    const struct {
        SHORT given;
        SHORT full;
    } cases[] = {{44, 1944}, {43, 2043}, {0, 2000}, {99, 1999}, {94, 1994}, {100, 100}, {1066, 1066}};
    for (const auto& c : cases) {
        ABSTIME time = untouchedRecord();
        constructAbsTime(0, 0, 0, 1, 1, c.given, 0, 0, &time);
        EXPECT_EQ(int(time.year), c.full) << c.given;
    }
}

TEST_F(AbsTimeTest, LeapYears) {
    const struct {
        SHORT year;
        int leap;
    } cases[] = {{1900, 0}, {2000, 1}, {1996, 1}, {1994, 0},
                 {2100, 0}, {1600, 1}, {0, 1},  // 2000, where 1900 would not be
                 {-1, -1},  {D, 0}};
    // The answer has three values, -1 standing for a negative year, so it can't be used as a plain
    // truth value. D asks about the clock's year, 1994.
    for (const auto& c : cases)
        EXPECT_EQ(utility::isLeapYear(c.year), c.leap) << c.year;
}

TEST_F(AbsTimeTest, DaysInMonth) {
    // Supplies the defaulted month or year in place of the clock. D, D means February 1996 and
    // gives 29, while D with 1994 means February 1994 and gives 28.
    const ABSTIME february1996 = makeTime(1996, 2, 10);
    const struct {
        SHORT month, year;
        int days;
    } cases[] = {{1, 1994, 31}, {2, 1994, 28}, {2, 1996, 29},  {2, 1900, 28},  {2, 2000, 29}, {4, 1994, 30},
                 {6, 1994, 30}, {9, 1994, 30}, {11, 1994, 30}, {12, 1994, 31}, {D, D, 29},    {D, 1994, 28},
                 {3, D, 31},    {0, 1994, -1}, {13, 1994, -1}, {2, -5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(utility::daysInMonth(c.month, c.year, february1996), c.days) << c.month << "/" << c.year;
}

// Weekdays count from Sunday as 0. Weeks are plain runs of seven days from 1 January, whatever
// weekday that is: (day of year - 1) / 7 + 1, so day 7 is in week 1, day 8 in week 2, and day 366
// in week 53.
TEST_F(AbsTimeTest, DayOfWeekDayOfYearAndWeekOfYear) {
    const struct {
        int year, month, day;
        int weekday, dayOfYear, week;
    } cases[] = {
        {1994, 1, 1, 6, 1, 1},       // a Saturday
        {1994, 1, 5, 3, 5, 1},       // a Wednesday
        {1994, 1, 8, 6, 8, 2},       //
        {1996, 12, 31, 2, 366, 53},  // a Tuesday
        {1995, 12, 31, 0, 365, 53},  // a Sunday
        {2000, 2, 29, 2, 60, 9},     // a Tuesday
        {2000, 3, 1, 3, 61, 9},      // a Wednesday
        {1900, 3, 1, 4, 60, 9},      // a Thursday: 1900 has no 29 February
    };
    for (const auto& c : cases) {
        const ABSTIME time = makeTime(c.year, c.month, c.day);
        EXPECT_EQ(utility::dayOfWeek(time), c.weekday) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(utility::dayOfYear(time), c.dayOfYear) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(utility::weekOfYear(time), c.week) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(AbsTimeTest, DateRecordToCalendarTime) {
    // The 999 milliseconds are dropped, not rounded: the second stays 50. The record's own zone,
    // 0, is not taken over either.
    ORVADATE date = {1994, 3, 15, 13, 45, 50, 999, 0, 0};
    ABSTIME time = untouchedRecord();
    EXPECT_TRUE(ORVADATETOABSTIME(&date, &time));
    // The zone and daylight saving are the current time's.
    EXPECT_EQ(fieldsOf(time), (Fields{50, 45, 13, 15, 3, 1994, 8, 0}));
}

// A date that is not valid is refused rather than reported as converted.
TEST_F(AbsTimeTest, AnInvalidDateRecordIsRefusedAndWritesNothing) {
    ABSTIME time = untouchedRecord();
    ORVADATE february30 = {1994, 2, 30, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(ORVADATETOABSTIME(&february30, &time));
    EXPECT_TRUE(sameRecord(time, untouchedRecord()));
    // A valid date, so that the pointer alone can be the reason for the refusals. The last one is
    // not null but can't be written to, and it must give FALSE rather than a fault.
    ORVADATE valid = {1994, 2, 28, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(ORVADATETOABSTIME(nullptr, &time));
    EXPECT_FALSE(ORVADATETOABSTIME(&valid, nullptr));
    EXPECT_FALSE(ORVADATETOABSTIME(&valid, reinterpret_cast<LPABSTIME>(0x1234)));
}

TEST_F(AbsTimeTest, CalendarTimeToDateRecord) {
    const ABSTIME time = makeTime(1996, 12, 31, 23, 58, 57, -3);
    ORVADATE date;
    // The fill shows that the conversion itself stores the zeros in the millisecond, zone and
    // reserved fields. The source's zone of -3 is lost, so a round trip does not restore it.
    std::memset(&date, 0x55, sizeof date);
    EXPECT_TRUE(ABSTIMETOORVADATE(&time, &date));
    EXPECT_EQ(int(date.year), 1996);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(int(date.day), 31);
    EXPECT_EQ(date.hour, 23);
    EXPECT_EQ(date.minute, 58);
    EXPECT_EQ(date.second, 57);
    EXPECT_EQ(date.millisecond, 0);
    EXPECT_EQ(date.timeZone, 0);
    EXPECT_EQ(date.reserved, 0);
    EXPECT_FALSE(ABSTIMETOORVADATE(nullptr, &date));
    EXPECT_FALSE(ABSTIMETOORVADATE(&time, nullptr));
}

}  // namespace
}  // namespace orva::test
