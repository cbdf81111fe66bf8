// The mount check walks the directory tree depth first from the root. A cluster is claimed by the first
// entry whose chain reaches it; a second claim is a crossing (or, by the same entry, a loop), so every
// cluster is visited at most once and the check ends on any table, however it is linked.
#include "fat_check.h"

#include "fat_slots.h"

namespace orva::dos {

namespace {

struct PendingDirectory {
    std::string path;  // "" for the root, else "\\DIR\\SUB"
    WORD cluster = 0;  // 0: the root
    WORD parent = 0;   // the parent's first cluster, 0 for the root
    std::vector<WORD> clusters;
};

class VolumeCheck {
  public:
    explicit VolumeCheck(const FatVolume& volume)
        : v_(volume), owners_(size_t(volume.layout().clusterCount) + 2, 0) {}

    std::vector<std::string> run() {
        pending_.push_back({});
        while (!pending_.empty() && !full()) {
            const PendingDirectory d = std::move(pending_.back());
            pending_.pop_back();
            checkDirectory(d);
        }
        return std::move(problems_);
    }

  private:
    bool full() const { return problems_.size() >= kMaxVolumeProblems; }
    void problem(std::string text) {
        if (!full()) problems_.push_back(std::move(text));
    }

    // Claims the chain from `first` for the entry `path`; false (with the problem noted) when the chain is
    // not a sound run of this entry's own clusters.
    bool claimChain(WORD first, const std::string& path, std::vector<WORD>& clusters) {
        names_.push_back(path);
        const uint32_t claimant = uint32_t(names_.size());
        if (!v_.isDataCluster(first)) {
            problem(path + " starts at cluster " + std::to_string(first) + ", outside the data area");
            return false;
        }
        const WORD badMark = WORD(v_.endOfChain() - 1);
        for (WORD c = first;;) {
            if (owners_[c] == claimant) {
                problem(path + " loops back to its cluster " + std::to_string(c));
                return false;
            }
            if (owners_[c] != 0) {
                problem(path + " shares cluster " + std::to_string(c) + " with " + names_[owners_[c] - 1]);
                return false;
            }
            owners_[c] = claimant;
            clusters.push_back(c);
            const WORD next = v_.next(c);
            if (v_.endsChain(next)) return true;
            if (next == 0 || next == badMark || !v_.isDataCluster(next)) {
                const std::string mark = next == 0         ? "marked free"
                                         : next == badMark ? "marked bad"
                                                           : "linked to " + std::to_string(next);
                problem(path + " runs into cluster " + std::to_string(c) + ", which the table has " + mark);
                return false;
            }
            c = next;
        }
    }

    bool readDirectory(const PendingDirectory& d, std::vector<BYTE>& bytes) {
        const FatLayout& l = v_.layout();
        if (d.cluster == 0) {
            bytes.resize(size_t(l.rootEntries) * kSlotBytes);
            return v_.readBytes(uint64_t(l.rootStart) * l.bytesPerSector, bytes.size(), bytes.data()) ==
                   DOSERR_NONE;
        }
        bytes.resize(d.clusters.size() * l.clusterBytes());
        for (size_t i = 0; i < d.clusters.size(); ++i)
            if (v_.readBytes(v_.clusterOffset(d.clusters[i]), l.clusterBytes(),
                             &bytes[i * l.clusterBytes()]) != DOSERR_NONE)
                return false;
        return true;
    }

    void checkDirectory(const PendingDirectory& d) {
        std::vector<BYTE> bytes;
        if (!readDirectory(d, bytes)) {
            problem((d.cluster ? d.path : std::string("the root directory")) + " cannot be read");
            return;
        }
        const size_t slots = bytes.size() / kSlotBytes;
        // A subdirectory opens with "." (itself) and ".." (its parent, 0 for the root); DOS walks paths
        // and removes directories by them.
        const bool dots =
            d.cluster == 0 ||
            (slots >= 2 && isDotEntry(&bytes[0], ".") && entryAt(&bytes[0]).cluster == d.cluster &&
             isDotEntry(&bytes[kSlotBytes], "..") && entryAt(&bytes[kSlotBytes]).cluster == d.parent);
        if (!dots) problem(d.path + " lacks its \".\" and \"..\" entries");
        for (size_t i = dots && d.cluster ? 2 : 0; i < slots && !full(); ++i) {
            const BYTE* slot = &bytes[i * kSlotBytes];
            if (slot[0] == 0) break;
            if (slot[0] == formats::kDeletedEntry || isLongNamePart(slot) || isLabel(slot)) continue;
            checkEntry(d, slot);
        }
    }

    void checkEntry(const PendingDirectory& d, const BYTE* slot) {
        const formats::DirectoryEntry entry = entryAt(slot);
        const std::string path = d.path + "\\" + entryName(slot);
        std::vector<WORD> clusters;
        if (entry.attributes & DOSATTR_DIRECTORY) {
            if (entry.cluster == 0)
                problem(path + " is a directory without a cluster");
            else if (claimChain(entry.cluster, path, clusters))
                pending_.push_back({path, entry.cluster, d.cluster, std::move(clusters)});
            return;
        }
        if (entry.cluster == 0) {
            if (entry.size != 0)
                problem(path + " holds " + std::to_string(entry.size) + " bytes in no cluster");
            return;
        }
        if (!claimChain(entry.cluster, path, clusters)) return;
        const uint64_t bytesPerCluster = v_.layout().clusterBytes();
        const uint64_t needed = (uint64_t(entry.size) + bytesPerCluster - 1) / bytesPerCluster;
        if (clusters.size() != needed)
            problem(path + " holds " + std::to_string(entry.size) + " bytes in a chain of " +
                    std::to_string(clusters.size()) + " clusters");
    }

    const FatVolume& v_;
    std::vector<uint32_t> owners_;    // per cluster: 1 + the index in names_ of the entry that claimed it
    std::vector<std::string> names_;  // the paths of the entries that claimed chains
    std::vector<PendingDirectory> pending_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> checkVolume(const FatVolume& volume) {
    return VolumeCheck(volume).run();
}

}  // namespace orva::dos
