// Formatting a calendar time by directives: "%" and an optional modifier ("l" long form, "o" ordinal
// suffix) before the directive letter. The output never takes more than its buffer, the NUL included:
// a name or number is cut to the room left, and a format with characters left over when only the NUL's
// place remains does not fit.
#include <orvaomem.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "abstime.h"
#include "intl_formats.h"
#include "time_strings.h"

namespace orva::utility {

namespace {

constexpr std::string_view kEraName = "\x95\xBD\x90\xAC";  // two Shift-JIS characters
constexpr int kEraStartYear = 1988;

class Output {
  public:
    Output(LPSTR buffer, size_t size) : buffer_(buffer), size_(size) {}

    // Characters that still fit before the terminating NUL.
    size_t room() const { return size_ - 1 - length_; }
    size_t length() const { return length_; }
    void put(std::string_view text) {
        const size_t count = std::min(text.size(), room());
        text.copy(buffer_ + length_, count);
        length_ += count;
    }

  private:
    LPSTR buffer_;
    size_t size_;
    size_t length_ = 0;
};

// A number with at least `digits` digits (zeros in front).
std::string paddedNumber(int value, size_t digits) {
    std::string text = std::to_string(std::abs(value));
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

class Formatter {
  public:
    Formatter(const ABSTIME& time, const TimeStringsReader& strings, Output& out)
        : time_(time), strings_(strings), intl_(intlFormats()), out_(out) {}

    // False for a bad directive or a format that does not fit. The date and time formats are formatted
    // nested, one level deep: they may not name %D or %T themselves.
    bool run(std::string_view format, bool nested = false) {
        for (size_t i = 0; i < format.size();) {
            if (out_.room() == 0) return false;
            if (format[i] != '%') {
                out_.put(format.substr(i++, 1));
                continue;
            }
            ++i;
            char modifier = 0;
            if (i < format.size() && (format[i] == 'l' || format[i] == 'o')) modifier = format[i++];
            if (i == format.size() || !directive(format[i++], modifier, nested)) return false;
        }
        return true;
    }

  private:
    bool directive(char letter, char modifier, bool nested) {
        const bool isLong = modifier == 'l';
        switch (letter) {
            case '%':
                out_.put("%");
                return true;
            case 'D':
                return !nested && run(isLong ? intl_.longDate : intl_.shortDate, true);
            case 'T':
                return !nested && run(isLong ? intl_.longTime : intl_.shortTime, true);
            case 'M':
                if (time_.month < 1 || time_.month > 12) return false;
                out_.put(strings_.entry((isLong ? kLongMonthNames : kShortMonthNames) + time_.month - 1));
                return true;
            case 'W':
                out_.put(
                    strings_.entry((isLong ? kLongWeekdayNames : kShortWeekdayNames) + dayOfWeek(time_)));
                return true;
            case 'Z':
                putZoneName();
                return true;
            case 'p':
                putAmPm(isLong);
                return true;
            case 'J':
                out_.put(kEraName);
                return true;
            default:
                return number(letter, modifier);
        }
    }

    bool number(char letter, char modifier) {
        const bool isLong = modifier == 'l';
        size_t digits = isLong ? 2 : 1;
        int value = 0;
        switch (letter) {
            case 'y':
                value = isLong ? time_.year : time_.year % 100;
                digits = isLong ? 4 : 2;
                break;
            case 'H':
                value = time_.hour;
                break;
            case 'h':
                value = time_.hour % 12 == 0 ? 12 : time_.hour % 12;
                break;
            case 'd':
                value = time_.day;
                break;
            case 'm':
                value = time_.month;
                break;
            case 'n':
                value = time_.minute;
                break;
            case 's':
                value = time_.second;
                break;
            case 'w':
                value = weekOfYear(time_);
                break;
            case 'j':
                value = time_.year - kEraStartYear;
                break;
            default:
                return false;
        }
        std::string text = paddedNumber(value, digits);
        if (modifier == 'o') text += strings_.entry(kOrdinalSuffixes + ordinalSuffix(value));
        out_.put(text);
        return true;
    }

    // 0 "st", 1 "nd", 2 "rd", 3 "th": the teens take "th".
    static int ordinalSuffix(int value) {
        const int magnitude = std::abs(value);
        if (magnitude / 10 % 10 == 1) return 3;
        const int last = magnitude % 10;
        return last >= 1 && last <= 3 ? last - 1 : 3;
    }

    // Only the zones -12 to 11 have names; -13 writes none.
    void putZoneName() {
        const int index = kZoneNameOfUtc + time_.timeZone;
        if (index >= kFirstZoneName && index <= kLastZoneName) out_.put(strings_.entry(index));
    }

    void putAmPm(bool withSpace) {
        const std::string& text = intl_.twentyFourHour || time_.hour >= 12 ? intl_.pmString : intl_.amString;
        out_.put(withSpace && !text.empty() ? " " + text : text);
    }

    const ABSTIME& time_;
    const TimeStringsReader& strings_;
    const IntlFormats& intl_;
    Output& out_;
};

}  // namespace

int formatAbsTime(LPSTR buffer, int size, LPCSTR format, const ABSTIME& time) {
    if (size <= 0 || !OMEMISUSABLEPOINTER(buffer)) return 0;
    buffer[0] = '\0';
    if (!OMEMISUSABLEPOINTER(format)) return 0;
    const TimeStringsReader strings;
    if (!strings.valid()) return 0;
    Output out(buffer, size_t(size));
    if (!Formatter(time, strings, out).run(format)) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[out.length()] = '\0';
    return int(out.length());
}

int formatCurrentTime(LPSTR buffer, int size, LPCSTR format) {
    ABSTIME now{};  // month 0 stays when the clock cannot be read
    constructAbsTime(kDefaultField, kDefaultField, kDefaultField, kDefaultField, kDefaultField, kDefaultField,
                     kDefaultField, kDefaultField, &now);
    if (now.month == 0) {
        if (size > 0 && OMEMISUSABLEPOINTER(buffer)) buffer[0] = '\0';
        return 0;
    }
    return formatAbsTime(buffer, size, format, now);
}

}  // namespace orva::utility
