// The Color applet: a list of colour schemes with a picture of a window in each, applied to WIN.INI
// [colors] and to the system's colours so that every window repaints in them.
#include <algorithm>
#include <iterator>
#include <string>

#include <win16pp/gdi.h>

#include "applets.h"
#include "common/program.h"
#include "control_ids.h"

namespace orva::programs::control {

namespace {

// The dialog can hold a control of this class only once it is registered, so openColor calls
// registerColorPreview before it creates the dialog.
constexpr const char* kPreviewClass = "CtlColorPreview";

// The WIN.INI [colors] key of each COLOR_ index.
constexpr const char* kColorKeys[COLOR_COUNT] = {
    "Scrollbar",    "Background",        "ActiveTitle",   "InactiveTitle", "Menu",         "Window",
    "WindowFrame",  "MenuText",          "WindowText",    "TitleText",     "ActiveBorder", "InactiveBorder",
    "AppWorkspace", "Hilight",           "HilightText",   "ButtonFace",    "ButtonShadow", "GrayText",
    "ButtonText",   "InactiveTitleText", "ButtonHilight",
};

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGray = RGB(192, 192, 192),
                   kDarkGray = RGB(128, 128, 128);

// Schemes list the colours in COLOR_ order: scroll bar, background, active and inactive title, menu,
// window, frame, menu text, window text, title text, active and inactive border, workspace, highlight and its
// text, button face, shadow, grey text, button text, inactive title text, button highlight.
constexpr ColorScheme kSchemes[] = {
    {"Default",
     {kGray, kGray,  RGB(0, 0, 128), kWhite, kWhite, kWhite,    kBlack,    kBlack, kBlack, kWhite, kGray,
      kGray, kWhite, RGB(0, 0, 128), kWhite, kGray,  kDarkGray, kDarkGray, kBlack, kBlack, kWhite}},
    {"Ocean",
     {kGray,
      RGB(0, 64, 128),
      RGB(0, 128, 128),
      RGB(192, 220, 220),
      kWhite,
      kWhite,
      kBlack,
      kBlack,
      kBlack,
      kWhite,
      RGB(0, 128, 128),
      kGray,
      RGB(128, 192, 192),
      RGB(0, 128, 128),
      kWhite,
      kGray,
      kDarkGray,
      kDarkGray,
      kBlack,
      kBlack,
      kWhite}},
    {"Evergreen",
     {kGray,
      RGB(0, 64, 0),
      RGB(0, 128, 0),
      RGB(192, 220, 192),
      kWhite,
      kWhite,
      kBlack,
      kBlack,
      kBlack,
      kWhite,
      RGB(0, 128, 0),
      kGray,
      RGB(192, 220, 192),
      RGB(0, 128, 0),
      kWhite,
      kGray,
      kDarkGray,
      kDarkGray,
      kBlack,
      kBlack,
      kWhite}},
    {"Desert",
     {kGray,
      RGB(128, 64, 0),
      RGB(128, 0, 0),
      RGB(255, 255, 192),
      RGB(255, 255, 192),
      RGB(255, 255, 224),
      kBlack,
      kBlack,
      kBlack,
      kWhite,
      RGB(192, 128, 64),
      kGray,
      RGB(255, 224, 192),
      RGB(128, 0, 0),
      kWhite,
      kGray,
      kDarkGray,
      kDarkGray,
      kBlack,
      kBlack,
      kWhite}},
    {"Plum",
     {kGray,
      RGB(64, 0, 64),
      RGB(128, 0, 128),
      RGB(224, 192, 224),
      kWhite,
      kWhite,
      kBlack,
      kBlack,
      kBlack,
      kWhite,
      RGB(128, 0, 128),
      kGray,
      RGB(224, 192, 224),
      RGB(128, 0, 128),
      kWhite,
      kGray,
      kDarkGray,
      kDarkGray,
      kBlack,
      kBlack,
      kWhite}},
    {"High Contrast",
     {kBlack, kBlack, RGB(0, 0, 255), kBlack, kBlack, kBlack,    kWhite,    kWhite, kWhite, kWhite, kGray,
      kGray,  kBlack, RGB(0, 0, 255), kWhite, kGray,  kDarkGray, kDarkGray, kBlack, kWhite, kWhite}},
};

// Lives on openColor's stack for as long as the modal dialog runs. Its address travels through
// DialogBoxParam's lParam into the dialog's DWL_USER slot, where colorProc updates it and the
// preview reads it.
struct ColorDialog {
    size_t selected = 0;
};

// The slot is null until WM_INITDIALOG fills it, and then the first scheme stands in. The clamp
// keeps any larger index on the last scheme.
const ColorScheme& schemeOf(HWND dialog) {
    auto* state = static_cast<ColorDialog*>(GetWindowPtr(dialog, DWL_USER));
    return kSchemes[state ? std::min(state->selected, std::size(kSchemes) - 1) : 0];
}

// The right and bottom edges are exclusive, so two areas that share an edge value touch without
// overlapping. Coordinates are narrowed to 16 bits.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    const RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    // The temporary brush lasts until the end of the full statement, so it is still alive while
    // FillRect uses it.
    FillRect(dc, &r, win16pp::solidBrush(color));
}

// Leaves the background mode alone: paintPreview makes it transparent first, or each string would
// paint a box of the background colour behind itself.
void text(HDC dc, int x, int y, const char* s, COLORREF color) {
    SetTextColor(dc, color);
    TextOut(dc, x, y, s, lstrlen(s));
}

// A picture of the scheme: the desktop, an inactive window behind an active one with a menu, a window's
// text, a selection and a button.
void paintPreview(HWND hwnd) {
    const win16pp::PaintDC paint(hwnd);
    const HDC dc = paint;
    // The scheme comes from the parent's DWL_USER slot, so the control must be a direct child of
    // the Color dialog.
    const ColorScheme& s = schemeOf(GetParent(hwnd));
    const COLORREF* c = s.colors;
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, h = client.bottom;
    SetBkMode(dc, TRANSPARENT);
    // Painted from back to front, each fill covering what lies below it. In a 200 by 150 client
    // the inactive window spans 8 to 170 across and 6 to 120 down, and the active one 28 to 192
    // and 30 to 144. The inactive title ends at 25, so it stays in view.
    fill(dc, 0, 0, w, h, c[COLOR_BACKGROUND]);
    // The inactive window.
    fill(dc, 8, 6, w - 30, h - 30, c[COLOR_INACTIVEBORDER]);
    fill(dc, 11, 9, w - 33, 25, c[COLOR_INACTIVECAPTION]);
    text(dc, 16, 10, "Inactive", c[COLOR_INACTIVECAPTIONTEXT]);
    // The active window.
    const int x = 28, y = 30, right = w - 8, bottom = h - 6;
    // The whole frame is filled in the border colour first; the title, menu bar and text area are
    // inset by 3 pixels, and what remains uncovered is the border.
    fill(dc, x, y, right, bottom, c[COLOR_ACTIVEBORDER]);
    fill(dc, x + 3, y + 3, right - 3, y + 19, c[COLOR_ACTIVECAPTION]);
    text(dc, x + 8, y + 4, "Active", c[COLOR_CAPTIONTEXT]);
    // The menu bar: a normal, a greyed and a selected item, each as wide as its text.
    fill(dc, x + 3, y + 19, right - 3, y + 35, c[COLOR_MENU]);
    // GetTextExtent packs the width into the low word and the height into the high word.
    const auto width = [dc](const char* s) { return int(LOWORD(GetTextExtent(dc, s, lstrlen(s)))); };
    int item = x + 8;
    text(dc, item, y + 20, "Normal", c[COLOR_MENUTEXT]);
    item += width("Normal") + 10;
    text(dc, item, y + 20, "Disabled", c[COLOR_GRAYTEXT]);
    item += width("Disabled") + 10;
    // The bar reaches 4 pixels past the text on both sides, which leaves 6 of the 10 pixel gap
    // after the item before it. It must be filled before its text is drawn.
    fill(dc, item - 4, y + 19, item + width("Selected") + 4, y + 35, c[COLOR_HIGHLIGHT]);
    text(dc, item, y + 20, "Selected", c[COLOR_HIGHLIGHTTEXT]);
    fill(dc, x + 3, y + 35, right - 3, bottom - 3, c[COLOR_WINDOW]);
    text(dc, x + 8, y + 40, "Window Text", c[COLOR_WINDOWTEXT]);
    // A button.
    const int bx = right - 64, by = bottom - 26;
    fill(dc, bx, by, bx + 52, by + 20, c[COLOR_BTNFACE]);
    // The light top row and dark bottom row go over the face, so they have to follow it.
    fill(dc, bx, by, bx + 52, by + 1, c[COLOR_BTNHIGHLIGHT]);
    fill(dc, bx, by + 19, bx + 52, by + 20, c[COLOR_BTNSHADOW]);
    text(dc, bx + 14, by + 2, "OK", c[COLOR_BTNTEXT]);
}

LRESULT CALLBACK previewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paintPreview(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The scheme named in CONTROL.INI [current], or the first one.
size_t currentScheme() {
    char name[64] = "";
    GetPrivateProfileString("current", "color schemes", "", name, sizeof name, "CONTROL.INI");
    // The comparison ignores case, so a stored "ocean" still finds index 1.
    for (size_t i = 0; i < std::size(kSchemes); ++i)
        if (lstrcmpi(kSchemes[i].name, name) == 0) return i;
    return 0;
}

// Only records the choice; the system's colours stay as they are until openColor sees IDOK.
BOOL CALLBACK colorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = static_cast<ColorDialog*>(GetWindowPtr(dialog, DWL_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<ColorDialog*>(lParam);
            SetWindowPtr(dialog, DWL_USER, state);
            // A position in the list is used directly as an index into kSchemes, so the list must
            // keep the order in which names are added. A sorted one would pair names with the
            // wrong colours.
            for (const ColorScheme& scheme : kSchemes)
                SendDlgItemMessage(dialog, IDC_SCHEMES, CB_ADDSTRING, 0, LPARAM(scheme.name));
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the state has to be set here as well as the
            // list.
            state->selected = currentScheme();
            SendDlgItemMessage(dialog, IDC_SCHEMES, CB_SETCURSEL, WPARAM(state->selected), 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (!state) return FALSE;
            // In 16-bit message packing the control's id is all of wParam and the notification
            // code is the high word of lParam.
            if (wParam == IDC_SCHEMES && HIWORD(lParam) == CBN_SELCHANGE) {
                const LRESULT index = SendDlgItemMessage(dialog, IDC_SCHEMES, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives a negative value when nothing is selected; the earlier choice
                // then stands.
                if (index >= 0 && size_t(index) < std::size(kSchemes)) state->selected = size_t(index);
                InvalidateRect(GetDlgItem(dialog, IDC_PREVIEW), nullptr, TRUE);
                return TRUE;
            }
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndDialog(dialog, int(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

// The span views a constant array with static storage, so it stays valid while the program runs.
std::span<const ColorScheme> colorSchemes() {
    return kSchemes;
}

void applyColorScheme(const ColorScheme& scheme) {
    int indexes[COLOR_COUNT];
    // One index serves kColorKeys, the scheme's colours and SetSysColors, so all three must keep
    // COLOR_ order.
    for (int i = 0; i < COLOR_COUNT; ++i) {
        indexes[i] = i;
        const COLORREF c = scheme.colors[i];
        char value[16];
        // Ocean's background, RGB(0, 64, 128), is written as "0 64 128". The longest text, "255
        // 255 255", needs 12 bytes with its terminator.
        wsprintf(value, "%d %d %d", GetRValue(c), GetGValue(c), GetBValue(c));
        WriteProfileString("colors", kColorKeys[i], value);
    }
    // currentScheme looks this name up to preselect the scheme when the dialog next opens.
    WritePrivateProfileString("current", "color schemes", scheme.name, "CONTROL.INI");
    // Setting all colours in one call, after the loop, announces the change to windows once rather
    // than once per colour.
    SetSysColors(COLOR_COUNT, indexes, scheme.colors);
}

bool registerColorPreview(HINSTANCE instance) {
    WNDCLASS wc = programClass(instance, kPreviewClass, previewProc);
    // The preview keeps no state of its own, so it gives up the window slot that programClass
    // reserves.
    wc.cbWndExtra = 0;
    // With no class brush nothing is erased before painting; paintPreview covers the whole client
    // area itself, which avoids flicker.
    wc.hbrBackground = 0;
    return registerClassOnce(wc);
}

void openColor(HINSTANCE instance, HWND owner) {
    if (!registerColorPreview(instance)) return;
    ColorDialog state;
    // Cancelling, or a dialog that can't be created, gives another result than IDOK and changes
    // nothing.
    if (DialogBoxParam(instance, MAKEINTRESOURCE(IDD_COLOR), owner, colorProc, LPARAM(&state)) == IDOK)
        applyColorScheme(kSchemes[state.selected]);
}

}  // namespace orva::programs::control
