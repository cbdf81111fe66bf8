// Control Panel: a window of applet icons (Color, Date/Time); double-clicking one, or Enter, opens its
// dialog. Started with an applet's name ("CONTROL.EXE DATE/TIME") it opens only that dialog and ends.
#include <windows.h>

#include <memory>
#include <string>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "applets.h"
#include "common/program.h"
#include "control_ids.h"

extern const orva::kernel::ResourceTable orva_resources_control;

namespace orva::programs::control {

namespace {

constexpr const char* kClassName = "CtlPanelClass";
constexpr int kCellWidth = 84, kCellHeight = 72, kMargin = 8;

// One row per applet. `open` takes the instance and the owner window; the owner is 0 when the
// applet is started from the command line without the panel.
struct Applet {
    UINT nameId;
    UINT iconId;
    const char* commandName;  // what the command line names it by
    void (*open)(HINSTANCE, HWND);
};

// The index in this table is also the cell position, the value of `selected` and the place in
// `icons`. The menu commands in onMessage pass 0 and 1 directly, so a change of order here must be
// made there too.
constexpr Applet kApplets[] = {
    {IDS_COLOR, IDI_COLOR, "COLOR", openColor},
    {IDS_DATETIME, IDI_DATETIME, "DATE/TIME", openDateTime},
};
constexpr int kAppletCount = int(sizeof kApplets / sizeof kApplets[0]);

// The frame's object: the applets' icons and the one selected.
struct ControlPanel : win16pp::Window {
    HINSTANCE instance = 0;
    int selected = 0;
    // Filled by controlMain before the window exists; paint skips an entry that is 0.
    HICON icons[kAppletCount] = {};

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The buffer starts empty, so a string that cannot be loaded gives "", and a longer one is cut to
// 127 characters.
std::string loadText(HINSTANCE instance, UINT id) {
    char buffer[128] = "";
    LoadString(instance, id, buffer, sizeof buffer);
    return buffer;
}

// The cells stand side by side in a single row, in client coordinates. Cell 1 has left 8 + 84 = 92
// and right 176, with top 8 and bottom 80 as for every cell.
RECT cellOf(int index) {
    const int16_t left = int16_t(kMargin + index * kCellWidth);
    return RECT{left, int16_t(kMargin), int16_t(left + kCellWidth), int16_t(kMargin + kCellHeight)};
}

// Right and bottom edges are outside a cell, so x = 92 belongs to cell 1 alone. The -1 for a point
// outside all cells can go straight to select or open, which ignore it.
int appletAt(int x, int y) {
    for (int i = 0; i < kAppletCount; ++i) {
        const RECT r = cellOf(i);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
    }
    return -1;
}

void paint(const ControlPanel& p) {
    const win16pp::PaintDC dc(p.hwnd());
    SetBkMode(dc, TRANSPARENT);
    const bool active = GetActiveWindow() == p.hwnd();
    for (int i = 0; i < kAppletCount; ++i) {
        const RECT cell = cellOf(i);
        const int iconX = cell.left + (kCellWidth - GetSystemMetrics(SM_CXICON)) / 2;
        if (p.icons[i]) DrawIcon(dc, iconX, cell.top + 2, p.icons[i]);
        const std::string name = loadText(p.instance, kApplets[i].nameId);
        RECT label{cell.left, int16_t(cell.top + GetSystemMetrics(SM_CYICON) + 6), cell.right, cell.bottom};
        // DT_CALCRECT shrinks the rectangle to the text instead of drawing, so it works on a copy;
        // `label` must keep the full cell width for the centred drawing below.
        RECT measured = label;
        DrawText(dc, name.c_str(), -1, &measured, DT_CENTER | DT_SINGLELINE | DT_CALCRECT);
        const int width = measured.right - measured.left;
        // The highlight hugs the centred name with 2 pixels to spare on each side: a name 40 wide
        // gets a bar from cell.left + 20 to cell.left + 64.
        RECT back{int16_t(cell.left + (kCellWidth - width) / 2 - 2), label.top,
                  int16_t(cell.left + (kCellWidth + width) / 2 + 2),
                  int16_t(label.top + (measured.bottom - measured.top))};
        const bool highlighted = i == p.selected && active;
        if (highlighted) {
            FillRect(dc, &back, win16pp::solidBrush(GetSysColor(COLOR_HIGHLIGHT)));
        }
        SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawText(dc, name.c_str(), -1, &label, DT_CENTER | DT_SINGLELINE | DT_TOP);
    }
}

// An index out of range or already selected changes nothing and causes no repaint, which lets the
// arrow keys pass selected - 1 or + 1 unchecked.
void select(ControlPanel& p, int index) {
    if (index < 0 || index >= kAppletCount || index == p.selected) return;
    p.selected = index;
    InvalidateRect(p.hwnd(), nullptr, TRUE);
}

void open(ControlPanel& p, int index) {
    if (index >= 0 && index < kAppletCount) kApplets[index].open(p.instance, p.hwnd());
}

BOOL CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

LRESULT ControlPanel::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            paint(*this);
            return 0;
        // The highlight shows only in the active window, so it is redrawn on each change. The
        // message still goes on to the default procedure, which gives an activated window the
        // keyboard focus.
        case WM_ACTIVATE:
            InvalidateRect(hwnd(), nullptr, TRUE);
            break;
        case WM_LBUTTONDOWN:
            // The casts to int16_t keep the sign of the coordinates, which are packed as two words
            // in lParam.
            select(*this, appletAt(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))));
            return 0;
        // The first click of the pair has already arrived as WM_LBUTTONDOWN and selected the
        // applet, so this only has to open it.
        case WM_LBUTTONDBLCLK:
            open(*this, appletAt(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))));
            return 0;
        case WM_KEYDOWN:
            // At either end the selection stays where it is; it does not wrap round.
            if (wParam == VK_LEFT || wParam == VK_UP) select(*this, selected - 1);
            if (wParam == VK_RIGHT || wParam == VK_DOWN) select(*this, selected + 1);
            if (wParam == VK_HOME) select(*this, 0);
            if (wParam == VK_END) select(*this, kAppletCount - 1);
            if (wParam == VK_RETURN) open(*this, selected);
            return 0;
        case WM_COMMAND:
            if (wParam == IDM_COLOR) open(*this, 0);
            if (wParam == IDM_DATETIME) open(*this, 1);
            // Takes the same way out as the system menu's Close: the default procedure destroys
            // the window, and WM_DESTROY then ends the message loop.
            if (wParam == IDM_EXIT) SendMessage(hwnd(), WM_CLOSE, 0, 0);
            if (wParam == IDM_ABOUT) DialogBox(instance, MAKEINTRESOURCE(IDD_ABOUT), hwnd(), aboutProc);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return defaultProcedure(message, wParam, lParam);
}

bool registerFrameClass(HINSTANCE instance) {
    WNDCLASS wc = programClass(instance, kClassName, &win16pp::procedure<ControlPanel>);
    // Without this style Windows sends no WM_LBUTTONDBLCLK and a double click would only select.
    wc.style = CS_DBLCLKS;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_CONTROL));
    return registerClassOnce(wc);
}

// The applet the command line names, or -1.
int appletNamed(LPCSTR commandLine) {
    // A null command line counts as an empty one, and a blank one gives -1, which leads to the
    // panel.
    std::string name = commandLine ? commandLine : "";
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return -1;
    // Cuts the blanks at both ends: " date/time " has its first other character at 1 and its last
    // at 9, so 9 characters remain. The comparison below ignores case.
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (int i = 0; i < kAppletCount; ++i)
        if (lstrcmpi(name.c_str(), kApplets[i].commandName) == 0) return i;
    return -1;
}

int WINAPI controlMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    const int applet = appletNamed(commandLine);
    if (applet >= 0) {
        // The applet runs without an owner, before any frame class is registered or message loop
        // started.
        kApplets[applet].open(instance, 0);
        return 0;
    }
    if (!registerFrameClass(instance)) return 0;
    // The object is completed before createWindow takes it over; `panel` is empty after the move
    // and must not be used again.
    auto panel = std::make_unique<ControlPanel>();
    panel->instance = instance;
    for (int i = 0; i < kAppletCount; ++i)
        panel->icons[i] = LoadIcon(instance, MAKEINTRESOURCE(kApplets[i].iconId));
    // The client area wanted: 16 + 2 * 84 + 80 = 264 wide and 16 + 72 = 88 high.
    RECT size{0, 0, int16_t(2 * kMargin + kAppletCount * kCellWidth + 80),
              int16_t(2 * kMargin + kCellHeight)};
    // Adds the border, caption and one menu row (the TRUE). Left and top become negative, so the
    // window's size is taken as the differences of the edges.
    AdjustWindowRect(&size, WS_OVERLAPPEDWINDOW, TRUE);
    const HWND frame = win16pp::createWindow(
        std::move(panel), kClassName, loadText(instance, IDS_APPNAME).c_str(), WS_OVERLAPPEDWINDOW,
        CW_USEDEFAULT, CW_USEDEFAULT, size.right - size.left, size.bottom - size.top, 0,
        LoadMenu(instance, MAKEINTRESOURCE(IDM_CONTROL)), instance);
    if (!frame) return 0;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    return runMessageLoop(frame, 0);
}

}  // namespace

ORVA_PROGRAM(kControlProgram, "CONTROL", "C:\\WINDOWS\\CONTROL.EXE", &orva_resources_control, controlMain);

}  // namespace orva::programs::control
