// A FAT12 or FAT16 volume inside an image file: the boot sector's layout checked against the image, bounded
// sector access, the file allocation table kept in memory and written back to every copy, cluster chains
// walked with loop and range checks, the structure checked as the volume opens, and cluster allocation from
// a moving hint as DOS does it.
#ifndef ORVA_DOS_FAT_VOLUME_H
#define ORVA_DOS_FAT_VOLUME_H

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive.h"
#include "formats/fat.h"

namespace orva::dos {

// Faults a test injects into one drive.
struct DriveFaults {
    std::optional<uint64_t> bytesUntilFull;  // file writes stop after this many more bytes
    std::optional<DWORD> badSector;          // any read that covers this sector fails with a data error
    std::string badFile;                     // reads of this file (a drive path, "\\DIR\\FILE.TXT") fail
    bool writeProtected = false;
    int failNextSectorReads = 0;  // the next N absolute sector reads (INT 25h) fail
};

using formats::FatLayout;

class FatVolume {
  public:
    // Opens the volume that starts `offset` bytes into `image`. An image the host does not let us write is
    // opened read-only and behaves as a write-protected disk.
    static std::shared_ptr<FatVolume> open(const std::filesystem::path& image, uint64_t offset,
                                           std::string& why);
    ~FatVolume();
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    const FatLayout& layout() const { return layout_; }
    DriveFaults& faults() { return faults_; }
    // True when changes are refused: the image is read-only, its structure is damaged or the drive is
    // write-protected.
    bool writeProtected() const { return readOnly_ || !damage_.empty() || faults_.writeProtected; }
    // What the check at opening found wrong with the volume's structure (fat_check.h); empty when it is
    // sound. A damaged volume is served read-only, since a write could free or overwrite clusters that
    // another file still holds, while reads, sector reads included, go on within the volume.
    const std::vector<std::string>& damage() const { return damage_; }

    // Bytes of the volume, addressed from its first byte; never outside the volume.
    DosError readBytes(uint64_t offset, size_t count, void* buffer) const;
    DosError writeBytes(uint64_t offset, size_t count, const void* buffer);
    DosError readSectors(DWORD first, DWORD count, void* buffer) const;

    uint64_t clusterOffset(WORD cluster) const;
    bool isDataCluster(DWORD cluster) const { return cluster >= 2 && cluster < layout_.clusterCount + 2; }
    // The table entry of a cluster (an end of chain past the last); values at or above endOfChain() end a
    // chain.
    WORD next(WORD cluster) const;
    WORD endOfChain() const { return layout_.fat12 ? 0xFF8 : 0xFFF8; }
    bool endsChain(WORD value) const { return value >= endOfChain(); }

    // The clusters of the chain that starts at `first` (none for 0). Fails on a cluster out of range, a free
    // or bad cluster inside the chain, or a loop.
    DosError chain(WORD first, std::vector<WORD>& clusters) const;
    // Takes the lowest free cluster at or after the hint (wrapping), marks it as the end of a chain and links
    // `previous` (0: none) to it. DOSERR_DISK_FULL when none is free.
    DosError allocate(WORD previous, WORD& cluster);
    // Frees `first` and what follows it, as far as the chain is sound; marks `last` (0: none) as the end.
    void freeChain(WORD first, WORD last);
    DWORD freeClusters() const { return freeClusters_; }

    // Writes the changed part of the table to every copy.
    DosError flush();

    // Counts the writes and table changes made so far, so that what was read of the volume can be kept
    // while the count stays the same.
    uint64_t changes() const { return changes_; }

  private:
    FatVolume() = default;
    void setNext(WORD cluster, WORD value);

    int fd_ = -1;
    bool readOnly_ = false;
    uint64_t offset_ = 0;
    uint64_t volumeBytes_ = 0;
    FatLayout layout_;
    DriveFaults faults_;
    std::vector<std::string> damage_;
    std::vector<BYTE> fat_;  // the first copy of the table
    size_t dirtyFirst_ = SIZE_MAX, dirtyEnd_ = 0;
    DWORD freeClusters_ = 0;
    WORD hint_ = 2;
    uint64_t changes_ = 0;
};

}  // namespace orva::dos

#endif
