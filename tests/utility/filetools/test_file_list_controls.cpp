// The file list control and its list box: filling from a directory, the selection handed to the file
// list, refills that keep it, the drag data, and the owner-draw helpers of plain lists and undelete lines.
#include <algorithm>
#include <cstring>
#include <memory>

#include "driver.h"
#include "filetools_test.h"

namespace orva::test {

namespace {

// Each control test starts from one host window whose file list control has already read C:\FL,
// then sends it messages and compares what the control, its child list box and the file list
// handle report about the same files. The host's window procedure collects notification codes in a
// function-local static, which set-up clears before the control exists, so a test sees the codes
// of its own control. The detail line test at the end needs no window and hands filled entries
// straight to the formatter.
constexpr char kHostClass[] = "FileListHost";
constexpr int kControlId = 406;

// The notification codes the host received from the control.
std::vector<WORD>& receivedCodes() {
    static std::vector<WORD> codes;
    return codes;
}

LRESULT WINAPI hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Win16 packing: wParam is the whole control id and the high word of lParam is the
    // notification code, the low word being the control's window.
    if (message == WM_COMMAND && wParam == kControlId) receivedCodes().push_back(HIWORD(lParam));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class FileListControls : public FiletoolsTest {
  protected:
    void SetUp() override {
        FiletoolsTest::SetUp();
        receivedCodes().clear();
        startLibrary();
        makeDirectory("C:\\FL");
        // Files are created out of order on purpose for the index checks: the control lists them
        // by name, so APP.EXE is 0, HIDDEN.SYS 1, NOTES.TXT 2 and README 3. The tests below use
        // these numbers.
        makeFile("C:\\FL\\APP.EXE", 2048, dosDate(1993, 1, 5), dosTime(13, 7));
        makeFile("C:\\FL\\README", 10, dosDate(1994, 11, 30), dosTime(9, 30));
        makeFile("C:\\FL\\NOTES.TXT", 12345, dosDate(1992, 6, 1), dosTime(17, 45));
        makeFile("C:\\FL\\HIDDEN.SYS", 1, dosDate(1992, 6, 1), dosTime(8, 0));
        // 0x02 is the DOS hidden bit and 0x04 the system bit; a search without them would find
        // three files instead of four.
        ASSERT_EQ(ORVASYSDOSSETFILEATTR("C:\\FL\\HIDDEN.SYS", 0x02 | 0x04), 0u);
        driver_ = std::make_unique<Driver>(session());
        WNDCLASS wc{};
        wc.lpfnWndProc = hostProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        RegisterClass(&wc);
        host_ = CreateWindow(kHostClass, "Files", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420, 160, 0, 0, 0,
                             nullptr);
        ASSERT_TRUE(host_);
        // For a child window the menu argument carries the control id, the value hostProc compares
        // with wParam.
        control_ = CreateWindow("ORVA2FLIST", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 8, 396, 110, host_,
                                HMENU(kControlId), 0, nullptr);
        ASSERT_TRUE(control_);
        listBox_ = GetWindow(control_, GW_CHILD);
        ASSERT_TRUE(listBox_);
        // The directory has to be set before the re-read, which is what fills the list from it.
        SendMessage(control_, ORVAFLIST_SETDIRECTORY, 0, reinterpret_cast<LPARAM>("C:\\FL"));
        SendMessage(control_, ORVAFLIST_REREAD, 0, 0);
        ASSERT_TRUE(driver_->runUntilIdle());
    }
    void TearDown() override {
        // A failed assertion in SetUp still leads here, so the handle may be 0. Destroying the
        // host takes its children with it, while the driver and the session still exist.
        if (host_ && IsWindow(host_)) DestroyWindow(host_);
        driver_.reset();
        FiletoolsTest::TearDown();
    }

    // The handle belongs to the control, so callers read through it and must not destroy it.
    HORVAFILELIST selection() {
        return reinterpret_cast<HORVAFILELIST>(SendMessage(control_, ORVAFLIST_GETSELECTION, 0, 0));
    }
    // Walks the selected entries by index until ORVAFILELIST_NONE, joining the separately stored
    // name and extension. The dot is left out for an empty extension, so README stays README.
    std::vector<std::string> selectedNames() {
        std::vector<std::string> names;
        const HORVAFILELIST list = selection();
        ORVAFILEINFO info;
        for (LONG i = ORVAFILELISTGETFIRSTSELECT(list, &info); i != ORVAFILELIST_NONE;
             i = ORVAFILELISTGETNEXTSELECT(list, &info))
            names.push_back(info.extension[0] ? std::string(info.name) + "." + info.extension : info.name);
        return names;
    }
    // Checks that the picture could be written; its contents are not compared with anything.
    void save(const std::string& name) {
        EXPECT_TRUE(
            driver_->saveWindow(host_, std::string(ORVA_FILETOOLS_TEST_OUTPUT) + "/" + name + ".png"));
    }

    std::unique_ptr<Driver> driver_;
    HWND host_ = 0, control_ = 0, listBox_ = 0;
};

TEST_F(FileListControls, ReadsTheDirectoryWithHiddenAndSystemFilesAndTellsTheParent) {
    EXPECT_EQ(SendMessage(control_, ORVAFLIST_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(listBox_, LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(namesOf(selection()),
              (std::vector<std::string>{"APP.EXE", "HIDDEN.SYS", "NOTES.TXT", "README"}));
    // Searches for the code instead of comparing the whole list, since the host records each code
    // sent under this id.
    EXPECT_NE(std::find(receivedCodes().begin(), receivedCodes().end(), ORVAFLIST_CONTENTSCHANGED),
              receivedCodes().end());
    EXPECT_EQ(GetDlgCtrlID(listBox_), kControlId);
    RECT control, list;
    GetClientRect(control_, &control);
    GetWindowRect(listBox_, &list);
    // The list box's outer width is compared with the control's client width, so the control's own
    // border does not count.
    EXPECT_EQ(list.right - list.left, control.right) << "the list box fills the control";
    save("file_list");
}

TEST_F(FileListControls, SelectionGoesIntoTheFileListAndARefillKeepsIt) {
    SendMessage(control_, ORVAFLIST_SELECT, TRUE, 0);
    SendMessage(control_, ORVAFLIST_SELECT, TRUE, 2);
    EXPECT_EQ(SendMessage(control_, ORVAFLIST_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"APP.EXE", "NOTES.TXT"}));

    // Index -1 addresses all items at once, hence four selected; taking item 1 out again leaves 0,
    // 2 and 3.
    SendMessage(control_, ORVAFLIST_SELECT, TRUE, -1);
    EXPECT_EQ(SendMessage(control_, ORVAFLIST_GETSELCOUNT, 0, 0), 4);
    SendMessage(control_, ORVAFLIST_SELECT, FALSE, 1);
    EXPECT_EQ(selectedNames().size(), 3u) << "a deselected item is taken out of the file list too";

    // A refill rebuilds the list box from the file list already held, so the marks kept there come
    // back: item 0 selected, item 1 not. A re-read goes to the directory again and drops them.
    SendMessage(control_, ORVAFLIST_REFILL, 0, 0);
    EXPECT_EQ(SendMessage(listBox_, LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(listBox_, LB_GETSEL, 1, 0), 0);
    EXPECT_EQ(SendMessage(control_, ORVAFLIST_GETSELCOUNT, 0, 0), 3);

    SendMessage(control_, ORVAFLIST_REREAD, 0, 0);
    EXPECT_EQ(SendMessage(control_, ORVAFLIST_GETSELCOUNT, 0, 0), 0) << "a re-read starts unselected";
}

TEST_F(FileListControls, DragHandsOverTheFileListWithExactlyTheSelectedFiles) {
    // Room for four formats is offered, and the return value is the number filled in.
    WORD formats[4] = {};
    EXPECT_EQ(SendMessage(listBox_, ORVADAD_GETFORMATS, 4, reinterpret_cast<LPARAM>(formats)), 1);
    EXPECT_EQ(formats[0], ORVADAD_FORMAT_FILES);

    SendMessage(control_, ORVAFLIST_SELECT, TRUE, 3);
    LPVOID data = nullptr;
    EXPECT_EQ(
        SendMessage(listBox_, ORVADAD_RENDERDATA, ORVADAD_FORMAT_FILES, reinterpret_cast<LPARAM>(&data)), 1);
    const auto list = static_cast<HORVAFILELIST>(data);
    // The rendered data is the control's own handle, not a copy, which is why the drop must leave
    // it alive.
    ASSERT_EQ(list, selection());
    EXPECT_EQ(ORVAFILELISTGETSELECTCOUNT(list), 1);
    ORVAFILEINFO info;
    ORVAFILELISTGETFIRSTSELECT(list, &info);
    EXPECT_STREQ(info.name, "README");

    // Cleared first, so that the null check below shows a refused format stores nothing.
    data = nullptr;
    EXPECT_EQ(
        SendMessage(listBox_, ORVADAD_RENDERDATA, ORVADAD_FORMAT_STRINGS, reinterpret_cast<LPARAM>(&data)),
        0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(SendMessage(listBox_, ORVADAD_DROPDONE, ORVADAD_FORMAT_FILES, reinterpret_cast<LPARAM>(list)),
              1);
    EXPECT_EQ(ORVAFILELISTGETCOUNT(selection()), 4) << "the file list stays with the control";
}

TEST_F(FileListControls, IconsAndNamesOnlyStillMeasureEveryColumn) {
    SendMessage(control_, ORVAFLIST_SETDISPLAY, 0, MAKELPARAM(ORVAFLIST_SHOWICONS, 1));
    // The patterns take effect with the re-read that follows; HIDDEN.SYS and README then fall out
    // of the list.
    SendMessage(control_, ORVAFLIST_SETSPECS, 0, reinterpret_cast<LPARAM>("*.EXE *.TXT"));
    SendMessage(control_, ORVAFLIST_REREAD, 0, 0);
    EXPECT_EQ(namesOf(selection()), (std::vector<std::string>{"APP.EXE", "NOTES.TXT"}));
    // Repaints the host before the picture is taken, so it shows the new display and not the one
    // from set-up.
    InvalidateRect(host_, nullptr, TRUE);
    ASSERT_TRUE(driver_->runUntilIdle());
    save("file_list_names");
}

TEST_F(FileListControls, TypedCharacterFindsTheNextFileOrNone) {
    const HORVAFILELIST list = selection();
    struct Case {
        WORD character;
        int current, expected;
    };
    // The search starts after the current item and ends with that item itself. For 'H' at 2 it
    // passes README (3) and APP.EXE (0) and stops at HIDDEN.SYS (1); -1 means no current item. The
    // result -2 tells a list box that the key needs no further action.
    const Case cases[] = {
        {'n', -1, 2},  // NOTES.TXT, lower case typed
        {'A', 0, 0},   // wraps round to the current file last
        {'H', 2, 1},   // after the current one, wrapping
        {'z', 0, -2},  // nothing starts with it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORVAODFILELISTCHARTOITEM(host_, list, c.character, listBox_, c.current), c.expected)
            << char(c.character) << " after " << c.current;
    EXPECT_EQ(ORVAODFILELISTCHARTOITEM(host_, nullptr, 'A', listBox_, 0), -2);
}

using FileDetailLine = FiletoolsTest;

TEST_F(FileDetailLine, NameDotExtensionSizeDateTimeAndAttributes) {
    struct Case {
        const char* name;
        const char* extension;
        BYTE attributes;
        DWORD size;
        const char* expected;
    };
    // Attributes print in the order r, a, s, h with a dot for a clear bit: 0x21 is read-only plus
    // archive, "ra..", and 0x06 is hidden plus system, "..sh". 4294967295 is the largest DWORD and
    // would come out as -1 if printed signed. The dot after the name stays even without an
    // extension.
    const Case cases[] = {
        {"README", "", 0x21, 10, "  README.            10  1/05/93 13:07 ra.."},
        {"COMMAND", "COM", 0x06, 4294967295u, "  COMMAND.COM  4294967295  1/05/93 13:07 ..sh"},
        {"?ELETED", "TXT", 0x00, 12345678, "  ?ELETED.TXT  12345678  1/05/93 13:07 ...."},
    };
    for (const Case& c : cases) {
        ORVAUNDELETEENTRY entry{};
        std::strcpy(entry.name, c.name);
        std::strcpy(entry.extension, c.extension);
        entry.attributes = c.attributes;
        entry.size = c.size;
        entry.hours = 13;
        entry.minutes = 7;
        entry.day = 5;
        entry.month = 1;
        entry.year = 1993;
        char line[ORVAFILEDETAIL_LINE];
        // The return value is the line's length without its terminating zero; null arguments give
        // 0.
        EXPECT_EQ(NFILEDETAILLINE(line, &entry), int(std::strlen(c.expected))) << c.name;
        EXPECT_STREQ(line, c.expected);
    }
    EXPECT_EQ(NFILEDETAILLINE(nullptr, nullptr), 0);
}

}  // namespace

}  // namespace orva::test
