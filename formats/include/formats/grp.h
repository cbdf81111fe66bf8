// Program Manager group files (.GRP): the bytes of a file to a group and back. No windows, no files: the
// caller reads and writes the bytes, so the same code serves Program Manager, the build's generator of the
// default groups and the fuzz target.
#ifndef ORVA_FORMATS_GRP_H
#define ORVA_FORMATS_GRP_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orva::formats {

// The fixed parts of the layout.
inline constexpr size_t kGroupHeaderSize = 34;  // up to the item offsets
inline constexpr size_t kItemDefSize = 24;
inline constexpr size_t kTagHeaderSize = 6;
inline constexpr size_t kMaxGroupFileSize = 0xFFFF;  // every offset is 16 bits

// Tag ids of the data after the group data.
inline constexpr uint16_t kTagFirst = 0x8000;      // opens the tags: "PMCC"
inline constexpr uint16_t kTagDirectory = 0x8101;  // the directory of the item's program
inline constexpr uint16_t kTagHotKey = 0x8102;     // low byte the key, high byte the modifiers
inline constexpr uint16_t kTagMinimized = 0x8103;  // run minimized; no data
inline constexpr uint16_t kTagLast = 0xFFFF;

// Hot key modifier bits of the high byte.
inline constexpr uint8_t kHotKeyShift = 1;
inline constexpr uint8_t kHotKeyControl = 2;
inline constexpr uint8_t kHotKeyAlt = 4;

struct GroupItem {
    std::string name;
    // The command line as the user typed it: program (with its directory, if any) and parameters.
    std::string command;
    // Where the program starts; empty means the program's own directory.
    std::string directory;
    std::string iconPath;  // empty: the program's file
    // The directory tag's text as stored (empty without one); `command` already has the program there.
    std::string programDirectory;
    uint16_t iconIndex = 0;
    int16_t x = 0, y = 0;  // icon position in the group window
    uint16_t hotKey = 0;   // 0: none
    bool minimized = false;
    // The item's icon as stored in the file, for the icon format of the group; both empty when none.
    std::vector<uint8_t> andMask;
    std::vector<uint8_t> xorImage;
};

struct GroupRect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Group {
    std::string name;
    uint16_t showCommand = 1;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED, ...
    GroupRect normal;          // the window's restored rectangle, in its parent's client coordinates
    int16_t minimizedX = -1, minimizedY = -1;
    uint16_t iconWidth = 32, iconHeight = 32;
    uint8_t bitsPerPixel = 1, planes = 4;
    // Item slots in file order; an empty slot keeps its place so that tags name the same items.
    std::vector<std::optional<GroupItem>> slots;

    size_t itemCount() const;
};

// What went wrong with the bytes of a group file.
enum class GroupFileError {
    None,
    NotAGroup,        // no "PMCC" at the start, or shorter than the header
    BadChecksum,      // the words of the group data do not add up to 0
    OutOfBounds,      // an offset or size points outside the file
    UnterminatedText  // a string runs to the end of the file
};

// What a reader takes from a file besides its group data. Program Manager checks the checksum and applies
// the tags; readers that follow the older format (no tags) or accept files edited by hand turn them off.
struct GroupReadOptions {
    bool verifyChecksum = true;
    bool readTags = true;
};

// Reads a whole group file. Every offset is checked against the file; nothing outside `size` is read. The
// command of an item whose program directory is in the tags is put back together: see the writer.
GroupFileError parseGroupFile(const uint8_t* data, size_t size, Group& group, GroupReadOptions options = {});

// Writes a group: the header, the item definitions, the strings, the icons, then the tags (first tag,
// directory, hot key, minimized, last tag), with the checksum set. An item whose directory differs from its
// program's gets the working directory in the command and the program's directory in a tag, which is how
// readers of these files tell the two apart. Empty when the group does not fit in 64 KB.
std::vector<uint8_t> buildGroupFile(const Group& group);

// The value of the checksum word that makes the words of `groupData` (checksum word included) add up to 0.
uint16_t groupChecksum(const uint8_t* groupData, size_t size);

// The program of a command line: the first word ("C:\WINDOWS\NOTEPAD.EXE" of "C:\WINDOWS\NOTEPAD.EXE A.TXT").
std::string commandProgram(const std::string& command);
// The directory part of a path without its last backslash ("C:\WINDOWS" of "C:\WINDOWS\NOTEPAD.EXE", "C:\"
// of "C:\X.EXE"), empty when it has none.
std::string directoryOf(const std::string& path);

}  // namespace orva::formats

#endif
