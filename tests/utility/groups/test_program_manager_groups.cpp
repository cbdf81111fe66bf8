// Program Manager group files read as item lists: the command line becomes a launch record as either
// Program Manager version starts it, tags only under Windows 3.1 and with "UseTagData", the item orders,
// stored icons only when made for this display, and damaged files refused whole.
#include <orvaomem.h>

#include <cstring>

#include "../../../utility/groups/groups_internal.h"
#include "groups_test.h"

namespace orva::test {

namespace {

using formats::Group;
using formats::GroupItem;

std::string text(const char (&field)[ORVALAUNCH_TEXT]) {
    return std::string(field, strnlen(field, ORVALAUNCH_TEXT));
}

Group groupOf(std::vector<std::optional<GroupItem>> slots) {
    Group group;
    group.name = "Tools";
    group.slots = std::move(slots);
    return group;
}

class ProgramManagerGroups : public GroupsTest {
  protected:
    // Reads the group written to C:\WINDOWS\TEST.GRP.
    std::vector<TAGORVAGROUPITEM> read(const Group& group, DWORD flags = 0, HWND window = 0) {
        writeGroupFile("WINDOWS\\TEST.GRP", group);
        HORVABUFFERLIST items = ORVAGROUPGETLIST(window, "C:\\WINDOWS\\TEST.GRP", flags);
        EXPECT_TRUE(items);
        std::vector<TAGORVAGROUPITEM> list = itemsOf(items);
        ORVAGROUPDESTROY(items);
        return list;
    }
};

struct CommandCase {
    const char* command;
    const char* directory;  // the item's working directory as Program Manager 3.1 keeps it
    BOOL useTagData;
    BOOL fixBackslash;
    const char* application;
    const char* parameters;
    const char* workingDirectory;
};

TEST_F(ProgramManagerGroups, CommandLinesBecomeProgramParametersAndWorkingDirectory) {
    const CommandCase cases[] = {
        // A 3.0 item: the program starts in the command's directory.
        {"C:\\WINDOWS\\WRITE.EXE readme.wri", "", TRUE, TRUE, "WRITE.EXE", "readme.wri", "C:\\WINDOWS"},
        // A 3.1 item: the tag holds where the program lives, the command where it starts.
        {"C:\\APPS\\WRITE.EXE", "C:\\DOCS", TRUE, TRUE, "C:\\APPS\\WRITE.EXE", "", "C:\\DOCS"},
        // Without tag data the same file reads as 3.0 does.
        {"C:\\APPS\\WRITE.EXE", "C:\\DOCS", FALSE, TRUE, "WRITE.EXE", "", "C:\\DOCS"},
        // A lone leading backslash is dropped; kept, it names the root.
        {"\\NOTEPAD.EXE a.txt", "", TRUE, TRUE, "NOTEPAD.EXE", "a.txt", ""},
        {"\\NOTEPAD.EXE a.txt", "", TRUE, FALSE, "NOTEPAD.EXE", "a.txt", "\\"},
        {"C:\\X.EXE", "", TRUE, TRUE, "X.EXE", "", "C:\\"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " in " + c.directory);
        ORVAINIWRITEBOOL(utility::kUseTagDataSetting, c.useTagData);
        ORVAINIWRITEBOOL(utility::kFixBackslashSetting, c.fixBackslash);
        const std::vector<TAGORVAGROUPITEM> items =
            read(groupOf({makeGroupItem("Write", c.command, c.directory)}));
        ASSERT_EQ(items.size(), 1u);
        const TAGORVALAUNCH& record = items[0].record;
        EXPECT_EQ(text(record.description), "Write");
        EXPECT_EQ(text(record.application), c.application);
        EXPECT_EQ(text(record.parameters), c.parameters);
        EXPECT_EQ(text(record.workingDirectory), c.workingDirectory);
        EXPECT_EQ(record.showCommand, -1);
        EXPECT_EQ(record.hotKey, 0u);
    }
}

TEST_F(ProgramManagerGroups, TagsUnderWindows30AreIgnored) {
    restartWithMachineValue("system", "Windows", "3.00");
    GroupItem item = makeGroupItem("Write", "C:\\APPS\\WRITE.EXE", "C:\\DOCS");
    item.minimized = true;
    const std::vector<TAGORVAGROUPITEM> items = read(groupOf({item}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(text(items[0].record.application), "WRITE.EXE");
    EXPECT_EQ(items[0].record.showCommand, -1);
}

TEST_F(ProgramManagerGroups, HotKeysAndRunMinimizedComeFromTags) {
    struct {
        BYTE progmanModifiers;
        WORD launchModifiers;
    } const cases[] = {{3, ORVAHK_CONTROL | ORVAHK_ALT},
                       {6, ORVAHK_CONTROL | ORVAHK_ALT},
                       {7, ORVAHK_CONTROL | ORVAHK_ALT | ORVAHK_SHIFT},
                       {15, ORVAHK_CONTROL | ORVAHK_ALT | ORVAHK_SHIFT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.progmanModifiers));
        GroupItem item = makeGroupItem("Pad", "NOTEPAD.EXE");
        item.hotKey = WORD('N' | c.progmanModifiers << 8);
        item.minimized = true;
        const std::vector<TAGORVAGROUPITEM> items = read(groupOf({item}));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].record.hotKey, DWORD(MAKELONG('N', c.launchModifiers)));
        EXPECT_EQ(items[0].record.showCommand, SW_SHOWMINNOACTIVE);
    }
}

TEST_F(ProgramManagerGroups, EmptySlotsAndItemsWithoutProgramAreLeftOut) {
    std::vector<std::optional<GroupItem>> slots;
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 1)
            slots.push_back(std::nullopt);
        else
            slots.push_back(makeGroupItem("Item " + std::to_string(i), "PROG" + std::to_string(i) + ".EXE"));
    }
    EXPECT_EQ(read(groupOf(slots)).size(), 15u);
    slots[0] = makeGroupItem("Nothing", "");
    slots[2] = makeGroupItem("Blank", " x");
    EXPECT_EQ(read(groupOf(slots)).size(), 13u);
}

TEST_F(ProgramManagerGroups, ItemOrders) {
    const Group group = groupOf({makeGroupItem("Beta", "C:\\B\\ZED.EXE", "", 80, 10),
                                 makeGroupItem("Alpha", "C:\\A\\MID.EXE", "", 10, 70),
                                 makeGroupItem("Gamma", "C:\\C\\ABC.EXE", "", 10, 10),
                                 makeGroupItem("Alpha", "C:\\D\\ABC.EXE", "", 10, 10)});
    auto descriptions = [](const std::vector<TAGORVAGROUPITEM>& items) {
        std::vector<std::string> names;
        for (const TAGORVAGROUPITEM& item : items)
            names.push_back(text(item.record.description) + "@" + text(item.record.workingDirectory));
        return names;
    };
    using Names = std::vector<std::string>;
    // By position: row, then column; equal positions keep the file's order.
    EXPECT_EQ(descriptions(read(group)), (Names{"Gamma@C:\\C", "Alpha@C:\\D", "Beta@C:\\B", "Alpha@C:\\A"}));
    EXPECT_EQ(descriptions(read(group, MAKELONG(0, ORVAGF_BYORDER))),
              (Names{"Alpha@C:\\A", "Alpha@C:\\D", "Beta@C:\\B", "Gamma@C:\\C"}));
    for (WORD byFile : {WORD(0x0004), WORD(0x0008)}) {
        EXPECT_EQ(descriptions(read(group, MAKELONG(0, byFile))),
                  (Names{"Gamma@C:\\C", "Alpha@C:\\D", "Alpha@C:\\A", "Beta@C:\\B"}));
    }
    const std::vector<TAGORVAGROUPITEM> items = read(group);
    EXPECT_EQ(items[2].x, 80);
    EXPECT_EQ(items[2].y, 10);
}

TEST_F(ProgramManagerGroups, StoredIconsAreUsedOnlyWhenMadeForThisDisplay) {
    GroupItem item = makeGroupItem("Pad", "NOTEPAD.EXE");
    item.iconPath = "C:\\NOWHERE\\NONE.ICO";  // no icon to fall back on
    fillIconBits(item, 0x00, 0xFF);
    Group group = groupOf({item});
    EXPECT_EQ(read(group)[0].icon, HICON()) << "no window, no icons";

    writeGroupFile("WINDOWS\\TEST.GRP", group);
    HORVABUFFERLIST items = ORVAGROUPGETLIST(callerWindow(), "C:\\WINDOWS\\TEST.GRP", 0);
    const HICON icon = itemsOf(items).at(0).icon;
    EXPECT_NE(icon, HICON());
    ORVAGROUPDESTROY(items);
    EXPECT_FALSE(DestroyIcon(icon)) << "the list owns and destroys its icons";

    Group wrongSize = group;
    wrongSize.iconWidth = 16;
    Group wrongColours = group;
    wrongColours.bitsPerPixel = 8;
    Group shortImage = group;
    shortImage.slots[0]->xorImage.resize(100);
    for (const Group* bad : {&wrongSize, &wrongColours, &shortImage})
        EXPECT_EQ(read(*bad, 0, callerWindow())[0].icon, HICON());
}

TEST_F(ProgramManagerGroups, ExtractIconsTakesTheIconFromTheIconFile) {
    ORVAINIWRITEBOOL(utility::kExtractIconsSetting, TRUE);
    GroupItem item = makeGroupItem("Pad", "NOTEPAD.EXE");
    item.iconPath = "C:\\NOWHERE\\NONE.ICO";
    fillIconBits(item, 0x00, 0xFF);
    EXPECT_EQ(read(groupOf({item}), 0, callerWindow())[0].icon, HICON());
}

TEST_F(ProgramManagerGroups, HostileFilesAreRefusedWhole) {
    const std::vector<uint8_t> good = formats::buildGroupFile(
        groupOf({makeGroupItem("Pad", "NOTEPAD.EXE"), makeGroupItem("Clock", "CLOCK.EXE")}));
    const DWORD blocksBefore = OmemTestLiveBlocks();
    auto readBytes = [&](const std::vector<uint8_t>& bytes) {
        writeDriveFile("WINDOWS\\BAD.GRP", std::string(bytes.begin(), bytes.end()));
        return ORVAGROUPGETLIST(0, "C:\\WINDOWS\\BAD.GRP", 0);
    };
    // Every cut through the group data, and offsets pointing past the end.
    const size_t groupSize = size_t(good[6] | good[7] << 8);
    for (size_t length = 0; length < groupSize; ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(readBytes(std::vector<uint8_t>(good.begin(), good.begin() + long(length))), nullptr);
    }
    std::vector<uint8_t> pastEnd = good;
    pastEnd[34] = 0xF0;
    pastEnd[35] = 0xFF;
    EXPECT_EQ(readBytes(pastEnd), nullptr);
    std::vector<uint8_t> notAGroup = good;
    notAGroup[0] = 'X';
    EXPECT_EQ(readBytes(notAGroup), nullptr);
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);

    // The checksum is not tested, and tags cut short leave the items without them.
    std::vector<uint8_t> staleChecksum = good;
    staleChecksum[4] ^= 0x55;
    HORVABUFFERLIST items = readBytes(staleChecksum);
    EXPECT_EQ(itemsOf(items).size(), 2u);
    ORVAGROUPDESTROY(items);
    std::vector<uint8_t> cutTags(good.begin(), good.end() - 3);
    items = readBytes(cutTags);
    EXPECT_EQ(itemsOf(items).size(), 2u);
    ORVAGROUPDESTROY(items);

    EXPECT_EQ(ORVAGROUPGETLIST(0, "C:\\WINDOWS\\MISSING.GRP", 0), nullptr);
    EXPECT_EQ(ORVAGROUPGETLIST(0, nullptr, 0), nullptr);
    EXPECT_EQ(ORVAGROUPDESTROY(nullptr), nullptr);
}

TEST_F(ProgramManagerGroups, GroupFilesAreFoundAlongTheSearchPath) {
    writeGroupFile("WINDOWS\\FOUND.GRP", groupOf({makeGroupItem("Pad", "NOTEPAD.EXE")}));
    HORVABUFFERLIST items = ORVAGROUPGETLIST(0, "FOUND.GRP", 0);
    EXPECT_EQ(itemsOf(items).size(), 1u);
    ORVAGROUPDESTROY(items);
}

}  // namespace

}  // namespace orva::test
