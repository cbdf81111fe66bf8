// The settings table's start and stop, for the library's start and stop.
#ifndef ORVA_UTILITY_FRAME_SETTINGS_H
#define ORVA_UTILITY_FRAME_SETTINGS_H

namespace orva::utility {

// Loads the table from the library's resource and the INI path from the core, once; true when loaded.
bool settingsStart();
// Ends the start's registrations; the table and its cached texts stay for the session.
void settingsStop();
// Forgets the table of an ended session (its blocks went with it).
void resetSettingsState();

}  // namespace orva::utility

#endif
