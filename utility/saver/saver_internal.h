// What the screen saver's files share: the class names, the settings as the saver uses them, the
// registration steps of its two classes and the state kept per session.
#ifndef ORVA_UTILITY_SAVER_SAVER_INTERNAL_H
#define ORVA_UTILITY_SAVER_SAVER_INTERNAL_H

#include <orva2.h>

namespace orva::utility {

inline constexpr char kSaverClass[] = "ORVA2SCREENSAVER";
inline constexpr char kMonitorClass[] = "ORVA2ACTIVITYMONITOR";

// The screen saver section of the settings table, read for one start of the saver or one dialog.
struct SaverSettings {
    bool enabled = false;
    WORD timeoutMinutes = 30;  // 0..99; 0 stands for ten seconds
    DWORD delaySeconds = 1;    // 0..99; 0 keeps the picture centred and still
    WORD pictureType = ORVASS_PICTURE_LOGO;
    char bitmapFile[256] = {};
    bool onTop = false;  // only where the system has topmost windows
    bool restoreDosBoxes = false;
};
SaverSettings readSaverSettings();

// Hands the settings' delay and picture to a saver window (the real one or a preview).
void applySaverSettings(HWND saver, const SaverSettings& settings);

// The settings' Type as a picture type: 0 bitmap file, 2 blank, anything else the logo.
WORD pictureTypeOf(int typeSetting);

// Whether the system has topmost windows (Windows 3.10 and later).
bool systemHasTopmost();

// The window procedures of the two classes, registered from scratch by the area.
LRESULT WINAPI saverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI monitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What the area keeps across calls: the library's instance (its bitmap and cursor) and the one monitor.
struct SaverState {
    HINSTANCE library = 0;
    HWND monitor = 0;
};
SaverState& saverState();

}  // namespace orva::utility

#endif
