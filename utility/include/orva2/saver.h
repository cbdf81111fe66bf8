// The utility library's screen saver: the hidden activity monitor that starts the saver after a time
// without input, and the saver window ("ORVA2SCREENSAVER") that shows the product logo, a bitmap file or
// nothing until the user comes back. Included by orva2.h.
#ifndef ORVA_ORVA2_SAVER_H
#define ORVA_ORVA2_SAVER_H

#include <orvacore.h>
#include <windows.h>

// Messages of "ORVA2SCREENSAVER"; each returns 0.
#define ORVASS_SETDELAY 0x2432    // lParam: seconds between moves of the picture (0: centred, still)
#define ORVASS_SETPICTURE 0x2433  // wParam: ORVASS_PICTURE_...; lParam: bitmap file name (may be null)
#define ORVASS_SETBKCOLOR 0x2434  // lParam: the background colour
#define ORVASS_SETACTIVE 0x2435   // wParam: nonzero while running as the real saver, 0 as a preview

// Picture types of ORVASS_SETPICTURE.
#define ORVASS_PICTURE_BLANK 0x0
#define ORVASS_PICTURE_LOGO 0x1
#define ORVASS_PICTURE_BITMAPFILE 0x2

// Creates the activity monitor (a hidden window of the caller's module) when the screen saver is enabled
// in the settings; 0 when it is not, when a monitor exists already or when it cannot be made.
WINAPI_EXPORT HWND WINAPI ORVAACTIVATESCREENSAVERMONITOR(HWND caller);
// Destroys the monitor and any saver it shows; 1.
WINAPI_EXPORT BOOL WINAPI ORVADEACTIVATESCREENSAVERMONITOR(void);

#endif
