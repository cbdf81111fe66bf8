#include "clock_face.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <win16pp/gdi.h>

#include "common/intl_time.h"

namespace orva::programs::clock {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Dial {
    int cx, cy;  // the centre
    int radius;

    // The point at `fraction` of the way round from twelve o'clock, `length` of the radius out.
    POINT at(double fraction, double length) const {
        const double angle = fraction * 2 * kPi;
        return POINT{int16_t(cx + std::lround(std::sin(angle) * radius * length)),
                     int16_t(cy - std::lround(std::cos(angle) * radius * length))};
    }
};

// A hand as a four-sided shape: from a little behind the centre to its tip, widest near the centre.
void drawHand(HDC dc, const Dial& dial, double fraction, double length, double width) {
    const POINT points[4] = {dial.at(fraction, length), dial.at(fraction + 0.25, width),
                             dial.at(fraction + 0.5, width * 1.5), dial.at(fraction - 0.25, width)};
    Polygon(dc, points, 4);
}

}  // namespace

void drawAnalog(HDC dc, const RECT& area, const crt::tm& when, const FaceOptions& options) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The dial is round on the screen's square pixels, a little inside the smaller side.
    const Dial dial{area.left + width / 2, area.top + height / 2,
                    std::max(4, std::min(width, height) / 2 - 4)};

    // Minute dots, and larger squares at the hours.
    {
        const win16pp::OwnedBrush teal = win16pp::solidBrush(RGB(0, 128, 128));
        const win16pp::OwnedPen outline = win16pp::solidPen(1, RGB(0, 128, 128));
        const win16pp::Selected brush(dc, teal);
        const win16pp::Selected pen(dc, outline);
        // A small dial (an icon) has room for the hour marks only.
        const bool small = dial.radius < 40;
        const int hourMark = small ? 1 : std::max(2, dial.radius / 16),
                  minuteMark = std::max(1, dial.radius / 50);
        for (int minute = 0; minute < 60; ++minute) {
            if (small && minute % 5 != 0) continue;
            const POINT p = dial.at(minute / 60.0, 0.95);
            const int half = minute % 5 == 0 ? hourMark : minuteMark;
            Rectangle(dc, p.x - half, p.y - half, p.x + half + 1, p.y + half + 1);
        }
    }

    const double seconds = when.tm_sec;
    const double minutes = when.tm_min + seconds / 60.0;
    const double hours = (when.tm_hour % 12) + minutes / 60.0;
    {
        const win16pp::OwnedBrush grey = win16pp::solidBrush(RGB(128, 128, 128));
        const win16pp::OwnedPen outline = win16pp::solidPen(1, RGB(0, 0, 0));
        const win16pp::Selected brush(dc, grey);
        const win16pp::Selected pen(dc, outline);
        drawHand(dc, dial, hours / 12.0, 0.5, 0.07);
        drawHand(dc, dial, minutes / 60.0, 0.8, 0.06);
    }
    if (options.seconds) {
        const win16pp::OwnedPen black = win16pp::solidPen(1, RGB(0, 0, 0));
        const win16pp::Selected pen(dc, black);
        const POINT tip = dial.at(seconds / 60.0, 0.85);
        MoveTo(dc, dial.cx, dial.cy);
        LineTo(dc, tip.x, tip.y);
    }
}

void drawDigital(HDC dc, const RECT& area, const crt::tm& when, const FaceOptions& options) {
    const std::string time = formatTime(when, options.seconds);
    const std::string date = options.date ? formatShortDate(when) : std::string();
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The figures take most of the width; the date, when shown, a smaller line under them.
    int em =
        std::max(8, std::min(height * (options.date ? 5 : 7) / 10, width * 16 / (10 * int(time.size()))));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT timeRect = area;
    if (options.date) timeRect.bottom = area.top + height * 2 / 3;
    {
        const win16pp::OwnedFont figures(CreateFont(-em, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                                    VARIABLE_PITCH, "MS Sans Serif"));
        const win16pp::Selected font(dc, figures);
        DrawText(dc, time.c_str(), int(time.size()), &timeRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (options.date) {
        RECT dateRect = area;
        dateRect.top = timeRect.bottom;
        const win16pp::OwnedFont small(CreateFont(-std::max(8, em / 2), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                                  ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH, "MS Sans Serif"));
        const win16pp::Selected font(dc, small);
        DrawText(dc, date.c_str(), int(date.size()), &dateRect, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
}

}  // namespace orva::programs::clock
