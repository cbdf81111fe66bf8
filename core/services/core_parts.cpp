// The table of the core's parts with state and their resets.
#include "core_parts.h"

#include "core_frame.h"
#include "window_framework.h"

namespace orva::core {

namespace {

constexpr CorePart kCoreParts[] = {
    {"frame", &resetFrameState},
    {"profiles", &resetProfileState},
    {"dates", &resetDateState},
    {"window framework", &resetWindowFrameworkState},
    {"modeless dialogs", &resetModelessLists},
    {"dialog manager", &resetDialogManager},
};

}  // namespace

void resetCoreParts() {
    for (const CorePart& part : kCoreParts)
        part.reset();
}

}  // namespace orva::core
