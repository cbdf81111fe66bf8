/*
 * Formats a crt::tm as text by the [intl] settings, which are read again on each call, so a
 * changed setting shows the next time a string is built. The date comes from walking a picture
 * string, the time from separate settings for clock, leading zero, separator and suffix. The stamp
 * functions join the two results, and nothing is kept between calls.
 */
#include "intl_time.h"

#include <windows.h>

namespace orva::programs {

namespace {

std::string intlString(const char* key, const char* fallback) {
    char value[32] = "";
    // A setting longer than 31 characters is cut to fit the buffer with its terminator.
    GetProfileString("intl", key, fallback, value, sizeof value);
    return value;
}

std::string number(int value, int width) {
    std::string digits = std::to_string(value);
    while (int(digits.size()) < width)
        digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

// The short date picture: runs of d, M and y become the day, month and year, anything else is kept.
std::string formatShortDate(const crt::tm& when) {
    const std::string picture = intlString("sShortDate", "M/d/yy");
    std::string out;
    // Each pass consumes a whole run: "M/d/yy" on 5 March 2026 gives 3, /, 5, /, 26.
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        switch (c) {
            case 'd':
                out += number(when.tm_mday, run >= 2 ? 2 : 1);
                break;
            case 'M':
                out += number(when.tm_mon + 1, run >= 2 ? 2 : 1);
                break;
            case 'y':
                // tm_year counts from 1900, so 126 prints as 2026 for four or more y, otherwise as
                // 26.
                out += run >= 4 ? number(when.tm_year + 1900, 4) : number(when.tm_year % 100, 2);
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

std::string formatTime(const crt::tm& when, bool withSeconds) {
    const bool twentyFour = GetProfileInt("intl", "iTime", 0) == 1;
    const bool leadingZero = GetProfileInt("intl", "iTLZero", 0) == 1;
    const std::string separator = intlString("sTime", ":");
    int hour = when.tm_hour;
    std::string suffix;
    if (!twentyFour) {
        suffix = " " + (hour < 12 ? intlString("s1159", "AM") : intlString("s2359", "PM"));
        // Hours 0 and 12 both show as 12, and 13 as 1; the suffix is chosen first, while the hour
        // is still 0 to 23.
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    std::string time = number(hour, leadingZero ? 2 : 1) + separator + number(when.tm_min, 2);
    if (withSeconds) time += separator + number(when.tm_sec, 2);
    return time + suffix;
}

std::string timeDateStamp(const crt::tm& when) {
    return formatTime(when, false) + " " + formatShortDate(when);
}

std::string timeDateStampNow() {
    const crt::time_t now = crt::time(nullptr);
    const crt::tm* local = crt::localtime(&now);
    return local ? timeDateStamp(*local) : std::string();
}

}  // namespace orva::programs
