// The utility library's icons and bitmap files: the display's icon metrics, an icon's two planes, icon bits
// records and icon files written and read through buffered files, copies of icons owned by the caller
// (of windows, of program and icon files, of the library's defaults), cursors made from icons, and bitmap
// files loaded into device bitmaps. Included by orva2.h.
#ifndef ORVA_ORVA2_ICONS_H
#define ORVA_ORVA2_ICONS_H

#include <orvacore.h>
#include <windows.h>

// =========================================================================================================
// Icon metrics and planes
//
// Every icon here has the display's size and colour format. The mask is white where the icon is
// transparent; the image holds the icon drawn over black. Rows of both are top first, in the layout of
// GetBitmapBits.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct TAGORVAICONMETRICS {
    WORD width;         // SM_CXICON
    WORD height;        // SM_CYICON
    WORD planes;        // of the screen
    WORD bitsPerPixel;  // of the screen
    WORD maskSize;      // height x bytes of a one-bit row
    WORD imageSize;     // height x bytes of a row of width x planes x bits per pixel
} ORVAICONMETRICS, FAR* LPORVAICONMETRICS;
#pragma pack(pop)
static_assert(sizeof(ORVAICONMETRICS) == 12, "ORVAICONMETRICS: six words");

// The default icons of the library by type: a DOS window, a program without an icon, a document.
#define ORVADEFAULTICON_DOS 0
#define ORVADEFAULTICON_PROGRAM 1
#define ORVADEFAULTICON_DOCUMENT 2

// Fills *metrics (measured once per load of the library); 0 for an unusable pointer.
WINAPI_EXPORT BOOL WINAPI ORVAGETICONMETRICS(LPORVAICONMETRICS metrics);
// The icon's mask (maskSize bytes) and image (imageSize bytes); 0 for a bad icon or unusable buffers.
WINAPI_EXPORT BOOL WINAPI ORVAGETICONBITS(HICON icon, LPVOID mask, LPVOID image);

// ---- Icon bits records and icon files ------------------------------------------------------------------

// Writes the icon's record at the file position; 1 when all of it was written.
WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONBITS(HICON icon, HORVAFILE file);
// The icon of the record at the file position, owned by `instance`, the position after it. 0 when there
// is none: a record of another display is passed over (the position after it); other data stays unread
// (the position unchanged).
WINAPI_EXPORT HICON WINAPI ORVAREADICONBITS(HINSTANCE instance, HORVAFILE file);
// The same on a file of its own, created for the write and opened denying writes for the read.
WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONBITSFILE(HICON icon, LPCSTR path);
WINAPI_EXPORT HICON WINAPI ORVAREADICONBITSFILE(HINSTANCE instance, LPCSTR path);
// Writes the icon as an icon file of one image at the file position, or as a file of its own.
WINAPI_EXPORT BOOL WINAPI ORVAWRITEICON(HICON icon, HORVAFILE file);
WINAPI_EXPORT BOOL WINAPI ORVAWRITEICONFILE(HICON icon, LPCSTR path);

// ---- Copies ----------------------------------------------------------------------------------------------

// A new icon equal to `icon`, owned by `instance`.
WINAPI_EXPORT HICON WINAPI ORVACOPYICON(HINSTANCE instance, HICON icon);
// The window's class icon or its drag icon, copied; else its module's first icon, the library's DOS
// window icon or its program icon. 0 for no instance or no window.
WINAPI_EXPORT HICON WINAPI ORVACOPYWINDOWICON(HINSTANCE instance, HWND hwnd);
// The icon at that index of a program, library or icon file, owned by `instance`; a place that has no
// icon falls back as a launch item's icon does (the library's own, or the icon of the program the path
// names or is associated with). 0 when there is none.
WINAPI_EXPORT HICON WINAPI ORVACOPYMODULEICON(HINSTANCE instance, LPCSTR path, SHORT index);
// A copy of one of the library's default icons (ORVADEFAULTICON_...); 0 for another type.
WINAPI_EXPORT HICON WINAPI ORVACOPYDEFAULTICON(HINSTANCE instance, WORD type);
// A cursor of the display's cursor size showing the icon, with the hot spot given.
WINAPI_EXPORT HCURSOR WINAPI ORVACREATECURSORFROMICON(HINSTANCE instance, int hotX, int hotY, HICON icon);

// ---- End of icons ----------------------------------------------------------------------------------------

// =========================================================================================================
// Bitmap files
// =========================================================================================================

// A device bitmap of the screen made from a bitmap file (.BMP), its colours realised as a palette while
// it is made; the caller owns it. 0 for a missing, damaged or short file. The window is not used.
WINAPI_EXPORT HBITMAP WINAPI READDIB(HWND hwnd, LPCSTR path);

// ---- End of bitmap files ---------------------------------------------------------------------------------

#endif
