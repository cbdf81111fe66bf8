// System calls: the file-system wrappers and their work buffers, disk free space, the transfer address,
// the DOS clock, millisecond timing with its midnight roll-over, program start errors and the resident
// component.
#include <orvatsr.h>

#include <cstring>
#include <string>

#include "core_session.h"
#include "msgbox_driver.h"

namespace {

using orva::core::lastMessageBox;

class SyscallsTest : public orva::test::CoreSessionTest {
  protected:
    // The program start errors are shown in message boxes, answered here with their default button.
    orva::test::MessageBoxDriver boxes;
    void SetUp() override {
        CoreSessionTest::SetUp();
        boxes.listen();
        startCore();
    }
    void TearDown() override {
        OrvaTsrConfigure(-1, ORVATSR_DEFAULT_ID);
        CoreSessionTest::TearDown();
    }
};

const LPCSTR kUnusable = reinterpret_cast<LPCSTR>(0x1234);  // below 0x10000: never a readable string

TEST_F(SyscallsTest, DirectoriesAndFilesGoThroughTheWorkBuffers) {
    EXPECT_EQ(ORVASYSMKDIR("C:\\NEWDIR"), 0);
    // The same path a second time fails, so -1 also reports a directory that already exists.
    EXPECT_EQ(ORVASYSMKDIR("C:\\NEWDIR"), -1);
    EXPECT_EQ(ORVASYSCHDIR("C:\\NEWDIR"), 0);
    char cwd[64];
    EXPECT_EQ(ORVASYSGETCWD(cwd, sizeof(cwd)), cwd);
    EXPECT_STREQ(cwd, "C:\\NEWDIR");
    // Drive numbers here count from 1 for A:, so 3 is C:, the drive ORVASYSGETDRIVE reports as
    // well.
    EXPECT_EQ(ORVASYSGETDCWD(3, cwd, sizeof(cwd)), cwd);
    EXPECT_STREQ(cwd, "C:\\NEWDIR");
    EXPECT_EQ(ORVASYSGETDRIVE(), 3);
    // DOS does not remove the current directory, so the test goes back to the root before it calls
    // ORVASYSRMDIR.
    EXPECT_EQ(ORVASYSCHDIR("C:\\"), 0);
    EXPECT_EQ(ORVASYSRMDIR("C:\\NEWDIR"), 0);
    EXPECT_EQ(ORVASYSACCESS("C:\\NEWDIR", 0), -1);

    writeDriveFile("OLD.TXT", "data");
    EXPECT_EQ(ORVASYSACCESS("C:\\OLD.TXT", 0), 0);
    EXPECT_EQ(ORVASYSRENAME("C:\\OLD.TXT", "C:\\NEW.TXT"), 0);
    EXPECT_EQ(ORVASYSACCESS("C:\\OLD.TXT", 0), -1);
    EXPECT_EQ(ORVASYSUNLINK("C:\\NEW.TXT"), 0);
    EXPECT_EQ(ORVASYSUNLINK("C:\\NEW.TXT"), -1);

    // Unusable or oversized strings fail before any call.
    const std::string tooLong(1024, 'a');
    EXPECT_EQ(ORVASYSMKDIR(kUnusable), -1);
    EXPECT_EQ(ORVASYSMKDIR(nullptr), -1);
    EXPECT_EQ(ORVASYSMKDIR(tooLong.c_str()), -1);
    EXPECT_EQ(ORVASYSRENAME("C:\\X", kUnusable), -1);
    EXPECT_EQ(ORVASYSGETCWD(nullptr, 10), nullptr);
    // "C:\" takes three characters and a NUL, so four bytes would be the least that fits.
    EXPECT_EQ(ORVASYSGETCWD(cwd, 2), nullptr);  // too small for "C:\"
}

TEST_F(SyscallsTest, FullPathLeavesTheResultWhatTheArgumentLeavesOfTheWorkBuffer) {
    // The result buffer is larger than the 1024-byte work buffer, so the refusals of the two long
    // paths come from the work buffer and not from the size passed in.
    char full[1100];
    EXPECT_TRUE(ORVASYSGETFULLPATH("C:\\WINDOWS\\..\\AUTOEXEC.BAT", full, sizeof(full)));
    EXPECT_STREQ(full, "C:\\AUTOEXEC.BAT");
    const std::string almost = "C:\\" + std::string(1019, 'A');  // 1022 characters and its NUL: 1023 bytes
    EXPECT_FALSE(ORVASYSGETFULLPATH(almost.c_str(), full, sizeof(full)));  // 1 byte left for the result
    // With its NUL this path fills all 1024 bytes, so nothing at all is left for the result.
    const std::string tooLong = "C:\\" + std::string(1020, 'A');           // 1023 characters
    EXPECT_FALSE(ORVASYSGETFULLPATH(tooLong.c_str(), full, sizeof(full)));
    // The path is short, but the caller's 3 bytes cannot take its four characters and NUL.
    EXPECT_FALSE(ORVASYSGETFULLPATH("C:\\A", full, 3));
    EXPECT_FALSE(ORVASYSGETFULLPATH(kUnusable, full, sizeof(full)));
}

TEST_F(SyscallsTest, AttributesAndFileTimes) {
    writeDriveFile("ATTR.TXT", "x");
    EXPECT_EQ(ORVASYSDOSSETFILEATTR("C:\\ATTR.TXT", 0x01), 0u);
    UINT attributes = 0xFFFF;
    EXPECT_EQ(ORVASYSDOSGETFILEATTR("C:\\ATTR.TXT", &attributes), 0u);
    EXPECT_EQ(attributes & 0x01, 0x01u);
    // The value is the DOS error code itself, here 2 for a missing file, and 0 means success.
    EXPECT_EQ(ORVASYSDOSGETFILEATTR("C:\\MISSING.TXT", &attributes), 2u);
    EXPECT_NE(ORVASYSDOSSETFILEATTR(kUnusable, 0), 0u);

    // File times are set through an open handle, so the file is opened with DOS function 3Dh. The
    // low byte 2 of AX asks for read and write access, and DS:DX points to the name.
    DOSREGS open{};
    open.ax = 0x3D02;
    char name[] = "C:\\TIME.TXT";
    // Function 3Dh opens only a file that exists, so it is written before the call.
    writeDriveFile("TIME.TXT", "x");
    open.dsdx = name;
    DOS3Call(&open);
    ASSERT_FALSE(open.carry());
    // AX holds the handle only when the carry flag is clear; otherwise it would be an error code.
    const int handle = open.ax;
    // A DOS date packs the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 1980 + 13 is 1993.
    const UINT date = (13u << 9) | (6u << 5) | 15u;   // 15 June 1993
    // The hour starts at bit 11 and the minute at bit 5. Seconds are kept in steps of two, so 10
    // stands for 20 and an odd second could not be stored.
    const UINT time = (8u << 11) | (30u << 5) | 10u;  // 08:30:20
    EXPECT_EQ(ORVASYSDOSSETFTIME(handle, date, time), 0u);
    UINT gotDate = 0;
    UINT gotTime = 0;
    EXPECT_EQ(ORVASYSDOSGETFTIME(handle, &gotDate, &gotTime), 0u);
    EXPECT_EQ(gotDate, date);
    EXPECT_EQ(gotTime, time);
    // Function 3Eh closes the handle in BX. The same number is then used again to get the error
    // for a handle that is no longer open.
    DOSREGS close{};
    close.ax = 0x3E00;
    close.bx = static_cast<WORD>(handle);
    DOS3Call(&close);
    EXPECT_EQ(ORVASYSDOSGETFTIME(handle, &gotDate, &gotTime), 6u);  // invalid handle
}

TEST_F(SyscallsTest, DiskFreeAndClusterSize) {
    ORVADISKFREE free{};
    ASSERT_TRUE(ORVASYSGETDISKFREE(3, &free));
    EXPECT_GT(free.bytesPerSector, 0);
    EXPECT_GT(free.sectorsPerCluster, 0);
    EXPECT_LE(free.availableClusters, free.totalClusters);
    // The product is formed as a DWORD: 512 bytes times 128 sectors, for example, is 65536, one
    // more than a WORD holds.
    EXPECT_EQ(ORVASYSGETCLUSTERSIZE(3), DWORD(free.bytesPerSector) * free.sectorsPerCluster);
    ORVADISKFREE current{};
    EXPECT_TRUE(ORVASYSGETDISKFREE(0, &current));  // the current drive is C:
    // The total is compared because, unlike the number of free clusters, it does not change when
    // files are written.
    EXPECT_EQ(current.totalClusters, free.totalClusters);
    EXPECT_FALSE(ORVASYSGETDISKFREE(26, &free));  // Z: does not exist
    EXPECT_EQ(ORVASYSGETCLUSTERSIZE(26), 0u);
    EXPECT_FALSE(ORVASYSGETDISKFREE(3, nullptr));
}

TEST_F(SyscallsTest, TheDiskTransferAddressIsSetAndRead) {
    char buffer[DOS_FIND_BUFFER_SIZE];
    ORVASYSSETDISKTRANSFERADDRESS(buffer);
    EXPECT_EQ(ORVASYSGETDISKTRANSFERADDRESS(), static_cast<LPVOID>(buffer));
}

TEST_F(SyscallsTest, AtoiSkipsBlanksAndStopsAtTheFirstNonDigit) {
    struct Case {
        LPCSTR text;
        int value;
    };
    // A blank is skipped before the sign but not after it, so "- 5" gives 0. Text without a number
    // and unusable pointers also give 0, so a caller cannot tell them from a real zero.
    const Case cases[] = {
        {"  -12abc", -12}, {"\t+7", 7}, {"42", 42},     {"abc", 0},
        {"", 0},           {"- 5", 0},  {kUnusable, 0}, {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVASYSATOI(c.text), c.value);
}

TEST_F(SyscallsTest, TheDosClockIsSetWithSeventyMillisecondsAdded) {
    ORVADATE date{};
    date.hour = 23;
    date.minute = 59;
    date.second = 58;
    date.millisecond = 960;  // (960 + 70) mod 1000 is 30: 3 hundredths
    EXPECT_TRUE(ORVASYSSETTIME(&date));
    EXPECT_EQ(ORVASYSGETMILLISEC(), 30u);
    // Hours run from 0 to 23.
    date.hour = 24;
    EXPECT_FALSE(ORVASYSSETTIME(&date));

    date.year = 1995;
    date.month = 2;
    date.day = 28;
    EXPECT_TRUE(ORVASYSSETDATE(&date, 3));
    // 1995 is not a leap year, so 29 February is refused although the day number itself is in
    // range.
    date.day = 29;
    EXPECT_FALSE(ORVASYSSETDATE(&date, 4));
    EXPECT_FALSE(ORVASYSSETTIME(nullptr));
}

TEST_F(SyscallsTest, ElapsedMillisecondsCountOneRollOverAtMidnight) {
    // 0.55 seconds after midnight is tick 10 of the BIOS clock.
    ORVADATE date{};
    // The 70 added milliseconds make 550. At about 18.2 ticks a second, 0.55 seconds is just past
    // tick 10.
    date.millisecond = 480;  // set as 55 hundredths
    ASSERT_TRUE(ORVASYSSETTIME(&date));
    ASSERT_EQ(ORVAGETCLOCK(), 10u);
    // The start tick is greater than the current one, so a day's 1572480 ticks are added first:
    // 490 ticks of 55 ms.
    EXPECT_EQ(ORVAGETELAPSEDMILLISECONDS(1572000), 26950u);  // (10 + 1572480 - 1572000) x 55
    // No roll-over here: the start lies before the current tick, so 10 - 4 ticks times 55 ms is
    // the result.
    EXPECT_EQ(ORVAGETELAPSEDMILLISECONDS(4), 330u);
    EXPECT_EQ(ORVAGETCURRENTMILLISECONDS(), 550u);
}

TEST_F(SyscallsTest, ProgramStartErrorsShowTheirTexts) {
    struct Case {
        UINT result;
        const char* text;
    };
    // Results 0 and 8 share one text, and 30, which has no text of its own, gets the general one
    // that 4 also shows.
    const Case cases[] = {
        {0, "Out of memory!"},
        {8, "Out of memory!"},
        {2, "File not found!"},
        {3, "Path not found!"},
        {4, "Unable to load application!"},
        {11, "Invalid .EXE file!"},
        {16, "Attempt to load a second instance of an .EXE containing multiple, writeable data segments!"},
        {19, "File must be decompressed before loading!"},
        {21, "Application requires 32 bit Windows!"},
        {31, "File is not a program and it cannot be associated with a file extension!"},
        {30, "Unable to load application!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is emptied for each case, so a count of 1 proves that this very call showed
        // exactly one box.
        orva::core::resetMessageBoxLog();
        ORVALAUNCHDISPLAYERROR(c.result, "PROG.EXE /x");
        EXPECT_EQ(lastMessageBox().count, 1);
        EXPECT_EQ(lastMessageBox().text, c.text);
        EXPECT_EQ(lastMessageBox().caption, "PROG.EXE /x");
        // 0x30 is the exclamation icon with a single OK button.
        EXPECT_EQ(lastMessageBox().type, 0x30u);
        EXPECT_EQ(lastMessageBox().window, 0);
    }
    orva::core::resetMessageBoxLog();
    // 32 already counts as no error, so 31 is the highest result in this test that shows a box.
    ORVALAUNCHDISPLAYERROR(32, "PROG.EXE");
    EXPECT_EQ(lastMessageBox().count, 0);
    ORVALAUNCHDISPLAYERROR(2, nullptr);
    EXPECT_EQ(lastMessageBox().caption, "Error!");
}

TEST_F(SyscallsTest, ExtendedWinExecReportsWhatItCouldNotStart) {
    orva::core::resetMessageBoxLog();
    // The error code comes back to the caller as well as being shown, and the command line serves
    // as the caption.
    EXPECT_EQ(ORVAEXTENDEDWINEXEC("NOTHERE.EXE", SW_SHOWNORMAL), 2u);
    EXPECT_EQ(lastMessageBox().text, "File not found!");
    EXPECT_EQ(lastMessageBox().caption, "NOTHERE.EXE");
}

TEST_F(SyscallsTest, TheResidentComponentAnswersOnItsMultiplexId) {
    // With 0 the component counts as absent, and each call must then report FALSE or 0 instead of
    // failing in some other way.
    OrvaTsrConfigure(0, ORVATSR_DEFAULT_ID);
    EXPECT_FALSE(ORVATSRISINSTALLED(ORVATSR_DEFAULT_ID));
    EXPECT_EQ(ORVATSRGETTIME(ORVATSR_DEFAULT_ID), 0u);
    EXPECT_FALSE(ORVATSRENABLECAD(ORVATSR_DEFAULT_ID, 1));
    EXPECT_FALSE(ORVATSRISCADENABLED(ORVATSR_DEFAULT_ID));

    OrvaTsrConfigure(1, ORVATSR_DEFAULT_ID);
    EXPECT_TRUE(ORVATSRISINSTALLED(ORVATSR_DEFAULT_ID));
    EXPECT_FALSE(ORVATSRISINSTALLED(ORVATSR_DEFAULT_ID + 1));  // nothing answers another id

    ORVADATE date{};
    date.hour = 1;
    date.second = 1;
    // An hour is 360000 hundredths and the second adds 100. The 30 ms become 100 with the 70 added
    // by ORVASYSSETTIME, which gives the last 10.
    date.millisecond = 30;  // set as 10 hundredths: 1:00:01.10 is 360110 hundredths
    ASSERT_TRUE(ORVASYSSETTIME(&date));
    EXPECT_EQ(ORVATSRGETTIME(ORVATSR_DEFAULT_ID), 360110u);

    EXPECT_TRUE(ORVATSRENABLECAD(ORVATSR_DEFAULT_ID, 0x0100));  // the flag in BH counts as well
    // The state is read from the component directly as well as through the multiplex call, so a
    // wrong answer in one of the two ways shows up.
    EXPECT_TRUE(OrvaTsrCadEnabled());
    EXPECT_TRUE(ORVATSRISCADENABLED(ORVATSR_DEFAULT_ID));
    EXPECT_TRUE(ORVATSRENABLECAD(ORVATSR_DEFAULT_ID, 0));
    EXPECT_FALSE(OrvaTsrCadEnabled());
    EXPECT_FALSE(ORVATSRISCADENABLED(ORVATSR_DEFAULT_ID));
}

}  // namespace
