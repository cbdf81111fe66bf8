// Drive classification, FAT readability, drive lists with their bitmaps and labels, and the drive list
// box's keyboard search, on a machine with a drive of every kind.
#include <cstring>

#include "filetools_test.h"

namespace orva::test {
namespace {

// A: is the template's diskette drive (a.img, bios=4), whose image the fixture replaces.
constexpr char kEveryKind[] =
    "B = image, missing.img, bios=2\n"
    "D = substituted, drive_c/SUB, for=C:\\SUB\n"
    "E = ram, ram\n"
    "F = cdrom, cdrom\n"
    "G = network, network\n";

// Counts from 0 for A:, as the type calls and the list entries do. The calls that change or report
// the current drive count from 1, hence the + 1 in ChangeDriveReportsWhereItEnded. The letter must
// be upper case.
int drive(char letter) {
    return letter - 'A';
}

// The machine gets its drives before the library starts. Lists are copied into vectors, so a test
// can compare entries after the library's array is gone.
class DriveTest : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        addDrives(kEveryKind, {{"a.img", "DISKETTE"}});
        // A skip inside addDrives leaves only addDrives, so SetUp has to look for it before it
        // goes on.
        if (IsSkipped()) return;
        startLibrary();
    }

    // The drive list as letter -> entry.
    static std::vector<ORVADRIVEENTRY> driveList(SHORT flags) {
        std::vector<ORVADRIVEENTRY> entries;
        HORVAARRAY list = ORVADRIVEGETDRIVELIST(0, flags);
        EXPECT_NE(list, nullptr);
        for (WORD i = 0; i < ORVAARRAYGETCOUNT(list); ++i)
            entries.push_back(*static_cast<const ORVADRIVEENTRY*>(ORVAARRAYACCESS(list, i)));
        // The entries were copied above, because ORVAARRAYACCESS gives pointers into the array
        // destroyed here.
        ORVAARRAYDESTROY(list);
        return entries;
    }
    // The result refers into the vector passed in. With a temporary, as in entryOf(driveList(0),
    // 'A').bitmap, it holds to the end of that expression, so read the member at once and do not
    // keep the reference.
    static const ORVADRIVEENTRY& entryOf(const std::vector<ORVADRIVEENTRY>& entries, char letter) {
        for (const ORVADRIVEENTRY& e : entries)
            if (e.drive == drive(letter)) return e;
        ADD_FAILURE() << letter << ": not listed";
        // Gives the caller something to read after the failure is noted, and needs a list with at
        // least one entry.
        return entries.front();
    }
    static void writeDrivesEntry(const char* value) {
        char ini[260];
        // ASSERT leaves this function alone, not the test that called it.
        ASSERT_TRUE(ORVAINIGETPROFILE(ini, sizeof ini));
        WritePrivateProfileString("Drives", "drive(A)", value, ini);
    }
};

TEST_F(DriveTest, EveryKindHasItsTypeWordAndReadability) {
    struct Case {
        char letter;
        WORD type;
        BOOL fatReadable;
    } cases[] = {
        {'A', 0x0802, TRUE},   // 1.44 MB diskette image
        {'B', 0x0202, TRUE},   // 1.2 MB diskette drive, no disk: readable once one is in
        {'C', 0x0004, FALSE},  // a host directory: a fixed disk without sectors of its own
        {'D', 0x0024, FALSE},  // substituted
        {'E', 0x0044, FALSE},  // RAM disk on a host directory
        {'F', 0x0012, FALSE},  // CD-ROM
        {'G', 0x0008, FALSE},  // network
        {'H', 0x0000, FALSE},  // no such drive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ORVADRIVEGETTYPE(drive(c.letter)), c.type) << c.letter;
        EXPECT_EQ(ISFATREADABLE(drive(c.letter)), c.fatReadable) << c.letter;
    }
    // -1 and 26 lie just outside the range 0 to 25 for A: to Z:.
    EXPECT_EQ(ORVADRIVEGETTYPE(-1), 0);
    EXPECT_EQ(ORVADRIVEGETTYPE(26), 0);
    EXPECT_NE(DOSISCDROMDRIVE(drive('F')), 0);
    EXPECT_EQ(DOSISCDROMDRIVE(drive('G')), 0);
}

TEST_F(DriveTest, NoFatAndCdRomSettingsComeFirst) {
    // The value is a run of drive letters, so "ca" covers both C: and A:.
    ASSERT_TRUE(ORVAINIWRITESTRING(58, "ca"));
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('C')), 0x0001) << "letters are upper-cased";
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('A')), 0x0001);
    EXPECT_FALSE(ISFATREADABLE(drive('A'))) << "a NoFat diskette is never read below DOS";
    ASSERT_TRUE(ORVAINIWRITESTRING(58, ""));
    ASSERT_TRUE(ORVAINIWRITESTRING(61, "A"));
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('A')), 0x0012) << "CDRom is believed before the system is asked";
    EXPECT_FALSE(ISFATREADABLE(drive('A')));
    // C: was 0x0001 above and has its own type again without a restart, so the settings are looked
    // up at the call.
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('C')), 0x0004);
}

TEST_F(DriveTest, BitmapsFollowTheKindAndTheDrivesSection) {
    std::vector<ORVADRIVEENTRY> entries = driveList(0);
    // A: to G:, with no entry for letters that have no drive.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entryOf(entries, 'A').bitmap, 103) << "no [Drives] entry means 3.5 inch";
    EXPECT_EQ(entryOf(entries, 'C').bitmap, 104);
    EXPECT_EQ(entryOf(entries, 'D').bitmap, 104);
    EXPECT_EQ(entryOf(entries, 'E').bitmap, 105);
    EXPECT_EQ(entryOf(entries, 'F').bitmap, 107) << "not the diskette that [Drives]'s default names";
    EXPECT_EQ(entryOf(entries, 'G').bitmap, 106);
    EXPECT_EQ(entryOf(entries, 'C').type, 0x0004);
    for (const ORVADRIVEENTRY& e : entries)
        EXPECT_STREQ(e.label, "") << "labels only when asked for";

    // The value has to match exactly: "35" gives 103, but the same digits with a blank behind them
    // give 123.
    struct Case {
        const char* value;
        SHORT bitmap;
    } cases[] = {{"525", 102}, {"35", 103}, {"\"35 \"", 123}, {"", 123}};  // quotes keep the blank
    for (const Case& c : cases) {
        writeDrivesEntry(c.value);
        // The section is read when a list is built, so each value needs a new list.
        EXPECT_EQ(entryOf(driveList(0), 'A').bitmap, c.bitmap) << '"' << c.value << '"';
    }
}

TEST_F(DriveTest, LabelsAreReadOnlyFromDrivesThatAreNotRemovable) {
    const std::vector<ORVADRIVEENTRY> entries = driveList(1);
    EXPECT_STREQ(entryOf(entries, 'C').label, "ORVA");
    // DOS reports a label of eleven characters like a file name, here MS-RAMDR.IVE.
    EXPECT_STREQ(entryOf(entries, 'E').label, "MS-RAMDRIVE") << "the dot DOS shows is taken out";
    // The image was made with the label DISKETTE, so an empty label shows that it was not read.
    EXPECT_STREQ(entryOf(entries, 'A').label, "") << "the diskette is not touched";
}

TEST_F(DriveTest, NetworkServerMakesFixedDrivesServerDrives) {
    setMachineValue("system", "NetworkServer", "yes");
    // The fixed disk's 0x0004 with 0x0080 added. The bitmap becomes 106, the one G: has as a
    // network drive.
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('C')), 0x0084);
    EXPECT_EQ(entryOf(driveList(0), 'C').bitmap, 106);
}

TEST_F(DriveTest, ChangeDriveReportsWhereItEnded) {
    EXPECT_TRUE(ORVACHANGEDRIVE(drive('D') + 1));
    EXPECT_EQ(ORVASYSGETDRIVE(), drive('D') + 1);
    // There is no H:, and 0 is below the first drive number, so neither change can end where it
    // was asked to.
    EXPECT_FALSE(ORVACHANGEDRIVE(drive('H') + 1));
    EXPECT_FALSE(ORVACHANGEDRIVE(0));
    EXPECT_TRUE(ORVACHANGEDRIVE(drive('C') + 1));
}

TEST_F(DriveTest, TypingALetterFindsTheNextDriveWithIt) {
    HORVAARRAY list = ORVADRIVEGETDRIVELIST(0, 0);  // A B C D E F G
    ASSERT_NE(list, nullptr);
    // The search starts behind the current item and goes round. From 5, 'a' passes 6 and wraps to
    // 0; from 6, 'g' comes back to 6 itself. -2 tells a list box that nothing more is to be done
    // for the key.
    struct Case {
        char typed;
        int current;
        int expected;
    } cases[] = {
        {'c', 2, 2},               // the current item is looked at last
        {'C', 0, 2}, {'a', 5, 0},  // wraps from the end
        {'g', 6, 6}, {'z', 1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVAODDRAWDRIVECHARTOITEM(0, list, c.typed, 0, c.current), c.expected) << c.typed;
    EXPECT_EQ(ORVAODDRAWDRIVECHARTOITEM(0, nullptr, 'c', 0, 0), -2);
    ORVAARRAYDESTROY(list);
}

// Stands apart from DriveTest because E: is already a RAM disk on a host directory there.
class RamImageTest : public FiletoolsTest {};

TEST_F(RamImageTest, AFixedImageLabelledAsARamDiskIsARamDiskAndReadable) {
    addDrives("E = image, ram.img, fixed\n", {{"ram.img", "MS-RAMDRIVE"}});
    if (IsSkipped()) return;
    startLibrary();
    // The same type as the RAM disk on a host directory, but this one is readable because an image
    // has sectors.
    EXPECT_EQ(ORVADRIVEGETTYPE(drive('E')), 0x0044);
    EXPECT_TRUE(ISFATREADABLE(drive('E')));
}

}  // namespace
}  // namespace orva::test
