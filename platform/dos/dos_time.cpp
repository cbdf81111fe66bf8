#include "dos_time.h"

#include <algorithm>

#include "../kernel/crt_time.h"

namespace orva::dos {

namespace {

namespace crttime = kernel::crttime;

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

// Whether a local standard time (seconds since 1970, 1980 or later) falls in daylight saving time, by the
// runtime's rules. DOS dates reach 2107, past the runtime's time_t, so the fields are made here.
bool inDaylight(int64_t localStandard) {
    int64_t y, m, d;
    civilFromDays(localStandard / 86400, y, m, d);
    crt::tm fields{};
    fields.tm_year = int(y - 1900);
    fields.tm_mon = int(m - 1);
    fields.tm_mday = int(d);
    fields.tm_hour = int(localStandard % 86400 / 3600);
    return crttime::isDaylightTime(fields);
}

}  // namespace

void packDosTime(int64_t utcSeconds, const std::string& timeZone, WORD& date, WORD& time) {
    const crttime::TimeZone zone = crttime::parseTimeZone(timeZone);
    const int64_t first = crttime::daysFromCivil(1980, 1, 1) * 86400;
    const int64_t last = crttime::daysFromCivil(2107, 12, 31) * 86400 + 86399;
    int64_t local = utcSeconds - zone.secondsWest;
    if (zone.hasDaylight && local >= first && local <= last && inDaylight(local)) local += 3600;
    local = std::clamp(local, first, last);
    int64_t y, m, d;
    civilFromDays(local / 86400, y, m, d);
    const int64_t secondOfDay = local % 86400;
    date = static_cast<WORD>(((y - 1980) << 9) | (m << 5) | d);
    time = static_cast<WORD>(((secondOfDay / 3600) << 11) | (((secondOfDay / 60) % 60) << 5) |
                             ((secondOfDay % 60) / 2));
}

int64_t unpackDosTime(WORD date, WORD time, const std::string& timeZone) {
    const crttime::TimeZone zone = crttime::parseTimeZone(timeZone);
    // Month 0 is December of the year before and months past 12 carry into the next year.
    int64_t year = 1980 + (date >> 9), month = (date >> 5) & 0x0F;
    if (month == 0) month = 12, --year;
    if (month > 12) month -= 12, ++year;
    const int64_t days = crttime::daysFromCivil(year, int(month), date & 0x1F);
    const int64_t local = days * 86400 + (time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 + (time & 0x1F) * 2;
    // Daylight time is an hour ahead of standard time.
    if (zone.hasDaylight && local - 3600 >= 0 && inDaylight(local - 3600))
        return local - 3600 + zone.secondsWest;
    return local + zone.secondsWest;
}

}  // namespace orva::dos
