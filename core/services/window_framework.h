// The window framework's library-wide state as the core's other files see it.
#ifndef ORVA_CORE_SERVICES_WINDOW_FRAMEWORK_H
#define ORVA_CORE_SERVICES_WINDOW_FRAMEWORK_H

#include <windows.h>

namespace orva::core {

// Forgets the registered data message and every task's modeless list; LibMain calls it in each session,
// whose atoms and memory-manager blocks are new.
void resetWindowFrameworkState();

// Forgets every task's modeless list (dialog_list.cpp); part of the reset above.
void resetModelessLists();

// Forgets the platform's dialog procedure (dialog_manager.cpp); part of the reset above.
void resetDialogManager();

// Ends a framework dialog whose deferred close came due, with its stored result.
void endDialogWindow(HWND window, int result);

}  // namespace orva::core

#endif
