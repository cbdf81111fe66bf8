// Directories read raw, deleted entries included: the root's fixed run of sectors or a subdirectory's
// cluster chain, up to the first never-used entry, and never 64 KB or more (which also ends a chain that
// runs in a circle).
#include <formats/fat.h>

#include <cstring>

#include "undelete_internal.h"

namespace orva::undelete {

namespace {

// Reads a FAT directory into 32 byte entries and judges what can be recovered. readDirectory
// collects the entries, detailOf decodes one of them, and recoverabilityOf weighs that detail
// against the FAT. Trouble with the disk or the FAT comes back as a Failure, apart from the
// verdict on the file. readChain and recoverabilityOf both move the cursor of the FatReader they
// are given, so a walk by one must finish before the other uses the same reader.
constexpr std::size_t kImageLimit = 65536;
constexpr std::size_t kImageHeader = 4;  // the entry count and read position in front of the entries
constexpr BYTE kLabelAttribute = 0x08;
constexpr BYTE kDirectoryAttribute = 0x10;

// Appends the entries of `bytes` up to a never-used one; true when every entry was used (read on).
bool appendEntries(std::span<const BYTE> bytes, DirectoryImage& image) {
    for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
        // A first byte of 0 marks the end of the used entries. Deleted ones have a nonzero mark
        // and are kept.
        if (bytes[at] == 0) return false;
        std::array<BYTE, 32>& entry = image.emplace_back();
        std::memcpy(entry.data(), bytes.data() + at, 32);
    }
    return true;
}

// Counts the whole next block before it is read, however few entries it may hold. With clusters of
// 2048 bytes, 31 fit; the 32nd would make 4 + 63488 + 2048 = 65540 and is refused.
bool growthAllowed(std::size_t entriesSoFar, std::size_t moreBytes) {
    return kImageHeader + entriesSoFar * 32 + moreBytes < kImageLimit;
}

Failure readRoot(SectorSource& disk, const VolumeFacts& volume, DirectoryImage& image) {
    std::vector<BYTE> sector(volume.bytesPerSector);
    for (WORD i = 0; i < volume.rootSectors; ++i) {
        if (!growthAllowed(image.size(), sector.size())) return Failure::DirectoryTooBig;
        if (!disk.read(std::uint32_t(volume.firstRootSector) + i, 1, sector)) return Failure::ReadCancelled;
        if (!appendEntries(sector, image)) break;
    }
    return Failure::None;
}

Failure readChain(SectorSource& disk, const VolumeFacts& volume, FatReader& fat, WORD firstCluster,
                  DirectoryImage& image) {
    if (!fat.setCursor(firstCluster)) return Failure::BadCluster;
    std::vector<BYTE> cluster(volume.clusterBytes());
    for (;;) {
        if (!growthAllowed(image.size(), cluster.size())) return Failure::DirectoryTooBig;
        const std::optional<std::uint32_t> sector = fat.firstSectorOf(fat.cursor());
        if (!sector) return Failure::BadCluster;
        if (!disk.read(*sector, volume.sectorsPerCluster, cluster)) return Failure::ReadCancelled;
        // A never-used entry ends the directory successfully, even if the chain has more clusters.
        if (!appendEntries(cluster, image)) return Failure::None;
        const FatReader::Step step = fat.advance();
        if (step.failure != Failure::None) return step.failure;
        if (step.cluster == kNoCluster) return Failure::None;
        // A live directory that starts on a free cluster is as broken as a chain that runs into one.
        if (step.cluster == kFreeCluster) return Failure::BadCluster;
    }
}

// The destination needs length + 1 bytes. Only trailing blanks go; those inside a name stay.
void copyTrimmed(char* destination, const BYTE* source, std::size_t length, bool trim) {
    std::memcpy(destination, source, length);
    destination[length] = '\0';
    if (!trim) return;
    for (std::size_t i = length; i > 0 && destination[i - 1] == ' '; --i)
        destination[i - 1] = '\0';
}

}  // namespace

Failure readDirectory(SectorSource& disk, const VolumeFacts& volume, FatReader& fat, WORD firstCluster,
                      DirectoryImage& image) {
    image.clear();
    // First cluster 0 stands for the root, which has no chain in the FAT.
    const Failure failure =
        firstCluster == 0 ? readRoot(disk, volume, image) : readChain(disk, volume, fat, firstCluster, image);
    // A failure leaves no partial listing behind.
    if (failure != Failure::None) image.clear();
    return failure;
}

// Seconds are stored in steps of two and years count from 1980. The time 0x6B2F gives 13 hours, 25
// minutes and 15 * 2 = 30 seconds. The fields are not range checked, so a damaged entry can yield
// month 0 or 15.
DosStamp unpackStamp(WORD date, WORD time) {
    DosStamp stamp;
    stamp.seconds = BYTE((time & 0x1F) * 2);
    stamp.minutes = BYTE((time >> 5) & 0x3F);
    stamp.hours = BYTE(time >> 11);
    stamp.day = BYTE(date & 0x1F);
    stamp.month = BYTE((date >> 5) & 0x0F);
    stamp.year = WORD(date / 512 + 1980);
    return stamp;
}

bool isLongNamePart(const std::array<BYTE, 32>& entry) {
    return formats::isLongNamePart(formats::DirectorySlot(entry));
}

FileDetail detailOf(const std::array<BYTE, 32>& slot) {
    const formats::DirectoryEntry entry = formats::readDirectoryEntry(formats::DirectorySlot(slot));
    FileDetail d;
    // A volume label runs through name and extension as one text, so blanks where the two meet
    // belong to it.
    const bool trim = (entry.attributes & kLabelAttribute) == 0;
    copyTrimmed(d.name, entry.name.data(), 8, trim);
    copyTrimmed(d.extension, entry.name.data() + 8, 3, trim);
    d.deleted = entry.name[0] == formats::kDeletedEntry;
    // Deleting overwrote the first character, so it is unknown.
    if (d.deleted) d.name[0] = '?';
    // A live name that really begins with the deletion mark is stored with a substitute byte; the
    // real character is put back. The test reads the raw entry, not d.name, which may have been
    // changed above.
    if (entry.name[0] == formats::kDeletedStandIn) d.name[0] = char(formats::kDeletedEntry);
    d.attributes = entry.attributes;
    d.stamp = unpackStamp(entry.date, entry.time);
    d.firstCluster = entry.cluster;
    d.size = entry.size;
    return d;
}

// The result counts only when Failure::None is returned; on a failure it may hold an interim
// value.
Failure recoverabilityOf(FatReader& fat, const VolumeFacts& volume, const FileDetail& detail, BYTE& result) {
    result = ORVAUNDELETE_LIVE;
    if (!detail.deleted) return Failure::None;
    const bool directory = detail.attributes & kDirectoryAttribute;
    // An empty file owns no clusters, so nothing of it can have been overwritten.
    if (!directory && detail.size == 0) {
        result = ORVAUNDELETE_CONTIGUOUS;
        return Failure::None;
    }
    result = ORVAUNDELETE_LOST;
    Failure failure = Failure::None;
    // A first cluster that is out of range or in use again means lost, which is a verdict and not
    // a failure; only a failed FAT lookup sets failure.
    if (!volume.isCluster(detail.firstCluster) || !fat.isFree(detail.firstCluster, failure)) return failure;
    result = ORVAUNDELETE_CONTIGUOUS;
    // A directory's entry does not give its length, so its first cluster alone decides.
    if (directory) return Failure::None;

    // Rounded up: 5000 bytes in clusters of 2048 need 3. The sum is 64 bit because a size near 4
    // GB would overflow 32 bits.
    const std::uint64_t clusters =
        (std::uint64_t(detail.size) + volume.clusterBytes() - 1) / volume.clusterBytes();
    fat.setCursor(detail.firstCluster);
    // Starts at 1 because the first cluster was checked above.
    for (std::uint64_t found = 1; found < clusters; ++found) {
        const std::int32_t previous = fat.cursor();
        const FatReader::Step step = fat.advance();
        if (step.failure != Failure::None) return step.failure;
        if (fat.cursor() == kNoCluster) {
            result = ORVAUNDELETE_LOST;
            return Failure::None;
        }
        // One gap is enough: clusters 10, 11, 14 make the file fragmented, and later neighbours do
        // not undo that. Running out of clusters still turns it into lost.
        if (fat.cursor() != previous + 1) result = ORVAUNDELETE_FRAGMENTED;
    }
    return Failure::None;
}

}  // namespace orva::undelete
