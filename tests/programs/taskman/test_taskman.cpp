// The task manager as a user meets it: it lists the running programs and follows them as they come and go,
// its Windows menu switches to, ends and arranges them, its Tools open the library's dialogs, Ctrl+Esc and
// a double click on the desktop start it or bring it forward, and it keeps its place in ORVA.INI.
#include <gtest/gtest.h>
#include <orva2.h>
#include <windows.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "driver.h"
#include "menu_driver.h"
#include "msgbox_driver.h"

namespace {

constexpr const char* kClassName = "OrvaTaskManager";
constexpr int kTaskListId = 100;
// Pop-ups of the menu bar and entries of the Windows and Tools pop-ups, by position.
constexpr int kWindowsMenu = 0, kToolsMenu = 1, kHelpMenu = 2;
constexpr int kSwitchTo = 0, kEndTask = 1, kTile = 4, kCascade = 5, kMinimizeAll = 8, kCloseAll = 10;
constexpr int kWindowsConfiguration = 0, kPrinterSetup = 1, kFreeMemory = 3, kSystemStatus = 4;

class TaskManagerTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        dialogs_ = std::make_unique<orva::test::DialogDriver>();
        boxes_ = std::make_unique<orva::test::MessageBoxDriver>();
    }
    void TearDown() override {
        dialogs_.reset();
        boxes_.reset();
        DesktopTest::TearDown();
    }

    HWND startProgram(const std::string& commandLine) {
        EXPECT_GT(WinExec(commandLine.c_str(), SW_SHOWNORMAL), 32u) << commandLine;
        EXPECT_TRUE(driver().runUntilIdle());
        return GetActiveWindow();
    }
    HWND startTaskManager() {
        startProgram("ORVATASK.EXE");
        return driver().findWindow(kClassName);
    }
    HWND taskList(HWND frame) { return driver().findChild(frame, kTaskListId); }
    static std::vector<std::string> listed(HWND list) {
        std::vector<std::string> items;
        const int count = int(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = "";
            SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    // Opens a pop-up of the menu bar and clicks one of its entries, as the user would.
    void choose(HWND frame, int popup, int entry) {
        const HMENU bar = GetMenu(frame);
        ASSERT_TRUE(orva::test::clickMenuItem(driver(), bar, popup));
        ASSERT_TRUE(orva::test::clickMenuItem(driver(), GetSubMenu(bar, popup), entry));
        // A modal dialog's scripted steps run on a timer of its task: the clock moves on until it is closed.
        for (int i = 0; i < 100 && !IsWindowEnabled(frame); ++i)
            ASSERT_TRUE(driver().advance(1));
        ASSERT_TRUE(IsWindowEnabled(frame)) << "a dialog of the task manager is still open";
    }
    // Closing is asked for by posted messages, a second later the programs are gone and the list knows.
    void letProgramsClose() {
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(driver().advance(100));
    }
    // Selects the item of this text with a click on it.
    void clickItem(HWND list, const std::string& text) {
        const LRESULT index =
            SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_NE(index, LB_ERR) << text;
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        driver().clickAt(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    }
    void screenshot(const char* name) {
        EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_TASKMAN_TEST_OUTPUT) / name));
    }
    static std::string itemText(HWND dialog, int id) {
        char text[128] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }
    static RECT rectOf(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    std::unique_ptr<orva::test::DialogDriver> dialogs_;
    std::unique_ptr<orva::test::MessageBoxDriver> boxes_;
};

TEST_F(TaskManagerTest, ListsTheRunningProgramsAndFollowsThem) {
    startProgram("NOTEPAD.EXE");
    startProgram("CLOCK.EXE");
    const HWND frame = startTaskManager();
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetActiveWindow(), frame);
    const HWND list = taskList(frame);
    // Topmost first, and the task manager itself is not one of the tasks it offers.
    EXPECT_EQ(listed(list), (std::vector<std::string>{"Clock", "Notepad - (Untitled)"}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    screenshot("taskman_list.png");

    // A program started later joins the list, and one that ends leaves it, without the user asking.
    startProgram("TESTPROG.EXE \"/title=Late Arrival\"");
    PostMessage(driver().findWindow("Clock"), WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().advance(1000));
    EXPECT_EQ(listed(list), (std::vector<std::string>{"Late Arrival", "Notepad - (Untitled)"}));
}

TEST_F(TaskManagerTest, SwitchToAndEndTaskActOnTheSelectedProgram) {
    const HWND notepad = startProgram("NOTEPAD.EXE");
    const HWND other = startProgram("TESTPROG.EXE \"/title=Other\"");
    const HWND frame = startTaskManager();
    ASSERT_TRUE(frame && notepad && other);
    const HWND list = taskList(frame);

    clickItem(list, "Notepad - (Untitled)");
    choose(frame, kWindowsMenu, kSwitchTo);
    EXPECT_EQ(GetActiveWindow(), notepad);

    // A double click on an item switches to it as well.
    const HWND again = startTaskManager();
    EXPECT_EQ(again, frame) << "a second start brings the running task manager forward";
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(driver().windowsOfClass(kClassName).size(), 1u);
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    const std::string second = listed(list).at(1);
    driver().doubleClickAt(list, 20, (item.top + item.bottom) / 2);
    EXPECT_EQ(GetActiveWindow(), second == "Other" ? other : notepad);

    SetActiveWindow(frame);
    ASSERT_TRUE(driver().runUntilIdle());
    clickItem(list, "Notepad - (Untitled)");
    choose(frame, kWindowsMenu, kEndTask);
    letProgramsClose();
    EXPECT_FALSE(IsWindow(notepad));
    EXPECT_TRUE(IsWindow(other));
    EXPECT_EQ(listed(list), (std::vector<std::string>{"Other"}));
}

TEST_F(TaskManagerTest, TheWindowsMenuArrangesTheOtherPrograms) {
    const HWND first = startProgram("TESTPROG.EXE \"/title=First\"");
    const HWND second = startProgram("TESTPROG.EXE \"/title=Second\"");
    const HWND frame = startTaskManager();
    ASSERT_TRUE(first && second && frame);
    // The caller's own window is one of the tiles, as the library arranges them.
    choose(frame, kWindowsMenu, kTile);
    screenshot("taskman_tiled.png");
    const RECT tiles[] = {rectOf(first), rectOf(second), rectOf(frame)};
    for (size_t i = 0; i < std::size(tiles); ++i) {
        EXPECT_GE(tiles[i].left, 0);
        EXPECT_GE(tiles[i].top, 0);
        EXPECT_LE(tiles[i].right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(tiles[i].bottom, GetSystemMetrics(SM_CYSCREEN));
        for (size_t j = i + 1; j < std::size(tiles); ++j) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &tiles[i], &tiles[j])) << i << " and " << j << " overlap";
        }
    }

    choose(frame, kWindowsMenu, kCascade);
    EXPECT_NE(rectOf(first).left, rectOf(second).left);
    EXPECT_NE(rectOf(first).top, rectOf(second).top);

    choose(frame, kWindowsMenu, kMinimizeAll);
    EXPECT_TRUE(IsIconic(first));
    EXPECT_TRUE(IsIconic(second));
    EXPECT_FALSE(IsIconic(frame));

    choose(frame, kWindowsMenu, kCloseAll);
    letProgramsClose();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_TRUE(listed(taskList(frame)).empty());
}

TEST_F(TaskManagerTest, CtrlEscAndTheDesktopsDoubleClickBringItForward) {
    // Nothing runs: a double click on the empty desktop starts the task manager.
    driver().doubleClick({600, 440});
    const HWND frame = driver().findWindow(kClassName);
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetActiveWindow(), frame);

    const HWND notepad = startProgram("NOTEPAD.EXE");
    ASSERT_EQ(GetActiveWindow(), notepad);
    driver().pressKey(VK_ESCAPE, orva::test::Control);
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(driver().windowsOfClass(kClassName).size(), 1u);
    EXPECT_EQ(listed(taskList(frame)), (std::vector<std::string>{"Notepad - (Untitled)"}));
    screenshot("taskman_ctrl_esc.png");

    // Minimized, it is opened again.
    ShowWindow(frame, SW_MINIMIZE);
    SetActiveWindow(notepad);
    ASSERT_TRUE(driver().runUntilIdle());
    driver().pressKey(VK_ESCAPE, orva::test::Control);
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(TaskManagerTest, CtrlEscStartsTheTaskListSystemIniNames) {
    WritePrivateProfileString("boot", "taskman.exe", "clock.exe", "SYSTEM.INI");
    driver().pressKey(VK_ESCAPE, orva::test::Control);
    EXPECT_TRUE(driver().findWindow("Clock"));
    EXPECT_FALSE(driver().findWindow(kClassName));
}

TEST_F(TaskManagerTest, ToolsOpenTheLibrarysDialogs) {
    const HWND frame = startTaskManager();
    ASSERT_TRUE(frame);
    std::string taskmanShown;
    dialogs_->onDialog("Windows Configuration")
        .inspect([&](HWND dialog) {
            taskmanShown = itemText(dialog, 1306);
            driver().saveWindow(dialog,
                                std::filesystem::path(ORVA_TASKMAN_TEST_OUTPUT) / "taskman_winconfig.png");
        })
        .pressButton(IDCANCEL);
    choose(frame, kToolsMenu, kWindowsConfiguration);
    dialogs_->onDialog("Printer Setup").pressButton(IDCANCEL);
    choose(frame, kToolsMenu, kPrinterSetup);
    dialogs_->onDialog("ORVA System Status")
        .inspect([&](HWND dialog) {
            driver().saveWindow(
                dialog, std::filesystem::path(ORVA_TASKMAN_TEST_OUTPUT) / "taskman_system_status.png");
        })
        .pressButton(IDOK);
    choose(frame, kToolsMenu, kSystemStatus);
    ASSERT_EQ(dialogs_->seen().size(), 3u);
    EXPECT_EQ(dialogs_->seen()[0].caption, "Windows Configuration");
    EXPECT_EQ(dialogs_->seen()[1].caption, "Printer Setup");
    EXPECT_EQ(dialogs_->seen()[2].caption, "ORVA System Status");
    EXPECT_TRUE(dialogs_->failures().empty());
    EXPECT_EQ(dialogs_->pending(), 0u);
    EXPECT_EQ(taskmanShown, "orvatask.exe") << "the default SYSTEM.INI names the task manager";

    boxes_->pressButton(IDOK);
    choose(frame, kToolsMenu, kFreeMemory);
    ASSERT_EQ(boxes_->shown().size(), 1u);
    EXPECT_EQ(boxes_->shown()[0].caption, "Free Memory");
    EXPECT_NE(boxes_->shown()[0].text.find(" KB"), std::string::npos) << boxes_->shown()[0].text;
    EXPECT_EQ(GetActiveWindow(), frame) << "every dialog closed again";
}

TEST_F(TaskManagerTest, AboutShowsTheLibrarysVersion) {
    const HWND frame = startTaskManager();
    ASSERT_TRUE(frame);
    // Without the launch menu editor installed the bar is the task manager's own.
    EXPECT_EQ(GetMenuItemCount(GetMenu(frame)), 3);
    EXPECT_EQ(ORVAGETLAUNCHMENUPOS(GetMenu(frame)), -1);
    std::string versions;
    dialogs_->onDialog("About Task Manager")
        .inspect([&](HWND dialog) { versions = itemText(dialog, 11); })
        .pressButton(IDOK);
    choose(frame, kHelpMenu, 0);
    EXPECT_EQ(versions, "Utility library version 2, core library version 1");
}

TEST_F(TaskManagerTest, KeepsItsPlaceInOrvaIni) {
    HWND frame = startTaskManager();
    ASSERT_TRUE(frame);
    MoveWindow(frame, 120, 90, 300, 240, TRUE);
    PostMessage(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetPrivateProfileInt("Task Manager", "Left", 0, "ORVA.INI"), 120u);
    EXPECT_EQ(GetPrivateProfileInt("Task Manager", "Top", 0, "ORVA.INI"), 90u);
    frame = startTaskManager();
    ASSERT_TRUE(frame);
    EXPECT_EQ(rectOf(frame).left, 120);
    EXPECT_EQ(rectOf(frame).top, 90);
}

// The bar's titles in order.
std::vector<std::string> barTitles(HMENU bar) {
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char title[64] = "";
        GetMenuString(bar, UINT(i), title, sizeof title, MF_BYPOSITION);
        titles.emplace_back(title);
    }
    return titles;
}

// The launch menu editor is installed and has written a launch data file whose menu is titled `title`.
void installLaunchMenu(const char* title) {
    WritePrivateProfileString("Launch Install", "Installed", "C:\\WINDOWS", "ORVA.INI");
    HORVALAUNCHMENU menu = ORVALAUNCHMENUCREATE(TRUE);
    LPORVALAUNCHMENUITEM titleItem = ORVALAUNCHMENUALLOC(menu, 0);
    ASSERT_TRUE(titleItem);
    lstrcpyn(titleItem->record.description, title, sizeof titleItem->record.description);
    EXPECT_TRUE(ORVALAUNCHMENUSET(menu, 0, titleItem));
    ORVALAUNCHMENUFREE(titleItem);
    EXPECT_TRUE(ORVALAUNCHMENUWRITE(menu));
    ORVALAUNCHMENUDESTROY(menu);
}

TEST_F(TaskManagerTest, TheLaunchMenuGoesBeforeHelpWhenInstalled) {
    ASSERT_TRUE(ORVADLLINITIALIZE());
    installLaunchMenu("&Programs");
    const HWND frame = startTaskManager();
    ASSERT_TRUE(frame);
    const HMENU bar = GetMenu(frame);
    EXPECT_EQ(barTitles(bar), (std::vector<std::string>{"&Windows", "&Tools", "&Programs", "&Help"}));
    EXPECT_EQ(ORVAGETLAUNCHMENUPOS(bar), 2);
    screenshot("taskman_launch_menu.png");
    ORVADLLTERMINATE();
}

}  // namespace
