/*
 * Moves whole files between disk and memory with the _lopen family of calls, and turns typed names
 * into full paths and paths into bare names. FileHandle closes the file on each early return;
 * writing closes it explicitly, because the result of that close counts towards success.
 */
#include "text_file.h"

#include <windows.h>

#include "orvacrt.h"

namespace orva::programs::notepad {

namespace {

// Closes a DOS file handle when it goes.
class FileHandle {
  public:
    explicit FileHandle(HFILE file) : file_(file) {}
    ~FileHandle() {
        if (valid()) _lclose(file_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return file_ != HFILE_ERROR; }
    HFILE get() const { return file_; }
    // Closes now; false when closing failed (the last bytes may not have reached the disk).
    bool close() {
        const HFILE file = file_;
        // Marked invalid before closing, so the destructor does not close the handle again.
        file_ = HFILE_ERROR;
        return _lclose(file) != HFILE_ERROR;
    }

  private:
    HFILE file_;
};

}  // namespace

ReadResult readTextFile(const std::string& path, std::string& text) {
    FileHandle file(_lopen(path.c_str(), READ | OF_SHARE_DENY_WRITE));
    // Mode 0 asks only whether the path exists, which separates a missing file from one that is
    // there but cannot be opened.
    if (!file.valid()) return crt::_access(path.c_str(), 0) != 0 ? ReadResult::NotFound : ReadResult::Failed;
    const LONG size = _llseek(file.get(), 0, 2);
    // Seeking to the end gave the size; reading has to start from the beginning again.
    if (size < 0 || _llseek(file.get(), 0, 0) != 0) return ReadResult::Failed;
    // Checked before the buffer is allocated; the limit also keeps the count within a 16-bit UINT.
    if (size_t(size) > kMaxTextLength) return ReadResult::TooLarge;
    std::string bytes(size_t(size), '\0');
    if (size > 0 && _lread(file.get(), bytes.data(), UINT(size)) != UINT(size)) return ReadResult::Failed;
    text = std::move(bytes);
    return ReadResult::Read;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    FileHandle file(_lcreat(path.c_str(), 0));
    if (!file.valid()) return false;
    // Empty text needs no write, since _lcreat has already left the file at zero length.
    if (!text.empty() && _lwrite(file.get(), text.data(), UINT(text.size())) != UINT(text.size()))
        return false;
    return file.close();
}

std::string fullPathOf(const std::string& name) {
    if (name.empty() || name.find_first_of("*?\"<>|") != std::string::npos) return {};
    char buffer[260] = "";
    if (!crt::_fullpath(buffer, name.c_str(), sizeof buffer)) return {};
    const std::string path = buffer;
    // A path ending in a separator names a directory, not a file.
    if (path.empty() || path.back() == '\\' || path.back() == ':') return {};
    return path;
}

std::string fileNamePart(const std::string& path) {
    const size_t separator = path.find_last_of("\\:/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace orva::programs::notepad
