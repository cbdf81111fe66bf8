// The time and date Notepad inserts (Edit Time/Date), in the formats of WIN.INI [intl].
#ifndef ORVA_PROGRAMS_NOTEPAD_TIME_STAMP_H
#define ORVA_PROGRAMS_NOTEPAD_TIME_STAMP_H

#include <string>

#include "orvacrt.h"

namespace orva::programs::notepad {

// "10:07 PM 12/22/26": the time (12- or 24-hour clock, separator, AM/PM texts) and the short date.
std::string timeDateStamp(const crt::tm& when);

// The stamp of the session clock's present time.
std::string timeDateStampNow();

}  // namespace orva::programs::notepad

#endif
