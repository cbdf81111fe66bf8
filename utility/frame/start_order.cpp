// The library's fixed start order, in one place: the areas (each started after the ones above it and
// stopped before them) and the window classes (registered top to bottom, unregistered bottom to top).
// A new area adds its record here; a class of an area not in the list is skipped, registering nothing.
#include <iterator>

#include "library_area.h"

namespace orva::utility {

extern const LibraryArea kFrameArea, kClassRegistration;
extern const LibraryArea kLaunchArea;
extern const LibraryArea kControlsArea;
extern const LibraryArea kTasksArea;
extern const LibraryArea kGroupsArea;
extern const LibraryArea kFiletoolsArea;
extern const LibraryArea kUndeleteArea;
extern const LibraryArea kSaverArea;
extern const LibraryArea kSysinfoArea;
extern const LibraryArea kIconsArea;
extern const LibraryArea kCaltimeArea;

namespace {

const LibraryArea* const kAreas[] = {
    &kFrameArea,          // the core's client, the settings table
    &kClassRegistration,  // every area's classes, in kClassOrder
    &kLaunchArea,         // the launch objects' pool and shared empty string
    &kControlsArea,       // the drag-and-drop list box and its drop targets
    &kTasksArea,          // the task list, arrangement, scratch bitmaps
    &kGroupsArea,         // group files and shell start-up: nothing kept
    &kFiletoolsArea,      // file list numbers
    &kUndeleteArea,       // nothing kept between calls
    &kSaverArea,          // the activity monitor of the session
    &kSysinfoArea,        // the free memory cache, the print job, the printer chosen
    &kIconsArea,          // the display's icon metrics
    &kCaltimeArea,        // the calendar time's words and [intl] layouts
};

// The controls' own classes come first, then the frame's three, then the controls that build on them.
const char* const kClassOrder[] = {
    "ORVA2STATIC",  "ORVA2ACTIVITYMONITOR", "ORVA2SCREENSAVER", "ORVA2BUTTON",     "ORVA2DADLB",
    "ORVA2DIALOG",  "ORVA2BITMAP",          "ORVA2BSEDIT",      "ORVA2EDITINT",    "ORVA2EDITDESC",
    "ORVA2DIL",     "ORVA2DILTIME",         "ORVA2DILDATE",     "ORVA2DILFREEMEM", "ORVA2DILFREERES",
    "ORVA2MLELIST", "ORVA2HOTKEY",          "ORVA2TASKLB",      "ORVA2TASKLIST",   "ORVA2GROUPLB",
    "ORVA2GROUP",   "ORVA2ICONLISTLB",      "ORVA2ICONLIST",    "ORVA2FLISTLB",    "ORVA2FLIST",
};

}  // namespace

std::span<const LibraryArea* const> libraryAreas() {
    return kAreas;
}

std::span<const char* const> classOrder() {
    return kClassOrder;
}

}  // namespace orva::utility
