// DOS packed dates and times as date records. Unpacking clamps every field, so a damaged or odd value
// from a disk never gives a day or hour that does not exist.
#include "filetools_internal.h"

namespace orva::filetools {

namespace {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

ORVADATE unpackDosDateTime(WORD date, WORD time) {
    ORVADATE d{};
    d.year = SHORT(date / 512 + 1980);
    d.month = SHORT((date >> 5) & 0x0F);
    if (d.month > 12) d.month = 12;
    if (d.month == 0) d.month = 1;
    d.day = SHORT(date & 0x1F);
    if (d.day == 0) d.day = 1;
    if (d.day > daysInMonth(d.year, d.month)) d.day = SHORT(daysInMonth(d.year, d.month));
    d.hour = time >= 0xC000 ? 23 : SHORT(time >> 11);
    d.minute = SHORT((time >> 5) & 0x3F);
    if (d.minute > 59) d.minute = 59;
    const int halfSeconds = time & 0x1F;
    d.second = halfSeconds >= 30 ? 59 : SHORT(halfSeconds * 2);
    return d;
}

WORD packDosDate(const ORVADATE& date) {
    return WORD((((date.year - 1980) & 0x7F) << 9) | ((date.month & 0x0F) << 5) | (date.day & 0x1F));
}

WORD packDosTime(const ORVADATE& date) {
    return WORD(((date.hour & 0x1F) << 11) | ((date.minute & 0x3F) << 5) | ((date.second / 2) & 0x1F));
}

}  // namespace orva::filetools
