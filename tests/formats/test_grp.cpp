// Group files read with the reader's options: the checksum left untested, the tags left out (commands as
// stored), and the directory tag's text kept beside the command it rewrote.
#include <gtest/gtest.h>

#include <formats/grp.h>

#include <vector>

namespace {

using namespace orva::formats;

std::vector<uint8_t> sampleFile() {
    Group group;
    group.name = "Tools";
    GroupItem write;
    write.name = "Write";
    write.command = "C:\\APPS\\WRITE.EXE a.wri";
    write.directory = "C:\\DOCS";
    write.hotKey = 0x0357;
    group.slots = {write};
    return buildGroupFile(group);
}

TEST(GroupReadOptions, TagsAndChecksum) {
    std::vector<uint8_t> bytes = sampleFile();
    ASSERT_FALSE(bytes.empty());
    Group group;
    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), group), GroupFileError::None);
    EXPECT_EQ(group.slots[0]->command, "C:\\APPS\\WRITE.EXE a.wri");
    EXPECT_EQ(group.slots[0]->programDirectory, "C:\\APPS");
    EXPECT_EQ(group.slots[0]->hotKey, 0x0357);

    ASSERT_EQ(parseGroupFile(bytes.data(), bytes.size(), group, {.readTags = false}), GroupFileError::None);
    EXPECT_EQ(group.slots[0]->command, "C:\\DOCS\\WRITE.EXE a.wri") << "the command as stored";
    EXPECT_EQ(group.slots[0]->programDirectory, "");
    EXPECT_EQ(group.slots[0]->hotKey, 0);

    bytes[4] ^= 0xFF;
    EXPECT_EQ(parseGroupFile(bytes.data(), bytes.size(), group), GroupFileError::BadChecksum);
    EXPECT_EQ(parseGroupFile(bytes.data(), bytes.size(), group, {.verifyChecksum = false}),
              GroupFileError::None);
    EXPECT_EQ(group.slots[0]->programDirectory, "C:\\APPS");
}

}  // namespace
