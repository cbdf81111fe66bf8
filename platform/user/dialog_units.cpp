// Dialog base units: the average width and the height of the system font, what dialog templates measure in.
#include <windows.h>

WINAPI_EXPORT LONG WINAPI GetDialogBaseUnits(void) {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return MAKELONG(tm.tmAveCharWidth, tm.tmHeight);
}
