// UNERASEFILES: deleted files made again as new files, written through DOS in the directory they were
// deleted from, from the free clusters that follow their first one. Nothing of the table or the directory
// is changed by hand; DOS allocates the new file's clusters as for any other file.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "undelete_internal.h"

namespace orva::undelete {

namespace {

constexpr std::size_t kSpecSize = 128;
constexpr UINT kNameTakenText = 1038;
constexpr UINT kCannotCreateText = 1039;
constexpr UINT kWriteFailedText = 1040;
constexpr UINT kNoSpaceText = 1041;
constexpr UINT kClusterInUseText = 1042;
constexpr BYTE kFileAttributes = 0x27;  // read-only, hidden, system, archive: what a file can carry
constexpr UINT kLargestWrite = 32768;

bool isNameCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7F && !std::strchr("\"*+,./:;<=>?[\\]|", c);
}

// The entry's name and extension as the caller left them: NUL-ended inside their fields and made of
// characters a DOS name may hold, so that nothing but one file of the directory can be meant.
bool isFileName(const ORVAUNDELETEENTRY& entry) {
    const std::size_t nameLength = strnlen(entry.name, sizeof(entry.name));
    const std::size_t extensionLength = strnlen(entry.extension, sizeof(entry.extension));
    if (nameLength == 0 || nameLength == sizeof(entry.name) || extensionLength == sizeof(entry.extension))
        return false;
    return std::all_of(entry.name, entry.name + nameLength, isNameCharacter) &&
           std::all_of(entry.extension, entry.extension + extensionLength, isNameCharacter);
}

bool waitsForRecovery(const ORVAUNDELETEENTRY& entry) {
    return (entry.flags & ORVAUNDELETE_CHOSEN) && entry.deleted == 1 && entry.name[0] != '?';
}

std::string fileNameOf(const ORVAUNDELETEENTRY& entry) {
    const std::string name(entry.name, strnlen(entry.name, sizeof(entry.name)));
    const std::string extension(entry.extension, strnlen(entry.extension, sizeof(entry.extension)));
    return extension.empty() ? name : name + "." + extension;
}

WORD packedDate(const ORVAUNDELETEENTRY& entry) {
    return WORD((entry.year - 1980) << 9 | (entry.month & 0x0F) << 5 | (entry.day & 0x1F));
}

WORD packedTime(const ORVAUNDELETEENTRY& entry) {
    return WORD(entry.hours << 11 | (entry.minutes & 0x3F) << 5 | (entry.seconds / 2 & 0x1F));
}

bool writeAll(HFILE file, std::span<const BYTE> bytes) {
    while (!bytes.empty()) {
        const UINT piece = UINT(std::min<std::size_t>(bytes.size(), kLargestWrite));
        if (_lwrite(file, bytes.data(), piece) != piece) return false;
        bytes = bytes.subspan(piece);
    }
    return true;
}

// One recovery: the volume, its table and a cluster's buffer, and where the files go.
class Recovery {
  public:
    Recovery(DiskVolume& disk, const ParsedPath& path, std::string_view spec)
        : disk_(disk), fat_(disk, disk.facts()), cluster_(disk.facts().clusterBytes()) {
        directory_ = path.canonical.substr(0, path.canonical.rfind('\\') + 1);
        const std::size_t last = spec.find_last_of("\\/:");
        specDirectory_ = std::string(last == std::string_view::npos ? "" : spec.substr(0, last + 1));
    }

    void createEmpty(const ORVAUNDELETEENTRY& entry) {
        const HFILE file = create(entry);
        if (file != HFILE_ERROR) finish(file, entry);
    }

    // False when the whole recovery has to stop.
    bool restore(const ORVAUNDELETEENTRY& entry) {
        const HFILE file = create(entry);
        if (file == HFILE_ERROR) return true;
        const std::uint64_t clusters = (std::uint64_t(entry.size) + cluster_.size() - 1) / cluster_.size();
        if (!fat_.setCursor(entry.firstCluster)) {
            remove(file, entry);
            showFailure(Failure::BadCluster, disk_.facts().drive);
            return false;
        }
        for (std::uint64_t i = 0; i < clusters; ++i) {
            const std::int32_t current = fat_.cursor();
            const FatReader::Step step = fat_.advance();
            if (step.failure != Failure::None || step.cluster != kFreeCluster) {
                remove(file, entry);
                if (step.failure != Failure::None) {
                    showFailure(step.failure, disk_.facts().drive);
                    return false;
                }
                showMessage(i == 0 ? kClusterInUseText : kNoSpaceText, shownName(entry).c_str());
                return true;
            }
            if (!disk_.read(*fat_.firstSectorOf(current), disk_.facts().sectorsPerCluster, cluster_)) {
                remove(file, entry);
                return false;
            }
            if (!writeAll(file, cluster_)) {
                showMessage(kWriteFailedText, shownName(entry).c_str());
                remove(file, entry);
                return true;
            }
        }
        finish(file, entry);
        return true;
    }

  private:
    std::string pathOf(const ORVAUNDELETEENTRY& entry) const { return directory_ + fileNameOf(entry); }

    // The pattern as given with its last part replaced by the file's name, in lower case.
    std::string shownName(const ORVAUNDELETEENTRY& entry) const {
        std::string shown = specDirectory_ + fileNameOf(entry);
        AnsiLower(shown.data());
        return shown;
    }

    HFILE create(const ORVAUNDELETEENTRY& entry) {
        if (!isFileName(entry)) {
            showMessage(kCannotCreateText, shownName(entry).c_str());
            return HFILE_ERROR;
        }
        const std::string path = pathOf(entry);
        if (ORVASYSACCESS(path.c_str(), 0) == 0) {
            showMessage(kNameTakenText, shownName(entry).c_str());
            return HFILE_ERROR;
        }
        const HFILE file = _lcreat(path.c_str(), 0);
        if (file == HFILE_ERROR) showMessage(kCannotCreateText, shownName(entry).c_str());
        return file;
    }

    // Cuts the file to the entry's size and gives it the entry's time and attributes.
    void finish(HFILE file, const ORVAUNDELETEENTRY& entry) {
        _llseek(file, LONG(entry.size), 0);
        _lwrite(file, cluster_.data(), 0);
        ORVASYSDOSSETFTIME(file, packedDate(entry), packedTime(entry));
        _lclose(file);
        ORVASYSDOSSETFILEATTR(pathOf(entry).c_str(), entry.attributes & kFileAttributes);
    }

    void remove(HFILE file, const ORVAUNDELETEENTRY& entry) {
        _lclose(file);
        ORVASYSUNLINK(pathOf(entry).c_str());
    }

    DiskVolume& disk_;
    FatReader fat_;
    std::vector<BYTE> cluster_;
    std::string directory_;      // "A:\GAMES\"
    std::string specDirectory_;  // the given pattern up to its last part
};

// The entries of one pass in the order of their first clusters, each first cluster once (the first entry
// in directory order that has it).
bool runPass(Recovery& recovery, std::span<const ORVAUNDELETEENTRY> entries, BYTE pass) {
    WORD previous = 0;
    for (;;) {
        const ORVAUNDELETEENTRY* next = nullptr;
        for (const ORVAUNDELETEENTRY& entry : entries)
            if (waitsForRecovery(entry) && entry.recoverability == pass && entry.size > 0 &&
                entry.firstCluster > previous && (!next || entry.firstCluster < next->firstCluster))
                next = &entry;
        if (!next) return true;
        previous = next->firstCluster;
        if (next->attributes & ORVAUNDELETE_DIRECTORY) continue;
        if (!recovery.restore(*next)) return false;
    }
}

// The listing given back, or nothing when its count runs past its block or its pattern is not text.
std::optional<std::span<const ORVAUNDELETEENTRY>> entriesOf(LPORVAUNDELETELIST listing) {
    if (!OMEMISUSABLEPOINTER(listing)) return std::nullopt;
    const HGLOBAL block = GlobalPtrHandle(listing);
    if (!block) return std::nullopt;
    const auto* base = static_cast<const BYTE*>(GlobalLock(block));
    GlobalUnlock(block);
    const auto* start = reinterpret_cast<const BYTE*>(listing);
    const DWORD size = GlobalSize(block);
    if (!base || start < base || DWORD(start - base) > size) return std::nullopt;
    const DWORD available = size - DWORD(start - base);
    if (available < ORVAUNDELETE_LISTSIZE(0) || ORVAUNDELETE_LISTSIZE(listing->count) > available ||
        strnlen(listing->spec, kSpecSize) == kSpecSize)
        return std::nullopt;
    return std::span<const ORVAUNDELETEENTRY>(listing->entries, listing->count);
}

}  // namespace

}  // namespace orva::undelete

using namespace orva::undelete;

WINAPI_EXPORT BOOL WINAPI UNERASEFILES(LPORVAUNDELETELIST listing) {
    const std::optional<std::span<const ORVAUNDELETEENTRY>> entries = entriesOf(listing);
    if (!entries) return FALSE;
    const std::string_view spec(listing->spec);
    const std::optional<ParsedPath> path = parsePath(spec);
    if (!path || path->components.empty() || !ISFATREADABLE(path->drive)) return FALSE;
    const std::unique_ptr<DiskVolume> disk = DiskVolume::open(path->drive);
    if (!disk) return FALSE;
    Recovery recovery(*disk, *path, spec);
    for (const ORVAUNDELETEENTRY& entry : *entries)
        if (waitsForRecovery(entry) && entry.size == 0 && !(entry.attributes & ORVAUNDELETE_DIRECTORY))
            recovery.createEmpty(entry);
    return runPass(recovery, *entries, ORVAUNDELETE_CONTIGUOUS) &&
           runPass(recovery, *entries, ORVAUNDELETE_FRAGMENTED);
}
