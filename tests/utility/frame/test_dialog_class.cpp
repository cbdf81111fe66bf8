// "ORVA2DIALOG": the instance block in the user slot, the late initialisation after WM_INITDIALOG, the
// caller data and user value, the busy cursor, flashing while minimized, the edit commands, and the 3-D
// look when that library is there.
#include <gtest/gtest.h>
#include <orva2.h>
#include <orvaomem.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "frame_test.h"
#include "user/user_internal.h"

namespace {

using orva::test::TemplateItem;
using orva::test::threeDCalls;

// Opens dialogs of the library's class on top of recordingProc and checks what the class does with
// messages before and after that procedure sees them. The procedure adds the messages of interest
// to the shared log `seen`, which SetUp empties, while the instance block is read straight from
// the window's slot. Each test starts the library itself, because the 3-D library has to be
// installed or removed before that. Posted messages and timers do their work only when the driver
// is run, so tests run it before they look at the results. The picture tests build on the same
// fixture and also save images.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> seen;

// Returns FALSE for commands even though it records them, which leaves them to the class; the edit
// command tests depend on that. TRUE for WM_INITDIALOG lets the dialog manager choose the first
// focus.
BOOL CALLBACK recordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG || message == ORVADLG_INIT || message == WM_COMMAND)
        seen.push_back({message, wParam, lParam});
    return message == WM_INITDIALOG;
}

// Gives the position of the first such message, or -1 when there is none, so comparing two
// positions also catches a message that never came.
int indexOf(UINT message) {
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].message == message) return int(i);
    }
    return -1;
}

constexpr WORD kEditId = 101;
constexpr WORD kListId = 102;

// Other tests rely on these values: "hello" gives the selection 0 to 5, the picture checks the
// buttons 103 and 104, and no control reaches the corner where the picture takes its background
// colour.
const std::vector<TemplateItem> kControls = {
    {"STATIC", "&Name:", 100, SS_LEFT, 8, 8, 40, 10},
    {"EDIT", "hello", kEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 6, 110, 12},
    {"LISTBOX", "", kListId, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 24, 90, 50},
    {"BUTTON", "&Sorted", 103, BS_AUTOCHECKBOX | WS_TABSTOP, 106, 24, 60, 12},
    {"BUTTON", "&Large", 104, BS_AUTORADIOBUTTON | WS_TABSTOP, 106, 40, 60, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 80, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 80, 50, 14},
};

class FrameDialog : public orva::test::FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        seen.clear();
    }
    HWND openDialog(const std::vector<TemplateItem>& items = {}) {
        const HWND dialog = createFrameDialog(
            orva::test::dialogTemplate("ORVA2DIALOG", "Frame Dialog", 172, 100, items), recordingProc);
        // Lets the posted late initialisation arrive before the caller looks at anything. It is an
        // EXPECT because ASSERT cannot be used in a function that returns a value; callers check
        // the handle themselves.
        EXPECT_TRUE(driver().runUntilIdle());
        return dialog;
    }
    // The block belongs to the dialog and is freed with it, so the pointer must not be used after
    // DestroyWindow.
    static LPORVADIALOGDATA dataOf(HWND dialog) {
        return static_cast<LPORVADIALOGDATA>(GetWindowPtr(dialog, ORVA_DIALOGDATAINDEX));
    }
};

TEST_F(FrameDialog, TheLateInitialisationFollowsWmInitDialogWithTheBlock) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    const int init = indexOf(WM_INITDIALOG);
    const int late = indexOf(ORVADLG_INIT);
    ASSERT_GE(init, 0);
    // If the late message was not seen, late is -1 and this fails as well, since init is at least
    // 0 here.
    ASSERT_GT(late, init) << "posted at creation, so it comes after WM_INITDIALOG";
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == ORVADLG_INIT; }), 1);

    const LPORVADIALOGDATA data = dataOf(dialog);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(seen[size_t(late)].lParam, reinterpret_cast<LPARAM>(data));
    EXPECT_EQ(WORD(data->signature), ORVADIALOGDATA_SIGNATURE);
    EXPECT_EQ(HWND(data->window), dialog);
    EXPECT_EQ(HINSTANCE(data->module), library());
    EXPECT_EQ(WORD(data->busyCursor), 0);
    EXPECT_EQ(LPVOID(data->callerData), nullptr);
    const HICON libraryIcon = LoadIcon(library(), MAKEINTRESOURCE(99));
    ASSERT_NE(libraryIcon, 0);
    EXPECT_EQ(HICON(data->icon), libraryIcon) << "without an icon of its own the dialog takes the library's";
    EXPECT_EQ(SendMessage(dialog, WM_QUERYDRAGICON, 0, 0), LRESULT(WORD(libraryIcon)));
    // Two icons are in play: the class carries "DRAG", while the dialog's own icon, number 99, is
    // kept in its block and is the answer to WM_QUERYDRAGICON.
    EXPECT_EQ(HICON(GetClassWord(dialog, GCW_HICON)), LoadIcon(library(), "DRAG"));
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, KeepsACallerDataBlockAndAUserValue) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_EXISTS, 0), 0);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_GETBLOCK, 0), 0);
    // The last parameter is the size in bytes. The result is 1 for a new block and 0 when none was
    // made, whether for lack of memory or because the dialog already has one.
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_ALLOCATE, 24), 1);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_ALLOCATE, 24), 0) << "one block only";
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_EXISTS, 0), 1);
    auto* block = reinterpret_cast<const BYTE*>(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_GETBLOCK, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LPCVOID(block), LPCVOID(dataOf(dialog)->callerData));
    EXPECT_TRUE(std::all_of(block, block + 24, [](BYTE b) { return b == 0; }));

    // A value wider than 16 bits, so that losing the high word on the way in or out would show.
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_SETUSER, 0x12345678), 1);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_GETUSER, 0), 0x12345678);

    const size_t beeps = orva::user::beeps().size();
    // The request is answered with 1 although it is unknown, so the beep is the only sign of the
    // mistake.
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, 9, 0), 1);
    EXPECT_EQ(orva::user::beeps().size(), beeps + 1) << "an unknown request beeps";
    DestroyWindow(dialog);  // frees the block (the sanitizer sees a leak otherwise)
}

TEST_F(FrameDialog, TheBlocksGoWithTheDialogAndAreNotMadeWithoutMemory) {
    startLibrary();
    // Taken after the library has started, so that its own blocks are in the baseline and only
    // those of the dialogs are compared.
    const DWORD blocks = OmemTestLiveBlocks();
    HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    OmemTestFailNth(1, FALSE, OMEM_FAULT_ALL);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_ALLOCATE, 16), 0) << "no memory for it";
    OmemTestClearFaults();
    // The failed attempt must leave no trace; otherwise the next one would be refused as a second
    // block.
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_EXISTS, 0), 0);
    EXPECT_EQ(SendMessage(dialog, ORVADLG_DATA, ORVADLGDATA_ALLOCATE, 16), 1);
    DestroyWindow(dialog);
    EXPECT_EQ(OmemTestLiveBlocks(), blocks) << "the instance block and the caller's block are freed";

    // Without its instance block the dialog is not made at all.
    OmemTestFailAbove(sizeof(ORVADIALOGDATA) - 1);
    // The template is a temporary that lives until the end of this statement, which is long enough
    // because the dialog is created within the call.
    dialog = CreateDialogIndirectParam(
        library(), orva::test::dialogTemplate("ORVA2DIALOG", "No", 50, 20, {}).data(), 0, recordingProc, 0);
    OmemTestClearFaults();
    EXPECT_EQ(dialog, 0);
    EXPECT_EQ(OmemTestLiveBlocks(), blocks);
}

TEST_F(FrameDialog, ShowsTheBusyCursorWhileAsked) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
    // word; this stands for a move over the client area.
    const LPARAM overClient = MAKELONG(HTCLIENT, WM_MOUSEMOVE);
    SendMessage(dialog, ORVADLG_SETBUSY, 1, 0);
    // TRUE says that the cursor has been set, which keeps further processing from putting the
    // arrow back.
    EXPECT_EQ(SendMessage(dialog, WM_SETCURSOR, WPARAM(WORD(dialog)), overClient), TRUE);
    EXPECT_NE(GetCursor(), LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(GetCursor(), LoadCursor(library(), "WAITCUR"));
    SendMessage(dialog, ORVADLG_SETBUSY, 0, 0);
    SendMessage(dialog, WM_SETCURSOR, WPARAM(WORD(dialog)), overClient);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, AMinimizedDialogFlashesUntilOpened) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    ShowWindow(dialog, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(dialog));
    // Beeps and flashes are kept as growing lists, so the test remembers their lengths and looks
    // only at what was added.
    const size_t beeps = orva::user::beeps().size();
    const size_t flashes = orva::user::flashes().size();
    SendMessage(dialog, ORVADLG_ATTENTION, 0, 0);
    ASSERT_EQ(orva::user::beeps().size(), beeps + 1);
    // The kind of beep tells the two events apart: 0 for the call for attention, 1 for opening the
    // icon further down.
    EXPECT_EQ(orva::user::beeps().back(), 0u);

    // Three steps of 400 ms, 1200 ms in all, give the timer three chances to flash, which is the
    // least the check below accepts.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver().advance(400));
    const size_t flashed = orva::user::flashes().size() - flashes;
    EXPECT_GE(flashed, 3u) << "every 400 ms";
    EXPECT_EQ(orva::user::flashes().back(), std::make_pair(dialog, BOOL(TRUE)));

    // Opening the icon stops it, restores the window and beeps.
    SendMessage(dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(dialog));
    // TRUE inverts the caption and FALSE puts it back to its normal state, so the last call
    // recorded has to be a FALSE one.
    EXPECT_EQ(orva::user::flashes().back(), std::make_pair(dialog, BOOL(FALSE))) << "the caption unflashed";
    EXPECT_EQ(orva::user::beeps().back(), 1u);
    const size_t after = orva::user::flashes().size();
    // 2000 ms would hold five intervals of 400 ms, so an unchanged count shows that the timer is
    // gone.
    ASSERT_TRUE(driver().advance(2000));
    EXPECT_EQ(orva::user::flashes().size(), after) << "no flashing once opened";
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, AnIconicDialogShowsItsOwnIcon) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    ShowWindow(dialog, SW_MINIMIZE);
    // Forgets the messages from minimizing, so that the one WM_PAINTICON counted comes from the
    // repaint asked for here.
    driver().clearLog();
    InvalidateRect(dialog, nullptr, TRUE);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(driver().messageNumbers(dialog, {WM_PAINTICON}).size(), 1u);
    // The icon in GCW_HICON is shared by the dialogs of the class, so one left there after
    // painting would show up in the others.
    EXPECT_EQ(HICON(GetClassWord(dialog, GCW_HICON)), LoadIcon(library(), "DRAG"))
        << "the class icon is back";
    // Icon 99 has a black frame where "DRAG" is transparent.
    RECT icon;
    GetWindowRect(dialog, &icon);
    // The pixel is read from the screen because GetWindowRect gives screen coordinates.
    HDC screen = GetDC(0);
    EXPECT_EQ(GetPixel(screen, icon.left + 2, icon.top + 2), RGB(0, 0, 0));
    ReleaseDC(0, screen);
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, AnOpenDialogOnlyBeeps) {
    startLibrary();
    const HWND dialog = openDialog();
    ASSERT_NE(dialog, 0);
    const size_t flashes = orva::user::flashes().size();
    SendMessage(dialog, ORVADLG_ATTENTION, 0, 0);
    // Five flashing intervals pass, so a timer started by mistake would have added to the list.
    ASSERT_TRUE(driver().advance(2000));
    EXPECT_EQ(orva::user::flashes().size(), flashes);
    EXPECT_EQ(WORD(dataOf(dialog)->flashing), 0);
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, EditCommandsReachTheFocusedControl) {
    startLibrary();
    const HWND dialog = openDialog(kControls);
    ASSERT_NE(dialog, 0);
    const HWND edit = GetDlgItem(dialog, kEditId);
    // The commands go to the dialog and are meant for whichever control has the focus, so it is
    // set explicitly.
    SetFocus(edit);
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_SELECTALL, 0);
    EXPECT_EQ(DWORD(SendMessage(edit, EM_GETSEL, 0, 0)), MAKELONG(0, 5));
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_COPY, 0);
    // Deselecting leaves the caret at position 0, so the paste puts the copied "hello" in front of
    // the old one instead of replacing it.
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_DESELECTALL, 0);
    EXPECT_EQ(DWORD(SendMessage(edit, EM_GETSEL, 0, 0)), MAKELONG(0, 0));
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_PASTE, 0);
    char text[32] = "";
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "hellohello");
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_SELECTALL, 0);
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_DELETE, 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "");

    // A focused list box gets the command as a notification of its own, through the dialog.
    const HWND list = GetDlgItem(dialog, kListId);
    SetFocus(list);
    // Emptied after the focus change, so that notifications sent by moving the focus are not
    // counted.
    seen.clear();
    SendMessage(dialog, WM_COMMAND, ORVA_CMD_COPY, 0);
    ASSERT_TRUE(driver().runUntilIdle());
    ASSERT_EQ(seen.size(), 2u) << "the command itself, then the posted one";
    // A Win16 notification has the control's id in wParam, its window in the low word of lParam
    // and the code in the high word; here the code is the command itself, so the dialog procedure
    // can tell which control was meant.
    EXPECT_EQ(seen[1].wParam, kListId);
    EXPECT_EQ(LOWORD(seen[1].lParam), WORD(list));
    EXPECT_EQ(HIWORD(seen[1].lParam), ORVA_CMD_COPY);
    DestroyWindow(dialog);
}

TEST_F(FrameDialog, TheThreeDLibrarySubclassesEveryDialog) {
    installThreeDStandIn();
    startLibrary();
    const HWND dialog = openDialog(kControls);
    ASSERT_NE(dialog, 0);
    // One call was recorded before the dialog's, so the subclassing is the entry at index 1.
    ASSERT_EQ(threeDCalls().size(), 2u);
    EXPECT_EQ(threeDCalls()[1].what, "subclass");
    EXPECT_EQ(threeDCalls()[1].dialog, dialog);
    EXPECT_EQ(threeDCalls()[1].flags, 0xFFFFu);
    DestroyWindow(dialog);
}

// Screenshots of a dialog of the class: plain, and with the 3-D look when its library is in the prefix.
class FrameDialogPicture : public FrameDialog {
  protected:
    // Saves the dialog and returns the colour of its background, in the corner of its client area.
    COLORREF picture(const char* file) {
        const HWND dialog = openDialog(kControls);
        EXPECT_NE(dialog, 0);
        // An EXPECT does not leave the function, so this does. The value is no valid colour and
        // cannot equal the system colour the caller expects.
        if (!dialog) return 0xFFFFFFFF;
        const HWND list = GetDlgItem(dialog, kListId);
        for (const char* item : {"Clock", "Notepad", "Write"})
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessage(list, LB_SETCURSEL, 1, 0);
        CheckDlgButton(dialog, 103, 1);
        CheckDlgButton(dialog, 104, 1);
        DIALOGCENTER(dialog);
        ShowWindow(dialog, SW_SHOWNORMAL);
        // Lets the painting finish, as both the saved image and the pixel read below depend on it.
        EXPECT_TRUE(driver().runUntilIdle());
        EXPECT_TRUE(driver().saveWindow(dialog, std::filesystem::current_path() / file));
        HDC dc = GetDC(dialog);
        const COLORREF background = GetPixel(dc, 2, 2);
        ReleaseDC(dialog, dc);
        DestroyWindow(dialog);
        return background;
    }
};

TEST_F(FrameDialogPicture, WithoutTheThreeDLibrary) {
    // Must come before startLibrary; the prefix has the 3-D library, and without its removal the
    // dialog would get the button-face background of the test below.
    removeThreeDLibrary();
    startLibrary();
    EXPECT_EQ(picture("frame_dialog_plain.png"), GetSysColor(COLOR_WINDOW));
}

TEST_F(FrameDialogPicture, WithTheThreeDLibrary) {
    startLibrary();
    ASSERT_NE(GetModuleHandle("ORVAX"), 0) << "the prefix carries the 3-D library";
    EXPECT_EQ(picture("frame_dialog_3d.png"), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

namespace {

// The library's images as a user sees them: the class icon "DRAG" and the dialogs' icon 99, drawn side by
// side on white; the busy cursor "WAITCUR" is in the resources beside them.
TEST_F(FrameDialogPicture, TheLibrarysIcons) {
    startLibrary();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = library();
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "FrameIconSheet";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND sheet = CreateWindow("FrameIconSheet", "Icons", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100,
                                    90, 50, 0, 0, library(), nullptr);
    // The white background has to be painted before the icons are drawn, or a later erase would
    // wipe them out and the pixel counts would mean nothing.
    ASSERT_TRUE(driver().runUntilIdle());
    const HICON drag = LoadIcon(library(), "DRAG");
    const HICON dialogIcon = LoadIcon(library(), MAKEINTRESOURCE(99));
    ASSERT_NE(drag, 0);
    ASSERT_NE(dialogIcon, 0);
    EXPECT_NE(FindResource(library(), "WAITCUR", RT_GROUP_CURSOR), 0);
    HDC dc = GetDC(sheet);
    EXPECT_TRUE(DrawIcon(dc, 4, 8, drag));
    EXPECT_TRUE(DrawIcon(dc, 46, 8, dialogIcon));
    // Each icon leaves some of the sheet white and paints some of it.
    for (int left : {4, 46}) {
        // Counts the pixels of the icon's 32 x 32 square that are not white. More than 50 shows
        // that something was drawn, and fewer than 1024 shows that transparent parts let the sheet
        // through.
        int painted = 0;
        for (int y = 8; y < 40; ++y) {
            for (int x = left; x < left + 32; ++x)
                painted += GetPixel(dc, x, y) != RGB(255, 255, 255);
        }
        EXPECT_GT(painted, 50) << left;
        EXPECT_LT(painted, 32 * 32) << left;
    }
    ReleaseDC(sheet, dc);
    EXPECT_TRUE(driver().saveWindow(sheet, std::filesystem::current_path() / "frame_icons.png"));
    DestroyWindow(sheet);
}

}  // namespace
