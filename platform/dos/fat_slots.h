// The 32-byte directory slots of an image volume as the image drive and its mount check read them: the
// decoded entry, what kind of slot it is, and the name DOS shows for it.
#ifndef ORVA_DOS_FAT_SLOTS_H
#define ORVA_DOS_FAT_SLOTS_H

#include <windows.h>

#include <cstddef>
#include <string>

#include "drive.h"
#include "formats/fat.h"

namespace orva::dos {

inline constexpr size_t kSlotBytes = formats::kDirectoryEntrySize;

inline formats::DirectoryEntry entryAt(const BYTE* slot) {
    return formats::readDirectoryEntry(formats::DirectorySlot(slot, kSlotBytes));
}
inline bool isLongNamePart(const BYTE* slot) {
    return formats::isLongNamePart(formats::DirectorySlot(slot, kSlotBytes));
}
inline bool isLabel(const BYTE* slot) {
    return !isLongNamePart(slot) && (slot[11] & DOSATTR_VOLUME);
}
// True for the "." or ".." entry (`dots` is "." or "..") of a subdirectory.
bool isDotEntry(const BYTE* slot, const char* dots);

// "NAME.EXT" of an entry, "." and ".." as they are, a label as its 11 characters without trailing blanks.
std::string entryName(const BYTE* slot);

}  // namespace orva::dos

#endif
