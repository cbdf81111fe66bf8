// The frame as an area of the library: its start (the core's client, then the settings table), its three
// window classes and what its LibMain and WEP put back.
#include <orva2.h>

#include "frame_classes.h"
#include "library_area.h"
#include "library_start.h"
#include "settings.h"
#include "three_d_library.h"

namespace orva::utility {

namespace {

bool startFrame(HINSTANCE) {
    if (!ORVACOREDLLINITIALIZE()) return false;
    if (settingsStart()) return true;
    ORVACOREDLLTERMINATE();
    return false;
}

void stopFrame(HINSTANCE) {
    settingsStop();
    ORVACOREDLLTERMINATE();
}

// Whatever a missing ORVADLLTERMINATE left behind goes: the 3-D library is freed and the settings table's
// callback removed, then the frame's state is that of a new session. The registered message numbers stay,
// as their atoms do for the whole session.
void resetFrame() {
    freeThreeDLibrary();
    settingsStop();
    resetSettingsState();
    resetLibraryStart();
    resetDialogClass();
    resetBitmapButtonClass();
    resetDigitsEditClass();
}

const ClassStep kFrameClasses[] = {
    {"ORVA2DIALOG", registerDialogClass, unregisterDialogClass},
    {"ORVA2BITMAP", registerBitmapButtonClass, unregisterBitmapButtonClass},
    {"ORVA2BSEDIT", registerDigitsEditClass, unregisterDigitsEditClass},
};

}  // namespace

extern const LibraryArea kFrameArea = {"frame", startFrame, stopFrame, resetFrame, nullptr, kFrameClasses};

}  // namespace orva::utility
