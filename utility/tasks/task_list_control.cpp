// "ORVA2TASKLIST": the desktop's tasks in its one child list box, rebuilt a moment after a window anywhere
// is created, shown, activated or destroyed. The hook library's notifications arrive on other tasks'
// messages; they only restart a timer, so a burst of new windows costs one rebuild, made in this task.
#include <orvahook.h>
#include <orvaomem.h>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

constexpr UINT kRefreshTimer = 1;
constexpr int kTaskTimerSetting = 53;  // [ORVA] TaskTimer, the delay of a rebuild in milliseconds
constexpr DWORD kInitialFlags = ORVATL_ICONS | ORVATL_SORTTEXT;
constexpr UINT kWatchedMessages[] = {WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_DESTROY};
constexpr int kTaskTextBytes = 256;

void notifyParent(const TaskListControl& control, WORD code) {
    const HWND parent = GetParent(control.window);
    if (parent)
        SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control.window)),
                    MAKELPARAM(control.window.value, code));
}

void destroyIcons(TaskListControl& control) {
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(control.icons); ++i)
        if (const HICON icon = taskIconOf(control, i)) DestroyIcon(icon);
    control.icons = ORVAARRAYDESTROY(control.icons);
}

bool sameTasks(HORVAARRAY a, HORVAARRAY b) {
    const WORD count = ORVAARRAYGETCOUNT(a);
    if (!a || !b || count != ORVAARRAYGETCOUNT(b) || ORVAARRAYGETELEMENTSIZE(a) != ORVAARRAYGETELEMENTSIZE(b))
        return false;
    for (WORD i = 0; i < count; ++i) {
        ORVATASKENTRY x{}, y{};
        ORVAARRAYGET(a, i, &x, 1);
        ORVAARRAYGET(b, i, &y, 1);
        if (x.root != y.root || x.window != y.window || x.order != y.order) return false;
    }
    return true;
}

HORVAARRAY iconsFor(HWND window, HORVAARRAY tasks) {
    const HORVAARRAY icons = ORVAARRAYCREATE(sizeof(HICON), FALSE);
    if (!icons) return nullptr;
    const HINSTANCE instance = iconOwnerOf(window);
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(tasks); ++i) {
        ORVATASKENTRY entry{};
        ORVAARRAYGET(tasks, i, &entry, 1);
        const HICON icon = IsWindow(entry.window) ? ORVACOPYWINDOWICON(instance, entry.window) : HICON(0);
        ORVAARRAYADD(icons, &icon, 1);
    }
    return icons;
}

// Takes a new list; a list with the same entries in the same order changes nothing, so the selection and
// the scroll position stay.
void rebuild(TaskListControl& control) {
    const HORVAARRAY tasks = ORVATASKLISTGETLIST(control.window, control.flags);
    if (!tasks) return;
    if (sameTasks(control.tasks, tasks)) {
        ORVAARRAYDESTROY(tasks);
        return;
    }
    ORVAARRAYDESTROY(control.tasks);
    control.tasks = tasks;
    destroyIcons(control);
    control.icons = iconsFor(control.window, tasks);
    const HWND listBox = control.listBox;
    SendMessage(listBox, WM_CANCELMODE, 0, 0);
    SendMessage(listBox, WM_SETREDRAW, FALSE, 0);
    SendMessage(listBox, LB_RESETCONTENT, 0, 0);
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(tasks); ++i)
        SendMessage(listBox, LB_ADDSTRING, 0, LPARAM(i));
    SendMessage(listBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listBox, nullptr, TRUE);
    notifyParent(control, ORVATLN_CHANGED);
}

bool createListBox(TaskListControl& control) {
    const bool hadFocus = control.listBox && GetFocus() == control.listBox;
    if (control.listBox) DestroyWindow(control.listBox);
    RECT client{};
    GetClientRect(control.window, &client);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED |
                  LBS_NOTIFY | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT |
                  LBS_WANTKEYBOARDINPUT;
    if (control.flags & ORVATL_ICONSONLY) style |= LBS_MULTICOLUMN;
    control.listBox = CreateWindow("ORVA2TASKLB", "", style, 1, 1, client.right - 2, client.bottom - 2,
                                   control.window, HMENU(GetDlgCtrlID(control.window)),
                                   HINSTANCE(GetWindowWord(control.window, GWW_HINSTANCE)), nullptr);
    if (!control.listBox) return false;
    if (control.flags & ORVATL_ICONSONLY)
        SendMessage(control.listBox, LB_SETCOLUMNWIDTH, WPARAM(GetSystemMetrics(SM_CXICON) + 4), 0);
    if (hadFocus) SetFocus(control.listBox);
    return true;
}

// The task texts' first non-blank characters, upper-cased, compared from the item after the current one.
LRESULT typeAhead(const TaskListControl& control, WPARAM character, WORD current) {
    const WORD count = ORVAARRAYGETCOUNT(control.tasks);
    char typed[2] = {char(character), 0};
    AnsiUpper(typed);
    for (WORD step = 1; step <= count; ++step) {
        const WORD item = WORD((current + step) % count);
        ORVATASKENTRY entry{};
        if (!taskEntryOf(control, item, entry)) continue;
        char text[kTaskTextBytes] = "";
        ORVATASKLISTGETTASKTEXT(entry.window, control.flags, text, sizeof text);
        const char* first = text;
        while (*first == ' ')
            ++first;
        char initial[2] = {*first, 0};
        AnsiUpper(initial);
        if (initial[0] && initial[0] == typed[0]) return item;
    }
    return -1;
}

std::vector<WORD> selectedItems(const TaskListControl& control) {
    const LRESULT count = SendMessage(control.listBox, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return {};
    std::vector<SHORT> items(static_cast<size_t>(count));
    const LRESULT got =
        SendMessage(control.listBox, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(items.data()));
    std::vector<WORD> result;
    for (LRESULT i = 0; i < got; ++i)
        result.push_back(WORD(items[size_t(i)]));
    return result;
}

// The selected entries, gathered before any is acted on: acting may rebuild the list.
std::vector<ORVATASKENTRY> selectedEntries(const TaskListControl& control) {
    std::vector<ORVATASKENTRY> entries;
    for (const WORD item : selectedItems(control)) {
        ORVATASKENTRY entry{};
        if (taskEntryOf(control, item, entry)) entries.push_back(entry);
    }
    return entries;
}

LRESULT selectionArray(const TaskListControl& control) {
    const std::vector<ORVATASKENTRY> entries = selectedEntries(control);
    if (entries.empty()) return 0;
    const HORVAARRAY array = ORVAARRAYCREATE(sizeof(ORVATASKENTRY), FALSE);
    if (!array) return 0;
    if (!ORVAARRAYADD(array, entries.data(), WORD(entries.size()))) {
        ORVAARRAYDESTROY(array);
        return 0;
    }
    return reinterpret_cast<LRESULT>(array);
}

// Ends or hides each selected task with the control's top-level window disabled, so that no click reaches
// it while the tasks answer.
template <class Action>
void withRootDisabled(const TaskListControl& control, Action action) {
    const std::vector<ORVATASKENTRY> entries = selectedEntries(control);
    const HWND root = ORVAGETTOPMOSTWINDOW(control.window);
    EnableWindow(root, FALSE);
    for (const ORVATASKENTRY& entry : entries)
        action(entry.window);
    EnableWindow(root, TRUE);
}

LRESULT copyEntry(const TaskListControl& control, WPARAM index, LPARAM lParam) {
    const auto entry = reinterpret_cast<LPORVATASKENTRY>(lParam);
    if (!OMEMISUSABLEPOINTER(entry)) return 0;
    return ORVAARRAYGET(control.tasks, WORD(index), entry, 1);
}

LRESULT copyIcon(const TaskListControl& control, WPARAM index, LPARAM lParam) {
    const auto icon = reinterpret_cast<HICON*>(lParam);
    const bool known = index < ORVAARRAYGETCOUNT(control.icons);
    if (OMEMISUSABLEPOINTER(icon)) *icon = known ? taskIconOf(control, WORD(index)) : HICON(0);
    return known ? 0 : -1;
}

void onHookNotify(const TaskListControl& control, LPARAM lParam) {
    const auto notice = reinterpret_cast<const ORVAHOOKNOTIFY*>(lParam);
    if (!OMEMISUSABLEPOINTER(notice)) return;
    for (const UINT watched : kWatchedMessages) {
        if (notice->message != watched) continue;
        ORVASETTIMER(control.window, kRefreshTimer, DWORD(ORVAINIGETLONG(kTaskTimerSetting)), nullptr);
        return;
    }
}

void onTimer(TaskListControl& control) {
    ORVAKILLTIMER(control.window, kRefreshTimer);
    if (control.active && ORVAISCLIENTRECTVISIBLE(control.window)) rebuild(control);
}

LRESULT onCreate(TaskListControl& control, LPARAM lParam) {
    control.flags = kInitialFlags;
    const SuperclassBase& base = taskListClasses().control;
    if (passDown(base, control.window, WM_CREATE, 0, lParam) == -1 || !createListBox(control)) return -1;
    for (const UINT watched : kWatchedMessages)
        ORVAHOOKMESSAGEADD(control.window, watched);
    return 0;
}

void onDestroy(TaskListControl& control) {
    ORVAKILLTIMER(control.window, kRefreshTimer);
    for (const UINT watched : kWatchedMessages)
        ORVAHOOKMESSAGEDELETE(control.window, watched);
    destroyIcons(control);
    control.tasks = ORVAARRAYDESTROY(control.tasks);
}

// The list box's notifications go on to the parent; a double click first switches to the task under the
// mouse.
LRESULT onCommand(const TaskListControl& control, LPARAM lParam) {
    if (HWND(LOWORD(lParam)) != control.listBox) return 0;
    if (HIWORD(lParam) == LBN_DBLCLK) {
        const DWORD hit = ORVAGETLBMOUSESELECTION(control.listBox);
        ORVATASKENTRY entry{};
        if (hit != DWORD(LB_ERR) && taskEntryOf(control, LOWORD(hit), entry)) ORVASWITCHTO(entry.window);
    }
    notifyParent(control, HIWORD(lParam));
    return 0;
}

LRESULT WINAPI taskListHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    TaskListControl& control = *static_cast<TaskListControl*>(instance);
    switch (message) {
        case WM_CREATE:
            return onCreate(control, lParam);
        case WM_DESTROY:
            onDestroy(control);
            break;
        case ORVATLM_HOOKNOTIFY:
            onHookNotify(control, lParam);
            return 0;
        case WM_TIMER:
            if (wParam != kRefreshTimer) break;
            onTimer(control);
            return 0;
        case WM_PAINT:
            SendMessage(control.window, WM_TIMER, kRefreshTimer, 0);
            break;
        case WM_MEASUREITEM:
            measureTaskItem(control, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return 1;
        case WM_DRAWITEM:
            drawTaskItem(control, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_CHARTOITEM:
            return typeAhead(control, wParam, HIWORD(lParam));
        case WM_COMMAND:
            return onCommand(control, lParam);
        case ORVATLM_SETFLAGS:
            control.flags = DWORD(lParam);
            control.active = TRUE;
            control.tasks = ORVAARRAYDESTROY(control.tasks);
            if (!createListBox(control)) return 0;
            rebuild(control);
            return 0;
        case ORVATLM_GETSELECTION:
            return selectionArray(control);
        case ORVATLM_GETSELCOUNT:
            return SendMessage(control.listBox, LB_GETSELCOUNT, 0, 0);
        case ORVATLM_GETENTRY:
            return copyEntry(control, wParam, lParam);
        case ORVATLM_GETICON:
            return copyIcon(control, wParam, lParam);
        case ORVATLM_SWITCHTOSELECTED:
            for (const ORVATASKENTRY& entry : selectedEntries(control))
                ORVASWITCHTO(entry.window);
            return 0;
        case ORVATLM_ENDSELECTED:
            withRootDisabled(control, ORVAKILLTASK);
            return 0;
        case ORVATLM_HIDESELECTED:
            withRootDisabled(control, [](HWND window) { ShowWindow(window, SW_HIDE); });
            return 0;
        case ORVATLM_GETCOUNT:
            return SendMessage(control.listBox, LB_GETCOUNT, 0, 0);
        case ORVATLM_SETSEL:
            return SendMessage(control.listBox, LB_SETSEL, wParam, lParam);
        default:
            break;
    }
    return passDown(taskListClasses().control, control.window, message, wParam, lParam);
}

}  // namespace

bool taskEntryOf(const TaskListControl& control, WORD index, ORVATASKENTRY& entry) {
    return ORVAARRAYGET(control.tasks, index, &entry, 1) != 0;
}

HICON taskIconOf(const TaskListControl& control, WORD index) {
    HICON icon = 0;
    ORVAARRAYGET(control.icons, index, &icon, 1);
    return icon;
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVATASKLISTPROCHANDLER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<TaskListControl>(taskListClasses().control, taskListHandler, hwnd, message, wParam,
                                      lParam);
}
