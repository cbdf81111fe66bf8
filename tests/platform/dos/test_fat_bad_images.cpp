// Damaged and unusual images: refused when the boot sector cannot describe a FAT12/FAT16 volume inside the
// file, served read-only (with a DOS error on reads of the damaged part) when a chain or directory is
// damaged, and never read or written out of bounds.
#include <gtest/gtest.h>
#include <session_test.h>

#include <fstream>
#include <functional>

#include "../../../platform/dos/fat_check.h"
#include "../../../platform/dos/fat_drive.h"
#include "../../../platform/dos/interrupts.h"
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

// Returns null for an image that is refused and leaves the reason in `why`.
std::unique_ptr<FatDrive> openImage(const fs::path& image, std::string& why) {
    return FatDrive::open(imageConfig(image), why);
}

struct BootPatch {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> patch;
};

TEST(FatBadImages, RefusesBootSectorsThatDescribeNoUsableVolume) {
    // Each patch spoils one boot sector field by its byte offset: 11 bytes per sector, 13 sectors
    // per cluster, 14 reserved sectors, 16 table count, 17 root entries, 19 total sectors, 22
    // sectors per table. The limits follow from the default shape of 2880 sectors: the system area
    // takes 1 + 18 + 14 = 33, so a volume of 20 ends inside it, and two table sectors hold only
    // 682 entries of 12 bits. A zero at 19 makes the 32-bit total at offset 32 count.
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
        // Built anew for each patch, so a refusal is due to that one field.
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
    // Nothing at all, part of a boot sector, a boot sector alone, and one byte less than the 2880
    // sectors the boot sector announces.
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
    // Exactly the eight bytes of the OEM field, with unprintable ones among them.
    shape.oemName = "\x01\xFFWEIRD!";
    std::vector<unsigned char> volume = buildVolume(shape);
    volume[510] = volume[511] = 0;
    const fs::path image = dir.path() / "oem.img";
    writeHostBytes(image, volume);
    std::string why;
    auto drive = openImage(image, why);
    ASSERT_TRUE(drive) << why;
    EXPECT_TRUE(drive->volume().layout().fat12);
    // One reserved sector, two tables of 9 sectors and 14 root sectors leave 2847 one-sector
    // clusters.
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
    // 100 bytes more than the data area holds. A full disk is not an error for the write: it
    // stores what fits and reports the shorter count in `done`.
    std::vector<char> data(l.clusterCount * l.clusterBytes() + 100, 'x');
    DWORD done = 0;
    ASSERT_EQ(f->write(data.data(), DWORD(data.size()), done), DOSERR_NONE);
    EXPECT_EQ(done, l.clusterCount * l.clusterBytes());
    EXPECT_EQ(f->close(), DOSERR_NONE);
    // Clusters are numbered from 2, so the last one is clusterCount + 1. With 4084 clusters that
    // is 4085, and its entry must read as the end of the chain.
    EXPECT_TRUE(drive->volume().endsChain(drive->volume().next(WORD(l.clusterCount + 1))));
    ASSERT_EQ(drive->remove("\\ALL.BIN"), DOSERR_NONE);
    DiskFree free;
    ASSERT_EQ(drive->diskFree(free), DOSERR_NONE);
    // Every cluster must come back, including the last, whose entry sits at the edge of the table.
    EXPECT_EQ(free.freeClusters, free.totalClusters);
    // Leaves a file of about half the volume on the disk, so fsck.fat has an allocated chain to
    // judge and not just an empty table.
    ASSERT_EQ(drive->create("\\HALF.BIN", 0, false, f), DOSERR_NONE);
    ASSERT_EQ(f->write(data.data(), DWORD(data.size() / 2), done), DOSERR_NONE);
    f->close();
    // The drive lets go of the image before fsck.fat opens it.
    drive.reset();
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image), "");
    }
}

TEST(FatBadImages, ClusterCountsAtTheFat12Limit) {
    VolumeShape shape;
    shape.rootEntries = 512;
    // One reserved sector, two tables and 32 root sectors (512 entries of 32 bytes) come before
    // the clusters. The tables must cover two entries more than there are clusters: 12 sectors
    // hold 4096 entries of 12 bits, and below 16 sectors hold 4096 of 16 bits.
    shape.totalSectors = 1 + 2 * 12 + 32 + 4084;  // 4084 clusters: the largest FAT12 volume
    fillAndCheck(shape, true);
    shape.fat12 = false;
    shape.totalSectors = 1 + 2 * 16 + 32 + 4085;  // 4085 clusters: the smallest FAT16 volume
    fillAndCheck(shape, false);
}

// A FAT16 volume of 8000 one-sector clusters with a few files, and a way to patch its table on disk.
class DamagedChains : public ::testing::Test {
  protected:
    // Rebuilds the image from nothing, so a test can call it again to begin each case with
    // undamaged chains.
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
            // Three sectors, so each file gets a chain of three clusters.
            const std::vector<char> data(3 * 512, 'a');
            DWORD done = 0;
            ASSERT_EQ(f->write(data.data(), DWORD(data.size()), done), DOSERR_NONE);
            f->close();
        }
        ASSERT_EQ(drive->makeDirectory("\\DIR"), DOSERR_NONE);
        // ONE.BIN is clusters 2-4, TWO.BIN 5-7, DIR 8.
    }

    // Mounts the image as it now is on the host. Damage is looked for during the mount, so a patch
    // has to be written before this call.
    std::unique_ptr<FatDrive> reopen() {
        std::string why;
        auto drive = openImage(image_, why);
        EXPECT_TRUE(drive) << why;
        return drive;
    }

    // Writes each value to both copies of the table, so that the copies still agree. A FAT16 entry
    // is two bytes: in the first copy, cluster 3 lies at 512 + 3 * 2 = byte 518.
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
        // Asks for one byte more than the file holds, so the read runs up to the end of the file
        // and has to stop there by itself.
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
    // Every case changes a link of ONE.BIN, whose chain is 2, 3, 4. The chain of TWO.BIN stays
    // whole and shows that the rest of the disk can still be read.
    const Case cases[] = {
        {"loop back to the first cluster", 4, 2},  {"loop onto itself", 3, 3},
        {"cluster past the last", 3, 9000},        {"free cluster inside a chain", 3, 0},
        {"bad cluster inside a chain", 3, 0xFFF7}, {"reserved cluster 1", 2, 1},
    };
    for (const Case& c : cases) {
        // The previous case left its damage in the image, so the volume is built again.
        SetUp();
        setEntry(c.cluster, c.value);
        auto drive = reopen();
        ASSERT_TRUE(drive);
        EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_GENERAL_FAILURE) << c.what;
        EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE) << c.what;
        // The volume is served read-only: writing past the damage and deleting fail, and free nothing; the
        // rest of the disk still reads.
        const DWORD freeBefore = drive->volume().freeClusters();
        std::unique_ptr<DriveFile> f;
        // Opening for reading and writing succeeds on a protected volume. The refusal comes with
        // the write.
        ASSERT_EQ(drive->open("\\ONE.BIN", 2, f), DOSERR_NONE);
        DWORD pos = 0, done = 0;
        f->seek(0, 2, pos);
        EXPECT_EQ(f->write("zz", 2, done), DOSERR_WRITE_PROTECT) << c.what;
        f->close();
        f.reset();
        EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_WRITE_PROTECT) << c.what;
        EXPECT_EQ(drive->volume().freeClusters(), freeBefore) << c.what;
        EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE) << c.what;
    }
}

TEST_F(DamagedChains, FirstClusterOutOfRange) {
    auto bytes = readHostFile(image_);
    // The root directory follows the boot sector and both tables. ONE.BIN was created first and
    // has the first slot, and an entry keeps its first cluster at offset 26.
    const unsigned rootAt = (1 + 2 * unsigned(bytes[22] | (bytes[23] << 8))) * 512;
    put16(bytes, rootAt + 26, 0xFFF0);  // ONE.BIN's first cluster
    writeHostBytes(image_, bytes);
    auto drive = reopen();
    ASSERT_TRUE(drive);
    EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_GENERAL_FAILURE);
    EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE);
    EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_WRITE_PROTECT);
}

TEST_F(DamagedChains, CrossedChainsReadWithinTheVolume) {
    // The chain now goes 5, 6, 7, 3, but TWO.BIN's size is 1536 bytes, which clusters 5 to 7
    // cover. The read ends by size before it gets to cluster 3, so both files read without error.
    setEntry(7, 3);  // TWO.BIN runs into ONE.BIN's second cluster
    auto drive = reopen();
    ASSERT_TRUE(drive);
    EXPECT_EQ(readFile(*drive, "\\ONE.BIN"), DOSERR_NONE);
    EXPECT_EQ(readFile(*drive, "\\TWO.BIN"), DOSERR_NONE);
    // Deleting either would free clusters the other still holds.
    const DWORD freeBefore = drive->volume().freeClusters();
    EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_WRITE_PROTECT);
    EXPECT_EQ(drive->remove("\\TWO.BIN"), DOSERR_WRITE_PROTECT);
    EXPECT_EQ(drive->volume().freeClusters(), freeBefore);
}

TEST_F(DamagedChains, DirectoryPast64KilobytesIsRefused) {
    // DIR (cluster 8) grows to 129 clusters of 512 bytes: 66048 bytes.
    for (unsigned c = 8; c < 8 + 128; ++c)
        setEntry(c, c + 1);
    // Ends the chain at cluster 136. Every link in it is valid, so the length alone is what makes
    // the directory fail.
    setEntry(8 + 128, 0xFFFF);
    auto drive = reopen();
    ASSERT_TRUE(drive);
    std::vector<DirEntry> entries;
    EXPECT_EQ(drive->list("\\DIR", entries), DOSERR_GENERAL_FAILURE);
    std::unique_ptr<DriveFile> f;
    EXPECT_EQ(drive->create("\\DIR\\NEW.TXT", 0, false, f), DOSERR_GENERAL_FAILURE);
    EXPECT_EQ(drive->removeDirectory("\\DIR"), DOSERR_GENERAL_FAILURE);
    // The root does not depend on DIR's chain and still lists.
    EXPECT_EQ(drive->list("\\", entries), DOSERR_NONE);
}

TEST_F(DamagedChains, DirectoryStopsGrowingAt64Kilobytes) {
    auto drive = reopen();
    ASSERT_TRUE(drive);
    size_t made = 0;
    // Runs until the first refusal, so `made` is the number of files that fitted.
    for (;; ++made) {
        std::unique_ptr<DriveFile> f;
        const DosError e = drive->create("\\DIR\\F" + std::to_string(made), 0, false, f);
        if (e != DOSERR_NONE) {
            EXPECT_EQ(e, DOSERR_ACCESS_DENIED);
            break;
        }
    }
    // 65536 bytes hold 2048 entries of 32 bytes. "." and ".." take two of them and leave 2046 for
    // files, while the listing below counts all 2048.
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
    // Sectors 8196 to 8199 are the last four. Starting one later would include sector 8200, which
    // is outside the volume.
    EXPECT_EQ(drive->readSectors(8200 - 4, 4, buffer.data()), DOSERR_NONE);
    EXPECT_EQ(drive->readSectors(8200 - 3, 4, buffer.data()), DOSERR_SECTOR_NOT_FOUND);
    // In 32 bits, 0xFFFFFFFF + 2 wraps round to 1, so a range check that adds first would let this
    // through.
    EXPECT_EQ(drive->readSectors(0xFFFFFFFF, 2, buffer.data()), DOSERR_SECTOR_NOT_FOUND);
    // The image shrinks behind the drive's back: reads fail instead of returning stale or foreign bytes.
    fs::resize_file(image_, 4000 * 512);
    // Sector 5000 is inside the volume but past the 4000 sectors left in the file, hence a read
    // fault and not "sector not found". Sector 100 is still there.
    EXPECT_EQ(drive->readSectors(5000, 1, buffer.data()), DOSERR_READ_FAULT);
    EXPECT_EQ(drive->readSectors(100, 1, buffer.data()), DOSERR_NONE);
}

// The check of a volume as it mounts: each kind of structural damage is found, named in words and agreed on
// by fsck.fat; a damaged volume refuses every write with "write-protected" and leaves the image as it was,
// while files, directories and sectors still read; the session's trace says why.

void writeFile(FatDrive& drive, const std::string& path, const std::string& bytes) {
    std::unique_ptr<DriveFile> f;
    // A failed ASSERT leaves only this helper. The caller goes on, with the failure recorded.
    ASSERT_EQ(drive.create(path, 0, false, f), DOSERR_NONE) << path;
    DWORD done = 0;
    ASSERT_EQ(f->write(bytes.data(), DWORD(bytes.size()), done), DOSERR_NONE) << path;
    ASSERT_EQ(f->close(), DOSERR_NONE) << path;
}

std::string readFile(FatDrive& drive, const std::string& path, DosError& error) {
    std::unique_ptr<DriveFile> f;
    error = drive.open(path, 0, f);
    if (error != DOSERR_NONE) return {};
    std::string bytes(f->size(), '\0');
    DWORD done = 0;
    error = f->read(bytes.data(), DWORD(bytes.size()), done);
    // Cut to what was really read, so a short read shows as a shorter string and not as trailing
    // zeros.
    bytes.resize(done);
    return bytes;
}

// A 1.44 MB FAT12 volume of one-sector clusters, written through the drive: ONE.BIN (clusters 2-4),
// TWO.BIN (5-7), DIR (8) holding IN.TXT (9), KEEP.TXT (10). The helpers edit the image on the host, as a
// disk damaged elsewhere would come.
class VolumeCheck : public ::testing::Test {
  protected:
    // Called again for each case in the tests that loop over kDamages, so it starts from a new
    // image. The order of the writes fixes the cluster numbers and root slots that the cases refer
    // to.
    void SetUp() override {
        image_ = dir_.path() / "a.img";
        writeHostBytes(image_, buildVolume(VolumeShape{}));
        auto drive = mount();
        ASSERT_TRUE(drive);
        writeFile(*drive, "\\ONE.BIN", std::string(3 * 512, '1'));
        writeFile(*drive, "\\TWO.BIN", std::string(3 * 512, '2'));
        ASSERT_EQ(drive->makeDirectory("\\DIR"), DOSERR_NONE);
        writeFile(*drive, "\\DIR\\IN.TXT", "inside");
        writeFile(*drive, "\\KEEP.TXT", "kept");
        // The volume must be undamaged here, or a later report could not be put down to the edit
        // under test.
        ASSERT_EQ(drive->volume().damage(), std::vector<std::string>{});
        // Kept as a copy, because the helpers need the layout after this drive is gone.
        layout_ = drive->volume().layout();
    }

  public:
    // Public, like the two editing helpers, because kDamages and its functions lie outside the
    // class.
    std::unique_ptr<FatDrive> mount() {
        std::string why;
        auto drive = FatDrive::open(imageConfig(image_), why);
        EXPECT_TRUE(drive) << why;
        return drive;
    }

    // Sets a table entry in every copy of the table.
    void setFat(unsigned cluster, unsigned value) {
        auto bytes = readHostFile(image_);
        const size_t tableBytes = size_t(layout_.sectorsPerFat) * 512;
        for (unsigned copy = 0; copy < layout_.fatCount; ++copy) {
            // The copies lie one after another behind the reserved sectors.
            std::span<uint8_t> table(bytes.data() + (layout_.reservedSectors * 512 + copy * tableBytes),
                                     tableBytes);
            // FAT12 packs two entries into three bytes, so neighbours share a byte. writeFatEntry
            // changes one entry within that packing, which a plain 16-bit store would not do.
            ASSERT_TRUE(formats::writeFatEntry(table, true, cluster, uint16_t(value)));
        }
        writeHostBytes(image_, bytes);
    }

    // Edits slot `slot` of the root (directoryCluster 0) or of the directory at that cluster.
    void editEntry(unsigned directoryCluster, size_t slot,
                   const std::function<void(formats::DirectoryEntry&)>& edit) {
        auto bytes = readHostFile(image_);
        // Data clusters are one sector and start at number 2. With 33 sectors before the data
        // area, cluster 8 is sector 33 + 8 - 2 = 39. Such a directory cluster has room for slots 0
        // to 15.
        const size_t start = directoryCluster == 0 ? size_t(layout_.rootStart) * 512
                                                   : (size_t(layout_.dataStart) + directoryCluster - 2) * 512;
        formats::MutableDirectorySlot at(bytes.data() + start + slot * 32, 32);
        // Reads the whole entry before the edit and writes it back after, so the fields the edit
        // leaves alone keep their values.
        formats::DirectoryEntry entry = formats::readDirectoryEntry(at);
        edit(entry);
        formats::writeDirectoryEntry(at, entry);
        writeHostBytes(image_, bytes);
    }

  protected:
    ScratchDir dir_;
    fs::path image_;
    FatLayout layout_;
};

// Root slots: 0 ONE.BIN, 1 TWO.BIN, 2 DIR, 3 KEEP.TXT; DIR's slots: 0 ".", 1 "..", 2 IN.TXT.
struct Damage {
    const char* what;
    // Runs after SetUp and before the mount, while no drive has the image open.
    std::function<void(VolumeCheck&)> make;
    const char* found;  // a part of the first problem reported
};

// The numbers rest on the layout SetUp makes. Linking cluster 7 to 3 sends TWO.BIN from 5, 6, 7
// into ONE.BIN's chain. ONE.BIN's three clusters hold 1536 bytes: a size of 2560 needs five
// clusters, and a size of 512 needs only one, so both disagree with the chain. When two entries
// meet in a cluster, the message names the later one first.
const Damage kDamages[] = {
    {"a chain runs into another file's", [](VolumeCheck& t) { t.setFat(7, 3); },
     "\\TWO.BIN shares cluster 3 with \\ONE.BIN"},
    {"two entries start at one cluster",
     [](VolumeCheck& t) { t.editEntry(0, 1, [](auto& e) { e.cluster = 2; }); },
     "\\TWO.BIN shares cluster 2 with \\ONE.BIN"},
    {"a directory entry on a file's clusters",
     [](VolumeCheck& t) { t.editEntry(0, 2, [](auto& e) { e.cluster = 5; }); },
     "\\DIR shares cluster 5 with \\TWO.BIN"},
    {"a chain loops back", [](VolumeCheck& t) { t.setFat(4, 2); }, "\\ONE.BIN loops back to its cluster 2"},
    {"a cluster links to itself", [](VolumeCheck& t) { t.setFat(3, 3); },
     "\\ONE.BIN loops back to its cluster 3"},
    {"a chain leaves the volume", [](VolumeCheck& t) { t.setFat(3, 3000); },
     "cluster 3, which the table has linked to 3000"},
    {"a chain runs through a free cluster", [](VolumeCheck& t) { t.setFat(3, 0); },
     "cluster 3, which the table has marked free"},
    {"a chain runs through a bad cluster", [](VolumeCheck& t) { t.setFat(3, 0xFF7); },
     "cluster 3, which the table has marked bad"},
    {"an entry starts in a free cluster",
     [](VolumeCheck& t) {
         // Frees the whole chain, so clusters 6 and 7 do not stay allocated without an owner.
         for (unsigned c : {5u, 6u, 7u})
             t.setFat(c, 0);
     },
     "\\TWO.BIN runs into cluster 5, which the table has marked free"},
    {"an entry starts outside the data area",
     [](VolumeCheck& t) { t.editEntry(0, 1, [](auto& e) { e.cluster = 4000; }); },
     "\\TWO.BIN starts at cluster 4000, outside the data area"},
    {"a size past its chain", [](VolumeCheck& t) { t.editEntry(0, 0, [](auto& e) { e.size = 5 * 512; }); },
     "\\ONE.BIN holds 2560 bytes in a chain of 3 clusters"},
    {"a chain past its size", [](VolumeCheck& t) { t.editEntry(0, 0, [](auto& e) { e.size = 512; }); },
     "\\ONE.BIN holds 512 bytes in a chain of 3 clusters"},
    {"a size without clusters",
     [](VolumeCheck& t) { t.editEntry(0, 1, [](auto& e) { e.cluster = 0, e.size = 100; }); },
     "\\TWO.BIN holds 100 bytes in no cluster"},
    {"a directory without a cluster",
     [](VolumeCheck& t) { t.editEntry(0, 2, [](auto& e) { e.cluster = 0; }); },
     "\\DIR is a directory without a cluster"},
    {"a directory without \".\" and \"..\"",
     [](VolumeCheck& t) {
         for (size_t slot : {0, 1})
             t.editEntry(8, slot, [](auto& e) {
                 const char name[] = "FILE    TXT";
                 // Copies the eleven characters of the padded 8.3 name and leaves out the
                 // literal's closing NUL.
                 std::copy_n(name, 11, e.name.begin());
                 e.attributes = 0x20;
             });
     },
     "\\DIR lacks its \".\" and \"..\" entries"},
    {"a \"..\" that names another directory",
     [](VolumeCheck& t) { t.editEntry(8, 1, [](auto& e) { e.cluster = 8; }); },
     "\\DIR lacks its \".\" and \"..\" entries"},
};

TEST_F(VolumeCheck, ASoundVolumeIsServedReadWriteAndFsckAgrees) {
    auto drive = mount();
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->volume().damage(), std::vector<std::string>{});
    EXPECT_FALSE(drive->volume().writeProtected());
    // 2000 bytes take four clusters. With the delete that follows, the volume is checked again
    // after chains were both added and freed.
    writeFile(*drive, "\\DIR\\NEW.TXT", std::string(2000, 'n'));
    ASSERT_EQ(drive->remove("\\ONE.BIN"), DOSERR_NONE);
    // Closes the image first, so the new mount and fsck.fat see what was written.
    drive.reset();
    EXPECT_EQ(mount()->volume().damage(), std::vector<std::string>{});
    if (toolAvailable("fsck.fat")) {
        EXPECT_EQ(fsckProblems(image_), "");
    }
}

TEST_F(VolumeCheck, DamageIsFoundAndNamed) {
    for (const Damage& d : kDamages) {
        SetUp();
        d.make(*this);
        auto drive = mount();
        ASSERT_TRUE(drive) << d.what;
        const std::vector<std::string>& damage = drive->volume().damage();
        ASSERT_FALSE(damage.empty()) << d.what;
        // One edit can lead to several problems, so only the first is compared, and only in part.
        EXPECT_NE(damage.front().find(d.found), std::string::npos) << d.what << ": " << damage.front();
        EXPECT_TRUE(drive->volume().writeProtected()) << d.what;
        drive.reset();
        if (toolAvailable("fsck.fat")) {
            // The case must be damage by fsck.fat's judgement too, so the mount check is not
            // stricter than an independent tool.
            EXPECT_NE(fsckProblems(image_), "") << d.what << ": fsck.fat finds the volume sound";
        }
    }
}

TEST_F(VolumeCheck, ADamagedVolumeRefusesEveryWriteAndKeepsItsBytes) {
    for (const Damage& d : kDamages) {
        SetUp();
        d.make(*this);
        // Taken after the damage and before the mount, so a repair made while mounting would also
        // show as a change.
        const std::vector<unsigned char> before = readHostFile(image_);
        auto drive = mount();
        ASSERT_TRUE(drive) << d.what;
        std::unique_ptr<DriveFile> f;
        EXPECT_EQ(drive->create("\\NEW.TXT", 0, false, f), DOSERR_WRITE_PROTECT) << d.what;
        // Creating over an existing file would empty it, so this too has to be refused before
        // anything is written.
        EXPECT_EQ(drive->create("\\KEEP.TXT", 0, false, f), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(drive->remove("\\ONE.BIN"), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(drive->remove("\\TWO.BIN"), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(drive->rename("\\KEEP.TXT", "\\MOVED.TXT"), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(drive->setAttributes("\\KEEP.TXT", DOSATTR_READONLY), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(drive->makeDirectory("\\NEWDIR"), DOSERR_WRITE_PROTECT) << d.what;
        const DosError removed = drive->removeDirectory("\\DIR");
        // DIR still holds IN.TXT, and some cases damage DIR itself, so the call may fail for one
        // of those reasons before write protection is considered. What counts is that it fails.
        EXPECT_TRUE(removed == DOSERR_WRITE_PROTECT || removed == DOSERR_ACCESS_DENIED ||
                    removed == DOSERR_PATH_NOT_FOUND)
            << d.what << ": " << removed;
        // KEEP.TXT is untouched by the damage and opens for writing, yet the protection covers the
        // whole volume and refuses the write and the new time.
        ASSERT_EQ(drive->open("\\KEEP.TXT", 2, f), DOSERR_NONE) << d.what;
        DWORD done = 0;
        EXPECT_EQ(f->write("overwritten", 11, done), DOSERR_WRITE_PROTECT) << d.what;
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(f->setTime(0, 0x21), DOSERR_WRITE_PROTECT) << d.what;
        f->close();
        f.reset();

        // Reads go on: the files the damage does not touch, the directories, the sectors.
        DosError error = DOSERR_NONE;
        EXPECT_EQ(readFile(*drive, "\\KEEP.TXT", error), "kept") << d.what;
        EXPECT_EQ(error, DOSERR_NONE) << d.what;
        std::vector<DirEntry> entries;
        EXPECT_EQ(drive->list("\\", entries), DOSERR_NONE) << d.what;
        // ONE.BIN, TWO.BIN, DIR and KEEP.TXT: the damage hides no entry of the root.
        EXPECT_EQ(entries.size(), 4u) << d.what;
        std::vector<BYTE> sector(512);
        EXPECT_EQ(drive->readSectors(0, 1, sector.data()), DOSERR_NONE) << d.what;
        // The drive is closed before the comparison, so a write held back until closing would be
        // caught as well.
        drive.reset();
        EXPECT_EQ(readHostFile(image_), before) << d.what << ": the image changed";
    }
}

TEST_F(VolumeCheck, TheFirstProblemsAreKept) {
    // Every one of 40 files crosses into ONE.BIN: the report stops at its limit.
    {
        // The inner block ends this drive before the entries are edited on the host.
        auto drive = mount();
        for (int i = 0; i < 40; ++i)
            writeFile(*drive, "\\F" + std::to_string(i) + ".BIN", "x");
    }
    // The 40 new files have root slots 4 to 43, behind the four from SetUp. The size of 1536 bytes
    // fits the three clusters of the shared chain, so the crossing is the problem reported and not
    // the size.
    for (size_t slot = 4; slot < 44; ++slot)
        editEntry(0, slot, [](auto& e) { e.cluster = 2, e.size = 3 * 512; });
    auto drive = mount();
    ASSERT_TRUE(drive);
    ASSERT_EQ(drive->volume().damage().size(), kMaxVolumeProblems);
    EXPECT_NE(drive->volume().damage().back().find("shares cluster 2 with \\ONE.BIN"), std::string::npos);
}

// A directory entry that comes to point at a file's clusters after the volume mounted (another program
// wrote the image): removing it as an empty directory would free the file's clusters.
TEST_F(VolumeCheck, RemovingADirectoryWithoutDotEntriesFreesNothing) {
    auto drive = mount();
    ASSERT_TRUE(drive);
    // A zero at the start of an entry's name marks the end of a directory, so 512 zero bytes look
    // like a directory with nothing in it.
    writeFile(*drive, "\\ZERO.BIN", std::string(512, '\0'));  // cluster 11, reads as an empty directory
    const DWORD freeBefore = drive->volume().freeClusters();
    // Made while the drive is mounted, so the check at mount time cannot have seen it. The removal
    // itself has to notice that "." and ".." are not there.
    editEntry(0, 2, [](auto& e) { e.cluster = 11; });
    EXPECT_EQ(drive->removeDirectory("\\DIR"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(drive->volume().freeClusters(), freeBefore);
    DosError error = DOSERR_NONE;
    EXPECT_EQ(readFile(*drive, "\\ZERO.BIN", error), std::string(512, '\0'));
    EXPECT_EQ(error, DOSERR_NONE);
}

// A session reports a damaged image drive in its trace and serves it read-only through INT 21h; INT 25h
// still reads its sectors, as undelete tools need.
class DamagedDriveInASession : public orva::test::SessionTest {};

TEST_F(DamagedDriveInASession, TheTraceSaysWhyWritesFail) {
    ScratchDir scratch;
    const fs::path image = scratch.path() / "d.img";
    writeHostBytes(image, buildVolume(VolumeShape{}));
    {
        // A.TXT gets clusters 2 and 3 and B.TXT gets 4 and 5, two each for 1024 bytes. The block
        // closes the drive before the image is read back.
        std::string why;
        auto drive = FatDrive::open(imageConfig(image), why);
        ASSERT_TRUE(drive) << why;
        writeFile(*drive, "\\A.TXT", std::string(1024, 'a'));
        writeFile(*drive, "\\B.TXT", std::string(1024, 'b'));
    }
    auto bytes = readHostFile(image);
    for (unsigned copy = 0; copy < 2; ++copy) {  // B.TXT (clusters 4, 5) runs on into A.TXT's cluster 3
        // The first copy of the table starts after the boot sector, the second 9 sectors later.
        // Both are changed, so they still agree.
        std::span<uint8_t> table(bytes.data() + 512 + copy * 9 * 512, 9 * 512);
        ASSERT_TRUE(formats::writeFatEntry(table, true, 5, 3));
    }
    // The image is already damaged when it is placed in the prefix, so the session meets the
    // damage as it mounts D:.
    reopenSession([&](const fs::path& prefix) {
        writeHostBytes(prefix / "d.img", bytes);
        std::ofstream(prefix / "machine.ini", std::ios::app) << "D = image, d.img\n";
    });
    DOSREGS create{0x3C00};
    create.dsdx = const_cast<char*>("D:\\NEW.TXT");
    DOS3Call(&create);
    EXPECT_TRUE(create.carry());
    EXPECT_EQ(create.ax, DOSERR_WRITE_PROTECT);
    const std::string trace = sessionAuxOutput();
    EXPECT_NE(trace.find("d.img: the volume is damaged, so it is served read-only"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\\B.TXT shares cluster 3 with \\A.TXT"), std::string::npos) << trace;
    std::ifstream log(prefix() / "trace.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The log puts the source, here the drive, before the text, so the search includes "D: ". The
    // tail above is searched for the text alone.
    EXPECT_NE(logged.find("D: d.img: the volume is damaged"), std::string::npos) << logged;

    BYTE sector[512] = {};
    DOSREGS read{};
    // INT 25h counts drives from 0.
    read.setAl(3);  // D:
    read.cx = 1;
    read.dx = 1;  // the first sector of the table
    read.dsbx = sector;
    DOSAbsoluteRead(&read);
    EXPECT_FALSE(read.carry());
    // A table starts with the volume's media byte, so this value shows that the sector was really
    // read.
    EXPECT_EQ(sector[0], 0xF8);
}

}  // namespace
}  // namespace orva::dos
