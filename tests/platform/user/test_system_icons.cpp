// The system icons: LoadIcon with a null instance gives each of IDI_APPLICATION to IDI_ASTERISK, made once
// per session in the display's size, drawn in their own colours with the screen showing through around
// them.
#include <gtest/gtest.h>

#include <filesystem>

#include "gdi/gdi_internal.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// The tests go from handle to pixels: LoadIcon yields a shared handle, the GDI's own record of it
// gives size and kind, and DrawIcon puts it on the screen, where single pixels are read back. The
// table below drives the first two tests; the third changes the screen's colour depth and repeats
// the check for one icon.
class SystemIconsTest : public DesktopTest {};

struct SystemIcon {
    LPCSTR id;
    const char* name;
    POINT inside;     // a pixel of the picture, relative to its corner
    COLORREF colour;  // its colour there
};

const SystemIcon kSystemIcons[] = {
    {IDI_APPLICATION, "application", {16, 6}, RGB(0, 0, 128)},
    {IDI_HAND, "hand", {5, 10}, RGB(255, 0, 0)},
    {IDI_QUESTION, "question", {16, 4}, RGB(255, 255, 255)},
    {IDI_EXCLAMATION, "exclamation", {16, 15}, RGB(0, 0, 0)},
    {IDI_ASTERISK, "asterisk", {16, 8}, RGB(0, 0, 255)},
};

TEST_F(SystemIconsTest, EachIsMadeOnceInTheDisplaysSize) {
    for (const SystemIcon& s : kSystemIcons) {
        const HICON icon = LoadIcon(0, s.id);
        ASSERT_NE(icon, 0) << s.name;
        EXPECT_EQ(LoadIcon(0, s.id), icon) << s.name << ": a shared icon, made once";
        gdi::IconInfo info;
        ASSERT_TRUE(gdi::iconInfo(icon, info)) << s.name;
        EXPECT_EQ(info.width, GetSystemMetrics(SM_CXICON)) << s.name;
        EXPECT_EQ(info.height, GetSystemMetrics(SM_CYICON)) << s.name;
        EXPECT_FALSE(info.cursor) << s.name;
    }
    // This number directly follows IDI_ASTERISK, so it checks the upper end of the range.
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(32517)), 0) << "no such system icon";
    EXPECT_EQ(LoadIcon(0, "APPLICATION"), 0) << "system icons have numbers, not names";
}

TEST_F(SystemIconsTest, TheyDrawTheirPicturesOverTheScreen) {
    const HDC screen = GetDC(0);
    const HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    const RECT all{0, 0, 240, 60};
    // The icons are drawn over a green that none of the table's pixels has, so a pixel left alone
    // cannot be taken for a drawn one.
    FillRect(screen, &all, green);
    for (size_t i = 0; i < std::size(kSystemIcons); ++i) {
        const SystemIcon& s = kSystemIcons[i];
        // The corners are 44 apart: 8, 52, 96, 140 and 184. With 32-pixel icons the last one ends
        // at 216, inside the 240 filled above.
        const int left = 8 + 44 * int(i), top = 14;
        ASSERT_TRUE(DrawIcon(screen, left, top, LoadIcon(0, s.id))) << s.name;
        EXPECT_EQ(GetPixel(screen, left + s.inside.x, top + s.inside.y), s.colour) << s.name;
        EXPECT_EQ(GetPixel(screen, left, top), RGB(0, 128, 0)) << s.name << ": the corner is transparent";
    }
    DeleteObject(green);
    ReleaseDC(0, screen);
    ASSERT_TRUE(driver().saveScreen(std::filesystem::current_path() / "system_icons.png"));
}

TEST_F(SystemIconsTest, On256ColoursTheyAreMadeInTheScreensFormat) {
    // The depth has to be set before the screen is used and the icon loaded, since the icon is
    // made in the screen's format. The next check makes sure that the setting took effect: 8 bits
    // give 256 colours.
    setMachineValue("screen", "Colors", "256");
    const HDC screen = GetDC(0);
    ASSERT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    const HICON hand = LoadIcon(0, IDI_HAND);
    ASSERT_NE(hand, 0);
    ASSERT_TRUE(DrawIcon(screen, 0, 0, hand));
    // This is the pixel the table lists for the hand, and it must keep its pure red at this depth
    // too.
    EXPECT_EQ(GetPixel(screen, 5, 10), RGB(255, 0, 0));
    ReleaseDC(0, screen);
}

}  // namespace
}  // namespace orva::test
