/*
 * Checks INI handling from two sides. The first half works on text in memory: it parses, looks up
 * and edits an IniText, then checks how values, lists and numbers are handed to callers. The
 * second half calls the profile functions inside a test session and compares their results with
 * the host files under drive C. Those tests share one fixture, whose helpers read back raw host
 * bytes and set file times, so that a stale kept copy or a changed byte shows up.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../../../platform/kernel/profile_ini.h"

namespace {

using orva::kernel::ini::copyListToBuffer;
using orva::kernel::ini::copyToBuffer;
using orva::kernel::ini::IniText;
using orva::kernel::ini::parseProfileInt;

// The lookups below depend on the order of these lines, since the first match wins: load appears
// twice in [Windows], and the later [windows] differs only in case. The malformed lines must be
// skipped without ending the section they stand in.
const char* const kSample =
    "; written by hand\r\n"
    "[Windows]\r\n"
    "  Load = clock.exe  \r\n"
    "run=\r\n"
    "load=second.exe\r\n"
    "\r\n"
    "; a comment in a section\r\n"
    "[intl]\r\n"
    "sShortDate=M/d/yy\r\n"
    "sLongDate = \"dddd, MMMM dd, yyyy\"\r\n"
    "junk line without an equals sign\r\n"
    "=no name\r\n"
    "[ Empty ]\r\n"
    "[windows]\r\n"
    "load=shadowed.exe\r\n";

// A missing key and an empty one are kept apart: run= gives an empty string, while device gives
// nullopt. A line with no equals sign, or with no name before it, is no key.
TEST(IniText, LookupRules) {
    IniText ini(kSample);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"windows", "load", "clock.exe"},  // case-insensitive, trimmed, first match wins
        {"WINDOWS", "LOAD", "clock.exe"},
        {" windows ", " load ", "clock.exe"},  // the caller's names are trimmed too
        {"windows", "run", ""},                // present but empty
        {"windows", "device", std::nullopt},
        {"intl", "sShortDate", "M/d/yy"},
        {"intl", "sLongDate", "dddd, MMMM dd, yyyy"},  // enclosing quotes removed
        {"intl", "junk line without an equals sign", std::nullopt},
        {"intl", "", std::nullopt},
        {"empty", "x", std::nullopt},
        {"nowhere", "load", std::nullopt},
        {"; written by hand", "load", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // Keys come back in file order with their own spelling, and a repeated key is listed twice.
    // Only the first section of the name is read, or the later [windows] would add a fourth entry.
    EXPECT_EQ(ini.keys("Windows"), (std::vector<std::string>{"Load", "run", "load"}));
    EXPECT_EQ(ini.keys("intl"), (std::vector<std::string>{"sShortDate", "sLongDate"}));
    EXPECT_TRUE(ini.keys("empty").empty());
    EXPECT_TRUE(ini.hasSection("EMPTY"));
    EXPECT_FALSE(ini.hasSection("nowhere"));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Windows", "intl", "Empty", "windows"}));
}

// A short file lives inside the string object itself, so this catches names that point into a moved-from
// or destroyed text.
TEST(IniText, CopiesAndMovesStayValid) {
    std::optional<IniText> moved;
    {
        IniText original("[s]\nk=v\n");
        moved = std::move(original);
    }
    EXPECT_EQ(moved->value("s", "k"), "v");
    IniText copy = *moved;
    // Destroying the source first proves that the copy refers to its own text.
    moved.reset();
    EXPECT_EQ(copy.value("S", "K"), "v");
    EXPECT_EQ(copy.keys("s"), std::vector<std::string>{"k"});
}

// Quotes go when the first and last characters are two separate, equal quote marks. So the lone
// quote in d and the mixed marks in c stay, e keeps its quotes because it starts with p, and the
// bare pair in f becomes an empty value.
TEST(IniText, QuotesAreRemovedOnlyInMatchingPairs) {
    IniText ini("[s]\na=\"x\"\nb='y'\nc=\"z'\nd=\"\ne=p,\"name\"\nf=\"\"\n");
    EXPECT_EQ(ini.value("s", "a"), "x");
    EXPECT_EQ(ini.value("s", "b"), "y");
    EXPECT_EQ(ini.value("s", "c"), "\"z'");
    EXPECT_EQ(ini.value("s", "d"), "\"");
    EXPECT_EQ(ini.value("s", "e"), "p,\"name\"");
    EXPECT_EQ(ini.value("s", "f"), "");
}

// Edits change only their own line; everything else stays byte for byte.
TEST(IniText, EditsKeepTheRestOfTheFile) {
    struct Case {
        const char* name;
        std::string before;
        std::function<void(IniText&)> edit;
        std::string after;
    };
    // The comment between two keys, the blanks around one equals sign and the empty line would be
    // lost if an edit rebuilt the text from its parsed keys. The empty line also fixes where a new
    // key goes: w=0 lands right after y = 2, ahead of the gap.
    const std::string base = "; top\r\n[a]\r\nx=1\r\n; note\r\ny = 2\r\n\r\n[b]\r\nz=3\r\n";
    const Case cases[] = {
        {"replace a value", base, [](IniText& i) { i.set("A", "Y", "20"); },
         "; top\r\n[a]\r\nx=1\r\n; note\r\ny=20\r\n\r\n[b]\r\nz=3\r\n"},
        {"add a key after the section's last key", base, [](IniText& i) { i.set("a", "w", "0"); },
         "; top\r\n[a]\r\nx=1\r\n; note\r\ny = 2\r\nw=0\r\n\r\n[b]\r\nz=3\r\n"},
        {"add a section at the end", base, [](IniText& i) { i.set("c", "k", "v"); },
         base + "\r\n[c]\r\nk=v\r\n"},
        {"add to a file without a final line end", "[a]\r\nx=1", [](IniText& i) { i.set("a", "y", "2"); },
         "[a]\r\nx=1\r\ny=2\r\n"},
        {"add a section to a file without a final line end", "[a]\r\nx=1",
         [](IniText& i) { i.set("b", "y", "2"); }, "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"},
        {"add to a section without keys", "[a]\r\n[b]\r\n", [](IniText& i) { i.set("a", "k", "v"); },
         "[a]\r\nk=v\r\n[b]\r\n"},
        {"new file", "", [](IniText& i) { i.set("s", "k", "v"); }, "[s]\r\nk=v\r\n"},
        {"line feeds stay line feeds", "[a]\nx=1\n", [](IniText& i) { i.set("a", "y", "2"); },
         "[a]\nx=1\ny=2\n"},
        {"remove a key", base, [](IniText& i) { EXPECT_TRUE(i.removeKey("a", "x")); },
         "; top\r\n[a]\r\n; note\r\ny = 2\r\n\r\n[b]\r\nz=3\r\n"},
        {"remove a missing key", base, [](IniText& i) { EXPECT_FALSE(i.removeKey("a", "q")); }, base},
        {"remove a section", base, [](IniText& i) { EXPECT_TRUE(i.removeSection("A")); },
         "; top\r\n[b]\r\nz=3\r\n"},
        {"remove the last section", base, [](IniText& i) { EXPECT_TRUE(i.removeSection("b")); },
         "; top\r\n[a]\r\nx=1\r\n; note\r\ny = 2\r\n\r\n"},
        {"remove a missing section", base, [](IniText& i) { EXPECT_FALSE(i.removeSection("c")); }, base},
        {"first of two sections of one name", "[a]\r\nx=1\r\n[a]\r\nx=2\r\n",
         [](IniText& i) { i.set("a", "x", "9"); }, "[a]\r\nx=9\r\n[a]\r\nx=2\r\n"},
        {"value with blanks inside", "[a]\r\n", [](IniText& i) { i.set("a", "k", "two words"); },
         "[a]\r\nk=two words\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniText ini(c.before);
        c.edit(ini);
        EXPECT_EQ(ini.bytes(), c.after);
    }
}

// A name must read back as the same single line. A closing bracket would end a section name early,
// an equals sign would split a key, a leading semicolon or bracket would make the key a comment or
// a header, and a line break would start another line.
TEST(IniText, WrittenNamesMustKeepTheLineStructure) {
    EXPECT_TRUE(IniText::isWritableSection("ORVA Screen Saver"));
    EXPECT_FALSE(IniText::isWritableSection("a]b"));
    EXPECT_FALSE(IniText::isWritableSection("a\r\n[b"));
    EXPECT_FALSE(IniText::isWritableSection("  "));
    EXPECT_TRUE(IniText::isWritableKey("Timeout(minutes)"));
    EXPECT_FALSE(IniText::isWritableKey("a=b"));
    EXPECT_FALSE(IniText::isWritableKey("a\nb"));
    EXPECT_FALSE(IniText::isWritableKey(";x"));
    EXPECT_FALSE(IniText::isWritableKey("[x"));
    // A value stands after the equals sign, so it may hold these characters. A line break is still
    // refused, as the next text would add a [boot] section.
    EXPECT_TRUE(IniText::isWritableValue("a=b;c[d]"));
    EXPECT_FALSE(IniText::isWritableValue("x\r\n[boot]\r\nshell=evil.exe"));
}

// The result counts the characters without the closing NUL: size 4 takes three of the six letters,
// and size 1 has room for the NUL alone. With size 0 nothing is written, so the marker survives.
TEST(ProfileBuffers, ValuesAreCutToSizeMinusOne) {
    char buf[8];
    EXPECT_EQ(copyToBuffer("abcdef", buf, 4), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(copyToBuffer("ab", buf, 8), 2);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(copyToBuffer("ab", buf, 1), 0);
    EXPECT_STREQ(buf, "");
    buf[0] = '#';
    EXPECT_EQ(copyToBuffer("ab", buf, 0), 0);
    EXPECT_EQ(buf[0], '#');
}

// A list that fits returns its length without the last NUL, so 13 bytes give 12. A list that is
// cut returns the size minus two: size 12 keeps File0, its NUL and File, which is ten bytes, then
// adds two NULs. Size 1 gets a single NUL and returns 0.
TEST(ProfileBuffers, ListsEndInTwoNulsAndAreCutAtSizeMinusTwo) {
    const std::vector<std::string> names = {"File0", "File1"};  // "File0\0File1\0\0": 13 bytes
    struct Case {
        int size;
        int result;
        std::string content;  // what the buffer starts with; nothing after it is written
    };
    const Case cases[] = {
        {20, 12, std::string("File0\0File1\0\0", 13)},
        {13, 12, std::string("File0\0File1\0\0", 13)},
        {12, 10, std::string("File0\0File\0\0", 12)},
        {7, 5, std::string("File0\0\0", 7)},
        {6, 4, std::string("File\0\0", 6)},
        {2, 0, std::string("\0\0", 2)},
        {1, 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        // The buffer is larger than the biggest size tried, so the byte after the expected content
        // exists in each case and shows by its marker whether it was written.
        char buf[24];
        std::fill(std::begin(buf), std::end(buf), '#');
        EXPECT_EQ(copyListToBuffer(names, buf, c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buf, c.content.size()), c.content) << c.size;
        EXPECT_EQ(buf[c.content.size()], '#') << "wrote past the list at size " << c.size;
    }
    char buf[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(copyListToBuffer({}, buf, 4), 0);
    EXPECT_EQ(std::string(buf, 3), std::string("\0\0#", 3));
}

// Reading stops at the first character that is not a decimal digit, so 0x10 gives 0, and a sign
// must touch its digits. The low sixteen bits are what count: 70000 - 65536 is 4464, and
// 99999999999 leaves 59391, which is -6145 as a signed word.
TEST(ProfileInt, LeadingNumberWithSixteenBitResult) {
    struct Case {
        const char* value;
        int expected;  // as the signed word callers see
    };
    const Case cases[] = {
        {"42", 42},
        {"  -12abc", -12},
        {"\t+7", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"12 34", 12},
        {"0x10", 0},
        {"-32768", -32768},
        {"32767", 32767},
        {"65535", -1},
        {"70000", 4464},
        {"- 5", 0},
        {"007", 7},
        {"99999999999", static_cast<int16_t>(static_cast<uint32_t>(99999999999ull) & 0xFFFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int16_t>(parseProfileInt(c.value)), c.expected) << c.value;
    }
}

}  // namespace

// ---- The profile functions on the session's drives -------------------------------------------------------

#include <fstream>
#include <iterator>

#include "../../../platform/dos/dos_files.h"
#include "../../../platform/dos/profile_test.h"
#include "../../../platform/kernel/task.h"
#include "session_test.h"

namespace {

using orva::kernel::profile_test::profileCounts;

class Profiles : public orva::test::SessionTest {
  protected:
    // Binary mode keeps the CR LF pairs that the byte comparisons need. A file that cannot be
    // opened gives an empty string just like an empty file, so absence has to be checked with
    // hostExists.
    std::string hostFile(const std::string& relative) {
        std::ifstream in(driveC() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Dates the host file an hour back, as a file nobody has written for a while is.
    void ageHostFile(const std::string& relative) {
        std::filesystem::last_write_time(
            driveC() / relative, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    bool hostExists(const std::string& relative) { return std::filesystem::exists(driveC() / relative); }
    // Returns as many bytes as the call reported, so the NULs between list entries are kept. The
    // extra byte behind the stated size holds a marker that shows a write past the end.
    std::string get(const char* section, const char* key, const char* def, const char* file, int size = 256) {
        std::vector<char> buf(static_cast<size_t>(size) + 1, '#');
        int n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
        EXPECT_EQ(buf[static_cast<size_t>(size)], '#') << "wrote past the buffer";
        return std::string(buf.data(), static_cast<size_t>(n));
    }
};

// The quotes in the Group lines do not enclose the whole value, so they are part of it and must
// come back from a read.
const char* const kTestIni =
    "; settings\r\n"
    "[ORVA Screen Saver]\r\n"
    "Enabled = Yes \r\n"
    "Timeout(minutes)=  -12abc\r\n"
    "\r\n"
    "[Group Files]\r\n"
    "Group1=C:\\ORVA\\A.OVG,\"Accessories\"\r\n"
    "Group2=C:\\ORVA\\B.OVG,\"Games\"\r\n";

TEST_F(Profiles, ReadsFromTheWindowsDirectoryWithTheWindowsRules) {
    writeDriveFile("WINDOWS\\TEST.INI", kTestIni);
    EXPECT_EQ(get("orva screen saver", "ENABLED", "No", "test.ini"), "Yes");
    EXPECT_EQ(get("ORVA Screen Saver", "Missing", "dflt", "TEST.INI"), "dflt");
    EXPECT_EQ(get("ORVA Screen Saver", "Missing", nullptr, "TEST.INI"), "");
    EXPECT_EQ(get("Group Files", "Group2", "", "C:\\WINDOWS\\TEST.INI"), "C:\\ORVA\\B.OVG,\"Games\"");
    EXPECT_EQ(get("ORVA Screen Saver", "Enabled", "x", "TEST.INI", 3), "Ye");
    EXPECT_EQ(get("ORVA Screen Saver", "Enabled", "x", "NOFILE.INI"), "x");
    // The cast is needed to see -12, as the same sixteen bits read as unsigned are 65524.
    EXPECT_EQ(
        static_cast<int16_t>(GetPrivateProfileInt("ORVA Screen Saver", "Timeout(minutes)", 30, "TEST.INI")),
        -12);
    // A key that is present but holds no number gives 0, and the default serves only when the key
    // or the file is missing.
    EXPECT_EQ(GetPrivateProfileInt("ORVA Screen Saver", "Enabled", 30, "TEST.INI"), 0);
    EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("ORVA Screen Saver", "Left", -32768, "TEST.INI")),
              -32768);
    EXPECT_EQ(GetPrivateProfileInt("ORVA Screen Saver", "Left", 5, "NOFILE.INI"), 5);

    char small[4];
    EXPECT_EQ(GetPrivateProfileString("Group Files", "Group1", "", small, 0, "TEST.INI"), 0);
    EXPECT_EQ(GetPrivateProfileString("Group Files", "Group1", "", nullptr, 10, "TEST.INI"), 0);
}

// A null key asks for a section's keys and a null section for the section names. The count takes
// in the NUL after each name but not the final one, so two names of six letters give 14. Size 10
// cuts the list to eight bytes: Group1, its NUL and G.
TEST_F(Profiles, ListsKeysAndSections) {
    writeDriveFile("WINDOWS\\TEST.INI", kTestIni);
    EXPECT_EQ(get("group files", nullptr, "ignored", "TEST.INI"), std::string("Group1\0Group2\0", 14));
    EXPECT_EQ(get("Group Files", nullptr, "", "TEST.INI", 10), std::string("Group1\0G", 8));
    // The default is not used for a list, even when the section is missing.
    EXPECT_EQ(get("Nowhere", nullptr, "ignored", "TEST.INI"), "");
    EXPECT_EQ(get(nullptr, nullptr, "", "TEST.INI"), std::string("ORVA Screen Saver\0Group Files\0", 30));
}

TEST_F(Profiles, WinIniFunctionsUseWinIniOfTheWindowsDirectory) {
    writeDriveFile("WINDOWS\\WIN.INI", "[intl]\r\nsShortDate=d.M.yy\r\niTime=1\r\n");
    char buf[32];
    EXPECT_EQ(GetProfileString("intl", "sShortDate", "M/d/yy", buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "d.M.yy");
    EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 1);
    EXPECT_TRUE(WriteProfileString("intl", "sDate", "."));
    EXPECT_EQ(hostFile("WINDOWS/WIN.INI"), "[intl]\r\nsShortDate=d.M.yy\r\niTime=1\r\nsDate=.\r\n");
}

TEST_F(Profiles, FirstWriteCreatesTheFile) {
    ASSERT_FALSE(hostExists("WINDOWS/NEW.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Arrange", "GridRows", "4", "new.ini"));
    EXPECT_EQ(hostFile("WINDOWS/NEW.INI"), "[Arrange]\r\nGridRows=4\r\n");
    EXPECT_TRUE(WritePrivateProfileString("Arrange", "GridColumns", "1", "NEW.INI"));
    // An empty value is stored as x= and reads back as empty, not as the default. Deleting the key
    // takes a null value instead.
    EXPECT_TRUE(WritePrivateProfileString("Other", "x", "", "NEW.INI"));
    EXPECT_EQ(hostFile("WINDOWS/NEW.INI"),
              "[Arrange]\r\nGridRows=4\r\nGridColumns=1\r\n\r\n[Other]\r\nx=\r\n");
    EXPECT_EQ(get("Other", "x", "default", "NEW.INI"), "");

    // Deleting from a file that does not exist succeeds without making it.
    EXPECT_TRUE(WritePrivateProfileString("Arrange", nullptr, nullptr, "NONE.INI"));
    EXPECT_TRUE(WritePrivateProfileString("Arrange", "k", nullptr, "NONE.INI"));
    EXPECT_FALSE(hostExists("WINDOWS/NONE.INI"));
    // A directory that does not exist.
    EXPECT_FALSE(WritePrivateProfileString("a", "b", "c", "C:\\NODIR\\X.INI"));
}

TEST_F(Profiles, WritesKeepTheRestOfTheFileByteForByte) {
    writeDriveFile("WINDOWS\\TEST.INI", kTestIni);
    EXPECT_TRUE(WritePrivateProfileString("orva screen saver", "timeout(MINUTES)", "15", "TEST.INI"));
    std::string expected = kTestIni;
    // 25 is the length of the old line without its line end. The new line keeps the file's
    // spelling of the key, not the caller's, and drops the blanks after the equals sign.
    expected.replace(expected.find("Timeout(minutes)=  -12abc"), 25, "Timeout(minutes)=15");
    EXPECT_EQ(hostFile("WINDOWS/TEST.INI"), expected);

    EXPECT_TRUE(WritePrivateProfileString("Group Files", "Group1", nullptr, "TEST.INI"));
    expected.erase(expected.find("Group1="),
                   std::string("Group1=C:\\ORVA\\A.OVG,\"Accessories\"\r\n").size());
    EXPECT_EQ(hostFile("WINDOWS/TEST.INI"), expected);

    // A null key removes the section from its header up to the next one, with the empty line
    // between them. The comment above the header belongs to no section and stays.
    EXPECT_TRUE(WritePrivateProfileString("ORVA Screen Saver", nullptr, nullptr, "TEST.INI"));
    EXPECT_EQ(hostFile("WINDOWS/TEST.INI"),
              "; settings\r\n[Group Files]\r\nGroup2=C:\\ORVA\\B.OVG,\"Games\"\r\n");
}

TEST_F(Profiles, RefusesWritesThatWouldBreakTheFile) {
    writeDriveFile("WINDOWS\\TEST.INI", kTestIni);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"ORVA Screen Saver", "Enabled", "No\r\n[boot]\r\nshell=evil.exe"},
        {"ORVA Screen Saver", "a=b", "1"},
        {"ORVA Screen Saver", "a\nb", "1"},
        {"boot]\r\n[x", "k", "1"},
        {"", "k", "1"},
        {"ORVA Screen Saver", "  ", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "TEST.INI"));
    EXPECT_EQ(hostFile("WINDOWS/TEST.INI"), kTestIni);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", nullptr));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", "TEST.INI"));
    // With section, key and value all null there is nothing to edit and the call succeeds, whereas
    // a null section with a key is refused.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "TEST.INI"));
}

TEST_F(Profiles, AFileThatCannotBeReadIsNotReplaced) {
    // A directory under the profile's name exists but cannot be read as a file. The write must
    // fail here, unlike for a missing file, or a failed read would pass for an empty profile and
    // the old content would be lost.
    std::filesystem::create_directories(driveC() / "WINDOWS" / "DIR.INI");
    writeDriveFile("WINDOWS\\DIR.INI\\KEEP.TXT", "keep");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "DIR.INI"));
    EXPECT_EQ(hostFile("WINDOWS/DIR.INI/KEEP.TXT"), "keep");
}

// Both texts have the same length, so size alone cannot show the change. After the removal the
// default must come back, not the last known value.
TEST_F(Profiles, AFileChangedOnDiskIsReadAfresh) {
    writeDriveFile("WINDOWS\\TEST.INI", "[s]\r\nk=old\r\n");
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "old");
    writeDriveFile("WINDOWS\\TEST.INI", "[s]\r\nk=new\r\n");
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "new");
    std::filesystem::remove(driveC() / "WINDOWS" / "TEST.INI");
    EXPECT_EQ(get("s", "k", "gone", "TEST.INI"), "gone");
}

TEST_F(Profiles, CountsReadsAndWritesPerFile) {
    writeDriveFile("WINDOWS\\ORVA.INI", "[ORVA]\r\nTaskTimer=300\r\n");
    orva::kernel::profile_test::resetProfileCounts();
    // The counts belong to the full path in any letter case: the bare name and the upper-case path
    // used below both add to this entry.
    const char* path = "c:\\windows\\orva.ini";
    EXPECT_EQ(GetPrivateProfileInt("ORVA", "TaskTimer", 0, "ORVA.INI"), 300);
    get("ORVA", "TaskTimer", "", "C:\\WINDOWS\\ORVA.INI");
    EXPECT_EQ(profileCounts(path).reads, 2);
    EXPECT_EQ(profileCounts(path).writes, 0);

    EXPECT_TRUE(WritePrivateProfileString("ORVA", "TaskTimer", "200", "ORVA.INI"));
    EXPECT_TRUE(WritePrivateProfileString("ORVA", "TaskTimer", "200", "ORVA.INI"));
    // Calls are counted here, whether or not they change the file; fileWrites counts only those
    // that really wrote it.
    EXPECT_EQ(profileCounts(path).writes, 2);
    EXPECT_EQ(profileCounts(path).fileWrites, 1);  // the second write changed nothing
    EXPECT_EQ(profileCounts(path).reads, 2);
    EXPECT_EQ(profileCounts("C:\\WINDOWS\\WIN.INI").reads, 0);

    orva::kernel::profile_test::resetProfileCounts();
    EXPECT_EQ(profileCounts(path).writes, 0);
}

// A kept file must be parsed again whatever changed it: a write through a DOS handle that leaves its host
// stamp as it was, an edit by another program of the same size, or its removal.
TEST_F(Profiles, KeptFilesFollowEveryChange) {
    writeDriveFile("WINDOWS\\TEST.INI", "[s]\r\nk=old\r\n");
    ageHostFile("WINDOWS/TEST.INI");
    // Saved so that the time can be put back after the DOS write, which hides that write from a
    // comparison of host times.
    const auto aged = std::filesystem::last_write_time(driveC() / "WINDOWS" / "TEST.INI");
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "old");
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "old");

    // Same size, and the host time put back: only the DOS layer's change count shows the write.
    HFILE f = _lopen("C:\\WINDOWS\\TEST.INI", OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // Offset 7 is the first byte of the value: three bytes for [s], two for the line end and two
    // for k=. Writing three bytes there leaves the size unchanged.
    ASSERT_EQ(_llseek(f, 7, 0), 7);
    ASSERT_EQ(_lwrite(f, "dos", 3), 3u);
    ASSERT_EQ(_lclose(f), 0);
    std::filesystem::last_write_time(driveC() / "WINDOWS" / "TEST.INI", aged);
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "dos");

    // Another program writes the same number of bytes; only the time differs.
    writeDriveFile("WINDOWS\\TEST.INI", "[s]\r\nk=out\r\n");
    std::filesystem::last_write_time(driveC() / "WINDOWS" / "TEST.INI", aged + std::chrono::seconds(1));
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "out");

    EXPECT_TRUE(WritePrivateProfileString("s", "k", "new", "TEST.INI"));
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "new");
    ageHostFile("WINDOWS/TEST.INI");
    EXPECT_EQ(get("s", "k", "", "TEST.INI"), "new");
    OFSTRUCT of{};
    ASSERT_NE(OpenFile("C:\\WINDOWS\\TEST.INI", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(get("s", "k", "gone", "TEST.INI"), "gone");
}

// More files than are kept at once, read in turn, each still gives its own values.
TEST_F(Profiles, ManyFilesInTurnGiveTheirOwnValues) {
    // This must stay above the number of files kept at once, or no file gives way to another and
    // the test loses its point.
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "F" + std::to_string(i) + ".INI";
        writeDriveFile("WINDOWS\\" + name, "[s]\r\nk=" + std::to_string(i) + "\r\n");
        ageHostFile("WINDOWS/" + name);
    }
    // The second round returns to files that later ones may have pushed out, so a mix-up of kept
    // entries would give a wrong number.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kFiles; ++i)
            EXPECT_EQ(get("s", "k", "", ("F" + std::to_string(i) + ".INI").c_str()), std::to_string(i));
}

// Reading leaves nothing open behind: the open-file table is as it was after any number of reads.
TEST_F(Profiles, ReadsLeaveTheOpenFileTableAsItWas) {
    writeDriveFile("WINDOWS\\TEST.INI", kTestIni);
    orva::dos::DosFiles* dos = orva::dos::sessionDosFiles();
    ASSERT_NE(dos, nullptr);
    const size_t before = dos->openPathCount();
    // The key is missing, so each read gives the default 7. ASSERT stops at the first wrong
    // result, and the many rounds make even a rare leftover entry show in the count.
    for (int i = 0; i < 50000; ++i)
        ASSERT_EQ(GetPrivateProfileInt("ORVA Screen Saver", "Left", 7, "TEST.INI"), 7u);
    EXPECT_EQ(dos->openPathCount(), before);
    std::string bytes;
    // Calling the whole-file read directly exercises its own opening and closing each time, even
    // if the profile functions answer from a kept copy.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(dos->readWholeFile(orva::kernel::currentTask(), "C:\\WINDOWS\\TEST.INI", bytes),
                  orva::dos::DOSERR_NONE);
    EXPECT_EQ(dos->openPathCount(), before);
}

}  // namespace
