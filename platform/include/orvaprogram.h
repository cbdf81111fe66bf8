// What a Win16 program linked with the SDK's program entry point (pkg-config orva-program) may define
// besides its WinMain. The entry point's main opens a session, starts WinMain as a task and runs the desktop;
// see orvahost.h for the calls a driver makes.
#ifndef ORVA_ORVAPROGRAM_H
#define ORVA_ORVAPROGRAM_H

#include <windows.h>

// Optional: a program that drives its own session (its tests) defines this. It is called on the session's
// first task once the program's task has started, in place of the desktop, and its result is the process's
// exit status. The session closes after it returns.
WINAPI_EXPORT __attribute__((weak)) int WINAPI OrvaProgramDrive(HTASK programTask);

#endif
