// File Manager: the tree and files it shows, opening by double click, dropped files copied into the
// directory shown, and the extensions of WINFILE.INI [AddOns] with the questions they ask.
#include <gtest/gtest.h>
#include <wfext.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <orvamodule.h>
#include "driver.h"
#include "menu_driver.h"
#include "msgbox_driver.h"
#include "shell/drop.h"

namespace {

using orva::kernel::ModuleDescriptor;
using orva::kernel::ModuleExport;

// What the test extension saw and what File Manager answered it.
struct ExtensionLog {
    // Calls to the extension in the order they came, as short strings such as "load 700". Tests
    // clear the list before an action and compare what follows.
    std::vector<std::string> events;
    HWND fileManager = 0;
    WORD delta = 0;
    // Made by the extension at each load, so a reload gives a new handle; tests read the bar
    // through it.
    HMENU menu = 0;
    LRESULT focus = 0;
    // Starts at -1, so a command that was not delivered differs from an answer of 0, an empty
    // selection.
    LRESULT selected = -1;
    std::vector<std::string> names;
    std::vector<DWORD> sizes;
    std::string drivePath;
    DWORD totalBytes = 0, freeBytes = 0;
    std::string volume;
};
// Global because the extension procedure is a plain callback with no context argument. SetUp()
// resets it, so one test's events do not reach the next.
ExtensionLog g_log;

// A File Manager extension with a pop-up of two commands: 1 asks for the selection, 2 for the drive.
LRESULT WINAPI testExtensionProc(HWND fileManager, UINT message, LPARAM lParam) {
    g_log.fileManager = fileManager;
    switch (message) {
        case FMEVENT_LOAD: {
            auto* load = reinterpret_cast<FMS_LOAD*>(lParam);
            g_log.delta = load->wMenuDelta;
            // The ids here are the extension's own, 1 and up. File Manager adds the delta in the
            // bar: with 700 the first item becomes 701, and choosing it comes back as message 1.
            g_log.menu = CreatePopupMenu();
            AppendMenu(g_log.menu, MF_STRING, 1, "&Selection");
            AppendMenu(g_log.menu, MF_STRING, 2, "&Drive");
            {
                // A nested, greyed item shows that the delta is applied below the first level and
                // that the item's state survives it: id 3 has to become 703 and stay greyed.
                const HMENU more = CreatePopupMenu();
                AppendMenu(more, MF_STRING | MF_GRAYED, 3, "&Greyed");
                AppendMenu(g_log.menu, MF_POPUP, more, "&More");
            }
            load->dwSize = sizeof(FMS_LOAD);
            std::strcpy(load->szMenuName, "&Tools");
            load->hMenu = g_log.menu;
            g_log.events.push_back("load " + std::to_string(load->wMenuDelta));
            // Nonzero accepts the load. decliningExtensionProc() returns 0 at the same point and
            // gets no pop-up.
            return 1;
        }
        case FMEVENT_UNLOAD:
            g_log.events.push_back("unload");
            return 0;
        case FMEVENT_INITMENU:
            // The handle is in the low word of lParam. Both outcomes are logged under different
            // names, so a test can tell its own pop-up from another menu.
            g_log.events.push_back(HMENU(WORD(lParam)) == g_log.menu ? "initmenu own" : "initmenu other");
            return 0;
        case FMEVENT_SELCHANGE:
            g_log.events.push_back("selchange");
            return 0;
        case FMEVENT_USER_REFRESH:
            g_log.events.push_back("refresh");
            return 0;
        // Menu commands arrive as message numbers with the delta already taken off. The questions
        // below are sent back while File Manager is still inside this call, so the answers
        // describe the state the command was chosen in.
        case 1: {
            g_log.events.push_back("command 1");
            g_log.focus = SendMessage(fileManager, FM_GETFOCUS, 0, 0);
            g_log.selected = SendMessage(fileManager, FM_GETSELCOUNT, 0, 0);
            // No item here depends on the kind of name, so both ways of counting have to give the
            // same number.
            EXPECT_EQ(SendMessage(fileManager, FM_GETSELCOUNTLFN, 0, 0), g_log.selected);
            // Emptied so that a second command in one test replaces the first answer and does not
            // add to it.
            g_log.names.clear();
            g_log.sizes.clear();
            // Indexes run from 0. With two files selected, 0 and 1 are read here and 2 is the
            // index refused below.
            for (LRESULT i = 0; i < g_log.selected; ++i) {
                FMS_GETFILESEL file{};
                EXPECT_TRUE(
                    SendMessage(fileManager, FM_GETFILESEL, WPARAM(i), reinterpret_cast<LPARAM>(&file)));
                g_log.names.push_back(file.szName);
                g_log.sizes.push_back(file.dwSize);
            }
            // One past the selection is refused and leaves the record empty.
            FMS_GETFILESEL past{};
            // The record starts zeroed, so an empty name would prove nothing. With the 'x' in
            // place, an empty name afterwards means that File Manager cleared it.
            past.szName[0] = 'x';
            EXPECT_FALSE(SendMessage(fileManager, FM_GETFILESEL, WPARAM(g_log.selected),
                                     reinterpret_cast<LPARAM>(&past)));
            EXPECT_EQ(past.szName[0], '\0');
            return 0;
        }
        case 2: {
            g_log.events.push_back("command 2");
            FMS_GETDRIVEINFO info{};
            EXPECT_TRUE(SendMessage(fileManager, FM_GETDRIVEINFO, 0, reinterpret_cast<LPARAM>(&info)));
            // The path is at byte 8 of the record, as extensions read it.
            g_log.drivePath = reinterpret_cast<const char*>(&info) + 8;
            g_log.totalBytes = info.dwTotalSpace;
            g_log.freeBytes = info.dwFreeSpace;
            g_log.volume = info.szVolume;
            return 0;
        }
        // An unexpected message becomes an event too, so the tests that compare the whole list
        // fail on it.
        default:
            g_log.events.push_back("other " + std::to_string(message));
            return 0;
    }
}

// The export name is in capitals here and in mixed case in kDecliningExports. Tests expect both
// procedures to be called, so the lookup must not depend on case.
const ModuleExport kExtensionExports[] = {{0, "FMEXTENSIONPROC", reinterpret_cast<void*>(&testExtensionProc)},
                                          {0, nullptr, nullptr}};
// The path has to agree with the file SetUp() writes and with the [AddOns] line of the tests. That
// file holds just "MZ"; the code comes from this table.
const ModuleDescriptor kExtension = {
    "TESTFMX", "C:\\WINDOWS\\TESTFMX.DLL", true, kExtensionExports, nullptr, nullptr, nullptr, nullptr};
ORVA_BUILTIN_MODULE(kExtension);

// An extension that declines to load: it must get no unload and no place in the menu bar.
int g_declinedCalls = 0;
// The count is the evidence: one load request gives 1, a reload gives 2, and an unload sent by
// mistake would raise it further.
LRESULT WINAPI decliningExtensionProc(HWND, UINT, LPARAM) {
    ++g_declinedCalls;
    return 0;
}
const ModuleExport kDecliningExports[] = {
    {0, "FMExtensionProc", reinterpret_cast<void*>(&decliningExtensionProc)}, {0, nullptr, nullptr}};
const ModuleDescriptor kDeclining = {
    "NOFMX", "C:\\WINDOWS\\NOFMX.DLL", true, kDecliningExports, nullptr, nullptr, nullptr, nullptr};
ORVA_BUILTIN_MODULE(kDeclining);

// Reads through the host's file system, past File Manager, and in binary so that line ends are
// unchanged. A file that cannot be opened gives an empty string, which fails a comparison with
// expected text.
std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Goes by position because pop-ups in a bar have no command id to ask by. The titles keep their
// '&', and text beyond 63 characters is cut.
std::vector<std::string> menuTitles(HMENU bar) {
    std::vector<std::string> titles;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char title[64] = "";
        GetMenuString(bar, UINT(i), title, sizeof(title), MF_BYPOSITION);
        titles.emplace_back(title);
    }
    return titles;
}

// LB_GETTEXT takes no buffer length, so an item has to fit in 260 bytes with its terminator. An
// error as the count is negative, and the result is then empty.
std::vector<std::string> listItems(HWND list) {
    std::vector<std::string> items;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[260] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// A test writes WINFILE.INI and any drive settings first and calls start() after that, because
// File Manager loads its extensions as it starts. SetUp() leaves the start to the test, since the
// settings differ.
class WinFileTest : public orva::test::DesktopTest {
  protected:
    void SetUp() override {
        g_log = ExtensionLog{};
        g_declinedCalls = 0;
        DesktopTest::SetUp();
        writeDriveFile("WINDOWS\\TESTFMX.DLL", "MZ");
        writeDriveFile("WINDOWS\\NOFMX.DLL", "MZ");
        // The contents matter: the selection test expects sizes 5 and 4 for "alpha" and "echo",
        // and INBOX has an ALPHA.TXT with other text so that a replaced file can be told from a
        // kept one.
        writeDriveFile("DATA\\ALPHA.TXT", "alpha");
        writeDriveFile("DATA\\BETA.TXT", "beta text");
        writeDriveFile("DATA\\RUN.BAT", "echo");
        writeDriveFile("DATA\\SUB\\INNER.TXT", "inner");
        writeDriveFile("INBOX\\NEW.TXT", "new file");
        writeDriveFile("INBOX\\ALPHA.TXT", "other alpha");
    }

    // Each line needs its own line end. An empty string leaves the section without extensions.
    void writeAddOns(const std::string& lines) {
        writeDriveFile("WINDOWS\\WINFILE.INI", "[AddOns]\r\n" + lines);
    }

    // Starts File Manager on a directory and finds its parts.
    void start(const std::string& directory) {
        const std::string line = "WINFILE.EXE " + directory;
        ASSERT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 32u);
        // The windows are looked for after the program has run to idle, when its startup is done.
        ASSERT_TRUE(driver().runUntilIdle());
        frame_ = FindWindow("WFS_Frame", nullptr);
        ASSERT_TRUE(frame_);
        // The children have fixed ids, 1 for the tree and 2 for the files. Both answer list box
        // messages, which is why listItems() and clickItem() serve either one.
        tree_ = GetDlgItem(frame_, 1);
        files_ = GetDlgItem(frame_, 2);
        ASSERT_TRUE(tree_ && files_);
    }

    // Clicks at half the item's height, 30 pixels in from its left edge: a top of 16 and a bottom
    // of 32 give y = 24. It does not scroll, so the item has to be in view.
    void clickItem(HWND list, int index, bool control = false) {
        RECT item{};
        ASSERT_NE(SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)), LB_ERR);
        // Ctrl is held across the click, which toggles the item and leaves the others selected. It
        // must be released again, or later clicks would toggle as well.
        if (control) driver().keyDown(VK_CONTROL);
        driver().clickAt(list, item.left + 30, (item.top + item.bottom) / 2);
        if (control) driver().keyUp(VK_CONTROL);
    }

    // The match is exact, case included. A miss is recorded as a failure and gives 0, so the test
    // goes on with the first item.
    int indexOf(HWND list, const std::string& text) {
        const std::vector<std::string> items = listItems(list);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) return int(i);
        ADD_FAILURE() << text << " is not in the list";
        return 0;
    }

    // Posted, so the command passes through File Manager's own message loop. The run to idle
    // finishes it before the caller looks at the result.
    void command(UINT id) {
        PostMessage(frame_, WM_COMMAND, WPARAM(id), 0);
        ASSERT_TRUE(driver().runUntilIdle());
    }

    // Filled by start(). A test that launches File Manager itself leaves them at 0 and needs its
    // own handles.
    HWND frame_ = 0, tree_ = 0, files_ = 0;
};

TEST_F(WinFileTest, ShowsTheTreeOfTheDriveAndTheFilesOfTheDirectory) {
    writeAddOns("");
    start("C:\\DATA");
    char title[128] = "";
    GetWindowText(frame_, title, sizeof(title));
    EXPECT_STREQ(title, "File Manager - [C:\\DATA\\*.*]");
    // Subdirectories first, then files, each by name.
    EXPECT_EQ(listItems(files_), (std::vector<std::string>{"SUB", "ALPHA.TXT", "BETA.TXT", "RUN.BAT"}));
    const std::vector<std::string> tree = listItems(tree_);
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front(), "C:\\");
    // The tree's selection is looked up as text, so the check does not depend on how many
    // directories come before DATA.
    EXPECT_EQ(tree[size_t(SendMessage(tree_, LB_GETCURSEL, 0, 0))], "DATA");
    // Double click on a directory opens it in place; a click in the tree goes back.
    const int sub = indexOf(files_, "SUB");
    RECT item{};
    SendMessage(files_, LB_GETITEMRECT, WPARAM(sub), reinterpret_cast<LPARAM>(&item));
    driver().doubleClickAt(files_, item.left + 30, (item.top + item.bottom) / 2);
    EXPECT_EQ(listItems(files_), (std::vector<std::string>{"INNER.TXT"}));
    GetWindowText(frame_, title, sizeof(title));
    EXPECT_STREQ(title, "File Manager - [C:\\DATA\\SUB\\*.*]");
    clickItem(tree_, indexOf(tree_, "INBOX"));
    EXPECT_EQ(listItems(files_), (std::vector<std::string>{"ALPHA.TXT", "NEW.TXT"}));
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_WINFILE_TEST_OUTPUT) / "winfile.png"));
    // Tab moves the focus between the tree and the files.
    EXPECT_EQ(GetFocus(), tree_);
    driver().pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), files_);
    EXPECT_EQ(SendMessage(frame_, FM_GETFOCUS, 0, 0), FMFOCUS_DIR);
    driver().pressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), tree_);
    EXPECT_EQ(SendMessage(frame_, FM_GETFOCUS, 0, 0), FMFOCUS_TREE);
}

TEST_F(WinFileTest, TheDriveBarShowsAnotherDrive) {
    writeAddOns("Tools=C:\\WINDOWS\\TESTFMX.DLL\r\n");
    std::filesystem::create_directories(prefix() / "drive_d" / "GAMES");
    setMachineValue("drives", "D", "directory, drive_d, label=SECOND");
    start("C:\\DATA");
    // D:'s box is the third, after A:'s and C:'s; each is 38 pixels wide with 4 between.
    driver().clickAt(frame_, 6 + 2 * 42 + 19, 13);
    EXPECT_EQ(listItems(tree_), (std::vector<std::string>{"D:\\", "GAMES"}));
    EXPECT_TRUE(listItems(files_) == std::vector<std::string>{"GAMES"});
    command(702);
    EXPECT_EQ(g_log.drivePath, "D:\\");
    EXPECT_EQ(g_log.volume, "SECOND");
    EXPECT_EQ(SendMessage(frame_, FM_GETFOCUS, 0, 0), FMFOCUS_DRIVES);
}

TEST_F(WinFileTest, ADoubleClickedDocumentOpensInItsProgram) {
    writeAddOns("");
    // The ^ takes the document's path without its extension, so ALPHA.TXT starts "winfile.exe
    // C:\DATA\ALPHA.txt".
    ASSERT_TRUE(WriteProfileString("Extensions", "txt", "winfile.exe ^.txt"));
    start("C:\\DATA");
    // The association starts a second File Manager with the document's path as its tail; it shows the
    // directory of a file it cannot show as a directory: C:\ then.
    RECT item{};
    SendMessage(files_, LB_GETITEMRECT, WPARAM(indexOf(files_, "ALPHA.TXT")),
                reinterpret_cast<LPARAM>(&item));
    driver().doubleClickAt(files_, item.left + 30, (item.top + item.bottom) / 2);
    EXPECT_EQ(driver().windowsOfClass("WFS_Frame").size(), 2u);

    // A document nothing opens is reported (the second File Manager, over the first, closed first).
    for (HWND other : driver().windowsOfClass("WFS_Frame"))
        if (other != frame_) PostMessage(other, WM_CLOSE, 0, 0);
    // The file is written without File Manager's knowledge, so the list is refreshed before the
    // item is looked up. The same run to idle handles the WM_CLOSE posted above.
    writeDriveFile("DATA\\NOTES.XYZ", "unknown");
    command(201);  // Refresh
    // Made before the double click, because the message box opens while that click is being
    // handled and has to be answered there.
    orva::test::MessageBoxDriver boxes;
    SendMessage(files_, LB_GETITEMRECT, WPARAM(indexOf(files_, "NOTES.XYZ")),
                reinterpret_cast<LPARAM>(&item));
    driver().doubleClickAt(files_, item.left + 30, (item.top + item.bottom) / 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Cannot open NOTES.XYZ.");
    EXPECT_EQ(boxes.shown()[0].caption, "File Manager Error");
}

TEST_F(WinFileTest, ADroppedFileIsCopiedIntoTheDirectoryShown) {
    writeAddOns("");
    start("C:\\DATA");
    orva::test::MessageBoxDriver boxes;
    ASSERT_TRUE(orva::shell::dropFiles(frame_, {"C:\\INBOX\\NEW.TXT"}, {20, 60}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(readHostFile(driveC() / "DATA" / "NEW.TXT"), "new file");
    // The source must still exist: the drop copies and does not move.
    EXPECT_EQ(readHostFile(driveC() / "INBOX" / "NEW.TXT"), "new file");
    // The list was read again without a refresh command. By name the order is SUB, ALPHA.TXT,
    // BETA.TXT, NEW.TXT, RUN.BAT, which puts the new file at 3.
    EXPECT_EQ(indexOf(files_, "NEW.TXT"), 3);
    EXPECT_TRUE(boxes.shown().empty());

    // A file of the same name is replaced only when the user says so.
    boxes.pressButton(IDNO);
    ASSERT_TRUE(orva::shell::dropFiles(frame_, {"C:\\INBOX\\ALPHA.TXT"}, {20, 60}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Replace C:\\DATA\\ALPHA.TXT?");
    EXPECT_EQ(readHostFile(driveC() / "DATA" / "ALPHA.TXT"), "alpha");
    // Answers are given before the drop that raises the question. The boxes shown add up over the
    // test, so this question is the second.
    boxes.pressButton(IDYES);
    ASSERT_TRUE(orva::shell::dropFiles(frame_, {"C:\\INBOX\\ALPHA.TXT"}, {20, 60}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(readHostFile(driveC() / "DATA" / "ALPHA.TXT"), "other alpha");

    // A file dropped on its own directory stays as it is; a missing one is reported and nothing is made.
    ASSERT_TRUE(
        orva::shell::dropFiles(frame_, {"C:\\DATA\\BETA.TXT", "C:\\INBOX\\GONE.TXT"}, {20, 60}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_EQ(readHostFile(driveC() / "DATA" / "BETA.TXT"), "beta text");
    // The No question, the Yes question and the report of the missing file make three; BETA.TXT
    // raised none. Two answers were given for them, which leaves one box unanswered.
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].text, "Cannot copy C:\\INBOX\\GONE.TXT.");
    EXPECT_FALSE(std::filesystem::exists(driveC() / "DATA" / "GONE.TXT"));
    EXPECT_EQ(boxes.unanswered(), 1);  // the report is answered with its OK
}

// The selected files dragged from the directory window onto the Basket of TESTPROG's drag-and-drop
// dialog, a list box of the utility library that accepts files: it adds their full paths.
TEST_F(WinFileTest, SelectedFilesDragIntoAnotherProgramsListBox) {
    writeAddOns("");
    start("C:\\DATA");
    const UINT tool = WinExec("TESTPROG.EXE /dragdrop", SW_SHOWNORMAL);
    ASSERT_GT(tool, 32u);
    ASSERT_TRUE(driver().runUntilIdle());
    char handle[16] = "";
    GetPrivateProfileString(std::to_string(tool).c_str(), "DragDrop", "0", handle, sizeof(handle),
                            "TESTPROG.LOG");
    const HWND dialog = HWND(std::stoi(handle));
    ASSERT_TRUE(IsWindow(dialog));
    const HWND basket = GetDlgItem(dialog, 102), fruit = GetDlgItem(dialog, 101);
    ASSERT_TRUE(basket && fruit);
    // The dialog at the top, File Manager below it, TESTPROG's own window out of the way.
    GetPrivateProfileString(std::to_string(tool).c_str(), "Window", "0", handle, sizeof(handle),
                            "TESTPROG.LOG");
    ShowWindow(HWND(std::stoi(handle)), SW_MINIMIZE);
    RECT box{};
    GetWindowRect(dialog, &box);
    MoveWindow(dialog, 0, 0, box.right - box.left, box.bottom - box.top, TRUE);
    MoveWindow(frame_, 0, box.bottom - box.top + 4, 640, 200, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());

    auto itemCentre = [](HWND list, int index) {
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return POINT{int16_t(item.left + 30), int16_t((item.top + item.bottom) / 2)};
    };
    auto clientCentre = [](HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return POINT{int16_t(client.right / 2), int16_t(client.bottom / 2)};
    };
    const POINT alpha = itemCentre(files_, indexOf(files_, "ALPHA.TXT"));
    const POINT beta = itemCentre(files_, indexOf(files_, "BETA.TXT"));
    const POINT inBasket = clientCentre(basket);
    clickItem(files_, indexOf(files_, "ALPHA.TXT"));
    clickItem(files_, indexOf(files_, "BETA.TXT"), true);
    ASSERT_EQ(SendMessage(files_, LB_GETSELCOUNT, 0, 0), 2);
    ASSERT_TRUE(driver().advance(1000));  // past the double-click time
    driver().drag(driver().screenPoint(files_, beta.x, beta.y),
                  driver().screenPoint(basket, inBasket.x, inBasket.y), 6);
    EXPECT_EQ(listItems(basket), (std::vector<std::string>{"C:\\DATA\\ALPHA.TXT", "C:\\DATA\\BETA.TXT"}));
    EXPECT_EQ(SendMessage(files_, LB_GETSELCOUNT, 0, 0), 2) << "the drag keeps the selection";
    EXPECT_TRUE(driver().saveScreen(std::filesystem::path(ORVA_WINFILE_TEST_OUTPUT) / "winfile_drag.png"));

    // A window that does not take files gets none; a press and release without a move selects the file alone.
    const LRESULT fruitCount = SendMessage(fruit, LB_GETCOUNT, 0, 0);
    ASSERT_TRUE(driver().advance(1000));
    driver().drag(driver().screenPoint(files_, beta.x, beta.y), driver().screenPoint(fruit, 20, 10), 6);
    EXPECT_EQ(SendMessage(fruit, LB_GETCOUNT, 0, 0), fruitCount);
    EXPECT_EQ(SendMessage(basket, LB_GETCOUNT, 0, 0), 2);
    ASSERT_TRUE(driver().advance(1000));
    driver().clickAt(files_, alpha.x, alpha.y);
    EXPECT_EQ(SendMessage(files_, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessage(files_, LB_GETSEL, WPARAM(indexOf(files_, "ALPHA.TXT")), 0), 0);
}

TEST_F(WinFileTest, ADroppedFileThatIsTheTargetUnderAnotherNameKeepsItsContents) {
    writeAddOns("");
    // S:\NEW.TXT and C:\INBOX\NEW.TXT are one host file under two names, which comparing the path
    // texts would not show.
    setMachineValue("drives", "S", "substituted, drive_c/INBOX, for=C:\\INBOX");
    start("C:\\INBOX");
    orva::test::MessageBoxDriver boxes;
    // Yes is needed to get as far as the copy. Emptying the target before reading the source would
    // lose the contents here, as both are the same file.
    boxes.pressButton(IDYES);
    ASSERT_TRUE(orva::shell::dropFiles(frame_, {"S:\\NEW.TXT"}, {20, 60}, false));
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Replace C:\\INBOX\\NEW.TXT?");
    EXPECT_EQ(readHostFile(driveC() / "INBOX" / "NEW.TXT"), "new file");
    // Nothing of the copy is left beside it.
    EXPECT_EQ(listItems(files_), (std::vector<std::string>{"ALPHA.TXT", "NEW.TXT"}));
}

TEST_F(WinFileTest, ExtensionsAreLoadedWithTheirPopupsAndDeltas) {
    writeAddOns(
        "Tools=C:\\WINDOWS\\TESTFMX.DLL\r\nGone=C:\\NOWHERE\\GONE.DLL\r\nNo=C:\\WINDOWS\\NOFMX.DLL\r\n");
    start("C:\\DATA");
    ASSERT_FALSE(g_log.events.empty());
    // The missing file and the declining extension cause no load event of their own. The first
    // extension gets 700 as its delta.
    EXPECT_EQ(g_log.events.front(), "load 700");
    EXPECT_EQ(g_log.fileManager, frame_);
    // The pop-up goes before the Window menu; the declining extension was asked once and got nothing.
    EXPECT_EQ(menuTitles(GetMenu(frame_)), (std::vector<std::string>{"&File", "&Tools", "&Window", "&Help"}));
    // The bar holds the very handle the extension returned, so the extension can go on changing
    // its menu through it.
    EXPECT_EQ(GetSubMenu(GetMenu(frame_), 1), g_log.menu);
    // In the bar its ids carry the delta.
    EXPECT_EQ(GetMenuItemID(g_log.menu, 0), 701u);
    EXPECT_EQ(GetMenuItemID(g_log.menu, 1), 702u);
    const HMENU more = GetSubMenu(g_log.menu, 2);
    EXPECT_EQ(GetMenuItemID(more, 0), 703u) << "submenus too";
    EXPECT_TRUE(GetMenuState(more, 0, MF_BYPOSITION) & MF_GRAYED) << "with their state";
    char text[32] = "";
    GetMenuString(more, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "&Greyed");
    EXPECT_EQ(g_declinedCalls, 1);

    // Commands of the pop-up reach the extension less the delta; other ids do not.
    g_log.events.clear();
    command(700 + 100 * 5 + 1);  // past every extension's ids
    EXPECT_TRUE(g_log.events.empty());
    command(702);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"command 2"}));
    // The path is the directory shown, not just the root of the drive.
    EXPECT_EQ(g_log.drivePath, "C:\\DATA");
    EXPECT_GT(g_log.totalBytes, 0u);
    EXPECT_LE(g_log.freeBytes, g_log.totalBytes);
    EXPECT_EQ(g_log.volume, "ORVA");

    // Reloading (message 1543) unloads and loads again, with the pop-up once in the bar.
    g_log.events.clear();
    PostMessage(frame_, FM_RELOAD_EXTENSIONS, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    // The old instance is told to go before the new one is loaded, and the delta is 700 again, not
    // the next range.
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"unload", "load 700"}));
    EXPECT_EQ(menuTitles(GetMenu(frame_)), (std::vector<std::string>{"&File", "&Tools", "&Window", "&Help"}));
    EXPECT_EQ(g_declinedCalls, 2);

    // Closing File Manager unloads it.
    g_log.events.clear();
    PostMessage(frame_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"unload"}));
}

TEST_F(WinFileTest, TheFrameCanHaveTheClassOfAnotherFileManager) {
    writeDriveFile("WINDOWS\\WINFILE.INI",
                   "[Settings]\r\nWindowClass=NFMWClass\r\n[AddOns]\r\n"
                   "Tools=C:\\WINDOWS\\TESTFMX.DLL\r\n");
    // start() looks for the class WFS_Frame, which must not exist here, so this test launches the
    // program and finds the frame itself.
    ASSERT_GT(WinExec("WINFILE.EXE C:\\DATA", SW_SHOWNORMAL), 32u);
    ASSERT_TRUE(driver().runUntilIdle());
    const HWND frame = FindWindow("NFMWClass", nullptr);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(FindWindow("WFS_Frame", nullptr));
    EXPECT_EQ(g_log.fileManager, frame);
    char className[32] = "";
    // The class is read from the handle the extension was given, the way an extension can check
    // which program it runs in.
    GetClassName(g_log.fileManager, className, sizeof(className));
    EXPECT_STREQ(className, "NFMWClass");
}

TEST_F(WinFileTest, ExtensionsAskForTheSelectionOfTheWindowWithTheFocus) {
    writeAddOns("Tools=C:\\WINDOWS\\TESTFMX.DLL\r\n");
    start("C:\\DATA");
    clickItem(files_, indexOf(files_, "ALPHA.TXT"));
    // The plain click before this selected ALPHA.TXT alone; the Ctrl click adds RUN.BAT, which
    // makes two.
    clickItem(files_, indexOf(files_, "RUN.BAT"), true);
    // At least one event for each click. More are allowed, since a click may also move the focus
    // or the caret.
    EXPECT_GE(std::count(g_log.events.begin(), g_log.events.end(), "selchange"), 2);
    command(701);
    EXPECT_EQ(g_log.focus, FMFOCUS_DIR);
    EXPECT_EQ(g_log.selected, 2);
    EXPECT_EQ(g_log.names, (std::vector<std::string>{"C:\\DATA\\ALPHA.TXT", "C:\\DATA\\RUN.BAT"}));
    EXPECT_EQ(g_log.sizes, (std::vector<DWORD>{5, 4}));

    // With the tree focused, the selection is the directory itself.
    clickItem(tree_, indexOf(tree_, "INBOX"));
    command(701);
    EXPECT_EQ(g_log.focus, FMFOCUS_TREE);
    EXPECT_EQ(g_log.selected, 1);
    EXPECT_EQ(g_log.names, (std::vector<std::string>{"C:\\INBOX"}));

    // Nothing selected in the directory window: no files.
    clickItem(files_, 0);
    // The plain click selects item 0 and the Ctrl click takes it off again. The focus stays in the
    // file list with nothing selected.
    clickItem(files_, 0, true);
    command(701);
    EXPECT_EQ(g_log.focus, FMFOCUS_DIR);
    EXPECT_EQ(g_log.selected, 0);
    EXPECT_TRUE(g_log.names.empty());
}

TEST_F(WinFileTest, TheExtensionMenuIsChosenWithTheMouse) {
    writeAddOns("Tools=C:\\WINDOWS\\TESTFMX.DLL\r\n");
    start("C:\\DATA");
    clickItem(files_, indexOf(files_, "BETA.TXT"));
    // Selecting the file has already logged events; they are dropped so that the menu's own can be
    // compared exactly.
    g_log.events.clear();
    // Position 1 is the extension's pop-up, between File and Window. Opening it must announce the
    // menu once, before a command is chosen.
    ASSERT_TRUE(orva::test::clickMenuItem(driver(), GetMenu(frame_), 1));
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"initmenu own"}));
    EXPECT_TRUE(
        driver().saveScreen(std::filesystem::path(ORVA_WINFILE_TEST_OUTPUT) / "winfile_extension_menu.png"));
    ASSERT_TRUE(orva::test::clickMenuItem(driver(), g_log.menu, 0));
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"initmenu own", "command 1"}));
    EXPECT_EQ(g_log.names, (std::vector<std::string>{"C:\\DATA\\BETA.TXT"}));

    // Refresh (F5) reads the directory again and tells the extensions.
    writeDriveFile("DATA\\LATE.TXT", "late");
    g_log.events.clear();
    driver().pressKey(VK_F5);
    // The new name sorts between BETA.TXT and RUN.BAT, after SUB and ALPHA.TXT, which gives 3.
    EXPECT_EQ(indexOf(files_, "LATE.TXT"), 3);
    EXPECT_NE(std::find(g_log.events.begin(), g_log.events.end(), "refresh"), g_log.events.end());
}

}  // namespace
