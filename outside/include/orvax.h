// ORVAX: the product's 3-D control library. A client registers its module instance, then gives each of its
// dialogs the chiselled look: a grey (COLOR_BTNFACE) background, sunken edges around edits, list boxes and
// combo boxes, 3-D check boxes and radio buttons, etched group boxes and static frames. The module is
// "ORVAX", its file C:\WINDOWS\SYSTEM\ORVAX.DLL; a session without the file has no ORVAX, and clients bind
// it at run time with LoadLibrary and GetProcAddress by the export names below (no ordinals).
#ifndef ORVA_ORVAX_H
#define ORVA_ORVAX_H

#include <windows.h>

// Which controls of a dialog ORVAXSubclassDlgEx gives the look (the dialog itself always gets it). The
// product's own call passes the words 0 (high) and 0xFFFF (low), that is ORVAX_ALL.
#define ORVAX_BUTTONS 0x0001L       // check boxes, radio buttons, group boxes
#define ORVAX_LISTBOXES 0x0002L     // sunken edge
#define ORVAX_EDITS 0x0004L         // sunken edge
#define ORVAX_COMBOS 0x0008L        // sunken edge
#define ORVAX_STATICFRAMES 0x0020L  // black, grey and white frames drawn etched
#define ORVAX_ALL 0x0000FFFFL

// Counts a client: from the first client on, dialogs can be subclassed. TRUE on success.
WINAPI_EXPORT BOOL WINAPI ORVAXRegister(HINSTANCE client);
// Drops a client registered before; FALSE for one that is not. After the last client no new dialog is
// subclassed; windows already subclassed keep their look.
WINAPI_EXPORT BOOL WINAPI ORVAXUnregister(HINSTANCE client);
// Gives a dialog and the controls it holds now that `flags` names the 3-D look. Subclassing a dialog twice
// changes nothing. FALSE when no client is registered or `dialog` is no window.
WINAPI_EXPORT BOOL WINAPI ORVAXSubclassDlgEx(HWND dialog, DWORD flags);

// The exports' types, for clients that bind them by name.
typedef BOOL(WINAPI* ORVAXREGISTERPROC)(HINSTANCE client);
typedef BOOL(WINAPI* ORVAXUNREGISTERPROC)(HINSTANCE client);
typedef BOOL(WINAPI* ORVAXSUBCLASSDLGEXPROC)(HWND dialog, DWORD flags);

#endif
