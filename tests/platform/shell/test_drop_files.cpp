// Dropped files: DragAcceptFiles, the drop block as WM_DROPFILES carries it, the Drag functions reading it,
// and blocks whose bytes do not hold what they claim.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "session_test.h"
#include "shell/drop.h"

namespace {

using orva::shell::dropFiles;
using orva::shell::makeDropBlock;

// Drop blocks are built here and read back through the Drag functions. In the delivery test
// dropFiles hands a block to the window, deliver() empties the message queue, and dropTargetProc
// records what it reads as a Dropped in g_drops, which the test then compares. g_drops is global
// because the window procedure has no link to the fixture, and SetUp clears it for each test. The
// other block tests query a block directly and must end it with DragFinish themselves.
struct Dropped {
    std::vector<std::string> files;
    POINT point;
    BOOL inClient;
};
std::vector<Dropped> g_drops;

LRESULT CALLBACK dropTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other messages get the default handling, which the test of the drag messages depends on.
    if (message != WM_DROPFILES) return DefWindowProc(hwnd, message, wParam, lParam);
    const HDROP drop = HDROP(wParam);
    Dropped d;
    const UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call gives the length without the ending zero, hence the + 1. For
        // "C:\X" that is 4, so 5 bytes are offered, 4 characters come back, and the resize cuts
        // the zero off again.
        std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
        d.files.push_back(name);
    }
    // The point must be read before DragFinish, which frees the block.
    d.inClient = DragQueryPoint(drop, &d.point);
    DragFinish(drop);
    g_drops.push_back(d);
    return 0;
}

class DropFilesTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        g_drops.clear();
        SessionTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = dropTargetProc;
        wc.lpszClassName = "DropTarget";
        ASSERT_TRUE(RegisterClass(&wc));
        // The window is created without WS_EX_ACCEPTFILES, so it refuses files until a test calls
        // DragAcceptFiles.
        window_ = CreateWindow("DropTarget", "target", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
        ASSERT_NE(window_, 0);
    }

    void deliver() {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    // A raw block of the given bytes, as another program might have written it.
    HDROP rawBlock(const std::string& bytes) {
        // A moveable block has no fixed address, so it is locked for the copy. The caller owns the
        // handle and frees it with DragFinish.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(bytes.size()));
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        return HDROP(block);
    }

    HWND window_;
};

TEST_F(DropFilesTest, OnlyAWindowThatAcceptsFilesGetsThem) {
    const std::vector<std::string> files = {"C:\\DOCS\\README.TXT", "C:\\A.BAT"};
    EXPECT_FALSE(dropFiles(window_, files, {10, 20}, false));
    DragAcceptFiles(window_, TRUE);
    EXPECT_TRUE(GetWindowLong(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // Measured before either block exists, so that equality at the end shows that both were freed.
    const DWORD freeBefore = GetFreeSpace(0);
    EXPECT_TRUE(dropFiles(window_, files, {10, 20}, false));
    EXPECT_TRUE(dropFiles(window_, {"C:\\X"}, {-3, 7}, true));
    deliver();
    // Exactly two drops also shows that the refused first call delivered nothing.
    ASSERT_EQ(g_drops.size(), 2u);
    EXPECT_EQ(g_drops[0].files, files);
    EXPECT_EQ(g_drops[0].point.x, 10);
    EXPECT_EQ(g_drops[0].point.y, 20);
    // The last argument of dropFiles marks a point outside the client area, so false there reads
    // back as true here.
    EXPECT_TRUE(g_drops[0].inClient);
    EXPECT_EQ(g_drops[1].files, std::vector<std::string>{"C:\\X"});
    EXPECT_EQ(g_drops[1].point.x, -3);
    EXPECT_FALSE(g_drops[1].inClient);
    EXPECT_EQ(GetFreeSpace(0), freeBefore);  // DragFinish freed both blocks
    DragAcceptFiles(window_, FALSE);
    EXPECT_FALSE(dropFiles(window_, files, {0, 0}, false));
    EXPECT_FALSE(dropFiles(HWND(0x7777), files, {0, 0}, false));
}

TEST_F(DropFilesTest, TheBlockIsLaidOutAsOnWin16AndNamesAreCutToTheBuffer) {
    const HDROP drop = makeDropBlock({"AB", "CDE"}, {1, 2}, false);
    ASSERT_NE(drop, 0);
    EXPECT_TRUE(GlobalFlags(HGLOBAL(drop)) & GMEM_DDESHARE);
    const auto* bytes = static_cast<const char*>(GlobalLock(HGLOBAL(drop)));
    // The header is four words, low byte first: the offset of the names (8), x, y and the flag for
    // a point outside the client area. The names take 3 + 4 bytes and one more zero ends the list,
    // 16 in all. The length is given because the literal contains zeros.
    EXPECT_EQ(std::string(bytes, GlobalSize(HGLOBAL(drop))),
              std::string("\x08\0\x01\0\x02\0\0\0AB\0CDE\0\0", 16));
    GlobalUnlock(HGLOBAL(drop));
    char buffer[3] = "xy";
    // Three bytes hold two characters and the ending zero, so "CDE" is cut to "CD" and the result
    // counts the 2 copied.
    EXPECT_EQ(DragQueryFile(drop, 1, buffer, sizeof(buffer)), 2u);
    EXPECT_STREQ(buffer, "CD");
    EXPECT_EQ(DragQueryFile(drop, 1, buffer, 0), 0u);
    EXPECT_STREQ(buffer, "CD");  // a size of 0 writes nothing
    // Two names have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof(buffer)), 0u);
    DragFinish(drop);
}

TEST_F(DropFilesTest, DragCreateFilesMakesTheSameBlockFromANameList) {
    const POINT point{-4, 9};
    // The literal's own ending zero follows the written one, and this pair ends the name list.
    const HDROP drop = DragCreateFiles("AB\0CDE\0", &point, TRUE);
    ASSERT_NE(drop, 0);
    const auto* bytes = static_cast<const char*>(GlobalLock(HGLOBAL(drop)));
    // The x of -4 is stored as the signed word FC FF, and TRUE sets the last header word to 1.
    EXPECT_EQ(std::string(bytes, GlobalSize(HGLOBAL(drop))),
              std::string("\x08\0\xFC\xFF\x09\0\x01\0AB\0CDE\0\0", 16));
    GlobalUnlock(HGLOBAL(drop));
    DragFinish(drop);
    // The cast gives both list entries the same type, which the loop needs to deduce its list.
    for (LPCSTR empty : {static_cast<LPCSTR>(nullptr), ""}) {
        const HDROP none = DragCreateFiles(empty, nullptr, FALSE);
        ASSERT_NE(none, 0);
        EXPECT_EQ(DragQueryFile(none, 0xFFFF, nullptr, 0), 0u);
        // Starting from 1, 1 makes it visible that the call writes a point: a null point is stored
        // as zero.
        POINT at{1, 1};
        EXPECT_TRUE(DragQueryPoint(none, &at));
        EXPECT_EQ(at.x, 0);
        DragFinish(none);
    }
}

// The default window procedure takes part in the drag of files: a window that accepts them says so and
// asks for them as WM_DROPFILES; any other declines.
TEST_F(DropFilesTest, TheDefaultProcedureAnswersTheDragMessagesOfAWindowThatAcceptsFiles) {
    DROPSTRUCT drop{};
    drop.wFmt = DOF_MULTIPLE;
    const LPARAM record = reinterpret_cast<LPARAM>(&drop);
    EXPECT_EQ(SendMessage(window_, WM_QUERYDROPOBJECT, 0, record), 0);
    EXPECT_EQ(SendMessage(window_, WM_DROPOBJECT, 0, record), 0);
    DragAcceptFiles(window_, TRUE);
    EXPECT_NE(SendMessage(window_, WM_QUERYDROPOBJECT, 0, record), 0);
    EXPECT_EQ(SendMessage(window_, WM_DROPOBJECT, 0, record), DO_DROPFILE);
}

TEST_F(DropFilesTest, DamagedBlocksAreReadOnlyInsideThemselves) {
    struct Case {
        const char* what;
        std::string bytes;
        // The number of names that can be read whole. In the unended case AB counts, but CD meets
        // the end of the block before a zero and does not.
        UINT count;
    };
    const Case cases[] = {
        {"names offset past the end", std::string("\xF0\0\0\0\0\0\0\0A\0\0", 11), 0},
        {"names offset inside the header", std::string("\x02\0\0\0\0\0\0\0A\0\0", 11), 0},
        {"last name not ended", std::string("\x08\0\0\0\0\0\0\0AB\0CD", 13), 1},
        {"shorter than the header", std::string("\x08\0\0\0", 4), 0},
        {"no names", std::string("\x08\0\0\0\0\0\0\0\0", 9), 0},
    };
    for (const Case& c : cases) {
        const HDROP drop = rawBlock(c.bytes);
        EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), c.count) << c.what;
        char name[16] = "";
        // The count is also the first index past the readable names, so each damaged block must
        // give nothing for it.
        EXPECT_EQ(DragQueryFile(drop, c.count, name, sizeof(name)), 0u) << c.what;
        DragFinish(drop);
    }
    POINT point{};
    // Handles that belong to no block must be refused too, including a null one.
    EXPECT_FALSE(DragQueryPoint(HDROP(0x7776), &point));
    EXPECT_EQ(DragQueryFile(HDROP(0), 0xFFFF, nullptr, 0), 0u);
}

}  // namespace
