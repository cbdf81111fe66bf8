/*
 * Serves DOS file calls out of a directory on the host. A call on the drive turns its DOS path
 * into host names through resolve, which walks the parts with lookup against a cache of names per
 * directory, and scan fills that cache from the host. Changes made through the drive go to the
 * host first, then into the cache, and settle decides whether the cached listing still counts as
 * current. Opened files are HostFile objects that report their writes back to the drive so the
 * archive bit gets set. Attribute bits live in an extended attribute of the host file or, failing
 * that, in an AttributeStore.
 */
#include "host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "beneath.h"
#include "dos_time.h"
#include "names.h"
#include "oem.h"

namespace orva::dos {

namespace {

constexpr const char* kAttributeName = "user.dos.attrib";
// The bits that may be saved for a file. Directory and volume bits are left out because they
// follow from what the entry is.
constexpr BYTE kStoredAttributes = DOSATTR_READONLY | DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_ARCHIVE;
// Host directories report clusters of 64 sectors of 512 bytes, so that 65535 clusters reach 2 GB.
constexpr WORD kSectorsPerCluster = 64;
constexpr WORD kBytesPerSector = 512;

// An empty directory stands for the drive's root, so relative paths and cache keys carry no
// leading slash: "" and "A" give "A", "A" and "B" give "A/B".
std::string joinRelative(const std::string& directory, const std::string& name) {
    return directory.empty() ? name : directory + "/" + name;
}

// Empty parts are dropped, so leading, doubled and trailing backslashes do no harm: "\A\\B\" gives
// "A" and "B", and "\" gives an empty list, which resolve takes as the root.
std::vector<std::string> splitDosPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// Callers pass in the error that fits their own operation, for errno values with no DOS
// counterpart here. EEXIST comes out as access denied; create reports DOSERR_FILE_EXISTS itself,
// before it gets this far.
DosError fromErrno(int error, DosError otherwise) {
    switch (error) {
        case ENOENT:
            return DOSERR_FILE_NOT_FOUND;
        case ENOTDIR:
            return DOSERR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EEXIST:
        case ENOTEMPTY:
        case EISDIR:
        case ELOOP:
            return DOSERR_ACCESS_DENIED;
        case EROFS:
            return DOSERR_WRITE_PROTECT;
        case EMFILE:
        case ENFILE:
            return DOSERR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT:
            return DOSERR_DISK_FULL;
        default:
            return otherwise;
    }
}

// Gives an empty string when the path does not exist or cannot be resolved. The buffer comes from
// realpath's own malloc and has to be freed here.
std::string realPathOf(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result = real;
    std::free(real);
    return result;
}

// Nanoseconds, so that two changes within the same second can still be told apart when directory
// times are compared.
int64_t modifiedNs(const struct stat& info) {
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// DOS sizes are 32 bits wide: a 5 GB host file is shown as 4 GB - 1 instead of wrapping round to 1
// GB.
DWORD dosSize(const struct stat& info) {
    return info.st_size > off_t(0xFFFFFFFF) ? 0xFFFFFFFF : DWORD(info.st_size);
}

// Owns the descriptor and keeps its own 32-bit position; pread and pwrite take explicit offsets,
// so the kernel's file offset plays no part. It holds a reference to the drive, which must
// therefore outlive the file.
class HostFile : public DriveFile {
  public:
    HostFile(int fd, HostDirectoryDrive& drive, std::string relative, std::string timeZone)
        : fd_(fd), drive_(drive), relative_(std::move(relative)), timeZone_(std::move(timeZone)) {}
    ~HostFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // Loops because the host may return fewer bytes than asked. End of file is no error: the
    // caller sees a count below the one it wanted. The position moves once, after the loop, so a
    // failed read leaves it where it was.
    DosError read(void* buffer, DWORD count, DWORD& done) override {
        done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(fd_, static_cast<char*>(buffer) + done, count - done, off_t(position_) + done);
            if (n < 0) {
                if (errno == EINTR) continue;
                // EBADF is what the host answers when the descriptor was opened for writing only,
                // which DOS calls access denied.
                return errno == EBADF ? DOSERR_ACCESS_DENIED : DOSERR_READ_FAULT;
            }
            if (n == 0) break;
            done += DWORD(n);
        }
        position_ += done;
        return DOSERR_NONE;
    }

    DosError write(const void* buffer, DWORD count, DWORD& done) override {
        done = 0;
        // A write of no bytes sets the file's length to the position: at 100 in a file of 300
        // bytes it cuts the file to 100, and at 500 it extends it with zeros.
        if (count == 0) {
            if (::ftruncate(fd_, off_t(position_)) != 0) return fromErrno(errno, DOSERR_WRITE_FAULT);
            touched();
            return DOSERR_NONE;
        }
        // A 32-bit position cannot pass 4 GB - 1.
        count = std::min<DWORD>(count, 0xFFFFFFFF - position_);
        // With the position at 0xFFFFFFF0 a count of 0x20 has been cut to 0x0F by now, so the sum
        // of position and bytes done stays within 32 bits.
        while (done < count) {
            const ssize_t n =
                ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, off_t(position_) + done);
            if (n < 0) {
                if (errno == EINTR) continue;
                // A full disk is a short count, as DOS reports it, not an error.
                if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
                return errno == EBADF ? DOSERR_ACCESS_DENIED : fromErrno(errno, DOSERR_WRITE_FAULT);
            }
            done += DWORD(n);
        }
        position_ += done;
        if (done > 0) touched();
        return DOSERR_NONE;
    }

    // The sum is made in 64 bits so that neither a negative result nor one past 4 GB can wrap. In
    // a file of 100 bytes, origin 2 with offset -30 gives 70, while -130 gives -30 and fails with
    // the position unchanged. A target beyond the end of the file is accepted.
    DosError seek(LONG offset, int origin, DWORD& position) override {
        int64_t base = 0;
        if (origin == 1) {
            base = position_;
        } else if (origin == 2) {
            base = size();
        } else if (origin != 0) {
            return DOSERR_INVALID_FUNCTION;
        }
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(0xFFFFFFFF)) return DOSERR_SEEK;
        position_ = DWORD(target);
        position = position_;
        return DOSERR_NONE;
    }

    // Asks the host each time, so growth through other handles is seen. If that fails the size
    // counts as 0, and a seek from the end then starts from 0.
    DWORD size() const override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return 0;
        return dosSize(info);
    }

    DosError getTime(WORD& time, WORD& date) override {
        // A time set through this handle is given back as it was set, even if later writes have
        // moved the host's own modification time.
        if (setTime_) {
            time = time_, date = date_;
            return DOSERR_NONE;
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return DOSERR_INVALID_HANDLE;
        packDosTime(info.st_mtim.tv_sec, timeZone_, date, time);
        return DOSERR_NONE;
    }

    DosError setTime(WORD time, WORD date) override {
        // The values are kept as well as applied, because getTime answers from them and close
        // applies them again.
        setTime_ = true;
        time_ = time, date_ = date;
        return applyTime();
    }

    DosError close() override {
        // A time set through the handle outlives the writes that followed it.
        const DosError e = setTime_ ? applyTime() : DOSERR_NONE;
        // The time has to be applied before this point, as it needs the open descriptor. Setting
        // fd_ to -1 keeps the destructor from closing the same number twice, when it may already
        // belong to another file. An error from setting the time takes precedence over one from
        // closing.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && e == DOSERR_NONE) return DOSERR_WRITE_FAULT;
        return e;
    }

  private:
    DosError applyTime() {
        // UTIME_OMIT leaves the access time alone; only the modification time is set.
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {time_t(unpackDosTime(date_, time_, timeZone_)), 0}};
        return ::futimens(fd_, times) == 0 ? DOSERR_NONE : DOSERR_ACCESS_DENIED;
    }
    // Once per handle is enough to raise the archive bit, and it spares a lookup of the attributes
    // on each later write.
    void touched() {
        if (!archived_) drive_.markArchive(relative_);
        archived_ = true;
    }

    int fd_;
    HostDirectoryDrive& drive_;
    std::string relative_;
    std::string timeZone_;
    DWORD position_ = 0;
    bool archived_ = false;
    bool setTime_ = false;
    WORD time_ = 0, date_ = 0;
};

}  // namespace

// ---- Attribute store ------------------------------------------------------------------------------------

AttributeStore::AttributeStore(std::filesystem::path file) : file_(std::move(file)) {
    // Without a file name the store works in memory alone; save returns early on the same
    // condition.
    if (file_.empty()) return;
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
        // "HH relative/path": two hex digits, a blank, the key.
        if (line.size() < 4 || line[2] != ' ') continue;
        const std::string hex = line.substr(0, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        // strtoul stops at the first character that is no hex digit, so a line such as "2G name"
        // leaves end short of the terminator and is skipped.
        if (*end != '\0') continue;
        // "21 A/B.TXT" stores 0x21, less any bit outside the mask, under "A/B.TXT". If a key
        // appears twice the later line wins.
        values_[line.substr(3)] = BYTE(value & kStoredAttributes);
    }
}

// Leaves attributes untouched when the key is unknown. attributesOf relies on this: it puts in the
// default first and calls without checking the result.
bool AttributeStore::get(const std::string& key, BYTE& attributes) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    attributes = it->second;
    return true;
}

void AttributeStore::set(const std::string& key, BYTE attributes) {
    values_[key] = attributes;
    save();
}

// The file is written again only if there was something to erase, so deleting files that have no
// stored bits costs no disk access.
void AttributeStore::remove(const std::string& key) {
    if (values_.erase(key) > 0) save();
}

// Moves the key itself and the keys below it, so that a renamed directory takes its files' bits
// along. From "A/B" to "C", "A/B/X" becomes "C/X"; the test for the slash keeps "A/BC" out of it.
void AttributeStore::rename(const std::string& from, const std::string& to) {
    std::map<std::string, BYTE> moved;
    for (auto it = values_.begin(); it != values_.end();) {
        const std::string& key = it->first;
        if (key == from ||
            (key.size() > from.size() && key.compare(0, from.size(), from) == 0 && key[from.size()] == '/')) {
            // Collected in a map of its own, so the loop cannot come upon a key it has just moved.
            // The new key must be built before the erase, since key refers into the element being
            // erased.
            moved[to + key.substr(from.size())] = it->second;
            it = values_.erase(it);
        } else {
            ++it;
        }
    }
    if (moved.empty()) return;
    values_.merge(moved);
    save();
}

// Writes the whole store to a neighbouring ".new" file and renames that over the old one, so the
// old file is not rewritten in place. File system errors are ignored here: the bits remain usable
// in memory.
void AttributeStore::save() const {
    if (file_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    const std::filesystem::path temporary = file_.string() + ".new";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before it
        // is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [key, value] : values_) {
            if (key.find('\n') != std::string::npos) continue;  // such a name keeps its bits in memory only
            static const char kHex[] = "0123456789ABCDEF";
            // High digit first, as the constructor reads it back: 0x23 is written as "23".
            out << kHex[value >> 4] << kHex[value & 15] << ' ' << key << '\n';
        }
    }
    std::filesystem::rename(temporary, file_, ignored);
}

// ---- Host directory drive -------------------------------------------------------------------------------

std::string HostDirectoryDrive::Resolved::relative() const {
    // For a name that does not exist yet, hostName must be filled in before this is called;
    // create, rename and makeDirectory do so from the DOS name.
    return isRoot ? std::string() : joinRelative(parentRelative, hostName);
}

HostDirectoryDrive::HostDirectoryDrive(kernel::DriveConfig config, Options options)
    : config_(std::move(config)),
      options_(std::move(options)),
      root_(realPathOf(config_.hostPath)),
      fallbackAttributes_(options_.attributeFile) {
    struct stat info {};
    // Decided once, when the drive is made. While it is false, resolve and diskFree fail at once,
    // and with resolve nearly the whole drive.
    rootExists_ = root_.valid() && ::fstat(root_.rootFd(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HostDirectoryDrive::statEntry(const std::string& relative, struct stat& info) const {
    // Resolved beneath the root, so a link is followed only where it stays inside the drive.
    const UniqueFd fd = root_.open(relative, O_PATH);
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0) return false;
    // Devices, sockets, FIFOs and the like count as absent, which hides them from DOS throughout.
    // O_PATH lets them be examined without really opening them.
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

// -1 means there is no usable time; lookup and settle take it as a cache that cannot be trusted to
// be current.
int64_t HostDirectoryDrive::directoryModified(const std::string& relative) const {
    struct stat info {};
    return statEntry(relative, info) ? modifiedNs(info) : -1;
}

// To be called before a change on the host; the result goes to settle with the same list in the
// same order.
std::vector<int64_t> HostDirectoryDrive::modifiedTimes(const std::vector<std::string>& directories) const {
    std::vector<int64_t> times;
    for (const std::string& directory : directories)
        times.push_back(directoryModified(directory));
    return times;
}

// Keeps the drive's own changes from forcing a rescan. If the cache was read at time 500 and the
// directory still showed 500 before the change, its new time, say 510, is taken over. Had it shown
// 505, somebody else was there, and -1 makes the next miss scan again. It must run after the host
// operation, or it would record the old time.
void HostDirectoryDrive::settle(const std::vector<std::string>& directories,
                                const std::vector<int64_t>& before) {
    for (size_t i = 0; i < directories.size(); ++i) {
        auto it = names_.find(directories[i]);
        if (it == names_.end()) continue;
        // Only when nobody else changed the directory since it was read; otherwise the next miss rescans.
        it->second.scannedModified = it->second.scannedModified == before[i] && before[i] >= 0
                                         ? directoryModified(directories[i])
                                         : -1;
    }
}

DosError HostDirectoryDrive::scan(const std::string& relative, std::vector<HostEntry>* entries) {
    // Read before the listing, not after. If an entry appears while the directory is being read,
    // the stored time is then the older one, and the next miss notices the difference and scans
    // again.
    const int64_t modified = directoryModified(relative);
    UniqueFd directoryFd = root_.open(relative, O_RDONLY | O_DIRECTORY);
    DIR* dir = directoryFd.valid() ? ::fdopendir(directoryFd.get()) : nullptr;
    if (!dir) return errno == EACCES ? DOSERR_ACCESS_DENIED : DOSERR_PATH_NOT_FOUND;
    directoryFd.release();  // closedir closes it
    std::vector<HostEntry> found;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        HostEntry entry{name, {}};
        // Entries that vanish in the meantime, or that statEntry does not accept, are left out and
        // get no DOS name.
        if (statEntry(joinRelative(relative, name), entry.info)) found.push_back(std::move(entry));
    }
    ::closedir(dir);
    // Names are given in host name order, so the same directory gets the same names on every run.
    std::sort(found.begin(), found.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.hostName < b.hostName; });

    // Names given earlier stay with host files that are still there, so an alias a program has
    // already seen keeps its meaning. Names of vanished files are dropped and become free for
    // reuse.
    DirectoryNames& names = names_[relative];
    names.scannedModified = modified;
    std::unordered_map<std::string, std::string> kept;
    for (const HostEntry& entry : found)
        if (auto it = names.dosByHost.find(entry.hostName); it != names.dosByHost.end()) kept.emplace(*it);
    names.dosByHost = std::move(kept);
    names.hostByDos.clear();
    for (const auto& [host, dos] : names.dosByHost)
        names.hostByDos.emplace(dos, host);

    // Host names that already fit 8.3 are served in the first pass, so an alias cannot take the
    // name of a file that really bears it. If two host names share one canonical form, the first
    // in sort order gets it and the other waits for an alias.
    std::vector<std::pair<const HostEntry*, std::string>> needAlias;
    for (const HostEntry& entry : found) {
        if (names.dosByHost.count(entry.hostName)) continue;
        std::string oem, canonical;
        const bool exact = utf8ToOem(entry.hostName, oem);
        if (exact && fitsEightThree(oem, canonical) && !names.hostByDos.count(canonical)) {
            names.dosByHost.emplace(entry.hostName, canonical);
            names.hostByDos.emplace(canonical, entry.hostName);
        } else {
            needAlias.emplace_back(&entry, oem);
        }
    }
    for (const auto& [entry, oem] : needAlias) {
        const std::string alias =
            makeAlias(oem, [&](const std::string& n) { return names.hostByDos.count(n) > 0; });
        // Entered at once, since the next call of makeAlias checks hostByDos for names already
        // taken.
        names.dosByHost.emplace(entry->hostName, alias);
        names.hostByDos.emplace(alias, entry->hostName);
    }
    // Must stay after the alias loop: needAlias holds pointers into found.
    if (entries) *entries = std::move(found);
    return DOSERR_NONE;
}

// Tries the cache first, and scans the directory only if the name is missing and the cache may be
// out of date. hostName and info are valid only when this returns true.
bool HostDirectoryDrive::lookup(const std::string& directoryRelative, const std::string& dosName,
                                std::string& hostName, struct stat& info) {
    auto known = [&]() {
        auto dir = names_.find(directoryRelative);
        if (dir == names_.end()) return false;
        auto it = dir->second.hostByDos.find(dosName);
        if (it == dir->second.hostByDos.end()) return false;
        // A cached name whose host file is gone counts as a miss, so a hit is right even without
        // comparing directory times.
        if (!statEntry(joinRelative(directoryRelative, it->second), info)) return false;
        hostName = it->second;
        return true;
    };
    if (known()) return true;
    auto dir = names_.find(directoryRelative);
    // An unchanged directory time means the last scan still holds and the name really is missing.
    // This keeps repeated probes for absent files from reading the directory again.
    if (dir != names_.end() && dir->second.scannedModified >= 0 &&
        directoryModified(directoryRelative) == dir->second.scannedModified)
        return false;
    if (scan(directoryRelative, nullptr) != DOSERR_NONE) return false;
    return known();
}

// Succeeds even when the last part does not exist, because create, rename and makeDirectory need
// its parent; callers must check exists themselves. For "\A\B.TXT", "A" is looked up in the root
// and has to be a directory, then "B.TXT" is looked up under A's host name.
DosError HostDirectoryDrive::resolve(const std::string& path, Resolved& out) {
    out = Resolved{};
    if (!rootExists_) return DOSERR_PATH_NOT_FOUND;
    const std::vector<std::string> parts = splitDosPath(path);
    if (parts.empty()) {
        out.isRoot = out.exists = true;
        return ::fstat(root_.rootFd(), &out.info) == 0 ? DOSERR_NONE : DOSERR_PATH_NOT_FOUND;
    }
    std::string directory;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string host;
        struct stat info {};
        if (!lookup(directory, parts[i], host, info) || !S_ISDIR(info.st_mode)) return DOSERR_PATH_NOT_FOUND;
        directory = joinRelative(directory, host);
    }
    out.parentRelative = directory;
    out.dosName = parts.back();
    out.exists = lookup(directory, out.dosName, out.hostName, out.info);
    if (!out.exists) {
        out.hostName.clear();
        // The directory itself must be there for a missing name to be merely "file not found".
        struct stat info {};
        if (!directory.empty() && !statEntry(directory, info)) return DOSERR_PATH_NOT_FOUND;
    }
    return DOSERR_NONE;
}

// Success does not mean that the file is there, only that its parent directory could be resolved.
DosError HostDirectoryDrive::hostPathOf(const std::string& path, std::string& out) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    // A name not there yet keeps its DOS spelling, which is how the drive would create it.
    out = root_.path();
    if (!r.isRoot) out += "/" + joinRelative(r.parentRelative, r.exists ? r.hostName : oemToUtf8(r.dosName));
    return DOSERR_NONE;
}

// The bits come from the extended attribute or the store, and the host's permissions can then add
// read-only but not take it away. A directory shows its directory bit alone.
BYTE HostDirectoryDrive::attributesOf(const std::string& relative, const struct stat& info) const {
    if (S_ISDIR(info.st_mode)) return DOSATTR_DIRECTORY;
    BYTE attributes = DOSATTR_ARCHIVE;  // what DOS shows for a file nobody has marked
    const UniqueFd fd = root_.open(relative, O_PATH);
    if (!fd.valid()) return attributes | DOSATTR_READONLY;
    // The calls below go through the open descriptor, so they concern the object just opened and
    // not whatever the name may point to by then.
    const std::string path = BeneathRoot::descriptorPath(fd.get());
    char value = 0;
    const ssize_t n = options_.attributesInStore ? -1 : ::getxattr(path.c_str(), kAttributeName, &value, 1);
    // If the file simply has no such attribute, neither branch applies and the archive default
    // stands. The store is asked only where it is the chosen place or the host does not support or
    // permit the attribute.
    if (n == 1) {
        attributes = BYTE(value) & kStoredAttributes;
    } else if (options_.attributesInStore || (n < 0 && (errno == ENOTSUP || errno == EPERM))) {
        fallbackAttributes_.get(relative, attributes);
    }
    // Both tests are needed. A mode of 0444 has no write bit and counts as read-only even for
    // root, whom the host would let write; a file of mode 0644 owned by someone else fails the
    // access check.
    if ((info.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        attributes |= DOSATTR_READONLY;
    if (options_.readOnlyMedium) attributes |= DOSATTR_READONLY;
    return attributes;
}

// The store is used on the same two errors as in attributesOf, so that bits are read from where
// they were written. Other failures are dropped silently, as there is no result to return.
void HostDirectoryDrive::storeAttributes(const std::string& relative, BYTE attributes) {
    const char value = char(attributes & kStoredAttributes);
    if (!options_.attributesInStore) {
        const UniqueFd fd = root_.open(relative, O_PATH);
        if (!fd.valid()) return;
        const std::string path = BeneathRoot::descriptorPath(fd.get());
        if (::setxattr(path.c_str(), kAttributeName, &value, 1, 0) == 0) return;
        if (errno != ENOTSUP && errno != EPERM) return;
    }
    fallbackAttributes_.set(relative, BYTE(value));
}

// Called by HostFile after a write. Nothing is stored if the bit is already set, which is also the
// case for a file nobody has marked.
void HostDirectoryDrive::markArchive(const std::string& hostRelative) {
    struct stat info {};
    if (!statEntry(hostRelative, info) || S_ISDIR(info.st_mode)) return;
    const BYTE attributes = attributesOf(hostRelative, info);
    if (!(attributes & DOSATTR_ARCHIVE)) storeAttributes(hostRelative, attributes | DOSATTR_ARCHIVE);
}

void HostDirectoryDrive::forgetName(const std::string& directoryRelative, const std::string& hostName) {
    auto dir = names_.find(directoryRelative);
    if (dir == names_.end()) return;
    if (auto it = dir->second.dosByHost.find(hostName); it != dir->second.dosByHost.end()) {
        // The reverse entry goes first, because its key is read through the iterator that the next
        // line invalidates.
        dir->second.hostByDos.erase(it->second);
        dir->second.dosByHost.erase(it);
    }
}

// dosByHost and hostByDos must mirror each other, so both are written here and both are cleared in
// forgetName.
void HostDirectoryDrive::addName(const std::string& directoryRelative, const std::string& hostName,
                                 const std::string& dosName) {
    DirectoryNames& names = names_[directoryRelative];
    names.dosByHost[hostName] = dosName;
    names.hostByDos[dosName] = hostName;
}

DosError HostDirectoryDrive::openHost(const Resolved& r, int flags, std::unique_ptr<DriveFile>& file) {
    // The path is resolved again, beneath the root: what was looked at before may have been swapped for a
    // link since. O_NONBLOCK keeps a FIFO swapped in behind our back from blocking the session.
    UniqueFd fd = root_.open(r.relative(), flags | O_NONBLOCK, 0666);
    if (!fd.valid()) return fromErrno(errno, DOSERR_ACCESS_DENIED);
    struct stat info {};
    // Checked on the open descriptor, so the answer concerns the very file that will be used.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return DOSERR_ACCESS_DENIED;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // release hands the descriptor to the HostFile, which closes it from now on.
    file = std::make_unique<HostFile>(fd.release(), *this, r.relative(), options_.timeZone);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) {
    if (access < 0 || access > 2) return DOSERR_INVALID_ACCESS;
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (!r.exists) return DOSERR_FILE_NOT_FOUND;
    if (S_ISDIR(r.info.st_mode)) return DOSERR_ACCESS_DENIED;
    // Read-only stops writing, not reading, so access 0 skips the attributes altogether.
    if (access != 0 && (attributesOf(r.relative(), r.info) & DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
    // Indexed by the DOS access mode: 0 reads, 1 writes, 2 does both. The range check at the top
    // keeps the index valid.
    static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    return openHost(r, kFlags[access], file);
}

DosError HostDirectoryDrive::create(const std::string& path, BYTE attributes, bool mustNotExist,
                                    std::unique_ptr<DriveFile>& file) {
    if (attributes & (DOSATTR_VOLUME | DOSATTR_DIRECTORY)) return DOSERR_ACCESS_DENIED;
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot) return DOSERR_ACCESS_DENIED;
    if (options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    if (r.exists) {
        if (mustNotExist) return DOSERR_FILE_EXISTS;
        if (S_ISDIR(r.info.st_mode)) return DOSERR_ACCESS_DENIED;
        if (attributesOf(r.relative(), r.info) & DOSATTR_READONLY) return DOSERR_ACCESS_DENIED;
        // O_TRUNC empties the existing file, which keeps its host name and its DOS name, so the
        // name cache needs no change.
        if (DosError e = openHost(r, O_RDWR | O_TRUNC, file); e != DOSERR_NONE) return e;
    } else {
        // A new host file takes the DOS name as it is: upper case.
        r.hostName = oemToUtf8(r.dosName);
        const std::vector<int64_t> before = modifiedTimes({r.parentRelative});
        // O_EXCL makes the host refuse if an entry of that name exists after all, for instance one
        // that statEntry hides. It is then reported as access denied, and the entry stays as it
        // was.
        if (DosError e = openHost(r, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, file); e != DOSERR_NONE)
            return e;
        addName(r.parentRelative, r.hostName, r.dosName);
        settle({r.parentRelative}, before);
    }
    // Comes last because an extended attribute needs a file to sit on. It also means that a file
    // created read-only can still be written through the handle returned here.
    storeAttributes(r.relative(), attributes | DOSATTR_ARCHIVE);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::getAttributes(const std::string& path, BYTE& attributes) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot) return DOSERR_PATH_NOT_FOUND;  // the root has no directory entry
    if (!r.exists) return DOSERR_FILE_NOT_FOUND;
    attributes = attributesOf(r.relative(), r.info);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::setAttributes(const std::string& path, BYTE attributes) {
    if (attributes & (DOSATTR_VOLUME | DOSATTR_DIRECTORY)) return DOSERR_ACCESS_DENIED;
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot) return DOSERR_PATH_NOT_FOUND;
    if (!r.exists) return DOSERR_FILE_NOT_FOUND;
    if (S_ISDIR(r.info.st_mode) || options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    // Without this step attributesOf would go on adding read-only from the host mode. 0444 with
    // the owner's write bit becomes 0644. The reverse is not done: setting read-only leaves the
    // host mode alone.
    if (!(attributes & DOSATTR_READONLY) && (r.info.st_mode & 0222) == 0) {
        // Clearing read-only on a file the host keeps unwritable makes it writable for its owner.
        const UniqueFd fd = root_.open(r.relative(), O_PATH);
        if (!fd.valid() ||
            ::chmod(BeneathRoot::descriptorPath(fd.get()).c_str(), r.info.st_mode | S_IWUSR) != 0)
            return DOSERR_ACCESS_DENIED;
    }
    storeAttributes(r.relative(), attributes);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::remove(const std::string& path) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot) return DOSERR_ACCESS_DENIED;
    if (!r.exists) return DOSERR_FILE_NOT_FOUND;
    if (S_ISDIR(r.info.st_mode) || options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    if (attributesOf(r.relative(), r.info) & DOSATTR_READONLY) return DOSERR_ACCESS_DENIED;
    const std::vector<int64_t> before = modifiedTimes({r.parentRelative});
    std::string name;
    // unlinkat works on the last name within its opened parent, so if that name is a link, the
    // link goes and not its target.
    const UniqueFd parent = root_.openParent(r.relative(), name);
    if (!parent.valid() || ::unlinkat(parent.get(), name.c_str(), 0) != 0)
        return fromErrno(errno, DOSERR_ACCESS_DENIED);
    // Otherwise a new file of the same name would start out with the old one's stored bits. The
    // caches are touched only once the host has removed the file.
    fallbackAttributes_.remove(r.relative());
    forgetName(r.parentRelative, r.hostName);
    settle({r.parentRelative}, before);
    return DOSERR_NONE;
}

// Covers moves between directories as well as plain renames. An existing target is refused, so
// nothing is overwritten, and a read-only source cannot be renamed.
DosError HostDirectoryDrive::rename(const std::string& from, const std::string& to) {
    Resolved source, target;
    if (DosError e = resolve(from, source); e != DOSERR_NONE) return e;
    if (source.isRoot) return DOSERR_ACCESS_DENIED;
    if (!source.exists) return DOSERR_FILE_NOT_FOUND;
    if (DosError e = resolve(to, target); e != DOSERR_NONE) return e;
    if (target.isRoot || target.exists || options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    if (attributesOf(source.relative(), source.info) & DOSATTR_READONLY) return DOSERR_ACCESS_DENIED;
    const std::string sourceRelative = source.relative();
    if (S_ISDIR(source.info.st_mode)) {
        // A directory cannot move below itself.
        const std::string into = target.parentRelative + "/";
        // The slash at the end matters: for source "A", the target parent "A/B" gives "A/B/",
        // which starts with "A/" and is refused, while "AB/" is allowed.
        if (target.parentRelative == sourceRelative ||
            into.compare(0, sourceRelative.size() + 1, sourceRelative + "/") == 0)
            return DOSERR_ACCESS_DENIED;
    }
    target.hostName = oemToUtf8(target.dosName);
    const std::string targetRelative = target.relative();
    // A host entry of that name that DOS does not see (a device node, a link leading out) is not replaced.
    const std::vector<std::string> parents =
        source.parentRelative == target.parentRelative
            ? std::vector<std::string>{source.parentRelative}
            : std::vector<std::string>{source.parentRelative, target.parentRelative};
    // For a rename within one directory the parent is listed just once. Listed twice, the second
    // round of settle would find the time it had itself just updated, differing from before, and
    // mark the cache as out of date.
    const std::vector<int64_t> before = modifiedTimes(parents);
    std::string sourceName, targetName;
    const UniqueFd sourceParent = root_.openParent(sourceRelative, sourceName);
    const UniqueFd targetParent = root_.openParent(targetRelative, targetName);
    if (!sourceParent.valid() || !targetParent.valid() ||
        ::renameat2(sourceParent.get(), sourceName.c_str(), targetParent.get(), targetName.c_str(),
                    RENAME_NOREPLACE) != 0)
        return fromErrno(errno, DOSERR_ACCESS_DENIED);
    forgetName(source.parentRelative, source.hostName);
    addName(target.parentRelative, target.hostName, target.dosName);
    fallbackAttributes_.rename(sourceRelative, targetRelative);
    if (S_ISDIR(source.info.st_mode)) {
        // The names known below the old place go with it.
        std::vector<std::pair<std::string, DirectoryNames>> moved;
        // Cached listings are keyed by relative path, so those of the directory and of anything
        // below it need new keys: from "A/B" to "D", "A/B/C" becomes "D/C". They are put back
        // after the loop, so it does not walk over its own insertions.
        for (auto it = names_.begin(); it != names_.end();) {
            if (it->first == sourceRelative ||
                it->first.compare(0, sourceRelative.size() + 1, sourceRelative + "/") == 0) {
                moved.emplace_back(targetRelative + it->first.substr(sourceRelative.size()),
                                   std::move(it->second));
                it = names_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [key, names] : moved)
            names_[key] = std::move(names);
    }
    settle(parents, before);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::makeDirectory(const std::string& path) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot || r.exists || options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    // relative() builds the path from hostName, which is empty for a name that does not exist.
    r.hostName = oemToUtf8(r.dosName);
    const std::vector<int64_t> before = modifiedTimes({r.parentRelative});
    std::string name;
    const UniqueFd parent = root_.openParent(r.relative(), name);
    if (!parent.valid() || ::mkdirat(parent.get(), name.c_str(), 0777) != 0)
        return fromErrno(errno, DOSERR_ACCESS_DENIED);
    // Only the parent's cache changes. The new directory gets a listing of its own when something
    // is first looked up in it.
    addName(r.parentRelative, r.hostName, r.dosName);
    settle({r.parentRelative}, before);
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::removeDirectory(const std::string& path) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (r.isRoot || options_.readOnlyMedium) return DOSERR_ACCESS_DENIED;
    if (!r.exists || !S_ISDIR(r.info.st_mode)) return DOSERR_PATH_NOT_FOUND;
    const std::vector<int64_t> before = modifiedTimes({r.parentRelative});
    std::string name;
    const UniqueFd parent = root_.openParent(r.relative(), name);
    // AT_REMOVEDIR makes the host refuse a directory that is not empty, which DOS sees as access
    // denied. That includes entries DOS is not shown.
    if (!parent.valid() || ::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0)
        return fromErrno(errno, DOSERR_ACCESS_DENIED);
    const std::string relative = r.relative();
    forgetName(r.parentRelative, r.hostName);
    // Drops the cached listing, so that a later directory of the same name starts without the old
    // aliases.
    names_.erase(relative);
    settle({r.parentRelative}, before);
    return DOSERR_NONE;
}

// Reads the host directory on each call instead of relying on the cache, so changes made from
// outside show up. The label, or the two dot entries, come first, then the files in order of DOS
// name.
DosError HostDirectoryDrive::list(const std::string& directory, std::vector<DirEntry>& entries) {
    entries.clear();
    Resolved r;
    if (DosError e = resolve(directory, r); e != DOSERR_NONE) return e;
    if (!r.exists || !S_ISDIR(r.info.st_mode)) return DOSERR_PATH_NOT_FOUND;
    const std::string relative = r.relative();
    std::vector<HostEntry> found;
    if (DosError e = scan(relative, &found); e != DOSERR_NONE) return e;
    const DirectoryNames& names = names_[relative];

    // Directories are given size 0, whatever the host says about them.
    auto entryOf = [&](std::string name, const struct stat& info, BYTE attributes) {
        DirEntry entry;
        entry.name = std::move(name);
        entry.attributes = attributes;
        entry.size = S_ISDIR(info.st_mode) ? 0 : dosSize(info);
        packDosTime(info.st_mtim.tv_sec, options_.timeZone, entry.date, entry.time);
        return entry;
    };
    std::vector<DirEntry> files;
    files.reserve(found.size());
    for (const HostEntry& host : found) {
        auto it = names.dosByHost.find(host.hostName);
        if (it == names.dosByHost.end()) continue;
        files.push_back(
            entryOf(it->second, host.info, attributesOf(joinRelative(relative, host.hostName), host.info)));
    }
    // scan sorts by host name, and with aliases the DOS names can fall in a different order.
    std::sort(files.begin(), files.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });

    if (r.isRoot) {
        if (!config_.label.empty()) {
            DirEntry label = entryOf(config_.label, r.info, DOSATTR_VOLUME);
            label.size = 0;
            entries.push_back(std::move(label));
        }
    } else {
        entries.push_back(entryOf(".", r.info, DOSATTR_DIRECTORY));
        struct stat parent {};
        // If the parent cannot be examined, ".." is shown with the directory's own time, so the
        // entry is still there.
        if (!statEntry(r.parentRelative, parent)) parent = r.info;
        entries.push_back(entryOf("..", parent, DOSATTR_DIRECTORY));
    }
    entries.insert(entries.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::diskFree(DiskFree& free) {
    struct statvfs info {};
    if (!rootExists_ || ::fstatvfs(root_.rootFd(), &info) != 0) return DOSERR_NOT_READY;
    // 64 times 512 is 32768 bytes. A host volume of 1 GB gives 32768 clusters; one of 10 GB would
    // give 327680 and is capped at 65535. The arithmetic is in 64 bits, and the cap comes before
    // the cast to WORD, which would otherwise wrap.
    const uint64_t cluster = uint64_t(kSectorsPerCluster) * kBytesPerSector;
    free.sectorsPerCluster = kSectorsPerCluster;
    free.bytesPerSector = kBytesPerSector;
    free.totalClusters = WORD(std::min<uint64_t>(uint64_t(info.f_blocks) * info.f_frsize / cluster, 0xFFFF));
    // f_bavail counts the blocks open to ordinary users. Capping at the total keeps the free space
    // from exceeding the size reported.
    free.freeClusters =
        WORD(std::min<uint64_t>(uint64_t(info.f_bavail) * info.f_frsize / cluster, free.totalClusters));
    if (options_.readOnlyMedium) free.freeClusters = 0;
    return DOSERR_NONE;
}

DosError HostDirectoryDrive::readSectors(DWORD, WORD, void*) {
    // A host directory has no sectors of its own, as a network drive has none.
    return DOSERR_INVALID_FUNCTION;
}

// Uses the information resolve has just gathered, without opening the file. The size is capped as
// in dosSize, while the time keeps the host's full nanosecond value.
DosError HostDirectoryDrive::stamp(const std::string& path, FileStamp& stamp) {
    Resolved r;
    if (DosError e = resolve(path, r); e != DOSERR_NONE) return e;
    if (!r.exists) return DOSERR_FILE_NOT_FOUND;
    if (S_ISDIR(r.info.st_mode)) return DOSERR_ACCESS_DENIED;
    stamp.size = dosSize(r.info);
    stamp.modified = modifiedNs(r.info);
    return DOSERR_NONE;
}

}  // namespace orva::dos
