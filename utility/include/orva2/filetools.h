// The file tools' engine: directory search objects, drive classification and drive lists, and file lists
// (sorted, filtered, selectable lists of the files of directories and their trees). Included by orva2.h.
#ifndef ORVA_ORVA2_FILETOOLS_H
#define ORVA_ORVA2_FILETOOLS_H

#include <orva2/frame.h>
#include <orvacore.h>
#include <windows.h>

// =========================================================================================================
// Directory search objects
//
// A snapshot of one DOS directory search (find first and next) held in memory: the entries as DOS
// delivers them, 22 bytes each, in one block below 64 KB. Every operation given a null object returns 0.
// =========================================================================================================

typedef struct tagORVASYSFIND* HORVASYSFIND;

#pragma pack(push, 1)
// The tail of the DOS find buffer (its bytes 21 to 42), unchanged.
typedef struct tagORVAFINDENTRY {
    BYTE attributes;
    WORD time;  // DOS packed
    WORD date;  // DOS packed
    DWORD size;
    char name[13];  // "NAME.EXT", upper case, OEM
} ORVAFINDENTRY, FAR* LPORVAFINDENTRY;
#pragma pack(pop)
static_assert(sizeof(ORVAFINDENTRY) == 22, "ORVAFINDENTRY: the find buffer's 22 result bytes");

// Style 0 or 1 (the memory manager's sharing flag for all of the object's blocks); null for 2 and up.
// A new object searches "*.*" with attribute 0 and holds no entries.
WINAPI_EXPORT HORVASYSFIND WINAPI ORVASYSFINDCREATE(SHORT style);
WINAPI_EXPORT HORVASYSFIND WINAPI ORVASYSFINDDESTROY(HORVASYSFIND find);  // returns null
// 0 for a null spec or when its block cannot be grown (the block never shrinks).
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDSETSPEC(HORVASYSFIND find, LPCSTR spec);
// Copies at most size bytes, NUL-padded, the last always NUL; 0 for a null buffer or size 0.
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETSPEC(HORVASYSFIND find, LPSTR buffer, WORD size);
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDSETATTRS(HORVASYSFIND find, BYTE attributes);
WINAPI_EXPORT BYTE WINAPI ORVASYSFINDGETATTRS(HORVASYSFIND find);
// Replaces the entries by a new search. 1 when it ran (also with no match), 0 when the path does not
// exist, the drive cannot be searched or memory ran out; the entries found until then stay.
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDREFRESH(HORVASYSFIND find);
WINAPI_EXPORT SHORT WINAPI ORVASYSFINDGETCOUNT(HORVASYSFIND find);
// GETFIRST resets the cursor and acts as GETNEXT, which copies the entry at the cursor and advances: 1;
// 0 at the end or for a null destination.
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETFIRST(HORVASYSFIND find, LPORVAFINDENTRY entry);
WINAPI_EXPORT BOOL WINAPI ORVASYSFINDGETNEXT(HORVASYSFIND find, LPORVAFINDENTRY entry);
WINAPI_EXPORT SHORT WINAPI ORVASYSFINDGETSTYLE(HORVASYSFIND find);
WINAPI_EXPORT LPORVAFINDENTRY WINAPI ORVASYSFINDACCESS(HORVASYSFIND find);  // count entries

// =========================================================================================================
// Drives
//
// The drive type word: what kind of drive a drive number (0 = A) is, asked afresh on every call.
// =========================================================================================================

#define ORVADRIVE_UNKNOWN 0x0001  // unrecognised, or listed in the "NoFat" setting
#define ORVADRIVE_REMOVABLE 0x0002
#define ORVADRIVE_FIXED 0x0004
#define ORVADRIVE_NETWORK 0x0008
#define ORVADRIVE_CDROM 0x0010  // always with ORVADRIVE_REMOVABLE
#define ORVADRIVE_SUBST 0x0020
#define ORVADRIVE_RAM 0x0040
#define ORVADRIVE_SERVER 0x0080  // fixed drive of a network server
#define ORVADRIVE_BIOS360K 0x0100
#define ORVADRIVE_BIOS1200K 0x0200
#define ORVADRIVE_BIOS720K 0x0400
#define ORVADRIVE_BIOS1440K 0x0800

// The drive bitmaps of the library's resources.
#define ORVABMP_DRIVE525 102
#define ORVABMP_DRIVE35 103
#define ORVABMP_DRIVEFIXED 104
#define ORVABMP_DRIVERAM 105
#define ORVABMP_DRIVENETWORK 106
#define ORVABMP_DRIVECDROM 107
#define ORVABMP_DRIVEOTHER 123

#pragma pack(push, 2)
// An element of a drive list (a core array of 262-byte elements).
typedef struct tagORVADRIVEENTRY {
    SHORT drive;  // 0 = A
    SHORT type;   // drive type word
    SHORT bitmap;
    char label[256];  // ANSI, without the dot DOS puts in long labels; empty unless asked for and found
} ORVADRIVEENTRY, FAR* LPORVADRIVEENTRY;
#pragma pack(pop)
static_assert(sizeof(ORVADRIVEENTRY) == 262, "ORVADRIVEENTRY: 262 bytes");

// The drive type word; 0 when there is no such drive.
WINAPI_EXPORT WORD WINAPI ORVADRIVEGETTYPE(SHORT drive);
// 1 when the drive's allocation table may be read with absolute disk reads (low byte, 0 = A).
WINAPI_EXPORT BOOL WINAPI ISFATREADABLE(WORD drive);
// A new array of ORVADRIVEENTRY for every drive there is; flags bit 0 reads the labels of drives that are
// not removable. Null when the array cannot be made. The caller destroys it with ORVAARRAYDESTROY.
WINAPI_EXPORT HORVAARRAY WINAPI ORVADRIVEGETDRIVELIST(SHORT reserved, SHORT flags);
// 1 when the current drive is `drive` (1 = A) afterwards.
WINAPI_EXPORT BOOL WINAPI ORVACHANGEDRIVE(SHORT drive);
// Non-zero when the CD-ROM extension claims the drive (0 = A).
WINAPI_EXPORT WORD WINAPI DOSISCDROMDRIVE(SHORT drive);
// The owner-drawn drive list box: its items are indexes into a drive list. Char-to-item gives the index of
// the next drive whose letter is the typed character (the current item is looked at last), or -2.
WINAPI_EXPORT void WINAPI ORVAODDRAWDRIVEMEASUREITEM(HWND listBox, HORVAARRAY drives,
                                                     MEASUREITEMSTRUCT FAR* measure);
WINAPI_EXPORT void WINAPI ORVAODDRAWDRIVEITEM(HWND listBox, HORVAARRAY drives,
                                              const DRAWITEMSTRUCT FAR* draw);
WINAPI_EXPORT int WINAPI ORVAODDRAWDRIVECHARTOITEM(HWND window, HORVAARRAY drives, WORD character,
                                                   HWND listBox, int current);

// =========================================================================================================
// File lists
//
// The files of a directory (or of its whole tree) that match a list of wildcard patterns and the
// selection criteria, kept sorted in a handle buffer list of 30-byte elements, with selection flags and an
// optional accumulation list that keeps selected files across refreshes and changes of directory. Names
// are DOS's, in the OEM character set: convert them with OemToAnsi to show them. Indexes and counts are
// 32-bit; a null list gives 0 (0x7FFFFFFF for counts and indexes).
// =========================================================================================================

typedef struct tagORVAFILELIST* HORVAFILELIST;

#define ORVAFILELIST_ACCUMULATE 0x0001  // style: keep an accumulation list
#define ORVAFILELIST_SHARED 0x0002      // style: all blocks with the memory manager's sharing flag
#define ORVAFILELIST_APPEND 0x0001      // refresh: add to the elements
#define ORVAFILELIST_CLEARACCUM 0x0002  // refresh: empty the accumulation list first
#define ORVAFILELIST_SORTDESCENDING 0x0001
#define ORVAFILELIST_SORTDIRSFIRST 0x0002
#define ORVAFILELIST_SORTDIRSLAST 0x0004
#define ORVAFILELIST_SELECTED 0x4000     // attribute word: the selected flag
#define ORVAFILELIST_INVALIDBITS 0x38C8  // attribute word and mask bits that are refused
#define ORVAFILELIST_NONE 0x7FFFFFFFL    // no (further) selection
#define ORVACRITERIA_SUBDIRS 0x0001      // criteria option: search every subdirectory too
#define ORVACRITERIA_ANYOFMASK 0x8000    // criteria mask: an entry needs one of the mask's attributes

#pragma pack(push, 2)
// An element as the buffer lists hold it and the procedures receive it.
typedef struct tagORVAFILELISTELEMENT {
    HORVASTRREF directory;  // without trailing backslash ("C:" for a root)
    char base[10];
    char extension[4];
    BYTE attributes;  // DOS attributes
    BYTE flags;       // 0x40 selected; 0x01, 0x02, 0x04 carried for callers
    WORD date;        // DOS packed
    WORD time;        // DOS packed
    DWORD size;
    WORD spare;
} ORVAFILELISTELEMENT, FAR* LPORVAFILELISTELEMENT;

// What the get operations fill.
typedef struct tagORVAFILEINFO {
    char path[256];  // the element's directory, without trailing backslash
    char name[256];
    char extension[256];
    WORD attributes;  // flags << 8 | DOS attributes
    ORVADATE date;    // date and time of day; millisecond, zone and reserved 0
    LONG size;
    SHORT spare;
} ORVAFILEINFO, FAR* LPORVAFILEINFO;

typedef struct tagORVAFILECRITERIA {
    WORD options;
    WORD mask;
    ORVADATE earliest;  // year to second used
    ORVADATE latest;
    DWORD smallest;
    DWORD largest;
} ORVAFILECRITERIA, FAR* LPORVAFILECRITERIA;

typedef struct tagORVAFILESIZEINFO {
    DWORD total;
    DWORD totalAllocated;
    DWORD selected;
    DWORD selectedAllocated;
    DWORD accumulated;
    DWORD accumulatedAllocated;
} ORVAFILESIZEINFO, FAR* LPORVAFILESIZEINFO;
#pragma pack(pop)

// Filter: (list, the pattern searched (directory and pattern), the element just inserted, its index)
// returns 0 to remove it again. Abort: (list, the pattern about to be searched) returns 0 to stop.
typedef BOOL(WINAPI* ORVAFILELISTFILTERPROC)(HORVAFILELIST list, LPCSTR spec, LPORVAFILELISTELEMENT element,
                                             LONG index);
typedef BOOL(WINAPI* ORVAFILELISTABORTPROC)(HORVAFILELIST list, LPCSTR spec);

#pragma pack(push, 2)
typedef struct tagORVAFILELISTINFO {
    SHORT style;
    char directory[256];
    char specs[260];
    ORVAFILECRITERIA criteria;
    SHORT sortStyle;
    LONG userData;
    ORVAHCOMPAREPROC compare;
    ORVAFILELISTFILTERPROC filter;
    ORVAFILELISTABORTPROC abort;
    LONG count;
    LONG selected;
    LONG accumulated;
} ORVAFILELISTINFO, FAR* LPORVAFILELISTINFO;
#pragma pack(pop)

static_assert(sizeof(ORVAFILELISTELEMENT) == 30 + 4 * 1, "ORVAFILELISTELEMENT: 30 bytes and a pointer");
static_assert(sizeof(ORVAFILEINFO) == 794, "ORVAFILEINFO: 794 bytes");
static_assert(sizeof(ORVAFILECRITERIA) == 48, "ORVAFILECRITERIA: 48 bytes");
static_assert(sizeof(ORVAFILESIZEINFO) == 24, "ORVAFILESIZEINFO: six double words");
static_assert(sizeof(ORVAFILELISTINFO) == 596 + 4 * 3, "ORVAFILELISTINFO: 596 bytes and three pointers");

// Style below 4; null otherwise. Directory ".", patterns "*.*", default criteria, sort style 2.
WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTCREATE(SHORT style);
WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTDESTROY(HORVAFILELIST list);  // returns null
// The directory up to its first blank (null or blank: "."), a backslash added unless it ends with one,
// a slash or a colon.
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETDIRECTORY(HORVAFILELIST list, LPCSTR directory);
// Specifications separated by blanks, tabs, commas or semicolons (null or none: "*.*").
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETFILESPECS(HORVAFILELIST list, LPCSTR specs);
// Null sets the defaults; 0 for an option other than bit 0 or a mask with a bit of 0x38C8. Each date
// field is clamped to the range the defaults span.
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETCRITERIA(HORVAFILELIST list, const ORVAFILECRITERIA FAR* criteria);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETCRITERIA(HORVAFILELIST list, LPORVAFILECRITERIA criteria);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETDEFCRITERIA(LPORVAFILECRITERIA criteria);
// Flags 0 to 3. 1 when every pattern was searched; 0 when aborted or failed.
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTREFRESH(HORVAFILELIST list, SHORT flags);
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETCOUNT(HORVAFILELIST list);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGET(HORVAFILELIST list, LONG index, LPORVAFILEINFO info);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTDELETE(HORVAFILELIST list, LONG first, LONG count);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSELECT(HORVAFILELIST list, LONG first, LONG count, BOOL select);
// The index of the next selected element from the cursor (the record filled when given), or
// ORVAFILELIST_NONE, where the cursor then stays until GETFIRSTSELECT.
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETFIRSTSELECT(HORVAFILELIST list, LPORVAFILEINFO info);
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETNEXTSELECT(HORVAFILELIST list, LPORVAFILEINFO info);
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETSELECTCOUNT(HORVAFILELIST list);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETACCUM(HORVAFILELIST list, LONG index, LPORVAFILEINFO info);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTDELETEACCUM(HORVAFILELIST list, LONG first, LONG count);
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETACCUMCOUNT(HORVAFILELIST list);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETINFO(HORVAFILELIST list, LPORVAFILELISTINFO info);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTGETSIZEINFO(HORVAFILELIST list, LPORVAFILESIZEINFO info);
// Styles 0 to 5 (never dirs first and last at once); re-sorts both lists.
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETSORTSTYLE(HORVAFILELIST list, SHORT sortStyle);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETCOMPAREPROC(HORVAFILELIST list, ORVAHCOMPAREPROC compare);
// The ready-made orders: the directory grouping of the sort style, then name, extension, size, date or
// directory, each falling back to name, extension and directory. The list whose buffer list is compared
// comes from ORVAFILELISTOFBUFFERLIST.
WINAPI_EXPORT SHORT WINAPI ORVAFILELISTNAMEPROC(HORVAHBUFFERLIST list, LPCVOID first, LPCVOID second);
WINAPI_EXPORT SHORT WINAPI ORVAFILELISTEXTPROC(HORVAHBUFFERLIST list, LPCVOID first, LPCVOID second);
WINAPI_EXPORT SHORT WINAPI ORVAFILELISTSIZEPROC(HORVAHBUFFERLIST list, LPCVOID first, LPCVOID second);
WINAPI_EXPORT SHORT WINAPI ORVAFILELISTDATEPROC(HORVAHBUFFERLIST list, LPCVOID first, LPCVOID second);
WINAPI_EXPORT SHORT WINAPI ORVAFILELISTDIRPROC(HORVAHBUFFERLIST list, LPCVOID first, LPCVOID second);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETFILTERPROC(HORVAFILELIST list, ORVAFILELISTFILTERPROC filter);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETABORTPROC(HORVAFILELIST list, ORVAFILELISTABORTPROC abort);
WINAPI_EXPORT BOOL WINAPI ORVAFILELISTSETUSERDATA(HORVAFILELIST list, LONG userData);
WINAPI_EXPORT LONG WINAPI ORVAFILELISTGETUSERDATA(HORVAFILELIST list);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAFILELISTACCESS(HORVAFILELIST list);
WINAPI_EXPORT HORVAHBUFFERLIST WINAPI ORVAFILELISTACCESSACCUM(HORVAFILELIST list);
// The file list that owns a main or accumulation buffer list. The buffer lists' 32-bit user data is the
// file list's number, since a native handle does not fit in it; compare procedures find their list here.
WINAPI_EXPORT HORVAFILELIST WINAPI ORVAFILELISTOFBUFFERLIST(HORVAHBUFFERLIST list);

// =========================================================================================================
// Directory and file choosers
//
// The directory chooser and the file chooser run the common file-open dialog with a hook of the library;
// their Help buttons send the request's help message, with its word parameter, to the request's help
// window. The file list dialog shows the files matching a pattern as it is edited.
// =========================================================================================================

#define ORVASELECTDIR_KEEP 0x0001  // the chosen directory stays the current one (not on a removable drive)
#define ORVASELECTFILE_NOCHDIR 0x0001  // the current directory is put back after the dialog
#define ORVASELECTFILE_RUN 0x0002      // a "Run" box: the chosen file is started
#define ORVASELECTFILE_ALL 0x0001      // file types offered
#define ORVASELECTFILE_PROGRAMS 0x0002
#define ORVASELECTFILE_BITMAPS 0x0004
#define ORVASELECTFILE_ICONS 0x0008

#pragma pack(push, 2)
typedef struct tagORVASELECTDIRREQUEST {
    WORD size;  // sizeof(ORVASELECTDIRREQUEST)
    WORD version;
    char directory[260];  // in: where to start; out: the directory chosen
    WORD options;         // ORVASELECTDIR_*
    WORD reserved;
    HWND owner;
    HWND helpWindow;
    WORD helpMessage;  // 0: no Help button
    WORD helpParam;
} ORVASELECTDIRREQUEST, FAR* LPORVASELECTDIRREQUEST;

typedef struct tagORVASELECTFILEREQUEST {
    WORD size;  // sizeof(ORVASELECTFILEREQUEST)
    WORD version;
    char file[260];              // in: the initial name; out: the file chosen
    char initialDirectory[260];  // empty: the current directory
    WORD options;                // ORVASELECTFILE_NOCHDIR, ORVASELECTFILE_RUN
    WORD types;                  // ORVASELECTFILE_ALL ... ORVASELECTFILE_ICONS
    HWND owner;
    HWND helpWindow;
    WORD helpMessage;  // 0: no Help button
    WORD helpParam;
} ORVASELECTFILEREQUEST, FAR* LPORVASELECTFILEREQUEST;
#pragma pack(pop)
static_assert(sizeof(ORVASELECTDIRREQUEST) == 276);
static_assert(sizeof(ORVASELECTFILEREQUEST) == 536);

// 1 with the directory current at the end in the request; 0 for a wrong request or when the current
// directory cannot be read afterwards. "&Select" (the dialog's Cancel) is the way to choose.
WINAPI_EXPORT int WINAPI ORVASELECTDIRDIALOGBOX(LPORVASELECTDIRREQUEST request);
WINAPI_EXPORT HWND WINAPI ORVASELECTDIRCREATEDIALOG(WORD, WORD);  // 0: there is no modeless form
WINAPI_EXPORT UINT CALLBACK SELECTDIRDIALOGHOOK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 with the file in the request (started first in Run mode); 0 when cancelled or for a wrong request.
WINAPI_EXPORT int WINAPI ORVASELECTFILEDIALOGBOX(LPORVASELECTFILEREQUEST request);
WINAPI_EXPORT HWND WINAPI ORVASELECTFILECREATEDIALOG(WORD, WORD);  // 0: there is no modeless form
WINAPI_EXPORT UINT CALLBACK SELECTFILEDIALOGHOOK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// File list controls
//
// "ORVA2FLIST" shows the files of a directory in columns (icon, name, size, date, time, attributes) in an
// owner-drawn "ORVA2FLISTLB" list box that fills it; the user selects, starts and drags them (drag format
// 4: the control's file list with the dragged files selected). Its list box's notifications reach the
// control's parent as WM_COMMAND with the control's id. The owner-draw routines paint a plain file list
// (items: element indexes) in any owner-drawn list box.
// =========================================================================================================

#define ORVAFLIST_SETSPECS 0x2425      // lParam the patterns
#define ORVAFLIST_SETDISPLAY 0x2426    // lParam: ORVAFLIST_SHOW* in the low word
#define ORVAFLIST_GETSELECTION 0x2427  // the selection copied into the file list; the list's handle
#define ORVAFLIST_GETSELCOUNT 0x2428   // the list box's selection count
#define ORVAFLIST_LAUNCH 0x2429        // wParam show command (-1: as the keys say): starts the selection
#define ORVAFLIST_SETDIRECTORY 0x242A  // lParam the directory
#define ORVAFLIST_GETCOUNT 0x242B      // the list box's item count
#define ORVAFLIST_SELECT 0x242C        // wParam select flag, lParam the item (-1: every item)
#define ORVAFLIST_REREAD 0x242D        // reads the directory again and refills
#define ORVAFLIST_REFILL 0x242E        // refills from the file list, its selections kept
#define ORVAFLIST_SHOWICONS 0x0001
#define ORVAFLIST_SHOWSIZE 0x0002
#define ORVAFLIST_SHOWDATE 0x0004
#define ORVAFLIST_SHOWTIME 0x0008
#define ORVAFLIST_SHOWATTRIBUTES 0x0010
#define ORVAFLIST_CONTENTSCHANGED 1  // notification after every refill and Select All / Deselect All

WINAPI_EXPORT LRESULT WINAPI ORVAFLISTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT LRESULT WINAPI ORVAFLISTLBPROCHANDLER(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);

// The item height: the text height of the window's font, or a horizontal scroll bar's when that is 0.
WINAPI_EXPORT void WINAPI ORVAODFILELISTMEASUREITEM(HWND window, MEASUREITEMSTRUCT FAR* measure);
// Paints "directory\name.ext" of the item's element in lower case.
WINAPI_EXPORT void WINAPI ORVAODFILELISTDRAWITEM(HWND listBox, HORVAFILELIST list,
                                                 const DRAWITEMSTRUCT FAR* draw);
// The next item after `current` (wrapping) whose file name begins with the character; -2 when none does.
WINAPI_EXPORT int WINAPI ORVAODFILELISTCHARTOITEM(HWND window, HORVAFILELIST list, WORD character,
                                                  HWND listBox, int current);
// One entry of an undelete listing as a line of text ("  NAME.EXT  size date time rash", at most
// ORVAFILEDETAIL_LINE characters and the NUL); its length, 0 for an unusable buffer or entry.
#define ORVAFILEDETAIL_LINE 64
WINAPI_EXPORT int WINAPI NFILEDETAILLINE(LPSTR buffer, const struct tagORVAUNDELETEENTRY FAR* entry);

// =========================================================================================================
// Search path lists
//
// A caller's list of drives and directories to search, kept as text (blank, tab, comma or semicolon
// between entries) and as a table of 260-byte NUL-terminated entries in global memory.
// =========================================================================================================

#define ORVAPATH_ENTRY 260

#pragma pack(push, 2)
typedef struct tagORVAPATHOPTIONSREQUEST {
    WORD captionId;  // 0, or a string of the owner's module put into "%s - Path Options"
    WORD commandId;  // sent to the owner when the dialog ends
    WORD reserved;
    HWND owner;
    WORD maxEntries;
    WORD searchSubdirectories;  // in: the check box's first state; out: its last
    WORD editId;                // 0, or the owner's edit control holding the list as text
    LPSTR entries;              // set only while the table is locked, else null
    WORD count;                 // entries in the table
    HGLOBAL table;              // ORVAPATH_ENTRY bytes per entry
    WORD enabled;               // 0: the list cannot be edited
} ORVAPATHOPTIONSREQUEST, FAR* LPORVAPATHOPTIONSREQUEST;
#pragma pack(pop)
static_assert(sizeof(ORVAPATHOPTIONSREQUEST) == Win16RecordSize(24, 1));

// The text list into the request's table: each entry qualified, tried as the current directory, lower-cased,
// without trailing backslash (roots keep theirs), equal ones kept once, at most maxEntries. Entries that
// are not directories are named in one warning and left out. 1 when some were left out, else 0.
WINAPI_EXPORT BOOL WINAPI SELDRVPARSEEDIT(LPCSTR text, LPORVAPATHOPTIONSREQUEST request);
// The edit's text becomes the table's entries, each followed by a blank; 0 for a bad request.
WINAPI_EXPORT BOOL WINAPI SELDRVBUILDEDITLIST(HWND edit, LPORVAPATHOPTIONSREQUEST request);
// The control's whole text in a new zero-filled local block of its length + 10 bytes (also stored in
// `block` when it is usable); 0 when there is no control or no memory. The caller frees it.
WINAPI_EXPORT HLOCAL WINAPI GETDLGITEMTEXTBUFFER(HWND dialog, int id, HLOCAL FAR* block);
// The selected indexes of a multiple-selection list box as 16-bit values in a new local block (its handle
// in the low word); `count` receives how many. 0 with a count of 0 when nothing is selected.
WINAPI_EXPORT DWORD WINAPI LPWLOADSELECTLIST(HWND list, LPINT count);
// With `qualify` set or a backslash in the name, the name (ORVAPATH_ENTRY bytes) becomes the full path the
// system's file parser gives; otherwise PREPENDSTARTUP puts the module's directory before it. 0 on failure.
WINAPI_EXPORT BOOL WINAPI QUALIFYFILE(HINSTANCE module, LPSTR name, BOOL qualify);
// Into `result` (ORVAPATH_ENTRY bytes): ".EXT" gives the module's path with that extension; any other
// name loses its directory and follows the module's directory. 0 when the module's path cannot be read.
WINAPI_EXPORT BOOL WINAPI PREPENDSTARTUP(HINSTANCE module, LPCSTR name, LPSTR result);

#endif
