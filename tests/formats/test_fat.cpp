// FAT structures: boot sectors with each kind of damage, FAT12 entries that share bytes, and directory
// entries that keep the bytes they do not own.
#include <gtest/gtest.h>

#include <formats/fat.h>

#include <string>
#include <vector>

namespace {

using namespace orva::formats;

// A 1.44 MB diskette's boot sector.
std::vector<uint8_t> diskette() {
    std::vector<uint8_t> s(512, 0);
    storeU16(s, 11, 512);
    s[13] = 1;
    storeU16(s, 14, 1);
    s[16] = 2;
    storeU16(s, 17, 224);
    storeU16(s, 19, 2880);
    s[21] = 0xF0;
    storeU16(s, 22, 9);
    return s;
}

constexpr uint64_t kDisketteBytes = 2880 * 512;

TEST(BootSector, ReadsADisketteLayout) {
    FatLayout l;
    std::string why;
    ASSERT_TRUE(parseBootSector(diskette(), kDisketteBytes, l, why)) << why;
    EXPECT_TRUE(l.fat12);
    EXPECT_EQ(l.rootStart, 19u);
    EXPECT_EQ(l.rootSectors, 14u);
    EXPECT_EQ(l.dataStart, 33u);
    EXPECT_EQ(l.clusterCount, 2847u);
    EXPECT_EQ(l.clusterBytes(), 512u);
}

TEST(BootSector, RefusesEachKindOfDamage) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        uint64_t volumeBytes = kDisketteBytes;
    };
    const Case cases[] = {
        {"too short", [](std::vector<uint8_t>& s) { s.resize(35); }},
        {"sector size not a power of two", [](std::vector<uint8_t>& s) { storeU16(s, 11, 500); }},
        {"sector size zero", [](std::vector<uint8_t>& s) { storeU16(s, 11, 0); }},
        {"cluster size three sectors", [](std::vector<uint8_t>& s) { s[13] = 3; }},
        {"no table size (FAT32)", [](std::vector<uint8_t>& s) { storeU16(s, 22, 0); }},
        {"no root entries", [](std::vector<uint8_t>& s) { storeU16(s, 17, 0); }},
        {"no reserved sector", [](std::vector<uint8_t>& s) { storeU16(s, 14, 0); }},
        {"no tables", [](std::vector<uint8_t>& s) { s[16] = 0; }},
        {"no room for data", [](std::vector<uint8_t>& s) { storeU16(s, 19, 33); }},
        {"table too small", [](std::vector<uint8_t>& s) { storeU16(s, 22, 1); }},
        {"volume larger than the image", [](std::vector<uint8_t>&) {}, kDisketteBytes - 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> sector = diskette();
        c.damage(sector);
        FatLayout l;
        std::string why;
        EXPECT_FALSE(parseBootSector(sector, c.volumeBytes, l, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(BootSector, TakesTheLargeSectorCountWhenTheSmallOneIsZero) {
    std::vector<uint8_t> s = diskette();
    storeU16(s, 19, 0);
    storeU32(s, 32, 2880);
    FatLayout l;
    std::string why;
    ASSERT_TRUE(parseBootSector(s, kDisketteBytes, l, why)) << why;
    EXPECT_EQ(l.totalSectors, 2880u);
}

TEST(FatEntries, Fat12EntriesShareAByteWithoutDisturbingEachOther) {
    std::vector<uint8_t> table(9, 0);
    // Clusters 2 and 3 share byte 4; 4 and 5 share byte 7.
    const struct {
        uint32_t cluster;
        uint16_t value;
        size_t at;
    } writes[] = {{2, 0xABC, 3}, {3, 0x123, 4}, {4, 0xFFF, 6}, {5, 0x001, 7}};
    for (const auto& w : writes)
        EXPECT_EQ(writeFatEntry(table, true, w.cluster, w.value), w.at) << w.cluster;
    for (const auto& w : writes)
        EXPECT_EQ(readFatEntry(table, true, w.cluster), w.value) << w.cluster;
    EXPECT_EQ(table[4], 0x3A);  // high half of 2's last byte is 3's low digit
    // Only 12 bits are kept; the neighbour stays.
    writeFatEntry(table, true, 3, 0xF456);
    EXPECT_EQ(readFatEntry(table, true, 3), 0x456);
    EXPECT_EQ(readFatEntry(table, true, 2), 0xABC);
}

TEST(FatEntries, Fat16EntriesAreWords) {
    std::vector<uint8_t> table(8, 0);
    EXPECT_EQ(writeFatEntry(table, false, 3, 0xFFF8), 6u);
    EXPECT_EQ(readFatEntry(table, false, 3), 0xFFF8);
    EXPECT_EQ(table[6], 0xF8);
}

TEST(FatEntries, EntriesPastTheTableAreNeitherReadNorWritten) {
    std::vector<uint8_t> table(6, 0x11);
    const std::vector<uint8_t> before = table;
    // FAT12 cluster 3 is bytes 4..5; cluster 4 would need bytes 6..7.
    EXPECT_TRUE(readFatEntry(table, true, 3));
    EXPECT_FALSE(readFatEntry(table, true, 4));
    EXPECT_FALSE(writeFatEntry(table, true, 4, 0));
    EXPECT_FALSE(readFatEntry(table, false, 3));
    EXPECT_FALSE(writeFatEntry(table, false, 0xFFFFFFFF, 0));
    EXPECT_EQ(table, before);
}

TEST(DirectoryEntries, RoundTripAndKeepTheBytesTheyDoNotOwn) {
    std::array<uint8_t, kDirectoryEntrySize> slot;
    slot.fill(0x5A);
    DirectoryEntry e;
    std::copy_n("README  TXT", 11, e.name.begin());
    e.attributes = 0x20;
    e.time = 0x6000;
    e.date = 0x2821;
    e.cluster = 0x0123;
    e.size = 0x00012345;
    writeDirectoryEntry(slot, e);
    const DirectoryEntry back = readDirectoryEntry(slot);
    EXPECT_EQ(back.name, e.name);
    EXPECT_EQ(back.attributes, e.attributes);
    EXPECT_EQ(back.time, e.time);
    EXPECT_EQ(back.date, e.date);
    EXPECT_EQ(back.cluster, e.cluster);
    EXPECT_EQ(back.size, e.size);
    for (size_t i = 12; i < 22; ++i)
        EXPECT_EQ(slot[i], 0x5A) << i;
    EXPECT_EQ(loadU16(slot, 26), 0x0123);
    EXPECT_EQ(loadU32(slot, 28), 0x00012345u);
}

TEST(DirectoryEntries, LongNamePartsAreKnownByTheirAttributes) {
    std::array<uint8_t, kDirectoryEntrySize> slot{};
    const struct {
        uint8_t attributes;
        bool longName;
    } cases[] = {{0x0F, true}, {0x3F, false}, {0x4F, true}, {0x08, false}, {0x10, false}, {0x2F, false}};
    for (const auto& c : cases) {
        slot[11] = c.attributes;
        EXPECT_EQ(isLongNamePart(slot), c.longName) << int(c.attributes);
    }
}

}  // namespace
