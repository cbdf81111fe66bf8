// The screen saver as an area of the library: its two classes, registered from scratch in the
// library's class order, and the one monitor it keeps per session.
#include <orvamodule.h>

#include "../frame/library_area.h"
#include "saver_internal.h"

namespace orva::utility {

namespace {

// A global class of the library (its windows are made with other modules' instances) with one
// pointer-wide slot for the framework's block.
template <const char* Name, WNDPROC Procedure, bool ArrowCursor>
bool registerClass(HINSTANCE library) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = Procedure;
    wc.cbWndExtra = sizeof(LPVOID);
    wc.hInstance = library;
    if (ArrowCursor) wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = Name;
    if (!RegisterClass(&wc)) return false;
    saverState().library = library;
    return true;
}

template <const char* Name>
void unregisterClass(HINSTANCE library) {
    UnregisterClass(Name, library);
}

// The monitor is never shown and has no cursor; the saver's preview shows the arrow.
const ClassStep kSaverClasses[] = {
    {kMonitorClass, registerClass<kMonitorClass, monitorProc, false>, unregisterClass<kMonitorClass>},
    {kSaverClass, registerClass<kSaverClass, saverProc, true>, unregisterClass<kSaverClass>},
};

void resetSaver() {
    resetSessionState<SaverState>();
}

}  // namespace

SaverState& saverState() {
    return sessionState<SaverState>();
}

extern const LibraryArea kSaverArea = {"saver", nullptr, nullptr, resetSaver, nullptr, kSaverClasses};

}  // namespace orva::utility
