// INT 25h, 2Fh, 2Ah, 13h and 1Ah, and the resident component on its multiplex id.
#include <gtest/gtest.h>
#include <orvatsr.h>

#include <cstring>

#include <session_test.h>
#include "../../../platform/dos/fat_drive.h"
#include "../../../platform/dos/interrupts.h"
#include "fat_test_support.h"

namespace orva::dos {
namespace {

using namespace test;

// The version is laid out as DOS returns it, with the major number in the low byte and the minor
// in the high one: 1Fh is 31, so 1F03h is 3.31.
constexpr WORD kDos5 = 0x0005, kDos331 = 0x1F03;

// Prepares disk images and host directories once per test; each test then calls configure to put
// together the machine it needs.
class InterruptsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests need not check for the
        // images themselves.
        if (!toolAvailable("mkfs.fat") || !toolAvailable("mcopy"))
            GTEST_SKIP() << "dosfstools or mtools missing";
        diskette_ = scratch_.path() / "a.img";
        makeImage(diskette_, 1440, "-F 12");
        big_ = scratch_.path() / "c.img";
        makeImage(big_, 40000, "-F 16 -s 4");  // 80000 sectors: more than a 16-bit sector number reaches
        fs::create_directories(scratch_.path() / "cd");
        fs::create_directories(scratch_.path() / "net");
    }

    // Replaces the machine and its DosFiles as a whole, so a test may call it several times. Drive
    // pointers taken before such a call are no longer valid.
    void configure(bool withCdRom, bool withNetwork, bool server) {
        machine_ = kernel::MachineConfig{};
        machine_.networkServer = server;
        auto add = [&](char letter, kernel::DriveKind kind, const fs::path& host, bool removable, int type) {
            kernel::DriveConfig d;
            d.letter = letter;
            d.kind = kind;
            d.hostPath = host;
            d.removable = removable;
            d.biosDiskType = type;
            machine_.drives.push_back(d);
        };
        add('A', kernel::DriveKind::Image, diskette_, true, 4);
        // This image is never created: B is a configured drive without a disk, which has to be
        // told apart from a letter that is not configured at all.
        add('B', kernel::DriveKind::Image, scratch_.path() / "none.img", true, 2);
        add('C', kernel::DriveKind::Image, big_, false, 0);
        if (withCdRom) add('E', kernel::DriveKind::CdRom, scratch_.path() / "cd", false, 0);
        if (withNetwork) add('N', kernel::DriveKind::Network, scratch_.path() / "net", false, 0);
        dos_ = std::make_unique<DosFiles>();
        dos_->configure(machine_, scratch_.path());
    }

    // Fills the registers as a caller of INT 25h would: AL is the drive counted from 0 for A, CX
    // the number of sectors, DX the first one and DS:BX the buffer. With CX = FFFFh, DS:BX points
    // to a DISKIO packet instead.
    DOSREGS absoluteRead(WORD version, BYTE drive, WORD count, WORD first, void* buffer) {
        DOSREGS r{};
        r.setAl(drive);
        r.cx = count;
        r.dx = first;
        r.dsbx = buffer;
        runInt25(*dos_, version, r);
        return r;
    }

    ScratchDir scratch_;
    fs::path diskette_, big_;
    kernel::MachineConfig machine_;
    // Declared last and so destroyed first, while the scratch directory with the images still
    // exists.
    std::unique_ptr<DosFiles> dos_;
};

TEST_F(InterruptsTest, AbsoluteReadFollowsTheDosVersionRules) {
    writeHostFile(scratch_.path() / "f", std::string(700, 'e'));
    // Copying a file and deleting it again leaves its directory entry behind with a deletion mark,
    // for the raw read further down.
    mtool("mcopy", diskette_, quote(scratch_.path() / "f") + " ::ERASED.TXT");
    mtool("mdel", diskette_, "::ERASED.TXT");
    configure(false, false, false);
    // Read only after the tools have changed the image, so it matches what the drive will deliver.
    const auto bytes = readHostFile(diskette_);
    std::vector<BYTE> buffer(4 * 512);

    DOSREGS r = absoluteRead(kDos5, 0, 1, 0, buffer.data());
    ASSERT_FALSE(r.carry()) << std::hex << r.ax;
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), 512), 0);
    // The deleted file's entry, first in the root directory (sector 19 of a 1.44 MB diskette).
    r = absoluteRead(kDos5, 0, 1, 19, buffer.data());
    ASSERT_FALSE(r.carry());
    // Deleting overwrites just the first letter, the E of ERASED, with E5h; the other ten
    // characters of the entry stay readable.
    EXPECT_EQ(buffer[0], 0xE5);
    EXPECT_EQ(std::memcmp(&buffer[1], "RASED  TXT", 10), 0);

    struct Case {
        const char* what;
        WORD version;
        BYTE drive;
        WORD count, first;
        bool carry;
        WORD ax;
    };
    // The diskette has 2880 sectors: two from 2878 end exactly at its end, three would need one
    // more. Drive 7 is not configured, 1 has no disk and 2 is the large volume, whose classic form
    // depends on the version.
    const Case cases[] = {
        {"last sectors", kDos5, 0, 2, 2878, false, 0},
        {"past the end: fails whole", kDos5, 0, 3, 2878, true, 0x0408},
        {"no such drive", kDos5, 7, 1, 0, true, 0x0201},
        {"drive without a disk", kDos5, 1, 1, 0, true, 0x8002},
        {"large volume, classic form, DOS 5", kDos5, 2, 1, 0, true, 0x0207},
        {"large volume, classic form, DOS 3.31", kDos331, 2, 1, 0, false, 0},
        {"small volume, classic form, DOS 5", kDos5, 0, 4, 100, false, 0},
    };
    for (const Case& c : cases) {
        r = absoluteRead(c.version, c.drive, c.count, c.first, buffer.data());
        EXPECT_EQ(r.carry(), c.carry) << c.what;
        // AX carries an error code only when carry is set, so it is not compared after a success.
        if (c.carry) {
            EXPECT_EQ(r.ax, c.ax) << c.what;
        }
    }

    // The request packet reaches sectors past 65535 from DOS 4 on.
    const auto big = readHostFile(big_);
    // Sector 70000 does not fit into the 16 bits of DX. The two sectors read must equal the 1024
    // bytes at 70000 * 512 in the image.
    DISKIO packet{70000, 2, buffer.data()};
    r = absoluteRead(kDos5, 2, 0xFFFF, 0, &packet);
    ASSERT_FALSE(r.carry()) << std::hex << r.ax;
    EXPECT_EQ(std::memcmp(buffer.data(), big.data() + 70000ull * 512, 1024), 0);
    EXPECT_TRUE(absoluteRead(kDos331, 2, 0xFFFF, 0, &packet).carry());
    // The last sector is 79999, so a packet for two sectors runs one past the end and fails with
    // the same code as the classic form.
    packet.dwStartSector = 79999;
    EXPECT_EQ(absoluteRead(kDos5, 2, 0xFFFF, 0, &packet).ax, 0x0408);

    // Injected failures: the first two reads fail, the third succeeds.
    auto* fat = fatDriveOf(dos_->drive('A'));
    ASSERT_NE(fat, nullptr);
    fat->faults().failNextSectorReads = 2;
    EXPECT_TRUE(absoluteRead(kDos5, 0, 1, 0, buffer.data()).carry());
    EXPECT_TRUE(absoluteRead(kDos5, 0, 1, 0, buffer.data()).carry());
    EXPECT_FALSE(absoluteRead(kDos5, 0, 1, 0, buffer.data()).carry());
}

TEST_F(InterruptsTest, CdRomExtensionAndNetworkAnswerFromTheDriveKinds) {
    configure(true, true, true);
    DOSREGS r{0x150B};
    r.cx = 4;  // E:
    runInt2F(*dos_, machine_, r);
    EXPECT_EQ(r.bx, 0xADAD);
    EXPECT_NE(r.ax, 0);
    // Starts from fresh registers, so that the signature left in BX by the previous call cannot
    // pass for an answer.
    r = DOSREGS{0x150B};
    r.cx = 2;  // C:
    runInt2F(*dos_, machine_, r);
    EXPECT_EQ(r.bx, 0xADAD);
    EXPECT_EQ(r.ax, 0);
    r = DOSREGS{0x1500};
    runInt2F(*dos_, machine_, r);
    // BX is the number of CD-ROM drives and CX the first of them, counted from 0 for A, so 4 is E.
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 4);

    r = DOSREGS{0xB800};
    runInt2F(*dos_, machine_, r);
    EXPECT_NE(r.al(), 0);
    EXPECT_TRUE(r.bx & 0x40) << "server";
    r = DOSREGS{0x0000};
    runInt2A(*dos_, machine_, r);
    EXPECT_NE(r.ah(), 0);

    configure(false, true, false);
    r = DOSREGS{0xB800};
    runInt2F(*dos_, machine_, r);
    EXPECT_NE(r.al(), 0);
    EXPECT_FALSE(r.bx & 0x40) << "a workstation, not a server";

    configure(false, false, false);
    r = DOSREGS{0x150B};
    // A preset value shows whether anyone touched BX; it must come back as it was.
    r.bx = 0x1234;
    r.cx = 2;
    runInt2F(*dos_, machine_, r);
    EXPECT_EQ(r.bx, 0x1234) << "without the extension nothing answers";
    r = DOSREGS{0xB800};
    runInt2F(*dos_, machine_, r);
    EXPECT_EQ(r.al(), 0);
    r = DOSREGS{0x0000};
    runInt2A(*dos_, machine_, r);
    EXPECT_EQ(r.ah(), 0);
}

TEST_F(InterruptsTest, DisketteTypesFromTheMachine) {
    configure(false, false, false);
    struct Case {
        BYTE unit;
        bool carry;
        BYTE type;
    };
    // The types are those given to configure for A and B. Unit 2 is beyond the two diskettes, and
    // 80h, the first hard disk, is refused here even though the machine has a drive C.
    for (const Case& c : {Case{0, false, 4}, Case{1, false, 2}, Case{2, true, 0}, Case{0x80, true, 0}}) {
        DOSREGS r{0x0800};
        r.setDl(c.unit);
        runInt13(machine_, r);
        EXPECT_EQ(r.carry(), c.carry) << int(c.unit);
        if (!c.carry) {
            EXPECT_EQ(r.bl(), c.type) << int(c.unit);
            // Both units count, even the one without an image: the call describes the hardware,
            // not the disks in it.
            EXPECT_EQ(r.dl(), 2) << "two diskette units";
        }
    }
}

TEST_F(InterruptsTest, BiosTicksAndTheMidnightFlag) {
    kernel::SessionClock clock(true, 771670800000LL);  // 09:00:00 UTC
    DosMachineFacts facts;
    // With no offset from UTC, the first part can work out its expected ticks directly from the
    // clock.
    facts.timeZone = "GMT0";
    facts.clock = &clock;
    // Has to outlive the single calls: midnight is noticed by comparing a read with the one
    // before.
    BiosClockState state;
    auto ticks = [&](BYTE* flag = nullptr) {
        DOSREGS r{0x0000};
        runInt1A(facts, state, r);
        if (flag) *flag = r.al();
        // The count is 32 bits wide, with the high word in CX and the low word in DX.
        return (DWORD(r.cx) << 16) | r.dx;
    };
    BYTE flag = 0xFF;
    EXPECT_EQ(ticks(&flag), DWORD(9ull * 3600 * kBiosTicksPerDay / 86400));
    EXPECT_EQ(flag, 0);
    clock.advance((15 * 3600 - 1) * 1000LL);  // 23:59:59
    // At about 18.2 ticks a second, the last second takes 18 in whole numbers; the further 1
    // allows for the fraction, since the count is rounded down.
    EXPECT_EQ(ticks(&flag), kBiosTicksPerDay - kBiosTicksPerDay / 86400 - 1);
    EXPECT_EQ(flag, 0);
    clock.advance(2000);
    // One second after midnight the count has started again and stands at about 18.
    EXPECT_LT(ticks(&flag), 19u);
    EXPECT_EQ(flag, 1) << "midnight passed since the last read";
    ticks(&flag);
    EXPECT_EQ(flag, 0) << "the flag is cleared by the read";
    // Local time of the zone: at 09:00 UTC it is 02:00 in California (daylight saving time in June).
    facts.timeZone = "PST8PDT";
    clock.setUtcMs(771670800000LL);
    EXPECT_EQ(ticks(), DWORD(2ull * 3600 * kBiosTicksPerDay / 86400));
}

// The component's settings belong to the session, so its test runs inside one.
class ResidentComponentTest : public orva::test::SessionTest {};

TEST_F(ResidentComponentTest, AnswersOnItsMultiplexId) {
    // Carry is set before the call, so a clear carry afterwards proves that somebody answered. AH
    // holds the multiplex id and AL the function.
    auto multiplex = [&](BYTE id, BYTE function, WORD bx = 0) {
        DOSREGS r{WORD((id << 8) | function)};
        r.bx = bx;
        r.setCarry(true);
        runInt2F(*sessionDosFiles(), session().machine(), r);
        return r;
    };
    OrvaTsrConfigure(1, ORVATSR_DEFAULT_ID);
    DOSREGS r = multiplex(169, 0);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, ORVATSR_ANSWER);
    EXPECT_FALSE(multiplex(169, 1).carry());
    r = multiplex(169, 2, 0x0101);  // flag 0100h, BL = BL or BH as the caller passes it
    EXPECT_EQ(r.ax, ORVATSR_ANSWER);
    EXPECT_TRUE(OrvaTsrCadEnabled());
    multiplex(169, 2, 0x0000);
    EXPECT_FALSE(OrvaTsrCadEnabled());
    r = multiplex(169, 3);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.bx, 0);
    EXPECT_TRUE(multiplex(169, 9).carry()) << "an unknown function is not answered";
    EXPECT_TRUE(multiplex(170, 0).carry()) << "nothing answers another id";

    // Moved to another id, the component must fall silent on the old one.
    OrvaTsrConfigure(1, 200);
    EXPECT_TRUE(multiplex(169, 0).carry());
    EXPECT_EQ(multiplex(200, 0).ax, ORVATSR_ANSWER);

    OrvaTsrConfigure(0, ORVATSR_DEFAULT_ID);
    r = multiplex(169, 0);
    EXPECT_TRUE(r.carry()) << "absent: carry stays set";
    // 169 is A9h, so this is the AX that went in: without the component the register comes back
    // unchanged.
    EXPECT_EQ(r.ax, 0xA900);
    // Unlike 1 and 0, which force the component to be present or absent, -1 leaves the decision to
    // the machine's configuration.
    OrvaTsrConfigure(-1, ORVATSR_DEFAULT_ID);
    EXPECT_TRUE(multiplex(169, 0).carry()) << "the template's machine lists no resident component";
}

}  // namespace
}  // namespace orva::dos
