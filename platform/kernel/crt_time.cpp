// The C runtime's time functions with Microsoft C rules, and its random numbers.
#include "crt_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "session.h"

namespace orva::kernel::crttime {
namespace {

constexpr int64_t kDaySeconds = 86400;
// The last second a signed 32-bit time can hold, 2038-01-19 03:14:07 UTC.
constexpr int64_t kMaxTime = INT32_MAX;

bool isLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1-12, since it indexes the table unchecked.
int daysInMonth(int64_t year, int month) {  // month 1-12
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Floor division, for carrying negative fields.
int64_t floorDiv(int64_t a, int64_t b) {
    // C++ division rounds toward zero, so the quotient drops by one when the signs differ and
    // something remains: -1 / 12 gives 0 here but must be -1, the year before.
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Works in years that start on 1 March, so that a leap day comes last, and in eras of 400 years,
// which are 146097 days each. The shift by 719468 moves day 0 from 1970-01-01 to 0000-03-01. Day 0
// becomes era 4, day 135080 of the era, year 369 of the era and day 306 of that year, which is 1
// January 1970.
void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    int64_t era = floorDiv(days, 146097);
    int64_t doe = days - era * 146097;
    // The corrections take out the leap days, so that dividing by 365 gives the year within the
    // era, 0-399.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them from March on have 153 days. Day 306 gives
    // 1532 / 153 = 10, January.
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before, so they add one.
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// The day of the month of the first (or last) Sunday of a month.
int firstSunday(int64_t year, int month) {
    int64_t days = daysFromCivil(year, month, 1);
    // The 11 is 4 for that Thursday plus 7, which keeps the result from going negative for days
    // before 1970.
    int wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // The outer remainder keeps a month that starts on Sunday at 1. A Thursday start (4) gives 1 +
    // 3 = 4.
    return 1 + (7 - wday) % 7;
}
int lastSunday(int64_t year, int month) {
    int last = daysInMonth(year, month);
    int64_t days = daysFromCivil(year, month, last);
    int wday = static_cast<int>(((days % 7) + 11) % 7);
    // The weekday number is also the distance back to Sunday: 31 October 1987 was a Saturday (6),
    // so the last Sunday was the 25th.
    return last - wday;
}

// Reads [+|-]hh[:mm[:ss]] as seconds; false when no digit is there.
bool parseOffset(std::string_view& s, int32_t& seconds) {
    // On success the text read is removed from s, so "8PDT" gives 28800 and leaves "PDT"; "-5:30"
    // gives -19800. Without a digit both s and seconds stay as they were, even after a sign.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int32_t parts[3] = {0, 0, 0};
    int count = 0;
    for (; count < 3; ++count) {
        size_t digits = 0;
        int32_t value = 0;
        // Each part takes two digits at most; further digits stay in s.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 2) {
            value = value * 10 + (s[i++] - '0');
            ++digits;
        }
        if (digits == 0) break;
        parts[count] = value;
        if (i < s.size() && s[i] == ':')
            ++i;
        else {
            ++count;
            break;
        }
    }
    if (count == 0) return false;
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    if (negative) seconds = -seconds;
    s.remove_prefix(i);
    return true;
}

}  // namespace

// The inverse of civilFromDays, with the same March years and eras. For 1970-01-01 the year
// becomes 1969, the day of the year 306 and the day of the era 135080, so 4 * 146097 + 135080 -
// 719468 = 0. The day is not checked and simply adds on.
int64_t daysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    int64_t era = floorDiv(year, 400);
    int64_t yoe = year - era * 400;
    int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TimeZone parseTimeZone(std::string_view tz) {
    TimeZone zone;
    if (tz.empty()) return zone;
    zone.standardName = std::string(tz.substr(0, 3));
    // Replaces the default of eight hours, because parseOffset leaves the value alone when it
    // finds no digit.
    zone.secondsWest = 0;
    tz.remove_prefix(std::min<size_t>(3, tz.size()));
    parseOffset(tz, zone.secondsWest);
    // Whatever follows the offset turns daylight time on. "EST5EDT" gives 18000 seconds west with
    // daylight time, "GMT" gives 0 without.
    zone.hasDaylight = !tz.empty();
    zone.daylightName = std::string(tz.substr(0, 3));
    return zone;
}

bool isDaylightTime(const crt::tm& t) {
    int64_t year = int64_t(t.tm_year) + 1900;
    // tm_mon counts from 0, so 3 is April and 9 is October; the months between them are wholly
    // daylight time.
    if (year < 1967 || t.tm_mon < 3 || t.tm_mon > 9) return false;
    if (t.tm_mon > 3 && t.tm_mon < 9) return true;
    if (t.tm_mon == 3) {
        // The start moved from the last to the first Sunday of April in 1987. That year it was 5
        // April, at 2:00 standard time.
        int start = year >= 1987 ? firstSunday(year, 4) : lastSunday(year, 4);
        return t.tm_mday > start || (t.tm_mday == start && t.tm_hour >= 2);
    }
    // October: daylight time ends at 2 AM daylight time, which is 1 AM standard time.
    int end = lastSunday(year, 10);
    return t.tm_mday < end || (t.tm_mday == end && t.tm_hour < 1);
}

bool toUtcFields(int64_t utcSeconds, crt::tm& out) {
    // With negative times refused here, the divisions and remainders below need no floor
    // correction. The output isn't touched on failure.
    if (utcSeconds < 0 || utcSeconds > kMaxTime) return false;
    int64_t days = utcSeconds / kDaySeconds;
    int64_t rest = utcSeconds % kDaySeconds;
    int64_t year;
    int month, day;
    civilFromDays(days, year, month, day);
    out.tm_sec = static_cast<int>(rest % 60);
    out.tm_min = static_cast<int>(rest / 60 % 60);
    out.tm_hour = static_cast<int>(rest / 3600);
    out.tm_mday = day;
    out.tm_mon = month - 1;
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_wday = static_cast<int>((days + 4) % 7);
    out.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
    out.tm_isdst = 0;
    return true;
}

bool toLocalFields(const TimeZone& zone, int64_t utcSeconds, crt::tm& out) {
    if (utcSeconds < 0 || utcSeconds > kMaxTime) return false;
    int64_t local = utcSeconds - zone.secondsWest;
    // Worked out in a copy, so that out changes only on success.
    crt::tm fields;
    if (!toUtcFields(local, fields)) return false;
    if (zone.hasDaylight && isDaylightTime(fields)) {
        // The test needs standard time, so the hour is added only afterwards, and the fields are
        // built anew because it can change the day.
        if (!toUtcFields(local + 3600, fields)) return false;
        fields.tm_isdst = 1;
    }
    out = fields;
    return true;
}

std::optional<int64_t> fromLocalFields(const TimeZone& zone, crt::tm& inOut) {
    // Carry months into years, then count days from the first of the month, so that any day, hour,
    // minute or second value carries over.
    int64_t month = inOut.tm_mon;
    int64_t year = int64_t(inOut.tm_year) + 1900 + floorDiv(month, 12);
    month -= floorDiv(month, 12) * 12;
    int64_t days = daysFromCivil(year, static_cast<int>(month) + 1, 1) + int64_t(inOut.tm_mday) - 1;
    int64_t seconds = ((days * 24 + inOut.tm_hour) * 60 + inOut.tm_min) * 60 + inOut.tm_sec;
    // The fields read as standard time, then one hour less when they are daylight time.
    int64_t utc = seconds + zone.secondsWest;
    if (zone.hasDaylight && inOut.tm_isdst != 0) {
        crt::tm standard;
        bool daylight = inOut.tm_isdst > 0;
        // With a negative tm_isdst the fields decide, read as if they were standard time. On 5
        // April 1987, 2:30, an hour the clocks skip, counts as daylight time and comes back as
        // 1:30 standard time.
        if (inOut.tm_isdst < 0) daylight = toUtcFields(seconds, standard) && isDaylightTime(standard);
        if (daylight) utc -= 3600;
    }
    crt::tm result;
    if (!toLocalFields(zone, utc, result)) return std::nullopt;
    inOut = result;
    return utc;
}

}  // namespace orva::kernel::crttime

// ---- The crt functions on the session ---------------------------------------------------------------------

namespace crt {

// The runtime's exported variables, read by name as programs read them; tzset rewrites all of them from
// the zone of the session, and a session's open calls it, so none carries a zone over from the last one.
int32_t _timezone = 8 * 3600;
int _daylight = 1;

namespace {

// _tzname points at these buffers, so tzset changes the text in place and the pointers stay good.
char standardName[4] = "PST";
char daylightName[4] = "PDT";

// The runtime's state in one session: fresh with every session, as a newly loaded runtime is. It also holds
// the records that localtime, gmtime and asctime return, which stay valid until the next call.
struct RuntimeState {
    bool zoneRead = false;
    orva::kernel::crttime::TimeZone zone;
    uint32_t seed = 1;
    tm localResult{};
    tm utcResult{};
    char textResult[96] = {};
};

// The runtime used outside any session (host tools, tests of the runtime alone): nothing of a session is
// ever kept here.
RuntimeState outsideSession;

RuntimeState& runtimeState() {
    orva::kernel::Session* session = orva::kernel::Session::current();
    return session ? session->state<RuntimeState>() : outsideSession;
}

const orva::kernel::crttime::TimeZone& currentZone() {
    RuntimeState& state = runtimeState();
    if (!state.zoneRead) tzset();
    return state.zone;
}

void copyName(char (&dest)[4], const std::string& name) {
    // snprintf cuts the name to three characters and always ends it with a null.
    std::snprintf(dest, sizeof dest, "%s", name.c_str());
}

}  // namespace

char* _tzname[2] = {standardName, daylightName};

void tzset() {
    orva::kernel::crttime::TimeZone zone;
    if (orva::kernel::Session* session = orva::kernel::Session::current())
        zone = orva::kernel::crttime::parseTimeZone(session->machine().timeZone);
    RuntimeState& state = runtimeState();
    state.zone = zone;
    state.zoneRead = true;
    _timezone = zone.secondsWest;
    _daylight = zone.hasDaylight ? 1 : 0;
    copyName(standardName, zone.standardName);
    copyName(daylightName, zone.daylightName);
}

time_t time(time_t* timer) {
    time_t now = -1;
    if (orva::kernel::Session* session = orva::kernel::Session::current()) {
        int64_t ms = session->clock().utcMs();
        // Rounds down, so that -1 ms becomes second -1 and is refused below, not taken for second
        // 0.
        int64_t seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
        if (seconds >= 0 && seconds <= INT32_MAX) now = static_cast<time_t>(seconds);
    }
    if (timer) *timer = now;
    return now;
}

tm* localtime(const time_t* timer) {
    tm& result = runtimeState().localResult;
    if (!timer || !orva::kernel::crttime::toLocalFields(currentZone(), *timer, result)) return nullptr;
    return &result;
}

tm* gmtime(const time_t* timer) {
    tm& result = runtimeState().utcResult;
    if (!timer || !orva::kernel::crttime::toUtcFields(*timer, result)) return nullptr;
    return &result;
}

// On success the caller's record is normalised as well; on failure it stays as it was.
time_t mktime(tm* t) {
    if (!t) return -1;
    auto utc = orva::kernel::crttime::fromLocalFields(currentZone(), *t);
    return utc ? static_cast<time_t>(*utc) : -1;
}

char* asctime(const tm* t) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!t) return nullptr;
    const char* day = t->tm_wday >= 0 && t->tm_wday < 7 ? kDays[t->tm_wday] : "???";
    const char* month = t->tm_mon >= 0 && t->tm_mon < 12 ? kMonths[t->tm_mon] : "???";
    char(&result)[96] = runtimeState().textResult;
    std::snprintf(result, sizeof result, "%s %s %02d %02d:%02d:%02d %lld\n", day, month, t->tm_mday,
                  t->tm_hour, t->tm_min, t->tm_sec, static_cast<long long>(t->tm_year) + 1900);
    return result;
}

char* ctime(const time_t* timer) {
    tm* t = localtime(timer);
    return t ? asctime(t) : nullptr;
}

int rand() {
    uint32_t& seed = runtimeState().seed;
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

void srand(unsigned seed) {
    runtimeState().seed = seed;
}

}  // namespace crt
