// The desktop as a person sees it: the session's screen in a window, or headless for a while.
#ifndef ORVA_APPS_ORVA_VIEWER_H
#define ORVA_APPS_ORVA_VIEWER_H

#include <string>

#include "desk.h"

namespace orva::app {

// Whether a display is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY set).
bool displayPresent();

// Shows the screen in a window scaled by `scale`, feeding the window's mouse and keyboard into the session,
// until the window is closed or the session ends. False with `error` set when no window can be opened
// (the caller then runs headless).
bool showDesktop(Desk& desk, int scale, std::string& error);

// Lets the session run in real time for `seconds`, with a progress bar when stderr is a terminal.
void runHeadless(Desk& desk, int seconds);

}  // namespace orva::app

#endif
