// The resource functions on the instances of a program: each instance and the module handle reach the
// module's one resource table. The table here is written by hand; tests/tools/rc covers compiled ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "kernel/module.h"
#include "kernel/resources_internal.h"
#include "session_test.h"

namespace {

using namespace orva::kernel;

// String block 1 (ids 0..15): id 1 "Hello", id 3 "x"; a named custom type with three bytes.
const BYTE kStrings[] = {0, 5, 'H', 'e', 'l', 'l', 'o', 0, 1, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const BYTE kBlob[] = {7, 8, 9};
const ResourceEntry kEntries[] = {
    {{6, nullptr}, {1, nullptr}, kStrings, sizeof kStrings, 0x1030},
    {{0, "BLOB"}, {0, "FIRST"}, kBlob, sizeof kBlob, 0x0030},
};
const ResourceTable kTable{kEntries, 2};

std::vector<HINSTANCE> g_instances;

int WINAPI resourceProgramMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instances.push_back(instance);
    Session::current()->scheduler().waitForWork();
    return 0;
}

const ModuleDescriptor kProgram = {
    "RESPROG", "C:\\WINDOWS\\RESPROG.EXE", false, nullptr, &kTable, nullptr, nullptr, &resourceProgramMain,
};
ORVA_BUILTIN_MODULE(kProgram);

class ResourceInstanceTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        g_instances.clear();
        SessionTest::SetUp();
        writeDriveFile("WINDOWS\\RESPROG.EXE", "MZ");
        WORD error = 0;
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(startProgram("RESPROG.EXE", "", 1, error), 0) << error;
        ASSERT_EQ(g_instances.size(), 2u);
    }
};

TEST_F(ResourceInstanceTest, EveryInstanceAndTheModuleReachTheSameResources) {
    const HMODULE module = GetModuleHandle("RESPROG");
    ASSERT_NE(module, 0);
    ASSERT_NE(g_instances[0], g_instances[1]);
    const HRSRC viaModule = FindResource(module, "first", "blob");
    ASSERT_NE(viaModule, 0);
    for (HINSTANCE instance : g_instances) {
        EXPECT_EQ(FindResource(instance, "FIRST", "BLOB"), viaModule);
        EXPECT_EQ(resourceTableOf(instance), &kTable);
        char buffer[8];
        EXPECT_EQ(LoadString(instance, 1, buffer, sizeof buffer), 5);
        EXPECT_STREQ(buffer, "Hello");
        EXPECT_EQ(LoadString(instance, 3, buffer, sizeof buffer), 1);
        EXPECT_EQ(LoadString(instance, 2, buffer, sizeof buffer), 0);
    }
    // Loaded through one instance, the block is shared with the other.
    const HGLOBAL first = LoadResource(g_instances[0], viaModule);
    ASSERT_NE(first, 0);
    EXPECT_EQ(LoadResource(g_instances[1], viaModule), first);
    EXPECT_EQ(SizeofResource(g_instances[1], viaModule), 3u);
    EXPECT_EQ(std::memcmp(LockResource(first), kBlob, sizeof kBlob), 0);
    UnlockResource(first);
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_NE(FreeResource(first), FALSE);
}

TEST_F(ResourceInstanceTest, ATaskThatExitsLeavesLoadedResourcesToTheModule) {
    const HRSRC found = FindResource(g_instances[0], "FIRST", "BLOB");
    HGLOBAL loaded = 0;
    const HTASK task = startTask("loader", [&] {
        loaded = LoadResource(g_instances[0], found);
        return 0;
    });
    ASSERT_NE(task, 0);
    ASSERT_NE(loaded, 0);
    // The block belongs to the system, not to the task that ended.
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[2], 9);
    UnlockResource(loaded);
    EXPECT_EQ(FreeResource(loaded), FALSE);
}

}  // namespace
