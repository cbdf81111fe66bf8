// Dialog base units: the average character width and the height of a font, what dialog templates measure
// in. The system font's are GetDialogBaseUnits; a dialog with a font of its own (DS_SETFONT) has its own,
// which MapDialogRect uses.
#include <windows.h>

#include "user_state.h"

namespace orva::user {

namespace {

struct Metrics {
    TEXTMETRIC tm{};
    int lettersWidth = 0;  // the extent of "A".."Z" and "a".."z"
};

Metrics measure(HFONT font) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Metrics m;
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetrics(dc, &m.tm);
    m.lettersWidth = LOWORD(GetTextExtent(dc, kLetters, int(sizeof kLetters - 1)));
    SelectObject(dc, old);
    DeleteDC(dc);
    return m;
}

}  // namespace

POINT fontBaseUnits(HFONT font) {
    // The average width of the 52 letters, rounded, as Windows 3.1 takes it for a dialog's own font.
    const Metrics m = measure(font);
    return POINT{int16_t((m.lettersWidth / 26 + 1) / 2), int16_t(m.tm.tmHeight)};
}

RECT dialogUnitsToPixels(POINT base, const RECT& units) {
    return RECT{int16_t(units.left * base.x / 4), int16_t(units.top * base.y / 8),
                int16_t(units.right * base.x / 4), int16_t(units.bottom * base.y / 8)};
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT LONG WINAPI GetDialogBaseUnits(void) {
    const Metrics m = measure(HFONT(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(m.tm.tmAveCharWidth, m.tm.tmHeight);
}

WINAPI_EXPORT void WINAPI MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect) return;
    *rect = dialogUnitsToPixels(dialogBaseUnits(dialog), *rect);
}
