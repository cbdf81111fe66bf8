// Makes the image drives of machine.ini. A removable one is a diskette drive: when its image is missing or
// unreadable it is a drive without a disk, which exists and fails every call with "not ready". A fixed drive
// whose image is bad is left out, as a disk DOS cannot mount.
#include <cstdio>

#include "../kernel/session.h"
#include "dos_files.h"
#include "dos_time.h"
#include "fat_check.h"
#include "fat_drive.h"
#include "interrupts.h"

namespace orva::dos {

namespace {

// Tells the session's trace that a damaged volume is served read-only, and why.
void reportDamage(const kernel::DriveConfig& config, FatDrive& drive) {
    // damage() hands back the list that the check at opening filled, one line of text for each
    // problem, so an empty list means there is nothing to report.
    const std::vector<std::string>& damage = drive.volume().damage();
    if (damage.empty()) return;
    std::string text =
        config.hostPath.filename().string() +
        ": the volume is damaged, so it is served read-only (writes fail with \"write-protected\"):\r\n";
    for (const std::string& problem : damage)
        text += "  " + problem + "\r\n";
    // A list that has reached the limit may have been cut short there, so the text does not claim
    // to be complete.
    if (damage.size() == kMaxVolumeProblems) text += "  and perhaps more\r\n";
    sessionTrace(std::string(1, config.letter), text);  // logged as "A: a.img: ..."
}

// For a removable drive the result is never null, even when the image cannot be opened. For a
// fixed drive null means that the drive is left out, and the reason goes to stderr.
std::unique_ptr<Drive> makeImageDrive(const kernel::DriveConfig& config, const DriveContext& context) {
    // The clock function outlives this call, so it holds its own copy of the zone instead of a
    // reference into the context.
    const std::string zone = context.timeZone;
    DosNow now = [zone](WORD& time, WORD& date) {
        // The session is looked up each time the clock is read, not captured here. Without a
        // current session the time counts as 0 seconds.
        kernel::Session* session = kernel::Session::current();
        const int64_t seconds = session ? session->clock().utcMs() / 1000 : 0;
        packDosTime(seconds, zone, date, time);
    };
    std::string why;
    if (config.removable) {
        auto diskette = std::make_unique<DisketteDrive>(config, std::move(now));
        // The result is ignored on purpose: a failed insert leaves the drive without a disk, which
        // is the state wanted here.
        diskette->insert(config.hostPath, why);
        return diskette;
    }
    if (auto drive = FatDrive::open(config, why, std::move(now))) {
        reportDamage(config, *drive);
        return drive;
    }
    std::fprintf(stderr, "drive %c: %s\n", config.letter, why.c_str());
    return nullptr;
}

// Initializing this constant registers the factory as a side effect; the value itself carries no
// information.
const bool kRegistered = [] {
    registerDriveFactory(kernel::DriveKind::Image, makeImageDrive);
    return true;
}();

}  // namespace

// The old disk goes first, so a failed insert leaves the drive empty and does not bring back the
// previous disk. An empty path just ejects and counts as success.
bool DisketteDrive::insert(const std::filesystem::path& image, std::string& why) {
    disk_.reset();
    if (image.empty()) return true;
    // The path is set in a copy, so config_ keeps its own while the opened volume and the damage
    // report use the inserted image.
    kernel::DriveConfig withDisk = config_;
    withDisk.hostPath = image;
    // now_ is passed as a copy, not moved, because the next insert needs it again.
    disk_ = FatDrive::open(withDisk, why, now_);
    if (disk_) reportDamage(withDisk, *disk_);
    return disk_ != nullptr;
}

DosError DisketteDrive::open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) {
    return disk_ ? disk_->open(path, access, file) : DOSERR_NOT_READY;
}
DosError DisketteDrive::create(const std::string& path, BYTE attributes, bool mustNotExist,
                               std::unique_ptr<DriveFile>& file) {
    return disk_ ? disk_->create(path, attributes, mustNotExist, file) : DOSERR_NOT_READY;
}
DosError DisketteDrive::getAttributes(const std::string& path, BYTE& attributes) {
    return disk_ ? disk_->getAttributes(path, attributes) : DOSERR_NOT_READY;
}
DosError DisketteDrive::setAttributes(const std::string& path, BYTE attributes) {
    return disk_ ? disk_->setAttributes(path, attributes) : DOSERR_NOT_READY;
}
DosError DisketteDrive::remove(const std::string& path) {
    return disk_ ? disk_->remove(path) : DOSERR_NOT_READY;
}
DosError DisketteDrive::rename(const std::string& from, const std::string& to) {
    return disk_ ? disk_->rename(from, to) : DOSERR_NOT_READY;
}
DosError DisketteDrive::makeDirectory(const std::string& path) {
    return disk_ ? disk_->makeDirectory(path) : DOSERR_NOT_READY;
}
DosError DisketteDrive::removeDirectory(const std::string& path) {
    return disk_ ? disk_->removeDirectory(path) : DOSERR_NOT_READY;
}
DosError DisketteDrive::list(const std::string& directory, std::vector<DirEntry>& entries) {
    return disk_ ? disk_->list(directory, entries) : DOSERR_NOT_READY;
}
DosError DisketteDrive::diskFree(DiskFree& free) {
    return disk_ ? disk_->diskFree(free) : DOSERR_NOT_READY;
}
// There is no error code to return here, so a drive without a disk looks the same as a disk
// without a label.
std::string DisketteDrive::volumeLabel() {
    return disk_ ? disk_->volumeLabel() : std::string();
}
DosError DisketteDrive::readSectors(DWORD first, WORD count, void* buffer) {
    return disk_ ? disk_->readSectors(first, count, buffer) : DOSERR_NOT_READY;
}

// Null for a drive of another kind and for a diskette drive without a disk. An insert() replaces
// the disk, so ask again after one instead of keeping the pointer.
FatDrive* fatDriveOf(Drive* drive) {
    if (auto* diskette = dynamic_cast<DisketteDrive*>(drive)) return diskette->disk();
    return dynamic_cast<FatDrive*>(drive);
}

}  // namespace orva::dos
