// A module's own cursors: LoadCursor finds the group, takes its 32 x 32 image, keeps the hot spot, makes the
// cursor once per session, and the cursor draws as its masks say.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/gdi_internal.h"
#include "kernel/module.h"
#include "kernel/resources_internal.h"
#include "user_test_util.h"

namespace orva::test {
namespace {

// Writes the low byte first: 300 (0x012C) goes out as 2C 01. Bits above the sixteenth are dropped
// by the casts.
void put16(std::vector<BYTE>& out, unsigned v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}
// The low word goes first, and put16 puts its low byte first, so the four bytes come out
// little-endian, as a DIB header needs them.
void put32(std::vector<BYTE>& out, unsigned long v) {
    put16(out, unsigned(v & 0xFFFF));
    put16(out, unsigned(v >> 16));
}

// The shape of the test cursor, by pixel: 'B' black, 'W' white, 'I' inverts the screen, else transparent.
char shape(int x, int y) {
    // In a 16-pixel image x stops at 15, so the inverting columns 16 to 23 appear in the 32-pixel
    // image alone.
    if (y < 8) return x < 8 ? 'B' : x < 16 ? 'W' : x < 24 ? 'I' : ' ';
    return ' ';
}

// A cursor image as the resource compiler stores it: the hot spot, then a one-bit DIB whose height counts
// the XOR image and the AND mask. Its colour table is white, black: the XOR bits are colour indexes.
std::vector<BYTE> cursorImage(int side, int hotX, int hotY) {
    // The order of the writes is the format. The parts are 4 bytes of hot spot, 40 of header, 8 of
    // colours, then the two masks: side 32 gives 52 + 128 + 128 = 308 bytes, side 16 gives 52 + 64
    // + 64 = 180.
    std::vector<BYTE> out;
    put16(out, unsigned(hotX));
    put16(out, unsigned(hotY));
    put32(out, 40);
    put32(out, unsigned(side));
    put32(out, unsigned(side * 2));
    put16(out, 1);
    put16(out, 1);
    // Six zero dwords fill the header up to the 40 bytes it claims: 16 are written before them,
    // and 24 follow here.
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    put32(out, 0x00FFFFFF);  // index 0: white
    put32(out, 0x00000000);  // index 1: black
    // DIB rows are padded to whole 32-bit units, so both sides used here give 4 bytes a row; at
    // side 16 the last two bytes of each are padding.
    const int stride = ((side + 31) / 32) * 4;
    std::vector<BYTE> xorRows(size_t(stride * side)), andRows(size_t(stride * side));
    for (int y = 0; y < side; ++y) {
        // With side 32, y = 0 is stored in row 31. Without this flip the coloured band would be
        // drawn at the bottom.
        const int row = side - 1 - y;  // bottom row first
        for (int x = 0; x < side; ++x) {
            const char c = shape(x, y);
            // The leftmost pixel is the high bit of its byte: x = 10 is bit 0x20 of byte 1.
            const BYTE bit = BYTE(0x80 >> (x % 8));
            BYTE& xorByte = xorRows[size_t(row * stride + x / 8)];
            BYTE& andByte = andRows[size_t(row * stride + x / 8)];
            // Black is index 1; the screen shows through black where the AND mask keeps it, and
            // white there inverts it.
            if (c == 'B' || c == ' ') xorByte |= bit;
            // Together the bits (XOR, AND) are B = 1,0, W = 0,0, I = 0,1 and transparent = 1,1.
            if (c == 'I' || c == ' ') andByte |= bit;
        }
    }
    out.insert(out.end(), xorRows.begin(), xorRows.end());
    out.insert(out.end(), andRows.begin(), andRows.end());
    return out;
}

// A cursor group of a 16 x 16 image (id 2) and a 32 x 32 one (id 1).
std::vector<BYTE> cursorGroup() {
    std::vector<BYTE> out;
    put16(out, 0);
    put16(out, 2);
    put16(out, 2);
    // The 16 x 16 image comes first on purpose, so a loader that simply took the first entry would
    // give the wrong size and hot spot.
    for (const auto& [side, id] : {std::pair{16, 2}, std::pair{32, 1}}) {
        put16(out, unsigned(side));
        put16(out, unsigned(side * 2));
        put16(out, 1);
        put16(out, 1);
        // The hot spot does not change the length, so 0, 0 serves here: the sizes are 180 and 308,
        // the same as those of kSmall and kLarge.
        put32(out, unsigned(cursorImage(side, 0, 0).size()));
        put16(out, unsigned(id));
    }
    return out;
}

// These vectors must be defined before kEntries, which takes their data pointers and sizes while
// it is initialised. Within one source file that happens in order of definition. They must also
// stay unchanged, or the pointers would dangle.
const std::vector<BYTE> kLarge = cursorImage(32, 5, 7);
const std::vector<BYTE> kSmall = cursorImage(16, 1, 1);
const std::vector<BYTE> kGroup = cursorGroup();
// Type 1 is a cursor image and type 12 a cursor group. An identifier is either a number with a
// null name or 0 with a name. Both groups share the same bytes, so POINTER and 300 differ as
// resources but lead to the same images.
const kernel::ResourceEntry kEntries[] = {
    {{1, nullptr}, {1, nullptr}, kLarge.data(), DWORD(kLarge.size()), 0x1010},
    {{1, nullptr}, {2, nullptr}, kSmall.data(), DWORD(kSmall.size()), 0x1010},
    {{12, nullptr}, {0, "POINTER"}, kGroup.data(), DWORD(kGroup.size()), 0x1030},
    {{12, nullptr}, {300, nullptr}, kGroup.data(), DWORD(kGroup.size()), 0x1030},
};
// The count must be kept equal to the number of entries above.
const kernel::ResourceTable kResources{kEntries, 4};
BOOL cursorLibraryMain(HINSTANCE) {
    return TRUE;
}
const kernel::ModuleDescriptor kCursorLibrary{
    "CURLIB", "C:\\WINDOWS\\SYSTEM\\CURLIB.DLL", true, nullptr, &kResources, cursorLibraryMain, nullptr,
    nullptr};
ORVA_BUILTIN_MODULE(kCursorLibrary);

class ModuleCursors : public UserTest {
  protected:
    // The file is written at the path the descriptor gives before LoadLibrary asks for it. In
    // Win16 a result of 32 or less is an error code, not a handle, hence the comparison.
    void SetUp() override {
        UserTest::SetUp();
        writeDriveFile("WINDOWS\\SYSTEM\\CURLIB.DLL", "module");
        library_ = LoadLibrary("CURLIB.DLL");
        ASSERT_GT(library_, 32);
    }
    void TearDown() override {
        FreeLibrary(library_);
        UserTest::TearDown();
    }
    HINSTANCE library_ = 0;
};

TEST_F(ModuleCursors, ACursorIsMadeOnceWithItsHotSpotFromTheBestImage) {
    const HCURSOR cursor = LoadCursor(library_, "POINTER");
    ASSERT_NE(cursor, 0);
    EXPECT_EQ(LoadCursor(library_, "pointer"), cursor) << "names are found without regard to case";
    // A string of # and digits names a resource by number, so both forms must reach the same
    // cursor.
    EXPECT_EQ(LoadCursor(library_, "#300"), LoadCursor(library_, MAKEINTRESOURCE(300)));
    EXPECT_NE(LoadCursor(library_, MAKEINTRESOURCE(300)), cursor) << "another group, another cursor";
    gdi::IconInfo info;
    ASSERT_TRUE(gdi::iconInfo(cursor, info));
    EXPECT_TRUE(info.cursor);
    EXPECT_EQ(info.width, 32) << "the 32 x 32 image, not the first";
    EXPECT_EQ(info.height, 32);
    // kSmall has its hot spot at 1, 1, so 5, 7 shows that the hot spot came from the image that
    // was chosen.
    EXPECT_EQ(info.hotX, 5);
    EXPECT_EQ(info.hotY, 7);

    EXPECT_EQ(LoadCursor(library_, "NOSUCH"), 0);
    EXPECT_EQ(LoadCursor(0, "POINTER"), 0) << "the system has no cursors by name";
    EXPECT_EQ(LoadCursor(library_, nullptr), 0);
    EXPECT_NE(LoadCursor(0, IDC_WAIT), 0) << "the system's cursors are still there";
}

TEST_F(ModuleCursors, TheCursorDrawsItsMasksAndIsTheOneSet) {
    const HCURSOR cursor = LoadCursor(library_, "POINTER");
    ASSERT_NE(cursor, 0);
    // SetCursor returns the cursor it replaces, which lets the second call both check that ours
    // was set and put the former one back.
    const HCURSOR before = SetCursor(cursor);
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_EQ(SetCursor(before), cursor);

    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap, and one
    // compatible with that would lose the red.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(0, screen);
    const HGDIOBJ old = SelectObject(memory, canvas);
    const RECT all{0, 0, 40, 40};
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // A red ground tells all four outcomes apart: black, white, inverted and untouched pixels each
    // have a different colour.
    FillRect(memory, &all, red);
    ASSERT_TRUE(DrawIcon(memory, 2, 2, cursor));
    struct Probe {
        int x, y;
        COLORREF expected;
        const char* what;
    };
    // The cursor is drawn at 2, 2, so each probe is that offset plus a pixel of shape(). Inversion
    // works on the palette index, 1001 becoming 0110, which is why red turns to 0, 128, 128 and
    // not to the RGB complement 0, 255, 255.
    for (const Probe& p : {Probe{2 + 3, 2 + 3, RGB(0, 0, 0), "black (index 1 of the table)"},
                           Probe{2 + 12, 2 + 3, RGB(255, 255, 255), "white (index 0)"},
                           Probe{2 + 20, 2 + 3, RGB(0, 128, 128), "inverted red (index 9 becomes 6)"},
                           Probe{2 + 28, 2 + 3, RGB(255, 0, 0), "transparent"},
                           Probe{2 + 3, 2 + 20, RGB(255, 0, 0), "transparent below"}}) {
        EXPECT_EQ(GetPixel(memory, p.x, p.y), p.expected) << p.what;
    }
    // The canvas has to leave the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(red);
    DeleteObject(canvas);
    DeleteDC(memory);
}

TEST_F(ModuleCursors, DamagedImagesGiveNoCursor) {
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> truncated(kLarge.begin(), kLarge.end() - 1);
    std::vector<BYTE> oddHeight = kLarge;
    // Offset 12 is the low byte of the height, after the hot spot, header size and width. It turns
    // 64 into 63, which cannot be halved into two masks.
    oddHeight[4 + 8] = 63;
    std::vector<BYTE> hugeWidth = kLarge;
    // Offset 11 is the top byte of the width, so 32 becomes 0x7F000020. The rows would then need
    // far more bytes than the resource has.
    hugeWidth[4 + 4 + 3] = 0x7F;
    const Case cases[] = {
        {"the AND mask is one byte short", truncated},
        {"only the hot spot", std::vector<BYTE>(kLarge.begin(), kLarge.begin() + 4)},
        {"a height that is not two masks", oddHeight},
        {"a width past the bytes", hugeWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Image 1 is the 32 x 32 one the group leads to, so replacing it damages what POINTER
        // loads while the group stays intact.
        ASSERT_TRUE(kernel::overrideResource(library_, RT_CURSOR, MAKEINTRESOURCE(1), c.bytes));
        EXPECT_EQ(LoadCursor(library_, "POINTER"), 0);
    }
    // The good bytes go back under the same name in the same session. Successful loads are reused,
    // so this checks that a zero result is not kept in the same way.
    ASSERT_TRUE(kernel::overrideResource(library_, RT_CURSOR, MAKEINTRESOURCE(1), kLarge));
    EXPECT_NE(LoadCursor(library_, "POINTER"), 0) << "a failed load is not remembered";
}

}  // namespace
}  // namespace orva::test
