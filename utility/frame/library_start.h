// The library's start and stop as the frame's other files and the tests see them.
#ifndef ORVA_UTILITY_FRAME_LIBRARY_START_H
#define ORVA_UTILITY_FRAME_LIBRARY_START_H

#include <windows.h>

namespace orva::utility {

// Successful ORVADLLINITIALIZE calls not yet matched by ORVADLLTERMINATE.
WORD libraryUseCount();
// A new session (or the module's unload) starts with no clients.
void resetLibraryStart();

}  // namespace orva::utility

#endif
