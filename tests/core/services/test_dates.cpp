// Dates: formatting by pictures and the [intl] settings, normalisation, compare in every unit, days of
// the year and the week, setting the clock, masks, separator and order, and the WIN.INI change callback.
#include <orvacrt.h>

#include <cstring>
#include <string>

#include "core_session.h"

namespace {

using orva::core::hookWinIniCallbackRegistered;

// Every test here runs with a started core, counted by startCore so that TearDown stops it.
class DatesTest : public orva::test::CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        startCore();
    }
    std::string format(ORVADATE date, LPCSTR picture, WORD size = 256) {
        char buffer[300];
        std::memset(buffer, 'x', sizeof(buffer));
        const WORD length = ORVADATEFORMAT(&date, picture, buffer, size, 0);
        if (length == 0) return "<none>";
        EXPECT_EQ(length, std::strlen(buffer));
        return buffer;
    }
    // The settings are cached, so writing the value is not enough: the callback makes the core
    // read the section again.
    void setIntl(const char* key, const char* value) {
        WriteProfileString("intl", key, value);
        ORVADATEWININICHANGECALLBACK(0, "intl");
    }
};

// Makes no range check, so tests can build dates such as month 13 or day 32. The fields not given
// here start at zero, which the byte comparison in the normalise test depends on.
ORVADATE makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    ORVADATE d{};
    d.year = SHORT(year);
    d.month = SHORT(month);
    d.day = SHORT(day);
    d.hour = SHORT(hour);
    d.minute = SHORT(minute);
    d.second = SHORT(second);
    d.millisecond = SHORT(ms);
    return d;
}

// A Friday afternoon. Its fields all differ, and the hour is past noon, so mixed-up tokens and the
// 12 and 24 hour forms show in the text.
const ORVADATE kMarch5 = makeDate(1993, 3, 5, 14, 7, 9, 42);

TEST_F(DatesTest, PicturesFormatByTheirTokens) {
    struct Case {
        ORVADATE date;
        const char* picture;
        const char* text;
    };
    // A single M pads with a space, " 3", while a single d does not. One or two h count to 12, so
    // hours 0 and 12 both give 12 and 23 gives 11; three or four h count to 24. With these
    // settings "aa" adds nothing, which leaves the space before it at the end. Quoted text is
    // copied without its quotes, and an unclosed quote runs to the end of the picture.
    const Case cases[] = {
        {kMarch5, "M/d/yy", " 3/5/93"},
        {kMarch5, "dddd, MMMM dd, yyyy", "Friday, March 05, 1993"},
        {kMarch5, "hh:mm:ss aa", "02:07:09 "},
        {kMarch5, "ddd MMM MM", "Fri Mar 03"},
        {kMarch5, "hhhh hhh h m s xxx x", "14 14 2 7 9 042 42"},
        {kMarch5, "\"at\" hhhh", "at 14"},
        {kMarch5, "'h'h", "h2"},
        {kMarch5, "'unterminated hh", "unterminated hh"},
        {kMarch5, "y yyy a", "y 93y a"},  // a lone y or a is copied; "yyy" is "yy" and a y
        {kMarch5, "[d.M]", "[5. 3]"},
        {makeDate(1993, 3, 5, 0), "h hh", "12 12"},
        {makeDate(1993, 3, 5, 12), "h hh", "12 12"},
        {makeDate(1993, 3, 5, 13), "h hh", "1 01"},
        {makeDate(1993, 3, 5, 23), "h hhh", "11 23"},
        {makeDate(2005, 11, 20), "yy MM", "05 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(format(c.date, c.picture), c.text);
    }
}

TEST_F(DatesTest, SelectorsUseTheIntlSettingsOrTheirDefaults) {
    // Nothing has been written to the section yet, so the first two results come from the
    // defaults.
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), " 3/5/93");
    EXPECT_EQ(format(kMarch5, ORVADATE_LONGDATE), "Friday, March 05, 1993");
    struct Case {
        const char* iTime;
        const char* iTLZero;
        const char* sTime;
        const char* longTime;
        const char* shortTime;
    };
    // iTime chooses the 12 hour tokens (0) or the 24 hour ones (1), and iTLZero adds one more h
    // for the leading zero: "1" with "0" gives hhh, "1" with "1" gives hhhh. The short form drops
    // the seconds and the "aa".
    const Case cases[] = {
        {"0", "1", ":", "hh:mm:ss aa", "hh:mm"},
        {"1", "0", ".", "hhh.mm.ss aa", "hhh.mm"},
        {"1", "1", ":", "hhhh:mm:ss aa", "hhhh:mm"},
        {"0", "0", "", "h:mm:ss aa", "h:mm"},  // an empty separator falls back to the colon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longTime);
        // These two writes are not announced on their own; the callback inside setIntl then picks
        // up all three values together.
        WriteProfileString("intl", "iTime", c.iTime);
        WriteProfileString("intl", "iTLZero", c.iTLZero);
        setIntl("sTime", c.sTime);
        char mask[32];
        // Selector -2 asks for the long time mask and -3 for the short one. The result is the
        // length of the mask.
        EXPECT_EQ(ORVADATEGETMASK(-2, mask, sizeof(mask)), std::strlen(c.longTime));
        EXPECT_STREQ(mask, c.longTime);
        EXPECT_EQ(ORVADATEGETMASK(-3, mask, sizeof(mask)), std::strlen(c.shortTime));
        EXPECT_STREQ(mask, c.shortTime);
    }
    // The settings of the last case are still in force, so the hour has no leading zero. The space
    // at the end stands before the empty "aa".
    EXPECT_EQ(format(kMarch5, ORVADATE_LONGTIME), "2:07:09 ");
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTTIME), "2:07");
}

TEST_F(DatesTest, TheTextMustEndBeforeTheLastByteOfTheUsableSize) {
    // " 3/5/93" is 7 characters: it needs a size of 9.
    EXPECT_EQ(format(kMarch5, "M/d/yy", 9), " 3/5/93");
    // Eight bytes would hold the seven characters and a terminator, yet the text is refused: one
    // more byte has to stay free.
    EXPECT_EQ(format(kMarch5, "M/d/yy", 8), "<none>");
    EXPECT_EQ(format(kMarch5, "M/d/yy", 1), "<none>");
    // Sizes above 256 count as 256: at most 254 characters.
    const std::string fits(254, '-');
    const std::string tooLong(255, '-');
    EXPECT_EQ(format(kMarch5, fits.c_str(), 300), fits);
    EXPECT_EQ(format(kMarch5, tooLong.c_str(), 300), "<none>");
    char buffer[8];
    // Without a buffer the result is 0. Four characters are well within the 8 bytes of the next
    // call.
    EXPECT_EQ(ORVADATEFORMAT(nullptr, "yyyy", nullptr, 8, 0), 0);
    EXPECT_EQ(ORVADATEFORMAT(nullptr, "yyyy", buffer, 8, 0), 4);  // null: the current time
}

TEST_F(DatesTest, ANewShortDateIsUsedAfterTheIntlSectionChanges) {
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), " 3/5/93");
    WriteProfileString("intl", "sShortDate", "dd.MM.yyyy");
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), " 3/5/93");  // cached until the change is announced
    // A change announced for another section leaves the cache alone. The call with "INTL" then
    // shows that the section name is compared without regard to case.
    ORVADATEWININICHANGECALLBACK(0, "windows");
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), " 3/5/93");
    ORVADATEWININICHANGECALLBACK(0, "INTL");
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), "05.03.1993");
    WriteProfileString("intl", "sShortDate", "yyyy-MM-dd");
    ORVADATEWININICHANGECALLBACK(0, reinterpret_cast<LPCSTR>(0x10));  // an unusable name re-reads too
    EXPECT_EQ(format(kMarch5, ORVADATE_SHORTDATE), "1993-03-05");
    EXPECT_TRUE(hookWinIniCallbackRegistered(&ORVADATEWININICHANGECALLBACK));
}

TEST_F(DatesTest, MasksSeparatorAndOrder) {
    char mask[8];
    // The filler makes it visible how many bytes the next calls write.
    std::memset(mask, 'x', sizeof(mask));
    EXPECT_EQ(ORVADATEGETMASK(0, mask, sizeof(mask)), 6);
    EXPECT_STREQ(mask, "M/d/yy");
    std::memset(mask, 'x', sizeof(mask));
    // A result equal to the size is the sign that the mask was cut: three characters are stored,
    // and the fourth byte keeps its filler.
    EXPECT_EQ(ORVADATEGETMASK(0, mask, 3), 3);  // did not fit: not terminated
    EXPECT_EQ(std::string(mask, 4), "M/dx");
    // A selector that names no mask gives 0.
    EXPECT_EQ(ORVADATEGETMASK(5, mask, sizeof(mask)), 0);

    char separator[4] = "";
    EXPECT_EQ(ORVADATEGETSEPARATOR(separator, sizeof(separator)), separator);
    EXPECT_STREQ(separator, "/");
    setIntl("sDate", "-");
    ORVADATEGETSEPARATOR(separator, sizeof(separator));
    EXPECT_STREQ(separator, "-");
    // The marker must survive the next call, since a separator that does not fit is not copied at
    // all.
    std::strcpy(separator, "?");
    ORVADATEGETSEPARATOR(separator, 1);  // its length is not below the size
    EXPECT_STREQ(separator, "?");

    struct Case {
        const char* picture;
        WORD month, day, year;
    };
    // The numbers are positions counted from 0, listed as month, day, year. In "dd.MM.yyyy" the
    // day comes first, so the month is 1, the day 0 and the year 2.
    const Case cases[] = {
        {"M/d/yy", 0, 1, 2},   {"dd.MM.yyyy", 1, 0, 2}, {"yyyy-MM-dd", 1, 2, 0},
        {"yy/dd/MM", 2, 1, 0}, {"MM.yy", 0, 1, 2},  // a letter missing: the default order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        setIntl("sShortDate", c.picture);
        // 9 is no valid position, so an output left unset would be noticed.
        WORD month = 9, day = 9, year = 9;
        ORVADATEGETORDER(&month, &day, &year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(year, c.year);
        // The values are passed as month, day, year and land in the slots by position. For
        // "yyyy-MM-dd" the slots become 1993, 12, 31. The result is the year whatever the order.
        WORD slots[3] = {0, 0, 0};
        EXPECT_EQ(ORVADATESETORDER(12, 31, 1993, &slots[0], &slots[1], &slots[2]), 1993);
        EXPECT_EQ(slots[c.month], 12);
        EXPECT_EQ(slots[c.day], 31);
        EXPECT_EQ(slots[c.year], 1993);
    }
}

TEST_F(DatesTest, NormalizeCarriesFieldsIntoTheNextUnit) {
    struct Case {
        ORVADATE in;
        ORVADATE out;
    };
    // In the longest carry 2500 ms become 2 s and 500 ms; 59 + 2 = 61 s become a minute and 1 s,
    // and the minute runs on through hour, day, month and year to 1994. Day 0 is the day before
    // the first, here 28 February, as 1993 is no leap year.
    const Case cases[] = {
        {makeDate(1993, 1, 32), makeDate(1993, 2, 1)},
        {makeDate(1993, 4, 31), makeDate(1993, 5, 1)},
        {makeDate(1993, 3, 5, 10, 59, 75), makeDate(1993, 3, 5, 11, 0, 15)},
        {makeDate(1993, 12, 31, 23, 59, 59, 2500), makeDate(1994, 1, 1, 0, 0, 1, 500)},
        {makeDate(1993, 13, 1), makeDate(1994, 1, 1)},
        {makeDate(1993, 3, 0), makeDate(1993, 2, 28)},
    };
    for (const Case& c : cases) {
        ORVADATE d = c.in;
        ASSERT_TRUE(ORVADATENORMALIZE(&d));
        // Compares the whole record, so the fields that makeDate leaves at zero must still be zero
        // afterwards.
        EXPECT_EQ(std::memcmp(&d, &c.out, sizeof(d)), 0)
            << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute << ":" << d.second
            << "." << d.millisecond;
    }
    ORVADATE outOfRange = makeDate(2040, 1, 1);  // beyond the runtime's 2038
    EXPECT_FALSE(ORVADATENORMALIZE(&outOfRange));
    // A record that cannot be normalised keeps its year.
    EXPECT_EQ(outOfRange.year, 2040);
    EXPECT_FALSE(ORVADATENORMALIZE(nullptr));
}

TEST_F(DatesTest, CompareInEveryUnit) {
    struct Case {
        ORVADATE first;
        ORVADATE second;
        WORD unit;
        LONG expected;
    };
    // The result is positive when the first date is later. Months and years count calendar steps:
    // 31 January to 1 March is 2 months, and 31 December to 1 January is a year. The smaller units
    // count elapsed time and drop the fraction: 60 minutes 30 seconds is 60 minutes, and 1 hour 59
    // minutes is 1 hour. February gives 29 days in 1993 and 30 in the leap year 1992.
    const Case cases[] = {
        {makeDate(1993, 1, 31), makeDate(1993, 3, 1), ORVADATE_MONTHS, -2},
        {makeDate(1993, 1, 31), makeDate(1993, 3, 1), ORVADATE_DAYS, -29},
        {makeDate(1992, 1, 31), makeDate(1992, 3, 1), ORVADATE_DAYS, -30},
        {makeDate(1993, 1, 31), makeDate(1993, 3, 1), ORVADATE_YEARS, 0},
        {makeDate(1994, 1, 1), makeDate(1993, 12, 31), ORVADATE_YEARS, 1},
        {makeDate(1993, 3, 5, 10, 0, 0, 250), makeDate(1993, 3, 5, 9, 59, 59, 750), ORVADATE_MILLISECONDS,
         500},
        {makeDate(1993, 3, 5, 10, 0, 30), makeDate(1993, 3, 5, 9, 0, 0), ORVADATE_SECONDS, 3630},
        {makeDate(1993, 3, 5, 10, 0, 30), makeDate(1993, 3, 5, 9, 0, 0), 7, 3630},  // unknown unit: seconds
        {makeDate(1993, 3, 5, 10, 0, 30), makeDate(1993, 3, 5, 9, 0, 0), ORVADATE_MINUTES, 60},
        {makeDate(1993, 3, 5, 9, 0, 0), makeDate(1993, 3, 5, 10, 0, 30), ORVADATE_MINUTES, -60},  // toward 0
        {makeDate(1993, 3, 5, 9, 0, 0), makeDate(1993, 3, 5, 10, 59, 0), ORVADATE_HOURS, -1},
        {makeDate(1993, 1, 1), makeDate(2040, 1, 1), ORVADATE_DAYS, -1},  // not representable
    };
    for (const Case& c : cases) {
        // The compare changes its records, so it is given copies of the constant cases.
        ORVADATE a = c.first;
        ORVADATE b = c.second;
        EXPECT_EQ(ORVADATECOMPARE(&a, &b, c.unit), c.expected) << c.unit << " " << c.first.year;
    }
    // 32 January is 1 February, so the two dates are equal once normalised.
    ORVADATE a = makeDate(1993, 1, 32);
    ORVADATE b = makeDate(1993, 2, 1);
    EXPECT_EQ(ORVADATECOMPARE(&a, &b, ORVADATE_DAYS), 0);
    EXPECT_EQ(a.month, 2);  // both records are normalised in place
    EXPECT_EQ(ORVADATECOMPARE(nullptr, &b, ORVADATE_DAYS), -1);
}

TEST_F(DatesTest, DaysOfTheYearAndOfTheWeek) {
    struct Case {
        ORVADATE date;
        WORD dayOfYear;
        WORD dayOfWeek;
    };
    // Weekdays run from 1 for Sunday to 7 for Saturday. 5 March 1993 is day 31 + 28 + 5 = 64 and a
    // Friday, 6. 32 January is counted as 1 February: day 32, a Monday.
    const Case cases[] = {
        {makeDate(1993, 3, 5), 64, 6},  {makeDate(1993, 1, 1), 1, 6}, {makeDate(1992, 12, 31), 366, 5},
        {makeDate(1993, 1, 32), 32, 2}, {makeDate(1995, 1, 1), 1, 1}, {makeDate(1995, 1, 7), 7, 7},
    };
    for (const Case& c : cases) {
        ORVADATE d = c.date;
        EXPECT_EQ(ORVADATEGETDAYOFYEAR(&d), c.dayOfYear);
        EXPECT_EQ(ORVADATEGETDAYOFWEEK(&d), c.dayOfWeek);
    }
    ORVADATE bad = makeDate(2040, 1, 1);
    // 0 lies outside both ranges, so it can only mean failure.
    EXPECT_EQ(ORVADATEGETDAYOFYEAR(&bad), 0);
    EXPECT_EQ(ORVADATEGETDAYOFWEEK(&bad), 0);
}

TEST_F(DatesTest, SetChangesTheClockAndGetReadsItBack) {
    ORVADATE set = makeDate(1994, 6, 15, 8, 30, 20, 125);
    ASSERT_TRUE(ORVADATESET(&set));
    ORVADATE now{};
    ASSERT_TRUE(ORVADATEGET(&now));
    EXPECT_EQ(now.year, 1994);
    EXPECT_EQ(now.month, 6);
    EXPECT_EQ(now.day, 15);
    EXPECT_EQ(now.hour, 8);
    EXPECT_EQ(now.minute, 30);
    EXPECT_EQ(now.second, 20);
    // The sum is 195 ms; cut to whole hundredths of a second, that reads back as 190.
    EXPECT_EQ(now.millisecond, 190);  // hundredths of (125 + 70) ms
    // The runtime keeps the zone in seconds, and the record keeps it in hours.
    EXPECT_EQ(now.timeZone, crt::_timezone / 3600);
    EXPECT_EQ(now.reserved, 0);
    // The record itself serves as the text buffer, so it holds no date after this call. Ten
    // characters need a size of at least 12, because the last usable byte stays free.
    EXPECT_EQ(ORVADATEFORMAT(nullptr, "yyyy-MM-dd", reinterpret_cast<LPSTR>(&set), sizeof(set), 0), 10);
    EXPECT_STREQ(reinterpret_cast<const char*>(&set), "1994-06-15");

    ORVADATE bad = makeDate(2040, 1, 1);
    EXPECT_FALSE(ORVADATESET(&bad));
    EXPECT_FALSE(ORVADATEGET(nullptr));
}

}  // namespace
