// Ids of File Manager's resources and controls, shared by its .rc and its code.
#ifndef ORVA_PROGRAMS_WINFILE_IDS_H
#define ORVA_PROGRAMS_WINFILE_IDS_H

#define IDM_OPEN 101
#define IDM_EXIT 102
#define IDM_REFRESH 201
#define IDM_ABOUT 301

#define IDC_TREE 1
#define IDC_FILES 2

#define IDS_CAPTION 1
#define IDS_CANNOT_OPEN 2
#define IDS_REPLACE 3
#define IDS_REPLACE_CAPTION 4
#define IDS_CANNOT_COPY 5
#define IDS_ABOUT 6
#define IDS_ERROR_CAPTION 7

#endif
