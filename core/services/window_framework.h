// The window framework's library-wide state as the core's other files see it.
#ifndef ORVA_CORE_SERVICES_WINDOW_FRAMEWORK_H
#define ORVA_CORE_SERVICES_WINDOW_FRAMEWORK_H

#include <windows.h>

namespace orva::core {

// The resets of the core's parts (core_parts.cpp runs them at LibMain and WEP).
// Forgets the registered data message (window_framework.cpp).
void resetWindowFrameworkState();
// Forgets every task's modeless list (dialog_list.cpp).
void resetModelessLists();
// Forgets the platform's dialog procedure (dialog_manager.cpp).
void resetDialogManager();

// Ends a framework dialog whose deferred close came due, with its stored result.
void endDialogWindow(HWND window, int result);

}  // namespace orva::core

#endif
