// The session clock. A virtual clock keeps its own wall time and tick count, moved only by advance(); a real
// clock follows the host's monotonic clock, shifted by whatever the session set the date and time to.
#include "clock.h"

#include <chrono>
#include <cstdio>

#include "crt_time.h"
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

}  // namespace

std::optional<int64_t> localTimeToUtcMs(const std::string& tz, const std::string& localTime) {
    int y, mo, d, h, mi, s;
    if (std::sscanf(localTime.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    // The C runtime's own conversion, so the clock and the session's programs agree on the zone.
    crt::tm fields{};
    fields.tm_year = y - 1900;
    fields.tm_mon = mo - 1;
    fields.tm_mday = d;
    fields.tm_hour = h;
    fields.tm_min = mi;
    fields.tm_sec = s;
    fields.tm_isdst = -1;
    const std::optional<int64_t> utcSeconds = crttime::fromLocalFields(crttime::parseTimeZone(tz), fields);
    if (!utcSeconds) return std::nullopt;
    return *utcSeconds * 1000;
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
