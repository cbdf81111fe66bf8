// The default window, dialog and frame procedures of the product: a common step first gives every window
// the same commands and close requests, then the platform's (or the dialog manager's) default runs.
#include <orva2.h>

namespace {

// The launch menu goes into a window's menu bar when the window is made and whenever its rebuild is
// broadcast, and its commands run the launch items, as long as the launch menu editor is installed.
// The printer setup dialog comes with its own area; until then its command opens nothing.
bool launchingInstalled() {
    return ORVALAUNCHISINSTALLED();
}
void buildLaunchMenu(HWND window) {
    ORVALAUNCHMENUBUILD(nullptr, ORVA_CMD_LAUNCHFIRST, ORVA_CMD_LAUNCHLAST, window, -1);
}
void runLaunchCommand(HWND window, WORD id) {
    ORVALAUNCHMENUCOMMAND(nullptr, ORVA_CMD_LAUNCHFIRST, id, window);
}
void openPrinterSetup(HWND) {}
// The directory chooser starts in the current directory, and the directory chosen stays current.
void openDirectoryChooser(HWND window) {
    ORVASELECTDIRREQUEST request{};
    request.size = sizeof(request);
    request.options = ORVASELECTDIR_KEEP;
    request.owner = window;
    if (!ORVASYSGETCWD(request.directory, sizeof(request.directory))) request.directory[0] = '\0';
    ORVASELECTDIRDIALOGBOX(&request);
}

void runCommand(HWND window, WORD id) {
    switch (id) {
        case ORVA_CMD_PRINTERSETUP:
            openPrinterSetup(window);
            break;
        case ORVA_CMD_CLOSE:
            SendMessage(window, WM_CLOSE, 0, 0);
            break;
        case ORVA_CMD_EXITWINDOWS:
            ORVAEXITWINDOWS(window);
            break;
        case ORVA_CMD_KILLAPPS:
            SendMessage(HWND_BROADCAST, ORVAMSGKILLAPPS(), 0, 0);
            break;
        case ORVA_CMD_CHOOSEDIRECTORY:
            openDirectoryChooser(window);
            break;
        default:
            if (id >= ORVA_CMD_LAUNCHFIRST && id <= ORVA_CMD_LAUNCHLAST && launchingInstalled())
                runLaunchCommand(window, id);
            break;
    }
}

// True when the common step consumed the message (its result is then 0).
bool commonStep(HWND window, UINT message, WPARAM wParam) {
    if (message == WM_CREATE) {
        if (!launchingInstalled()) return false;
        buildLaunchMenu(window);
        return true;
    }
    if (message == WM_COMMAND) {
        runCommand(window, wParam);
        return true;
    }
    if (message < 0xC000) return false;  // the registered messages come from the top of the range
    if (message == ORVAMSGKILLAPPS() || message == ORVAMSGKILLTASKMANAPPS()) {
        PostMessage(window, WM_CLOSE, 0, 0);
        return true;
    }
    if (message == ORVAMSGLAUNCHMENUBUILD()) {
        if (launchingInstalled()) buildLaunchMenu(window);
        return true;
    }
    return false;
}

}  // namespace

WINAPI_EXPORT LRESULT WINAPI ORVADEFWINDOWPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (commonStep(window, message, wParam)) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI ORVADEFDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (commonStep(dialog, message, wParam)) return 0;
    return ORVADIALOGPROC(dialog, message, wParam, lParam);
}

WINAPI_EXPORT LRESULT WINAPI ORVADEFFRAMEPROC(HWND frame, HWND mdiClient, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (commonStep(frame, message, wParam)) return 0;
    return DefFrameProc(frame, mdiClient, message, wParam, lParam);
}
