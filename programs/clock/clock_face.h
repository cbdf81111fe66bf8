// Drawing Clock's two faces into a rectangle of a DC: the dial with hour marks and hands, or the time (and
// the date) in figures.
#ifndef ORVA_PROGRAMS_CLOCK_FACE_H
#define ORVA_PROGRAMS_CLOCK_FACE_H

#include <windows.h>

#include "orvacrt.h"

namespace orva::programs::clock {

struct FaceOptions {
    bool seconds = true;  // the second hand, or the seconds of the figures
    bool date = false;    // the digital face shows the date under the time
};

void drawAnalog(HDC dc, const RECT& area, const crt::tm& when, const FaceOptions& options);
void drawDigital(HDC dc, const RECT& area, const crt::tm& when, const FaceOptions& options);

}  // namespace orva::programs::clock

#endif
