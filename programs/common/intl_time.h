// Times and dates in the formats of WIN.INI [intl], as the programs show them: the text Notepad inserts
// (Edit Time/Date) and the pieces Clock shows.
#ifndef ORVA_PROGRAMS_COMMON_INTL_TIME_H
#define ORVA_PROGRAMS_COMMON_INTL_TIME_H

#include <string>

#include <orvacrt.h>

namespace orva::programs {

// "10:07 PM" or "10:07:33 PM": the 12- or 24-hour clock, the separator, the AM/PM texts.
std::string formatTime(const crt::tm& when, bool withSeconds);
// "12/22/26": the short date picture.
std::string formatShortDate(const crt::tm& when);
// "10:07 PM 12/22/26": the time and the short date.
std::string timeDateStamp(const crt::tm& when);

// The stamp of the session clock's present time.
std::string timeDateStampNow();

}  // namespace orva::programs

#endif
