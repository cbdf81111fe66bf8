// What the built-in programs share: how a program joins the session's module catalogue, and the message
// loop of its main window.
#ifndef ORVA_PROGRAMS_PROGRAM_H
#define ORVA_PROGRAMS_PROGRAM_H

#include <windows.h>

#include <orvamodule.h>

namespace orva::programs {

// Runs the task's message loop until WM_QUIT: keyboard shortcuts of `accelerators` go to `frame` (when both
// are given), and the dialog keys of the active window go to it when it is a modeless dialog that `frame`
// owns. Returns the quit code.
int runMessageLoop(HWND frame, HACCEL accelerators);

// A window class of a program with what most of them want: `proc`, a pointer-wide window slot for the
// window's own state, the arrow cursor and the window colour behind it. Callers add style, icon and menu.
WNDCLASS programClass(HINSTANCE instance, LPCSTR className, WNDPROC proc);
// Registers `wc` unless the program's module has the class already (a second copy of the program runs).
bool registerClassOnce(const WNDCLASS& wc);

}  // namespace orva::programs

// Registers a program module: ORVA_PROGRAM(kNotepad, "NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE", &resources,
// notepadMain). The module file must be in the prefix template (orva_add_resources with MODULE_FILE).
#define ORVA_PROGRAM(variable, moduleName, moduleFile, resources, winMain)                        \
    const ::orva::kernel::ModuleDescriptor variable = {moduleName, moduleFile, false,   nullptr,  \
                                                       resources,  nullptr,    nullptr, winMain}; \
    ORVA_BUILTIN_MODULE(variable)

#endif
