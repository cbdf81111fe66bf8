// [intl] as the calendar time reads it, and Windows date pictures converted into its directives.
#include "intl_formats.h"

#include <orvamodule.h>

#include <algorithm>
#include <cstring>

namespace orva::utility {

namespace {

constexpr char kSection[] = "intl";
constexpr int kValueSize = 256;

std::string profileText(const char* key, const char* fallback, size_t room) {
    char value[kValueSize] = "";
    GetProfileString(kSection, key, fallback, value, int(std::min<size_t>(room + 1, sizeof value)));
    return value;
}

// A picture's value, or the default picture when [intl] holds an empty one.
std::string picture(const char* key, const char* fallback) {
    const std::string value = profileText(key, fallback, kValueSize - 1);
    return value.empty() ? fallback : value;
}

bool isPictureLetter(char c) {
    return std::strchr("MdywWGn", c) != nullptr;
}

// The directive for a run of `length` picture letters; empty for "GG", which stands for nothing.
std::string pictureDirective(char letter, size_t length) {
    if (letter == 'G' && length == 2) return "";
    const bool isLong = (length == 2 && letter != 'y') || length > 3;
    char directive = letter;
    switch (letter) {
        case 'M':
            directive = length <= 2 ? 'm' : 'M';
            break;
        case 'd':
            directive = length <= 2 ? 'd' : 'W';
            break;
        case 'w':
            directive = 'W';
            break;
        case 'n':
            directive = 'j';
            break;
        case 'G':
            directive = 'J';
            break;
        default:  // y and W stay
            break;
    }
    return std::string("%") + (isLong ? "l" : "") + directive;
}

// A character of the picture as format text: a percent sign must not start a directive.
std::string literal(char c) {
    return c == '%' ? "%%" : std::string(1, c);
}

}  // namespace

std::string datePictureFormat(std::string_view picture, size_t room) {
    std::string format;
    bool fits = true;
    auto append = [&](const std::string& piece) {
        fits = fits && format.size() + piece.size() <= room;
        if (fits) format += piece;
    };
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            const size_t close = picture.find('\'', i + 1);
            const size_t end = close == std::string_view::npos ? picture.size() : close;
            for (size_t j = i + 1; j < end; ++j)
                append(literal(picture[j]));
            i = end == picture.size() ? end : end + 1;
        } else if (isPictureLetter(c)) {
            size_t length = 1;
            while (i + length < picture.size() && picture[i + length] == c)
                ++length;
            append(pictureDirective(c, length));
            i += length;
        } else {
            append(literal(c));
            ++i;
        }
    }
    return fits ? format : std::string();
}

std::string timeFormat(bool leadingZero, bool twentyFourHour, char separator, bool withSeconds) {
    std::string format = std::string("%") + (leadingZero ? "l" : "") + (twentyFourHour ? "H" : "h");
    format += literal(separator) + "%ln";
    if (withSeconds) format += literal(separator) + "%ls";
    return format;
}

void reloadIntlFormats() {
    IntlFormats& formats = sessionState<IntlFormats>();
    formats.twentyFourHour = GetProfileInt(kSection, "iTime", 0) != 0;
    formats.amString = profileText("s1159", formats.twentyFourHour ? "" : "AM", kAmPmRoom);
    formats.pmString = profileText("s2359", formats.twentyFourHour ? "" : "PM", kAmPmRoom);
    formats.shortDate = datePictureFormat(picture("sShortDate", "M/d/yy"), kShortDateRoom);
    formats.longDate = datePictureFormat(picture("sLongDate", "dddd, MMMM d, yyyy"), kLongDateRoom);
    const bool leadingZero = GetProfileInt(kSection, "iTLZero", 0) != 0;
    const std::string separator = profileText("sTime", ":", 1);
    const char separatorChar = separator.empty() ? ':' : separator[0];
    formats.shortTime = timeFormat(leadingZero, formats.twentyFourHour, separatorChar, false);
    formats.longTime = timeFormat(leadingZero, formats.twentyFourHour, separatorChar, true);
    formats.loaded = true;
}

const IntlFormats& intlFormats() {
    if (!sessionState<IntlFormats>().loaded) reloadIntlFormats();
    return sessionState<IntlFormats>();
}

void resetIntlFormats() {
    resetSessionState<IntlFormats>();
}

}  // namespace orva::utility
