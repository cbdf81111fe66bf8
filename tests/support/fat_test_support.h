// Image makers and checkers for the FAT tests: the peer tools (mkfs.fat, mtools, fsck.fat) where they can
// make the case, and a small builder of our own for volumes they will not make.
#ifndef ORVA_TESTS_DOS_FAT_TEST_SUPPORT_H
#define ORVA_TESTS_DOS_FAT_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orva::dos::test {

namespace fs = std::filesystem;

// A scratch directory removed at the end of the test.
class ScratchDir {
  public:
    // mkdtemp replaces the X's inside `pattern` itself, so the path is taken from the same string
    // once the call has succeeded. On failure the path stays empty, and a test can check for that.
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "orva-fat-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    // The error_code overload reports a file that cannot be removed through `ignored` rather than
    // by an exception, which would end the program if it left a destructor. The empty path of a
    // failed mkdtemp is not passed on.
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline bool toolAvailable(const char* tool) {
    // The shell's own lookup is used, so a tool counts as present exactly when run() could start
    // it by that name.
    const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body or
// SetUp; in a helper it would leave just the helper. mcopy stands for the whole of mtools.
#define ORVA_NEED_PEER_TOOLS()                                                                         \
    do {                                                                                               \
        if (!orva::dos::test::toolAvailable("mkfs.fat") || !orva::dos::test::toolAvailable("mcopy") || \
            !orva::dos::test::toolAvailable("fsck.fat"))                                               \
            GTEST_SKIP() << "dosfstools or mtools missing";                                            \
    } while (0)

// Runs a shell command built from our own paths and fixed arguments; returns its exit status and output.
inline int run(const std::string& command, std::string* output = nullptr) {
    // The assignments apply to the one command that follows them, so `command` should be a single
    // command and not a pipeline. stderr joins stdout so that a tool's complaint ends up in the
    // failure message.
    const std::string full = "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 " + command + " 2>&1";
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    std::array<char, 4096> chunk;
    size_t n;
    // The pipe is read to its end before pclose, so a tool with much output neither blocks nor
    // loses its reader.
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        text.append(chunk.data(), n);
    const int status = pclose(pipe);
    if (output) *output = text;
    // An exit status lies in 0 to 255, so -1 is distinct: the shell did not exit normally, or
    // popen failed above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Within single quotes the shell leaves spaces and $ alone; the path must not contain a single
// quote.
inline std::string quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// mkfs.fat on a new image of `kilobytes`, with extra options ("-F 16 -s 4").
inline void makeImage(const fs::path& image, int kilobytes, const std::string& options) {
    std::string out;
    // ASSERT_EQ needs a void function and returns from this helper alone: the caller runs on after
    // a failure unless it checks HasFatalFailure. A size of 1440 gives 1440 * 1024 / 512 = 2880
    // sectors.
    ASSERT_EQ(run("mkfs.fat -C " + options + " " + quote(image) + " " + std::to_string(kilobytes), &out), 0)
        << out;
}

inline void mtool(const std::string& command, const fs::path& image, const std::string& args) {
    std::string out;
    // `args` goes to the shell unquoted because it may hold several arguments; the caller quotes
    // host paths in it.
    ASSERT_EQ(run(command + " -i " + quote(image) + " " + args, &out), 0)
        << command << " " << args << ": " << out;
}

// fsck.fat -n's report; empty when the image is clean.
inline std::string fsckProblems(const fs::path& image) {
    std::string out;
    const int status = run("fsck.fat -n " + quote(image), &out);
    // The exit status decides, since fsck.fat prints a summary for a clean image too. With -n it
    // leaves the image unchanged.
    return status == 0 ? std::string() : out;
}

inline void writeHostFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::vector<unsigned char> readHostFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file gives an empty vector, the same as an empty file.
    std::vector<unsigned char> bytes(fs::exists(file) ? fs::file_size(file) : 0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

inline void writeHostBytes(const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One line of mdir's listing.
struct MdirEntry {
    std::string name;  // "NAME.EXT", upper case
    bool directory = false;
    unsigned long size = 0;
    std::string date, time;  // "1994-06-15", "9:00"
};

inline std::vector<MdirEntry> mdir(const fs::path& image, const std::string& directory) {
    std::string out;
    EXPECT_EQ(run("mdir -a -i " + quote(image) + " '::" + directory + "'", &out), 0) << out;
    std::vector<MdirEntry> entries;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Entry lines begin with a name in column 0. Indented lines (volume header, totals), the
        // "Directory for" heading and lines too short to reach past the extension are dropped.
        if (line.size() < 13 || line[0] == ' ' || line.rfind("Directory for", 0) == 0) continue;
        auto trim = [](std::string s) {
            // For a field of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole
            // string is erased.
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        MdirEntry e;
        // Fixed columns: name in 0 to 7, a blank, extension in 9 to 11. "README   TXT" becomes
        // README.TXT, and a blank extension adds no dot.
        const std::string base = trim(line.substr(0, 8)), ext = trim(line.substr(9, 3));
        e.name = ext.empty() ? base : base + "." + ext;
        for (char& c : e.name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        std::istringstream rest(line.substr(12));
        std::string sizeOrDir;
        rest >> sizeOrDir >> e.date >> e.time;
        e.directory = sizeOrDir == "<DIR>";
        // stoul throws on text that is not a number, so "<DIR>" must be ruled out first.
        if (!e.directory) e.size = std::stoul(sizeOrDir);
        entries.push_back(e);
    }
    return entries;
}

// The parameters of a volume the builder lays out; sectorsPerFat 0 is computed.
struct VolumeShape {
    unsigned bytesPerSector = 512;
    unsigned sectorsPerCluster = 1;
    unsigned reservedSectors = 1;
    unsigned fatCount = 2;
    unsigned rootEntries = 224;
    // The defaults describe a 1.44 MB floppy: 2880 * 512 = 1474560 bytes.
    unsigned long totalSectors = 2880;
    unsigned sectorsPerFat = 0;
    bool fat12 = true;
    std::string oemName = "ORVATEST";
};

// Little-endian, as FAT stores its fields; bits above the low 16 are dropped.
inline void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

inline void put32(std::vector<unsigned char>& b, size_t at, unsigned long v) {
    put16(b, at, unsigned(v & 0xFFFF));
    put16(b, at + 2, unsigned(v >> 16));
}

// A formatted, empty volume with the given shape (its FAT type follows `fat12`; the caller chooses a shape
// whose cluster count agrees with it).
inline std::vector<unsigned char> buildVolume(const VolumeShape& s) {
    unsigned spf = s.sectorsPerFat;
    const unsigned rootSectors = (s.rootEntries * 32 + s.bytesPerSector - 1) / s.bytesPerSector;
    if (spf == 0) {
        // Finds the smallest FAT that can map the clusters left over once the FATs themselves are
        // subtracted. The + 2 covers the reserved entries 0 and 1. With the defaults the root
        // takes 14 sectors; 8 sectors per FAT leave 2849 clusters needing 4277 bytes, more than
        // 4096, while 9 leave 2847 needing 4274, within 4608. The arithmetic is unsigned, so the
        // shape must have more sectors than its overhead.
        for (spf = 1;; ++spf) {
            const unsigned long data = s.totalSectors - s.reservedSectors - s.fatCount * spf - rootSectors;
            const unsigned long clusters = data / s.sectorsPerCluster;
            const unsigned long bytes = s.fat12 ? ((clusters + 2) * 3 + 1) / 2 : (clusters + 2) * 2;
            if (bytes <= spf * s.bytesPerSector) break;
        }
    }
    std::vector<unsigned char> v(s.totalSectors * s.bytesPerSector, 0);
    v[0] = 0xEB;
    v[1] = 0x3C;
    v[2] = 0x90;
    for (size_t i = 0; i < 8; ++i)
        v[3 + i] = i < s.oemName.size() ? s.oemName[i] : ' ';
    put16(v, 11, s.bytesPerSector);
    v[13] = static_cast<unsigned char>(s.sectorsPerCluster);
    put16(v, 14, s.reservedSectors);
    v[16] = static_cast<unsigned char>(s.fatCount);
    put16(v, 17, s.rootEntries);
    // A volume of 65536 sectors or more leaves the 16-bit count at 0, which sends a reader to the
    // 32-bit one at offset 32.
    if (s.totalSectors < 65536)
        put16(v, 19, unsigned(s.totalSectors));
    else
        put32(v, 32, s.totalSectors);
    v[21] = 0xF8;
    put16(v, 22, spf);
    put16(v, 24, 32);
    put16(v, 26, 2);
    v[36] = 0x80;
    v[38] = 0x29;
    put32(v, 39, 0x12345678);
    const char* label = "NO NAME    ";
    for (size_t i = 0; i < 11; ++i)
        v[43 + i] = label[i];
    const char* type = s.fat12 ? "FAT12   " : "FAT16   ";
    for (size_t i = 0; i < 8; ++i)
        v[54 + i] = type[i];
    v[510] = 0x55;
    v[511] = 0xAA;
    for (unsigned f = 0; f < s.fatCount; ++f) {
        // Each copy starts with its two reserved entries: 3 bytes for two 12-bit entries, 4 for
        // two 16-bit ones. With the defaults the copies begin at bytes 512 and 5120. The rest
        // stays zero, meaning free clusters.
        const size_t at = (s.reservedSectors + f * spf) * size_t(s.bytesPerSector);
        if (s.fat12) {
            v[at] = 0xF8, v[at + 1] = 0xFF, v[at + 2] = 0xFF;
        } else {
            v[at] = 0xF8, v[at + 1] = 0xFF, v[at + 2] = 0xFF, v[at + 3] = 0xFF;
        }
    }
    return v;
}

}  // namespace orva::dos::test

#endif
