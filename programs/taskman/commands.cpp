#include "commands.h"

#include <commdlg.h>
#include <orva2.h>

#include <string>

#include "task_list.h"
#include "taskman_ids.h"

namespace orva::programs::taskman {

namespace {

void switchToSelected(const CommandContext& c) {
    if (const HWND task = selectedTask(c.taskList)) ORVASWITCHTO(task);
}

void endSelectedTask(const CommandContext& c) {
    if (const HWND task = selectedTask(c.taskList)) ORVAKILLTASK(task);
}

template <int command>
void arrange(const CommandContext& c) {
    ORVAARRANGEWINDOWS(c.frame, command);
}

void windowsConfiguration(const CommandContext& c) {
    ORVAWINDOWSPREFREQUEST request{};
    request.size = sizeof request;
    request.owner = c.frame;
    ORVAWINDOWSPREFDIALOGBOX(&request);
}

void systemStatus(const CommandContext& c) {
    ORVASYSTEMSTATUSREQUEST request{};
    request.size = sizeof request;
    request.owner = c.frame;
    ORVASYSTEMSTATUSDIALOGBOX(&request);
}

void printerSetup(const CommandContext& c) {
    ORVAPRINTERSETUPREQUEST request{};
    request.size = sizeof request;
    request.owner = c.frame;
    ORVAPRINTERSETUPDIALOGBOX(&request);
}

void printFile(const CommandContext& c) {
    char file[260] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = c.frame;
    ofn.hInstance = c.instance;
    ofn.lpstrFilter = "Text Files (*.TXT)\0*.txt\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Print File";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (GetOpenFileName(&ofn)) PRINTTEXTFILE(c.frame, file, nullptr, 8, TRUE);
}

void freeMemory(const CommandContext& c) {
    ORVAFREEMEM memory{};
    if (!ORVAGETFREEMEM(&memory)) return;
    _ORVAMESSAGEBOX(c.frame,
                    "Free memory:\t%lu KB\nLargest free block:\t%lu KB\n"
                    "Free system resources:\t%d%%\n(USER %d%%, GDI %d%%)",
                    "Free Memory", MB_OK | MB_ICONINFORMATION, DWORD(memory.freeSpace / 1024),
                    DWORD(memory.largestBlock / 1024), int(memory.freeResources), int(memory.userPercent),
                    int(memory.gdiPercent));
}

BOOL CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        const std::string versions = "Utility library version " + std::to_string(ORVAGETVERSION()) +
                                     ", core library version " + std::to_string(ORVAGETCOREVERSION());
        SetDlgItemText(dialog, IDC_ABOUT_VERSION, versions.c_str());
        return TRUE;
    }
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void about(const CommandContext& c) {
    DialogBox(c.instance, MAKEINTRESOURCE(IDD_ABOUT), c.frame, aboutProc);
}

struct Command {
    const char* popup;
    const char* label;  // null for a separator
    UINT id;
    void (*run)(const CommandContext&);
};

constexpr Command kCommands[] = {
    {"&Windows", "&Switch To", IDM_SWITCHTO, switchToSelected},
    {"&Windows", "&End Task", IDM_ENDTASK, endSelectedTask},
    {"&Windows", nullptr, 0, nullptr},
    {"&Windows", "&Grid", IDM_GRID, arrange<ORVAARRANGE_GRID>},
    {"&Windows", "&Tile", IDM_TILE, arrange<ORVAARRANGE_TILE>},
    {"&Windows", "&Cascade", IDM_CASCADE, arrange<ORVAARRANGE_CASCADE>},
    {"&Windows", "&Optimize", IDM_OPTIMIZE, arrange<ORVAARRANGE_OPTIMIZE>},
    {"&Windows", nullptr, 0, nullptr},
    {"&Windows", "&Minimize All", IDM_MINIMIZEALL, arrange<ORVAARRANGE_MINIMIZEALL>},
    {"&Windows", "&Restore All", IDM_RESTOREALL, arrange<ORVAARRANGE_RESTOREALL>},
    {"&Windows", "C&lose All", IDM_CLOSEALL, arrange<ORVAARRANGE_CLOSEALL>},
    {"&Tools", "&Windows Configuration...", IDM_WINDOWSCONFIG, windowsConfiguration},
    {"&Tools", "Printer &Setup...", IDM_PRINTERSETUP, printerSetup},
    {"&Tools", "&Print File...", IDM_PRINTFILE, printFile},
    {"&Tools", "&Free Memory...", IDM_FREEMEMORY, freeMemory},
    {"&Tools", "System &Status...", IDM_SYSTEMSTATUS, systemStatus},
    {"&Help", "&About Task Manager...", IDM_ABOUT, about},
};

}  // namespace

HMENU makeMenuBar() {
    const HMENU bar = CreateMenu();
    HMENU popup = 0;
    const char* popupTitle = nullptr;
    for (const Command& command : kCommands) {
        if (!popupTitle || lstrcmp(popupTitle, command.popup) != 0) {
            popup = CreatePopupMenu();
            popupTitle = command.popup;
            AppendMenu(bar, MF_POPUP, UINT(popup.value), popupTitle);
        }
        if (command.label)
            AppendMenu(popup, MF_STRING, command.id, command.label);
        else
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    return bar;
}

// The table's last pop-up is "&Help"; the slot is the entry just before it.
int launchMenuSlotPosition(HMENU bar) {
    return GetMenuItemCount(bar) - 2;
}

bool insertLaunchMenuSlot(HMENU bar) {
    const HMENU slot = CreatePopupMenu();
    if (InsertMenu(bar, UINT(launchMenuSlotPosition(bar) + 1), MF_BYPOSITION | MF_POPUP, UINT(slot.value),
                   "&Launch"))
        return true;
    DestroyMenu(slot);
    return false;
}

void removeLaunchMenuSlot(HMENU bar) {
    DeleteMenu(bar, UINT(launchMenuSlotPosition(bar)), MF_BYPOSITION);
}

bool runCommand(const CommandContext& context, UINT id) {
    for (const Command& command : kCommands) {
        if (command.run && command.id == id) {
            command.run(context);
            return true;
        }
    }
    return false;
}

}  // namespace orva::programs::taskman
