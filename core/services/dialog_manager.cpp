// Private dialog classes: copies of the platform's dialog class with the caller's procedure, instance,
// icon and name, and the dialog procedures that leave the work to those class procedures.
#include <orvacore.h>
#include <orvamodule.h>

#include "core_frame.h"
#include "window_framework.h"

namespace orva::core {

namespace {

constexpr WORD kDialogClassAtom = 0x8002;

// The platform's dialog window procedure, taken from its dialog class on first need in the session.
struct DialogManagerState {
    WNDPROC systemDialogProc = nullptr;
};

WNDPROC& systemDialogProc() {
    return orva::sessionState<DialogManagerState>().systemDialogProc;
}

bool dialogClassInfo(WNDCLASS& wc) {
    return GetClassInfo(0, MAKEINTATOM(kDialogClassAtom), &wc) != 0;
}

WNDPROC systemDialogProcedure() {
    WNDCLASS wc{};
    if (!systemDialogProc() && dialogClassInfo(wc)) systemDialogProc() = wc.lpfnWndProc;
    return systemDialogProc();
}

constexpr int kClassNameSize = 128;

// What a dialog runs with: its module, its parent (none unless it is a window) and its class name.
struct PreparedDialog {
    HINSTANCE instance = 0;
    HWND parent = 0;
    char className[kClassNameSize] = "";
};

bool prepareDialog(PreparedDialog& d, HINSTANCE instance, UINT classId, UINT iconId, WNDPROC proc,
                   HWND parent) {
    d.parent = parent && IsWindow(parent) ? parent : HWND(0);
    d.instance = instance   ? instance
                 : d.parent ? HINSTANCE(GetWindowWord(d.parent, GWW_HINSTANCE))
                            : coreInstance();
    if (classId == 0 || LoadString(d.instance, classId, d.className, kClassNameSize) == 0) return false;
    // Icon id 0 means no icon; an id the module does not hold gives none either.
    const HICON icon = iconId ? LoadIcon(d.instance, MAKEINTRESOURCE(iconId)) : HICON(0);
    if (proc) return ORVADIALOGREGISTERCLASS(d.instance, d.className, proc, icon, FALSE) != 0;
    WNDCLASS wc{};
    return GetClassInfo(d.instance, d.className, &wc) != 0;
}

}  // namespace

void resetDialogManager() {
    orva::resetSessionState<DialogManagerState>();
}

}  // namespace orva::core

using namespace orva::core;

WINAPI_EXPORT BOOL WINAPI ORVADIALOGREGISTERCLASS(HINSTANCE instance, LPCSTR className, WNDPROC proc,
                                                  HICON icon, BOOL global) {
    if (!instance || !className || !proc) return FALSE;
    WNDCLASS wc{};
    if (GetClassInfo(instance, className, &wc)) return TRUE;
    if (!dialogClassInfo(wc)) return FALSE;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = className;
    if (global)
        wc.style |= CS_GLOBALCLASS;
    else
        wc.style &= ~UINT(CS_GLOBALCLASS);
    return RegisterClass(&wc) != 0;
}

WINAPI_EXPORT BOOL WINAPI ORVADIALOGUNREGISTERCLASS(HINSTANCE instance, LPCSTR className) {
    if (!instance || !className) return FALSE;
    return UnregisterClass(className, instance);
}

WINAPI_EXPORT BOOL WINAPI DIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    const WNDPROC proc = GetWindowProc(dialog);
    return proc ? BOOL(CallWindowProc(proc, dialog, message, wParam, lParam)) : FALSE;
}

WINAPI_EXPORT DLGPROC WINAPI ORVADIALOGGETCALLBACK(void) {
    return &DIALOGPROC;
}

WINAPI_EXPORT LRESULT WINAPI ORVADIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return 1;  // the default focus
    const WNDPROC proc = systemDialogProcedure();
    return proc ? CallWindowProc(proc, dialog, message, wParam, lParam) : 0;
}

WINAPI_EXPORT int WINAPI ORVADIALOGBOX(HINSTANCE instance, UINT classId, UINT iconId, WNDPROC proc,
                                       HWND parent, LPARAM init) {
    PreparedDialog d;
    if (!prepareDialog(d, instance, classId, iconId, proc, parent)) return -1;
    const int result = DialogBoxParam(d.instance, d.className, d.parent, &DIALOGPROC, init);
    // The platform refuses while a window of the class remains.
    ORVADIALOGUNREGISTERCLASS(d.instance, d.className);
    return result;
}

WINAPI_EXPORT HWND WINAPI ORVADIALOGCREATE(HINSTANCE instance, UINT classId, UINT iconId, WNDPROC proc,
                                           HWND parent, LPARAM init) {
    PreparedDialog d;
    if (!prepareDialog(d, instance, classId, iconId, proc, parent)) return 0;
    return CreateDialogParam(d.instance, d.className, d.parent, &DIALOGPROC, init);
}
