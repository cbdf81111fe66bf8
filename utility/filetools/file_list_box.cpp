// "ORVA2FLISTLB", the list box inside a file list control: its context menu and the drag of the
// selected files (format 4, the control's file list with those files selected).
#include "../frame/library_module.h"
#include "file_list_control.h"

namespace orva::filetools {

namespace {

// The context menu's commands; Launch and its two variants ask the control to start the selection.
constexpr UINT kLaunch = 101, kLaunchMinimized = 102, kLaunchMaximized = 103;
constexpr UINT kSelectAll = 12315, kDeselectAll = 12316;

#pragma pack(push, 2)
struct FileListBox {
    HWND window;
    HCURSOR cursor;     // the drag cursor last loaded
    LPCSTR cursorName;  // which one it is
};
#pragma pack(pop)

const utility::SuperclassBase& base() {
    return fileListClasses().listBox;
}

LRESULT passDown(const FileListBox& box, UINT message, WPARAM wParam, LPARAM lParam) {
    return utility::passDown(base(), box.window, message, wParam, lParam);
}

// Packs its message as a list box does for its own notifications: the id in wParam, the window in
// the low word of lParam and the code in the high word. The control's childCommand checks that
// window and passes the code on to its own parent.
void notifyContentsChanged(const FileListBox& box) {
    SendMessage(GetParent(box.window), WM_COMMAND, WPARAM(GetDlgCtrlID(box.window)),
                MAKELPARAM(WORD(box.window), ORVAFLIST_CONTENTSCHANGED));
}

void showContextMenu(const FileListBox& box, LPARAM clientPoint) {
    const HMENU menu = LoadMenu(utility::loadedLibraryInstance(), "FListLBMenu");
    if (!menu) return;
    const HMENU popup = GetSubMenu(menu, 0);
    const LRESULT count = SendMessage(box.window, LB_GETCOUNT, 0, 0);
    const LRESULT selected = SendMessage(box.window, LB_GETSELCOUNT, 0, 0);
    // Select all needs an item that is not selected yet, so it is grayed for an empty box and for
    // 5 selected out of 5. The other commands need at least one selected item.
    const UINT selectAll = count > 0 && selected < count ? MF_ENABLED : MF_GRAYED;
    const UINT needSelection = selected > 0 ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(popup, kSelectAll, MF_BYCOMMAND | selectAll);
    for (UINT command : {kLaunch, kLaunchMinimized, kLaunchMaximized, kDeselectAll})
        EnableMenuItem(popup, command, MF_BYCOMMAND | needSelection);
    // The coordinates are signed words: 0xFFFF has to become -1, not 65535.
    POINT at = {SHORT(LOWORD(clientPoint)), SHORT(HIWORD(clientPoint))};
    ClientToScreen(box.window, &at);
    // The choice reaches this window as a WM_COMMAND, which menuCommand handles, and the call
    // returns once the menu has closed. The menu can then be destroyed, and its popup goes with
    // it.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, box.window, nullptr);
    DestroyMenu(menu);
}

LRESULT menuCommand(FileListBox& box, UINT command, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetParent(box.window);
    switch (command) {
        case kLaunch:
            // The control narrows this to a SHORT and gets -1, the same show command that a double
            // click uses.
            return SendMessage(control, ORVAFLIST_LAUNCH, WPARAM(-1), 0);
        case kLaunchMinimized:
            return SendMessage(control, ORVAFLIST_LAUNCH, SW_SHOWMINNOACTIVE, 0);
        case kLaunchMaximized:
            return SendMessage(control, ORVAFLIST_LAUNCH, SW_SHOWMAXIMIZED, 0);
        case kSelectAll:
        case kDeselectAll:
            // Item -1 makes LB_SETSEL act on every item. The list box sends no notification for a
            // selection set by message, so the control is told explicitly.
            SendMessage(box.window, LB_SETSEL, command == kSelectAll, -1);
            notifyContentsChanged(box);
            return 0;
    }
    return passDown(box, WM_COMMAND, wParam, lParam);
}

// The cursor of a drag of one file or of several; none when the press was not on an item.
LRESULT setDragCursor(FileListBox& box, WPARAM wParam, LPARAM lParam) {
    ORVADADDRAGINFO info{};
    info.size = sizeof info;
    SendMessage(box.window, ORVADAD_GETDRAGINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The cursors below are used when the target accepts the drag or while the target is still
    // this box; otherwise the base class picks the cursor.
    if (!info.accepted && info.drop.target != box.window)
        return passDown(box, ORVADAD_SETCURSOR, wParam, lParam);
    const LRESULT hit =
        SendMessage(box.window, ORVADAD_HITTEST, 0, MAKELPARAM(info.drop.pressX, info.drop.pressY));
    if (hit < 0) return 0;
    LPCSTR name = SendMessage(box.window, ORVADAD_QUERYMULTIPLE, 0, 0) ? "FLIST2" : "FLIST";
    // Comparing pointers is enough because the name comes from one of the two literals above. The
    // cursor is loaded again only when there is none yet or the drag changes between one file and
    // several.
    if (!box.cursor || box.cursorName != name) {
        box.cursor = LoadCursor(utility::loadedLibraryInstance(), name);
        box.cursorName = name;
    }
    if (!box.cursor) return 0;
    SetCursor(box.cursor);
    return 1;
}

LRESULT WINAPI fileListBoxHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    FileListBox& box = *static_cast<FileListBox*>(instance);
    switch (message) {
        case WM_RBUTTONUP:
            showContextMenu(box, lParam);
            return 0;
        case WM_COMMAND:
            return menuCommand(box, wParam, wParam, lParam);
        case ORVADAD_GETFORMATS:
            if (wParam < 1 || lParam == 0) return 0;
            reinterpret_cast<WORD*>(lParam)[0] = ORVADAD_FORMAT_FILES;
            return 1;
        case ORVADAD_RENDERDATA: {
            if (wParam != ORVADAD_FORMAT_FILES || lParam == 0) return 0;
            // The request makes the control copy the list box's selection into its file list
            // first, so the handle passed on carries the current selection.
            const LRESULT list = SendMessage(GetParent(box.window), ORVAFLIST_GETSELECTION, 0, 0);
            *reinterpret_cast<LPVOID*>(lParam) = reinterpret_cast<LPVOID>(list);
            return list != 0;
        }
        case ORVADAD_DROPDONE:
            // The file list stays with the control: nothing to free.
            if (wParam == ORVADAD_FORMAT_FILES) return 1;
            return passDown(box, message, wParam, lParam);
        case ORVADAD_SETCURSOR:
            return setDragCursor(box, wParam, lParam);
        case ORVADAD_ENDDRAG:
            // Forgetting the cursor makes the next drag load its own. A cursor from LoadCursor is
            // a shared resource and needs no DestroyCursor.
            box.cursor = 0;
            box.cursorName = nullptr;
            return passDown(box, message, wParam, lParam);
    }
    return passDown(box, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::filetools

using namespace orva::filetools;

WINAPI_EXPORT LRESULT WINAPI ORVAFLISTLBPROCHANDLER(HWND listBox, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
    return orva::utility::layerProc<FileListBox>(fileListClasses().listBox, fileListBoxHandler, listBox,
                                                 message, wParam, lParam);
}
