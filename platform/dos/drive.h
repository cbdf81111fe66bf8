// Drives as DOS sees them. Every DOS file call (INT 21h, OpenFile and the _l functions, the C runtime's file
// calls) reaches a Drive through the path resolver; host-directory drives and FAT image drives implement
// the same interface, so each keeps DOS's rules for its kind of medium.
#ifndef ORVA_DOS_DRIVE_H
#define ORVA_DOS_DRIVE_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../kernel/machine.h"

namespace orva::dos {

// DOS error codes, as INT 21h returns them in AX with the carry set and 59h reports them.
enum DosError : WORD {
    DOSERR_NONE = 0,
    DOSERR_INVALID_FUNCTION = 1,
    DOSERR_FILE_NOT_FOUND = 2,
    DOSERR_PATH_NOT_FOUND = 3,
    DOSERR_TOO_MANY_OPEN_FILES = 4,
    DOSERR_ACCESS_DENIED = 5,
    DOSERR_INVALID_HANDLE = 6,
    DOSERR_INSUFFICIENT_MEMORY = 8,
    DOSERR_INVALID_ACCESS = 12,
    DOSERR_INVALID_DATA = 13,
    DOSERR_INVALID_DRIVE = 15,
    DOSERR_CURRENT_DIRECTORY = 16,
    DOSERR_NOT_SAME_DEVICE = 17,
    DOSERR_NO_MORE_FILES = 18,
    DOSERR_WRITE_PROTECT = 19,
    DOSERR_NOT_READY = 21,
    DOSERR_CRC = 23,
    DOSERR_SEEK = 25,
    DOSERR_SECTOR_NOT_FOUND = 27,
    DOSERR_WRITE_FAULT = 29,
    DOSERR_READ_FAULT = 30,
    DOSERR_GENERAL_FAILURE = 31,
    DOSERR_SHARING_VIOLATION = 32,
    DOSERR_LOCK_VIOLATION = 33,
    DOSERR_WRONG_DISK = 34,
    DOSERR_DISK_FULL = 39,
    DOSERR_FILE_EXISTS = 80,
    DOSERR_CANNOT_MAKE = 82,
    DOSERR_FAIL_I24 = 83,
};

// DOS file attributes.
enum : BYTE {
    DOSATTR_READONLY = 0x01,
    DOSATTR_HIDDEN = 0x02,
    DOSATTR_SYSTEM = 0x04,
    DOSATTR_VOLUME = 0x08,
    DOSATTR_DIRECTORY = 0x10,
    DOSATTR_ARCHIVE = 0x20,
};

// One directory entry as DOS lists it.
struct DirEntry {
    std::string name;  // "NAME.EXT" in the OEM set, upper case; a volume label is up to 11 characters
    BYTE attributes = 0;
    WORD time = 0;  // DOS packed time and date, local time of the session
    WORD date = 0;
    DWORD size = 0;
};

struct DiskFree {
    WORD sectorsPerCluster = 0;
    WORD bytesPerSector = 0;
    WORD freeClusters = 0;
    WORD totalClusters = 0;
};

// What tells a changed file from an unchanged one: its size and its modification time, as fine as the
// medium records it.
struct FileStamp {
    DWORD size = 0;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file opened on a drive. Positions are 32-bit.
class DriveFile {
  public:
    virtual ~DriveFile() = default;
    virtual DosError read(void* buffer, DWORD count, DWORD& done) = 0;
    // Writes at the position; fewer bytes than asked when the disk fills. A count of 0 sets the file's
    // length to the position, as DOS does.
    virtual DosError write(const void* buffer, DWORD count, DWORD& done) = 0;
    // origin 0 from the start, 1 from the position, 2 from the end.
    virtual DosError seek(LONG offset, int origin, DWORD& position) = 0;
    virtual DWORD size() const = 0;
    virtual DosError getTime(WORD& time, WORD& date) = 0;
    virtual DosError setTime(WORD time, WORD date) = 0;
    // Flushes; the file object is destroyed afterwards whatever the result.
    virtual DosError close() = 0;
};

// Paths given to a Drive are absolute within it, normalised, backslash-separated, upper-case OEM 8.3
// components, "\\" for the root ("\\WINDOWS\\WIN.INI").
class Drive {
  public:
    virtual ~Drive() = default;
    virtual const kernel::DriveConfig& config() const = 0;

    // access: 0 read, 1 write, 2 read-write.
    virtual DosError open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) = 0;
    // Creates or truncates a file (mustNotExist: fails with DOSERR_FILE_EXISTS when it exists).
    virtual DosError create(const std::string& path, BYTE attributes, bool mustNotExist,
                            std::unique_ptr<DriveFile>& file) = 0;
    virtual DosError getAttributes(const std::string& path, BYTE& attributes) = 0;
    virtual DosError setAttributes(const std::string& path, BYTE attributes) = 0;
    virtual DosError remove(const std::string& path) = 0;
    virtual DosError rename(const std::string& from, const std::string& to) = 0;
    virtual DosError makeDirectory(const std::string& path) = 0;
    virtual DosError removeDirectory(const std::string& path) = 0;
    // The entries of a directory in DOS order: "." and ".." first in a subdirectory, the volume label
    // (attribute 08h) in the root when the drive has one.
    virtual DosError list(const std::string& directory, std::vector<DirEntry>& entries) = 0;
    virtual DosError diskFree(DiskFree& free) = 0;
    virtual std::string volumeLabel() = 0;
    // Absolute sectors for INT 25h; a drive without sectors of its own fails the way DOS fails there.
    virtual DosError readSectors(DWORD first, WORD count, void* buffer) = 0;
    // Removable drives may be without a disk.
    virtual bool hasDisk() const { return true; }
    // The host file or directory behind a path, for a host that hands it to tools of its own: its parent
    // directory must exist, the last part may be missing. Only drives backed by host directories have one.
    virtual DosError hostPathOf(const std::string& path, std::string& hostPath) {
        (void)path;
        (void)hostPath;
        return DOSERR_PATH_NOT_FOUND;
    }
    // The change stamp of a file; by default its size and DOS time.
    virtual DosError stamp(const std::string& path, FileStamp& stamp) {
        std::unique_ptr<DriveFile> file;
        if (DosError e = open(path, 0, file); e != DOSERR_NONE) return e;
        WORD time = 0, date = 0;
        const DosError e = file->getTime(time, date);
        stamp.size = file->size();
        stamp.modified = (int64_t(date) << 16) | time;
        file->close();
        return e;
    }
};

}  // namespace orva::dos

#endif
