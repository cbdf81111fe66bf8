// The controls as they look: a window holding every kind, saved as PNG to be looked at, with a few
// pixel checks of what must be there whatever the font.
#include <gtest/gtest.h>

#include <filesystem>

#include "control_test_util.h"

namespace orva::test {
namespace {

using ControlLook = ControlTest;

TEST_F(ControlLook, EveryControlKindIsDrawn) {
    HWND w = parent();
    MoveWindow(w, 20, 20, 420, 330, TRUE);
    HWND ok = control("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 300, 10, 90, 26);
    control("Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 300, 44, 90, 26);
    HWND group = control("Button", "Options", BS_GROUPBOX, 100, 10, 10, 270, 110);
    HWND check = control("Button", "&Check box", BS_AUTOCHECKBOX | WS_TABSTOP, 101, 20, 30, 120, 20);
    control("Button", "&Three state", BS_AUTO3STATE, 102, 20, 54, 120, 20);
    HWND radio = control("Button", "&Radio one", BS_AUTORADIOBUTTON | WS_GROUP, 103, 150, 30, 120, 20);
    control("Button", "Radio &two", BS_AUTORADIOBUTTON, 104, 150, 54, 120, 20);
    control("Static", "Left text", SS_LEFT, 110, 20, 84, 80, 20);
    control("Static", "Centred", SS_CENTER, 111, 100, 84, 80, 20);
    control("Static", "Right", SS_RIGHT, 112, 180, 84, 80, 20);
    control("Static", "", SS_BLACKFRAME, 113, 300, 80, 40, 40);
    control("Static", "", SS_GRAYRECT, 114, 350, 80, 40, 40);
    HWND edit = control("Edit", "Single line", WS_BORDER | ES_AUTOHSCROLL, 120, 10, 130, 200, 24);
    control("Edit", "A multi-line edit wraps its words at the right edge.", WS_BORDER | ES_MULTILINE, 121, 10,
            160, 200, 60);
    HWND list = control("ListBox", "", WS_BORDER | LBS_NOTIFY, 130, 220, 130, 170, 90);
    for (LPCSTR item : {"Apples", "Bananas", "Cherries", "Dates"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(check, BM_SETCHECK, 1, 0);
    SendMessage(radio, BM_SETCHECK, 1, 0);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 6));
    SetFocus(edit);
    driver().runUntilIdle();

    const std::filesystem::path file = std::filesystem::current_path() / "controls_every_kind.png";
    ASSERT_TRUE(driver().saveWindow(w, file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // Each control's own pixels: the selected list item and the selected edit text are highlighted, the
    // default button has its black outline with the corner left out, the group box its frame line.
    struct Probe {
        HWND hwnd;
        int x, y;
        int colour;
    };
    const int itemHeight = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    const Probe probes[] = {
        {list, 160, itemHeight + itemHeight / 2, COLOR_HIGHLIGHT},
        {list, 160, itemHeight / 2, COLOR_WINDOW},
        {edit, 2, 0, COLOR_HIGHLIGHT},
        {edit, 190, 0, COLOR_WINDOW},
        {ok, 45, 0, COLOR_WINDOWFRAME},
        {ok, 45, 1, COLOR_WINDOWFRAME},
        {ok, 45, 13, COLOR_BTNFACE},
        {group, 0, 60, COLOR_WINDOWFRAME},
    };
    for (const Probe& probe : probes) {
        HDC dc = GetDC(probe.hwnd);
        EXPECT_EQ(GetPixel(dc, probe.x, probe.y), GetSysColor(probe.colour)) << probe.x << "," << probe.y;
        ReleaseDC(probe.hwnd, dc);
    }
    HDC okDc = GetDC(ok);
    EXPECT_NE(GetPixel(okDc, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the corner is cut";
    ReleaseDC(ok, okDc);
}

}  // namespace
}  // namespace orva::test
