// The session's trace of what programs write to AUX and COMn. However much they write, it holds a
// bounded amount: the last bytes in memory, and a log file that is rotated once it reaches its limit
// (trace.log goes to trace.log.1, replacing the one before), so disk use stays below twice the limit.
#ifndef ORVA_DOS_AUX_TRACE_H
#define ORVA_DOS_AUX_TRACE_H

#include <cstddef>
#include <filesystem>
#include <string>

namespace orva::dos {

class AuxTrace {
  public:
    static constexpr size_t kDefaultTailBytes = 64 * 1024;
    static constexpr size_t kDefaultFileBytes = 1024 * 1024;

    // `log` empty: memory only.
    explicit AuxTrace(std::filesystem::path log = {}, size_t tailBytes = kDefaultTailBytes,
                      size_t fileBytes = kDefaultFileBytes);

    // Appends one write of `device`: the bytes to the tail, "DEVICE: bytes" to the log.
    void append(const std::string& device, const std::string& bytes);
    // The last bytes written (at most the tail's size), oldest first.
    std::string tail() const;

  private:
    void appendToLog(const std::string& record);

    std::filesystem::path log_;
    size_t tailBytes_;
    size_t fileBytes_;
    std::string tail_;    // may hold up to twice tailBytes_, so trimming stays linear
    size_t logSize_ = 0;  // bytes in the current log file
};

}  // namespace orva::dos

#endif
