// A substituted drive: a directory of another drive shown as a drive of its own. Its root is that
// directory, so it lists "." and ".." as a subdirectory does.
#ifndef ORVA_DOS_SUBST_DRIVE_H
#define ORVA_DOS_SUBST_DRIVE_H

#include <string>

#include "drive.h"

namespace orva::dos {

class SubstitutedDrive : public Drive {
  public:
    // `directory` is the normalised path in `target` ("\\SUB").
    SubstitutedDrive(kernel::DriveConfig config, Drive& target, std::string directory);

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
    DosError diskFree(DiskFree& free) override { return target_.diskFree(free); }
    std::string volumeLabel() override { return target_.volumeLabel(); }
    DosError readSectors(DWORD first, WORD count, void* buffer) override {
        return target_.readSectors(first, count, buffer);
    }
    bool hasDisk() const override { return target_.hasDisk(); }
    DosError hostPathOf(const std::string& path, std::string& hostPath) override {
        return target_.hostPathOf(inTarget(path), hostPath);
    }
    DosError stamp(const std::string& path, FileStamp& stamp) override {
        return target_.stamp(inTarget(path), stamp);
    }

  private:
    std::string inTarget(const std::string& path) const;

    kernel::DriveConfig config_;
    Drive& target_;
    std::string directory_;
};

}  // namespace orva::dos

#endif
