// The calendar time's layouts from WIN.INI's [intl]: the 24-hour flag, the AM and PM strings, and the date
// and time formats as directive strings. Read on first use and again when [intl] changes; its defaults are
// the calendar time's own (12-hour, no leading zero), not the core dates'.
#ifndef ORVA_UTILITY_CALTIME_INTL_FORMATS_H
#define ORVA_UTILITY_CALTIME_INTL_FORMATS_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace orva::utility {

constexpr size_t kAmPmRoom = 14;
constexpr size_t kShortDateRoom = 14;
constexpr size_t kLongDateRoom = 30;

struct IntlFormats {
    bool loaded = false;
    bool twentyFourHour = false;
    std::string amString;
    std::string pmString;
    std::string shortDate;  // directives, e.g. "%m/%d/%y"
    std::string longDate;
    std::string shortTime;  // e.g. "%h:%ln"
    std::string longTime;   // e.g. "%h:%ln:%ls"
};

// The settings, read from [intl] when they were not yet.
const IntlFormats& intlFormats();
// Reads [intl] again.
void reloadIntlFormats();
// Forgets the settings of an ended session.
void resetIntlFormats();

// A Windows date picture ("dddd, MMMM d, yyyy") as directives ("%lW, %lM %d, %ly"); empty when the result
// would take more than `room` characters.
std::string datePictureFormat(std::string_view picture, size_t room);
// The time format: hour (two digits with a leading zero, 0-23 in 24-hour mode), separator, two-digit
// minute, and with seconds a separator and two-digit seconds.
std::string timeFormat(bool leadingZero, bool twentyFourHour, char separator, bool withSeconds);

}  // namespace orva::utility

#endif
