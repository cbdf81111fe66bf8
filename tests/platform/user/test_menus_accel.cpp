// Accelerator tables: the resource format, and keys turned into WM_COMMAND in an application's loop.
#include <gtest/gtest.h>

#include <vector>

#include "message_loop.h"
#include "user/accel_internal.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// Packs each entry into five bytes: flags, then key and command as words with the low byte first.
// The last entry also gets 0x80 in its flags, which marks the end of the table. {FVIRTKEY, VK_F5,
// 11} on its own becomes 81 74 00 0B 00.
std::vector<BYTE> table(const std::vector<std::tuple<BYTE, WORD, WORD>>& entries) {
    std::vector<BYTE> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto [flags, key, command] = entries[i];
        out.push_back(BYTE(flags | (i + 1 == entries.size() ? 0x80 : 0)));
        out.push_back(BYTE(key & 0xFF));
        out.push_back(BYTE(key >> 8));
        out.push_back(BYTE(command & 0xFF));
        out.push_back(BYTE(command >> 8));
    }
    return out;
}

class Accelerators : public UserTest {
  protected:
    // An application whose loop translates accelerators first; its commands land in `commands`.
    void run(HACCEL accel, HMENU menu) {
        // Has to be installed before the task starts, so that no command reaches the window
        // unrecorded.
        reactions()[WM_COMMAND] = [this](HWND, UINT, WPARAM w, LPARAM l, LRESULT&) {
            commands.push_back(w);
            EXPECT_EQ(HIWORD(l), 1) << "marked as coming from an accelerator";
            return true;
        };
        // The window is created inside the task, so `app` stays 0 until the driver has run it;
        // run() returns once the loop has nothing left to do.
        startTask("app", [this, accel, menu] {
            app = CreateWindow("Plain", "App", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, menu, 0,
                               nullptr);
            return runMessageLoop(app, accel);
        });
        ASSERT_TRUE(driver().runUntilIdle());
    }
    void TearDown() override {
        // WM_QUIT ends the application's loop, and the driver then lets the task return before the
        // base class takes the desktop down. `app` is 0 if the window was never created.
        if (app) PostMessage(app, WM_QUIT, 0, 0);
        driver().runUntilIdle();
        UserTest::TearDown();
    }
    HWND app = 0;
    std::vector<WPARAM> commands;
};

TEST_F(Accelerators, KeysWithTheirModifiersBecomeCommands) {
    const std::vector<BYTE> bytes = table({
        {FVIRTKEY | FCONTROL, 'S', 10},
        {FVIRTKEY, VK_F5, 11},
        {FVIRTKEY | FSHIFT, VK_DELETE, 12},
        {0, 'q', 13},  // a character, not a key
    });
    HACCEL accel = user::acceleratorsFromBytes(bytes);
    ASSERT_TRUE(accel);
    run(accel, 0);
    struct Case {
        BYTE key;
        unsigned modifiers;
        std::vector<WPARAM> expected;
    };
    // Modifiers must match exactly: Ctrl+S gives 10, but Ctrl+Shift+S gives nothing. The 'q' entry
    // is compared with the typed character, so the same key matches without Shift and fails with
    // it.
    const std::vector<Case> cases = {
        {'S', Control, {10}},        {'S', NoModifier, {}},   {'S', Control | Shift, {}},
        {VK_F5, NoModifier, {11}},   {VK_F5, Alt, {}},        {VK_DELETE, Shift, {12}},
        {VK_DELETE, NoModifier, {}}, {'Q', NoModifier, {13}}, {'Q', Shift, {}},  // types "Q", not "q"
    };
    for (const Case& c : cases) {
        // The list grows over the whole test, so it is emptied to leave just this key's commands.
        commands.clear();
        driver().pressKey(c.key, c.modifiers);
        EXPECT_EQ(commands, c.expected) << int(c.key) << " with " << c.modifiers;
    }
}

TEST_F(Accelerators, AGreyedMenuItemGetsNoCommand) {
    HACCEL accel =
        user::acceleratorsFromBytes(table({{FVIRTKEY | FCONTROL, 'X', 20}, {FVIRTKEY, VK_F2, 21}}));
    HMENU bar = CreateMenu();
    HMENU edit = CreatePopupMenu();
    // The greyed item has the same command, 20, as the Ctrl+X accelerator; 21 is in no menu.
    AppendMenu(edit, MF_STRING | MF_GRAYED, 20, "Cu&t\tCtrl+X");
    AppendMenu(bar, MF_POPUP, UINT(edit), "&Edit");
    std::vector<HMENU> initMenus;
    reactions()[WM_INITMENU] = [&](HWND, UINT, WPARAM w, LPARAM, LRESULT&) {
        initMenus.push_back(HMENU(w));
        return true;
    };
    run(accel, bar);
    driver().pressKey('X', Control);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(initMenus, std::vector<HMENU>{bar}) << "the menu is set up before its state is read";
    // The item sits in the popup, yet the bar is passed: a lookup by command also searches
    // submenus.
    EnableMenuItem(bar, 20, MF_ENABLED);
    driver().pressKey('X', Control);
    EXPECT_EQ(commands, std::vector<WPARAM>{20});
    commands.clear();
    driver().pressKey(VK_F2);
    EXPECT_EQ(commands, std::vector<WPARAM>{21}) << "a command without a menu item is sent";
}

TEST_F(Accelerators, DamagedTablesAreRefused) {
    const std::vector<BYTE> good = table({{FVIRTKEY, VK_F1, 1}, {FVIRTKEY, VK_F2, 2}});
    // Tries every length from 0 to 9 of the 10 bytes. A cut at 5 leaves one complete entry, but
    // without the 0x80 flag, so it is refused as well.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const std::vector<BYTE> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(user::acceleratorsFromBytes(bytes), HACCEL()) << cut;
    }
    EXPECT_TRUE(user::acceleratorsFromBytes(good));
    MSG m{};
    m.message = WM_KEYDOWN;
    m.wParam = VK_F1;
    HWND w = overlapped("W", 0, 0, 50, 50);
    EXPECT_EQ(TranslateAccelerator(w, HACCEL(0x4321), &m), 0) << "no such table";
    // A valid table with no message to translate must also answer 0.
    EXPECT_EQ(TranslateAccelerator(w, user::acceleratorsFromBytes(good), nullptr), 0);
    EXPECT_EQ(LoadAccelerators(0, "NONE"), HACCEL());
}

}  // namespace
}  // namespace orva::test
