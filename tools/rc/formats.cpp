/*
 * Turns parsed resource statements and image files into the byte layouts stored in a Win16 module.
 * The writers append fields to a Bytes buffer in stored order, packed with no padding, and hand
 * the buffer over with take(). Icons and cursors go through two stages: parseIconFile checks a
 * file and splits it into images, then iconImageResource writes one image and iconGroupResource
 * writes the directory that names them by id, so both must be given the same IconFile. The file
 * readers report damage through an error string and an empty result instead of throwing.
 */
#include "formats.h"

#include <algorithm>
#include <cctype>

namespace orva::rc {
namespace {

// Spans do not check indexes, so the caller must have made sure that at + 1 lies inside b.
uint16_t read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Low word first: 28 00 00 00 gives 40. The cast comes before the shift because a set top bit
// would not fit a signed int.
uint32_t read32(std::span<const uint8_t> b, size_t at) {
    return read16(b, at) | (static_cast<uint32_t>(read16(b, at + 2)) << 16);
}

// Ordinal 5 becomes FF 05 00. An empty text becomes a single zero byte, which is how an absent
// menu or caption is stored.
void nameOrOrdinal(Bytes& out, const NameOrOrdinal& value) {
    if (value.isOrdinal) {
        out.u8(0xFF);
        out.u16(value.ordinal);
    } else {
        out.textZ(value.text);
    }
}

// Writes one level and recurses for popups, whose children follow their text directly. No counts
// are stored, so the end flag on the last item is the only mark of where a level stops.
void menuItems(Bytes& out, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        uint16_t flags = item.flags;
        if (item.popup) flags |= kMfPopup;
        if (i + 1 == items.size()) flags |= kMfEnd;
        out.u16(flags);
        // A popup has no id field; writing one would shift everything after it.
        if (!item.popup) out.u16(item.id);
        out.textZ(item.text);
        if (item.popup) menuItems(out, item.children);
    }
}

constexpr size_t kIconDirSize = 6;
constexpr size_t kIconDirEntrySize = 16;
// Size, width and height take four bytes each, planes and bit count two each.
constexpr size_t kDibHeaderMinimum = 16;  // through biBitCount

}  // namespace

std::vector<uint8_t> stringBlock(const std::map<uint16_t, std::string>& strings, uint16_t blockId) {
    Bytes out;
    // Block 2 starts at id 16. The arithmetic is 32 bits wide because block 4096 ends at 65536, a
    // bound that a 16-bit id would never reach.
    const uint32_t first = (uint32_t{blockId} - 1) * 16;
    for (uint32_t id = first; id < first + 16; ++id) {
        auto it = strings.find(static_cast<uint16_t>(id));
        if (it == strings.end()) {
            // A missing id still takes its length byte, since a string is found by counting
            // entries from the start of the block.
            out.u8(0);
        } else {
            out.u8(static_cast<uint8_t>(it->second.size()));
            out.text(it->second);
        }
    }
    return out.take();
}

std::vector<uint8_t> dialogTemplate(const Dialog& dialog) {
    Bytes out;
    out.u32(dialog.style);
    out.u8(static_cast<uint8_t>(dialog.items.size()));
    out.u16(static_cast<uint16_t>(dialog.x));
    out.u16(static_cast<uint16_t>(dialog.y));
    out.u16(static_cast<uint16_t>(dialog.cx));
    out.u16(static_cast<uint16_t>(dialog.cy));
    nameOrOrdinal(out, dialog.menu);
    out.textZ(dialog.className);
    out.textZ(dialog.caption);
    // The font fields exist only when this style bit is set, so the bit and the fields must agree.
    if (dialog.style & kDsSetFont) {
        out.u16(dialog.pointSize);
        out.textZ(dialog.faceName);
    }
    for (const DialogItem& item : dialog.items) {
        out.u16(static_cast<uint16_t>(item.x));
        out.u16(static_cast<uint16_t>(item.y));
        out.u16(static_cast<uint16_t>(item.cx));
        out.u16(static_cast<uint16_t>(item.cy));
        out.u16(item.id);
        out.u32(item.style);
        if (item.predefinedClass) {
            out.u8(item.predefinedClass);
        } else {
            out.textZ(item.className);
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
    static const char* const kNames[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    // The position in kNames fixes the byte: STATIC is at index 2 and gives 0x82.
    for (uint8_t i = 0; i < 6; ++i) {
        if (upper == kNames[i]) return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

std::vector<uint8_t> menuTemplate(const std::vector<MenuItem>& items) {
    Bytes out;
    out.u16(0);  // version
    out.u16(0);  // header size
    menuItems(out, items);
    return out.take();
}

std::vector<uint8_t> acceleratorTable(const std::vector<Accelerator>& entries) {
    Bytes out;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A last entry with flags 0x09 is written as 0x89. An empty list gives an empty table.
        out.u8(static_cast<uint8_t>(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0)));
        out.u16(entries[i].event);
        out.u16(entries[i].id);
    }
    return out.take();
}

std::optional<IconFile> parseIconFile(std::span<const uint8_t> file, std::string& error) {
    if (file.size() < kIconDirSize || read16(file, 0) != 0 ||
        (read16(file, 2) != 1 && read16(file, 2) != 2)) {
        error = "not an icon or cursor file";
        return std::nullopt;
    }
    IconFile result;
    result.isCursor = read16(file, 2) == 2;
    const size_t count = read16(file, 4);
    if (count == 0 || file.size() < kIconDirSize + count * kIconDirEntrySize) {
        error = count == 0 ? "icon file without images" : "icon file directory truncated";
        return std::nullopt;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kIconDirSize + i * kIconDirEntrySize;
        const uint64_t bytes = read32(file, entry + 8);
        const uint64_t offset = read32(file, entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. In a file of 100 bytes,
        // 20 bytes at offset 90 are refused because only 10 remain.
        if (offset > file.size() || bytes > file.size() - offset) {
            error = "icon image " + std::to_string(i + 1) + " lies outside the file";
            return std::nullopt;
        }
        // Makes the reads at offset + 12 and + 14 valid, and refuses the older 12-byte header,
        // which keeps those fields elsewhere.
        if (bytes < kDibHeaderMinimum || read32(file, offset) < kDibHeaderMinimum) {
            error = "icon image " + std::to_string(i + 1) + " is not a device-independent bitmap";
            return std::nullopt;
        }
        IconImage image;
        image.width = file[entry];
        image.height = file[entry + 1];
        image.colorCount = file[entry + 2];
        const uint16_t dibPlanes = read16(file, offset + 12);
        const uint16_t dibBits = read16(file, offset + 14);
        // In a cursor's directory entry these two words are the hot spot, so planes and bit count
        // can come only from the image header.
        if (result.isCursor) {
            image.hotspotX = read16(file, entry + 4);
            image.hotspotY = read16(file, entry + 6);
            image.planes = dibPlanes;
            image.bitCount = dibBits;
        } else {
            // Many files leave these zero in the directory; the image's own header has them.
            image.planes = read16(file, entry + 4) ? read16(file, entry + 4) : dibPlanes;
            image.bitCount = read16(file, entry + 6) ? read16(file, entry + 6) : dibBits;
        }
        image.bits.assign(file.begin() + static_cast<ptrdiff_t>(offset),
                          file.begin() + static_cast<ptrdiff_t>(offset + bytes));
        result.images.push_back(std::move(image));
    }
    return result;
}

// The index must be below the number of images; it is not checked here.
std::vector<uint8_t> iconImageResource(const IconFile& file, size_t index) {
    Bytes out;
    const IconImage& image = file.images[index];
    if (file.isCursor) {
        out.u16(image.hotspotX);
        out.u16(image.hotspotY);
    }
    out.raw(image.bits);
    return out.take();
}

std::vector<uint8_t> iconGroupResource(const IconFile& file, uint16_t firstId) {
    Bytes out;
    out.u16(0);
    out.u16(file.isCursor ? 2 : 1);
    out.u16(static_cast<uint16_t>(file.images.size()));
    for (size_t i = 0; i < file.images.size(); ++i) {
        const IconImage& image = file.images[i];
        // Image resources must be numbered from firstId in the same order as file.images, or the
        // group points at the wrong ones.
        const uint16_t id = static_cast<uint16_t>(firstId + i);
        if (file.isCursor) {
            // A zero byte in the file means 256. A 32 by 32 cursor is written as 32 and 64.
            out.u16(image.width ? image.width : 256);
            out.u16(static_cast<uint16_t>((image.height ? image.height : 256) * 2));  // XOR and AND masks
            out.u16(image.planes);
            out.u16(image.bitCount);
            // The extra 4 bytes are the hot spot that iconImageResource puts in front.
            out.u32(static_cast<uint32_t>(image.bits.size() + 4));
        } else {
            out.u8(image.width);
            out.u8(image.height);
            out.u8(image.colorCount);
            out.u8(0);
            out.u16(image.planes);
            out.u16(image.bitCount);
            out.u32(static_cast<uint32_t>(image.bits.size()));
        }
        out.u16(id);
    }
    return out.take();
}

std::optional<std::vector<uint8_t>> bitmapResource(std::span<const uint8_t> file, std::string& error) {
    constexpr size_t kFileHeader = 14;
    if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') {
        error = "not a bitmap file";
        return std::nullopt;
    }
    const uint32_t headerSize = read32(file, kFileHeader);
    // The size test above guarantees at least 26 bytes, so this subtraction cannot wrap.
    if (headerSize < 12 || headerSize > file.size() - kFileHeader) {
        error = "bitmap file header damaged";
        return std::nullopt;
    }
    return std::vector<uint8_t>(file.begin() + kFileHeader, file.end());
}

}  // namespace orva::rc
