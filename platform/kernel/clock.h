// The session clock: one object behind every time source (tick count, BIOS ticks, DOS date and time, the C
// runtime's time). Virtual in tests (time moves only when advanced), real in the desktop viewer.
#ifndef ORVA_KERNEL_CLOCK_H
#define ORVA_KERNEL_CLOCK_H

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace orva::kernel {

class SessionClock {
  public:
    // utcStartMs: milliseconds since 1970-01-01 00:00 UTC at which the clock starts.
    SessionClock(bool isVirtual, int64_t utcStartMs);

    bool isVirtual() const { return virtual_; }
    // Milliseconds since 1970-01-01 00:00 UTC, now.
    int64_t utcMs() const;
    // Milliseconds since the session started (GetTickCount, GetCurrentTime).
    DWORD ticksMs() const;
    // Moves a virtual clock forward; ignored by a real one.
    void advance(int64_t ms);
    // Sets the current time (DOS set date and time): moves the wall clock only, never the tick count.
    void setUtcMs(int64_t utcMs);
    // Sets a virtual clock's tick count (tests of wrap-around); ignored by a real one.
    void setTicksMs(DWORD ticks);

  private:
    bool virtual_;
    int64_t virtualUtcMs_;  // virtual: the current time
    int64_t virtualTicks_;  // virtual: ms since start
    int64_t realOffsetMs_;  // real: what setUtcMs added to the host clock
    int64_t realStartMs_;   // real: host monotonic ms at start
};

// "YYYY-MM-DD HH:MM:SS" local time of a TZ zone ("PST8PDT": standard offset west of UTC, and a daylight
// zone with the US rules of the 1990s) as milliseconds since 1970 UTC; nothing for a malformed text.
std::optional<int64_t> localTimeToUtcMs(const std::string& tz, const std::string& localTime);

}  // namespace orva::kernel

#endif
