// Refreshing a file list: every search pattern searched (with its whole tree when the criteria
// ask for subdirectories, depth first, each directory's files before its subdirectories), each entry
// filtered by attributes, name, date, time and size, and inserted in order unless an equal is there.
#include <orvaomem.h>

#include <cstring>
#include <memory>

#include "file_list.h"
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

// One find for each of the first eight nesting levels, reused for all directories at that level;
// deeper levels create one for each directory.
constexpr int kCachedLevels = 8;

struct FindDestroyer {
    void operator()(tagORVASYSFIND* find) const { ORVASYSFINDDESTROY(find); }
};
using OwnedFind = std::unique_ptr<tagORVASYSFIND, FindDestroyer>;

// The creating reference of one directory's text, dropped when the directory's entries are added.
struct DirectoryReference {
    // Every element added holds a reference of its own, so the text outlives this one exactly as
    // long as some element uses it. A directory without wanted entries leaves no text behind.
    HORVASTRREF ref;
    ~DirectoryReference() { ORVASTRREFDECCOUNT(ref); }
};

// One pass over the search patterns for one list. The attributes and the packed date and time
// limits are worked out once, at construction, and the finds are shared by all patterns.
class Enumeration {
  public:
    // Directories are requested from the system whenever the tree is searched, even if the
    // criteria don't want them listed, because search() needs them to descend; wanted() drops them
    // again. Without subdirectories only level 0 is ever used.
    explicit Enumeration(tagORVAFILELIST& list)
        : list_(list),
          subdirectories_(list.criteria.options & ORVACRITERIA_SUBDIRS),
          attributes_(BYTE(LOBYTE(list.criteria.mask) | (subdirectories_ ? kDirectoryAttribute : 0))) {
        for (int level = 0; level < (subdirectories_ ? kCachedLevels : 1); ++level)
            levels_[level] = newFind();
    }

    bool run(const std::vector<std::string>& specs) {
        for (const std::string& spec : specs) {
            // The directory keeps its backslash: "C:\DATA\*.TXT" splits into "C:\DATA\" and
            // "*.TXT". The first failure ends the run, and what was added until then stays in the
            // list.
            const size_t slash = spec.rfind('\\');
            if (!search(spec.substr(0, slash + 1), spec.substr(slash + 1), 0)) return false;
        }
        return true;
    }

  private:
    OwnedFind newFind() const {
        OwnedFind find(ORVASYSFINDCREATE(SHORT(sharedFlag(list_))));
        if (find) ORVASYSFINDSETATTRS(find.get(), attributes_);
        return find;
    }

    // Searches one directory (its text ends with a backslash) at a nesting level.
    bool search(const std::string& directory, const std::string& pattern, int level) {
        const std::string spec = directory + pattern;
        // The abort callback is asked once for each directory and sees the caller's pattern, not
        // the "*.*" that may really be searched. A zero from it ends the whole enumeration.
        if (list_.abort && !list_.abort(&list_, spec.c_str())) return false;
        OwnedFind temporary;
        HORVASYSFIND find = level < kCachedLevels ? levels_[level].get() : nullptr;
        // Reached beyond the cached levels, and also when creating a cached find failed, which
        // gives the creation a second chance.
        if (find == nullptr) {
            temporary = newFind();
            find = temporary.get();
        }
        // A pattern such as "*.TXT" would hide a subdirectory named DOCS, so a tree search reads
        // everything and leaves the pattern to wanted().
        const std::string searched = subdirectories_ ? directory + "*.*" : spec;
        if (find == nullptr || !ORVASYSFINDSETSPEC(find, searched.c_str()) || !ORVASYSFINDREFRESH(find))
            return false;
        if (!addEntries(find, directory, pattern, spec)) return false;
        if (!subdirectories_) return true;
        // These entries stay valid during the recursion because each deeper level refreshes a
        // different find. Sharing one find between levels would replace them in the middle of the
        // loop.
        const LPORVAFINDENTRY entries = ORVASYSFINDACCESS(find);
        const SHORT count = ORVASYSFINDGETCOUNT(find);
        for (SHORT i = 0; i < count; ++i) {
            const ORVAFINDENTRY& entry = entries[i];
            // Skips "." and "..", which would lead back to this directory or its parent and never
            // end.
            if (!(entry.attributes & kDirectoryAttribute) || entry.name[0] == '.') continue;
            if (!search(directory + entry.name + "\\", pattern, level + 1)) return false;
        }
        return true;
    }

    bool wanted(const ORVAFINDENTRY& entry, const char* pattern) const {
        const ORVAFILECRITERIA& c = list_.criteria;
        const BYTE maskAttributes = LOBYTE(c.mask);
        // With this option an entry needs at least one attribute of the mask, so a plain file with
        // none is left out.
        if ((c.mask & ORVACRITERIA_ANYOFMASK) && !(entry.attributes & maskAttributes)) return false;
        if ((entry.attributes & kDirectoryAttribute) && !(maskAttributes & kDirectoryAttribute)) return false;
        if (!matchesPattern(entry.name, pattern)) return false;
        // Date and time of day are separate ranges: 09:00 to 17:00 excludes every evening.
        if (entry.date < earliestDate_ || entry.date > latestDate_) return false;
        if (entry.time < earliestTime_ || entry.time > latestTime_) return false;
        return entry.size >= c.smallest && entry.size <= c.largest;
    }

    static ORVAFILELISTELEMENT elementOf(const ORVAFINDENTRY& entry, HORVASTRREF directory) {
        ORVAFILELISTELEMENT e{};
        e.directory = directory;
        // A name that begins with a dot, such as "..", stays whole in the base. Others split at
        // the first dot: "REPORT.TXT" gives "REPORT" and "TXT".
        const char* dot = entry.name[0] == '.' ? nullptr : std::strchr(entry.name, '.');
        const size_t baseLength = dot ? size_t(dot - entry.name) : strnlen(entry.name, sizeof entry.name);
        // The element starts zeroed and the last byte of each text is never written, so both are
        // terminated even when cut.
        std::memcpy(e.base, entry.name, std::min(baseLength, sizeof e.base - 1));
        if (dot) std::strncpy(e.extension, dot + 1, sizeof e.extension - 1);
        e.attributes = entry.attributes;
        e.date = entry.date;
        e.time = entry.time;
        e.size = entry.size;
        return e;
    }

    bool addEntries(HORVASYSFIND find, const std::string& directory, const std::string& pattern,
                    const std::string& spec) {
        // The directory's text is shared by all its elements: "C:" for a root, no trailing backslash.
        const DirectoryReference directoryRef{
            ORVASTRREFCREATE(directory.substr(0, directory.size() - 1).c_str(), sharedFlag(list_))};
        if (directoryRef.ref == nullptr) return false;
        const LPORVAFINDENTRY entries = ORVASYSFINDACCESS(find);
        const SHORT count = ORVASYSFINDGETCOUNT(find);
        for (SHORT i = 0; i < count; ++i) {
            if (!wanted(entries[i], pattern.c_str())) continue;
            // The count is raised before the element is stored, since the stored element owns that
            // reference.
            ORVAFILELISTELEMENT element = elementOf(entries[i], ORVASTRREFINCCOUNT(directoryRef.ref));
            LONG index = 0;
            if (!ORVAHBUFFERLISTADDUNIQUE(list_.elements, &element, sizeof element, TRUE, &index)) {
                // The element was not stored, so its reference is given back; otherwise the
                // directory's text would never be freed.
                ORVASTRREFDECCOUNT(directoryRef.ref);
                if (index == LONG(ORVAH_NOINDEX)) return false;  // the list failed; else a duplicate
                continue;
            }
            // The filter sees the element already in the list, at its sorted index, and a zero
            // from it takes the element out again. Duplicates never reach it.
            if (list_.filter && !list_.filter(&list_, spec.c_str(), elementAt(list_.elements, index), index))
                removeRange(list_, list_.elements, index, 1);
        }
        return true;
    }

    tagORVAFILELIST& list_;
    const bool subdirectories_;
    const BYTE attributes_;
    // DOS dates hold year, month and day from the highest bits down, so plain number comparison is
    // chronological: 15 March 1995 is 7791 and 1 April 1995 is 7809. Times are packed likewise,
    // from hours down.
    const WORD earliestDate_ = packDosDate(list_.criteria.earliest);
    const WORD latestDate_ = packDosDate(list_.criteria.latest);
    const WORD earliestTime_ = packDosTime(list_.criteria.earliest);
    const WORD latestTime_ = packDosTime(list_.criteria.latest);
    OwnedFind levels_[kCachedLevels];
};

}  // namespace

bool enumerate(tagORVAFILELIST& list, const std::vector<std::string>& specs) {
    return Enumeration(list).run(specs);
}

// Marks the elements that also stand in the accumulation list and counts them. With A, B, C listed
// and B, C, D accumulated, two are selected; D stays accumulated without being counted. False
// means that a list's count could not be had.
bool remarkSelections(tagORVAFILELIST& list) {
    if (list.accumulation == nullptr) return true;
    const LONG count = ORVAHBUFFERLISTGETCOUNT(list.elements);
    const LONG accumulated = ORVAHBUFFERLISTGETCOUNT(list.accumulation);
    if (count == LONG(ORVAH_NOINDEX) || accumulated == LONG(ORVAH_NOINDEX)) return false;
    if (count == 0 || accumulated == 0) return true;
    LONG found = 0;
    for (LONG i = 0; i < count; ++i) {
        LPORVAFILELISTELEMENT e = elementAt(list.elements, i);
        if (ORVAHBUFFERLISTFIND(list.accumulation, e) != LONG(ORVAH_NOINDEX)) {
            e->flags |= kSelectedFlag;
            ++found;
        }
    }
    list.selected = found;
    return true;
}

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT BOOL WINAPI ORVAFILELISTREFRESH(HORVAFILELIST handle, SHORT flags) {
    tagORVAFILELIST* list = fileListOf(handle);
    if (list == nullptr || flags < 0 || flags > (ORVAFILELIST_APPEND | ORVAFILELIST_CLEARACCUM)) return FALSE;
    const HeapModeScope heap(*list);
    // The patterns are built before anything is removed from the lists.
    const std::vector<std::string> specs = searchSpecifications(*list);
    if (!(flags & ORVAFILELIST_APPEND))
        removeRange(*list, list->elements, 0, ORVAHBUFFERLISTGETCOUNT(list->elements));
    // The accumulation must be emptied before remarkSelections() runs, or its old entries would
    // mark the new elements as selected.
    if ((flags & ORVAFILELIST_CLEARACCUM) && list->accumulation)
        removeRange(*list, list->accumulation, 0, ORVAHBUFFERLISTGETCOUNT(list->accumulation));
    const bool complete = enumerate(*list, specs);
    // Runs even after an aborted or failed enumeration, so the partial list that remains has its
    // marks too. If marking itself fails, the list is emptied rather than left with selections
    // that disagree with the accumulation.
    if (!remarkSelections(*list)) {
        removeRange(*list, list->elements, 0, ORVAHBUFFERLISTGETCOUNT(list->elements));
        return FALSE;
    }
    return complete;
}
