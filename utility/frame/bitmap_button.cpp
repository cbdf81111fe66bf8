// "ORVA2BITMAP": a push button that is a picture. The bitmap its window text names comes from the module
// that created the button; pressing shifts the picture one pixel and frames it in the button face colour,
// and a release over the button tells the parent as a button's click does.
#include <orva2.h>
#include <orvamodule.h>

#include "frame_classes.h"

namespace orva::utility {

namespace {

// Draws a picture push button whose state lives in two words of window extra bytes: the bitmap
// handle and a pressed flag. Creation loads the bitmap, painting reads both words, and destruction
// deletes it. A mouse press sets the flag and captures the mouse; the release clears it and may
// post a command to the parent. The class name is shared by registration and unregistration, and
// is empty whenever the class is not registered.
constexpr UINT kClassNameId = 257;
constexpr int kBitmapWord = 0;
constexpr int kPressedWord = 2;
constexpr int kPressedBorder = 5;

// The class name from the library's string table while the class is registered.
struct BitmapButtonClassState {
    char className[128] = "";
};

BitmapButtonClassState& bitmapButtonClass() {
    return orva::sessionState<BitmapButtonClassState>();
}

void paint(HWND button) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(button, &ps);
    const HBITMAP bitmap = HBITMAP(GetWindowWord(button, kBitmapWord));
    const bool pressed = GetWindowWord(button, kPressedWord) != 0;
    if (bitmap) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        const int shift = pressed ? 1 : 0;
        BitBlt(dc, shift, shift, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before that DC is deleted, as the window keeps it
        // for later paints.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (pressed) {
        RECT client;
        GetClientRect(button, &client);
        const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        // Each pass draws a one-pixel frame inside the last: a 40 by 30 client goes from
        // (0,0,40,30) to (4,4,36,26).
        for (int i = 0; i < kPressedBorder; ++i) {
            FrameRect(dc, &client, face);
            InflateRect(&client, -1, -1);
        }
        DeleteObject(face);
    }
    EndPaint(button, &ps);
}

void press(HWND button) {
    SetCapture(button);
    SetWindowWord(button, kPressedWord, 1);
    // No erase is needed: the frame covers the top row and left column that the shifted picture
    // leaves bare.
    InvalidateRect(button, nullptr, FALSE);
    UpdateWindow(button);
}

void release(HWND button, LPARAM lParam) {
    // A button-up without a press here, such as one dragged in from elsewhere, is ignored.
    if (!GetWindowWord(button, kPressedWord)) return;
    SetWindowWord(button, kPressedWord, 0);
    if (GetCapture() == button) ReleaseCapture();
    RECT client;
    GetClientRect(button, &client);
    // Capture can deliver points outside the client area, so the signed casts keep 0xFFFF as -1,
    // not 65535.
    const POINT at = {SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
    const HWND parent = GetParent(button);
    if (PtInRect(&client, at) && parent)
        PostMessage(parent, WM_COMMAND, WPARAM(GetWindowWord(button, GWW_ID)), MAKELONG(WORD(button), 0));
    // Erasing removes the frame and any edge of the shifted picture that the unshifted one won't
    // cover.
    InvalidateRect(button, nullptr, TRUE);
}

}  // namespace

bool registerBitmapButtonClass(HINSTANCE library) {
    if (!loadLibraryString(library, kClassNameId, bitmapButtonClass().className,
                           sizeof bitmapButtonClass().className))
        return false;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = PXBITMAPPROC;
    wc.cbWndExtra = 4;
    wc.hInstance = library;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = bitmapButtonClass().className;
    if (RegisterClass(&wc)) return true;
    bitmapButtonClass().className[0] = '\0';
    return false;
}

void unregisterBitmapButtonClass(HINSTANCE library) {
    if (bitmapButtonClass().className[0]) UnregisterClass(bitmapButtonClass().className, library);
    bitmapButtonClass().className[0] = '\0';
}

void resetBitmapButtonClass() {
    orva::resetSessionState<BitmapButtonClassState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI PXBITMAPPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            char name[128] = "";
            GetWindowText(button, name, sizeof name);
            const HINSTANCE creator = HINSTANCE(GetWindowWord(button, GWW_HINSTANCE));
            const HBITMAP bitmap = name[0] ? LoadBitmap(creator, name) : HBITMAP();
            // A missing bitmap only beeps; the window is still created and paints no picture.
            if (!bitmap) MessageBeep(0);
            SetWindowWord(button, kBitmapWord, WORD(bitmap));
            return 0;
        }
        case WM_DESTROY:
            if (const HBITMAP bitmap = HBITMAP(GetWindowWord(button, kBitmapWord))) DeleteObject(bitmap);
            SetWindowWord(button, kBitmapWord, 0);
            return 0;
        case WM_PAINT:
            paint(button);
            return 0;
        case WM_LBUTTONDOWN:
        // With CS_DBLCLKS the second press of a quick pair arrives as this message, so it must
        // press too.
        case WM_LBUTTONDBLCLK:
            press(button);
            return 0;
        case WM_LBUTTONUP:
            release(button, lParam);
            return 0;
        default:
            return DefWindowProc(button, message, wParam, lParam);
    }
}
