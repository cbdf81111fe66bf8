// The settings table's start and stop, for the library's start and stop.
#ifndef ORVA_UTILITY_FRAME_SETTINGS_H
#define ORVA_UTILITY_FRAME_SETTINGS_H

#include <orvahook.h>

namespace orva::utility {

// Loads the table from the library's resource and the INI path from the core, once; true when loaded.
bool settingsStart();
// Ends the start's registrations; the table and its cached texts stay for the session.
void settingsStop();
// The WIN.INI change callback the start registers with the hook library: for [intl] (or a section name that
// cannot be read) the core's calendar settings are read again. Settings entries are never re-read.
void WINAPI settingsWinIniChange(HWND window, LPCSTR section);
// Forgets the table of an ended session (its blocks went with it).
void resetSettingsState();

}  // namespace orva::utility

#endif
