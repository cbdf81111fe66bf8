// Launching as an area of the library: while the library is started it holds the pool every launch object
// comes from and the shared empty string of objects without texts, which is never freed by a count; the
// current launch menu is read when first needed and goes at the stop with its hot keys, and a task that
// ends its use of the library takes its shell properties windows with it.
#include <orvamodule.h>
#include <orvaomem.h>

#include "../frame/library_area.h"
#include "launch_internal.h"

namespace orva::utility {

namespace {

constexpr WORD kObjectsPerPoolBlock = 10;
constexpr SHORT kNeverFreed = -1;

struct LaunchAreaState {
    WORD pool = 0;
    HORVASTRREF emptyString = nullptr;
};

LaunchAreaState& areaState() {
    return sessionState<LaunchAreaState>();
}

void stopLaunch(HINSTANCE library) {
    stopLaunchMenus();
    stopShellProperties(library);
    LaunchAreaState& state = areaState();
    if (state.emptyString) ORVASTRREFDESTROY(state.emptyString);
    if (state.pool) OMEMPOOLDESTROY(state.pool);
    state = LaunchAreaState{};
}

bool startLaunch(HINSTANCE) {
    LaunchAreaState& state = areaState();
    state.pool = OMEMPOOLCREATE(WORD(sizeof(CORVALAUNCH)), kObjectsPerPoolBlock, TRUE);
    state.emptyString = ORVASTRREFCREATE("", TRUE);
    if (state.emptyString) ORVASTRREFSETCOUNT(state.emptyString, kNeverFreed);
    if (state.pool && state.emptyString) return true;
    stopLaunch(0);
    return false;
}

void resetLaunch() {
    stopLaunch(0);
}

}  // namespace

WORD launchPool() {
    return areaState().pool;
}

HORVASTRREF launchEmptyString() {
    return areaState().emptyString;
}

extern const LibraryArea kLaunchArea = {
    "launch", startLaunch, stopLaunch, resetLaunch, releaseShellProperties, {}};

}  // namespace orva::utility
