// Formatting calendar times: every directive and modifier, the buffer limits, the [intl] settings
// followed through the WIN.INI change callback, and the "TimeStrings" resource.
#include <orvahook.h>

#include <vector>

#include "../../../utility/caltime/time_strings.h"
#include "caltime_test.h"
#include "kernel/resources_internal.h"

namespace orva::test {
namespace {

// Checks the text made from calendar records by percent directives, with full and short buffers,
// changed settings and damaged string resources. While the library is started, the texts and the
// [intl] settings are kept in memory. A test that changes a setting must therefore report it
// through ORVAWININICHANGE, and one that changes the resource stops and starts the library, before
// the new state shows in the output. Failures come out as an empty string of length 0.
class TimeFormatTest : public CaltimeTest {
  protected:
    ABSTIME wednesday() { return makeTime(1994, 1, 5, 10, 20, 30); }
};

// The l modifier pads numbers to two digits, picks the full name or the four-digit year, and puts
// a space before the AM or PM text. %j is the year less 1988, so 1994 gives 6.
TEST_F(TimeFormatTest, Directives) {
    const ABSTIME time = wednesday();
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%%", "%"},
        {"%M", "Jan"},
        {"%lM", "January"},
        {"%W", "Wed"},
        {"%lW", "Wednesday"},
        {"%Z", "Pacific"},
        {"%p", "AM"},
        {"%lp", " AM"},
        {"%y", "94"},
        {"%ly", "1994"},
        {"%H", "10"},
        {"%h", "10"},
        {"%d", "5"},
        {"%ld", "05"},
        {"%m", "1"},
        {"%lm", "01"},
        {"%n", "20"},
        {"%s", "30"},
        {"%w", "1"},
        {"%lw", "01"},
        {"%j", "6"},
        {"%lj", "06"},
        {"%J", "\x95\xBD\x90\xAC"},
        {"%D", "1/5/94"},
        {"%lD", "Wednesday, January 05, 1994"},
        {"%T", "10:20"},
        {"%lT", "10:20:30"},
        {"at %T on %D.", "at 10:20 on 1/5/94."},
        {"%oM %oW", "Jan Wed"},  // the ordinal modifier affects only numbers
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.format, time).text, c.text) << c.format;
}

// On the 12-hour clock, hours 0 and 12 both print 12, and 13 prints 1. %H keeps 0 as it is.
TEST_F(TimeFormatTest, HoursAndMinutes) {
    EXPECT_EQ(format("%lh:%ln", makeTime(1994, 1, 5, 9, 5)).text, "09:05");
    EXPECT_EQ(format("%h:%ln%lp", makeTime(1994, 1, 5, 0, 30)).text, "12:30 AM");
    EXPECT_EQ(format("%h:%ln%lp", makeTime(1994, 1, 5, 12, 0)).text, "12:00 PM");
    EXPECT_EQ(format("%h%p %H", makeTime(1994, 1, 5, 13, 0)).text, "1PM 13");
    EXPECT_EQ(format("%h %lH", makeTime(1994, 1, 5, 23, 0)).text, "11 23");
    EXPECT_EQ(format("%H %lH", makeTime(1994, 1, 5, 0, 0)).text, "0 00");
}

// %y prints the last two digits and keeps a leading zero without the modifier: 2005 gives 05 and
// 800 gives 00. %j is not limited to positive numbers: 1980 - 1988 = -8.
TEST_F(TimeFormatTest, YearsAndEras) {
    EXPECT_EQ(format("%y %ly %j", makeTime(2005, 6, 1)).text, "05 2005 17");
    EXPECT_EQ(format("%y %ly", makeTime(800, 6, 1)).text, "00 0800");
    EXPECT_EQ(format("%j", makeTime(1980, 6, 1)).text, "-8");
}

TEST_F(TimeFormatTest, OrdinalSuffixes) {
    const struct {
        int day;
        const char* text;
    } days[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},
                {11, "11th"}, {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"},
                {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
    for (const auto& c : days)
        EXPECT_EQ(format("%od", makeTime(1994, 1, c.day)).text, c.text);
    // The last two digits decide first: 111 and 112 end in 11 and 12 and take "th", although their
    // last digits alone would give "st" and "nd". 121 ends in 21 and takes "st" again.
    EXPECT_EQ(format("%oj", makeTime(2099, 1, 1)).text, "111th");
    EXPECT_EQ(format("%oj", makeTime(2100, 1, 1)).text, "112th");
    EXPECT_EQ(format("%oj", makeTime(2109, 1, 1)).text, "121st");
    EXPECT_EQ(format("%oy", makeTime(1911, 1, 1)).text, "11th");
    EXPECT_EQ(format("the %om month", makeTime(1994, 3, 1)).text, "the 3rd month");
}

// Zones count hours west of Greenwich, so the sign turns round in the GMT names: 3 prints GMT-3
// and -12 prints GMT+12.
TEST_F(TimeFormatTest, ZoneNames) {
    const struct {
        int zone;
        const char* name;
    } cases[] = {{-12, "GMT+12"}, {-1, "GMT+1"},  {0, "GMT"},      {3, "GMT-3"},
                 {4, "Atlantic"}, {5, "Eastern"}, {7, "Mountain"}, {10, "Hawaii"},
                 {11, "Bering"},  {-13, ""}};  // no zone is named 13 hours east
    // The brackets separate a zone without a name, which prints nothing and lets the rest through,
    // from a failed format, which would lose the brackets as well.
    for (const auto& c : cases)
        EXPECT_EQ(format("[%Z]", makeTime(1994, 1, 1, 0, 0, 0, c.zone)).text,
                  std::string("[") + c.name + "]");
}

TEST_F(TimeFormatTest, BadDirectivesGiveAnEmptyResult) {
    const ABSTIME time = wednesday();
    // A directive takes one modifier at most, so both orders of l and o fail. In "%D%x" the date
    // has already been produced when the bad directive is met, and it is discarded too.
    for (const char* bad : {"%q", "%lo", "%ol", "%old", "%lod", "%ll", "%", "text %", "%l", "%D%x", "%i"}) {
        const Formatted result = format(bad, time);
        EXPECT_EQ(result.length, 0) << bad;
        EXPECT_EQ(result.text, "") << bad;
    }
}

TEST_F(TimeFormatTest, WeekdayNameIntoSmallBuffers) {
    const ABSTIME time = wednesday();
    // Nine letters and the NUL need exactly 10 bytes. In 9 bytes the name is cut to eight letters,
    // but a literal after it finds no room, and that empties the whole result.
    const Formatted whole = format("%lW", time, 10);
    EXPECT_EQ(whole.text, "Wednesday");
    const Formatted cut = format("%lW", time, 9);
    EXPECT_EQ(cut.text, "Wednesda");
    EXPECT_EQ(cut.length, 8);
    const Formatted withLiteral = format("%lW.", time, 9);
    EXPECT_EQ(withLiteral.text, "");
    EXPECT_EQ(withLiteral.length, 0);
}

// Directive text may be cut, literal text may not: "%ly" in 3 bytes gives "19", while "abc" in 3
// bytes gives nothing. A directive with no room left at all also fails: "%lT" in 7 bytes fills its
// six places with "10:20:" and has none for the seconds.
TEST_F(TimeFormatTest, BufferLimits) {
    const ABSTIME time = wednesday();
    const struct {
        const char* format;
        int size;
        const char* text;
    } cases[] = {
        {"abc", 4, "abc"},
        {"abc", 3, ""},
        {"", 1, ""},
        {"a", 1, ""},
        {"%ly", 3, "19"},
        {"%od", 3, "5t"},
        {"x%lp", 3, "x "},
        {"%lM", 4, "Jan"},
        // The date and time formats' own characters follow the same rules: a directive is cut to the
        // room left, and characters left over when only the NUL's place remains do not fit.
        {"%D", 7, "1/5/94"},
        {"%D", 6, "1/5/9"},
        {"%D", 5, ""},
        {"%D!", 7, ""},
        {"%lT", 9, "10:20:30"},
        {"%lT", 8, "10:20:3"},
        {"%lT", 7, ""},
    };
    for (const auto& c : cases) {
        const Formatted result = format(c.format, time, c.size);
        EXPECT_EQ(result.text, c.text) << c.format << " in " << c.size;
    }
    // Size 0 must leave even the first byte alone. A missing format, by contrast, stores an empty
    // string when there is a buffer.
    char untouched = 'x';
    EXPECT_EQ(utility::formatAbsTime(&untouched, 0, "a", time), 0);
    EXPECT_EQ(untouched, 'x');
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(utility::formatAbsTime(buffer, sizeof buffer, nullptr, time), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(utility::formatAbsTime(nullptr, 8, "a", time), 0);
}

TEST_F(TimeFormatTest, IntlChangesArePickedUpAfterTheWinIniCallback) {
    const ABSTIME afternoon = makeTime(1994, 1, 5, 14, 5, 9);
    const char* directives = "%T|%lT|%p|%D|%lD";
    const std::string before = "2:05|2:05:09|PM|1/5/94|Wednesday, January 05, 1994";
    EXPECT_EQ(format(directives, afternoon).text, before);

    WriteProfileString("intl", "iTime", "1");
    WriteProfileString("intl", "iTLZero", "1");
    WriteProfileString("intl", "sTime", ".");
    WriteProfileString("intl", "sShortDate", "dd.MM.yyyy");
    WriteProfileString("intl", "sLongDate", "d MMMM yyyy");
    // A null value deletes the key, which differs from storing an empty one.
    WriteProfileString("intl", "s2359", nullptr);
    EXPECT_EQ(format(directives, afternoon).text, before);  // cached until told
    // A change reported for another section must not make the library read [intl] again.
    ORVAWININICHANGE(0, "windows");
    EXPECT_EQ(format(directives, afternoon).text, before);

    ORVAWININICHANGE(0, "intl");
    // 24-hour mode without s2359 has an empty PM string.
    EXPECT_EQ(format(directives, afternoon).text, "14.05|14.05.09||05.01.1994|5 January 1994");
    // iTLZero set to 1 pads the hour, so 9 prints as 09 in the short time format.
    EXPECT_EQ(format("%T", makeTime(1994, 1, 5, 9, 5)).text, "09.05");

    WriteProfileString("intl", "s2359", "p.m.");
    WriteProfileString("intl", "s1159", "morning, long before noon");
    ORVAWININICHANGE(0, reinterpret_cast<LPCSTR>(0x1234));             // an unreadable section may be [intl]
    EXPECT_EQ(format("%p", makeTime(1994, 1, 5, 9, 5)).text, "p.m.");  // 24-hour: always the PM string

    WriteProfileString("intl", "iTime", "0");
    ORVAWININICHANGE(0, "INTL");
    // The AM text is cut to its first 14 characters, "morning, long" and the space after it. %lp
    // then adds its own space in front. The section name matches in any case.
    EXPECT_EQ(format("%p|%lp", makeTime(1994, 1, 5, 9, 5)).text, "morning, long | morning, long ");
}

// Without the library's own use, each format is a first use: it loads the resource and reads [intl].
TEST_F(TimeFormatTest, AFormatWhileTheLibraryIsStoppedReadsIntlAfresh) {
    stopLibrary();
    WriteProfileString("intl", "sShortDate", "yyyy-MM-dd");
    EXPECT_EQ(format("%lW %D", wednesday()).text, "Wednesday 1994-01-05");
    // Starting the library reads the settings once, at this point. The next change is not reported
    // through the callback, so the output keeps the earlier picture.
    startLibrary();
    WriteProfileString("intl", "sShortDate", "d.M.yy");
    EXPECT_EQ(format("%D", wednesday()).text, "1994-01-05");  // the library's use keeps what it read
}

TEST_F(TimeFormatTest, PicturesThatDoNotFitGiveEmptyDateFormats) {
    WriteProfileString("intl", "sShortDate", "dddd, MMMM d, yyyy");  // 16 characters of directives
    WriteProfileString("intl", "sLongDate", "");                     // empty: the default picture
    ORVAWININICHANGE(0, "intl");
    // The short date's directives are too long for their place and become empty, so %D adds
    // nothing and the literal brackets still appear.
    const Formatted shortDate = format("[%D]", wednesday());
    EXPECT_EQ(shortDate.text, "[]");
    // The same picture fits as a long date. The unpadded 5 shows that the default picture is used,
    // as the setting in force before gave 05.
    EXPECT_EQ(format("%lD", wednesday()).text, "Wednesday, January 5, 1994");
}

// Entries run from 0 to 110: twelve full month names, then twelve short ones up to 23, and later
// the other texts. An index on either side of the range gives an empty string and no error.
TEST_F(TimeFormatTest, TheResourceHoldsEveryEntry) {
    const utility::TimeStringsReader strings;
    ASSERT_TRUE(strings.valid());
    EXPECT_EQ(strings.entry(0), "January");
    EXPECT_EQ(strings.entry(23), "Dec");
    EXPECT_EQ(strings.entry(38), ",");
    EXPECT_EQ(strings.entry(47), "the last");
    EXPECT_EQ(strings.entry(61), "year");
    EXPECT_EQ(strings.entry(67), "%lM %d, %ly");
    EXPECT_EQ(strings.entry(92), "Calendar Time Library");
    EXPECT_EQ(strings.entry(108), "Assertion failure in Calendar Time Library:\n\r%.*s");
    EXPECT_EQ(strings.entry(110), "Failure to initialize Calendar Time Library.");
    EXPECT_EQ(strings.entry(111), "");
    EXPECT_EQ(strings.entry(-1), "");
}

TEST_F(TimeFormatTest, WithoutAUsableResourceEveryFormatIsEmpty) {
    const ABSTIME time = wednesday();
    // Each function breaks one thing the reader must check. The resource is a 4-byte header and
    // 111 offsets of 4 bytes, 448 bytes before the text, so 447 cuts into the offsets. A count of
    // 110 is one too few. The last function sets the high byte of entry 50's offset, at 4 + 4 * 50
    // + 3.
    void (*const damages[])(std::vector<BYTE>&) = {
        [](std::vector<BYTE>& b) { b[0] = 0xFE; },               // signature
        [](std::vector<BYTE>& b) { b[2] = 110; },                // entry count
        [](std::vector<BYTE>& b) { b.resize(447); },             // no text area
        [](std::vector<BYTE>& b) { b.resize(b.size() - 1); },    // the last text runs out of the resource
        [](std::vector<BYTE>& b) { b[4 + 4 * 50 + 3] = 0xFF; },  // an offset far outside
    };
    const HINSTANCE library = GetModuleHandle("ORVA2");
    const kernel::ResourceBytes shipped =
        kernel::moduleResourceBytes(library, "TimeStrings", MAKEINTRESOURCE(1));
    // Kept as a separate copy, because each round damages a new duplicate and puts these bytes
    // back at its end.
    const std::vector<BYTE> original(shipped.begin(), shipped.end());
    for (auto damage : damages) {
        std::vector<BYTE> damaged = original;
        damage(damaged);
        ASSERT_TRUE(kernel::overrideResource(library, "TimeStrings", MAKEINTRESOURCE(1), damaged));
        // The override alone would go unnoticed, as a running library keeps the texts it has read.
        // Starting must still succeed with a damaged resource, since startLibrary asserts it.
        stopLibrary();
        startLibrary();
        // Even a format without directives gives nothing, so the resource is checked before any
        // text is copied.
        EXPECT_EQ(format("plain text", time).text, "");
        EXPECT_EQ(format("%d", time).length, 0);
        // The shipped resource again, for the next damage.
        stopLibrary();
        ASSERT_TRUE(kernel::overrideResource(library, "TimeStrings", MAKEINTRESOURCE(1), original));
        startLibrary();
        // Confirms that the library has recovered, so a failure in the next round is due to that
        // round's damage.
        EXPECT_EQ(format("%d", time).text, "5");
    }
}

TEST_F(TimeFormatTest, AMissingResourceLeavesTheLibraryWorking) {
    const HINSTANCE library = GetModuleHandle("ORVA2");
    // Removal, unlike damage, leaves nothing to find. The library must still start, and just its
    // formats come out empty.
    ASSERT_TRUE(kernel::overrideResource(library, "TimeStrings", MAKEINTRESOURCE(1), std::nullopt));
    stopLibrary();
    startLibrary();
    EXPECT_EQ(format("%d", wednesday()).text, "");
}

}  // namespace
}  // namespace orva::test
