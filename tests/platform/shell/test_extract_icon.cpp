// ExtractIcon: counts and icons of a module file written by the resource compiler, of an icon file, and
// what it gives for files that hold no icon, damaged files and missing ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver.h"
#include "kernel/module.h"
#include "session_test.h"

extern const orva::kernel::ResourceTable orva_resources_shicons;

namespace {

// A library whose module file on the drive is a stub: its icons are the compiled ones.
const orva::kernel::ModuleDescriptor kStubLibrary = {
    "SHSTUB", "C:\\WINDOWS\\SYSTEM\\SHSTUB.DLL", true, nullptr, &orva_resources_shicons,
};
ORVA_BUILTIN_MODULE(kStubLibrary);

std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 16 display colours, as the fixture's images use them.
constexpr COLORREF kColours[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

class ExtractIconTest : public orva::test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        writeDriveFile("ICONS\\SHICONS.DLL", readHostFile(ORVA_SHELL_TEST_ICON_MODULE));
        writeDriveFile("ICONS\\TEST.ICO", readHostFile(std::string(ORVA_SHELL_TEST_DATA) + "/test.ico"));
    }

    // Checks that an icon is the 32 x 32 image of test.ico in 16 colours: column x has colour (x / 2) % 16,
    // and the two top rows are screen rows (the AND mask keeps the white, which the colour then inverts).
    void expectLargeTestIcon(HICON icon) {
        ASSERT_GT(icon, 1);
        const HDC screen = GetDC(0);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, 32, 32, WHITENESS);
        ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
        for (int x = 0; x < 32; ++x) {
            const int colour = (x / 2) % 16;
            EXPECT_EQ(GetPixel(dc, x, 0), kColours[15 ^ colour]) << x;
            EXPECT_EQ(GetPixel(dc, x, 1), kColours[15 ^ colour]) << x;
            for (int y : {2, 17, 31})
                EXPECT_EQ(GetPixel(dc, x, y), kColours[colour]) << x << "," << y;
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(0, screen);
    }
};

TEST_F(ExtractIconTest, AModuleFileGivesItsIconCountAndEachIcon) {
    EXPECT_EQ(ExtractIcon(0, "C:\\ICONS\\SHICONS.DLL", 0xFFFF), 2);
    for (UINT index : {0, 1}) {
        const HICON icon = ExtractIcon(0, "C:\\ICONS\\SHICONS.DLL", index);
        expectLargeTestIcon(icon);
        DestroyIcon(icon);
    }
    EXPECT_EQ(ExtractIcon(0, "C:\\ICONS\\SHICONS.DLL", 2), 0);

    // Looked at: both icons side by side in a window, colour bars of two columns each below two rows that
    // invert the window's white.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "IconSheet";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND window =
        CreateWindow("IconSheet", "icons", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0);
    const HDC dc = GetDC(window);
    PatBlt(dc, 0, 0, 80, 40, WHITENESS);
    for (UINT index : {0, 1}) {
        const HICON icon = ExtractIcon(0, "C:\\ICONS\\SHICONS.DLL", index);
        EXPECT_TRUE(DrawIcon(dc, 4 + 40 * int(index), 4, icon));
        DestroyIcon(icon);
    }
    ReleaseDC(window, dc);
    const orva::test::Driver driver(session());
    ASSERT_TRUE(driver.saveWindow(window, std::filesystem::current_path() / "shell_extracted_icons.png"));
}

TEST_F(ExtractIconTest, ALoadedModuleWhoseFileIsAStubGivesItsCompiledIcons) {
    writeDriveFile("WINDOWS\\SYSTEM\\SHSTUB.DLL", "MZ");
    writeDriveFile("OTHER\\SHSTUB.DLL", "MZ");
    // Before the library is loaded the stub is just a file that is no module: no icons to count.
    EXPECT_EQ(ExtractIcon(0, "C:\\WINDOWS\\SYSTEM\\SHSTUB.DLL", 0xFFFF), 0);
    EXPECT_EQ(ExtractIcon(0, "C:\\WINDOWS\\SYSTEM\\SHSTUB.DLL", 0), 1);
    const HINSTANCE library = LoadLibrary("SHSTUB.DLL");
    ASSERT_GT(library, 32);
    EXPECT_EQ(ExtractIcon(library, "C:\\WINDOWS\\SYSTEM\\SHSTUB.DLL", 0xFFFF), 2);
    const HICON icon = ExtractIcon(library, "c:\\windows\\system\\shstub.dll", 1);
    expectLargeTestIcon(icon);
    DestroyIcon(icon);
    // A file of the same name elsewhere is not the module's.
    EXPECT_EQ(ExtractIcon(library, "C:\\OTHER\\SHSTUB.DLL", 0xFFFF), 0);
    FreeLibrary(library);
}

TEST_F(ExtractIconTest, LoadIconMakesAModulesIconOnce) {
    writeDriveFile("WINDOWS\\SYSTEM\\SHSTUB.DLL", "MZ");
    const HINSTANCE library = LoadLibrary("SHSTUB.DLL");
    ASSERT_GT(library, 32);
    const HICON byName = LoadIcon(library, "APPICON");
    expectLargeTestIcon(byName);
    EXPECT_EQ(LoadIcon(library, "appicon"), byName) << "made once, found without regard to case";
    expectLargeTestIcon(LoadIcon(library, MAKEINTRESOURCE(1)));
    EXPECT_EQ(LoadIcon(library, "NOSUCHICON"), 0);
    // The system icons (a null instance) are made once, like a module's.
    const HICON application = LoadIcon(0, IDI_APPLICATION);
    EXPECT_NE(application, 0);
    EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), application);
    FreeLibrary(library);
}

TEST_F(ExtractIconTest, AnIconFileHoldsOneIcon) {
    EXPECT_EQ(ExtractIcon(0, "C:\\ICONS\\TEST.ICO", 0xFFFF), 1);
    const HICON icon = ExtractIcon(0, "C:\\ICONS\\TEST.ICO", 0);
    expectLargeTestIcon(icon);
    DestroyIcon(icon);
    EXPECT_EQ(ExtractIcon(0, "C:\\ICONS\\TEST.ICO", 1), 0);
}

TEST_F(ExtractIconTest, FilesWithoutIconsAndDamagedOnes) {
    std::string module = readHostFile(ORVA_SHELL_TEST_ICON_MODULE);
    std::string icons = readHostFile(std::string(ORVA_SHELL_TEST_DATA) + "/test.ico");
    writeDriveFile("ICONS\\TEXT.TXT", "no icons here");
    writeDriveFile("ICONS\\EMPTY.DAT", "");
    // A module file cut in the middle of its resources, and an icon file whose last image runs off its end.
    writeDriveFile("ICONS\\CUT.DLL", module.substr(0, module.size() / 2));
    writeDriveFile("ICONS\\CUT.ICO", icons.substr(0, icons.size() - 10));
    struct Case {
        const char* file;
        UINT index;
        UINT expected;
    };
    const Case cases[] = {
        {"C:\\ICONS\\TEXT.TXT", 0, 1},     {"C:\\ICONS\\TEXT.TXT", 0xFFFF, 0}, {"C:\\ICONS\\EMPTY.DAT", 0, 1},
        {"C:\\ICONS\\MISSING.ICO", 0, 0},  {"C:\\NODIR\\X.DLL", 0xFFFF, 0},    {"C:\\ICONS\\CUT.DLL", 0, 0},
        {"C:\\ICONS\\CUT.DLL", 0xFFFF, 0}, {"C:\\ICONS\\CUT.ICO", 0, 0},       {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractIcon(0, c.file, c.index), c.expected) << c.file << " " << c.index;
    EXPECT_EQ(ExtractIcon(0, nullptr, 0), 0);
}

}  // namespace
