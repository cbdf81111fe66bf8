// The file list engine of the file tools against a plain listing of the same host directories, side by side
// in one run. The drive is a host directory (C: of the session's prefix) holding
// - BIG: 10,000 files of varied sizes and times in one directory;
// - TREE: 20,000 files in 500 directories (TREE\Dnnn, 40 files each).
// Measured: a refresh of a file list in name, date and size order, of the whole tree, and of the big
// directory with 1,000 files selected that the refresh keeps selected; against readdir + stat + std::sort
// of the same files, re-marking the same 1,000 names from a hash set for the last.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <orva2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_session.h"

namespace {

constexpr int kBigFiles = 10000, kTreeDirectories = 500, kFilesPerDirectory = 40, kSelected = 1000;

// Makes an empty file with a size and a modification time that vary from file to file, so that the date
// and size orders differ from the name order.
void makeFile(const std::filesystem::path& path, int number) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (::ftruncate(fd, off_t((number * 7919) % 65536)) != 0) std::abort();
    const timespec times[2] = {{772000000 + (number * 104729) % 5000000, 0},
                               {772000000 + (number * 104729) % 5000000, 0}};
    ::futimens(fd, times);
    ::close(fd);
}

// One session for the whole run on a prefix in a temporary directory, which goes with it.
class BenchSession {
  public:
    BenchSession() : temporary_("filetools") {
        if (!temporary_.ok() || !ORVADLLINITIALIZE()) return;
        driveC_ = temporary_.prefix() / "drive_c";
        std::filesystem::create_directories(driveC_ / "BIG");
        for (int i = 0; i < kBigFiles; ++i)
            makeFile(driveC_ / "BIG" / ("F" + std::to_string(i) + ".DAT"), i);
        for (int d = 0; d < kTreeDirectories; ++d) {
            const std::filesystem::path sub = driveC_ / "TREE" / ("D" + std::to_string(d));
            std::filesystem::create_directories(sub);
            for (int f = 0; f < kFilesPerDirectory; ++f)
                makeFile(sub / ("F" + std::to_string(f) + ".DAT"), d * kFilesPerDirectory + f);
        }
        ok_ = true;
    }
    ~BenchSession() {
        if (ok_) ORVADLLTERMINATE();
    }
    bool ok() const { return ok_; }
    const std::filesystem::path& driveC() const { return driveC_; }

  private:
    TemporarySession temporary_;
    std::filesystem::path driveC_;
    bool ok_ = false;
};

BenchSession& session() {
    static BenchSession s;
    return s;
}

enum Order { kByName, kByDate, kBySize };

ORVAHCOMPAREPROC compareProcOf(int order) {
    return order == kByDate   ? ORVAFILELISTDATEPROC
           : order == kBySize ? ORVAFILELISTSIZEPROC
                              : ORVAFILELISTNAMEPROC;
}
const char* orderName(int order) {
    return order == kByDate ? "date" : order == kBySize ? "size" : "name";
}

// Refreshes the list; on failure the benchmark stops with how far the refresh got.
bool refresh(benchmark::State& state, tagORVAFILELIST* list) {
    if (ORVAFILELISTREFRESH(list, 0)) return true;
    const std::string why =
        "refresh failed with " + std::to_string(ORVAFILELISTGETCOUNT(list)) + " files listed";
    state.SkipWithError(why.c_str());
    return false;
}

struct FileListDestroyer {
    void operator()(tagORVAFILELIST* list) const { ORVAFILELISTDESTROY(list); }
};
using OwnedFileList = std::unique_ptr<tagORVAFILELIST, FileListDestroyer>;

OwnedFileList makeList(SHORT style, const char* directory, int order, bool subdirectories) {
    OwnedFileList list(ORVAFILELISTCREATE(style));
    ORVAFILELISTSETDIRECTORY(list.get(), directory);
    ORVAFILELISTSETCOMPAREPROC(list.get(), compareProcOf(order));
    if (subdirectories) {
        ORVAFILECRITERIA criteria;
        ORVAFILELISTGETDEFCRITERIA(&criteria);
        criteria.options |= ORVACRITERIA_SUBDIRS;
        ORVAFILELISTSETCRITERIA(list.get(), &criteria);
    }
    return list;
}

void FileListDirectory(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    state.SetLabel(orderName(int(state.range(0))));
    OwnedFileList list = makeList(0, "C:\\BIG", int(state.range(0)), false);
    for (auto _ : state)
        if (!refresh(state, list.get())) return;
    state.counters["files"] = double(ORVAFILELISTGETCOUNT(list.get()));
}
BENCHMARK(FileListDirectory)->Arg(kByName)->Arg(kByDate)->Arg(kBySize)->Unit(benchmark::kMillisecond);

void FileListTree(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    OwnedFileList list = makeList(0, "C:\\TREE", kByName, true);
    for (auto _ : state)
        if (!refresh(state, list.get())) return;
    state.counters["files"] = double(ORVAFILELISTGETCOUNT(list.get()));
}
BENCHMARK(FileListTree)->Unit(benchmark::kMillisecond);

void FileListKeepingSelection(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    OwnedFileList list = makeList(ORVAFILELIST_ACCUMULATE, "C:\\BIG", kByName, false);
    if (!refresh(state, list.get())) return;
    for (LONG i = 0; i < kSelected; ++i)
        ORVAFILELISTSELECT(list.get(), i * 2, 1, TRUE);
    for (auto _ : state)
        if (!refresh(state, list.get())) return;
    state.counters["files"] = double(ORVAFILELISTGETCOUNT(list.get()));
    state.counters["selected"] = double(ORVAFILELISTGETSELECTCOUNT(list.get()));
}
BENCHMARK(FileListKeepingSelection)->Unit(benchmark::kMillisecond);

// The plain listing: what a file list holds of each file, gathered with readdir and stat.
struct HostFile {
    std::string directory, name;
    time_t modified = 0;
    off_t size = 0;
    bool selected = false;
};

void listHost(const std::string& directory, bool subdirectories, std::vector<HostFile>& files) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    std::vector<std::string> below;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = directory + "/" + e->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (subdirectories) below.push_back(path);
            continue;
        }
        files.push_back({directory, e->d_name, info.st_mtime, info.st_size, false});
    }
    ::closedir(dir);
    for (const std::string& sub : below)
        listHost(sub, true, files);
}

void sortHost(std::vector<HostFile>& files, int order) {
    std::sort(files.begin(), files.end(), [order](const HostFile& a, const HostFile& b) {
        if (order == kByDate && a.modified != b.modified) return a.modified < b.modified;
        if (order == kBySize && a.size != b.size) return a.size < b.size;
        if (a.name != b.name) return a.name < b.name;
        return a.directory < b.directory;
    });
}

void HostDirectory(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    state.SetLabel(orderName(int(state.range(0))));
    const std::string directory = (session().driveC() / "BIG").string();
    std::vector<HostFile> files;
    for (auto _ : state) {
        files.clear();
        listHost(directory, false, files);
        sortHost(files, int(state.range(0)));
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(HostDirectory)->Arg(kByName)->Arg(kByDate)->Arg(kBySize)->Unit(benchmark::kMillisecond);

void HostTree(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    const std::string directory = (session().driveC() / "TREE").string();
    std::vector<HostFile> files;
    for (auto _ : state) {
        files.clear();
        listHost(directory, true, files);
        sortHost(files, kByName);
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(HostTree)->Unit(benchmark::kMillisecond);

void HostKeepingSelection(benchmark::State& state) {
    if (!session().ok()) return state.SkipWithError("no session");
    const std::string directory = (session().driveC() / "BIG").string();
    std::vector<HostFile> files;
    listHost(directory, false, files);
    sortHost(files, kByName);
    std::unordered_set<std::string> selected;
    for (int i = 0; i < kSelected; ++i)
        selected.insert(files[size_t(i) * 2].name);
    size_t marked = 0;
    for (auto _ : state) {
        files.clear();
        listHost(directory, false, files);
        sortHost(files, kByName);
        marked = 0;
        for (HostFile& f : files)
            if ((f.selected = selected.count(f.name) != 0)) ++marked;
    }
    state.counters["files"] = double(files.size());
    state.counters["selected"] = double(marked);
}
BENCHMARK(HostKeepingSelection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
