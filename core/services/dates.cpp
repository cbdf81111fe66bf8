// Dates: the broken-down record, the current time, normalisation through the C runtime's local-time
// conversion, differences, days of the week and the year, setting the clock, and pictures formatted by
// WIN.INI's [intl] settings, cached until the section changes.
#include <orvacore.h>
#include <orvacrt.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include <cstring>
#include <string>

#include "core_frame.h"

namespace orva::core {

namespace {

// Reads, normalises, compares, formats and sets date records held as broken-down local time.
// Operations that need a real calendar date pass the caller's record through normalize, which
// rewrites it in place with what the C runtime's conversion gives. Formatting picks a picture,
// either the caller's own text or one from the session's IntlCache, and expands it token by token
// into a bounded output that is copied out only if all of it fits. The cache fills on first use
// from WIN.INI, and ORVADATEINIT empties it at start and again when the change callback hears of
// the [intl] section.
constexpr UINT kMonthNames = 262;
constexpr UINT kMonthAbbreviations = 274;
constexpr UINT kDayNames = 286;
constexpr UINT kDayAbbreviations = 293;
constexpr UINT kLongDateDefault = 300;
constexpr UINT kShortDateDefault = 301;
constexpr UINT kIntlSection = 302;
constexpr int kLongDateSize = 60;   // up to 59 characters
constexpr int kShortDateSize = 20;  // up to 19 characters
constexpr int kPictureSize = 64;
constexpr int kStringBufferSize = 256;
constexpr WORD kLargestFormatSize = 256;

// The cached [intl] settings; an empty picture or a zero separator is not loaded yet.
struct IntlCache {
    char longDate[kLongDateSize] = "";
    char shortDate[kShortDateSize] = "";
    char dateSeparator[2] = "";
    // Covers both time pictures, which are built together from several keys.
    bool timeLoaded = false;
    char longTime[kPictureSize] = "";
    char shortTime[kPictureSize] = "";
};
IntlCache& intl() {
    return orva::sessionState<IntlCache>();
}

std::string intlSection() {
    char section[16] = "";
    loadCoreString(kIntlSection, section, sizeof(section));
    return section;
}

// Fills the picture once; later calls return at the first test until the cache is reset. The
// core's own string is the default for a missing key.
void loadPicture(char* picture, int size, const char* key, UINT fallbackId) {
    if (picture[0] != '\0') return;
    char fallback[kStringBufferSize] = "";
    loadCoreString(fallbackId, fallback, sizeof(fallback));
    GetProfileString(intlSection().c_str(), key, fallback, picture, size);
    // A key that is present but blank yields an empty string rather than the default, so the
    // fallback is copied in here, cut to the buffer if need be.
    if (picture[0] == '\0') lstrcpyn(picture, fallback, size);
}

void loadDateSeparator() {
    coreInstance();
    if (intl().dateSeparator[0] != '\0') return;
    // The two-byte buffer keeps just the first character of the setting: "--" is stored as "-".
    GetProfileString(intlSection().c_str(), "sDate", "/", intl().dateSeparator, sizeof(intl().dateSeparator));
    if (intl().dateSeparator[0] == '\0') lstrcpy(intl().dateSeparator, "/");
}

// Turns the separate time settings into pictures that formatToken can read, so that times and
// dates share one formatter.
void loadTimeSettings() {
    coreInstance();
    if (intl().timeLoaded) return;
    const std::string section = intlSection();
    const bool twentyFourHour = GetProfileInt(section.c_str(), "iTime", 1) != 0;
    const bool leadingZero = GetProfileInt(section.c_str(), "iTLZero", 1) != 0;
    char separator[2] = "";
    GetProfileString(section.c_str(), "sTime", ":", separator, sizeof(separator));
    // An empty separator would end the picture early: the default stands in for it.
    if (separator[0] == '\0') lstrcpy(separator, ":");
    // The two parts join into one hour token: "h" + "hhh" is the padded 24-hour "hhhh", "hhh"
    // alone is unpadded, "h" + "h" is the padded 12-hour "hh", and a lone "h" is unpadded. With
    // both settings at 1 and ":" as separator, the short picture is "hhhh:mm".
    const char* lead = leadingZero ? "h" : "";
    const char* hours = twentyFourHour ? "hhh" : "h";
    wsprintf(intl().longTime, "%s%s%cmm%css%s aa", lead, hours, separator[0], separator[0], "");
    wsprintf(intl().shortTime, "%s%s%cmm", lead, hours, separator[0]);
    intl().timeLoaded = true;
}

// The picture of a selector (0, -1, -2, -3), or null for a picture string.
const char* selectedPicture(intptr_t selector) {
    coreInstance();
    switch (selector) {
        case 0:
            loadPicture(intl().shortDate, sizeof(intl().shortDate), "sShortDate", kShortDateDefault);
            return intl().shortDate;
        case -1:
            loadPicture(intl().longDate, sizeof(intl().longDate), "sLongDate", kLongDateDefault);
            return intl().longDate;
        case -2:
            loadTimeSettings();
            return intl().longTime;
        case -3:
            loadTimeSettings();
            return intl().shortTime;
        default:
            return nullptr;
    }
}

// The record has the full year and months from 1, while the runtime counts years from 1900 and
// months from 0.
crt::tm toTm(const ORVADATE& date) {
    crt::tm t{};
    t.tm_year = date.year - 1900;
    t.tm_mon = date.month - 1;
    t.tm_mday = date.day;
    t.tm_hour = date.hour;
    t.tm_min = date.minute;
    t.tm_sec = date.second;
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    t.tm_isdst = -1;
    return t;
}

// Normalises the record in place; the conversion's result and broken-down time on success.
bool normalize(ORVADATE& date, crt::time_t* seconds = nullptr, crt::tm* broken = nullptr) {
    // The runtime's record has no milliseconds, so whole seconds are carried over first: 59 s and
    // 2500 ms become 61 s and 500 ms, and mktime then turns the 61 s into the next minute and 1 s.
    date.second = static_cast<SHORT>(date.second + date.millisecond / 1000);
    date.millisecond = static_cast<SHORT>(date.millisecond % 1000);
    crt::tm t = toTm(date);
    const crt::time_t converted = crt::mktime(&t);
    // On failure the date and hour fields stay as they were, but the carry from milliseconds into
    // seconds has already been made.
    if (converted == -1) return false;
    date.year = static_cast<SHORT>(t.tm_year + 1900);
    date.month = static_cast<SHORT>(t.tm_mon + 1);
    date.day = static_cast<SHORT>(t.tm_mday);
    date.hour = static_cast<SHORT>(t.tm_hour);
    date.minute = static_cast<SHORT>(t.tm_min);
    date.second = static_cast<SHORT>(t.tm_sec);
    if (seconds) *seconds = converted;
    if (broken) *broken = t;
    return true;
}

bool usableDate(LPORVADATE date) {
    return date && OMEMISUSABLEPOINTER(date);
}

// Appends to the formatted text while it fits `capacity` characters.
struct FormatOutput {
    std::string text;
    size_t capacity;
    bool overflow = false;
    void append(const char* piece) {
        text += piece;
        if (text.size() > capacity) overflow = true;
    }
    void append(char c) {
        text += c;
        if (text.size() > capacity) overflow = true;
    }
};

// The names of a set have consecutive ids, so March, index 2, is 262 + 2 = 264. An index out of
// range gives an empty name, which also covers the -1 that comes from a failed weekday lookup.
std::string coreNameString(UINT first, int index, int count) {
    char name[kStringBufferSize] = "";
    if (index >= 0 && index < count) loadCoreString(first + static_cast<UINT>(index), name, sizeof(name));
    return name;
}

// Midnight and noon both show as 12: 0 gives 12, 12 stays 12, and 13 gives 1.
WORD twelveHour(int hour) {
    if (hour == 0) return 12;
    return static_cast<WORD>(hour > 12 ? hour - 12 : hour);
}

// One token at `p`, in table order so that the longest match wins; the token's length, 0 for none.
size_t formatToken(const char* p, ORVADATE& date, FormatOutput& out) {
    char number[16];
    auto starts = [p](const char* token) { return std::strncmp(p, token, std::strlen(token)) == 0; };
    auto number2 = [&](const char* format, int value) {
        wsprintf(number, format, value);
        out.append(number);
    };
    switch (*p) {
        case 'M':
            // The comma expression appends the text and then yields the token's length, which the
            // caller uses to step past it. Longer tokens must be tested first, or "MMMM" would be
            // taken as several short ones.
            if (starts("MMMM")) return out.append(coreNameString(kMonthNames, date.month - 1, 12).c_str()), 4;
            if (starts("MMM"))
                return out.append(coreNameString(kMonthAbbreviations, date.month - 1, 12).c_str()), 3;
            if (starts("MM")) return number2("%02d", date.month), 2;
            return number2("%2d", date.month), 1;
        case 'd':
            if (starts("dddd") || starts("ddd")) {
                const bool full = starts("dddd");
                // This call normalises the record being formatted, so tokens after it see the
                // corrected fields: with 32 January, "d ddd d" prints 32 first and 1 last.
                const int weekday = ORVADATEGETDAYOFWEEK(&date) - 1;
                out.append(coreNameString(full ? kDayNames : kDayAbbreviations, weekday, 7).c_str());
                return full ? 4 : 3;
            }
            if (starts("dd")) return number2("%02u", static_cast<WORD>(date.day)), 2;
            return number2("%u", static_cast<WORD>(date.day)), 1;
        case 'y':
            if (starts("yyyy")) return number2("%04u", static_cast<WORD>(date.year)), 4;
            if (starts("yy")) return number2("%02u", static_cast<WORD>(date.year % 100)), 2;
            // A lone "y" is no token and is copied as it stands, so "yyy" for 2024 gives "24y".
            return 0;
        case 'h':
            if (starts("hhhh")) return number2("%02u", static_cast<WORD>(date.hour)), 4;
            if (starts("hhh")) return number2("%d", date.hour), 3;
            if (starts("hh")) return number2("%02d", twelveHour(date.hour)), 2;
            return number2("%u", twelveHour(date.hour)), 1;
        case 'm':
            if (starts("mm")) return number2("%02u", static_cast<WORD>(date.minute)), 2;
            return number2("%d", date.minute), 1;
        case 's':
            if (starts("ss")) return number2("%02u", static_cast<WORD>(date.second)), 2;
            return number2("%u", static_cast<WORD>(date.second)), 1;
        case 'x':
            if (starts("xxx")) return number2("%03u", static_cast<WORD>(date.millisecond)), 3;
            return number2("%u", static_cast<WORD>(date.millisecond)), 1;
        case 'a':
            if (starts("aa")) return loadTimeSettings(), 2;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// Drops the cached settings, so each is read again when next needed.
void resetDateState() {
    orva::resetSessionState<IntlCache>();
}

bool startDates() {
    return ORVADATEINIT() != 0;
}

void stopDates() {
    hookRemoveWinIniCallback(&ORVADATEWININICHANGECALLBACK);
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT BOOL WINAPI ORVADATEGET(LPORVADATE date) {
    if (!usableDate(date)) return FALSE;
    const crt::time_t now = crt::time(nullptr);
    const crt::tm* local = crt::localtime(&now);
    if (!local) return FALSE;
    date->year = static_cast<SHORT>(local->tm_year + 1900);
    date->month = static_cast<SHORT>(local->tm_mon + 1);
    date->day = static_cast<SHORT>(local->tm_mday);
    date->hour = static_cast<SHORT>(local->tm_hour);
    date->minute = static_cast<SHORT>(local->tm_min);
    date->second = static_cast<SHORT>(local->tm_sec);
    date->millisecond = static_cast<SHORT>(ORVASYSGETMILLISEC());
    // The runtime keeps the zone as seconds west of UTC, without daylight saving; the record holds
    // whole hours, so 18000 is stored as 5.
    date->timeZone = static_cast<SHORT>(crt::_timezone / 3600);
    date->reserved = 0;
    return TRUE;
}

// Out-of-range fields are carried over in the caller's record: 32 January becomes 1 February.
WINAPI_EXPORT BOOL WINAPI ORVADATENORMALIZE(LPORVADATE date) {
    return usableDate(date) && normalize(*date) ? TRUE : FALSE;
}

// Gives first minus second in the unit asked, in seconds for an unknown unit, and -1 when either
// record is unusable or cannot be converted. Both records are left normalised, which the month and
// year cases rely on.
WINAPI_EXPORT LONG WINAPI ORVADATECOMPARE(LPORVADATE first, LPORVADATE second, WORD unit) {
    if (!usableDate(first) || !usableDate(second)) return -1;
    crt::time_t a = 0;
    crt::time_t b = 0;
    if (!normalize(*first, &a) || !normalize(*second, &b)) return -1;
    // 32-bit arithmetic throughout: differences wrap as the record's callers expect of a long.
    const auto seconds = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    switch (unit) {
        case ORVADATE_MILLISECONDS:
            return static_cast<LONG>(static_cast<uint32_t>(seconds) * 1000u +
                                     static_cast<uint32_t>(first->millisecond - second->millisecond));
        case ORVADATE_MINUTES:
            // Division drops the remainder towards zero, so 119 seconds are 1 minute and -119 are
            // -1.
            return seconds / 60;
        case ORVADATE_HOURS:
            return seconds / 3600;
        case ORVADATE_DAYS:
            return seconds / 86400;
        case ORVADATE_MONTHS:
            // Counts calendar months and ignores the day: January 2024 against November 2023 is 12
            // * 1 + (1 - 11) = 2, even from the 30th to the 1st.
            return 12 * (first->year - second->year) + (first->month - second->month);
        case ORVADATE_YEARS:
            return first->year - second->year;
        default:
            return seconds;
    }
}

// Counts from 1 for 1 January, which leaves 0 free to mean failure. The caller's record is
// normalised on the way.
WINAPI_EXPORT WORD WINAPI ORVADATEGETDAYOFYEAR(LPORVADATE date) {
    crt::tm t{};
    if (!usableDate(date) || !normalize(*date, nullptr, &t)) return 0;
    return static_cast<WORD>(t.tm_yday + 1);
}

// Runs from 1 for Sunday to 7 for Saturday, with 0 for failure; it too normalises the caller's
// record.
WINAPI_EXPORT WORD WINAPI ORVADATEGETDAYOFWEEK(LPORVADATE date) {
    crt::tm t{};
    if (!usableDate(date) || !normalize(*date, nullptr, &t)) return 0;
    return static_cast<WORD>(t.tm_wday + 1);
}

// Normalising first gives the clock in-range fields and supplies the weekday, which the record
// itself does not hold.
WINAPI_EXPORT BOOL WINAPI ORVADATESET(LPORVADATE date) {
    crt::tm t{};
    if (!usableDate(date) || !normalize(*date, nullptr, &t)) return FALSE;
    // Both halves are tried; a clock that refused either is reported as a failure.
    const BOOL dateSet = ORVASYSSETDATE(date, static_cast<WORD>(t.tm_wday + 1));
    const BOOL timeSet = ORVASYSSETTIME(date);
    return dateSet && timeSet ? TRUE : FALSE;
}

// Returns the length written, or 0 on failure. A null date means the current time, and a null
// picture is selector 0, the short date.
WINAPI_EXPORT WORD WINAPI ORVADATEFORMAT(LPORVADATE date, LPCSTR picture, LPSTR buffer, WORD size, WORD) {
    if (!buffer || size == 0 || !OMEMISUSABLEPOINTER(buffer)) return 0;
    ORVADATE now{};
    if (!date) {
        if (!ORVADATEGET(&now)) return 0;
        date = &now;
    } else if (!usableDate(date)) {
        return 0;
    }
    // The picture argument may carry a small selector instead of an address, so it is tried as a
    // selector before it is checked as a pointer.
    const char* walk = selectedPicture(reinterpret_cast<intptr_t>(picture));
    if (!walk) {
        if (!OMEMISUSABLEPOINTER(picture)) return 0;
        walk = picture;
    }
    const WORD usable = size < kLargestFormatSize ? size : kLargestFormatSize;
    // Keeps the subtraction below from going negative, which as a size_t would become a huge
    // capacity.
    if (usable < 2) return 0;
    // Copy the picture first: loading settings while walking must not move the text being walked.
    const std::string pictureText = walk;
    // Sizes above 256 count as 256, and the text may have up to two characters less than the size:
    // a size of 10 takes 8 characters.
    FormatOutput out{{}, static_cast<size_t>(usable - 2)};
    for (const char* p = pictureText.c_str(); *p && !out.overflow;) {
        // Quoted text is copied without looking for tokens, and the quotes are dropped. The other
        // kind of quote may appear inside, and a missing closing quote lets the literal run to the
        // end of the picture.
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            while (*p && *p != quote)
                out.append(*p++);
            if (*p == quote) ++p;
            continue;
        }
        // strchr would also match the terminating NUL, so this relies on the loop having stopped
        // at the end of the picture.
        const size_t taken = std::strchr("Mdyhmsxa", *p) ? formatToken(p, *date, out) : 0;
        if (taken == 0) out.append(*p++);
        p += taken;
    }
    // Text that does not fit is given up whole: the caller's buffer has not been touched at this
    // point.
    if (out.overflow) return 0;
    std::memcpy(buffer, out.text.c_str(), out.text.size() + 1);
    return static_cast<WORD>(out.text.size());
}

// Copies a cached picture itself, unformatted. A return equal to the size means the buffer was
// filled before the picture's end and holds no NUL.
WINAPI_EXPORT WORD WINAPI ORVADATEGETMASK(LONG selector, LPSTR buffer, WORD size) {
    if (!buffer || !OMEMISUSABLEPOINTER(buffer)) return 0;
    const char* picture = selectedPicture(selector);
    if (!picture) return 0;
    for (WORD i = 0; i < size; ++i) {
        buffer[i] = picture[i];
        if (picture[i] == '\0') return i;
    }
    return size;
}

// The buffer needs at least 2 bytes; a smaller one is left unchanged. The pointer passed in is
// returned in either case.
WINAPI_EXPORT LPSTR WINAPI ORVADATEGETSEPARATOR(LPSTR buffer, WORD size) {
    loadDateSeparator();
    if (buffer && OMEMISUSABLEPOINTER(buffer)) copyIfFits(buffer, size, intl().dateSeparator);
    return buffer;
}

WINAPI_EXPORT void WINAPI ORVADATEGETORDER(LPWORD month, LPWORD day, LPWORD year) {
    char picture[kShortDateSize];
    lstrcpy(picture, selectedPicture(0));
    // Upper case lets a picture match whether its months are written "M" or "m".
    AnsiUpper(picture);
    const char* m = std::strchr(picture, 'M');
    const char* d = std::strchr(picture, 'D');
    const char* y = std::strchr(picture, 'Y');
    // Month, day, year is the answer when the picture lacks one of the three letters.
    WORD positions[3] = {0, 1, 2};
    if (m && d && y) {
        // Each position is the number of other fields that start earlier. In "dd/MM/yy" only the
        // day precedes the month, so month is 1, day 0 and year 2.
        positions[0] = static_cast<WORD>((d < m) + (y < m));
        positions[1] = static_cast<WORD>((m < d) + (y < d));
        positions[2] = static_cast<WORD>((m < y) + (d < y));
    }
    if (month) *month = positions[0];
    if (day) *day = positions[1];
    if (year) *year = positions[2];
}

// Puts the three values in the order of the short date picture: with "dd/MM/yy", month 3, day 14
// and year 24 come out as 14, 3, 24. Null outputs are skipped.
WINAPI_EXPORT WORD WINAPI ORVADATESETORDER(WORD month, WORD day, WORD year, LPWORD first, LPWORD second,
                                           LPWORD third) {
    WORD positions[3];
    ORVADATEGETORDER(&positions[0], &positions[1], &positions[2]);
    LPWORD slots[3] = {first, second, third};
    const WORD values[3] = {month, day, year};
    for (int i = 0; i < 3; ++i)
        if (slots[positions[i]]) *slots[positions[i]] = values[i];
    return year;
}

// Safe to repeat, as the change callback does: the cache is emptied, the time zone read again, and
// the callback registration stays single.
WINAPI_EXPORT BOOL WINAPI ORVADATEINIT(void) {
    coreInstance();
    resetDateState();
    crt::tzset();
    hookAddWinIniCallback(&ORVADATEWININICHANGECALLBACK);
    return TRUE;
}

WINAPI_EXPORT void WINAPI ORVADATEWININICHANGECALLBACK(HWND, LPCSTR section) {
    // A null or unusable section name cannot rule out a change to these settings, so it refreshes
    // them too. Names are compared without regard to case, and other sections leave the cache
    // alone.
    if (!section || !OMEMISUSABLEPOINTER(section) || lstrcmpi(section, intlSection().c_str()) == 0)
        ORVADATEINIT();
}
