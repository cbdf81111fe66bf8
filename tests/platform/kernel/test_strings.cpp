/*
 * Pins down the Windows string calls: how lstrcmp and lstrcmpi order text, how the copying calls
 * bound and end what they write, and how single-byte characters change case or character set.
 * Tables of cases fix exact results, while sweeps over byte codes check rules such as antisymmetry
 * and round trips. The sweeps leave out 0, which would end a string. Characters outside ASCII are
 * written as hex escapes, so the expectations do not depend on the encoding of the source. The
 * tests share no state and can run in any order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The cast keeps the low byte, so codes from 0x80 up give the right character even where char is
// signed.
std::string ch(unsigned c) {
    return std::string(1, static_cast<char>(c));
}

TEST(Lstrcmp, CaseIsLowerBeforeUpperButOnlyAfterTheLetters) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;   // lstrcmp
        int cmpi;  // lstrcmpi
    };
    // For "ab" and "Aa" the first letters tie apart from case, then b after a gives 1, although a
    // alone would sort before A. The literal with \xE9 is split because a hex escape takes in all
    // the hex digits that follow, and the c of "clair" is one.
    const Case cases[] = {
        {"a", "A", -1, 0},
        {"A", "b", -1, -1},
        {"a", "B", -1, -1},
        {"B", "a", 1, 1},
        {"ab", "Aa", 1, 1},  // the letters decide before the case of the first one
        {"Ab", "ab", 1, 0},
        {"abc", "ABC", -1, 0},
        {"", "a", -1, -1},
        {"a", "ab", -1, -1},
        {"File10", "File2", -1, -1},  // digit by digit, not by value
        {"!", "0", -1, -1},           // symbols before digits
        {"9", "a", -1, -1},           // digits before letters
        {" z", "a", -1, -1},          // blank first
        {"\x01", " ", -1, -1},        // controls before blanks
        {"zebra",
         "\xE9"
         "clair",
         1, 1},                      // e-acute sorts with e
        {"\xE9t\xE9", "ete", 1, 1},  // the accent counts after the letters
        {"\xE9t\xE9", "etf", -1, -1},
        {"\xC9T\xC9", "\xE9t\xE9", 1, 0},  // upper-case accented letters pair with lower-case ones
        {"\xE6", "ae", 1, 1},              // ligatures expand to their letters
        {"\xE6", "af", -1, -1},
        {"\xDF", "ss", 1, 1},
        {"\xDF", "st", -1, -1},
        {"\xFE", "z", 1, 1},      // thorn after z
        {"\xFF", "\x9F", -1, 0},  // y-diaeresis and its capital
    };
    for (const Case& c : cases) {
        // Names the pair in a failure message, since the expectations below print only numbers.
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        // Swapping the arguments must negate the result. The comparison is with exactly -1, 0 or
        // 1, not just with a sign.
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
        EXPECT_EQ(lstrcmpi(c.b, c.a), -c.cmpi);
    }
}

TEST(Lstrcmp, NullComparesAsEmpty) {
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
    EXPECT_EQ(lstrcmp(nullptr, "a"), -1);
    EXPECT_EQ(lstrcmpi("a", nullptr), 1);
}

// Over every pair of single characters the order is total: zero only for the same character (lstrcmp)
// or its case partner (lstrcmpi), antisymmetric, and consistent with AnsiUpper.
TEST(Lstrcmp, OrderOfSingleCharactersIsTotal) {
    // Code 0 is left out because it would make an empty string. The checks are ASSERTs, so a
    // broken order stops at its first pair instead of reporting thousands.
    for (unsigned x = 1; x < 256; ++x) {
        for (unsigned y = 1; y < 256; ++y) {
            std::string a = ch(x), b = ch(y);
            int c = lstrcmp(a.c_str(), b.c_str());
            ASSERT_EQ(c, -lstrcmp(b.c_str(), a.c_str())) << x << " " << y;
            ASSERT_EQ(c == 0, x == y) << x << " " << y;
            // A character passed in place of a pointer comes back the same way, so the two results
            // compare directly: 'a' and 'A' both give 'A' and count as the same fold.
            bool sameFold = AnsiUpper(MAKEINTRESOURCE(x)) == AnsiUpper(MAKEINTRESOURCE(y));
            ASSERT_EQ(lstrcmpi(a.c_str(), b.c_str()) == 0, sameFold) << x << " " << y;
        }
    }
}

// The steps of 3 and 7 sample the two-character strings: 85 first characters times 37 second ones
// give 3145 words, no two alike.
TEST(Lstrcmp, SortingIsTransitive) {
    std::vector<std::string> words;
    for (unsigned x = 1; x < 256; x += 3)
        for (unsigned y = 1; y < 256; y += 7)
            words.push_back(ch(x) + ch(y));
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a.c_str(), b.c_str()) < 0; });
    // No words are equal, so neighbours must compare strictly less. The look two places ahead
    // catches an order where a < b and b < c hold but a < c does not.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        ASSERT_LT(lstrcmp(words[i].c_str(), words[i + 1].c_str()), 0);
        if (i + 2 < words.size()) {
            ASSERT_LT(lstrcmp(words[i].c_str(), words[i + 2].c_str()), 0);
        }
    }
}

// Mixes the rules in one list: the symbol comes first, "10" goes before "2" by its first digit,
// and the ringed A sorts as an a, so its word falls between "Alpha" and "apple" by the second
// letter.
TEST(Lstrcmp, ExampleOrderOfNames) {
    std::vector<std::string> names = {"beta", "Alpha", "alpha", "\xC5ngstr\xF6m", "Zulu",
                                      "_tmp", "10",    "2",     "apple"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a.c_str(), b.c_str()) < 0; });
    const std::vector<std::string> expected = {"_tmp",           "10",    "2",    "alpha", "Alpha",
                                               "\xC5ngstr\xF6m", "apple", "beta", "Zulu"};
    EXPECT_EQ(names, expected);
}

TEST(Lstrcpy, CopiesConcatenatesAndMeasures) {
    // The filler shows whether a terminator is really written: without one, the text after "abc"
    // would run on into the x's.
    char buf[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buf, "abc"), buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(lstrcat(buf, "de"), buf);
    EXPECT_STREQ(buf, "abcde");
    EXPECT_EQ(lstrlen(buf), 5);
    EXPECT_EQ(lstrlen(nullptr), 0);
    // A null source copies as an empty string, while a null destination is returned as null with
    // nothing written.
    EXPECT_STREQ(lstrcpy(buf, nullptr), "");
    EXPECT_EQ(lstrcpy(nullptr, "a"), nullptr);
}

TEST(Lstrcpyn, CopiesAtMostCountMinusOneAndTerminates) {
    struct Case {
        const char* src;
        int count;
        const char* expected;
    };
    // The count includes the terminator: "abc" just fits in 4, "abcdef" loses its tail, and a
    // count of 1 leaves room for the terminator alone.
    const Case cases[] = {
        {"abcdef", 4, "abc"}, {"ab", 4, "ab"}, {"abc", 4, "abc"}, {"abc", 1, ""}, {nullptr, 4, ""}};
    for (const Case& c : cases) {
        char buf[8];
        std::fill(std::begin(buf), std::end(buf), '#');
        EXPECT_EQ(lstrcpyn(buf, c.src, c.count), buf);
        EXPECT_STREQ(buf, c.expected);
        // The largest count is 4 and the buffer has 8 bytes, so this index stays inside the array.
        EXPECT_EQ(buf[c.count], '#') << "wrote past count";
    }
    // With a count of zero or less there is no room even for a terminator, so the destination must
    // stay as it was.
    char untouched[2] = {'#', '#'};
    lstrcpyn(untouched, "abc", 0);
    lstrcpyn(untouched, "abc", -5);
    EXPECT_EQ(untouched[0], '#');
}

TEST(AnsiCase, StringAndCharacterForms) {
    // The distance between the cases is not constant: 0xE9 and 0xC9 differ by 0x20, but 0xFF pairs
    // with 0x9F. The conversion therefore cannot just flip one bit.
    char s[] = "Caf\xE9 \xC6ther \xDF \xFF \xF7\xD7 1";
    EXPECT_EQ(AnsiUpper(s), s);
    EXPECT_STREQ(s,
                 "CAF\xC9 \xC6THER \xDF \x9F \xF7\xD7 1");  // sharp s has no capital; divide and times stay
    EXPECT_EQ(AnsiLower(s), s);
    EXPECT_STREQ(s, "caf\xE9 \xE6ther \xDF \xFF \xF7\xD7 1");

    // An argument whose high part is zero is taken as a character code, not as an address, and the
    // converted code is returned in the pointer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(MAKEINTRESOURCE('q'))), uintptr_t('Q'));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(MAKEINTRESOURCE(0xE9))), uintptr_t(0xC9));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(MAKEINTRESOURCE(0x8A))), uintptr_t(0x9A));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(MAKEINTRESOURCE('7'))), uintptr_t('7'));
}

TEST(AnsiCase, BufferFormsConvertExactlyTheLengthGivenNulsIncluded) {
    char buf[] = {'a', '\0', 'b', 'c'};
    EXPECT_EQ(AnsiUpperBuff(buf, 3), 3);
    // The array has no terminator and holds a zero byte, so the strings are built with explicit
    // lengths. The capital B shows that conversion went past the zero, and the small c that it
    // stopped at 3.
    EXPECT_EQ(std::string(buf, 4), std::string("A\0Bc", 4));
    EXPECT_EQ(AnsiLowerBuff(buf, 0), 0);
    EXPECT_EQ(buf[0], 'A');
    EXPECT_EQ(AnsiLowerBuff(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), std::string("a\0bc", 4));
}

TEST(AnsiCase, UpperAndLowerAreInversesOnLetterPairs) {
    for (unsigned c = 1; c < 256; ++c) {
        char x = static_cast<char>(c);
        char up = static_cast<char>(reinterpret_cast<uintptr_t>(AnsiUpper(MAKEINTRESOURCE(c))));
        char low = static_cast<char>(reinterpret_cast<uintptr_t>(AnsiLower(MAKEINTRESOURCE(c))));
        // Lower-case letters without a capital, such as 0xDF, come back unchanged from AnsiUpper
        // and have no pair to check.
        if (IsCharLower(x) && up != x) {
            EXPECT_TRUE(IsCharUpper(up)) << c;
            // Going through unsigned char keeps codes from 0x80 up in one byte. A signed char
            // would be sign-extended and no longer be a plain character code.
            EXPECT_EQ(
                static_cast<char>(reinterpret_cast<uintptr_t>(AnsiLower(MAKEINTRESOURCE((unsigned char)up)))),
                x);
        }
        if (!IsCharAlpha(x)) {
            EXPECT_EQ(up, x) << c;
            EXPECT_EQ(low, x) << c;
        }
        // No character has both cases, and having a case implies being a letter. The reverse is
        // not required: 0xAA and 0xB5 are letters of neither case in the table below.
        EXPECT_FALSE(IsCharUpper(x) && IsCharLower(x)) << c;
        if (IsCharUpper(x) || IsCharLower(x)) {
            EXPECT_TRUE(IsCharAlpha(x)) << c;
        }
    }
}

TEST(CharClasses, Table) {
    struct Case {
        unsigned c;
        bool alpha, alnum, upper, lower;
    };
    // Columns after the code are alpha, alnum, upper and lower. The rows include the awkward
    // codes: 0xDF is lower case though it has no capital, 0xD7 and 0xF7 lie among the letters
    // without being any, and 0xB2, a superscript digit, is not alphanumeric.
    const Case cases[] = {
        {'a', 1, 1, 0, 1},  {'Z', 1, 1, 1, 0},  {'5', 0, 1, 0, 0},  {'_', 0, 0, 0, 0},  {' ', 0, 0, 0, 0},
        {0xE9, 1, 1, 0, 1}, {0xC9, 1, 1, 1, 0}, {0xDF, 1, 1, 0, 1}, {0xD7, 0, 0, 0, 0}, {0xF7, 0, 0, 0, 0},
        {0xAA, 1, 1, 0, 0}, {0xB5, 1, 1, 0, 0}, {0x8A, 1, 1, 1, 0}, {0x9F, 1, 1, 1, 0}, {0xB2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        char x = static_cast<char>(c.c);
        EXPECT_EQ(IsCharAlpha(x), c.alpha) << c.c;
        EXPECT_EQ(IsCharAlphaNumeric(x), c.alnum) << c.c;
        EXPECT_EQ(IsCharUpper(x), c.upper) << c.c;
        EXPECT_EQ(IsCharLower(x), c.lower) << c.c;
    }
}

TEST(AnsiNextPrev, StepOneCharacterAndStopAtTheEnds) {
    const char* s = "ab";
    EXPECT_EQ(AnsiNext(s), s + 1);
    // At the terminator AnsiNext stays put, so a loop over the string cannot step past its end.
    // AnsiPrev is given the start of the string for the same purpose.
    EXPECT_EQ(AnsiNext(s + 2), s + 2);
    EXPECT_EQ(AnsiPrev(s, s + 2), s + 1);
    EXPECT_EQ(AnsiPrev(s, s), s);
    EXPECT_EQ(AnsiNext(nullptr), nullptr);
}

TEST(OemAnsi, KnownCharacters) {
    struct Case {
        unsigned ansi, oem;
    };
    // Characters both sets have.
    const Case exact[] = {{0xE9, 0x82}, {0xC7, 0x80}, {0xFC, 0x81}, {0xC4, 0x8E}, {0xDF, 0xE1},
                          {0xB0, 0xF8}, {0xA3, 0x9C}, {0xF1, 0xA4}, {0xA0, 0xFF}, {0xA7, 0x15}};
    for (const Case& c : exact) {
        char a = static_cast<char>(c.ansi), o = static_cast<char>(c.oem), out;
        AnsiToOemBuff(&a, &out, 1);
        // The cast avoids comparing a negative char with the unsigned code in the table.
        EXPECT_EQ(static_cast<unsigned char>(out), c.oem) << c.ansi;
        OemToAnsiBuff(&o, &out, 1);
        EXPECT_EQ(static_cast<unsigned char>(out), c.ansi) << c.oem;
    }
    // Closest characters, one way.
    const Case closestToOem[] = {{0xC0, 'A'}, {0xD5, 'O'}, {0x93, '"'},
                                 {0x96, '-'}, {0x80, '_'}, {0xDE, '_'}};
    // The way back is not checked: 0xC0 becomes a plain A, which can only return as A.
    for (const Case& c : closestToOem) {
        char a = static_cast<char>(c.ansi), out;
        AnsiToOemBuff(&a, &out, 1);
        EXPECT_EQ(static_cast<unsigned char>(out), c.oem) << c.ansi;
    }
    // The fields keep their order, ANSI first, although the conversion now runs from the second to
    // the first: OEM 0xDA, a box corner, becomes '+'.
    const Case closestToAnsi[] = {{'+', 0xDA}, {'|', 0xB3}, {'-', 0xC4},
                                  {'_', 0xB1}, {'_', 0xDB}, {'a', 0xE0}};
    for (const Case& c : closestToAnsi) {
        char o = static_cast<char>(c.oem), out;
        OemToAnsiBuff(&o, &out, 1);
        EXPECT_EQ(static_cast<unsigned char>(out), c.ansi) << c.oem;
    }
}

TEST(OemAnsi, AsciiIsUnchangedAndSharedCharactersRoundTrip) {
    for (unsigned c = 1; c < 0x80; ++c) {
        char x = static_cast<char>(c), out;
        AnsiToOemBuff(&x, &out, 1);
        EXPECT_EQ(out, x) << c;
    }
    // Every character of the upper half of the OEM set up to 0xAF is in the ANSI set, apart from the
    // peseta sign (0x9E) and the reversed not sign (0xA9).
    for (unsigned c = 0x80; c <= 0xAF; ++c) {
        if (c == 0x9E || c == 0xA9) continue;
        char oem = static_cast<char>(c), ansi, back;
        OemToAnsiBuff(&oem, &ansi, 1);
        AnsiToOemBuff(&ansi, &back, 1);
        // A result below 0x80 would mean that a plain look-alike was substituted. The comparison
        // after it proves that nothing was lost on the way.
        EXPECT_GE(static_cast<unsigned char>(ansi), 0x80) << c;
        EXPECT_EQ(back, oem) << c;
    }
}

TEST(OemAnsi, StringFormsConvertInPlaceAndReturnMinusOne) {
    char s[] = "Caf\xE9 na\xEFve";
    // Source and destination are the same buffer, which works because each character converts to
    // exactly one byte.
    EXPECT_EQ(AnsiToOem(s, s), -1);
    EXPECT_STREQ(s, "Caf\x82 na\x8Bve");
    EXPECT_EQ(OemToAnsi(s, s), -1);
    EXPECT_STREQ(s, "Caf\xE9 na\xEFve");
    char dest[4] = "xyz";
    // A null source still returns -1 but leaves the destination alone.
    EXPECT_EQ(AnsiToOem(nullptr, dest), -1);
    EXPECT_STREQ(dest, "xyz");
}

}  // namespace
