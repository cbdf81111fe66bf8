// Control Panel's applets: each opens its dialog over the Control Panel window (or over nothing when
// started from the command line) and applies what the user chose.
#ifndef ORVA_PROGRAMS_CONTROL_APPLETS_H
#define ORVA_PROGRAMS_CONTROL_APPLETS_H

#include <windows.h>

#include <span>
#include <string>
#include <vector>

namespace orva::programs::control {

// The Color applet: picks a colour scheme, writes it to WIN.INI [colors] and makes it the system's colours.
void openColor(HINSTANCE instance, HWND owner);
// The Date/Time applet: sets the session's date and time as DOS does.
void openDateTime(HINSTANCE instance, HWND owner);

// A colour scheme: a name and a colour for each of the COLOR_ indices.
struct ColorScheme {
    const char* name;
    COLORREF colors[COLOR_COUNT];
};
std::span<const ColorScheme> colorSchemes();
// Writes the scheme to WIN.INI [colors] (and its name to CONTROL.INI) and sets the system's colours.
void applyColorScheme(const ColorScheme& scheme);
// Registers the preview control of the Color dialog for the instance.
bool registerColorPreview(HINSTANCE instance);

}  // namespace orva::programs::control

#endif
