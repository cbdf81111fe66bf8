/*
 * Shows a directory of another drive as a drive by putting that directory in front of each path
 * and passing the call on to the target drive. The drive's own root maps to the directory itself,
 * so several calls refuse the root before they forward. The target is held by reference and must
 * outlive this object.
 */
#include "subst_drive.h"

namespace orva::dos {

SubstitutedDrive::SubstitutedDrive(kernel::DriveConfig config, Drive& target, std::string directory)
    : config_(std::move(config)), target_(target), directory_(std::move(directory)) {
    // The target's root is kept as an empty prefix; otherwise "\A" would become "\\A".
    if (directory_ == "\\") directory_.clear();
}

// No separator is added, so a path other than the root must begin with a backslash: with "\SUB",
// "\A.TXT" gives "\SUB\A.TXT" and "\" gives "\SUB".
std::string SubstitutedDrive::inTarget(const std::string& path) const {
    if (path == "\\" || path.empty()) return directory_.empty() ? "\\" : directory_;
    return directory_ + path;
}

DosError SubstitutedDrive::open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) {
    return target_.open(inTarget(path), access, file);
}

DosError SubstitutedDrive::create(const std::string& path, BYTE attributes, bool mustNotExist,
                                  std::unique_ptr<DriveFile>& file) {
    return target_.create(inTarget(path), attributes, mustNotExist, file);
}

DosError SubstitutedDrive::getAttributes(const std::string& path, BYTE& attributes) {
    if (path == "\\") return DOSERR_PATH_NOT_FOUND;  // the drive's root has no entry of its own
    return target_.getAttributes(inTarget(path), attributes);
}

DosError SubstitutedDrive::setAttributes(const std::string& path, BYTE attributes) {
    if (path == "\\") return DOSERR_PATH_NOT_FOUND;
    return target_.setAttributes(inTarget(path), attributes);
}

DosError SubstitutedDrive::remove(const std::string& path) {
    return target_.remove(inTarget(path));
}

DosError SubstitutedDrive::rename(const std::string& from, const std::string& to) {
    // Forwarded, the root would name the substituted directory itself and rename it in the target
    // drive.
    if (from == "\\") return DOSERR_ACCESS_DENIED;
    return target_.rename(inTarget(from), inTarget(to));
}

DosError SubstitutedDrive::makeDirectory(const std::string& path) {
    if (path == "\\") return DOSERR_ACCESS_DENIED;
    return target_.makeDirectory(inTarget(path));
}

DosError SubstitutedDrive::removeDirectory(const std::string& path) {
    // Without this the call would ask the target to remove the directory this drive stands on.
    if (path == "\\") return DOSERR_ACCESS_DENIED;
    return target_.removeDirectory(inTarget(path));
}

DosError SubstitutedDrive::list(const std::string& directory, std::vector<DirEntry>& entries) {
    return target_.list(inTarget(directory), entries);
}

}  // namespace orva::dos
