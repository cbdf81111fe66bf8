// The picture button's look, as exported drawing steps: a black border, two pixels of highlight and
// shadow around the face (raised) or a shadow edge (pushed in or checked), the image centred on the
// face and the focus rectangle. Every step draws into the context's memory DC; the end copies it out.
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include "controls_internal.h"

namespace orva::utility {

namespace {

bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer);
}

RECT clientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

bool styled(const ORVABUTTONDRAWCONTEXT& draw, WORD bits) {
    return (draw.info.style & bits) != 0;
}

bool inState(const ORVABUTTONDRAWCONTEXT& draw, WORD bits) {
    return (draw.info.state & bits) != 0;
}

// A checked button that is being pressed again counts as pressed, so it gets the solid face
// instead of the pattern.
bool checkedNotPressed(const ORVABUTTONDRAWCONTEXT& draw) {
    return inState(draw, ORVABST_CHECKED) && !inState(draw, ORVABST_PRESSED);
}

// 3.0 has no highlight colour of its own: white stands in for it.
COLORREF highlightColour() {
    return ORVAGETWINVERSION() >= 0x030A ? GetSysColor(COLOR_BTNHIGHLIGHT) : RGB(255, 255, 255);
}

// FillRect leaves out the right and bottom edges, so right - left is the exact width painted.
void fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
    const RECT r{SHORT(left), SHORT(top), SHORT(right), SHORT(bottom)};
    FillRect(dc, &r, brush);
}

void inset(RECT& r, int by) {
    InflateRect(&r, -by, -by);
}

// The face brush: solid button face, or the light grey pattern of a checked button not held down.
win16pp::OwnedBrush faceBrush(const ORVABUTTONDRAWCONTEXT& draw) {
    if (!checkedNotPressed(draw)) return win16pp::solidBrush(GetSysColor(COLOR_BTNFACE));
    win16pp::OwnedBitmap pattern(LoadBitmap(controlsLibrary(), "LTGRAY"));
    // If the pattern cannot be loaded the brush is empty, and ORVABUTTONDRAWBASE gives up before
    // it draws.
    return win16pp::OwnedBrush(pattern ? CreatePatternBrush(pattern) : HBRUSH(0));
}

// Fills the outside: the border, black, with the corner pixels left to the parent's button brush when
// the corners are cut.
void drawBorder(const ORVABUTTONDRAWCONTEXT& draw, HBRUSH face, HBRUSH black) {
    const RECT& r = draw.rect;
    if (!styled(draw, ORVABS_CUTCORNERS)) {
        FillRect(draw.memory, &r, black);
        return;
    }
    HBRUSH corners = 0;
    // The parent is asked as it would be for a system button. The brush it returns remains the
    // parent's and is not deleted; without one the face brush fills the corners.
    if (const HWND parent = GetParent(draw.window))
        corners = HBRUSH(SendMessage(parent, WM_CTLCOLOR, WPARAM(draw.memory),
                                     MAKELPARAM(WORD(draw.window), CTLCOLOR_BTN)));
    FillRect(draw.memory, &r, corners ? corners : face);
    // Two overlapping fills spare just the corners. In a 10 x 10 area the first covers rows 1 to 8
    // at full width, the second columns 1 to 8 at full height, leaving (0,0), (9,0), (0,9) and
    // (9,9).
    fill(draw.memory, r.left, r.top + 1, r.right, r.bottom - 1, black);
    fill(draw.memory, r.left + 1, r.top, r.right - 1, r.bottom, black);
}

// Leaves draw.rect the same size as drawRaised does, only shifted, so the image moves without
// changing. From 0 to 20 across, raised gives 2 to 18, pushed in 3 to 19, and a pressed checking
// or toggling button 4 to 20: 16 wide each time.
void drawPushedIn(ORVABUTTONDRAWCONTEXT& draw, HBRUSH face, HBRUSH shadow) {
    RECT& r = draw.rect;
    const bool clicking = styled(draw, ORVABS_CHECKONCLICK | ORVABS_TOGGLE) && inState(draw, ORVABST_PRESSED);
    FillRect(draw.memory, &r, shadow);
    r.left += clicking ? 2 : 1;
    r.top += clicking ? 2 : 1;
    FillRect(draw.memory, &r, face);
    r.left += 2;
    r.top += 2;
    if (!clicking) {
        r.right -= 1;
        r.bottom -= 1;
    }
}

// Each fill covers part of the one before, which mitres the corners. In a 10 x 10 area, highlight
// ends up in columns 0 and 1 and shadow in columns 8 and 9, with the face from 2 to 7; changing
// the order breaks the edges.
void drawRaised(ORVABUTTONDRAWCONTEXT& draw, HBRUSH face, HBRUSH highlight, HBRUSH shadow) {
    RECT& r = draw.rect;
    FillRect(draw.memory, &r, shadow);
    fill(draw.memory, r.left, r.top, r.right - 1, r.bottom - 1, highlight);
    fill(draw.memory, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, shadow);
    fill(draw.memory, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, highlight);
    inset(r, 2);
    FillRect(draw.memory, &r, face);
}

// Half the room left around a picture; signed, so a picture larger than the face hangs over both sides.
int centred(int from, int room, int size) {
    // A 48 wide picture in a 32 wide face gives -16 / 2 = -8, so it starts eight pixels before the
    // face.
    return from + SHORT(room - size) / 2;
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

// On success the caller owes one ORVABUTTONDRAWEND, which frees the DC and the bitmap. On failure
// the caller's context is left untouched, as it is written last.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWBEGIN(HWND window, HDC dc, const ORVABUTTONINFO FAR* info,
                                              LPORVABUTTONDRAWCONTEXT draw) {
    if (!usable(info) || !usable(draw) || !IsWindow(window)) return FALSE;
    ORVABUTTONDRAWCONTEXT begun{};
    begun.window = window;
    begun.target = dc;
    begun.info = *info;
    begun.rect = clientOf(window);
    win16pp::OwnedDC memory = win16pp::memoryDC(dc);
    if (!memory) return FALSE;
    begun.bitmap = ORVAGETDESKTOPBITMAP(begun.rect.right, begun.rect.bottom);
    if (!begun.bitmap) return FALSE;
    begun.previousBitmap = SelectObject(memory, begun.bitmap);
    // Released from its owner only after the last step that can fail; an earlier return deletes
    // the DC by itself.
    begun.memory = memory.release();
    *draw = begun;
    return TRUE;
}

// Has to run once, before the face and focus steps: it shrinks draw->rect from the client area to
// the face they draw on.
WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWBASE(LPORVABUTTONDRAWCONTEXT draw) {
    if (!usable(draw)) return FALSE;
    win16pp::OwnedBrush face = faceBrush(*draw);
    win16pp::OwnedBrush highlight = win16pp::solidBrush(highlightColour());
    win16pp::OwnedBrush shadow = win16pp::solidBrush(GetSysColor(COLOR_BTNSHADOW));
    const HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    // Checked before the first fill, so a FALSE return leaves the bitmap as it was.
    if (!face || !highlight || !shadow || !black) return FALSE;
    drawBorder(*draw, face, black);
    inset(draw->rect, 1);
    // The area is already black, so going in one more pixel simply leaves a border two pixels
    // thick.
    if (styled(*draw, ORVABS_BORDER) ||
        (styled(*draw, ORVABS_FOCUSBORDER) && inState(*draw, ORVABST_FOCUSED)))
        inset(draw->rect, 1);
    if (inState(*draw, ORVABST_PRESSED | ORVABST_CHECKED))
        drawPushedIn(*draw, face, shadow);
    else
        drawRaised(*draw, face, highlight, shadow);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWFACE(LPORVABUTTONDRAWCONTEXT draw) {
    // Having no image is not an error, and the result is TRUE.
    if (!usable(draw) || !draw->info.image) return TRUE;
    const RECT& r = draw->rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Any non-zero kind is taken as a bitmap, 0 as an icon. An icon is centred by the system's
    // icon size: a 32 wide one in a 38 wide raised button starts at 3.
    if (draw->info.imageKind) {
        const HBITMAP bitmap = HBITMAP(draw->info.image);
        BITMAP facts{};
        if (!GetObject(bitmap, sizeof facts, &facts)) return TRUE;
        DRAWBMP(draw->memory, centred(r.left, width, facts.bmWidth), centred(r.top, height, facts.bmHeight),
                bitmap, SRCCOPY);
    } else {
        DrawIcon(draw->memory, centred(r.left, width, GetSystemMetrics(SM_CXICON)),
                 centred(r.top, height, GetSystemMetrics(SM_CYICON)), HICON(draw->info.image));
    }
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWFOCUSRECT(LPORVABUTTONDRAWCONTEXT draw) {
    // DrawFocusRect inverts, so this step runs once per picture; a second run would wipe the
    // rectangle out.
    if (!usable(draw) || !inState(*draw, ORVABST_FOCUSED) || !styled(*draw, ORVABS_FOCUSRECT)) return TRUE;
    const RECT& r = draw->rect;
    // The pattern shows through a dotted line: a face-coloured outline under it keeps the dots readable.
    if (checkedNotPressed(*draw)) {
        if (win16pp::OwnedPen outline = win16pp::solidPen(1, GetSysColor(COLOR_BTNFACE))) {
            win16pp::Selected pen(draw->memory, outline);
            MoveTo(draw->memory, r.left, r.top);
            // The rectangle's right and bottom lie just outside it, hence the - 1. LineTo leaves
            // out its end point, which the next line then draws as its start.
            LineTo(draw->memory, r.right - 1, r.top);
            LineTo(draw->memory, r.right - 1, r.bottom - 1);
            LineTo(draw->memory, r.left, r.bottom - 1);
            LineTo(draw->memory, r.left, r.top);
        }
    }
    DrawFocusRect(draw->memory, &r);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAWEND(LPORVABUTTONDRAWCONTEXT draw) {
    if (!usable(draw) || !draw->memory) return FALSE;
    // Asked from the window again, because draw->rect has been shrunk to the face by now.
    const RECT client = clientOf(draw->window);
    BitBlt(draw->target, 0, 0, client.right, client.bottom, draw->memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it is handed back and the DC deleted. Clearing both
    // handles afterwards makes a second call return FALSE instead of freeing them twice.
    SelectObject(draw->memory, draw->previousBitmap);
    ORVARELEASEDESKTOPBITMAP(draw->bitmap);
    DeleteDC(draw->memory);
    draw->memory = 0;
    draw->bitmap = 0;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVABUTTONDRAW(HWND window, HDC dc, const ORVABUTTONINFO FAR* info) {
    ORVABUTTONDRAWCONTEXT draw{};
    if (!ORVABUTTONDRAWBEGIN(window, dc, info, &draw)) return FALSE;
    // The results of the three steps are not looked at, since ORVABUTTONDRAWEND has to run in any
    // case to free what was begun.
    ORVABUTTONDRAWBASE(&draw);
    ORVABUTTONDRAWFACE(&draw);
    ORVABUTTONDRAWFOCUSRECT(&draw);
    return ORVABUTTONDRAWEND(&draw);
}

WINAPI_EXPORT BOOL WINAPI DRAWBMP(HDC dc, int x, int y, HBITMAP bitmap, DWORD rop) {
    win16pp::OwnedDC memory = win16pp::memoryDC(dc);
    if (!memory) return FALSE;
    // BitBlt measures the source in the memory DC's units, so both DCs need the same mapping mode
    // for the converted size to fit.
    SetMapMode(memory, GetMapMode(dc));
    BITMAP facts{};
    GetObject(bitmap, sizeof facts, &facts);
    win16pp::Selected selected(memory, HGDIOBJ(bitmap));
    POINT size{SHORT(facts.bmWidth), SHORT(facts.bmHeight)};
    DPtoLP(dc, &size, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, 0, 0, rop);
    return TRUE;
}
