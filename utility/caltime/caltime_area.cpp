// The calendar time as an area of the library: while the library is started it holds one use of its
// "TimeStrings" resource (checked at the start) and follows [intl] through the hook library's WIN.INI
// change callback.
#include <orvahook.h>
#include <orvamodule.h>
#include <orvaomem.h>

#include "../frame/library_area.h"
#include "intl_formats.h"
#include "time_strings.h"

namespace orva::utility {

namespace {

struct CaltimeAreaState {
    bool holdsTimeStrings = false;
    bool callbackRegistered = false;
};

CaltimeAreaState& areaState() {
    return sessionState<CaltimeAreaState>();
}

// [intl] changed, or a section whose name cannot be read (which may be any).
void WINAPI caltimeWinIniChange(HWND, LPCSTR section) {
    if (!OMEMISUSABLEPOINTER(section) || lstrcmpi(section, "intl") == 0) reloadIntlFormats();
}

// A damaged or missing resource does not stop the library: every format is then empty.
bool startCaltime(HINSTANCE) {
    CaltimeAreaState& state = areaState();
    if (!state.holdsTimeStrings) acquireTimeStrings();
    state.holdsTimeStrings = true;
    if (!state.callbackRegistered)
        state.callbackRegistered = ORVAWININICHANGEADDCALLBACK(&caltimeWinIniChange) != 0;
    return true;
}

void stopCaltime(HINSTANCE) {
    CaltimeAreaState& state = areaState();
    if (state.callbackRegistered) ORVAWININICHANGEREMOVECALLBACK(&caltimeWinIniChange);
    if (state.holdsTimeStrings) releaseTimeStrings();
    state = CaltimeAreaState{};
}

void resetCaltime() {
    stopCaltime(0);
    resetTimeStrings();
    resetIntlFormats();
    resetSessionState<CaltimeAreaState>();
}

}  // namespace

extern const LibraryArea kCaltimeArea = {"caltime", startCaltime, stopCaltime, resetCaltime, nullptr, {}};

}  // namespace orva::utility
