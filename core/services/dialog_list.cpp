// The modeless dialogs of each task, in order of addition, for message loops to route keys to them.
//
// Each task with modeless dialogs owns one unshared array of 16-bit window handles, created with its first
// dialog and destroyed with its last. The task's entry stands where the hook library's task instance will
// hold the array: `taskLists` is that task-instance list, empty when no task has a dialog.
#include <orvacore.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "window_framework.h"

namespace orva::core {

namespace {

std::vector<std::pair<HTASK, HORVAARRAY>> taskLists;

auto entryOf(HTASK task) {
    return std::find_if(taskLists.begin(), taskLists.end(),
                        [task](const auto& e) { return e.first == task; });
}

HORVAARRAY listOf(HTASK task) {
    const auto entry = entryOf(task);
    return entry == taskLists.end() ? nullptr : entry->second;
}

WORD indexOf(HORVAARRAY list, HWND window) {
    const WORD handle = window;
    return ORVAARRAYFIND(list, &handle);
}

}  // namespace

void resetModelessLists() {
    // The arrays belonged to the previous session's memory manager, which is gone with it.
    taskLists.clear();
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT BOOL WINAPI ORVADIALOGADDWINDOW(HWND window) {
    if (!IsWindow(window)) return FALSE;
    const HTASK task = GetCurrentTask();
    HORVAARRAY list = listOf(task);
    if (list && indexOf(list, window) != ORVA_NOINDEX) return TRUE;
    const bool created = list == nullptr;
    if (created) {
        list = ORVAARRAYCREATE(sizeof(WORD), FALSE);
        if (!list) return FALSE;
    }
    const WORD handle = window;
    if (!ORVAARRAYADD(list, &handle, 1)) {
        if (created) ORVAARRAYDESTROY(list);
        return FALSE;
    }
    if (created) taskLists.emplace_back(task, list);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVADIALOGREMOVEWINDOW(HWND window) {
    const auto entry = entryOf(GetCurrentTask());
    if (entry == taskLists.end()) return FALSE;
    const WORD index = indexOf(entry->second, window);
    if (index == ORVA_NOINDEX || !ORVAARRAYDELETE(entry->second, index, 1)) return FALSE;
    if (ORVAARRAYGETCOUNT(entry->second) == 0) {
        ORVAARRAYDESTROY(entry->second);
        taskLists.erase(entry);
    }
    return TRUE;
}

WINAPI_EXPORT WORD WINAPI ORVADIALOGGETCOUNT(void) {
    const HORVAARRAY list = listOf(GetCurrentTask());
    return list ? ORVAARRAYGETCOUNT(list) : 0;
}

WINAPI_EXPORT HWND WINAPI ORVADIALOGGETWINDOW(WORD index) {
    const HORVAARRAY list = listOf(GetCurrentTask());
    WORD handle = 0;
    if (!list || !ORVAARRAYGET(list, index, &handle, 1)) return 0;
    return handle;
}
