// Damaged and unusual images: refused when the boot sector cannot describe a FAT12/FAT16 volume inside the
// file, answered with a DOS error when a chain or directory is damaged, and never read or written out of
// bounds.
#include <gtest/gtest.h>

#include <functional>

#include "../../../platform/dos/fat_drive.h"
#include "fat_test_support.h"

namespace orva::dos {
namespace {

using namespace test;

kernel::DriveConfig imageConfig(const fs::path& image) {
    kernel::DriveConfig config;
    config.letter = 'A';
    config.kind = kernel::DriveKind::Image;
    config.hostPath = image;
    return config;
}

// Gives null when the image is refused, with the reason in why. No clock is passed, as these tests
// do not look at time stamps.
std::unique_ptr<FatDrive> openImage(const fs::path& image, std::string& why) {
    return FatDrive::open(imageConfig(image), why);
}

// One row of the table below: a label for failure messages and a change made to the bytes of a
// volume that is otherwise good.
struct BootPatch {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> patch;
};

TEST(FatBadImages, RefusesBootSectorsThatDescribeNoUsableVolume) {
    // The offsets are those of the standard boot sector: bytes per sector at 11, sectors per
    // cluster at 13, reserved sectors at 14, number of tables at 16, root entries at 17, total
    // sectors at 19 or, when that is zero, at 32, sectors per table at 22. The unpatched volume
    // has 2880 sectors, 33 of them system area, so a total of 20 ends inside that area and 5000
    // goes past the file. Two table sectors hold 1024 bytes, or 682 FAT12 entries, for 2847
    // clusters.
    const BootPatch patches[] = {
        {"zero bytes per sector", [](auto& v) { put16(v, 11, 0); }},
        {"bytes per sector not a power of two", [](auto& v) { put16(v, 11, 1000); }},
        {"sectors per cluster zero", [](auto& v) { v[13] = 0; }},
        {"sectors per cluster three", [](auto& v) { v[13] = 3; }},
        {"FAT32: table size kept elsewhere", [](auto& v) { put16(v, 22, 0); }},
        {"no root directory", [](auto& v) { put16(v, 17, 0); }},
        {"no reserved sector", [](auto& v) { put16(v, 14, 0); }},
        {"no table", [](auto& v) { v[16] = 0; }},
        {"volume ends inside the system area", [](auto& v) { put16(v, 19, 20); }},
        {"more sectors than the file holds", [](auto& v) { put16(v, 19, 5000); }},
        {"too many clusters for FAT16", [](auto& v) { put16(v, 19, 0), put32(v, 32, 0x00200000); }},
        {"table too small for the clusters", [](auto& v) { put16(v, 22, 2); }},
        {"cluster of 128 KB", [](auto& v) { put16(v, 11, 4096), v[13] = 64; }},
    };
    ScratchDir dir;
    for (const BootPatch& p : patches) {
        // Built afresh for each row, so that a refusal comes from this row's change alone.
        std::vector<unsigned char> volume = buildVolume(VolumeShape{});
        p.patch(volume);
        const fs::path image = dir.path() / "bad.img";
        writeHostBytes(image, volume);
        std::string why;
        EXPECT_EQ(openImage(image, why), nullptr) << p.what;
        EXPECT_FALSE(why.empty()) << p.what;
    }
}

TEST(FatBadImages, RefusesTruncatedAndEmptyFiles) {
    ScratchDir dir;
    const fs::path image = dir.path() / "cut.img";
    for (size_t keep : {size_t(0), size_t(100), size_t(512), size_t(2880 * 512 - 1)}) {
        std::vector<unsigned char> volume = buildVolume(VolumeShape{});
        volume.resize(keep);
        writeHostBytes(image, volume);
        std::string why;
        EXPECT_EQ(openImage(image, why), nullptr) << keep;
    }
    std::string why;
    EXPECT_EQ(openImage(dir.path() / "missing.img", why), nullptr);
    EXPECT_EQ(openImage(dir.path(), why), nullptr) << "a directory is no image";
}

TEST(FatBadImages, AcceptsAnyOemNameAndAnImageWithoutBootSignature) {
    ScratchDir dir;
    VolumeShape shape;
    // Eight bytes, the width of the OEM name field: the W is no hex digit and so ends the \xFF
    // escape.
    shape.oemName = "\x01\xFFWEIRD!";
    std::vector<unsigned char> volume = buildVolume(shape);
    volume[510] = volume[511] = 0;
    const fs::path image = dir.path() / "oem.img";
    writeHostBytes(image, volume);
    std::string why;
    auto drive = openImage(image, why);
    ASSERT_TRUE(drive) << why;
    EXPECT_TRUE(drive->volume().layout().fat12);
    // One boot sector, two tables of nine and 14 root sectors leave 2847.
    EXPECT_EQ(drive->volume().layout().clusterCount, 2880u - 1 - 2 * 9 - 14);
}

// Writes a file that fills the volume, then checks the image with fsck.fat: the last cluster's table entry is
// where a wrong FAT12/FAT16 decision or packing shows.
void fillAndCheck(const VolumeShape& shape, bool fat12) {
    ScratchDir dir;
    const fs::path image = dir.path() / "edge.img";
    writeHostBytes(image, buildVolume(shape));
    std::string why;
    auto drive = openImage(image, why);
    ASSERT_TRUE(drive) << why;
    const FatLayout& l = drive->volume().layout();
    EXPECT_EQ(l.fat12, fat12);
    std::unique_ptr<DriveFile> f;
    ASSERT_EQ(drive->create("\\ALL.BIN", 0, false, f), DOSERR_NONE);
    // A hundred bytes more than the volume holds, so the write stops short; that is still
    // DOSERR_NONE, with the count in done.
    std::vector<char> data(l.clusterCount * l.clusterBytes() + 100, 'x');
    DWORD done = 0;
    ASSERT_EQ(f->write(data.data(), DWORD(data.size()), done), DOSERR_NONE);
    EXPECT_EQ(done, l.clusterCount * l.clusterBytes());
    EXPECT_EQ(f->close(), DOSERR_NONE);
    // Clusters are numbered from 2, so the last one is clusterCount + 1: 4085 on a volume of 4084
    // clusters. Its entry must be an end mark.
    EXPECT_TRUE(drive->volume().endsChain(drive->volume().next(WORD(l.clusterCount + 1))));
    ASSERT_EQ(drive->remove("\\ALL.BIN"), DOSERR_NONE);
    DiskFree free;
    ASSERT_EQ(drive->diskFree(free), DOSERR_NONE);
    EXPECT_EQ(free.freeClusters, free.totalClusters);
    ASSERT_EQ(drive->create("\\HALF.BIN", 0, false, f), DOSERR_NONE);
    ASSERT_EQ(f->write(data.data(), DWORD(data.size() / 2), done), DOSERR_NONE);
    f->close();
    drive.reset();
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image), "");
    }
}

TEST(FatBadImages, ClusterCountsAtTheFat12Limit) {
    VolumeShape shape;
    // 512 entries of 32 bytes fill the 32 root sectors in both sums. A FAT12 table of 12 sectors
    // has room for 4096 entries and a FAT16 table of 16 sectors as well, enough for the clusters
    // and the two reserved entries.
    shape.rootEntries = 512;
    shape.totalSectors = 1 + 2 * 12 + 32 + 4084;  // 4084 clusters: the largest FAT12 volume
    fillAndCheck(shape, true);
    shape.fat12 = false;
    shape.totalSectors = 1 + 2 * 16 + 32 + 4085;  // 4085 clusters: the smallest FAT16 volume
    fillAndCheck(shape, false);
}

// A FAT16 volume of 8000 one-sector clusters with a few files, and a way to patch its table on disk.
class DamagedChains : public ::testing::Test {
  protected:
    void SetUp() override {
        shape_.fat12 = false;
        shape_.totalSectors = 8200;
        image_ = dir_.path() / "chains.img";
        writeHostBytes(image_, buildVolume(shape_));
        auto drive = reopen();
        ASSERT_TRUE(drive);
        for (const char* name : {"\\ONE.BIN", "\\TWO.BIN"}) {
            std::unique_ptr<DriveFile> f;
            ASSERT_EQ(drive->create(name, 0, false, f), DOSERR_NONE);
            // Three sectors are three clusters here, taken in order on a new volume, which gives
            // the fixed cluster numbers the tests patch.
            const std::vector<char> data(3 * 512, 'a');
            DWORD done = 0;
            ASSERT_EQ(f->write(data.data(), DWORD(data.size()), done), DOSERR_NONE);
            f->close();
        }
        ASSERT_EQ(drive->makeDirectory("\\DIR"), DOSERR_NONE);
        // ONE.BIN is clusters 2-4, TWO.BIN 5-7, DIR 8.
    }

    std::unique_ptr<FatDrive> reopen() {
        std::string why;
        auto drive = openImage(image_, why);
        EXPECT_TRUE(drive) << why;
        return drive;
    }

    // Writes each value into both table copies, which start behind the one reserved sector; an
    // entry takes two bytes, so cluster 4 is at 512 + 8 in the first copy. Call it while no drive
    // has the image open and reopen afterwards, so that the drive starts from the patched table.
    void setEntries(const std::vector<std::pair<unsigned, unsigned>>& entries) {
        auto bytes = readHostFile(image_);
        const unsigned spf = unsigned(bytes[22] | (bytes[23] << 8));
        for (const auto& [cluster, value] : entries)
            for (unsigned copy = 0; copy < 2; ++copy)
                put16(bytes, (1 + copy * spf) * 512 + cluster * 2, value);
        writeHostBytes(image_, bytes);
    }
    void setEntry(unsigned cluster, unsigned value) { setEntries({{cluster, value}}); }

    DosError readFile(FatDrive& drive, const std::string& path) {
        std::unique_ptr<DriveFile> f;
        if (DosError e = drive.open(path, 0, f); e != DOSERR_NONE) return e;
        // One byte more than the file's size keeps the buffer from being empty and lets the read
        // run into the end of the file.
        std::vector<char> buffer(f->size() + 1);
        DWORD done = 0;
        return f->read(buffer.data(), DWORD(buffer.size()), done);
    }

    ScratchDir dir_;
    VolumeShape shape_;
    fs::path image_;
};

TEST_F(DamagedChains, LoopsAndClustersOutOfRangeFailTheCall) {
    struct Case {
        const char* what;
        unsigned cluster, value;
    };
    // The undamaged chain is 2, 3, 4, end. The loop from 4 to 2 lies behind the file's 1536 bytes,
    // so the expected failure needs the chain's end checked, not only the clusters that hold data.
    const Case cases[] = {
        {"loop back to the first cluster", 4, 2},  {"loop onto itself", 3, 3},
        {"cluster past the last", 3, 9000},        {"free cluster inside a chain", 3, 0},
        {"bad cluster inside a chain", 3, 0xFFF7}, {"reserved cluster 1", 2, 1},
    };
    for (const Case& c : cases) {
        // Rebuilds the image, as the case before has damaged it and deleted ONE.BIN.
        SetUp();
        setEntry(c.cluster, c.value);
        auto drive = reopen();
        ASSERT_TRUE(drive);
        EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_GENERAL_FAILURE) << c.what;
        EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE) << c.what;
        // Writing past the damage and deleting stay within the volume; the rest of the disk still works.
        std::unique_ptr<DriveFile> f;
        ASSERT_EQ(drive->open("\\ONE.BIN", 2, f), DOSERR_NONE);
        DWORD pos = 0, done = 0;
        f->seek(0, 2, pos);
        EXPECT_EQ(f->write("zz", 2, done), DOSERR_GENERAL_FAILURE) << c.what;
        f->close();
        f.reset();
        EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_NONE) << c.what;
        // A cluster counted as freed twice could push the free count past the total.
        EXPECT_LE(drive->volume().freeClusters(), drive->volume().layout().clusterCount);
        EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE) << c.what;
    }
}

TEST_F(DamagedChains, FirstClusterOutOfRange) {
    auto bytes = readHostFile(image_);
    // The root directory follows the reserved sector and both tables. ONE.BIN was created first
    // and has its first entry, where the first cluster number is at offset 26.
    const unsigned rootAt = (1 + 2 * unsigned(bytes[22] | (bytes[23] << 8))) * 512;
    put16(bytes, rootAt + 26, 0xFFF0);  // ONE.BIN's first cluster
    writeHostBytes(image_, bytes);
    auto drive = reopen();
    ASSERT_TRUE(drive);
    EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_GENERAL_FAILURE);
    EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_NONE);
}

TEST_F(DamagedChains, CrossedChainsReadWithinTheVolume) {
    setEntry(7, 3);  // TWO.BIN runs into ONE.BIN's second cluster
    auto drive = reopen();
    ASSERT_TRUE(drive);
    // TWO.BIN's chain is now 5, 6, 7, 3, 4: longer than its size needs but properly ended, so it
    // reads. Removing ONE.BIN frees 3 and 4, and the second removal then meets a free cluster in
    // its chain and must still succeed.
    EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_NONE);
    EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE);
    EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_NONE);
    EXPECT_EQ(drive->remove("\\TWO.BIN"), DOSERR_NONE);
    EXPECT_LE(drive->volume().freeClusters(), drive->volume().layout().clusterCount);
}

TEST_F(DamagedChains, DirectoryPast64KilobytesIsRefused) {
    // DIR (cluster 8) grows to 129 clusters of 512 bytes: 66048 bytes.
    for (unsigned c = 8; c < 8 + 128; ++c)
        setEntry(c, c + 1);
    // The chain ends properly, so its length is the only thing to refuse.
    setEntry(8 + 128, 0xFFFF);
    auto drive = reopen();
    ASSERT_TRUE(drive);
    std::vector<DirEntry> entries;
    EXPECT_EQ(drive->list("\\DIR", entries), DOSERR_GENERAL_FAILURE);
    std::unique_ptr<DriveFile> f;
    EXPECT_EQ(drive->create("\\DIR\\NEW.TXT", 0, false, f), DOSERR_GENERAL_FAILURE);
    EXPECT_EQ(drive->removeDirectory("\\DIR"), DOSERR_GENERAL_FAILURE);
    EXPECT_EQ(drive->list("\\", entries), DOSERR_NONE);
}

TEST_F(DamagedChains, DirectoryStopsGrowingAt64Kilobytes) {
    auto drive = reopen();
    ASSERT_TRUE(drive);
    size_t made = 0;
    for (;; ++made) {
        std::unique_ptr<DriveFile> f;
        const DosError e = drive->create("\\DIR\\F" + std::to_string(made), 0, false, f);
        if (e != DOSERR_NONE) {
            EXPECT_EQ(e, DOSERR_ACCESS_DENIED);
            break;
        }
    }
    // 65536 bytes hold 2048 entries, two of which are the dot entries: 2046 files.
    EXPECT_EQ(made, 65536u / 32 - 2);
    std::vector<DirEntry> entries;
    EXPECT_EQ(drive->list("\\DIR", entries), DOSERR_NONE);
    EXPECT_EQ(entries.size(), 65536u / 32);
    drive.reset();
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image_), "");
    }
}

TEST_F(DamagedChains, SectorReadsStayInsideTheVolume) {
    auto drive = reopen();
    ASSERT_TRUE(drive);
    std::vector<BYTE> buffer(4 * 512);
    EXPECT_EQ(drive->readSectors(8200 - 4, 4, buffer.data()), DOSERR_NONE);
    // Sectors 8197 to 8200 reach one past the last, 8199. In the next call the start plus the
    // count wraps to 1 in 32 bits, so a plain sum would look in range.
    EXPECT_EQ(drive->readSectors(8200 - 3, 4, buffer.data()), DOSERR_SECTOR_NOT_FOUND);
    EXPECT_EQ(drive->readSectors(0xFFFFFFFF, 2, buffer.data()), DOSERR_SECTOR_NOT_FOUND);
    // The image shrinks behind the drive's back: reads fail instead of returning stale or foreign bytes.
    fs::resize_file(image_, 4000 * 512);
    EXPECT_EQ(drive->readSectors(5000, 1, buffer.data()), DOSERR_READ_FAULT);
    EXPECT_EQ(drive->readSectors(100, 1, buffer.data()), DOSERR_NONE);
}

}  // namespace
}  // namespace orva::dos
