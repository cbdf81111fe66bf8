// Clock: the time of day from the session clock, on a dial or in figures, redrawn by a timer every second.
// Its window (class "Clock") is titled "Clock"; minimized, its title is the time. The settings and the
// window's place are kept in CLOCK.INI [Clock].
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include <win16pp/gdi.h>
#include <win16pp/window.h>

#include "clock_face.h"
#include "clock_ids.h"
#include "common/intl_time.h"
#include "common/program.h"
#include "orvacrt.h"

extern const orva::kernel::ResourceTable orva_resources_clock;

namespace orva::programs::clock {

namespace {

constexpr const char* kClassName = "Clock";
constexpr const char* kIniFile = "CLOCK.INI";
constexpr const char* kSection = "Clock";
constexpr UINT kTimerId = 1;

// The frame's object: its settings and the time it shows.
struct Clock : win16pp::Window {
    HINSTANCE instance = 0;
    bool analog = true;
    FaceOptions face;
    crt::tm shown{};  // the time last drawn

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

crt::tm now() {
    const crt::time_t t = crt::time(nullptr);
    const crt::tm* local = crt::localtime(&t);
    return local ? *local : crt::tm{};
}

// Settings are 16-bit numbers, so a negative position reads back as itself.
int readSetting(const char* key, int fallback) {
    return int16_t(GetPrivateProfileInt(kSection, key, fallback, kIniFile));
}

void writeSetting(const char* key, int value) {
    const std::string text = std::to_string(value);
    WritePrivateProfileString(kSection, key, text.c_str(), kIniFile);
}

void loadSettings(Clock& c) {
    c.analog = readSetting("Analog", 1) != 0;
    c.face.seconds = readSetting("Seconds", 1) != 0;
    c.face.date = readSetting("Date", 0) != 0;
}

void saveSettings(const Clock& c) {
    writeSetting("Analog", c.analog);
    writeSetting("Seconds", c.face.seconds);
    writeSetting("Date", c.face.date);
    // The place of a normal window only: a minimized or maximized one keeps the last normal place.
    if (IsIconic(c.hwnd()) || IsZoomed(c.hwnd())) return;
    RECT r;
    GetWindowRect(c.hwnd(), &r);
    writeSetting("Left", r.left);
    writeSetting("Top", r.top);
    writeSetting("Width", r.right - r.left);
    writeSetting("Height", r.bottom - r.top);
}

// "Clock"; "Clock - date" when the dial shows no date; the time itself while minimized.
std::string titleFor(const Clock& c, const crt::tm& when) {
    if (IsIconic(c.hwnd())) return formatTime(when, false);
    if (c.analog && c.face.date) return "Clock - " + formatShortDate(when);
    return "Clock";
}

void updateTitle(const Clock& c, const crt::tm& when) {
    const std::string title = titleFor(c, when);
    char current[64] = "";
    GetWindowText(c.hwnd(), current, sizeof current);
    if (title != current) SetWindowText(c.hwnd(), title.c_str());
}

void updateMenu(const Clock& c) {
    const HMENU menu = GetMenu(c.hwnd());
    CheckMenuItem(menu, IDM_ANALOG, MF_BYCOMMAND | (c.analog ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_DIGITAL, MF_BYCOMMAND | (c.analog ? MF_UNCHECKED : MF_CHECKED));
    CheckMenuItem(menu, IDM_SECONDS, MF_BYCOMMAND | (c.face.seconds ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, IDM_DATE, MF_BYCOMMAND | (c.face.date ? MF_CHECKED : MF_UNCHECKED));
}

void changed(Clock& c) {
    updateMenu(c);
    updateTitle(c, now());
    InvalidateRect(c.hwnd(), nullptr, TRUE);
    saveSettings(c);
}

// Redraws when what is shown changes: every second with seconds or on the dial, else every minute.
void tick(Clock& c) {
    const crt::tm t = now();
    const bool minuteChanged =
        t.tm_min != c.shown.tm_min || t.tm_hour != c.shown.tm_hour || t.tm_mday != c.shown.tm_mday;
    const bool secondChanged = t.tm_sec != c.shown.tm_sec || minuteChanged;
    updateTitle(c, t);
    // Minimized, the dial is drawn without its second hand.
    const bool seconds = c.face.seconds && !IsIconic(c.hwnd());
    if (minuteChanged || (secondChanged && seconds)) InvalidateRect(c.hwnd(), nullptr, TRUE);
}

void paint(Clock& c) {
    const win16pp::PaintDC dc(c.hwnd());
    c.shown = now();
    RECT client;
    GetClientRect(c.hwnd(), &client);
    if (IsIconic(c.hwnd()))
        drawAnalog(dc, client, c.shown, FaceOptions{false, false});
    else if (c.analog)
        drawAnalog(dc, client, c.shown, c.face);
    else
        drawDigital(dc, client, c.shown, c.face);
}

BOOL CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void command(Clock& c, WPARAM id) {
    switch (id) {
        case IDM_ANALOG:
        case IDM_DIGITAL:
            c.analog = id == IDM_ANALOG;
            changed(c);
            break;
        case IDM_SECONDS:
            c.face.seconds = !c.face.seconds;
            changed(c);
            break;
        case IDM_DATE:
            c.face.date = !c.face.date;
            changed(c);
            break;
        case IDM_ABOUT:
            DialogBox(c.instance, MAKEINTRESOURCE(IDD_ABOUT), c.hwnd(), aboutProc);
            break;
        default:
            break;
    }
}

LRESULT Clock::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            if (!SetTimer(hwnd(), kTimerId, 1000, nullptr)) return -1;
            updateMenu(*this);
            updateTitle(*this, now());
            return 0;
        case WM_TIMER:
            if (wParam == kTimerId) tick(*this);
            return 0;
        case WM_TIMECHANGE:
            // The date or time was set: show the new one now rather than at the next tick.
            updateTitle(*this, now());
            InvalidateRect(hwnd(), nullptr, TRUE);
            return 0;
        case WM_SIZE:
            updateTitle(*this, now());
            break;
        case WM_PAINT:
            paint(*this);
            return 0;
        case WM_COMMAND:
            command(*this, wParam);
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd(), kTimerId);
            saveSettings(*this);
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return defaultProcedure(message, wParam, lParam);
}

bool registerFrameClass(HINSTANCE instance) {
    WNDCLASS wc = programClass(instance, kClassName, &win16pp::procedure<Clock>);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // No class icon: minimized, the clock draws its own dial, so that the icon keeps the time.
    return registerClassOnce(wc);
}

int WINAPI clockMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    if (!registerFrameClass(instance)) return 0;
    auto clock = std::make_unique<Clock>();
    clock->instance = instance;
    loadSettings(*clock);
    // The place kept in CLOCK.INI when there is a sensible one, kept on the screen.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 200, height = 220;
    const int savedWidth = readSetting("Width", 0), savedHeight = readSetting("Height", 0);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (savedWidth >= 60 && savedHeight >= 60 && savedWidth <= screenWidth && savedHeight <= screenHeight) {
        width = savedWidth;
        height = savedHeight;
        x = std::clamp(readSetting("Left", 0), 0, screenWidth - width);
        y = std::clamp(readSetting("Top", 0), 0, screenHeight - height);
    }
    const HWND frame =
        win16pp::createWindow(std::move(clock), kClassName, "Clock", WS_OVERLAPPEDWINDOW, x, y, width, height,
                              0, LoadMenu(instance, MAKEINTRESOURCE(IDM_CLOCK)), instance);
    if (!frame) return 0;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    return runMessageLoop(frame, 0);
}

}  // namespace

ORVA_PROGRAM(kClockProgram, "CLOCK", "C:\\WINDOWS\\CLOCK.EXE", &orva_resources_clock, clockMain);

}  // namespace orva::programs::clock
