/*
 * Exercises the Win16 file calls, such as OpenFile, _lopen, GetTempFileName and GetDriveType,
 * against a drive C that is really a host directory. The tests set the scene from the host side or
 * through the session's DosFiles, make the calls a Windows program would make, then check return
 * values, the OFSTRUCT and sometimes the host file itself. Steps within a test often build on each
 * other: files, the current directory, open handles and a filled OFSTRUCT carry over from one
 * check to the next.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "dos/dos_files.h"
#include "session_test.h"

namespace {

class Files : public orva::test::SessionTest {
  protected:
    orva::dos::DosFiles& dos() { return *orva::dos::sessionDosFiles(); }
    // Reads behind the emulated calls, so a test sees what truly reached the host. Binary mode
    // keeps the bytes unchanged, and a file that can't be opened gives an empty string.
    std::string hostRead(const std::string& relative) {
        std::ifstream in(driveC() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Files, OpenFileExistFollowsTheSearchOrder) {
    dos().environment["PATH"] = "C:\\TOOLS;C:\\UTIL";
    // WORK does not exist yet, so the change must fail; writing KEEP brings the directory into
    // being, and the same call then succeeds.
    ASSERT_EQ(dos().changeDirectory(HTASK(orva::kernel::currentTask()), "C:\\WORK"),
              orva::dos::DOSERR_PATH_NOT_FOUND);
    writeDriveFile("WORK\\KEEP", "");
    ASSERT_EQ(dos().changeDirectory(orva::kernel::currentTask(), "C:\\WORK"), orva::dos::DOSERR_NONE);
    // Each row puts the file in some places; the first in the search order is the one found.
    struct Case {
        std::vector<const char*> places;
        const char* found;
    } cases[] = {
        {{"UTIL"}, "C:\\UTIL\\FIND.ME"},
        {{"UTIL", "TOOLS"}, "C:\\TOOLS\\FIND.ME"},
        {{"TOOLS", "WINDOWS\\SYSTEM"}, "C:\\WINDOWS\\SYSTEM\\FIND.ME"},
        {{"WINDOWS\\SYSTEM", "WINDOWS"}, "C:\\WINDOWS\\FIND.ME"},
        {{"WINDOWS", "WORK", "UTIL"}, "C:\\WORK\\FIND.ME"},
    };
    for (const Case& c : cases) {
        // Clears all five places, so that a row finds only its own files. The last row's files
        // stay after the loop: WINDOWS, WORK and UTIL hold one and TOOLS does not, which the
        // checks below rely on.
        for (const char* place : {"WORK", "WINDOWS", "WINDOWS\\SYSTEM", "TOOLS", "UTIL"}) {
            std::string host = std::string(place) + "/find.me";
            // On a POSIX host a backslash is an ordinary character in a name, so WINDOWS\SYSTEM
            // would not be taken as two directories.
            for (char& ch : host)
                ch = ch == '\\' ? '/' : ch;
            std::filesystem::remove(driveC() / host);
        }
        for (const char* place : c.places)
            writeDriveFile(std::string(place) + "\\find.me", "x");
        OFSTRUCT of;
        // A fill that matches none of the expected values, so a field passes only if OpenFile
        // wrote it.
        std::memset(&of, 0xAA, sizeof of);
        const HFILE h = OpenFile("find.me", &of, OF_EXIST | OF_SHARE_DENY_NONE);
        EXPECT_NE(h, HFILE_ERROR) << c.found;
        EXPECT_STREQ(of.szPathName, c.found);
        EXPECT_EQ(of.nErrCode, 0);
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        EXPECT_EQ(of.fFixedDisk, 1);
        // OF_EXIST closed the file again: the handle is free.
        EXPECT_EQ(_lclose(h), HFILE_ERROR);
    }
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("absent.dll", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, orva::dos::DOSERR_FILE_NOT_FOUND);
    // A name with a path is taken as it stands.
    EXPECT_EQ(OpenFile("C:\\TOOLS\\FIND.ME", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile("\\WORK\\FIND.ME", &of, OF_EXIST), HFILE_ERROR);
    // ... unless OF_SEARCH asks to search for its name.
    EXPECT_NE(OpenFile("C:\\NOWHERE\\FIND.ME", &of, OF_EXIST | OF_SEARCH), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\WORK\\FIND.ME");
    // The file is in the current directory and would be found; the missing OFSTRUCT alone makes
    // the call fail.
    EXPECT_EQ(OpenFile("find.me", nullptr, OF_EXIST), HFILE_ERROR);
}

TEST_F(Files, OpenFileCreatesReopensVerifiesAndDeletes) {
    OFSTRUCT of;
    HFILE h = OpenFile("c:\\new.dat", &of, OF_CREATE | OF_WRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\NEW.DAT");
    EXPECT_EQ(_lwrite(h, "0123456789", 10), 10);
    // The last argument is the origin: 2 counts from the end, 0 from the start. Seeking 0 from the
    // end therefore gives the file's length, 10 here and 4 after the cut.
    EXPECT_EQ(_llseek(h, 0, 2), 10);
    EXPECT_EQ(_llseek(h, 4, 0), 4);
    EXPECT_EQ(_lwrite(h, "", 0), 0);  // cuts the file at the position
    EXPECT_EQ(_llseek(h, 0, 2), 4);
    char buffer[16] = {};
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), UINT(HFILE_ERROR));  // opened for writing only
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(hostRead("NEW.DAT"), "0123");

    // OF_REOPEN takes the name from the OFSTRUCT that the creating call filled, so no name is
    // passed and the struct must not be cleared in between.
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), 4);
    // At the end of the file a read gives 0, which is not an error.
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), 0);
    EXPECT_EQ(_lclose(h), 0);

    // OF_VERIFY notices a change of the file's date and time.
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ | OF_VERIFY);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    // Alters the stamp kept in the struct instead of touching the file; one flipped bit is enough
    // for the two to differ. The deletion below leaves out OF_VERIFY and so still works with the
    // altered stamp.
    of.reserved[0] ^= 1;
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READ | OF_VERIFY), HFILE_ERROR);

    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_DELETE), 1);
    EXPECT_FALSE(std::filesystem::exists(driveC() / "NEW.DAT"));
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, orva::dos::DOSERR_FILE_NOT_FOUND);
    // A missing directory is told apart from a missing file: the error is path not found, not file
    // not found as above.
    EXPECT_EQ(OpenFile("c:\\none\\new.dat", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, orva::dos::DOSERR_PATH_NOT_FOUND);
}

TEST_F(Files, OpenFileParseQualifiesWithoutLookingAndNeverLeavesTheDrive) {
    writeDriveFile("SUB\\KEEP", "");
    ASSERT_EQ(dos().changeDirectory(orva::kernel::currentTask(), "\\sub"), orva::dos::DOSERR_NONE);
    // Names are resolved from C:\SUB. One ".." reaches the root, so ..\x\y.z becomes C:\X\Y.Z, and
    // further ones stay there. Long names are cut to eight and three characters, forward slashes
    // count as separators and "." drops out.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"file.txt", "C:\\SUB\\FILE.TXT"},
        {"..\\x\\y.z", "C:\\X\\Y.Z"},
        {"..\\..\\..\\machine.ini", "C:\\MACHINE.INI"},
        {"verylongname.text", "C:\\SUB\\VERYLONG.TEX"},
        {"c:/a/./b", "C:\\A\\B"},
    };
    for (const Case& c : cases) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(c.in, &of, OF_PARSE), 0) << c.in;
        EXPECT_STREQ(of.szPathName, c.out);
    }
    // machine.ini lives in the prefix, beside drive_c: no number of ".." reaches it.
    ASSERT_TRUE(std::filesystem::exists(prefix() / "machine.ini"));
    OFSTRUCT of;
    // The name resolves to C:\MACHINE.INI, which is not on the drive. The open would succeed only
    // if the path escaped to the prefix, where the file was just seen to exist.
    EXPECT_EQ(OpenFile("..\\..\\..\\machine.ini", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\..\\machine.ini", READ), HFILE_ERROR);
    EXPECT_EQ(OpenFile("q:\\x", &of, OF_PARSE), HFILE_ERROR);
    // Cut to eight characters this name would fit, so its length has to be judged as given, before
    // any shortening.
    std::string tooLong(200, 'a');
    EXPECT_EQ(OpenFile(tooLong.c_str(), &of, OF_PARSE), HFILE_ERROR);
}

TEST_F(Files, LongHostNamesAreReachedByTheirAlias) {
    writeDriveFile("verylongname.text", "long");
    writeDriveFile("caf\xC3\xA9.txt", "accent");  // UTF-8 on the host
    OFSTRUCT of;
    // The alias is the first six letters, ~1 and three letters of the extension. The full name
    // would not do, since parsing cuts it to VERYLONG.TEX.
    HFILE h = OpenFile("C:\\VERYLO~1.TEX", &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    // Zeroed because _lread adds no terminator: after four bytes the fifth is still 0, and the
    // string compare can stop there.
    char buffer[16] = {};
    EXPECT_EQ(_lread(h, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "long");
    _lclose(h);
    // The caller's Windows character set becomes the OEM set: e-acute is E9h in one and 82h (90h upper) in
    // the other.
    ASSERT_NE(OpenFile("c:\\caf\xE9.txt", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "C:\\CAF\x90.TXT");
}

TEST_F(Files, ReadOnlyFilesCannotBeWrittenOrDeleted) {
    writeDriveFile("LOCKED.TXT", "keep");
    ASSERT_EQ(dos().setAttributes(orva::kernel::currentTask(), "C:\\LOCKED.TXT", orva::dos::DOSATTR_READONLY),
              orva::dos::DOSERR_NONE);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("C:\\LOCKED.TXT", &of, OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, orva::dos::DOSERR_ACCESS_DENIED);
    EXPECT_EQ(OpenFile("C:\\LOCKED.TXT", &of, OF_READWRITE), HFILE_ERROR);
    // Creating would empty an existing file, so the refusal has to come before anything is cut;
    // the hostRead check below proves the content survived.
    EXPECT_EQ(OpenFile("C:\\LOCKED.TXT", &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(OpenFile("C:\\LOCKED.TXT", &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, orva::dos::DOSERR_ACCESS_DENIED);
    EXPECT_EQ(_lcreat("C:\\LOCKED.TXT", 0), HFILE_ERROR);
    EXPECT_EQ(_lopen("C:\\LOCKED.TXT", WRITE), HFILE_ERROR);
    EXPECT_EQ(hostRead("LOCKED.TXT"), "keep");
    const HFILE h = OpenFile("C:\\LOCKED.TXT", &of, OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
    // _lcreat's attribute 1 makes a read-only file that the handle itself may still write.
    const HFILE made = _lcreat("C:\\MADE.TXT", 1);
    ASSERT_NE(made, HFILE_ERROR);
    EXPECT_EQ(_lwrite(made, "abc", 3), 3);
    _lclose(made);
    EXPECT_EQ(_lopen("C:\\MADE.TXT", READ_WRITE), HFILE_ERROR);
}

TEST_F(Files, HandlesArePerTaskWithALimitAndClosedAtExit) {
    writeDriveFile("SHARED.TXT", "shared");
    const HFILE mine = _lopen("C:\\SHARED.TXT", READ);
    ASSERT_NE(mine, HFILE_ERROR);
    // Starts at a value the test does not expect, so the check below also shows that the task ran.
    // The lambda writes to these locals by reference, and the checks count on the task having
    // finished when startTask returns.
    UINT otherRead = 0;
    HFILE otherHandle = HFILE_ERROR;
    startTask("other", [&] {
        char buffer[8];
        otherRead = _lread(mine, buffer, sizeof buffer);  // not its handle
        otherHandle = _lopen("C:\\SHARED.TXT", READ_WRITE | OF_SHARE_EXCLUSIVE);
        return 0;  // exits with the file still open
    });
    EXPECT_EQ(otherRead, UINT(HFILE_ERROR));
    EXPECT_EQ(otherHandle, HFILE_ERROR);  // this task has it open, deny nothing but compatibility
    // Has to be closed before the next task starts, or its exclusive open would be refused like
    // the one before.
    EXPECT_EQ(_lclose(mine), 0);
    startTask("holder", [&] {
        otherHandle = _lopen("C:\\SHARED.TXT", READ_WRITE | OF_SHARE_EXCLUSIVE);
        return 0;
    });
    EXPECT_NE(otherHandle, HFILE_ERROR);
    // The task is gone and its file with it: an exclusive open succeeds here.
    const HFILE exclusive = _lopen("C:\\SHARED.TXT", READ | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(exclusive, HFILE_ERROR);
    _lclose(exclusive);

    std::vector<HFILE> handles;
    // Opens until the limit refuses. The bound of 300 ends the test if no limit is kept, which
    // would otherwise loop forever.
    for (;;) {
        const HFILE h = _lopen("C:\\SHARED.TXT", READ);
        if (h == HFILE_ERROR) break;
        handles.push_back(h);
        ASSERT_LT(handles.size(), 300u);
    }
    EXPECT_EQ(handles.size(), 15u);  // twenty handles, five of them the standard devices
    // The fifteen handles are still open, so the next open can succeed only because the limit
    // rose. Asking for 10 afterwards leaves it at 40: the limit is not lowered.
    EXPECT_EQ(SetHandleCount(40), 40);
    EXPECT_NE(_lopen("C:\\SHARED.TXT", READ), HFILE_ERROR);
    EXPECT_EQ(SetHandleCount(10), 40);
}

TEST_F(Files, TemporaryFileNamesAreUniqueAndMade) {
    writeDriveFile("TEMP\\KEEP", "");
    char first[144] = {}, second[144] = {};
    const UINT a = GetTempFileName(0, "ORVA", 0, first);
    // The same arguments again: the file made by the first call exists by now, so another number
    // has to be picked.
    const UINT b = GetTempFileName(0, "ORVA", 0, second);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    char expected[32];
    // Only three letters of the prefix are used, followed by the number as four hex digits: 1Ah
    // would give ~ORV001A.TMP.
    std::snprintf(expected, sizeof expected, "C:\\TEMP\\~ORV%04X.TMP", a);
    EXPECT_STREQ(first, expected);
    EXPECT_NE(std::string(first), std::string(second));
    OFSTRUCT of;
    EXPECT_NE(OpenFile(first, &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile(second, &of, OF_EXIST), HFILE_ERROR);
    // A number given by the caller only makes the name.
    char given[144] = {};
    EXPECT_EQ(GetTempFileName(0, "TSK", 0x12AB, given), 0x12AB);
    EXPECT_STREQ(given, "C:\\TEMP\\~TSK12AB.TMP");
    EXPECT_EQ(OpenFile(given, &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(GetTempDrive(0), 'C');
    // Without a TEMP directory the root of the first hard disk takes the files.
    dos().environment["TEMP"] = "C:\\NOWHERE";
    EXPECT_EQ(GetTempFileName(0, "X", 7, given), 7);
    EXPECT_STREQ(given, "C:\\~X0007.TMP");
    // TF_FORCEDRIVE insists on the drive letter given, and with no drive Q the result is 0 instead
    // of a fall back to C.
    EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'Q', "X", 7, given), 0);
}

TEST_F(Files, WindowsAndSystemDirectoriesAndDriveTypes) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    std::memset(buffer, '#', sizeof buffer);
    // On success the result leaves out the terminator, 10 for C:\WINDOWS; on failure it is the
    // buffer size needed, 11. A size of exactly 10 is thus one short.
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11);  // too small: the size needed, nothing copied
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), 11);

    // The host directories that the drive entries below name, made before the session is reopened
    // with them.
    std::filesystem::create_directories(prefix() / "cd");
    std::filesystem::create_directories(prefix() / "net");
    std::filesystem::create_directories(prefix() / "floppy");
    std::filesystem::create_directories(prefix() / "ram");
    reopenSession([](const std::filesystem::path& p) {
        std::ofstream(p / "machine.ini", std::ios::app)
            << "D = cdrom, cd\nE = network, net\nF = ram, ram\nS = substituted, none, for=C:\\WINDOWS\n";
    });
    setMachineValue("drives", "A", "directory, floppy, removable");
    // Drives count from 0 for A, so 18 is S. A CD-ROM reports as remote, RAM and substituted
    // drives as fixed. Undefined letters such as B and Z give 0, and so do numbers outside the
    // alphabet.
    struct Case {
        int drive;
        UINT type;
    } cases[] = {{0, DRIVE_REMOVABLE},
                 {1, 0},
                 {2, DRIVE_FIXED},
                 {3, DRIVE_REMOTE},
                 {4, DRIVE_REMOTE},
                 {5, DRIVE_FIXED},
                 {18, DRIVE_FIXED},
                 {25, 0},
                 {26, 0},
                 {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetDriveType(c.drive), c.type) << c.drive;
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("A:\\X", &of, OF_PARSE), 0);
    EXPECT_EQ(of.fFixedDisk, 0);
    // S stands for C:\WINDOWS, so this finds the WIN.INI of that directory.
    EXPECT_NE(OpenFile("S:\\WIN.INI", &of, OF_EXIST), HFILE_ERROR);
}

}  // namespace
