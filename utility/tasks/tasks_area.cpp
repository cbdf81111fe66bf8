// The tasks as an area of the library: nothing to start; what it keeps is the scratch bitmaps of each task
// (released when the task ends its use of the library), the tile height and the task list control's two
// classes.
#include <orvamodule.h>

#include "../frame/library_area.h"
#include "tasks_internal.h"

namespace orva::utility {

namespace {

void resetTasks() {
    resetScratchBitmaps();
    resetArrangeState();
    resetSessionState<TaskListClasses>();
}

}  // namespace

extern const LibraryArea kTasksArea = {
    "tasks", nullptr, nullptr, resetTasks, releaseScratchBitmaps, kTaskListClassSteps};

}  // namespace orva::utility
