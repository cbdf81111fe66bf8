// The utility library's launch items: the plain launch record that callers fill and pass around, the
// stored launch object that packs its texts into one shared string, and starting what an item describes.
// Included by orva2.h.
#ifndef ORVA_ORVA2_LAUNCH_H
#define ORVA_ORVA2_LAUNCH_H

#include <orvacore.h>
#include <windows.h>

#include <orva2/frame.h>

#include <cstddef>

// Exported C++ classes and overloads of the library (the rest of its interface is extern "C").
#define ORVA_CLASS_EXPORT __attribute__((visibility("default")))

// =========================================================================================================
// Launch records
//
// One launch item: a program, a document, a DOS program or a program that asks for its parameters. Every
// function that takes a record refuses one that is not a usable pointer, whose size is not
// sizeof(TAGORVALAUNCH) or whose reserved word is not 0. Texts are NUL-terminated in the Windows set.
// =========================================================================================================

#define ORVALAUNCH_TEXT 260

#pragma pack(push, 2)
typedef struct tagORVALAUNCH {
    WORD size;      // sizeof(TAGORVALAUNCH)
    WORD reserved;  // 0
    char description[ORVALAUNCH_TEXT];
    char application[ORVALAUNCH_TEXT];  // program or document; may carry its own arguments after a blank
    char parameters[ORVALAUNCH_TEXT];
    char workingDirectory[ORVALAUNCH_TEXT];  // empty: none given
    char iconApplication[ORVALAUNCH_TEXT];   // the file holding the item's icon
    // The parameter choices of the prompt, most recent first: NUL-terminated strings ended by an empty one.
    char selections[ORVALAUNCH_TEXT];
    SHORT iconIndex;
    SHORT showCommand;  // SW_ value; -1: decided at launch (Shift minimized, Ctrl maximized, else normal)
    DWORD hotKey;       // low word key code, high word ORVAHK_ modifiers; 0 for none
    DWORD password;     // carried unchanged
    DWORD flags;        // ORVALF_
} TAGORVALAUNCH, FAR* LPORVALAUNCH;
#pragma pack(pop)
static_assert(sizeof(TAGORVALAUNCH) == 1580, "TAGORVALAUNCH: six texts and five numbers");

#define ORVALF_PROMPT 0x01L           // ask for parameters before starting
#define ORVALF_USESELECTIONS 0x02L    // started from File Manager: pass the selected files
#define ORVALF_DOS 0x04L              // a DOS item
#define ORVALF_REPORTERRORS 0x08L     // show a message when the item cannot be started
#define ORVALF_PROMPTED 0x10L         // the prompt chose parameters (the selections were updated)
#define ORVALF_EACHSELECTION 0x20L    // with ORVALF_USESELECTIONS: once per selected file
#define ORVALF_SWITCHTORUNNING 0x40L  // bring a running copy forward instead of starting another
#define ORVALF_VALID 0x7FL

// Hot-key modifiers in the high word of the hot key.
#define ORVAHK_CONTROL 0x0001
#define ORVAHK_SHIFT 0x0002
#define ORVAHK_ALT 0x0004
#define ORVAHK_DOS 0x1000  // active in DOS windows too
#define ORVAHK_VALID 0x1007

// A zeroed record from shared memory with its size and reserved word set; the source's bytes copied in
// when it is a usable pointer (size and reserved then set again). 0 when out of memory.
WINAPI_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHALLOC(const TAGORVALAUNCH FAR* source);
// Frees a record of ORVALAUNCHALLOC (anything that is not a live block is left alone); returns 0.
WINAPI_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHFREE(LPORVALAUNCH record);
// Fills the record from a running window: its program (a DOS window's DOS program, with the library's own
// file as icon application), parameters, title and working directory. 0 for a bad record, a non-window
// or a module path that cannot be read.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHWINDOWINIT(LPORVALAUNCH record, HWND window);
// The source with trimmed texts, a working directory without trailing separator, a description made from
// the application's name when it is empty, and an icon that can be extracted. Source and target may be
// the same record. 0 when either is bad.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHNORMALIZE(const TAGORVALAUNCH FAR* source, LPORVALAUNCH target);

// =========================================================================================================
// Stored launch objects
//
// The compact form of a record: the five texts and the selections packed into one reference string
// shared by every copy, and the five numbers. Objects come from the library's pool (`new` gives null when
// the pool is exhausted or the library is not started). The stored form written to files is n + 22 bytes:
// reserved 0 (4), n (2), the n bytes of packed texts (each text and selection ended by a line feed, then
// a NUL), icon index, show command (2 each), hot key, password, flags (4 each), little-endian. Its reader
// and writer are READFROM and WRITETO: READ and WRITE are the _lopen modes of windows.h.
// =========================================================================================================

class ORVA_CLASS_EXPORT CORVALAUNCH {
  public:
    CORVALAUNCH();  // the shared empty string, every number 0
    CORVALAUNCH(const CORVALAUNCH& other);
    CORVALAUNCH& operator=(const CORVALAUNCH& other);
    virtual ~CORVALAUNCH();

    // Fills a valid record (its size and reserved word untouched); 1, or 0 for a bad record.
    virtual int GET(TAGORVALAUNCH FAR& record) const;
    // The object takes what ORVALAUNCHWINDOWINIT reads from the window; 0 (unchanged) on failure.
    virtual int SET(HWND window);
    // The object takes the record's texts and numbers; 0 (unchanged) for a bad record or no memory.
    virtual int SET(const TAGORVALAUNCH FAR& record);
    // Reads one stored item; 0 and the object unchanged when it is short, malformed or no memory is left.
    virtual int READFROM(HORVAFILE file);
    // Writes the stored item; 1 when every byte was written.
    virtual int WRITETO(HORVAFILE file) const;
    // Launches the item (ORVALAUNCH) and keeps what the launch changed in it (selections and flags). The
    // launch result; 0 when no record could be made.
    virtual UINT EXECUTE(HWND owner, LPCSTR verb, UINT reserved);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* object) noexcept;

  private:
    void COPY(const CORVALAUNCH& other);
    void RELEASE();

    HORVASTRREF packed_;
    SHORT iconIndex_;
    SHORT showCommand_;
    DWORD hotKey_;
    DWORD password_;
    DWORD flags_;
};

// A new record filled with the item's GET; 0 for an unusable object or no memory.
ORVA_CLASS_EXPORT LPORVALAUNCH WINAPI ORVALAUNCHALLOC(const CORVALAUNCH FAR& item);

// =========================================================================================================
// Launching
//
// Starting what a record describes through the shell, so that documents open in their program. The
// result is the started instance (above 32), the instance of a running copy brought forward, the shell's
// error code (32 or less), or 0 for a bad or too long record, a cancelled prompt or no memory.
// =========================================================================================================

// Starts the record (the verb goes to the shell when it is a usable pointer). After the prompt chose
// parameters the record's selections and ORVALF_PROMPTED are updated.
WINAPI_EXPORT UINT WINAPI ORVALAUNCH(const TAGORVALAUNCH FAR* record, HWND owner, LPCSTR verb, UINT reserved);
// A command line as a user typed it: its program (which must exist) with the rest of the line, else the
// fallback application (null: the "Default Application" setting) with the line as its parameters.
WINAPI_EXPORT UINT WINAPI ORVACOMMANDLINE(HWND owner, LPCSTR commandLine, LPCSTR fallbackApplication,
                                          BOOL useProgramDirectory, int showCommand);
// The program that opens the file into `result` (ORVALAUNCH_TEXT bytes): the system's association, else
// WIN.INI [Extensions], else the "Default Application" setting. Its length; 0 for unusable arguments.
WINAPI_EXPORT int WINAPI ORVAGETASSOCIATEDAPP(LPCSTR file, LPSTR result);
// Keys "defapp", "pipe" and "viewer" of the section of the INI file into `result` (ORVALAUNCH_TEXT bytes),
// default "PXVIEW.EXE"; the length read.
WINAPI_EXPORT int WINAPI PLANIXGETDEFRUNAPP(LPSTR result, LPCSTR section, LPCSTR iniFile);
WINAPI_EXPORT int WINAPI PLANIXGETDEFPIPEAPP(LPSTR result, LPCSTR section, LPCSTR iniFile);
WINAPI_EXPORT int WINAPI PLANIXGETDEFVIEWERAPP(LPSTR result, LPCSTR section, LPCSTR iniFile);

// ---- Parameter prompt ("Select Parameters", dialog class and template "ORVALAUNCHINPUTDIALOG") -----------

#pragma pack(push, 2)
typedef struct tagORVALAUNCHINPUTREQUEST {
    WORD size;         // sizeof(ORVALAUNCHINPUTREQUEST)
    WORD reserved;     // 0
    DWORD reserved2;   // 0
    HWND owner;        // 0 when it is not a window
    HWND helpWindow;   // receives helpMessage (wParam helpContext, lParam an ORVALAUNCHHELP)
    WORD helpMessage;  // 0: no Help button
    WORD helpContext;
    LPORVALAUNCH record;  // whose parameters are asked for
} ORVALAUNCHINPUTREQUEST, FAR* LPORVALAUNCHINPUTREQUEST;

// What a help message points at.
typedef struct tagORVALAUNCHHELP {
    HWND dialog;
    LPORVALAUNCHINPUTREQUEST request;
} ORVALAUNCHHELP;
#pragma pack(pop)
static_assert(sizeof(ORVALAUNCHINPUTREQUEST) == Win16RecordSize(20, 1));

// Control ids of the prompt.
#define ORVALAUNCHINPUT_DESCRIPTION 2001
#define ORVALAUNCHINPUT_BROWSE 2002
#define ORVALAUNCHINPUT_CHOICES 2003
#define ORVALAUNCHINPUT_IGNORE 2004
#define ORVALAUNCHINPUT_HELP 2005

// Asks for the record's parameters: 1 (OK or Ignore), 0 (Cancel), -1 (bad request). OK with a text puts
// it first in the record's selections (an equal one, ignoring case, is not kept twice; older ones that no
// longer fit drop out) and sets ORVALF_PROMPTED; Ignore and an empty text leave the record as it was.
WINAPI_EXPORT int WINAPI ORVALAUNCHINPUTDIALOGBOX(LPORVALAUNCHINPUTREQUEST request);
WINAPI_EXPORT LRESULT WINAPI ORVALAUNCHINPUTDIALOGPROCHANDLER(HWND dialog, UINT message, WPARAM wParam,
                                                              LPARAM lParam);

// ---- Launch properties ("ORVA Launch", dialog class and template "ORVALAUNCHDIALOG") ---------------------

#define ORVALAUNCHDLG_NOFILEMANAGER 0x0001L  // no File Manager selection mode
#define ORVALAUNCHDLG_ALLOWEMPTY 0x0002L     // OK stays enabled with an empty application
#define ORVALAUNCHDLG_ACCELERATOR 0x0004L    // descriptions made from the application begin with "&"
#define ORVALAUNCHDLG_VALID 0x0007L

#pragma pack(push, 2)
typedef struct tagORVALAUNCHREQUEST {
    WORD size;      // sizeof(ORVALAUNCHREQUEST)
    WORD reserved;  // 0
    DWORD options;  // ORVALAUNCHDLG_
    WORD unused1;
    WORD unused2;
    HWND owner;        // 0 when it is not a window
    HWND helpWindow;   // receives helpMessage (wParam helpContext, lParam an ORVALAUNCHDIALOGHELP)
    WORD helpMessage;  // 0: no Help button
    WORD helpContext;
    HINSTANCE templateInstance;  // with templateId; either 0: this library's "ORVALAUNCHDIALOG"
    HINSTANCE captionInstance;   // with captionId; either 0: this library's "ORVA Launch"
    WORD templateId;             // string naming the template
    WORD captionId;              // string holding the caption
    LPORVALAUNCH record;         // the item edited
} ORVALAUNCHREQUEST, FAR* LPORVALAUNCHREQUEST;

// What a help message of the properties dialog points at.
typedef struct tagORVALAUNCHDIALOGHELP {
    HWND dialog;
    LPORVALAUNCHREQUEST request;
} ORVALAUNCHDIALOGHELP;
#pragma pack(pop)
static_assert(sizeof(ORVALAUNCHREQUEST) == Win16RecordSize(32, 1));

// Control ids of the properties dialog.
#define ORVALAUNCHDLG_DESCRIPTION 1901
#define ORVALAUNCHDLG_BROWSEAPPLICATION 1902
#define ORVALAUNCHDLG_APPLICATION 1903
#define ORVALAUNCHDLG_BROWSEPARAMETERS 1904
#define ORVALAUNCHDLG_PARAMETERS 1905
#define ORVALAUNCHDLG_BROWSEDIRECTORY 1906
#define ORVALAUNCHDLG_DIRECTORY 1907
#define ORVALAUNCHDLG_HOTKEY 1908
#define ORVALAUNCHDLG_CONTROL 1909
#define ORVALAUNCHDLG_SHIFT 1910
#define ORVALAUNCHDLG_ALT 1911
#define ORVALAUNCHDLG_DOS 1912
#define ORVALAUNCHDLG_NORMAL 1913
#define ORVALAUNCHDLG_MINIMIZED 1914
#define ORVALAUNCHDLG_MAXIMIZED 1915
#define ORVALAUNCHDLG_HIDDEN 1916
#define ORVALAUNCHDLG_HELP 1917
#define ORVALAUNCHDLG_PROMPT 1918
#define ORVALAUNCHDLG_FILEMANAGERLABEL 1919
#define ORVALAUNCHDLG_FILEMANAGER 1920
#define ORVALAUNCHDLG_CLEAR 1921
#define ORVALAUNCHDLG_RESET 1922
#define ORVALAUNCHDLG_ICON 1923
#define ORVALAUNCHDLG_HOTKEYGROUP 1924
#define ORVALAUNCHDLG_ICONLABEL 1925

// Creates or edits the request's record: 1 after OK (the record written; an empty application clears it),
// 0 after Cancel, -1 for a bad request or no memory at OK. The record is untouched until OK succeeds.
WINAPI_EXPORT int WINAPI ORVALAUNCHDIALOGBOX(LPORVALAUNCHREQUEST request);
WINAPI_EXPORT LRESULT WINAPI ORVALAUNCHDIALOGPROCHANDLER(HWND dialog, UINT message, WPARAM wParam,
                                                         LPARAM lParam);

// =========================================================================================================
// Launch menus
//
// A launch menu is the user's menu of programs: a list of items, each a type, a nesting level kept for the
// editing program and a stored launch object. The library keeps one current launch menu, read on first use
// from "orvalnch.dat" in the Windows directory (older forms of that file and the old tool lists are
// converted) and replaced by ORVALAUNCHMENUWRITE. A menu argument of 0 means the current menu where a
// function says so; any other must be a menu of ORVALAUNCHMENUCREATE or ORVALAUNCHMENUCOPY.
// =========================================================================================================

typedef HORVABUFFERLIST HORVALAUNCHMENU;

#define ORVALMI_ITEM 1        // a command that launches the record
#define ORVALMI_SUBMENU 2     // begins a submenu titled by the description
#define ORVALMI_ENDSUBMENU 3  // ends the innermost submenu
#define ORVALMI_MARKER 4      // no entry; inside the menu
#define ORVALMI_SEPARATOR 5   // a separator line
#define ORVALMI_COLUMN 6      // the next entry starts a new column
#define ORVALMI_TITLE 7       // the menu itself, first: its description is the title in a menu bar
#define ORVALMI_END 8         // ends the menu
#define ORVALMI_TOPMARKER 9   // no entry; directly in the menu

// The command ids of the product's launch menus in menu bars; the first is "&Customize...".
#define ORVALAUNCHMENU_FIRSTID 0x5000
#define ORVALAUNCHMENU_LASTID 0x53E6

#pragma pack(push, 2)
// One item as callers read and write it.
typedef struct tagORVALAUNCHMENUITEM {
    WORD type;   // ORVALMI_
    WORD level;  // nesting depth as the editing program keeps it; not used for building
    TAGORVALAUNCH record;
} ORVALAUNCHMENUITEM, FAR* LPORVALAUNCHMENUITEM;
#pragma pack(pop)
static_assert(sizeof(ORVALAUNCHMENUITEM) == 1584, "ORVALAUNCHMENUITEM: type, level and a launch record");

// A new empty menu, with the title, top marker and end items ("&Launch") when asked; 0 on failure.
WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUCREATE(BOOL withDefaults);
// Destroys the items and the menu; 0.
WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUDESTROY(HORVALAUNCHMENU menu);
WINAPI_EXPORT WORD WINAPI ORVALAUNCHMENUGETCOUNT(HORVALAUNCHMENU menu);  // 0 for a bad menu
// A zeroed shared item (record size set), filled from the menu's item at index when a menu is given (0
// when that fails). 0 for the menu argument gives an empty item, not the current menu's.
WINAPI_EXPORT LPORVALAUNCHMENUITEM WINAPI ORVALAUNCHMENUALLOC(HORVALAUNCHMENU menu, WORD index);
WINAPI_EXPORT LPORVALAUNCHMENUITEM WINAPI ORVALAUNCHMENUFREE(LPORVALAUNCHMENUITEM item);  // 0
// 1 after copying the item at index (type, level, record) into `item`; 0 for a bad menu, index or item.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUGET(HORVALAUNCHMENU menu, WORD index, LPORVALAUNCHMENUITEM item);
// 1 after storing the item's type, level and record at index; 0 otherwise (the item unchanged).
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUSET(HORVALAUNCHMENU menu, WORD index,
                                            const ORVALAUNCHMENUITEM FAR* item);
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUADD(HORVALAUNCHMENU menu, const ORVALAUNCHMENUITEM FAR* item);
// Inserts before index (0 to the count).
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUINSERT(HORVALAUNCHMENU menu, WORD index,
                                               const ORVALAUNCHMENUITEM FAR* item);
// Deletes up to count items from index (clipped to the end); an index past the end or a count of 0 or
// less deletes nothing. 1 for any valid menu.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUDELETE(HORVALAUNCHMENU menu, WORD index, int count);
// Moves count items (clipped to the end) from `from` to min(to, number of items - count).
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUMOVE(HORVALAUNCHMENU menu, WORD to, WORD from, int count);
// A new menu whose items share the packed texts of the source's (0: the current menu); 0 on failure.
WINAPI_EXPORT HORVALAUNCHMENU WINAPI ORVALAUNCHMENUCOPY(HORVALAUNCHMENU menu);
// A menu argument becomes (as a copy) the current menu; then the current menu is written to the launch
// data file, every window is told to build its launch menu again and every File Manager that shows it is
// asked to reload it. 1 when the file was written (a failed file is deleted).
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUWRITE(HORVALAUNCHMENU menu);
// A new pop-up menu with submenus: "&Customize..." as firstId, the launch items from firstId + 1 up to
// lastId. 0 on failure or lastId < firstId.
WINAPI_EXPORT HMENU WINAPI ORVALAUNCHMENUMAKE(HORVALAUNCHMENU menu, WORD firstId, WORD lastId);
// Puts the built pop-up into the window's menu bar in place of the entry at `position` + 1 (a negative
// position: just before "&Help", else at the end). 1 on success.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUBUILD(HORVALAUNCHMENU menu, WORD firstId, WORD lastId, HWND window,
                                              int position);
// Runs a command of a built menu: firstId starts the launch menu editor, the others the launch item they
// name. 1 when something was started.
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHMENUCOMMAND(HORVALAUNCHMENU menu, WORD firstId, WORD commandId,
                                                HWND window);
// The position in the menu bar of the first pop-up whose first entry is ORVALAUNCHMENU_FIRSTID; -1 if none.
WINAPI_EXPORT int WINAPI ORVAGETLAUNCHMENUPOS(HMENU menuBar);
// TRUE when the launch menu editor is installed ("Launch Install", "Installed" of ORVA.INI not empty).
WINAPI_EXPORT BOOL WINAPI ORVALAUNCHISINSTALLED(void);
// The File Manager extension entry point ("FMExtensionProc"): the current launch menu as File Manager's
// pop-up, its commands started with File Manager's selected files.
WINAPI_EXPORT LRESULT WINAPI FMEXTENSIONPROC(HWND fileManager, UINT message, LPARAM lParam);

#endif
