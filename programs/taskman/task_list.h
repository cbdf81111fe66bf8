// The task manager's list of the running programs: a plain list box filled from the utility library's
// task list, one item per task with the task's window as its item data.
#ifndef ORVA_PROGRAMS_TASKMAN_TASK_LIST_H
#define ORVA_PROGRAMS_TASKMAN_TASK_LIST_H

#include <windows.h>

namespace orva::programs::taskman {

// Fills the list box with the tasks as `frame` sees them (the task manager's own windows left out), in the
// library's order, titled by their task texts. The list is left alone while it already shows those windows
// with those titles, so that a refresh by timer neither flickers nor loses the selection; otherwise the
// selection stays on the window it was on, else on the first task.
void refreshTaskList(HWND listBox, HWND frame);

// The window of the selected task; 0 without a selection or when the window has gone since.
HWND selectedTask(HWND listBox);

}  // namespace orva::programs::taskman

#endif
