// One session for a whole fuzz run, on a prefix in a temporary directory that goes when the run ends, with
// one file on C: that each input is written to before the reader under test opens it.
#ifndef ORVA_FUZZ_FUZZ_SESSION_H
#define ORVA_FUZZ_FUZZ_SESSION_H

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "../platform/kernel/session.h"

namespace orva::fuzz {

class FuzzSession {
  public:
    // Opens the session in a new /tmp/orva-fuzz-NAME-XXXXXX; the input file is `inputOnC`
    // ("WINDOWS/FUZZ.INI").
    bool open(const std::string& name, const std::filesystem::path& inputOnC) {
        std::string pattern = "/tmp/orva-fuzz-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return false;
        directory_ = pattern;
        kernel::SessionOptions options;
        options.prefix = directory_ / "prefix";
        options.clockMode = kernel::ClockMode::Virtual;
        std::string error;
        session_ = kernel::Session::open(options, error);
        inputFile_ = options.prefix / "drive_c" / inputOnC;
        return session_ != nullptr;
    }
    bool isOpen() const { return session_ != nullptr; }
    // Replaces the input file's contents with `bytes`.
    void writeInput(std::string_view bytes) const {
        std::ofstream out(inputFile_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~FuzzSession() {
        session_.reset();
        std::error_code ec;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ec);
    }

  private:
    std::filesystem::path directory_;
    std::unique_ptr<kernel::Session> session_;
    std::filesystem::path inputFile_;
};

}  // namespace orva::fuzz

#endif
