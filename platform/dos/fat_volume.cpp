// The volume layer under the image drive. Every byte offset is checked against the volume before the host
// file is touched, and the volume is checked against the image file when it opens, so a damaged or hostile
// image can make a call fail but never read or write outside its own bytes.
#include "fat_volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fat_check.h"

namespace orva::dos {

// Each early return drops `v`, whose destructor closes the file if it was opened, so the failure
// paths need no cleanup of their own.
std::shared_ptr<FatVolume> FatVolume::open(const std::filesystem::path& image, uint64_t offset,
                                           std::string& why) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<FatVolume> v(new FatVolume());
    v->fd_ = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    // Only a refusal of write access leads to a second try for reading; an error such as a missing
    // file fails below.
    if (v->fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        v->fd_ = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
        v->readOnly_ = true;
    }
    struct stat st {};
    if (v->fd_ < 0 || fstat(v->fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "cannot open image " + image.string();
        return nullptr;
    }
    const uint64_t fileBytes = uint64_t(st.st_size);
    // This also guards the subtraction below, which would wrap around for an offset past the end
    // of the file.
    if (offset >= fileBytes) {
        why = "image shorter than the partition offset";
        return nullptr;
    }
    v->offset_ = offset;
    v->volumeBytes_ = fileBytes - offset;
    BYTE boot[512];
    if (v->volumeBytes_ < sizeof boot ||
        pread(v->fd_, boot, sizeof boot, off_t(offset)) != ssize_t(sizeof boot)) {
        why = "image too short for a boot sector";
        return nullptr;
    }
    if (!formats::parseBootSector(boot, v->volumeBytes_, v->layout_, why)) return nullptr;
    // From here on the limit is the size the boot sector states, not the rest of the file: 2880
    // sectors of 512 bytes give 1,474,560 bytes. readBytes checks against it, so it must be set
    // before the table is read.
    v->volumeBytes_ = uint64_t(v->layout_.totalSectors) * v->layout_.bytesPerSector;
    v->fat_.resize(size_t(v->layout_.sectorsPerFat) * v->layout_.bytesPerSector);
    const DosError e = v->readBytes(uint64_t(v->layout_.reservedSectors) * v->layout_.bytesPerSector,
                                    v->fat_.size(), v->fat_.data());
    if (e != DOSERR_NONE) {
        why = "cannot read the allocation table";
        return nullptr;
    }
    // Data clusters are numbered from 2, so the last one is clusterCount + 1. The count is taken
    // once here and setNext keeps it current.
    for (DWORD c = 2; c < v->layout_.clusterCount + 2; ++c)
        if (v->next(WORD(c)) == 0) ++v->freeClusters_;
    // The check comes last because it works on the loaded layout and table. Any problem it returns
    // makes writeProtected() true from then on.
    v->damage_ = checkVolume(*v);
    return v;
}

FatVolume::~FatVolume() {
    if (fd_ >= 0) ::close(fd_);
}

DosError FatVolume::readBytes(uint64_t offset, size_t count, void* buffer) const {
    // The second test subtracts instead of adding, so a huge count cannot wrap around. With 1000
    // bytes in the volume, offset 900 and count 200 fail because only 100 are left.
    if (offset > volumeBytes_ || count > volumeBytes_ - offset) return DOSERR_SECTOR_NOT_FOUND;
    if (faults_.badSector) {
        const uint64_t bad = uint64_t(*faults_.badSector) * layout_.bytesPerSector;
        // The read fails when it shares at least one byte with the bad sector. Sector 3 of 512
        // bytes starts at 1536: a read of 512 bytes from 1024 ends just before it and passes, one
        // of 513 bytes fails.
        if (count && offset < bad + layout_.bytesPerSector && bad < offset + count) return DOSERR_CRC;
    }
    auto* out = static_cast<BYTE*>(buffer);
    size_t done = 0;
    while (done < count) {
        // pread may deliver less than asked, so the loop goes on from `done` until the whole count
        // is there.
        const ssize_t n = pread(fd_, out + done, count - done, off_t(offset_ + offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DOSERR_READ_FAULT;  // the image shrank under us
        done += size_t(n);
    }
    return DOSERR_NONE;
}

DosError FatVolume::writeBytes(uint64_t offset, size_t count, const void* buffer) {
    ++changes_;  // counted even when the write fails: part of it may have reached the image
    if (writeProtected()) return DOSERR_WRITE_PROTECT;
    if (offset > volumeBytes_ || count > volumeBytes_ - offset) return DOSERR_SECTOR_NOT_FOUND;
    const auto* in = static_cast<const BYTE*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = pwrite(fd_, in + done, count - done, off_t(offset_ + offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DOSERR_WRITE_FAULT;
        done += size_t(n);
    }
    return DOSERR_NONE;
}

DosError FatVolume::readSectors(DWORD first, DWORD count, void* buffer) const {
    // The sum is made in 64 bits, so a first sector near the DWORD limit cannot wrap to a small
    // number.
    if (uint64_t(first) + count > layout_.totalSectors) return DOSERR_SECTOR_NOT_FOUND;
    return readBytes(uint64_t(first) * layout_.bytesPerSector, size_t(count) * layout_.bytesPerSector,
                     buffer);
}

uint64_t FatVolume::clusterOffset(WORD cluster) const {
    // Cluster 2 is the first in the data area. With dataStart 33, one sector per cluster and
    // 512-byte sectors, cluster 5 is sector 36, at byte 18432. Clusters 0 and 1 have no place
    // here, so check isDataCluster first.
    return (uint64_t(layout_.dataStart) + uint64_t(cluster - 2) * layout_.sectorsPerCluster) *
           layout_.bytesPerSector;
}

WORD FatVolume::next(WORD cluster) const {
    if (cluster >= layout_.clusterCount + 2) return layout_.fat12 ? 0xFFF : 0xFFFF;  // past the table: an end
    // The table holds every cluster's entry: the boot sector was checked for that.
    return formats::readFatEntry(fat_, layout_.fat12, cluster).value_or(endOfChain());
}

void FatVolume::setNext(WORD cluster, WORD value) {
    if (!isDataCluster(cluster)) return;
    ++changes_;
    const WORD old = next(cluster);
    // The free count moves only when an entry changes between free and used; relinking a used
    // cluster leaves it alone.
    if (old == 0 && value != 0) --freeClusters_;
    if (old != 0 && value == 0) ++freeClusters_;
    const std::optional<size_t> at = formats::writeFatEntry(fat_, layout_.fat12, cluster, value);
    if (!at) return;
    dirtyFirst_ = std::min(dirtyFirst_, *at);
    // An entry lies within two bytes, also the 12-bit one that shares a byte with its neighbour.
    // The dirty part is one range, so changes far apart also write what lies between them.
    dirtyEnd_ = std::max(dirtyEnd_, *at + 2);
}

DosError FatVolume::chain(WORD first, std::vector<WORD>& clusters) const {
    clusters.clear();
    if (first == 0) return DOSERR_NONE;
    WORD c = first;
    for (;;) {
        // A sound chain cannot have more clusters than the volume, so a loop is caught when the
        // list reaches that size. On failure the list keeps the part walked so far, which
        // freeChain relies on.
        if (!isDataCluster(c) || clusters.size() >= layout_.clusterCount) return DOSERR_GENERAL_FAILURE;
        clusters.push_back(c);
        const WORD n = next(c);
        if (endsChain(n)) return DOSERR_NONE;
        c = n;  // a free (0) or bad (FF7h/FFF7h) cluster fails the range check
    }
}

DosError FatVolume::allocate(WORD previous, WORD& cluster) {
    if (writeProtected()) return DOSERR_WRITE_PROTECT;
    if (freeClusters_ == 0) return DOSERR_DISK_FULL;
    const DWORD count = layout_.clusterCount;
    for (DWORD i = 0; i < count; ++i) {
        // The search starts at the hint and wraps. With 100 clusters (2 to 101) and hint 50, step
        // 51 tries cluster 101 and step 52 cluster 2.
        const WORD c = WORD(2 + (DWORD(hint_ - 2) + i) % count);
        if (next(c) != 0) continue;
        // This changes only the table in memory; flush() brings it to the image.
        setNext(c, 0xFFFF);
        if (previous) setNext(previous, c);
        hint_ = c;
        cluster = c;
        return DOSERR_NONE;
    }
    return DOSERR_DISK_FULL;
}

void FatVolume::freeChain(WORD first, WORD last) {
    std::vector<WORD> clusters;
    chain(first, clusters);  // on a damaged chain, free the sound part only
    // The chain was collected first because clearing an entry loses the link to the next cluster.
    for (WORD c : clusters)
        setNext(c, 0);
    if (last) setNext(last, 0xFFFF);
}

DosError FatVolume::flush() {
    if (dirtyFirst_ >= dirtyEnd_) return DOSERR_NONE;
    // The range may end one byte past the table after a change to its last entry, so it is cut to
    // the table's size.
    const size_t first = dirtyFirst_, end = std::min(dirtyEnd_, fat_.size());
    dirtyFirst_ = SIZE_MAX;
    dirtyEnd_ = 0;
    const uint64_t tableBytes = uint64_t(layout_.sectorsPerFat) * layout_.bytesPerSector;
    for (BYTE copy = 0; copy < layout_.fatCount; ++copy) {
        // The copies follow each other after the reserved sectors. With 1 reserved sector and 9
        // per table, at 512 bytes each, copy 1 starts at 512 + 4608 = 5120.
        const uint64_t at =
            uint64_t(layout_.reservedSectors) * layout_.bytesPerSector + copy * tableBytes + first;
        const DosError e = writeBytes(at, end - first, &fat_[first]);
        if (e != DOSERR_NONE) return e;
    }
    return DOSERR_NONE;
}

}  // namespace orva::dos
