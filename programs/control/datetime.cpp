// The Date/Time applet: the session's date and time in fields, set through DOS (functions 2Bh and 2Dh), so
// that every clock of the session moves with it.
#include <string>

#include "applets.h"
#include "control_ids.h"

namespace orva::programs::control {

namespace {

struct DateTime {
    int year, month, day, hour, minute, second;
};

DateTime dosNow() {
    DOSREGS date{};
    date.ax = 0x2A00;
    DOS3Call(&date);
    DOSREGS time{};
    time.ax = 0x2C00;
    DOS3Call(&time);
    return {date.cx, date.dh(), date.dl(), time.ch(), time.cl(), time.dh()};
}

void setNumber(HWND dialog, int id, int value, int digits) {
    char text[8];
    wsprintf(text, digits == 4 ? "%04d" : "%02d", value);
    SetDlgItemText(dialog, id, text);
}

// A field's number; false when it holds anything but digits.
bool number(HWND dialog, int id, int& value) {
    char text[16] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    const std::string s = text;
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(s);
    return true;
}

void complain(HWND dialog, UINT textId, int field) {
    char text[160] = "", caption[64] = "";
    const HINSTANCE instance = HINSTANCE(GetWindowWord(dialog, GWW_HINSTANCE));
    LoadString(instance, textId, text, sizeof text);
    LoadString(instance, IDS_DATETIME, caption, sizeof caption);
    MessageBox(dialog, text, caption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, field));
    SendDlgItemMessage(dialog, field, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

// Sets the date and time from the fields; false (with the reason shown) when they are not a valid moment,
// in which case nothing is changed.
bool apply(HWND dialog) {
    DateTime t{};
    if (!number(dialog, IDC_MONTH, t.month)) return complain(dialog, IDS_BADDATE, IDC_MONTH), false;
    if (!number(dialog, IDC_DAY, t.day)) return complain(dialog, IDS_BADDATE, IDC_DAY), false;
    if (!number(dialog, IDC_YEAR, t.year)) return complain(dialog, IDS_BADDATE, IDC_YEAR), false;
    if (!number(dialog, IDC_HOUR, t.hour) || t.hour > 23)
        return complain(dialog, IDS_BADTIME, IDC_HOUR), false;
    if (!number(dialog, IDC_MINUTE, t.minute) || t.minute > 59)
        return complain(dialog, IDS_BADTIME, IDC_MINUTE), false;
    if (!number(dialog, IDC_SECOND, t.second) || t.second > 59)
        return complain(dialog, IDS_BADTIME, IDC_SECOND), false;
    // A two-digit year is of the DOS range (80..99 the 1900s); DOS itself checks the day of the month.
    if (t.year < 100) t.year += t.year >= 80 ? 1900 : 2000;
    if (t.month < 1 || t.month > 12) return complain(dialog, IDS_BADDATE, IDC_MONTH), false;
    if (t.day < 1 || t.day > 31) return complain(dialog, IDS_BADDATE, IDC_DAY), false;
    if (t.year < 1980 || t.year > 2099) return complain(dialog, IDS_BADDATE, IDC_YEAR), false;
    DOSREGS date{};
    date.ax = 0x2B00;
    date.cx = WORD(t.year);
    date.setDh(BYTE(t.month));
    date.setDl(BYTE(t.day));
    DOS3Call(&date);
    if (date.al() != 0) return complain(dialog, IDS_BADDATE, IDC_DAY), false;
    DOSREGS time{};
    time.ax = 0x2D00;
    time.setCh(BYTE(t.hour));
    time.setCl(BYTE(t.minute));
    time.setDh(BYTE(t.second));
    DOS3Call(&time);
    if (time.al() != 0) return complain(dialog, IDS_BADTIME, IDC_HOUR), false;
    // Programs that show the time hear of the change.
    SendMessage(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
    return true;
}

BOOL CALLBACK dateTimeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            const DateTime now = dosNow();
            setNumber(dialog, IDC_MONTH, now.month, 2);
            setNumber(dialog, IDC_DAY, now.day, 2);
            setNumber(dialog, IDC_YEAR, now.year, 4);
            setNumber(dialog, IDC_HOUR, now.hour, 2);
            setNumber(dialog, IDC_MINUTE, now.minute, 2);
            setNumber(dialog, IDC_SECOND, now.second, 2);
            for (int id : {IDC_MONTH, IDC_DAY, IDC_HOUR, IDC_MINUTE, IDC_SECOND})
                SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 2, 0);
            SendDlgItemMessage(dialog, IDC_YEAR, EM_LIMITTEXT, 4, 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                if (apply(dialog)) EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void openDateTime(HINSTANCE instance, HWND owner) {
    DialogBox(instance, MAKEINTRESOURCE(IDD_DATETIME), owner, dateTimeProc);
}

}  // namespace orva::programs::control
