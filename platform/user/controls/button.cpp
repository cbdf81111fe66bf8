// "Button": push and default push buttons, check boxes (plain, automatic, three-state), radio buttons
// (plain and automatic, unchecking the rest of their group), group boxes and owner-drawn buttons.
#include <algorithm>

#include "controls.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

// Runs the window procedure of the button class and draws its kinds. buttonProc turns mouse and
// space-bar input into a press, and release ends the press with or without a click. The pressed
// look and the automatic check changes go out as BM_SETSTATE and BM_SETCHECK messages to the
// button itself, and their handlers change this state and redraw at once. The state is attached at
// WM_NCCREATE and detached at WM_NCDESTROY. The kind is not stored here but read from the window
// style each time, since BM_SETSTYLE can change it.
struct ButtonState : ControlState {
    WORD check = BST_UNCHECKED;
    // The pressed look only. It goes off and on as the mouse leaves and re-enters the button,
    // while `tracking` stays set.
    bool pushed = false;
    bool focused = false;
    bool tracking = false;  // the mouse button went down on the button and the capture is ours
    // Set from the first space key-down to its key-up, so that repeats are ignored and a key-up
    // without its key-down is no click.
    bool spaceDown = false;
    HFONT font = 0;
};

// Side in pixels of the square that holds the check box or radio circle.
constexpr int kBoxSize = 13;

// The kind is the low four bits of the style; flags such as BS_LEFTTEXT lie above them.
UINT kindOf(HWND hwnd) {
    return UINT(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

bool isCheckKind(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

bool isRadioKind(UINT kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The kinds drawn by drawPushButton. Owner-drawn buttons are not among them because paintButton
// hands those to the parent first.
bool isPushKind(UINT kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON;
}

// The label as the window keeps it: painting asks no WM_GETTEXTLENGTH or WM_GETTEXT of the button, so a
// subclass sees no text queries from a redraw.
std::string textOf(HWND hwnd) {
    const Window* w = find(hwnd);
    return w ? w->text : std::string();
}

// Lets the parent paint the button; `action` tells it whether all, the selection or the focus
// changed. The structure lives on this stack, so it must go by SendMessage, which returns after
// the parent has used it.
void ownerDraw(HWND hwnd, ButtonState& s, HDC dc, UINT action) {
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.CtlID = UINT(GetDlgCtrlID(hwnd));
    di.itemAction = action;
    di.itemState = UINT((s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED));
    di.hwndItem = hwnd;
    di.hDC = dc;
    GetClientRect(hwnd, &di.rcItem);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, WPARAM(di.CtlID), reinterpret_cast<LPARAM>(&di));
}

// The black outline of a push button: its corner pixels stay the background's, as in the Windows 3.1 look.
void drawRoundedFrame(HDC dc, const RECT& r, int width) {
    for (int i = 0; i < width; ++i) {
        const int16_t l = int16_t(r.left + i), t = int16_t(r.top + i), rr = int16_t(r.right - i),
                      b = int16_t(r.bottom - i);
        // Only the outermost ring leaves its corners out. For a 10 by 6 rectangle and width 2, the
        // first top line covers x 1 to 8, and the second ring, from 1,1 to 8,4, is drawn whole.
        const int cut = i == 0 ? 1 : 0;
        fillWithSysColor(dc, RECT{int16_t(l + cut), t, int16_t(rr - cut), int16_t(t + 1)}, COLOR_WINDOWFRAME);
        fillWithSysColor(dc, RECT{int16_t(l + cut), int16_t(b - 1), int16_t(rr - cut), b}, COLOR_WINDOWFRAME);
        fillWithSysColor(dc, RECT{l, int16_t(t + cut), int16_t(l + 1), int16_t(b - cut)}, COLOR_WINDOWFRAME);
        fillWithSysColor(dc, RECT{int16_t(rr - 1), int16_t(t + cut), rr, int16_t(b - cut)},
                         COLOR_WINDOWFRAME);
    }
}

void drawPushButton(HWND hwnd, ButtonState& s, HDC dc, const RECT& client) {
    const bool isDefault = kindOf(hwnd) == BS_DEFPUSHBUTTON;
    // A default button has a frame two pixels wide, and its face shrinks by the same amount, so
    // the button's outer size stays as it is.
    const int frame = isDefault ? 2 : 1;
    RECT face = client;
    InflateRect(&face, -frame, -frame);
    fillWithSysColor(dc, face, COLOR_BTNFACE);
    drawRoundedFrame(dc, client, frame);
    if (s.pushed) {
        frameWithSysColor(dc, face, COLOR_BTNSHADOW);
    } else {
        drawRaisedEdge(dc, face, 2);
    }
    RECT text = face;
    // The label moves one pixel right and down with the press; the focus rectangle follows because
    // it is worked out from the same rectangle.
    if (s.pushed) OffsetRect(&text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::string label = textOf(hwnd);
    DrawText(dc, label.c_str(), int(label.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s.focused) {
        RECT measured = text;
        // DT_CALCRECT only measures. The size is then centred as DT_CENTER and DT_VCENTER centre
        // the label: in a face from x 2 to 78, a label 30 wide lies at 25 to 55 and the focus
        // rectangle at 23 to 57.
        DrawText(dc, label.c_str(), int(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
        const int w = measured.right - measured.left, h = measured.bottom - measured.top;
        RECT focus{
            int16_t((text.left + text.right - w) / 2 - 2), int16_t((text.top + text.bottom - h) / 2 - 1),
            int16_t((text.left + text.right + w) / 2 + 2), int16_t((text.top + text.bottom + h) / 2 + 1)};
        DrawFocusRect(dc, &focus);
    }
}

void drawCheckOrRadio(HWND hwnd, ButtonState& s, HDC dc, const RECT& client, HBRUSH background) {
    // The whole client area is filled because WM_ERASEBKGND erases nothing; without this an old
    // label or focus rectangle would show through.
    FillRect(dc, &client, background);
    const bool leftText = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
    const int top = (client.top + client.bottom - kBoxSize) / 2;
    const int boxLeft = leftText ? client.right - kBoxSize : client.left;
    RECT box{int16_t(boxLeft), int16_t(top), int16_t(boxLeft + kBoxSize), int16_t(top + kBoxSize)};
    const bool radio = isRadioKind(kindOf(hwnd));
    HPEN framePen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldPen = SelectObject(dc, framePen);
    if (radio) {
        HGDIOBJ oldBrush =
            SelectObject(dc, s.pushed ? sysColorBrush(COLOR_BTNFACE) : sysColorBrush(COLOR_WINDOW));
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        if (s.check) {
            SelectObject(dc, sysColorBrush(COLOR_WINDOWTEXT));
            // Ellipse leaves out the right and bottom edge of its rectangle. In a box from 0 to 13
            // the circle covers 0 to 11 and the dot 3 to 8, three pixels from the circle's edge on
            // each side.
            Ellipse(dc, box.left + 3, box.top + 3, box.right - 4, box.bottom - 4);
        }
        SelectObject(dc, oldBrush);
    } else {
        const bool grey = s.check == BST_INDETERMINATE;
        fillWithSysColor(dc, box, s.pushed || grey ? COLOR_BTNFACE : COLOR_WINDOW);
        frameWithSysColor(dc, box, COLOR_WINDOWFRAME);
        if (s.check) {
            HPEN markPen = CreatePen(PS_SOLID, 1, GetSysColor(grey ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
            SelectObject(dc, markPen);
            MoveTo(dc, box.left + 1, box.top + 1);
            // LineTo does not draw its end point, so in a box from 0 to 13 both strokes cover 1 to
            // 11 and leave the frame intact.
            LineTo(dc, box.right - 1, box.bottom - 1);
            MoveTo(dc, box.right - 2, box.top + 1);
            LineTo(dc, box.left, box.bottom - 1);
            // The mark pen must be out of the DC before it is deleted; the frame pen takes its
            // place until the old pen returns.
            SelectObject(dc, framePen);
            DeleteObject(markPen);
        }
    }
    SelectObject(dc, oldPen);
    DeleteObject(framePen);

    RECT text = client;
    if (leftText) {
        text.right = int16_t(box.left - 4);
    } else {
        text.left = int16_t(box.right + 4);
    }
    SetBkMode(dc, TRANSPARENT);
    // Only a disabled button sets a text colour here; otherwise the one already in the DC is used.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::string label = textOf(hwnd);
    DrawText(dc, label.c_str(), int(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (s.focused && !label.empty()) {
        RECT measured = text;
        DrawText(dc, label.c_str(), int(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
        const int h = measured.bottom - measured.top;
        RECT focus{int16_t(text.left - 1), int16_t((text.top + text.bottom - h) / 2 - 1),
                   int16_t(std::min<int>(text.left + measured.right - measured.left + 1, client.right)),
                   int16_t((text.top + text.bottom + h) / 2 + 1)};
        DrawFocusRect(dc, &focus);
    }
}

void drawGroupBox(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
    const std::string label = textOf(hwnd);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The frame's top line runs through the middle of the label: with a text height of 16 it lies
    // 8 pixels down.
    const int lineY = client.top + tm.tmHeight / 2;
    RECT frame{client.left, int16_t(lineY), client.right, client.bottom};
    frameWithSysColor(dc, frame, COLOR_WINDOWFRAME);
    if (label.empty()) return;
    RECT text{int16_t(client.left + 8), client.top, int16_t(client.right - 8),
              int16_t(client.top + tm.tmHeight)};
    RECT measured = text;
    DrawText(dc, label.c_str(), int(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    measured.right = int16_t(std::min<int>(measured.right, text.right));
    RECT gap{int16_t(measured.left - 1), measured.top, int16_t(measured.right + 1), measured.bottom};
    // The order matters: the frame is drawn whole, this cuts a gap one pixel wider than the label
    // on each side, and the label goes into the gap. The inside of the box is not filled, as other
    // controls sit there.
    FillRect(dc, &gap, background);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, label.c_str(), int(label.size()), &measured, DT_LEFT | DT_SINGLELINE);
}

void paintButton(HWND hwnd, ButtonState& s, HDC dc, UINT action) {
    const UINT kind = kindOf(hwnd);
    if (kind == BS_OWNERDRAW) {
        ownerDraw(hwnd, s, dc, action);
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(s.font));
    // Must come before the drawing, which uses the returned brush for the background and the
    // colours left in the DC for the label.
    HBRUSH background = controlColours(hwnd, dc, CTLCOLOR_BTN);
    if (isPushKind(kind)) {
        drawPushButton(hwnd, s, dc, client);
    } else if (kind == BS_GROUPBOX) {
        drawGroupBox(hwnd, dc, client, background);
    } else {
        drawCheckOrRadio(hwnd, s, dc, client, background);
    }
    SelectObject(dc, oldFont);
}

// Paints at once instead of waiting for WM_PAINT, so a press shows while the mouse is still down.
// A hidden button is skipped; it is painted when it is shown.
void redraw(HWND hwnd, ButtonState& s, UINT action) {
    if (!IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    paintButton(hwnd, s, dc, action);
    ReleaseDC(hwnd, dc);
}

void setPushed(HWND hwnd, ButtonState& s, bool pushed) {
    // An unchanged state draws nothing, so repeated BM_SETSTATE messages cause no flicker and no
    // extra WM_DRAWITEM.
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    redraw(hwnd, s, ODA_SELECT);
}

void setCheck(HWND hwnd, ButtonState& s, WORD check) {
    if (s.check == check) return;
    s.check = check;
    redraw(hwnd, s, ODA_SELECT);
}

// The siblings of a radio button from the group's first (WS_GROUP) item to the item before the next group.
std::vector<HWND> groupOf(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        siblings.push_back(c);
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    if (at == siblings.end()) return {hwnd};
    // Example: siblings A, B, C, D with WS_GROUP on A and D. From C the walk back stops at A and
    // the walk forward before D, giving A, B, C. With no WS_GROUP in front, the group starts at
    // the first child.
    auto first = at;
    while (first != siblings.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP))
        --first;
    // Starts after the button itself, whose own WS_GROUP opens the group and must not end it.
    auto last = at + 1;
    while (last != siblings.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP))
        ++last;
    return {first, last};
}

// Press and release change the state through the button's own messages, so a subclass sees them.
void sendPushed(HWND hwnd, const ButtonState& s, bool pushed) {
    // `s` is not changed here but by the BM_SETSTATE handler, so a subclass that keeps the message
    // also keeps the button from looking pressed.
    if (s.pushed != pushed) SendMessage(hwnd, BM_SETSTATE, WPARAM(pushed), 0);
}

// What a click does to the check of the automatic kinds, sent as BM_SETCHECK: the button checks itself
// before unchecking the rest of its group.
void autoCheck(HWND hwnd, const ButtonState& s) {
    switch (kindOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            SendMessage(hwnd, BM_SETCHECK, s.check ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTO3STATE:
            // Goes round the three states: unchecked 0, checked 1, indeterminate 2, then 0 again.
            SendMessage(hwnd, BM_SETCHECK, WPARAM((s.check + 1) % 3), 0);
            break;
        case BS_AUTORADIOBUTTON:
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            for (HWND other : groupOf(hwnd)) {
                // Other kinds of control in the group are left alone, since BM_SETCHECK is meant
                // for buttons of this kind only.
                if (other != hwnd && kindOf(other) == BS_AUTORADIOBUTTON)
                    SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            break;
        // The plain check boxes and radio buttons do not change on a click; their parent does it
        // when it gets BN_CLICKED.
        default:
            break;
    }
}

// The end of a press: the state is released, then the check changes, the capture goes and the parent hears.
void release(HWND hwnd, ButtonState& s, bool click) {
    sendPushed(hwnd, s, false);
    if (click) autoCheck(hwnd, s);
    if (GetCapture() == hwnd) ReleaseCapture();
    // Comes last so that the parent reads the new check state in its handler. That handler may
    // also destroy the button and its state, so callers must not use `s` after a release with a
    // click.
    if (click) notifyParent(hwnd, BN_CLICKED);
}

bool inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are signed: with the capture held, a mouse 5 pixels left of the button
    // arrives as 0xFFFB and must become -5. PtInRect counts the right and bottom edges as outside.
    const POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    return PtInRect(&client, p);
}

// Tells the dialog manager how to treat the button, for example which one can take over the
// default frame. Owner-drawn buttons answer like push buttons, and a group box answers as static
// text.
LRESULT dialogCode(UINT kind) {
    switch (kind) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_USERBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) attachState(hwnd, std::make_unique<ButtonState>());
    auto* s = stateAs<ButtonState>(hwnd);
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    const UINT kind = kindOf(hwnd);
    switch (message) {
        case WM_NCDESTROY:
            // `s` must not be used after this line.
            detachState(hwnd);
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_NCHITTEST:
            // Lets the mouse through to the controls that a group box surrounds.
            if (kind == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case WM_GETDLGCODE:
            return dialogCode(kind);
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole button
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paintButton(hwnd, *s, dc, ODA_DRAWENTIRE);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SETTEXT:
        case WM_ENABLE: {
            // The default handling stores the new text first; the repaint then reads it from the
            // window.
            const LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:
            // The font stays the application's: it is used for painting and not deleted here.
            s->font = HFONT(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return s->font.value;
        case WM_SETFOCUS:
            s->focused = true;
            redraw(hwnd, *s, ODA_FOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focused = false;
            // Losing the focus during a press ends it without a click, and the capture goes too.
            if (s->tracking) release(hwnd, *s, false);
            s->tracking = false;
            s->spaceDown = false;
            // Lifts a press made with the space bar, for which `tracking` is not set. After a
            // mouse press was released above it finds nothing to do.
            sendPushed(hwnd, *s, false);
            redraw(hwnd, *s, ODA_FOCUS);
            return 0;
        case WM_LBUTTONDBLCLK:
            // These kinds report a double click and start no press. For the others the second
            // press is an ordinary one, so quick clicking on a check box toggles it each time.
            if (isRadioKind(kind) || kind == BS_OWNERDRAW || kind == BS_USERBUTTON) {
                notifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (kind == BS_GROUPBOX) return 0;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // With the capture, the button-up arrives even when the mouse has left the button, so
            // a press always finds its end or is cancelled.
            SetCapture(hwnd);
            s->tracking = true;
            sendPushed(hwnd, *s, true);
            return 0;
        case WM_MOUSEMOVE:
            // Sliding off the button lifts it and sliding back presses it again; what counts is
            // where the mouse button goes up.
            if (s->tracking) sendPushed(hwnd, *s, inside(hwnd, lParam));
            return 0;
        case WM_LBUTTONUP:
            if (!s->tracking) return 0;
            // Cleared before release, because the parent's handler runs inside it and may destroy
            // the button.
            s->tracking = false;
            release(hwnd, *s, inside(hwnd, lParam));
            return 0;
        case WM_CANCELMODE:
            if (s->tracking) release(hwnd, *s, false);
            s->tracking = false;
            sendPushed(hwnd, *s, false);
            return 0;
        case WM_KEYDOWN:
            // A held key repeats WM_KEYDOWN; after the first one the flag sends the rest to the
            // default handling.
            if (wParam == VK_SPACE && kind != BS_GROUPBOX && !s->spaceDown) {
                s->spaceDown = true;
                sendPushed(hwnd, *s, true);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && s->spaceDown) {
                s->spaceDown = false;
                release(hwnd, *s, true);
                return 0;
            }
            break;
        case BM_GETCHECK:
            return isCheckKind(kind) || isRadioKind(kind) ? s->check : 0;
        case BM_SETCHECK:
            if (!isCheckKind(kind) && !isRadioKind(kind)) return 0;
            // Values above 2 count as checked: 5 is stored as 1. The checks in autoCheck and the
            // drawing rely on 0, 1 and 2 alone.
            setCheck(hwnd, *s, WORD(wParam > 2 ? BST_CHECKED : wParam));
            return 0;
        case BM_GETSTATE:
            // The check is in the low two bits with the flags above it: checked, pressed and
            // focused gives 1 + 4 + 8 = 13.
            return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            // Changes the state directly; sendPushed here would send this same message again.
            setPushed(hwnd, *s, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            const LONG style = GetWindowLong(hwnd, GWL_STYLE);
            // Replaces only the low 16 bits, where the button styles are. 0x50010000 with wParam 1
            // becomes 0x50010001, a default push button that keeps its window styles.
            SetWindowLong(hwnd, GWL_STYLE, LONG((style & ~0xFFFFL) | LONG(wParam)));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace orva::user::controls
