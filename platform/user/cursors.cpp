// Cursors and the caret: the system cursors (LoadCursor with a null instance), a module's cursors from its
// resources, SetCursor, ShowCursor; one caret for the session, owned by one window.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "gdi/gdi_internal.h"
#include "kernel/resources_internal.h"
#include "kernel/session.h"
#include "user_state.h"

namespace orva::user {

namespace {

// Draws the built-in cursor shapes, turns module resources into cursors, and keeps the session's
// current cursor, show count and caret. LoadCursor either maps an id to a shape function that
// makeCursor rasterises into masks, or has the module's image decoded; both paths keep the
// finished handle for later calls. The caret has no saved background: it is an inverted rectangle,
// so any change to its owner or position must first invert the old rectangle away. All caret
// functions share the state's caret record, where a hide count of 0 with an owner means it is on
// screen.
constexpr WORD kSystemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640,
                                     32641, 32642, 32643, 32644, 32645};
constexpr int kSize = 32;

// A pixel of a cursor shape: 'B' black, 'W' white, anything else transparent.
using Shape = std::function<char(int x, int y)>;

// For y = 20 the tail offset is 4, so the tail spans x = 7 to 10 with black at both ends: it moves
// right one pixel every two rows.
char arrow(int x, int y) {
    // The outline of the arrow head and its tail, white inside.
    if (y < 16) {
        if (x > y) return ' ';
        return (x == 0 || x == y) ? 'B' : 'W';
    }
    // The row that closes the head is black at 0 to 5 and 10 to 16; the gap between them is where
    // the tail joins.
    if (y == 16) return (x <= 16 && (x < 6 || x > 9)) ? (x <= 6 || x >= 9 ? 'B' : 'W') : ' ';
    const int tail = y - 16;
    if (y < 24 && x >= 5 + tail / 2 && x <= 8 + tail / 2)
        return (x == 5 + tail / 2 || x == 8 + tail / 2) ? 'B' : 'W';
    return ' ';
}

char hourglass(int x, int y) {
    if (y < 2 || y > 29 || x < 6 || x > 25) return ' ';
    if (y == 2 || y == 29 || y == 3 || y == 28) return 'B';
    // The narrowing mirrors about the middle: rows 15 and 16 both give 12, so left is 7 + 96 / 13
    // = 14 and right is 17, leaving a neck two pixels wide inside the walls.
    const int half = y < 16 ? y - 3 : 28 - y;  // how far the glass narrows
    const int left = 7 + half * 8 / 13, right = 24 - half * 8 / 13;
    if (x == left || x == right) return 'B';
    if (x > left && x < right) return (y > 9 && y < 22) ? 'B' : 'W';
    return ' ';
}

char ibeam(int x, int y) {
    if ((y == 4 || y == 27) && x >= 12 && x <= 19) return 'B';
    return (x == 15 && y > 4 && y < 27) ? 'B' : ' ';
}

char cross(int x, int y) {
    return ((x == 15 && y > 4 && y < 27) || (y == 15 && x > 4 && x < 27)) ? 'B' : ' ';
}

char upArrow(int x, int y) {
    if (y >= 4 && y < 12 && std::abs(x - 15) <= y - 4) return 'B';
    return (y >= 12 && y < 28 && x >= 14 && x <= 16) ? 'B' : ' ';
}

char sizeAll(int x, int y) {
    return (std::abs(x - 15) <= 1 && y > 3 && y < 28) || (std::abs(y - 15) <= 1 && x > 3 && x < 28) ? 'B'
                                                                                                    : ' ';
}

char box(int x, int y) {
    return (x >= 8 && x < 24 && y >= 8 && y < 24) ? ((x == 8 || x == 23 || y == 8 || y == 23) ? 'B' : 'W')
                                                  : ' ';
}

char diagonal(int x, int y) {
    return (std::abs(x - y) <= 1 && x > 5 && x < 26) ? 'B' : ' ';
}

char antiDiagonal(int x, int y) {
    // Pixels on x + y = 31 run from bottom left to top right of the 32-pixel square; the tolerance
    // of 1 makes the line three pixels thick.
    return (std::abs(x + y - 31) <= 1 && x > 5 && x < 26) ? 'B' : ' ';
}

// The bar is three rows thick, and the second test widens it near the ends: at x = 4 it allows 3
// rows either side of row 15, at x = 5 it allows 2, and from x = 6 it adds nothing to the bar.
char horizontal(int x, int y) {
    return (std::abs(y - 15) <= 1 && x > 3 && x < 28) ||
                   (std::abs(y - 15) <= 4 - std::min(x - 3, 28 - x) && x > 3 && x < 28)
               ? 'B'
               : ' ';
}

char vertical(int x, int y) {
    // Swapping the coordinates transposes the horizontal shape, so a change there changes both
    // cursors.
    return horizontal(y, x);
}

// Builds the two one-bit masks CreateCursor takes. AND 1 with XOR 0 keeps the screen, AND 0 with
// XOR 0 gives black, and AND 0 with XOR 1 gives white.
HCURSOR makeCursor(const Shape& shape, int hotX, int hotY) {
    BYTE andBits[kSize * kSize / 8];
    BYTE xorBits[kSize * kSize / 8];
    // Starting with every pixel transparent lets the loop skip whatever the shape does not draw.
    std::memset(andBits, 0xFF, sizeof andBits);
    std::memset(xorBits, 0, sizeof xorBits);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const char c = shape(x, y);
            if (c != 'B' && c != 'W') continue;
            // Rows are 4 bytes with the leftmost pixel in the high bit: x = 10, y = 1 lands in
            // byte 5, bit 0x20.
            const int byte = y * (kSize / 8) + x / 8;
            const BYTE bit = BYTE(0x80 >> (x % 8));
            andBits[byte] &= BYTE(~bit);
            if (c == 'W') xorBits[byte] |= bit;
        }
    }
    return CreateCursor(0, hotX, hotY, kSize, kSize, andBits, xorBits);
}

// Makes a system cursor on its first request and returns the same handle afterwards. An id outside
// the table gives 0.
HCURSOR systemCursor(WORD id) {
    UserState& s = state();
    constexpr size_t count = sizeof kSystemCursorIds / sizeof kSystemCursorIds[0];
    // The slots run parallel to kSystemCursorIds, so they must be sized before the loop indexes
    // them.
    if (s.systemCursors.empty()) s.systemCursors.assign(count, HCURSOR());
    for (size_t i = 0; i < count; ++i) {
        if (kSystemCursorIds[i] != id) continue;
        // A slot still at 0 is filled now; if making the cursor fails with 0, the next request
        // tries again.
        if (s.systemCursors[i] == 0) {
            switch (id) {
                case 32512:
                    s.systemCursors[i] = makeCursor(arrow, 0, 0);
                    break;
                case 32513:
                    s.systemCursors[i] = makeCursor(ibeam, 15, 15);
                    break;
                case 32514:
                    s.systemCursors[i] = makeCursor(hourglass, 15, 15);
                    break;
                case 32515:
                    s.systemCursors[i] = makeCursor(cross, 15, 15);
                    break;
                case 32516:
                    s.systemCursors[i] = makeCursor(upArrow, 15, 4);
                    break;
                case 32640:
                    s.systemCursors[i] = makeCursor(sizeAll, 15, 15);
                    break;
                case 32641:
                    s.systemCursors[i] = makeCursor(box, 15, 15);
                    break;
                case 32642:
                    s.systemCursors[i] = makeCursor(diagonal, 15, 15);
                    break;
                case 32643:
                    s.systemCursors[i] = makeCursor(antiDiagonal, 15, 15);
                    break;
                case 32644:
                    s.systemCursors[i] = makeCursor(horizontal, 15, 15);
                    break;
                // The id has already matched the table, so only 32645 reaches this case. An id
                // added to the table needs its own case, or it gets the vertical shape.
                default:
                    s.systemCursors[i] = makeCursor(vertical, 15, 15);
                    break;
            }
        }
        return s.systemCursors[i];
    }
    return 0;
}

// The cursors already made from resources, by their group's entry in the module's table, so that each is
// made once per session however its name is spelt, as a shared resource is.
struct LoadedCursors {
    std::map<const orva::kernel::ResourceEntry*, HCURSOR> cursors;
};

// A cursor image as resources hold it: the hot spot (two words), then a DIB of the XOR image above the AND
// mask (the header's height counts both).
HCURSOR cursorFromImage(HINSTANCE instance, orva::kernel::ResourceBytes image) {
    constexpr size_t kHotSpot = 4, kHeader = sizeof(BITMAPINFOHEADER);
    // This check must come before the hot spot is read and the header copied, as both read without
    // further bounds tests.
    if (image.size() < kHotSpot + kHeader) return 0;
    const int hotX = image[0] | image[1] << 8, hotY = image[2] | image[3] << 8;
    const orva::kernel::ResourceBytes dib = image.subspan(kHotSpot);
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    // Half the height is the cursor's real height, so it must be positive and even; a negative,
    // top-down height is refused.
    if (header.biSize < kHeader || header.biSize > dib.size() || header.biHeight <= 0 || header.biHeight % 2)
        return 0;
    const int height = int(header.biHeight / 2);
    // The XOR image becomes black and white, whatever its colours.
    const HBITMAP xorImage = orva::gdi::bitmapFromPackedDib(dib, height, true);
    if (!xorImage) return 0;
    // The palette length decides where the pixels start. At 4 bits, biClrUsed 0 means 16 entries,
    // 2 means 2, and 20 is held to 16; above 8 bits only the entries declared in biClrUsed count.
    const DWORD used = header.biClrUsed, full = header.biBitCount <= 8 ? 1u << header.biBitCount : 0u;
    const size_t colours = used != 0 && (full == 0 || used < full) ? used : full;
    // Rows are padded to 32 bits: 32 pixels at 4 bits make 16 bytes. With a 40-byte header and 16
    // colours, the mask of a 32 by 32 cursor then starts at 40 + 64 + 512 = 616.
    const size_t xorStride = ((size_t(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const size_t andAt = header.biSize + colours * sizeof(RGBQUAD) + xorStride * size_t(height);
    // The AND mask is a one-bit image of its own after the XOR rows: its 1 bits keep the screen (white).
    BITMAPINFOHEADER andHeader{};
    andHeader.biSize = kHeader;
    andHeader.biWidth = header.biWidth;
    andHeader.biHeight = height;
    andHeader.biPlanes = 1;
    andHeader.biBitCount = 1;
    andHeader.biClrUsed = 2;
    const RGBQUAD blackAndWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // The mask has no header in the resource, so one is put together here with a two-colour
    // palette, index 1 being white, to let the same decoder read it.
    std::vector<BYTE> andDib(kHeader + sizeof blackAndWhite);
    std::memcpy(andDib.data(), &andHeader, kHeader);
    std::memcpy(andDib.data() + kHeader, blackAndWhite, sizeof blackAndWhite);
    // When the mask would start at or beyond the end of the data, no rows are appended and the
    // decoder gets the header and palette alone.
    if (andAt < dib.size()) andDib.insert(andDib.end(), dib.begin() + std::ptrdiff_t(andAt), dib.end());
    const HBITMAP andMask = orva::gdi::bitmapFromPackedDib(andDib, height, true);
    HCURSOR cursor = 0;
    if (andMask) {
        BITMAP info{};
        GetObject(xorImage, sizeof info, &info);
        // The XOR bitmap's row size and height set the size of both buffers, so each read must
        // return exactly that many bytes, or no cursor is made.
        const LONG bytes = LONG(info.bmWidthBytes) * info.bmHeight;
        std::vector<BYTE> andBits(static_cast<size_t>(bytes)), xorBits(static_cast<size_t>(bytes));
        if (GetBitmapBits(andMask, bytes, andBits.data()) == bytes &&
            GetBitmapBits(xorImage, bytes, xorBits.data()) == bytes)
            cursor = CreateCursor(instance, hotX, hotY, info.bmWidth, info.bmHeight, andBits.data(),
                                  xorBits.data());
        DeleteObject(andMask);
    }
    // The cursor is made from the copied bits, so both bitmaps are only intermediates and are
    // freed on success and failure alike.
    DeleteObject(xorImage);
    return cursor;
}

// Finds the group entry first, because that entry is the cache key; the image is decoded only on a
// miss. No session, no table or no such group gives 0.
HCURSOR moduleCursor(HINSTANCE instance, LPCSTR name) {
    orva::kernel::Session* session = orva::kernel::Session::current();
    const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(instance);
    if (!session || !table) return 0;
    const orva::kernel::ResourceEntry* group = orva::kernel::findResourceEntry(*table, RT_GROUP_CURSOR, name);
    if (!group) return 0;
    auto& cursors = session->state<LoadedCursors>().cursors;
    if (auto it = cursors.find(group); it != cursors.end()) return it->second;
    const HCURSOR cursor = cursorFromImage(instance, orva::kernel::cursorImage(*table, name));
    // A failed decode is not remembered, so a later call tries again.
    if (cursor) cursors.emplace(group, cursor);
    return cursor;
}

}  // namespace

}  // namespace orva::user

using namespace orva::user;

// With a null instance only ids are accepted, and a textual name gives 0. With a module, both ids
// and text go to its resource table.
WINAPI_EXPORT HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (name == nullptr) return 0;
    if (instance == 0) return TextOrIdIsId(name) ? systemCursor(TextOrIdId(name)) : HCURSOR();
    return moduleCursor(instance, name);
}

// Records the handle, 0 included, and returns the one it replaces so that a caller can put it
// back.
WINAPI_EXPORT HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    if (outsideSession()) return {};
    UserState& s = state();
    const HCURSOR old = s.cursor;
    s.cursor = cursor;
    return old;
}

WINAPI_EXPORT HCURSOR WINAPI GetCursor(void) {
    if (outsideSession()) return {};
    return state().cursor;
}

// Calls nest: from 0, two hides return -1 and -2, and two shows are needed to come back to 0.
WINAPI_EXPORT int WINAPI ShowCursor(BOOL show) {
    if (outsideSession()) return {};
    UserState& s = state();
    s.cursorShowCount += show ? 1 : -1;
    return s.cursorShowCount;
}

namespace {

// The caret is drawn by inverting its rectangle in the owner's client area; drawing it twice removes it.
void invertCaret() {
    UserState& s = state();
    // The owner may be gone, or there may be none; then there is nothing to invert.
    if (!find(s.caret.hwnd)) return;
    HDC dc = GetDC(s.caret.hwnd);
    // Adding the size gives an int, which the casts bring back to the rectangle's 16-bit fields.
    const RECT r{s.caret.pos.x, s.caret.pos.y, int16_t(s.caret.pos.x + s.caret.width),
                 int16_t(s.caret.pos.y + s.caret.height)};
    InvertRect(dc, &r);
    ReleaseDC(s.caret.hwnd, dc);
}

bool caretShown() {
    const UserState& s = state();
    return s.caret.hwnd != 0 && s.caret.hideCount == 0;
}

}  // namespace

WINAPI_EXPORT void WINAPI CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (outsideSession()) return;
    UserState& s = state();
    // Checked before the old caret is destroyed, so a bad window handle leaves the existing caret
    // as it was.
    if (!find(hwnd)) return;
    (void)bitmap;
    // The old caret must be erased while its owner, position and size are still recorded.
    DestroyCaret();
    s.caret.hwnd = hwnd;
    // A zero width or height stands for the system's border thickness.
    s.caret.width = width ? width : s.metrics[SM_CXBORDER];
    s.caret.height = height ? height : s.metrics[SM_CYBORDER];
    s.caret.pos = {};
    s.caret.hideCount = 1;  // a new caret is hidden
}

WINAPI_EXPORT void WINAPI DestroyCaret(void) {
    if (outsideSession()) return;
    UserState& s = state();
    // Must run before the owner is cleared, since both the test and the drawing need it.
    if (caretShown()) invertCaret();
    s.caret.hwnd = 0;
    s.caret.hideCount = 1;
}

WINAPI_EXPORT void WINAPI ShowCaret(HWND hwnd) {
    if (outsideSession()) return;
    UserState& s = state();
    // A zero window means whichever one owns the caret. Stopping at a hide count of 0 keeps the
    // count from going negative and the caret from being inverted twice.
    if (s.caret.hwnd == 0 || (hwnd != 0 && hwnd != s.caret.hwnd) || s.caret.hideCount == 0) return;
    if (--s.caret.hideCount == 0) invertCaret();
}

WINAPI_EXPORT void WINAPI HideCaret(HWND hwnd) {
    if (outsideSession()) return;
    UserState& s = state();
    if (s.caret.hwnd == 0 || (hwnd != 0 && hwnd != s.caret.hwnd)) return;
    // Only the step from 0 to 1 erases; further hides just count, and each needs its own
    // ShowCaret.
    if (s.caret.hideCount++ == 0) invertCaret();
}

WINAPI_EXPORT void WINAPI SetCaretPos(int x, int y) {
    if (outsideSession()) return;
    UserState& s = state();
    if (s.caret.hwnd == 0) return;
    // Erase, move, redraw: the first inversion needs the old position and the second the new one.
    // A hidden caret only has its position changed.
    const bool shown = caretShown();
    if (shown) invertCaret();
    s.caret.pos = {int16_t(x), int16_t(y)};
    if (shown) invertCaret();
}

WINAPI_EXPORT void WINAPI GetCaretPos(POINT* point) {
    if (outsideSession()) return;
    // The position outlives DestroyCaret, so without a caret this gives the last one; CreateCaret
    // resets it.
    if (point) *point = state().caret.pos;
}

WINAPI_EXPORT void WINAPI SetCaretBlinkTime(UINT ms) {
    if (outsideSession()) return;
    // Zero is ignored and the present blink time stays.
    if (ms) state().caret.blinkMs = ms;
}

WINAPI_EXPORT UINT WINAPI GetCaretBlinkTime(void) {
    if (outsideSession()) return {};
    return state().caret.blinkMs;
}
