// Search patterns: the 8.3 normalising of patterns, the engine's match, and the full search
// patterns a list makes of its tokens (seen through the abort procedure, which is given each one).
#include "../../../utility/filetools/file_list.h"
#include "filetools_test.h"

namespace orva::test {
namespace {

// Patterns are checked at three levels: the rewriting of one pattern, the match of a name against
// a pattern, and the full specifications a file list builds from its directory and its tokens. The
// first two are tables fed straight to the engine's functions. For the third, the fixture
// registers a callback that records each specification as the list refreshes, and the tests
// compare the record.
TEST(FileSpecTest, PatternsAreCutToDosNames) {
    // Name and extension are treated separately: cut to 8 and 3 characters, with everything after
    // a star dropped, and question marks right before a star absorbed by it. An empty name becomes
    // a star. No dot at all adds ".*", while a trailing dot means no extension; text from a second
    // dot on is lost.
    struct Case {
        const char* pattern;
        const char* normalised;
    } cases[] = {
        {"VERYLONGNAME.TEXT", "VERYLONG.TEX"},
        {"AB??*.T*X", "AB*.T*"},
        {".TXT", "*.TXT"},
        {"README.", "README"},
        {"README", "README.*"},
        {"A.B.C", "A.B"},
        {"*ABC.*", "*.*"},
        {"?*", "*.*"},
        {"*.EXE", "*.EXE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filetools::normalisedPattern(c.pattern), c.normalised) << c.pattern;
}

TEST(FileSpecTest, TheMatcherTakesStarsFieldByField) {
    // A question mark also matches the end of a field, so A.C fits A?.C, but it takes one
    // character at most, so ABC.C does not. A pattern without an extension matches names without
    // one.
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"README.TXT", "*.TXT", true}, {"README.TXT", "*.*", true},
        {"README", "*.*", true},       {".", "*.*", true},
        {"..", "*.*", true},           {"README.TXT", "README", false},
        {"README", "README", true},    {"AB.C", "A?.C", true},
        {"A.C", "A?.C", true},         {"ABC.C", "A?.C", false},
        {"AB.C", "?.C", false},        {"FILE.TX", "*.T*", true},
        {"FILE.EXE", "*.T*", false},   {"ABCDEF.T", "AB*.T*", true},
        {"XB.T", "AB*.T*", false},     {"A.TXT", "A.TX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filetools::matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

class SearchSpecTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        // Adding drives reopens the session, so it has to come before the library starts and the
        // list is created.
        addDrives("D = directory, drive_d\n");
        startLibrary();
        list_ = ORVAFILELISTCREATE(0);
        ASSERT_NE(list_, nullptr);
        ORVAFILELISTSETABORTPROC(list_, recordSpec);
    }
    void TearDown() override {
        ORVAFILELISTDESTROY(list_);
        FiletoolsTest::TearDown();
    }
    // Clears the record, then refreshes the list, which calls recordSpec for each specification it
    // searches. The result is in token order.
    std::vector<std::string> specsSearched(const char* directory, const char* specs) {
        searched().clear();
        ORVAFILELISTSETDIRECTORY(list_, directory);
        ORVAFILELISTSETFILESPECS(list_, specs);
        ORVAFILELISTREFRESH(list_, 0);
        return searched();
    }
    // Static because recordSpec is a plain callback with no fixture object to store into.
    static std::vector<std::string>& searched() {
        static std::vector<std::string> specs;
        return specs;
    }
    static BOOL WINAPI recordSpec(HORVAFILELIST, LPCSTR spec) {
        searched().push_back(spec);
        // TRUE lets the search go on to the next specification.
        return TRUE;
    }
    HORVAFILELIST list_ = nullptr;
};

TEST_F(SearchSpecTest, TokensBecomeFullNormalisedSpecifications) {
    std::filesystem::create_directories(prefix() / "drive_d" / "WORK");
    makeDirectory("C:\\DOS");
    ASSERT_EQ(ORVASYSCHDIR("D:\\WORK"), 0);
    EXPECT_EQ(specsSearched("c:\\windows", "verylongname.text ab??*.t*x;.txt,readme."),
              (std::vector<std::string>{"C:\\WINDOWS\\VERYLONG.TEX", "C:\\WINDOWS\\AB*.T*",
                                        "C:\\WINDOWS\\*.TXT", "C:\\WINDOWS\\README"}));
    EXPECT_EQ(specsSearched("C:\\WINDOWS\\", "\\dos\\*.bat d:"),
              (std::vector<std::string>{"C:\\DOS\\*.BAT", "D:\\WORK\\*.*"}))
        << "a rooted token keeps the current drive; a drive alone is its current directory";
    EXPECT_EQ(specsSearched(nullptr, "*.ini"), (std::vector<std::string>{"C:\\*.INI"}))
        << "the current directory of a new list";
    // Separators alone give no token, so the list falls back to *.*. Forward slashes become
    // backslashes, and the trailing one is not doubled.
    EXPECT_EQ(specsSearched("C:/windows/system/", " ,;"),
              (std::vector<std::string>{"C:\\WINDOWS\\SYSTEM\\*.*"}));
}

}  // namespace
}  // namespace orva::test
