/*
 * Lays out the parsed data of resource statements as Win16 resource bytes, and takes icon, cursor
 * and bitmap files apart into what a module stores. The builders append field after field to a
 * ByteWriter without padding, so the order of the calls is the format itself. Icons and cursors
 * take two steps: parseIconFile checks the file and copies out its images, then iconImageResource
 * writes one image and iconGroupResource the directory that refers to the images by id. No state
 * is kept between calls. The functions that read files report bad input through an error string.
 */
#include "formats.h"

#include <algorithm>
#include <cctype>

#include <formats/dib.h>
#include <formats/ico.h>

namespace orva::rc {
namespace {

// The first byte tells a reader which form follows: 0xFF announces a word, anything else begins a
// zero-ended string. Empty text thus becomes a single zero byte.
void nameOrOrdinal(ByteWriter& out, const NameOrOrdinal& value) {
    if (value.isOrdinal) {
        out.u8(0xFF);
        out.u16(value.ordinal);
    } else {
        out.zeroEnded(value.text);
    }
}

// Works depth first: the children of a popup come right after its text. No counts are written, so
// a reader finds the end of a level by its end flag alone.
void menuItems(ByteWriter& out, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        uint16_t flags = item.flags;
        if (item.popup) flags |= kMfPopup;
        // Goes by position, so a popup can carry it too: a last popup without other flags is
        // written as 0x10 | 0x80 = 0x90.
        if (i + 1 == items.size()) flags |= kMfEnd;
        out.u16(flags);
        // A popup has no id word; its text follows the flags directly.
        if (!item.popup) out.u16(item.id);
        out.zeroEnded(item.text);
        if (item.popup) menuItems(out, item.children);
    }
}

// The bit count is a word at offset 14, so 14 + 2 = 16 bytes are needed. The 12-byte core header
// is too short and is refused.
constexpr size_t kDibHeaderMinimum = 16;  // through biBitCount

}  // namespace

std::vector<uint8_t> stringBlock(const std::map<uint16_t, std::string>& strings, uint16_t blockId) {
    ByteWriter out;
    // Block numbers start at 1: block 1 begins at id 0, block 2 at 16, block 4096 at 65520. The
    // 32-bit counter lets the loop stop after id 65535, where a 16-bit one would wrap to 0.
    const uint32_t first = (uint32_t{blockId} - 1) * 16;
    for (uint32_t id = first; id < first + 16; ++id) {
        auto it = strings.find(static_cast<uint16_t>(id));
        if (it == strings.end()) {
            // A missing id still takes its zero byte, because strings are found by counting
            // through the 16 entries.
            out.u8(0);
        } else {
            out.u8(static_cast<uint8_t>(it->second.size()));
            out.text(it->second);
        }
    }
    return out.take();
}

std::vector<uint8_t> dialogTemplate(const Dialog& dialog) {
    ByteWriter out;
    out.u32(dialog.style);
    out.u8(static_cast<uint8_t>(dialog.items.size()));
    out.u16(static_cast<uint16_t>(dialog.x));
    out.u16(static_cast<uint16_t>(dialog.y));
    out.u16(static_cast<uint16_t>(dialog.cx));
    out.u16(static_cast<uint16_t>(dialog.cy));
    nameOrOrdinal(out, dialog.menu);
    out.zeroEnded(dialog.className);
    out.zeroEnded(dialog.caption);
    // The two font fields exist only under this style bit, which is also how a reader knows
    // whether to expect them.
    if (dialog.style & kDsSetFont) {
        out.u16(dialog.pointSize);
        out.zeroEnded(dialog.faceName);
    }
    for (const DialogItem& item : dialog.items) {
        out.u16(static_cast<uint16_t>(item.x));
        out.u16(static_cast<uint16_t>(item.y));
        out.u16(static_cast<uint16_t>(item.cx));
        out.u16(static_cast<uint16_t>(item.cy));
        out.u16(item.id);
        out.u32(item.style);
        // A class byte replaces the whole name, including its ending zero.
        if (item.predefinedClass) {
            out.u8(item.predefinedClass);
        } else {
            out.zeroEnded(item.className);
        }
        nameOrOrdinal(out, item.text);
        out.u8(0);  // no creation data
    }
    return out.take();
}

uint8_t predefinedClassByte(const std::string& className) {
    std::string upper = className;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The position gives the byte, so the order must stay: LISTBOX at index 3 becomes 0x83.
    static const char* const kNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    for (uint8_t i = 0; i < 6; ++i) {
        if (upper == kNames[i]) return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

std::vector<uint8_t> menuTemplate(const std::vector<MenuItem>& items) {
    ByteWriter out;
    out.u16(0);  // version
    out.u16(0);  // header size
    menuItems(out, items);
    return out.take();
}

std::vector<uint8_t> acceleratorTable(const std::vector<Accelerator>& entries) {
    ByteWriter out;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The end mark is added to the entry's own flags: 0x09 in the last entry is written as
        // 0x89. An empty list writes no bytes at all.
        out.u8(static_cast<uint8_t>(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0)));
        out.u16(entries[i].event);
        out.u16(entries[i].id);
    }
    return out.take();
}

std::optional<IconFile> parseIconFile(std::span<const uint8_t> file, std::string& error) {
    const formats::IconFileResult read = formats::readIconFile(file);
    switch (read.error) {
        case formats::IconFileError::None:
            break;
        case formats::IconFileError::NotIconFile:
            error = "not an icon or cursor file";
            return std::nullopt;
        case formats::IconFileError::NoImages:
            error = "icon file without images";
            return std::nullopt;
        case formats::IconFileError::DirectoryTruncated:
            error = "icon file directory truncated";
            return std::nullopt;
        case formats::IconFileError::ImageOutside:
            error = "icon image " + std::to_string(read.badImage + 1) + " lies outside the file";
            return std::nullopt;
    }
    IconFile result;
    result.isCursor = read.directory->type == formats::kCursorType;
    for (size_t i = 0; i < read.directory->entries.size(); ++i) {
        const formats::IconFileEntry& entry = read.directory->entries[i];
        const formats::Bytes bits = formats::iconFileImage(file, entry);
        // The image must start with a DIB header at least as far as its bit count.
        formats::ByteReader dib(bits);
        const uint32_t headerSize = dib.u32At(0);
        const uint16_t dibPlanes = dib.u16At(12), dibBits = dib.u16At(14);
        // The three reads above are judged together here; an image too short for any of them is
        // refused.
        if (!dib.ok() || headerSize < kDibHeaderMinimum) {
            error = "icon image " + std::to_string(i + 1) + " is not a device-independent bitmap";
            return std::nullopt;
        }
        IconImage image;
        image.width = entry.width;
        image.height = entry.height;
        image.colorCount = entry.colorCount;
        // In a cursor's directory these two fields hold the hot spot, so planes and bit count can
        // only come from the image's header.
        if (result.isCursor) {
            image.hotspotX = entry.planes;
            image.hotspotY = entry.bitCount;
            image.planes = dibPlanes;
            image.bitCount = dibBits;
        } else {
            // Many files leave these zero in the directory; the image's own header has them.
            image.planes = entry.planes ? entry.planes : dibPlanes;
            image.bitCount = entry.bitCount ? entry.bitCount : dibBits;
        }
        image.bits.assign(bits.begin(), bits.end());
        result.images.push_back(std::move(image));
    }
    return result;
}

std::vector<uint8_t> iconImageResource(const IconFile& file, size_t index) {
    ByteWriter out;
    const IconImage& image = file.images[index];
    if (file.isCursor) {
        out.u16(image.hotspotX);
        out.u16(image.hotspotY);
    }
    out.raw(image.bits);
    return out.take();
}

std::vector<uint8_t> iconGroupResource(const IconFile& file, uint16_t firstId) {
    std::vector<formats::IconGroupEntry> entries;
    for (size_t i = 0; i < file.images.size(); ++i) {
        const IconImage& image = file.images[i];
        // Ids run on from firstId: with 10, the third image gets 12. The image resources must be
        // stored under the same ids.
        formats::IconGroupEntry entry{image.width,          image.height,   image.colorCount,
                                      image.planes,         image.bitCount, uint32_t(image.bits.size()),
                                      uint16_t(firstId + i)};
        if (file.isCursor) {
            // A zero byte in the file's directory stands for 256. A cursor 32 high is entered as
            // 64.
            entry.width = image.width ? image.width : 256;
            entry.height = uint16_t((image.height ? image.height : 256) * 2);  // XOR and AND masks
            entry.colorCount = 0;
            entry.bytes += 4;  // the hot spot in front of the bits
        }
        entries.push_back(entry);
    }
    return formats::writeIconGroup(file.isCursor ? formats::kCursorType : formats::kIconType, entries);
}

std::optional<std::vector<uint8_t>> bitmapResource(std::span<const uint8_t> file, std::string& error) {
    constexpr size_t kFileHeader = formats::kDibFileHeaderSize;
    // The size is tested first, so that the two signature bytes exist when they are read.
    if (file.size() < kFileHeader + formats::kDibCoreHeaderSize || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return std::nullopt;
    }
    const formats::Bytes dib = file.subspan(kFileHeader);
    if (!formats::readDibHeader(dib)) {
        error = "bitmap file header damaged";
        return std::nullopt;
    }
    return std::vector<uint8_t>(dib.begin(), dib.end());
}

}  // namespace orva::rc
