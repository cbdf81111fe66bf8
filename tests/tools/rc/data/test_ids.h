// Ids shared by the resource compiler's test source and the tests that read its resources back.
#ifndef ORVA_TESTS_TOOLS_RC_TEST_IDS_H
#define ORVA_TESTS_TOOLS_RC_TEST_IDS_H

#define IDS_FIRST 1
#define IDS_CLASS 256
#define IDS_LONGEST 257
#define IDS_BLOCK_END 271
#define IDS_EMPTY 272
#define IDS_FAR 4000

#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_EXIT 103
#define IDM_ABOUT 104
#define IDM_NEXTCOLUMN 105
#define IDM_BAR 106

#define IDC_NAME 201
#define IDC_LIST 202
#define IDC_CUSTOM 203
#define IDC_FLAGS (0x0010 | 0x0100)

#define IDI_NUMBERED 99
#define TYPE_SETTINGS 1001

#endif
