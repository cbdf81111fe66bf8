// The session clock. A virtual clock keeps its own wall time and tick count, moved only by advance(); a real
// clock follows the host's monotonic clock, shifted by whatever the session set the date and time to.
#include "clock.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "internal.h"

namespace orva::kernel {

namespace {

int64_t hostMonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t hostUtcMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// 0 = Sunday.
int weekday(int64_t days) {
    return static_cast<int>(((days % 7) + 11) % 7);
}

struct Zone {
    int64_t westSeconds = 0;  // standard time = UTC - westSeconds
    bool hasDaylight = false;
};

// TZ as the Microsoft C runtime reads it: a name of three letters or more, an hour offset west of UTC
// with an optional sign and :mm[:ss], then an optional daylight zone name.
std::optional<Zone> parseZone(const std::string& tz) {
    size_t at = 0;
    while (at < tz.size() && std::isalpha(static_cast<unsigned char>(tz[at])))
        ++at;
    if (at < 3) return std::nullopt;
    int sign = 1;
    if (at < tz.size() && (tz[at] == '+' || tz[at] == '-')) sign = tz[at++] == '-' ? -1 : 1;
    int64_t parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        const size_t begin = at;
        while (at < tz.size() && std::isdigit(static_cast<unsigned char>(tz[at])) && at - begin < 2) {
            parts[part] = parts[part] * 10 + (tz[at++] - '0');
        }
        if (at == begin) {
            if (part == 0) return std::nullopt;
            break;
        }
        if (at >= tz.size() || tz[at] != ':' || part == 2) break;
        ++at;
    }
    Zone zone;
    zone.westSeconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    const size_t nameStart = at;
    while (at < tz.size() && std::isalpha(static_cast<unsigned char>(tz[at])))
        ++at;
    if (at != tz.size()) return std::nullopt;
    zone.hasDaylight = at > nameStart;
    return zone;
}

}  // namespace

std::optional<int64_t> localTimeToUtcMs(const std::string& tz, const std::string& localTime) {
    const std::optional<Zone> zone = parseZone(tz);
    int y, mo, d, h, mi, s;
    if (!zone || std::sscanf(localTime.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    const int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    const int64_t localSeconds = days * 86400 + h * 3600 + mi * 60 + s;
    bool daylight = false;
    if (zone->hasDaylight) {
        // From the first Sunday in April, 02:00 standard time, to the last Sunday in October, 01:00
        // standard time (02:00 daylight time).
        const int64_t april1 = daysFromCivil(y, 4, 1);
        const int64_t firstSunday = april1 + (7 - weekday(april1)) % 7;
        const int64_t october31 = daysFromCivil(y, 10, 31);
        const int64_t lastSunday = october31 - weekday(october31);
        const int64_t begin = firstSunday * 86400 + 2 * 3600;
        const int64_t end = lastSunday * 86400 + 2 * 3600;
        daylight = localSeconds >= begin && localSeconds < end;
    }
    const int64_t utcSeconds = localSeconds + zone->westSeconds - (daylight ? 3600 : 0);
    return utcSeconds * 1000;
}

SessionClock::SessionClock(bool isVirtual, int64_t utcStartMs)
    : virtual_(isVirtual),
      virtualUtcMs_(utcStartMs),
      virtualTicks_(0),
      realOffsetMs_(0),
      realStartMs_(hostMonotonicMs()) {}

int64_t SessionClock::utcMs() const {
    if (virtual_) return virtualUtcMs_;
    return hostUtcMs() + realOffsetMs_;
}

DWORD SessionClock::ticksMs() const {
    // The tick count is 32-bit and wraps after about 49.7 days, as on the platform.
    if (virtual_) return static_cast<DWORD>(virtualTicks_);
    return static_cast<DWORD>(hostMonotonicMs() - realStartMs_);
}

void SessionClock::advance(int64_t ms) {
    if (!virtual_ || ms <= 0) return;
    virtualUtcMs_ += ms;
    virtualTicks_ += ms;
}

void SessionClock::setUtcMs(int64_t utcMs) {
    if (virtual_) {
        virtualUtcMs_ = utcMs;
    } else {
        realOffsetMs_ = utcMs - hostUtcMs();
    }
}

void SessionClock::setTicksMs(DWORD ticks) {
    if (virtual_) virtualTicks_ = ticks;
}

}  // namespace orva::kernel
