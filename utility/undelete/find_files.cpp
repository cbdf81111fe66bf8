// FINDFILES: the listing of one directory, through DOS or, to show deleted entries with their chances of
// recovery, read from the disk itself.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "../frame/library_module.h"
#include "undelete_internal.h"

namespace orva::undelete {

namespace {

// Counts the closing NUL, so a pattern has at most 127 characters.
constexpr std::size_t kSpecSize = 128;
// These two bits never keep an entry out of a listing, unless the mask asks for any of its bits.
constexpr WORD kReadOnlyAndArchive = 0x21;
constexpr WORD kNeedsItsOwnBit = ORVAUNDELETE_SYSTEM | ORVAUNDELETE_HIDDEN | ORVAUNDELETE_DELETED;
// The listing stores its count in a WORD.
constexpr WORD kMostEntries = 0xFFFF;

using Entries = std::vector<ORVAUNDELETEENTRY>;

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// "?" matches any character, and question marks at the end also match the end of the text.
bool matchesPattern(std::string_view pattern, std::string_view text) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i >= text.size()) return pattern.find_first_not_of('?', i) == std::string_view::npos;
        if (pattern[i] != '?' && upperAscii(pattern[i]) != upperAscii(text[i])) return false;
    }
    // Text longer than the pattern fails, so an empty extension pattern matches only names without
    // an extension.
    return pattern.size() >= text.size();
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// System, hidden and deleted entries need each of those bits in the mask. After that, either any
// shared bit is required, or plain files always pass and entries with further attributes need one
// of them in the mask: with mask 0 an archive file is listed and a directory is not.
bool attributesAllowed(WORD attributes, WORD mask) {
    if ((attributes & kNeedsItsOwnBit & ~mask) != 0) return false;
    if (mask & ORVAUNDELETE_ANYOFMASK) return (attributes & mask) != 0;
    const WORD special = attributes & ~kReadOnlyAndArchive;
    return special == 0 || (special & mask) != 0;
}

// Text that doesn't fit is cut to size - 1 characters, so the field always ends in a NUL.
void copyField(char* destination, std::size_t size, std::string_view text) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

ORVAUNDELETEENTRY entryOf(std::string_view name, std::string_view extension, BYTE attributes,
                          const DosStamp& stamp, DWORD size) {
    ORVAUNDELETEENTRY entry{};
    // Each entry starts out chosen, which UNERASEFILES requires before it recovers one. The
    // deleted mark, first cluster and recoverability stay zero here; listFromDisk fills them in
    // afterwards.
    entry.flags = ORVAUNDELETE_CHOSEN;
    copyField(entry.name, sizeof(entry.name), name);
    copyField(entry.extension, sizeof(entry.extension), extension);
    entry.attributes = attributes;
    entry.seconds = stamp.seconds;
    entry.minutes = stamp.minutes;
    entry.hours = stamp.hours;
    entry.day = stamp.day;
    entry.month = stamp.month;
    entry.year = stamp.year;
    entry.size = size;
    return entry;
}

// A moveable block that the caller owns; Retry in the "Out of memory!" box tries again.
HGLOBAL makeListing(std::string_view spec, WORD mask, const Entries& entries) {
    HGLOBAL block;
    // The box is shown again after each failed try, until the allocation succeeds or the user
    // cancels, which gives 0.
    while ((block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ORVAUNDELETE_LISTSIZE(entries.size()))) == 0) {
        if (!askRetryOutOfMemory()) return 0;
    }
    auto* listing = static_cast<LPORVAUNDELETELIST>(GlobalLock(block));
    copyField(listing->spec, kSpecSize, spec);
    listing->mask = mask;
    listing->count = WORD(entries.size());
    if (!entries.empty()) std::memcpy(listing->entries, entries.data(), entries.size() * sizeof(entries[0]));
    GlobalUnlock(block);
    return block;
}

// DOS's own search: no deleted entries, and a directory that is not there gives nothing at all.
std::optional<Entries> listThroughDos(const ParsedPath& path, WORD mask) {
    const HORVASYSFIND find = ORVASYSFINDCREATE(0);
    if (!find) return std::nullopt;
    // Stays without a value when the search can't be set up, so that FINDFILES returns 0; a search
    // that finds nothing gives an empty listing instead.
    std::optional<Entries> entries;
    if (ORVASYSFINDSETSPEC(find, path.canonical.c_str()) && ORVASYSFINDSETATTRS(find, BYTE(mask)) &&
        ORVASYSFINDREFRESH(find)) {
        entries.emplace();
        ORVAFINDENTRY found;
        for (BOOL more = ORVASYSFINDGETFIRST(find, &found); more && entries->size() < kMostEntries;
             more = ORVASYSFINDGETNEXT(find, &found)) {
            // DOS gets only the low byte of the mask, without the any-of rule, so that rule is
            // applied to its results here.
            if ((mask & ORVAUNDELETE_ANYOFMASK) && (found.attributes & mask & 0xFF) == 0) continue;
            const std::string_view name(found.name, strnlen(found.name, sizeof(found.name)));
            // The dots of "." and ".." are the name itself; splitting at the first one would leave
            // an empty name.
            const bool dots = name == "." || name == "..";
            const std::size_t dot = dots ? std::string_view::npos : name.find('.');
            const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
            entries->push_back(entryOf(name.substr(0, dot), extension, found.attributes,
                                       unpackStamp(found.date, found.time), found.size));
        }
    }
    ORVASYSFINDDESTROY(find);
    return entries;
}

// The first cluster of the directory that holds the path's last component (0 for the root).
std::optional<WORD> findDirectory(DiskVolume& disk, FatReader& fat, const ParsedPath& path) {
    WORD cluster = 0;
    DirectoryImage image;
    // Stops before the last component, which is the pattern. For \A\B\*.* it looks up A in the
    // root, then B in A, and returns B's first cluster.
    for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
        const Failure failure = readDirectory(disk, disk.facts(), fat, cluster, image);
        if (failure != Failure::None) {
            showFailure(failure, disk.facts().drive);
            return std::nullopt;
        }
        const PathComponent& wanted = path.components[i];
        // Directory names are compared literally, so a question mark in the middle of a path is no
        // wildcard. Deleted directories are passed over.
        const auto found = std::find_if(image.begin(), image.end(), [&](const auto& slot) {
            const FileDetail d = detailOf(slot);
            return !d.deleted && !isLongNamePart(slot) && (d.attributes & ORVAUNDELETE_DIRECTORY) &&
                   sameName(d.name, wanted.name) && sameName(d.extension, wanted.extension);
        });
        // A missing directory ends the search without a message; only failures of the reading show
        // one.
        if (found == image.end()) return std::nullopt;
        cluster = detailOf(*found).firstCluster;
    }
    return cluster;
}

// One FatReader serves the directory walk and the recoverability checks, so its window carries
// over between them. A failure at any point discards the whole listing, including entries already
// collected.
std::optional<Entries> listFromDisk(const ParsedPath& path, WORD mask) {
    const std::unique_ptr<DiskVolume> disk = DiskVolume::open(path.drive);
    if (!disk) return std::nullopt;
    FatReader fat(*disk, disk->facts());
    const std::optional<WORD> directory = findDirectory(*disk, fat, path);
    if (!directory) return std::nullopt;
    DirectoryImage image;
    Failure failure = readDirectory(*disk, disk->facts(), fat, *directory, image);
    const PathComponent& pattern = path.components.back();
    Entries entries;
    for (const auto& slot : image) {
        // Catches a failed directory read before the first entry, and a failed recoverability
        // check of the entry before.
        if (failure != Failure::None) break;
        if (isLongNamePart(slot)) continue;
        const FileDetail d = detailOf(slot);
        // The deleted bit is added only for the mask test; the entry itself keeps the attributes
        // from the disk and carries the deletion in its own field.
        const WORD attributes = WORD(d.attributes | (d.deleted ? ORVAUNDELETE_DELETED : 0));
        if (!matchesPattern(pattern.name, d.name) || !matchesPattern(pattern.extension, d.extension) ||
            !attributesAllowed(attributes, mask))
            continue;
        ORVAUNDELETEENTRY entry = entryOf(d.name, d.extension, d.attributes, d.stamp, d.size);
        entry.deleted = d.deleted ? 1 : 0;
        entry.firstCluster = d.firstCluster;
        failure = recoverabilityOf(fat, disk->facts(), d, entry.recoverability);
        entries.push_back(entry);
    }
    if (failure != Failure::None) {
        showFailure(failure, path.drive);
        return std::nullopt;
    }
    return entries;
}

}  // namespace

}  // namespace orva::undelete

using namespace orva::undelete;

WINAPI_EXPORT HGLOBAL WINAPI FINDFILES(LPCSTR spec, SHORT mask, SHORT readDisk) {
    if (!OMEMISUSABLEPOINTER(spec)) return 0;
    // The search for the NUL is bounded, so a pattern without one in its first 128 bytes is
    // refused.
    const std::size_t length = strnlen(spec, kSpecSize);
    if (length >= kSpecSize) return 0;
    const std::optional<ParsedPath> path = parsePath(std::string_view(spec, length));
    // A bare root such as "C:\" has no component left to serve as the pattern.
    if (!path || path->components.empty()) return 0;
    const WORD attributeMask = WORD(mask);
    // Without a readable table the listing falls back to DOS, even when the caller asked for the
    // disk, and then holds no deleted entries.
    const std::optional<Entries> entries = readDisk && ISFATREADABLE(path->drive)
                                               ? listFromDisk(*path, attributeMask)
                                               : listThroughDos(*path, attributeMask);
    if (!entries) return 0;
    // The pattern goes into the listing as it was given, not in canonical form; UNERASEFILES
    // parses it again to find the directory and uses its leading part in messages.
    return makeListing(std::string_view(spec, length), attributeMask, *entries);
}
