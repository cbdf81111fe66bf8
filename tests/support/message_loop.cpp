/*
 * Pumps the calling task's queue, trying accelerators first so that a matched key is not also
 * dispatched.
 */
#include "message_loop.h"

namespace orva::test {

int runMessageLoop(HWND window, HACCEL accelerators) {
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        if (accelerators && TranslateAccelerator(window, accelerators, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return int(m.wParam);
}

}  // namespace orva::test
