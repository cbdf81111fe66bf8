/*
 * Reads and writes the directories that list the images of icons and cursors, both in files and in
 * group resources. In a file, each entry gives the offset of its image; in a group resource it
 * gives an id instead. readIconFile checks the type, the directory and every image's range before
 * it hands out a directory, and iconFileImage then cuts one image out of the same bytes. The
 * writers emit directories only, so image data and correct offsets are up to the caller.
 */
#include "formats/ico.h"

namespace orva::formats {

namespace {

// The sizes and colours that open an icon's entry in a file and in a group resource alike: width, height
// and colour count as bytes, a reserved byte, planes, bit count, and the image's size.
template <class Entry>
void readIconEntryHead(ByteReader& in, Entry& e) {
    e.width = in.u8();
    e.height = in.u8();
    e.colorCount = in.u8();
    in.u8();  // reserved
    e.planes = in.u16();
    e.bitCount = in.u16();
    e.bytes = in.u32();
}

}  // namespace

std::optional<std::uint16_t> iconFileType(Bytes file) {
    ByteReader in(file);
    const std::uint16_t reserved = in.u16At(0), type = in.u16At(2);
    // The count is read only for its effect on ok(): a file too short to hold it is refused here.
    in.u16At(4);
    if (!in.ok() || reserved != 0 || (type != kIconType && type != kCursorType)) return std::nullopt;
    return type;
}

IconFileResult readIconFile(Bytes file) {
    IconFileResult result;
    const std::optional<std::uint16_t> type = iconFileType(file);
    if (!type) {
        result.error = IconFileError::NotIconFile;
        return result;
    }
    ByteReader in(file, 4);
    const std::size_t count = in.u16();
    if (count == 0) {
        result.error = IconFileError::NoImages;
        return result;
    }
    // Checks the whole directory at once, so the entry reads in the loop cannot run out of data.
    if (!in.has(kIconHeaderSize, count * kIconFileEntrySize)) {
        result.error = IconFileError::DirectoryTruncated;
        return result;
    }
    IconFileDirectory directory;
    directory.type = *type;
    for (std::size_t i = 0; i < count; ++i) {
        IconFileEntry e;
        readIconEntryHead(in, e);
        e.offset = in.u32();
        // The offset counts from the start of the file. One image outside it rejects the whole
        // file, and badImage tells which entry was at fault.
        if (!fits(file.size(), e.offset, e.bytes)) {
            result.error = IconFileError::ImageOutside;
            result.badImage = i;
            return result;
        }
        directory.entries.push_back(e);
    }
    // Set only after every entry has passed, so a result with an error carries no entries from
    // this file.
    result.directory = std::move(directory);
    return result;
}

Bytes iconFileImage(Bytes file, const IconFileEntry& entry) {
    // Checked again because the entry may have been changed or come from another file. The result
    // is then an empty span; otherwise it is a view into `file`, which must outlive it.
    if (!fits(file.size(), entry.offset, entry.bytes)) return {};
    return file.subspan(entry.offset, entry.bytes);
}

void writeIconFileDirectory(ByteWriter& out, const IconFileDirectory& directory) {
    out.u16(0);
    out.u16(directory.type);
    // The count is stored in 16 bits, so the caller must keep it below 65536.
    out.u16(static_cast<std::uint16_t>(directory.entries.size()));
    for (const IconFileEntry& e : directory.entries) {
        out.u8(e.width);
        out.u8(e.height);
        out.u8(e.colorCount);
        out.u8(0);
        out.u16(e.planes);
        out.u16(e.bitCount);
        out.u32(e.bytes);
        out.u32(e.offset);
    }
}

std::optional<std::vector<IconGroupEntry>> readIconGroup(Bytes group, std::uint16_t type) {
    ByteReader in(group);
    const std::uint16_t reserved = in.u16(), stored = in.u16();
    const std::size_t count = in.u16();
    // Bytes after the last entry are allowed. A count of 0 is also accepted and gives an empty
    // list, whereas readIconFile reports an error for it.
    if (!in.ok() || reserved != 0 || stored != type || count > in.remaining() / kIconGroupEntrySize)
        return std::nullopt;
    std::vector<IconGroupEntry> entries(count);
    for (IconGroupEntry& e : entries) {
        // Cursor entries hold width and height as words, where icons use two bytes, a colour count
        // and a reserved byte. Both forms take 14 bytes, so one entry size serves for both, and
        // colorCount is not set for cursors.
        if (type == kCursorType) {
            e.width = in.u16();
            e.height = in.u16();
            e.planes = in.u16();
            e.bitCount = in.u16();
            e.bytes = in.u32();
        } else {
            readIconEntryHead(in, e);
        }
        e.id = in.u16();
    }
    return entries;
}

std::vector<std::uint8_t> writeIconGroup(std::uint16_t type, const std::vector<IconGroupEntry>& entries) {
    ByteWriter out;
    out.u16(0);
    out.u16(type);
    out.u16(static_cast<std::uint16_t>(entries.size()));
    for (const IconGroupEntry& e : entries) {
        if (type == kCursorType) {
            out.u16(e.width);
            out.u16(e.height);
        } else {
            // Only the low byte is kept, so a width of 256 is stored as 0, the icon format's usual
            // mark for 256.
            out.u8(static_cast<std::uint8_t>(e.width));
            out.u8(static_cast<std::uint8_t>(e.height));
            out.u8(e.colorCount);
            out.u8(0);
        }
        out.u16(e.planes);
        out.u16(e.bitCount);
        out.u32(e.bytes);
        out.u16(e.id);
    }
    return out.take();
}

}  // namespace orva::formats
