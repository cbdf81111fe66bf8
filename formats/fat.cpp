#include "formats/fat.h"

#include <algorithm>

namespace orva::formats {

namespace {

bool isPowerOfTwo(unsigned v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// Below this many clusters a volume is FAT12, as the peer tools and the kernels that read these images
// decide.
constexpr std::uint32_t kFat12Limit = 4085;
constexpr std::uint32_t kFat16Limit = 65525;

}  // namespace

bool parseBootSector(Bytes sector, std::uint64_t volumeBytes, FatLayout& l, std::string& why) {
    if (sector.size() < 36) {
        why = "boot sector too short";
        return false;
    }
    ByteReader in(sector);
    l = FatLayout{};
    l.bytesPerSector = in.u16At(11);
    l.sectorsPerCluster = in.u8At(13);
    l.reservedSectors = in.u16At(14);
    l.fatCount = in.u8At(16);
    l.rootEntries = in.u16At(17);
    l.totalSectors = in.u16At(19) ? in.u16At(19) : in.u32At(32);
    l.media = in.u8At(21);
    l.sectorsPerFat = in.u16At(22);
    if (l.bytesPerSector < 128 || l.bytesPerSector > 4096 || !isPowerOfTwo(l.bytesPerSector)) {
        why = "bad bytes per sector";
        return false;
    }
    if (!isPowerOfTwo(l.sectorsPerCluster) || l.clusterBytes() > 65536) {
        why = "bad sectors per cluster";
        return false;
    }
    if (l.sectorsPerFat == 0 || l.rootEntries == 0) {
        why = "not a FAT12 or FAT16 volume";  // FAT32 keeps its table size elsewhere and has no fixed root
        return false;
    }
    if (l.reservedSectors == 0 || l.fatCount == 0) {
        why = "bad reserved sectors or table count";
        return false;
    }
    l.rootStart = std::uint32_t(l.reservedSectors) + std::uint32_t(l.fatCount) * l.sectorsPerFat;
    l.rootSectors = (std::uint32_t(l.rootEntries) * 32 + l.bytesPerSector - 1) / l.bytesPerSector;
    l.dataStart = l.rootStart + l.rootSectors;
    if (l.totalSectors <= l.dataStart) {
        why = "no room for data";
        return false;
    }
    l.clusterCount = (l.totalSectors - l.dataStart) / l.sectorsPerCluster;
    if (l.clusterCount == 0 || l.clusterCount >= kFat16Limit) {
        why = l.clusterCount ? "too many clusters for FAT16" : "no data clusters";
        return false;
    }
    l.fat12 = l.clusterCount < kFat12Limit;
    const std::uint64_t tableBytes =
        l.fat12 ? (std::uint64_t(l.clusterCount + 2) * 3 + 1) / 2 : std::uint64_t(l.clusterCount + 2) * 2;
    if (tableBytes > std::uint64_t(l.sectorsPerFat) * l.bytesPerSector) {
        why = "allocation table too small for the clusters";
        return false;
    }
    if (std::uint64_t(l.totalSectors) * l.bytesPerSector > volumeBytes) {
        why = "image shorter than the volume";
        return false;
    }
    return true;
}

std::optional<std::uint16_t> readFatEntry(Bytes table, bool fat12, std::uint32_t cluster) {
    const std::uint64_t at = fat12 ? std::uint64_t(cluster) * 3 / 2 : std::uint64_t(cluster) * 2;
    if (!fits(table.size(), at, 2)) return std::nullopt;
    const std::uint16_t pair = loadU16(table, at);
    if (!fat12) return pair;
    return (cluster & 1) ? std::uint16_t(pair >> 4) : std::uint16_t(pair & 0xFFF);
}

std::optional<std::size_t> writeFatEntry(MutableBytes table, bool fat12, std::uint32_t cluster,
                                         std::uint16_t value) {
    const std::uint64_t at = fat12 ? std::uint64_t(cluster) * 3 / 2 : std::uint64_t(cluster) * 2;
    if (!fits(table.size(), at, 2)) return std::nullopt;
    if (!fat12) {
        storeU16(table, at, value);
    } else if (cluster & 1) {
        table[at] = std::uint8_t((table[at] & 0x0F) | ((value & 0x0F) << 4));
        table[at + 1] = std::uint8_t((value & 0xFFF) >> 4);
    } else {
        table[at] = std::uint8_t(value);
        table[at + 1] = std::uint8_t((table[at + 1] & 0xF0) | ((value & 0xFFF) >> 8));
    }
    return std::size_t(at);
}

DirectoryEntry readDirectoryEntry(DirectorySlot slot) {
    DirectoryEntry e;
    std::copy_n(slot.begin(), e.name.size(), e.name.begin());
    e.attributes = slot[11];
    e.time = loadU16(slot, 22);
    e.date = loadU16(slot, 24);
    e.cluster = loadU16(slot, 26);
    e.size = loadU32(slot, 28);
    return e;
}

void writeDirectoryEntry(MutableDirectorySlot slot, const DirectoryEntry& e) {
    std::copy(e.name.begin(), e.name.end(), slot.begin());
    slot[11] = e.attributes;
    storeU16(slot, 22, e.time);
    storeU16(slot, 24, e.date);
    storeU16(slot, 26, e.cluster);
    storeU32(slot, 28, e.size);
}

}  // namespace orva::formats
