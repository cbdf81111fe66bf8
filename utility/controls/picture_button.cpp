// "ORVA2BUTTON", the picture button: a window of its own (only the system button's extra-byte count is
// borrowed) that draws itself through the exported drawing steps. Its picture is kept between paints and
// drawn again only after something that can change the look (a message of the list below, a new system
// colour).
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct PictureButton {
    HWND window;
    COLORREF highlight, shadow, face;  // the system colours the cached picture was drawn with
    HBITMAP picture;                   // 0: to be drawn again
    // These style bits are separate from the window's own: create() moves the low style word here
    // and clears it in the window, where BM_SETSTYLE later writes.
    ORVABUTTONINFO info;
};
#pragma pack(pop)

bool has(WORD bits, WORD flags) {
    return (bits & flags) != 0;
}

// Setting the handle to 0 is what makes the next paintInto build a new picture.
void forgetPicture(PictureButton& button) {
    if (button.picture) DeleteObject(button.picture);
    button.picture = 0;
}

// Messages after which the picture may look different.
bool changesLook(UINT message, WPARAM wParam) {
    switch (message) {
        case WM_SIZE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        // Nothing is painted any more at this point; being in the list is what gets the bitmap
        // deleted before the window is gone.
        case WM_NCDESTROY:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CANCELMODE:
        case WM_SETFONT:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case BM_SETSTYLE:
        case ORVABM_SETIMAGE:
        case ORVABM_SIZETOFACE:
        case ORVABM_SETSTYLE:
        case ORVABM_SETSTATE:
            return true;
        case WM_MOUSEMOVE:
            // Plain moves keep the picture. Only a drag with the left or right button can push the
            // face in or let it out.
            return has(WORD(wParam), MK_LBUTTON | MK_RBUTTON);
        default:
            return false;
    }
}

// Goes through the button's own window procedure, which hands the code to tellParent, so a
// subclass of the window sees each notification.
void notifyParent(const PictureButton& button, WORD code) {
    SendMessage(button.window, ORVABM_NOTIFY, code, 0);
}

// The parent hears ORVABN_PAINT before the picture is drawn, so an image it sets in reply, with
// the redraw word 0, is used in this same paint. A non-zero redraw word would start another
// repaint from inside this one. The painting itself is a message too, and ends in paintInto.
void repaint(const PictureButton& button, HDC given = 0) {
    if (!IsWindowVisible(button.window)) return;
    if (given) {
        notifyParent(button, ORVABN_PAINT);
        SendMessage(button.window, ORVABM_PAINT, WPARAM(given), 0);
        return;
    }
    win16pp::WindowDC dc(button.window);
    if (!dc) return;
    notifyParent(button, ORVABN_PAINT);
    SendMessage(button.window, ORVABM_PAINT, WPARAM(dc.get()), 0);
}

// A cached picture drawn in other system colours is drawn again.
void checkColours(PictureButton& button) {
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   face = GetSysColor(COLOR_BTNFACE);
    // Below this version the highlight is drawn in fixed white, so a difference in that system
    // colour says nothing about the picture.
    const bool highlightChanged = ORVAGETWINVERSION() >= 0x030A && highlight != button.highlight;
    if (!highlightChanged && shadow == button.shadow && face == button.face) return;
    if (highlightChanged) button.highlight = highlight;
    button.shadow = shadow;
    button.face = face;
    forgetPicture(button);
}

// Draws the picture only when none is cached, then copies it to the target in one go. Returns 1
// when the copy was made, 0 when a DC, the bitmap or the base drawing failed.
LRESULT paintInto(PictureButton& button, HDC target) {
    checkColours(button);
    RECT client{};
    GetClientRect(button.window, &client);
    win16pp::OwnedDC memory = win16pp::memoryDC(target);
    if (!memory) return 0;
    const bool drawAgain = !button.picture;
    if (drawAgain) {
        // The bitmap is made to match the screen, since one made to match a fresh memory DC would
        // be monochrome.
        win16pp::WindowDC screen(0);
        button.picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
        if (!button.picture) return 0;
    }
    win16pp::Selected selected(memory, HGDIOBJ(button.picture));
    if (drawAgain) {
        // The context borrows this memory DC and the cached bitmap instead of going through
        // ORVABUTTONDRAWBEGIN and ORVABUTTONDRAWEND, because the picture has to outlive the paint.
        // The base step comes first: it shrinks draw.rect to the face, which the next two steps
        // rely on. The local client rectangle keeps its full size for the copy.
        ORVABUTTONDRAWCONTEXT draw{button.window,       target, button.info, memory, button.picture,
                                   selected.previous(), client};
        if (!ORVABUTTONDRAWBASE(&draw)) {
            forgetPicture(button);
            return 0;
        }
        ORVABUTTONDRAWFACE(&draw);
        ORVABUTTONDRAWFOCUSRECT(&draw);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    return 1;
}

void setState(PictureButton& button, WORD state) {
    // Drags call this on each mouse move; an unchanged state costs no repaint.
    if (button.info.state == state) return;
    button.info.state = state;
    repaint(button);
}

bool inside(const PictureButton& button, LPARAM point) {
    RECT client{};
    GetClientRect(button.window, &client);
    // While the mouse is captured, coordinates can be negative: a low word of 0xFFFB must become
    // -5, not 65531, to count as outside on the left.
    const POINT at{SHORT(LOWORD(point)), SHORT(HIWORD(point))};
    return PtInRect(&client, at);
}

// A press of the left or right button (held: its ORVABST_*HELD bit) takes the focus and the mouse.
void press(PictureButton& button, WORD held) {
    // One press at a time: a second mouse button, or a click while the space bar is down, is
    // ignored.
    if (has(button.info.state, ORVABST_PRESSED | ORVABST_LEFTHELD | ORVABST_RIGHTHELD)) return;
    SetFocus(button.window);
    SetCapture(button.window);
    // The state is read only now, because SetFocus runs the WM_SETFOCUS case, which adds
    // ORVABST_FOCUSED; a copy taken before the call would lose that bit.
    setState(button, button.info.state | held | ORVABST_PRESSED);
}

// Ends a press; a release inside clicks (checking or flipping as the style says) and tells the parent.
void release(PictureButton& button, bool isInside) {
    const WORD state = button.info.state;
    // The held bits count as well as ORVABST_PRESSED, since track() clears the latter while the
    // pointer is outside and the press must still be ended.
    if (!has(state, ORVABST_PRESSED | ORVABST_LEFTHELD | ORVABST_RIGHTHELD)) return;
    const bool right = has(state, ORVABST_RIGHTHELD);
    // A space bar press takes no capture, so there is none to give back.
    if (has(state, ORVABST_LEFTHELD | ORVABST_RIGHTHELD) && GetCapture() == button.window) ReleaseCapture();
    WORD next = state & ~(ORVABST_PRESSED | ORVABST_LEFTHELD | ORVABST_RIGHTHELD);
    bool report = isInside;
    // A check-on-click button reports only the click that checks it: the first sets
    // ORVABST_CHECKED and tells the parent, a second leaves it checked and stays silent. This
    // style wins when ORVABS_TOGGLE is set too.
    if (isInside && has(button.info.style, ORVABS_CHECKONCLICK)) {
        report = !has(state, ORVABST_CHECKED);
        next |= ORVABST_CHECKED;
    } else if (isInside && has(button.info.style, ORVABS_TOGGLE)) {
        next ^= ORVABST_CHECKED;
    }
    setState(button, next);
    // Sent after the new state is stored, so a parent that answers with ORVABM_GETSTATE reads the
    // result of the click.
    if (report) notifyParent(button, right ? ORVABN_RCLICKED : ORVABN_CLICKED);
}

void track(PictureButton& button, LPARAM point) {
    if (!has(button.info.state, ORVABST_LEFTHELD | ORVABST_RIGHTHELD)) return;
    const WORD state = button.info.state;
    // The held bit stays while ORVABST_PRESSED follows the pointer: dragging out leaves only the
    // held bit, dragging back in restores both.
    setState(button, inside(button, point) ? state | ORVABST_PRESSED : state & ~ORVABST_PRESSED);
}

LRESULT create(PictureButton& button, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    button.info.size = sizeof(ORVABUTTONINFO);
    if (create) {
        button.info.style = LOWORD(create->style);
        if (!(create->style & WS_DISABLED)) button.info.state = ORVABST_ENABLED;
    }
    // The low word is emptied because its bits now live in info.style. Left in place, they could
    // be taken for system button styles, as dialogCode reads BS_DEFPUSHBUTTON from there.
    SetWindowLong(button.window, GWL_STYLE, GetWindowLong(button.window, GWL_STYLE) & LONG(0xFFFF0000));
    return DefWindowProc(button.window, WM_NCCREATE, 0, lParam);
}

LRESULT dialogCode(const PictureButton& button) {
    // Checking buttons do not pose as push buttons, so the dialog manager will not make them the
    // default one.
    if (has(button.info.style, ORVABS_CHECKONCLICK | ORVABS_TOGGLE)) return 0;
    const bool isDefault = GetWindowLong(button.window, GWL_STYLE) & BS_DEFPUSHBUTTON;
    return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// The reverse of faceSize. The 6 is one pixel of black and two of edge on both sides; a border
// style adds one more on each. A 32 wide face thus needs a client width of 38, or 40 with a
// border, plus the window's frame. ORVABS_FOCUSBORDER counts even without the focus, so the size
// does not depend on it.
LRESULT sizeToFace(const PictureButton& button, WPARAM width, LPARAM height) {
    const int border = has(button.info.style, ORVABS_FOCUSBORDER | ORVABS_BORDER) ? 2 : 0;
    RECT frame{}, client{};
    GetWindowRect(button.window, &frame);
    GetClientRect(button.window, &client);
    const int cx = (frame.right - frame.left) - client.right + SHORT(width) + 6 + border;
    const int cy = (frame.bottom - frame.top) - client.bottom + SHORT(LOWORD(height)) + 6 + border;
    SetWindowPos(button.window, 0, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return 1;
}

LRESULT faceSize(const PictureButton& button, LPARAM lParam) {
    // The caller supplies room for two SHORTs, width first. A client area smaller than the border
    // gives negative values.
    auto* size = reinterpret_cast<SHORT*>(lParam);
    if (!OMEMISUSABLEPOINTER(size)) return 0;
    RECT client{};
    GetClientRect(button.window, &client);
    const int border = has(button.info.style, ORVABS_FOCUSBORDER | ORVABS_BORDER) ? 8 : 6;
    size[0] = SHORT(client.right - border);
    size[1] = SHORT(client.bottom - border);
    return 1;
}

LRESULT tellParent(const PictureButton& button, WPARAM code) {
    const HWND parent = GetParent(button.window);
    if (!parent) return 0;
    // The 16-bit WM_COMMAND layout: the control's id in wParam, its window in the low word of
    // lParam and the code in the high word.
    SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(button.window)),
                MAKELPARAM(WORD(button.window), WORD(code)));
    return 1;
}

LRESULT mouse(PictureButton& button, UINT message, LPARAM lParam) {
    const bool rightAllowed = has(button.info.style, ORVABS_RIGHTBUTTON);
    switch (message) {
        case WM_LBUTTONDOWN:
            press(button, ORVABST_LEFTHELD);
            break;
        case WM_RBUTTONDOWN:
            if (rightAllowed) press(button, ORVABST_RIGHTHELD);
            break;
        // This message takes the place of the second button-down, so no press begins and the
        // button-up that follows is ignored for want of ORVABST_LEFTHELD.
        case WM_LBUTTONDBLCLK:
            notifyParent(button, ORVABN_DOUBLECLICKED);
            break;
        case WM_RBUTTONDBLCLK:
            if (rightAllowed) notifyParent(button, ORVABN_RDOUBLECLICKED);
            break;
        case WM_LBUTTONUP:
            if (has(button.info.state, ORVABST_LEFTHELD)) release(button, inside(button, lParam));
            break;
        case WM_RBUTTONUP:
            // Needs no look at the style: the held bit is there only if the right press was
            // accepted, or if ORVABM_SETSTATE put it there.
            if (has(button.info.state, ORVABST_RIGHTHELD)) release(button, inside(button, lParam));
            break;
        case WM_MOUSEMOVE:
            track(button, lParam);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT key(PictureButton& button, UINT message, WPARAM wParam) {
    if (wParam != VK_SPACE) return 0;
    const WORD state = button.info.state;
    const bool held = has(state, ORVABST_LEFTHELD | ORVABST_RIGHTHELD);
    // Auto-repeat sends further WM_KEYDOWN messages; the ORVABST_PRESSED test lets only the first
    // through. While a mouse button is held, the space bar does nothing.
    if (message == WM_KEYDOWN && !held && !has(state, ORVABST_PRESSED)) {
        SetFocus(button.window);
        setState(button, button.info.state | ORVABST_PRESSED);
    } else if (message == WM_KEYUP && !held && has(state, ORVABST_PRESSED)) {
        // No pointer is involved, so a key release counts as inside and clicks.
        release(button, true);
    }
    return 0;
}

LRESULT WINAPI pictureButtonHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    PictureButton& button = *static_cast<PictureButton*>(instance);
    // The old picture goes before the message is handled, so that a repaint made by the case below
    // draws anew. A new message that alters the style, state or image has to be added to
    // changesLook.
    if (changesLook(message, wParam)) forgetPicture(button);
    switch (message) {
        case WM_NCCREATE:
            return create(button, lParam);
        case WM_PAINT: {
            // Opened even if repaint then finds the window hidden, because an update region left
            // unvalidated would bring WM_PAINT back again and again.
            win16pp::PaintDC dc(button.window);
            repaint(button, dc);
            return 0;
        }
        case WM_ERASEBKGND:
            // paintInto covers the whole client area, so erasing first would only flicker.
            return 0;
        case WM_SIZE:
            repaint(button);
            return 0;
        case WM_SETFOCUS:
            button.info.state |= ORVABST_FOCUSED;
            repaint(button);
            notifyParent(button, ORVABN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            button.info.state &= ~ORVABST_FOCUSED;
            repaint(button);
            release(button, false);
            notifyParent(button, ORVABN_KILLFOCUS);
            return 0;
        case WM_CANCELMODE:
            release(button, false);
            return 0;
        case WM_ENABLE: {
            const WORD state =
                wParam ? button.info.state | ORVABST_ENABLED : button.info.state & ~ORVABST_ENABLED;
            setState(button, state);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSEMOVE:
            return mouse(button, message, lParam);
        case WM_KEYDOWN:
        case WM_KEYUP:
            return key(button, message, wParam);
        case WM_GETDLGCODE:
            return dialogCode(button);
        case WM_SETFONT:
            button.info.font = HFONT(wParam);
            if (LOWORD(lParam)) repaint(button);
            return 0;
        case WM_GETFONT:
            return LRESULT(button.info.font);
        case BM_SETSTYLE:
            // Touches the window's low style word only, which dialogCode reads; info.style,
            // changed by ORVABM_SETSTYLE, stays as it is.
            SetWindowLong(button.window, GWL_STYLE,
                          (GetWindowLong(button.window, GWL_STYLE) & LONG(0xFFFF0000)) | LONG(WORD(wParam)));
            return 0;
        // The image stays the caller's: an earlier handle is neither returned nor deleted here, so
        // fetch it with ORVABM_GETIMAGE before replacing it.
        case ORVABM_SETIMAGE:
            button.info.imageKind = WORD(wParam);
            button.info.image = LOWORD(lParam);
            if (HIWORD(lParam)) repaint(button);
            return 1;
        case ORVABM_GETIMAGE:
            return button.info.image;
        case ORVABM_GETIMAGEKIND:
            return button.info.imageKind;
        case ORVABM_SIZETOFACE:
            return sizeToFace(button, wParam, lParam);
        case ORVABM_GETFACESIZE:
            return faceSize(button, lParam);
        case ORVABM_SETSTYLE:
            button.info.style = WORD(wParam);
            if (LOWORD(lParam)) repaint(button);
            return 1;
        case ORVABM_GETSTYLE:
            return button.info.style;
        // Replaces the whole word, focus and held bits included; to change one bit, start from
        // ORVABM_GETSTATE.
        case ORVABM_SETSTATE:
            button.info.state = WORD(wParam);
            if (LOWORD(lParam)) repaint(button);
            return 1;
        case ORVABM_GETSTATE:
            return button.info.state;
        case ORVABM_GETINFO:
            if (auto* info = reinterpret_cast<ORVABUTTONINFO*>(lParam); OMEMISUSABLEPOINTER(info)) {
                *info = button.info;
                return 1;
            }
            return 0;
        case ORVABM_NOTIFY:
            return tellParent(button, wParam);
        case ORVABM_PAINT:
            return paintInto(button, HDC(wParam));
        default:
            return DefWindowProc(button.window, message, wParam, lParam);
    }
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVABUTTONPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<PictureButton>(controlClasses().button, pictureButtonHandler, window, message, wParam,
                                    lParam);
}
