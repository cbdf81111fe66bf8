// The image drive against mtools on the same image, in one run: listing a directory of 2,000 files (mdir)
// and reading 50 MB of files (mtype). The image is made once with mkfs.fat and filled with mcopy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../platform/dos/fat_drive.h"

namespace {

namespace fs = std::filesystem;

// Times listing one directory and reading a set of files through FatDrive, next to mdir and mtype
// run as child processes on the same FAT image. Each benchmark calls image() before its timed
// loop, so the first call builds the fixture outside the measurement and later ones share it. An
// empty path makes the benchmark skip with an error. The two drive benchmarks open the image
// through openDrive(), while the other two pass its path to shell().
constexpr int kListedFiles = 2000;
constexpr int kDataFiles = 10;
constexpr size_t kDataFileBytes = 5 * 1024 * 1024;

// Returns zero only when the command succeeds. The variable assignment in front covers a single
// simple command, so each call runs one tool.
int shell(const std::string& command) {
    return std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >/dev/null 2>&1").c_str());
}

// The image in a temporary directory of its own, made on first use and removed with everything in it when
// the program ends; the path is empty when the peer tools are missing.
class ImageFixture {
  public:
    ImageFixture() {
        char pattern[] = "/tmp/orva-bench-fat-XXXXXX";
        if (!mkdtemp(pattern)) return;
        // Set before fill() so that the destructor also removes a half-built directory; image_ is
        // set only after fill() succeeds.
        dir_ = pattern;
        if (!fill(dir_ / "bench.img")) return;
        image_ = dir_ / "bench.img";
    }
    ~ImageFixture() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    // A copy would remove the same directory a second time, under the fixture still using it.
    ImageFixture(const ImageFixture&) = delete;
    ImageFixture& operator=(const ImageFixture&) = delete;
    const fs::path& image() const { return image_; }

  private:
    bool fill(const fs::path& img) const {
        // The size is in 1024-byte blocks: 131072 of them make 128 MiB, and 8 sectors of 512 bytes
        // make 4 KiB clusters. That gives about 32,700 clusters, within FAT16's limit.
        if (shell("mkfs.fat -C -F 16 -s 8 '" + img.string() + "' 131072") != 0) return false;
        fs::create_directories(dir_ / "big");
        for (int i = 0; i < kListedFiles; ++i)
            std::ofstream(dir_ / "big" / ("F" + std::to_string(i) + ".TXT")) << i;
        fs::create_directories(dir_ / "data");
        std::string bytes(kDataFileBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        for (int i = 0; i < kDataFiles; ++i)
            std::ofstream(dir_ / "data" / ("D" + std::to_string(i) + ".BIN"), std::ios::binary) << bytes;
        const std::string in = "-i '" + img.string() + "' ";
        const bool made = shell("mmd " + in + "::BIG ::DATA") == 0 &&
                          shell("mcopy " + in + "'" + (dir_ / "big").string() + "'/* ::BIG") == 0 &&
                          shell("mcopy " + in + "'" + (dir_ / "data").string() + "'/* ::DATA") == 0;
        // The host copies are no longer needed, whether or not the copying worked.
        fs::remove_all(dir_ / "big");
        fs::remove_all(dir_ / "data");
        return made;
    }

    fs::path dir_;
    fs::path image_;
};

const fs::path& image() {
    static const ImageFixture fixture;
    return fixture.image();
}

std::unique_ptr<orva::dos::FatDrive> openDrive() {
    orva::kernel::DriveConfig config;
    config.letter = 'C';
    config.kind = orva::kernel::DriveKind::Image;
    config.hostPath = image();
    std::string why;
    return orva::dos::FatDrive::open(config, why);
}

void FatListDirectory(benchmark::State& state) {
    if (image().empty()) return state.SkipWithError("mkfs.fat or mtools missing");
    auto drive = openDrive();
    std::vector<orva::dos::DirEntry> entries;
    for (auto _ : state) {
        drive->list("\\BIG", entries);
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(FatListDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

void MdirListDirectory(benchmark::State& state) {
    if (image().empty()) return state.SkipWithError("mkfs.fat or mtools missing");
    const std::string command = "mdir -i '" + image().string() + "' ::BIG";
    for (auto _ : state)
        benchmark::DoNotOptimize(shell(command));
}
// Real time, because the work happens in a child process whose CPU time is not counted as this
// thread's.
BENCHMARK(MdirListDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

void FatRead50MB(benchmark::State& state) {
    if (image().empty()) return state.SkipWithError("mkfs.fat or mtools missing");
    auto drive = openDrive();
    std::vector<char> buffer(32768);
    size_t total = 0;
    for (auto _ : state) {
        // Restarted on each pass so that it ends as the bytes of one pass, which is then
        // multiplied by the iterations.
        total = 0;
        for (int i = 0; i < kDataFiles; ++i) {
            std::unique_ptr<orva::dos::DriveFile> f;
            drive->open("\\DATA\\D" + std::to_string(i) + ".BIN", 0, f);
            DWORD done = 0;
            // Ends on the read that returns no bytes: with full reads, a 5 MiB file takes 160 of
            // 32 KiB and one more.
            do {
                f->read(buffer.data(), DWORD(buffer.size()), done);
                total += done;
            } while (done);
            f->close();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}
BENCHMARK(FatRead50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void MtypeRead50MB(benchmark::State& state) {
    if (image().empty()) return state.SkipWithError("mkfs.fat or mtools missing");
    // Quoted so that mtype, not the shell, matches the pattern inside the image.
    const std::string command = "mtype -i '" + image().string() + "' '::DATA/*.BIN'";
    for (auto _ : state)
        benchmark::DoNotOptimize(shell(command));
    // The output is discarded, so the byte count comes from the constants: 10 * 5,242,880 =
    // 52,428,800 per pass.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataFiles * kDataFileBytes));
}
BENCHMARK(MtypeRead50MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
