// The string functions and reference strings, through the exports.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>
#include <session_test.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The string lists and reference strings live in memory manager blocks, which belong to a session.
class Strings : public orva::test::SessionTest {
  protected:
    // The base session has to be open before anything else here, since the blocks belong to it.
    // Faults are cleared before the baseline is taken, so that one left armed cannot fail this
    // test's requests, and the baseline covers whatever the session itself already holds.
    void SetUp() override {
        SessionTest::SetUp();
        OmemTestClearFaults();
        blocksBefore_ = OmemTestLiveBlocks();
    }
    // The count is compared while the session is still open, before the base class ends it. A test
    // that keeps a list or a reference string therefore fails here, even when all its own checks
    // passed.
    void TearDown() override {
        OmemTestClearFaults();
        EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore_) << "memory blocks leaked";
        SessionTest::TearDown();
    }

  private:
    DWORD blocksBefore_ = 0;
};

// Reads the list back through the exports and leaves it to the caller to destroy. The buffer is
// zeroed on each pass, so a read that fails without writing gives an empty field and not the
// previous one.
std::vector<std::string> fieldsOf(HORVASTRINGLIST list) {
    std::vector<std::string> fields;
    for (WORD i = 0; i < ORVASTRINGLISTGETCOUNT(list); ++i) {
        char field[256] = {};
        EXPECT_TRUE(ORVASTRINGLISTGET(list, i, field, sizeof field));
        fields.emplace_back(field);
    }
    return fields;
}

TEST_F(Strings, CopyAndAppendStayWithinTheSize) {
    char buffer[8];
    // The filler makes an overrun visible: size 4 holds three characters and the zero at index 3,
    // so index 4 must still be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ORVASTRINGCOPY(buffer, 4, "abcdef"), buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x') << "a byte beyond the size was written";

    // The size is that of the whole destination, not of the room left. With "abc" in place, size 6
    // leaves room for two characters and the zero at index 5; 'Z' is dropped.
    ORVASTRINGAPPEND(buffer, 6, "XYZ");
    EXPECT_STREQ(buffer, "abcXY");
    EXPECT_EQ(buffer[6], 'x');

    // A destination not terminated within the size is left alone.
    char full[4] = {'a', 'b', 'c', 'd'};
    ORVASTRINGAPPEND(full, 4, "e");
    EXPECT_EQ(std::string(full, 4), "abcd");

    // Size 0 and null pointers change nothing.
    std::strcpy(buffer, "keep");
    ORVASTRINGCOPY(buffer, 0, "new");
    ORVASTRINGCOPY(buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(ORVASTRINGCOPY(nullptr, 4, "x"), nullptr);
}

TEST_F(Strings, NCopyStopsAfterTheZeroOrLeavesUnterminated) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The result counts the characters without the zero. Unlike strncpy, the rest of the
    // destination is not padded: the zero goes to index 2 and index 3 keeps its filler.
    EXPECT_EQ(LSTRNCPY(buffer, "ab", 6), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[3], 'x') << "nothing is written after the zero";

    std::memset(buffer, 'x', sizeof buffer);
    // With the limit used up by characters no zero is written, so the buffer is compared by length
    // and not as a C string. Callers have to end such a result themselves.
    EXPECT_EQ(LSTRNCPY(buffer, "abcdef", 3), 3);
    EXPECT_EQ(std::string(buffer, 4), "abcx");
    EXPECT_EQ(LSTRNCPY(nullptr, "abc", 3), 0);
}

TEST_F(Strings, CharacterCopiesAndReplacement) {
    // The two copies differ only for a doubled character. LSTRXCPY drops each occurrence, while
    // LSTRXECPY turns a pair into one and drops a single one: in "&&&" the first two give "&" and
    // the third goes.
    struct Case {
        const char* source;
        char character;
        const char* without;    // LSTRXCPY
        const char* unescaped;  // LSTRXECPY
    };
    const Case cases[] = {
        {"&File", '&', "File", "File"},
        {"Save && Exit", '&', "Save  Exit", "Save & Exit"},
        {"&&&", '&', "", "&"},
        {"a&", '&', "a", "a"},
        {"plain", '&', "plain", "plain"},
        {"", '&', "", ""},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_STREQ(LSTRXCPY(out, c.source, c.character), c.without) << c.source;
        EXPECT_STREQ(LSTRXECPY(out, c.source, c.character), c.unescaped) << c.source;
    }
    char path[] = "C:/DIR/FILE";
    EXPECT_STREQ(CHRREPL(path, '/', '\\'), "C:\\DIR\\FILE");
}

TEST_F(Strings, BlankTrimming) {
    char left[] = "   text  ";
    // The text is moved to the start of the buffer; the result is not just a pointer past the
    // blanks, since the next lines go on using the array itself.
    EXPECT_STREQ(LEFTJUSTIFY(left), "text  ");
    // The result is the length before trimming: "text" and two blanks make 6, and the four blanks
    // below give 4 although nothing remains of them.
    EXPECT_EQ(LTRUNCATE(left), 6);
    EXPECT_STREQ(left, "text");
    char blanks[] = "    ";
    EXPECT_EQ(LTRUNCATE(blanks), 4);
    EXPECT_STREQ(blanks, "");

    // The last byte is forced to zero; zero bytes among the trailing blanks are passed over.
    char field[8] = {'a', 'b', ' ', '\0', ' ', ' ', ' ', 'z'};
    // The result is the size less two in both calls, 8 - 2 = 6 and 4 - 2 = 2, and not the trimmed
    // length, which is 2 here and 3 for the word below. Everything behind "ab" ends up zero,
    // including the 'z'.
    EXPECT_EQ(LTRUNCATEN(field, sizeof field), 6);
    EXPECT_EQ(std::string(field, 8), std::string(8, '\0').replace(0, 2, "ab"));
    char word[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(LTRUNCATEN(word, sizeof word), 2);
    // The explicit length keeps the zero in the expected string; built from the literal alone it
    // would end after "abc" and compare unequal.
    EXPECT_EQ(std::string(word, 4), std::string("abc\0", 4));
}

TEST_F(Strings, FormatNumberGroupsByThreeFromTheRight) {
    // The first group takes what is left over by threes: five digits give "12" and "345", while
    // six divide evenly and get no leading comma. The digits are handled as text, and an empty
    // string stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"7", "7"},
        {"123", "123"},
        {"1234", "1,234"},
        {"12345", "12,345"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"1000000000", "1,000,000,000"},
    };
    for (const auto& [digits, grouped] : cases) {
        char out[32];
        EXPECT_STREQ(FORMATNUMBER(digits, out), grouped) << digits;
    }
}

TEST_F(Strings, TrimQuotes) {
    // The count is what is copied after leading blanks and one opening quote are skipped, before
    // the end is trimmed. For the quoted case that is 6 letters, the closing quote and 2 blanks,
    // so 9, while the trimmed text is only 6 long. Just one quote is taken from each end, and
    // either may be missing.
    struct Case {
        const char* source;
        const char* trimmed;
        int copied;
    };
    const Case cases[] = {
        {"", "", 0},
        {"  \"quoted\"  ", "quoted", 9},
        {"\"\"inner\"\"", "\"inner\"", 8},
        {"plain  ", "plain", 7},
        {"\"open", "open", 4},
        {"close\"", "close", 6},
    };
    for (const Case& c : cases) {
        char out[32];
        EXPECT_EQ(ORVASTRINGTRIMQUOTES(out, c.source), c.copied) << c.source;
        EXPECT_STREQ(out, c.trimmed) << c.source;
    }
    char same[] = " \"in place\" ";
    // Source and destination may be the same buffer; the text then moves left over the blank and
    // the quote.
    ORVASTRINGTRIMQUOTES(same, same);
    EXPECT_STREQ(same, "in place");
}

TEST_F(Strings, ParseStringsWalksTheWords) {
    char line[] = " one, two ,,three";
    std::vector<std::string> words;
    LPSTR cursor = nullptr;
    // Each call skips separators, ends the word in place and sets the cursor to where the next
    // search starts. The line must therefore be writable. The call after "three" finds no word and
    // returns null, which ends the loop with the cursor on the final zero.
    for (LPSTR word = line; (word = ORVAPARSESTRINGS(word, &cursor)) != nullptr; word = cursor) {
        words.emplace_back(word);
    }
    // The doubled comma gives no empty word here, whereas the CSV reader below keeps an empty
    // field for "a,,b".
    EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(*cursor, '\0');

    // Without a cursor the string is not changed.
    char untouched[] = ",  first second";
    EXPECT_STREQ(ORVAPARSESTRINGS(untouched, nullptr), "first second");
    char empty[] = " , ";
    EXPECT_EQ(ORVAPARSESTRINGS(empty, &cursor), nullptr);
}

TEST_F(Strings, CsvFieldsKeepQuotedCommasAndStopAtLineEnds) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // Blanks around a field are dropped, an empty field between two commas is kept, but a comma at
    // the very end adds none. A line end closes the field, and the comma after it still starts the
    // next one.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}}, {"\"Smith, John\",42", {"Smith, John", "42"}},
        {" \"x\", y ", {"x", "y"}}, {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},       {"first\r\n,second\n", {"first", "second"}},
    };
    for (const Case& c : cases) {
        HORVASTRINGLIST list = ORVACSVTOSTRINGLIST(c.line);
        ASSERT_NE(list, nullptr) << c.line;
        EXPECT_EQ(fieldsOf(list), c.fields) << c.line;
        EXPECT_FALSE(ORVASTRINGLISTGETSHARE(list));
        ORVASTRINGLISTDESTROY(list);
    }
    EXPECT_EQ(ORVACSVTOSTRINGLIST(""), nullptr);
    EXPECT_EQ(ORVACSVTOSTRINGLIST(nullptr), nullptr);
}

TEST_F(Strings, CsvFailuresFreeEverything) {
    // Each request failing in turn: the result is a whole list or null, and nothing leaks.
    for (DWORD n = 1; n < 40; ++n) {
        // Once n is greater than the number of requests the conversion makes, no request fails and
        // the whole list is expected. The loop thus covers each failure point without knowing how
        // many there are.
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        HORVASTRINGLIST list = ORVACSVTOSTRINGLIST("one,two,three,four");
        // Tells whether the armed request was reached at all. The faults are cleared before the
        // list is read back, so that the reading cannot be hit by one.
        const bool failed = OmemTestRequestCount() >= n;
        OmemTestClearFaults();
        if (failed) {
            EXPECT_EQ(list, nullptr) << "request " << n;
        } else {
            EXPECT_EQ(fieldsOf(list), (std::vector<std::string>{"one", "two", "three", "four"}));
        }
        // Runs for the null list of a failed pass too, so destroying null has to be harmless.
        // Blocks lost on a failed pass show up in the count taken by TearDown.
        ORVASTRINGLISTDESTROY(list);
    }
}

TEST_F(Strings, MemStrSearchesWithinTheLengthOnly) {
    char buffer[] = {'x', 'A', 'b', 'C', 'a', 'b', 'c'};  // not terminated
    char pattern[] = "abc";
    // The match at index 4 uses bytes 4 to 6, so it needs the full length of 7; with 6 its last
    // byte is out of reach. "AbC" at index 1 does not count, as FALSE compares case.
    EXPECT_EQ(LMEMSTR(buffer, pattern, sizeof buffer, FALSE), buffer + 4);
    EXPECT_EQ(LMEMSTR(buffer, pattern, 6, FALSE), nullptr) << "the match runs past the length";
    EXPECT_EQ(LMEMSTR(buffer, pattern, 2, FALSE), nullptr);
    EXPECT_EQ(LMEMSTR(buffer, pattern, 0, FALSE), nullptr);
    EXPECT_EQ(LMEMSTR(buffer, pattern, -5, FALSE), nullptr);

    char upper[] = "ABC";
    // Ignoring case lower-cases both buffer and pattern, so neither may be a literal. This check
    // has to follow the case-sensitive ones, because afterwards index 1 would match those as well.
    EXPECT_EQ(LMEMSTR(buffer, upper, sizeof buffer, TRUE), buffer + 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "xabcabc") << "the buffer is lower-cased in place";
    EXPECT_STREQ(upper, "abc");
}

TEST_F(Strings, ReferenceStringCounts) {
    HORVASTRREF ref = ORVASTRREFCREATE("shared text", FALSE);
    ASSERT_NE(ref, nullptr);
    // The handle is the block's address, with the text at a fixed offset inside it. A new string
    // starts at a count of 1, which belongs to its creator.
    EXPECT_STREQ(reinterpret_cast<const char*>(ref) + ORVA_STRREF_TEXT, "shared text");
    EXPECT_EQ(ORVASTRREFGETCOUNT(ref), 1);
    EXPECT_EQ(ORVASTRREFINCCOUNT(ref), ref);
    EXPECT_EQ(ORVASTRREFGETCOUNT(ref), 2);
    EXPECT_EQ(ORVASTRREFDECCOUNT(ref), ref);
    EXPECT_EQ(ORVASTRREFDECCOUNT(ref), nullptr) << "the last release destroys it";
    EXPECT_FALSE(OMEMISBLOCK(ref));

    // A freed handle is refused.
    EXPECT_EQ(ORVASTRREFGETCOUNT(ref), 0);
    EXPECT_EQ(ORVASTRREFINCCOUNT(ref), nullptr);
    EXPECT_EQ(ORVASTRREFDESTROY(ref), nullptr);
}

TEST_F(Strings, ReferenceStringAtMinusOneLivesUntilDestroyed) {
    HORVASTRREF ref = ORVASTRREFCREATE("", TRUE);
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(OmemTestIsShared(ref));
    // A count of -1 takes the string out of counting: neither releases nor further references
    // change it, and only an explicit destroy frees the block.
    EXPECT_EQ(ORVASTRREFSETCOUNT(ref, -1), ref);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ORVASTRREFDECCOUNT(ref), ref);
    EXPECT_EQ(ORVASTRREFINCCOUNT(ref), ref);
    EXPECT_EQ(ORVASTRREFGETCOUNT(ref), -1);
    EXPECT_EQ(ORVASTRREFDESTROY(ref), nullptr);
    EXPECT_FALSE(OMEMISBLOCK(ref));

    HORVASTRREF zero = ORVASTRREFCREATE("gone", FALSE);
    // Setting the count to 0 acts like the last release: the block is freed and null comes back,
    // so the old handle must not be used again.
    EXPECT_EQ(ORVASTRREFSETCOUNT(zero, 0), nullptr);
    EXPECT_FALSE(OMEMISBLOCK(zero));

    HORVASTRREF top = ORVASTRREFCREATE("top", FALSE);
    // 0x7FFF is the highest signed 16-bit value. One more would turn negative, so the count stays
    // there, and the string is freed by destroying it, whatever its count.
    ORVASTRREFSETCOUNT(top, 0x7FFF);
    ORVASTRREFINCCOUNT(top);
    EXPECT_EQ(ORVASTRREFGETCOUNT(top), 0x7FFF) << "the count does not wrap to a negative one";
    ORVASTRREFDESTROY(top);
}

TEST_F(Strings, ReferenceStringRefusals) {
    EXPECT_EQ(ORVASTRREFCREATE(nullptr, FALSE), nullptr);
    // The second argument is taken as FALSE or TRUE only; other values are refused.
    EXPECT_EQ(ORVASTRREFCREATE("x", 2), nullptr);
    OmemTestFailNth(1, FALSE, OMEM_FAULT_ALL);
    EXPECT_EQ(ORVASTRREFCREATE("x", FALSE), nullptr);
    OmemTestClearFaults();

    // A live block too small to hold a count is no reference string.
    LPVOID tiny = OMEMALLOC(1, FALSE, FALSE);
    EXPECT_EQ(ORVASTRREFGETCOUNT(static_cast<HORVASTRREF>(tiny)), 0);
    EXPECT_EQ(ORVASTRREFDESTROY(static_cast<HORVASTRREF>(tiny)), nullptr);
    EXPECT_TRUE(OMEMISBLOCK(tiny));
    // The refused destroy has left the block alive, so the test must free it itself or TearDown
    // reports a leak.
    OMEMFREE(tiny);
    // Memory outside the memory manager, with a nonzero first byte. The release must refuse it
    // without writing, which the unchanged 1 shows.
    char local[8] = {1, 0};
    EXPECT_EQ(ORVASTRREFDECCOUNT(reinterpret_cast<HORVASTRREF>(local)), nullptr);
    EXPECT_EQ(local[0], 1);
}

}  // namespace
