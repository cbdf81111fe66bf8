// FAT12 and FAT16 volumes: the BIOS parameter block of the boot sector with the layout it implies, entries
// of the file allocation table, and the 32-byte directory entries. Pure byte work: reading sectors is the
// caller's.
#ifndef ORVA_FORMATS_FAT_H
#define ORVA_FORMATS_FAT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/bytes.h"

namespace orva::formats {

// The layout a boot sector describes, with the figures derived from it.
struct FatLayout {
    std::uint16_t bytesPerSector = 0;
    std::uint8_t sectorsPerCluster = 0;
    std::uint16_t reservedSectors = 0;
    std::uint8_t fatCount = 0;
    std::uint16_t rootEntries = 0;
    std::uint32_t totalSectors = 0;
    std::uint16_t sectorsPerFat = 0;
    std::uint8_t media = 0;
    std::uint32_t rootStart = 0;  // first sector of the root directory
    std::uint32_t rootSectors = 0;
    std::uint32_t dataStart = 0;     // first sector of cluster 2
    std::uint32_t clusterCount = 0;  // data clusters: numbered 2 .. clusterCount + 1
    bool fat12 = false;

    std::uint32_t clusterBytes() const { return std::uint32_t(bytesPerSector) * sectorsPerCluster; }
};

// Parses the first sector of a volume of `volumeBytes` bytes. Refuses zero or odd sector and cluster sizes, a
// FAT32 or larger volume, a table too small for its clusters, and a volume larger than the bytes behind it.
bool parseBootSector(Bytes sector, std::uint64_t volumeBytes, FatLayout& layout, std::string& why);

// The table entry of a cluster: 12 bits packed two in three bytes, or 16 bits. Nothing when the entry lies
// outside `table`.
std::optional<std::uint16_t> readFatEntry(Bytes table, bool fat12, std::uint32_t cluster);
// Stores the entry (12 bits of `value` for FAT12, keeping the neighbouring half byte) and gives the offset
// of the first of the two bytes it touched; nothing, and no change, when it lies outside `table`.
std::optional<std::size_t> writeFatEntry(MutableBytes table, bool fat12, std::uint32_t cluster,
                                         std::uint16_t value);

inline constexpr std::size_t kDirectoryEntrySize = 32;
inline constexpr std::uint8_t kDeletedEntry = 0xE5;    // first name byte of a free slot
inline constexpr std::uint8_t kDeletedStandIn = 0x05;  // first name byte of a name that starts with E5h
inline constexpr std::uint8_t kLongNameAttributes =
    0x0F;  // read-only, hidden, system and label: a long-name part

using DirectorySlot = std::span<const std::uint8_t, kDirectoryEntrySize>;
using MutableDirectorySlot = std::span<std::uint8_t, kDirectoryEntrySize>;

struct DirectoryEntry {
    std::array<std::uint8_t, 11> name{};  // eight and three characters, blank padded
    std::uint8_t attributes = 0;
    std::uint16_t time = 0, date = 0;  // DOS packed time and date of the last write
    std::uint16_t cluster = 0;         // first cluster; 0 for an empty file
    std::uint32_t size = 0;
};

DirectoryEntry readDirectoryEntry(DirectorySlot slot);
// Writes every field of the entry; bytes 12 to 21, which other systems use for creation times and case, stay
// as they are.
void writeDirectoryEntry(MutableDirectorySlot slot, const DirectoryEntry& entry);

inline bool isLongNamePart(DirectorySlot slot) {
    return (slot[11] & 0x3F) == kLongNameAttributes;
}

}  // namespace orva::formats

#endif
