// The information lines that keep their own text: the date, the time of day, the free global memory and
// the free system resources. Each looks once a second (and before every paint) while it can be seen, and
// sets its text only when what it shows has changed.
#include <orvahook.h>
#include <orvaomem.h>
#include <win16pp/gdi.h>

#include <string>

#include "../caltime/abstime.h"
#include "controls_internal.h"

namespace orva::utility {

namespace {

constexpr UINT kRefreshTimer = 1;
constexpr DWORD kRefreshInterval = 1000;
constexpr int kDateAppSetting = 60;  // [ORVA] DateApp, the program a double click on the date or time runs
constexpr int kFormatBytes = 256;

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct DateLine {
    HWND window;
    SHORT day, month, year;
};

struct TimeLine {
    HWND window;
    SHORT second, minute, hour;
};

struct FreeMemoryLine {
    HWND window;
    DWORD measured, shown;
};

struct FreeResourcesLine {
    HWND window;
    WORD measured, shown;
};
#pragma pack(pop)

// What a line has shown before its first refresh: a value no measurement or clock gives, so the first
// look always sets the text (a zero-filled record would take midnight or 0 bytes as already shown).
constexpr SHORT kNoHour = -1;
template <class Value>
constexpr Value kNothingShown = Value(~Value(0));

ABSTIME now() {
    ABSTIME time{};
    constructAbsTime(kDefaultField, kDefaultField, kDefaultField, kDefaultField, kDefaultField, kDefaultField,
                     kDefaultField, kDefaultField, &time);
    return time;
}

std::string format(LPCSTR directives, const ABSTIME& time) {
    char text[kFormatBytes] = "";
    formatAbsTime(text, sizeof text, directives, time);
    return text;
}

void startRefreshing(HWND window) {
    ORVASETTIMER(window, kRefreshTimer, kRefreshInterval, nullptr);
}

void stopRefreshing(HWND window) {
    ORVAKILLTIMER(window, kRefreshTimer);
}

// The clock lines' creation: the timer first, the information line, the settings' date program as the
// command, and the WIN.INI notifications that tell of new [intl] formats.
LRESULT createClockLine(const SuperclassBase& base, HWND window, LPARAM lParam) {
    startRefreshing(window);
    passDown(base, window, WM_CREATE, 0, lParam);
    char program[260] = "";
    if (ORVAINIGETSTRING(kDateAppSetting, program, sizeof program) > 0)
        SendMessage(window, ORVADIL_SETCOMMAND, 0, reinterpret_cast<LPARAM>(program));
    ORVAWININICHANGEADDWINDOW(window);
    return 0;
}

void destroyClockLine(const SuperclassBase& base, HWND window) {
    ORVAWININICHANGEREMOVEWINDOW(window);
    stopRefreshing(window);
    passDown(base, window, WM_DESTROY, 0, 0);
}

// A change of [intl], or one whose section cannot be read, may change the formats.
bool intlMayHaveChanged(LPARAM lParam) {
    const auto section = reinterpret_cast<LPCSTR>(lParam);
    return !OMEMISUSABLEPOINTER(section) || lstrcmpi(section, "intl") == 0;
}

void setText(HWND window, const std::string& text) {
    SetWindowText(window, text.c_str());
}

// ---- Date ----------------------------------------------------------------------------------------------

int textWidth(HDC dc, const std::string& text) {
    return LOWORD(GetTextExtent(dc, text.c_str(), int(text.size())));
}

// Replaces the first occurrence of the long form by the short one; nothing when the long form is absent.
void shorten(std::string& text, const std::string& longForm, const std::string& shortForm) {
    if (longForm.empty()) return;
    const size_t at = text.find(longForm);
    if (at != std::string::npos) text.replace(at, longForm.size(), shortForm);
}

// The long date, its weekday, month and year shortened in turn while it is wider than the text area.
std::string fittedDate(HWND window, const ABSTIME& time) {
    std::string text = format("%lD", time);
    RECT area{};
    SendMessage(window, ORVADIL_GETTEXTRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int room = area.right - area.left;
    win16pp::WindowDC dc(window);
    if (!dc) return text;
    const HFONT font = parentFont(window);
    win16pp::Selected selectedFont(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    const char* const steps[][2] = {{"%lW", "%W"}, {"%lM", "%M"}, {"%ly", "%y"}};
    for (const auto& [longForm, shortForm] : steps) {
        if (textWidth(dc, text) <= room) break;
        shorten(text, format(longForm, time), format(shortForm, time));
    }
    return text;
}

void refreshDate(DateLine& line) {
    const ABSTIME time = now();
    line.day = time.day;
    line.month = time.month;
    line.year = time.year;
    setText(line.window, fittedDate(line.window, time));
}

// What the date and time lines share: the timer from creation to destruction, a look before every paint
// that writes the text again when what the line shows has changed, and a new text when [intl] may have.
template <class Line, class Changed, class Refresh>
LRESULT clockLine(Line& line, const SuperclassBase& base, Changed changed, Refresh refresh, UINT message,
                  WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return createClockLine(base, line.window, lParam);
        case WM_PAINT:
            SendMessage(line.window, WM_TIMER, kRefreshTimer, 0);
            break;
        case WM_TIMER:
            if (wParam != kRefreshTimer) break;
            if (ORVAISCLIENTRECTVISIBLE(line.window) && changed(line, now())) refresh(line);
            return 0;
        case WM_WININICHANGE:
            if (intlMayHaveChanged(lParam)) refresh(line);
            return 0;
        case WM_DESTROY:
            destroyClockLine(base, line.window);
            return 0;
        default:
            break;
    }
    return passDown(base, line.window, message, wParam, lParam);
}

bool dateChanged(const DateLine& line, const ABSTIME& time) {
    return time.day != line.day || time.month != line.month || time.year != line.year;
}

LRESULT WINAPI dateLineHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    return clockLine(*static_cast<DateLine*>(instance), controlClasses().dateLine, dateChanged, refreshDate,
                     message, wParam, lParam);
}

// ---- Time ----------------------------------------------------------------------------------------------

void refreshTime(TimeLine& line) {
    const ABSTIME time = now();
    line.second = time.second;
    line.minute = time.minute;
    line.hour = time.hour;
    setText(line.window, format("%T", time));
}

bool timeChanged(const TimeLine& line, const ABSTIME& time) {
    return time.minute != line.minute || time.hour != line.hour;
}

LRESULT WINAPI timeLineHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    TimeLine& line = *static_cast<TimeLine*>(instance);
    if (message == WM_CREATE) line.hour = kNoHour;
    return clockLine(line, controlClasses().timeLine, timeChanged, refreshTime, message, wParam, lParam);
}

// ---- Free memory and free resources --------------------------------------------------------------------

// What both measuring lines share: the timer from creation to destruction, a look before every paint,
// and a measurement only while the line can be seen.
template <class Line, class Measure>
LRESULT measuringLine(Line& line, const SuperclassBase& base, Measure measure, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            line.shown = kNothingShown<decltype(line.shown)>;
            startRefreshing(line.window);
            passDown(base, line.window, WM_CREATE, 0, lParam);
            return 0;
        case WM_PAINT:
            SendMessage(line.window, WM_TIMER, kRefreshTimer, 0);
            break;
        case WM_TIMER:
            if (wParam != kRefreshTimer) break;
            if (ORVAISCLIENTRECTVISIBLE(line.window)) measure(line);
            return 0;
        case WM_DESTROY:
            stopRefreshing(line.window);
            break;
        default:
            break;
    }
    return passDown(base, line.window, message, wParam, lParam);
}

ORVAFREEMEM freeMemory() {
    ORVAFREEMEM record{};
    ORVAGETFREEMEM(&record);
    return record;
}

void measureFreeMemory(FreeMemoryLine& line) {
    line.measured = freeMemory().freeSpace;
    if (line.measured == line.shown) return;
    line.shown = line.measured;
    char text[16];
    wsprintf(text, "%ldK", LONG(line.shown / 1024));
    SetWindowText(line.window, text);
}

void measureFreeResources(FreeResourcesLine& line) {
    line.measured = freeMemory().freeResources;
    if (line.measured == line.shown) return;
    line.shown = line.measured;
    char text[16];
    wsprintf(text, "%u%%", UINT(line.shown));
    SetWindowText(line.window, text);
}

LRESULT WINAPI freeMemoryLineHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    return measuringLine(*static_cast<FreeMemoryLine*>(instance), controlClasses().freeMemoryLine,
                         measureFreeMemory, message, wParam, lParam);
}

LRESULT WINAPI freeResourcesLineHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    return measuringLine(*static_cast<FreeResourcesLine*>(instance), controlClasses().freeResourcesLine,
                         measureFreeResources, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVADATEDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<DateLine>(controlClasses().dateLine, dateLineHandler, window, message, wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI ORVATIMEDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<TimeLine>(controlClasses().timeLine, timeLineHandler, window, message, wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI ORVAFMEMDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<FreeMemoryLine>(controlClasses().freeMemoryLine, freeMemoryLineHandler, window, message,
                                     wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI ORVAFRESDILPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<FreeResourcesLine>(controlClasses().freeResourcesLine, freeResourcesLineHandler, window,
                                        message, wParam, lParam);
}
