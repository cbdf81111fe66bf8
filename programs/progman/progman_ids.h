// Resource and command ids of Program Manager, shared by its .rc and its code.
#ifndef ORVA_PROGRAMS_PROGMAN_IDS_H
#define ORVA_PROGRAMS_PROGMAN_IDS_H

#define IDI_PROGMAN 1
#define IDI_GROUP 2
#define IDI_WINDOW 3
#define IDI_DOS 4 /* the fourth icon: index 3, as group items name it */

#define IDM_PROGMAN 1
#define IDA_PROGMAN 1

/* File */
#define IDM_NEW 101
#define IDM_OPEN 102
#define IDM_MOVE 103
#define IDM_COPY 104
#define IDM_DELETE 105
#define IDM_PROPERTIES 106
#define IDM_RUN 107
#define IDM_EXIT 108
/* Options */
#define IDM_AUTOARRANGE 201
#define IDM_MINONRUN 202
#define IDM_SAVESETTINGS 203
/* Window */
#define IDM_CASCADE 301
#define IDM_TILE 302
#define IDM_ARRANGE 303
#define IDM_NEXTGROUP 304  /* Ctrl+F6, Ctrl+Tab */
#define IDM_CLOSEGROUP 305 /* Ctrl+F4: a group closes to its icon */
#define IDM_FIRSTGROUP 310 /* one command per group, in the Window menu */
/* Help */
#define IDM_HELPCONTENTS 401
#define IDM_HELPSEARCH 402
#define IDM_HELPHELP 403
#define IDM_ABOUT 404

/* Dialogs and their controls */
#define IDD_NEW 1
#define IDD_RUN 2
#define IDD_GROUPPROPS 3
#define IDD_ITEMPROPS 4
#define IDD_MOVECOPY 5
#define IDD_ABOUT 6

#define IDC_NEWGROUP 100
#define IDC_NEWITEM 101
#define IDC_COMMAND 102
#define IDC_MINIMIZED 103
#define IDC_DESCRIPTION 104
#define IDC_GROUPFILE 105
#define IDC_DIRECTORY 106
#define IDC_ITEMNAME 107
#define IDC_FROMGROUP 108
#define IDC_TOGROUP 109
#define IDC_MOVECOPYTITLE 110
#define IDC_BROWSE 111
#define IDC_SHORTCUT 112

/* Strings */
#define IDS_APPTITLE 1
#define IDS_EXITWINDOWS 2
#define IDS_EXITCAPTION 3
#define IDS_BADGROUP 4
#define IDS_MISSINGGROUP 5
#define IDS_DELETEITEM 6
#define IDS_DELETEGROUP 7
#define IDS_DELETECAPTION 8
#define IDS_CANNOTRUN 9
#define IDS_CANNOTFIND 10
#define IDS_CANNOTWRITE 11
#define IDS_MOVETITLE 12
#define IDS_COPYTITLE 13
#define IDS_NOHELP 14
#define IDS_NOGROUP 15
#define IDS_OUTOFMEMORY 16
#define IDS_BADPATH 17
#define IDS_BROWSETITLE 18
#define IDS_BROWSEFILTER 19 /* pairs separated by '|' */

#endif
