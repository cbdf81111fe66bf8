// The controls as an area of the library: the class steps of its control classes and what its LibMain
// and WEP forget. The drop-target registry starts and ends with "ORVA2DADLB", which needs it.
#include <orvamodule.h>

#include "../frame/library_area.h"
#include "controls_internal.h"

namespace orva::utility {

namespace {

constexpr char kDragListBoxName[] = "ORVA2DADLB";

struct ControlsState {
    DragListBoxClass dragListBox;
    HINSTANCE library = 0;
    HORVABUFFERLIST dropTargets = nullptr;
};

ControlsState& controlsState() {
    return sessionState<ControlsState>();
}

// The engine's record and the list box layer's each take a slot after the system list box's bytes.
constexpr int kDragListBoxSlots = 2;

bool registerDragListBox(HINSTANCE library) {
    if (!startDropTargets()) return false;
    const SuperclassDescription description{
        .name = kDragListBoxName,
        .baseName = "ListBox",
        .procedure = ORVADADLISTBOXPROCHANDLER,
        .slotsAdded = kDragListBoxSlots,
    };
    ControlsState& state = controlsState();
    if (registerSuperclass(library, description, state.dragListBox.listBox)) {
        state.library = library;
        return true;
    }
    endDropTargets();
    return false;
}

void unregisterDragListBox(HINSTANCE library) {
    unregisterSuperclass(library, kDragListBoxName, controlsState().dragListBox.listBox);
    endDropTargets();
}

const ClassStep kControlClasses[] = {
    {kDragListBoxName, registerDragListBox, unregisterDragListBox},
};

// The registry's blocks belong to the memory manager, which a new session renews with everything else.
void resetControls() {
    resetSessionState<ControlsState>();
}

}  // namespace

DragListBoxClass& dragListBoxClass() {
    return controlsState().dragListBox;
}

HINSTANCE controlsLibrary() {
    return controlsState().library;
}

HORVABUFFERLIST& dropTargetRegistry() {
    return controlsState().dropTargets;
}

extern const LibraryArea kControlsArea = {"controls",    nullptr, nullptr,
                                          resetControls, nullptr, kControlClasses};

}  // namespace orva::utility
