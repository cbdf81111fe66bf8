// "ORVA2DIALOG": the library's generic dialog class. Each dialog keeps an ORVADIALOGDATA block in its user
// slot, gets a late initialisation message after WM_INITDIALOG, can show a busy cursor, hold a caller data
// block and a user value, flash its icon to ask for attention, and carries out the edit commands.
#include <orva2.h>
#include <orvahook.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include "frame_classes.h"
#include "library_module.h"
#include "three_d_library.h"

namespace orva::utility {

namespace {

// Runs a window class whose procedure, PXDLGPROC, handles the library's own messages and passes
// the rest to DefDlgProc. The state of a dialog lives in a block that is created at WM_NCCREATE,
// marked with a signature at WM_CREATE and released at WM_NCDESTROY; in between, handlers reach it
// through dataOf. WM_CREATE also posts the late initialisation, which lets the owner fill the
// block before a default icon is chosen. The class name buffer is shared by registration and
// unregistration, and an empty one means that no class is registered.
constexpr UINT kClassNameId = 256;
constexpr UINT kLateInit = 0x240A;  // posted to itself at creation, so it comes after WM_INITDIALOG
constexpr UINT kFlashTimer = 1;
constexpr DWORD kFlashInterval = 400;
constexpr WORD kDialogIconId = 99;

// The class name from the library's string table while the class is registered.
struct DialogClassState {
    char className[128] = "";
};

DialogClassState& dialogClass() {
    return orva::sessionState<DialogClassState>();
}

// Gives the block only when its signature matches, so a dialog without a marked block falls back
// to plain DefDlgProc handling.
LPORVADIALOGDATA dataOf(HWND dialog) {
    auto* data = static_cast<LPORVADIALOGDATA>(GetWindowPtr(dialog, ORVA_DIALOGDATAINDEX));
    return data && data->signature == ORVADIALOGDATA_SIGNATURE ? data : nullptr;
}

// Does nothing unless flashing is set, so both WM_QUERYOPEN and WM_DESTROY can call it.
// FlashWindow with FALSE puts the caption or icon back to its normal look after the last
// inversion.
void stopFlashing(HWND dialog, ORVADIALOGDATA& data) {
    if (!data.flashing) return;
    ORVAKILLTIMER(dialog, kFlashTimer);
    FlashWindow(dialog, FALSE);
    data.flashing = 0;
}

LRESULT callerData(ORVADIALOGDATA& data, WPARAM request, LPARAM lParam) {
    switch (request) {
        case ORVADLGDATA_ALLOCATE: {
            // A second request is refused with 0 and leaves the existing block in place, so its
            // address stays valid until WM_DESTROY.
            if (data.callerData) return 0;
            const WORD size = LOWORD(lParam);
            // The size is the low word of lParam, at most 65535 bytes, and a request for 0 bytes
            // still yields a block of 1, so success always means a non-null pointer.
            data.callerData = OMEMALLOC(size ? size : 1, FALSE, TRUE);
            return data.callerData ? 1 : 0;
        }
        case ORVADLGDATA_EXISTS:
            return data.callerData ? 1 : 0;
        case ORVADLGDATA_SETUSER:
            data.userValue = DWORD(lParam);
            return 1;
        case ORVADLGDATA_GETUSER:
            return LRESULT(data.userValue);
        case ORVADLGDATA_GETBLOCK:
            return reinterpret_cast<LRESULT>(data.callerData);
        default:
            MessageBeep(0);
            return 1;
    }
}

// The dialog's own icon drawn in place of the class icon for this one paint.
LRESULT paintIcon(HWND dialog, ORVADIALOGDATA& data, WPARAM wParam, LPARAM lParam) {
    if (!data.icon) return DefDlgProc(dialog, WM_PAINTICON, wParam, lParam);
    // The icon belongs to the class and is shared by its windows, so the old value is kept and put
    // back straight after the paint.
    const WORD classIcon = SetClassWord(dialog, GCW_HICON, WORD(data.icon));
    const LRESULT result = DefDlgProc(dialog, WM_PAINTICON, wParam, lParam);
    SetClassWord(dialog, GCW_HICON, classIcon);
    return result;
}

// The first test relies on the command numbers from undo to delete being consecutive; the two
// selection commands are tested separately.
bool isEditCommand(WPARAM id) {
    return (id >= ORVA_CMD_UNDO && id <= ORVA_CMD_DELETE) || id == ORVA_CMD_SELECTALL ||
           id == ORVA_CMD_DESELECTALL;
}

}  // namespace

bool loadLibraryString(HINSTANCE library, UINT id, LPSTR buffer, int size) {
    return ORVALOADSTRING(library, id, buffer, size) > 0;
}

bool registerDialogClass(HINSTANCE library) {
    // The class is a convenience: without it the library still starts, with a beep.
    if (!loadLibraryString(library, kClassNameId, dialogClass().className, sizeof dialogClass().className)) {
        MessageBeep(0);
        return true;
    }
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = PXDLGPROC;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = library;
    wc.hIcon = LoadIcon(library, "DRAG");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = dialogClass().className;
    if (!RegisterClass(&wc)) {
        dialogClass().className[0] = '\0';
        MessageBeep(0);
    }
    return true;
}

void unregisterDialogClass(HINSTANCE library) {
    if (dialogClass().className[0]) UnregisterClass(dialogClass().className, library);
    dialogClass().className[0] = '\0';
}

void resetDialogClass() {
    orva::resetSessionState<DialogClassState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI PXDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // A FALSE result here makes window creation fail, so no dialog of this class runs without
        // its block.
        if (!ORVAWNDDATACREATE(dialog, ORVA_DIALOGDATAINDEX, sizeof(ORVADIALOGDATA))) return FALSE;
        return DefDlgProc(dialog, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // The block goes at the last message of the window, after WM_DESTROY has used it to stop
        // the timer and free the caller's data.
        ORVAWNDDATADESTROY(dialog, ORVA_DIALOGDATAINDEX);
        return DefDlgProc(dialog, message, wParam, lParam);
    }
    if (message == WM_CREATE) {
        if (auto* block = static_cast<LPORVADIALOGDATA>(GetWindowPtr(dialog, ORVA_DIALOGDATAINDEX))) {
            block->signature = ORVADIALOGDATA_SIGNATURE;
            block->window = dialog;
            block->module = libraryInstance();
            block->icon = 0;
            PostMessage(dialog, kLateInit, 0, 0);
        }
        return DefDlgProc(dialog, message, wParam, lParam);
    }
    LPORVADIALOGDATA data = dataOf(dialog);
    if (!data) return DefDlgProc(dialog, message, wParam, lParam);

    switch (message) {
        case WM_INITDIALOG:
            // This runs before DefDlgProc hands the message to the dialog's own procedure.
            subclassDialogThreeD(dialog);
            break;
        case kLateInit:
            SendMessage(dialog, ORVADLG_INIT, 0, reinterpret_cast<LPARAM>(data));
            // The dialog may be gone after its own initialisation.
            if ((data = dataOf(dialog)) == nullptr) return 0;
            // A busy cursor switched on during the initialisation ends with it.
            data->busyCursor = 0;
            // An icon that the dialog stored in the block during ORVADLG_INIT is kept; the
            // library's icon only fills the gap.
            if (!data->icon) data->icon = LoadIcon(libraryInstance(), MAKEINTRESOURCE(kDialogIconId));
            return 0;
        case WM_DESTROY:
            stopFlashing(dialog, *data);
            if (data->callerData) OMEMFREE(data->callerData);
            data->callerData = nullptr;
            break;
        case ORVADLG_SETBUSY:
            data->busyCursor = wParam ? 1 : 0;
            return 0;
        case WM_SETCURSOR:
            if (data->busyCursor) {
                SetCursor(LoadCursor(libraryInstance(), "WAITCUR"));
                return TRUE;
            }
            break;
        case ORVADLG_DATA:
            return callerData(*data, wParam, lParam);
        case ORVADLG_ATTENTION:
            MessageBeep(0);
            // Only a minimised dialog flashes, and the flag is set only once the timer exists, so
            // repeated requests start no second timer.
            if (IsIconic(dialog) && !data->flashing &&
                ORVASETTIMER(dialog, kFlashTimer, kFlashInterval, nullptr))
                data->flashing = 1;
            return 0;
        case WM_TIMER:
            if (wParam == kFlashTimer && data->flashing) {
                FlashWindow(dialog, TRUE);
                return 0;
            }
            break;
        case WM_QUERYOPEN:
            if (data->flashing) {
                // Flashing ends before the window is restored.
                stopFlashing(dialog, *data);
                ShowWindow(dialog, SW_RESTORE);
                MessageBeep(1);
            }
            break;
        case WM_PAINTICON:
            return paintIcon(dialog, *data, wParam, lParam);
        case WM_QUERYDRAGICON:
            return LRESULT(WORD(data->icon));
        case WM_INITMENU:
            INITMENU(dialog, HMENU(wParam));
            break;
        case WM_COMMAND:
            // The command still goes on to DefDlgProc, so the dialog's own procedure sees it too.
            if (isEditCommand(wParam)) PROCESSCLIPBOARD(dialog, wParam);
            break;
        default:
            break;
    }
    return DefDlgProc(dialog, message, wParam, lParam);
}
