// The utility library's program groups: Program Manager group files, the product's own group files, the
// list of groups of the desktop shell; the shell's start-up programs and the detection of desktop shells.
// Included by orva2.h.
#ifndef ORVA_ORVA2_GROUPS_H
#define ORVA_ORVA2_GROUPS_H

#include <orvacore.h>
#include <windows.h>

#include <orva2/launch.h>

// =========================================================================================================
// Group items and lists of groups
//
// An item list is a core buffer list in shared memory whose buffers begin with a group item; it owns the
// items' icons and is destroyed with ORVAGROUPDESTROY. A list of groups is a core array of group entries
// that its caller destroys with ORVAARRAYDESTROY.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVAGROUPITEM {
    TAGORVALAUNCH record;  // the item as a launch record; description = item name
    SHORT x;               // position in the shell's group window; 0 for items of product group files
    SHORT y;
    HICON icon;  // owned by the list; 0 for none
} TAGORVAGROUPITEM, FAR* LPORVAGROUPITEM;

typedef struct tagORVAGROUPENTRY {
    char groupFile[ORVALAUNCH_TEXT];
    char groupName[ORVALAUNCH_TEXT];
    WORD order;
} TAGORVAGROUPENTRY, FAR* LPORVAGROUPENTRY;
#pragma pack(pop)
static_assert(sizeof(TAGORVAGROUPITEM) == 1586, "TAGORVAGROUPITEM: a launch record, a position, an icon");
static_assert(sizeof(TAGORVAGROUPENTRY) == 522, "TAGORVAGROUPENTRY: file, name, order");

// Group flags: the high word of the 32-bit flags of ORVAGROUPGETLIST and ORVAGROUPLOADFILE.
#define ORVAGF_GROUPSBYNAME 0x0001    // list of groups by group name
#define ORVAGF_BYORDER 0x0002         // list of groups in Program Manager order; items by description
#define ORVAGF_ITEMSBYFILE 0x000C     // items by the file-name part of the application (either bit)
#define ORVAGF_NORTON 0x0020          // the desktop shell is the file-manager desktop ("Norton" setting)
#define ORVAGF_CACHEDGROUPS 0x0040    // the list of groups from the product INI's [Group Files]
#define ORVAGF_NOFILEFALLBACK 0x0080  // no group file read when the shell cannot deliver its items
#define ORVAGF_PCTOOLS 0x0200         // the desktop shell is the "CPS2_DesktopControler" desktop

// The items of a group file: a file with the extension ".OVG" is read as a product group file, any other
// as a Program Manager group file found along the Windows search path. The window gives the instance
// that owns the items' icons; 0 reads no icons. 0 for a file that cannot be read whole.
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPGETLIST(HWND window, LPCSTR groupFile, DWORD flags);
// The items of a product group file; 0 when any read fails (never a partial list).
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPLOADFILE(HWND window, LPCSTR groupFile, DWORD flags);
// Writes a product group file with the name and the items (0 or all bits set: none). 1 when every byte
// was written; on failure the file is deleted and 0 returned.
WINAPI_EXPORT BOOL WINAPI ORVAGROUPCREATEFILE(LPCSTR groupFile, LPCSTR groupName, HORVABUFFERLIST items);
// The group's name into `name` (cbName bytes, always terminated): a product group file's stored name; for
// a Program Manager group file its stored name, or the path when it has none or is no group file. The
// length copied; -1 for unusable arguments or a file that cannot be opened.
WINAPI_EXPORT int WINAPI ORVAGROUPGETNAME(LPCSTR groupFile, LPSTR name, int cbName);
// Destroys every item's icon, then the list. Returns 0.
WINAPI_EXPORT HORVABUFFERLIST WINAPI ORVAGROUPDESTROY(HORVABUFFERLIST items);

// =========================================================================================================
// Shell start-up and desktop shells
// =========================================================================================================

// Start-up flags.
#define ORVASS_SKIPSELF 0x0001L     // skip programs with the file name of the calling window's module
#define ORVASS_NORTONGROUP 0x0002L  // the StartUp group named as the file-manager desktop names it

// What the shell starts: WIN.INI [windows] hide= (started minimized, then hidden), load= (minimized),
// run= (normal), then, under Windows 3.10 or later with the "Startup" setting on and Shift up, the items
// of the StartUp group. *showResult (when given) becomes 6 when a run= program, or a StartUp item that
// does not start minimized, was started, and is left alone otherwise. 1, or 0 for a window that is not a
// window.
WINAPI_EXPORT BOOL WINAPI ORVASHELLSTARTUP(HWND window, int FAR* showResult, DWORD flags);
// ORVASHELLSTARTUP with ORVASS_SKIPSELF.
WINAPI_EXPORT BOOL WINAPI ORVAPROCESSLOADANDRUN(HWND window, int FAR* showResult);
// The top-level window of the file-manager desktop: of the "Norton" setting's class, else of the "NFMW"
// setting's class, else 0.
WINAPI_EXPORT HWND WINAPI ORVAFINDNORTONDESKTOP(void);
// The top-level window of class "CPS2_DesktopControler", or 0.
WINAPI_EXPORT HWND WINAPI ORVAFINDPCTOOLSDESKTOP(void);
// The top-level window of class "Progman", or 0.
WINAPI_EXPORT HWND WINAPI ORVAFINDPROGRAMMANAGER(void);

#endif
