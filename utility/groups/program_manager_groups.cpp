// Program Manager group files as item lists. The file is read whole and decoded by the formats library's
// group codec; the command line of each item becomes a launch record the way Program Manager 3.0 starts
// it (the program in the command's directory), then Windows 3.1's tags move the program to the directory
// it lives in, give it a hot key or start it minimized.
#include <formats/grp.h>

#include <optional>
#include <vector>

#include "groups_internal.h"

namespace orva::utility {

namespace {

constexpr WORD kWindows31 = 0x030A;
// Program Manager hot key modifier bytes that include Shift.
constexpr BYTE kProgmanShiftControlAlt = 7, kProgmanAllModifiers = 15;

std::optional<std::vector<std::uint8_t>> readWholeFile(LPCSTR path) {
    ScopedFile file(path, OF_READ | OF_SHARE_DENY_NONE | ORVAFILE_SEARCH);
    if (!file) return std::nullopt;
    const LONG length = ORVAFILEGETLENGTH(file.get());
    if (length < 0 || size_t(length) > formats::kMaxGroupFileSize) return std::nullopt;
    std::vector<std::uint8_t> bytes(size_t(length), 0);
    if (length > 0 && ORVAFILEREADHUGE(file.get(), bytes.data(), length) != length) return std::nullopt;
    return bytes;
}

std::optional<formats::Group> decodeGroup(const std::vector<std::uint8_t>& bytes, bool withTags) {
    formats::Group group;
    // Hand-edited files keep a stale checksum; Program Manager's own readers of this layout never test it.
    const formats::GroupReadOptions options{.verifyChecksum = false, .readTags = withTags};
    if (formats::parseGroupFile(bytes.data(), bytes.size(), group, options) != formats::GroupFileError::None)
        return std::nullopt;
    return group;
}

void copyText(char (&field)[ORVALAUNCH_TEXT], const std::string& text) {
    lstrcpyn(field, text.c_str(), ORVALAUNCH_TEXT);
}

// The program and the parameters of a command line: split at its first blank.
void splitCommand(const std::string& command, std::string& program, std::string& parameters) {
    const size_t blank = command.find(' ');
    program = command.substr(0, blank);
    parameters = blank == std::string::npos ? std::string() : command.substr(blank + 1);
}

// The record of an item before its tags: description, program and working directory from the command.
TAGORVAGROUPITEM itemFromCommand(const formats::GroupItem& stored, bool fixBackslash) {
    TAGORVAGROUPITEM item{};
    TAGORVALAUNCH& record = item.record;
    record.size = sizeof(record);
    copyText(record.description, stored.name);
    std::string program, parameters;
    splitCommand(stored.command, program, parameters);
    // "\PROGRAM.EXE" names a program on the search path, not one in the root.
    if (fixBackslash && program.size() > 1 && program[0] == '\\' &&
        program.find('\\', 1) == std::string::npos)
        splitCommand(stored.command.substr(1), program, parameters);
    char directory[ORVALAUNCH_TEXT] = "";
    if (!ORVACOPYPATH(directory, sizeof(directory), program.c_str())) directory[0] = '\0';
    copyText(record.workingDirectory, directory);
    copyText(record.application, LOCATEFILENAME(program.c_str()));
    copyText(record.parameters, parameters);
    copyText(record.iconApplication, stored.iconPath);
    record.showCommand = -1;
    ORVALAUNCHNORMALIZE(&record, &record);
    // The group names its icon; the extraction test of the normalisation only fills in a missing one.
    if (!stored.iconPath.empty()) copyText(record.iconApplication, stored.iconPath);
    record.iconIndex = SHORT(stored.iconIndex);
    item.x = stored.x;
    item.y = stored.y;
    return item;
}

// Program Manager's hot key (low byte the key, high byte its modifiers) as a launch record's.
DWORD launchHotKey(WORD progmanHotKey) {
    const BYTE key = LOBYTE(progmanHotKey), modifiers = HIBYTE(progmanHotKey);
    WORD launchModifiers = ORVAHK_CONTROL | ORVAHK_ALT;
    if (modifiers == kProgmanShiftControlAlt || modifiers == kProgmanAllModifiers)
        launchModifiers |= ORVAHK_SHIFT;
    return MAKELONG(key, launchModifiers);
}

void applyTags(const formats::GroupItem& tagged, TAGORVALAUNCH& record) {
    if (!tagged.programDirectory.empty()) {
        char application[ORVALAUNCH_TEXT] = "";
        copyText(application, tagged.programDirectory);
        if (ORVAAPPENDFILENAME(application, sizeof(application), record.application))
            copyText(record.application, application);
    }
    if (tagged.hotKey) record.hotKey = launchHotKey(tagged.hotKey);
    if (tagged.minimized) record.showCommand = SW_SHOWMINNOACTIVE;
}

HICON itemIcon(HWND window, const formats::Group& group, const formats::GroupItem& stored,
               const TAGORVALAUNCH& record) {
    if (!window) return 0;
    HICON icon = 0;
    if (!ORVAINIGETBOOL(kExtractIconsSetting))
        icon = storedProgramManagerIcon(window, group.iconWidth, group.iconHeight, group.bitsPerPixel,
                                        group.planes, stored.andMask, stored.xorImage);
    if (!icon) icon = moduleIcon(window, record.iconApplication, record.iconIndex);
    return icon;
}

bool tagsApply() {
    return ORVAGETWINVERSION() >= kWindows31 && ORVAINIGETBOOL(kUseTagDataSetting);
}

}  // namespace

HORVABUFFERLIST readProgramManagerGroup(HWND window, LPCSTR groupFile, WORD groupFlags) {
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(groupFile);
    if (!bytes) return nullptr;
    const std::optional<formats::Group> group = decodeGroup(*bytes, false);
    if (!group) return nullptr;
    // Tags that cannot be walked to their end are left out as a whole; the items stand without them.
    const std::optional<formats::Group> tagged = tagsApply() ? decodeGroup(*bytes, true) : std::nullopt;
    HORVABUFFERLIST items = createItemList();
    if (!items) return nullptr;
    const bool fixBackslash = ORVAINIGETBOOL(kFixBackslashSetting);
    for (size_t slot = 0; slot < group->slots.size(); ++slot) {
        if (!group->slots[slot]) continue;
        const formats::GroupItem& stored = *group->slots[slot];
        TAGORVAGROUPITEM item = itemFromCommand(stored, fixBackslash);
        if (tagged && tagged->slots[slot]) applyTags(*tagged->slots[slot], item.record);
        if (!item.record.application[0]) continue;
        item.icon = itemIcon(window, *group, stored, item.record);
        if (!appendItem(items, item, {})) {
            if (item.icon) DestroyIcon(item.icon);
            return ORVAGROUPDESTROY(items);
        }
    }
    sortItems(items, groupFlags);
    return items;
}

std::optional<std::string> programManagerGroupName(LPCSTR groupFile) {
    const std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(groupFile);
    if (!bytes) return std::nullopt;
    const std::optional<formats::Group> group = decodeGroup(*bytes, false);
    return group ? group->name : std::string();
}

}  // namespace orva::utility
