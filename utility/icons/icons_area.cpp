// The icons as an area of the library: nothing to start; what it measured and looked up goes with each
// load of the library, so a new display is measured again.
#include <orvamodule.h>

#include "../frame/library_area.h"
#include "icons_state.h"

namespace orva::utility {

namespace {

void resetIcons() {
    resetSessionState<IconsState>();
}

}  // namespace

extern const LibraryArea kIconsArea = {"icons", nullptr, nullptr, resetIcons, nullptr, {}};

}  // namespace orva::utility
