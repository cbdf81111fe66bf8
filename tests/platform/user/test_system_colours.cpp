// The system colours a session starts with (the defaults, replaced by those WIN.INI's [colors] names
// where the value there is a proper "R G B"), and the brushes of them DefWindowProc gives controls in
// WM_CTLCOLOR.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "user_test_util.h"

namespace orva::test {
namespace {

// StartColours looks at the colours from the file's side: a test builds the WIN.INI text, the
// session is reopened over it, and GetSysColor shows what the window manager kept. ControlColours
// looks from the window's side, comparing the brushes DefWindowProc hands out, and the pixels
// drawn with them, with the same GetSysColor values. The file is read when a session starts, so it
// has to be in place before then; writing it into a running session would not do.
class StartColours : public SessionTest {
  protected:
    // Opens the session again with this WIN.INI, so the window manager starts from it.
    void startWith(const std::string& winIni) {
        reopenSession([&](const std::filesystem::path& prefix) {
            const std::filesystem::path file = prefix / "drive_c" / "WINDOWS" / "WIN.INI";
            // The directory may not be there yet, and the stream would not create it.
            std::filesystem::create_directories(file.parent_path());
            // Binary mode keeps the \r\n pairs as they are given. The stream is a temporary, so it
            // is flushed and closed at the end of this statement, before the session can read the
            // file.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << winIni;
        });
    }
};

TEST_F(StartColours, NamedColoursAreReadAndBadValuesKeepTheDefault) {
    // The good lines include blanks around the equals sign and around the numbers. The bad ones
    // fail in different ways: a word, a number above 255, two numbers, four numbers, a negative
    // number and nothing at all.
    startWith(
        "[windows]\r\nBeep=yes\r\n"
        "[colors]\r\n"
        "Background=0 128 128\r\n"
        "ActiveTitle=128 0 128\r\n"
        "TitleText = 255 255 0\r\n"
        "Hilight=  10 20 30  \r\n"
        "ButtonHilight=1 2 3\r\n"
        "Window=white\r\n"
        "WindowText=300 0 0\r\n"
        "Menu=1 2\r\n"
        "MenuText=1 2 3 4\r\n"
        "ButtonFace=-1 0 0\r\n"
        "GrayText=\r\n");
    struct Case {
        int index;
        COLORREF expected;
    };
    // The defaults show that a bad line is dropped whole: "1 2 3 4" must leave black and not give
    // RGB(1, 2, 3), and "300 0 0" must not be clipped to RGB(255, 0, 0).
    const Case cases[] = {
        {COLOR_BACKGROUND, RGB(0, 128, 128)},
        {COLOR_ACTIVECAPTION, RGB(128, 0, 128)},
        {COLOR_CAPTIONTEXT, RGB(255, 255, 0)},
        {COLOR_HIGHLIGHT, RGB(10, 20, 30)},
        {COLOR_BTNHIGHLIGHT, RGB(1, 2, 3)},
        // Malformed: the "Windows Default" colour stays.
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_MENU, RGB(255, 255, 255)},
        {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_BTNFACE, RGB(192, 192, 192)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},
        // Not named in the file.
        {COLOR_APPWORKSPACE, RGB(255, 255, 255)},
        {COLOR_BTNSHADOW, RGB(128, 128, 128)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.expected) << "colour " << c.index;
}

TEST_F(StartColours, EveryNameTheSystemWritesIsRead) {
    static const struct {
        const char* key;
        int index;
    } kNames[] = {{"Background", COLOR_BACKGROUND},
                  {"AppWorkspace", COLOR_APPWORKSPACE},
                  {"Window", COLOR_WINDOW},
                  {"WindowText", COLOR_WINDOWTEXT},
                  {"Menu", COLOR_MENU},
                  {"MenuText", COLOR_MENUTEXT},
                  {"ActiveTitle", COLOR_ACTIVECAPTION},
                  {"InactiveTitle", COLOR_INACTIVECAPTION},
                  {"TitleText", COLOR_CAPTIONTEXT},
                  {"ActiveBorder", COLOR_ACTIVEBORDER},
                  {"InactiveBorder", COLOR_INACTIVEBORDER},
                  {"WindowFrame", COLOR_WINDOWFRAME},
                  {"Scrollbar", COLOR_SCROLLBAR},
                  {"ButtonFace", COLOR_BTNFACE},
                  {"ButtonShadow", COLOR_BTNSHADOW},
                  {"ButtonText", COLOR_BTNTEXT},
                  {"GrayText", COLOR_GRAYTEXT},
                  {"Hilight", COLOR_HIGHLIGHT},
                  {"HilightText", COLOR_HIGHLIGHTTEXT},
                  {"InactiveTitleText", COLOR_INACTIVECAPTIONTEXT},
                  {"ButtonHilight", COLOR_BTNHIGHLIGHT}};
    // Each name gets a colour of its own (names are matched without case, as INI keys are).
    std::string ini = "[Colors]\r\n";
    int n = 0;
    for (const auto& name : kNames) {
        // Counting starts at 1, so the first colour is "1 2 3" and no entry is black, which is a
        // default for some colours. The last of the 21 names gets "21 42 63", well below 255.
        ++n;
        ini += std::string(name.key) + "=" + std::to_string(n) + " " + std::to_string(2 * n) + " " +
               std::to_string(3 * n) + "\r\n";
    }
    startWith(ini);
    // The second pass must count from the same start and in the same table order to arrive at the
    // colours written above.
    n = 0;
    for (const auto& name : kNames) {
        ++n;
        EXPECT_EQ(GetSysColor(name.index), RGB(n, 2 * n, 3 * n)) << name.key;
    }
}

using ControlColours = UserTest;

// Reads the colour back out of a brush. The structure is zeroed first, so a brush that cannot be
// read gives black and not a random value.
COLORREF brushColour(HBRUSH brush) {
    LOGBRUSH lb{};
    GetObject(brush, sizeof lb, &lb);
    return lb.lbColor;
}

TEST_F(ControlColours, ScrollBarsGetTheScrollBarBrush) {
    HWND parent = overlapped("Parent", 0, 0, 300, 200);
    HWND bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 17, 150, parent,
                            HMENU(1), 0, nullptr);
    ASSERT_TRUE(bar);
    HDC dc = GetDC(bar);
    // The low word of lParam is the control and the high word its kind. Both calls pass the same
    // window and differ in the kind alone, so the kind decides the brush, not the class of the
    // window.
    const HBRUSH scrollBrush =
        HBRUSH(DefWindowProc(parent, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(bar, CTLCOLOR_SCROLLBAR)));
    EXPECT_EQ(brushColour(scrollBrush), GetSysColor(COLOR_SCROLLBAR));
    const HBRUSH editBrush =
        HBRUSH(DefWindowProc(parent, WM_CTLCOLOR, WPARAM(dc), MAKELPARAM(bar, CTLCOLOR_EDIT)));
    EXPECT_EQ(brushColour(editBrush), GetSysColor(COLOR_WINDOW)) << "other controls keep the window brush";
    ReleaseDC(bar, dc);

    // Drawn: the shaft below the thumb shows the scroll bar colour (light grey), not white.
    ASSERT_TRUE(driver().runUntilIdle());
    // Were the two colours equal, the pixel check below would pass even with the wrong brush.
    ASSERT_NE(GetSysColor(COLOR_SCROLLBAR), GetSysColor(COLOR_WINDOW));
    dc = GetDC(bar);
    // The bar is 17 wide and 150 high, so (8, 100) lies on its middle line, clear of the arrows at
    // the ends and of the thumb, which rests at the top.
    EXPECT_EQ(GetPixel(dc, 8, 100), GetSysColor(COLOR_SCROLLBAR));
    ReleaseDC(bar, dc);
    EXPECT_TRUE(
        driver().saveWindow(parent, std::filesystem::current_path() / "scroll_bar_control_shaft.png"));
}

}  // namespace
}  // namespace orva::test
