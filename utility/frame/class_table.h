// The library's window classes: one registration and one unregistration step per class, run in a fixed
// order at the library's first start and undone in reverse at its last stop.
#ifndef ORVA_UTILITY_FRAME_CLASS_TABLE_H
#define ORVA_UTILITY_FRAME_CLASS_TABLE_H

#include <windows.h>

#include <string>

namespace orva::utility {

// Registers every class in order; when a step fails, the classes before it are unregistered in reverse
// and the result is false.
bool registerClasses(HINSTANCE library);
// Unregisters every class, last first.
void unregisterClasses(HINSTANCE library);

// Test support: the step of the named class fails (case ignored) until cleared with an empty name.
void failClassStep(const std::string& className);
// Test support: the classes registered ("+NAME") and unregistered ("-NAME"), blank-separated, since the
// last clear.
const std::string& classTrace();
void clearClassTrace();

}  // namespace orva::utility

#endif
