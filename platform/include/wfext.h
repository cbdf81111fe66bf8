// File Manager extensions: the entry point a File Manager extension library exports ("FMExtensionProc"),
// the events File Manager sends it, the messages it may send back to File Manager's window, and their
// records. Records are packed as on Win16 (2-byte packing, 16-bit handles) and keep their Win16 sizes.
#ifndef ORVA_WFEXT_H
#define ORVA_WFEXT_H

#include <windows.h>

// The extension's own menu commands are 1..99; File Manager adds the menu delta it gave at load time to
// them in its menu bar and takes it off again before calling the extension.
#define FMMENU_FIRST 1
#define FMMENU_LAST 99

// Events passed as the message of the entry point.
#define FMEVENT_LOAD 100          // lParam: LPFMS_LOAD; a non-zero result keeps the extension loaded
#define FMEVENT_UNLOAD 101        // File Manager closes or reloads its extensions
#define FMEVENT_INITMENU 102      // the extension's pop-up is about to open; lParam: its menu handle
#define FMEVENT_USER_REFRESH 103  // the user asked for the windows to be read again
#define FMEVENT_SELCHANGE 104     // the selection of the directory window changed

// What FM_GETFOCUS answers: the kind of window that has the focus.
#define FMFOCUS_DIR 1
#define FMFOCUS_TREE 2
#define FMFOCUS_DRIVES 3
#define FMFOCUS_SEARCH 4

// Messages an extension sends to File Manager's window.
#define FM_GETFOCUS (WM_USER + 0x0200)           // -> FMFOCUS_*
#define FM_GETDRIVEINFO (WM_USER + 0x0201)       // lParam: LPFMS_GETDRIVEINFO, filled
#define FM_GETSELCOUNT (WM_USER + 0x0202)        // -> the number of selected files
#define FM_GETSELCOUNTLFN (WM_USER + 0x0203)     // the same, long names included
#define FM_GETFILESEL (WM_USER + 0x0204)         // wParam: index, lParam: LPFMS_GETFILESEL, filled
#define FM_GETFILESELLFN (WM_USER + 0x0205)      // the same, long names included
#define FM_REFRESH_WINDOWS (WM_USER + 0x0206)    // wParam: TRUE for every window, FALSE for the active one
#define FM_RELOAD_EXTENSIONS (WM_USER + 0x0207)  // posted: unload every extension and load them again

#define FM_MAXPATHLEN 260

#pragma pack(push, 2)

typedef struct tagFMS_LOAD {
    DWORD dwSize;         // the extension sets it to sizeof(FMS_LOAD)
    char szMenuName[40];  // the title of the extension's pop-up in the menu bar
    HMENU hMenu;          // the extension's pop-up, or 0
    WORD wMenuDelta;      // what File Manager adds to the pop-up's command ids
} FMS_LOAD, FAR* LPFMS_LOAD;

typedef struct tagFMS_GETFILESEL {
    WORD wTime;  // DOS time and date of the file
    WORD wDate;
    DWORD dwSize;
    BYTE bAttr;                  // DOS attributes
    char szName[FM_MAXPATHLEN];  // the full path of the file
} FMS_GETFILESEL, FAR* LPFMS_GETFILESEL;

typedef struct tagFMS_GETDRIVEINFO {
    DWORD dwTotalSpace;  // bytes
    DWORD dwFreeSpace;
    char szPath[FM_MAXPATHLEN];  // the directory the window shows
    char szVolume[14];           // the drive's volume label
    char szShare[128];           // the network share of the drive, or empty
} FMS_GETDRIVEINFO, FAR* LPFMS_GETDRIVEINFO;

#pragma pack(pop)

static_assert(sizeof(FMS_LOAD) == 48);
static_assert(offsetof(FMS_GETFILESEL, szName) == 9 && sizeof(FMS_GETFILESEL) == 270);
static_assert(offsetof(FMS_GETDRIVEINFO, szPath) == 8 && sizeof(FMS_GETDRIVEINFO) == 410);

// The entry point, exported by name as "FMExtensionProc".
typedef LRESULT(WINAPI* FM_EXT_PROC)(HWND fileManager, UINT message, LPARAM lParam);

#endif
