// Makes the image drives of machine.ini. A removable drive whose image is missing or unreadable is a drive
// without a disk: it exists, and every call on it fails with "not ready". A fixed drive whose image is bad is
// left out, as a disk DOS cannot mount.
#include <cstdio>

#include "../kernel/session.h"
#include "dos_files.h"
#include "dos_time.h"
#include "fat_drive.h"

namespace orva::dos {

namespace {

class EmptyDrive final : public Drive {
  public:
    explicit EmptyDrive(const kernel::DriveConfig& config) : config_(config) {}
    const kernel::DriveConfig& config() const override { return config_; }
    DosError open(const std::string&, int, std::unique_ptr<DriveFile>&) override { return DOSERR_NOT_READY; }
    DosError create(const std::string&, BYTE, bool, std::unique_ptr<DriveFile>&) override {
        return DOSERR_NOT_READY;
    }
    DosError getAttributes(const std::string&, BYTE&) override { return DOSERR_NOT_READY; }
    DosError setAttributes(const std::string&, BYTE) override { return DOSERR_NOT_READY; }
    DosError remove(const std::string&) override { return DOSERR_NOT_READY; }
    DosError rename(const std::string&, const std::string&) override { return DOSERR_NOT_READY; }
    DosError makeDirectory(const std::string&) override { return DOSERR_NOT_READY; }
    DosError removeDirectory(const std::string&) override { return DOSERR_NOT_READY; }
    DosError list(const std::string&, std::vector<DirEntry>&) override { return DOSERR_NOT_READY; }
    DosError diskFree(DiskFree&) override { return DOSERR_NOT_READY; }
    std::string volumeLabel() override { return {}; }
    DosError readSectors(DWORD, WORD, void*) override { return DOSERR_NOT_READY; }
    bool hasDisk() const override { return false; }

  private:
    kernel::DriveConfig config_;
};

std::unique_ptr<Drive> makeImageDrive(const kernel::DriveConfig& config, const DriveContext& context) {
    const std::string zone = context.timeZone;
    DosNow now = [zone](WORD& time, WORD& date) {
        kernel::Session* session = kernel::Session::current();
        const int64_t seconds = session ? session->clock().utcMs() / 1000 : 0;
        packDosTime(seconds, zone, date, time);
    };
    std::string why;
    if (auto drive = FatDrive::open(config, why, std::move(now))) return drive;
    if (config.removable) return std::make_unique<EmptyDrive>(config);
    std::fprintf(stderr, "drive %c: %s\n", config.letter, why.c_str());
    return nullptr;
}

const bool kRegistered = [] {
    registerDriveFactory(kernel::DriveKind::Image, makeImageDrive);
    return true;
}();

}  // namespace

}  // namespace orva::dos
