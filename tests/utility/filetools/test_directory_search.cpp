// Directory search objects: creation, the pattern, refresh results and the entry walk.
#include <cstring>

#include "filetools_test.h"

namespace orva::test {
namespace {

// A search object is given a pattern and attributes, refreshed, and then read by count, by walk or
// as an array. After a change of pattern or attributes the tests refresh again before they look at
// the results. The position of the walk is kept in the object, so GETFIRST has to come before
// GETNEXT. SetUp makes one object of style 0 for each test and TearDown destroys it, where null is
// the answer for success.
class DirectorySearchTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        find_ = ORVASYSFINDCREATE(0);
        ASSERT_NE(find_, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(ORVASYSFINDDESTROY(find_), nullptr);
        FiletoolsTest::TearDown();
    }
    HORVASYSFIND find_ = nullptr;
};

TEST_F(DirectorySearchTest, OnlyStylesZeroAndOneCreateAnObject) {
    EXPECT_EQ(ORVASYSFINDCREATE(2), nullptr);
    EXPECT_EQ(ORVASYSFINDCREATE(-1), nullptr);
    HORVASYSFIND shared = ORVASYSFINDCREATE(1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(ORVASYSFINDGETSTYLE(shared), 1);
    ORVASYSFINDDESTROY(shared);

    char spec[8];
    EXPECT_TRUE(ORVASYSFINDGETSPEC(find_, spec, sizeof spec));
    EXPECT_STREQ(spec, "*.*");
    EXPECT_EQ(ORVASYSFINDGETATTRS(find_), 0);
    EXPECT_EQ(ORVASYSFINDGETCOUNT(find_), 0);
}

TEST_F(DirectorySearchTest, NullObjectsAndBuffersGiveZero) {
    ORVAFINDENTRY entry;
    EXPECT_FALSE(ORVASYSFINDREFRESH(nullptr));
    EXPECT_FALSE(ORVASYSFINDSETSPEC(nullptr, "*.*"));
    EXPECT_FALSE(ORVASYSFINDSETSPEC(find_, nullptr));
    EXPECT_FALSE(ORVASYSFINDGETFIRST(nullptr, &entry));
    EXPECT_FALSE(ORVASYSFINDGETNEXT(find_, nullptr));
    EXPECT_EQ(ORVASYSFINDGETCOUNT(nullptr), 0);
    EXPECT_EQ(ORVASYSFINDACCESS(nullptr), nullptr);
    char spec[4];
    // A size of 0 leaves no room even for the terminator, so the call fails.
    EXPECT_FALSE(ORVASYSFINDGETSPEC(find_, spec, 0));
}

TEST_F(DirectorySearchTest, GetSpecPadsAndAlwaysTerminates) {
    ASSERT_TRUE(ORVASYSFINDSETSPEC(find_, "C:\\WINDOWS\\*.INI"));
    char buffer[8];
    // The filler makes bytes that were not written recognisable.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_TRUE(ORVASYSFINDGETSPEC(find_, buffer, 5));
    // Size 5 holds four characters and the terminator, so buffer[5] is the first byte beyond it.
    EXPECT_STREQ(buffer, "C:\\W");
    EXPECT_EQ(buffer[5], 'z') << "nothing written past size";
    ASSERT_TRUE(ORVASYSFINDSETSPEC(find_, "A"));
    EXPECT_TRUE(ORVASYSFINDGETSPEC(find_, buffer, sizeof buffer));
    EXPECT_EQ(std::memcmp(buffer, "A\0\0\0\0\0\0\0", 8), 0) << "padded with zeros";
}

TEST_F(DirectorySearchTest, MissingDirectoryFailsAndNoMatchSucceedsEmpty) {
    makeDirectory("C:\\EMPTY");
    // The first two patterns name a directory or a drive that does not exist. The last two have a
    // directory to look in, C:\EMPTY and the root, and find nothing there, which is a success with
    // count 0.
    struct Case {
        const char* spec;
        BOOL result;
    } cases[] = {
        {"C:\\NOWHERE\\*.*", FALSE},
        {"Q:\\*.*", FALSE},
        {"C:\\EMPTY\\*.TXT", TRUE},
        {"C:\\NOSUCH.TXT", TRUE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ORVASYSFINDSETSPEC(find_, c.spec));
        EXPECT_EQ(ORVASYSFINDREFRESH(find_), c.result) << c.spec;
        EXPECT_EQ(ORVASYSFINDGETCOUNT(find_), 0) << c.spec;
    }
}

TEST_F(DirectorySearchTest, EntriesAreDosFindResultsAndTheWalkStopsAtTheEnd) {
    makeDirectory("C:\\DATA");
    makeFile("C:\\DATA\\ONE.TXT", 5, dosDate(1994, 6, 1), dosTime(10, 30));
    makeFile("C:\\DATA\\TWO.TXT", 70000);
    makeDirectory("C:\\DATA\\SUB");
    ASSERT_TRUE(ORVASYSFINDSETSPEC(find_, "C:\\DATA\\*.*"));
    ASSERT_TRUE(ORVASYSFINDREFRESH(find_));
    EXPECT_EQ(ORVASYSFINDGETCOUNT(find_), 2) << "directories only with attribute 10h";

    ORVASYSFINDSETATTRS(find_, 0x10);
    ASSERT_TRUE(ORVASYSFINDREFRESH(find_));
    // The two files, SUB, and the entries "." and ".." that DOS keeps in a subdirectory.
    ASSERT_EQ(ORVASYSFINDGETCOUNT(find_), 5);
    std::vector<std::string> names;
    ORVAFINDENTRY entry;
    for (BOOL more = ORVASYSFINDGETFIRST(find_, &entry); more; more = ORVASYSFINDGETNEXT(find_, &entry)) {
        names.push_back(entry.name);
        if (std::string(entry.name) == "ONE.TXT") {
            EXPECT_EQ(DWORD{entry.size}, 5u);
            EXPECT_EQ(WORD{entry.date}, dosDate(1994, 6, 1));
            EXPECT_EQ(WORD{entry.time}, dosTime(10, 30));
        }
    }
    // SUB was made last but stands before TWO.TXT, so the entries are in name order and not in
    // order of creation.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "ONE.TXT", "SUB", "TWO.TXT"}));
    EXPECT_FALSE(ORVASYSFINDGETNEXT(find_, &entry));
    EXPECT_FALSE(ORVASYSFINDGETNEXT(find_, &entry)) << "stays at the end";
    EXPECT_TRUE(ORVASYSFINDGETFIRST(find_, &entry));
    EXPECT_STREQ(entry.name, ".");
    // The array has the order of the walk, counted from 0.
    EXPECT_STREQ(ORVASYSFINDACCESS(find_)[3].name, "SUB");
}

TEST_F(DirectorySearchTest, RefreshLeavesTheCallersTransferAddress) {
    BYTE mine[DOS_FIND_BUFFER_SIZE];
    // A DOS search writes its result to the disk transfer address. If the refresh left its own
    // address there, the caller's next search would fill the wrong buffer.
    ORVASYSSETDISKTRANSFERADDRESS(mine);
    ASSERT_TRUE(ORVASYSFINDREFRESH(find_));
    EXPECT_EQ(ORVASYSGETDISKTRANSFERADDRESS(), mine);
}

}  // namespace
}  // namespace orva::test
