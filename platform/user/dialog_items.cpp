// The dialog item helpers: text and numbers of items by id, check marks, and the tab and group order that
// keyboard navigation follows. They work on any window and its children, dialog or not.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<HWND> childrenOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back(c);
    return out;
}

// By its own style bits: a dialog still hidden while it is made has usable items.
bool usable(HWND hwnd) {
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool hasStyle(HWND hwnd, DWORD bits) {
    return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & bits) != 0;
}

}  // namespace

WINAPI_EXPORT void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text);
}

WINAPI_EXPORT int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return GetWindowText(item, buffer, size);
}

WINAPI_EXPORT void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    const std::string text = isSigned ? std::to_string(int(int16_t(value))) : std::to_string(unsigned(value));
    SetDlgItemText(dialog, id, text.c_str());
}

// Leading and trailing blanks are allowed, a minus sign only when signed; anything else, or a number out of
// the 16-bit range, is not translated.
WINAPI_EXPORT UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char buffer[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    const char* p = buffer;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > 65535) return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p != 0) return 0;
    if (negative) value = -value;
    if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    return UINT(value);
}

WINAPI_EXPORT void WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0);
}

WINAPI_EXPORT UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

WINAPI_EXPORT void WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? 1 : 0, 0);
}

WINAPI_EXPORT LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

WINAPI_EXPORT HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> items = childrenOf(dialog);
    if (items.empty()) return 0;
    size_t at = items.size() - 1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == control) at = i;
    }
    if (!control && previous) at = 0;
    const size_t n = items.size();
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = previous ? (at + n - step) % n : (at + step) % n;
        if (usable(items[i]) && hasStyle(items[i], WS_TABSTOP)) return items[i];
    }
    return control;
}

WINAPI_EXPORT HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> items = childrenOf(dialog);
    size_t at = items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == control) at = i;
    }
    if (at == items.size()) return 0;
    // The group runs from its WS_GROUP item to the item before the next WS_GROUP item.
    size_t first = at;
    while (first > 0 && !hasStyle(items[first], WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < items.size() && !hasStyle(items[last], WS_GROUP))
        ++last;
    const size_t n = last - first;
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = first + (previous ? (at - first + n - step) % n : (at - first + step) % n);
        if (usable(items[i])) return items[i];
    }
    return control;
}
