// Drives as Windows programs see them: a host directory is a fixed disk without sectors to read, a RAM disk
// carries its driver's label, and a new machine's diskette is a FAT volume with something to undelete.
#include <session_test.h>

#include <cstring>
#include <fstream>

namespace orva::dos {
namespace {

class DriveKindsTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        orva::test::SessionTest::SetUp();
        reopenSession([](const std::filesystem::path& prefix) {
            std::filesystem::create_directories(prefix / "ram");
            std::filesystem::create_directories(prefix / "named");
            std::ofstream(prefix / "machine.ini", std::ios::app)
                << "E = ram, ram\nR = ram, named, label=SCRATCH\n";
        });
    }

    static std::string label(char letter) {
        BYTE buffer[DOS_FIND_BUFFER_SIZE] = {};
        DOSREGS dta{};
        dta.setAh(0x1A);
        dta.dsdx = buffer;
        DOS3Call(&dta);
        const char spec[] = {letter, ':', '\\', '*', '.', '*', '\0'};
        DOSREGS find{0x4E00};
        find.cx = 0x08;
        find.dsdx = const_cast<char*>(spec);
        DOS3Call(&find);
        return find.carry() ? std::string() : std::string(reinterpret_cast<char*>(buffer + 30));
    }
};

TEST_F(DriveKindsTest, HostDirectoryIsAFixedDiskWhoseSectorsCannotBeRead) {
    EXPECT_EQ(GetDriveType(2), UINT(DRIVE_FIXED));
    BYTE sector[512];
    DOSREGS read{};
    read.setAl(2);
    read.cx = 1;
    read.dsbx = sector;
    DOSAbsoluteRead(&read);
    EXPECT_TRUE(read.carry()) << "INT 25h fails cleanly";
    EXPECT_NE(read.ax, 0);
    DOSREGS free{0x3600};
    free.setDl(3);
    DOS3Call(&free);
    EXPECT_NE(free.ax, 0xFFFF) << "while DOS still serves the drive";
}

TEST_F(DriveKindsTest, RamDiskHasItsDriversLabelUnlessOneIsGiven) {
    EXPECT_EQ(GetDriveType('E' - 'A'), UINT(DRIVE_FIXED));
    EXPECT_EQ(label('E'), "MS-RAMDR.IVE");
    EXPECT_EQ(label('R'), "SCRATCH");
}

// A new machine's A: is the template's diskette: a labelled 1.44 MB volume with files, a directory, and two
// deleted files whose entries INT 25h still reads.
TEST_F(DriveKindsTest, TheNewMachinesDisketteHoldsFilesAndDeletedOnes) {
    EXPECT_EQ(GetDriveType(0), UINT(DRIVE_REMOVABLE));
    EXPECT_EQ(label('A'), "WORKDISK");
    DOSREGS free{0x3600};
    free.setDl(1);
    DOS3Call(&free);
    EXPECT_EQ(free.dx, 2847) << "clusters of a 1.44 MB diskette";
    for (const char* file :
         {"A:\\README.TXT", "A:\\BUDGET.CSV", "A:\\LETTERS\\MEMO.TXT", "A:\\LETTERS\\THANKS.TXT"}) {
        OFSTRUCT of{};
        EXPECT_NE(OpenFile(file, &of, OF_EXIST), HFILE_ERROR) << file;
    }
    OFSTRUCT of{};
    EXPECT_EQ(OpenFile("A:\\OLDPLAN.TXT", &of, OF_EXIST), HFILE_ERROR);

    BYTE root[14 * 512];  // the root directory: sectors 19 to 32
    DOSREGS read{};
    read.setAl(0);
    read.cx = 14;
    read.dx = 19;
    read.dsbx = root;
    DOSAbsoluteRead(&read);
    ASSERT_FALSE(read.carry());
    bool deletedFound = false;
    for (size_t at = 0; at < sizeof root && root[at] != 0; at += 32)
        deletedFound |= root[at] == 0xE5 && std::memcmp(root + at + 1, "LDPLAN TXT", 10) == 0;
    EXPECT_TRUE(deletedFound) << "OLDPLAN.TXT's entry is left for the undelete tools";
}

}  // namespace
}  // namespace orva::dos
