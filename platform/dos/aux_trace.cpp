/*
 * Each write goes to an in-memory tail and, when a path was given, to the log as well. The tail
 * takes the raw bytes without the device name, so the output of several devices runs together
 * there.
 */
#include "aux_trace.h"

#include <fstream>
#include <system_error>

namespace orva::dos {

AuxTrace::AuxTrace(std::filesystem::path log, size_t tailBytes, size_t fileBytes)
    : log_(std::move(log)), tailBytes_(tailBytes), fileBytes_(fileBytes) {
    if (log_.empty()) return;
    std::error_code error;
    // A log left from before counts towards the limit; one that can't be measured, such as a
    // missing file, counts as 0.
    const auto size = std::filesystem::file_size(log_, error);
    logSize_ = error ? 0 : size_t(size);
}

void AuxTrace::append(const std::string& device, const std::string& bytes) {
    tail_ += bytes;
    // With a tail of 100 bytes, 201 held bytes are cut to 100, while 200 stay.
    if (tail_.size() > 2 * tailBytes_) tail_.erase(0, tail_.size() - tailBytes_);
    if (!log_.empty()) appendToLog(device + ": " + bytes);
}

std::string AuxTrace::tail() const {
    return tail_.size() > tailBytes_ ? tail_.substr(tail_.size() - tailBytes_) : tail_;
}

void AuxTrace::appendToLog(const std::string& record) {
    // A record larger than the whole file keeps only its end.
    const std::string_view kept =
        record.size() > fileBytes_ ? std::string_view(record).substr(record.size() - fileBytes_) : record;
    if (logSize_ + kept.size() > fileBytes_ && logSize_ > 0) {
        std::error_code ignored;
        std::filesystem::rename(log_, log_.string() + ".1", ignored);
        logSize_ = 0;
    }
    std::ofstream out(log_, std::ios::app | std::ios::binary);
    out.write(kept.data(), std::streamsize(kept.size()));
    if (out) logSize_ += kept.size();
}

}  // namespace orva::dos
