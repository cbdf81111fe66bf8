// Resource and command ids of Notepad, shared by its resources and its code.
#ifndef ORVA_PROGRAMS_NOTEPAD_IDS_H
#define ORVA_PROGRAMS_NOTEPAD_IDS_H

// Numbers identify an item only within its kind. Windows looks up a resource by type and number,
// so the value 1 can recur below for different types.
#define IDI_NOTEPAD 1
#define IDM_NOTEPAD 1
#define IDA_NOTEPAD 1
#define IDD_FIND 11
#define IDD_ABOUT 12

// Menu commands.
#define IDM_NEW 100
// WM_COMMAND carries just the number, so commands sharing a window need distinct values. They run
// in blocks from 100, 200, 300 and 400.
#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_SAVEAS 103
#define IDM_PRINT 104
#define IDM_EXIT 105
#define IDM_UNDO 200
#define IDM_CUT 201
#define IDM_COPY 202
#define IDM_PASTE 203
#define IDM_DELETE 204
#define IDM_SELECTALL 205
#define IDM_TIMEDATE 206
#define IDM_WORDWRAP 207
#define IDM_FIND 300
#define IDM_FINDNEXT 301
#define IDM_ABOUT 400

// Dialog items.
#define IDC_FINDTEXT 1001
#define IDC_MATCHCASE 1002
#define IDC_UP 1003
#define IDC_DOWN 1004

// Strings.
#define IDS_APPNAME 1
#define IDS_UNTITLED 2
#define IDS_TITLE 3
#define IDS_SAVECHANGES 4
#define IDS_CREATEFILE 5
#define IDS_TOOLARGE 6
#define IDS_CANTOPEN 7
#define IDS_CANTWRITE 8
#define IDS_NOTFOUND 9
#define IDS_PRINTFAILED 12
#define IDS_FULL 13
#define IDS_BADNAME 14

#endif
