// "ORVA2TASKLB": the task list control's list box. It drags the selected tasks as format 2 (an array of
// task entries that it renders by asking the control and destroys after the drop), shows the dragged
// task's icon as the cursor, and opens the control's context menu at the right button's release.
#include <orvaomem.h>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

#pragma pack(push, 2)
struct TaskListBox {
    HWND window;
    SHORT cursorItem;  // the item whose icon the cached cursor is, -1 for none
    HCURSOR cursor;
};
#pragma pack(pop)

constexpr char kMenuName[] = "TaskLBMenu";
constexpr char kSeveralTasksCursor[] = "TASKS";

HWND controlOf(const TaskListBox& box) {
    return GetParent(box.window);
}

LRESULT passDown(const TaskListBox& box, UINT message, WPARAM wParam, LPARAM lParam) {
    return utility::passDown(taskListClasses().listBox, box.window, message, wParam, lParam);
}

LRESULT offerTasks(WPARAM capacity, LPARAM lParam) {
    auto* formats = reinterpret_cast<WORD*>(lParam);
    if (capacity < 1 || !OMEMISUSABLEPOINTER(formats)) return 0;
    formats[0] = ORVADAD_FORMAT_TASKS;
    return 1;
}

LRESULT renderTasks(const TaskListBox& box, WPARAM format, LPARAM lParam) {
    auto* data = reinterpret_cast<LPVOID*>(lParam);
    if (format != ORVADAD_FORMAT_TASKS || !OMEMISUSABLEPOINTER(data)) return 0;
    *data = reinterpret_cast<LPVOID>(SendMessage(controlOf(box), ORVATLM_GETSELECTION, 0, 0));
    return *data != nullptr;
}

void forgetCursor(TaskListBox& box) {
    if (box.cursor) DestroyCursor(box.cursor);
    box.cursor = 0;
    box.cursorItem = -1;
}

int itemAt(HWND listBox, POINT point) {
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        RECT item{};
        if (SendMessage(listBox, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
            PtInRect(&item, point))
            return int(i);
    }
    return -1;
}

// The dragged task's icon, centred on the hot spot, made once per item.
HCURSOR iconCursor(TaskListBox& box, const ORVADADDRAGINFO& info) {
    const int item = itemAt(box.window, POINT{info.drop.pressX, info.drop.pressY});
    if (item < 0) return 0;
    if (box.cursor && box.cursorItem == item) return box.cursor;
    forgetCursor(box);
    HICON icon = 0;
    if (SendMessage(controlOf(box), ORVATLM_GETICON, WPARAM(item), reinterpret_cast<LPARAM>(&icon)) != 0 ||
        !icon)
        return 0;
    box.cursor = ORVACREATECURSORFROMICON(iconOwnerOf(box.window), GetSystemMetrics(SM_CXICON) / 2,
                                          GetSystemMetrics(SM_CYICON) / 2, icon);
    box.cursorItem = SHORT(box.cursor ? item : -1);
    return box.cursor;
}

LRESULT setCursor(TaskListBox& box) {
    ORVADADDRAGINFO info{};
    info.size = sizeof info;
    if (!SendMessage(box.window, ORVADAD_GETDRAGINFO, 0, reinterpret_cast<LPARAM>(&info)) ||
        (!info.accepted && info.drop.target != box.window))
        return passDown(box, ORVADAD_SETCURSOR, 0, 0);
    const HCURSOR cursor = info.drop.multiple ? LoadCursor(taskListClasses().library, kSeveralTasksCursor)
                                              : iconCursor(box, info);
    if (!cursor) return passDown(box, ORVADAD_SETCURSOR, 0, 0);
    SetCursor(cursor);
    return 1;
}

void selectAll(const TaskListBox& box, BOOL select) {
    SendMessage(box.window, LB_SETSEL, WPARAM(select), -1);
    const HWND control = controlOf(box);
    if (const HWND parent = GetParent(control))
        SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)),
                    MAKELPARAM(control.value, ORVATLN_CHANGED));
}

void enableItem(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void openMenu(const TaskListBox& box) {
    const HMENU menus = LoadMenu(taskListClasses().library, kMenuName);
    const HMENU menu = GetSubMenu(menus, 0);
    if (!menu) {
        if (menus) DestroyMenu(menus);
        return;
    }
    const LRESULT selected = SendMessage(box.window, LB_GETSELCOUNT, 0, 0);
    const LRESULT count = SendMessage(box.window, LB_GETCOUNT, 0, 0);
    for (const UINT command : {ORVATL_CMD_SWITCHTO, ORVATL_CMD_END, ORVATL_CMD_HIDE, ORVATL_CMD_DESELECTALL})
        enableItem(menu, command, selected > 0);
    enableItem(menu, ORVATL_CMD_SELECTALL, count > 0 && selected < count);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(menu, TPM_LEFTBUTTON, at.x, at.y, 0, box.window, nullptr);
    DestroyMenu(menus);
}

LRESULT onCommand(const TaskListBox& box, WPARAM command) {
    const HWND control = controlOf(box);
    switch (command) {
        case ORVATL_CMD_SWITCHTO:
            return SendMessage(control, ORVATLM_SWITCHTOSELECTED, 0, 0);
        case ORVATL_CMD_END:
            return SendMessage(control, ORVATLM_ENDSELECTED, 0, 0);
        case ORVATL_CMD_HIDE:
            return SendMessage(control, ORVATLM_HIDESELECTED, 0, 0);
        case ORVATL_CMD_SELECTALL:
            selectAll(box, TRUE);
            return 0;
        case ORVATL_CMD_DESELECTALL:
            selectAll(box, FALSE);
            return 0;
        default:
            return 0;
    }
}

LRESULT WINAPI taskListBoxHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    TaskListBox& box = *static_cast<TaskListBox*>(instance);
    switch (message) {
        case WM_CREATE:
            box.cursorItem = -1;
            break;
        case WM_DESTROY:
            forgetCursor(box);
            break;
        case ORVADAD_GETFORMATS:
            return offerTasks(wParam, lParam);
        case ORVADAD_RENDERDATA:
            return renderTasks(box, wParam, lParam);
        case ORVADAD_DROPDONE:
            if (wParam != ORVADAD_FORMAT_TASKS) return 0;
            ORVAARRAYDESTROY(reinterpret_cast<HORVAARRAY>(lParam));
            return 1;
        case ORVADAD_QUERYDROP:
        case ORVADAD_DROP:
            return 0;
        case ORVADAD_SETCURSOR:
            return setCursor(box);
        case ORVADAD_ENDDRAG: {
            const LRESULT result = passDown(box, message, wParam, lParam);
            forgetCursor(box);
            return result;
        }
        case WM_RBUTTONUP:
            openMenu(box);
            return 0;
        case WM_COMMAND:
            return onCommand(box, wParam);
        default:
            break;
    }
    return passDown(box, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVATASKLBPROCHANDLER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<TaskListBox>(taskListClasses().listBox, taskListBoxHandler, hwnd, message, wParam,
                                  lParam);
}
