/*
 * These tests run DosFiles against real host directories and check both the DosError of each call
 * and what it leaves on the host. The fixture fills the directories, describes them as drives C:,
 * D: and S: in a MachineConfig and configures a DosFiles with it; two tests configure one of their
 * own for other kinds of drive. Most calls take a task handle first, because current drive,
 * directories and open files are kept per task. googletest builds a new fixture for each test, so
 * no state passes between them, but within a test the steps build on one another.
 */
#include <gtest/gtest.h>

#include "../../../platform/dos/dos_files.h"
#include "host_fixture.h"

namespace {

using namespace orva::dos;
using orva::dos::testing::ScratchDirectory;

// Plain handle values that serve as keys; no task is started for them.
const HTASK kTask1(1), kTask2(2);

class DosFilesTest : public ::testing::Test {
  protected:
    DosFilesTest() {
        // The tests rely on these exact names and contents. A further file in the root of C: would
        // also appear in the listings that the search test compares in full.
        c.write("WINDOWS/WIN.INI", "[windows]\n");
        c.write("SUB/DEEP/FILE.TXT", "deep");
        c.write("README.TXT", "readme");
        d.write("D.TXT", "d");
        outside.write("escape.txt", "outside");
        orva::kernel::MachineConfig machine;
        machine.timeZone = "GMT0";
        orva::kernel::DriveConfig config;
        config.letter = 'C';
        config.hostPath = c.path();
        config.label = "ORVA";
        machine.drives.push_back(config);
        // The same config object is pushed each time, so a field keeps its value until it is set
        // again. That is why S: has to change the kind and clear the host path left by D:.
        config.letter = 'D';
        config.hostPath = d.path();
        config.label = "";
        machine.drives.push_back(config);
        config.letter = 'S';
        config.kind = orva::kernel::DriveKind::Substituted;
        config.hostPath.clear();
        config.substitutedFor = "c:\\sub";
        machine.drives.push_back(config);
        dos.configure(machine, {});
    }
    HFILE open(HTASK task, const char* path, BYTE mode, DosError expected = DOSERR_NONE) {
        // Starting from HFILE_ERROR gives the caller an invalid handle when a refused open leaves
        // h alone.
        HFILE h = HFILE_ERROR;
        EXPECT_EQ(dos.open(task, path, mode, h), expected) << path << " mode " << int(mode);
        return h;
    }
    // Runs a search to its end and returns the names in the order found. `first` receives the
    // error of findFirst alone, since an empty result can have several causes.
    std::vector<std::string> find(HTASK task, const char* spec, BYTE attributes, DosError* first = nullptr) {
        std::vector<std::string> names;
        FindState state;
        DirEntry entry;
        DosError e = dos.findFirst(task, spec, attributes, state, entry);
        if (first) *first = e;
        while (e == DOSERR_NONE) {
            names.push_back(entry.name);
            e = dos.findNext(state, entry);
        }
        // Only a search that found something must end in DOSERR_NO_MORE_FILES; one that fails at
        // once reports through `first`.
        if (!names.empty()) {
            EXPECT_EQ(e, DOSERR_NO_MORE_FILES) << spec;
        }
        return names;
    }

    // Members are built in this order and destroyed in reverse, so `dos` is gone before the
    // directories it uses are removed. All three directories lie side by side in the host's
    // temporary directory.
    ScratchDirectory outside;  // the host directory that holds the drives' directories
    ScratchDirectory c, d;
    DosFiles dos;
};

TEST_F(DosFilesTest, PathsResolveAgainstTheTasksCurrentDriveAndDirectory) {
    ASSERT_EQ(dos.changeDirectory(kTask1, "c:\\sub\\deep"), DOSERR_NONE);
    // Changing the directory of D: does not make D: current, so the bare names below still resolve
    // on C:.
    ASSERT_EQ(dos.changeDirectory(kTask1, "D:\\"), DOSERR_NONE);
    struct Case {
        const char* in;
        DosError error;
        const char* full;
    } cases[] = {
        {"file.txt", DOSERR_NONE, "C:\\SUB\\DEEP\\FILE.TXT"},
        {"..\\x", DOSERR_NONE, "C:\\SUB\\X"},
        {"..\\..\\..\\..\\x", DOSERR_NONE, "C:\\X"},  // ".." at the root stays there
        {"\\windows\\.\\win.ini", DOSERR_NONE, "C:\\WINDOWS\\WIN.INI"},
        {"c:/windows/win.ini", DOSERR_NONE, "C:\\WINDOWS\\WIN.INI"},
        {"d:file", DOSERR_NONE, "D:\\FILE"},
        {"D:..\\..", DOSERR_NONE, "D:\\"},
        {"c:", DOSERR_NONE, "C:\\SUB\\DEEP"},
        {"verylongname.text", DOSERR_NONE, "C:\\SUB\\DEEP\\VERYLONG.TEX"},
        {"z:\\x", DOSERR_PATH_NOT_FOUND, ""},
        {"1:\\x", DOSERR_PATH_NOT_FOUND, ""},
        {"", DOSERR_PATH_NOT_FOUND, ""},
        {"a b\\x", DOSERR_PATH_NOT_FOUND, ""},
        {"x\\a|b", DOSERR_FILE_NOT_FOUND, ""},
        // A directory of 64 characters with its backslash is the longest DOS keeps.
        {"\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG\\A\\X", DOSERR_NONE,
         "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG\\A\\X"},
        {"\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\A\\X",
         DOSERR_PATH_NOT_FOUND, ""},
    };
    // Most of these paths do not exist: fullPath works on the text alone. It upper-cases, turns
    // "/" into "\" and cuts names to 8.3, so verylongname.text becomes VERYLONG.TEX. A bad
    // character gives "path not found" in a directory part but "file not found" in the last part.
    // For the length limit, six parts of 9, one of 8 and one of 2 make 64 characters; a seventh
    // full part makes 65 and fails.
    for (const Case& k : cases) {
        std::string full;
        EXPECT_EQ(dos.fullPath(kTask1, k.in, full), k.error) << k.in;
        if (k.error == DOSERR_NONE) {
            EXPECT_EQ(full, k.full) << k.in;
        }
    }
    // The other task has its own directories.
    std::string full;
    // The first task's change to \SUB\DEEP must not show here.
    ASSERT_EQ(dos.fullPath(kTask2, "file.txt", full), DOSERR_NONE);
    EXPECT_EQ(full, "C:\\FILE.TXT");
    DosPath device;
    // The device name wins over both the directory before it and the extension after it, and
    // resolving it still counts as success.
    ASSERT_EQ(dos.resolve(kTask1, "c:\\windows\\aux.txt", false, device), DOSERR_NONE);
    EXPECT_EQ(device.device, "AUX");
}

TEST_F(DosFilesTest, DotDotCannotLeaveTheDrive) {
    // The host file next to the drive's directory is out of reach however many ".." come first.
    const std::string escape = "..\\" + outside.path().filename().string() + "\\escape.txt";
    // `escape` spells the real name of the neighbouring directory, so a path that climbed out of
    // the drive would be aimed at a file that exists. Which error comes back does not matter here.
    for (std::string path : {std::string("\\..\\escape.txt"), std::string("..\\..\\escape.txt"), escape,
                             std::string("c:\\sub\\..\\..\\..\\escape.txt")}) {
        HFILE h = HFILE_ERROR;
        EXPECT_NE(dos.open(kTask1, path, 0, h), DOSERR_NONE) << path;
    }
    HFILE h = HFILE_ERROR;
    // Surplus ".." parts are dropped rather than refused, so the file has to land in the root of
    // C:. Both possible host places are checked.
    ASSERT_EQ(dos.create(kTask1, "\\..\\..\\made.txt", 0, false, h), DOSERR_NONE);
    ASSERT_EQ(dos.close(kTask1, h), DOSERR_NONE);
    EXPECT_TRUE(std::filesystem::exists(c / "MADE.TXT"));
    EXPECT_FALSE(std::filesystem::exists(c.path().parent_path() / "MADE.TXT"));
    EXPECT_EQ(outside.read("escape.txt"), "outside");
}

TEST_F(DosFilesTest, CurrentDriveAndDirectoryPerTask) {
    EXPECT_EQ(dos.currentDrive(kTask1), 'C');
    // No drive Q is configured, and the refused change must leave the current drive as it was.
    EXPECT_FALSE(dos.setCurrentDrive(kTask1, 'Q'));
    EXPECT_EQ(dos.currentDrive(kTask1), 'C');
    EXPECT_TRUE(dos.setCurrentDrive(kTask1, 'd'));
    EXPECT_EQ(dos.currentDrive(kTask1), 'D');
    EXPECT_EQ(dos.currentDrive(kTask2), 'C');
    EXPECT_EQ(dos.changeDirectory(kTask2, "sub\\deep"), DOSERR_NONE);
    EXPECT_EQ(dos.changeDirectory(kTask2, "nothing"), DOSERR_PATH_NOT_FOUND);
    // The path exists but names a file, which counts as a missing directory.
    EXPECT_EQ(dos.changeDirectory(kTask2, "\\readme.txt"), DOSERR_PATH_NOT_FOUND);
    std::string cwd;
    // Drive 0 means the current one, 1 is A: and 3 is C:. The result has no drive letter or
    // leading backslash, so a root gives an empty string.
    ASSERT_EQ(dos.currentDirectory(kTask2, 0, cwd), DOSERR_NONE);
    EXPECT_EQ(cwd, "SUB\\DEEP");
    ASSERT_EQ(dos.currentDirectory(kTask1, 3, cwd), DOSERR_NONE);  // C: of the first task
    EXPECT_EQ(cwd, "");
    // 26 is Z:, which is not configured, and 27 lies past the alphabet; both give the same error.
    EXPECT_EQ(dos.currentDirectory(kTask1, 26, cwd), DOSERR_INVALID_DRIVE);
    EXPECT_EQ(dos.currentDirectory(kTask1, 27, cwd), DOSERR_INVALID_DRIVE);
    // The directory a task stands in cannot be removed.
    ASSERT_EQ(dos.makeDirectory(kTask2, "\\EMPTY"), DOSERR_NONE);
    // The first task then tries the removal, which shows that the check covers the directories of
    // other tasks too. Once the second task steps back to the root, the same call succeeds.
    ASSERT_EQ(dos.changeDirectory(kTask2, "\\EMPTY"), DOSERR_NONE);
    EXPECT_EQ(dos.removeDirectory(kTask1, "C:\\EMPTY"), DOSERR_CURRENT_DIRECTORY);
    ASSERT_EQ(dos.changeDirectory(kTask2, ".."), DOSERR_NONE);
    EXPECT_EQ(dos.removeDirectory(kTask1, "C:\\EMPTY"), DOSERR_NONE);
    EXPECT_EQ(dos.makeDirectory(kTask1, "C:\\SUB"), DOSERR_ACCESS_DENIED);
    // A child task starts where its parent stands.
    const HTASK child(3);
    // The first task was moved to D: above, so the child must not start on the default C:.
    dos.inheritTaskState(kTask1, child);
    EXPECT_EQ(dos.currentDrive(child), 'D');
}

TEST_F(DosFilesTest, HandlesBelongToTheirTaskAndHaveALimit) {
    // File handles begin after those of the standard devices, so the first open gets exactly
    // kFirstFileHandle.
    const HFILE h = open(kTask1, "README.TXT", 0);
    ASSERT_EQ(h, kFirstFileHandle);
    char buffer[16];
    DWORD done = 0;
    // A handle number means nothing to another task. The refused calls must not disturb the owner,
    // whose read below still gets the file from its start.
    EXPECT_EQ(dos.read(kTask2, h, buffer, sizeof buffer, done), DOSERR_INVALID_HANDLE);
    EXPECT_EQ(dos.close(kTask2, h), DOSERR_INVALID_HANDLE);
    ASSERT_EQ(dos.read(kTask1, h, buffer, sizeof buffer, done), DOSERR_NONE);
    // The read is shorter than the buffer and adds no terminator, so the string is built from the
    // count.
    EXPECT_EQ(std::string(buffer, done), "readme");
    EXPECT_EQ(dos.write(kTask1, h, "x", 1, done), DOSERR_ACCESS_DENIED);  // opened for reading
    // Twenty handles of which five are the standard devices: fifteen files.
    std::vector<HFILE> handles{h};
    // Counting starts at 1 because h already takes one of the fifteen places.
    for (int i = 1; i < kDefaultHandleCount - kFirstFileHandle; ++i)
        handles.push_back(open(kTask1, "README.TXT", 0));
    open(kTask1, "README.TXT", 0, DOSERR_TOO_MANY_OPEN_FILES);
    open(kTask2, "README.TXT", 0);  // the other task has handles of its own
    // The call returns the count now in force: 5 leaves the twenty, 30 is granted, and 1000 is cut
    // to the maximum.
    EXPECT_EQ(dos.setHandleCount(kTask1, 5), kDefaultHandleCount);
    EXPECT_EQ(dos.setHandleCount(kTask1, 30), 30);
    EXPECT_EQ(dos.setHandleCount(kTask1, 1000), kMaxHandleCount);
    // Handles 5 to 19 are all taken, so the next open gets the first place of the enlarged table,
    // 20.
    EXPECT_EQ(open(kTask1, "README.TXT", 0), kDefaultHandleCount);
    ASSERT_EQ(dos.close(kTask1, handles[3]), DOSERR_NONE);
    EXPECT_EQ(dos.close(kTask1, handles[3]), DOSERR_INVALID_HANDLE);
    EXPECT_EQ(open(kTask1, "README.TXT", 0), handles[3]);  // the lowest free handle again
    // 0 is a standard device's number and -1 lies below the range; neither can be closed as a
    // file.
    EXPECT_EQ(dos.close(kTask1, 0), DOSERR_INVALID_HANDLE);
    EXPECT_EQ(dos.close(kTask1, -1), DOSERR_INVALID_HANDLE);
}

TEST_F(DosFilesTest, ShareModesBetweenTasks) {
    // Mode bytes: access in the low bits, sharing in bits 4-6.
    struct Case {
        // `first` is opened by the first task, `second` by the same or the other one. Order
        // matters, because the new mode is held against the old and the old against the new. In
        // 0x20 then 0x41, the first open denies writing and the second asks for it. In 0x41 then
        // 0x20, the second denies writing while a writer is already open.
        BYTE first;
        BYTE second;
        bool sameTask;
        bool allowed;
    } cases[] = {
        {0x40, 0x42, false, true},                              // deny none, then read-write deny none
        {0x20, 0x40, false, true},                              // deny write, then read
        {0x20, 0x41, false, false},                             // deny write, then write
        {0x10, 0x40, false, false},                             // exclusive, then anything
        {0x10, 0x40, true, false},  {0x30, 0x41, false, true},  // deny read, then write
        {0x30, 0x40, false, false},                             // deny read, then read
        {0x40, 0x20, false, true},                              // read deny none, then deny write
        {0x41, 0x20, false, false},                             // a writer is open: deny write cannot be had
        {0x00, 0x00, true, true},                               // compatibility opens of one task
        {0x02, 0x02, true, true},   {0x00, 0x00, false, true},  // two readers in compatibility mode
        {0x02, 0x00, false, false},  // a compatibility writer keeps other tasks out
        {0x00, 0x01, false, false},
    };
    for (const Case& k : cases) {
        const HFILE first = open(kTask1, "README.TXT", k.first);
        HFILE second = HFILE_ERROR;
        const DosError e = dos.open(k.sameTask ? kTask1 : kTask2, "readme.txt", k.second, second);
        EXPECT_EQ(e, k.allowed ? DOSERR_NONE : DOSERR_SHARING_VIOLATION)
            << std::hex << int(k.first) << " then " << int(k.second);
        // Both handles are closed before the next row, since a file left open would decide that
        // row's result.
        if (e == DOSERR_NONE) dos.close(k.sameTask ? kTask1 : kTask2, second);
        dos.close(kTask1, first);
    }
    HFILE h = HFILE_ERROR;
    // Access value 3 and sharing value 5 are not defined, so the mode itself is refused before any
    // sharing question arises.
    EXPECT_EQ(dos.open(kTask1, "README.TXT", 0x03, h), DOSERR_INVALID_ACCESS);
    EXPECT_EQ(dos.open(kTask1, "README.TXT", 0x50, h), DOSERR_INVALID_ACCESS);
}

TEST_F(DosFilesTest, OpenFilesAreNotDeletedAndTaskExitClosesThem) {
    const HFILE h = open(kTask1, "README.TXT", 0x12);  // read-write, exclusive
    // The same exclusive open shows as "access denied" to a delete or rename but as a sharing
    // violation to another open.
    EXPECT_EQ(dos.remove(kTask2, "README.TXT"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(dos.rename(kTask2, "README.TXT", "X.TXT"), DOSERR_ACCESS_DENIED);
    open(kTask2, "README.TXT", 0x40, DOSERR_SHARING_VIOLATION);
    DWORD done = 0;
    // Writing starts at the beginning and does not cut the file, so four bytes turn "readme" into
    // "READme".
    ASSERT_EQ(dos.write(kTask1, h, "READ", 4, done), DOSERR_NONE);
    // The handle is never closed by hand. Task exit must release it, or the rename below would
    // still be refused.
    dos.taskExited(kTask1);
    EXPECT_EQ(c.read("README.TXT"), "READme");
    EXPECT_EQ(dos.rename(kTask2, "README.TXT", "X.TXT"), DOSERR_NONE);
    // A rename does not copy between drives. X.TXT stays on C:, where the next line deletes it.
    EXPECT_EQ(dos.rename(kTask2, "X.TXT", "D:\\X.TXT"), DOSERR_NOT_SAME_DEVICE);
    EXPECT_EQ(dos.remove(kTask2, "X.TXT"), DOSERR_NONE);
    EXPECT_EQ(dos.remove(kTask2, "X.TXT"), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos.remove(kTask2, "NONE\\X.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(dos.remove(kTask2, "*.TXT"), DOSERR_FILE_NOT_FOUND);  // no wildcards in a delete
}

TEST_F(DosFilesTest, FindFirstAndNextMatchPatternsAndAttributes) {
    c.write("HIDDEN.TXT");
    c.write("SYSTEM.SYS");
    c.write("NOEXT");
    c.write("SUB/A.TXT");
    ASSERT_EQ(dos.setAttributes(kTask1, "HIDDEN.TXT", DOSATTR_HIDDEN), DOSERR_NONE);
    ASSERT_EQ(dos.setAttributes(kTask1, "SYSTEM.SYS", DOSATTR_SYSTEM | DOSATTR_READONLY), DOSERR_NONE);
    using V = std::vector<std::string>;
    // Without attribute bits, hidden files, system files and directories stay out. The vectors are
    // compared in order, so names must come sorted, whatever order the host lists them in.
    EXPECT_EQ(find(kTask1, "*.*", 0), (V{"NOEXT", "README.TXT"}));
    EXPECT_EQ(find(kTask1, "*.*", DOSATTR_HIDDEN), (V{"HIDDEN.TXT", "NOEXT", "README.TXT"}));
    EXPECT_EQ(find(kTask1, "*.*", DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_DIRECTORY),
              (V{"HIDDEN.TXT", "NOEXT", "README.TXT", "SUB", "SYSTEM.SYS", "WINDOWS"}));
    EXPECT_EQ(find(kTask1, "*.*", DOSATTR_READONLY | DOSATTR_ARCHIVE),
              (V{"NOEXT", "README.TXT"}));  // ignored bits
    // A bare "*" covers only names without an extension, so README.TXT does not match.
    EXPECT_EQ(find(kTask1, "*", 0), (V{"NOEXT"}));
    EXPECT_EQ(find(kTask1, "c:\\*.txt", DOSATTR_HIDDEN), (V{"HIDDEN.TXT", "README.TXT"}));
    // The volume bit alone returns just the label. Together with the other bits, as in 0x3F below,
    // the label comes first and the files follow.
    EXPECT_EQ(find(kTask1, "*.*", DOSATTR_VOLUME), (V{"ORVA"}));
    EXPECT_EQ(find(kTask1, "*.*", 0x3F),
              (V{"ORVA", "HIDDEN.TXT", "NOEXT", "README.TXT", "SUB", "SYSTEM.SYS", "WINDOWS"}));
    // "." and ".." appear in a subdirectory but not in the root of C:, as the listings above show.
    EXPECT_EQ(find(kTask1, "\\sub\\*.*", DOSATTR_DIRECTORY), (V{".", "..", "A.TXT", "DEEP"}));
    EXPECT_EQ(find(kTask1, "sub", DOSATTR_DIRECTORY), (V{"SUB"}));
    DosError first = DOSERR_NONE;
    // With no match, a wildcard search reports "no more files", while a plain name reports "file
    // not found".
    EXPECT_TRUE(find(kTask1, "*.XYZ", 0, &first).empty());
    EXPECT_EQ(first, DOSERR_NO_MORE_FILES);
    EXPECT_TRUE(find(kTask1, "NONE.TXT", 0, &first).empty());
    EXPECT_EQ(first, DOSERR_FILE_NOT_FOUND);
    FindState state;
    DirEntry entry;
    EXPECT_EQ(dos.findFirst(kTask1, "\\nowhere\\*.*", 0, state, entry), DOSERR_PATH_NOT_FOUND);
    // A search outlives the directory's changes: it lists what was there when it began.
    ASSERT_EQ(dos.findFirst(kTask1, "*.TXT", 0, state, entry), DOSERR_NONE);
    // keepSearch stores the state under an id for later calls. README.TXT is the only match, as
    // HIDDEN.TXT is left out, and its entry must survive the deletion. Nothing else was kept, so
    // the next id finds nothing.
    const WORD id = dos.keepSearch(state);
    ASSERT_EQ(dos.remove(kTask1, "README.TXT"), DOSERR_NONE);
    ASSERT_NE(dos.search(id), nullptr);
    EXPECT_EQ(dos.search(id)->entries->size(), 1u);
    EXPECT_EQ(dos.search(WORD(id + 1)), nullptr);
}

TEST_F(DosFilesTest, LongVolumeLabelIsShownWithADot) {
    orva::kernel::MachineConfig machine;
    orva::kernel::DriveConfig config;
    config.letter = 'E';
    config.kind = orva::kernel::DriveKind::RamDisk;
    config.hostPath = d.path();
    // The label fills all 11 characters and is split as 8 + 3 like a file name. The shorter "ORVA"
    // on C: gets no dot.
    config.label = "MS-RAMDRIVE";
    machine.drives.push_back(config);
    DosFiles ram;
    ram.configure(machine, {});
    // The search pattern names no drive, so E: has to be current first.
    ASSERT_TRUE(ram.setCurrentDrive(kTask1, 'E'));
    FindState state;
    DirEntry entry;
    ASSERT_EQ(ram.findFirst(kTask1, "*.*", DOSATTR_VOLUME, state, entry), DOSERR_NONE);
    EXPECT_EQ(entry.name, "MS-RAMDR.IVE");
}

TEST_F(DosFilesTest, ADriveWithoutItsDiskIsNotReady) {
    orva::kernel::MachineConfig machine;
    orva::kernel::DriveConfig config;
    config.letter = 'A';
    config.removable = true;
    // This directory is never made, which stands for an empty drive. The last check proves that
    // the refused create did not make it either.
    config.hostPath = outside / "no-disk";
    machine.drives.push_back(config);
    DosFiles floppy;
    floppy.configure(machine, {});
    HFILE h = HFILE_ERROR;
    EXPECT_EQ(floppy.open(kTask1, "A:\\X.TXT", 0, h), DOSERR_NOT_READY);
    EXPECT_EQ(floppy.create(kTask1, "A:\\X.TXT", 0, false, h), DOSERR_NOT_READY);
    DiskFree free;
    // Drive 1 is A:, present but without a disk; drive 2 is B:, which is not configured. The two
    // errors must stay distinct.
    EXPECT_EQ(floppy.diskFree(kTask1, 1, free), DOSERR_NOT_READY);
    EXPECT_EQ(floppy.diskFree(kTask1, 2, free), DOSERR_INVALID_DRIVE);
    FindState state;
    DirEntry entry;
    EXPECT_EQ(floppy.findFirst(kTask1, "A:\\*.*", 0, state, entry), DOSERR_NOT_READY);
    EXPECT_EQ(floppy.changeDirectory(kTask1, "A:\\SUB"), DOSERR_NOT_READY);
    // The drive is still there: it can be made current, and its root named.
    EXPECT_TRUE(floppy.setCurrentDrive(kTask1, 'A'));
    std::string full;
    // Building a full path needs no disk, because it does not look at the host.
    EXPECT_EQ(floppy.fullPath(kTask1, "x.txt", full), DOSERR_NONE);
    EXPECT_EQ(full, "A:\\X.TXT");
    EXPECT_FALSE(std::filesystem::exists(outside / "no-disk"));
}

TEST_F(DosFilesTest, SubstitutedDriveShowsItsDirectory) {
    using V = std::vector<std::string>;
    EXPECT_EQ(find(kTask1, "S:\\*.*", DOSATTR_DIRECTORY), (V{".", "..", "DEEP"}));
    HFILE h = open(kTask1, "s:\\deep\\file.txt", 0);
    char buffer[8];
    DWORD done = 0;
    ASSERT_EQ(dos.read(kTask1, h, buffer, sizeof buffer, done), DOSERR_NONE);
    EXPECT_EQ(std::string(buffer, done), "deep");
    dos.close(kTask1, h);
    // Its ".." at the root stays on the substituted drive.
    EXPECT_EQ(dos.open(kTask1, "S:\\..\\README.TXT", 0, h), DOSERR_FILE_NOT_FOUND);
}

TEST_F(DosFilesTest, DeviceNamesNeverReachTheHost) {
    HFILE h = HFILE_ERROR;
    // With no device opener set, a device name fails as a missing file, with or without a
    // directory and extension. The host checks use upper case, as created files get upper-case
    // names.
    EXPECT_EQ(dos.create(kTask1, "aux", 0, false, h), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(dos.create(kTask1, "\\windows\\nul.txt", 0, false, h), DOSERR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(c / "AUX"));
    EXPECT_FALSE(std::filesystem::exists(c / "WINDOWS" / "NUL.TXT"));
    // With a device hook the name opens the device.
    std::string opened;
    // The opener receives the bare device name, and its error is what open returns. The lambda
    // holds `opened` by reference, so that variable must live as long as the opener may be called.
    dos.setDeviceOpener([&](const std::string& device, int, std::unique_ptr<DriveFile>&) {
        opened = device;
        return DOSERR_ACCESS_DENIED;
    });
    // There is no directory \x, yet the opener is still reached: the device name is found before
    // the path is looked up.
    EXPECT_EQ(dos.open(kTask1, "c:\\x\\Aux.c", 1, h), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(opened, "AUX");
}

TEST_F(DosFilesTest, WholeFilesAndStamps) {
    std::string data;
    ASSERT_EQ(dos.readWholeFile(kTask1, "C:\\WINDOWS\\WIN.INI", data), DOSERR_NONE);
    EXPECT_EQ(data, "[windows]\n");
    FileStamp before, after;
    ASSERT_EQ(dos.fileStamp(kTask1, "C:\\WINDOWS\\WIN.INI", before), DOSERR_NONE);
    // Both stamps may be taken within one second, so a comparison of whole seconds alone would not
    // be enough to tell them apart.
    ASSERT_EQ(dos.writeWholeFile(kTask1, "C:\\WINDOWS\\WIN.INI", "[windows]\nx=1\n"), DOSERR_NONE);
    ASSERT_EQ(dos.fileStamp(kTask1, "C:\\WINDOWS\\WIN.INI", after), DOSERR_NONE);
    EXPECT_NE(before, after);
    ASSERT_EQ(dos.readWholeFile(kTask1, "C:\\WINDOWS\\WIN.INI", data), DOSERR_NONE);
    EXPECT_EQ(data, "[windows]\nx=1\n");
    EXPECT_EQ(dos.readWholeFile(kTask1, "C:\\WINDOWS\\NONE.INI", data), DOSERR_FILE_NOT_FOUND);
    // A missing directory is reported, not created.
    EXPECT_EQ(dos.writeWholeFile(kTask1, "C:\\NOWHERE\\NEW.INI", "x"), DOSERR_PATH_NOT_FOUND);
    // A hidden file keeps its bit when it is rewritten; a read-only one is not rewritten.
    ASSERT_EQ(dos.setAttributes(kTask1, "C:\\WINDOWS\\WIN.INI", DOSATTR_HIDDEN), DOSERR_NONE);
    ASSERT_EQ(dos.writeWholeFile(kTask1, "C:\\WINDOWS\\WIN.INI", "y"), DOSERR_NONE);
    BYTE attributes = 0;
    ASSERT_EQ(dos.getAttributes(kTask1, "C:\\WINDOWS\\WIN.INI", attributes), DOSERR_NONE);
    // setAttributes was given the hidden bit alone; after the rewrite the archive bit is set
    // beside it.
    EXPECT_EQ(attributes, DOSATTR_HIDDEN | DOSATTR_ARCHIVE);
    ASSERT_EQ(dos.setAttributes(kTask1, "C:\\WINDOWS\\WIN.INI", DOSATTR_READONLY), DOSERR_NONE);
    // The refusal has to come before the file is cut, so the host still holds "y".
    EXPECT_EQ(dos.writeWholeFile(kTask1, "C:\\WINDOWS\\WIN.INI", "z"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(c.read("WINDOWS/WIN.INI"), "y");
}

}  // namespace
