// The volume reader on volumes in memory: the boot sector's facts and refusals, table entries through the
// cache window, chains and their faults, and directory images with their limits.
#include <gtest/gtest.h>

#include <cstring>

#include "../../../utility/undelete/undelete_internal.h"
#include "fat_test_support.h"

namespace orva::undelete {
namespace {

using dos::test::buildVolume;
using dos::test::put16;
using dos::test::VolumeShape;

// The bytes of a volume as its sectors; a read past the end fails as the disk's would.
class MemorySectors final : public SectorSource {
  public:
    // The bytes are taken by value, so a disk built from a fixture's vector is a snapshot. Table
    // entries and directory slots must be set before it is built, as a later change would not
    // reach the reader.
    explicit MemorySectors(std::vector<unsigned char> bytes, WORD bytesPerSector = 512)
        : bytes_(std::move(bytes)), bytesPerSector_(bytesPerSector) {}
    bool read(std::uint32_t first, WORD count, std::span<BYTE> destination) override {
        const std::size_t at = std::size_t(first) * bytesPerSector_,
                          length = std::size_t(count) * bytesPerSector_;
        // Counted before the bounds check, so refused reads are in the number too.
        ++reads;
        // Both ends are checked before the copy: the volume must hold the sectors asked for and
        // the destination must have room for them. A refused read leaves the destination
        // untouched.
        if (at + length > bytes_.size() || destination.size() < length) return false;
        std::memcpy(destination.data(), bytes_.data() + at, length);
        return true;
    }
    int reads = 0;

  private:
    std::vector<unsigned char> bytes_;
    WORD bytesPerSector_;
};

// The span only points into the vector. A temporary volume may be passed within one expression, as
// its bytes last until the call that takes the span has returned.
std::span<const BYTE> bootOf(const std::vector<unsigned char>& volume) {
    return std::span<const BYTE>(volume.data(), 512);
}

void setFat12(std::vector<unsigned char>& v, const VolumeFacts& f, unsigned cluster, unsigned value) {
    // Two entries share three bytes, so the entry starts at one and a half times the cluster
    // number, rounded down. Cluster 341 gives 1023 / 2 = 511, the last byte of a 512-byte sector.
    // Only the first table is written.
    const std::size_t at = std::size_t(f.firstFatSector) * f.bytesPerSector + cluster * 3 / 2;
    if (cluster & 1) {
        // An odd cluster has the high half of its first byte, and the low half belongs to the
        // cluster before it and is kept. Value 0xFF7 for cluster 3 puts 0x7 in the high half of
        // byte 4 and 0xFF in byte 5.
        v[at] = BYTE((v[at] & 0x0F) | (value << 4));
        v[at + 1] = BYTE(value >> 4);
    } else {
        v[at] = BYTE(value);
        // An even cluster's top four bits go into the low half of the second byte; the high half
        // is the start of the next odd entry and must survive.
        v[at + 1] = BYTE((v[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
    }
}

void setFat16(std::vector<unsigned char>& v, const VolumeFacts& f, unsigned cluster, unsigned value) {
    put16(v, std::size_t(f.firstFatSector) * f.bytesPerSector + cluster * 2, value);
}

TEST(VolumeFacts, DosVersionComesFromTheOemName) {
    // Versions are the major number times 100 plus two digits of minor, so 3.3 is 330 and 4.1 is
    // 410. A name without digits gives 0, and a lone major digit counts as minor 0.
    const struct {
        const char* oem;
        WORD version;
    } cases[] = {{"MSDOS5.0", 500}, {"IBM  3.3", 330}, {"MSWIN4.1", 410}, {"IBM  2.0", 200},
                 {"mkfs.fat", 0},   {"MTOO4032", 403}, {"1       ", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(dosVersionOfOemName(c.oem), c.version) << c.oem;
}

TEST(VolumeFacts, ExtendedFieldsAreTakenFromDosFourOn) {
    // Both volumes have the same shape and differ only in the OEM name, so that name alone decides
    // whether serial number, label and signature are taken or left at zero and empty.
    for (const auto& [oem, extended] : {std::pair{"MSWIN4.1", true}, std::pair{"IBM  2.0", false}}) {
        VolumeShape shape;
        shape.oemName = oem;
        const auto volume = buildVolume(shape);
        const std::optional<VolumeFacts> facts = readBootSector(1, bootOf(volume));
        ASSERT_TRUE(facts) << oem;
        EXPECT_EQ(facts->drive, 1);
        EXPECT_EQ(facts->fatType, 12);
        // One reserved sector and two tables of 9 put the root at 19. Its 14 sectors put the data
        // at 33, and 2880 - 33 leaves 2847 clusters of one sector.
        EXPECT_EQ(facts->firstRootSector, 19);
        EXPECT_EQ(facts->firstDataSector, 33);
        EXPECT_EQ(facts->clusterCount, 2847);
        EXPECT_EQ(facts->serialNumber, extended ? 0x12345678u : 0u) << oem;
        EXPECT_STREQ(facts->label, extended ? "NO NAME    " : "") << oem;
        EXPECT_EQ(facts->extendedSignature, extended ? 0x29 : 0) << oem;
    }
}

TEST(VolumeFacts, FourThousandAndEightySixClustersAreTwelveBitsAndOneMoreSixteen) {
    for (const auto& [clusters, type] : {std::pair{4086u, 12}, std::pair{4087u, 16}}) {
        VolumeShape shape;
        // Large enough for either width: 4089 entries of two bytes are 8178 bytes, and 16 sectors
        // hold 8192. A smaller table could be refused for its size before the type is decided.
        shape.sectorsPerFat = 16;
        // Reserved sector, two tables, 14 root sectors, then the clusters, one sector each. For
        // 4086 clusters the total is 47 + 4086 = 4133.
        shape.totalSectors = 1 + 2 * 16 + 14 + clusters;
        const std::optional<VolumeFacts> facts = readBootSector(0, bootOf(buildVolume(shape)));
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->clusterCount, clusters);
        EXPECT_EQ(facts->fatType, type);
    }
}

TEST(VolumeFacts, DamagedBootSectorsAreRefused) {
    // Each case overwrites one field of a good boot sector, as a little-endian word or a single
    // byte. One table sector is too small because its 512 bytes hold 341 twelve-bit entries for
    // 2847 clusters, and a total of 30 ends before the data area at sector 33.
    const struct {
        const char* what;
        std::size_t offset;
        unsigned value;
        bool word;
    } cases[] = {
        {"no bytes per sector", 11, 0, true},
        {"odd sector size", 11, 513, true},
        {"sectors of 8 KB", 11, 8192, true},
        {"no sectors per cluster", 13, 0, false},
        {"three sectors per cluster", 13, 3, false},
        {"no reserved sectors", 14, 0, true},
        {"no tables", 16, 0, false},
        {"a table of no sectors", 22, 0, true},
        {"a table too small", 22, 1, true},
        {"fewer sectors than the system area", 19, 30, true},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that a refusal is due to this case's field and not to one
        // damaged earlier.
        auto volume = buildVolume(VolumeShape{});
        if (c.word)
            put16(volume, c.offset, c.value);
        else
            volume[c.offset] = BYTE(c.value);
        EXPECT_FALSE(readBootSector(0, bootOf(volume))) << c.what;
    }
    // A 32-bit total beyond FAT16's clusters.
    auto huge = buildVolume(VolumeShape{});
    // A zero in the 16-bit total sends the reader to the 32-bit one at offset 32. With one-sector
    // clusters, 70000 * 64 sectors make about 4.48 million clusters, more than 16-bit entries can
    // number.
    put16(huge, 19, 0);
    dos::test::put32(huge, 32, 70000UL * 64);
    huge[13] = 1;
    EXPECT_FALSE(readBootSector(0, bootOf(huge)));
}

// A reader on a volume whose table entries a test sets.
struct TableFixture {
    // The facts are read from the finished bytes, so the bytes come first. The optional is
    // dereferenced unchecked: a shape must be one that readBootSector accepts.
    explicit TableFixture(const VolumeShape& shape) : bytes(buildVolume(shape)) {
        facts = *readBootSector(0, bootOf(bytes));
    }
    void set(unsigned cluster, unsigned value) {
        facts.fatType == 12 ? setFat12(bytes, facts, cluster, value) : setFat16(bytes, facts, cluster, value);
    }
    std::vector<unsigned char> bytes;
    VolumeFacts facts;
};

TEST(FatReader, TwelveBitEntriesOnBothSidesOfSectorBoundariesAreRead) {
    // The values run 0x100, 0x211, 0x322 and so on, all different and none zero, so an entry read
    // from the wrong place or with its halves swapped does not match. 2848 is the last cluster, as
    // numbering starts at 2.
    TableFixture t{VolumeShape{}};
    // Cluster 341's entry starts in the first table sector's last byte, 682's in the second's.
    const unsigned clusters[] = {2, 3, 340, 341, 342, 343, 681, 682, 683, 2848};
    for (unsigned i = 0; i < std::size(clusters); ++i)
        t.set(clusters[i], 0x100 + i * 0x111 % 0xE00);
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    for (unsigned i = 0; i < std::size(clusters); ++i)
        EXPECT_EQ(fat.entry(WORD(clusters[i])), WORD(0x100 + i * 0x111 % 0xE00)) << clusters[i];
    // Cluster 4's entry is shared with 5's bytes and stays free.
    EXPECT_EQ(fat.entry(4), 0);
}

TEST(FatReader, SixteenBitChainsLongerThanTheWindowAreWalkedInBlocks) {
    VolumeShape shape;
    shape.fat12 = false;
    shape.totalSectors = 20000;
    shape.sectorsPerCluster = 1;
    TableFixture t{shape};
    ASSERT_EQ(t.facts.fatType, 16);
    // The highest valid number, one more than the count of clusters because the first one is 2.
    const unsigned last = t.facts.highestCluster();
    // Every cluster points to the next, so the walk passes through the whole table in order. A
    // reader that went to the disk for each entry would far exceed the bound on disk.reads at the
    // end.
    for (unsigned c = 2; c < last; ++c)
        t.set(c, c + 1);
    t.set(last, 0xFFFF);
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    ASSERT_TRUE(fat.setCursor(2));
    unsigned steps = 0;
    // The cursor starts on 2, so the first step yields 3 and step n yields n + 3. Coming to the
    // last cluster takes last - 2 steps; the end mark then gives kNoCluster without a failure.
    for (FatReader::Step s = fat.advance(); s.cluster != kNoCluster; s = fat.advance()) {
        ASSERT_EQ(s.failure, Failure::None);
        ASSERT_EQ(s.cluster, std::int32_t(steps + 3));
        ++steps;
    }
    EXPECT_EQ(steps, last - 2);
    // Every sector of the table was read, 16 at a time (plus the step back at the end).
    EXPECT_LE(disk.reads, int(t.facts.sectorsPerFat / 15 + 2));
}

TEST(FatReader, InconsistentValuesAndBrokenChainsAreBadClusters) {
    for (const bool fat12 : {true, false}) {
        VolumeShape shape;
        shape.fat12 = fat12;
        shape.totalSectors = fat12 ? 2880 : 20000;
        TableFixture t{shape};
        // The two values are neighbours: the highest reserved one must be a fault and the lowest
        // end mark a normal end, so a limit that is off by one shows in either width.
        const unsigned reserved = fat12 ? 0xFF7 : 0xFFF7, end = fat12 ? 0xFF8 : 0xFFF8;
        t.set(2, 1);
        t.set(3, reserved);
        // One past the volume's last cluster, yet below the reserved values, so it can only be
        // refused by comparing it with the size of this volume.
        t.set(4, t.facts.highestCluster() + 1u);
        t.set(5, 6);  // 6 is free: broken
        t.set(7, end);
        MemorySectors disk(t.bytes);
        FatReader fat(disk, t.facts);
        for (WORD c : {2, 3, 4})
            EXPECT_EQ(fat.next(c).failure, Failure::BadCluster) << fat12 << " " << c;
        EXPECT_EQ(fat.next(7).cluster, kNoCluster);
        EXPECT_EQ(fat.next(7).failure, Failure::None);
        // Setting the cursor on 5 succeeds because 5 itself is in use. The break shows only when
        // the step finds that 6 is free.
        ASSERT_TRUE(fat.setCursor(5));
        EXPECT_EQ(fat.advance().failure, Failure::BadCluster);
        EXPECT_FALSE(fat.setCursor(0));
        EXPECT_FALSE(fat.setCursor(t.facts.highestCluster() + 1));
    }
}

TEST(FatReader, AFreeCursorMovesToTheNextFreeClusterAndThenToNone) {
    TableFixture t{VolumeShape{}};
    // With every other cluster in use, 10 and 12 are the only free ones, and the cursor has to
    // pass over 11.
    for (unsigned c = 2; c <= t.facts.highestCluster(); ++c)
        t.set(c, 0xFFF);
    t.set(10, 0);
    t.set(12, 0);
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    ASSERT_TRUE(fat.setCursor(10));
    // For a free cluster the step returns the marker kFreeCluster, not a number; the place of the
    // next free one is read from cursor(). After 12 there is none, and a further step stays at
    // kNoCluster.
    EXPECT_EQ(fat.advance().cluster, kFreeCluster);
    EXPECT_EQ(fat.cursor(), 12);
    EXPECT_EQ(fat.advance().cluster, kFreeCluster);
    EXPECT_EQ(fat.cursor(), kNoCluster);
    EXPECT_EQ(fat.advance().cluster, kNoCluster);
}

// Makes a 32-byte directory entry with its numbers in little-endian order. The name must have at
// least 11 characters, blank-padded and without a dot, as exactly 11 are copied.
std::array<BYTE, 32> slot(const char* name11, BYTE attributes, WORD cluster, DWORD size) {
    std::array<BYTE, 32> s{};
    std::memcpy(s.data(), name11, 11);
    s[11] = attributes;
    s[26] = BYTE(cluster), s[27] = BYTE(cluster >> 8);
    for (int i = 0; i < 4; ++i)
        s[28 + i] = BYTE(size >> (8 * i));
    // The word is 0x4820: hours 9 in the top five bits, minutes 1 in the next six, seconds 0.
    s[22] = 0x20, s[23] = 0x48;  // 09:01:00
    // The word is 0x1CCF: 14 years after 1980, month 6, day 15.
    s[24] = 0xCF, s[25] = 0x1C;  // 1994-06-15
    return s;
}

void putSlot(std::vector<unsigned char>& v, std::size_t at, const std::array<BYTE, 32>& s) {
    std::memcpy(v.data() + at, s.data(), 32);
}

TEST(Directories, AFullRootIsReadToItsLastSector) {
    VolumeShape shape;
    // Sixteen entries of 32 bytes fill one sector exactly, so no empty entry marks the end and the
    // reader has to stop at the root's size.
    shape.rootEntries = 16;
    TableFixture t{shape};
    for (unsigned i = 0; i < 16; ++i)
        putSlot(t.bytes, t.facts.firstRootSector * 512u + i * 32, slot("FILE    TXT", 0x20, 0, i));
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    DirectoryImage image;
    ASSERT_EQ(readDirectory(disk, t.facts, fat, 0, image), Failure::None);
    EXPECT_EQ(image.size(), 16u);
    EXPECT_EQ(detailOf(image[15]).size, 15u);
}

TEST(Directories, ASubdirectoryFollowsItsChainAndStopsBeforeSixtyFourKilobytes) {
    TableFixture t{VolumeShape{}};
    // A chain 2 -> 3 -> end of full clusters, then the same with a circle 4 -> 5 -> 4.
    auto fill = [&](unsigned cluster) {
        for (unsigned i = 0; i < 16; ++i)
            putSlot(t.bytes, (t.facts.firstDataSector + cluster - 2) * 512u + i * 32,
                    slot("ENTRY   DAT", 0x20, 0, cluster));
    };
    for (unsigned c : {2, 3, 4, 5, 9})
        fill(c);
    t.set(2, 3);
    t.set(3, 0xFFF);
    t.set(4, 5);
    t.set(5, 4);
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    DirectoryImage image;
    ASSERT_EQ(readDirectory(disk, t.facts, fat, 2, image), Failure::None);
    EXPECT_EQ(image.size(), 32u);
    // The circle has no end mark, so only the size limit stops it: 64 KB is 128 of these clusters.
    // The image still held 32 entries from the call before and must come back empty.
    EXPECT_EQ(readDirectory(disk, t.facts, fat, 4, image), Failure::DirectoryTooBig);
    EXPECT_TRUE(image.empty());
    // A full cluster that is free in the table leads nowhere.
    EXPECT_EQ(readDirectory(disk, t.facts, fat, 9, image), Failure::BadCluster);
}

TEST(Directories, DetailRecordsShowDeletedNamesWithAQuestionMark) {
    // A first byte of 0xE5 means deleted and is shown as a question mark, while 0x05 stands for a
    // real 0xE5 in a live name. The literals are split because a hex escape would swallow the E or
    // B after it. A volume label (0x08) keeps its padding blanks.
    const struct {
        const char* raw;
        BYTE attributes;
        const char* name;
        const char* extension;
        bool deleted;
    } cases[] = {
        {"\xE5"
         "EPORT  TXT",
         0x20, "?EPORT", "TXT", true},
        {"\x05"
         "BC     DAT",
         0x20,
         "\xE5"
         "BC",
         "DAT", false},
        {"README     ", 0x21, "README", "", false},
        {"MY DISK    ", 0x08, "MY DISK ", "   ", false},
    };
    for (const auto& c : cases) {
        const FileDetail d = detailOf(slot(c.raw, c.attributes, 7, 1234));
        EXPECT_STREQ(d.name, c.name);
        EXPECT_STREQ(d.extension, c.extension);
        EXPECT_EQ(d.deleted, c.deleted) << c.name;
        EXPECT_EQ(d.firstCluster, 7);
        EXPECT_EQ(d.stamp.year, 1994);
        EXPECT_EQ(d.stamp.month, 6);
        EXPECT_EQ(d.stamp.day, 15);
        EXPECT_EQ(d.stamp.hours, 9);
        EXPECT_EQ(d.stamp.minutes, 1);
    }
}

TEST(Directories, RecoverabilityFollowsTheFreeClustersAfterTheFirst) {
    TableFixture t{VolumeShape{}};
    for (unsigned c = 2; c <= t.facts.highestCluster(); ++c)
        t.set(c, 0xFFF);
    // A run of three, then two single clusters. 1536 bytes need three clusters and fit in 10 to
    // 12; one byte more needs a fourth, found at 20. From 20 on only 20 and 22 are free, too few
    // for four, and the search does not go back to 10.
    for (unsigned c : {10, 11, 12, 20, 22})
        t.set(c, 0);
    MemorySectors disk(t.bytes);
    FatReader fat(disk, t.facts);
    // A directory has size 0 in its entry, so its first cluster alone decides, whereas an empty
    // file needs no cluster and is always recoverable.
    const struct {
        const char* what;
        WORD cluster;
        DWORD size;
        BYTE attributes;
        BYTE expected;
    } cases[] = {
        {"three contiguous clusters", 10, 1536, 0x20, ORVAUNDELETE_CONTIGUOUS},
        {"a fourth after a gap", 10, 1537, 0x20, ORVAUNDELETE_FRAGMENTED},
        {"more than are free", 20, 1537, 0x20, ORVAUNDELETE_LOST},
        {"a first cluster in use", 13, 10, 0x20, ORVAUNDELETE_LOST},
        {"a first cluster outside the volume", 4000, 10, 0x20, ORVAUNDELETE_LOST},
        {"an empty file", 0, 0, 0x20, ORVAUNDELETE_CONTIGUOUS},
        {"a directory on a free cluster", 22, 0, 0x10, ORVAUNDELETE_CONTIGUOUS},
        {"a directory on a used cluster", 13, 0, 0x10, ORVAUNDELETE_LOST},
    };
    for (const auto& c : cases) {
        FileDetail d =
            detailOf(slot("\xE5"
                          "ILE    TXT",
                          c.attributes, c.cluster, c.size));
        BYTE result = 99;
        // Being lost is an answer and not a failure, even for cluster 4000, which lies beyond the
        // volume's last, 2848.
        EXPECT_EQ(recoverabilityOf(fat, t.facts, d, result), Failure::None) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace orva::undelete
