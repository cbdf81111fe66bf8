// A drive for tests of files on the disk: a host directory behind a drive letter of the session that
// counts the opens and transfers reaching it and can be made to fill up or refuse every write.
#ifndef ORVA_TESTS_CORE_SERVICES_PROBE_DRIVE_H
#define ORVA_TESTS_CORE_SERVICES_PROBE_DRIVE_H

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "dos/dos_files.h"
#include "dos/host_drive.h"

namespace orva::test {

// Calls are counted as they arrive, whether or not they succeed. Size, file times and directory
// operations are not counted.
struct ProbeCounts {
    int opens = 0;  // opens and creates
    int closes = 0;
    int reads = 0;
    int writes = 0;
    int seeks = 0;
    int total() const { return opens + closes + reads + writes + seeks; }
};

// Looked up on each call, so a test can set or clear a fault while files are open.
struct ProbeFaults {
    // Unset means no limit; 0 means the disk is full already.
    std::optional<uint64_t> bytesUntilFull;  // writes stop after this many more bytes
    bool unwritable = false;                 // every write of a byte or more fails
    std::optional<dos::DiskFree> diskFree;   // the figures the drive reports instead of its own
};

// Shared by the test, the drive and each file opened through it, so the counts stay readable after
// the drive and its files are gone.
struct ProbeState {
    ProbeCounts counts;
    ProbeFaults faults;
};

// Passes calls on to the drive's real file, counting them and applying the write faults on the
// way.
class ProbeFile : public dos::DriveFile {
  public:
    ProbeFile(std::unique_ptr<dos::DriveFile> inner, std::shared_ptr<ProbeState> state)
        : inner_(std::move(inner)), state_(std::move(state)) {}
    dos::DosError read(void* buffer, DWORD count, DWORD& done) override {
        ++state_->counts.reads;
        return inner_->read(buffer, count, done);
    }
    dos::DosError write(const void* buffer, DWORD count, DWORD& done) override {
        ++state_->counts.writes;
        // Set first, so that the two early returns below report nothing written.
        done = 0;
        // A write of 0 bytes gets past both faults and reaches the inner file; in DOS it sets the
        // file's length at the current position.
        if (count > 0 && state_->faults.unwritable) return dos::DOSERR_WRITE_FAULT;
        DWORD allowed = count;
        // With 100 bytes left, a write of 60 leaves 40; the next 60 is cut to 40 and leaves 0; a
        // third returns no error with `done` 0. The minimum is taken in 64 bits and is at most
        // `count`, so the cast loses nothing.
        if (state_->faults.bytesUntilFull)
            allowed = static_cast<DWORD>(std::min<uint64_t>(count, *state_->faults.bytesUntilFull));
        if (count > 0 && allowed == 0) return dos::DOSERR_NONE;  // a full disk: a short count
        const dos::DosError e = inner_->write(buffer, allowed, done);
        // Charges what the inner file really took, not what was allowed, so a failed or short
        // write does not use up space.
        if (state_->faults.bytesUntilFull) *state_->faults.bytesUntilFull -= done;
        return e;
    }
    dos::DosError seek(LONG offset, int origin, DWORD& position) override {
        ++state_->counts.seeks;
        return inner_->seek(offset, origin, position);
    }
    DWORD size() const override { return inner_->size(); }
    dos::DosError getTime(WORD& time, WORD& date) override { return inner_->getTime(time, date); }
    dos::DosError setTime(WORD time, WORD date) override { return inner_->setTime(time, date); }
    dos::DosError close() override {
        ++state_->counts.closes;
        return inner_->close();
    }

  private:
    std::unique_ptr<dos::DriveFile> inner_;
    std::shared_ptr<ProbeState> state_;
};

// A drive that forwards to a host directory drive. Only open and create are counted here; the
// files they return do the rest of the counting.
class ProbeDrive : public dos::Drive {
  public:
    ProbeDrive(char letter, const std::filesystem::path& directory, std::shared_ptr<ProbeState> state)
        : inner_(makeInner(letter, directory)), state_(std::move(state)) {}

    const kernel::DriveConfig& config() const override { return inner_->config(); }
    dos::DosError open(const std::string& path, int access, std::unique_ptr<dos::DriveFile>& file) override {
        ++state_->counts.opens;
        // `file` is passed by reference, so wrap() sees what the inner open has put there.
        return wrap(inner_->open(path, access, file), file);
    }
    dos::DosError create(const std::string& path, BYTE attributes, bool mustNotExist,
                         std::unique_ptr<dos::DriveFile>& file) override {
        ++state_->counts.opens;
        return wrap(inner_->create(path, attributes, mustNotExist, file), file);
    }
    dos::DosError getAttributes(const std::string& path, BYTE& attributes) override {
        return inner_->getAttributes(path, attributes);
    }
    dos::DosError setAttributes(const std::string& path, BYTE attributes) override {
        return inner_->setAttributes(path, attributes);
    }
    dos::DosError remove(const std::string& path) override { return inner_->remove(path); }
    dos::DosError rename(const std::string& from, const std::string& to) override {
        return inner_->rename(from, to);
    }
    dos::DosError makeDirectory(const std::string& path) override { return inner_->makeDirectory(path); }
    dos::DosError removeDirectory(const std::string& path) override { return inner_->removeDirectory(path); }
    dos::DosError list(const std::string& directory, std::vector<dos::DirEntry>& entries) override {
        return inner_->list(directory, entries);
    }
    dos::DosError diskFree(dos::DiskFree& free) override {
        // Independent of bytesUntilFull: a test whose program checks free space before writing
        // must set both for the figures to agree with the writes.
        if (!state_->faults.diskFree) return inner_->diskFree(free);
        free = *state_->faults.diskFree;
        return dos::DOSERR_NONE;
    }
    std::string volumeLabel() override { return inner_->volumeLabel(); }
    dos::DosError readSectors(DWORD first, WORD count, void* buffer) override {
        return inner_->readSectors(first, count, buffer);
    }

  private:
    // Static because it runs in the constructor's initialiser list, before the members exist. A
    // directory already there is used with its contents; one that cannot be made throws.
    static std::unique_ptr<dos::Drive> makeInner(char letter, const std::filesystem::path& directory) {
        std::filesystem::create_directories(directory);
        kernel::DriveConfig config;
        config.letter = letter;
        config.kind = kernel::DriveKind::Directory;
        config.hostPath = directory;
        return std::make_unique<dos::HostDirectoryDrive>(config, dos::HostDirectoryDrive::Options{});
    }
    dos::DosError wrap(dos::DosError e, std::unique_ptr<dos::DriveFile>& file) {
        // The wrapper takes ownership of the inner file and replaces it in the caller's pointer.
        // After an error `file` stays as the inner drive left it.
        if (e == dos::DOSERR_NONE && file) file = std::make_unique<ProbeFile>(std::move(file), state_);
        return e;
    }

    std::unique_ptr<dos::Drive> inner_;
    std::shared_ptr<ProbeState> state_;
};

// Puts a probe drive at `letter` of the open session, backed by `directory`; returns its counters and
// faults.
inline std::shared_ptr<ProbeState> installProbeDrive(char letter, const std::filesystem::path& directory) {
    auto state = std::make_shared<ProbeState>();
    dos::DosFiles* files = dos::sessionDosFiles();
    // With no session files no drive is added, and the returned counters simply stay at 0. The
    // drive gets its own reference to the state, so the test may drop the returned one.
    if (files) files->addDrive(std::make_unique<ProbeDrive>(letter, directory, state));
    return state;
}

}  // namespace orva::test

#endif
