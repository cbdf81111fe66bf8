// Group files as bytes: what the writer makes reads back the same, files of either Windows version read as
// their readers expect, and damaged files are refused without a read outside them. The command strings of
// the "Progman" conversation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "progman/dde_commands.h"
#include "progman/grp_file.h"

namespace {

using namespace orva::progman;

// Group files store words with the low byte first, so the bytes 0x57 0x06 read as 0x0657. Nothing
// is checked here: `at + 1` must lie inside the vector.
uint16_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// The counterpart of word(). It overwrites two bytes that must already exist and never makes the
// vector longer.
void putWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// After a change to the group data, the checksum that makes it a valid file again.
void fixChecksum(std::vector<uint8_t>& bytes) {
    // The word at 6 is the size of the group data and the word at 4 its checksum. The size has to
    // be right before this is called, because it decides how many bytes are summed.
    putWord(bytes, 4, groupChecksum(bytes.data(), word(bytes, 6)));
}

// Sets the three texts and leaves the other fields at their defaults, so a test adds only what it
// is about.
GroupItem makeItem(const std::string& name, const std::string& command, const std::string& directory) {
    GroupItem item;
    item.name = name;
    item.command = command;
    item.directory = directory;
    return item;
}

// One item with nearly everything set, an empty slot, and one item with almost nothing. Several
// tests below depend on these exact values, down to the text lines at the end.
Group sampleGroup() {
    Group g;
    g.name = "Tools";
    g.showCommand = 2;
    g.normal = {10, 20, 330, 160};
    g.minimizedX = 5;
    g.minimizedY = 300;
    // The program lies in C:\APPS but works in C:\DOCS. The two differ on purpose, as the file has
    // to keep both.
    GroupItem write = makeItem("Write", "C:\\APPS\\WRITE.EXE readme.wri", "C:\\DOCS");
    write.iconPath = "C:\\APPS\\WRITE.EXE";
    write.iconIndex = 2;
    write.x = 21;
    write.y = 6;
    // The key is in the low byte and its modifiers in the high one: 'W' is 0x57, and with Control
    // and Alt the word is 0x0657, or 1623.
    write.hotKey = uint16_t('W' | ((kHotKeyControl | kHotKeyAlt) << 8));
    // Mask and image get different fill bytes, so an exchange of the two would be noticed.
    write.andMask.assign(128, 0x0F);
    write.xorImage.assign(512, 0xA5);
    GroupItem pad = makeItem("Notepad", "NOTEPAD.EXE", "");
    pad.x = 96;
    pad.y = 6;
    pad.minimized = true;
    g.slots = {write, std::nullopt, pad};
    return g;
}

// Compares field by field, so a failure names the field, and goes on after a difference to report
// the others too.
void expectSameItem(const GroupItem& a, const GroupItem& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.directory, b.directory);
    EXPECT_EQ(a.iconPath, b.iconPath);
    EXPECT_EQ(a.iconIndex, b.iconIndex);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.hotKey, b.hotKey);
    EXPECT_EQ(a.minimized, b.minimized);
    EXPECT_EQ(a.andMask, b.andMask);
    EXPECT_EQ(a.xorImage, b.xorImage);
}

TEST(GroupFile, WrittenGroupReadsBackTheSame) {
    const Group g = sampleGroup();
    const std::vector<uint8_t> bytes = buildGroupFile(g);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PMCC");

    Group back;
    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), back), GroupFileError::None);
    EXPECT_EQ(back.name, "Tools");
    EXPECT_EQ(back.showCommand, 2);
    EXPECT_EQ(back.normal.left, 10);
    EXPECT_EQ(back.normal.bottom, 160);
    EXPECT_EQ(back.minimizedY, 300);
    // The slots are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(back.slots.size(), 3u);
    EXPECT_FALSE(back.slots[1].has_value()) << "an empty slot keeps its place";
    ASSERT_TRUE(back.slots[0] && back.slots[2]);
    expectSameItem(*back.slots[0], *g.slots[0]);
    // An item without a directory of its own starts in its program's, which it has none of.
    expectSameItem(*back.slots[2], *g.slots[2]);
    // Only filled slots count: two of the three.
    EXPECT_EQ(back.itemCount(), 2u);
}

TEST(GroupFile, TheWorkingDirectoryIsInTheCommandAndTheProgramsDirectoryInATag) {
    const std::vector<uint8_t> bytes = buildGroupFile(sampleGroup());
    // The first item's command as stored: the program under its working directory.
    const size_t item = word(bytes, 34);
    // The word at offset 20 of an item leads to its command. Offsets of this kind count from the
    // start of the file, not from the item.
    const char* stored = reinterpret_cast<const char*>(bytes.data() + word(bytes, item + 20));
    EXPECT_STREQ(stored, "C:\\DOCS\\WRITE.EXE readme.wri");
    // The tag with the program's own directory, for slot 0.
    const size_t tags = word(bytes, 6);
    // The tags begin right where the group data ends, so the size at 6 is also the offset of the
    // first tag.
    EXPECT_EQ(word(bytes, tags), kTagFirst);
    size_t at = tags;
    bool found = false;
    // A tag starts with three words: its id, its slot and its size. The size includes these six
    // bytes, so adding it leads to the next tag. The last tag has size 0, which ends the walk.
    while (word(bytes, at + 4) != 0) {
        if (word(bytes, at) == kTagDirectory && word(bytes, at + 2) == 0) {
            EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + at + 6), "C:\\APPS");
            found = true;
        }
        at += word(bytes, at + 4);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(word(bytes, at), kTagLast);
    EXPECT_EQ(at + 6, bytes.size()) << "the last tag ends the file";
}

TEST(GroupFile, ChecksumMakesTheGroupDataAddUpToZero) {
    const std::vector<uint8_t> bytes = buildGroupFile(sampleGroup());
    const size_t groupSize = word(bytes, 6);
    uint16_t sum = 0;
    // The sum runs over 16 bits and drops what overflows; an odd byte at the end is added alone.
    // The checksum is part of the sum and makes it zero: if the rest came to 0x1234, it would be
    // 0xEDCC.
    for (size_t i = 0; i < groupSize; i += 2)
        sum = uint16_t(sum + (i + 1 < groupSize ? word(bytes, i) : bytes[i]));
    EXPECT_EQ(sum, 0);
}

// A Windows 3.0 group: no tags, the command's directory is where the program starts.
TEST(GroupFile, GroupWithoutTags) {
    Group g;
    g.name = "Old";
    g.slots = {makeItem("Write", "C:\\WINDOWS\\WRITE.EXE readme.wri", "")};
    std::vector<uint8_t> bytes = buildGroupFile(g);
    // Size and checksum cover only the group data, so the file stays valid without its tags.
    bytes.resize(word(bytes, 6));  // cut the tags off
    Group back;
    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), back), GroupFileError::None);
    ASSERT_TRUE(back.slots[0]);
    EXPECT_EQ(back.slots[0]->command, "C:\\WINDOWS\\WRITE.EXE readme.wri");
    // Without a tag for the program's own directory, the one in the stored command serves for
    // both, as the program's path and as its working directory.
    EXPECT_EQ(back.slots[0]->directory, "C:\\WINDOWS");
    // The hot key and the minimized state are kept in tags, so without them the defaults remain.
    EXPECT_EQ(back.slots[0]->hotKey, 0);
    EXPECT_FALSE(back.slots[0]->minimized);
}

TEST(GroupFile, TwentySlotsWithFiveEmptyHoldFifteenItems) {
    Group g;
    g.name = "Many";
    for (int i = 0; i < 20; ++i) {
        // Slots 3, 7, 11, 15 and 19 stay empty, which leaves 15 items.
        if (i % 4 == 3)
            g.slots.push_back(std::nullopt);
        else
            g.slots.push_back(makeItem("Item " + std::to_string(i), "PROG" + std::to_string(i) + ".EXE", ""));
    }
    const std::vector<uint8_t> bytes = buildGroupFile(g);
    Group back;
    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), back), GroupFileError::None);
    EXPECT_EQ(back.slots.size(), 20u);
    EXPECT_EQ(back.itemCount(), 15u);
    ASSERT_TRUE(back.slots[18]);
    EXPECT_EQ(back.slots[18]->name, "Item 18");
    // The empty slot at the very end is kept as well; dropping it would give 19 slots.
    EXPECT_FALSE(back.slots[19]);
}

TEST(GroupFile, UnknownTagsAndTagsOfEmptySlotsAreSkipped) {
    Group g;
    g.name = "Tags";
    g.slots = {makeItem("A", "A.EXE", ""), std::nullopt};
    std::vector<uint8_t> bytes = buildGroupFile(g);
    bytes.resize(bytes.size() - 6);  // take the last tag off, add others, then put it back
    // Appends one tag whose size counts its six-byte header, so a body of 3 bytes is stored with
    // size 9. The checksum needs no repair afterwards, because tags lie behind the group data it
    // covers.
    const auto addTag = [&](uint16_t id, uint16_t slot, const std::vector<uint8_t>& body) {
        const size_t at = bytes.size();
        bytes.resize(at + 6 + body.size());
        putWord(bytes, at, id);
        putWord(bytes, at + 2, slot);
        putWord(bytes, at + 4, uint16_t(6 + body.size()));
        // An empty vector may give a null pointer, which memcpy must not get even for a length of
        // 0.
        if (!body.empty()) std::memcpy(bytes.data() + at + 6, body.data(), body.size());
    };
    addTag(0x8104, 0, {1, 2, 3});        // unknown
    addTag(kTagMinimized, 1, {});        // an empty slot
    addTag(kTagMinimized, 7, {});        // no such slot
    addTag(kTagHotKey, 0, {'Q', 0x03});  // Ctrl+Shift
    addTag(kTagLast, 0xFFFF, {});
    Group back;
    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), back), GroupFileError::None);
    // The body is a word with its low byte first: 'Q' is 0x51, so the two bytes give 0x0351. That
    // it arrives also shows that reading went on after the tags skipped before it.
    EXPECT_EQ(back.slots[0]->hotKey, 'Q' | 0x0300);
    // The minimized tags were for slots 1 and 7 and must not end up on slot 0.
    EXPECT_FALSE(back.slots[0]->minimized);
    EXPECT_FALSE(back.slots[1].has_value());
}

TEST(GroupFile, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = buildGroupFile(sampleGroup());
    const size_t item = word(good, 34);
    // The damage is a plain function pointer, so its lambdas cannot capture anything; the offset
    // of the first item is handed over as a parameter instead.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&, size_t item);
        GroupFileError expected;
    };
    // Damage inside the group data is followed by fixChecksum wherever a later check is meant, as
    // otherwise the parser would stop at BadChecksum. Changes to the tags need no such repair.
    const Case cases[] = {
        {"shorter than a header", [](std::vector<uint8_t>& b, size_t) { b.resize(20); },
         GroupFileError::NotAGroup},
        {"another identifier", [](std::vector<uint8_t>& b, size_t) { b[3] = 'X'; },
         GroupFileError::NotAGroup},
        {"a wrong checksum", [](std::vector<uint8_t>& b, size_t) { b[4] ^= 1; }, GroupFileError::BadChecksum},
        {"changed data, old checksum", [](std::vector<uint8_t>& b, size_t i) { b[word(b, i + 18)] = 'X'; },
         GroupFileError::BadChecksum},
        {"group data past the end",
         [](std::vector<uint8_t>& b, size_t) {
             // Two bytes more than the file has. This must be found before the checksum is taken,
             // since summing that many bytes would read past the end.
             putWord(b, 6, uint16_t(b.size() + 2));
             putWord(b, 4, 0);
         },
         GroupFileError::OutOfBounds},
        {"more slots than the group data holds",
         [](std::vector<uint8_t>& b, size_t) {
             // 0x4000 slots need an offset of two bytes each, 32768 bytes in all, far more than
             // this group has.
             putWord(b, 32, 0x4000);
             fixChecksum(b);
         },
         GroupFileError::OutOfBounds},
        {"an item past the group data",
         [](std::vector<uint8_t>& b, size_t) {
             // The item begins inside the group data, four bytes before its end, but does not fit
             // there. Checking only where it starts would not be enough.
             putWord(b, 34, uint16_t(word(b, 6) - 4));
             fixChecksum(b);
         },
         GroupFileError::OutOfBounds},
        {"a name past the group data",
         [](std::vector<uint8_t>& b, size_t i) {
             putWord(b, i + 18, 0xFFF0);
             fixChecksum(b);
         },
         GroupFileError::OutOfBounds},
        {"a group name without its end",
         [](std::vector<uint8_t>& b, size_t) {
             // The name is made to start at the last byte of the group data, and that byte is no
             // longer zero. The text would run on into the tags if the search for its end did not
             // stop at the group data.
             const size_t groupSize = word(b, 6);
             putWord(b, 22, uint16_t(groupSize - 1));
             b[groupSize - 1] = 'Z';
             fixChecksum(b);
         },
         GroupFileError::UnterminatedText},
        {"icon bits past the group data",
         [](std::vector<uint8_t>& b, size_t i) {
             putWord(b, i + 10, 0x8000);
             fixChecksum(b);
         },
         GroupFileError::OutOfBounds},
        {"a tag longer than the file",
         [](std::vector<uint8_t>& b, size_t) { putWord(b, word(b, 6) + 4, 0x7000); },
         GroupFileError::OutOfBounds},
        {"a tag shorter than its header",
         [](std::vector<uint8_t>& b, size_t) { putWord(b, word(b, 6) + 4, 3); }, GroupFileError::OutOfBounds},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the damage of one never reaches the next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes, item);
        // A copy exactly as long as the file, so that ASan sees a read past its end.
        const std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        Group back;
        EXPECT_EQ(parseGroupFile(exact.data(), exact.size(), back), c.expected) << c.what;
    }
}

TEST(GroupFile, GroupsThatDoNotFitAreNotWritten) {
    Group g;
    g.name = "Huge";
    // Each item carries 500 characters of text, so 200 of them come to more than 100000 bytes. The
    // file's 16-bit offsets reach only to 65535.
    GroupItem big = makeItem(std::string(250, 'N'), std::string(250, 'C'), "");
    for (int i = 0; i < 200; ++i)
        g.slots.push_back(big);
    // An empty result is the sign of failure; a group cut short is never returned.
    EXPECT_TRUE(buildGroupFile(g).empty());
}

TEST(GroupFile, CommandPartsAndDirectories) {
    // Blanks in front are skipped, and the program ends at the next blank.
    EXPECT_EQ(commandProgram("  C:\\WINDOWS\\NOTEPAD.EXE A.TXT"), "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(commandProgram(""), "");
    EXPECT_EQ(directoryOf("C:\\WINDOWS\\NOTEPAD.EXE"), "C:\\WINDOWS");
    // The root keeps its backslash, because "C:" alone means the current directory of the drive,
    // as in the case below.
    EXPECT_EQ(directoryOf("C:\\X.EXE"), "C:\\");
    EXPECT_EQ(directoryOf("C:X.EXE"), "C:");
    EXPECT_EQ(directoryOf("X.EXE"), "");
}

TEST(DdeCommands, ParsesRunsOfCommands) {
    std::vector<DdeCommand> commands;
    ASSERT_TRUE(
        parseDdeCommands(" [CreateGroup(Games, C:\\WINDOWS\\GAMES.GRP)] [AddItem(\"C:\\SOL.EXE\", \"Sol, the "
                         "game (cards)\",,3)]"
                         "[ShowGroup( Games ,1 )][ExitProgman]",
                         commands));
    // Blanks around and between the brackets do not matter.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].name, "CreateGroup");
    EXPECT_EQ(commands[0].arguments, (std::vector<std::string>{"Games", "C:\\WINDOWS\\GAMES.GRP"}));
    // Inside quotes, commas and parentheses belong to the text, and the quotes themselves are
    // dropped. Nothing between two commas is an empty argument, so the 3 stays the fourth.
    EXPECT_EQ(commands[1].arguments,
              (std::vector<std::string>{"C:\\SOL.EXE", "Sol, the game (cards)", "", "3"}));
    // Blanks around an argument without quotes are removed.
    EXPECT_EQ(commands[2].arguments, (std::vector<std::string>{"Games", "1"}));
    EXPECT_EQ(commands[3].name, "ExitProgman");
    EXPECT_TRUE(commands[3].arguments.empty());
}

TEST(DdeCommands, RefusesWhatIsNotACommand) {
    // In order: nothing at all, only blanks, no bracket, a bracket left open, a parenthesis left
    // open, no name, a quote left open, and stray text after the command or before its closing
    // bracket.
    for (const char* text : {"", "   ", "CreateGroup(A)", "[CreateGroup(A)", "[CreateGroup(A]", "[(A)]",
                             "[CreateGroup(\"A)]", "[A(1)] junk", "[A(1)x]"}) {
        std::vector<DdeCommand> commands;
        EXPECT_FALSE(parseDdeCommands(text, commands)) << text;
    }
}

TEST(DdeCommands, GroupTextLines) {
    const Group g = sampleGroup();
    // The sample has two items in three slots and a showCommand of 2. A count that took in the
    // empty slot would give 3.
    EXPECT_EQ(groupTextHeader(g, "C:\\WINDOWS\\TOOLS.GRP"), "\"Tools\",C:\\WINDOWS\\TOOLS.GRP,2,2");
    // Name and command are in quotes, the paths are not. After the position 21,6 come the icon
    // index 2, the hot key 0x0657 as the decimal number 1623, and 0 for not minimized.
    EXPECT_EQ(groupTextItem(*g.slots[0]),
              "\"Write\",\"C:\\APPS\\WRITE.EXE readme.wri\",C:\\DOCS,C:\\APPS\\WRITE.EXE,21,6,2,1623,0");
    // The missing directory and icon path leave empty places between the commas, so the fields
    // after them keep their positions.
    EXPECT_EQ(groupTextItem(*g.slots[2]), "\"Notepad\",\"NOTEPAD.EXE\",,,96,6,0,0,1");
}

}  // namespace
