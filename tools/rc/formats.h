// The Win16 binary formats of compiled resources: string table blocks, dialog and menu templates,
// accelerator tables, and icon and cursor groups cut from .ico and .cur files.
#ifndef ORVA_TOOLS_RC_FORMATS_H
#define ORVA_TOOLS_RC_FORMATS_H

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <formats/bytes.h>

namespace orva::rc {

using formats::ByteWriter;

// Resource type numbers.
inline constexpr uint16_t kTypeCursor = 1;
inline constexpr uint16_t kTypeBitmap = 2;
inline constexpr uint16_t kTypeIcon = 3;
inline constexpr uint16_t kTypeMenu = 4;
inline constexpr uint16_t kTypeDialog = 5;
inline constexpr uint16_t kTypeString = 6;
inline constexpr uint16_t kTypeAccelerator = 9;
inline constexpr uint16_t kTypeRcData = 10;
inline constexpr uint16_t kTypeGroupCursor = 12;
inline constexpr uint16_t kTypeGroupIcon = 14;

// String tables: block n holds ids 16(n-1) .. 16(n-1)+15, each a length byte and the characters.
std::vector<uint8_t> stringBlock(const std::map<uint16_t, std::string>& strings, uint16_t blockId);

// A menu name, class or control text: a string, or an ordinal written as 0xFF and a word.
struct NameOrOrdinal {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string text;
};

struct DialogItem {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint32_t style = 0;
    uint8_t predefinedClass = 0;  // 0x80 button .. 0x85 combo box, or 0 when className names the class
    std::string className;
    NameOrOrdinal text;
};

struct Dialog {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    std::string className;
    std::string caption;
    uint16_t pointSize = 0;  // written when style has DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};

inline constexpr uint32_t kDsSetFont = 0x40;

std::vector<uint8_t> dialogTemplate(const Dialog& dialog);

// The byte that stands for a predefined control class name (case does not matter), or 0.
uint8_t predefinedClassByte(const std::string& className);

struct MenuItem {
    std::string text;
    uint16_t id = 0;
    uint16_t flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
    bool popup = false;
    std::vector<MenuItem> children;
};

inline constexpr uint16_t kMfGrayed = 0x0001;
inline constexpr uint16_t kMfDisabled = 0x0002;
inline constexpr uint16_t kMfChecked = 0x0008;
inline constexpr uint16_t kMfPopup = 0x0010;
inline constexpr uint16_t kMfMenuBarBreak = 0x0020;
inline constexpr uint16_t kMfMenuBreak = 0x0040;
inline constexpr uint16_t kMfEnd = 0x0080;
inline constexpr uint16_t kMfHelp = 0x4000;

// The menu template: a header of two zero words, then the items; the last item of each level has MF_END.
// Every level must have at least one item.
std::vector<uint8_t> menuTemplate(const std::vector<MenuItem>& items);

struct Accelerator {
    uint8_t flags = 0;  // FVIRTKEY 0x01, FNOINVERT 0x02, FSHIFT 0x04, FCONTROL 0x08, FALT 0x10
    uint16_t event = 0;
    uint16_t id = 0;
};
// Five bytes an entry; the last one has flag 0x80.
std::vector<uint8_t> acceleratorTable(const std::vector<Accelerator>& entries);

// The images of an .ico or .cur file and the group resource that lists them.
struct IconImage {
    uint8_t width = 0, height = 0, colorCount = 0;
    uint16_t planes = 0, bitCount = 0;
    uint16_t hotspotX = 0, hotspotY = 0;  // cursors
    std::vector<uint8_t> bits;            // the image: a DIB header, colours, XOR and AND masks
};
struct IconFile {
    bool isCursor = false;
    std::vector<IconImage> images;
};

// Reads an .ico or .cur file. Returns nothing, with a message in `error`, when it is damaged.
std::optional<IconFile> parseIconFile(std::span<const uint8_t> file, std::string& error);
// The image resource of one entry: the bits; cursors put their hot spot in front.
std::vector<uint8_t> iconImageResource(const IconFile& file, size_t index);
// The group resource; `firstId` is the image resources' id of the first image, the others follow.
std::vector<uint8_t> iconGroupResource(const IconFile& file, uint16_t firstId);

// A bitmap resource is a .bmp file without its 14-byte file header.
std::optional<std::vector<uint8_t>> bitmapResource(std::span<const uint8_t> file, std::string& error);

}  // namespace orva::rc

#endif
