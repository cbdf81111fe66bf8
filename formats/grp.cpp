// The group file layout: a header with the group's window, icon format and item offsets; per item a
// definition with its position, icon and string offsets; the strings and icon bits; then tagged records
// that Windows 3.1 added (program directory, hot key, run minimized).
#include "formats/grp.h"

#include <algorithm>
#include <cctype>

#include "formats/bytes.h"

namespace orva::formats {

namespace {

// Header fields.
constexpr size_t kChecksumAt = 4, kGroupSizeAt = 6, kShowAt = 8, kNormalAt = 10, kMinimizedAt = 18,
                 kNameAt = 22, kIconWidthAt = 24, kIconHeightAt = 26, kIconFormatAt = 28, kSlotCountAt = 32;
// Item fields.
constexpr size_t kItemXAt = 0, kItemYAt = 2, kItemIconIndexAt = 4, kItemAndSizeAt = 8, kItemXorSizeAt = 10,
                 kItemAndAt = 14, kItemXorAt = 16, kItemNameAt = 18, kItemCommandAt = 20,
                 kItemIconPathAt = 22;

// Adds a word at the end, low byte first, so the vector grows by two bytes. storeU16 differs in
// that it patches bytes already there.
void appendWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t(value >> 8));
}

bool sameText(const std::string& a, const std::string& b) {
    // The casts to unsigned char matter because toupper is undefined for a negative char, which
    // accented letters can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string fileNameOf(const std::string& path) {
    // The colon counts as a separator too, so "C:EDIT.EXE" gives "EDIT.EXE".
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    // No backslash is added after a root or a bare drive: "C:\" gives "C:\EDIT.EXE", and "C:"
    // gives "C:EDIT.EXE". These are the two special forms that directoryOf returns.
    return last == '\\' || last == ':' ? directory + name : directory + "\\" + name;
}

// The command with its program moved to another directory, parameters kept.
std::string withProgramIn(const std::string& command, const std::string& directory) {
    // The program is the first word, so find lands on its start, and everything after it is kept.
    // Moving "C:\APP\EDIT.EXE A.TXT" to "D:\WORK" gives "D:\WORK\EDIT.EXE A.TXT". Leading spaces
    // are dropped.
    const std::string program = commandProgram(command);
    return joinPath(directory, fileNameOf(program)) + command.substr(command.find(program) + program.size());
}

// Reads the bounded pieces of one group's data.
class Reader {
  public:
    // Holds only a pointer, so the caller's buffer must outlive the reader. The size given is the
    // limit for every read, and parseGroupFile passes the group size so that no item can point
    // into the tags.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool has(size_t at, size_t count) const { return fits(size_, at, count); }
    // Gives 0 for an offset that does not fit, which looks like a real zero field. Callers
    // therefore check the range first.
    uint16_t at(size_t offset) const { return loadU16(Bytes(data_, size_), offset); }

    // A NUL-terminated string starting at `offset`.
    GroupFileError text(size_t offset, std::string& out) const {
        if (offset >= size_) return GroupFileError::OutOfBounds;
        const uint8_t* begin = data_ + offset;
        // The search stops at the end of the group. Reaching that end means there was no NUL, and
        // the text is refused instead of being cut short.
        const uint8_t* end = std::find(begin, data_ + size_, 0);
        if (end == data_ + size_) return GroupFileError::UnterminatedText;
        out.assign(begin, end);
        return GroupFileError::None;
    }

    GroupFileError bytes(size_t offset, size_t count, std::vector<uint8_t>& out) const {
        if (!has(offset, count)) return GroupFileError::OutOfBounds;
        out.assign(data_ + offset, data_ + offset + count);
        return GroupFileError::None;
    }

  private:
    const uint8_t* data_;
    size_t size_;
};

// Fills one item from its definition. All offsets inside it count from the start of the group, not
// from the definition. The first error is returned at once, so the item may then be half filled.
GroupFileError readItem(const Reader& group, size_t offset, GroupItem& item) {
    if (!group.has(offset, kItemDefSize)) return GroupFileError::OutOfBounds;
    item.x = int16_t(group.at(offset + kItemXAt));
    item.y = int16_t(group.at(offset + kItemYAt));
    item.iconIndex = group.at(offset + kItemIconIndexAt);
    GroupFileError e = GroupFileError::None;
    if ((e = group.text(group.at(offset + kItemNameAt), item.name)) != GroupFileError::None) return e;
    if ((e = group.text(group.at(offset + kItemCommandAt), item.command)) != GroupFileError::None) return e;
    if ((e = group.text(group.at(offset + kItemIconPathAt), item.iconPath)) != GroupFileError::None) return e;
    const uint16_t andSize = group.at(offset + kItemAndSizeAt), xorSize = group.at(offset + kItemXorSizeAt);
    const uint16_t andAt = group.at(offset + kItemAndAt), xorAt = group.at(offset + kItemXorAt);
    // The icon is optional. If a size or an offset is 0, both vectors stay empty, which is also
    // how buildGroupFile stores an item without an icon.
    if (andSize && xorSize && andAt && xorAt) {
        if ((e = group.bytes(andAt, andSize, item.andMask)) != GroupFileError::None) return e;
        if ((e = group.bytes(xorAt, xorSize, item.xorImage)) != GroupFileError::None) return e;
    }
    // Must be taken from the command as stored, before readTags runs. At this point its path names
    // the directory where the program starts, and a directory tag later replaces that path in the
    // command.
    item.directory = directoryOf(commandProgram(item.command));
    return GroupFileError::None;
}

// Walks the records that follow the counted part of the group, so it takes the whole file's size
// and starts at `from`. Items must already be in their slots. Data that ends without a closing tag
// is accepted.
GroupFileError readTags(const uint8_t* data, size_t size, size_t from, Group& group) {
    const Bytes file(data, size);
    size_t at = from;
    while (at + kTagHeaderSize <= size) {
        const uint16_t id = loadU16(file, at), slot = loadU16(file, at + 2), length = loadU16(file, at + 4);
        // Tested before the length check below, because the closing tag has length 0 and would
        // otherwise be reported as out of bounds.
        if (length == 0 || id == kTagLast) break;
        // The length includes the tag's own header. A smaller value would make bodySize wrap, and
        // a larger one than the bytes left would run past the file.
        if (length < kTagHeaderSize || length > size - at) return GroupFileError::OutOfBounds;
        const uint8_t* body = data + at + kTagHeaderSize;
        const size_t bodySize = length - kTagHeaderSize;
        // Advances before the slot test, so that `continue` moves to the next tag instead of
        // reading this one again.
        at += length;
        // The opening tag from buildGroupFile carries slot 0xFFFF and is passed over here, since a
        // group has at most 65535 slots and the highest index is 65534.
        if (slot >= group.slots.size() || !group.slots[slot]) continue;  // a tag of no item
        GroupItem& item = *group.slots[slot];
        if (id == kTagDirectory) {
            // The text ends at its NUL or, without one, at the end of the tag body. For a stored
            // command "D:\WORK\EDIT.EXE" and a tag "C:\APP", the command becomes "C:\APP\EDIT.EXE"
            // while item.directory stays "D:\WORK".
            item.programDirectory.assign(body, std::find(body, body + bodySize, 0));
            // The command's directory was where the program starts; the tag holds where it lives.
            item.command = withProgramIn(item.command, item.programDirectory);
        } else if (id == kTagHotKey && bodySize >= 2) {
            item.hotKey = loadU16(Bytes(body, bodySize), 0);
        } else if (id == kTagMinimized) {
            // The presence of the tag is the value; its body is not read.
            item.minimized = true;
        }
    }
    return GroupFileError::None;
}

void appendText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void appendTag(std::vector<uint8_t>& out, uint16_t id, uint16_t slot, const std::vector<uint8_t>& body) {
    appendWord(out, id);
    appendWord(out, slot);
    // The stored length counts the header as well as the body, as readTags expects.
    appendWord(out, uint16_t(kTagHeaderSize + body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

// Counts filled slots only, so the result can be lower than slots.size() and is no bound for slot
// indexes.
size_t Group::itemCount() const {
    return size_t(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.has_value(); }));
}

// Skips leading spaces and stops at the next one: "  EDIT.EXE A.TXT" gives "EDIT.EXE". An empty or
// blank command gives an empty string.
std::string commandProgram(const std::string& command) {
    const size_t start = command.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    const size_t end = command.find(' ', start);
    return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string directoryOf(const std::string& path) {
    const size_t cut = path.find_last_of('\\');
    // Without a backslash only a drive can be left: "C:EDIT.EXE" gives "C:", and "EDIT.EXE" gives
    // an empty string.
    if (cut == std::string::npos)
        return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
    if (cut == 2 && path[1] == ':') return path.substr(0, 3);  // the root keeps its backslash
    return path.substr(0, cut);
}

// Sums the data as 16-bit words, leaving out the checksum's own field, and returns the negated
// sum. Adding the stored checksum then brings the total to 0 modulo 65536: words that sum to
// 0x1234 give 0xEDCC. Leaving the field out lets reading and building share this function.
uint16_t groupChecksum(const uint8_t* groupData, size_t size) {
    uint16_t sum = 0;
    for (size_t i = 0; i < size; i += 2) {
        if (i == kChecksumAt) continue;
        // With an odd size the last byte is added alone as a low byte, because loadU16 would
        // return 0 for a word that does not fit.
        sum = uint16_t(sum + (i + 1 < size ? loadU16(Bytes(groupData, size), i) : groupData[i]));
    }
    return uint16_t(0 - sum);
}

// Resets `group` first and fills it as it goes, so after an error it may hold part of a group. Use
// it only when the result is None.
GroupFileError parseGroupFile(const uint8_t* data, size_t size, Group& group, GroupReadOptions options) {
    group = Group{};
    // The size test has to come first, since the signature test reads four bytes without a check
    // of its own.
    if (size < kGroupHeaderSize || size > kMaxGroupFileSize || std::string(data, data + 4) != "PMCC")
        return GroupFileError::NotAGroup;
    const Bytes file(data, size);
    const size_t groupSize = loadU16(file, kGroupSizeAt);
    const size_t slotCount = loadU16(file, kSlotCountAt);
    // Also proves that the table of slot offsets, two bytes each, lies inside the group. Without
    // this, a slot past the end would read as 0 and pass for an empty one.
    if (groupSize > size || groupSize < kGroupHeaderSize + 2 * slotCount) return GroupFileError::OutOfBounds;
    // Only the counted group is summed; the tags after it are not covered.
    if (options.verifyChecksum && groupChecksum(data, groupSize) != loadU16(file, kChecksumAt))
        return GroupFileError::BadChecksum;

    const Reader reader(data, groupSize);
    group.showCommand = reader.at(kShowAt);
    group.normal = {int16_t(reader.at(kNormalAt)), int16_t(reader.at(kNormalAt + 2)),
                    int16_t(reader.at(kNormalAt + 4)), int16_t(reader.at(kNormalAt + 6))};
    group.minimizedX = int16_t(reader.at(kMinimizedAt));
    group.minimizedY = int16_t(reader.at(kMinimizedAt + 2));
    group.iconWidth = reader.at(kIconWidthAt);
    group.iconHeight = reader.at(kIconHeightAt);
    // One word holds both values, bits per pixel in the low byte and planes in the high byte:
    // 0x0104 means 4 bits and 1 plane.
    group.bitsPerPixel = uint8_t(reader.at(kIconFormatAt) & 0xFF);
    group.planes = uint8_t(reader.at(kIconFormatAt) >> 8);
    GroupFileError e = reader.text(reader.at(kNameAt), group.name);
    if (e != GroupFileError::None) return e;

    // Empty slots are kept, because tags refer to items by slot index.
    group.slots.resize(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        const uint16_t offset = reader.at(kGroupHeaderSize + 2 * i);
        if (offset == 0) continue;
        GroupItem item;
        if ((e = readItem(reader, offset, item)) != GroupFileError::None) return e;
        group.slots[i] = std::move(item);
    }
    // Tags come last, since they change items that must already be in their slots.
    return options.readTags ? readTags(data, size, groupSize, group) : GroupFileError::None;
}

// Lays out the header and slot table, the item definitions, the group name, each item's strings
// and icon, and then the tags. Offsets are patched in once each piece's place is known. Returns an
// empty vector when the result would exceed kMaxGroupFileSize.
std::vector<uint8_t> buildGroupFile(const Group& group) {
    const size_t slotCount = group.slots.size();
    if (slotCount > (kMaxGroupFileSize - kGroupHeaderSize) / 2) return {};
    // Zero filling matters: a slot left untouched keeps offset 0, which parseGroupFile reads as
    // empty.
    std::vector<uint8_t> out(kGroupHeaderSize + 2 * slotCount, 0);
    std::copy_n("PMCC", 4, out.begin());
    storeU16(out, kShowAt, group.showCommand);
    storeU16(out, kNormalAt, uint16_t(group.normal.left));
    storeU16(out, kNormalAt + 2, uint16_t(group.normal.top));
    storeU16(out, kNormalAt + 4, uint16_t(group.normal.right));
    storeU16(out, kNormalAt + 6, uint16_t(group.normal.bottom));
    storeU16(out, kMinimizedAt, uint16_t(group.minimizedX));
    storeU16(out, kMinimizedAt + 2, uint16_t(group.minimizedY));
    storeU16(out, kIconWidthAt, group.iconWidth);
    storeU16(out, kIconHeightAt, group.iconHeight);
    storeU16(out, kIconFormatAt, uint16_t(group.bitsPerPixel | (group.planes << 8)));
    storeU16(out, kSlotCountAt, uint16_t(slotCount));

    // Item definitions first, filled in as their strings and icons follow.
    std::vector<size_t> itemAt(slotCount, 0);
    for (size_t i = 0; i < slotCount; ++i) {
        if (!group.slots[i]) continue;
        itemAt[i] = out.size();
        storeU16(out, kGroupHeaderSize + 2 * i, uint16_t(out.size()));
        out.resize(out.size() + kItemDefSize, 0);
    }
    storeU16(out, kNameAt, uint16_t(out.size()));
    appendText(out, group.name);

    // Tags: where a program lives when the item starts it elsewhere, its hot key, run minimized.
    std::vector<uint8_t> tags;
    appendTag(tags, kTagFirst, 0xFFFF, {'P', 'M', 'C', 'C'});
    // Stops early once the limit is passed, as the size test after the loop then rejects the
    // result anyway.
    for (size_t i = 0; i < slotCount && out.size() <= kMaxGroupFileSize; ++i) {
        if (!group.slots[i]) continue;
        const GroupItem& item = *group.slots[i];
        const size_t at = itemAt[i];
        std::string command = item.command;
        const std::string programDirectory = directoryOf(commandProgram(command));
        // The reverse of readTags. A command "C:\APP\EDIT.EXE" with directory "D:\WORK" is stored
        // as "D:\WORK\EDIT.EXE" with a tag "C:\APP". No tag is needed when the directory is empty
        // or differs only in case.
        if (!item.directory.empty() && !sameText(item.directory, programDirectory)) {
            command = withProgramIn(command, item.directory);
            std::vector<uint8_t> body(programDirectory.begin(), programDirectory.end());
            body.push_back(0);
            appendTag(tags, kTagDirectory, uint16_t(i), body);
        }
        // A hot key of 0 means none, and no tag is written for it.
        if (item.hotKey)
            appendTag(tags, kTagHotKey, uint16_t(i), {uint8_t(item.hotKey), uint8_t(item.hotKey >> 8)});
        if (item.minimized) appendTag(tags, kTagMinimized, uint16_t(i), {});

        storeU16(out, at + kItemXAt, uint16_t(item.x));
        storeU16(out, at + kItemYAt, uint16_t(item.y));
        storeU16(out, at + kItemIconIndexAt, item.iconIndex);
        // Clamping changes an offset only when `out` is already over the limit. Since `out` never
        // shrinks, such a build is always refused below.
        storeU16(out, at + kItemNameAt, uint16_t(std::min(out.size(), kMaxGroupFileSize)));
        appendText(out, item.name);
        storeU16(out, at + kItemCommandAt, uint16_t(std::min(out.size(), kMaxGroupFileSize)));
        appendText(out, command);
        storeU16(out, at + kItemIconPathAt, uint16_t(std::min(out.size(), kMaxGroupFileSize)));
        appendText(out, item.iconPath);
        // Both parts are needed. Otherwise the four icon fields stay 0 and readItem finds no icon.
        if (!item.andMask.empty() && !item.xorImage.empty() && item.andMask.size() <= kMaxGroupFileSize &&
            item.xorImage.size() <= kMaxGroupFileSize) {
            storeU16(out, at + kItemAndSizeAt, uint16_t(item.andMask.size()));
            storeU16(out, at + kItemAndAt, uint16_t(std::min(out.size(), kMaxGroupFileSize)));
            out.insert(out.end(), item.andMask.begin(), item.andMask.end());
            storeU16(out, at + kItemXorSizeAt, uint16_t(item.xorImage.size()));
            storeU16(out, at + kItemXorAt, uint16_t(std::min(out.size(), kMaxGroupFileSize)));
            out.insert(out.end(), item.xorImage.begin(), item.xorImage.end());
        }
    }
    // Written word by word because appendTag would store the header size as the length, while the
    // closing tag has length 0.
    appendWord(tags, kTagLast);
    appendWord(tags, 0xFFFF);
    appendWord(tags, 0);
    if (out.size() + tags.size() > kMaxGroupFileSize) return {};

    // The order matters: the size field is part of the checksum, so it is stored first, and the
    // tags are appended last so that neither value counts them.
    storeU16(out, kGroupSizeAt, uint16_t(out.size()));
    storeU16(out, kChecksumAt, groupChecksum(out.data(), out.size()));
    out.insert(out.end(), tags.begin(), tags.end());
    return out;
}

}  // namespace orva::formats
