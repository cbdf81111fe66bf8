// The /dragdrop dialog: two drag-and-drop list boxes of the utility library, loaded at run time, and a
// drop target that counts what is dropped on it.
#ifndef ORVA_PROGRAMS_TESTPROG_DRAG_DROP_H
#define ORVA_PROGRAMS_TESTPROG_DRAG_DROP_H

#include <windows.h>

namespace orva::programs::testprog {

// Opens the modeless dialog owned by `owner`; 0 when the library or the dialog is missing. The library
// stays loaded until the dialog is destroyed.
HWND openDragDropDialog(HINSTANCE instance, HWND owner);

}  // namespace orva::programs::testprog

#endif
