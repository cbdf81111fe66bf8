// Sessions for tests: a fresh prefix in a temporary directory, a virtual clock, and the few helpers every
// test of the platform needs.
#ifndef ORVA_TEST_SESSION_TEST_H
#define ORVA_TEST_SESSION_TEST_H

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kernel/session.h"
#include "kernel/system_heaps.h"

namespace orva::test {

// A temporary directory, removed with everything in it when the object goes.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Opens a session on a new prefix (made from the template) with a virtual clock before each test and
// closes it after, so every test gets fresh libraries, tables and files.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    kernel::Session& session() { return *session_; }
    kernel::Scheduler& scheduler() { return session_->scheduler(); }
    const std::filesystem::path& prefix() const { return prefix_; }
    // The host directory behind C:.
    std::filesystem::path driveC() const { return prefix_ / "drive_c"; }

    // Closes the session, lets `edit` change the prefix (machine.ini, files), and opens it again.
    void reopenSession(const std::function<void(const std::filesystem::path& prefix)>& edit);
    // Replaces one "key = value" line of machine.ini's section (adding it when missing) and reopens.
    void setMachineValue(const std::string& section, const std::string& key, const std::string& value);

    // Starts a task running `body`; it runs until its first yield before this returns.
    HTASK startTask(const std::string& name, std::function<int()> body);
    // Starts a task the way a program runs: `beforeLoop` (making its windows), then runMessageLoop until
    // WM_QUIT. Like startTask, it returns once the task first yields (at the latest, its loop waiting).
    HTASK startProgramTask(const std::string& name, std::function<void()> beforeLoop);
    void advanceClock(int64_t ms) { session_->clock().advance(ms); }
    // Takes global memory (in a block of the test's task) until GetFreeSpace and GlobalCompact report
    // `bytes`, rounded down to the 32-byte unit of the global heap; false when less than that is free.
    bool leaveGlobalMemoryFree(DWORD bytes);
    // Takes room in USER's or GDI's heap until `bytes` (rounded down to 4) are free there.
    bool leaveSystemHeapFree(kernel::SystemHeap heap, DWORD bytes);
    // Writes a file on C: by its path below the drive's root ("WINDOWS\\TEST.INI"); directories are made.
    void writeDriveFile(const std::string& dosPath, const std::string& contents);

  private:
    void open();

    std::unique_ptr<TempDirectory> directory_;
    std::filesystem::path prefix_;
    std::unique_ptr<kernel::Session> session_;
};

}  // namespace orva::test

#endif
