// The C runtime's time conversions as pure functions of a time zone, so that they can be used and tested
// without a session. The crt:: functions of orvacrt.h apply them to the session's clock and TZ.
#ifndef ORVA_KERNEL_CRT_TIME_H
#define ORVA_KERNEL_CRT_TIME_H

#include <orvacrt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orva::kernel::crttime {

struct TimeZone {
    std::string standardName = "PST";
    std::string daylightName = "PDT";
    int32_t secondsWest = 8 * 3600;
    bool hasDaylight = true;
};

// Parses a TZ value with Microsoft C rules: a three-letter name, hours west ([+|-]hh[:mm[:ss]]) and an
// optional daylight name. An empty value gives PST8PDT; a missing offset reads as 0, as atol would.
TimeZone parseTimeZone(std::string_view tz);

// Whether broken-down local standard time falls in US daylight saving time (the rules of orvacrt.h).
bool isDaylightTime(const crt::tm& standardTime);

// UTC seconds to broken-down UTC time; false outside 0..2^31-1.
bool toUtcFields(int64_t utcSeconds, crt::tm& out);
// UTC seconds to broken-down local time; false when either time is outside 0..2^31-1.
bool toLocalFields(const TimeZone& zone, int64_t utcSeconds, crt::tm& out);
// Broken-down local time (fields may be out of range) to UTC seconds, with mktime's tm_isdst rule; the
// normalised fields are written back. Nothing, and the record untouched, outside 0..2^31-1.
std::optional<int64_t> fromLocalFields(const TimeZone& zone, crt::tm& inOut);

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12), and back.
int64_t daysFromCivil(int64_t year, int month, int day);

}  // namespace orva::kernel::crttime

#endif
