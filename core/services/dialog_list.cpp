// The modeless dialogs of each task, in order of addition, and the routing of a message loop's messages to
// the one holding the focus.
//
// Each task with modeless dialogs owns an instance in one task-data list of the hook library; the instance
// holds the task's unshared array of 16-bit window handles. The list, the instance and the array are made
// with the first dialog and destroyed when they become empty.
#include <orvacore.h>
#include <orvahook.h>
#include <orvamodule.h>

#include <vector>

#include "window_framework.h"

namespace orva::core {

namespace {

// The hook library's list of task instances, null while no task has a modeless dialog.
struct ModelessDialogs {
    LPVOID taskList = nullptr;
};

LPVOID& taskList() {
    return orva::sessionState<ModelessDialogs>().taskList;
}

HORVAARRAY* arraySlot() {
    return taskList() ? static_cast<HORVAARRAY*>(ORVATASKACCESSINSTANCE(taskList())) : nullptr;
}

HORVAARRAY listOfCallingTask() {
    HORVAARRAY* slot = arraySlot();
    return slot ? *slot : nullptr;
}

WORD indexOf(HORVAARRAY list, HWND window) {
    const WORD handle = window;
    return ORVAARRAYFIND(list, &handle);
}

// Drops the calling task's instance, and the list with the last instance.
void releaseTaskInstance() {
    if (!taskList()) return;
    ORVATASKDESTROYINSTANCE(taskList());
    if (ORVATASKGETCOUNT(taskList()) == 0) {
        ORVATASKDESTROYLIST(taskList());
        taskList() = nullptr;
    }
}

// The calling task's array, made with its instance (and the list) when it has none.
HORVAARRAY makeListOfCallingTask() {
    if (HORVAARRAY list = listOfCallingTask()) return list;
    if (!taskList() && !(taskList() = ORVATASKCREATELIST())) return nullptr;
    auto* slot = static_cast<HORVAARRAY*>(ORVATASKCREATEINSTANCE(taskList(), sizeof(HORVAARRAY)));
    if (slot) *slot = ORVAARRAYCREATE(sizeof(WORD), FALSE);
    if (!slot || !*slot) {
        releaseTaskInstance();
        return nullptr;
    }
    return *slot;
}

bool holdsFocus(HWND dialog) {
    const HWND focus = GetFocus();
    return focus && (focus == dialog || IsChild(dialog, focus));
}

}  // namespace

void resetModelessLists() {
    // The list belongs to the hook library, which forgets it when it stops with the core.
    orva::resetSessionState<ModelessDialogs>();
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT BOOL WINAPI ORVADIALOGADDWINDOW(HWND window) {
    if (!IsWindow(window)) return FALSE;
    if (HORVAARRAY list = listOfCallingTask(); list && indexOf(list, window) != ORVA_NOINDEX) return TRUE;
    HORVAARRAY list = makeListOfCallingTask();
    if (!list) return FALSE;
    const WORD handle = window;
    if (ORVAARRAYADD(list, &handle, 1)) return TRUE;
    if (ORVAARRAYGETCOUNT(list) == 0) {
        ORVAARRAYDESTROY(list);
        releaseTaskInstance();
    }
    return FALSE;
}

WINAPI_EXPORT BOOL WINAPI ORVADIALOGREMOVEWINDOW(HWND window) {
    const HORVAARRAY list = listOfCallingTask();
    if (!list) return FALSE;
    const WORD index = indexOf(list, window);
    if (index == ORVA_NOINDEX || !ORVAARRAYDELETE(list, index, 1)) return FALSE;
    if (ORVAARRAYGETCOUNT(list) == 0) {
        ORVAARRAYDESTROY(list);
        releaseTaskInstance();
    }
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVADIALOGGETCOUNT(void) {
    const HORVAARRAY list = listOfCallingTask();
    return list ? ORVAARRAYGETCOUNT(list) : 0;
}

WINAPI_EXPORT HWND WINAPI ORVADIALOGGETWINDOW(WORD index) {
    const HORVAARRAY list = listOfCallingTask();
    WORD handle = 0;
    if (!list || !ORVAARRAYGET(list, index, &handle, 1)) return 0;
    return handle;
}

WINAPI_EXPORT BOOL WINAPI ORVADIALOGISMESSAGE(MSG* message) {
    if (!message) return FALSE;
    const HORVAARRAY list = listOfCallingTask();
    if (!list) return FALSE;
    // Handled messages may close dialogs and change the list: walk a copy of it.
    std::vector<WORD> dialogs(ORVAARRAYGETCOUNT(list));
    if (dialogs.empty() || !ORVAARRAYGET(list, 0, dialogs.data(), WORD(dialogs.size()))) return FALSE;
    for (const WORD handle : dialogs) {
        const HWND dialog = handle;
        if (IsWindow(dialog) && holdsFocus(dialog) && IsDialogMessage(dialog, message)) return TRUE;
    }
    return FALSE;
}
