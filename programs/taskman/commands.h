// The task manager's commands: one table gives the menu bar its pop-ups and entries and says what each
// command does, so a new tool is one row.
#ifndef ORVA_PROGRAMS_TASKMAN_COMMANDS_H
#define ORVA_PROGRAMS_TASKMAN_COMMANDS_H

#include <windows.h>

namespace orva::programs::taskman {

// What a command works on: the frame, its list of tasks and the program's module.
struct CommandContext {
    HWND frame;
    HWND taskList;
    HINSTANCE instance;
};

// A new menu bar with one pop-up per group of the table, in the table's order.
HMENU makeMenuBar();

// The library builds the launch menu into the entry just before "&Help", replacing what is there: the
// task manager puts an empty pop-up in that place while the library builds, and takes it out again when
// no launch menu came.
bool insertLaunchMenuSlot(HMENU bar);
void removeLaunchMenuSlot(HMENU bar);

// Runs the command of the table with this id; false when no command has it.
bool runCommand(const CommandContext& context, UINT id);

}  // namespace orva::programs::taskman

#endif
