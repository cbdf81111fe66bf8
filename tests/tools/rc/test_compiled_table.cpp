// The resource table that the build compiled from data/test.rc loads back exactly, through the lookup
// functions the platform builds on.
#include <gtest/gtest.h>

#include "data/test_ids.h"
#include "rc_test_util.h"
#include "resources_internal.h"

// Compares resources fetched from the linked-in table with bytes spelled out by hand or cut from
// the data files they came from. Each CompiledTable test passes table() to a lookup function, and
// the returned bytes are copied with bytesOf, decoded, or read field by field. The later tests
// leave that table alone: they check key matching, the choice of an image from a group and the
// walk through a string block on small inputs built in place. Shared data is only read, so the
// order of the tests does not matter.
extern const orva::kernel::ResourceTable orva_resources_rctest;

namespace {

using namespace orva::kernel;
using orva::rc::test::ByteBuilder;
using orva::rc::test::dword;
using orva::rc::test::readFile;
using orva::rc::test::word;

const ResourceTable& table() {
    return orva_resources_rctest;
}

std::vector<uint8_t> bytesOf(ResourceBytes span) {
    return std::vector<uint8_t>(span.begin(), span.end());
}

std::vector<uint8_t> dataFile(const char* name) {
    return readFile(std::filesystem::path(ORVA_RC_TEST_DATA) / name);
}

// The bytes of image `index` of an .ico or .cur file, from its directory.
std::vector<uint8_t> iconFileImage(const std::vector<uint8_t>& file, size_t index) {
    // A 6-byte header is followed by 16-byte entries, so index 2 starts at 38. The image's size
    // stands at +8 and its offset from the start of the file at +12; index must be below the count
    // in the header.
    const size_t entry = 6 + index * 16;
    const uint32_t size = dword(file, entry + 8), offset = dword(file, entry + 12);
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + size);
}

TEST(CompiledTable, StringsLoadBackExactly) {
    const struct {
        UINT id;
        const char* text;
    } present[] = {
        {IDS_FIRST, "First"},
        {IDS_CLASS, "ORVA2DIALOG"},
        {IDS_LONGEST, "Tab\tand \"quotes\" and \"doubled\" and AA"},
        {IDS_BLOCK_END, "end of block"},
        {IDS_FAR, "far away"},
    };
    for (const auto& s : present) {
        const auto text = stringResource(table(), s.id);
        ASSERT_TRUE(text) << s.id;
        EXPECT_EQ(*text, s.text) << s.id;
    }
    // Holes in a block, an empty string, ids in blocks that do not exist.
    for (UINT id : {0u, 2u, 15u, 255u, 258u, 270u, unsigned{IDS_EMPTY}, 4001u, 65535u}) {
        // An empty string reads back like a missing one; 272 is the first slot of block 18. 4001
        // falls into block 251 beside IDS_FAR (4000 / 16 + 1), so it tests a hole in a block that
        // exists.
        EXPECT_FALSE(stringResource(table(), static_cast<UINT>(id))) << id;
    }
}

TEST(CompiledTable, StringBlocksHoldSixteenCountedStrings) {
    // Ids 256..271 make block 17; only 256, 257 and 271 are set.
    const ResourceBytes block = resourceBytes(table(), RT_STRING, MAKEINTRESOURCE(17));
    ASSERT_FALSE(block.empty());
    size_t at = 0;
    std::vector<size_t> lengths;
    // Each string is a length byte and that many characters with no NUL, so a step is 1 plus the
    // length. The last step has to land exactly on the block's end.
    while (at < block.size()) {
        lengths.push_back(block[at]);
        at += 1 + block[at];
    }
    EXPECT_EQ(at, block.size());
    // Slot n holds id 256 + n: 11 for "ORVA2DIALOG", 37 for the string with the tab and quotes, 13
    // zeros for ids 258 to 270, then 12 for "end of block" at 271.
    const std::vector<size_t> expected{11, 37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12};
    EXPECT_EQ(lengths, expected);
}

TEST(CompiledTable, DialogWithPrivateClassDecodesFieldByField) {
    const auto d = orva::rc::test::decodeDialog(dialogTemplate(table(), "TestDialog"));
    ASSERT_TRUE(d);
    // DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_SYSMENU, plus WS_CAPTION for CAPTION and DS_SETFONT for
    // FONT.
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->cy, 120);
    EXPECT_EQ(d->menu, "TESTMENU");
    EXPECT_EQ(d->className, "OrvaTestClass");
    EXPECT_EQ(d->caption, "Test Dialog");
    EXPECT_EQ(d->pointSize, 8);
    EXPECT_EQ(d->face, "MS Sans Serif");

    // In template order. Each style includes 0x50000000, WS_CHILD | WS_VISIBLE, and 0xFFFF is an
    // id of -1 in 16 bits. "#99" is a text stored as a number, where "DRAG" is stored as a name.
    const orva::rc::test::DecodedItem expected[] = {
        {5, 5, 40, 8, 0xFFFF, 0x50020000, "#130", "&Name:"},
        {50, 5, 100, 12, IDC_NAME, 0x50810080, "#129", ""},
        {5, 20, 60, 40, IDC_LIST, 0x50200003, "#131", ""},  // NOT WS_BORDER takes the default border away
        {70, 20, 60, 12, IDC_CUSTOM, 0x50800005, "OrvaGauge", "Custom"},
        {70, 40, 60, 12, IDC_FLAGS, 0x50010003, "#128", ""},
        {150, 20, 0, 0, 0xFFFF, 0x50000003, "#130", "DRAG"},
        {150, 50, 0, 0, 0xFFFF, 0x50000003, "#130", "#99"},
        {5, 70, 40, 8, 0xFFFF, 0x50020002, "#130", "Right"},
        {50, 70, 40, 8, 0xFFFF, 0x50020001, "#130", "Centre"},
        {5, 80, 190, 20, 0xFFFF, 0x50000007, "#128", "Group"},
        {10, 88, 40, 10, 301, 0x50010002, "#128", "Check"},
        {50, 88, 40, 10, 302, 0x50010003, "#128", "Auto"},
        {90, 88, 40, 10, 303, 0x50010004, "#128", "Radio"},
        {130, 88, 40, 10, 304, 0x50010009, "#128", "AutoRadio"},
        {5, 100, 60, 50, 305, 0x50210003, "#133", ""},
        {70, 100, 60, 8, 306, 0x50000000, "#132", ""},
        {140, 102, 25, 14, 1, 0x50010001, "#128", "OK"},
        {170, 102, 25, 14, 2, 0x50010000, "#128", "Cancel"},
    };
    ASSERT_EQ(d->items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& got = d->items[i];
        const auto& want = expected[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.style, want.style) << std::hex << got.style;
        EXPECT_EQ(got.className, want.className);
        EXPECT_EQ(got.text, want.text);
    }
}

TEST(CompiledTable, DialogWithoutOptionsHasTheDefaultStyleAndEmptyNames) {
    // Style, control count, x, y, width and height come first. The three empty names take one zero
    // byte each, and since the style lacks DS_SETFONT (0x40) no font follows: the single control
    // starts right after the caption.
    const auto expected = ByteBuilder()
                              .d(0x80880000)  // WS_POPUP | WS_BORDER | WS_SYSMENU
                              .b(1)
                              .w(0)
                              .w(0)
                              .w(50)
                              .w(20)
                              .s("")  // menu
                              .s("")  // class
                              .s("")  // caption
                              .w(5)
                              .w(5)
                              .w(40)
                              .w(10)
                              .w(2)  // IDCANCEL
                              .d(0x50010000)
                              .b(0x80)
                              .s("Close")
                              .b(0)
                              .bytes;
    EXPECT_EQ(bytesOf(dialogTemplate(table(), MAKEINTRESOURCE(7))), expected);
    EXPECT_EQ(bytesOf(dialogTemplate(table(), "#7")), expected);
}

TEST(CompiledTable, MenuTemplateMarksPopupsBreaksAndEnds) {
    // Two zero words of header, then the items. A plain item is flags, id and text; a popup
    // (0x0010) has no id, and its own items follow it directly. 0x0080 marks the last item of a
    // level: E&xit closes &File, &Help is last on the bar and &About... closes &Help. Without it a
    // reader could not tell where a popup ends.
    const auto expected = ByteBuilder()
                              .w(0)
                              .w(0)
                              .w(0x0010)
                              .s("&File")
                              .w(0)
                              .w(IDM_OPEN)
                              .s("&Open...")
                              .w(0x0001)
                              .w(IDM_SAVE)
                              .s("&Save\tCtrl+S")
                              .w(0)
                              .w(0)
                              .s("")  // separator
                              .w(0x0040)
                              .w(IDM_NEXTCOLUMN)
                              .s("Next &column")
                              .w(0x0080 | 0x0008 | 0x0002)
                              .w(IDM_EXIT)
                              .s("E&xit")
                              .w(0x0020)
                              .w(IDM_BAR)
                              .s("&Bar")
                              .w(0x4000 | 0x0010 | 0x0080)
                              .s("&Help")
                              .w(0x0080)
                              .w(IDM_ABOUT)
                              .s("&About...")
                              .bytes;
    EXPECT_EQ(bytesOf(menuTemplate(table(), "testmenu")), expected);
}

TEST(CompiledTable, IconGroupsListEveryImageOfTheFile) {
    const auto ico = dataFile("test.ico");
    const ResourceBytes group = resourceBytes(table(), RT_GROUP_ICON, "DRAG");
    // A 6-byte header and 14 bytes for each image, 48 in all. The entries are two bytes shorter
    // than those in the file because a 16-bit resource id replaces the 32-bit file offset.
    ASSERT_EQ(group.size(), 6u + 3 * 14);
    EXPECT_EQ(word(group, 0), 0);
    EXPECT_EQ(word(group, 2), 1);
    EXPECT_EQ(word(group, 4), 3);
    const struct {
        uint8_t width, height, colours;
        uint16_t planes, bits;
    } entries[] = {{16, 16, 16, 1, 4}, {32, 32, 2, 1, 1}, {32, 32, 16, 1, 4}};
    for (size_t i = 0; i < 3; ++i) {
        const ResourceBytes e = group.subspan(6 + 14 * i, 14);
        SCOPED_TRACE(i);
        EXPECT_EQ(e[0], entries[i].width);
        EXPECT_EQ(e[1], entries[i].height);
        EXPECT_EQ(e[2], entries[i].colours);
        EXPECT_EQ(word(e, 4), entries[i].planes);  // the monochrome image's come from its DIB header
        EXPECT_EQ(word(e, 6), entries[i].bits);
        const auto image = iconFileImage(ico, i);
        EXPECT_EQ(dword(e, 8), image.size());
        EXPECT_EQ(bytesOf(resourceBytes(table(), RT_ICON, MAKEINTRESOURCE(word(e, 12)))), image);
    }
}

TEST(CompiledTable, IconLookupPicksThe32By32SixteenColourImage) {
    // Index 2 has 16 colours; index 1 is also 32 by 32 but monochrome, so size alone does not
    // decide.
    const auto large = iconFileImage(dataFile("test.ico"), 2);
    EXPECT_EQ(bytesOf(iconImage(table(), "drag")), large);
    EXPECT_EQ(bytesOf(iconImage(table(), MAKEINTRESOURCE(IDI_NUMBERED))), large);
    EXPECT_TRUE(iconImage(table(), "NOSUCHICON").empty());
    EXPECT_TRUE(iconImage(table(), "WAITCUR").empty());  // a cursor is not an icon
}

TEST(CompiledTable, CursorsCarryTheirHotSpot) {
    const auto cur = dataFile("test.cur");
    const auto image = iconFileImage(cur, 0);
    const ResourceBytes bits = cursorImage(table(), "WaitCur");
    // The hot spot, x then y as two words, stands before the image, hence 4 more bytes than in the
    // file.
    ASSERT_EQ(bits.size(), image.size() + 4);
    EXPECT_EQ(word(bits, 0), 5);
    EXPECT_EQ(word(bits, 2), 7);
    EXPECT_EQ(std::vector<uint8_t>(bits.begin() + 4, bits.end()), image);

    const ResourceBytes group = resourceBytes(table(), RT_GROUP_CURSOR, "WAITCUR");
    ASSERT_EQ(group.size(), 6u + 14);
    EXPECT_EQ(word(group, 2), 2);
    // Cursor entries keep width and height as words, where icon entries use four single bytes, so
    // planes and bits still stand at +4 and +6 of the entry.
    EXPECT_EQ(word(group, 6), 32);  // width
    EXPECT_EQ(word(group, 8), 64);  // height of both masks
    EXPECT_EQ(word(group, 10), 1);  // planes
    EXPECT_EQ(word(group, 12), 1);  // bits
    EXPECT_EQ(dword(group, 14), bits.size());
}

TEST(CompiledTable, BitmapIsTheFileWithoutItsHeader) {
    const auto bmp = dataFile("test.bmp");
    // The 14 bytes dropped are the BITMAPFILEHEADER; the resource starts at the DIB header.
    EXPECT_EQ(bytesOf(bitmapResource(table(), "LOGOBMP")), std::vector<uint8_t>(bmp.begin() + 14, bmp.end()));
}

TEST(CompiledTable, CustomTypesKeepTheirExactBytes) {
    // A word 2, a word -3 (FD FF), a long 0x1234 in four bytes, then "ab" without a NUL: 10 bytes,
    // the size checked again below through "#1001" and "#1".
    EXPECT_EQ(bytesOf(resourceBytes(table(), MAKEINTRESOURCE(TYPE_SETTINGS), MAKEINTRESOURCE(1))),
              (std::vector<uint8_t>{2, 0, 0xFD, 0xFF, 0x34, 0x12, 0, 0, 'a', 'b'}));
    const auto timeStrings = dataFile("timestrings.bin");
    EXPECT_EQ(bytesOf(resourceBytes(table(), "TimeStrings", MAKEINTRESOURCE(1))), timeStrings);
    EXPECT_EQ(bytesOf(resourceBytes(table(), "#1001", "#1")).size(), 10u);

    const ResourceEntry* data = findResourceEntry(table(), RT_RCDATA, MAKEINTRESOURCE(5));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(data->data, data->data + data->size),
              (std::vector<uint8_t>{3, 0, 0xFF, 0xFF, 'x', 0}));
    EXPECT_EQ(data->flags, 0x0070);  // moveable, pure, preload
}

TEST(CompiledTable, AcceleratorsEndWithTheLastEntryFlag) {
    // Five bytes for each key: flags, key, command. ^S is stored as its control code, 'S' - 0x40 =
    // 0x13. The 0x80 on the third entry is the end mark; the table carries no count.
    const auto expected = ByteBuilder()
                              .b(0x00)
                              .w(0x13)  // ^S
                              .w(IDM_SAVE)
                              .b(0x02)
                              .w('a')
                              .w(IDM_OPEN)
                              .b(0x80 | 0x10 | 0x08 | 0x04 | 0x01)
                              .w(0x70)  // VK_F1
                              .w(IDM_ABOUT)
                              .bytes;
    EXPECT_EQ(bytesOf(resourceBytes(table(), MAKEINTRESOURCE(9), "TESTKEYS")), expected);
}

TEST(ResourceKeys, MatchNumbersNamesAndNumberStrings) {
    // With a null name the key is a number, otherwise the name counts. The cases hold references
    // to these two, so they must live as long as the array.
    const ResourceKey number{5, nullptr}, name{0, "DRAG"};
    const struct {
        const ResourceKey& key;
        LPCSTR arg;
        // After "#" come decimal digits to the end: "#005" is 5, while "#5x", a bare "#" and
        // "#70000", which does not fit in 16 bits, do not match. "5" without the sign is a name.
        bool matches;
    } cases[] = {
        {number, MAKEINTRESOURCE(5), true},
        {number, "#5", true},
        {number, "#005", true},
        {number, MAKEINTRESOURCE(6), false},
        {number, "#5x", false},
        {number, "#", false},
        {number, "#70000", false},
        {number, "5", false},
        {number, nullptr, false},
        {name, "DRAG", true},
        {name, "drag", true},
        {name, "DRAGX", false},
        {name, "DRA", false},
        {name, MAKEINTRESOURCE(5), false},
        {name, MakeSpecialTextOrId(5), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resourceKeyMatches(c.key, c.arg), c.matches)
            << (TextOrIdIsText(c.arg) ? c.arg : std::to_string(TextOrIdId(c.arg)));
    }
}

// A group built by hand: entries of (width, height, bits, id).
std::vector<uint8_t> group(bool cursor, std::initializer_list<std::array<int, 4>> entries,
                           int countOverride = -1) {
    ByteBuilder b;
    b.w(0)
        .w(cursor ? 2 : 1)
        .w(static_cast<uint16_t>(countOverride >= 0 ? countOverride : int(entries.size())));
    for (const auto& [width, height, bits, id] : entries) {
        // Both branches write 8 bytes; with the size and id after them an entry comes to 14.
        // Cursor heights are doubled because the stored height covers both masks.
        if (cursor) {
            b.w(static_cast<uint16_t>(width))
                .w(static_cast<uint16_t>(height * 2))
                .w(1)
                .w(static_cast<uint16_t>(bits));
        } else {
            b.b(static_cast<uint8_t>(width))
                .b(static_cast<uint8_t>(height))
                .b(0)
                .b(0)
                .w(1)
                .w(static_cast<uint16_t>(bits));
        }
        b.d(100).w(static_cast<uint16_t>(id));
    }
    return b.bytes;
}

TEST(GroupImages, BestFitPrefersSizeThenEqualThenFewerColours) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool cursor;
        // 0 stands for no image, which fits the rule that entries with id 0 are passed over.
        WORD expected;
    } cases[] = {
        {"exact match among others", group(false, {{16, 16, 4, 1}, {32, 32, 4, 2}, {32, 32, 8, 3}}), false,
         2},
        {"fewer colours before more", group(false, {{32, 32, 8, 1}, {32, 32, 1, 2}}), false, 2},
        {"nearest lower depth", group(false, {{32, 32, 1, 1}, {32, 32, 3, 2}}), false, 2},
        {"size before colours", group(false, {{16, 16, 4, 1}, {32, 32, 8, 2}}), false, 2},
        {"the only image", group(false, {{48, 48, 8, 7}}), false, 7},
        {"first of equals", group(false, {{32, 32, 4, 4}, {32, 32, 4, 5}}), false, 4},
        {"id 0 is skipped", group(false, {{32, 32, 4, 0}, {16, 16, 4, 9}}), false, 9},
        {"cursor heights are halved", group(true, {{32, 16, 1, 1}, {32, 32, 1, 2}}), true, 2},
        {"count beyond the bytes", group(false, {{32, 32, 4, 1}}, 2), false, 0},
        {"empty group", group(false, {}), false, 0},
        {"icon group asked as cursor", group(false, {{32, 32, 1, 1}}), true, 0},
        {"truncated header", {0, 0, 1}, false, 0},
    };
    for (const auto& c : cases) {
        // Asks for 32 by 32 with 4 bits for icons and 1 for cursors, so in "nearest lower depth" 3
        // bits beat 1. In "cursor heights are halved" the first entry stores 32 for a height of
        // 16; taken as it stands it would win with id 1.
        EXPECT_EQ(bestGroupImage(c.bytes, c.cursor, 32, 32, c.cursor ? 1 : 4), c.expected) << c.what;
    }
}

TEST(StringBlocks, DamagedBlocksGiveNothingAndReadNoFurther) {
    // A block whose second string claims more bytes than the block has.
    static const BYTE kDamaged[] = {2, 'h', 'i', 200, 'x'};
    // Type 6 and name 1 make this the string block for ids 0 to 15. Of its 5 bytes, id 0 takes the
    // first three, and id 1 claims 200 characters with one left.
    static const ResourceEntry kEntries[] = {{{6, nullptr}, {1, nullptr}, kDamaged, sizeof kDamaged, 0}};
    const ResourceTable damaged{kEntries, 1};
    ASSERT_TRUE(stringResource(damaged, 0));
    EXPECT_EQ(*stringResource(damaged, 0), "hi");
    EXPECT_FALSE(stringResource(damaged, 1));
    // Reaching id 2 means stepping over id 1, to 3 + 1 + 200 = 204 in a block of 5 bytes.
    EXPECT_FALSE(stringResource(damaged, 2));  // past the block's end
}

}  // namespace
