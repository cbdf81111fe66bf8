// Host paths opened beneath a drive's directory without a race: every component is resolved from a
// descriptor of the directory above it, so no link met on the way, and nothing another process renames or
// swaps meanwhile, can lead the open out of the directory. Links that stay inside are followed.
#ifndef ORVA_DOS_BENEATH_H
#define ORVA_DOS_BENEATH_H

#include <sys/types.h>

#include <string>

namespace orva::dos {

// A host file descriptor, closed when it goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();

  private:
    int fd_ = -1;
};

class BeneathRoot {
  public:
    // How a path is resolved: by the kernel (openat2 with RESOLVE_BENEATH, falling back to the walk where
    // the kernel lacks it or meets an absolute link), or always by a walk of openat(O_NOFOLLOW) components.
    enum class Resolution { Kernel, Walk };

    // `realRoot` is the real path of the directory (as realpath gives it).
    explicit BeneathRoot(std::string realRoot, Resolution resolution = Resolution::Kernel);

    bool valid() const { return root_.valid(); }
    int rootFd() const { return root_.get(); }
    // The directory's real path, for callers that name a file to the host rather than open it.
    const std::string& path() const { return rootPath_; }

    // Opens `relative` ('/'-separated, "" for the directory itself) with open(2) flags and mode. Fails
    // with errno EXDEV where the path, or a link on it, leads out; ELOOP after too many links.
    UniqueFd open(const std::string& relative, int flags, mode_t mode = 0) const;
    // Opens the directory holding the last component of `relative` (O_PATH), for the *at calls on
    // `name`, which is that component; a link in the last place is then not followed.
    UniqueFd openParent(const std::string& relative, std::string& name) const;

    // A path naming what `fd` refers to, for calls that take no descriptor of an O_PATH open
    // (extended attributes, access checks, permission changes).
    static std::string descriptorPath(int fd);

  private:
    UniqueFd walk(const std::string& relative, int flags, mode_t mode) const;

    std::string rootPath_;
    Resolution resolution_;
    UniqueFd root_;
};

}  // namespace orva::dos

#endif
