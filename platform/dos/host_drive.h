// A drive backed by a host directory. It shows the host's files with 8.3 names (upper case when a name
// fits, a NAME~N.EXT alias that stays the same for the drive's life otherwise), finds names whatever their
// case, keeps the DOS attributes in the extended attribute "user.dos.attrib" (or, where the file system has
// none, in an attribute store outside the drive), and never reaches a host file outside its directory.
#ifndef ORVA_DOS_HOST_DRIVE_H
#define ORVA_DOS_HOST_DRIVE_H

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "beneath.h"
#include "drive.h"

namespace orva::dos {

// DOS attributes of files kept apart from the drive, for host file systems without user extended
// attributes. Keys are host paths relative to the drive's directory. A store with a file keeps it current
// on every change; one without lives in memory.
class AttributeStore {
  public:
    explicit AttributeStore(std::filesystem::path file = {});
    bool get(const std::string& key, BYTE& attributes) const;
    void set(const std::string& key, BYTE attributes);
    void remove(const std::string& key);
    // Moves a key and every key below it (a renamed directory).
    void rename(const std::string& from, const std::string& to);

  private:
    void save() const;
    std::filesystem::path file_;
    std::map<std::string, BYTE> values_;
};

class HostDirectoryDrive : public Drive {
  public:
    struct Options {
        std::string timeZone = "PST8PDT";     // file times are local time of this zone
        std::filesystem::path attributeFile;  // where the fallback attribute store lives; empty: memory
        bool readOnlyMedium = false;          // a CD-ROM: every change fails with access denied
        bool attributesInStore = false;       // keep attributes in the store even where the host has xattrs
    };
    HostDirectoryDrive(kernel::DriveConfig config, Options options);

    const kernel::DriveConfig& config() const override { return config_; }
    DosError open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) override;
    DosError create(const std::string& path, BYTE attributes, bool mustNotExist,
                    std::unique_ptr<DriveFile>& file) override;
    DosError getAttributes(const std::string& path, BYTE& attributes) override;
    DosError setAttributes(const std::string& path, BYTE attributes) override;
    DosError remove(const std::string& path) override;
    DosError rename(const std::string& from, const std::string& to) override;
    DosError makeDirectory(const std::string& path) override;
    DosError removeDirectory(const std::string& path) override;
    DosError list(const std::string& directory, std::vector<DirEntry>& entries) override;
    DosError diskFree(DiskFree& free) override;
    std::string volumeLabel() override { return config_.label; }
    DosError readSectors(DWORD first, WORD count, void* buffer) override;
    bool hasDisk() const override { return rootExists_; }
    DosError stamp(const std::string& path, FileStamp& stamp) override;
    DosError hostPathOf(const std::string& path, std::string& hostPath) override;

    // Sets the archive bit of a file written through the drive.
    void markArchive(const std::string& hostRelative);

  private:
    // The DOS names of one host directory: once given, a host name keeps its DOS name.
    struct DirectoryNames {
        std::unordered_map<std::string, std::string> dosByHost;
        std::unordered_map<std::string, std::string> hostByDos;
        // The directory's modification time when its names were last read: while it is unchanged, a name
        // not known is not there, and no rescan is needed to say so.
        int64_t scannedModified = -1;
    };
    struct HostEntry {
        std::string hostName;
        struct stat info;
    };
    // A DOS path mapped onto the host.
    struct Resolved {
        std::string parentRelative;  // host path of the containing directory, relative to the root
        std::string dosName;         // last component ("" for the root)
        std::string hostName;        // its host name, empty when it does not exist
        struct stat info {};
        bool exists = false;
        bool isRoot = false;
        std::string relative() const;
    };

    // Reads a host directory afresh, names new entries and forgets vanished ones.
    DosError scan(const std::string& relative, std::vector<HostEntry>* entries);
    // Finds a DOS name in a host directory; rescans once when the names known do not answer.
    bool lookup(const std::string& directoryRelative, const std::string& dosName, std::string& hostName,
                struct stat& info);
    // Stats an entry the way every lookup sees it: links must stay inside the drive, only regular files and
    // directories are shown.
    bool statEntry(const std::string& relative, struct stat& info) const;
    DosError resolve(const std::string& path, Resolved& out);
    BYTE attributesOf(const std::string& relative, const struct stat& info) const;
    void storeAttributes(const std::string& relative, BYTE attributes);
    int64_t directoryModified(const std::string& relative) const;
    std::vector<int64_t> modifiedTimes(const std::vector<std::string>& directories) const;
    // Keeps the names of directories this drive itself changed counted as read: `before` are their
    // modification times from just before the change.
    void settle(const std::vector<std::string>& directories, const std::vector<int64_t>& before);
    void forgetName(const std::string& directoryRelative, const std::string& hostName);
    void addName(const std::string& directoryRelative, const std::string& hostName,
                 const std::string& dosName);
    DosError openHost(const Resolved& r, int flags, std::unique_ptr<DriveFile>& file);

    kernel::DriveConfig config_;
    Options options_;
    BeneathRoot root_;  // the drive's directory; every host path below it is opened through it
    bool rootExists_ = false;
    std::unordered_map<std::string, DirectoryNames> names_;
    AttributeStore fallbackAttributes_;
};

}  // namespace orva::dos

#endif
