// The optional 3-D control library: found and loaded at the library's first start, unloaded at its last
// stop; while it is loaded every dialog of this library is subclassed by it.
#ifndef ORVA_UTILITY_FRAME_THREE_D_LIBRARY_H
#define ORVA_UTILITY_FRAME_THREE_D_LIBRARY_H

#include <windows.h>

namespace orva::utility {

// Looks for "ORVAX.DLL" in the system directory, then beside this library's module file, then along the
// search path; loads the first found and registers this library with it. False (and nothing loaded) when
// it is nowhere or does not load.
bool loadThreeDLibrary(HINSTANCE library);
// Unregisters this library and frees the 3-D library, when loaded.
void unloadThreeDLibrary(HINSTANCE library);
// Gives the dialog the 3-D look when the library is loaded and offers the call.
void subclassDialogThreeD(HWND dialog);
// The loaded library, 0 when none.
HINSTANCE threeDLibrary();
// The library's unload from a session: a 3-D library still loaded is freed without unregistering.
void freeThreeDLibrary();

}  // namespace orva::utility

#endif
