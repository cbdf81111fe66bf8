// The utility library's calendar time: the 10-byte calendar time record and its conversions to and from
// the core's date record. Included by orva2.h.
#ifndef ORVA_ORVA2_CALTIME_H
#define ORVA_ORVA2_CALTIME_H

#include <orvacore.h>
#include <windows.h>

#include <cstddef>

// =========================================================================================================
// Calendar time
//
// A point in local time with its time zone, packed without padding. A record the library made always holds
// a valid date: a day within its month, a full year.
// =========================================================================================================

#pragma pack(push, 1)
typedef struct tagABSTIME {
    BYTE second;           // 0-59
    BYTE minute;           // 0-59
    BYTE hour;             // 0-23
    SHORT day;             // 1 to the length of the month
    BYTE month;            // 1-12
    SHORT year;            // full year, e.g. 1994
    signed char timeZone;  // hours west of UTC, -13 to 11
    BYTE daylightSaving;   // nonzero while daylight saving time is in effect
} ABSTIME, FAR* LPABSTIME;
#pragma pack(pop)
static_assert(sizeof(ABSTIME) == 10, "ABSTIME: ten bytes");
static_assert(offsetof(ABSTIME, day) == 3 && offsetof(ABSTIME, year) == 6 && offsetof(ABSTIME, timeZone) == 8,
              "ABSTIME: fields at their byte offsets");

// The date's second to year (its millisecond ignored) with the session's time zone and daylight saving
// into *time; 1. 0, leaving *time as it was, for an unusable pointer or a date that is not valid.
WINAPI_EXPORT BOOL WINAPI ORVADATETOABSTIME(LPORVADATE date, LPABSTIME time);
// Clears *date and copies second to year into it; 1, or 0 for an unusable pointer.
WINAPI_EXPORT BOOL WINAPI ABSTIMETOORVADATE(const ABSTIME FAR* time, LPORVADATE date);

#ifdef __cplusplus
namespace orva::utility {
// The current local time formatted by the calendar time's directives ("%lD, %T%lp") into the buffer of
// `size` bytes, the NUL included. The characters written; 0 with an empty buffer for a bad directive, a
// format that does not fit or a clock that cannot be read.
int formatCurrentTime(LPSTR buffer, int size, LPCSTR format);
}  // namespace orva::utility
#endif

// ---- End of calendar time -------------------------------------------------------------------------------

#endif
