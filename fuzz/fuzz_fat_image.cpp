// Random images fed to the image drive and to INT 25h: the input is the volume (boot sector first), grown to
// the size its boot sector claims when that is small, so that the table and directory code runs on garbage.
// Every call may fail; none may read or write outside the image.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../platform/dos/fat_drive.h"
#include "../platform/dos/interrupts.h"

namespace {

using namespace orva::dos;

std::string imagePath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/orva-fuzz-fat-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

void walk(FatDrive& drive, const std::string& directory, int depth) {
    std::vector<DirEntry> entries;
    if (depth > 3 || drive.list(directory, entries) != DOSERR_NONE) return;
    for (const DirEntry& e : entries) {
        if (e.name == "." || e.name == ".." || (e.attributes & DOSATTR_VOLUME)) continue;
        const std::string path = (directory == "\\" ? "\\" : directory + "\\") + e.name;
        if (e.attributes & DOSATTR_DIRECTORY) {
            walk(drive, path, depth + 1);
            continue;
        }
        std::unique_ptr<DriveFile> f;
        if (drive.open(path, 2, f) != DOSERR_NONE) continue;
        std::vector<char> buffer(4096);
        DWORD done = 0;
        f->read(buffer.data(), DWORD(buffer.size()), done);
        DWORD position = 0;
        f->seek(LONG(e.size / 2), 0, position);
        f->write("fuzz", 4, done);
        f->write(nullptr, 0, done);
        f->close();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 64 || size > (1u << 20)) return 0;
    std::vector<uint8_t> image(data, data + size);
    // A volume the boot sector says is small is grown to its size with zeros.
    if (image.size() >= 36) {
        const uint32_t sectors16 = image[19] | (image[20] << 8);
        const uint32_t bytes = sectors16 * uint32_t(image[11] | (image[12] << 8));
        if (bytes > image.size() && bytes <= (4u << 20)) image.resize(bytes, 0);
    }
    const std::string path = imagePath();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(image.data(), 1, image.size(), out);
    std::fclose(out);

    orva::kernel::DriveConfig config;
    config.letter = 'A';
    config.kind = orva::kernel::DriveKind::Image;
    config.hostPath = path;
    std::string why;
    auto drive = FatDrive::open(config, why);
    if (!drive) return 0;
    walk(*drive, "\\", 0);
    std::unique_ptr<DriveFile> f;
    if (drive->create("\\NEW.TXT", 0, false, f) == DOSERR_NONE) {
        std::vector<char> bytes(3000, 'n');
        DWORD done = 0;
        f->write(bytes.data(), DWORD(bytes.size()), done);
        f->close();
        f.reset();
        drive->rename("\\NEW.TXT", "\\RENAMED.TXT");
        drive->remove("\\RENAMED.TXT");
    }
    drive->makeDirectory("\\FUZZDIR");
    drive->removeDirectory("\\FUZZDIR");
    DiskFree free;
    drive->diskFree(free);
    drive->volumeLabel();
    // INT 25h in both forms, under DOS 3.31 and DOS 5, into a buffer sized for the sectors asked for.
    const FatLayout layout = drive->volume().layout();
    std::vector<BYTE> sectors(8 * size_t(layout.bytesPerSector));
    DosFiles dos;
    dos.addDrive(std::move(drive));
    const DWORD total = layout.totalSectors;
    for (WORD version : {WORD(0x1F03), WORD(0x0005)}) {
        for (DWORD first : {DWORD(0), total / 2, total - 1, total, DWORD(0xFFFFFFF0)}) {
            DOSREGS classic{};
            classic.cx = 8;
            classic.dx = WORD(first);
            classic.dsbx = sectors.data();
            runInt25(dos, version, classic);
            DISKIO packet{first, 8, sectors.data()};
            DOSREGS large{};
            large.cx = 0xFFFF;
            large.dsbx = &packet;
            runInt25(dos, version, large);
        }
    }
    return 0;
}
