// The task manager (ORVATASK.EXE): the running programs in a list, switching to and ending them, the
// utility library's arrangements of the desktop, its tools and its launch menu. Everything it shows and
// does comes from the library's calls; the window only lays them out. SYSTEM.INI [boot] taskman.exe names
// it, so Ctrl+Esc and a double click on the desktop start it or, running, bring it forward.
#include <orva2.h>
#include <windows.h>

#include <memory>

#include <win16pp/window.h>

#include "commands.h"
#include "common/program.h"
#include "task_list.h"
#include "taskman_ids.h"

extern const orva::kernel::ResourceTable orva_resources_taskman;

namespace orva::programs::taskman {

namespace {

constexpr const char* kClassName = "OrvaTaskManager";
constexpr const char* kTitle = "Task Manager";
constexpr UINT kRefreshTimer = 1;
// Tasks come and go without telling the task manager: it looks again every second and whenever it is
// activated.
constexpr UINT kRefreshInterval = 1000;

// The program's use of the utility library, from its start to its end.
class LibraryClient {
  public:
    LibraryClient() : started_(ORVADLLINITIALIZE()) {}
    ~LibraryClient() {
        if (started_) ORVADLLTERMINATE();
    }
    LibraryClient(const LibraryClient&) = delete;
    LibraryClient& operator=(const LibraryClient&) = delete;
    bool started() const { return started_; }

  private:
    bool started_;
};

struct TaskManager : win16pp::Window {
    HINSTANCE instance = 0;
    HWND taskList = 0;
    // Reading the task texts sends to other tasks, whose answers may activate this window again: a
    // refresh asked for meanwhile runs after the current one instead of inside it.
    bool refreshing = false;
    bool refreshAgain = false;
    // Loading the launch data file for a build broadcasts a rebuild; the build under way covers it.
    bool buildingLaunchMenu = false;

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT libraryDefault(UINT message, WPARAM wParam, LPARAM lParam) {
        return ORVADEFWINDOWPROC(hwnd(), message, wParam, lParam);
    }
    LRESULT buildLaunchMenu(UINT message, WPARAM wParam, LPARAM lParam);
    CommandContext context() const { return {hwnd(), taskList, instance}; }
    void refresh();
    bool create();
    void onCommand(WPARAM id, LPARAM lParam);
    void savePosition() const;
};

void TaskManager::refresh() {
    if (refreshing) {
        refreshAgain = true;
        return;
    }
    refreshing = true;
    do {
        refreshAgain = false;
        refreshTaskList(taskList, hwnd());
    } while (refreshAgain && IsWindow(taskList));
    refreshing = false;
}

bool TaskManager::create() {
    taskList =
        CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
                     0, 0, 0, hwnd(), HMENU(IDC_TASKLIST), instance, nullptr);
    if (!taskList || !SetTimer(hwnd(), kRefreshTimer, kRefreshInterval, nullptr)) return false;
    refresh();
    return true;
}

void TaskManager::onCommand(WPARAM id, LPARAM lParam) {
    if (id == IDC_TASKLIST) {
        if (HIWORD(lParam) == LBN_DBLCLK) runCommand(context(), IDM_SWITCHTO);
        return;
    }
    // The library's default procedure carries out the commands of every product window (the launch menu's
    // among them).
    if (!runCommand(context(), id)) {
        libraryDefault(WM_COMMAND, id, lParam);
        return;
    }
    if (IsWindow(hwnd())) refresh();
}

// The library's default procedure builds the launch menu when the frame is made and whenever its rebuild
// is broadcast; a first build needs the slot before "&Help" it replaces.
LRESULT TaskManager::buildLaunchMenu(UINT message, WPARAM wParam, LPARAM lParam) {
    if (buildingLaunchMenu) return 0;
    buildingLaunchMenu = true;
    const HMENU bar = GetMenu(hwnd());
    const bool slotAdded =
        ORVALAUNCHISINSTALLED() && ORVAGETLAUNCHMENUPOS(bar) < 0 && insertLaunchMenuSlot(bar);
    const LRESULT result = libraryDefault(message, wParam, lParam);
    if (!IsWindow(hwnd())) return result;
    if (slotAdded && ORVAGETLAUNCHMENUPOS(bar) < 0) removeLaunchMenuSlot(bar);
    buildingLaunchMenu = false;
    return result;
}

void TaskManager::savePosition() const {
    ORVAINIWRITELEFTWINDOWPOS(hwnd(), IDS_SECTION);
    ORVAINIWRITETOPWINDOWPOS(hwnd(), IDS_SECTION);
}

LRESULT TaskManager::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            if (!create()) return -1;
            return buildLaunchMenu(message, wParam, lParam);
        case WM_SIZE:
            MoveWindow(taskList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            break;
        case WM_SETFOCUS:
            SetFocus(taskList);
            return 0;
        case WM_ACTIVATE:
            if (wParam != WA_INACTIVE) refresh();
            break;
        case WM_TIMER:
            if (wParam == kRefreshTimer) refresh();
            return 0;
        case WM_COMMAND:
            onCommand(wParam, lParam);
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd(), kRefreshTimer);
            savePosition();
            PostQuitMessage(0);
            return 0;
        default:
            if (message == ORVAMSGLAUNCHMENUBUILD()) return buildLaunchMenu(message, wParam, lParam);
            break;
    }
    return libraryDefault(message, wParam, lParam);
}

// The library's modeless dialogs (the printing box among them) get their keys first.
int runLibraryMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (ORVADIALOGISMESSAGE(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The place kept in ORVA.INI, else the platform's choice.
int savedEdge(int edge) {
    return edge == ORVA_NOPOSITION ? CW_USEDEFAULT : edge;
}

int WINAPI taskmanMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    const LibraryClient library;
    if (!library.started()) return 0;
    // One task manager: starting it again brings the running one forward.
    if (const HWND running = FindWindow(kClassName, nullptr)) {
        ORVASWITCHTO(running);
        return 0;
    }
    WNDCLASS wc = programClass(instance, kClassName, &win16pp::procedure<TaskManager>);
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_TASKMAN));
    if (!registerClassOnce(wc)) return 0;
    auto taskManager = std::make_unique<TaskManager>();
    taskManager->instance = instance;
    const HWND frame = win16pp::createWindow(std::move(taskManager), kClassName, kTitle, WS_OVERLAPPEDWINDOW,
                                             savedEdge(ORVAINIGETLEFTWINDOWPOS(instance, IDS_SECTION)),
                                             savedEdge(ORVAINIGETTOPWINDOWPOS(instance, IDS_SECTION)), 300,
                                             240, 0, makeMenuBar(), instance);
    if (!frame) return 0;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    return runLibraryMessageLoop();
}

}  // namespace

ORVA_PROGRAM(kTaskManagerProgram, "ORVATASK", "C:\\WINDOWS\\ORVATASK.EXE", &orva_resources_taskman,
             taskmanMain);

}  // namespace orva::programs::taskman
