// ORVAX: present in a new prefix and absent once its file is gone; clients; what a subclassed dialog
// answers to WM_CTLCOLOR; the 3-D look by its pixels, before and after the controls change; and the same
// dialog saved without and with the look.
#include <gtest/gtest.h>
#include <orvax.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include <orvamodule.h>
#include "driver.h"

// kLookLibrary points at this table, so the LOOK template that openDialog asks for is looked up
// through it.
extern const orva::kernel::ResourceTable orva_resources_orvaxlk;

namespace orva::test {
namespace {

// The library that holds the dialog the look is shown on.
const kernel::ModuleDescriptor kLookLibrary = {
    "ORVAXLK", "C:\\WINDOWS\\SYSTEM\\ORVAXLK.DLL", true, nullptr, &orva_resources_orvaxlk,
};
// Registration alone does not make the library loadable in these tests; SetUp also puts a file of
// that name on the drive.
ORVA_BUILTIN_MODULE(kLookLibrary);

// These ids must agree with the LOOK template. Tests also use 100, a static, and kLeft + 1, the
// radio button next to kLeft, without names of their own.
constexpr int kEdit = 101, kList = 102, kGroup = 103, kBold = 104, kLeft = 106, kUnderline = 108, kLine = 109,
              kCombo = 111;

// A dialog procedure that may paint its statics with a brush of its own.
HBRUSH g_ownStaticBrush = 0;

// While g_ownStaticBrush is 0 the procedure leaves WM_CTLCOLOR unanswered, which lets the subclass
// supply its colours. The high word of lParam is the kind of control, the low word its window.
BOOL CALLBACK lookProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_STATIC && g_ownStaticBrush)
        return BOOL(g_ownStaticBrush.value);
    return FALSE;
}

// The failure value cannot be mistaken for a system colour, because a plain RGB value has a zero
// top byte.
COLORREF brushColour(HBRUSH brush) {
    LOGBRUSH lb{};
    if (!GetObject(brush, sizeof lb, &lb)) return COLORREF(0xFFFFFFFF);
    return lb.lbColor;
}

// Each test gets a desktop with the dialog library loaded, but no client registered and nothing
// subclassed. Tests do that themselves, which lets them look at the plain dialog first.
class OrvaxTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        g_ownStaticBrush = 0;
        // The file must exist before LoadLibrary is called. Results of 32 or less are error codes,
        // hence the comparison with 32.
        writeDriveFile("WINDOWS\\SYSTEM\\ORVAXLK.DLL", "MZ");
        looks_ = LoadLibrary("ORVAXLK.DLL");
        ASSERT_GT(looks_, 32);
    }

    // Fills every dialog in the same way, so that pixels read from two of them differ by the look
    // alone. Selection indexes count from 0: 1 picks "Courier" and "10". The checked kBold and
    // kLeft provide the tick and the dot that the pixel tests look for. The caller decides when to
    // destroy the dialog.
    HWND openDialog() {
        HWND dialog = CreateDialog(looks_, "LOOK", 0, lookProc);
        EXPECT_TRUE(IsWindow(dialog));
        for (LPCSTR item : {"Arial", "Courier", "Times"})
            SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 1, 0);
        for (LPCSTR size : {"8", "10", "12"})
            SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
        SendDlgItemMessage(dialog, kCombo, CB_SETCURSEL, 1, 0);
        CheckDlgButton(dialog, kBold, 1);
        CheckDlgButton(dialog, kLeft, 1);
        SetDlgItemText(dialog, kEdit, "Report");
        ShowWindow(dialog, SW_SHOWNORMAL);
        // Painting happens through messages, so the queue has to run dry before a pixel is read.
        driver().runUntilIdle();
        return dialog;
    }

    // A pixel of the dialog's client area, by a control's window rectangle: (dx, dy) from its top left
    // corner, or from its bottom right one when `fromBottomRight`.
    COLORREF pixelBy(HWND dialog, int id, int dx, int dy, bool fromBottomRight = false) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        // right and bottom lie just outside a rectangle, so the - 1 gives the last pixel inside.
        // From there (-5, 1) is one row below the control and five columns left of its last one,
        // which is where a bottom ring runs.
        POINT p = fromBottomRight ? POINT{int16_t(r.right - 1 + dx), int16_t(r.bottom - 1 + dy)}
                                  : POINT{int16_t(r.left + dx), int16_t(r.top + dy)};
        // GetWindowRect gives screen coordinates, while the dialog's DC counts from its client
        // area.
        ScreenToClient(dialog, &p);
        HDC dc = GetDC(dialog);
        const COLORREF colour = GetPixel(dc, p.x, p.y);
        ReleaseDC(dialog, dc);
        return colour;
    }

    // A pixel of a control's own client area.
    static COLORREF pixelOf(HWND control, int x, int y) {
        HDC dc = GetDC(control);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(control, dc);
        return colour;
    }

    // The top left pixel of a check box's or radio button's box, which is vertically centred.
    static POINT boxCorner(HWND button, int size) {
        RECT client;
        GetClientRect(button, &client);
        // For a client area 20 high and a box of 13 this gives (20 - 13) / 2 = 3, rounded down. It
        // has to match how the button centres its box, or the probes miss by a row.
        return POINT{0, int16_t((client.bottom - size) / 2)};
    }

    // Also serves as the client handle that most tests pass to ORVAXRegister.
    HINSTANCE looks_ = 0;
};

TEST_F(OrvaxTest, ANewPrefixCarriesTheLibraryAndASessionWithoutTheFileHasNone) {
    const HINSTANCE library = LoadLibrary("ORVAX.DLL");
    ASSERT_GT(library, 32);
    char file[144] = {};
    GetModuleFileName(library, file, sizeof file);
    EXPECT_STREQ(file, "C:\\WINDOWS\\SYSTEM\\ORVAX.DLL");
    struct Export {
        LPCSTR name;
        void* function;
    };
    // Comparing addresses shows that a lookup by name gives the very functions this test is linked
    // with.
    const Export exports[] = {
        {"ORVAXRegister", reinterpret_cast<void*>(&ORVAXRegister)},
        {"ORVAXUnregister", reinterpret_cast<void*>(&ORVAXUnregister)},
        {"ORVAXSubclassDlgEx", reinterpret_cast<void*>(&ORVAXSubclassDlgEx)},
    };
    for (const Export& e : exports)
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, e.name)), e.function) << e.name;
    EXPECT_EQ(GetProcAddress(library, "ORVAXNoSuchExport"), nullptr);
    // Released before the file is removed, so that the loads below have to look for the file
    // instead of finding the module still loaded.
    FreeLibrary(library);

    ASSERT_TRUE(std::filesystem::remove(driveC() / "WINDOWS" / "SYSTEM" / "ORVAX.DLL"));
    // 2 is the 16-bit Windows code for a file that was not found; the bare name and the full path
    // must both give it.
    EXPECT_EQ(LoadLibrary("ORVAX.DLL"), 2);
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\SYSTEM\\ORVAX.DLL"), 2);
    EXPECT_EQ(GetModuleHandle("ORVAX"), 0);
}

TEST_F(OrvaxTest, DialogsAreSubclassedOnlyWhileAClientIsRegistered) {
    HWND before = openDialog();
    // The window procedure's address shows whether a dialog is subclassed. An untouched dialog
    // opened later has the same one, which is why `after` can be compared with it too.
    const void* plain = GetWindowPtr(before, GWL_WNDPROC);
    EXPECT_FALSE(ORVAXSubclassDlgEx(before, ORVAX_ALL)) << "no client yet";
    EXPECT_EQ(GetWindowPtr(before, GWL_WNDPROC), plain);

    // Two different handles show that clients are tracked one by one: `first` can leave, and
    // cannot leave twice, while `second` alone keeps subclassing available.
    const HINSTANCE first = HINSTANCE(0x1111), second = HINSTANCE(0x2222);
    EXPECT_TRUE(ORVAXRegister(first));
    EXPECT_TRUE(ORVAXRegister(second));
    EXPECT_TRUE(ORVAXSubclassDlgEx(before, ORVAX_ALL));
    const void* subclassed = GetWindowPtr(before, GWL_WNDPROC);
    EXPECT_NE(subclassed, plain);
    EXPECT_TRUE(ORVAXSubclassDlgEx(before, ORVAX_ALL)) << "a second time changes nothing";
    EXPECT_EQ(GetWindowPtr(before, GWL_WNDPROC), subclassed);

    EXPECT_TRUE(ORVAXUnregister(first));
    EXPECT_FALSE(ORVAXUnregister(first)) << "not registered any more";
    HWND whileSecond = openDialog();
    EXPECT_TRUE(ORVAXSubclassDlgEx(whileSecond, ORVAX_ALL));
    EXPECT_TRUE(ORVAXUnregister(second));

    HWND after = openDialog();
    EXPECT_FALSE(ORVAXSubclassDlgEx(after, ORVAX_ALL));
    EXPECT_EQ(GetWindowPtr(after, GWL_WNDPROC), plain);
    // The dialogs subclassed before keep their look.
    HDC dc = GetDC(before);
    // The brush handle comes back in the low 16 bits of the result, hence the WORD. Losing the
    // last client stops new subclassing but does not undo what was done to this dialog.
    const HBRUSH brush = HBRUSH(
        WORD(SendMessage(before, WM_CTLCOLOR, WPARAM(dc.value), MAKELPARAM(before.value, CTLCOLOR_DLG))));
    EXPECT_EQ(brushColour(brush), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(before, dc);
    EXPECT_FALSE(ORVAXSubclassDlgEx(HWND(0x7777), ORVAX_ALL)) << "no such window";
}

TEST_F(OrvaxTest, ASubclassedDialogAnswersGreyForItsSurfacesAndLeavesEditsAndListsWhite) {
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND dialog = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(dialog, ORVAX_ALL));
    // A control of 0 means the message speaks for the dialog itself.
    struct Case {
        WORD kind;
        int control;
        int background;
        int text;
    };
    const Case cases[] = {
        {CTLCOLOR_DLG, 0, COLOR_BTNFACE, COLOR_BTNTEXT},
        {CTLCOLOR_BTN, kBold, COLOR_BTNFACE, COLOR_BTNTEXT},
        {CTLCOLOR_STATIC, 100, COLOR_BTNFACE, COLOR_BTNTEXT},
        {CTLCOLOR_MSGBOX, 0, COLOR_BTNFACE, COLOR_BTNTEXT},
        {CTLCOLOR_EDIT, kEdit, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {CTLCOLOR_LISTBOX, kList, COLOR_WINDOW, COLOR_WINDOWTEXT},
    };
    for (const Case& c : cases) {
        HWND from = c.control ? GetDlgItem(dialog, c.control) : dialog;
        HDC dc = GetDC(dialog);
        // Colours unlike those expected are set first, so a match below shows that the message
        // handler set them and that they were not simply left over.
        SetBkColor(dc, RGB(1, 2, 3));
        SetTextColor(dc, RGB(4, 5, 6));
        const HBRUSH brush =
            HBRUSH(WORD(SendMessage(dialog, WM_CTLCOLOR, WPARAM(dc.value), MAKELPARAM(from.value, c.kind))));
        EXPECT_EQ(brushColour(brush), GetSysColor(c.background)) << "kind " << c.kind;
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.background)) << "kind " << c.kind;
        // SetTextColor returns the colour it replaces, which is used here to read what the handler
        // chose.
        EXPECT_EQ(SetTextColor(dc, 0), GetSysColor(c.text)) << "kind " << c.kind;
        ReleaseDC(dialog, dc);
    }
    // A brush the dialog procedure gives stands.
    g_ownStaticBrush = CreateSolidBrush(RGB(255, 0, 0));
    HDC dc = GetDC(dialog);
    EXPECT_EQ(
        WORD(SendMessage(dialog, WM_CTLCOLOR, WPARAM(dc.value), MAKELPARAM(dialog.value, CTLCOLOR_STATIC))),
        g_ownStaticBrush.value);
    ReleaseDC(dialog, dc);
    DeleteObject(g_ownStaticBrush);
    // The dialog is still open; without this its procedure would go on answering with a deleted
    // brush.
    g_ownStaticBrush = 0;
}

TEST_F(OrvaxTest, TheLookByItsPixels) {
    // dx, dy and fromBottomRight are passed to pixelBy unchanged. Both colours are system colour
    // indexes, looked up when the pixel is compared.
    struct Probe {
        const char* what;
        int id;
        int dx, dy;
        bool fromBottomRight;
        int plainColour, lookColour;
    };
    // Shadow above and to the left with highlight below and to the right makes a control look
    // sunken. The ring lies one pixel outside the control, at -1 or +1, so the rows for a
    // control's own border expect the same colour with and without the look.
    const Probe probes[] = {
        {"surface", kEdit, -10, -4, false, COLOR_WINDOW, COLOR_BTNFACE},
        {"edit ring, top", kEdit, 5, -1, false, COLOR_WINDOW, COLOR_BTNSHADOW},
        {"edit ring, left", kEdit, -1, 5, false, COLOR_WINDOW, COLOR_BTNSHADOW},
        {"edit ring, bottom", kEdit, -5, 1, true, COLOR_WINDOW, COLOR_BTNHIGHLIGHT},
        {"edit ring, right", kEdit, 1, -5, true, COLOR_WINDOW, COLOR_BTNHIGHLIGHT},
        {"edit's own border", kEdit, 5, 0, false, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME},
        {"list ring, top", kList, 5, -1, false, COLOR_WINDOW, COLOR_BTNSHADOW},
        {"list ring, bottom", kList, -5, 1, true, COLOR_WINDOW, COLOR_BTNHIGHLIGHT},
        // The combo box frames its field itself: one ring, as around a control with a border.
        {"combo ring, top", kCombo, 5, -1, false, COLOR_WINDOW, COLOR_BTNSHADOW},
        {"combo ring, bottom", kCombo, -5, 1, true, COLOR_WINDOW, COLOR_BTNHIGHLIGHT},
        {"combo's own frame", kCombo, 5, 0, false, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME},
        {"etched line, top", kLine, 20, 0, false, COLOR_WINDOWFRAME, COLOR_BTNSHADOW},
        {"etched line, bottom", kLine, -20, 0, true, COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT},
        {"group box, left line", kGroup, 0, 30, false, COLOR_WINDOWFRAME, COLOR_BTNSHADOW},
        {"group box, inner line", kGroup, 1, 30, false, COLOR_WINDOW, COLOR_BTNHIGHLIGHT},
    };
    // The same places without the look, then with it (one dialog at a time: they would overlap).
    HWND plain = openDialog();
    for (const Probe& p : probes)
        EXPECT_EQ(pixelBy(plain, p.id, p.dx, p.dy, p.fromBottomRight), GetSysColor(p.plainColour)) << p.what;
    DestroyWindow(plain);
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND dialog = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(dialog, ORVAX_ALL));
    // openDialog has already painted the dialog flat; the repaint in the new look has to finish
    // before the probes run.
    driver().runUntilIdle();
    for (const Probe& p : probes)
        EXPECT_EQ(pixelBy(dialog, p.id, p.dx, p.dy, p.fromBottomRight), GetSysColor(p.lookColour)) << p.what;

    // The check box: a sunken square (grey and black on top, white at the bottom) with a window-coloured
    // well, on the grey face; the disabled one's well is grey.
    HWND bold = GetDlgItem(dialog, kBold);
    // For a box of 13, rows 0 and 1 are the dark upper edge and row 12 the light lower one; column
    // 6 is the middle. The point (2, 2) is just inside the edge and clear of the tick, which is
    // probed at (6, 8).
    const POINT box = boxCorner(bold, 13);
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y + 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y + 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixelOf(bold, box.x + 2, box.y + 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y + 8), GetSysColor(COLOR_WINDOWTEXT)) << "the tick";
    RECT client;
    GetClientRect(bold, &client);
    // The far right of the top row lies outside the box and shows the button's background.
    EXPECT_EQ(pixelOf(bold, client.right - 1, 0), GetSysColor(COLOR_BTNFACE));
    HWND underline = GetDlgItem(dialog, kUnderline);
    const POINT disabledBox = boxCorner(underline, 13);
    EXPECT_EQ(pixelOf(underline, disabledBox.x + 2, disabledBox.y + 2), GetSysColor(COLOR_BTNFACE));
    // The radio button: a round well with the dot.
    HWND left = GetDlgItem(dialog, kLeft);
    // The radio button's well is 12 across, so offset 5 is near the middle both ways. The corner
    // of that square lies outside the circle.
    const POINT well = boxCorner(left, 12);
    EXPECT_EQ(pixelOf(left, well.x + 5, well.y), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixelOf(left, well.x, well.y), GetSysColor(COLOR_BTNFACE)) << "round: the corner is the face";
    EXPECT_EQ(pixelOf(left, well.x + 5, well.y + 5), GetSysColor(COLOR_WINDOWTEXT)) << "the dot";
}

// The system button repaints itself flat when it is clicked or checked; the look must survive that.
TEST_F(OrvaxTest, ChecksAndRadiosKeepTheLookWhenClickedAndChecked) {
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND dialog = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(dialog, ORVAX_ALL));
    driver().runUntilIdle();
    HWND bold = GetDlgItem(dialog, kBold);
    const POINT box = boxCorner(bold, 13);
    RECT client;
    GetClientRect(bold, &client);
    // kBold starts checked, so one click clears it; the well must then show window colour where
    // the tick was, with the sunken edge still in place.
    driver().clickAt(bold, client.right / 2, client.bottom / 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kBold), 0u);
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y + 8), GetSysColor(COLOR_WINDOW)) << "no tick";

    HWND right = GetDlgItem(dialog, kLeft + 1);
    GetClientRect(right, &client);
    // Clicking the neighbour also clears kLeft, which was not clicked itself. That covers a
    // repaint caused by a change of state, not by the mouse.
    driver().clickAt(right, client.right / 2, client.bottom / 2);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kLeft + 1), 1u);
    HWND left = GetDlgItem(dialog, kLeft);
    const POINT well = boxCorner(left, 12);
    EXPECT_EQ(pixelOf(left, well.x + 5, well.y + 5), GetSysColor(COLOR_WINDOW)) << "the old dot is gone";
    EXPECT_EQ(pixelOf(left, well.x + 5, well.y), GetSysColor(COLOR_BTNSHADOW));
    // Uses the offsets worked out for `left`, which holds as long as both radio buttons have the
    // same height.
    EXPECT_EQ(pixelOf(right, well.x + 5, well.y + 5), GetSysColor(COLOR_WINDOWTEXT));
}

// The ring is painted on the dialog, outside the control's own window, so hiding or moving the
// control does not by itself remove it. The dialog has to repaint that strip.
TEST_F(OrvaxTest, ARingGoesWithItsControl) {
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND dialog = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(dialog, ORVAX_ALL));
    driver().runUntilIdle();
    ASSERT_EQ(pixelBy(dialog, kList, 5, -1), GetSysColor(COLOR_BTNSHADOW));
    RECT listRect;
    // Read before hiding, since the place where the ring was is checked afterwards.
    GetWindowRect(GetDlgItem(dialog, kList), &listRect);
    ShowWindow(GetDlgItem(dialog, kList), SW_HIDE);
    driver().runUntilIdle();
    POINT above{int16_t(listRect.left + 5), int16_t(listRect.top - 1)};
    ScreenToClient(dialog, &above);
    HDC dc = GetDC(dialog);
    EXPECT_EQ(GetPixel(dc, above.x, above.y), GetSysColor(COLOR_BTNFACE)) << "hidden: no ring";
    ReleaseDC(dialog, dc);

    HWND edit = GetDlgItem(dialog, kEdit);
    RECT editRect;
    GetWindowRect(edit, &editRect);
    POINT editTop{int16_t(editRect.left + 5), int16_t(editRect.top - 1)};
    ScreenToClient(dialog, &editTop);
    // A child's position is given in its parent's client coordinates, which editTop already is. It
    // lies 5 right of and 1 above the edit's corner, so x - 4 and y + 11 shift the edit 1 to the
    // right and 10 down. The new ring therefore runs 10 rows below the old one, and the old row
    // must be back to the face colour.
    SetWindowPos(edit, 0, editTop.x - 4, editTop.y + 11, 60, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    driver().runUntilIdle();
    dc = GetDC(dialog);
    EXPECT_EQ(GetPixel(dc, editTop.x + 40, editTop.y), GetSysColor(COLOR_BTNFACE)) << "moved away";
    ReleaseDC(dialog, dc);
    EXPECT_EQ(pixelBy(dialog, kEdit, 5, -1), GetSysColor(COLOR_BTNSHADOW)) << "drawn where it went";
    // (30, 10) is the middle of the edit, which is now 60 by 20.
    EXPECT_EQ(pixelOf(edit, 30, 10), GetSysColor(COLOR_WINDOW)) << "the edit itself is not painted over";
}

TEST_F(OrvaxTest, FlagsChooseTheControls) {
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND dialog = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(dialog, ORVAX_EDITS));
    driver().runUntilIdle();
    EXPECT_EQ(pixelBy(dialog, kEdit, 5, -1), GetSysColor(COLOR_BTNSHADOW));
    // Without its flag the list box has no ring, but the dialog's surface around it is grey all
    // the same.
    EXPECT_EQ(pixelBy(dialog, kList, 5, -1), GetSysColor(COLOR_BTNFACE)) << "list boxes not asked for";
    HWND bold = GetDlgItem(dialog, kBold);
    const POINT box = boxCorner(bold, 13);
    EXPECT_EQ(pixelOf(bold, box.x + 6, box.y), GetSysColor(COLOR_WINDOWFRAME)) << "the system's flat box";
    // The line keeps its flat frame colour as well, since ORVAX_EDITS does not cover it.
    EXPECT_EQ(pixelBy(dialog, kLine, 20, 0), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(OrvaxTest, TheSameDialogWithoutAndWithTheLook) {
    // Both pictures go to the working directory and stay there for viewing. The test checks that
    // they were written and are not empty; it does not compare them.
    const std::filesystem::path without = std::filesystem::current_path() / "orvax_dialog_without.png";
    const std::filesystem::path with = std::filesystem::current_path() / "orvax_dialog_with.png";
    HWND plain = openDialog();
    // Both dialogs put the focus on the same control, so a focus mark is not a difference between
    // the pictures.
    SetFocus(GetDlgItem(plain, kBold));
    driver().runUntilIdle();
    ASSERT_TRUE(driver().saveWindow(plain, without));
    // Closed before the second dialog opens, because the two would overlap on the desktop.
    DestroyWindow(plain);
    ASSERT_TRUE(ORVAXRegister(looks_));
    HWND look = openDialog();
    ASSERT_TRUE(ORVAXSubclassDlgEx(look, ORVAX_ALL));
    SetFocus(GetDlgItem(look, kBold));
    driver().runUntilIdle();
    ASSERT_TRUE(driver().saveWindow(look, with));
    EXPECT_GT(std::filesystem::file_size(without), 0u);
    EXPECT_GT(std::filesystem::file_size(with), 0u);
}

}  // namespace
}  // namespace orva::test
