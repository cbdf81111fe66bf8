// What the groups area's files share: item lists (each buffer a group item, perhaps followed by the icon
// bytes a product group file held for it), the readers of both kinds of group file, the list of groups,
// and the files they open.
#ifndef ORVA_UTILITY_GROUPS_GROUPS_INTERNAL_H
#define ORVA_UTILITY_GROUPS_GROUPS_INTERNAL_H

#include <orva2.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orva::utility {

// ---- Settings ---------------------------------------------------------------------------------------------

constexpr int kStartupSetting = 54;
constexpr int kExtractIconsSetting = 55;
constexpr int kUseTagDataSetting = 56;
constexpr int kFixBackslashSetting = 57;
constexpr int kNortonClassSetting = 74;
constexpr int kNortonStartupGroupSetting = 76;
constexpr int kNortonFileManagerClassSetting = 78;

// ---- Files ------------------------------------------------------------------------------------------------

// A buffered file of the core, closed when the holder goes.
class ScopedFile {
  public:
    ScopedFile(LPCSTR path, DWORD style) : file_(ORVAFILEOPEN(path, style)) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() { close(); }

    HORVAFILE get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    void close() {
        if (file_) ORVAFILECLOSE(file_, TRUE);
        file_ = nullptr;
    }

  private:
    HORVAFILE file_;
};

// True when the path's extension is ".OVG", in any case.
bool isProductGroupFile(LPCSTR path);

// ---- Item lists -------------------------------------------------------------------------------------------

// A new, empty item list in shared memory, or 0.
HORVABUFFERLIST createItemList();
// Appends a copy of the item, followed by `iconBits` (the icon bits record a product group file held for
// it; empty for none). False when no memory is left; the item's icon is then still the caller's.
bool appendItem(HORVABUFFERLIST items, const TAGORVAGROUPITEM& item, std::span<const std::uint8_t> iconBits);
// The item at index when the buffer is large enough to be one, else null.
LPORVAGROUPITEM itemAt(HORVABUFFERLIST items, WORD index);
// The icon bits record kept behind the item at index (empty when there is none).
std::span<const std::uint8_t> keptIconBits(HORVABUFFERLIST items, WORD index);
// Destroys the item's icon and removes it from the list.
void removeItem(HORVABUFFERLIST items, WORD index);
// Sorts the list by the item order of the group flags: with ORVAGF_BYORDER by description, with either
// ORVAGF_ITEMSBYFILE bit by the application's file name, else by position (y, then x); equal items keep
// their order.
void sortItems(HORVABUFFERLIST items, WORD groupFlags);

// ---- Group files ------------------------------------------------------------------------------------------

// The items of a Program Manager group file (searched along the Windows path), or 0.
HORVABUFFERLIST readProgramManagerGroup(HWND window, LPCSTR groupFile, WORD groupFlags);
// The name stored in a group file: empty when it is no group file of its kind or stores none (a product
// group file's name stream counts only with user data 0), nullopt when the file cannot be opened.
std::optional<std::string> programManagerGroupName(LPCSTR groupFile);
std::optional<std::string> productGroupName(LPCSTR groupFile);

// ---- Item icons -------------------------------------------------------------------------------------------

// Reads an icon bits record at the file's position into `bits`: its 30-byte header (signature, zero word,
// a total size that agrees with the two sizes it names) and the bytes it announces. False on any short
// read or disagreement.
bool readIconBitsRecord(HORVAFILE file, std::vector<std::uint8_t>& bits);
// The item's icon made from the icon bits of a Program Manager group file, for the window's instance,
// when the file's icon format is the display's; else 0.
HICON storedProgramManagerIcon(HWND window, WORD width, WORD height, BYTE bitsPerPixel, BYTE planes,
                               std::span<const std::uint8_t> andMask, std::span<const std::uint8_t> xorImage);
// The icon of the file at the index, for the window's instance; 0 when the file holds none.
HICON moduleIcon(HWND window, LPCSTR file, SHORT index);

// ---- The list of groups -----------------------------------------------------------------------------------

// Fills the array of group entries: from the product INI's [Group Files] with ORVAGF_CACHEDGROUPS, else
// from PROGMAN.INI [Groups] (and [Settings] Order with ORVAGF_BYORDER); sorted by name with
// ORVAGF_GROUPSBYNAME, by order with ORVAGF_BYORDER. False when the array is unusable or out of memory.
bool fillGroupList(HORVAARRAY groups, WORD groupFlags);

}  // namespace orva::utility

#endif
