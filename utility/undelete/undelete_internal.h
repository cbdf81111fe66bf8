// What the undelete area's parts offer each other. The volume reader guarantees two things: it never
// writes a sector, and no byte it takes from the disk (boot sector, table entry, directory entry) makes it
// read outside its own buffers or outside the volume's sectors. The reader itself shows nothing: its
// failures come back typed, and the exports turn them into the user's messages.
#ifndef ORVA_UTILITY_UNDELETE_UNDELETE_INTERNAL_H
#define ORVA_UTILITY_UNDELETE_UNDELETE_INTERNAL_H

#include <orva2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orva::undelete {

// ---- Failures -------------------------------------------------------------------------------------------

enum class Failure {
    None,
    ReadCancelled,    // a read failed and the user chose Cancel (the box was shown)
    BadCluster,       // an inconsistent table value: the bad-cluster message is due
    DirectoryTooBig,  // a directory image would reach 64 KB
};

// ---- Sectors --------------------------------------------------------------------------------------------

// Where the reader's sectors come from: the disk through INT 25h, or bytes in memory.
class SectorSource {
  public:
    virtual ~SectorSource() = default;
    // Reads `count` sectors from `first` into `destination`, which holds count x bytes per sector.
    // False when the read did not succeed (after the retries and the user's Cancel).
    virtual bool read(std::uint32_t first, WORD count, std::span<BYTE> destination) = 0;
};

// ---- The volume -----------------------------------------------------------------------------------------

// The boot sector's parameters and what follows from them.
struct VolumeFacts {
    BYTE drive = 0;  // 0 = A
    char oemName[9] = "";
    BYTE media = 0;
    WORD dosVersion = 0;  // from the OEM name: 500 for "MSDOS5.0"
    WORD bytesPerSector = 0;
    WORD sectorsPerCluster = 0;
    WORD reservedSectors = 0;
    WORD hiddenSectors = 0;
    std::uint32_t totalSectors = 0;
    std::uint32_t totalBytes = 0;
    WORD heads = 0;
    WORD sectorsPerTrack = 0;
    WORD fatCount = 0;
    WORD firstFatSector = 0;
    WORD sectorsPerFat = 0;
    WORD fatAreaSectors = 0;
    WORD fatType = 0;  // 12 or 16
    WORD firstRootSector = 0;
    WORD rootEntries = 0;
    WORD rootSectors = 0;
    WORD firstDataSector = 0;
    std::uint32_t dataSectors = 0;
    WORD clusterCount = 0;
    BYTE physicalDrive = 0;  // the extended fields: 0 and empty below DOS 4
    BYTE extendedSignature = 0;
    std::uint32_t serialNumber = 0;
    char label[12] = "";

    WORD highestCluster() const { return WORD(clusterCount + 1); }
    std::uint32_t clusterBytes() const { return std::uint32_t(bytesPerSector) * sectorsPerCluster; }
    bool isCluster(std::int32_t cluster) const { return cluster >= 2 && cluster <= highestCluster(); }
};

// The DOS version an OEM name stands for: its digits accumulated while below 100, then scaled to 100 or
// more ("IBM  3.3" is 330); 0 without digits.
WORD dosVersionOfOemName(std::string_view oemName);
// The facts of a boot sector, or nothing for one this reader refuses: a sector or cluster size it cannot
// hold, no table, a table too small for the clusters, a layout beyond the volume, or more than FAT16's
// clusters.
std::optional<VolumeFacts> readBootSector(BYTE drive, std::span<const BYTE> sector);

// A drive read with the absolute disk read, through a transfer buffer in conventional memory.
class DiskVolume final : public SectorSource {
  public:
    // Null when the drive does not answer, its boot sector cannot be read (the user cancelled) or is
    // refused, or there is no conventional memory for the transfer buffer.
    static std::unique_ptr<DiskVolume> open(BYTE drive);
    ~DiskVolume() override;
    DiskVolume(const DiskVolume&) = delete;
    DiskVolume& operator=(const DiskVolume&) = delete;

    const VolumeFacts& facts() const { return facts_; }
    bool read(std::uint32_t first, WORD count, std::span<BYTE> destination) override;

  private:
    enum class ReadMethod { Classic, Packet };
    DiskVolume(const VolumeFacts& facts, ReadMethod method, WORD selector, BYTE* transfer);
    bool readChunk(std::uint32_t first, WORD count);

    VolumeFacts facts_;
    ReadMethod method_;
    WORD sectorsPerTransfer_;
    WORD selector_;
    BYTE* transfer_;
};

// ---- The file allocation table --------------------------------------------------------------------------

inline constexpr std::int32_t kNoCluster = -1;  // the cursor's "none", and "end of chain" as a result
inline constexpr std::int32_t kFreeCluster = 0;

// The first table of a volume read through a window of at most 16 sectors, and a cursor that walks chains
// and free clusters.
class FatReader {
  public:
    FatReader(SectorSource& disk, const VolumeFacts& volume);

    // False for a cluster other than kNoCluster or 2..highest (the cursor stays).
    bool setCursor(std::int32_t cluster);
    std::int32_t cursor() const { return cursor_; }
    // The raw entry of a cluster in 0..highest; nothing after a cancelled read.
    std::optional<WORD> entry(WORD cluster);
    // A free cluster (kFreeCluster), the next cluster, kNoCluster at the end of the chain, or a failure.
    struct Step {
        std::int32_t cluster = kNoCluster;
        Failure failure = Failure::None;
    };
    Step next(WORD cluster);
    // From a free cursor cluster on to the next free cluster (kNoCluster when none is left) with result
    // kFreeCluster; from a used one along its chain (a free next cluster breaks the chain: BadCluster).
    // With the cursor at none, kNoCluster.
    Step advance();
    std::optional<std::uint32_t> firstSectorOf(std::int32_t cluster) const;
    bool isFree(WORD cluster, Failure& failure);

  private:
    bool load(std::uint32_t entryOffset);

    SectorSource& disk_;
    const VolumeFacts& volume_;
    WORD cacheSectors_;
    std::vector<BYTE> cache_;
    std::uint32_t cachedFrom_ = 0;  // byte offsets in the table of the cached window
    std::uint32_t cachedTo_ = 0;    // one past its end; empty at first
    std::int32_t cursor_ = kNoCluster;
};

// ---- Directories ----------------------------------------------------------------------------------------

// The raw 32-byte entries of a directory in disk order, up to the first that starts with byte 0.
using DirectoryImage = std::vector<std::array<BYTE, 32>>;

// The root for first cluster 0, a subdirectory's chain otherwise.
Failure readDirectory(SectorSource& disk, const VolumeFacts& volume, FatReader& fat, WORD firstCluster,
                      DirectoryImage& image);

// A DOS packed date and time in fields.
struct DosStamp {
    BYTE seconds = 0, minutes = 0, hours = 0, day = 0, month = 0;
    WORD year = 0;
};
DosStamp unpackStamp(WORD date, WORD time);

// A directory entry as the listing shows it.
struct FileDetail {
    char name[9] = "";  // trailing blanks removed (not for labels); a deleted name starts with "?"
    char extension[4] = "";
    BYTE attributes = 0;
    bool deleted = false;
    DosStamp stamp;
    WORD firstCluster = 0;
    std::uint32_t size = 0;
};

FileDetail detailOf(const std::array<BYTE, 32>& entry);
// A slot of a long name, which is no file of its own.
bool isLongNamePart(const std::array<BYTE, 32>& entry);

// How much of a deleted entry the free clusters still hold (ORVAUNDELETE_CONTIGUOUS ...).
Failure recoverabilityOf(FatReader& fat, const VolumeFacts& volume, const FileDetail& detail, BYTE& result);

// ---- Paths ----------------------------------------------------------------------------------------------

struct PathComponent {
    std::string name;       // at most 8 characters, upper case, "*" spread into "?"
    std::string extension;  // at most 3
};

struct ParsedPath {
    BYTE drive = 0;  // 0 = A
    std::vector<PathComponent> components;
    std::string canonical;  // "A:\GAMES\????????.???"
};

// Nothing for a path that is too long, empty, on no drive letter or climbs above the root; a relative
// path too long with the drive's current directory in front also shows "'%s' is too long."
std::optional<ParsedPath> parsePath(std::string_view path);

// ---- Messages -------------------------------------------------------------------------------------------

// The library's string `id` formatted with the arguments, in the task-modal box with the caption
// "ORVA DLL" and the exclamation icon.
void showMessage(UINT id, ...);
void showFailure(Failure failure, BYTE drive);
// "Out of memory!" with Retry and Cancel; true for Retry.
bool askRetryOutOfMemory();
// "Unable to read from drive %c:" in the system-modal box; true for Retry.
bool askRetryRead(BYTE drive);

}  // namespace orva::undelete

#endif
