// The utility library's system information and printing: free memory and system resources, the system
// status report, text printing on the default printer, the printer choice, and the editor of the Windows
// start-up entries. Included by orva2.h.
#ifndef ORVA_ORVA2_SYSINFO_H
#define ORVA_ORVA2_SYSINFO_H

#include <orvacore.h>
#include <windows.h>

#include <orva2/filetools.h>

// Every dialog request begins with its size and a reserved word that must be 0; a request of another size
// or with a nonzero reserved word is refused and no dialog appears. The help window, when a window, gets
// the help message with wParam = help context and lParam = the address of an ORVAHELPBLOCK.
#pragma pack(push, 2)
typedef struct tagORVAHELPBLOCK {
    HWND dialog;
    LPCVOID request;
} ORVAHELPBLOCK;
#pragma pack(pop)
static_assert(sizeof(ORVAHELPBLOCK) == Win16RecordSize(6, 1));

// =========================================================================================================
// Free memory and system resources
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVAFREEMEM {
    DWORD freeSpace;     // free global memory in bytes
    DWORD largestBlock;  // the largest free global block in bytes
    WORD freeResources;  // the smaller of the two percentages
    DWORD gdiFree;       // ORVAGETFREEDS ("GDI.EXE")
    WORD gdiPercent;     // gdiFree * 100 / 65535
    DWORD userFree;      // ORVAGETFREEDS ("USER.EXE")
    WORD userPercent;
} ORVAFREEMEM, FAR* LPORVAFREEMEM;
#pragma pack(pop)
static_assert(sizeof(ORVAFREEMEM) == 22);

// Copies the measurements into the record: measured again only when 500 ms have passed since the last
// measurement (or the tick count went back), else the cached values. 0 for an unusable pointer.
WINAPI_EXPORT BOOL WINAPI ORVAGETFREEMEM(LPORVAFREEMEM record);
// The free bytes of the module's local heap and the room its data segment can still grow into; 0 when
// the module cannot be loaded.
WINAPI_EXPORT DWORD WINAPI ORVAGETFREEDS(LPCSTR moduleName);

// =========================================================================================================
// System status
//
// A modal report on the machine: free memory and resources, the label, type and space of a drive chosen
// from the drive list, and the general facts of the system. Its Edit buttons open the configuration files
// in their editor; Print sends the report to the default printer.
// =========================================================================================================

#define ORVASTATUS_PHOINI 0x0001       // the third Edit button opens ORVAPHO.INI
#define ORVASTATUS_NOTHIRDFILE 0x0002  // the third Edit button is hidden

#pragma pack(push, 2)
typedef struct tagORVASYSTEMSTATUSREQUEST {
    WORD size;  // sizeof(ORVASYSTEMSTATUSREQUEST)
    WORD reserved;
    WORD options;  // ORVASTATUS_...
    WORD unused;
    HWND owner;
    HWND helpWindow;
    WORD helpMessage;  // 0: no Help button
    WORD helpContext;
} ORVASYSTEMSTATUSREQUEST, FAR* LPORVASYSTEMSTATUSREQUEST;
#pragma pack(pop)
static_assert(sizeof(ORVASYSTEMSTATUSREQUEST) == 16);

// The dialog's result, 0 when closed; -1 for a bad request.
WINAPI_EXPORT int WINAPI ORVASYSTEMSTATUSDIALOGBOX(LPORVASYSTEMSTATUSREQUEST request);

// =========================================================================================================
// Text printing and printer setup
//
// Plain text on the Windows default printer ([windows] device), line by line from the top-left corner of
// each page, with a modeless "Printing" box whose Cancel ends the current document normally. One job at a
// time; the owner window is disabled while it runs.
// =========================================================================================================

// Prints one file titled `title` (null: the file's name). Tabs go to the next multiple of the tab width
// (0 drops them); with word wrap a long line is cut after its last space in the second half, else its
// rest is skipped; form feeds start pages. 1 when the job ran to its end, 0 when it could not start, was
// cancelled or was aborted.
WINAPI_EXPORT BOOL WINAPI PRINTTEXTFILE(HWND owner, LPCSTR path, LPCSTR title, int tabWidth, BOOL wordWrap);
// The "Printing" box's dialog procedure and the abort procedure given to the printer driver; the latter
// is PRINTABORTPROC because ABORTPROC is the platform's name of its type.
WINAPI_EXPORT BOOL WINAPI PRINTDLGPROC(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
WINAPI_EXPORT BOOL WINAPI PRINTABORTPROC(HDC printer, int code);

#pragma pack(push, 2)
typedef struct tagORVAPRINTERSETUPREQUEST {
    WORD size;  // sizeof(ORVAPRINTERSETUPREQUEST)
    WORD reserved;
    WORD unused[2];
    HWND owner;
    WORD unused2[3];
} ORVAPRINTERSETUPREQUEST, FAR* LPORVAPRINTERSETUPREQUEST;
#pragma pack(pop)
static_assert(sizeof(ORVAPRINTERSETUPREQUEST) == 16);

// The "Printer Setup" dialog over WIN.INI [devices]: OK makes the chosen printer the default, Cancel puts
// back the one chosen at the start. 1, or 0 for a bad request.
WINAPI_EXPORT BOOL WINAPI ORVAPRINTERSETUPDIALOGBOX(LPORVAPRINTERSETUPREQUEST request);
WINAPI_EXPORT BOOL WINAPI PRINTERDEVICEWNDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
namespace orva::sysinfo {
// The selected files of a file list (the file manager's Print): each through the program registered to
// print it (ShellExecute "print"), the others as text with the tab width and word wrap. The text job's
// result, 1 when the shell printed them all, 0 when the walk stopped.
int printSelectedFiles(HORVAFILELIST list, HWND owner, int tabWidth, BOOL wordWrap);
}  // namespace orva::sysinfo
#endif

// =========================================================================================================
// Windows configuration
//
// WIN.INI [Windows] Load, Run and Programs and SYSTEM.INI [Boot] Shell and Taskman.exe in one dialog.
// =========================================================================================================

#pragma pack(push, 2)
typedef struct tagORVAWINDOWSPREFREQUEST {
    WORD size;  // sizeof(ORVAWINDOWSPREFREQUEST)
    WORD reserved;
    WORD reserved2;
    WORD unused;
    HWND owner;
    HWND helpWindow;
    WORD helpMessage;  // 0: no Help button
    WORD helpContext;
} ORVAWINDOWSPREFREQUEST, FAR* LPORVAWINDOWSPREFREQUEST;
#pragma pack(pop)
static_assert(sizeof(ORVAWINDOWSPREFREQUEST) == 16);

// 1 after OK (the entries written), 0 after Cancel, -1 for a bad request.
WINAPI_EXPORT int WINAPI ORVAWINDOWSPREFDIALOGBOX(LPORVAWINDOWSPREFREQUEST request);

#endif
