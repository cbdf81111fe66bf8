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
    ControlClasses classes;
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

// ---- The other classes: one description each, registered on its base ----------------------------------

constexpr HBRUSH kWindowBrush = HBRUSH(COLOR_WINDOW + 1);
// The picture button draws all of itself: of the system button it takes only the extra-byte count.
constexpr UINT kButtonStyle = CS_GLOBALCLASS | CS_PARENTDC | CS_DBLCLKS;

constexpr SuperclassDescription kNotifyStatic{.name = "ORVA2STATIC",
                                              .baseName = "Static",
                                              .procedure = ORVASTATICPROCHANDLER,
                                              .replaceBackground = true,
                                              .background = kWindowBrush,
                                              .arrowCursor = true,
                                              .applicationIcon = true,
                                              .noClassExtra = true};
constexpr SuperclassDescription kButton{.name = "ORVA2BUTTON",
                                        .baseName = "Button",
                                        .procedure = ORVABUTTONPROCHANDLER,
                                        .styleReplaced = kButtonStyle,
                                        .replaceBackground = true,
                                        .background = kWindowBrush,
                                        .arrowCursor = true,
                                        .applicationIcon = true,
                                        .noClassExtra = true};
constexpr SuperclassDescription kEditInt{
    .name = "ORVA2EDITINT", .baseName = "EDIT", .procedure = ORVAEDITINTPROCHANDLER};
constexpr SuperclassDescription kEditDesc{
    .name = "ORVA2EDITDESC", .baseName = "EDIT", .procedure = descriptionEditProc};
constexpr SuperclassDescription kInfoLine{.name = "ORVA2DIL",
                                          .baseName = "STATIC",
                                          .procedure = ORVADILPROCHANDLER,
                                          .styleAdded = CS_GLOBALCLASS | CS_DBLCLKS,
                                          .replaceBackground = true};
constexpr SuperclassDescription kTimeLine{.name = "ORVA2DILTIME",
                                          .baseName = "ORVA2DIL",
                                          .procedure = ORVATIMEDILPROCHANDLER,
                                          .styleAdded = CS_GLOBALCLASS | CS_DBLCLKS,
                                          .replaceBackground = true};
constexpr SuperclassDescription kDateLine{
    .name = "ORVA2DILDATE", .baseName = "ORVA2DIL", .procedure = ORVADATEDILPROCHANDLER};
constexpr SuperclassDescription kFreeMemoryLine{
    .name = "ORVA2DILFREEMEM", .baseName = "ORVA2DIL", .procedure = ORVAFMEMDILPROCHANDLER};
constexpr SuperclassDescription kFreeResourcesLine{
    .name = "ORVA2DILFREERES", .baseName = "ORVA2DIL", .procedure = ORVAFRESDILPROCHANDLER};
constexpr SuperclassDescription kListEdit{
    .name = "ORVA2MLELIST", .baseName = "EDIT", .procedure = ORVAMLELISTPROCHANDLER};
constexpr SuperclassDescription kHotKey{
    .name = "ORVA2HOTKEY", .baseName = "COMBOBOX", .procedure = hotKeyProc};

template <const SuperclassDescription& Description, SuperclassBase ControlClasses::*Member>
bool registerControl(HINSTANCE library) {
    if (!registerSuperclass(library, Description, controlClasses().*Member)) return false;
    controlsState().library = library;
    return true;
}

template <const SuperclassDescription& Description, SuperclassBase ControlClasses::*Member>
void unregisterControl(HINSTANCE library) {
    unregisterSuperclass(library, Description.name, controlClasses().*Member);
}

template <const SuperclassDescription& Description, SuperclassBase ControlClasses::*Member>
constexpr ClassStep controlStep() {
    return {Description.name, registerControl<Description, Member>, unregisterControl<Description, Member>};
}

// Unhandled messages of the picture button go to DefWindowProc, never to the system button.
bool registerButton(HINSTANCE library) {
    if (!registerControl<kButton, &ControlClasses::button>(library)) return false;
    controlClasses().button.procedure = DefWindowProc;
    return true;
}

const ClassStep kControlClasses[] = {
    controlStep<kNotifyStatic, &ControlClasses::notifyStatic>(),
    {kButton.name, registerButton, unregisterControl<kButton, &ControlClasses::button>},
    {kDragListBoxName, registerDragListBox, unregisterDragListBox},
    controlStep<kEditInt, &ControlClasses::editInt>(),
    controlStep<kEditDesc, &ControlClasses::editDesc>(),
    controlStep<kInfoLine, &ControlClasses::infoLine>(),
    controlStep<kTimeLine, &ControlClasses::timeLine>(),
    controlStep<kDateLine, &ControlClasses::dateLine>(),
    controlStep<kFreeMemoryLine, &ControlClasses::freeMemoryLine>(),
    controlStep<kFreeResourcesLine, &ControlClasses::freeResourcesLine>(),
    controlStep<kListEdit, &ControlClasses::listEdit>(),
    controlStep<kHotKey, &ControlClasses::hotKey>(),
};

// The registry's blocks belong to the memory manager, which a new session renews with everything else.
void resetControls() {
    resetSessionState<ControlsState>();
}

}  // namespace

ControlClasses& controlClasses() {
    return controlsState().classes;
}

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
