#include "program.h"

namespace orva::programs {

int runMessageLoop(HWND frame, HACCEL accelerators) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (frame && accelerators && TranslateAccelerator(frame, accelerators, &msg)) continue;
        // The program's modeless dialogs are owned by its frame; the active one gets the dialog keys.
        const HWND active = GetActiveWindow();
        if (active && frame && active != frame && GetWindow(active, GW_OWNER) == frame &&
            IsDialogMessage(active, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace orva::programs
