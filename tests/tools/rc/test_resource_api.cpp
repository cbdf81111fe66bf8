// The KERNEL resource functions on a module of the session whose resources the build compiled from
// data/test.rc and whose module file lies on drive C:.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include <formats/ne.h>
#include <orvamodule.h>
#include "data/test_ids.h"
#include "kernel/memory.h"
#include "rc_test_util.h"
#include "resources_internal.h"
#include "session_test.h"

// Exercises finding, loading, locking, freeing, measuring and replacing resources, plus string and
// file access, on one small module. The path runs from a name and type to a find handle, from that
// to a loaded block, and from the block to a locked pointer, and later tests release in the
// reverse order. The fixture puts the module file on drive C before loading the module, since part
// of the calls read that file while others read the table linked into the program. Replaced
// resources belong to the session, so reopening it brings the compiled table back.
extern const orva::kernel::ResourceTable orva_resources_rctest;

namespace {

using namespace orva::kernel;
using namespace orva::formats;

// The path has to stay the one SetUp writes to, because AccessResource opens the module's file
// there. The table pointer is what resourceTableOf must later return, address for address.
const ModuleDescriptor kRcTestModule = {
    "RCTEST", "C:\\WINDOWS\\SYSTEM\\RCTEST.DLL", true, nullptr, &orva_resources_rctest, nullptr, nullptr,
    nullptr,
};
ORVA_BUILTIN_MODULE(kRcTestModule);

class ResourceApiTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        const auto file = orva::rc::test::readFile(ORVA_RC_TEST_MODULE);
        // Building the string from both iterators keeps the NUL bytes of the binary; a conversion
        // from a C string would stop at the first one.
        writeDriveFile("WINDOWS\\SYSTEM\\RCTEST.DLL", std::string(file.begin(), file.end()));
        module_ = LoadLibrary("RCTEST.DLL");
        // A failed LoadLibrary gives a small error code rather than zero, so the handle is
        // compared with 32. A fatal failure here also keeps the test body from running with a
        // useless handle.
        ASSERT_GT(module_, 32);
    }
    HINSTANCE module_ = 0;
};

// The size counts the NUL: with 5 bytes, "First" becomes "Firs" and the result is 4. A missing
// string and an empty one look alike to the caller, both giving 0 and an empty buffer.
TEST_F(ResourceApiTest, LoadStringCopiesAtMostSizeLessOneAndANul) {
    const struct {
        UINT id;
        int size;
        int result;
        const char* text;
    } cases[] = {
        {IDS_FIRST, 100, 5, "First"},
        {IDS_FIRST, 6, 5, "First"},
        {IDS_FIRST, 5, 4, "Firs"},
        {IDS_FIRST, 2, 1, "F"},
        {IDS_FIRST, 1, 0, ""},
        {IDS_FAR, 9, 8, "far away"},
        {2, 100, 0, ""},
        {IDS_EMPTY, 100, 0, ""},
        {65535, 100, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[128];
        // The fill makes the byte at index size, the first one beyond the given room, show an
        // overrun. Sizes in the table must therefore stay below 128.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(module_, c.id, buffer, c.size), c.result) << c.id << " " << c.size;
        EXPECT_STREQ(buffer, c.text) << c.id << " " << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer: " << c.id << " " << c.size;
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // With no room even for the NUL, nothing may be written, unlike size 1, which stores an empty
    // string.
    EXPECT_EQ(LoadString(module_, IDS_FIRST, untouched, 0), 0);
    EXPECT_EQ(untouched[0], 'x');
    EXPECT_EQ(LoadString(module_, IDS_FIRST, nullptr, 10), 0);
    // The old text shows that a failed lookup still ends the buffer at its first byte instead of
    // leaving it alone.
    char buffer[16] = "junk";
    EXPECT_EQ(LoadString(0, IDS_FIRST, buffer, sizeof buffer), 0);  // no such module
    EXPECT_STREQ(buffer, "");
}

TEST_F(ResourceApiTest, FindResourceGivesOneHandlePerResource) {
    const HRSRC settings = FindResource(module_, MAKEINTRESOURCE(1), MAKEINTRESOURCE(TYPE_SETTINGS));
    ASSERT_NE(settings, 0);
    // The "#" spellings are the decimal forms of the integer name and type, so they must lead to
    // the same handle and not to a second one.
    EXPECT_EQ(FindResource(module_, "#1", "#1001"), settings);
    const HRSRC times = FindResource(module_, MAKEINTRESOURCE(1), "TimeStrings");
    ASSERT_NE(times, 0);
    EXPECT_NE(times, settings);
    // Names match without regard to case. The name belongs to the icon group, so the same name
    // under RT_ICON finds nothing.
    EXPECT_NE(FindResource(module_, "drag", RT_GROUP_ICON), 0);
    EXPECT_EQ(FindResource(module_, "DRAG", RT_ICON), 0);
    EXPECT_EQ(FindResource(module_, MAKEINTRESOURCE(2), MAKEINTRESOURCE(TYPE_SETTINGS)), 0);
    EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(1), MAKEINTRESOURCE(TYPE_SETTINGS)), 0);
    EXPECT_EQ(SizeofResource(module_, settings), 10u);
    EXPECT_EQ(SizeofResource(module_, times),
              orva::rc::test::readFile(ORVA_RC_TEST_DATA "/timestrings.bin").size());
    // A handle that stands for no resource has size zero, which callers can't tell from an empty
    // resource.
    EXPECT_EQ(SizeofResource(module_, 0), 0u);
    EXPECT_EQ(SizeofResource(module_, 0x7777), 0u);
}

TEST_F(ResourceApiTest, LoadedResourcesAreWritableCopiesCountedByUse) {
    const HRSRC found = FindResource(module_, MAKEINTRESOURCE(1), MAKEINTRESOURCE(TYPE_SETTINGS));
    const HGLOBAL loaded = LoadResource(module_, found);
    ASSERT_NE(loaded, 0);
    auto* bytes = static_cast<BYTE*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    const std::vector<BYTE> expected{2, 0, 0xFD, 0xFF, 0x34, 0x12, 0, 0, 'a', 'b'};
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 10), expected);
    bytes[0] = 99;  // the module's own bytes stay as they are
    EXPECT_EQ(resourceBytes(orva_resources_rctest, MAKEINTRESOURCE(TYPE_SETTINGS), MAKEINTRESOURCE(1))[0], 2);
    UnlockResource(loaded);

    // Loading again is one more use of the same block; the last FreeResource frees it.
    EXPECT_EQ(LoadResource(module_, found), loaded);
    // FALSE means success here. Two loads made two uses, so this call only lowers the count, and
    // the 99 written earlier is still there afterwards: the second load did not refill the block.
    EXPECT_EQ(FreeResource(loaded), FALSE);
    EXPECT_EQ(static_cast<BYTE*>(LockResource(loaded))[0], 99);
    UnlockResource(loaded);
    // Counted just before the last release, so that exactly one block fewer proves the memory went
    // back.
    const size_t blocks = globalBlockCount();
    EXPECT_EQ(FreeResource(loaded), FALSE);
    EXPECT_EQ(globalBlockCount(), blocks - 1);
    EXPECT_NE(FreeResource(loaded), FALSE);  // no longer loaded

    // A fresh load starts from the module's bytes again.
    const HGLOBAL again = LoadResource(module_, found);
    ASSERT_NE(again, 0);
    EXPECT_EQ(static_cast<BYTE*>(LockResource(again))[0], 2);
    UnlockResource(again);
    EXPECT_EQ(FreeResource(again), FALSE);
}

TEST_F(ResourceApiTest, LoadResourceRefusesForeignHandlesAndReportsNoMemory) {
    const HRSRC found = FindResource(module_, "TESTMENU", RT_MENU);
    ASSERT_NE(found, 0);
    EXPECT_EQ(LoadResource(0, found), 0);
    EXPECT_EQ(LoadResource(GetModuleHandle("USER"), found), 0);  // found in another module
    EXPECT_EQ(LoadResource(module_, 0), 0);
    EXPECT_EQ(LoadResource(module_, 0x7777), 0);
    EXPECT_EQ(LockResource(0), nullptr);

    // The single failure is used up by the next load, which returns 0. The following load with the
    // same find handle succeeds, so running out of memory does not spoil the handle.
    failGlobalAllocations(0, 1);
    EXPECT_EQ(LoadResource(module_, found), 0);
    const HGLOBAL loaded = LoadResource(module_, found);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(FreeResource(loaded), FALSE);
}

TEST_F(ResourceApiTest, ThePlatformFindsIconsAndTemplatesOfTheModule) {
    const ResourceTable* table = resourceTableOf(module_);
    ASSERT_EQ(table, &orva_resources_rctest);
    EXPECT_EQ(resourceTableOf(0), nullptr);
    // 744 bytes are a 40-byte header, 16 palette entries of 4 bytes (64), 32 x 32 pixels at 4 bits
    // (512) and the 1-bit mask (128).
    EXPECT_EQ(iconImage(*table, "DRAG").size(), 744u);  // the 32 x 32 16-colour image
    EXPECT_FALSE(moduleResourceBytes(module_, RT_DIALOG, "TESTDIALOG").empty());
    EXPECT_TRUE(moduleResourceBytes(0, RT_DIALOG, "TESTDIALOG").empty());
    // The module file on C: is the one the build wrote, and the icon readers find the same groups there.
    const auto onDrive = orva::rc::test::readFile(driveC() / "WINDOWS" / "SYSTEM" / "RCTEST.DLL");
    const auto file = NeFile::parse(onDrive);
    // Has to be fatal, as the parse result is dereferenced next.
    ASSERT_TRUE(file);
    EXPECT_EQ(file->countOf({kNeTypeGroupIcon, {}}), 2u);
}

TEST_F(ResourceApiTest, AccessResourceOpensTheModuleFileAtTheResource) {
    const HRSRC found = FindResource(module_, MAKEINTRESOURCE(1), "TIMESTRINGS");
    ASSERT_NE(found, 0);
    // The file comes back open and already positioned at the first byte of the resource, so the
    // read below needs no seek. The caller owns the handle and closes it.
    const HFILE file = AccessResource(module_, found);
    ASSERT_NE(file, HFILE_ERROR);
    const auto expected = orva::rc::test::readFile(ORVA_RC_TEST_DATA "/timestrings.bin");
    std::vector<BYTE> bytes(expected.size());
    EXPECT_EQ(_lread(file, bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(AccessResource(module_, 0), HFILE_ERROR);

    // A module file that is not the module's own any more: nothing to point at.
    writeDriveFile("WINDOWS\\SYSTEM\\RCTEST.DLL", "MZ not a module");
    // The find handle is still good, and just the file on the drive has changed, so the refusal
    // comes from what the file holds.
    EXPECT_EQ(AccessResource(module_, found), HFILE_ERROR);
}

// Replacing a resource ends the handles found for it earlier, so callers must find it again.
// Passing bytes substitutes them, and passing nullopt removes the resource.
TEST_F(ResourceApiTest, TestsCanDamageOrRemoveAResource) {
    const HRSRC before = FindResource(module_, MAKEINTRESOURCE(1), MAKEINTRESOURCE(TYPE_SETTINGS));
    ASSERT_NE(before, 0);
    ASSERT_TRUE(overrideResource(module_, MAKEINTRESOURCE(TYPE_SETTINGS), MAKEINTRESOURCE(1),
                                 std::vector<BYTE>{0xFF, 0x7F}));
    EXPECT_EQ(SizeofResource(module_, before), 0u);  // the old handle stands for nothing now
    const HRSRC damaged = FindResource(module_, MAKEINTRESOURCE(1), MAKEINTRESOURCE(TYPE_SETTINGS));
    ASSERT_NE(damaged, 0);
    EXPECT_EQ(SizeofResource(module_, damaged), 2u);
    const HGLOBAL loaded = LoadResource(module_, damaged);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(static_cast<BYTE*>(LockResource(loaded))[1], 0x7F);
    UnlockResource(loaded);
    EXPECT_EQ(FreeResource(loaded), FALSE);

    // Strings are stored sixteen to a block, and block names start at 1: string 17, for example,
    // is in block 17 / 16 + 1 = 2. Removing the block takes all its strings away together.
    ASSERT_TRUE(overrideResource(module_, RT_STRING, MAKEINTRESOURCE(IDS_FIRST / 16 + 1), std::nullopt));
    char buffer[16];
    EXPECT_EQ(LoadString(module_, IDS_FIRST, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadString(module_, IDS_CLASS, buffer, sizeof buffer), 11);  // other blocks stay
    // The block is already gone, so a second removal has nothing to act on and reports failure.
    EXPECT_FALSE(overrideResource(module_, RT_STRING, MAKEINTRESOURCE(IDS_FIRST / 16 + 1), std::nullopt));
    // The damaged settings survive the second change; the compiled table itself is untouched.
    EXPECT_EQ(moduleResourceBytes(module_, MAKEINTRESOURCE(TYPE_SETTINGS), MAKEINTRESOURCE(1)).size(), 2u);
    EXPECT_EQ(resourceBytes(orva_resources_rctest, MAKEINTRESOURCE(TYPE_SETTINGS), MAKEINTRESOURCE(1)).size(),
              10u);

    // A new session starts from the compiled table again.
    reopenSession([](const std::filesystem::path&) {});
    // The earlier handle belonged to the closed session, so the module is loaded again before use.
    module_ = LoadLibrary("RCTEST.DLL");
    ASSERT_GT(module_, 32);
    EXPECT_EQ(LoadString(module_, IDS_FIRST, buffer, sizeof buffer), 5);
}

}  // namespace
