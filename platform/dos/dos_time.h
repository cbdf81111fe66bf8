// DOS packed dates and times of host file times, in local time of the session's time zone (a TZ string with
// Microsoft C rules: "PST8PDT" is 8 hours west of Greenwich with US daylight saving time).
#ifndef ORVA_DOS_DOS_TIME_H
#define ORVA_DOS_DOS_TIME_H

#include <windows.h>

#include <cstdint>
#include <string>

namespace orva::dos {

// Packs a UTC time (seconds since 1970) as a DOS date and time: seconds rounded down to two, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void packDosTime(int64_t utcSeconds, const std::string& timeZone, WORD& date, WORD& time);

// The UTC time of a DOS date and time; fields out of range carry over.
int64_t unpackDosTime(WORD date, WORD time, const std::string& timeZone);

}  // namespace orva::dos

#endif
