// An area of the utility library (the frame, the controls, the tasks, the launching...) as the library's
// start sees it: one record naming what the area starts and stops, the state it keeps across calls and the
// window classes it registers. The frame runs the records in the library's fixed start order
// (start_order.cpp); an area never calls another area's start.
#ifndef ORVA_UTILITY_FRAME_LIBRARY_AREA_H
#define ORVA_UTILITY_FRAME_LIBRARY_AREA_H

#include <windows.h>

#include <span>

namespace orva::utility {

// One window class of an area: registered at the library's first start in the library's class order
// (start_order.cpp), unregistered in reverse at its last stop.
struct ClassStep {
    const char* name;
    bool (*registerClass)(HINSTANCE library);
    void (*unregisterClass)(HINSTANCE library);
};

struct LibraryArea {
    const char* name;
    // The library's first client starts the area after every area before it in the start order; false
    // fails the start, and the areas already started are stopped in reverse. Null: nothing to start.
    bool (*start)(HINSTANCE library);
    // The last client's stop, in reverse start order. Null: nothing to stop.
    void (*stop)(HINSTANCE library);
    // The module's LibMain and WEP: whatever the area keeps between calls goes back to what a new session
    // has (its session state reset). Null: the area keeps nothing.
    void (*reset)();
    // A task ends its use of the library (ORVADLLTERMINATE): what the area holds for that task goes.
    // Null: the area holds nothing per task.
    void (*releaseTask)(HTASK task);
    std::span<const ClassStep> classes;
};

// The areas in start order, and the class names in registration order.
std::span<const LibraryArea* const> libraryAreas();
std::span<const char* const> classOrder();

}  // namespace orva::utility

#endif
