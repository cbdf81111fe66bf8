// Sessions for the file tools' tests: the library started for the test's task, drives of every kind
// added to the machine, and files made through DOS with the dates and sizes a test needs.
#ifndef ORVA_TESTS_UTILITY_FILETOOLS_FILETOOLS_TEST_H
#define ORVA_TESTS_UTILITY_FILETOOLS_FILETOOLS_TEST_H

#include <gtest/gtest.h>
#include <orva2.h>
#include <session_test.h>

#include <string>
#include <vector>

namespace orva::test {

class FiletoolsTest : public SessionTest {
  protected:
    void TearDown() override;

    // Appends drive lines ("D = substituted, drive_c/SUB, for=C:\\SUB") to machine.ini's [drives] and
    // reopens the session; `images` are FAT12 images of 1.44 MB made first (path below the prefix, label),
    // in place of any the template carries there.
    void addDrives(const std::string& lines,
                   const std::vector<std::pair<std::string, std::string>>& images = {});
    // Starts the library for the test's task.
    void startLibrary();
    // A file made through DOS with `size` bytes and the DOS date and time.
    static void makeFile(const std::string& path, DWORD size, WORD date = 0x1CCF, WORD time = 0x4800);
    static void makeDirectory(const std::string& path);
    static WORD dosDate(int year, int month, int day) { return WORD((year - 1980) << 9 | month << 5 | day); }
    static WORD dosTime(int hour, int minute) { return WORD(hour << 11 | minute << 5); }

  private:
    bool started_ = false;
};

// "BASE.EXT" (or "BASE") of every element of a file list, in order.
std::vector<std::string> namesOf(HORVAFILELIST list);

}  // namespace orva::test

#endif
