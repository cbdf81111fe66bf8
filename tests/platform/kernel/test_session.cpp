// The session: the prefix made from the template, machine.ini and its errors, the clock, the system facts.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "kernel/session.h"
#include "session_test.h"

namespace {

using orva::kernel::MachineConfig;
using orva::kernel::parseMachineIni;
using orva::test::TempDirectory;

// Only tests that want a session already open use this fixture; the plain TEST cases below open
// their own, which would fail while the fixture's session is current.
class SessionFactsTest : public orva::test::SessionTest {};

// The stream is a temporary, so it is flushed and closed before the path is returned and the
// parser sees the whole text. Binary mode keeps \r\n and \n exactly as the test wrote them.
std::filesystem::path writeIni(const TempDirectory& dir, const std::string& text) {
    const std::filesystem::path file = dir.path() / "machine.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

TEST_F(SessionFactsTest, NewPrefixIsMadeFromTheTemplate) {
    for (const char* path : {"machine.ini", "drive_c/WINDOWS/WIN.INI", "drive_c/WINDOWS/SYSTEM.INI",
                             "drive_c/WINDOWS/PROGMAN.INI", "drive_c/WINDOWS/ORVA.INI"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix() / path)) << path;
    }
    for (const char* path : {"drive_c/WINDOWS/SYSTEM", "drive_c/TEMP"}) {
        EXPECT_TRUE(std::filesystem::is_directory(prefix() / path)) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(prefix() / "README.md"));
    // Drive letters are looked up without regard to case: 'c' here finds the same drive that 'C'
    // finds in the parser test.
    const orva::kernel::DriveConfig* c = session().machine().drive('c');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, orva::kernel::DriveKind::Directory);
    // The host path comes back resolved against the prefix, not as the relative text that a drive
    // line may hold.
    EXPECT_EQ(c->hostPath, driveC());
    EXPECT_FALSE(c->removable);
}

TEST_F(SessionFactsTest, ReopeningKeepsWhatThePrefixHolds) {
    writeDriveFile("WINDOWS\\KEEP.TXT", "kept");
    // The callback changes nothing, so this is a plain close and open of a prefix that already
    // exists.
    reopenSession([](const std::filesystem::path&) {});
    std::ifstream in(driveC() / "WINDOWS/KEEP.TXT");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
}

TEST(SessionOpen, OnlyOneSessionAtATimeAndANonEmptyDirectoryIsNotTakenOver) {
    TempDirectory dir;
    std::string error;
    orva::kernel::SessionOptions options;
    options.prefix = dir.path() / "a";
    // This session must stay open during the second attempt, because a live session is what makes
    // that attempt fail.
    auto first = orva::kernel::Session::open(options, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(orva::kernel::Session::current(), first.get());
    options.prefix = dir.path() / "b";
    EXPECT_FALSE(orva::kernel::Session::open(options, error));
    EXPECT_NE(error.find("already open"), std::string::npos);
    // Destroying the session is what clears current(). Without the reset, the open of "busy" below
    // would be refused for the wrong reason, with the "already open" error.
    first.reset();
    EXPECT_EQ(orva::kernel::Session::current(), nullptr);

    std::filesystem::create_directories(dir.path() / "busy");
    std::ofstream(dir.path() / "busy/notes.txt") << "someone's files";
    options.prefix = dir.path() / "busy";
    EXPECT_FALSE(orva::kernel::Session::open(options, error));
    EXPECT_NE(error.find("machine.ini"), std::string::npos) << error;
    // The refusal has to come before anything is created, so a directory with foreign files and no
    // machine.ini is left as it was.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "busy/drive_c"));
}

// A part of the session made before global memory was first used, whose destructor still uses it.
struct UsesMemoryWhenDestroyed {
    // Static, because the object is gone with its session by the time the test reads the result.
    // It starts false and turns true only if the destructor ran and its allocation succeeded.
    static inline bool allocated = false;
    ~UsesMemoryWhenDestroyed() {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
        allocated = block != 0;
        GlobalFree(block);
    }
};

TEST(SessionOpen, PartsDestroyedEarlierAreStillUsableFromLaterDestructors) {
    TempDirectory dir;
    orva::kernel::SessionOptions options;
    options.prefix = dir.path() / "p";
    std::string error;
    auto session = orva::kernel::Session::open(options, error);
    ASSERT_TRUE(session) << error;
    // The order matters: this part is created before the first GlobalAlloc. If parts are torn down
    // in reverse order of creation, global memory goes first and this destructor then calls into
    // it.
    session->state<UsesMemoryWhenDestroyed>();
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 8), 0);  // global memory comes into being after it
    session.reset();
    EXPECT_TRUE(UsesMemoryWhenDestroyed::allocated);
}

TEST(SessionOpen, AnEmptyDirectoryBecomesAPrefix) {
    TempDirectory dir;
    orva::kernel::SessionOptions options;
    // The directory exists but holds nothing, so it is filled from the template, unlike the "busy"
    // directory above that has a file in it.
    options.prefix = dir.path();
    std::string error;
    auto session = orva::kernel::Session::open(options, error);
    ASSERT_TRUE(session) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "drive_c/WINDOWS/WIN.INI"));
}

TEST(SessionOpen, PrefixComesFromTheEnvironmentWhenNoneIsGiven) {
    TempDirectory dir;
    const std::filesystem::path wanted = dir.path() / "from-env";
    ::setenv("ORVA_PREFIX", wanted.c_str(), 1);
    std::string error;
    // The options carry no prefix, so the environment variable decides. The directory it names
    // does not exist yet, and open creates it.
    auto session = orva::kernel::Session::open({}, error);
    ::unsetenv("ORVA_PREFIX");
    // The variable is removed before this assertion, since a failing ASSERT returns at once and
    // would leave it set for later tests in the process.
    ASSERT_TRUE(session) << error;
    EXPECT_EQ(session->prefix(), wanted);
    EXPECT_TRUE(std::filesystem::exists(wanted / "machine.ini"));
}

// The text mixes line endings, letter case and spacing around '=' on purpose: the parser has to
// accept all of these in one file.
TEST(MachineIni, ReadsEverySetting) {
    TempDirectory dir;
    const auto file = writeIni(dir,
                               "; a machine\r\n"
                               "[System]\r\n"
                               "Windows = 3.00\r\n"
                               "dos=6.22\r\n"
                               "MODE = standard\r\n"
                               "cpu = 386\r\n"
                               "Coprocessor = no\r\n"
                               "NetworkServer = yes\r\n"
                               "Resident = orvatsr, other\r\n"
                               "DosWindowKeyboardWatcher = no\r\n"
                               "TZ = EST5EDT\r\n"
                               "[clock]\nmode = real\nstart = 1996-02-29 23:59:58\n"
                               "[screen]\nwidth = 800\nheight = 600\ncolors = 256\n"
                               "[memory]\nGlobalKB = 4096\n"
                               "[drives]\n"
                               "A = image, a.img, bios=4\n"
                               "c = directory, drive_c, label=MAIN DISK\n"
                               "D = cdrom, /srv/cd, label=CD\n"
                               "N = network, share\n"
                               "S = substituted, drive_c/WINDOWS, for=C:\\WINDOWS\n"
                               "R = ram, ram, removable\n"
                               "E = image, disk.img, offset=32256, fixed\n");
    MachineConfig m;
    std::string error;
    ASSERT_TRUE(parseMachineIni(file, m, error)) << error;
    // The major number sits in the low byte and the minor in the high byte, so 3.00 gives 0x0003.
    EXPECT_EQ(m.windowsVersion, 0x0003);
    // The minor number is stored as a binary value, not as decimal digits: 6.22 has 22 = 0x16 in
    // the high byte and 6 in the low byte, giving 0x1606.
    EXPECT_EQ(m.dosVersion, 0x1606);
    EXPECT_FALSE(m.enhancedMode);
    EXPECT_EQ(m.cpu, 386);
    EXPECT_FALSE(m.coprocessor);
    EXPECT_TRUE(m.networkServer);
    // The list is split at the commas, trimmed and turned to upper case.
    EXPECT_EQ(m.residentComponents, (std::vector<std::string>{"ORVATSR", "OTHER"}));
    EXPECT_FALSE(m.dosWindowKeyboardWatcher);
    EXPECT_EQ(m.timeZone, "EST5EDT");
    EXPECT_EQ(m.clockMode, orva::kernel::ClockMode::Real);
    // The start time is kept even though the clock mode is real.
    EXPECT_EQ(m.virtualClockStart, "1996-02-29 23:59:58");
    EXPECT_EQ(m.screenWidth, 800);
    EXPECT_EQ(m.screenHeight, 600);
    EXPECT_EQ(m.screenColors, 256);
    EXPECT_EQ(m.globalMemoryKB, 4096u);
    ASSERT_EQ(m.drives.size(), 7u);
    // A relative host path is taken from the directory of the ini file; the absolute /srv/cd of
    // drive D stays as written.
    EXPECT_EQ(m.drive('A')->hostPath, dir.path() / "a.img");
    // Drive A names neither "fixed" nor "removable" and still comes out removable, while R and E
    // state their choice.
    EXPECT_TRUE(m.drive('A')->removable);
    EXPECT_EQ(m.drive('A')->biosDiskType, 4);
    EXPECT_EQ(m.drive('C')->label, "MAIN DISK");
    EXPECT_EQ(m.drive('D')->kind, orva::kernel::DriveKind::CdRom);
    EXPECT_EQ(m.drive('D')->hostPath, "/srv/cd");
    EXPECT_EQ(m.drive('N')->kind, orva::kernel::DriveKind::Network);
    EXPECT_EQ(m.drive('S')->substitutedFor, "C:\\WINDOWS");
    EXPECT_TRUE(m.drive('R')->removable);
    EXPECT_EQ(m.drive('E')->partitionOffset, 32256u);
    EXPECT_FALSE(m.drive('E')->removable);
    // A letter that is not listed gives null, so callers have to check before using the result.
    EXPECT_EQ(m.drive('B'), nullptr);
}

TEST(MachineIni, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    // Several values are only just wrong: 3.100 has one digit too many, February 30 has the right
    // format but is no real day, and TWELVE_CHARS is one character over the limit of 11.
    const Case cases[] = {
        {"[system]\nwindows = three\n", 2, "version"},
        {"[system]\nwindows = 3.100\n", 2, "version"},
        {"[system]\ncpu = 586\n", 2, "286, 386 or 486"},
        {"[system]\ncoprocessor = maybe\n", 2, "yes or no"},
        {"[system]\nmode = real\n", 2, "enhanced or standard"},
        {"[system]\ntz = 8\n", 2, "tz"},
        {"[system]\ncolour = blue\n", 2, "unknown setting"},
        {"\n\n[sound]\n", 3, "unknown section"},
        {"[system\n", 1, "']'"},
        {"windows = 3.10\n", 1, "outside a section"},
        {"[system]\njust words\n", 2, "key = value"},
        {"[clock]\nmode = fast\n", 2, "virtual or real"},
        {"[clock]\nstart = 1994-02-30 09:00:00\n", 2, "YYYY-MM-DD"},
        {"[screen]\nwidth = 10\n", 2, "320 to 4096"},
        {"[screen]\ncolors = 15\n", 2, "2, 16 or 256"},
        {"[memory]\nglobalkb = 12x\n", 2, "number"},
        {"[drives]\nCC = directory, x\n", 2, "one letter"},
        {"[drives]\nC = directory\n", 2, "kind and a host path"},
        {"[drives]\nC = floppy, x\n", 2, "unknown drive kind"},
        {"[drives]\nC = directory, x\nc = directory, y\n", 3, "listed twice"},
        {"[drives]\nC = directory, x, label=TWELVE_CHARS\n", 2, "11 characters"},
        {"[drives]\nA = image, a.img, bios=7\n", 2, "diskette type"},
        {"[drives]\nS = substituted, x\n", 2, "for=DOS path"},
        {"[drives]\nS = substituted, x, for=WINDOWS\n", 2, "full DOS path"},
        {"[drives]\nC = directory, x, shiny\n", 2, "unknown drive option"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const auto file = writeIni(dir, c.text);
        MachineConfig m;
        std::string error;
        EXPECT_FALSE(parseMachineIni(file, m, error)) << c.text;
        const std::string where = file.string() + ":" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the path and line.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(MachineIni, MissingFileIsAnError) {
    TempDirectory dir;
    MachineConfig m;
    std::string error;
    EXPECT_FALSE(parseMachineIni(dir.path() / "none.ini", m, error));
    EXPECT_NE(error.find("none.ini"), std::string::npos);
}

TEST(SessionOpen, ABadMachineIniFailsTheOpenWithItsLine) {
    TempDirectory dir;
    std::filesystem::create_directories(dir.path() / "p");
    std::ofstream(dir.path() / "p/machine.ini") << "[system]\nwindows = 3.10\ncpu = 8086\n";
    orva::kernel::SessionOptions options;
    options.prefix = dir.path() / "p";
    std::string error;
    EXPECT_FALSE(orva::kernel::Session::open(options, error));
    EXPECT_NE(error.find("machine.ini:3: "), std::string::npos) << error;
    // A failed open must not leave a half-made session as the current one, or later opens would be
    // refused.
    EXPECT_EQ(orva::kernel::Session::current(), nullptr);
}

TEST_F(SessionFactsTest, VersionAndFlagsFollowTheMachine) {
    // From the low byte up: 3, then 0x0A for minor 10, then 0x00 and 0x05 for DOS, whose major
    // number is in the top byte.
    EXPECT_EQ(GetVersion(), 0x05000A03u);  // Windows 3.10, DOS 5.00
    EXPECT_EQ(GetWinFlags(), static_cast<DWORD>(WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87));
    setMachineValue("system", "Windows", "3.0");
    setMachineValue("system", "DOS", "6.22");
    EXPECT_EQ(LOWORD(GetVersion()), 0x0003);
    // The DOS bytes are the other way round from MachineConfig::dosVersion: 6.22 is 0x1606 there
    // and 0x0616 here.
    EXPECT_EQ(HIWORD(GetVersion()), 0x0616);
    setMachineValue("system", "Mode", "standard");
    setMachineValue("system", "CPU", "286");
    setMachineValue("system", "Coprocessor", "no");
    // The coprocessor flag is separate from the CPU flag and disappears only because the setting
    // above says no.
    EXPECT_EQ(GetWinFlags(), static_cast<DWORD>(WF_PMODE | WF_STANDARD | WF_CPU286));
}

TEST_F(SessionFactsTest, VirtualClockStartsAtTheLocalTimeOfTheMachine) {
    // 1994-06-15 09:00:00 Pacific daylight time is 16:00 UTC.
    EXPECT_EQ(session().clock().utcMs(), 771696000000LL);
    EXPECT_TRUE(session().clock().isVirtual());
    EXPECT_EQ(GetTickCount(), 0u);
    advanceClock(1500);
    EXPECT_EQ(GetTickCount(), 1500u);
    EXPECT_EQ(GetCurrentTime(), 1500u);
    EXPECT_EQ(session().clock().utcMs(), 771696001500LL);
    // Setting the date moves the wall clock, not the tick count.
    session().clock().setUtcMs(0);
    EXPECT_EQ(GetTickCount(), 1500u);
    EXPECT_EQ(session().clock().utcMs(), 0);
    // The tick count is 32-bit and wraps.
    session().clock().setTicksMs(0xFFFFFF00u);
    // 0xFFFFFF00 + 0x200 is 0x100000100; cut to 32 bits, 0x100 remains.
    advanceClock(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);
    advanceClock(-5);  // time never runs backwards by advancing
    EXPECT_EQ(GetTickCount(), 0x100u);
}

TEST_F(SessionFactsTest, StandardTimeAndOtherZones) {
    struct Case {
        const char* tz;
        const char* start;
        // Seconds, multiplied by 1000 for the comparison; 64 bits are needed because the
        // milliseconds do not fit in 32.
        int64_t utcSeconds;
    };
    // Across the April change the local time jumps from 01:59:59 to 03:00:00, but UTC moves by one
    // second, from 765367199 to 765367200. In CET-1CEST the minus sign means east of Greenwich, so
    // 09:00 in June is 07:00 UTC.
    const Case cases[] = {
        {"PST8PDT", "1994-01-15 09:00:00", 758653200},  // standard time: +8 h
        {"PST8PDT", "1994-04-03 01:59:59", 765367199},  // just before the change (first Sunday of April)
        {"PST8PDT", "1994-04-03 03:00:00", 765367200},  // just after it
        {"PST8PDT", "1994-10-30 00:59:59", 783503999},  // last Sunday of October, still daylight
        {"EST5EDT", "1994-06-15 09:00:00", 771685200},   {"GMT0", "1994-06-15 09:00:00", 771670800},
        {"CET-1CEST", "1994-06-15 09:00:00", 771663600},
    };
    for (const Case& c : cases) {
        setMachineValue("system", "TZ", c.tz);
        setMachineValue("clock", "Start", c.start);
        EXPECT_EQ(session().clock().utcMs(), c.utcSeconds * 1000) << c.tz << " " << c.start;
    }
}

TEST(SessionClock, RealClockFollowsTheHostAndKeepsASetDate) {
    // Built directly, without a session; false selects the host's clock.
    orva::kernel::SessionClock clock(false, 0);
    EXPECT_FALSE(clock.isVirtual());
    const int64_t before = clock.utcMs();
    EXPECT_GT(before, 1'000'000'000'000LL);  // after 2001 in host time
    clock.advance(1'000'000);                // ignored
    // Had the advance counted, the difference would be at least 1,000,000 ms.
    EXPECT_LT(clock.utcMs() - before, 1'000'000);
    clock.setUtcMs(771696000000LL);
    EXPECT_GE(clock.utcMs(), 771696000000LL);
    // The clock runs on from the date that was set, so the test allows a minute instead of
    // expecting an exact value.
    EXPECT_LT(clock.utcMs(), 771696000000LL + 60'000);
}

}  // namespace
