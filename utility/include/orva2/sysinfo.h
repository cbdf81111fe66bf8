// The utility library's system information and printing: free memory and system resources, the system
// status report, text printing on the default printer, the printer choice, and the editor of the Windows
// start-up entries. Included by orva2.h.
#ifndef ORVA_ORVA2_SYSINFO_H
#define ORVA_ORVA2_SYSINFO_H

#include <orvacore.h>
#include <windows.h>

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
