// A scratch host directory for drive tests, removed afterwards.
#ifndef ORVA_TESTS_DOS_HOST_FIXTURE_H
#define ORVA_TESTS_DOS_HOST_FIXTURE_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace orva::dos::testing {

class ScratchDirectory {
  public:
    ScratchDirectory() {
        // mkdtemp replaces the six X's inside the string it is given, so the pattern must be
        // writable, and path_ is taken from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "orva-dos-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // A test may have taken write access away from the directory, and remove_all could not
        // unlink its entries then. Filesystem errors go to `ignored`, so they do not throw out of
        // the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

    // Writes a host file (parents made as needed).
    void write(const std::string& relative, const std::string& data = "x") const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << data;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path path_;
};

// Swaps `link` between a plain file holding "inside" and a link to a file outside, by atomic renames,
// for as long as it lives.
class LinkSwapper {
  public:
    LinkSwapper(const std::filesystem::path& link, const std::filesystem::path& outsideFile)
        : thread_([=, this] {
              // The closure holds its own copies of both paths, because the constructor's
              // reference parameters may be gone while the thread still runs.
              const std::string plainTemporary = link.string() + ".plain";
              const std::string linkTemporary = link.string() + ".link";
              // Each round builds the new object under a temporary name and renames it over
              // `link`. The rename replaces the name itself, not a link's target, so an opener
              // finds a finished link or a finished file.
              while (!stop_) {
                  ::symlink(outsideFile.c_str(), linkTemporary.c_str());
                  ::rename(linkTemporary.c_str(), link.c_str());
                  const int fd = ::open(plainTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                  if (fd >= 0) {
                      (void)!::write(fd, "inside", 6);
                      ::close(fd);
                  }
                  ::rename(plainTemporary.c_str(), link.c_str());
              }
          }) {}
    ~LinkSwapper() {
        // The thread reads stop_ through `this`, so it has to finish its round and be joined
        // before the members go away.
        stop_ = true;
        thread_.join();
    }

  private:
    // Declared before thread_, so it is initialised before the thread first reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orva::dos::testing

#endif
