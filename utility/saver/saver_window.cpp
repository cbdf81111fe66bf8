// "ORVA2SCREENSAVER": a window filled with its background colour that shows one picture (the product
// logo or a bitmap file), placed anew at a random point every few seconds. As the real saver (active) it
// hides the cursor and takes the activation back from whatever pushes it aside; as the preferences
// dialog's preview (inactive) it only draws. Key releases and mouse input go to its parent, which
// decides whether the user is back.
#include <orvacrt.h>
#include <orvahook.h>
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <algorithm>
#include <cstring>

#include "saver_internal.h"

namespace orva::utility {

namespace {

#pragma pack(push, 2)
struct ScreenSaver {
    HWND window;
    WORD pictureType;
    DWORD delaySeconds;
    COLORREF background;
    char bitmapFile[260];
    HBITMAP picture;
    SHORT x, y;
    WORD active;
};
#pragma pack(pop)

constexpr UINT kMoveTimer = 1;
constexpr UINT kReactivateTimer = 2;
// How long the saver lets another application hold the activation before taking it back.
constexpr DWORD kReactivateMilliseconds = 30000;

void setBlackCursor() {
    SetCursor(LoadCursor(saverState().library, "BLACKCURSOR"));
}

void dropPicture(ScreenSaver& saver) {
    if (saver.picture) DeleteObject(saver.picture);
    saver.picture = 0;
}

void setDelay(ScreenSaver& saver, DWORD seconds) {
    ORVAKILLTIMER(saver.window, kMoveTimer);
    saver.delaySeconds = seconds;
    if (seconds) ORVASETTIMER(saver.window, kMoveTimer, seconds * 1000, nullptr);
    InvalidateRect(saver.window, nullptr, TRUE);
}

void setPicture(ScreenSaver& saver, WORD type, LPCSTR file) {
    saver.bitmapFile[0] = '\0';
    dropPicture(saver);
    saver.pictureType = type;
    if (type == ORVASS_PICTURE_LOGO) {
        saver.picture = LoadBitmap(saverState().library, "LOGOBMP");
    } else if (type == ORVASS_PICTURE_BITMAPFILE && OMEMISUSABLEPOINTER(file)) {
        lstrcpyn(saver.bitmapFile, file, sizeof saver.bitmapFile);
        if (saver.bitmapFile[0]) saver.picture = READDIB(saver.window, saver.bitmapFile);
    }
    InvalidateRect(saver.window, nullptr, TRUE);
}

// A random offset that keeps the picture inside the client area, or 0 when it does not fit.
int randomOffset(int client, int picture) {
    const int room = client - picture;
    return room > 0 ? crt::rand() % room : 0;
}

void paint(ScreenSaver& saver) {
    win16pp::PaintDC target(saver.window);
    if (!saver.picture) return;
    BITMAP info{};
    if (!GetObject(saver.picture, sizeof info, &info)) return;
    RECT client{};
    GetClientRect(saver.window, &client);
    if (saver.delaySeconds) {
        saver.x = SHORT(randomOffset(client.right, info.bmWidth));
        saver.y = SHORT(randomOffset(client.bottom, info.bmHeight));
    } else {
        saver.x = SHORT(std::max((client.right - info.bmWidth) / 2, 0));
        saver.y = SHORT(std::max((client.bottom - info.bmHeight) / 2, 0));
    }
    // A picture larger than the window is cut at its edges.
    POINT place{saver.x, saver.y};
    POINT size{SHORT(std::min<int>(info.bmWidth, client.right - saver.x)),
               SHORT(std::min<int>(info.bmHeight, client.bottom - saver.y))};
    DPtoLP(target, &place, 1);
    DPtoLP(target, &size, 1);
    win16pp::OwnedDC memory = win16pp::memoryDC(target);
    if (!memory) return;
    win16pp::Selected selected(memory, HGDIOBJ(saver.picture));
    BitBlt(target, place.x, place.y, size.x, size.y, memory, 0, 0, SRCCOPY);
}

LRESULT eraseBackground(const ScreenSaver& saver, HDC dc) {
    RECT client{};
    GetClientRect(saver.window, &client);
    if (win16pp::OwnedBrush brush = win16pp::solidBrush(saver.background)) FillRect(dc, &client, brush);
    return 1;
}

void timer(ScreenSaver& saver, WPARAM id) {
    if (id == kMoveTimer) {
        InvalidateRect(saver.window, nullptr, TRUE);
    } else if (id == kReactivateTimer) {
        ORVAKILLTIMER(saver.window, kReactivateTimer);
        if (!saver.active) return;
        ShowWindow(saver.window, SW_SHOWNA);
        setBlackCursor();
        SetActiveWindow(saver.window);
    }
}

bool isUserInput(UINT message) {
    switch (message) {
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return true;
        default:
            return false;
    }
}

LRESULT WINAPI saverHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    ScreenSaver& saver = *static_cast<ScreenSaver*>(instance);
    if (isUserInput(message)) return SendMessage(GetParent(saver.window), message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            saver.picture = 0;
            saver.background = RGB(0, 0, 0);
            saver.active = 0;
            return 0;
        case WM_ERASEBKGND:
            return eraseBackground(saver, HDC(wParam));
        case WM_PAINT:
            paint(saver);
            return 0;
        case WM_TIMER:
            timer(saver, wParam);
            return 0;
        case WM_ACTIVATEAPP:
            if (saver.active) ORVASETTIMER(saver.window, kReactivateTimer, kReactivateMilliseconds, nullptr);
            return 0;
        case WM_SETCURSOR:
            if (!saver.active) break;
            setBlackCursor();
            return 1;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case ORVASS_SETDELAY:
            setDelay(saver, DWORD(lParam));
            return 0;
        case ORVASS_SETPICTURE:
            setPicture(saver, WORD(wParam), reinterpret_cast<LPCSTR>(lParam));
            return 0;
        case ORVASS_SETBKCOLOR:
            saver.background = COLORREF(lParam);
            InvalidateRect(saver.window, nullptr, TRUE);
            return 0;
        case ORVASS_SETACTIVE:
            saver.active = WORD(wParam);
            if (saver.active) setBlackCursor();
            return 0;
        case WM_DESTROY:
            ORVAKILLTIMER(saver.window, kMoveTimer);
            ORVAKILLTIMER(saver.window, kReactivateTimer);
            dropPicture(saver);
            return 0;
        default:
            break;
    }
    return ORVADEFWINDOWPROC(saver.window, message, wParam, lParam);
}

}  // namespace

LRESULT WINAPI saverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(ScreenSaver), 0, ORVAWND_PLAIN,
                              saverHandler, ORVADEFWINDOWPROC);
}

}  // namespace orva::utility
