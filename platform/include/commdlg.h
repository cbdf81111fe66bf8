// COMMDLG: the common file dialogs "Open" and "Save As", their record, flags, registered messages, the
// control ids of their templates (which custom templates reuse) and the extended error codes.
// Include windows.h first.
#ifndef ORVA_COMMDLG_H
#define ORVA_COMMDLG_H

#include <windows.h>

// ---- Control ids of the file dialog templates
// --------------------------------------------------------------
#define chx1 0x0410  // Read Only
#define psh1 0x0400
#define psh15 0x040E  // Help
#define pshHelp psh15
#define stc1 0x0440  // the current directory
#define stc2 0x0441  // "List Files of Type:"
#define stc3 0x0442  // "File Name:"
#define stc4 0x0443  // "Drives:"
#define stc5 0x0444  // "Directories:"
#define lst1 0x0460  // the files
#define lst2 0x0461  // the directories
#define cmb1 0x0470  // the file types
#define cmb2 0x0471  // the drives
#define edt1 0x0480  // the file name

// Template ids of the standard dialogs in COMMDLG's resources.
#define FILEOPENORD 1536
#define MULTIFILEOPENORD 1537

// ---- Flags
// ---------------------------------------------------------------------------------------------------
#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L
#define OFN_NOTESTFILECREATE 0x00010000L

// Answers of a hook to the share violation message.
#define OFN_SHAREFALLTHROUGH 2
#define OFN_SHARENOWARN 1
#define OFN_SHAREWARN 0

// ---- Registered messages a hook (or, for help, the owner) receives
// ------------------------------------------- FileNameOK: lParam is the OPENFILENAME, already filled in; a
// non-zero answer refuses the name.
#define FILEOKSTRING "commdlg_FileNameOK"
// A selection change in a list: wParam the list's id, lParam MAKELONG(item, CD_LBSEL...).
#define LBSELCHSTRING "commdlg_LBSelChangedNotify"
// The chosen file is open elsewhere: lParam is the file's path; the answer is an OFN_SHARE... value.
#define SHAREVISTRING "commdlg_ShareViolation"
// The Help button, sent to the owner: wParam the dialog, lParam the OPENFILENAME.
#define HELPMSGSTRING "commdlg_help"

#define CD_LBSELNOITEMS (-1)
#define CD_LBSELCHANGE 0
#define CD_LBSELSUB 1
#define CD_LBSELADD 2

// ---- The request record
// ---------------------------------------------------------------------------------------
typedef UINT(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

#pragma pack(push, 2)
typedef struct tagOFN {
    DWORD lStructSize;  // sizeof(OPENFILENAME)
    HWND hwndOwner;
    HINSTANCE hInstance;  // the module of a custom template, or the template's block (ENABLETEMPLATEHANDLE)
    LPCSTR lpstrFilter;   // pairs of description and pattern ("Text\0*.txt\0"), ended by an empty string
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // 1 for the first pair of lpstrFilter, 0 for the custom filter
    LPSTR lpstrFile;     // in: the initial name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the name without its directory
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;  // the caption; null for "Open" or "Save As"
    DWORD Flags;
    UINT nFileOffset;     // out: offset of the name in lpstrFile
    UINT nFileExtension;  // out: offset of the extension (of the ending NUL when there is none)
    LPCSTR lpstrDefExt;   // added to a name typed without an extension
    LPARAM lCustData;     // handed to the hook
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME, FAR* LPOPENFILENAME;
#pragma pack(pop)
static_assert(sizeof(OPENFILENAME) == Win16RecordSize(72, 10));

// ---- Extended errors
// ------------------------------------------------------------------------------------------
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// ---- Functions
// -------------------------------------------------------------------------------------------------- TRUE
// with the chosen file in the record; FALSE on Cancel or an error (CommDlgExtendedError tells which).
WINAPI_EXPORT BOOL WINAPI GetOpenFileName(OPENFILENAME FAR* ofn);
WINAPI_EXPORT BOOL WINAPI GetSaveFileName(OPENFILENAME FAR* ofn);
// The title of a file (its name without the directory) into `title`: 0 on success, the size needed when
// `size` is too small, a negative value for a name that is not a file name.
WINAPI_EXPORT int WINAPI GetFileTitle(LPCSTR file, LPSTR title, UINT size);
// The error of the last common dialog call of the task that failed (0 after Cancel or success).
WINAPI_EXPORT DWORD WINAPI CommDlgExtendedError(void);

#endif
