// Profile helpers: typed values, the default INI path, window positions and sections as string lists.
#include <orvaomem.h>

#include <cstring>
#include <string>

#include "core_session.h"
#include "dos/profile_test.h"

namespace {

using orva::kernel::profile_test::profileCounts;
using orva::kernel::profile_test::resetProfileCounts;
using orva::test::kSectionId;

// The same file that the tests create with writeDriveFile, whose path is given without the drive.
constexpr const char* kFile = "C:\\WINDOWS\\TEST.INI";
constexpr const char* kOrvaIni = "C:\\WINDOWS\\ORVA.INI";

// Starts the core for each test; the default INI path and the string lists are used with it
// running.
class ProfilesTest : public orva::test::CoreSessionTest {
  protected:
    void SetUp() override {
        CoreSessionTest::SetUp();
        startCore();
    }
};

TEST_F(ProfilesTest, BooleansAreTrueForYesTrueOneAndOn) {
    writeDriveFile("WINDOWS\\TEST.INI",
                   "[s]\non=on\nonly=ONLY\nyes=Yes\ntrue=true\none=1\nT=T\n"
                   "off=off\nno=no\nempty=\nzero=0\no=o\n");
    struct Case {
        const char* key;
        BOOL defaultValue;
        BOOL expected;
    };
    // A value starting with "on" counts, as "ONLY" shows, but "o" alone does not, which keeps it
    // apart from "off". A key that is present but empty is false, whatever the default. The
    // default is used only for a missing key, and it comes back as 0 or 1: 7 gives 1.
    const Case cases[] = {
        {"on", 0, 1}, {"only", 0, 1},    {"yes", 0, 1},     {"true", 0, 1},    {"one", 0, 1},
        {"T", 0, 1},  {"off", 1, 0},     {"no", 1, 0},      {"empty", 1, 0},   {"zero", 1, 0},
        {"o", 1, 0},  {"missing", 1, 1}, {"missing", 0, 0}, {"missing", 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ORVAGETPRIVATEPROFILEBOOL("s", c.key, c.defaultValue, kFile), c.expected);
    }
    WriteProfileString("s", "flag", "On");
    EXPECT_TRUE(ORVAGETPROFILEBOOL("s", "flag", FALSE));
}

TEST_F(ProfilesTest, LongsReadTheLeadingNumberAndOnlyAMissingKeyGivesTheDefault) {
    writeDriveFile("WINDOWS\\TEST.INI", "[s]\nneg=  -12abc\nletter=x\nbig=2147483647\ntab=\t+7\n");
    struct Case {
        const char* key;
        LONG expected;
    };
    // Blanks and tabs before the number are skipped, and reading stops at the first character that
    // is no digit, so "  -12abc" gives -12. The key "letter" exists but has no number, so it gives
    // 0 and not the default 99.
    const Case cases[] = {
        {"neg", -12}, {"letter", 0}, {"big", 2147483647}, {"tab", 7}, {"missing", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ORVAGETPRIVATEPROFILELONG("s", c.key, 99, kFile), c.expected);
    }
    // The default lies beyond 16 bits, so this also shows that it is not narrowed on the way.
    EXPECT_EQ(ORVAGETPROFILELONG("s", "missing", -70000), -70000);
}

TEST_F(ProfilesTest, WritesGiveIntegersLongsBooleansAndFormattedValues) {
    EXPECT_TRUE(ORVAWRITEPRIVATEPROFILEINT("s", "int", -5, kFile));
    EXPECT_TRUE(ORVAWRITEPRIVATEPROFILELONG("s", "long", -100000, kFile));
    // Any value other than 0 is stored as "Yes"; the 5 itself is not kept.
    EXPECT_TRUE(ORVAWRITEPRIVATEPROFILEBOOL("s", "yes", 5, kFile));
    EXPECT_TRUE(ORVAWRITEPRIVATEPROFILEBOOL("s", "no", 0, kFile));
    EXPECT_TRUE(_ORVAWRITEPRIVATEPROFILEFORMAT("s", "fmt", "%s-%d", kFile, "x", 3));
    EXPECT_EQ(privateValue("s", "int", kFile), "-5");
    EXPECT_EQ(privateValue("s", "long", kFile), "-100000");
    EXPECT_EQ(privateValue("s", "yes", kFile), "Yes");
    EXPECT_EQ(privateValue("s", "no", kFile), "No");
    EXPECT_EQ(privateValue("s", "fmt", kFile), "x-3");

    // A formatted value of 512 characters is refused. The check after the call shows that the
    // earlier value is still in the file, neither cut nor removed.
    const std::string longValue(512, 'v');
    EXPECT_FALSE(_ORVAWRITEPRIVATEPROFILEFORMAT("s", "fmt", "%s", kFile, longValue.c_str()));
    EXPECT_EQ(privateValue("s", "fmt", kFile), "x-3");

    EXPECT_TRUE(ORVAWRITEPROFILELONG("orvatest", "long", 123456));
    EXPECT_EQ(ORVAGETPROFILELONG("orvatest", "long", 0), 123456);
    // The unsigned format is stored as plain digits, so the number reader gets 9 back.
    EXPECT_TRUE(_ORVAWRITEPROFILEFORMAT("orvatest", "fmt", "%u", 9));
    EXPECT_EQ(ORVAGETPROFILELONG("orvatest", "fmt", 0), 9);
}

TEST_F(ProfilesTest, NullNamesReadTheDefaultAndTouchNoFile) {
    // Starts the counts afresh, so they cover only the calls in this test.
    resetProfileCounts();
    EXPECT_EQ(ORVAGETPRIVATEPROFILELONG(nullptr, "k", 4, kFile), 4);
    EXPECT_EQ(ORVAGETPRIVATEPROFILELONG("s", nullptr, 4, kFile), 4);
    EXPECT_EQ(ORVAGETPRIVATEPROFILELONG("s", "k", 4, nullptr), 4);
    EXPECT_EQ(ORVAGETPRIVATEPROFILEBOOL("s", nullptr, 1, kFile), 1);
    EXPECT_FALSE(ORVAWRITEPRIVATEPROFILEINT(nullptr, "k", 1, kFile));
    EXPECT_FALSE(ORVAWRITEPRIVATEPROFILEBOOL("s", "k", 1, nullptr));
    EXPECT_FALSE(ORVAWRITEPROFILELONG("s", nullptr, 1));
    // The names are all valid here; the missing list alone must stop the write before the section
    // is touched.
    EXPECT_FALSE(ORVAINIWRITESTRINGLIST("s", "File", nullptr, kFile));
    EXPECT_EQ(ORVAINIGETSTRINGLIST(nullptr, kFile), nullptr);
    // Reads and writes together must be 0: the arguments have to be checked before a file is
    // opened, not after a failed access.
    const auto counts = profileCounts(kFile);
    EXPECT_EQ(counts.reads + counts.writes, 0);
    EXPECT_EQ(profileCounts("C:\\WINDOWS\\WIN.INI").writes, 0);
}

TEST_F(ProfilesTest, TheDefaultIniFileIsInTheWindowsDirectory) {
    char path[64];
    ASSERT_TRUE(ORVAINIGETPROFILE(path, sizeof(path)));
    EXPECT_STREQ(path, kOrvaIni);
    // The length without the terminator. A size equal to it is one byte short and must leave the
    // buffer untouched; one more is just enough.
    const WORD length = static_cast<WORD>(std::strlen(kOrvaIni));
    std::memset(path, 'x', sizeof(path));
    EXPECT_FALSE(ORVAINIGETPROFILE(path, length));
    EXPECT_EQ(path[0], 'x');
    EXPECT_TRUE(ORVAINIGETPROFILE(path, static_cast<WORD>(length + 1)));
    EXPECT_FALSE(ORVAINIGETPROFILE(nullptr, 64));
}

TEST_F(ProfilesTest, WindowPositionsRoundTripThroughTheDefaultIniFile) {
    // Placed at 40, 30 so that the left and top edges differ and cannot be mistaken for each
    // other.
    const HWND window = createWindow("Positioned", 40, 30, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HINSTANCE instance = testInstance();
    // Nothing has been stored yet, so a missing entry reads as no position.
    EXPECT_EQ(ORVAINIGETLEFTWINDOWPOS(instance, kSectionId), ORVA_NOPOSITION);
    EXPECT_TRUE(ORVAINIWRITELEFTWINDOWPOS(window, kSectionId));
    EXPECT_TRUE(ORVAINIWRITETOPWINDOWPOS(window, kSectionId));
    // The section name is the string behind the id, loaded from the window's module, and the file
    // is the core's default one.
    EXPECT_EQ(privateValue("Main Window", "Left", kOrvaIni), "40");
    EXPECT_EQ(privateValue("Main Window", "Top", kOrvaIni), "30");
    EXPECT_EQ(ORVAINIGETLEFTWINDOWPOS(instance, kSectionId), 40);
    EXPECT_EQ(ORVAINIGETTOPWINDOWPOS(instance, kSectionId), 30);

    // A maximized window leaves the stored position as it was.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(window));
    // Resets the counts after the two writes above, so a count of 0 proves that the maximized
    // window wrote nothing.
    resetProfileCounts();
    EXPECT_FALSE(ORVAINIWRITELEFTWINDOWPOS(window, kSectionId));
    EXPECT_FALSE(ORVAINIWRITETOPWINDOWPOS(window, kSectionId));
    EXPECT_EQ(profileCounts(kOrvaIni).writes, 0);
    EXPECT_EQ(ORVAINIGETLEFTWINDOWPOS(instance, kSectionId), 40);

    // An edge at or beyond the screen is stored, and read, as no position.
    ShowWindow(window, SW_SHOWNORMAL);
    // The left edge equals the screen width, the first column that is no longer visible.
    MoveWindow(window, GetSystemMetrics(SM_CXSCREEN), 10, 200, 100, TRUE);
    EXPECT_TRUE(ORVAINIWRITELEFTWINDOWPOS(window, kSectionId));
    EXPECT_EQ(privateValue("Main Window", "Left", kOrvaIni), "-32768");
    // Written directly into the file, past the core's own check, so this tests the limit that
    // applies when reading.
    WritePrivateProfileString("Main Window", "Top", "5000", kOrvaIni);
    EXPECT_EQ(ORVAINIGETTOPWINDOWPOS(instance, kSectionId), ORVA_NOPOSITION);

    // No section id, no existing window, and an id without a string: each leaves no section name
    // or position to work with.
    EXPECT_FALSE(ORVAINIWRITELEFTWINDOWPOS(window, 0));
    EXPECT_FALSE(ORVAINIWRITELEFTWINDOWPOS(HWND(0x7777), kSectionId));
    EXPECT_EQ(ORVAINIGETLEFTWINDOWPOS(instance, orva::test::kMissingId), ORVA_NOPOSITION);
}

TEST_F(ProfilesTest, WritingAListReplacesTheWholeSection) {
    // "Old" and "File7" must both disappear: the section is replaced as a whole, not merged key by
    // key. The other section must survive.
    writeDriveFile("WINDOWS\\TEST.INI", "[Files]\nOld=gone\nFile7=gone too\n[Other]\nkeep=1\n");
    HORVASTRINGLIST list = ORVASTRINGLISTCREATE(FALSE);
    ORVASTRINGLISTADD(list, "a");
    ORVASTRINGLISTADD(list, "b");
    EXPECT_TRUE(ORVAINIWRITESTRINGLIST("Files", "File", list, kFile));
    char keys[256];
    // With a null key the call returns the names of the keys, each ending in a zero byte. "File0"
    // and "File1" take 6 bytes each, so the length is 12, and the string below is built with an
    // explicit length because of the zeros inside it.
    const int length = GetPrivateProfileString("Files", nullptr, "", keys, sizeof(keys), kFile);
    EXPECT_EQ(std::string(keys, static_cast<size_t>(length)), std::string("File0\0File1\0", 12));
    EXPECT_EQ(privateValue("Files", "File0", kFile), "a");
    EXPECT_EQ(privateValue("Files", "File1", kFile), "b");
    EXPECT_EQ(privateValue("Other", "keep", kFile), "1");

    // Reading returns a new list that the caller must destroy; the list written above stays the
    // test's own and is destroyed at the end.
    HORVASTRINGLIST read = ORVAINIGETSTRINGLIST("Files", kFile);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(ORVASTRINGLISTGETCOUNT(read), 2);
    char value[8];
    ORVASTRINGLISTGET(read, 1, value, sizeof(value));
    EXPECT_STREQ(value, "b");
    ORVASTRINGLISTDESTROY(read);

    // A handle that is no list writes nothing and keeps the section.
    char notAList[64] = {};
    EXPECT_FALSE(ORVAINIWRITESTRINGLIST("Files", "File", reinterpret_cast<HORVASTRINGLIST>(notAList), kFile));
    EXPECT_EQ(privateValue("Files", "File0", kFile), "a");

    // An empty list leaves the section deleted.
    HORVASTRINGLIST empty = ORVASTRINGLISTCREATE(FALSE);
    EXPECT_TRUE(ORVAINIWRITESTRINGLIST("Files", "File", empty, kFile));
    // A section that is gone reads as null, unlike one that has keys without values.
    EXPECT_EQ(ORVAINIGETSTRINGLIST("Files", kFile), nullptr);
    ORVASTRINGLISTDESTROY(empty);
    ORVASTRINGLISTDESTROY(list);
}

TEST_F(ProfilesTest, ReadingASectionKeepsNonEmptyValuesInFileOrder) {
    writeDriveFile("WINDOWS\\TEST.INI", "[Blank]\na=\nb=\n[Mixed]\nz=last\ny=\nx=first\n");
    HORVASTRINGLIST blank = ORVAINIGETSTRINGLIST("Blank", kFile);
    ASSERT_NE(blank, nullptr);  // keys without values: an empty list, not null
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(blank), 0);
    ORVASTRINGLISTDESTROY(blank);
    EXPECT_EQ(ORVAINIGETSTRINGLIST("Missing", kFile), nullptr);

    // The keys z, y, x are in reverse alphabetical order, so sorting would be noticed. The empty y
    // is left out and takes no place, so "first" is at index 1.
    HORVASTRINGLIST mixed = ORVAINIGETSTRINGLIST("Mixed", kFile);
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(ORVASTRINGLISTGETCOUNT(mixed), 2);
    char value[8];
    ORVASTRINGLISTGET(mixed, 0, value, sizeof(value));
    EXPECT_STREQ(value, "last");
    ORVASTRINGLISTGET(mixed, 1, value, sizeof(value));
    EXPECT_STREQ(value, "first");
    ORVASTRINGLISTDESTROY(mixed);
}

TEST_F(ProfilesTest, TheSectionBufferHalvesWhileTheMemoryManagerRefuses) {
    writeDriveFile("WINDOWS\\TEST.INI", "[Files]\nk=v\n");
    OmemTestFailAbove(3968);  // only the smallest size the halving tries is granted
    HORVASTRINGLIST list = ORVAINIGETSTRINGLIST("Files", kFile);
    // The limit is lifted as soon as the read is done, so the checks that follow run without it.
    OmemTestClearFaults();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ORVASTRINGLISTGETCOUNT(list), 1);
    ORVASTRINGLISTDESTROY(list);

    // One byte less refuses the smallest size as well. With no buffer to be had, the read must
    // give up and return null.
    OmemTestFailAbove(3967);
    EXPECT_EQ(ORVAINIGETSTRINGLIST("Files", kFile), nullptr);
    OmemTestClearFaults();
}

}  // namespace
