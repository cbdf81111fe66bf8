// A session for a benchmark's whole run: a virtual clock, on a prefix in a temporary directory that goes
// with it, so a benchmark leaves nothing behind.
#ifndef ORVA_BENCH_BENCH_SESSION_H
#define ORVA_BENCH_BENCH_SESSION_H

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "../platform/kernel/session.h"

class TemporarySession {
  public:
    // `name` goes into the temporary directory's name ("/tmp/orva-bench-NAME-XXXXXX").
    explicit TemporarySession(const std::string& name) {
        std::string pattern = "/tmp/orva-bench-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        directory_ = pattern;
        orva::kernel::SessionOptions options;
        options.prefix = prefix();
        options.clockMode = orva::kernel::ClockMode::Virtual;
        std::string error;
        session_ = orva::kernel::Session::open(options, error);
    }
    ~TemporarySession() {
        session_.reset();
        std::error_code ec;
        if (!directory_.empty()) std::filesystem::remove_all(directory_, ec);
    }
    TemporarySession(const TemporarySession&) = delete;
    TemporarySession& operator=(const TemporarySession&) = delete;

    bool ok() const { return session_ != nullptr; }
    orva::kernel::Session& session() { return *session_; }
    std::filesystem::path prefix() const { return directory_ / "prefix"; }

  private:
    std::filesystem::path directory_;
    std::unique_ptr<orva::kernel::Session> session_;
};

#endif
