// The picture button: clicks with the mouse and the keyboard, checking styles, its dialog codes and face
// size, its look, and every control of this area side by side in one picture.
#include <gtest/gtest.h>
#include <orva2.h>

#include <vector>

#include "controls_test.h"

namespace {

// The tests drive the button with simulated input, then compare three things: the codes its parent
// received, its state bits and its pixels.
class PictureButton : public orva::test::HostedControlsTest {
  protected:
    // The x position depends on id % 5 in steps of 60, so 48 pixel buttons stand 12 apart: id 1 is
    // at x = 80 and id 2 at x = 140. Two live buttons whose numbers differ by a multiple of 5
    // would cover one another.
    HWND makeButton(DWORD style, int id = 100) {
        // Side by side, so each test's buttons do not cover one another.
        const HWND button = makeControl("ORVA2BUTTON", "", style, 20 + (id % 5) * 60, 20, 48, 48, id);
        // The icon handle travels in the low word of the parameter, hence the cast to 16 bits;
        // ORVABM_GETINFO is later expected to return the same WORD.
        SendMessage(button, ORVABM_SETIMAGE, 0, MAKELPARAM(WORD(LoadIcon(0, IDI_APPLICATION)), 1));
        return button;
    }
    // Keeps the left and right click codes in the order they came and drops others, such as the
    // double click, so tests can compare the whole list.
    std::vector<WORD> clicks(int id) const {
        std::vector<WORD> found;
        for (WORD code : codesFrom(id))
            if (code == ORVABN_CLICKED || code == ORVABN_RCLICKED) found.push_back(code);
        return found;
    }
    static WORD state(HWND button) { return WORD(SendMessage(button, ORVABM_GETSTATE, 0, 0)); }
    static COLORREF pixel(HWND window, int x, int y) {
        const HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
};

TEST_F(PictureButton, TheButtonStyleComesFromTheCreationStylesLowWord) {
    const HWND button = makeButton(ORVABS_FOCUSRECT | ORVABS_TOGGLE | WS_DISABLED);
    // WS_DISABLED lies in the high word, so it does not show up among the button's own style bits.
    EXPECT_EQ(SendMessage(button, ORVABM_GETSTYLE, 0, 0), ORVABS_FOCUSRECT | ORVABS_TOGGLE);
    // The low word of the window style is empty afterwards: the button bits are read through
    // ORVABM_GETSTYLE and not from GWL_STYLE.
    EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & 0xFFFF, 0);
    EXPECT_EQ(state(button) & ORVABST_ENABLED, 0) << "created disabled";
    ORVABUTTONINFO info{};
    ASSERT_EQ(SendMessage(button, ORVABM_GETINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.size, sizeof(ORVABUTTONINFO));
    EXPECT_EQ(info.image, WORD(LoadIcon(0, IDI_APPLICATION)));
    EnableWindow(button, TRUE);
    EXPECT_NE(state(button) & ORVABST_ENABLED, 0);
}

TEST_F(PictureButton, PressingMovingOutAndBackAndReleasingInsideClicks) {
    const HWND button = makeButton(0);
    // The button is pressed and held, without a release, so that the state in between can be
    // looked at.
    driver().mouseDown(driver().screenPoint(button, 20, 20));
    EXPECT_EQ(state(button) & (ORVABST_PRESSED | ORVABST_LEFTHELD), ORVABST_PRESSED | ORVABST_LEFTHELD);
    EXPECT_EQ(GetCapture(), button);
    EXPECT_EQ(GetFocus(), button);
    // x = 100 is outside the 48 pixel button. The capture checked above is what still brings the
    // mouse movement to it.
    driver().moveMouse(driver().screenPoint(button, 100, 20));
    EXPECT_EQ(state(button) & ORVABST_PRESSED, 0) << "pops up outside";
    driver().moveMouse(driver().screenPoint(button, 10, 10));
    EXPECT_NE(state(button) & ORVABST_PRESSED, 0) << "pushed in again";
    driver().mouseUp(driver().screenPoint(button, 10, 10));
    EXPECT_EQ(clicks(100), std::vector<WORD>{ORVABN_CLICKED});
    // A capture kept after the release would go on taking mouse input meant for other windows.
    EXPECT_EQ(GetCapture(), HWND(0));

    clearCommands();
    driver().mouseDown(driver().screenPoint(button, 20, 20));
    driver().mouseUp(driver().screenPoint(button, 200, 20));
    EXPECT_TRUE(clicks(100).empty()) << "released outside";
    // Releasing outside sends no click but must still end the press, so both bits are clear.
    EXPECT_EQ(state(button) & (ORVABST_PRESSED | ORVABST_LEFTHELD), 0);
}

TEST_F(PictureButton, CheckingAndTogglingStyles) {
    const HWND checking = makeButton(ORVABS_CHECKONCLICK, 1);
    // A second click soon after would be a double click, which only reports itself.
    driver().clickAt(checking, 20, 20);
    ASSERT_TRUE(driver().advance(1000));
    driver().clickAt(checking, 20, 20);
    // Two clicks give one code: the first checks the button, the second finds it checked and is
    // not reported.
    EXPECT_EQ(clicks(1), std::vector<WORD>{ORVABN_CLICKED}) << "reported only when it was not checked";
    EXPECT_NE(state(checking) & ORVABST_CHECKED, 0);

    const HWND toggling = makeButton(ORVABS_TOGGLE, 2);
    driver().clickAt(toggling, 20, 20);
    EXPECT_NE(state(toggling) & ORVABST_CHECKED, 0);
    ASSERT_TRUE(driver().advance(1000));
    driver().clickAt(toggling, 20, 20);
    EXPECT_EQ(state(toggling) & ORVABST_CHECKED, 0);
    // Unlike the checking style, toggling reports both the click that checks and the one that
    // unchecks.
    EXPECT_EQ(clicks(2).size(), 2u);
    // No time passes before this click, so it forms a double click with the one before.
    driver().clickAt(toggling, 20, 20);
    EXPECT_EQ(codesFrom(2).back(), ORVABN_DOUBLECLICKED);
    EXPECT_EQ(clicks(2).size(), 2u) << "a double click is no click";
}

TEST_F(PictureButton, SpaceClicksAndTheRightButtonOnlyWhenAsked) {
    const HWND plain = makeButton(0, 1);
    SetFocus(plain);
    driver().pressKey(VK_SPACE);
    driver().runUntilIdle();
    EXPECT_EQ(clicks(1), std::vector<WORD>{ORVABN_CLICKED});
    driver().clickAt(plain, 20, 20);
    // Drops the code of the left click, so the empty list below speaks for the right button alone.
    clearCommands();
    driver().click(driver().screenPoint(plain, 20, 20), orva::user::MouseButton::Right);
    EXPECT_TRUE(clicks(1).empty());

    const HWND right = makeButton(ORVABS_RIGHTBUTTON, 2);
    driver().click(driver().screenPoint(right, 20, 20), orva::user::MouseButton::Right);
    EXPECT_EQ(clicks(2), std::vector<WORD>{ORVABN_RCLICKED});
}

TEST_F(PictureButton, DialogCodesFaceSizeAndSizingToTheFace) {
    struct Case {
        WORD style;
        LRESULT code;
        // What the frame adds to the face over both sides together: 6 is three pixels a side, one
        // of black border and two of edge.
        int border;
    };
    const Case cases[] = {
        {0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, 6},
        {ORVABS_CHECKONCLICK, 0, 6},
        {ORVABS_TOGGLE | ORVABS_BORDER, 0, 8},
        {ORVABS_FOCUSBORDER, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, 8},
    };
    int id = 10;
    // The number is raised before use, so the four cases get 11 to 14, and each button is
    // destroyed at the end of its turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const HWND button = makeButton(c.style, ++id);
        EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), c.code);
        ASSERT_EQ(SendMessage(button, ORVABM_SIZETOFACE, 32, 32), 1);
        // The message fills two 16-bit values, width and height, so the array must be of SHORT and
        // not of int.
        SHORT face[2] = {};
        ASSERT_EQ(SendMessage(button, ORVABM_GETFACESIZE, 0, reinterpret_cast<LPARAM>(face)), 1);
        EXPECT_EQ(face[0], 32);
        EXPECT_EQ(face[1], 32);
        RECT client{};
        GetClientRect(button, &client);
        // A face of 32 gives a client width of 38 with a frame of 6, and of 40 with one of 8.
        EXPECT_EQ(client.right, 32 + c.border);
        DestroyWindow(button);
    }
    const HWND button = makeButton(0, 30);
    // The standard message for default push buttons is understood too: it turns the dialog code
    // from UNDEFPUSHBUTTON into DEFPUSHBUTTON.
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(PictureButton, RaisedAndPushedInLooks) {
    // The button is 48 wide, so columns 0 and 47 are border, 1 and 2 the left edge, 45 and 46 the
    // right edge.
    const HWND button = makeButton(0);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // Black border, two pixels of highlight at the top-left, two of shadow at the bottom-right.
    EXPECT_EQ(pixel(button, 0, 10), RGB(0, 0, 0));
    EXPECT_EQ(pixel(button, 1, 10), highlight);
    EXPECT_EQ(pixel(button, 2, 10), highlight);
    EXPECT_EQ(pixel(button, 46, 10), shadow);
    EXPECT_EQ(pixel(button, 45, 10), shadow);
    // The present state is read and combined with the pressed bit, so the other bits, such as the
    // enabled one, are passed on unchanged.
    SendMessage(button, ORVABM_SETSTATE, state(button) | ORVABST_PRESSED, 1);
    EXPECT_EQ(pixel(button, 1, 10), shadow) << "pushed in: the shadow edge at the top-left";
    // A pushed-in button has no edge at the bottom-right: column 45, shadow before, now shows the
    // face.
    EXPECT_EQ(pixel(button, 45, 10), GetSysColor(COLOR_BTNFACE));

    // New system colours are seen at the next paint, though the picture was kept.
    const int index = COLOR_BTNSHADOW;
    const COLORREF red = RGB(255, 0, 0);
    SetSysColors(1, &index, &red);
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
    EXPECT_EQ(pixel(button, 1, 10), red);
    // Puts the old shadow colour back for whatever runs next. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    SetSysColors(1, &index, &shadow);
}

// The result is mainly the saved picture, meant to be looked at. The positions are chosen so that
// the controls do not overlap, and just two facts are checked at the end.
TEST_F(PictureButton, EveryControlInOnePicture) {
    const HWND bar = makeControl("ORVA2DIL", "Copying files...", SS_CENTER, 10, 10, 300, 24, 1);
    SendMessage(bar, ORVADIL_SETPERCENT, 40, 0);
    makeControl("ORVA2DILDATE", "", 0, 10, 40, 200, 22, 2);
    makeControl("ORVA2DILTIME", "", SS_RIGHT, 215, 40, 95, 22, 3);
    makeControl("ORVA2DILFREEMEM", "", 0, 10, 66, 100, 22, 4);
    makeControl("ORVA2DILFREERES", "", 0, 115, 66, 60, 22, 5);
    makeControl("ORVA2STATIC", "A notifying static", 0, 10, 95, 200, 20, 6);
    // The creation text holds both the range and the first value: 1 to 999, showing 42.
    makeControl("ORVA2EDITINT", "1:999|42", WS_BORDER, 10, 120, 80, 24, 7);
    makeControl("ORVA2EDITDESC", "Description|", WS_BORDER, 100, 120, 210, 24, 8);
    makeControl("ORVA2HOTKEY", "", CBS_DROPDOWN | WS_VSCROLL, 10, 150, 140, 150, 9);
    const HWND list = makeControl("ORVA2MLELIST", "", ES_MULTILINE | WS_BORDER, 160, 150, 150, 60, 10);
    SetWindowText(list, "first\r\nsecond");
    const HWND icon = makeControl("ORVA2BUTTON", "", ORVABS_FOCUSRECT, 10, 220, 46, 46, 11);
    SendMessage(icon, ORVABM_SETIMAGE, 0, MAKELPARAM(WORD(LoadIcon(0, IDI_APPLICATION)), 1));
    const HWND checked = makeControl("ORVA2BUTTON", "", ORVABS_TOGGLE | ORVABS_BORDER, 66, 220, 46, 46, 12);
    SendMessage(checked, ORVABM_SETIMAGE, 0, MAKELPARAM(WORD(LoadIcon(0, IDI_EXCLAMATION)), 0));
    SendMessage(checked, ORVABM_SETSTATE, ORVABST_ENABLED | ORVABST_CHECKED, 1);
    const HWND cut = makeControl("ORVA2BUTTON", "", ORVABS_CUTCORNERS, 122, 220, 46, 46, 13);
    SetFocus(icon);
    saveHost("controls.png");
    // This button was given no image, so the answer is 0.
    EXPECT_EQ(SendMessage(cut, ORVABM_GETIMAGE, 0, 0), 0);
    EXPECT_GT(pixelsOf(bar, RGB(0, 0, 255)), 0);
}

}  // namespace
