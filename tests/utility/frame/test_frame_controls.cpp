// The frame's two controls: "ORVA2BSEDIT" takes digits and backspace only, "ORVA2BITMAP" shows a bitmap
// of the module that created it and reports a click to its parent.
#include <gtest/gtest.h>
#include <orva2.h>

#include <cstring>
#include <vector>

#include <orvamodule.h>
#include "frame_test.h"
#include "user/user_internal.h"

namespace {

using orva::test::TemplateItem;

// Drives the two window classes with real key and mouse input and judges them by what shows
// outside: window text, the beep log, screen pixels, the mouse capture and the messages logged for
// the parent. FrameControls builds a dialog around one digits field; BitmapButton adds a parent
// window and a module that holds the picture. Beeps are compared with a count taken earlier in the
// same test, not with fixed totals. The message queue is run until idle before a test looks at a
// new window, so painting is done by then.
constexpr WORD kDigitsId = 201;

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus; FALSE for the rest leaves
// them to default handling.
BOOL CALLBACK quietProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// FRAMEPIC: a module with one 8 x 8 bitmap, "PICTURE", in 16 colours: red above, blue below.
std::vector<BYTE> pictureDib() {
    // A row of 8 pixels at 4 bits is 4 bytes, already a multiple of four, so rows need no padding.
    // The whole is 40 + 64 + 32 = 136 bytes.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD) + 8 * 4);
    // The zeroed fields matter: no compression, and a colour count of 0, which means the full 16
    // entries for 4 bits per pixel. The pixel rows therefore start after 16 colours, although two
    // are set.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 8;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 4;
    std::memcpy(dib.data(), &header, sizeof header);
    auto* colours = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof header);
    colours[1] = {0, 0, 255, 0};  // red (blue, green, red)
    colours[2] = {255, 0, 0, 0};  // blue
    BYTE* rows = dib.data() + sizeof header + 16 * sizeof(RGBQUAD);
    for (int row = 0; row < 8; ++row)  // bottom-up: the first four rows are the lower half
        std::memset(rows + row * 4, row < 4 ? 0x22 : 0x11, 4);
    return dib;
}
// Must stay above the resource entries, which take its address and size while the file's globals
// are initialised in order.
const std::vector<BYTE> kPicture = pictureDib();
const orva::kernel::ResourceEntry kPictureEntries[] = {
    {{2, nullptr}, {0, "PICTURE"}, kPicture.data(), DWORD(kPicture.size()), 0x1030},
};
const orva::kernel::ResourceTable kPictureResources = {kPictureEntries, 1};
const orva::kernel::ModuleDescriptor kPictureModule = {
    "FRAMEPIC", "C:\\WINDOWS\\SYSTEM\\FRAMEPIC.DLL", true, nullptr, &kPictureResources, nullptr, nullptr,
    nullptr,
};
ORVA_BUILTIN_MODULE(kPictureModule);

class FrameControls : public orva::test::FrameTest {
  protected:
    // Shows the dialog and focuses the field, because typed keys go to the window with the focus.
    HWND digitsDialog() {
        const std::vector<TemplateItem> items = {
            {"ORVA2BSEDIT", "", kDigitsId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 80, 12}};
        const HWND dialog =
            createFrameDialog(orva::test::dialogTemplate("ORVA2DIALOG", "Digits", 100, 40, items), quietProc);
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetFocus(GetDlgItem(dialog, kDigitsId));
        EXPECT_TRUE(driver().runUntilIdle());
        return dialog;
    }
    static std::string text(HWND window) {
        char buffer[64] = "";
        GetWindowText(window, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(FrameControls, ADigitsFieldRefusesALetterWithABeep) {
    startLibrary();
    const HWND dialog = digitsDialog();
    const HWND edit = GetDlgItem(dialog, kDigitsId);
    ASSERT_NE(edit, 0);
    // Taken before typing, so that the check below counts just the beeps of this input.
    const size_t beeps = orva::user::beeps().size();
    driver().typeText("12a3");
    EXPECT_EQ(text(edit), "123");
    ASSERT_EQ(orva::user::beeps().size(), beeps + 1);
    EXPECT_EQ(orva::user::beeps().back(), 0u);

    // '&' and '(' beep too, from the queue; backspace edits.
    driver().typeText("&(-");
    EXPECT_EQ(text(edit), "123");
    // One beep from the letter and three from the refused characters. The codes of '&', '(' and
    // '-' are also the virtual key codes of Up, Down and Insert (0x26, 0x28, 0x2D), so characters
    // and keys must be told apart.
    EXPECT_EQ(orva::user::beeps().size(), beeps + 4);
    driver().pressKey(VK_BACK);
    EXPECT_EQ(text(edit), "12");
    EXPECT_EQ(orva::user::beeps().size(), beeps + 4);
    DestroyWindow(dialog);
}

TEST_F(FrameControls, TheDigitsFieldIsAnEditWithTwoMoreBytes) {
    startLibrary();
    WNDCLASS edit{}, digits{};
    ASSERT_TRUE(GetClassInfo(0, "EDIT", &edit));
    ASSERT_TRUE(GetClassInfo(0, "ORVA2BSEDIT", &digits));
    // Compared with EDIT's own size, so the check holds whatever number of extra bytes EDIT has.
    EXPECT_EQ(digits.cbWndExtra, edit.cbWndExtra + 2);
    EXPECT_TRUE(digits.style & CS_GLOBALCLASS);
    EXPECT_EQ(digits.hInstance, library());
}

class BitmapButton : public FrameControls {
  protected:
    // The file must exist before LoadLibrary looks for the module. Its content is a mere word; the
    // bitmap comes from the descriptor above.
    void SetUp() override {
        FrameControls::SetUp();
        writeDriveFile("WINDOWS\\SYSTEM\\FRAMEPIC.DLL", "module");
        pictures_ = LoadLibrary("FRAMEPIC");
        ASSERT_GT(WORD(pictures_), 32);
        startLibrary();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = pictures_;
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "FramePicParent";
        ASSERT_TRUE(RegisterClass(&wc));
        parent_ = CreateWindow("FramePicParent", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150,
                               0, 0, pictures_, nullptr);
        ASSERT_NE(parent_, 0);
    }
    // Also runs after a SetUp that stopped half way, hence the two guards. The parent, and with it
    // the button, goes before the module and the library they depend on.
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        if (WORD(pictures_) > 32) FreeLibrary(pictures_);
        FrameControls::TearDown();
    }
    // The window text names the bitmap and the instance says which module to take it from. The
    // child id 7 travels in the menu argument and comes back in WM_COMMAND.
    HWND button(const char* bitmap) {
        const HWND b = CreateWindow("ORVA2BITMAP", bitmap, WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent_,
                                    HMENU(7), pictures_, nullptr);
        EXPECT_TRUE(driver().runUntilIdle());
        return b;
    }
    // The WM_COMMAND messages the parent received.
    std::vector<orva::user::LoggedMessage> commands() {
        std::vector<orva::user::LoggedMessage> found;
        for (const auto& m : driver().messagesOf(parent_)) {
            if (m.message == WM_COMMAND) found.push_back(m);
        }
        return found;
    }
    // The DC covers the client area, so (0, 0) is the button's own upper left corner.
    static COLORREF pixel(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }

    HINSTANCE pictures_ = 0;
    HWND parent_ = 0;
};

TEST_F(BitmapButton, ShowsItsBitmapAndReportsAClick) {
    const size_t beeps = orva::user::beeps().size();
    const HWND b = button("PICTURE");
    ASSERT_NE(b, 0);
    EXPECT_EQ(orva::user::beeps().size(), beeps) << "the bitmap was found";
    EXPECT_EQ(pixel(b, 1, 1), RGB(255, 0, 0));
    // Rows 0 to 3 of the picture are red and rows 4 to 7 blue, so row 6 is in the lower half and
    // row 8 is the first one past it.
    EXPECT_EQ(pixel(b, 1, 6), RGB(0, 0, 255));
    EXPECT_NE(pixel(b, 5, 8), RGB(0, 0, 255)) << "below the picture";

    driver().mouseDown(driver().screenPoint(b, 6, 6));
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(pixel(b, 0, 0), GetSysColor(COLOR_BTNFACE)) << "framed while pressed";
    // Moved by one pixel, the picture covers 1 to 8 both ways: (5, 8) now shows its last row, and
    // (8, 9) lies just below it.
    EXPECT_EQ(pixel(b, 5, 8), RGB(0, 0, 255)) << "the picture one pixel lower and to the right";
    EXPECT_NE(pixel(b, 8, 9), RGB(0, 0, 255));
    driver().mouseUp(driver().screenPoint(b, 6, 6));
    EXPECT_EQ(GetCapture(), 0);
    const auto clicks = commands();
    // Must hold before the first element is used.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].wParam, 7);
    EXPECT_EQ(LOWORD(clicks[0].lParam), WORD(b));
    EXPECT_FALSE(clicks[0].sent) << "posted";
    EXPECT_EQ(pixel(b, 1, 1), RGB(255, 0, 0)) << "back in place";
}

TEST_F(BitmapButton, AReleaseAwayFromTheButtonIsNoClick) {
    const HWND b = button("PICTURE");
    driver().mouseDown(driver().screenPoint(b, 6, 6));
    // The point is outside the 20 x 20 button, but the capture still brings the release to it,
    // which must end the capture without a command.
    driver().mouseUp(driver().screenPoint(b, 60, 60));
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(BitmapButton, AMissingBitmapBeeps) {
    const size_t beeps = orva::user::beeps().size();
    const HWND b = button("NOSUCH");
    ASSERT_NE(b, 0) << "the button is still made";
    EXPECT_EQ(orva::user::beeps().size(), beeps + 1);
    EXPECT_EQ(GetWindowWord(b, 0), 0);
}

}  // namespace
