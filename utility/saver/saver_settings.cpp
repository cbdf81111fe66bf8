// The screen saver's settings as the monitor and the preferences dialog read them: values outside the
// ranges the dialog offers are taken as its defaults, so a hand-edited INI file never starts the saver at
// once or leaves the picture still by accident.
#include "saver_internal.h"

namespace orva::utility {

namespace {

// Indexes of the settings table, section [ORVA Screen Saver].
constexpr int kEnabled = 45;
constexpr int kTimeout = 46;
constexpr int kBitmapFile = 47;
constexpr int kType = 48;
constexpr int kDelay = 49;
constexpr int kOnTop = 70;
constexpr int kRestoreDosBoxes = 77;

constexpr WORD kWindows310 = 0x030A;

bool inRange(int value) {
    return value >= 0 && value <= 99;
}

}  // namespace

WORD pictureTypeOf(int typeSetting) {
    if (typeSetting == 0) return ORVASS_PICTURE_BITMAPFILE;
    if (typeSetting == 2) return ORVASS_PICTURE_BLANK;
    return ORVASS_PICTURE_LOGO;
}

bool systemHasTopmost() {
    return ORVAGETWINVERSION() >= kWindows310;
}

SaverSettings readSaverSettings() {
    SaverSettings settings;
    settings.enabled = ORVAINIGETBOOL(kEnabled);
    const int timeout = ORVAINIGETINT(kTimeout);
    settings.timeoutMinutes = WORD(inRange(timeout) ? timeout : 30);
    const int delay = ORVAINIGETINT(kDelay);
    settings.delaySeconds = DWORD(inRange(delay) ? delay : 1);
    settings.pictureType = pictureTypeOf(ORVAINIGETINT(kType));
    ORVAINIGETSTRING(kBitmapFile, settings.bitmapFile, sizeof settings.bitmapFile);
    settings.onTop = ORVAINIGETBOOL(kOnTop) && systemHasTopmost();
    settings.restoreDosBoxes = ORVAINIGETBOOL(kRestoreDosBoxes);
    return settings;
}

void applySaverSettings(HWND saver, const SaverSettings& settings) {
    SendMessage(saver, ORVASS_SETDELAY, 0, LPARAM(settings.delaySeconds));
    SendMessage(saver, ORVASS_SETPICTURE, settings.pictureType,
                reinterpret_cast<LPARAM>(settings.bitmapFile));
}

}  // namespace orva::utility
