// Resource and command ids of the task manager, shared by its resources and its code. Command ids stay
// clear of the ranges the utility library's default procedure answers (12295 to 12316 and the launch
// menu's 0x5000 to 0x53E6).
#ifndef ORVA_PROGRAMS_TASKMAN_IDS_H
#define ORVA_PROGRAMS_TASKMAN_IDS_H

#define IDI_TASKMAN 1
#define IDD_ABOUT 10
#define IDC_ABOUT_VERSION 11

// The section of ORVA.INI that keeps the window's place ("Left", "Top").
#define IDS_SECTION 1

#define IDC_TASKLIST 100

#define IDM_SWITCHTO 200
#define IDM_ENDTASK 201
#define IDM_GRID 202
#define IDM_TILE 203
#define IDM_CASCADE 204
#define IDM_OPTIMIZE 205
#define IDM_MINIMIZEALL 206
#define IDM_RESTOREALL 207
#define IDM_CLOSEALL 208

#define IDM_WINDOWSCONFIG 300
#define IDM_PRINTERSETUP 301
#define IDM_PRINTFILE 302
#define IDM_FREEMEMORY 303
#define IDM_SYSTEMSTATUS 304

#define IDM_ABOUT 900

#endif
