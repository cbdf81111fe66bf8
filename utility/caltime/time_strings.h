// The calendar time's words ("TimeStrings", a custom resource of the library): month and weekday names,
// ordinal suffixes, zone names. The resource stays loaded while it has users and is locked only while one
// reads it; it is accepted only whole (its signature, 111 entries, every text inside the resource).
#ifndef ORVA_UTILITY_CALTIME_TIME_STRINGS_H
#define ORVA_UTILITY_CALTIME_TIME_STRINGS_H

#include <windows.h>

#include <string_view>

namespace orva::utility {

// Indexes of the entries the formatting reads.
constexpr int kLongMonthNames = 0;
constexpr int kShortMonthNames = 12;
constexpr int kLongWeekdayNames = 24;
constexpr int kShortWeekdayNames = 31;
constexpr int kOrdinalSuffixes = 39;  // "st", "nd", "rd", "th"
constexpr int kFirstZoneName = 68;    // "GMT+12", 12 hours east
constexpr int kZoneNameOfUtc = 80;    // "GMT"; the zone n hours west is entry 80 + n
constexpr int kLastZoneName = 91;

// One use of the resource: the first use loads it (and the [intl] settings), the last one frees it.
void acquireTimeStrings();
void releaseTimeStrings();
// Frees what uses left behind and forgets them: a session's end or a new start of the library.
void resetTimeStrings();

// A use of the resource for the time of one format: it is locked meanwhile.
class TimeStringsReader {
  public:
    TimeStringsReader();
    ~TimeStringsReader();
    TimeStringsReader(const TimeStringsReader&) = delete;
    TimeStringsReader& operator=(const TimeStringsReader&) = delete;

    // False without a usable resource: nothing can be formatted then.
    bool valid() const { return bytes_ != nullptr; }
    // The entry's text (no terminator); empty for an index outside the table.
    std::string_view entry(int index) const;

  private:
    const BYTE* bytes_ = nullptr;
};

}  // namespace orva::utility

#endif
