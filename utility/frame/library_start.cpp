// ORVADLLINITIALIZE and ORVADLLTERMINATE: the first client starts the library-wide services in a fixed
// order (each step undone in reverse when a later one fails), later clients only add a core client of
// their own, so that the core's use count always equals this library's.
#include "library_start.h"

#include <orva2.h>

#include <iterator>

#include "class_table.h"
#include "library_module.h"
#include "settings.h"
#include "three_d_library.h"

namespace orva::utility {

namespace {

WORD useCount = 0;

struct LibraryStep {
    bool (*start)(HINSTANCE library);
    void (*stop)(HINSTANCE library);
};

bool startCore(HINSTANCE) {
    return ORVACOREDLLINITIALIZE() != 0;
}
void stopCore(HINSTANCE) {
    ORVACOREDLLTERMINATE();
}
bool startSettings(HINSTANCE) {
    return settingsStart();
}
void stopSettings(HINSTANCE) {
    settingsStop();
}
// The launch records' pool with its shared empty string, and the launch menus, come with the launching
// area; until then they have nothing to start or stop.
bool startLaunchPool(HINSTANCE) {
    return true;
}
void stopLaunchPool(HINSTANCE) {}
bool startLaunchMenus(HINSTANCE) {
    return true;
}
void stopLaunchMenus(HINSTANCE) {}

const LibraryStep kLibrarySteps[] = {
    {startCore, stopCore},
    {startSettings, stopSettings},
    {registerClasses, unregisterClasses},
    {startLaunchPool, stopLaunchPool},
    {startLaunchMenus, stopLaunchMenus},
};
constexpr int kLibraryStepCount = int(std::size(kLibrarySteps));

bool startLibrary(HINSTANCE library) {
    for (int i = 0; i < kLibraryStepCount; ++i) {
        if (kLibrarySteps[i].start(library)) continue;
        while (i-- > 0)
            kLibrarySteps[i].stop(library);
        return false;
    }
    // The 3-D look is optional: without its library everything works, only plainer.
    loadThreeDLibrary(library);
    return true;
}

void stopLibrary(HINSTANCE library) {
    unloadThreeDLibrary(library);
    for (int i = kLibraryStepCount; i-- > 0;)
        kLibrarySteps[i].stop(library);
}

// What the calling task holds of the library: its shell-properties windows and its scratch bitmaps,
// released when it stops using the library. Both areas keep nothing yet.
void releaseTaskData() {}

}  // namespace

WORD libraryUseCount() {
    return useCount;
}

void resetLibraryStart() {
    useCount = 0;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVADLLINITIALIZE(void) {
    const HINSTANCE library = loadedLibraryInstance();
    if (!library) return FALSE;
    if (useCount == 0) {
        if (!startLibrary(library)) return FALSE;
    } else if (!ORVACOREDLLINITIALIZE()) {
        return FALSE;
    }
    ++useCount;
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVADLLTERMINATE(void) {
    const HINSTANCE library = libraryInstance();
    if (!library || useCount == 0) return FALSE;
    --useCount;
    releaseTaskData();
    if (useCount > 0)
        ORVACOREDLLTERMINATE();
    else
        stopLibrary(library);
    return TRUE;
}
