// The task list control's two classes as the tasks area registers them: the list box on the drag-and-drop
// list box, whose slots it keeps, and the control on the system static.
#include <orvamodule.h>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

constexpr char kListBoxName[] = "ORVA2TASKLB";
constexpr char kControlName[] = "ORVA2TASKLIST";

constexpr SuperclassDescription kListBox{
    .name = kListBoxName, .baseName = "ORVA2DADLB", .procedure = ORVATASKLBPROCHANDLER};
constexpr SuperclassDescription kControl{.name = kControlName,
                                         .baseName = "Static",
                                         .procedure = ORVATASKLISTPROCHANDLER,
                                         .replaceBackground = true,
                                         .background = HBRUSH(COLOR_WINDOW + 1)};

template <const SuperclassDescription& Description, SuperclassBase TaskListClasses::*Member>
bool registerTaskListClass(HINSTANCE library) {
    TaskListClasses& classes = taskListClasses();
    if (!registerSuperclass(library, Description, classes.*Member)) return false;
    classes.library = library;
    return true;
}

template <const SuperclassDescription& Description, SuperclassBase TaskListClasses::*Member>
void unregisterTaskListClass(HINSTANCE library) {
    unregisterSuperclass(library, Description.name, taskListClasses().*Member);
}

}  // namespace

extern const ClassStep kTaskListClassSteps[2] = {
    {kListBoxName, registerTaskListClass<kListBox, &TaskListClasses::listBox>,
     unregisterTaskListClass<kListBox, &TaskListClasses::listBox>},
    {kControlName, registerTaskListClass<kControl, &TaskListClasses::control>,
     unregisterTaskListClass<kControl, &TaskListClasses::control>},
};

TaskListClasses& taskListClasses() {
    return sessionState<TaskListClasses>();
}

HINSTANCE iconOwnerOf(HWND window) {
    const auto instance = HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
    return instance ? instance : taskListClasses().library;
}

}  // namespace orva::utility
