// Drives as Windows programs see them when the drive is not a local FAT volume: a host directory is a
// fixed disk without sectors to read, and a RAM disk carries its driver's label.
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

}  // namespace
}  // namespace orva::dos
