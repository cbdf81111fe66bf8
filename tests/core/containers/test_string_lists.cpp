/*
 * Checks string lists as buffer lists whose buffers hold a string and its terminating zero. The
 * tests build a small list, change it through string-list or buffer-list calls on the same handle,
 * compare its contents with the expected strings and destroy it. They cover copying, sorting and
 * searching under both compare procedures, replacing strings, moving entries between lists, and
 * null or unusable arguments. The one state shared at file level is a counter of comparisons,
 * which a test must reset before relying on it.
 */
#include "containers_fixture.h"

namespace {

using StringLists = Containers;

int comparisons = 0;

// Counts the call and leaves the result to the default procedure, so installing it does not change
// the order or what a search finds.
SHORT WINAPI countingCompare(HORVASTRINGLIST list, LPCVOID element, LPCVOID key) {
    ++comparisons;
    return ORVASTRINGLISTCOMPAREPROC(list, element, key);
}

TEST_F(StringLists, EachBufferHoldsTheStringAndItsZero) {
    HORVASTRINGLIST list = makeStringList({"abc", ""});
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"abc", ""}));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 0), 4);
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 1), 1);
    EXPECT_EQ(ORVASTRINGLISTGETLENGTH(list, 0), 3);
    // Index 2 is one past the end. The special value keeps a missing entry apart from an empty
    // string, whose length is 0.
    EXPECT_EQ(ORVASTRINGLISTGETLENGTH(list, 2), ORVA_NOINDEX);
    EXPECT_EQ(ORVASTRINGLISTGETLENGTH(nullptr, 0), ORVA_NOINDEX);
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(list), &ORVASTRINGLISTCOMPAREPROC);
    EXPECT_FALSE(ORVASTRINGLISTADD(list, nullptr));
    EXPECT_FALSE(ORVASTRINGLISTSET(list, 0, nullptr));
    EXPECT_FALSE(ORVASTRINGLISTINSERT(list, 0, nullptr));
    // The three refused null strings neither added an entry nor removed one.
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(list), 2);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, GetCopiesAtMostSizeMinusOneCharacters) {
    HORVASTRINGLIST list = makeStringList({"hello"});
    struct Case {
        WORD size;
        BOOL result;
        // The expected texts are built with an explicit length of 8, because they contain zeros
        // that would otherwise end them early.
        std::string text;  // what the destination holds afterwards ("#" bytes are untouched)
    };
    for (const Case& c :
         {Case{0, FALSE, "########"}, Case{1, TRUE, std::string("\0#######", 8)},
          Case{3, TRUE, std::string("he\0#####", 8)}, Case{6, TRUE, std::string("hello\0##", 8)},
          Case{8, TRUE, std::string("hello\0##", 8)}}) {
        std::string out(8, '#');
        // The size includes the terminator: 3 gives "he" and a zero, 1 gives just the zero, and
        // both count as success although the string was cut. Size 0 leaves no room for a
        // terminator, so nothing is written and the call fails.
        EXPECT_EQ(ORVASTRINGLISTGET(list, 0, out.data(), c.size), c.result) << c.size;
        EXPECT_EQ(out, c.text) << c.size;
    }
    char out[4];
    EXPECT_FALSE(ORVASTRINGLISTGET(list, 1, out, 4));
    EXPECT_FALSE(ORVASTRINGLISTGET(list, 0, nullptr, 4));
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, SetCountAppendsEmptyStrings) {
    HORVASTRINGLIST list = makeStringList({"a", "b"});
    ASSERT_TRUE(ORVASTRINGLISTSETCOUNT(list, 5));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"a", "b", "", "", ""}));
    for (WORD i = 2; i < 5; ++i)
        EXPECT_EQ(ORVASTRINGLISTGETLENGTH(list, i), 0) << i;
    // The new entries hold no bytes at all; they still sort and compare as empty strings.
    ORVASTRINGLISTSETSORTSTATE(list, TRUE);
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"", "", "", "a", "b"}));
    EXPECT_EQ(ORVASTRINGLISTFIND(list, ""), 0);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, DefaultOrderIsTheCaseSensitiveCollation) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTSETSORTSTATE(list, TRUE);
    for (const char* s : {"B", "a", "b", "A", "ab"})
        ASSERT_TRUE(ORVASTRINGLISTADD(list, s));
    // Letters are compared before case, so "A" comes before "ab" and lower case goes first between
    // equal letters. Plain byte order would give A, B, a, ab, b.
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"a", "A", "ab", "b", "B"}));
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "b"), 3);
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "AB"), ORVA_NOINDEX);
    // Changing the order of a sorted list rearranges it at once, without a separate sort.
    ORVASTRINGLISTSETSORTORDER(list, FALSE);
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"B", "b", "ab", "A", "a"}));
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, CaseInsensitiveOrderTreatsCaseAsEqual) {
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    ASSERT_TRUE(ORVASTRINGLISTSETCOMPAREPROC(list, ORVASTRINGLISTCOMPAREIPROC));
    ORVASTRINGLISTSETSORTSTATE(list, TRUE);
    for (const char* s : {"b", "A", "a"})
        ASSERT_TRUE(ORVASTRINGLISTADD(list, s));
    // "A" was added before "a" and stays ahead of it, since the two are equal under this
    // procedure.
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"A", "a", "b"}));
    ORVASTRINGLISTADD(list, "abc");
    ORVASTRINGLISTADD(list, "ABC");
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"A", "a", "abc", "ABC", "b"}))
        << "equals in arrival order";
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "Abc"), 2) << "the first of equal strings";
    // A null procedure selects the default one again rather than leaving the list without an
    // order. "Abc" then matches neither "abc" nor "ABC".
    EXPECT_TRUE(ORVASTRINGLISTSETCOMPAREPROC(list, nullptr));
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(list), &ORVASTRINGLISTCOMPAREPROC);
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "Abc"), ORVA_NOINDEX);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, FindOfANullStringCallsNoProcedure) {
    HORVASTRINGLIST list = makeStringList({"x", "y"});
    ORVASTRINGLISTSETCOMPAREPROC(list, countingCompare);
    comparisons = 0;
    // A null key is answered before any element is compared. The search for "y" afterwards shows
    // that the counter does work, so the 0 means something.
    EXPECT_EQ(ORVASTRINGLISTFIND(list, nullptr), ORVA_NOINDEX);
    EXPECT_EQ(comparisons, 0);
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "y"), 1);
    EXPECT_GT(comparisons, 0);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, ReplacingAStringResizesItsBuffer) {
    HORVASTRINGLIST list = makeStringList({"longer text", "b"});
    ASSERT_TRUE(ORVASTRINGLISTSET(list, 0, "hi"));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(list, 0), 3) << "a shorter string shrinks the buffer";
    // Setting past the end fills the gap: with two entries, index 4 creates empty strings at 2 and
    // 3 and leaves a count of 5. The insertion after it moves entries up instead of replacing one.
    ASSERT_TRUE(ORVASTRINGLISTSET(list, 4, "far"));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"hi", "b", "", "", "far"}));
    ASSERT_TRUE(ORVASTRINGLISTINSERT(list, 1, "in"));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"hi", "in", "b", "", "", "far"}));
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, BuffersWithoutATerminatorAreReadWithinTheirBlock) {
    HORVASTRINGLIST list = makeStringList({"abcdef", "abc"});
    // Cut the terminator off through the buffer-list operation.
    ASSERT_TRUE(ORVABUFFERLISTSETSIZE(list, 0, 3));
    EXPECT_EQ(ORVASTRINGLISTGETLENGTH(list, 0), 3);
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"abc", "abc"}));
    // The compare procedure takes the addresses of the list's slots, as ORVASTRINGLISTACCESS
    // returns them, and not the strings themselves.
    EXPECT_EQ(ORVASTRINGLISTCOMPAREPROC(list, ORVASTRINGLISTACCESS(list, 0), ORVASTRINGLISTACCESS(list, 1)),
              0);
    EXPECT_EQ(ORVASTRINGLISTFIND(list, "abc"), 0);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(StringLists, ListOperationsAreThoseOfBufferLists) {
    HORVASTRINGLIST list = makeStringList({"a", "b", "c"});
    ORVASTRINGLISTSETUSERDATA(list, 42);
    HORVASTRINGLIST copy = ORVASTRINGLISTCOPY(list, 1, ORVA_TOEND);
    EXPECT_EQ(stringsOf(copy), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ORVASTRINGLISTGETUSERDATA(copy), 42u);
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(copy), &ORVASTRINGLISTCOMPAREPROC);
    HORVASTRINGLIST cut = ORVASTRINGLISTCUT(list, 0, 1);
    EXPECT_EQ(stringsOf(cut), (std::vector<std::string>{"a"}));
    // Cutting left {b, c}; the copied {b, c} goes in at index 1 and gives {b, b, c, c}.
    ASSERT_TRUE(ORVASTRINGLISTINSERTLIST(list, 1, copy, 0, ORVA_TOEND, TRUE));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"b", "b", "c", "c"}));
    // With FALSE the source keeps its entry, which the next call takes again. With TRUE the entry
    // is moved, so cut ends up empty, as checked further down.
    ASSERT_TRUE(ORVASTRINGLISTSETLIST(list, 0, cut, 0, 1, FALSE));
    ASSERT_TRUE(ORVASTRINGLISTADDLIST(list, cut, 0, 1, TRUE));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"a", "b", "c", "c", "a"}));
    EXPECT_TRUE(ORVASTRINGLISTDELETE(list, 1, 2));
    ASSERT_TRUE(ORVASTRINGLISTSORT(list));
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"a", "a", "c"}));
    // A single sort puts the entries in order but does not turn the sort state on.
    EXPECT_FALSE(ORVASTRINGLISTGETSORTSTATE(list));
    EXPECT_TRUE(ORVASTRINGLISTGETSORTORDER(list));
    EXPECT_FALSE(ORVASTRINGLISTGETSHARE(list));
    // The list has three entries, so index 3 is one past the end. Accessing it adds an empty
    // entry, which is why the length is 0 here and not ORVA_NOINDEX.
    LPSTR* slot = ORVASTRINGLISTACCESS(list, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ORVASTRINGLISTGETLENGTH(list, 3), 0);
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(cut), 0);
    ORVASTRINGLISTDESTROY(cut);
    ORVASTRINGLISTDESTROY(copy);
    EXPECT_EQ(ORVASTRINGLISTDESTROY(list), nullptr);
}

TEST_F(StringLists, NullHandlesAndUnusablePointersFailSoftly) {
    // Provides a pointer that is not null but no longer usable. Calls given it as source, key or
    // destination must report failure and leave the list with its one string.
    LPVOID freed = OMEMALLOC(8, FALSE, TRUE);
    OMEMFREE(freed);  // stays unusable while the memory manager keeps it in quarantine
    auto* unusable = static_cast<LPSTR>(freed);
    HORVASTRINGLIST list = makeStringList({"kept"});
    EXPECT_FALSE(ORVASTRINGLISTADD(list, unusable));
    EXPECT_FALSE(ORVASTRINGLISTSET(list, 0, unusable));
    EXPECT_FALSE(ORVASTRINGLISTINSERT(list, 0, unusable));
    EXPECT_EQ(ORVASTRINGLISTFIND(list, unusable), ORVA_NOINDEX);
    EXPECT_FALSE(ORVASTRINGLISTGET(list, 0, unusable, 8));
    EXPECT_FALSE(ORVABUFFERLISTADD(list, unusable, 4));
    EXPECT_FALSE(ORVABUFFERLISTGET(list, 0, unusable, 4));
    EXPECT_EQ(ORVABUFFERLISTFIND(list, unusable), ORVA_NOINDEX);
    EXPECT_EQ(stringsOf(list), (std::vector<std::string>{"kept"}));
    ORVASTRINGLISTDESTROY(list);

    char out[4];
    // With a null handle a call answers according to its result: FALSE, a null pointer or
    // ORVA_NOINDEX. The count is ORVA_NOINDEX too, so a null list differs from an empty one, while
    // the compare procedure returns 0.
    EXPECT_FALSE(ORVASTRINGLISTADD(nullptr, "x"));
    EXPECT_FALSE(ORVASTRINGLISTGET(nullptr, 0, out, 4));
    EXPECT_EQ(ORVASTRINGLISTFIND(nullptr, "x"), ORVA_NOINDEX);
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(nullptr), ORVA_NOINDEX);
    EXPECT_EQ(ORVASTRINGLISTCOPY(nullptr, 0, 1), nullptr);
    EXPECT_EQ(ORVASTRINGLISTACCESS(nullptr, 0), nullptr);
    EXPECT_FALSE(ORVASTRINGLISTSETCOUNT(nullptr, 3));
    EXPECT_FALSE(ORVABUFFERLISTSETSIZE(nullptr, 0, 3));
    EXPECT_EQ(ORVABUFFERLISTGETSIZE(nullptr, 0), ORVA_NOINDEX);
    EXPECT_FALSE(ORVABUFFERLISTSETMINSIZE(nullptr, 3));
    EXPECT_EQ(ORVASTRINGLISTGETCOMPAREPROC(nullptr), nullptr);
    EXPECT_FALSE(ORVASTRINGLISTSETCOMPAREPROC(nullptr, nullptr));
    EXPECT_EQ(ORVASTRINGLISTCOMPAREPROC(nullptr, nullptr, nullptr), 0);
}

}  // namespace
