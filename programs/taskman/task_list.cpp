#include "task_list.h"

#include <orva2.h>

#include <string>
#include <vector>

namespace orva::programs::taskman {

namespace {

struct ShownTask {
    HWND window;
    std::string text;
    bool operator==(const ShownTask&) const = default;
};

std::vector<ShownTask> currentTasks(HWND frame) {
    std::vector<ShownTask> tasks;
    HORVAARRAY list = ORVATASKLISTGETLIST(frame, ORVATL_TITLE);
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(list); ++i) {
        ORVATASKENTRY entry{};
        if (!ORVAARRAYGET(list, i, &entry, 1)) continue;
        char text[128] = "";
        ORVATASKLISTGETTASKTEXT(entry.window, ORVATL_TITLE, text, sizeof text);
        tasks.push_back({entry.window, text});
    }
    ORVAARRAYDESTROY(list);
    return tasks;
}

std::vector<ShownTask> shownTasks(HWND listBox) {
    std::vector<ShownTask> tasks;
    const int count = int(SendMessage(listBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        if (SendMessage(listBox, LB_GETTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text))
            SendMessage(listBox, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        tasks.push_back({HWND(WORD(SendMessage(listBox, LB_GETITEMDATA, WPARAM(i), 0))), text});
    }
    return tasks;
}

HWND itemWindow(HWND listBox, int index) {
    const LRESULT data = SendMessage(listBox, LB_GETITEMDATA, WPARAM(index), 0);
    return data == LB_ERR ? HWND() : HWND(WORD(data));
}

}  // namespace

void refreshTaskList(HWND listBox, HWND frame) {
    const std::vector<ShownTask> tasks = currentTasks(frame);
    if (tasks == shownTasks(listBox)) return;
    const HWND selected = selectedTask(listBox);
    SendMessage(listBox, LB_RESETCONTENT, 0, 0);
    int selection = 0;
    for (const ShownTask& task : tasks) {
        const LRESULT index =
            SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(task.text.c_str()));
        if (index < 0) continue;
        SendMessage(listBox, LB_SETITEMDATA, WPARAM(index), LPARAM(task.window.value));
        if (task.window == selected) selection = int(index);
    }
    if (!tasks.empty()) SendMessage(listBox, LB_SETCURSEL, WPARAM(selection), 0);
}

HWND selectedTask(HWND listBox) {
    const LRESULT index = SendMessage(listBox, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return 0;
    const HWND window = itemWindow(listBox, int(index));
    return IsWindow(window) ? window : HWND();
}

}  // namespace orva::programs::taskman
