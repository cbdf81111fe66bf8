// What the host interface's files share: the session the host opened, its desktop options, the last error,
// and running the session's tasks until they rest.
#ifndef ORVA_HOST_HOST_STATE_H
#define ORVA_HOST_HOST_STATE_H

#include <windows.h>

#include <string>

namespace orva::host {

struct DesktopOptions {
    bool headless = true;
    int scale = 1;
};

// The options OrvaHostOpen was given; a session opened some other way runs headless at scale 1.
DesktopOptions desktopOptions();

// Records the message of a failing call and returns FALSE, so that a call can `return fail("...")`.
BOOL fail(std::string message);
// FALSE with a message when no session is open.
BOOL requireSession();

// Runs the first task's messages and lets every other task run until none has work; notes a WM_QUIT for
// OrvaHostEnded. FALSE with a message when the tasks do not rest.
BOOL runUntilIdle();
// True once ExitWindows was accepted or a WM_QUIT reached the first task.
bool sessionEnded();

}  // namespace orva::host

#endif
