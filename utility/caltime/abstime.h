// What the calendar time offers the library's other areas: calendar time records built from the clock or
// from fields, the calendar questions about them, and their formatting by directives that follow WIN.INI's
// [intl] settings. A record built here is always a valid date; every operation is silent on failure.
#ifndef ORVA_UTILITY_CALTIME_ABSTIME_H
#define ORVA_UTILITY_CALTIME_ABSTIME_H

#include <orva2.h>

namespace orva::utility {

// Passed for a field: the field is taken from the current local time (or, for the days of a month, from
// the record given).
constexpr SHORT kDefaultField = SHORT(0x8001);

// Fills *target from the fields, each validated, and returns target. A field out of range, a day beyond
// its month or a negative year leaves *target unchanged. A year below 100 becomes the full year nearest
// the current one; the current local time is read once.
LPABSTIME constructAbsTime(SHORT second, SHORT minute, SHORT hour, SHORT day, SHORT month, SHORT year,
                           SHORT timeZone, SHORT daylightSaving, LPABSTIME target);

// 1 for a Gregorian leap year, 0 for another, -1 for a negative year; below 100 the year is widened.
int isLeapYear(SHORT year);
// 28 to 31; the record supplies a Default month or year. -1 for a month outside 1-12 or a negative year.
int daysInMonth(SHORT month, SHORT year, const ABSTIME& defaults);
int dayOfWeek(const ABSTIME& time);   // 0 Sunday to 6 Saturday
int dayOfYear(const ABSTIME& time);   // 1 to 366
int weekOfYear(const ABSTIME& time);  // (day of year - 1) / 7 + 1

// Formats the record by the directives of `format` into the buffer of `size` bytes, the terminating NUL
// included. The number of characters written, or 0 with an empty buffer for a bad directive, a format
// that does not fit or a missing "TimeStrings" resource.
int formatAbsTime(LPSTR buffer, int size, LPCSTR format, const ABSTIME& time);

}  // namespace orva::utility

#endif
