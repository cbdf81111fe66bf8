#include "beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace orva::dos {

namespace {

// As many links as the kernel itself follows in one path.
constexpr int kMaxLinks = 40;

void appendComponents(const std::string& path, std::deque<std::string>& out, bool atFront) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (atFront)
        out.insert(out.begin(), parts.begin(), parts.end());
    else
        out.insert(out.end(), parts.begin(), parts.end());
}

// The text of the link `name` in `directory`; false when it is no link (or cannot be read).
bool readLink(int directory, const std::string& name, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(directory, name.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (size_t(n) == sizeof buffer) {
        errno = ENAMETOOLONG;
        target.clear();
        return true;
    }
    target.assign(buffer, size_t(n));
    return true;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

BeneathRoot::BeneathRoot(std::string realRoot, Resolution resolution)
    : rootPath_(std::move(realRoot)), resolution_(resolution) {
    if (!rootPath_.empty()) root_ = UniqueFd(::open(rootPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd BeneathRoot::open(const std::string& relative, int flags, mode_t mode) const {
    if (!root_.valid()) {
        errno = ENOENT;
        return {};
    }
    if (resolution_ == Resolution::Kernel) {
        open_how how{};
        how.flags = uint64_t(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const char* path = relative.empty() ? "." : relative.c_str();
        const int fd = int(::syscall(SYS_openat2, root_.get(), path, &how, sizeof how));
        if (fd >= 0) return UniqueFd(fd);
        // ENOSYS and EPERM: a kernel or sandbox without the call. EXDEV also comes from an absolute link,
        // which the walk follows when it names a place inside; EAGAIN from a rename racing the lookup.
        if (errno != ENOSYS && errno != EPERM && errno != EXDEV && errno != EAGAIN) return {};
    }
    return walk(relative, flags, mode);
}

UniqueFd BeneathRoot::walk(const std::string& relative, int flags, mode_t mode) const {
    // `directories` holds the descriptors from the root down to the directory reached; empty is the root.
    std::vector<UniqueFd> directories;
    std::deque<std::string> pending;
    appendComponents(relative, pending, false);
    int links = 0;
    auto current = [&]() { return directories.empty() ? root_.get() : directories.back().get(); };
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            if (directories.empty()) {
                errno = EXDEV;
                return {};
            }
            directories.pop_back();
            continue;
        }
        const bool last = pending.empty();
        std::string target;
        if (readLink(current(), name, target)) {
            if (target.empty()) return {};
            if (last && (flags & O_CREAT) && (flags & O_EXCL)) {
                errno = EEXIST;
                return {};
            }
            if ((last && (flags & O_NOFOLLOW)) || ++links > kMaxLinks) {
                errno = ELOOP;
                return {};
            }
            if (target.front() == '/') {
                // An absolute link is followed only when it names a place inside the root.
                if (target.compare(0, rootPath_.size(), rootPath_) != 0 ||
                    (target.size() > rootPath_.size() && target[rootPath_.size()] != '/')) {
                    errno = EXDEV;
                    return {};
                }
                directories.clear();
                target.erase(0, rootPath_.size());
            }
            appendComponents(target, pending, true);
            continue;
        }
        // A component that turned into a link after it was looked at fails here: O_NOFOLLOW.
        const int componentFlags = last ? flags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW;
        UniqueFd next(::openat(current(), name.c_str(), componentFlags | O_CLOEXEC, mode));
        if (!next.valid()) return {};
        if (last) return next;
        directories.push_back(std::move(next));
    }
    // The path ended on a directory (the root, or a link or ".." at its end).
    if (flags & O_CREAT) {
        errno = EISDIR;
        return {};
    }
    return UniqueFd(::openat(current(), ".", flags | O_CLOEXEC));
}

UniqueFd BeneathRoot::openParent(const std::string& relative, std::string& name) const {
    const size_t slash = relative.rfind('/');
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    return open(slash == std::string::npos ? std::string() : relative.substr(0, slash), O_PATH | O_DIRECTORY);
}

std::string BeneathRoot::descriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace orva::dos
