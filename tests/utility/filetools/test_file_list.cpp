// File lists: enumeration with the criteria, order by every style, selection with its count and walk,
// the accumulation list across changes of directory, and the size totals.
#include <cstring>

#include "../../../utility/filetools/filetools_internal.h"
#include "filetools_test.h"

namespace orva::test {
namespace {

// A file list is given a directory and patterns, and where needed criteria, an order and
// callbacks; a refresh then fills it, and elements are addressed by their index in the current
// order. Changing the order rearranges the list at once, while a new directory, pattern or
// criterion is followed by a refresh. Lists made with ORVAFILELIST_ACCUMULATE also keep copies of
// the selected elements, which outlast a refresh unless it asks to clear them. The fixture owns
// the lists that newList makes.
class FileListTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        startLibrary();
    }
    void TearDown() override {
        // Destroyed before the base class's TearDown, while the library can still be called. Null
        // is the answer for success.
        for (HORVAFILELIST list : lists_)
            EXPECT_EQ(ORVAFILELISTDESTROY(list), nullptr);
        FiletoolsTest::TearDown();
    }
    HORVAFILELIST newList(SHORT style, const char* directory, const char* specs = "*.*") {
        HORVAFILELIST list = ORVAFILELISTCREATE(style);
        EXPECT_NE(list, nullptr);
        // Recorded before the settings, so the list is destroyed even if one of them fails. A null
        // directory or pattern string is accepted and stands for the default.
        lists_.push_back(list);
        EXPECT_TRUE(ORVAFILELISTSETDIRECTORY(list, directory));
        EXPECT_TRUE(ORVAFILELISTSETFILESPECS(list, specs));
        return list;
    }
    // Tests start from the defaults and narrow single members, so a file is left out for the
    // reason under test alone.
    static ORVAFILECRITERIA criteria() {
        ORVAFILECRITERIA c;
        EXPECT_TRUE(ORVAFILELISTGETDEFCRITERIA(&c));
        return c;
    }
    // Starts the list's own walk again, so a walk in progress is lost. The dot is added even
    // without an extension, unlike in namesOf.
    static std::vector<std::string> selectedNames(HORVAFILELIST list) {
        std::vector<std::string> names;
        ORVAFILEINFO info;
        for (LONG i = ORVAFILELISTGETFIRSTSELECT(list, &info); i != ORVAFILELIST_NONE;
             i = ORVAFILELISTGETNEXTSELECT(list, &info))
            names.push_back(std::string(info.name) + "." + info.extension);
        return names;
    }
    std::vector<HORVAFILELIST> lists_;
};

TEST_F(FileListTest, CreationAndItsDefaults) {
    // 4 and -1 lie just outside the styles, as 3 is accepted below.
    EXPECT_EQ(ORVAFILELISTCREATE(4), nullptr);
    EXPECT_EQ(ORVAFILELISTCREATE(-1), nullptr);
    HORVAFILELIST list = newList(3, nullptr, nullptr);
    ORVAFILELISTINFO info;
    ASSERT_TRUE(ORVAFILELISTGETINFO(list, &info));
    EXPECT_EQ(info.style, 3);
    EXPECT_STREQ(info.directory, ".\\");
    EXPECT_STREQ(info.specs, "*.*");
    EXPECT_EQ(info.sortStyle, 2);
    const ORVAHCOMPAREPROC compare = info.compare;
    EXPECT_EQ(compare, ORVAFILELISTNAMEPROC);
    EXPECT_EQ(info.count, 0);
    // A DOS date holds the year in seven bits counted from 1980, and 1980 + 127 is 2107.
    EXPECT_EQ(info.criteria.latest.year, 2107);
    EXPECT_EQ(DWORD{info.criteria.largest}, 0xFFFFFFFFu);
    // Either of the two buffer lists, the main one and the accumulation, leads back to the file
    // list that owns it.
    EXPECT_EQ(ORVAFILELISTOFBUFFERLIST(ORVAFILELISTACCESS(list)), list);
    EXPECT_EQ(ORVAFILELISTOFBUFFERLIST(ORVAFILELISTACCESSACCUM(list)), list);
    EXPECT_EQ(ORVAFILELISTGETCOUNT(nullptr), ORVAFILELIST_NONE);
    EXPECT_FALSE(ORVAFILELISTREFRESH(list, 4));
}

TEST_F(FileListTest, DirectoryIsCutAtItsFirstBlankAndEndsWithASeparator) {
    HORVAFILELIST list = newList(0, nullptr);
    ORVAFILELISTINFO info;
    // In the first case the leading blanks are skipped, the rest is cut at the blank behind "dos",
    // and a separator is added. "a:" gets none, since "a:\" would mean the root and not the
    // drive's current directory. Nothing but blanks gives the default.
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"  c:\\dos tail", "c:\\dos\\"}, {"a:", "a:"}, {"c:/x/", "c:/x/"}, {"   ", ".\\"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ORVAFILELISTSETDIRECTORY(list, c.given));
        ORVAFILELISTGETINFO(list, &info);
        EXPECT_STREQ(info.directory, c.stored) << c.given;
    }
}

TEST_F(FileListTest, MissingDirectoryFailsAndAnEmptyMatchSucceeds) {
    makeDirectory("C:\\EMPTY");
    HORVAFILELIST list = newList(0, "C:\\NOWHERE");
    EXPECT_FALSE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(ORVAFILELISTGETCOUNT(list), 0);
    // The same list goes on working after the failed refresh.
    ORVAFILELISTSETDIRECTORY(list, "C:\\EMPTY");
    ORVAFILELISTSETFILESPECS(list, "*.TXT");
    EXPECT_TRUE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(ORVAFILELISTGETCOUNT(list), 0);
}

TEST_F(FileListTest, SeveralPatternsListEachFileOnce) {
    makeDirectory("C:\\BIN");
    for (const char* name : {"C:\\BIN\\A.EXE", "C:\\BIN\\B.COM", "C:\\BIN\\C.TXT", "C:\\BIN\\D.EXE"})
        makeFile(name, 1);
    // Comma, blank and semicolon all separate patterns. A.EXE and D.EXE match both the first and
    // the last one, in either case of letters, and are still listed once.
    HORVAFILELIST list = newList(0, "C:\\BIN", "*.exe, *.com;*.EXE");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A.EXE", "B.COM", "D.EXE"}));
    ORVAFILEINFO info;
    ASSERT_TRUE(ORVAFILELISTGET(list, 0, &info));
    EXPECT_STREQ(info.path, "C:\\BIN");
    // Three elements have the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(ORVAFILELISTGET(list, 3, &info));
    EXPECT_FALSE(ORVAFILELISTGET(list, -1, &info));
}

TEST_F(FileListTest, SubdirectoriesAreWalkedDepthFirstAndListedOnlyWhenAskedFor) {
    makeDirectory("C:\\TREE");
    makeDirectory("C:\\TREE\\B");
    makeDirectory("C:\\TREE\\B\\DEEP");
    makeDirectory("C:\\TREE\\A");
    makeFile("C:\\TREE\\TOP.TXT", 1);
    makeFile("C:\\TREE\\TOP.DOC", 1);
    makeFile("C:\\TREE\\A\\IN_A.TXT", 1);
    makeFile("C:\\TREE\\B\\DEEP\\DEEP.TXT", 1);
    HORVAFILELIST list = newList(0, "C:\\TREE", "*.TXT");
    ORVAFILELISTSETSORTSTYLE(list, 0);
    ASSERT_TRUE(ORVAFILELISTSETCOMPAREPROC(list, ORVAFILELISTDIRPROC));
    // Static because the callback is a plain function pointer, and a lambda that captures cannot
    // become one. It is emptied at once, as it would keep its content if the test ran again in
    // this process.
    static std::vector<std::string> order;
    order.clear();
    // Called with the full pattern for each directory in turn, so order records the path of the
    // walk. TRUE lets it go on.
    ORVAFILELISTSETABORTPROC(list, [](HORVAFILELIST, LPCSTR spec) -> BOOL {
        order.push_back(spec);
        return TRUE;
    });
    ORVAFILECRITERIA c = criteria();
    c.options = ORVACRITERIA_SUBDIRS;
    ASSERT_TRUE(ORVAFILELISTSETCRITERIA(list, &c));
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    // A was made after B but is visited first, so directories are taken by name. DEEP follows its
    // parent B directly.
    EXPECT_EQ(order, (std::vector<std::string>{"C:\\TREE\\*.TXT", "C:\\TREE\\A\\*.TXT", "C:\\TREE\\B\\*.TXT",
                                               "C:\\TREE\\B\\DEEP\\*.TXT"}));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"TOP.TXT", "IN_A.TXT", "DEEP.TXT"}))
        << "the directory order puts a directory before its subdirectories";

    // c still asks for subdirectories; what changes is that directories are now listed as well.
    c.mask = 0x10;
    ORVAFILELISTSETCRITERIA(list, &c);
    ORVAFILELISTSETFILESPECS(list, "*.*");
    ORVAFILELISTSETSORTSTYLE(list, 2);
    ORVAFILELISTSETCOMPAREPROC(list, ORVAFILELISTNAMEPROC);
    order.clear();
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    const std::vector<std::string> names = namesOf(list);
    // 8 + 3 + 4 makes 15.
    ASSERT_EQ(names.size(), 4 * 2 + 3 + 4u) << "four directories with . and .., three below TREE, four files";
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"DEEP.TXT", "IN_A.TXT", "TOP.DOC", "TOP.TXT"}))
        << "with 10h directories are listed, first in sort style 2";
}

TEST_F(FileListTest, CriteriaAreValidatedAndClamped) {
    HORVAFILELIST list = newList(0, "C:\\");
    ORVAFILECRITERIA c = criteria();
    // Unknown options and the volume label bit in the mask make the call fail. Dates out of range,
    // below, are pulled into range instead.
    c.options = 2;
    EXPECT_FALSE(ORVAFILELISTSETCRITERIA(list, &c));
    c = criteria();
    c.mask = 0x0008;
    EXPECT_FALSE(ORVAFILELISTSETCRITERIA(list, &c));
    c = criteria();
    c.earliest.year = 1970;
    // DOS keeps seconds in steps of two, so 59 becomes 58.
    c.earliest.second = 59;
    c.latest.month = 13;
    c.latest.hour = -1;
    ASSERT_TRUE(ORVAFILELISTSETCRITERIA(list, &c));
    ORVAFILECRITERIA stored;
    ORVAFILELISTGETCRITERIA(list, &stored);
    EXPECT_EQ(stored.earliest.year, 1980);
    EXPECT_EQ(stored.earliest.second, 58);
    EXPECT_EQ(stored.latest.month, 12);
    EXPECT_EQ(stored.latest.hour, 0);
    // Null puts the defaults back, which the hour shows: 0 a moment ago, 23 now.
    ASSERT_TRUE(ORVAFILELISTSETCRITERIA(list, nullptr));
    ORVAFILELISTGETCRITERIA(list, &stored);
    EXPECT_EQ(stored.latest.hour, 23);
}

TEST_F(FileListTest, DateAndTimeRangesAreTestedSeparately) {
    makeDirectory("C:\\DAYS");
    // Nine files, three days with three hours each, named like D1H9.TXT.
    for (int day = 1; day <= 3; ++day)
        for (int hour : {9, 17, 18}) {
            const std::string name =
                "C:\\DAYS\\D" + std::to_string(day) + "H" + std::to_string(hour) + ".TXT";
            makeFile(name, 1, dosDate(1994, 5, day), dosTime(hour, 0));
        }
    HORVAFILELIST list = newList(0, "C:\\DAYS");
    ORVAFILECRITERIA c = criteria();
    c.earliest = {1994, 5, 2, 9, 0, 0, 0, 0, 0};
    c.latest = {1994, 5, 2, 17, 0, 0, 0, 0, 0};
    ASSERT_TRUE(ORVAFILELISTSETCRITERIA(list, &c));
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    // Names compare as text, so H17 comes before H9.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"D2H17.TXT", "D2H9.TXT"}));

    // Were the range one span from day 1, 9:00 to day 3, 17:00, D1H18 and D2H18 would lie inside
    // it. Tested apart, the hours 9 to 17 apply to each day, which leaves 3 * 2 files.
    c.earliest.day = 1;
    c.latest.day = 3;
    ORVAFILELISTSETCRITERIA(list, &c);
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"D1H17.TXT", "D1H9.TXT", "D2H17.TXT", "D2H9.TXT",
                                                       "D3H17.TXT", "D3H9.TXT"}))
        << "18:00 is outside every day, the days inside the range included";
    ORVAFILEINFO info;
    ORVAFILELISTGET(list, 1, &info);
    EXPECT_EQ(info.date.year, 1994);
    EXPECT_EQ(info.date.day, 1);
    EXPECT_EQ(info.date.hour, 9);
}

TEST_F(FileListTest, SizeRangeAndTotals) {
    makeDirectory("C:\\SIZES");
    for (DWORD size : {0u, 1u, 100u, 40000u, 50000u})
        makeFile("C:\\SIZES\\S" + std::to_string(size) + ".BIN", size);
    HORVAFILELIST list = newList(0, "C:\\SIZES");
    ORVAFILECRITERIA c = criteria();
    // Both ends belong to the range: the files of 1 and 40000 bytes stay, those of 0 and 50000 go.
    c.smallest = 1;
    c.largest = 40000;
    ORVAFILELISTSETCRITERIA(list, &c);
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"S1.BIN", "S100.BIN", "S40000.BIN"}));
    ORVAFILELISTSELECT(list, 2, 1, TRUE);
    ORVAFILESIZEINFO sizes;
    ASSERT_TRUE(ORVAFILELISTGETSIZEINFO(list, &sizes));
    const DWORD cluster = ORVASYSGETCLUSTERSIZE(3);
    // With a cluster above 100 bytes, S1 and S100 take one cluster each, which the 2 * cluster
    // below relies on.
    ASSERT_GT(cluster, 100u);
    // Rounds up to whole clusters. With clusters of 2048 bytes, 40000 gives 42047 / 2048 = 20, and
    // 20 * 2048 is 40960.
    const auto allocated = [cluster](DWORD size) { return (size + cluster - 1) / cluster * cluster; };
    // 1 + 100 + 40000.
    EXPECT_EQ(sizes.total, 40101u);
    EXPECT_EQ(sizes.totalAllocated, 2 * cluster + allocated(40000));
    EXPECT_EQ(sizes.selected, 40000u);
    EXPECT_EQ(sizes.selectedAllocated, allocated(40000));
    EXPECT_EQ(sizes.accumulated, 0u);
}

TEST_F(FileListTest, SortStylesAndTheReadyMadeOrders) {
    makeDirectory("C:\\SORT");
    makeDirectory("C:\\SORT\\MIDDLE");
    makeFile("C:\\SORT\\ALPHA.ZZZ", 300, dosDate(1994, 1, 3));
    makeFile("C:\\SORT\\OMEGA.AAA", 100, dosDate(1994, 1, 1));
    makeFile("C:\\SORT\\BETA.MMM", 200, dosDate(1994, 1, 2));
    HORVAFILELIST list = newList(0, "C:\\SORT");
    ORVAFILECRITERIA c = criteria();
    c.mask = 0x10;
    ORVAFILELISTSETCRITERIA(list, &c);
    // MIDDLE is named outright instead of using "*.*", which would bring in "." and ".." too.
    ORVAFILELISTSETFILESPECS(list, "*.ZZZ *.AAA *.MMM MIDDLE");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"MIDDLE", "ALPHA.ZZZ", "BETA.MMM", "OMEGA.AAA"}));

    // A refused style leaves the list as it was. The accepted ones below reorder it without a
    // refresh.
    EXPECT_FALSE(ORVAFILELISTSETSORTSTYLE(list, 6));
    EXPECT_FALSE(ORVAFILELISTSETSORTSTYLE(list, 7));
    EXPECT_FALSE(ORVAFILELISTSETSORTSTYLE(list, 8));
    ASSERT_TRUE(ORVAFILELISTSETSORTSTYLE(list, 3));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"OMEGA.AAA", "BETA.MMM", "ALPHA.ZZZ", "MIDDLE"}))
        << "descending reverses the grouping too";
    ASSERT_TRUE(ORVAFILELISTSETSORTSTYLE(list, 4));
    // Files still go up by name here, but the directory moves behind them.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"ALPHA.ZZZ", "BETA.MMM", "OMEGA.AAA", "MIDDLE"}));

    // Extension, size and date all rise from OMEGA over BETA to ALPHA, against the order of the
    // names, so taking over a new procedure shows. Sort style 4 still holds, hence MIDDLE at the
    // end.
    struct Case {
        ORVAHCOMPAREPROC compare;
        std::vector<std::string> names;
    } cases[] = {
        {ORVAFILELISTEXTPROC, {"OMEGA.AAA", "BETA.MMM", "ALPHA.ZZZ", "MIDDLE"}},
        {ORVAFILELISTSIZEPROC, {"OMEGA.AAA", "BETA.MMM", "ALPHA.ZZZ", "MIDDLE"}},
        {ORVAFILELISTDATEPROC, {"OMEGA.AAA", "BETA.MMM", "ALPHA.ZZZ", "MIDDLE"}},
        {ORVAFILELISTNAMEPROC, {"ALPHA.ZZZ", "BETA.MMM", "OMEGA.AAA", "MIDDLE"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ORVAFILELISTSETCOMPAREPROC(list, c.compare));
        EXPECT_EQ(namesOf(list), c.names);
    }
    EXPECT_FALSE(ORVAFILELISTSETCOMPAREPROC(list, nullptr));
}

TEST_F(FileListTest, SelectionCountsAndTheWalkEndsForGood) {
    makeDirectory("C:\\SEL");
    for (const char* name : {"C:\\SEL\\A", "C:\\SEL\\B", "C:\\SEL\\C", "C:\\SEL\\D", "C:\\SEL\\E"})
        makeFile(name, 1);
    HORVAFILELIST list = newList(0, "C:\\SEL");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    ASSERT_EQ(ORVAFILELISTGETCOUNT(list), 5);
    EXPECT_TRUE(ORVAFILELISTSELECT(list, 1, 2, TRUE));
    EXPECT_TRUE(ORVAFILELISTSELECT(list, 1, 2, TRUE));
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 2) << "selecting twice counts once";
    EXPECT_TRUE(ORVAFILELISTSELECT(list, 4, 100, TRUE)) << "the count is cut to the end";
    // A start beyond the end succeeds and selects nothing, while a negative one is refused.
    EXPECT_TRUE(ORVAFILELISTSELECT(list, 9, 1, TRUE));
    EXPECT_FALSE(ORVAFILELISTSELECT(list, -1, 1, TRUE));
    // The elements 1, 2 and 4.
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 3);

    ORVAFILEINFO info;
    // The walk returns the index and fills info if it is given one. Null is accepted when the
    // index is enough.
    EXPECT_EQ(ORVAFILELISTGETFIRSTSELECT(list, &info), 1);
    EXPECT_EQ(info.attributes & ORVAFILELIST_SELECTED, ORVAFILELIST_SELECTED);
    EXPECT_EQ(ORVAFILELISTGETNEXTSELECT(list, nullptr), 2);
    EXPECT_EQ(ORVAFILELISTGETNEXTSELECT(list, nullptr), 4);
    EXPECT_EQ(ORVAFILELISTGETNEXTSELECT(list, nullptr), ORVAFILELIST_NONE);
    // The walk has ended, so even a new selection does not bring it back to life. GETFIRST starts
    // it again and finds element 0.
    ORVAFILELISTSELECT(list, 0, 1, TRUE);
    EXPECT_EQ(ORVAFILELISTGETNEXTSELECT(list, nullptr), ORVAFILELIST_NONE) << "until the walk starts again";
    EXPECT_EQ(ORVAFILELISTGETFIRSTSELECT(list, nullptr), 0);

    // Elements 0, 1, 2 and 4 are selected at this point. Deleting B at index 1 leaves three, and
    // the later elements move up by one.
    EXPECT_TRUE(ORVAFILELISTDELETE(list, 1, 1));
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 3) << "deleting a selected element lowers the count";
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A", "C", "D", "E"}));
    EXPECT_TRUE(ORVAFILELISTSELECT(list, 0, 4, FALSE));
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 0);
}

TEST_F(FileListTest, SelectionsSurviveAChangeOfDirectoryAndBack) {
    makeDirectory("C:\\X");
    makeDirectory("C:\\Y");
    for (const char* name : {"C:\\X\\ONE.TXT", "C:\\X\\TWO.TXT", "C:\\X\\THREE.TXT", "C:\\Y\\OTHER.TXT"})
        makeFile(name, 10);
    HORVAFILELIST list = newList(ORVAFILELIST_ACCUMULATE, "C:\\X");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    ASSERT_EQ(namesOf(list), (std::vector<std::string>{"ONE.TXT", "THREE.TXT", "TWO.TXT"}));
    ORVAFILELISTSELECT(list, 0, 1, TRUE);
    ORVAFILELISTSELECT(list, 2, 1, TRUE);

    ORVAFILELISTSETDIRECTORY(list, "C:\\Y");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    // The refresh replaced the main list, and with it the flags. The copies of ONE.TXT and TWO.TXT
    // are all that remembers the selection.
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 0);
    EXPECT_EQ(ORVAFILELISTGETACCUMCOUNT(list), 2);
    ORVAFILELISTSELECT(list, 0, 1, TRUE);
    EXPECT_EQ(ORVAFILELISTGETACCUMCOUNT(list), 3) << "the accumulation spans directories";

    ORVAFILELISTSETDIRECTORY(list, "C:\\X");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    // Files that have a copy in the accumulation are selected again when their directory is read.
    EXPECT_EQ(selectedNames(list), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 2);

    // Index 0 is ONE.TXT again. The copies of TWO.TXT and of OTHER.TXT from C:\Y remain.
    ORVAFILELISTSELECT(list, 0, 1, FALSE);
    EXPECT_EQ(ORVAFILELISTGETACCUMCOUNT(list), 2) << "deselecting takes the copy out";
    ORVAFILEINFO info;
    // OTHER.TXT comes before TWO.TXT, although it was selected later.
    ASSERT_TRUE(ORVAFILELISTGETACCUM(list, 0, &info));
    EXPECT_STREQ(info.path, "C:\\Y");
    EXPECT_TRUE(ORVAFILELISTDELETEACCUM(list, 0, 1));
    // TWO.TXT is still selected in the main list, as ONE.TXT was deselected above.
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 1) << "the main list's flags are left alone";
    // With the copies cleared, the refresh has nothing to select again from, so both counts fall
    // to 0.
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, ORVAFILELIST_CLEARACCUM));
    EXPECT_EQ(ORVAFILELISTGETACCUMCOUNT(list), 0);
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 0);
}

TEST_F(FileListTest, AppendAddsAndTheFilterCanRefuse) {
    makeDirectory("C:\\P");
    makeDirectory("C:\\Q");
    makeFile("C:\\P\\KEEP.TXT", 1);
    makeFile("C:\\P\\DROP.TXT", 1);
    makeFile("C:\\Q\\MORE.TXT", 1);
    HORVAFILELIST list = newList(0, "C:\\P");
    // The filter stays set for the second refresh too. FALSE leaves the element out, and the
    // pattern it is given carries the full path.
    ORVAFILELISTSETFILTERPROC(list,
                              [](HORVAFILELIST, LPCSTR spec, LPORVAFILELISTELEMENT element, LONG) -> BOOL {
                                  EXPECT_EQ(std::string(spec).substr(0, 3), "C:\\");
                                  return std::strcmp(element->base, "DROP") != 0;
                              });
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    ORVAFILELISTSETDIRECTORY(list, "C:\\Q");
    // Without ORVAFILELIST_APPEND this refresh would replace KEEP.TXT with MORE.TXT.
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, ORVAFILELIST_APPEND));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"KEEP.TXT", "MORE.TXT"}));
    // FALSE stops the refresh at its first directory. It then fails, and the two elements from
    // before are gone as well.
    ORVAFILELISTSETABORTPROC(list, [](HORVAFILELIST, LPCSTR) -> BOOL { return FALSE; });
    EXPECT_FALSE(ORVAFILELISTREFRESH(list, 0));
    EXPECT_EQ(ORVAFILELISTGETCOUNT(list), 0);
}

TEST_F(FileListTest, ReplacingAnElementKeepsItsPlaceAndSelection) {
    makeDirectory("C:\\R");
    makeFile("C:\\R\\OLD.TXT", 1);
    makeFile("C:\\R\\ZED.TXT", 1);
    HORVAFILELIST list = newList(ORVAFILELIST_ACCUMULATE, "C:\\R");
    ASSERT_TRUE(ORVAFILELISTREFRESH(list, 0));
    ORVAFILELISTSELECT(list, 0, 1, TRUE);
    ORVAFILEINFO info;
    ORVAFILELISTGET(list, 0, &info);
    // Eight characters, the longest base name DOS allows. The new name still sorts before ZED, so
    // it keeps index 0.
    std::strcpy(info.name, "NEWNAME1");
    EXPECT_TRUE(filetools::replaceFileListElement(list, 0, info));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"NEWNAME1.TXT", "ZED.TXT"}));
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 1);
    // A selected element has a copy in the accumulation, so replacing it has to exchange that copy
    // too; otherwise the old name would stay behind and the count would no longer match.
    ORVAFILELISTGETACCUM(list, 0, &info);
    EXPECT_STREQ(info.name, "NEWNAME1") << "the accumulation holds the new name, not the old";
    EXPECT_EQ(ORVAFILELISTGETACCUMCOUNT(list), 1);
    // The index is valid in the next call, so the added attribute bit is what gets it refused.
    // After that, -1 is refused as an index.
    info.attributes |= 0x0800;
    EXPECT_FALSE(filetools::replaceFileListElement(list, 1, info));
    EXPECT_FALSE(filetools::replaceFileListElement(list, -1, info));
}

}  // namespace
}  // namespace orva::test
