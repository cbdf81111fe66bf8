// Launch menus: the container, the pop-ups built from them and their place in a menu bar, their commands,
// the launch data file with its older forms and the old tool lists, and the File Manager extension.
#include <formats/bytes.h>
#include <orvaomem.h>
#include <wfext.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "launch_test.h"

namespace orva::test {

namespace {

struct DestroyMenuList {
    void operator()(tagORVAARRAY* menu) const { ORVALAUNCHMENUDESTROY(menu); }
};
using Menu = std::unique_ptr<tagORVAARRAY, DestroyMenuList>;

ORVALAUNCHMENUITEM makeItem(WORD type, const std::string& description, const std::string& application = "",
                            WORD level = 1) {
    ORVALAUNCHMENUITEM item;
    std::memset(&item, 0, sizeof(item));
    item.type = type;
    item.level = level;
    item.record = makeRecord(application, "", "", description);
    return item;
}

// A default menu with these items inserted before its end item.
Menu menuWith(const std::vector<ORVALAUNCHMENUITEM>& items) {
    Menu menu(ORVALAUNCHMENUCREATE(TRUE));
    EXPECT_TRUE(menu);
    for (const ORVALAUNCHMENUITEM& item : items)
        EXPECT_TRUE(ORVALAUNCHMENUINSERT(menu.get(), WORD(ORVALAUNCHMENUGETCOUNT(menu.get()) - 1), &item));
    return menu;
}

std::vector<WORD> typesOf(HORVALAUNCHMENU menu) {
    std::vector<WORD> types;
    ORVALAUNCHMENUITEM item;
    item.record.size = sizeof(item.record);
    item.record.reserved = 0;
    for (WORD i = 0; i < ORVALAUNCHMENUGETCOUNT(menu); ++i) {
        EXPECT_TRUE(ORVALAUNCHMENUGET(menu, i, &item));
        types.push_back(item.type);
    }
    return types;
}

ORVALAUNCHMENUITEM itemAt(HORVALAUNCHMENU menu, WORD index) {
    ORVALAUNCHMENUITEM item = makeItem(0, "");
    EXPECT_TRUE(ORVALAUNCHMENUGET(menu, index, &item));
    return item;
}

std::string entryText(HMENU menu, int position) {
    char text[128] = "";
    GetMenuString(menu, UINT(position), text, sizeof(text), MF_BYPOSITION);
    return text;
}

std::vector<std::string> entryTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        texts.push_back(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR ? "-" : entryText(menu, i));
    return texts;
}

std::string windowsFile(const std::string& name) {
    char directory[260] = "";
    ORVAGETWINDOWSDIRECTORY(directory, sizeof(directory));
    return std::string(directory) + "\\" + name;
}

// A launch record as the older data files lay it out.
void writeRecord(formats::ByteWriter& out, const TAGORVALAUNCH& record) {
    out.u16(record.size);
    out.u16(record.reserved);
    for (const char* field : {record.description, record.application, record.parameters,
                              record.workingDirectory, record.iconApplication, record.selections})
        out.raw(formats::Bytes(reinterpret_cast<const std::uint8_t*>(field), ORVALAUNCH_TEXT));
    out.i16(record.iconIndex);
    out.i16(record.showCommand);
    out.u32(record.hotKey);
    out.u32(record.password);
    out.u32(record.flags);
}

std::string fileBytes(const std::string& dosPath) {
    HFILE file = _lopen(dosPath.c_str(), OF_READ);
    std::string bytes;
    char buffer[512];
    for (UINT n; file != HFILE_ERROR && (n = _lread(file, buffer, sizeof(buffer))) > 0 && n != UINT(-1);)
        bytes.append(buffer, n);
    if (file != HFILE_ERROR) _lclose(file);
    return bytes;
}

void writeDosFile(const std::string& dosPath, const std::string& bytes) {
    HFILE file = _lcreat(dosPath.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(_lwrite(file, bytes.data(), UINT(bytes.size())), bytes.size());
    _lclose(file);
}

class LaunchMenuTest : public LaunchTest {
  protected:
    // The library's last stop and a new start: the current menu is read again on first use.
    void restartLibrary() {
        ORVADLLTERMINATE();
        ASSERT_TRUE(ORVADLLINITIALIZE());
    }
    Menu currentCopy() { return Menu(ORVALAUNCHMENUCOPY(nullptr)); }
    HWND windowWithMenuBar();
};

TEST_F(LaunchMenuTest, ANewMenuHoldsTitleTopMarkerAndEnd) {
    Menu menu(ORVALAUNCHMENUCREATE(TRUE));
    EXPECT_EQ(typesOf(menu.get()), (std::vector<WORD>{ORVALMI_TITLE, ORVALMI_TOPMARKER, ORVALMI_END}));
    EXPECT_STREQ(itemAt(menu.get(), 0).record.description, "&Launch");
    Menu empty(ORVALAUNCHMENUCREATE(FALSE));
    EXPECT_EQ(ORVALAUNCHMENUGETCOUNT(empty.get()), 0);
}

TEST_F(LaunchMenuTest, BadMenusItemsAndIndexesAreRefused) {
    Menu menu(ORVALAUNCHMENUCREATE(TRUE));
    ORVALAUNCHMENUITEM item = makeItem(ORVALMI_ITEM, "A");
    char notAMenu[64] = {};
    const auto bogus = reinterpret_cast<HORVALAUNCHMENU>(notAMenu);
    EXPECT_EQ(ORVALAUNCHMENUGETCOUNT(bogus), 0);
    EXPECT_FALSE(ORVALAUNCHMENUADD(bogus, &item));
    EXPECT_FALSE(ORVALAUNCHMENUGET(menu.get(), 3, &item));
    EXPECT_FALSE(ORVALAUNCHMENUINSERT(menu.get(), 4, &item));
    item.record.size = 12;
    EXPECT_FALSE(ORVALAUNCHMENUADD(menu.get(), &item));
    EXPECT_EQ(ORVALAUNCHMENUALLOC(menu.get(), 9), nullptr);
    EXPECT_EQ(ORVALAUNCHMENUGETCOUNT(menu.get()), 3);
}

TEST_F(LaunchMenuTest, DeleteClipsToTheEndAndIgnoresRangesOutside) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "A"), makeItem(ORVALMI_ITEM, "B")});
    EXPECT_TRUE(ORVALAUNCHMENUDELETE(menu.get(), 9, 1));
    EXPECT_TRUE(ORVALAUNCHMENUDELETE(menu.get(), 1, 0));
    EXPECT_TRUE(ORVALAUNCHMENUDELETE(menu.get(), 1, -3));
    EXPECT_EQ(ORVALAUNCHMENUGETCOUNT(menu.get()), 5);
    EXPECT_TRUE(ORVALAUNCHMENUDELETE(menu.get(), 3, 100));
    EXPECT_EQ(typesOf(menu.get()), (std::vector<WORD>{ORVALMI_TITLE, ORVALMI_TOPMARKER, ORVALMI_ITEM}));
}

TEST_F(LaunchMenuTest, MoveKeepsTheRangeTogetherAndStopsAtTheEnd) {
    Menu menu =
        menuWith({makeItem(ORVALMI_ITEM, "A"), makeItem(ORVALMI_ITEM, "B"), makeItem(ORVALMI_ITEM, "C")});
    ASSERT_TRUE(ORVALAUNCHMENUMOVE(menu.get(), 100, 2, 2));  // A B to the end: min(100, 6 - 2)
    std::vector<std::string> order;
    for (WORD i = 0; i < ORVALAUNCHMENUGETCOUNT(menu.get()); ++i)
        order.push_back(itemAt(menu.get(), i).record.description);
    EXPECT_EQ(order, (std::vector<std::string>{"&Launch", "&Launch", "C", "&Launch", "A", "B"}));
}

TEST_F(LaunchMenuTest, ACopySharesTextsAndOutlivesItsSource) {
    const std::vector<ORVALAUNCHMENUITEM> items = {makeItem(ORVALMI_ITEM, "Editor", "NOTEPAD.EXE"),
                                                   makeItem(ORVALMI_ITEM, "Clock", "CLOCK.EXE")};
    DWORD blocks = OmemTestLiveBlocks();
    Menu menu = menuWith(items);
    const DWORD builtBlocks = OmemTestLiveBlocks() - blocks;
    blocks = OmemTestLiveBlocks();
    Menu copy(ORVALAUNCHMENUCOPY(menu.get()));
    ASSERT_TRUE(copy);
    // The same list, buffers and objects, but none of the five packed texts made again.
    EXPECT_EQ(OmemTestLiveBlocks() - blocks, builtBlocks - 5);
    menu.reset();
    EXPECT_STREQ(itemAt(copy.get(), 3).record.application, "CLOCK.EXE");
}

TEST_F(LaunchMenuTest, ACopyThatRunsOutOfMemoryLeavesNothingBehind) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "A"), makeItem(ORVALMI_ITEM, "B")});
    for (DWORD n = 1;; ++n) {
        const DWORD blocks = OmemTestLiveBlocks();
        OmemTestFailNth(n, FALSE, OMEM_FAULT_ALL);
        Menu copy(ORVALAUNCHMENUCOPY(menu.get()));
        OmemTestClearFaults();
        if (copy) break;
        EXPECT_EQ(OmemTestLiveBlocks(), blocks) << "failing allocation " << n;
        ASSERT_LT(n, 100u);
    }
}

// ---- Building -------------------------------------------------------------------------------------------

TEST_F(LaunchMenuTest, CustomizeComesFirstWithASeparatorOnceTheMenuHasItems) {
    Menu plain(ORVALAUNCHMENUCREATE(TRUE));
    const HMENU bare = ORVALAUNCHMENUMAKE(plain.get(), 1, 99);
    EXPECT_EQ(entryTexts(bare), (std::vector<std::string>{"&Customize..."}));
    EXPECT_EQ(GetMenuItemID(bare, 0), 1u);
    DestroyMenu(bare);

    Menu one = menuWith({makeItem(ORVALMI_ITEM, "&Notepad")});
    const HMENU popup = ORVALAUNCHMENUMAKE(one.get(), 1, 99);
    EXPECT_EQ(entryTexts(popup), (std::vector<std::string>{"&Customize...", "-", "&Notepad"}));
    EXPECT_EQ(GetMenuItemID(popup, 2), 2u);
    DestroyMenu(popup);
    EXPECT_EQ(ORVALAUNCHMENUMAKE(one.get(), 5, 4), HMENU(0));
}

TEST_F(LaunchMenuTest, ItemsBeyondTheLastIdAreLeftOut) {
    std::vector<ORVALAUNCHMENUITEM> items;
    for (int i = 1; i <= 100; ++i)
        items.push_back(makeItem(ORVALMI_ITEM, "Tool " + std::to_string(i)));
    Menu menu = menuWith(items);
    const HMENU popup = ORVALAUNCHMENUMAKE(menu.get(), 1, 99);
    ASSERT_EQ(GetMenuItemCount(popup), 2 + 98);  // "&Customize...", the separator and tools 1 to 98
    EXPECT_EQ(entryText(popup, 99), "Tool 98");
    EXPECT_EQ(GetMenuItemID(popup, 99), 99u);
    DestroyMenu(popup);
}

TEST_F(LaunchMenuTest, SubmenusNestAtMostNineMenusDeep) {
    std::vector<ORVALAUNCHMENUITEM> items;
    for (int depth = 1; depth <= 9; ++depth) {
        items.push_back(makeItem(ORVALMI_SUBMENU, "Level " + std::to_string(depth)));
        items.push_back(makeItem(ORVALMI_ITEM, "Item " + std::to_string(depth)));
    }
    Menu menu = menuWith(items);
    const HMENU popup = ORVALAUNCHMENUMAKE(menu.get(), 1, 99);
    HMENU level = popup;
    int depth = 0;
    while (HMENU inner = GetSubMenu(level, GetMenuItemCount(level) - 1)) {
        level = inner;
        ++depth;
        EXPECT_EQ(entryText(level, 0), "Item " + std::to_string(depth));
    }
    EXPECT_EQ(depth, 8);  // the ninth submenu would be the tenth open menu
    DestroyMenu(popup);
}

TEST_F(LaunchMenuTest, ColumnBreaksAndSeparatorsGoWhereTheItemsSay) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "A"), makeItem(ORVALMI_COLUMN, ">>>"),
                          makeItem(ORVALMI_ITEM, "B"), makeItem(ORVALMI_SEPARATOR, ""),
                          makeItem(ORVALMI_MARKER, "x"), makeItem(ORVALMI_ITEM, "C")});
    const HMENU popup = ORVALAUNCHMENUMAKE(menu.get(), 1, 99);
    EXPECT_EQ(entryTexts(popup), (std::vector<std::string>{"&Customize...", "-", "A", "B", "-", "C"}));
    EXPECT_TRUE(GetMenuState(popup, 3, MF_BYPOSITION) & MF_MENUBARBREAK);
    EXPECT_FALSE(GetMenuState(popup, 4, MF_BYPOSITION) & MF_MENUBARBREAK);
    DestroyMenu(popup);
}

TEST_F(LaunchMenuTest, AMenuWithoutItsTitleFirstBuildsNothing) {
    Menu menu(ORVALAUNCHMENUCREATE(FALSE));
    const ORVALAUNCHMENUITEM item = makeItem(ORVALMI_ITEM, "A");
    ASSERT_TRUE(ORVALAUNCHMENUADD(menu.get(), &item));
    EXPECT_EQ(ORVALAUNCHMENUMAKE(menu.get(), 1, 99), HMENU(0));
}

// A top-level window of a program task, with "&File", a placeholder and "&Help" in its menu bar.
HWND LaunchMenuTest::windowWithMenuBar() {
    HWND window = 0;
    startProgramTask("host", [&window] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "LaunchMenuHost";
        RegisterClass(&wc);
        const HMENU bar = CreateMenu();
        for (const char* title : {"&File", "&Launch", "&Help"}) {
            const HMENU popup = CreatePopupMenu();
            AppendMenu(popup, MF_STRING, 1, "Entry");
            AppendMenu(bar, MF_POPUP, UINT(popup), title);
        }
        window = CreateWindow("LaunchMenuHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0,
                              bar, 0, nullptr);
    });
    EXPECT_TRUE(driver().runUntilIdle());
    return window;
}

TEST_F(LaunchMenuTest, TheLaunchMenuReplacesThePlaceholderBeforeHelp) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "&Notepad", "NOTEPAD.EXE"), makeItem(ORVALMI_SEPARATOR, ""),
                          makeItem(ORVALMI_SUBMENU, "&Tools"), makeItem(ORVALMI_ITEM, "&Write", "WRITE.EXE"),
                          makeItem(ORVALMI_ENDSUBMENU, ""), makeItem(ORVALMI_ITEM, "&Clock", "CLOCK.EXE")});
    ORVALAUNCHMENUITEM title = itemAt(menu.get(), 0);
    lstrcpy(title.record.description, "&Programs");
    ASSERT_TRUE(ORVALAUNCHMENUSET(menu.get(), 0, &title));
    const HWND window = windowWithMenuBar();
    ASSERT_TRUE(ORVALAUNCHMENUBUILD(menu.get(), ORVALAUNCHMENU_FIRSTID, ORVALAUNCHMENU_LASTID, window, -1));
    // Built again, it replaces itself.
    ASSERT_TRUE(ORVALAUNCHMENUBUILD(menu.get(), ORVALAUNCHMENU_FIRSTID, ORVALAUNCHMENU_LASTID, window, -1));
    const HMENU bar = GetMenu(window);
    EXPECT_EQ(entryTexts(bar), (std::vector<std::string>{"&File", "&Programs", "&Help"}));
    EXPECT_EQ(ORVAGETLAUNCHMENUPOS(bar), 1);
    EXPECT_FALSE(ORVALAUNCHMENUBUILD(menu.get(), ORVALAUNCHMENU_FIRSTID, ORVALAUNCHMENU_LASTID, 0, -1));

    settle();
    driver().pressKey('P', Alt);
    settle();
    const auto picture = std::filesystem::path(ORVA_LAUNCH_TEST_OUTPUT) / "launch_menu.png";
    EXPECT_TRUE(driver().saveScreen(picture));
    driver().pressKey(VK_ESCAPE);
    driver().pressKey(VK_ESCAPE);
    PostMessage(window, WM_QUIT, 0, 0);
    settle();
}

// ---- Commands -------------------------------------------------------------------------------------------

TEST_F(LaunchMenuTest, ACommandCountsOnlyLaunchItems) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "Missing", "NOSUCH.EXE"), makeItem(ORVALMI_SEPARATOR, ""),
                          makeItem(ORVALMI_SUBMENU, "Sub"), makeItem(ORVALMI_ITEM, "Notepad", "NOTEPAD.EXE"),
                          makeItem(ORVALMI_ENDSUBMENU, "")});
    const size_t before = driver().windowsOfClass("Notepad").size();
    EXPECT_TRUE(ORVALAUNCHMENUCOMMAND(menu.get(), 1, 3, 0));  // the second launch item
    settle();
    EXPECT_EQ(driver().windowsOfClass("Notepad").size(), before + 1);
    EXPECT_FALSE(ORVALAUNCHMENUCOMMAND(menu.get(), 1, 2, 0));  // the first, which cannot start
    EXPECT_FALSE(ORVALAUNCHMENUCOMMAND(menu.get(), 1, 4, 0));  // no third launch item
    EXPECT_FALSE(ORVALAUNCHMENUCOMMAND(menu.get(), 10, 4, 0));
}

// ---- The launch data file -------------------------------------------------------------------------------

TEST_F(LaunchMenuTest, TheCurrentMenuIsWrittenAndReadBack) {
    Menu menu = menuWith({makeItem(ORVALMI_ITEM, "&Notepad", "NOTEPAD.EXE")});
    ORVALAUNCHMENUITEM item = itemAt(menu.get(), 2);
    item.record.flags = ORVALF_PROMPTED | ORVALF_REPORTERRORS;
    ASSERT_TRUE(ORVALAUNCHMENUSET(menu.get(), 2, &item));
    ASSERT_TRUE(ORVALAUNCHMENUWRITE(menu.get()));

    const std::string bytes = fileBytes(windowsFile("ORVALNCH.DAT"));
    formats::ByteReader reader(
        formats::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(reader.fixedStringAt(0, 20), "ORVABUFFERLIST");
    EXPECT_EQ(reader.u16At(24), 8);   // minimum element size
    EXPECT_EQ(reader.u16At(28), 4);   // four items
    EXPECT_EQ(reader.u32At(32), 2u);  // a launch menu
    EXPECT_EQ(reader.u16At(88), 8);   // each element 8 bytes
    EXPECT_EQ(reader.u16At(96), ORVALMI_TITLE);

    // Menus of a caller live in the library's pool: they go before its last stop.
    const std::vector<WORD> written = typesOf(menu.get());
    menu.reset();
    restartLibrary();
    Menu current = currentCopy();
    ASSERT_EQ(typesOf(current.get()), written);
    EXPECT_STREQ(itemAt(current.get(), 2).record.application, "NOTEPAD.EXE");
    EXPECT_EQ(itemAt(current.get(), 2).record.flags,
              DWORD(ORVALF_REPORTERRORS));  // the prompt's mark is not kept
}

TEST_F(LaunchMenuTest, AVersion1FileIsConvertedInPlace) {
    HORVABUFFERLIST list = ORVABUFFERLISTCREATE(TRUE);
    ASSERT_TRUE(ORVABUFFERLISTSETMINSIZE(list, sizeof(ORVALAUNCHMENUITEM)));
    ASSERT_TRUE(ORVABUFFERLISTSETUSERDATA(list, 1));
    for (const ORVALAUNCHMENUITEM& item :
         {makeItem(ORVALMI_TITLE, "&Old", "", 0), makeItem(ORVALMI_TOPMARKER, ""),
          makeItem(ORVALMI_ITEM, "Clock", "CLOCK.EXE"), makeItem(ORVALMI_END, "")}) {
        formats::ByteWriter out;
        out.u16(item.type);
        out.u16(item.level);
        TAGORVALAUNCH record = item.record;
        record.size = 1000;  // set again on conversion
        writeRecord(out, record);
        ASSERT_TRUE(ORVABUFFERLISTADD(list, out.bytes().data(), WORD(out.size())));
    }
    const std::string path = windowsFile("ORVALNCH.DAT");
    ASSERT_TRUE(ORVABUFFERLISTWRITEFILE(list, path.c_str(), nullptr, 0));
    ORVABUFFERLISTDESTROY(list);

    restartLibrary();
    Menu current = currentCopy();
    ASSERT_EQ(typesOf(current.get()),
              (std::vector<WORD>{ORVALMI_TITLE, ORVALMI_TOPMARKER, ORVALMI_ITEM, ORVALMI_END}));
    EXPECT_STREQ(itemAt(current.get(), 2).record.application, "CLOCK.EXE");
    const std::string bytes = fileBytes(path);
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes[24], 8);  // the current form: 8-byte elements
}

TEST_F(LaunchMenuTest, AVersion0FileIsConvertedWithItsShowCommands) {
    HORVAARRAY array = ORVAARRAYCREATE(sizeof(ORVALAUNCHMENUITEM), TRUE);
    const ORVALAUNCHMENUITEM items[] = {
        makeItem(ORVALMI_TITLE, "&Zero", "", 0), makeItem(ORVALMI_TOPMARKER, ""),
        makeItem(ORVALMI_ITEM, "Clock", "CLOCK.EXE"), makeItem(ORVALMI_END, "")};
    for (ORVALAUNCHMENUITEM item : items) {
        formats::ByteWriter out;
        out.u8(0);
        out.u8(std::uint8_t(item.type));
        out.u16(item.level);
        item.record.showCommand = -1;
        writeRecord(out, item.record);
        ASSERT_TRUE(ORVAARRAYADD(array, out.bytes().data(), 1));
    }
    ASSERT_TRUE(ORVAARRAYWRITEFILE(array, windowsFile("ORVALNCH.DAT").c_str(), nullptr, 0));
    ORVAARRAYDESTROY(array);

    restartLibrary();
    Menu current = currentCopy();
    ASSERT_EQ(ORVALAUNCHMENUGETCOUNT(current.get()), 4);
    EXPECT_STREQ(itemAt(current.get(), 0).record.description, "&Zero");
    EXPECT_EQ(itemAt(current.get(), 2).record.showCommand, SW_SHOWNORMAL);
}

TEST_F(LaunchMenuTest, AFileOfNoKnownFormGivesTheDefaultMenu) {
    writeDosFile(windowsFile("ORVALNCH.DAT"), "not a launch menu");
    restartLibrary();
    Menu current = currentCopy();
    EXPECT_EQ(typesOf(current.get()), (std::vector<WORD>{ORVALMI_TITLE, ORVALMI_TOPMARKER, ORVALMI_END}));
    EXPECT_EQ(fileBytes(windowsFile("ORVALNCH.DAT")).substr(0, 14), "ORVABUFFERLIST");
}

// ---- Tool lists -----------------------------------------------------------------------------------------

std::string toolLine(int n, char flag = ' ') {
    return "Tool " + std::to_string(n) + "\tTOOL" + std::to_string(n) + ".EXE\tC:\\TOOLS\t/n\t" + flag + "\n";
}

TEST_F(LaunchMenuTest, AToolListBecomesColumnsOfTwentyAfterTheFirst) {
    std::string text;
    for (int n = 1; n <= 45; ++n)
        text += toolLine(n, n == 7 ? '?' : ' ');
    writeDosFile(windowsFile("PLANIX.TLS"), text);
    restartLibrary();
    Menu current = currentCopy();
    const std::vector<WORD> types = typesOf(current.get());
    ASSERT_EQ(types.size(), 3u + 45u + 2u);
    std::vector<size_t> breaks;
    for (size_t i = 0, tool = 0; i < types.size(); ++i) {
        if (types[i] == ORVALMI_ITEM) ++tool;
        if (types[i] == ORVALMI_COLUMN) breaks.push_back(tool + 1);
    }
    EXPECT_EQ(breaks, (std::vector<size_t>{19, 39}));
    const ORVALAUNCHMENUITEM seventh = itemAt(current.get(), 2 + 6);
    EXPECT_STREQ(seventh.record.application, "TOOL7.EXE");
    EXPECT_STREQ(seventh.record.workingDirectory, "C:\\TOOLS");
    EXPECT_STREQ(seventh.record.parameters, "/n");
    EXPECT_EQ(seventh.record.flags, DWORD(ORVALF_REPORTERRORS | ORVALF_PROMPT));
    EXPECT_EQ(itemAt(current.get(), 2).record.flags, DWORD(ORVALF_REPORTERRORS));
}

TEST_F(LaunchMenuTest, TheFirstBadToolEndsTheImport) {
    struct Case {
        const char* name;
        std::string badLine;
    };
    const Case cases[] = {
        {"flag", "Bad\tBAD.EXE\t\t\tx\n"},
        {"missing field", "Bad\tBAD.EXE\t\n"},
        {"long field", std::string(260, 'a') + "\tBAD.EXE\t\t\t \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDosFile(windowsFile("ORVALNCH.DAT"), "");
        ORVAFILEDELETE(windowsFile("ORVALNCH.DAT").c_str());
        writeDosFile(windowsFile("TASKMAN.TLS"), toolLine(1) + toolLine(2) + c.badLine + toolLine(4));
        restartLibrary();
        Menu current = currentCopy();
        EXPECT_EQ(typesOf(current.get()), (std::vector<WORD>{ORVALMI_TITLE, ORVALMI_TOPMARKER, ORVALMI_ITEM,
                                                             ORVALMI_ITEM, ORVALMI_END}));
    }
}

// ---- File Manager ---------------------------------------------------------------------------------------

TEST_F(LaunchMenuTest, FileManagerGetsTheMenuAndFlatMenusWhereSubmenusAreOff) {
    Menu menu = menuWith({makeItem(ORVALMI_SUBMENU, "Sub"), makeItem(ORVALMI_ITEM, "Inner"),
                          makeItem(ORVALMI_ENDSUBMENU, ""), makeItem(ORVALMI_ITEM, "Outer")});
    ASSERT_TRUE(ORVALAUNCHMENUWRITE(menu.get()));
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "NFMWClass";
    RegisterClass(&wc);
    const HWND norton =
        CreateWindow("NFMWClass", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, wc.hInstance, nullptr);
    ASSERT_TRUE(ORVAINIWRITEBOOL(62, FALSE));  // "NDW Popups"

    FMS_LOAD load{};
    const LRESULT result = FMEXTENSIONPROC(norton, FMEVENT_LOAD, reinterpret_cast<LPARAM>(&load));
    ASSERT_NE(result, 0);
    EXPECT_EQ(load.dwSize, sizeof(FMS_LOAD));
    EXPECT_STREQ(load.szMenuName, "&Launch");
    EXPECT_EQ(entryTexts(load.hMenu), (std::vector<std::string>{"&Customize...", "-", "Inner", "Outer"}));
    EXPECT_EQ(FMEXTENSIONPROC(norton, FMEVENT_UNLOAD, 0), 0);
    DestroyMenu(load.hMenu);
    DestroyWindow(norton);
}

}  // namespace

}  // namespace orva::test
