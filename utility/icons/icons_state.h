// What the icons area keeps between calls, one per session: the metrics once measured and the system's
// CopyIcon once looked up.
#ifndef ORVA_UTILITY_ICONS_ICONS_STATE_H
#define ORVA_UTILITY_ICONS_ICONS_STATE_H

#include <orva2.h>

#include <optional>

namespace orva::utility {

using CopyIconProc = HICON(WINAPI*)(HINSTANCE, HICON);

struct IconsState {
    std::optional<ORVAICONMETRICS> metrics;
    bool copyIconLookedUp = false;
    CopyIconProc systemCopyIcon = nullptr;
};

}  // namespace orva::utility

#endif
