// The message loop of a program task a test starts: what a program's WinMain runs once its windows are
// made, so that tests drive such a task the way a user drives a program.
#ifndef ORVA_TEST_MESSAGE_LOOP_H
#define ORVA_TEST_MESSAGE_LOOP_H

#include <windows.h>

namespace orva::test {

// Gets and dispatches the calling task's messages until WM_QUIT, translating keys into characters. With
// `accelerators`, a key that is one of them becomes a command to `window` instead. Returns WM_QUIT's
// wParam, as a WinMain does.
int runMessageLoop(HWND window = 0, HACCEL accelerators = 0);

}  // namespace orva::test

#endif
