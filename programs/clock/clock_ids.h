// Resource and command ids of Clock, shared by its resources and its code.
#ifndef ORVA_PROGRAMS_CLOCK_IDS_H
#define ORVA_PROGRAMS_CLOCK_IDS_H

#define IDI_CLOCK 1
#define IDM_CLOCK 1
#define IDD_ABOUT 10

#define IDM_ANALOG 100
#define IDM_DIGITAL 101
#define IDM_SECONDS 102
#define IDM_DATE 103
#define IDM_ABOUT 200

#define IDS_APPNAME 1

#endif
