// The C runtime of the platform, with Microsoft C rules, on the session's clock and drives. Its functions
// live in namespace crt so that they never replace the host's C library in this process.
#ifndef ORVA_ORVACRT_H
#define ORVA_ORVACRT_H

#include <windows.h>

namespace crt {

// ---- Time and random numbers ----------------------------------------------------------------------------
// Microsoft C rules: time_t is 32-bit signed seconds since 1970-01-01 00:00 UTC, and only 0..2^31-1 is
// representable. The time zone comes from TZ ("PST8PDT" when unset): a standard name, hours west of
// Greenwich ([+|-]hh[:mm[:ss]]) and, when a daylight name follows, US daylight saving time (from 1987 the
// first Sunday in April to the last Sunday in October, 2 AM; before 1987 from the last Sunday in April).
// The current time is the session's clock. localtime, gmtime, asctime and ctime return static buffers.

typedef int32_t time_t;

struct tm {
    int tm_sec;    // 0-59
    int tm_min;    // 0-59
    int tm_hour;   // 0-23
    int tm_mday;   // 1-31
    int tm_mon;    // 0-11
    int tm_year;   // years since 1900
    int tm_wday;   // 0 = Sunday
    int tm_yday;   // 0-365
    int tm_isdst;  // > 0 in daylight saving time
};

// The current time (also stored through timer when not null); -1 without a session.
time_t time(time_t* timer);
// Null for a null pointer, a negative time or one whose local time is not representable.
tm* localtime(const time_t* timer);
tm* gmtime(const time_t* timer);
// Reads the fields as local time, carrying out-of-range fields over (31 April is 1 May), normalises them
// and fills tm_wday, tm_yday and tm_isdst. tm_isdst > 0 means the fields are daylight time, 0 standard
// time, < 0 that the rules decide. Returns -1, leaving the record alone, outside the representable range.
time_t mktime(tm* t);
// "Wed Jan 02 02:03:55 1980\n"; ctime(t) is asctime(localtime(t)), null where localtime is.
char* asctime(const tm* t);
char* ctime(const time_t* timer);

// Reads TZ from the session's machine settings into _timezone, _daylight and _tzname. The time functions
// call it on their first use in a session.
void tzset();
extern int32_t _timezone;  // seconds west of UTC
extern int _daylight;      // non-zero when the zone has daylight saving time
extern char* _tzname[2];   // standard and daylight names

// The Microsoft C generator: seed = seed * 214013 + 2531011, result bits 16..30 of the seed (0..0x7FFF, not
// the host's RAND_MAX). The seed is 1 when a session starts.
int rand();
void srand(unsigned seed);

// ---- Files and directories ------------------------------------------------------------------------------

}  // namespace crt

#endif
