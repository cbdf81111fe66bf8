/*
 * Checks the calendar conversions, time zone strings and random numbers of a C runtime. The
 * conversion tests first pass a parsed TimeZone straight to the functions, so the zone is fixed by
 * the test. Later tests call the runtime's public functions, once with no current session and then
 * through a fixture whose session supplies the clock and the zone. Whole records are compared as
 * text through one helper. Round trips tie the two directions together: fields become UTC seconds,
 * and those seconds must give the same fields again.
 */
#include <orvacrt.h>

#include <gtest/gtest.h>

#include <string>

#include "../../../platform/kernel/crt_time.h"

namespace {

using namespace orva::kernel::crttime;

// Takes the calendar year and a month counted from 1 and stores them with the offsets of tm.
// Values out of range pass through on purpose: month 13 is stored as tm_mon 12, for the conversion
// to carry. tm_wday and tm_yday stay 0, so a test that reads them must set them or have them
// computed. The default isdst of -1 leaves it to the conversion whether daylight time applies.
crt::tm fields(int year, int month, int day, int hour, int minute, int second, int isdst = -1) {
    crt::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = isdst;
    return t;
}

// Puts the fields into one string so that a single comparison covers the whole record. The number
// after w counts from Sunday as 0 and the one after y from January 1 as 0, so March 5, 1993 shows
// y63: 31 + 28 + 4.
std::string show(const crt::tm& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d w%d y%d dst%d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday, t.tm_isdst);
    return buf;
}

TEST(CrtTimeZone, ParsesMicrosoftCValues) {
    struct Case {
        const char* tz;
        const char* standard;
        int32_t west;
        bool daylight;
        const char* daylightName;
    };
    // Offsets count seconds west of Greenwich, so a zone to the east is negative: CET-1CES gives
    // -3600. Minutes and seconds add to the hours, as in 3:30, which gives 10800 + 1800 = 12600.
    // Daylight time exists just where a second name follows the offset.
    const Case cases[] = {
        {"", "PST", 8 * 3600, true, "PDT"},
        {"PST8PDT", "PST", 8 * 3600, true, "PDT"},
        {"EST5EDT", "EST", 5 * 3600, true, "EDT"},
        {"GMT0", "GMT", 0, false, ""},
        {"CET-1CES", "CET", -3600, true, "CES"},
        {"NST3:30NDT", "NST", 3 * 3600 + 1800, true, "NDT"},
        {"XYZ+4:05:06", "XYZ", 4 * 3600 + 5 * 60 + 6, false, ""},
        {"UTC", "UTC", 0, false, ""},
    };
    for (const Case& c : cases) {
        TimeZone z = parseTimeZone(c.tz);
        EXPECT_EQ(z.standardName, c.standard) << c.tz;
        EXPECT_EQ(z.secondsWest, c.west) << c.tz;
        EXPECT_EQ(z.hasDaylight, c.daylight) << c.tz;
        EXPECT_EQ(z.daylightName, c.daylightName) << c.tz;
    }
}

TEST(CrtTime, UtcFieldsOfKnownTimes) {
    struct Case {
        int64_t t;
        const char* expected;
    };
    // 731294829 is 8464 whole days and 5229 seconds, which is 01:27:09. Day 0 was a Thursday, so
    // the weekday is (8464 + 4) mod 7 = 5, a Friday.
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 w4 y0 dst0"},
        {731294829, "1993-03-05 01:27:09 w5 y63 dst0"},
        {951782400, "2000-02-29 00:00:00 w2 y59 dst0"},
        {INT32_MAX, "2038-01-19 03:14:07 w2 y18 dst0"},
    };
    for (const Case& c : cases) {
        crt::tm t;
        ASSERT_TRUE(toUtcFields(c.t, t));
        EXPECT_EQ(show(t), c.expected);
    }
    crt::tm t;
    // The accepted range is 0 to 2^31-1; the value next to each end must be refused.
    EXPECT_FALSE(toUtcFields(-1, t));
    EXPECT_FALSE(toUtcFields(int64_t(INT32_MAX) + 1, t));
}

// US daylight saving time of the period: from 2 AM on the first Sunday in April (from 1987; the last Sunday
// before) to 2 AM daylight time on the last Sunday in October.
TEST(CrtTime, DaylightRulesOfThePeriod) {
    TimeZone pacific = parseTimeZone("PST8PDT");
    struct Case {
        int y, mo, d, h, mi;  // UTC
        int hour;             // local hour
        int isdst;
    };
    const Case cases[] = {
        {1994, 4, 3, 9, 59, 1, 0},    // 01:59 PST on the first Sunday of April 1994
        {1994, 4, 3, 10, 0, 3, 1},    // 02:00 PST is 03:00 PDT
        {1994, 10, 30, 8, 59, 1, 1},  // 01:59 PDT on the last Sunday of October
        {1994, 10, 30, 9, 0, 1, 0},   // 02:00 PDT is 01:00 PST again
        {1994, 6, 15, 16, 0, 9, 1},  {1994, 1, 15, 17, 0, 9, 0},
        {1986, 4, 6, 12, 0, 4, 0},   // 1986: the first Sunday of April is still standard time
        {1986, 4, 27, 12, 0, 5, 1},  // the last Sunday is not
    };
    for (const Case& c : cases) {
        int64_t utc = daysFromCivil(c.y, c.mo, c.d) * 86400 + c.h * 3600 + c.mi * 60;
        crt::tm t;
        ASSERT_TRUE(toLocalFields(pacific, utc, t));
        // Hour and flag are both needed: on October 30, 08:59 and 09:00 UTC both fall in local
        // hour 1, and tm_isdst alone tells the two apart.
        EXPECT_EQ(t.tm_hour, c.hour) << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
        EXPECT_EQ(t.tm_isdst, c.isdst) << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
    }
    // A zone without a daylight name stays on standard time even in June, so UTC midnight remains
    // hour 0.
    TimeZone gmt = parseTimeZone("GMT0");
    crt::tm t;
    ASSERT_TRUE(toLocalFields(gmt, daysFromCivil(1994, 6, 15) * 86400, t));
    EXPECT_EQ(t.tm_isdst, 0);
    EXPECT_EQ(t.tm_hour, 0);
}

TEST(CrtTime, MktimeCarriesOutOfRangeFields) {
    TimeZone pacific = parseTimeZone("PST8PDT");
    struct Case {
        crt::tm in;
        const char* expected;
    };
    // Each field may lie outside its range and carries into the next larger one. Minute -61 at
    // midnight on January 1 goes back 1 hour and 1 minute to 22:59 of December 31. Day 0 is the
    // last day of the month before, so March 0 is February 28 in 1993 and February 29 in 1996.
    const Case cases[] = {
        {fields(1993, 4, 31, 12, 0, 0), "1993-05-01 12:00:00 w6 y120 dst1"},
        {fields(1993, 1, 32, 0, 0, 0), "1993-02-01 00:00:00 w1 y31 dst0"},
        {fields(1993, 3, 5, 14, 7, 75), "1993-03-05 14:08:15 w5 y63 dst0"},
        {fields(1993, 13, 1, 0, 0, 0), "1994-01-01 00:00:00 w6 y0 dst0"},
        {fields(1993, 3, 0, 0, 0, 0), "1993-02-28 00:00:00 w0 y58 dst0"},
        {fields(1996, 3, 0, 0, 0, 0), "1996-02-29 00:00:00 w4 y59 dst0"},
        {fields(1993, 1, 1, -1, 0, 0), "1992-12-31 23:00:00 w4 y365 dst0"},
        {fields(1993, 0, 1, 0, 0, 0), "1992-12-01 00:00:00 w2 y335 dst0"},
        {fields(1993, 1, 1, 0, -61, 0), "1992-12-31 22:59:00 w4 y365 dst0"},
        // Daylight time read as standard time moves an hour forward, and the other way round.
        {fields(1994, 7, 1, 12, 0, 0, 0), "1994-07-01 13:00:00 w5 y181 dst1"},
        {fields(1994, 1, 1, 12, 0, 0, 1), "1994-01-01 11:00:00 w6 y0 dst0"},
    };
    for (const Case& c : cases) {
        // The conversion rewrites its argument with the normalized fields, weekday and day of the
        // year included, so it works on a copy of the table row.
        crt::tm t = c.in;
        auto utc = fromLocalFields(pacific, t);
        ASSERT_TRUE(utc.has_value()) << c.expected;
        EXPECT_EQ(show(t), c.expected);
        crt::tm back;
        // The returned seconds must lead back to the same record, which would fail if the fields
        // were normalized with one offset and the seconds computed with another.
        ASSERT_TRUE(toLocalFields(pacific, *utc, back));
        EXPECT_EQ(show(back), show(t));
    }
}

TEST(CrtTime, MktimeFailsOutsideTheRepresentableRange) {
    TimeZone pacific = parseTimeZone("PST8PDT");
    TimeZone tokyo = parseTimeZone("JST-9");
    struct Case {
        const TimeZone* zone;
        crt::tm in;
        bool ok;
    };
    // Both the UTC value and the local time have to lie in the range. 08:59:59 in Tokyo on January
    // 1, 1970 is one second before 0 UTC. 19:14:07 Pacific plus 8 hours is 03:14:07 UTC on January
    // 19, 2038, the last second that fits. The extreme rows stay far enough from the int limits
    // for the helpers to add and subtract their offsets without overflow.
    const Case cases[] = {
        {&pacific, fields(1969, 12, 31, 15, 59, 59), false},  // one second before 1970 UTC
        {&pacific, fields(1969, 12, 31, 16, 0, 0),
         false},  // 1970-01-01 00:00 UTC, but local time before 1970
        {&pacific, fields(1970, 1, 1, 0, 0, 0), true},
        {&tokyo, fields(1970, 1, 1, 8, 59, 59), false},
        {&pacific, fields(2038, 1, 18, 19, 14, 7), true},  // 2^31-1
        {&pacific, fields(2038, 1, 18, 19, 14, 8), false},
        {&pacific, fields(1993, 1, 1, 0, 0, INT32_MAX), false},
        {&pacific, fields(1993, INT32_MIN + 1, 1, 0, 0, 0), false},
        {&pacific, fields(INT32_MAX - 1900, 1, 1, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        crt::tm t = c.in;
        // Kept for the comparison below: a failed conversion must leave the caller's record as it
        // was, with no half-carried fields.
        crt::tm before = t;
        auto utc = fromLocalFields(*c.zone, t);
        EXPECT_EQ(utc.has_value(), c.ok) << show(c.in);
        if (!c.ok) {
            EXPECT_EQ(show(t), show(before)) << "record changed on failure";
        }
    }
}

TEST(CrtTime, LocalTimeIsNullBeforeTheEpochAndAtTheEnd) {
    TimeZone pacific = parseTimeZone("PST8PDT");
    TimeZone tokyo = parseTimeZone("JST-9");
    crt::tm t;
    EXPECT_FALSE(toLocalFields(pacific, -1, t));
    EXPECT_FALSE(toLocalFields(pacific, 0, t));  // 1969 in local time
    // 28800 seconds is exactly midnight of January 1, 1970 in Pacific time, the first moment whose
    // local time is not before the epoch.
    EXPECT_TRUE(toLocalFields(pacific, 8 * 3600, t));
    // Nine hours added to the last UTC second would pass 2^31-1, so the local time cannot be
    // represented.
    EXPECT_FALSE(toLocalFields(tokyo, INT32_MAX, t));
    EXPECT_TRUE(toLocalFields(tokyo, 0, t));
}

TEST(CrtTime, AsctimeFormat) {
    crt::tm t = fields(1980, 1, 2, 2, 3, 55);
    // asctime prints the weekday it is given and does not work it out from the date, and the
    // helper leaves it at 0.
    t.tm_wday = 3;
    EXPECT_STREQ(crt::asctime(&t), "Wed Jan 02 02:03:55 1980\n");
    t.tm_wday = 9;
    t.tm_mon = -1;
    EXPECT_STREQ(crt::asctime(&t), "??? ??? 02 02:03:55 1980\n");
    EXPECT_EQ(crt::asctime(nullptr), nullptr);
}

TEST(CrtRand, MicrosoftCSequence) {
    // Seed 1: the first values of the Microsoft C generator.
    crt::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int v : expected)
        EXPECT_EQ(crt::rand(), v);
    crt::srand(1);
    EXPECT_EQ(crt::rand(), 41);
    crt::srand(12345);
    // The sequence is computed again beside the generator, in uint32_t so that it wraps at 2^32.
    // The result is bits 16 to 30 of the seed. For seed 1 the new seed is 214013 + 2531011 =
    // 2745024, and 2745024 >> 16 is 41, the first value expected above.
    uint32_t seed = 12345;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 214013u + 2531011u;
        int v = crt::rand();
        ASSERT_EQ(v, int((seed >> 16) & 0x7FFF));
        ASSERT_LE(v, 0x7FFF);
    }
}

}  // namespace

// ---- On the session's clock and time zone ----------------------------------------------------------------

#include "session_test.h"

namespace {

TEST(CrtWithoutSession, NoClockGivesMinusOneAndTheDefaultZone) {
    // A session left open would supply a clock and a zone, and the checks below would then measure
    // something else.
    ASSERT_EQ(orva::kernel::Session::current(), nullptr);
    // Starts at 0 so that the -1 found later proves that time wrote through the pointer even
    // though it failed.
    crt::time_t stored = 0;
    EXPECT_EQ(crt::time(&stored), -1);
    EXPECT_EQ(stored, -1);
    crt::tzset();
    EXPECT_EQ(crt::_timezone, 8 * 3600);
    crt::time_t summer = 772000000;  // 1994-06-19 04:26:40 UTC
    ASSERT_NE(crt::localtime(&summer), nullptr);
    // Seven hours behind UTC in daylight time: 04:26 on June 19 is 21:26 on June 18.
    EXPECT_EQ(crt::localtime(&summer)->tm_hour, 21);
    EXPECT_EQ(crt::localtime(&summer)->tm_isdst, 1);
}

class CrtSession : public orva::test::SessionTest {};

TEST_F(CrtSession, TimeFollowsTheSessionClock) {
    crt::time_t stored = 0;
    crt::time_t now = crt::time(&stored);
    EXPECT_EQ(now, stored);
    // The session counts milliseconds; the remainder is taken off because time drops the fraction
    // of a second.
    EXPECT_EQ(int64_t(now) * 1000, session().clock().utcMs() - session().clock().utcMs() % 1000);
    advanceClock(2500);
    // Two and a half seconds count as 2, which holds while the starting fraction is below half a
    // second.
    EXPECT_EQ(crt::time(nullptr), now + 2);
    // The template's clock starts at 1994-06-15 09:00:00 local time of PST8PDT, in daylight time.
    crt::time_t start = now;
    crt::tm* local = crt::localtime(&start);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(show(*local), "1994-06-15 09:00:00 w3 y165 dst1");
    EXPECT_STREQ(crt::ctime(&start), "Wed Jun 15 09:00:00 1994\n");
    crt::tm* utc = crt::gmtime(&start);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_hour, 16);
    // The record from localtime is read after gmtime has run, so the mktime check also depends on
    // gmtime not overwriting it. With the UTC fields, hour 16 and no daylight time, mktime would
    // give a later moment than start.
    crt::tm copy = *local;
    EXPECT_EQ(crt::mktime(&copy), start);
    EXPECT_EQ(crt::localtime(nullptr), nullptr);
    crt::time_t negative = -5;
    EXPECT_EQ(crt::gmtime(&negative), nullptr);
    EXPECT_EQ(crt::ctime(&negative), nullptr);
}

TEST_F(CrtSession, TzsetReadsTheMachineTimeZone) {
    crt::tzset();
    EXPECT_EQ(crt::_timezone, 8 * 3600);
    EXPECT_EQ(crt::_daylight, 1);
    EXPECT_STREQ(crt::_tzname[0], "PST");
    EXPECT_STREQ(crt::_tzname[1], "PDT");

    setMachineValue("system", "TZ", "EST5EDT");
    crt::time_t now = crt::time(nullptr);
    crt::tm* local = crt::localtime(&now);  // reads the zone of the new session on first use
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_hour, 9);  // the clock starts at 09:00 local time of the machine's zone
    EXPECT_EQ(crt::gmtime(&now)->tm_hour, 13);
    // _timezone holds the standard offset even in June, when local time is 4 hours behind UTC. It
    // changed without a call of tzset, because localtime loaded the zone.
    EXPECT_EQ(crt::_timezone, 5 * 3600);
    EXPECT_STREQ(crt::_tzname[0], "EST");

    setMachineValue("system", "TZ", "GMT0");
    crt::tzset();
    EXPECT_EQ(crt::_timezone, 0);
    EXPECT_EQ(crt::_daylight, 0);
}

TEST_F(CrtSession, EachSessionStartsTheGeneratorAtSeedOne) {
    crt::srand(77);
    crt::rand();
    // The callback changes nothing in the prefix; reopening alone must bring the generator back to
    // seed 1, whatever seed the earlier session had set.
    reopenSession([](const std::filesystem::path&) {});
    EXPECT_EQ(crt::rand(), 41);
    EXPECT_EQ(crt::rand(), 18467);
}

}  // namespace
