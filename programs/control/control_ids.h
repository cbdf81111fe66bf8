// Resource and command ids of Control Panel, shared by its resources and its code.
#ifndef ORVA_PROGRAMS_CONTROL_IDS_H
#define ORVA_PROGRAMS_CONTROL_IDS_H

#define IDI_CONTROL 1
#define IDI_COLOR 2
#define IDI_DATETIME 3
#define IDM_CONTROL 1
#define IDD_COLOR 10
#define IDD_DATETIME 11
#define IDD_ABOUT 12

#define IDM_COLOR 100
#define IDM_DATETIME 101
#define IDM_EXIT 102
#define IDM_ABOUT 200

#define IDC_SCHEMES 1000
#define IDC_PREVIEW 1001
#define IDC_MONTH 1010
#define IDC_DAY 1011
#define IDC_YEAR 1012
#define IDC_HOUR 1013
#define IDC_MINUTE 1014
#define IDC_SECOND 1015

#define IDS_APPNAME 1
#define IDS_COLOR 2
#define IDS_DATETIME 3
#define IDS_BADDATE 4
#define IDS_BADTIME 5

#endif
