// Module files: the one the build wrote for data/test.rc reads back with the same resources; files written
// in memory round-trip; truncated and damaged files are refused without reading outside them.
#include <gtest/gtest.h>

#include <formats/ne.h>
#include "rc_test_util.h"
#include "resource_table.h"

// The table compiled into this test program, to be compared with the module file. The declaration
// must stay outside the unnamed namespace, where it would name a different object.
extern const orva::kernel::ResourceTable orva_resources_rctest;

namespace {

using namespace orva::kernel;
using namespace orva::formats;
using orva::rc::test::readFile;
using orva::rc::test::word;

// Converts a table key, which has either a name pointer or a number, to the file's form, where the
// unused half is 0 or empty. With a name present the id is ignored.
NeResourceId idOf(const ResourceKey& key) {
    return key.name ? NeResourceId{0, key.name} : NeResourceId{key.id, {}};
}

std::vector<uint8_t> builtModule() {
    return readFile(ORVA_RC_TEST_MODULE);
}

// Equal counts, together with finding every table entry in the file, tie the two outputs of the
// build to each other; a resource missing from either side fails the test.
TEST(NeFile, TheBuiltModuleFileHoldsTheCompiledResources) {
    std::string error;
    const auto file = NeFile::parse(builtModule(), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->moduleName(), "RCTEST");
    EXPECT_TRUE(file->isLibrary());
    const ResourceTable& table = orva_resources_rctest;
    ASSERT_EQ(file->resources().size(), table.count);
    for (DWORD i = 0; i < table.count; ++i) {
        const ResourceEntry& e = table.entries[i];
        const NeResource* r = file->find(idOf(e.type), idOf(e.name));
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->flags, e.flags) << i;
        // Lengths are kept in 16-byte units: the data, then zero padding.
        const auto bytes = file->bytesOf(*r);
        // Rounding up to whole units turns 17 bytes into 32, while 16 stays 16 and 0 stays 0.
        ASSERT_EQ(bytes.size(), (e.size + 15) / 16 * 16) << i;
        EXPECT_TRUE(std::equal(e.data, e.data + e.size, bytes.begin())) << i;
        EXPECT_TRUE(std::all_of(bytes.begin() + e.size, bytes.end(), [](uint8_t b) { return b == 0; })) << i;
    }
    EXPECT_EQ(file->countOf({kNeTypeGroupIcon, {}}), 2u);
    EXPECT_EQ(file->countOf({kNeTypeIcon, {}}), 6u);
    EXPECT_EQ(file->countOf({0, "NOSUCHTYPE"}), 0u);
    EXPECT_NE(file->find({0, "timestrings"}, {1, {}}), nullptr);  // names compare without regard to case
    EXPECT_EQ(file->find({0, "TIMESTRINGS"}, {2, {}}), nullptr);
}

TEST(NeFile, TheBuiltModuleFileStartsWithARunnableDosStub) {
    const auto bytes = builtModule();
    // The DOS header takes 0x40 bytes, and its last field, at 0x3C, holds the offset of the NE
    // header. This check must come before the fixed offsets are read.
    ASSERT_GE(bytes.size(), 0x40u);
    EXPECT_EQ(bytes[0], 'M');
    EXPECT_EQ(bytes[1], 'Z');
    EXPECT_EQ(word(bytes, 0x18), 0x40);  // relocations at 0x40: a new-format executable
    const uint32_t ne = orva::rc::test::dword(bytes, 0x3C);
    // The NE header is also 0x40 bytes long, so this bounds the reads below, the furthest being
    // the word at 0x3E.
    ASSERT_LT(ne + 0x40, bytes.size());
    EXPECT_EQ(bytes[ne], 'N');
    EXPECT_EQ(bytes[ne + 1], 'E');
    EXPECT_EQ(bytes[ne + 0x36], 2);             // for Windows
    EXPECT_EQ(word(bytes, ne + 0x3E), 0x030A);  // version 3.10
    EXPECT_EQ(word(bytes, ne + 0x1C), 0);       // no segments
    // The stub program lies between the two headers; its message is searched for in those bytes.
    const std::string stub(bytes.begin() + 0x40, bytes.begin() + static_cast<ptrdiff_t>(ne));
    EXPECT_NE(stub.find("needs Windows"), std::string::npos);
}

// The two TIMESTRINGS resources are separated by one of type 14, so writing them grouped changes
// their order. Other tests rely on details here: the first type must be a named one, and the last
// resource must fill exactly 16 bytes, leaving no padding after it.
NeModuleContents sampleContents() {
    NeModuleContents c;
    c.moduleName = "SAMPLE";
    c.description = "Sample module";
    c.isLibrary = false;
    c.resources = {
        {{0, "TIMESTRINGS"}, {1, {}}, kNeResourceMoveable, {1, 2, 3}},
        {{14, {}}, {0, "DRAG"}, kNeResourceMoveable | kNeResourceDiscardable, std::vector<uint8_t>(40, 7)},
        {{0, "TIMESTRINGS"}, {0, "TIMESTRINGS"}, 0, {}},  // a name shared with a type, and no bytes
        {{14, {}}, {99, {}}, 0, std::vector<uint8_t>(16, 9)},
    };
    return c;
}

TEST(NeFile, WrittenFilesRoundTrip) {
    std::string error;
    const auto bytes = writeNeFile(sampleContents(), &error);
    ASSERT_TRUE(bytes) << error;
    const auto file = NeFile::parse(*bytes, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->moduleName(), "SAMPLE");
    EXPECT_FALSE(file->isLibrary());
    ASSERT_EQ(file->resources().size(), 4u);
    // Grouped by type in order of first appearance.
    EXPECT_EQ(file->resources()[0].type, (NeResourceId{0, "TIMESTRINGS"}));
    // The third sample moves up to second place beside its type, so the samples come back in the
    // order 1, 3, 2, 4.
    EXPECT_EQ(file->resources()[1].name, (NeResourceId{0, "TIMESTRINGS"}));
    EXPECT_EQ(file->resources()[2].name, (NeResourceId{0, "DRAG"}));
    EXPECT_EQ(file->resources()[3].name, (NeResourceId{99, {}}));
    // Since resources is a data member, the loop keeps the whole temporary alive; an accessor
    // returning a reference would not do so.
    for (const auto& written : sampleContents().resources) {
        const NeResource* r = file->find(written.type, written.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->flags, written.flags);
        const auto got = file->bytesOf(*r);
        EXPECT_EQ(got.size() % 16, 0u);
        EXPECT_TRUE(std::equal(written.data.begin(), written.data.end(), got.begin()));
    }
}

TEST(NeFile, TheWriterRefusesWhatTheFormatCannotHold) {
    // The limits follow from the file layout. Names have a one-byte length, hence 255. A type of 0
    // ends the type list, and the top bit marks a numeric id, so 0x8000 is not available as a
    // number. Lengths are 16-bit counts of 16-byte units: 0x100000 bytes would be 0x10000 units,
    // one more than fits.
    const struct {
        const char* what;
        void (*change)(NeModuleContents&);
    } cases[] = {
        {"no module name", [](NeModuleContents& c) { c.moduleName.clear(); }},
        {"module name over 255", [](NeModuleContents& c) { c.moduleName.assign(256, 'A'); }},
        {"type 0",
         [](NeModuleContents& c) {
             c.resources[0].type = {0, {}};
         }},
        {"id with the top bit",
         [](NeModuleContents& c) {
             c.resources[0].name = {0x8000, {}};
         }},
        {"name over 255",
         [](NeModuleContents& c) {
             c.resources[0].name = {0, std::string(256, 'N')};
         }},
        {"resource over 1 MB", [](NeModuleContents& c) { c.resources[0].data.assign(0x100000, 0); }},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh contents, so a refusal is due to its one change.
        NeModuleContents contents = sampleContents();
        c.change(contents);
        std::string error;
        EXPECT_FALSE(writeNeFile(contents, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(NeFile, EveryTruncationBeforeTheLastResourceIsRefused) {
    const auto bytes = builtModule();
    const auto file = NeFile::parse(bytes);
    ASSERT_TRUE(file);
    uint32_t dataEnd = 0;
    for (const NeResource& r : file->resources())
        dataEnd = std::max(dataEnd, r.offset + r.length);
    // With the last resource ending exactly at the end of the file, each shortening below cuts
    // into resource data or something before it.
    ASSERT_EQ(dataEnd, bytes.size());
    // Cutting into the last unit of padding is what a linker may do; anything shorter is damage.
    for (size_t length = 0; length + 16 <= bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_FALSE(NeFile::parse(std::move(cut))) << "length " << length;
    }
}

TEST(NeFile, AMissingTailOfPaddingIsClippedToTheFile) {
    auto bytes = *writeNeFile(sampleContents());
    ASSERT_GT(bytes.size(), 9u);
    bytes.erase(bytes.end() - 9, bytes.end());  // the last resource has 16 bytes: cut 9 of them
    const auto file = NeFile::parse(bytes);
    ASSERT_TRUE(file);
    const NeResource* r = file->find({14, {}}, {99, {}});
    ASSERT_NE(r, nullptr);
    // The table still says 16 bytes, but 16 - 9 = 7 are present, and the parser reports only
    // those.
    EXPECT_EQ(r->length, 7u);
    EXPECT_EQ(r->offset + r->length, bytes.size());
}

TEST(NeFile, DamagedTablesAreRefused) {
    const auto good = *writeNeFile(sampleContents());
    const uint32_t ne = orva::rc::test::dword(good, 0x3C);
    // The field at 0x24 counts from the NE header, not from the start of the file, so the header's
    // offset is added.
    const uint16_t table = static_cast<uint16_t>(ne + word(good, ne + 0x24));
    const auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // Offsets inside the resource table: shift at +0, the first type at +2, its first resource at +10.
    const struct {
        const char* what;
        // The lambdas capture ne, table and put16, so a plain function pointer, as in the writer's
        // test, would not do.
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"not MZ", [&](auto& b) { b[1] = 'X'; }},
        {"NE header past the end", [&](auto& b) { put16(b, 0x3C, static_cast<uint16_t>(b.size() - 10)); }},
        {"not NE", [&](auto& b) { b[ne + 1] = 'X'; }},
        {"resource table past the end", [&](auto& b) { put16(b, ne + 0x24, 0xFFF0); }},
        {"resident names past the end", [&](auto& b) { put16(b, ne + 0x26, 0xFFF0); }},
        {"alignment shift too large", [&](auto& b) { put16(b, table, 16); }},
        {"resource data past the end", [&](auto& b) { put16(b, table + 10, 0xFFFF); }},
        {"resource length past the end", [&](auto& b) { put16(b, table + 12, 0xFFFF); }},
        {"type name outside the table", [&](auto& b) { put16(b, table + 2, 0x7FFF); }},
        {"resource name outside the table", [&](auto& b) { put16(b, table + 16, 0x7FF0); }},
        {"resource count past the table", [&](auto& b) { put16(b, table + 4, 0x4000); }},
        {"empty type name", [&](auto& b) { b[table + word(b, table + 2)] = 0; }},
    };
    // The undamaged file must parse first; otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(NeFile::parse(good));
    for (const auto& c : cases) {
        // Damage is done to a copy, so the cases do not add up.
        auto bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(NeFile::parse(std::move(bytes), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
