// The DOS window module: the task a DOS program (.COM, .BAT, .PIF or a DOS executable) runs in. Its command
// tail is the program's parameters, a NUL and the program's path; it shows a window titled with the
// program's name and waits in its message loop until closed. It runs nothing on the host.
#include <windows.h>

#include <string>

#include "kernel/module.h"
#include "kernel/session.h"
#include "program_start.h"

// The DOS window's resources, compiled from resources/winoa386.rc with its module file.
extern const orva::kernel::ResourceTable orva_resources_winoa386;

namespace orva::shell {
namespace {

constexpr const char* kDosWindowClass = "tty";

LRESULT CALLBACK dosWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The program's name for the title: the last component of the path after the tail's NUL, less its
// extension ("C:\\DOS\\EDIT.COM" gives "EDIT").
std::string titleOf(const std::string& tail) {
    const size_t nul = tail.find('\0');
    const std::string program = nul == std::string::npos ? std::string() : tail.substr(nul + 1);
    const size_t slash = program.find_last_of("\\:");
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name.empty() ? std::string("DOS") : name;
}

int WINAPI dosWindowMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // Each copy registers the class unless it is already there for this instance (classes may belong to
    // the instance or to the module).
    WNDCLASS wc{};
    if (!GetClassInfo(instance, kDosWindowClass, &wc) || wc.lpfnWndProc != dosWindowProc) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = dosWindowProc;
        wc.hInstance = instance;
        wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kDosWindowClass;
        if (!RegisterClass(&wc)) return 0;
    }
    // The tail is read from the task rather than from the line WinMain got: only the task's copy is known to
    // hold the part after the NUL.
    kernel::Scheduler& scheduler = kernel::Session::current()->scheduler();
    const std::string title = titleOf(scheduler.commandTailOf(scheduler.current()));
    const HWND window = CreateWindow(kDosWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
    if (!window) return 0;
    ShowWindow(window, showCommand);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

const kernel::ModuleDescriptor kDosWindowModule = {
    "WINOA386", kDosWindowModuleFile, false, nullptr, &orva_resources_winoa386, nullptr,
    nullptr,    &dosWindowMain,
};
ORVA_BUILTIN_MODULE(kDosWindowModule);

}  // namespace
}  // namespace orva::shell
