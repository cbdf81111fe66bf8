// The file tools' test sessions (no tests of their own).
#include <fstream>
#include <iterator>

#include "fat_test_support.h"
#include "filetools_test.h"

namespace orva::test {

// Gives the file tools' tests their session steps: extra drives, a started library, and files with
// known sizes and dates. Drives come first, because adding them reopens the session; then the
// library starts, and tear-down terminates it before the session closes, provided it had started.
void FiletoolsTest::TearDown() {
    if (started_) ORVADLLTERMINATE();
    SessionTest::TearDown();
}

void FiletoolsTest::addDrives(const std::string& lines,
                              const std::vector<std::pair<std::string, std::string>>& images) {
    // The formatting tool is needed for floppy images alone; a call with just drive lines works
    // without it.
    if (!images.empty() && !dos::test::toolAvailable("mkfs.fat")) GTEST_SKIP() << "dosfstools missing";
    reopenSession([&](const std::filesystem::path& prefix) {
        for (const auto& [path, label] : images) {
            std::filesystem::remove(prefix / path);  // the template's a.img gives way to the test's
            dos::test::makeImage(prefix / path, 1440, "-F 12 -n " + label);
        }
        std::filesystem::create_directories(prefix / "drive_c" / "SUB");
        std::filesystem::create_directories(prefix / "ram");
        std::filesystem::create_directories(prefix / "cdrom");
        std::filesystem::create_directories(prefix / "network");
        std::filesystem::create_directories(prefix / "drive_d");
        // Appended, so the drives already in machine.ini stay.
        std::ofstream(prefix / "machine.ini", std::ios::app) << lines << "\n";
    });
}

void FiletoolsTest::startLibrary() {
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

void FiletoolsTest::makeFile(const std::string& path, DWORD size, WORD date, WORD time) {
    const HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR) << path;
    const std::string bytes(size, 'x');
    // A size of 0 skips the write, as _lcreat has already made an empty file.
    if (size) {
        EXPECT_EQ(_lwrite(file, bytes.data(), UINT(size)), UINT(size));
    }
    // Set after the write and through the open handle, so that writing cannot replace the wanted
    // date.
    EXPECT_EQ(ORVASYSDOSSETFTIME(file, date, time), 0u);
    _lclose(file);
}

void FiletoolsTest::makeDirectory(const std::string& path) {
    ASSERT_EQ(ORVASYSMKDIR(path.c_str()), 0) << path;
}

// Lists every entry in the list's own order, selected or not.
std::vector<std::string> namesOf(HORVAFILELIST list) {
    std::vector<std::string> names;
    ORVAFILEINFO info;
    for (LONG i = 0; i < ORVAFILELISTGETCOUNT(list); ++i) {
        EXPECT_TRUE(ORVAFILELISTGET(list, i, &info));
        names.push_back(info.extension[0] ? std::string(info.name) + "." + info.extension : info.name);
    }
    return names;
}

}  // namespace orva::test
