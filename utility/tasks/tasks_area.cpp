// The tasks as an area of the library: nothing to start; what it keeps is the scratch bitmaps of each task
// (released when the task ends its use of the library) and the tile height.
#include "../frame/library_area.h"
#include "tasks_internal.h"

namespace orva::utility {

namespace {

void resetTasks() {
    resetScratchBitmaps();
    resetArrangeState();
}

}  // namespace

extern const LibraryArea kTasksArea = {"tasks", nullptr, nullptr, resetTasks, releaseScratchBitmaps, {}};

}  // namespace orva::utility
