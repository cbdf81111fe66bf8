// The exported interrupt entry points on a session made from machine.ini: an image diskette in A:, an empty
// diskette drive B:, the resident component listed as present.
#include <orvatsr.h>
#include <session_test.h>

#include <cstring>
#include <fstream>

#include "../../../platform/dos/aux_trace.h"
#include "../../../platform/dos/interrupts.h"
#include "fat_test_support.h"

namespace orva::dos {
namespace {

// Replaces the session that the base class opened with one whose A: is a freshly formatted
// diskette, so the tests know its label and contents. Without mkfs.fat no such image can be made,
// and the tests are skipped.
class DosSessionTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        orva::test::SessionTest::SetUp();
        if (!test::toolAvailable("mkfs.fat")) GTEST_SKIP() << "dosfstools missing";
        OrvaTsrConfigure(-1, ORVATSR_DEFAULT_ID);
        reopenSession([](const std::filesystem::path& prefix) {
            // The template's A: gets a diskette of the test's own.
            std::filesystem::remove(prefix / "a.img");
            test::makeImage(prefix / "a.img", 1440, "-F 12 -n SESSION");
            std::ifstream in(prefix / "machine.ini");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string resident = "Resident =";
            // Puts the name right after the template's key. The text must contain "Resident =",
            // since replace throws when find comes back with npos.
            text.replace(text.find(resident), resident.size(), "Resident = ORVATSR");
            text += "B = image, missing.img, bios=2\n";
            std::ofstream(prefix / "machine.ini") << text;
        });
    }

    // Takes the registers by value and returns them as the call left them, so a request can be
    // reused with a few fields changed.
    static DOSREGS dos(DOSREGS r) {
        DOS3Call(&r);
        return r;
    }
};

// The devices are there before any interrupt is called: OpenFile and the _l functions reach them too.
TEST_F(DosSessionTest, AuxWrittenThroughTheFileFunctionsReachesTheTrace) {
    OFSTRUCT of{};
    const HFILE aux = ::OpenFile("AUX", &of, OF_WRITE);
    ASSERT_NE(aux, HFILE_ERROR) << "error " << of.nErrCode;
    EXPECT_EQ(_lwrite(aux, "trace line\r\n", 12), 12);
    EXPECT_EQ(_lclose(aux), 0);
    EXPECT_NE(orva::dos::sessionAuxOutput().find("trace line"), std::string::npos);
}

// However much a program writes to AUX, the session keeps a bounded tail and a bounded log.
TEST_F(DosSessionTest, ManyMegabytesToAuxKeepTheTraceBounded) {
    OFSTRUCT of{};
    const HFILE aux = ::OpenFile("AUX", &of, OF_WRITE);
    ASSERT_NE(aux, HFILE_ERROR) << "error " << of.nErrCode;
    // 128 blocks of 32000 bytes are 4,096,000 bytes. Each block ends in a digit for its index, and
    // the last index, 127, gives the '7' expected at the end of the tail.
    std::string block(32000, 'a');
    for (int i = 0; i < 128; ++i) {  // 4 MB
        block.back() = char('0' + i % 10);
        ASSERT_EQ(_lwrite(aux, block.data(), UINT(block.size())), UINT(block.size()));
    }
    EXPECT_EQ(_lclose(aux), 0);
    const std::string tail = sessionAuxOutput();
    EXPECT_EQ(tail.size(), AuxTrace::kDefaultTailBytes);
    EXPECT_EQ(tail.back(), '7') << "the tail holds the latest bytes";
    std::error_code error;
    const auto logged = std::filesystem::file_size(prefix() / "trace.log", error);
    ASSERT_FALSE(error);
    EXPECT_GT(logged, 0u);
    EXPECT_LE(logged, AuxTrace::kDefaultFileBytes);
    EXPECT_LE(std::filesystem::file_size(prefix() / "trace.log.1"), AuxTrace::kDefaultFileBytes);
}

// A started task begins where its starter stands, as a DOS child process does; its own moves stay its own.
TEST_F(DosSessionTest, AStartedTaskInheritsTheCurrentDriveAndDirectory) {
    DOSREGS chdir{0x3B00};
    chdir.dsdx = const_cast<char*>("C:\\WINDOWS");
    ASSERT_FALSE(dos(chdir).carry());
    std::string childDirectory;
    // The body runs as a task of its own. It reports its directory through childDirectory, then
    // moves to the root so that the parent can check its own directory afterwards.
    startTask("child", [&] {
        char buffer[67] = {};
        DOSREGS getcwd{0x4700};
        getcwd.dssi = buffer;
        EXPECT_FALSE(dos(getcwd).carry());
        childDirectory = buffer;
        DOSREGS up{0x3B00};
        up.dsdx = const_cast<char*>("\\");
        dos(up);
        return 0;
    });
    EXPECT_EQ(childDirectory, "WINDOWS");
    // Function 47h returns the directory without drive or leading backslash, hence "WINDOWS" and
    // not "C:\WINDOWS".
    char buffer[67] = {};
    DOSREGS getcwd{0x4700};
    getcwd.dssi = buffer;
    dos(getcwd);
    EXPECT_STREQ(buffer, "WINDOWS") << "the child's change of directory is its own";
}

TEST_F(DosSessionTest, DosCallServesTheMachinesDrivesAndClock) {
    // Function 19h counts drives from 0, so 2 is C:. Function 36h further down counts from 1,
    // where 2 is B:.
    EXPECT_EQ(dos(DOSREGS{0x1900}).al(), 2) << "the first task starts on C:";
    DOSREGS r = dos(DOSREGS{0x2A00});
    EXPECT_EQ(r.cx, 1994);
    EXPECT_EQ(r.dh(), 6);
    EXPECT_EQ(r.dl(), 15);
    r = dos(DOSREGS{0x2C00});
    EXPECT_EQ(r.ch(), 9) << "the clock starts at 09:00 local time";
    EXPECT_EQ(dos(DOSREGS{0x3000}).al(), 5);

    DOSREGS create{0x3C00};
    create.dsdx = const_cast<char*>("A:\\SESSION.TXT");
    r = dos(create);
    ASSERT_FALSE(r.carry()) << r.ax;
    DOSREGS write{0x4000};
    // The handle from the create comes back in AX and goes into BX for the write and the close.
    write.bx = r.ax;
    write.cx = 5;
    write.dsdx = const_cast<char*>("hello");
    EXPECT_EQ(dos(write).ax, 5);
    DOSREGS close{0x3E00};
    close.bx = write.bx;
    EXPECT_FALSE(dos(close).carry());
    // Reads the image with host tools, so the directory entry and its clock-based date and time
    // are checked independently of the code that wrote them.
    if (test::toolAvailable("mdir")) {
        const auto listed = test::mdir(prefix() / "a.img", "/");
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].name, "SESSION.TXT");
        EXPECT_EQ(listed[0].date, "1994-06-15");
        EXPECT_EQ(listed[0].time, "9:00");
        EXPECT_EQ(test::fsckProblems(prefix() / "a.img"), "");
    }

    DOSREGS free{0x3600};
    free.setDl(2);  // B: has no disk
    // 0xFFFF in AX is function 36h's answer for a drive it cannot serve.
    EXPECT_EQ(dos(free).ax, 0xFFFF);

    DOSREGS aux{0x3D01};
    aux.dsdx = const_cast<char*>("AUX");
    r = dos(aux);
    ASSERT_FALSE(r.carry());
    // CX is still 5 from the first write, which is also the length of "trace".
    write.bx = r.ax;
    write.dsdx = const_cast<char*>("trace");
    EXPECT_EQ(dos(write).ax, 5);
    EXPECT_EQ(sessionAuxOutput(), "trace");
    std::ifstream log(prefix() / "trace.log");
    std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("trace"), std::string::npos);
}

TEST_F(DosSessionTest, OtherInterruptsOnTheSession) {
    std::vector<BYTE> boot(512);
    DOSREGS r{};
    // AL and DX are zero, so this reads one sector of A: starting at sector 0, the boot sector.
    // Its volume label sits at offset 43, padded with spaces to 11 characters.
    r.cx = 1;
    r.dsbx = boot.data();
    DOSAbsoluteRead(&r);
    ASSERT_FALSE(r.carry()) << std::hex << r.ax;
    EXPECT_EQ(boot[510], 0x55);
    EXPECT_EQ(std::memcmp(&boot[43], "SESSION    ", 11), 0);

    r = DOSREGS{0x0800};
    r.setDl(1);
    BIOSDiskInterrupt(&r);
    EXPECT_FALSE(r.carry());
    // The drive type matches the bios=2 given for B: in machine.ini, although the drive holds no
    // disk.
    EXPECT_EQ(r.bl(), 2);

    r = DOSREGS{0x0000};
    BIOSClockInterrupt(&r);
    // Nine hours as a share of the day's ticks. The product is formed in 64 bits because it would
    // not fit in 32 before the division.
    EXPECT_EQ((DWORD(r.cx) << 16) | r.dx, DWORD(9ull * 3600 * kBiosTicksPerDay / 86400));

    r = DOSREGS{0xA900};
    // Carry is set beforehand, so finding it clear shows that the resident component answered.
    r.setCarry(true);
    DOSMultiplex(&r);
    EXPECT_FALSE(r.carry()) << "machine.ini lists the resident component";
    EXPECT_EQ(r.ax, ORVATSR_ANSWER);
    r = DOSREGS{0xA901};
    r.setCarry(true);
    DOSMultiplex(&r);
    EXPECT_FALSE(r.carry());
    // 9 * 3600 * 100 = 3,240,000 does not fit in 16 bits, so both halves in DX:AX matter.
    EXPECT_EQ((DWORD(r.dx) << 16) | r.ax, 9u * 3600 * 100) << "hundredths since midnight";

    r = DOSREGS{0x0000};
    DOSNetworkInterrupt(&r);
    EXPECT_EQ(r.ah(), 0) << "no network on this machine";
}

}  // namespace
}  // namespace orva::dos
