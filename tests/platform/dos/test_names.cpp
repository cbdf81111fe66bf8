/*
 * Pins down how host file names, text and UTC times turn into their DOS forms and back. The name
 * tests run tables through the parser, the 8.3 check, the alias maker and the device name test,
 * and then feed aliases back into the first two, so these functions have to agree with one
 * another. Wildcards go through two steps, since a pattern is expanded to FCB form before it is
 * matched. The time tests take the packed words apart bit by bit and convert them back wherever
 * packing loses nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../platform/dos/dos_time.h"
#include "../../../platform/dos/names.h"
#include "../../../platform/dos/oem.h"

namespace {

using namespace orva::dos;

// Names that are too long are cut rather than refused, to eight characters before the dot and
// three after. Wildcards pass only when the flag allows them. Uppercasing follows the OEM code
// page, so byte 0x82 becomes 0x90.
TEST(DosNames, ParseComponentCutsAndUppercasesLikeDos) {
    struct Case {
        const char* in;
        bool wildcards;
        bool ok;
        const char* out;
    } cases[] = {
        {"readme.txt", false, true, "README.TXT"},
        {"verylongname.text", false, true, "VERYLONG.TEX"},
        {"readme.", false, true, "README"},
        {"a", false, true, "A"},
        {"..", false, true, ".."},
        {".", false, true, "."},
        {"*.txt", false, false, ""},
        {"ab??*.t*x", true, true, "AB??*.T*X"},
        {".txt", false, false, ""},  // no name before the dot
        {"a.b.c", false, false, ""},
        {"my file.doc", false, false, ""},
        {"a+b", false, false, ""},
        {"x[1]", false, false, ""},
        {"caf\x82.txt", false, true, "CAF\x90.TXT"},
        {"~$%&.{}", false, true, "~$%&.{}"},
        {"...", false, false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(parseComponent(c.in, c.wildcards, out), c.ok) << c.in;
        // The output is compared only on success, so its content after a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}

// Stricter than parseComponent: a name that would be cut, such as readme.text, or that would lose
// its final dot does not fit. Device names are refused with an extension too, while auxi.c passes
// because only the whole stem counts.
TEST(DosNames, WhichHostNamesFitWithoutAlias) {
    struct Case {
        const char* name;
        bool fits;
    } cases[] = {
        {"readme.txt", true},
        {"ReadMe.Txt", true},
        {"AUTOEXEC.BAT", true},
        {"a", true},
        {"verylongname.text", false},
        {"readme.text", false},
        {".bashrc", false},
        {"trailing.", false},
        {"aux.c", false},
        {"nul", false},
        {"con.txt", false},
        {"lpt1", false},
        {"auxiliary.c", false},
        {"auxi.c", true},
        {"a b.txt", false},
        {"a,b", false},
        {"a.b.c", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string canonical;
        EXPECT_EQ(fitsEightThree(c.name, canonical), c.fits) << c.name;
    }
    std::string canonical;
    ASSERT_TRUE(fitsEightThree("ReadMe.Txt", canonical));
    EXPECT_EQ(canonical, "README.TXT");
}

// The stem is shortened so that it and the number fill at most eight characters: VERYLO plus ~1,
// but VERYL plus ~10. In a.tar.gz the last dot starts the extension and the earlier one is
// dropped.
TEST(DosNames, AliasesTakeTheLowestFreeNumberAndStayValid) {
    auto none = [](const std::string&) { return false; };
    EXPECT_EQ(makeAlias("verylongname.text", none), "VERYLO~1.TEX");
    EXPECT_EQ(makeAlias(".bashrc", none), "BASHRC~1");
    EXPECT_EQ(makeAlias("aux.c", none), "AUX~1.C");
    EXPECT_EQ(makeAlias("My Document.doc", none), "MYDOCU~1.DOC");
    EXPECT_EQ(makeAlias("a.tar.gz", none), "ATAR~1.GZ");
    EXPECT_EQ(makeAlias("+++", none), "_~1");
    int calls = 0;
    // Reports a name as taken for the first nine calls. With one query per number, ~1 to ~9 are
    // refused and the tenth query, ~10, is free; asking twice about a number would end the search
    // too early.
    auto firstTen = [&](const std::string& n) {
        ++calls;
        return n != "VERYL~10.TEX" && calls <= 9;
    };
    EXPECT_EQ(makeAlias("verylongname.text", firstTen), "VERYL~10.TEX");
    std::string canonical, parsed;
    // An alias must itself need no alias and must parse to itself, or looking it up would lead to
    // a different name.
    for (const char* name : {"VERYLO~1.TEX", "VERYL~10.TEX", "BASHRC~1", "_~1"}) {
        EXPECT_TRUE(fitsEightThree(name, canonical)) << name;
        EXPECT_TRUE(parseComponent(name, false, parsed)) << name;
        EXPECT_EQ(parsed, name);
    }
}

// Only the stem before the dot decides, so X.AUX is an ordinary name. COM4 and LPT3 are the last
// numbers that count, COM5 and LPT4 the first that do not.
TEST(DosNames, DeviceNamesIgnoreExtensionAndCase) {
    for (const char* name : {"AUX", "aux.c", "Con.txt", "NUL.", "prn", "COM4.X", "LPT3", "clock$"})
        EXPECT_TRUE(isDeviceName(name)) << name;
    for (const char* name : {"AUX1", "AUXI.C", "CONS", "COM5", "LPT4", "NULL", "X.AUX"})
        EXPECT_FALSE(isDeviceName(name)) << name;
}

// A question mark also matches the blank padding of a short field, which is why A?.TXT finds
// A.TXT. A lone * leaves the extension blank and so misses README.TXT.
TEST(DosNames, WildcardsMatchAsDosFcbPatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"*.TXT", "A.TXT", true},
        {"*.TXT", "A.TX", false},
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"READ*.T*", "README.TXT", true},
        {"R*ME.TXT", "RANDOM.TXT", true},  // '*' ends the field
        {"????????.???", "X", true},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"README.TXT", "README.TXT", true},
        {"README.TXT", "README.TX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(toFcbForm(c.pattern), c.name), c.match) << c.pattern << " " << c.name;
    // The form has eight characters for the name and three for the extension, without the dot.
    // Each * fills the rest of its own field with question marks: six after AB, two after T.
    EXPECT_EQ(toFcbForm("AB*.T*"), "AB??????T??");
    EXPECT_EQ(toFcbForm("X"), "X          ");
    EXPECT_FALSE(matchesPattern("short", "X"));
}

TEST(DosNames, Utf8AndOemConvertBothWays) {
    std::string oem;
    EXPECT_TRUE(utf8ToOem("caf\xC3\xA9.txt", oem));  // é
    EXPECT_EQ(oem, "caf\x82.txt");
    EXPECT_EQ(oemToUtf8(oem), "caf\xC3\xA9.txt");
    EXPECT_TRUE(utf8ToOem("\xE2\x95\x94", oem));  // a box-drawing corner
    EXPECT_EQ(oem, "\xC9");
    // A character the code page lacks, and bytes that are not UTF-8, become '_'.
    EXPECT_FALSE(utf8ToOem("\xE6\x97\xA5.txt", oem));
    EXPECT_EQ(oem, "_.txt");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_FALSE(
        utf8ToOem("a\xFF"
                  "b",
                  oem));
    EXPECT_EQ(oem, "a_b");
    EXPECT_FALSE(utf8ToOem("\xC0\xAF", oem));  // an overlong '/' is no slash
    // Only the missing slash is checked, so the number of replacement characters is left open.
    EXPECT_EQ(oem.find('/'), std::string::npos);
    // Each byte of the upper half must come back unchanged, which also means that no two of them
    // may share a character.
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string one(1, char(b));
        ASSERT_TRUE(utf8ToOem(oemToUtf8(one), oem)) << b;
        EXPECT_EQ(oem, one) << b;
    }
    EXPECT_EQ(oemUpper("abc\x82\x85\x84z"), "ABC\x90\x41\x8EZ");
}

// 1994: daylight time from Sunday 3 April 2:00 to Sunday 30 October 2:00.
TEST(DosTime, LocalTimeOfTheSessionZoneAtTwoSeconds) {
    // The zone's number counts hours west of UTC: PST8PDT is eight behind, CET-1CEST one ahead.
    // Daylight time adds an hour, so 16:01 UTC in June is 18:01 there.
    struct Case {
        int64_t utc;
        const char* tz;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {771696061, "PST8PDT", 1994, 6, 15, 9, 1,
         0},  // 1994-06-15 16:01:01 UTC, daylight: odd second rounds down
        {760809600, "PST8PDT", 1994, 2, 9, 8, 0, 0},    // 1994-02-09 16:00:00 UTC, standard
        {765367199, "PST8PDT", 1994, 4, 3, 1, 59, 58},  // a second before daylight time begins
        {765367200, "PST8PDT", 1994, 4, 3, 3, 0, 0},
        {783507599, "PST8PDT", 1994, 10, 30, 1, 59, 58},  // last second of daylight time
        {783507600, "PST8PDT", 1994, 10, 30, 1, 0,
         0},  // 1:00 again, standard time: ambiguous, reads back as daylight
        {771696061, "GMT0", 1994, 6, 15, 16, 1, 0},
        {513518400, "PST8PDT", 1986, 4, 10, 4, 0, 0},     // before 1987 daylight time began late in April
        {771696061, "CET-1CEST", 1994, 6, 15, 18, 1, 0},  // US rules for every zone with a daylight name
        {0, "PST8PDT", 1980, 1, 1, 0, 0, 0},              // before 1980: clamped
        {4500000000, "GMT0", 2107, 12, 31, 23, 59, 58},   // after 2107: clamped
    };
    for (const Case& c : cases) {
        WORD date = 0, time = 0;
        packDosTime(c.utc, c.tz, date, time);
        // The date holds years since 1980 from bit 9, the month from bit 5 and the day below. The
        // time holds hours from bit 11, minutes from bit 5 and seconds halved, so 58 is stored as
        // 29.
        EXPECT_EQ(1980 + (date >> 9), c.year) << c.utc << c.tz;
        EXPECT_EQ((date >> 5) & 15, c.month) << c.utc << c.tz;
        EXPECT_EQ(date & 31, c.day) << c.utc << c.tz;
        EXPECT_EQ(time >> 11, c.hour) << c.utc << c.tz;
        EXPECT_EQ((time >> 5) & 63, c.minute) << c.utc << c.tz;
        EXPECT_EQ((time & 31) * 2, c.second) << c.utc << c.tz;
        const bool ambiguous = c.utc == 783507600;
        // The way back is checked only where packing kept everything: clamped years, odd seconds
        // and the repeated hour cannot return the same UTC value.
        if (c.year > 1980 && c.year < 2107 && c.utc % 2 == 0 && !ambiguous) {
            EXPECT_EQ(unpackDosTime(date, time, c.tz), c.utc) << c.utc << c.tz;
        }
    }
}

TEST(DosTime, OutOfRangeFieldsCarryOver) {
    // 31 April 1994 is 1 May.
    const WORD april31 = WORD(((1994 - 1980) << 9) | (4 << 5) | 31);
    const WORD may1 = WORD(((1994 - 1980) << 9) | (5 << 5) | 1);
    EXPECT_EQ(unpackDosTime(april31, 0, "GMT0"), unpackDosTime(may1, 0, "GMT0"));
    // The month field has four bits and can hold 13, which must count on into January of the next
    // year.
    const WORD month13 = WORD(((1994 - 1980) << 9) | (13 << 5) | 1);
    const WORD january95 = WORD(((1995 - 1980) << 9) | (1 << 5) | 1);
    EXPECT_EQ(unpackDosTime(month13, 0, "GMT0"), unpackDosTime(january95, 0, "GMT0"));
}

}  // namespace
