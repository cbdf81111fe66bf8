// The three window classes of the library frame ("ORVA2DIALOG", "ORVA2BITMAP", "ORVA2BSEDIT"): their
// registration steps for the class table, and the dialogs' shared initialisation.
#ifndef ORVA_UTILITY_FRAME_FRAME_CLASSES_H
#define ORVA_UTILITY_FRAME_FRAME_CLASSES_H

#include <windows.h>

namespace orva::utility {

// Each name comes from the library's string table. The dialog class beeps instead of failing when its name
// or its registration is missing; the other two fail their step.
bool registerDialogClass(HINSTANCE library);
void unregisterDialogClass(HINSTANCE library);
bool registerBitmapButtonClass(HINSTANCE library);
void unregisterBitmapButtonClass(HINSTANCE library);
bool registerDigitsEditClass(HINSTANCE library);
void unregisterDigitsEditClass(HINSTANCE library);
// Forget the class names and the saved edit procedure (the frame's reset at LibMain and WEP).
void resetDialogClass();
void resetBitmapButtonClass();
void resetDigitsEditClass();

// The library's string `id` into `buffer`, or false (buffer empty) when it is missing.
bool loadLibraryString(HINSTANCE library, UINT id, LPSTR buffer, int size);

}  // namespace orva::utility

#endif
