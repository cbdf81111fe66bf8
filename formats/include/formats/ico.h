// Icon and cursor files (.ico, .cur) and the group resources that list the images of an icon or cursor.
// A file opens with a 6-byte header (reserved 0, type 1 or 2, image count) and a 16-byte entry per image
// giving its size and offset; a group resource has the same header and a 14-byte entry per image that names
// the image resource by id instead.
#ifndef ORVA_FORMATS_ICO_H
#define ORVA_FORMATS_ICO_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/bytes.h"

namespace orva::formats {

inline constexpr std::uint16_t kIconType = 1;
inline constexpr std::uint16_t kCursorType = 2;
inline constexpr std::size_t kIconHeaderSize = 6;
inline constexpr std::size_t kIconFileEntrySize = 16;
inline constexpr std::size_t kIconGroupEntrySize = 14;

// One image of an icon or cursor file. Cursor files keep the hot spot where icon files keep planes and
// bit count.
struct IconFileEntry {
    std::uint8_t width = 0, height = 0, colorCount = 0;  // 0 for 256 pixels or 256 and more colours
    std::uint16_t planes = 0, bitCount = 0;              // cursors: hot spot x and y
    std::uint32_t bytes = 0, offset = 0;
};

struct IconFileDirectory {
    std::uint16_t type = kIconType;
    std::vector<IconFileEntry> entries;
};

enum class IconFileError { None, NotIconFile, NoImages, DirectoryTruncated, ImageOutside };

struct IconFileResult {
    std::optional<IconFileDirectory> directory;
    IconFileError error = IconFileError::None;
    std::size_t badImage = 0;  // with ImageOutside: the entry that points outside the file
};

// The type of an icon or cursor file from its header, or nothing when the bytes do not start like one.
std::optional<std::uint16_t> iconFileType(Bytes file);
// Reads the header and the entries, each image checked to lie inside the file.
IconFileResult readIconFile(Bytes file);
// The bytes of one image: inside the file by readIconFile's checks.
Bytes iconFileImage(Bytes file, const IconFileEntry& entry);
// Appends the header and the entries of a directory; the caller gives each entry its offset and size.
void writeIconFileDirectory(ByteWriter& out, const IconFileDirectory& directory);

// One entry of a group resource. Icon groups keep width, height and colour count as bytes; cursor groups
// keep width and height (both masks, so twice the image's) as words and no colour count.
struct IconGroupEntry {
    std::uint16_t width = 0, height = 0;
    std::uint8_t colorCount = 0;
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t bytes = 0;
    std::uint16_t id = 0;  // the image resource
};

// The entries of a group resource of the given type; nothing when the header is not that of the type or
// the entries run past the end.
std::optional<std::vector<IconGroupEntry>> readIconGroup(Bytes group, std::uint16_t type);
std::vector<std::uint8_t> writeIconGroup(std::uint16_t type, const std::vector<IconGroupEntry>& entries);

}  // namespace orva::formats

#endif
