// ORVASYSTEMSTATUSDIALOGBOX: the modal status report. The dialog owns the drive list its owner-drawn list
// box shows from WM_INITDIALOG until it is destroyed; the list is made without labels, so opening the
// dialog never touches a removable drive.
#include "system_status.h"
#include "../frame/library_module.h"

namespace orva::sysinfo::status {

namespace {

constexpr UINT kClassNameId = 302;
constexpr UINT kPhoIniLabelText = 325;

void close(LPVOID instance) {
    ORVAWNDPROCSETRESULT(instance, 0);
    ORVAWNDPROCSETCLOSESTATE(instance, 1);
}

HWND driveListBox(HWND dialog) {
    return GetDlgItem(dialog, kDriveList);
}

// Every drive of the list as an item holding its drive number, the current DOS drive selected when listed.
void fillDriveList(HWND dialog, HORVAARRAY drives) {
    const HWND listBox = driveListBox(dialog);
    SendMessage(listBox, WM_SETREDRAW, FALSE, 0);
    const int current = ORVASYSGETDRIVE() - 1;
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(drives); ++i) {
        const auto* entry = static_cast<const ORVADRIVEENTRY*>(ORVAARRAYACCESS(drives, i));
        SendMessage(listBox, LB_ADDSTRING, 0, entry->drive);
        if (entry->drive == current) SendMessage(listBox, LB_SETCURSEL, i, 0);
    }
    // The items were measured when the list box was made, before there were drives: make them as tall as
    // the drive bitmaps need.
    if (ORVAARRAYGETCOUNT(drives) > 0) {
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, UINT(kDriveList), 0, 0, 0, 0};
        ORVAODDRAWDRIVEMEASUREITEM(listBox, drives, &measure);
        SendMessage(listBox, LB_SETITEMHEIGHT, 0, LPARAM(measure.itemHeight));
    }
    SendMessage(listBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listBox, nullptr, TRUE);
}

void applyOptions(HWND dialog, const ORVASYSTEMSTATUSREQUEST& request) {
    if (!request.helpMessage) ShowWindow(GetDlgItem(dialog, kHelpButton), SW_HIDE);
    const HWND thirdFile = GetDlgItem(dialog, kThirdFileButton);
    if (request.options & ORVASTATUS_PHOINI)
        SetWindowText(thirdFile, libraryString(kPhoIniLabelText).c_str());
    if (request.options & ORVASTATUS_NOTHIRDFILE) ShowWindow(thirdFile, SW_HIDE);
}

BOOL start(StatusInstance& status, LPARAM request) {
    const HWND dialog = status.window;
    status.request = reinterpret_cast<LPORVASYSTEMSTATUSREQUEST>(request);
    status.drives = ORVADRIVEGETDRIVELIST(0, 0);
    if (!status.drives) return FALSE;
    fillDriveList(dialog, status.drives);
    applyOptions(dialog, *status.request);
    fillValues(dialog, true);
    giveThreeDLook(dialog);
    ORVACENTERWINDOW(dialog, FALSE);
    return TRUE;
}

LRESULT command(StatusInstance& status, LPVOID instance, WPARAM id, LPARAM lParam) {
    const HWND dialog = status.window;
    switch (id) {
        case IDOK:
        case IDCANCEL:
            close(instance);
            return 0;
        case kDriveList:
            if (HIWORD(lParam) == LBN_SELCHANGE) fillValues(dialog, false);
            return 0;
        case kPrintButton:
            printReport(dialog);
            return 0;
        case kHelpButton: {
            const LPORVASYSTEMSTATUSREQUEST request = status.request;
            sendHelp(dialog, request->helpWindow, request->helpMessage, request->helpContext, request);
            return 0;
        }
    }
    if (id >= kFirstEditButton && id <= kLastEditButton) {
        editConfigurationFile(status, int(id));
        return 0;
    }
    return ORVADIALOGPROC(dialog, WM_COMMAND, id, lParam);
}

LRESULT WINAPI statusHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& status = *static_cast<StatusInstance*>(instance);
    const HWND dialog = status.window;
    switch (message) {
        case WM_INITDIALOG:
            return start(status, lParam);
        case WM_MEASUREITEM:
            if (wParam != kDriveList) break;
            ORVAODDRAWDRIVEMEASUREITEM(driveListBox(dialog), status.drives,
                                       reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            return 1;
        case WM_DRAWITEM:
            if (wParam != kDriveList) break;
            ORVAODDRAWDRIVEITEM(driveListBox(dialog), status.drives,
                                reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_CHARTOITEM: {
            const HWND listBox = HWND(LOWORD(lParam));
            if (listBox != driveListBox(dialog)) return -1;
            return ORVAODDRAWDRIVECHARTOITEM(dialog, status.drives, wParam, listBox, SHORT(HIWORD(lParam)));
        }
        case WM_VKEYTOITEM:
            return -1;  // the list box's own handling of the key
        case WM_CLOSE:
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        case WM_COMMAND:
            return command(status, instance, wParam, lParam);
        case WM_DESTROY:
            status.drives = ORVAARRAYDESTROY(status.drives);
            break;
    }
    return ORVADIALOGPROC(dialog, message, wParam, lParam);
}

LRESULT WINAPI statusClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ORVAWNDPROCHANDLER(window, message, wParam, lParam, sizeof(StatusInstance), ORVA_DIALOGDATAINDEX,
                              ORVAWND_DIALOG, statusHandler, ORVADIALOGPROC);
}

}  // namespace

}  // namespace orva::sysinfo::status

WINAPI_EXPORT int WINAPI ORVASYSTEMSTATUSDIALOGBOX(LPORVASYSTEMSTATUSREQUEST request) {
    using namespace orva::sysinfo;
    if (!acceptRequest(request)) return -1;
    return ORVADIALOGBOX(orva::utility::libraryInstance(), status::kClassNameId, 0, status::statusClassProc,
                         request->owner, reinterpret_cast<LPARAM>(request));
}
