// INT 21h in registers, on a machine with an image diskette, a host directory, a CD-ROM, a network drive and
// an empty diskette drive. Results are checked as DOS leaves them: carry, AX and the other registers.
#include <gtest/gtest.h>

#include <cstring>

#include "../../../platform/dos/devices.h"
#include "../../../platform/dos/fat_drive.h"
#include "../../../platform/dos/int21.h"
#include "fat_test_support.h"

namespace orva::dos {
namespace {

using namespace test;

// INT 21h state is kept per task, so two task handles are enough to show what is private to a task
// (current drive, transfer address, record locks) and what is not. The helpers below act for
// kTask1 unless told otherwise.
const HTASK kTask1(1), kTask2(2);

// 1994-06-15 09:00:00 UTC.
constexpr int64_t kStartMs = 771670800000LL;

// Test data that does not repeat at the 256-byte step: i * 31 alone comes back to the same byte
// after 256 positions, and i / 251 shifts it. Byte 0 is 0 and byte 256 is 7936 + 1, which is 1
// after the mask, so swapped or doubled sectors show up in a comparison.
std::string pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char((i * 31 + i / 251) & 0xFF);
    return s;
}

// Each test gets a fresh machine. Requests go through call(), which hands the registers to
// runInt21 with the shared dos_, state_ and facts_; withPath(), open() and io() only fill in the
// registers for it.
class Int21Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests may rely on the
        // image being there.
        if (!toolAvailable("mkfs.fat")) GTEST_SKIP() << "dosfstools missing";
        image_ = scratch_.path() / "a.img";
        makeImage(image_, 1440, "-F 12 -n DISKETTE");
        fs::create_directories(scratch_.path() / "c");
        fs::create_directories(scratch_.path() / "d");
        fs::create_directories(scratch_.path() / "n");
        kernel::MachineConfig machine;
        machine.timeZone = "GMT0";
        auto add = [&](char letter, kernel::DriveKind kind, const fs::path& host, bool removable) {
            kernel::DriveConfig d;
            d.letter = letter;
            d.kind = kind;
            d.hostPath = host;
            d.removable = removable;
            // Removable drives are given diskette type 4 and the others 0.
            d.biosDiskType = removable ? 4 : 0;
            machine.drives.push_back(d);
        };
        add('A', kernel::DriveKind::Image, image_, true);
        // Nothing creates no-disk.img, and that is what makes B: a diskette drive without a disk.
        // Creating a file of that name would break the tests that expect "not ready".
        add('B', kernel::DriveKind::Image, scratch_.path() / "no-disk.img", true);
        add('C', kernel::DriveKind::Directory, scratch_.path() / "c", false);
        add('D', kernel::DriveKind::CdRom, scratch_.path() / "d", false);
        add('N', kernel::DriveKind::Network, scratch_.path() / "n", false);
        dos_.configure(machine, scratch_.path());
        // Devices are opened through this hook. The callback collects the device text in aux_,
        // where DevicesNeverBlock compares it with what was written.
        dos_.setDeviceOpener([this](const std::string& device, int access, std::unique_ptr<DriveFile>& file) {
            return openDevice(
                device, access, [this](const std::string&, const std::string& bytes) { aux_ += bytes; },
                file);
        });
        // The zone has no offset from UTC, so the times DOS reports are those of kStartMs.
        facts_.timeZone = "GMT0";
        facts_.clock = &clock_;
    }

    DOSREGS call(WORD ax, HTASK task = kTask1) { return call(DOSREGS{ax}, task); }
    // The registers come in by value and the result is a copy. A caller can therefore set up a
    // request such as close once and issue it again, changing only the register that differs.
    DOSREGS call(DOSREGS r, HTASK task = kTask1) {
        runInt21(dos_, state_, facts_, task, r);
        return r;
    }
    // Function number in AX, path in DS:DX, attributes in CX where the function takes them. The
    // cast is needed because DS:DX is also used for output: 5Ah writes the new name into the
    // caller's buffer, so that call must be given an array and not a literal.
    DOSREGS withPath(WORD ax, const char* path, WORD cx = 0) {
        DOSREGS r{ax};
        r.cx = cx;
        r.dsdx = const_cast<char*>(path);
        return r;
    }
    // The mode goes into AL: the low bits hold the access (0 read, 1 write, 2 both) and 40h lets
    // others share the file. A failed open is reported here but does not stop the test, and the
    // returned value is then an error code and not a handle.
    WORD open(const char* path, BYTE mode, HTASK task = kTask1) {
        DOSREGS r = call(withPath(WORD(0x3D00 | mode), path), task);
        EXPECT_FALSE(r.carry()) << path << " error " << r.ax;
        return r.ax;
    }
    // Read (3Fh) and write (40h) take the same registers. The count is a WORD, so one call moves
    // at most 65535 bytes and larger amounts need a loop.
    DOSREGS io(BYTE function, WORD handle, void* buffer, WORD count, HTASK task = kTask1) {
        DOSREGS r{WORD(function << 8)};
        r.bx = handle;
        r.cx = count;
        r.dsdx = buffer;
        return call(r, task);
    }

    // Members are destroyed in reverse order, so dos_ goes before scratch_, whose path holds its
    // images and host directories.
    ScratchDir scratch_;
    fs::path image_;
    DosFiles dos_;
    Int21State state_;
    kernel::SessionClock clock_{true, kStartMs};
    DosMachineFacts facts_;
    std::string aux_;
};

// Takes one file through its life: create, write, stamp, close, reopen, move, protect. The steps
// build on each other, and at the end host tools read the same image to confirm that the volume
// holds what the calls reported.
TEST_F(Int21Test, FileCallsOnAnImageDriveLeaveACleanVolume) {
    DOSREGS r = call(withPath(0x3C00, "a:\\report.txt"));
    ASSERT_FALSE(r.carry()) << r.ax;
    const WORD h = r.ax;
    // Handles 0 to 4 are the standard devices of a task, so the first file gets 5 or more.
    EXPECT_GE(h, 5);
    char text[] = "quarterly figures\r\n";
    r = io(0x40, h, text, WORD(std::strlen(text)));
    ASSERT_FALSE(r.carry());
    EXPECT_EQ(r.ax, std::strlen(text));
    // Setting the stamp comes after the write and before the close, so the later checks also prove
    // that closing does not replace it with the current time. The packed values are 53C0h for the
    // time and 1A64h for the date.
    DOSREGS stamp{0x5701};
    stamp.bx = h;
    stamp.cx = (10 << 11) | (30 << 5);               // 10:30:00
    stamp.dx = ((1993 - 1980) << 9) | (3 << 5) | 4;  // 1993-03-04
    EXPECT_FALSE(call(stamp).carry());
    // A seek of 0 from the end returns the file length in DX:AX, here 19.
    DOSREGS seek{0x4202};
    seek.bx = h;
    r = call(seek);
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, std::strlen(text));
    EXPECT_EQ(r.dx, 0);
    DOSREGS close{0x3E00};
    close.bx = h;
    EXPECT_FALSE(call(close).carry());
    EXPECT_TRUE(call(close).carry()) << "a closed handle is invalid";
    EXPECT_EQ(call(close).ax, DOSERR_INVALID_HANDLE);

    // The file was created in lower case and is opened in upper case: names are matched without
    // regard to case.
    const WORD in = open("A:\\REPORT.TXT", 0x40);
    // Zero-filled, so that the 19 bytes read are followed by the terminator EXPECT_STREQ needs.
    char back[64] = {};
    r = io(0x3F, in, back, sizeof back);
    EXPECT_EQ(r.ax, std::strlen(text));
    EXPECT_STREQ(back, text);
    r = io(0x3F, in, back, sizeof back);
    EXPECT_EQ(r.ax, 0) << "at the end a read returns 0 bytes";
    DOSREGS getTime{0x5700};
    getTime.bx = in;
    r = call(getTime);
    EXPECT_EQ(r.cx, stamp.cx);
    EXPECT_EQ(r.dx, stamp.dx);
    close.bx = in;
    call(close);

    EXPECT_FALSE(call(withPath(0x3900, "A:\\DATA")).carry());
    // Making a directory that exists is reported as access denied, not as "file exists".
    EXPECT_EQ(call(withPath(0x3900, "A:\\DATA")).ax, DOSERR_ACCESS_DENIED);
    // Function 56h takes the old name in DS:DX and the new one in ES:DI. The directories differ,
    // so this moves the entry within the drive.
    DOSREGS rename = withPath(0x5600, "A:\\REPORT.TXT");
    rename.esdi = const_cast<char*>("A:\\DATA\\Q1.TXT");
    EXPECT_FALSE(call(rename).carry());
    EXPECT_FALSE(call(withPath(0x4301, "A:\\DATA\\Q1.TXT", DOSATTR_READONLY | DOSATTR_ARCHIVE)).carry());
    r = call(withPath(0x4300, "A:\\DATA\\Q1.TXT"));
    EXPECT_EQ(r.cx, DOSATTR_READONLY | DOSATTR_ARCHIVE);
    r = call(withPath(0x4100, "A:\\DATA\\Q1.TXT"));
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, DOSERR_ACCESS_DENIED);
    // 59h reports on the last failed call. It is asked right after the failure, since another
    // failing call in between would change the answer.
    r = call(0x5900);
    EXPECT_EQ(r.ax, DOSERR_ACCESS_DENIED);
    EXPECT_EQ(r.bh(), 3) << "class: authorisation";
    EXPECT_EQ(call(withPath(0x4300, "A:\\DATA")).cx, DOSATTR_DIRECTORY);

    // Current directory per drive, without drive or leading backslash.
    EXPECT_FALSE(call(withPath(0x3B00, "A:\\DATA")).carry());
    char cwd[64];
    DOSREGS getCwd{0x4700};
    // Here 1 stands for A: and 0 would be the current drive, while 0Eh and 19h count from 0 for
    // A:.
    getCwd.dx = 1;
    getCwd.dssi = cwd;
    EXPECT_FALSE(call(getCwd).carry());
    EXPECT_STREQ(cwd, "DATA");
    getCwd.dx = 25;  // Y: does not exist
    EXPECT_EQ(call(getCwd).ax, DOSERR_INVALID_DRIVE);

    // The two errors tell which part of the path is missing: NOPE.TXT is absent from a directory
    // that exists, while NODIR itself is not there.
    r = call(withPath(0x3D00, "A:\\NOPE.TXT"));
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(call(withPath(0x3D00, "A:\\NODIR\\X.TXT")).ax, DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(call(0x5900).bh(), 8) << "class: not found";
    EXPECT_EQ(call(0x7700).ax, DOSERR_INVALID_FUNCTION);

    if (toolAvailable("fsck.fat")) {
        // dos_ is still configured at this point, so the check passes only if the changes have
        // already reached the host file.
        EXPECT_EQ(fsckProblems(image_), "");
        const auto listed = mdir(image_, "/DATA");
        // A subdirectory starts with its "." and ".." entries, which puts Q1.TXT at index 2. Its
        // date and time are still those set through 5701h, after a close, a move and an attribute
        // change.
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed[2].name, "Q1.TXT");
        EXPECT_EQ(listed[2].size, std::strlen(text));
        EXPECT_EQ(listed[2].date, "1993-03-04");
        EXPECT_EQ(listed[2].time, "10:30");
    }
}

// A search keeps its position in the transfer buffer it was started with. The tests switch that
// address with 1Ah to choose which search 4Fh continues.
TEST_F(Int21Test, FindFirstAndNextFillTheFindBuffer) {
    for (const char* name : {"A:\\ONE.TXT", "A:\\TWO.DOC", "A:\\THREE.TXT"}) {
        // Only TWO.DOC has T and W at positions 3 and 4, so it alone is created hidden; THREE.TXT
        // has T and H.
        DOSREGS r = call(withPath(0x3C00, name, name[3] == 'T' && name[4] == 'W' ? DOSATTR_HIDDEN : 0));
        DOSREGS close{0x3E00};
        close.bx = r.ax;
        call(close);
    }
    call(withPath(0x3900, "A:\\SUB"));
    BYTE first[DOS_FIND_BUFFER_SIZE], second[DOS_FIND_BUFFER_SIZE];
    DOSREGS setDta{0x1A00};
    setDta.dsdx = first;
    call(setDta);
    EXPECT_EQ(call(0x2F00).esbx, first);

    // Runs a search to its end and returns the names in the order found. It reads the name at
    // offset 30 of first, so first must be the current transfer buffer when it is called.
    auto names = [&](const char* wildcard, WORD attributes) {
        std::vector<std::string> found;
        DOSREGS r = call(withPath(0x4E00, wildcard, attributes));
        while (!r.carry()) {
            found.push_back(reinterpret_cast<const char*>(first + 30));
            r = call(0x4F00);
        }
        EXPECT_EQ(r.ax, DOSERR_NO_MORE_FILES) << wildcard;
        return found;
    };
    EXPECT_EQ(names("A:\\*.TXT", 0), (std::vector<std::string>{"ONE.TXT", "THREE.TXT"}));
    // Hidden files and directories appear only when their attribute is asked for, next to the
    // normal files. The order is that of the directory, not the alphabet.
    EXPECT_EQ(names("A:\\*.*", DOSATTR_HIDDEN | DOSATTR_DIRECTORY),
              (std::vector<std::string>{"ONE.TXT", "TWO.DOC", "THREE.TXT", "SUB"}));
    // The volume attribute on its own is different: it finds the label and no files.
    EXPECT_EQ(names("A:\\*.*", DOSATTR_VOLUME), (std::vector<std::string>{"DISKETTE"}));
    EXPECT_EQ(names("A:\\SUB\\*.*", DOSATTR_DIRECTORY), (std::vector<std::string>{".", ".."}));

    // The fields of an entry, and two searches that go on side by side in their own buffers.
    DOSREGS r = call(withPath(0x4E00, "A:\\T*.*", DOSATTR_HIDDEN));
    ASSERT_FALSE(r.carry());
    EXPECT_STREQ(reinterpret_cast<const char*>(first + 30), "TWO.DOC");
    // The attribute byte is at offset 21 and the size starts at offset 26. The archive bit was not
    // asked for at creation; a new file gets it.
    EXPECT_EQ(first[21], DOSATTR_HIDDEN | DOSATTR_ARCHIVE);
    EXPECT_EQ(first[26] | (first[27] << 8), 0);
    setDta.dsdx = second;
    call(setDta);
    ASSERT_FALSE(call(withPath(0x4E00, "A:\\*.TXT", 0)).carry());
    EXPECT_STREQ(reinterpret_cast<const char*>(second + 30), "ONE.TXT");
    setDta.dsdx = first;
    call(setDta);
    // The first buffer stands at TWO.DOC of T*.*, so the next match is THREE.TXT even though
    // another search was started in between. The second buffer then goes from ONE.TXT to THREE.TXT
    // on its own.
    ASSERT_FALSE(call(0x4F00).carry());
    EXPECT_STREQ(reinterpret_cast<const char*>(first + 30), "THREE.TXT");
    setDta.dsdx = second;
    call(setDta);
    ASSERT_FALSE(call(0x4F00).carry());
    EXPECT_STREQ(reinterpret_cast<const char*>(second + 30), "THREE.TXT");

    // A plain name that is missing gives "file not found", a wildcard without a match gives "no
    // more files", and a missing directory gives "path not found".
    EXPECT_EQ(call(withPath(0x4E00, "A:\\NONE.TXT", 0)).ax, DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(call(withPath(0x4E00, "A:\\*.XYZ", 0)).ax, DOSERR_NO_MORE_FILES);
    EXPECT_EQ(call(withPath(0x4E00, "A:\\NODIR\\*.*", 0)).ax, DOSERR_PATH_NOT_FOUND);
    // Each task has its own transfer address.
    EXPECT_NE(call(0x2F00, kTask2).esbx, second);
}

TEST_F(Int21Test, DatesAndTimesRunOnTheSessionClock) {
    DOSREGS r = call(0x2A00);
    EXPECT_EQ(r.cx, 1994);
    EXPECT_EQ(r.dh(), 6);
    EXPECT_EQ(r.dl(), 15);
    EXPECT_EQ(r.al(), 3) << "a Wednesday";
    // 12345 ms is 12 seconds and 34 hundredths; the remaining 5 ms are cut off, not rounded.
    clock_.advance(12345);
    r = call(0x2C00);
    EXPECT_EQ(r.ch(), 9);
    EXPECT_EQ(r.cl(), 0);
    EXPECT_EQ(r.dh(), 12);
    EXPECT_EQ(r.dl(), 34);

    struct DateCase {
        WORD year;
        BYTE month, day;
        bool valid;
    };
    // The accepted years run from 1980 to 2099. The order matters: 2099-12-31 is the last valid
    // row, and the rejected rows after it must leave that date in place for the check below.
    const DateCase dates[] = {{1996, 2, 29, true},  {1995, 2, 29, false}, {1979, 12, 31, false},
                              {2099, 12, 31, true}, {2100, 1, 1, false},  {1994, 13, 1, false},
                              {1994, 4, 31, false}, {1994, 1, 0, false}};
    for (const DateCase& d : dates) {
        DOSREGS set{0x2B00};
        set.cx = d.year;
        set.setDh(d.month);
        set.setDl(d.day);
        // 2Bh and 2Dh report a bad value with FFh in AL, so AL is checked here and not carry.
        EXPECT_EQ(call(set).al(), d.valid ? 0 : 0xFF) << d.year << "-" << int(d.month) << "-" << int(d.day);
    }
    r = call(0x2A00);
    EXPECT_EQ(r.cx, 2099) << "the last valid date set stays";
    EXPECT_EQ(r.dh(), 12);
    EXPECT_EQ(call(0x2C00).ch(), 9) << "setting the date keeps the time";

    DOSREGS setTime{0x2D00};
    setTime.setCh(23);
    setTime.setCl(59);
    setTime.setDh(59);
    setTime.setDl(50);
    EXPECT_EQ(call(setTime).al(), 0);
    r = call(0x2C00);
    EXPECT_EQ(r.ch(), 23);
    EXPECT_EQ(r.dh(), 59);
    EXPECT_EQ(r.dl(), 50);
    // 23:59:59.50 plus 600 ms passes midnight, which leads to 2100-01-01. Setting that date is
    // refused above, but the running clock may reach it.
    clock_.advance(600);
    r = call(0x2A00);
    EXPECT_EQ(r.cx, 2100) << "the date rolls over at midnight";
    setTime.setCh(24);
    EXPECT_EQ(call(setTime).al(), 0xFF);
    // The hour is made valid again, so that only the 100 hundredths can cause the refusal.
    setTime.setCh(1);
    setTime.setDl(100);
    EXPECT_EQ(call(setTime).al(), 0xFF);
}

TEST_F(Int21Test, DrivesVersionAndDiskFree) {
    // The version word holds the major number in its low byte, as AL returns it, and the minor
    // number in its high byte.
    facts_.dosVersion = 0x0005;
    DOSREGS r = call(0x3000);
    EXPECT_EQ(r.al(), 5);
    EXPECT_EQ(r.ah(), 0);

    DOSREGS select{0x0E00};
    select.setDl(0);  // A:
    r = call(select);
    // The result is the number of the last drive letter, N being the 14th, and not the number of
    // drives, which is 5.
    EXPECT_EQ(r.al(), 14) << "N: is the last drive";
    EXPECT_EQ(call(0x1900).al(), 0);
    select.setDl(20);  // U: does not exist: nothing changes
    call(select);
    EXPECT_EQ(call(0x1900).al(), 0);
    EXPECT_EQ(call(0x1900, kTask2).al(), 2) << "another task is still on C:";

    DOSREGS free{0x3600};
    free.setDl(1);
    r = call(free);
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.cx, 512);
    // 2880 sectors less 1 boot sector, two FATs of 9 and 14 for the root directory leave 2847
    // clusters of one sector. The disk is empty, and the volume label takes no cluster, so BX
    // shows the same number.
    EXPECT_EQ(r.dx, 2847);
    EXPECT_EQ(r.bx, 2847);
    free.setDl(0);
    EXPECT_EQ(call(free).dx, 2847) << "0 is the current drive";
    for (BYTE drive : {BYTE(2), BYTE(21), BYTE(27)}) {  // B: without a disk, U: absent, past Z:
        free.setDl(drive);
        EXPECT_EQ(call(free).ax, 0xFFFF) << int(drive);
    }

    struct IoctlCase {
        WORD ax;
        BYTE drive;
        bool carry;
        WORD result;  // AX for 4408h, DX for 4409h
    };
    // For 4408h the answer is 0 for removable and 1 for fixed media; a network drive fails with
    // error 1. 4409h sets bit 12 of DX for a remote drive, and the CD-ROM drive D: counts as one.
    // Drive 0 means the current drive, which is still A: from the selection above.
    const IoctlCase cases[] = {
        {0x4408, 1, false, 0}, {0x4408, 3, false, 1},       {0x4408, 0, false, 0},
        {0x4408, 14, true, 1}, {0x4409, 14, false, 0x1000}, {0x4409, 4, false, 0x1000},
        {0x4409, 3, false, 0}, {0x4408, 21, true, 15},      {0x4409, 21, true, 15},
    };
    for (const IoctlCase& c : cases) {
        DOSREGS io{c.ax};
        io.setBl(c.drive);
        r = call(io);
        EXPECT_EQ(r.carry(), c.carry) << std::hex << c.ax << " drive " << int(c.drive);
        // With carry set AX holds the error code for both functions; otherwise the answer is in AX
        // or DX depending on the function.
        EXPECT_EQ(c.carry ? r.ax : (c.ax == 0x4408 ? r.ax : r.dx), c.result)
            << std::hex << c.ax << " " << int(c.drive);
    }
}

// A missing disk or a write-protected one comes back to the caller as an ordinary error code at
// once, with no prompt and no second try.
TEST_F(Int21Test, NoDiskAndWriteProtectAreFailedNotRetried) {
    EXPECT_EQ(call(withPath(0x3D00, "B:\\X.TXT")).ax, DOSERR_NOT_READY);
    EXPECT_EQ(call(withPath(0x3900, "B:\\X")).ax, DOSERR_NOT_READY);
    EXPECT_EQ(call(0x5900).bh(), 11) << "class: media";
    auto* fat = fatDriveOf(dos_.drive('A'));
    ASSERT_NE(fat, nullptr);
    // The switch acts on the mounted volume. The image file on the host stays writable.
    fat->faults().writeProtected = true;
    EXPECT_EQ(call(withPath(0x3C00, "A:\\X.TXT")).ax, DOSERR_WRITE_PROTECT);
}

// An open file belongs to the disk it was opened on, not to the drive. Names are looked up on the
// disk now in the drive, while the old handle goes on reading from its own.
TEST_F(Int21Test, DisketteChangedWhileAFileIsOpen) {
    DOSREGS r = call(withPath(0x3C00, "A:\\FIRST.TXT"));
    io(0x40, r.ax, const_cast<char*>("first disk"), 10);
    DOSREGS seek{0x4200};
    seek.bx = r.ax;
    call(seek);
    // This local name hides the fixture's open() for the rest of the test. r still holds the
    // result of the create call, since the write and seek results were dropped.
    const WORD open = r.ax;
    const fs::path other = scratch_.path() / "other.img";
    makeImage(other, 720, "-F 12 -n SECOND");
    auto* diskette = dynamic_cast<DisketteDrive*>(dos_.drive('A'));
    ASSERT_NE(diskette, nullptr);
    std::string why;
    ASSERT_TRUE(diskette->insert(other, why)) << why;
    EXPECT_EQ(dos_.drive('A')->volumeLabel(), "SECOND");
    EXPECT_EQ(call(withPath(0x4300, "A:\\FIRST.TXT")).ax, DOSERR_FILE_NOT_FOUND);
    DOSREGS free{0x3600};
    free.setDl(1);
    // 1440 sectors less 1, two FATs of 3 and 7 for the root directory leave 1426, which is 713
    // clusters of two sectors.
    EXPECT_EQ(call(free).dx, 713) << "a 720 KB disk";
    char back[16] = {};
    EXPECT_EQ(io(0x3F, open, back, 10).ax, 10) << "the open file stays on its own disk";
    EXPECT_STREQ(back, "first disk");
    // An empty path takes the disk out and counts as success.
    ASSERT_TRUE(diskette->insert({}, why));
    EXPECT_EQ(call(withPath(0x4300, "A:\\FIRST.TXT")).ax, DOSERR_NOT_READY);
    EXPECT_EQ(call(free).ax, 0xFFFF);
    writeHostFile(scratch_.path() / "junk.img", "not a disk");
    EXPECT_FALSE(diskette->insert(scratch_.path() / "junk.img", why));
    // An image that cannot be mounted leaves the drive empty, as it was before the attempt.
    EXPECT_FALSE(dos_.drive('A')->hasDisk());
    ASSERT_TRUE(diskette->insert(image_, why)) << why;
    EXPECT_FALSE(call(withPath(0x4300, "A:\\FIRST.TXT")).carry());
    DOSREGS close{0x3E00};
    close.bx = open;
    EXPECT_FALSE(call(close).carry());
}

// Locks belong to the handle and task that set them and cover half-open byte ranges: a lock of 100
// bytes at 0 covers bytes 0 to 99.
TEST_F(Int21Test, RecordLocksBetweenTasks) {
    DOSREGS r = call(withPath(0x3C00, "A:\\SHARED.DAT"));
    char data[200];
    std::memset(data, 'd', sizeof data);
    io(0x40, r.ax, data, sizeof data);
    DOSREGS close{0x3E00};
    close.bx = r.ax;
    call(close);
    // Mode 42h is read and write with sharing allowed, so that both tasks can hold the file open
    // together.
    const WORD mine = open("A:\\SHARED.DAT", 0x42);
    const WORD theirs = open("A:\\SHARED.DAT", 0x42, kTask2);
    // Offset and length are 32-bit values split over CX:DX and SI:DI, high word first. AL 0 locks
    // and 1 unlocks.
    auto lock = [&](BYTE al, WORD handle, DWORD offset, DWORD length, HTASK task) {
        DOSREGS l{WORD(0x5C00 | al)};
        l.bx = handle;
        l.cx = WORD(offset >> 16);
        l.dx = WORD(offset);
        l.si = WORD(length >> 16);
        l.di = WORD(length);
        return call(l, task);
    };
    EXPECT_FALSE(lock(0, mine, 0, 100, kTask1).carry());
    r = lock(0, theirs, 50, 10, kTask2);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, DOSERR_LOCK_VIOLATION);
    EXPECT_FALSE(lock(0, theirs, 100, 50, kTask2).carry()) << "ranges that only touch do not overlap";
    char buffer[20];
    // This handle is still at position 0, so the 20 bytes fall inside the range locked by the
    // other task.
    EXPECT_EQ(io(0x3F, theirs, buffer, 20, kTask2).ax, DOSERR_LOCK_VIOLATION);
    EXPECT_FALSE(io(0x3F, mine, buffer, 20).carry()) << "the owner reads its own range";
    EXPECT_EQ(lock(1, mine, 0, 50, kTask1).ax, DOSERR_LOCK_VIOLATION) << "only the exact range unlocks";
    EXPECT_EQ(lock(1, theirs, 0, 100, kTask2).ax, DOSERR_LOCK_VIOLATION) << "only its owner unlocks it";
    EXPECT_FALSE(lock(1, mine, 0, 100, kTask1).carry());
    EXPECT_FALSE(io(0x3F, theirs, buffer, 20, kTask2).carry());
    // Closing a handle releases its locks.
    EXPECT_FALSE(lock(0, mine, 0, 10, kTask1).carry());
    close.bx = mine;
    call(close);
    // The earlier read moved this handle to 20, beyond the new lock on bytes 0 to 9. Without going
    // back to 0 the read would succeed whether or not the close had released the lock.
    DOSREGS seek{0x4200};
    seek.bx = theirs;
    call(seek, kTask2);
    EXPECT_FALSE(io(0x3F, theirs, buffer, 10, kTask2).carry());
}

TEST_F(Int21Test, TemporaryNewAndTrueNames) {
    char temp[80] = "A:\\";
    DOSREGS r = call(withPath(0x5A00, temp));
    ASSERT_FALSE(r.carry()) << r.ax;
    // 5Ah appends an 8-character name to the directory in the buffer, so the buffer needs room
    // beyond the path passed in.
    EXPECT_EQ(std::strlen(temp), 3u + 8u);
    char other[80] = "A:";
    ASSERT_FALSE(call(withPath(0x5A00, other)).carry());
    EXPECT_NE(std::string(other), std::string(temp)) << "each call makes a new name";
    EXPECT_EQ(call(withPath(0x5B00, temp)).ax, DOSERR_FILE_EXISTS);
    EXPECT_FALSE(call(withPath(0x5B00, "A:\\FRESH.TXT")).carry());
    char full[128];
    DOSREGS truename{0x6000};
    // A drive without a backslash means the current directory of that drive, here still the root.
    // The result is the full path in upper case.
    truename.dssi = const_cast<char*>("a:fresh.txt");
    truename.esdi = full;
    EXPECT_FALSE(call(truename).carry());
    EXPECT_STREQ(full, "A:\\FRESH.TXT");
}

// KEEP.BIN is written first and compared after the disk has been filled, so clusters handed out
// twice would show as damaged contents.
TEST_F(Int21Test, CopyThatFillsTheDiskEndsShortWithNothingLost) {
    DOSREGS r = call(withPath(0x3C00, "A:\\KEEP.BIN"));
    std::string keep = pattern(30000);
    const WORD k = r.ax;
    io(0x40, k, keep.data(), WORD(keep.size()));
    DOSREGS close{0x3E00};
    close.bx = k;
    call(close);
    const WORD h = call(withPath(0x3C00, "A:\\COPY.BIN")).ax;
    std::string chunk(32768, 'c');
    DWORD written = 0;
    // 2788 free clusters are 1427456 bytes: 43 full chunks of 32768, then a short write of 18432
    // that ends the loop.
    for (;;) {
        r = io(0x40, h, chunk.data(), WORD(chunk.size()));
        ASSERT_FALSE(r.carry()) << "a full disk is a short count, not an error";
        written += r.ax;
        if (r.ax < chunk.size()) break;
    }
    close.bx = h;
    EXPECT_FALSE(call(close).carry());
    DOSREGS free{0x3600};
    free.setDl(1);
    EXPECT_EQ(call(free).bx, 0);
    const WORD back = open("A:\\KEEP.BIN", 0);
    std::string readBack(keep.size(), '\0');
    EXPECT_EQ(io(0x3F, back, readBack.data(), WORD(readBack.size())).ax, keep.size());
    EXPECT_EQ(readBack, keep);
    EXPECT_EQ(written, 2847u * 512 - 59 * 512);  // every cluster but KEEP.BIN's 59
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image_), "");
    }
}

// A whole-file write must either succeed or leave things as they were, for a file that exists as
// well as for a new one.
TEST_F(Int21Test, WholeFileRewriteOnAFullDiskKeepsTheOldContents) {
    const std::string old = "[old]\r\nkey=1\r\n";
    ASSERT_EQ(dos_.writeWholeFile(kTask1, "A:\\ORVA.INI", old), DOSERR_NONE);
    const WORD fill = call(withPath(0x3C00, "A:\\FILL.BIN")).ax;
    std::string chunk(32768, 'f');
    // The write is in the condition, so the loop needs no body and stops at the first count below
    // the chunk size.
    while (io(0x40, fill, chunk.data(), WORD(chunk.size())).ax == chunk.size()) {
    }
    DOSREGS close{0x3E00};
    close.bx = fill;
    call(close);

    // 4096 bytes need 8 clusters. The old file's 14 bytes occupy one, so even giving that one up
    // would not make enough room.
    const std::string bigger(4096, 'x');
    EXPECT_EQ(dos_.writeWholeFile(kTask1, "A:\\ORVA.INI", bigger), DOSERR_DISK_FULL);
    std::string data;
    ASSERT_EQ(dos_.readWholeFile(kTask1, "A:\\ORVA.INI", data), DOSERR_NONE);
    EXPECT_EQ(data, old) << "the old contents are given back";
    EXPECT_EQ(dos_.writeWholeFile(kTask1, "A:\\NEW.INI", bigger), DOSERR_DISK_FULL);
    BYTE attributes = 0;
    EXPECT_EQ(dos_.getAttributes(kTask1, "A:\\NEW.INI", attributes), DOSERR_FILE_NOT_FOUND)
        << "a new file that did not fit is not left behind";
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image_), "");
    }
}

// Device names are recognised with a drive and path in front or an extension behind, as in A:\NUL
// and nul.txt. Reads return 0 bytes instead of waiting for input, and writes report the full
// count.
TEST_F(Int21Test, DevicesNeverBlock) {
    const WORD aux = open("AUX", 0x01);
    char hello[] = "to the trace";
    EXPECT_EQ(io(0x40, aux, hello, 12).ax, 12);
    EXPECT_EQ(aux_, "to the trace");
    for (const char* device : {"NUL", "CON", "PRN", "LPT1", "A:\\NUL", "nul.txt"}) {
        const WORD h = open(device, 0x02);
        char buffer[8];
        DOSREGS r = io(0x3F, h, buffer, 8);
        EXPECT_FALSE(r.carry()) << device;
        EXPECT_EQ(r.ax, 0) << device << " reads as at its end";
        EXPECT_EQ(io(0x40, h, hello, 5).ax, 5) << device;
    }
    EXPECT_EQ(aux_, "to the trace") << "only AUX goes to the trace";
}

}  // namespace
}  // namespace orva::dos
