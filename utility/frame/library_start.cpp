// ORVADLLINITIALIZE and ORVADLLTERMINATE: the first client starts the library-wide services in a fixed
// order (each step undone in reverse when a later one fails), later clients only add a core client of
// their own, so that the core's use count always equals this library's.
#include "library_start.h"

#include <orvamodule.h>

#include <orva2.h>

#include "library_area.h"
#include "library_module.h"
#include "three_d_library.h"

namespace orva::utility {

namespace {

// The clients that started the library and have not stopped it yet.
struct LibraryStartState {
    WORD useCount = 0;
};

WORD& useCount() {
    return orva::sessionState<LibraryStartState>().useCount;
}

bool startLibrary(HINSTANCE library) {
    const auto areas = libraryAreas();
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!areas[i]->start || areas[i]->start(library)) continue;
        while (i-- > 0)
            if (areas[i]->stop) areas[i]->stop(library);
        return false;
    }
    // The 3-D look is optional: without its library everything works, only plainer.
    loadThreeDLibrary(library);
    return true;
}

void stopLibrary(HINSTANCE library) {
    unloadThreeDLibrary(library);
    const auto areas = libraryAreas();
    for (size_t i = areas.size(); i-- > 0;)
        if (areas[i]->stop) areas[i]->stop(library);
}

// What the calling task holds of the library (its shell-properties windows, its scratch bitmaps...) goes
// when it stops using the library.
void releaseTaskData() {
    const HTASK task = GetCurrentTask();
    for (const LibraryArea* area : libraryAreas())
        if (area->releaseTask) area->releaseTask(task);
}

}  // namespace

WORD libraryUseCount() {
    return useCount();
}

void resetLibraryStart() {
    orva::resetSessionState<LibraryStartState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT BOOL WINAPI ORVADLLINITIALIZE(void) {
    const HINSTANCE library = loadedLibraryInstance();
    if (!library) return FALSE;
    if (useCount() == 0) {
        if (!startLibrary(library)) return FALSE;
    } else if (!ORVACOREDLLINITIALIZE()) {
        return FALSE;
    }
    ++useCount();
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVADLLTERMINATE(void) {
    const HINSTANCE library = libraryInstance();
    if (!library || useCount() == 0) return FALSE;
    --useCount();
    releaseTaskData();
    if (useCount() > 0)
        ORVACOREDLLTERMINATE();
    else
        stopLibrary(library);
    return TRUE;
}
