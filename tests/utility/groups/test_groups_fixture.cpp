// The groups area's test sessions (no tests of their own).
#include <algorithm>
#include <cstring>

#include "groups_test.h"

namespace orva::test {

namespace {

LRESULT WINAPI plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The library is started inside the open session. A failed start leaves SetUp before the flag is
// set, and TearDown, which still runs, then does not terminate a library that never started.
void GroupsTest::SetUp() {
    DesktopTest::SetUp();
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

// Undoes things in reverse: the window first, then the library, and the session they both need
// last.
void GroupsTest::TearDown() {
    if (caller_ && IsWindow(caller_)) DestroyWindow(caller_);
    if (started_) ORVADLLTERMINATE();
    DesktopTest::TearDown();
}

void GroupsTest::restartWithMachineValue(const std::string& section, const std::string& key,
                                         const std::string& value) {
    // The window goes before the library does, and the handle is zeroed so that callerWindow()
    // makes a new one after the restart.
    if (caller_ && IsWindow(caller_)) DestroyWindow(caller_);
    caller_ = 0;
    ORVADLLTERMINATE();
    // Stays false until the new start succeeds, so a failed one is not terminated a second time.
    started_ = false;
    setMachineValue(section, key, value);
    ASSERT_TRUE(ORVADLLINITIALIZE());
    started_ = true;
}

void GroupsTest::writeGroupFile(const std::string& dosPath, const formats::Group& group) {
    const std::vector<uint8_t> bytes = formats::buildGroupFile(group);
    ASSERT_FALSE(bytes.empty());
    writeDriveFile(dosPath, std::string(bytes.begin(), bytes.end()));
}

HWND GroupsTest::callerWindow() {
    // Made on first use and kept. The result of RegisterClass is not checked, since it fails when
    // the class is still registered from before a restart, and only the window matters.
    if (!caller_) {
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "GroupsCaller";
        RegisterClass(&wc);
        caller_ = CreateWindow("GroupsCaller", "Caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                               0, 0, 0, nullptr);
        EXPECT_TRUE(caller_);
    }
    return caller_;
}

formats::GroupItem makeGroupItem(const std::string& name, const std::string& command,
                                 const std::string& directory, int16_t x, int16_t y) {
    formats::GroupItem item;
    item.name = name;
    item.command = command;
    item.directory = directory;
    item.x = x;
    item.y = y;
    return item;
}

std::vector<TAGORVAGROUPITEM> itemsOf(HORVABUFFERLIST items) {
    std::vector<TAGORVAGROUPITEM> list;
    const WORD count = ORVABUFFERLISTGETCOUNT(items);
    // A null list gives an empty vector, as the loop tests the handle too.
    for (WORD i = 0; items && i < count; ++i) {
        TAGORVAGROUPITEM item{};
        EXPECT_TRUE(ORVABUFFERLISTGET(items, i, &item, sizeof(item)));
        list.push_back(item);
    }
    return list;
}

void fillIconBits(formats::GroupItem& item, uint8_t andByte, uint8_t xorByte) {
    // 32 x 32 pixels take 128 bytes at one bit each and 512 at four.
    item.andMask.assign(128, andByte);
    item.xorImage.assign(512, xorByte);
}

}  // namespace orva::test
