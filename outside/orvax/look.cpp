/*
 * Draws check boxes, radio buttons, group boxes, etched frames and sunken rings with plain GDI
 * calls in the current system colours. For a button, the font is selected first, then the parent
 * is asked for a background brush, and the style picks the group box or the check and radio path.
 * Style, state and label are read from the window at every paint, so nothing is kept between
 * calls. The shapes are built from one-pixel strips and frames, except the tick and the radio
 * well, which are set pixel by pixel.
 */
#include "look.h"

#include <algorithm>
#include <string>

namespace orva::orvax {

namespace {

// Two rings on each side take 4 pixels and leave a well of 9, which holds the 7-pixel tick with
// one pixel free all round.
constexpr int kCheckBoxSize = 13;
// Must equal both the number of rows and the length of each row in the map that drawRadio walks.
constexpr int kRadioSize = 12;
constexpr int kTextGap = 4;

// A solid brush of a system colour, deleted when it goes.
class SysColorBrush {
  public:
    explicit SysColorBrush(int index) : brush_(CreateSolidBrush(GetSysColor(index))) {}
    ~SysColorBrush() { DeleteObject(brush_); }
    // Not copyable, since two owners would delete the same brush twice.
    SysColorBrush(const SysColorBrush&) = delete;
    SysColorBrush& operator=(const SysColorBrush&) = delete;
    HBRUSH get() const { return brush_; }

  private:
    HBRUSH brush_;
};

// Callers compute in int and the result is narrowed to 16 bits here, so coordinates must stay
// within -32768 to 32767.
RECT makeRect(int left, int top, int right, int bottom) {
    return RECT{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

void fill(HDC dc, const RECT& r, int colorIndex) {
    SysColorBrush brush(colorIndex);
    FillRect(dc, &r, brush.get());
}

void frame(HDC dc, const RECT& r, int colorIndex) {
    SysColorBrush brush(colorIndex);
    FrameRect(dc, &r, brush.get());
}

// One ring of lines just inside `r`: top and left in one colour, bottom and right in another.
void ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    // FillRect leaves out the right and bottom edges, so each strip is one pixel thick. The top
    // and left strips stop a pixel short, which gives the top-right and bottom-left corners to the
    // second colour.
    fill(dc, makeRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    fill(dc, makeRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    fill(dc, makeRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
    fill(dc, makeRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

// A negative amount shrinks: the 13-pixel check box becomes 11 wide with -1 and 9 with -2.
RECT inflated(const RECT& r, int by) {
    return makeRect(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

// The low four bits of the style hold the button type; flags such as BS_LEFTTEXT lie above them.
UINT kindOf(HWND hwnd) {
    return UINT(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

std::string textOf(HWND hwnd) {
    // The extra character makes room for the terminating null; resizing to the count actually
    // copied then drops it.
    std::string text(size_t(GetWindowTextLength(hwnd)) + 1, '\0');
    text.resize(size_t(GetWindowText(hwnd, text.data(), int(text.size()))));
    return text;
}

// The brush the button's parent paints it with; the parent's answer also sets the DC's colours.
HBRUSH parentBrush(HWND hwnd, HDC dc) {
    const LPARAM lParam = MAKELPARAM(hwnd.value, CTLCOLOR_BTN);
    HWND parent = GetParent(hwnd);
    HBRUSH brush =
        parent ? HBRUSH(WORD(SendMessage(parent, WM_CTLCOLOR, WPARAM(dc.value), lParam))) : HBRUSH(0);
    // Reached when there is no parent or when it answered with no brush. The brush is only
    // borrowed, so callers must not delete it.
    if (!brush) brush = HBRUSH(WORD(DefWindowProc(hwnd, WM_CTLCOLOR, WPARAM(dc.value), lParam)));
    return brush;
}

// The sunken square of a check box: a grey and white outer ring, a black and face-coloured inner ring,
// and a window-coloured well (face-coloured while pressed, disabled or indeterminate) that holds the tick.
void drawCheckBox(HDC dc, int left, int top, WORD check, bool pushed, bool enabled) {
    const RECT box = makeRect(left, top, left + kCheckBoxSize, top + kCheckBoxSize);
    ring(dc, box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ring(dc, inflated(box, -1), COLOR_WINDOWFRAME, COLOR_BTNFACE);
    const bool greyWell = pushed || !enabled || check == BST_INDETERMINATE;
    fill(dc, inflated(box, -2), greyWell ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check == BST_UNCHECKED) return;
    // The tick: a stroke three pixels tall going down to the right, then up to the right.
    const COLORREF mark = GetSysColor(check == BST_CHECKED && enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
    // Top row of the stroke for each column, counted from the well's top. Column 2 is the lowest
    // and covers top + 7 to top + 9; column 6 ends the upstroke at top + 3 to top + 5.
    static constexpr int kTickTop[7] = {3, 4, 5, 4, 3, 2, 1};
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 3; ++y)
            SetPixel(dc, left + 3 + x, top + 2 + kTickTop[x] + y, mark);
    }
}

// The round well of a radio button, drawn from a map: d shadow, k frame (black), f face, w highlight,
// i the well, o the dot when checked.
void drawRadio(HDC dc, int left, int top, bool checked, bool pushed, bool enabled) {
    static constexpr const char* kMap[kRadioSize] = {
        "....dddd....", "..ddkkkkdd..", ".dkkiiiikkw.", ".dkiiiiiifw.", "dkiiiooiiifw", "dkiiooooiifw",
        "dkiiooooiifw", "dkiiiooiiifw", ".dkiiiiiifw.", ".dffiiiiffw.", "..wwffffww..", "....wwww....",
    };
    const COLORREF well = GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    // An unchecked button gets a dot in the well's colour, so one map serves both states.
    const COLORREF dot = checked ? GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW) : well;
    for (int y = 0; y < kRadioSize; ++y) {
        for (int x = 0; x < kRadioSize; ++x) {
            COLORREF colour;
            switch (kMap[y][x]) {
                case 'd':
                    colour = GetSysColor(COLOR_BTNSHADOW);
                    break;
                case 'k':
                    colour = GetSysColor(COLOR_WINDOWFRAME);
                    break;
                case 'f':
                    colour = GetSysColor(COLOR_BTNFACE);
                    break;
                case 'w':
                    colour = GetSysColor(COLOR_BTNHIGHLIGHT);
                    break;
                case 'i':
                    colour = well;
                    break;
                case 'o':
                    colour = dot;
                    break;
                default:
                    // Continues the column loop, so SetPixel is skipped and the unset colour is
                    // never read.
                    continue;  // the button's background shows through
            }
            SetPixel(dc, left + x, top + y, colour);
        }
    }
}

void drawCheckOrRadio(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
    FillRect(dc, &client, background);
    const LONG style = GetWindowLong(hwnd, GWL_STYLE);
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    const UINT kind = kindOf(hwnd);
    const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    const int size = radio ? kRadioSize : kCheckBoxSize;
    const int boxLeft = leftText ? client.right - size : client.left;
    // Centred vertically: in a client area 20 high, a 13-pixel box starts at row 3.
    const int boxTop = (client.top + client.bottom - size) / 2;
    const LRESULT state = SendMessage(hwnd, BM_GETSTATE, 0, 0);
    const bool pushed = (state & BST_PUSHED) != 0;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (radio) {
        // The low two bits of the state hold the check value; the pushed and focus bits lie above
        // them.
        drawRadio(dc, boxLeft, boxTop, (state & 3) != BST_UNCHECKED, pushed, enabled);
    } else {
        drawCheckBox(dc, boxLeft, boxTop, WORD(state & 3), pushed, enabled);
    }

    RECT text = client;
    if (leftText) {
        text.right = int16_t(boxLeft - kTextGap);
    } else {
        text.left = int16_t(boxLeft + size + kTextGap);
    }
    SetBkMode(dc, TRANSPARENT);
    // Has to follow parentBrush, whose message may set the text colour that this replaces.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::string label = textOf(hwnd);
    DrawText(dc, label.c_str(), int(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if ((state & BST_FOCUS) && !label.empty()) {
        // DT_CALCRECT changes the rectangle it is given, so a copy is measured and the text
        // position is kept.
        RECT measured = text;
        DrawText(dc, label.c_str(), int(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
        const int height = measured.bottom - measured.top;
        // One pixel larger than the label on each side, but not past the client's right edge. With
        // text starting at 17, a label 40 by 16 and a client height of 20, it spans 16 to 58
        // across and 1 to 19 down.
        const RECT focus =
            makeRect(text.left - 1, (text.top + text.bottom - height) / 2 - 1,
                     std::min<int>(text.left + measured.right - measured.left + 1, client.right),
                     (text.top + text.bottom + height) / 2 + 1);
        DrawFocusRect(dc, &focus);
    }
}

// An etched line: a shadow rectangle with a highlight one a pixel below and to the right of it.
void drawEtched(HDC dc, const RECT& r) {
    // The highlight goes first so that the shadow wins where the two frames cross.
    frame(dc, makeRect(r.left + 1, r.top + 1, r.right, r.bottom), COLOR_BTNHIGHLIGHT);
    frame(dc, makeRect(r.left, r.top, r.right - 1, r.bottom - 1), COLOR_BTNSHADOW);
}

void drawGroupBox(HWND hwnd, HDC dc, const RECT& client, HBRUSH background) {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The top line runs through the middle of the caption: with a text height of 16 it lies 8
    // pixels down.
    drawEtched(dc, makeRect(client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom));
    const std::string label = textOf(hwnd);
    if (label.empty()) return;
    RECT text = makeRect(client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight);
    RECT measured = text;
    DrawText(dc, label.c_str(), int(label.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    // A caption that is too long is cut at the right inset instead of running over the frame's
    // corner.
    measured.right = int16_t(std::min<int>(measured.right, text.right));
    // Wipes the etched line behind the caption with a pixel to spare on both sides, so it must
    // come after the frame and before the text.
    const RECT gap = makeRect(measured.left - 1, measured.top, measured.right + 1, measured.bottom);
    FillRect(dc, &gap, background);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, label.c_str(), int(label.size()), &measured, DT_LEFT | DT_SINGLELINE);
}

}  // namespace

// The ring lies outside the control: one pixel out when bordered, otherwise two. A control from 10
// to 50 gives 9 to 51 or 8 to 52.
RECT sunkenRingBounds(const RECT& control, bool bordered) {
    return inflated(control, bordered ? 1 : 2);
}

// The outer ring uses sunkenRingBounds, so the reported area and the drawn one agree; only a
// control without a border gets the inner ring too.
void drawSunkenRing(HDC dc, const RECT& control, bool bordered) {
    if (!bordered) ring(dc, inflated(control, 1), COLOR_WINDOWFRAME, COLOR_BTNFACE);
    ring(dc, sunkenRingBounds(control, bordered), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void paintButton(HWND button, HDC dc) {
    RECT client;
    GetClientRect(button, &client);
    HFONT font = HFONT(WORD(SendMessage(button, WM_GETFONT, 0, 0)));
    // A button that reports no font is drawn in the system font. Selecting it comes before any
    // drawing because the caption height and label size are measured with it.
    HGDIOBJ oldFont = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    HBRUSH background = parentBrush(button, dc);
    if (kindOf(button) == BS_GROUPBOX) {
        drawGroupBox(button, dc, client, background);
    } else {
        drawCheckOrRadio(button, dc, client, background);
    }
    // Puts the caller's font back, so the button's font is not left selected in the DC.
    SelectObject(dc, oldFont);
}

// Paints only the lines; the area inside keeps whatever was there.
void paintEtchedFrame(HWND frameStatic, HDC dc) {
    RECT client;
    GetClientRect(frameStatic, &client);
    drawEtched(dc, client);
}

}  // namespace orva::orvax
