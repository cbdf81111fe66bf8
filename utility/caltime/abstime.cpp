// Calendar time records: built from the clock or from validated fields, the calendar questions about
// them, and the conversions to and from the core's date record.
#include "abstime.h"

#include <orvacrt.h>
#include <orvaomem.h>

#include <optional>

namespace orva::utility {

namespace {

std::optional<crt::tm> currentLocalTime() {
    const crt::time_t now = crt::time(nullptr);
    const crt::tm* local = now == -1 ? nullptr : crt::localtime(&now);
    if (!local) return std::nullopt;
    return *local;
}

// A two-digit year as the full year nearest the current one: within 50 years ahead or 49 behind.
int widenedYear(int year, int currentYear) {
    if (year >= 100) return year;
    const int distance = currentYear % 100 - year;
    int century = currentYear - currentYear % 100;
    if (distance > 50) century += 100;
    if (distance < -49) century -= 100;
    return century + year;
}

bool isGregorianLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The length of a month 1-12 of a full year.
int monthLength(int month, int year) {
    switch (month) {
        case 2:
            return isGregorianLeapYear(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// A field's value: the current one for Default, else the value itself when it lies in low..high.
std::optional<int> fieldValue(SHORT value, int current, int low, int high) {
    if (value == kDefaultField) return current;
    if (!inRange(value, low, high)) return std::nullopt;
    return value;
}

bool usable(LPCVOID pointer) {
    return OMEMISUSABLEPOINTER(pointer) != 0;
}

// The fields validated in order into `built`; false at the first invalid one.
bool buildAbsTime(SHORT second, SHORT minute, SHORT hour, SHORT day, SHORT month, SHORT year, SHORT timeZone,
                  SHORT daylightSaving, ABSTIME& built) {
    const std::optional<crt::tm> now = currentLocalTime();
    if (!now) return false;
    const int currentYear = now->tm_year + 1900;
    const auto validSecond = fieldValue(second, now->tm_sec, 0, 59);
    const auto validMinute = fieldValue(minute, now->tm_min, 0, 59);
    const auto validHour = fieldValue(hour, now->tm_hour, 0, 23);
    const auto validMonth = fieldValue(month, now->tm_mon + 1, 1, 12);
    const auto validYear = fieldValue(year, currentYear, 0, 0x7FFF);
    if (!validSecond || !validMinute || !validHour || !validMonth || !validYear) return false;
    const int fullYear = widenedYear(*validYear, currentYear);
    // The current day is checked like a given one: today's 31st does not fit every month.
    const int validDay = day == kDefaultField ? now->tm_mday : day;
    if (!inRange(validDay, 1, monthLength(*validMonth, fullYear))) return false;
    const auto validZone = fieldValue(timeZone, crt::_timezone / 3600, -13, 11);
    if (!validZone) return false;

    built.second = BYTE(*validSecond);
    built.minute = BYTE(*validMinute);
    built.hour = BYTE(*validHour);
    built.day = SHORT(validDay);
    built.month = BYTE(*validMonth);
    built.year = SHORT(fullYear);
    built.timeZone = static_cast<signed char>(*validZone);
    built.daylightSaving = BYTE(daylightSaving == kDefaultField ? now->tm_isdst > 0 : daylightSaving);
    return true;
}

}  // namespace

LPABSTIME constructAbsTime(SHORT second, SHORT minute, SHORT hour, SHORT day, SHORT month, SHORT year,
                           SHORT timeZone, SHORT daylightSaving, LPABSTIME target) {
    ABSTIME built{};
    if (target && buildAbsTime(second, minute, hour, day, month, year, timeZone, daylightSaving, built))
        *target = built;
    return target;
}

int isLeapYear(SHORT year) {
    if (year == kDefaultField || year < 100) {
        const std::optional<crt::tm> now = currentLocalTime();
        if (!now) return -1;
        const int currentYear = now->tm_year + 1900;
        if (year == kDefaultField) return isGregorianLeapYear(currentYear) ? 1 : 0;
        if (year < 0) return -1;
        return isGregorianLeapYear(widenedYear(year, currentYear)) ? 1 : 0;
    }
    return isGregorianLeapYear(year) ? 1 : 0;
}

int daysInMonth(SHORT month, SHORT year, const ABSTIME& defaults) {
    const int m = month == kDefaultField ? defaults.month : month;
    const SHORT y = year == kDefaultField ? defaults.year : year;
    if (!inRange(m, 1, 12)) return -1;
    if (m != 2) return monthLength(m, 0);
    const int leap = isLeapYear(y);
    return leap < 0 ? -1 : 28 + leap;
}

int dayOfWeek(const ABSTIME& time) {
    // Zeller's congruence: January and February count as months 13 and 14 of the year before.
    int month = time.month;
    int year = time.year;
    if (month < 3) {
        month += 12;
        --year;
    }
    const int saturdayBased =
        (time.day + 13 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
    return ((saturdayBased + 6) % 7 + 7) % 7;
}

int dayOfYear(const ABSTIME& time) {
    int days = time.day;
    for (int month = 1; month < time.month && month <= 12; ++month)
        days += monthLength(month, time.year);
    return days;
}

int weekOfYear(const ABSTIME& time) {
    return (dayOfYear(time) - 1) / 7 + 1;
}

}  // namespace orva::utility

using namespace orva::utility;

// A date with an invalid field is refused and leaves *time untouched.
WINAPI_EXPORT BOOL WINAPI ORVADATETOABSTIME(LPORVADATE date, LPABSTIME time) {
    if (!usable(date) || !usable(time)) return FALSE;
    ABSTIME built{};
    if (!buildAbsTime(date->second, date->minute, date->hour, date->day, date->month, date->year,
                      kDefaultField, kDefaultField, built))
        return FALSE;
    *time = built;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ABSTIMETOORVADATE(const ABSTIME FAR* time, LPORVADATE date) {
    if (!usable(time) || !usable(date)) return FALSE;
    *date = ORVADATE{};
    date->second = time->second;
    date->minute = time->minute;
    date->hour = time->hour;
    date->day = time->day;
    date->month = time->month;
    date->year = time->year;
    return TRUE;
}
