// The first file allocation table, read through a window of sectors around the entry needed: a walk along
// a chain or over free clusters reads the table in blocks. The window starts a sector before the entry's
// so that a 12-bit entry crossing a sector boundary is inside it.
#include <algorithm>

#include "undelete_internal.h"

namespace orva::undelete {

namespace {

// At 512 bytes a sector the window holds at most 8192 bytes; a table shorter than 16 sectors is
// held whole.
constexpr WORD kMostCachedSectors = 16;

}  // namespace

// The disk and the volume facts are kept by reference, so both must outlive the reader. The buffer
// is sized from cacheSectors_, which the class declares before it and which is therefore set
// first.
FatReader::FatReader(SectorSource& disk, const VolumeFacts& volume)
    : disk_(disk),
      volume_(volume),
      cacheSectors_(std::min(volume.sectorsPerFat, kMostCachedSectors)),
      cache_(std::size_t(cacheSectors_) * volume.bytesPerSector) {}

bool FatReader::setCursor(std::int32_t cluster) {
    if (cluster != kNoCluster && !volume_.isCluster(cluster)) return false;
    cursor_ = cluster;
    return true;
}

bool FatReader::load(std::uint32_t entryOffset) {
    const std::uint32_t sector = entryOffset / volume_.bytesPerSector;
    const std::uint32_t lastSector = volume_.sectorsPerFat - 1u;
    std::uint32_t start = sector > 0 ? sector - 1 : 0;
    // Near the end of the table the window slides back to stay inside it. With a 9-sector table
    // and an entry in sector 5, start is 4, 4 + 9 - 1 = 12 passes the last sector 8, and start
    // becomes 0. It can't go below zero, as the window is never longer than the table.
    if (start + cacheSectors_ - 1 > lastSector) start = lastSector + 1 - cacheSectors_;
    // Emptied before the read, so that after a failure the next call loads again instead of
    // trusting a half-filled buffer.
    cachedFrom_ = cachedTo_ = 0;
    if (!disk_.read(volume_.firstFatSector + start, cacheSectors_, cache_)) return false;
    cachedFrom_ = start * volume_.bytesPerSector;
    cachedTo_ = cachedFrom_ + std::uint32_t(cache_.size());
    return true;
}

std::optional<WORD> FatReader::entry(WORD cluster) {
    // A 12-bit entry takes a byte and a half: cluster 4 begins at byte 6 and cluster 5 at byte 7,
    // sharing that byte. The even one is the low 12 bits of its word, the odd one the high 12.
    const std::uint32_t offset = volume_.fatType == 16 ? 2u * cluster : 3u * cluster / 2;
    // Both bytes of the word must be inside the window. The bounds start equal, so the first call
    // loads.
    if (offset < cachedFrom_ || offset + 2 > cachedTo_) {
        if (!load(offset)) return std::nullopt;
        // The boot sector was checked to give every cluster's entry room in the table.
        if (offset < cachedFrom_ || offset + 2 > cachedTo_) return WORD(0xFFFF);
    }
    const std::size_t at = offset - cachedFrom_;
    const WORD word = WORD(cache_[at] | cache_[at + 1] << 8);
    if (volume_.fatType == 16) return word;
    return WORD(cluster & 1 ? word >> 4 : word & 0x0FFF);
}

FatReader::Step FatReader::next(WORD cluster) {
    const std::optional<WORD> value = entry(cluster);
    if (!value) return {kNoCluster, Failure::ReadCancelled};
    if (*value == 0) return {kFreeCluster, Failure::None};
    if (volume_.isCluster(*value)) return {*value, Failure::None};
    // On a 12-bit volume the upper limit makes the 0xFFFF that entry() gives for an offset outside
    // the window a bad cluster, not an end of chain.
    const bool endOfChain = volume_.fatType == 16 ? *value > 0xFFF7 : *value >= 0xFF8 && *value <= 0xFFF;
    if (endOfChain) return {kNoCluster, Failure::None};
    return {kNoCluster, Failure::BadCluster};
}

// A false result means either "in use" or "not read". The failure is written only in the second
// case, so the caller has to set it to None beforehand.
bool FatReader::isFree(WORD cluster, Failure& failure) {
    const std::optional<WORD> value = entry(cluster);
    if (!value) failure = Failure::ReadCancelled;
    return value && *value == 0;
}

FatReader::Step FatReader::advance() {
    if (!volume_.isCluster(cursor_)) return {kNoCluster, Failure::None};
    const Step step = next(WORD(cursor_));
    // The cursor stays where it is at the end of a chain or on a failure.
    if (step.failure != Failure::None || step.cluster == kNoCluster) return step;
    if (step.cluster == kFreeCluster) {
        Failure failure = Failure::None;
        for (std::int32_t c = cursor_ + 1; c <= volume_.highestCluster(); ++c) {
            if (isFree(WORD(c), failure)) {
                cursor_ = c;
                return {kFreeCluster, Failure::None};
            }
            if (failure != Failure::None) return {kNoCluster, failure};
        }
        // The cluster just left was free, so the result still says so; only the next call reports
        // kNoCluster. Callers therefore take cursor() before advancing, as that is the cluster the
        // result speaks of.
        cursor_ = kNoCluster;
        return {kFreeCluster, Failure::None};
    }
    cursor_ = step.cluster;
    Failure failure = Failure::None;
    if (isFree(WORD(cursor_), failure)) return {kNoCluster, Failure::BadCluster};  // a broken chain
    if (failure != Failure::None) return {kNoCluster, failure};
    return step;
}

std::optional<std::uint32_t> FatReader::firstSectorOf(std::int32_t cluster) const {
    if (!volume_.isCluster(cluster)) return std::nullopt;
    // Data clusters are numbered from 2: with 4 sectors per cluster and data from sector 100,
    // cluster 5 starts at 3 * 4 + 100 = 112.
    return std::uint32_t(cluster - 2) * volume_.sectorsPerCluster + volume_.firstDataSector;
}

}  // namespace orva::undelete
