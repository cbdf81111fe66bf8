// The path functions: pure ones on strings, and those that look at the session's drives.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvacrt.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "session_test.h"

namespace {

std::string trimmed(const char* path, BOOL dropName) {
    char buffer[64];
    std::strcpy(buffer, path);
    EXPECT_TRUE(ORVATRIMPATH(buffer, dropName));
    return buffer;
}

// The name starts after the last backslash, slash or colon, and the extension at the last dot
// within that name. So the dot in C:\DIR.X\FILE counts for nothing, and A:NAME.B.C gives .C rather
// than .B.C.
TEST(Paths, ExtensionAndFileNameParts) {
    struct Case {
        const char* path;
        const char* name;       // LOCATEFILENAME
        const char* extension;  // FINDEXTENSION, null for none
    };
    const Case cases[] = {
        {"C:\\DIR.X\\FILE.TXT", "FILE.TXT", ".TXT"},
        {"C:\\DIR.X\\FILE", "FILE", nullptr},
        {"A:NAME.B.C", "NAME.B.C", ".C"},
        {"dir/sub/", "", nullptr},
        {"README", "README", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(LOCATEFILENAME(c.path), c.name) << c.path;
        EXPECT_STREQ(ORVALOCATEFILENAME(c.path), c.name) << c.path;
        if (c.extension == nullptr) {
            EXPECT_EQ(FINDEXTENSION(c.path), nullptr) << c.path;
        } else {
            EXPECT_STREQ(FINDEXTENSION(c.path), c.extension) << c.path;
            // This compares addresses, not text: both functions must return the same position
            // inside the caller's string.
            EXPECT_EQ(ORVALOCATEEXTENSION(c.path), FINDEXTENSION(c.path));
        }
    }
    EXPECT_EQ(ORVALOCATEFILENAME(nullptr), nullptr);
    EXPECT_EQ(ORVALOCATEEXTENSION(nullptr), nullptr);
}

TEST(Paths, TrimKeepsRootsAndDropsOneTrailingSeparator) {
    const std::tuple<const char*, BOOL, const char*> cases[] = {
        {"C:\\", FALSE, "C:\\"},
        {"C:\\", TRUE, "C:\\"},
        {"\\", FALSE, "\\"},
        {"C:\\DIR\\", FALSE, "C:\\DIR"},
        {"C:\\DIR\\\\", FALSE, "C:\\DIR\\"},
        {"C:\\DIR\\F.TXT", TRUE, "C:\\DIR"},
        {"C:\\F.TXT", TRUE, "C:\\"},
        {"C:F.TXT", TRUE, "C:"},
        {"F.TXT", TRUE, ""},
        {"a/b/", FALSE, "a/b"},
    };
    for (const auto& [path, dropName, result] : cases) {
        EXPECT_EQ(trimmed(path, dropName), result) << path << " " << dropName;
    }
    EXPECT_FALSE(ORVATRIMPATH(nullptr, TRUE));
}

TEST(Paths, CopyAndAppendRespectTheSize) {
    char out[16];
    EXPECT_TRUE(ORVACOPYPATH(out, sizeof out, "C:\\WINDOWS\\WIN.INI"));
    EXPECT_STREQ(out, "C:\\WINDOWS");
    // A refusal one byte short and a success at exactly 11 pin the limit: the size includes the
    // terminating zero.
    EXPECT_FALSE(ORVACOPYPATH(out, 10, "C:\\WINDOWS\\WIN.INI")) << "10 characters and the zero need 11";
    EXPECT_TRUE(ORVACOPYPATH(out, 11, "C:\\WINDOWS\\WIN.INI"));

    // Only the last part of the name is used, so X:\OTHER\A.TXT adds just A.TXT. A backslash goes
    // between the two unless the path is empty or already ends in a backslash, a slash or a colon;
    // after C: it would change a drive-relative path into one from the root.
    struct Case {
        const char* path;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"C:\\DIR", "A.TXT", "C:\\DIR\\A.TXT"},
        {"C:\\", "X:\\OTHER\\A.TXT", "C:\\A.TXT"},
        {"C:", "A.TXT", "C:A.TXT"},
        {"", "DIR\\A.TXT", "A.TXT"},
        {"a/", "b", "a/b"},
    };
    for (const Case& c : cases) {
        char path[32];
        std::strcpy(path, c.path);
        EXPECT_TRUE(ORVAAPPENDFILENAME(path, sizeof path, c.name)) << c.path;
        EXPECT_STREQ(path, c.joined) << c.path;
    }
    // Name part 5 + path 6 + 1 = 12 must be below the size.
    char path[13] = "C:\\DIR";
    EXPECT_FALSE(ORVAAPPENDFILENAME(path, 12, "A.TXT"));
    // The path is both input and output, so a refused append must not leave a half-joined name. In
    // the sum above the 1 is the separator: the joined text has 12 characters, and size 13 holds
    // it with its zero.
    EXPECT_STREQ(path, "C:\\DIR");
    EXPECT_TRUE(ORVAAPPENDFILENAME(path, 13, "A.TXT"));
    EXPECT_STREQ(path, "C:\\DIR\\A.TXT");
}

TEST(Paths, MakePath) {
    struct Case {
        char drive;
        const char* directory;
        const char* name;
        const char* extension;
        const char* path;
    };
    const Case cases[] = {
        {'C', "\\WINDOWS", "WIN", "INI", "C:\\WINDOWS\\WIN.INI"},
        {'D', "C:\\DATA\\", "F", "TXT", "D:\\DATA\\F.TXT"},
        {'C', "", "F", "", "C:\\F"},
        {'C', nullptr, nullptr, "TXT", "C:\\"},
        {0, "DIR", "F", nullptr, "DIR\\F"},
        {0, "A:", "F", "X", "A:F.X"},
        {0, nullptr, "F", "X", "F.X"},
    };
    for (const Case& c : cases) {
        // ORVAMAKEPATH takes no size, so the output array has to offer the full ORVA_PATH_BUFFER
        // bytes.
        char out[ORVA_PATH_BUFFER];
        EXPECT_TRUE(ORVAMAKEPATH(out, c.drive, c.directory, c.name, c.extension)) << c.path;
        EXPECT_STREQ(out, c.path);
    }
    char out[ORVA_PATH_BUFFER] = "kept";
    // The name alone fills the buffer and leaves no room for the zero, so no choice of the other
    // parts could make this fit.
    const std::string longName(ORVA_PATH_BUFFER, 'N');
    EXPECT_FALSE(ORVAMAKEPATH(out, 'C', "DIR", longName.c_str(), "TXT"));
    EXPECT_STREQ(out, "kept");
}

// A name has at most 8 characters before the dot and 3 after it. Either side may be empty when the
// dot is there, as in .TXT and A., but an empty string is refused, and so are wildcards.
TEST(Paths, ValidFileNamesAndWildcards) {
    const std::pair<const char*, BOOL> names[] = {
        {"A.TXT", TRUE},    {"LONGNAME9.TXT", FALSE}, {"A.TEXT", FALSE}, {"ABCDEFGH.TXT", TRUE},
        {"ABCDEFGH", TRUE}, {"ABCDEFGHI", FALSE},     {"", FALSE},       {"A*.TXT", FALSE},
        {"A.T?T", FALSE},   {".TXT", TRUE},           {"A.", TRUE},
    };
    for (const auto& [name, valid] : names)
        EXPECT_EQ(ORVAISVALIDFILENAME(name), valid) << name;
    EXPECT_FALSE(ORVAISVALIDFILENAME(nullptr));
    EXPECT_TRUE(ISWILD("*.*"));
    EXPECT_TRUE(ISWILD("A?"));
    EXPECT_FALSE(ISWILD("A.TXT"));
    EXPECT_FALSE(ISWILD(nullptr));

    char line[] = "NOTEPAD.EXE\tREADME.TXT more";
    // The result ends at the tab, so the second name and the word after it are not part of it.
    EXPECT_STREQ(PARSEFILE(line), "NOTEPAD.EXE");
}

// Name and extension are built separately. A question mark takes the source character at its
// position, or nothing past the end, a letter replaces it, and a star takes the rest and ends that
// part. R?X*.* on REPORT.TXT gives R, E, X, then ORT, and the extension TXT. In X*Y.Z* the Y after
// the star is ignored. A pattern without a dot drops the extension.
TEST(Paths, WildcardMakesCopyAndRenameNames) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"REPORT.TXT", "*.BAK", "REPORT.BAK"},
        {"REPORT.TXT", "R?X*.*", "REXORT.TXT"},
        {"README", "*.OLD", "README.OLD"},
        {"A.B", "??X", "AX"},
        {"LONGFILENAME.TEXT", "*.*", "LONGFILE.TEX"},
        {"A.TXT", "*", "A"},
        {"ABC.TXT", "?.?", "A.T"},
        {"ABC", "X*Y.Z*", "XBC.Z"},
        {"ABC.DEF", "*.", "ABC"},
    };
    for (const auto& [source, pattern, result] : cases) {
        // 13 bytes hold 8 characters, the dot, 3 more and the zero. WILDCARD gets no size, so this
        // is enough only because it cuts longer parts, as LONGFILENAME.TEXT shows.
        char out[13];
        EXPECT_STREQ(WILDCARD(out, source, pattern), result) << source << " " << pattern;
    }
}

// Adds nothing to SessionTest, but gives these tests a suite of their own, since GoogleTest does
// not let TEST and TEST_F share one suite name.
class DrivePaths : public orva::test::SessionTest {};

TEST_F(DrivePaths, CreatePathMakesEveryLevelAndUndoesOnFailure) {
    EXPECT_TRUE(ORVACREATEPATH("C:\\ONE\\TWO\\THREE\\"));
    EXPECT_TRUE(std::filesystem::is_directory(driveC() / "ONE" / "TWO" / "THREE"));

    // The last level exists already: the levels made by this call go again, older ones stay.
    EXPECT_TRUE(ORVACREATEPATH("C:\\ONE\\TWO\\THREE\\FOUR"));
    // The two .. steps climb from DEEPER back to ONE, so the last level is the existing TWO and
    // the call fails after it has already made NEW and DEEPER.
    EXPECT_FALSE(ORVACREATEPATH("C:\\ONE\\NEW\\DEEPER\\..\\..\\TWO"));
    EXPECT_FALSE(std::filesystem::exists(driveC() / "ONE" / "NEW"));
    EXPECT_TRUE(std::filesystem::is_directory(driveC() / "ONE" / "TWO" / "THREE" / "FOUR"));

    // A file in the way of the last level.
    writeDriveFile("PLAIN\\FILE", "x");
    EXPECT_FALSE(ORVACREATEPATH("C:\\PLAIN\\FILE"));
    EXPECT_TRUE(std::filesystem::is_regular_file(driveC() / "PLAIN" / "FILE"));
    EXPECT_FALSE(ORVACREATEPATH(""));
    EXPECT_FALSE(ORVACREATEPATH(nullptr));
}

TEST_F(DrivePaths, WindowsDirectoryEndsWithABackslash) {
    char directory[ORVA_PATH_BUFFER];
    const WORD length = ORVAGETWINDOWSDIRECTORY(directory, sizeof directory);
    // This has to stop the test on failure, because length - 1 and length - 2 are used as indexes
    // below.
    ASSERT_GT(length, 1);
    EXPECT_EQ(length, std::strlen(directory));
    EXPECT_EQ(directory[length - 1], '\\');
    EXPECT_NE(directory[length - 2], '\\');
    char small[4] = "xyz";
    // A buffer that is too small gives 0 and stays as it was; the directory is not cut to fit.
    EXPECT_EQ(ORVAGETWINDOWSDIRECTORY(small, sizeof small), 0);
    EXPECT_STREQ(small, "xyz");
}

// None of the paths in the table is created first: the answer comes from the extension alone, in
// any letter case. DIR.EXE\A is no application, because its dot belongs to the directory.
TEST_F(DrivePaths, ApplicationsByTheProgramsList) {
    const std::pair<const char*, BOOL> cases[] = {
        {"C:\\APP.EXE", TRUE}, {"run.Com", TRUE}, {"A.PIF", TRUE},       {"A.BAT", TRUE},
        {"A.TXT", FALSE},      {"NOEXT", FALSE},  {"DIR.EXE\\A", FALSE},
    };
    for (const auto& [path, isApp] : cases)
        EXPECT_EQ(ISAPPLICATION(path), isApp) << path;

    writeDriveFile("TOOLS\\CALC.BAT", "x");
    char path[ORVA_PATH_BUFFER] = "C:\\TOOLS\\CALC";
    EXPECT_TRUE(ORVAISFILEAPPLICATIONORDATA(path));
    // The extension is added to the caller's buffer, which therefore needs spare room. It reads
    // .bat although the file was written as CALC.BAT, so its letters do not come from the name on
    // the drive.
    EXPECT_STREQ(path, "C:\\TOOLS\\CALC.bat");
    char missing[ORVA_PATH_BUFFER] = "C:\\TOOLS\\NONE";
    EXPECT_FALSE(ORVAISFILEAPPLICATIONORDATA(missing));
    EXPECT_STREQ(missing, "C:\\TOOLS\\NONE");
    char data[ORVA_PATH_BUFFER] = "C:\\TOOLS\\CALC.TXT";
    // CALC.BAT lies beside it, but a path that already has an extension is not tried again with
    // another one.
    EXPECT_FALSE(ORVAISFILEAPPLICATIONORDATA(data));
}

TEST_F(DrivePaths, LocateFileBySearch) {
    char windows[ORVA_PATH_BUFFER];
    ASSERT_GT(ORVAGETWINDOWSDIRECTORY(windows, sizeof windows), 0);
    char name[ORVA_PATH_BUFFER] = "WIN.INI";
    ASSERT_TRUE(LOCATEFILE(0, name));
    // The bare name is replaced by the full path in the same buffer. Plain joining works for the
    // expected value because the directory comes with its backslash.
    EXPECT_EQ(std::string(name), std::string(windows) + "WIN.INI");
    char missing[ORVA_PATH_BUFFER] = "NOSUCH.TXT";
    EXPECT_FALSE(LOCATEFILE(0, missing));
    EXPECT_STREQ(missing, "NOSUCH.TXT");
}

}  // namespace
