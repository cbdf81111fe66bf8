// The product's group files: written and read back with the same items and icon bits in the same order
// (positions lost), all or nothing on every damaged file, group names of both kinds of file.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "groups_test.h"

namespace orva::test {

namespace {

std::string text(const char (&field)[ORVALAUNCH_TEXT]) {
    return std::string(field, strnlen(field, ORVALAUNCH_TEXT));
}

// A VGA icon bits record: 32 x 32, 4 planes of 1 bit, 128 bytes of mask and 512 of image.
std::vector<uint8_t> iconBitsRecord(uint8_t fill) {
    std::vector<uint8_t> bytes(670, fill);
    std::memset(bytes.data(), 0, 16);
    std::memcpy(bytes.data(), "ORVAICONBITS", 12);
    const uint16_t words[] = {670, 32, 32, 4, 1, 128, 512};
    for (size_t i = 0; i < std::size(words); ++i) {
        bytes[16 + 2 * i] = uint8_t(words[i]);
        bytes[17 + 2 * i] = uint8_t(words[i] >> 8);
    }
    return bytes;
}

// The file without the two addresses each stream header records at the time of writing.
std::string withoutAddresses(std::string bytes) {
    for (size_t header : {22u, 66u})
        if (bytes.size() >= header + 22) std::fill_n(bytes.begin() + long(header + 14), 8, '\0');
    return bytes;
}

class ProductGroups : public GroupsTest {
  protected:
    std::string hostBytes(const std::string& dosPath) {
        std::string relative = dosPath.substr(3);
        for (char& c : relative)
            if (c == '\\') c = '/';
        std::ifstream in(driveC() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& dosPath) { return !hostBytes(dosPath).empty(); }

    // Items read from a Program Manager group, then one with icon bits appended.
    HORVABUFFERLIST sampleItems() {
        formats::Group group;
        group.name = "Tools";
        group.slots = {makeGroupItem("Write", "C:\\APPS\\WRITE.EXE readme.wri", "C:\\DOCS", 40, 10),
                       makeGroupItem("Notepad", "NOTEPAD.EXE", "", 10, 10)};
        group.slots[1]->hotKey = WORD('N' | 3 << 8);
        group.slots[1]->minimized = true;
        writeGroupFile("WINDOWS\\TOOLS.GRP", group);
        HORVABUFFERLIST items = ORVAGROUPGETLIST(0, "C:\\WINDOWS\\TOOLS.GRP", 0);
        EXPECT_EQ(itemsOf(items).size(), 2u);
        return items;
    }
};

TEST_F(ProductGroups, WrittenGroupReadsBackWithItsItemsAndIconsInOrder) {
    HORVABUFFERLIST items = sampleItems();
    ASSERT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\ONE.OVG", "One", items));
    ASSERT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\EMPTY.OVG", "Empty", nullptr));
    std::string withIcon = hostBytes("C:\\WINDOWS\\ONE.OVG");
    ASSERT_FALSE(withIcon.empty());
    // Turn the last item's icon flag on and append its record: a file as a writer with icons makes it.
    withIcon[withIcon.size() - 2] = 1;
    const std::vector<uint8_t> icon = iconBitsRecord(0x5A);
    withIcon.append(icon.begin(), icon.end());
    writeDriveFile("WINDOWS\\ICON.OVG", withIcon);

    HORVABUFFERLIST read = ORVAGROUPGETLIST(0, "C:\\WINDOWS\\ICON.OVG", 0);
    ASSERT_TRUE(read);
    ASSERT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\TWO.OVG", "One", read));
    EXPECT_EQ(withoutAddresses(hostBytes("C:\\WINDOWS\\TWO.OVG")), withoutAddresses(withIcon))
        << "the icon bits are written back as read";

    const std::vector<TAGORVAGROUPITEM> before = itemsOf(items), after = itemsOf(read);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&before[i].record, &after[i].record, sizeof(TAGORVALAUNCH)), 0);
        EXPECT_EQ(after[i].x, 0);
        EXPECT_EQ(after[i].y, 0);
    }
    EXPECT_EQ(text(after[1].record.application), "C:\\APPS\\WRITE.EXE");
    EXPECT_EQ(after[0].record.showCommand, SW_SHOWMINNOACTIVE);
    ORVAGROUPDESTROY(read);
    ORVAGROUPDESTROY(items);

    HORVABUFFERLIST empty = ORVAGROUPLOADFILE(0, "C:\\WINDOWS\\EMPTY.OVG", 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(ORVABUFFERLISTGETCOUNT(empty), 0);
    ORVAGROUPDESTROY(empty);
    // All bits set stands for no items, as 0 does.
    EXPECT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\ALL.OVG", "Empty",
                                    reinterpret_cast<HORVABUFFERLIST>(~uintptr_t{0})));
    EXPECT_EQ(withoutAddresses(hostBytes("C:\\WINDOWS\\ALL.OVG")),
              withoutAddresses(hostBytes("C:\\WINDOWS\\EMPTY.OVG")));
}

TEST_F(ProductGroups, EveryDamagedFileIsRefusedWholeAndLeavesNothingBehind) {
    HORVABUFFERLIST items = sampleItems();
    ASSERT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\GOOD.OVG", "Good", items));
    ORVAGROUPDESTROY(items);
    std::string good = hostBytes("C:\\WINDOWS\\GOOD.OVG");
    good[good.size() - 2] = 1;
    const std::vector<uint8_t> icon = iconBitsRecord(0x11);
    good.append(icon.begin(), icon.end());

    const DWORD blocksBefore = OmemTestLiveBlocks();
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        writeDriveFile("WINDOWS\\CUT.OVG", good.substr(0, length));
        EXPECT_EQ(ORVAGROUPLOADFILE(0, "C:\\WINDOWS\\CUT.OVG", 0), nullptr);
    }
    // An icon record whose total disagrees with its sizes, and a name stream with user data.
    std::string badIcon = good;
    badIcon[good.size() - icon.size() + 16] ^= 1;
    std::string userData = good;
    userData[22 + 10] = 1;
    for (const std::string* bad : {&badIcon, &userData}) {
        writeDriveFile("WINDOWS\\BAD.OVG", *bad);
        EXPECT_EQ(ORVAGROUPLOADFILE(0, "C:\\WINDOWS\\BAD.OVG", 0), nullptr);
    }
    EXPECT_EQ(OmemTestLiveBlocks(), blocksBefore);
    writeDriveFile("WINDOWS\\FULL.OVG", good);
    HORVABUFFERLIST whole = ORVAGROUPLOADFILE(0, "C:\\WINDOWS\\FULL.OVG", 0);
    EXPECT_EQ(itemsOf(whole).size(), 2u);
    ORVAGROUPDESTROY(whole);
}

TEST_F(ProductGroups, UnusableArgumentsAreRefused) {
    EXPECT_FALSE(ORVAGROUPCREATEFILE(nullptr, "Name", nullptr));
    EXPECT_FALSE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\X.OVG", nullptr, nullptr));
    EXPECT_FALSE(exists("C:\\WINDOWS\\X.OVG"));
    // A list whose buffers are not group items writes nothing.
    HORVABUFFERLIST notItems = ORVABUFFERLISTCREATE(FALSE);
    ORVABUFFERLISTADD(notItems, "tiny", 5);
    EXPECT_FALSE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\X.OVG", "Name", notItems));
    EXPECT_FALSE(exists("C:\\WINDOWS\\X.OVG")) << "a file not written whole is deleted";
    EXPECT_EQ(ORVAGROUPDESTROY(notItems), nullptr);
    EXPECT_EQ(ORVAGROUPLOADFILE(0, "C:\\WINDOWS\\MISSING.OVG", 0), nullptr);
}

TEST_F(ProductGroups, GroupNames) {
    ASSERT_TRUE(ORVAGROUPCREATEFILE("C:\\WINDOWS\\NAMED.OVG", "Office Tools", nullptr));
    formats::Group group;
    group.name = "Games";
    writeGroupFile("WINDOWS\\GAMES.GRP", group);
    group.name = "";
    writeGroupFile("WINDOWS\\NONAME.GRP", group);
    writeDriveFile("WINDOWS\\TEXT.GRP", "just some text");

    struct {
        const char* file;
        int size;
        int result;
        const char* name;
    } const cases[] = {
        {"C:\\WINDOWS\\NAMED.OVG", 260, 12, "Office Tools"},
        {"c:\\windows\\named.ovg", 7, 6, "Office"},
        {"C:\\WINDOWS\\GAMES.GRP", 260, 5, "Games"},
        {"C:\\WINDOWS\\NONAME.GRP", 260, 21, "C:\\WINDOWS\\NONAME.GRP"},
        {"C:\\WINDOWS\\TEXT.GRP", 260, 19, "C:\\WINDOWS\\TEXT.GRP"},
        {"C:\\WINDOWS\\MISSING.GRP", 260, -1, ""},
        {"C:\\WINDOWS\\GAMES.GRP", 0, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char name[260] = "";
        EXPECT_EQ(ORVAGROUPGETNAME(c.file, name, c.size), c.result);
        EXPECT_STREQ(name, c.name);
    }
    char name[16] = "";
    EXPECT_EQ(ORVAGROUPGETNAME(nullptr, name, sizeof(name)), -1);
    EXPECT_EQ(ORVAGROUPGETNAME("C:\\WINDOWS\\GAMES.GRP", nullptr, 16), -1);
}

}  // namespace

}  // namespace orva::test
