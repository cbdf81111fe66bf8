// The DOS file layer of a session: its drives, the current drive and directories of each task, the file
// handles of each task with their limit, share modes between tasks, and the DOS file services on top of
// them. INT 21h, OpenFile and the _l functions, and the C runtime's file calls are all built on this.
//
// Paths given here are OEM text as a program passes it to DOS: "C:\\WINDOWS\\WIN.INI", "..\\x.txt",
// "b:file", forward slashes accepted, any case. Results are DOS error codes.
#ifndef ORVA_DOS_DOS_FILES_H
#define ORVA_DOS_DOS_FILES_H

#include <windows.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../kernel/machine.h"
#include "drive.h"

namespace orva::dos {

// What a drive factory gets besides the drive's own settings.
struct DriveContext {
    std::filesystem::path prefix;         // the session's prefix (for state kept outside the drives)
    std::string timeZone = "PST8PDT";     // file times are local time of this zone
    std::function<Drive*(char)> driveOf;  // drives made so far (a substituted drive needs its target)
};
using DriveFactory = std::function<std::unique_ptr<Drive>(const kernel::DriveConfig&, const DriveContext&)>;

// Sets the factory of a kind of drive for sessions opened afterwards. Host directories back Directory,
// CdRom (read-only), Network and RamDisk drives and Substituted drives stand for a directory of another
// drive until another factory is registered.
void registerDriveFactory(kernel::DriveKind kind, DriveFactory factory);

// Opens a DOS device ("NUL", "AUX", ...) named as the last part of a path; the result is what DOS returns.
using DeviceOpener =
    std::function<DosError(const std::string& device, int access, std::unique_ptr<DriveFile>& file)>;

// A path resolved by DOS rules: drive, absolute normalised path in that drive, or a device.
struct DosPath {
    char drive = 0;      // 'A'..'Z'
    std::string path;    // "\\DIR\\NAME.EXT", "\\" for the root
    std::string device;  // "AUX" when the last part names a device (then path is not looked up)
    // "C:\\DIR\\NAME.EXT"
    std::string full() const { return std::string(1, drive) + ":" + path; }
    // The containing directory and the last part ("\\DIR" and "NAME.EXT"; "\\" and "" for the root).
    std::string directory() const;
    std::string name() const;
};

// A search of find first and find next: the matching entries of one directory as they were at find first.
struct FindState {
    char drive = 0;
    std::string pattern;  // 11-byte form
    BYTE attributes = 0;
    WORD next = 0;  // index of the next entry to look at
    std::shared_ptr<const std::vector<DirEntry>> entries;
};

// One open file, shared by the handles that duplicate it.
struct OpenFile {
    char drive = 0;
    std::string path;  // or the device name
    bool isDevice = false;
    int access = 0;  // 0 read, 1 write, 2 read-write
    int share = 0;   // 0 compatibility, 1 exclusive, 2 deny write, 3 deny read, 4 deny none
    HTASK owner;
    std::unique_ptr<DriveFile> file;
};

// The DOS state of one task.
struct TaskDosState {
    char currentDrive = 'C';
    std::map<char, std::string> currentDirectory;    // per drive, "\\DIR" ("\\" when absent)
    std::vector<std::shared_ptr<OpenFile>> handles;  // index = DOS handle; 0-4 are the standard devices
    int crtErrno = 0;                                // the C runtime's errno and _doserrno of the task
    int crtDosErrno = 0;
};

// File handles below this are the standard devices of a task (input, output, error, auxiliary, printer).
inline constexpr int kFirstFileHandle = 5;
inline constexpr int kDefaultHandleCount = 20;
inline constexpr int kMaxHandleCount = 255;

class DosFiles {
  public:
    DosFiles() = default;
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // Makes the drives of a machine. Drives that cannot be made are left out.
    void configure(const kernel::MachineConfig& machine, const std::filesystem::path& prefix);
    bool configured() const { return configured_; }
    void addDrive(std::unique_ptr<Drive> drive);
    Drive* drive(char letter) const;  // any case; null when there is none
    // Letters of the drives, in order.
    std::string driveLetters() const;
    void setDeviceOpener(DeviceOpener opener) { deviceOpener_ = std::move(opener); }

    // The Windows and system directories ("C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM") and the DOS environment
    // (TEMP, PATH) of the session.
    std::string windowsDirectory;
    std::string systemDirectory;
    std::map<std::string, std::string> environment;

    // ---- per task state
    TaskDosState& task(HTASK task);
    // A task started by another begins in its parent's current drive and directories.
    void inheritTaskState(HTASK parent, HTASK child);
    // Closes the task's files and forgets its state.
    void taskExited(HTASK task);
    // Raises a task's handle limit (up to 255; never below 20); returns the new limit.
    int setHandleCount(HTASK task, int count);

    // ---- paths
    DosError resolve(HTASK task, std::string_view path, bool allowWildcards, DosPath& out);
    // The full path of `path` in DOS form ("C:\\DIR\\NAME"), without looking it up.
    DosError fullPath(HTASK task, std::string_view path, std::string& out);

    // ---- drives and directories
    char currentDrive(HTASK task);  // 'A'..'Z'
    // Selects the current drive ('A'..'Z', any case); false (and nothing changes) for a drive that is absent.
    bool setCurrentDrive(HTASK task, char drive);
    // drive 0 = current, 1 = A. `out` is "DIR\\SUB" (no drive, no leading backslash; empty at the root).
    DosError currentDirectory(HTASK task, int drive, std::string& out);
    DosError changeDirectory(HTASK task, std::string_view path);
    DosError makeDirectory(HTASK task, std::string_view path);
    DosError removeDirectory(HTASK task, std::string_view path);
    DosError diskFree(HTASK task, int drive, DiskFree& free);  // drive 0 = current, 1 = A

    // ---- files by name
    DosError getAttributes(HTASK task, std::string_view path, BYTE& attributes);
    DosError setAttributes(HTASK task, std::string_view path, BYTE attributes);
    DosError remove(HTASK task, std::string_view path);
    DosError rename(HTASK task, std::string_view from, std::string_view to);
    DosError findFirst(HTASK task, std::string_view spec, BYTE attributes, FindState& state, DirEntry& entry);
    DosError findNext(FindState& state, DirEntry& entry);
    // A table of searches for callers that keep only a small number in their own buffers (the find buffer
    // of DOS): `keepSearch` returns an id (1..), an old search is dropped when the table is full.
    WORD keepSearch(const FindState& state);
    FindState* search(WORD id);

    // ---- files by handle. `mode` is the DOS open mode: access in bits 0-2, sharing in bits 4-6.
    DosError open(HTASK task, std::string_view path, BYTE mode, HFILE& handle);
    // Creates or truncates (3Ch), or creates only when absent (mustNotExist, 5Bh); opened read-write.
    DosError create(HTASK task, std::string_view path, BYTE attributes, bool mustNotExist, HFILE& handle);
    DosError read(HTASK task, HFILE handle, void* buffer, DWORD count, DWORD& done);
    DosError write(HTASK task, HFILE handle, const void* buffer, DWORD count, DWORD& done);
    DosError seek(HTASK task, HFILE handle, LONG offset, int origin, DWORD& position);
    DosError getFileTime(HTASK task, HFILE handle, WORD& time, WORD& date);
    DosError setFileTime(HTASK task, HFILE handle, WORD time, WORD date);
    DosError close(HTASK task, HFILE handle);
    // The open file behind a handle, or null.
    std::shared_ptr<OpenFile> handleFile(HTASK task, HFILE handle);
    // Puts an open file at a free handle of the task (or at `at` when given and free).
    DosError installHandle(HTASK task, std::shared_ptr<OpenFile> file, HFILE& handle, int at = -1);

    // ---- whole files, for readers that load a file at once (profiles)
    DosError readWholeFile(HTASK task, std::string_view path, std::string& data);
    // Creates or replaces the file with `data`.
    DosError writeWholeFile(HTASK task, std::string_view path, std::string_view data);
    DosError fileStamp(HTASK task, std::string_view path, FileStamp& stamp);

    // ---- change counts, for readers that keep what they read (profiles)
    // A watched file (by full DOS path, "C:\\WINDOWS\\WIN.INI", any case) counts the changes made to it
    // through this layer: writes through any handle, creation or truncation, deletion, and renames to or
    // from it. Unwatched files cost nothing.
    void watch(std::string_view fullPath);
    void unwatch(std::string_view fullPath);
    uint64_t changesOf(std::string_view fullPath) const;  // 0 for a file not watched

    // Paths with an open file on them, for tests that check nothing is left behind.
    size_t openPathCount() const { return openByPath_.size(); }

  private:
    DosError driveFor(const DosPath& path, Drive*& drive) const;
    DosError openResolved(HTASK task, const DosPath& path, int access, int share, bool create,
                          BYTE attributes, bool mustNotExist, HFILE& handle);
    bool isOpen(const DosPath& path) const;
    bool shareAllows(const DosPath& path, HTASK task, int access, int share) const;
    void release(std::shared_ptr<OpenFile>& slot, DosError* result);
    void changed(const std::string& fullPath);

    bool configured_ = false;
    std::array<std::unique_ptr<Drive>, 26> drives_;
    DeviceOpener deviceOpener_;
    std::unordered_map<WORD, TaskDosState> tasks_;
    std::unordered_multimap<std::string, std::weak_ptr<OpenFile>> openByPath_;
    std::unordered_map<std::string, uint64_t> watched_;  // by upper-case full path
    std::vector<std::pair<WORD, FindState>> searches_;   // oldest first
    WORD nextSearchId_ = 1;
};

// The DOS file layer of the current session (made from its machine on first use), or null outside one.
DosFiles* sessionDosFiles();

}  // namespace orva::dos

#endif
