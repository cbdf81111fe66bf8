// The host-directory drive against the plain POSIX calls it is built on: what 8.3 names, aliases,
// attributes and confinement cost when a directory of 2000 files is listed and when files are read.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/dos/dos_files.h"
#include "../platform/dos/host_drive.h"

namespace {

constexpr int kFiles = 2000;

// A directory of 2000 files, half of them with names that need an alias, made once.
class Fixture {
  public:
    // mkdtemp writes the final name into the string itself, hence the mutable copy. Failure
    // aborts, because the benchmarks use the fixture without checking it.
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orva-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "big");
        for (int i = 0; i < kFiles; ++i) {
            // Odd numbers give names that fit 8.3, such as F1999.TXT; even ones give names with
            // spaces and a four-letter extension, which do not.
            const std::string name =
                i % 2 ? "F" + std::to_string(i) + ".TXT" : "long file name " + std::to_string(i) + ".text";
            std::ofstream(root_ / "big" / name) << std::string(512, 'x');
        }
        // The same size as the buffers of the two read benchmarks, so a single read can take in
        // the whole file.
        std::ofstream(root_ / "READ.DAT") << std::string(16384, 'r');
    }
    ~Fixture() {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Built on the first call and removed at exit. The benchmarks first reach it before their loop or
// with the timer paused, so making the files is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Puts C: on the fixture's root, so C:\BIG stands for the host directory `big`.
orva::kernel::DriveConfig driveConfig() {
    orva::kernel::DriveConfig config;
    config.letter = 'C';
    config.hostPath = fixture().root();
    return config;
}

void DriveList2000(benchmark::State& state) {
    // Made once before the loop, so a pass times the listing and not the drive's construction.
    orva::dos::HostDirectoryDrive drive(driveConfig(), {});
    std::vector<orva::dos::DirEntry> entries;
    for (auto _ : state) {
        drive.list("\\BIG", entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(DriveList2000)->Unit(benchmark::kMillisecond);

void PosixReaddirStat2000(benchmark::State& state) {
    const std::string directory = (fixture().root() / "big").string();
    std::vector<std::pair<std::string, off_t>> entries;
    for (auto _ : state) {
        // Keeps the vector's capacity, so later passes do not grow it again.
        entries.clear();
        DIR* dir = ::opendir(directory.c_str());
        // readdir also returns "." and "..", so 2,002 entries are collected, while the item rate
        // counts 2,000.
        while (dirent* e = ::readdir(dir)) {
            // Zeroed first, so an entry whose lstat fails is stored with size 0.
            struct stat info {};
            ::lstat((directory + "/" + e->d_name).c_str(), &info);
            // The name is copied into a string because the next readdir may overwrite the entry.
            entries.emplace_back(e->d_name, info.st_size);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(PosixReaddirStat2000)->Unit(benchmark::kMillisecond);

// Open, read 16 KB and close, through the whole DOS layer (path resolution, handles, share table).
void DosOpenReadClose(benchmark::State& state) {
    // Configured once before the loop; a pass pays for open, read and close.
    orva::kernel::MachineConfig machine;
    machine.drives.push_back(driveConfig());
    orva::dos::DosFiles dos;
    dos.configure(machine, {});
    const HTASK task(1);
    std::vector<char> buffer(16384);
    for (auto _ : state) {
        // Declared inside the loop, so a pass starts from HFILE_ERROR and not from the handle
        // closed in the pass before.
        HFILE handle = HFILE_ERROR;
        DWORD done = 0;
        dos.open(task, "C:\\read.dat", 0x40, handle);
        dos.read(task, handle, buffer.data(), DWORD(buffer.size()), done);
        dos.close(task, handle);
        benchmark::DoNotOptimize(done);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(buffer.size()));
}
BENCHMARK(DosOpenReadClose);

// After the first pass the file normally comes from the page cache, so this measures the system
// calls rather than the disk.
void PosixOpenReadClose(benchmark::State& state) {
    const std::string path = (fixture().root() / "READ.DAT").string();
    std::vector<char> buffer(16384);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t done = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        benchmark::DoNotOptimize(done);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(buffer.size()));
}
BENCHMARK(PosixOpenReadClose);

// Opening a file in the directory of 2000 entries: the lookup of a known name.
void DosOpenInBigDirectory(benchmark::State& state) {
    orva::kernel::MachineConfig machine;
    machine.drives.push_back(driveConfig());
    orva::dos::DosFiles dos;
    dos.configure(machine, {});
    const HTASK task(1);
    for (auto _ : state) {
        HFILE handle = HFILE_ERROR;
        // 1999 is odd, so the fixture made this file under exactly this name. Nothing is read,
        // which leaves the lookup as the main cost.
        dos.open(task, "C:\\BIG\\F1999.TXT", 0x40, handle);
        dos.close(task, handle);
    }
}
BENCHMARK(DosOpenInBigDirectory);

// Creating 2000 files in one directory: each create looks up a name that is not there yet.
void DriveCreate2000(benchmark::State& state) {
    for (auto _ : state) {
        // Emptying the directory stays off the clock. It has to happen in every pass, or the names
        // would already exist from the pass before.
        state.PauseTiming();
        std::filesystem::remove_all(fixture().root() / "made");
        std::filesystem::create_directories(fixture().root() / "made");
        // A new drive for each pass, made after the directory, so it cannot hold on to anything
        // about the deleted files.
        orva::dos::HostDirectoryDrive drive(driveConfig(), {});
        state.ResumeTiming();
        for (int i = 0; i < kFiles; ++i) {
            std::unique_ptr<orva::dos::DriveFile> file;
            // The file is closed only after a successful create; otherwise `file` may hold
            // nothing.
            if (drive.create("\\MADE\\F" + std::to_string(i) + ".TXT", 0, false, file) ==
                orva::dos::DOSERR_NONE)
                file->close();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(DriveCreate2000)->Unit(benchmark::kMillisecond);

void PosixCreate2000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(fixture().root() / "made");
        std::filesystem::create_directories(fixture().root() / "made");
        const std::string directory = (fixture().root() / "made").string();
        state.ResumeTiming();
        // O_EXCL makes open fail if the name exists, so the kernel also has to look up each name
        // before creating it. Building the path is timed here too, as it is for the drive.
        for (int i = 0; i < kFiles; ++i)
            ::close(::open((directory + "/F" + std::to_string(i) + ".TXT").c_str(), O_RDWR | O_CREAT | O_EXCL,
                           0666));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(PosixCreate2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
