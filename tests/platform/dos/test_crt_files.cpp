/*
 * Drives the C runtime's file and directory calls against a session's drives and checks the result
 * together with the error the call leaves behind. Files are put on drive C: from the host side
 * first, then reached through DOS paths. Failures return -1, a null pointer or a DOS code
 * depending on the call, and errno is read before another call can change it. Many steps build on
 * the current drive and directory left by the steps before them.
 */
#include <gtest/gtest.h>
#include <orvacrt.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dos/dos_files.h"
#include "session_test.h"

namespace {

class CrtFiles : public orva::test::SessionTest {};

TEST_F(CrtFiles, DirectoryCallsAndTheirErrno) {
    writeDriveFile("FILE.TXT", "x");
    // Each call's errno is read right after it.
    auto expect = [](int result, int error, const char* what) {
        // An expected error of 0 stands for success, where errno is not looked at. Any other value
        // means the call returned -1 and set exactly that errno.
        EXPECT_EQ(result, error == 0 ? 0 : -1) << what;
        if (error != 0) {
            EXPECT_EQ(*crt::_errno(), error) << what;
        }
    };
    expect(crt::_mkdir("C:\\NEW"), 0, "mkdir new");
    // Names compare without regard to case, so this is the directory just made.
    expect(crt::_mkdir("c:\\new"), EACCES, "mkdir again");
    expect(crt::_mkdir("C:\\FILE.TXT"), EACCES, "mkdir over file");
    expect(crt::_mkdir("C:\\NONE\\SUB"), ENOENT, "mkdir no parent");
    expect(crt::_chdir("c:\\new"), 0, "chdir");
    expect(crt::_chdir("c:\\none"), ENOENT, "chdir missing");
    expect(crt::_chdir("c:\\file.txt"), ENOENT, "chdir to file");
    // C:\NEW is still the current directory. The same call succeeds two lines further on, once
    // ".." has moved out of it.
    expect(crt::_rmdir("C:\\NEW"), EACCES, "rmdir current");
    expect(crt::_chdir(".."), 0, "chdir up");
    expect(crt::_rmdir("C:\\NEW"), 0, "rmdir");
    expect(crt::_rmdir("C:\\NEW"), ENOENT, "rmdir missing");
    expect(crt::rename("FILE.TXT", "MOVED.TXT"), 0, "rename");
    expect(crt::rename("FILE.TXT", "OTHER.TXT"), ENOENT, "rename missing");
    // A target drive that does not exist counts as a missing path. Between two drives that do
    // exist the error is EXDEV, as the next test shows.
    expect(crt::rename("MOVED.TXT", "D:\\MOVED.TXT"), ENOENT, "rename to a drive that is not there");
    expect(crt::_unlink("MOVED.TXT"), 0, "unlink");
    expect(crt::_unlink("MOVED.TXT"), ENOENT, "unlink missing");
    expect(crt::_unlink(nullptr), EINVAL, "unlink null");
    EXPECT_EQ(crt::_mkdir("C:\\A"), 0);
    EXPECT_EQ(crt::_mkdir("C:\\A"), -1);
    EXPECT_EQ(*crt::_errno(), EACCES);
    // __doserrno keeps the DOS code from which errno is the coarser translation.
    EXPECT_EQ(*crt::__doserrno(), orva::dos::DOSERR_ACCESS_DENIED);
    EXPECT_EQ(crt::_chdir("C:\\NONE"), -1);
    EXPECT_EQ(*crt::_errno(), ENOENT);
    EXPECT_EQ(*crt::__doserrno(), orva::dos::DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(crt::_unlink("C:\\A"), -1);  // a directory
    EXPECT_EQ(*crt::_errno(), EACCES);
    EXPECT_EQ(crt::_rmdir("C:\\"), -1);
    EXPECT_EQ(*crt::_errno(), EACCES);
    EXPECT_FALSE(std::filesystem::exists(driveC() / "NEW"));
}

TEST_F(CrtFiles, RenameAcrossDrivesIsRefused) {
    // The host directory is made first, so that it exists when the session comes up again with D:
    // mapped to it.
    std::filesystem::create_directories(prefix() / "d");
    reopenSession([](const std::filesystem::path& p) {
        std::ofstream(p / "machine.ini", std::ios::app) << "D = directory, d\n";
    });
    writeDriveFile("FILE.TXT", "x");
    EXPECT_EQ(crt::rename("C:\\FILE.TXT", "D:\\FILE.TXT"), -1);
    EXPECT_EQ(*crt::_errno(), EXDEV);
    // Drives count from 1 here, so 4 is D: and 5 is E:. Neither failed call below moves the
    // current drive away from D:.
    EXPECT_EQ(crt::_chdrive(4), 0);
    EXPECT_EQ(crt::_getdrive(), 4);
    EXPECT_EQ(crt::_chdrive(5), -1);  // no E:
    EXPECT_EQ(*crt::_errno(), EACCES);
    EXPECT_EQ(crt::_chdrive(0), -1);
    EXPECT_EQ(crt::_getdrive(), 4);
}

TEST_F(CrtFiles, AccessModes) {
    writeDriveFile("RW.TXT", "x");
    writeDriveFile("RO.TXT", "x");
    // The empty KEEP file is there only to bring its directory into being.
    writeDriveFile("DIR\\KEEP", "");
    ASSERT_EQ(orva::dos::sessionDosFiles()->setAttributes(orva::kernel::currentTask(), "C:\\RO.TXT",
                                                          orva::dos::DOSATTR_READONLY),
              orva::dos::DOSERR_NONE);
    // Mode 0 asks whether the path exists, 2 for write, 4 for read and 6 for both. A directory
    // passes the write test, and 1 is rejected as an invalid mode even though the file exists.
    struct Case {
        const char* path;
        int mode;
        int result;
        int error;
    } cases[] = {
        {"C:\\RW.TXT", 0, 0, 0},
        {"C:\\RW.TXT", 6, 0, 0},
        {"C:\\RO.TXT", 4, 0, 0},
        {"C:\\RO.TXT", 2, -1, EACCES},
        {"C:\\RO.TXT", 6, -1, EACCES},
        {"C:\\DIR", 6, 0, 0},
        {"C:\\", 0, 0, 0},
        {"C:\\NONE.TXT", 0, -1, ENOENT},
        {"C:\\NONE\\X", 0, -1, ENOENT},
        {"C:\\RW.TXT", 1, -1, EINVAL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crt::_access(c.path, c.mode), c.result) << c.path << " " << c.mode;
        if (c.result != 0) {
            EXPECT_EQ(*crt::_errno(), c.error) << c.path << " " << c.mode;
        }
    }
}

TEST_F(CrtFiles, CurrentDirectoriesAndFullPaths) {
    writeDriveFile("WORK\\SUB\\KEEP", "");
    // No drive letter: the path applies to the current drive, C:.
    ASSERT_EQ(crt::_chdir("\\work\\sub"), 0);
    char buffer[64];
    ASSERT_NE(crt::_getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\WORK\\SUB");
    ASSERT_NE(crt::_getdcwd(3, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "C:\\WORK\\SUB");
    EXPECT_EQ(crt::_getdcwd(4, buffer, sizeof buffer), nullptr);
    EXPECT_EQ(*crt::_errno(), EACCES);
    EXPECT_EQ(crt::_getcwd(buffer, 11), nullptr);  // "C:\WORK\SUB" and its NUL need 12
    EXPECT_EQ(*crt::_errno(), ERANGE);
    // With a null buffer the call allocates the result, and the caller releases it with free.
    char* made = crt::_getcwd(nullptr, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made, "C:\\WORK\\SUB");
    std::free(made);

    // Results are absolute and in upper case, and the path need not exist. From C:\WORK\SUB,
    // "..\..\..\y" has one ".." too many; it stops at the root and gives C:\Y. Wildcards pass
    // through unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"x.txt", "C:\\WORK\\SUB\\X.TXT"},
        {"..\\..\\..\\y", "C:\\Y"},
        {"c:\\a\\.\\b\\..\\c", "C:\\A\\C"},
        {"", "C:\\WORK\\SUB"},
        {"c:", "C:\\WORK\\SUB"},
        {"*.txt", "C:\\WORK\\SUB\\*.TXT"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(crt::_fullpath(buffer, c.in, sizeof buffer), nullptr) << c.in;
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    // C:\WORK\SUB\X.TXT takes 17 characters and a NUL, far more than 8.
    EXPECT_EQ(crt::_fullpath(buffer, "x.txt", 8), nullptr);
    EXPECT_EQ(*crt::_errno(), ERANGE);
    EXPECT_EQ(crt::_fullpath(buffer, "q:\\x", sizeof buffer), nullptr);
    made = crt::_fullpath(nullptr, "x", 0);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made, "C:\\WORK\\SUB\\X");
    std::free(made);
}

TEST_F(CrtFiles, FindFirstAndNext) {
    writeDriveFile("LIST\\A.TXT", "aa");
    writeDriveFile("LIST\\B.TXT", "b");
    writeDriveFile("LIST\\C.DOC", "");
    crt::_find_t found;
    std::set<std::string> names;
    // The search position lives in `found`, so _dos_findnext must be handed the same structure.
    ASSERT_EQ(crt::_dos_findfirst("C:\\LIST\\*.TXT", _A_NORMAL, &found), 0u);
    const DWORD size = found.size;  // a packed field: copied before it is compared
    EXPECT_EQ(size, 2u);
    // _dos_findfirst has already delivered one match, so the name is taken before asking for the
    // next. The set makes the order of the matches irrelevant.
    do {
        names.insert(found.name);
    } while (crt::_dos_findnext(&found) == 0);
    EXPECT_EQ(names, (std::set<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(crt::_dos_findnext(&found), unsigned(orva::dos::DOSERR_NO_MORE_FILES));
    // An existing directory without a match reports that there are no more files, while a missing
    // directory reports the path.
    EXPECT_EQ(crt::_dos_findfirst("C:\\LIST\\*.XYZ", _A_NORMAL, &found),
              unsigned(orva::dos::DOSERR_NO_MORE_FILES));
    EXPECT_EQ(*crt::_errno(), ENOENT);
    EXPECT_EQ(crt::_dos_findfirst("C:\\NONE\\*.*", _A_NORMAL, &found),
              unsigned(orva::dos::DOSERR_PATH_NOT_FOUND));
    // Asking for subdirectories also brings in the directory's own "." entry, which comes first.
    ASSERT_EQ(crt::_dos_findfirst("C:\\LIST\\*.*", _A_SUBDIR, &found), 0u);
    EXPECT_STREQ(found.name, ".");
    const char attributes = found.attrib;
    EXPECT_EQ(attributes, _A_SUBDIR);
}

}  // namespace
