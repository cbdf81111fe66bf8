// The image drive: every DOS file call on a FAT12 or FAT16 volume in an image file, with DOS's rules for
// names, directory slots, cluster allocation, times and attributes. Directory entries and the allocation
// table are written back after each call, so the image is consistent whenever a call returns.
#ifndef ORVA_DOS_FAT_DRIVE_H
#define ORVA_DOS_FAT_DRIVE_H

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "drive.h"
#include "fat_volume.h"

namespace orva::dos {

// Gives the current local time as a DOS packed time and date, for the times DOS stamps on entries.
using DosNow = std::function<void(WORD& time, WORD& date)>;

struct FatOpenFile;
struct FatDirectoryCache;

class FatDrive : public Drive {
  public:
    // Opens the image of `config` (its host path and partition offset). On a bad image returns null and sets
    // `why`. Without `now`, entries get 1980-01-01 00:00:00.
    static std::unique_ptr<FatDrive> open(const kernel::DriveConfig& config, std::string& why,
                                          DosNow now = {});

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
    std::string volumeLabel() override;
    DosError readSectors(DWORD first, WORD count, void* buffer) override;

    ~FatDrive() override;
    DriveFaults& faults() { return volume_->faults(); }
    FatVolume& volume() { return *volume_; }

  private:
    FatDrive();
    // The open state of the entry at a volume byte offset, shared by every handle on the file.
    std::shared_ptr<FatOpenFile> node(uint64_t slotOffset, const BYTE* entry, const std::string& path);
    bool isOpen(uint64_t slotOffset);
    std::unique_ptr<DriveFile> makeFile(std::shared_ptr<FatOpenFile> node, int access);

    kernel::DriveConfig config_;
    std::shared_ptr<FatVolume> volume_;
    DosNow now_;
    std::map<uint64_t, std::weak_ptr<FatOpenFile>> open_;
    std::unique_ptr<FatDirectoryCache> directories_;  // directories read since the volume last changed
};

// A diskette drive: the image in it can be changed, or taken out, while the session runs. Files open on a
// disk that was taken out keep working on that disk, as they would on its image.
class DisketteDrive final : public Drive {
  public:
    DisketteDrive(const kernel::DriveConfig& config, DosNow now) : config_(config), now_(std::move(now)) {}
    // Puts the image in (an empty path takes the disk out). On a bad image, the drive is left empty and
    // `why` says what is wrong.
    bool insert(const std::filesystem::path& image, std::string& why);
    FatDrive* disk() { return disk_.get(); }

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
    std::string volumeLabel() override;
    DosError readSectors(DWORD first, WORD count, void* buffer) override;
    bool hasDisk() const override { return disk_ != nullptr; }

  private:
    kernel::DriveConfig config_;
    DosNow now_;
    std::unique_ptr<FatDrive> disk_;
};

// The image drive behind a drive: itself, or the disk in a diskette drive; null for other kinds.
FatDrive* fatDriveOf(Drive* drive);

}  // namespace orva::dos

#endif
