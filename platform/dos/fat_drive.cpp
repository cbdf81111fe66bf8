// File services on a FAT image. A volume whose structure the check at opening found damaged is served
// read-only (FatVolume::writeProtected); damage met while serving a call (a chain that loops or leaves the
// volume, a directory over 64 KB) fails that call with DOSERR_GENERAL_FAILURE, and the volume stays as it
// was.
#include "fat_drive.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "fat_slots.h"
#include "names.h"
#include "oem.h"

namespace orva::dos {

namespace {

// Serves file and directory calls on a FAT image by editing its directory slots and cluster chains
// through a FatVolume. A path is split into components, walked from the root through cached
// directories, and ends in a Located whose parent and slot the call then reads or changes. Each
// file with open handles has one FatOpenFile, keyed by the byte offset of its directory entry, so
// its handles agree on size, first cluster and times. Each FatFile adds its own position and a
// cursor into the chain, which it drops when the shared generation moves.
constexpr size_t kEntry = kSlotBytes;
// With 32-byte slots this is 2048 entries. loadDir refuses a longer chain and freeSlot will not
// grow a directory past it, so a directory made here can be loaded again.
constexpr size_t kMaxDirectoryBytes = 65536;
constexpr BYTE kDeleted = formats::kDeletedEntry;

// A loaded directory: its bytes and, for each sector's worth of them, the sector they came from.
struct Dir {
    WORD cluster = 0;  // 0: the root
    std::vector<BYTE> bytes;
    // One number per sector, not per slot. A subdirectory's clusters may lie anywhere on the
    // volume, so this is what turns an index in `bytes` back into a place on it.
    std::vector<DWORD> sectors;
    // The end of a subdirectory's chain, where freeSlot links a new cluster. It stays 0 for the
    // root, which has a fixed size.
    WORD lastCluster = 0;

    // Live entries by their 11-byte name, the first of each name, made on the first look-up.
    std::unordered_map<std::string, size_t> byName;
    bool indexed = false;

    size_t slots() const { return bytes.size() / kEntry; }
    BYTE* slot(size_t i) { return &bytes[i * kEntry]; }
};

// Finds the sector that holds the slot, then the offset inside it. With 512-byte sectors, slot 20
// starts at byte 640 of the directory, which is byte 128 of the sector in d.sectors[1]. The result
// also serves as the identity of an open file.
uint64_t slotOffset(const FatVolume& v, const Dir& d, size_t i) {
    const size_t at = i * kEntry, bps = v.layout().bytesPerSector;
    return uint64_t(d.sectors[at / bps]) * bps + at % bps;
}

// Writes just this slot, as it now stands in `d`, so callers edit the bytes in memory first.
// Flushing is left to them.
DosError writeSlot(FatVolume& v, Dir& d, size_t i) {
    return v.writeBytes(slotOffset(v, d, i), kEntry, d.slot(i));
}

// Fills `d` from the fixed root area for cluster 0, otherwise from the cluster chain. `d` is reset
// first, so nothing of an earlier load remains, and after an error its contents are not to be
// used.
DosError loadDir(const FatVolume& v, WORD cluster, Dir& d) {
    const FatLayout& l = v.layout();
    d = Dir{};
    d.cluster = cluster;
    if (cluster == 0) {
        d.bytes.resize(size_t(l.rootSectors) * l.bytesPerSector);
        for (DWORD s = 0; s < l.rootSectors; ++s)
            d.sectors.push_back(l.rootStart + s);
        const DosError e =
            v.readBytes(uint64_t(l.rootStart) * l.bytesPerSector, d.bytes.size(), d.bytes.data());
        // The root is read in whole sectors and then cut to its entry count, so slack after the
        // last entry is never taken for slots. 20 entries need two 512-byte sectors, and 640 of
        // the 1024 bytes are kept.
        d.bytes.resize(size_t(l.rootEntries) * kEntry);
        return e;
    }
    std::vector<WORD> clusters;
    if (DosError e = v.chain(cluster, clusters); e != DOSERR_NONE) return e;
    // Checked before the buffer is sized, so a very long chain cannot ask for a huge amount of
    // memory. With 2048-byte clusters the limit is 32 clusters.
    if (clusters.size() * l.clusterBytes() > kMaxDirectoryBytes) return DOSERR_GENERAL_FAILURE;
    d.bytes.resize(clusters.size() * l.clusterBytes());
    for (size_t i = 0; i < clusters.size(); ++i) {
        const uint64_t at = v.clusterOffset(clusters[i]);
        for (DWORD s = 0; s < l.sectorsPerCluster; ++s)
            d.sectors.push_back(DWORD(at / l.bytesPerSector) + s);
        if (DosError e = v.readBytes(at, l.clusterBytes(), &d.bytes[i * l.clusterBytes()]); e != DOSERR_NONE)
            return e;
    }
    d.lastCluster = clusters.back();
    return DOSERR_NONE;
}

// The 11-byte form of one path component; false when DOS would refuse the name.
bool toEntryName(const std::string& component, BYTE out[11]) {
    if (component.empty()) return false;
    const size_t dot = component.find('.');
    const std::string base = component.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : component.substr(dot + 1);
    // An extension of three characters can still hide a second dot: "A.B.C" splits into "A" and
    // "B.C", which passes the length test and fails on the dot. "." and ".." fail here too,
    // because their base is empty.
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    std::memset(out, ' ', 11);
    for (size_t i = 0; i < base.size(); ++i) {
        if (!isNameChar(BYTE(base[i]))) return false;
        out[i] = oemUpperChar(BYTE(base[i]));
    }
    for (size_t i = 0; i < ext.size(); ++i) {
        if (!isNameChar(BYTE(ext[i]))) return false;
        out[8 + i] = oemUpperChar(BYTE(ext[i]));
    }
    if (out[0] == kDeleted) out[0] = formats::kDeletedStandIn;  // a first byte of E5h marks a free slot
    return true;
}

// Empty parts are dropped, so the root "\\" gives an empty list and "\\A\\\\B" gives "A" and "B".
// Callers recognise the root by that empty list.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        const size_t sep = path.find('\\', at);
        const size_t end = sep == std::string::npos ? path.size() : sep;
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The live entry of that name (not a label, not a long-name part), or -1. A directory changed in place is
// looked up no more: the change reaches the volume, and the next call reads the directory again.
long findSlot(Dir& d, const BYTE name[11]) {
    if (!d.indexed) {
        for (size_t i = 0; i < d.slots(); ++i) {
            const BYTE* e = d.slot(i);
            // A first byte of 0 marks a slot never used and ends the directory; whatever follows
            // is not read as entries.
            if (e[0] == 0) break;
            if (e[0] == kDeleted || isLongNamePart(e) || isLabel(e)) continue;
            // try_emplace keeps the slot already stored, so of two entries with one name the
            // earlier wins, as a scan from the front would find it.
            d.byName.try_emplace(std::string(reinterpret_cast<const char*>(e), 11), i);
        }
        d.indexed = true;
    }
    auto it = d.byName.find(std::string(reinterpret_cast<const char*>(name), 11));
    return it == d.byName.end() ? -1 : long(it->second);
}

}  // namespace

// The directories read from a volume, by first cluster (0: the root), while the volume's change count
// stays the same; any write to the volume drops them all.
struct FatDirectoryCache {
    static constexpr size_t kMaxDirectories = 256;
    // The volume's change count at which the cached directories were read. cachedDir compares it
    // before it uses any of them.
    uint64_t changes = 0;
    std::unordered_map<WORD, std::shared_ptr<Dir>> byCluster;
};

namespace {

// The directory at `cluster`, from the cache when the volume has not changed since it was read. With a
// bad sector injected every directory is read afresh, so that the fault is met.
DosError cachedDir(FatVolume& v, FatDirectoryCache& cache, WORD cluster, std::shared_ptr<Dir>& d) {
    if (cache.changes != v.changes() || v.faults().badSector) {
        cache.byCluster.clear();
        cache.changes = v.changes();
    }
    // The caller gets the cached object itself, not a copy. An edit made through the pointer is
    // therefore seen by others holding it until the volume's change count moves and the cache is
    // emptied.
    if (auto it = cache.byCluster.find(cluster); it != cache.byCluster.end()) {
        d = it->second;
        return DOSERR_NONE;
    }
    auto loaded = std::make_shared<Dir>();
    if (DosError e = loadDir(v, cluster, *loaded); e != DOSERR_NONE) return e;
    // A full cache is emptied as a whole. Directories a caller is still using live on through its
    // shared_ptr.
    if (cache.byCluster.size() >= FatDirectoryCache::kMaxDirectories) cache.byCluster.clear();
    if (!v.faults().badSector) cache.byCluster.emplace(cluster, loaded);
    d = std::move(loaded);
    return DOSERR_NONE;
}

// Loads the directory a path names; every component must be a directory.
DosError walkDirectory(FatVolume& v, FatDirectoryCache& cache, const std::vector<std::string>& parts,
                       size_t count, std::shared_ptr<Dir>& d) {
    if (DosError e = cachedDir(v, cache, 0, d); e != DOSERR_NONE) return e;
    for (size_t i = 0; i < count; ++i) {
        BYTE name[11];
        if (!toEntryName(parts[i], name) && parts[i] != "." && parts[i] != "..") return DOSERR_PATH_NOT_FOUND;
        // toEntryName refuses the dot names, so their 11-byte form is made by hand. They are then
        // looked up as ordinary entries, which means that the root, which normally has none,
        // answers DOSERR_PATH_NOT_FOUND.
        if (parts[i] == "." || parts[i] == "..") {
            std::memset(name, ' ', 11);
            std::memcpy(name, parts[i].data(), parts[i].size());
        }
        const long at = findSlot(*d, name);
        if (at < 0 || !(d->slot(size_t(at))[11] & DOSATTR_DIRECTORY)) return DOSERR_PATH_NOT_FOUND;
        // The cluster is taken out before `d` is replaced. A ".." entry whose parent is the root
        // holds cluster 0, which cachedDir understands as the root, so going up needs no special
        // case.
        const WORD cluster = entryAt(d->slot(size_t(at))).cluster;
        if (DosError e = cachedDir(v, cache, cluster, d); e != DOSERR_NONE) return e;
    }
    return DOSERR_NONE;
}

// A path split into its parent directory (loaded) and the 11-byte leaf name.
struct Located {
    std::shared_ptr<Dir> parent;
    BYTE name[11];
    long slot = -1;  // the leaf's live entry, or -1
};

// Success does not mean that the leaf exists: a missing leaf gives DOSERR_NONE with slot -1, and
// each caller decides what that means. DOSERR_PATH_NOT_FOUND covers a bad directory on the way, an
// unusable leaf name and the root.
DosError locate(FatVolume& v, FatDirectoryCache& cache, const std::string& path, Located& at) {
    const std::vector<std::string> parts = components(path);
    if (parts.empty()) return DOSERR_PATH_NOT_FOUND;  // the root has no entry of its own
    if (DosError e = walkDirectory(v, cache, parts, parts.size() - 1, at.parent); e != DOSERR_NONE) return e;
    if (!toEntryName(parts.back(), at.name)) return DOSERR_PATH_NOT_FOUND;
    at.slot = findSlot(*at.parent, at.name);
    return DOSERR_NONE;
}

// A slot for a new entry: the first free one (deleted or never used), as DOS takes it; a subdirectory grows
// by a zeroed cluster when it has none. DOSERR_ACCESS_DENIED when the directory cannot hold another entry.
DosError freeSlot(FatVolume& v, Dir& d, size_t& slot) {
    for (size_t i = 0; i < d.slots(); ++i) {
        const BYTE first = d.slot(i)[0];
        if (first == 0 || first == kDeleted) {
            slot = i;
            return DOSERR_NONE;
        }
    }
    const DWORD bytes = v.layout().clusterBytes();
    if (d.cluster == 0 || d.bytes.size() + bytes > kMaxDirectoryBytes) return DOSERR_ACCESS_DENIED;
    WORD added = 0;
    if (DosError e = v.allocate(d.lastCluster, added); e != DOSERR_NONE)
        return e == DOSERR_DISK_FULL ? DOSERR_ACCESS_DENIED : e;
    // A cluster taken into use may still hold old file data, which would be read as directory
    // entries. The zeros also put an end mark behind the new entry.
    const std::vector<BYTE> zeros(bytes, 0);
    if (DosError e = v.writeBytes(v.clusterOffset(added), bytes, zeros.data()); e != DOSERR_NONE) {
        // Undoes the growth: the new cluster is given back and the chain ends at the previous last
        // cluster again.
        v.freeChain(added, d.lastCluster);
        return e;
    }
    // The index is taken before the bytes grow, so it is the first slot of the new cluster.
    // Sectors, bytes and lastCluster are then extended together, because slotOffset relies on
    // their agreement.
    slot = d.slots();
    const DWORD firstSector = DWORD(v.clusterOffset(added) / v.layout().bytesPerSector);
    for (DWORD s = 0; s < v.layout().sectorsPerCluster; ++s)
        d.sectors.push_back(firstSector + s);
    d.bytes.resize(d.bytes.size() + bytes, 0);
    d.lastCluster = added;
    return DOSERR_NONE;
}

// Frees the slot and the long-name parts written just before it (left behind, they would name nothing).
DosError eraseSlot(FatVolume& v, Dir& d, size_t slot) {
    d.slot(slot)[0] = kDeleted;
    if (DosError e = writeSlot(v, d, slot); e != DOSERR_NONE) return e;
    // The parts of a long name stand directly before their short entry, so the walk goes backwards
    // and stops at the first slot that is not one. With parts in slots 4 and 5 and the entry in 6,
    // it frees 6, 5 and 4.
    for (size_t i = slot; i-- > 0;) {
        BYTE* e = d.slot(i);
        if (e[0] == kDeleted || !isLongNamePart(e)) break;
        e[0] = kDeleted;
        if (DosError err = writeSlot(v, d, i); err != DOSERR_NONE) return err;
    }
    return DOSERR_NONE;
}

void fillEntry(BYTE* e, const BYTE name[11], BYTE attributes, WORD time, WORD date, WORD cluster,
               DWORD size) {
    std::memset(e, 0, kEntry);
    formats::DirectoryEntry entry{{}, attributes, time, date, cluster, size};
    std::copy_n(name, entry.name.size(), entry.name.begin());
    formats::writeDirectoryEntry(formats::MutableDirectorySlot(e, kEntry), entry);
}

}  // namespace

// The state of an open file that every handle on it shares.
struct FatOpenFile {
    // Where the entry lies on the volume. saveEntry writes there without looking the name up
    // again, so the entry must not move or be freed while handles are open; remove and rename
    // refuse open files for this reason.
    uint64_t slotOffset = 0;
    std::string path;
    // 0 while the file has no data. The first write allocates a cluster and sets it.
    WORD firstCluster = 0;
    DWORD size = 0;
    WORD time = 0, date = 0;
    bool timeSet = false;  // set through the handle: kept at close
    bool modified = false;
    unsigned generation = 0;  // changes when the chain is cut, so cached positions in it are dropped
    // Counted apart from the shared_ptr references, since a closed FatFile still holds its
    // reference until it is destroyed.
    unsigned handles = 0;     // handles not yet closed
    bool damaged = false;     // the chain loops, leaves the volume or runs through a free or bad cluster
};

namespace {

class FatFile final : public DriveFile {
  public:
    FatFile(std::shared_ptr<FatVolume> volume, std::shared_ptr<FatOpenFile> node, int access, DosNow now)
        : v_(std::move(volume)), n_(std::move(node)), access_(access), now_(std::move(now)) {
        ++n_->handles;
    }
    // A handle dropped without a close still saves the entry; an error from that has nowhere to
    // go.
    ~FatFile() override {
        if (!closed_) close();
    }

    DosError read(void* buffer, DWORD count, DWORD& done) override {
        done = 0;
        if (access_ == 1) return DOSERR_ACCESS_DENIED;
        if (n_->damaged) return DOSERR_GENERAL_FAILURE;
        if (!v_->faults().badFile.empty() && v_->faults().badFile == n_->path) return DOSERR_CRC;
        if (position_ >= n_->size || count == 0) return DOSERR_NONE;
        // Reading stops at the end of the file: with size 5000, position 4800 and count 1000, 200
        // bytes remain. The test above has ruled out a position past the end, so the subtraction
        // cannot wrap.
        DWORD remaining = std::min(count, n_->size - position_);
        auto* out = static_cast<BYTE*>(buffer);
        const DWORD cb = v_->layout().clusterBytes();
        while (remaining) {
            WORD c = 0;
            // After a failure `done` and the position still cover the pieces read before it.
            if (DosError e = clusterAt(position_ / cb, false, c); e != DOSERR_NONE) return e;
            const DWORD offset = position_ % cb;
            const uint64_t at = v_->clusterOffset(c) + offset;
            DWORD chunk = std::min(cb - offset, remaining);
            // Contiguous clusters are read in one go.
            while (chunk < remaining) {
                const WORD n = v_->next(c);
                if (n != c + 1 || !v_->isDataCluster(n)) break;
                c = n;
                // The cursor moves along with the run, so the next clusterAt continues from its
                // last cluster. With 2048-byte clusters, 5000 bytes from position 100 over
                // clusters 7, 8 and 9 grow the chunk from 1948 to 3996 to 5000, one read in all.
                ++cursorIndex_;
                cursorCluster_ = c;
                chunk += std::min(cb, remaining - chunk);
            }
            if (DosError e = v_->readBytes(at, chunk, out + done); e != DOSERR_NONE) return e;
            done += chunk;
            position_ += chunk;
            remaining -= chunk;
        }
        return DOSERR_NONE;
    }

    DosError write(const void* buffer, DWORD count, DWORD& done) override {
        done = 0;
        if (access_ == 0) return DOSERR_ACCESS_DENIED;
        if (v_->writeProtected()) return DOSERR_WRITE_PROTECT;
        if (n_->damaged) return DOSERR_GENERAL_FAILURE;
        DosError e = DOSERR_NONE;
        if (count == 0) {
            e = resize(position_);
        } else {
            // Bytes between the end and the position read as zeros.
            if (position_ > n_->size) n_->size += writeFill(n_->size, position_ - n_->size, nullptr, &e);
            if (e == DOSERR_NONE && n_->size >= position_) {
                // The clamp keeps position and size within 32 bits. A full disk shows up as a
                // short `done` with DOSERR_NONE, not as an error.
                done = writeFill(position_, std::min<DWORD>(count, 0xFFFFFFFFu - position_), buffer, &e);
                position_ += done;
                n_->size = std::max(n_->size, position_);
            }
        }
        n_->modified = true;
        // The entry is saved after every write, even a failed one, because clusters may have been
        // added or size changed before the failure. The write's own error takes precedence over
        // one from saving.
        const DosError saved = saveEntry();
        return e != DOSERR_NONE ? e : saved;
    }

    DosError seek(LONG offset, int origin, DWORD& position) override {
        int64_t base;
        switch (origin) {
            case 0:
                base = 0;
                break;
            case 1:
                base = position_;
                break;
            case 2:
                base = n_->size;
                break;
            default:
                return DOSERR_INVALID_FUNCTION;
        }
        // The sum is made in 64 bits and then cut to 32: offset -20 from position 10 gives
        // FFFFFFF6h. A read there returns 0 bytes, as it lies past the end of the file.
        position_ = DWORD(base + offset);  // DOS keeps any 32-bit position, even one before the start
        position = position_;
        return DOSERR_NONE;
    }

    DWORD size() const override { return n_->size; }

    DosError getTime(WORD& time, WORD& date) override {
        time = n_->time;
        date = n_->date;
        return DOSERR_NONE;
    }

    DosError setTime(WORD time, WORD date) override {
        if (v_->writeProtected()) return DOSERR_WRITE_PROTECT;
        // The times go into the shared state, so every handle on the file reports them. `modified`
        // is left alone, so setting a time does not by itself set the archive bit.
        n_->time = time;
        n_->date = date;
        n_->timeSet = true;
        return saveEntry();
    }

    DosError close() override {
        if (closed_) return DOSERR_INVALID_HANDLE;
        closed_ = true;
        --n_->handles;
        // `modified` belongs to the file, not the handle: the first handle to close after a write
        // stamps the time and clears it, whichever handle wrote. Later closes save nothing unless
        // there was another write.
        if (!n_->modified) return DOSERR_NONE;
        if (!n_->timeSet && now_) now_(n_->time, n_->date);
        const DosError e = saveEntry();
        n_->modified = false;
        return e;
    }

  private:
    // The cluster holding cluster-sized piece `index` of the file; with `extend`, the chain grows to it.
    DosError clusterAt(DWORD index, bool extend, WORD& cluster) {
        if (n_->firstCluster == 0) {
            if (!extend) return DOSERR_GENERAL_FAILURE;
            WORD c = 0;
            if (DosError e = v_->allocate(0, c); e != DOSERR_NONE) return e;
            n_->firstCluster = c;
            // Moving the generation makes other handles on the file give up cursors from before it
            // had this chain. This handle sets its own cursor to match at once.
            cursorGeneration_ = ++n_->generation;
            cursorIndex_ = 0;
            cursorCluster_ = c;
        }
        if (!v_->isDataCluster(n_->firstCluster)) return DOSERR_GENERAL_FAILURE;
        // The table links forwards only, so a cursor already past `index` starts again at the
        // first cluster. From index 5, a call for 7 follows two links, while a call for 3 goes
        // back and follows three.
        if (cursorGeneration_ != n_->generation || cursorIndex_ > index || cursorCluster_ == 0) {
            cursorGeneration_ = n_->generation;
            cursorIndex_ = 0;
            cursorCluster_ = n_->firstCluster;
        }
        DWORD steps = 0;
        while (cursorIndex_ < index) {
            WORD n = v_->next(cursorCluster_);
            if (v_->endsChain(n)) {
                if (!extend) return DOSERR_GENERAL_FAILURE;
                // Appending leaves existing clusters where they are, so the generation stays and
                // other cursors remain valid.
                if (DosError e = v_->allocate(cursorCluster_, n); e != DOSERR_NONE) return e;
            } else if (!v_->isDataCluster(n) || ++steps > v_->layout().clusterCount) {
                return DOSERR_GENERAL_FAILURE;
            }
            cursorCluster_ = n;
            ++cursorIndex_;
        }
        cluster = cursorCluster_;
        return DOSERR_NONE;
    }

    // Writes `count` bytes (zeros when `buffer` is null) at `at`, growing the chain; stops early when the
    // disk is full. Returns the bytes written; other failures go to `error`.
    DWORD writeFill(DWORD at, DWORD count, const void* buffer, DosError* error = nullptr) {
        DriveFaults& faults = v_->faults();
        // An injected disk limit cuts the count before anything is written: with 100 bytes left, a
        // request for 300 writes 100 and the limit drops to 0.
        if (faults.bytesUntilFull) count = DWORD(std::min<uint64_t>(count, *faults.bytesUntilFull));
        const DWORD cb = v_->layout().clusterBytes();
        // Zeros are needed one cluster at a time at most, so a long gap is filled from this one
        // small buffer.
        std::vector<BYTE> zeros(buffer ? 0 : std::min(count, cb), 0);
        DWORD done = 0;
        while (done < count) {
            WORD c = 0;
            DosError e = clusterAt((at + done) / cb, true, c);
            if (e == DOSERR_NONE) {
                // Each pass stays within one cluster. With 2048-byte clusters, 3000 bytes from
                // offset 2000 go out as 48, 2048 and 904.
                const DWORD offset = (at + done) % cb, chunk = std::min(cb - offset, count - done);
                const void* from = buffer ? static_cast<const BYTE*>(buffer) + done : zeros.data();
                e = v_->writeBytes(v_->clusterOffset(c) + offset, chunk, from);
                if (e == DOSERR_NONE) done += chunk;
            }
            if (e != DOSERR_NONE) {
                // A full disk is reported by the short count alone, so callers must compare the
                // result with what they asked for.
                if (e != DOSERR_DISK_FULL && error) *error = e;
                break;
            }
        }
        if (faults.bytesUntilFull) *faults.bytesUntilFull -= done;
        return done;
    }

    // Sets the length to `length`: cuts the chain, or grows the file with zeros as far as the disk allows.
    DosError resize(DWORD length) {
        if (length > n_->size) {
            DosError e = DOSERR_NONE;
            n_->size += writeFill(n_->size, length - n_->size, nullptr, &e);
            return e;
        }
        if (length == n_->size) return DOSERR_NONE;
        const DWORD cb = v_->layout().clusterBytes();
        // Rounds up to whole clusters: 5000 bytes in 2048-byte clusters keep 3.
        const DWORD keep = (length + cb - 1) / cb;
        if (keep == 0) {
            v_->freeChain(n_->firstCluster, 0);
            n_->firstCluster = 0;
        } else {
            WORD last = 0;
            if (DosError e = clusterAt(keep - 1, false, last); e != DOSERR_NONE) return e;
            // The link is read before the cut. When the last kept cluster already ends the chain,
            // 0 is passed, as nothing follows it to free.
            const WORD after = v_->next(last);
            v_->freeChain(v_->endsChain(after) ? 0 : after, last);
        }
        // Any handle's cursor, this one's included, may stand in a cluster just freed, so all of
        // them must start again from the first.
        ++n_->generation;
        n_->size = length;
        return DOSERR_NONE;
    }

    // Writes the entry's cluster, size and times, with the archive bit of a changed file, and the table.
    DosError saveEntry() {
        BYTE e[kEntry];
        // The slot is read afresh instead of being rebuilt from shared state, which holds neither
        // the name nor the attributes. Attributes changed while the file was open are thus kept.
        if (DosError err = v_->readBytes(n_->slotOffset, kEntry, e); err != DOSERR_NONE) return err;
        formats::DirectoryEntry entry = entryAt(e);
        entry.time = n_->time;
        entry.date = n_->date;
        entry.cluster = n_->firstCluster;
        entry.size = n_->size;
        if (n_->modified) entry.attributes |= DOSATTR_ARCHIVE;
        formats::writeDirectoryEntry(formats::MutableDirectorySlot(e, kEntry), entry);
        if (DosError err = v_->writeBytes(n_->slotOffset, kEntry, e); err != DOSERR_NONE) return err;
        return v_->flush();
    }

    std::shared_ptr<FatVolume> v_;
    std::shared_ptr<FatOpenFile> n_;
    int access_;
    DosNow now_;
    DWORD position_ = 0;
    bool closed_ = false;
    DWORD cursorIndex_ = 0;
    WORD cursorCluster_ = 0;
    unsigned cursorGeneration_ = 0;
};

}  // namespace

FatDrive::FatDrive() : directories_(std::make_unique<FatDirectoryCache>()) {}
FatDrive::~FatDrive() = default;

std::unique_ptr<FatDrive> FatDrive::open(const kernel::DriveConfig& config, std::string& why, DosNow now) {
    std::shared_ptr<FatVolume> volume = FatVolume::open(config.hostPath, config.partitionOffset, why);
    if (!volume) return nullptr;
    std::unique_ptr<FatDrive> drive(new FatDrive());
    drive->config_ = config;
    drive->volume_ = std::move(volume);
    drive->now_ = now ? std::move(now) : DosNow([](WORD& time, WORD& date) {
        time = 0;
        // Month and day count from 1 in a packed date, so a date of 0 would not be a valid day.
        date = (1 << 5) | 1;  // 1980-01-01
    });
    return drive;
}

// Returns the state shared by all handles on the entry at this offset, or makes it from the entry.
// For a file already open the passed entry and path are ignored, since the live state is the newer
// one.
std::shared_ptr<FatOpenFile> FatDrive::node(uint64_t slotOffset, const BYTE* entry, const std::string& path) {
    // Only a file with open handles shares its state; a closed handle may outlive its entry's reuse.
    if (auto it = open_.find(slotOffset); it != open_.end())
        if (auto live = it->second.lock(); live && live->handles > 0) return live;
    auto n = std::make_shared<FatOpenFile>();
    n->slotOffset = slotOffset;
    n->path = path;
    const formats::DirectoryEntry fields = entryAt(entry);
    n->firstCluster = fields.cluster;
    n->size = fields.size;
    n->time = fields.time;
    n->date = fields.date;
    std::vector<WORD> clusters;
    // The whole chain is walked once here. Reads and writes then test the flag before they touch
    // any data.
    n->damaged = volume_->chain(n->firstCluster, clusters) != DOSERR_NONE;
    open_[slotOffset] = n;
    return n;
}

// Also drops the map's record when nothing holds the state any more. remove and rename ask this
// first, because an open handle would later write its entry back into a slot that may belong to
// another file by then.
bool FatDrive::isOpen(uint64_t slotOffset) {
    auto it = open_.find(slotOffset);
    if (it == open_.end()) return false;
    const std::shared_ptr<FatOpenFile> live = it->second.lock();
    if (!live) open_.erase(it);
    return live && live->handles > 0;
}

std::unique_ptr<DriveFile> FatDrive::makeFile(std::shared_ptr<FatOpenFile> n, int access) {
    return std::make_unique<FatFile>(volume_, std::move(n), access, now_);
}

DosError FatDrive::open(const std::string& path, int access, std::unique_ptr<DriveFile>& file) {
    if (access < 0 || access > 2) return DOSERR_INVALID_ACCESS;
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (at.slot < 0) return DOSERR_FILE_NOT_FOUND;
    BYTE* e = at.parent->slot(size_t(at.slot));
    if (e[11] & DOSATTR_DIRECTORY) return DOSERR_ACCESS_DENIED;
    // The read-only bit is checked here only for write access. A write-protected volume does not
    // stop the open; the write itself fails.
    if (access != 0 && (e[11] & DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
    file = makeFile(node(slotOffset(*volume_, *at.parent, size_t(at.slot)), e, path), access);
    return DOSERR_NONE;
}

DosError FatDrive::create(const std::string& path, BYTE attributes, bool mustNotExist,
                          std::unique_ptr<DriveFile>& file) {
    if (attributes & (DOSATTR_VOLUME | DOSATTR_DIRECTORY)) return DOSERR_ACCESS_DENIED;
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    // The caller's bits are reduced to read-only, hidden and system, and archive is always added.
    // The returned handle is read-write even when the new file is marked read-only.
    const BYTE attr =
        BYTE((attributes & (DOSATTR_READONLY | DOSATTR_HIDDEN | DOSATTR_SYSTEM)) | DOSATTR_ARCHIVE);
    WORD time = 0, date = 0;
    now_(time, date);
    if (at.slot >= 0) {
        BYTE* e = at.parent->slot(size_t(at.slot));
        if (mustNotExist) return DOSERR_FILE_EXISTS;
        if (e[11] & (DOSATTR_DIRECTORY | DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
        const uint64_t offset = slotOffset(*volume_, *at.parent, size_t(at.slot));
        std::shared_ptr<FatOpenFile> n = node(offset, e, path);
        // Truncate through the shared state, so other handles on the file see the new length.
        volume_->freeChain(n->firstCluster, 0);
        n->firstCluster = 0;
        n->size = 0;
        n->damaged = false;
        // The old chain is gone, so cursors of other handles must be dropped as they are after a
        // cut.
        ++n->generation;
        n->time = time;
        n->date = date;
        n->modified = true;
        fillEntry(e, at.name, attr, time, date, 0, 0);
        if (DosError err = writeSlot(*volume_, *at.parent, size_t(at.slot)); err != DOSERR_NONE) return err;
        if (DosError err = volume_->flush(); err != DOSERR_NONE) return err;
        file = makeFile(std::move(n), 2);
        return DOSERR_NONE;
    }
    size_t slot = 0;
    if (DosError e = freeSlot(*volume_, *at.parent, slot); e != DOSERR_NONE) return e;
    // Taken after freeSlot, which may have moved the directory's bytes. The new entry has cluster
    // 0 and size 0; the first write gives it a cluster.
    BYTE* e = at.parent->slot(slot);
    fillEntry(e, at.name, attr, time, date, 0, 0);
    if (DosError err = writeSlot(*volume_, *at.parent, slot); err != DOSERR_NONE) return err;
    if (DosError err = volume_->flush(); err != DOSERR_NONE) return err;
    std::shared_ptr<FatOpenFile> n = node(slotOffset(*volume_, *at.parent, slot), e, path);
    n->modified = true;
    file = makeFile(std::move(n), 2);
    return DOSERR_NONE;
}

DosError FatDrive::getAttributes(const std::string& path, BYTE& attributes) {
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (at.slot < 0) return DOSERR_FILE_NOT_FOUND;
    attributes = at.parent->slot(size_t(at.slot))[11];
    return DOSERR_NONE;
}

DosError FatDrive::setAttributes(const std::string& path, BYTE attributes) {
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (at.slot < 0) return DOSERR_FILE_NOT_FOUND;
    BYTE* e = at.parent->slot(size_t(at.slot));
    const bool directory = e[11] & DOSATTR_DIRECTORY;
    if ((attributes & DOSATTR_VOLUME) || ((attributes & DOSATTR_DIRECTORY) && !directory))
        return DOSERR_ACCESS_DENIED;
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    // 27h is read-only, hidden, system and archive together. The directory bit comes from the
    // entry, not the caller, so 21h given for a directory is stored as 31h.
    e[11] = BYTE((attributes & 0x27) | (directory ? DOSATTR_DIRECTORY : 0));
    return writeSlot(*volume_, *at.parent, size_t(at.slot));
}

DosError FatDrive::remove(const std::string& path) {
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (at.slot < 0) return DOSERR_FILE_NOT_FOUND;
    BYTE* e = at.parent->slot(size_t(at.slot));
    if (e[11] & (DOSATTR_DIRECTORY | DOSATTR_READONLY)) return DOSERR_ACCESS_DENIED;
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    if (isOpen(slotOffset(*volume_, *at.parent, size_t(at.slot)))) return DOSERR_ACCESS_DENIED;
    const WORD first = entryAt(e).cluster;
    // The entry goes first and the chain second: if erasing fails at its first write, the file's
    // clusters are still allocated.
    if (DosError err = eraseSlot(*volume_, *at.parent, size_t(at.slot)); err != DOSERR_NONE) return err;
    volume_->freeChain(first, 0);
    return volume_->flush();
}

DosError FatDrive::rename(const std::string& from, const std::string& to) {
    Located src, dst;
    if (DosError e = locate(*volume_, *directories_, from, src); e != DOSERR_NONE) return e;
    if (src.slot < 0) return DOSERR_FILE_NOT_FOUND;
    if (DosError e = locate(*volume_, *directories_, to, dst); e != DOSERR_NONE) return e;
    // Any existing target is refused, so renaming a file to its own name fails as well.
    if (dst.slot >= 0) return DOSERR_ACCESS_DENIED;
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    if (isOpen(slotOffset(*volume_, *src.parent, size_t(src.slot)))) return DOSERR_ACCESS_DENIED;
    BYTE* e = src.parent->slot(size_t(src.slot));
    // Compares clusters, not pointers: with a bad sector injected, both lookups load separate
    // copies of one directory.
    if (src.parent->cluster == dst.parent->cluster) {
        // Within one directory the entry keeps its slot; a long name of the old name would no longer match.
        for (size_t i = size_t(src.slot); i-- > 0;) {
            BYTE* part = src.parent->slot(i);
            if (part[0] == kDeleted || !isLongNamePart(part)) break;
            part[0] = kDeleted;
            if (DosError err = writeSlot(*volume_, *src.parent, i); err != DOSERR_NONE) return err;
        }
        std::memcpy(e, dst.name, 11);
        return writeSlot(*volume_, *src.parent, size_t(src.slot));
    }
    if (e[11] & DOSATTR_DIRECTORY)
        return DOSERR_ACCESS_DENIED;  // DOS renames directories but never moves them
    size_t slot = 0;
    if (DosError err = freeSlot(*volume_, *dst.parent, slot); err != DOSERR_NONE) return err;
    // The whole entry is copied, so cluster, size, times and attributes move with it and no file
    // data is touched. `e` is still valid after freeSlot because the target is another directory
    // with its own bytes. The old entry is erased only once the new one is written.
    std::memcpy(dst.parent->slot(slot), e, kEntry);
    std::memcpy(dst.parent->slot(slot), dst.name, 11);
    if (DosError err = writeSlot(*volume_, *dst.parent, slot); err != DOSERR_NONE) return err;
    if (DosError err = eraseSlot(*volume_, *src.parent, size_t(src.slot)); err != DOSERR_NONE) return err;
    return volume_->flush();
}

DosError FatDrive::makeDirectory(const std::string& path) {
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE)
        return e == DOSERR_PATH_NOT_FOUND && components(path).empty() ? DOSERR_ACCESS_DENIED : e;
    if (at.slot >= 0) return DOSERR_ACCESS_DENIED;
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    WORD time = 0, date = 0;
    now_(time, date);
    WORD cluster = 0;
    if (DosError e = volume_->allocate(0, cluster); e != DOSERR_NONE)
        return e == DOSERR_DISK_FULL ? DOSERR_ACCESS_DENIED : e;
    std::vector<BYTE> body(volume_->layout().clusterBytes(), 0);
    BYTE dot[11], dotdot[11];
    std::memset(dot, ' ', 11);
    std::memset(dotdot, ' ', 11);
    dot[0] = dotdot[0] = dotdot[1] = '.';
    fillEntry(&body[0], dot, DOSATTR_DIRECTORY, time, date, cluster, 0);
    // The parent's cluster is 0 when it is the root, which is the value walkDirectory needs to
    // climb back there.
    fillEntry(&body[kEntry], dotdot, DOSATTR_DIRECTORY, time, date, at.parent->cluster, 0);
    size_t slot = 0;
    DosError e = volume_->writeBytes(volume_->clusterOffset(cluster), body.size(), body.data());
    // The new directory's cluster is complete before the parent gets an entry for it. If the
    // parent has no room, the cluster is freed again and no entry ever pointed to it.
    if (e == DOSERR_NONE) e = freeSlot(*volume_, *at.parent, slot);
    if (e != DOSERR_NONE) {
        volume_->freeChain(cluster, 0);
        volume_->flush();
        return e;
    }
    fillEntry(at.parent->slot(slot), at.name, DOSATTR_DIRECTORY, time, date, cluster, 0);
    if (DosError err = writeSlot(*volume_, *at.parent, slot); err != DOSERR_NONE) return err;
    return volume_->flush();
}

DosError FatDrive::removeDirectory(const std::string& path) {
    Located at;
    if (DosError e = locate(*volume_, *directories_, path, at); e != DOSERR_NONE) return e;
    if (at.slot < 0 || !(at.parent->slot(size_t(at.slot))[11] & DOSATTR_DIRECTORY))
        return DOSERR_PATH_NOT_FOUND;
    const WORD cluster = entryAt(at.parent->slot(size_t(at.slot))).cluster;
    std::shared_ptr<Dir> inside;
    if (DosError e = cachedDir(*volume_, *directories_, cluster, inside); e != DOSERR_NONE) return e;
    // A directory opens with "." and ".."; clusters without them are no directory (perhaps a file's, which
    // a damaged entry points at) and are not freed as one.
    if (inside->slots() < 2 || !isDotEntry(inside->slot(0), ".") || !isDotEntry(inside->slot(1), ".."))
        return DOSERR_ACCESS_DENIED;
    // Empty means that nothing but deleted slots and long-name parts follows the first two.
    // Anything else, even a label, keeps the directory.
    for (size_t i = 2; i < inside->slots(); ++i) {
        const BYTE* e = inside->slot(i);
        if (e[0] == 0) break;
        if (e[0] == kDeleted || isLongNamePart(e)) continue;
        return DOSERR_ACCESS_DENIED;
    }
    if (volume_->writeProtected()) return DOSERR_WRITE_PROTECT;
    if (DosError e = eraseSlot(*volume_, *at.parent, size_t(at.slot)); e != DOSERR_NONE) return e;
    volume_->freeChain(cluster, 0);
    return volume_->flush();
}

DosError FatDrive::list(const std::string& directory, std::vector<DirEntry>& entries) {
    entries.clear();
    const std::vector<std::string> parts = components(directory);
    std::shared_ptr<Dir> d;
    if (DosError e = walkDirectory(*volume_, *directories_, parts, parts.size(), d); e != DOSERR_NONE)
        return e;
    for (size_t i = 0; i < d->slots(); ++i) {
        const BYTE* e = d->slot(i);
        if (e[0] == 0) break;
        if (e[0] == kDeleted || isLongNamePart(e)) continue;
        // A label counts only in the root. "." and ".." are listed like other entries, and the
        // order is that of the slots.
        if (isLabel(e) && d->cluster != 0) continue;
        const formats::DirectoryEntry entry = entryAt(e);
        entries.push_back({entryName(e), entry.attributes, entry.time, entry.date, entry.size});
    }
    return DOSERR_NONE;
}

DosError FatDrive::diskFree(DiskFree& free) {
    const FatLayout& l = volume_->layout();
    free.sectorsPerCluster = l.sectorsPerCluster;
    free.bytesPerSector = l.bytesPerSector;
    free.totalClusters = WORD(l.clusterCount);
    DWORD clusters = volume_->freeClusters();
    if (faults().bytesUntilFull)
        clusters = DWORD(std::min<uint64_t>(clusters, *faults().bytesUntilFull / l.clusterBytes()));
    free.freeClusters = WORD(clusters);
    return DOSERR_NONE;
}

std::string FatDrive::volumeLabel() {
    std::shared_ptr<Dir> root;
    // A root that cannot be read gives the same empty string as a volume without a label.
    if (cachedDir(*volume_, *directories_, 0, root) != DOSERR_NONE) return {};
    for (size_t i = 0; i < root->slots(); ++i) {
        const BYTE* e = root->slot(i);
        if (e[0] == 0) break;
        if (e[0] != kDeleted && isLabel(e)) return entryName(e);
    }
    return {};
}

DosError FatDrive::readSectors(DWORD first, WORD count, void* buffer) {
    DriveFaults& f = faults();
    if (f.failNextSectorReads > 0) {
        // Each failing call uses up one of the injected failures, so a caller that retries gets
        // through once they run out. The buffer is left untouched.
        --f.failNextSectorReads;
        return DOSERR_CRC;
    }
    return volume_->readSectors(first, count, buffer);
}

}  // namespace orva::dos
