// The utility library as a module of the session: its instance, known once a session has loaded it.
#ifndef ORVA_UTILITY_FRAME_LIBRARY_MODULE_H
#define ORVA_UTILITY_FRAME_LIBRARY_MODULE_H

#include <windows.h>

#include <string>

namespace orva::utility {

// The library's instance in the current session, or 0 while no program has loaded it.
HINSTANCE libraryInstance();
// The library's instance, loading the module into the session first when it is not there yet (as a
// program that links the library has it loaded). 0 without a session.
HINSTANCE loadedLibraryInstance();
// A string of the library's string table ("" when it has none).
std::string libraryString(UINT id);

}  // namespace orva::utility

#endif
