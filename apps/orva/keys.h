// Key names as scripts write them: "Enter", "Esc", "Tab", "F4", "A", "Alt+F4", "Ctrl+Shift+Home".
#ifndef ORVA_APPS_ORVA_KEYS_H
#define ORVA_APPS_ORVA_KEYS_H

#include <windows.h>

#include <string>

namespace orva::app {

struct KeyChord {
    BYTE virtualKey = 0;
    unsigned modifiers = 0;  // Modifier bits of desk.h
};

// Parses a key name with optional "Shift+", "Ctrl+" and "Alt+" in front (names compare without case).
// False for a name that is no key.
bool parseKeyChord(const std::string& text, KeyChord& chord);

}  // namespace orva::app

#endif
