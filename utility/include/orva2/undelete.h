// The utility library's undelete feature: the entries of one directory listed with the deleted ones and
// their chances of recovery, and deleted files made again from the free clusters that still hold their
// data. The disk is only ever read; a recovered file is an ordinary new file written through DOS.
// Included by orva2.h.
#ifndef ORVA_ORVA2_UNDELETE_H
#define ORVA_ORVA2_UNDELETE_H

#include <windows.h>

// =========================================================================================================
// Listings
//
// FINDFILES returns a moveable global block: a header, then `count` entries in directory order. The caller
// owns it (GlobalFree), may change each entry's chosen flag and the "?" that stands for the lost first
// letter of a deleted name, and passes it back locked to UNERASEFILES.
// =========================================================================================================

#define ORVAUNDELETE_HIDDEN 0x0002
#define ORVAUNDELETE_SYSTEM 0x0004
#define ORVAUNDELETE_LABEL 0x0008
#define ORVAUNDELETE_DIRECTORY 0x0010
#define ORVAUNDELETE_DELETED 0x0100    // mask: list deleted entries too
#define ORVAUNDELETE_ANYOFMASK 0x8000  // mask: an entry needs at least one bit in common with the mask

#define ORVAUNDELETE_CHOSEN 0x01  // entry flags

// Recoverability of an entry.
#define ORVAUNDELETE_LIVE 0        // not deleted (every entry of a listing made through DOS)
#define ORVAUNDELETE_CONTIGUOUS 1  // the clusters the size needs are free and follow each other
#define ORVAUNDELETE_FRAGMENTED 2  // enough free clusters follow the first one, with gaps
#define ORVAUNDELETE_LOST 3        // the first cluster is in use again, or too few free clusters follow

#pragma pack(push, 1)
typedef struct tagORVAUNDELETEENTRY {
    BYTE flags;  // ORVAUNDELETE_CHOSEN
    BYTE reserved;
    char name[9];  // a deleted entry's first character is "?" until the caller supplies a letter
    char extension[4];
    BYTE attributes;
    BYTE deleted;  // 1 for a deleted entry
    BYTE seconds;
    BYTE minutes;
    BYTE hours;
    BYTE day;
    BYTE month;
    WORD year;
    WORD firstCluster;  // 0 in a listing made through DOS
    DWORD size;
    BYTE recoverability;
} ORVAUNDELETEENTRY, FAR* LPORVAUNDELETEENTRY;

typedef struct tagORVAUNDELETELIST {
    char spec[128];  // the pattern given to FINDFILES
    WORD mask;
    WORD count;
    ORVAUNDELETEENTRY entries[1];  // `count` of them
} ORVAUNDELETELIST, FAR* LPORVAUNDELETELIST;
#pragma pack(pop)
static_assert(sizeof(ORVAUNDELETEENTRY) == 31, "ORVAUNDELETEENTRY: 31 bytes");
static_assert(sizeof(ORVAUNDELETELIST) == 132 + 31, "ORVAUNDELETELIST: a 132-byte header and the entries");

#define ORVAUNDELETE_LISTSIZE(count) (132 + 31 * (DWORD)(count))

// The entries of the directory of `spec` (a directory and a wildcard name, "A:\GAMES\*.*") that match its
// name and the attribute mask. With `readDisk` and a FAT-readable drive the directory is read from the disk
// and deleted entries can be listed; otherwise DOS lists it. 0 for a bad pattern, a directory that
// is not there or a disk that cannot be read, with the reason shown where there is one; an empty listing
// when nothing matched.
WINAPI_EXPORT HGLOBAL WINAPI FINDFILES(LPCSTR spec, SHORT mask, SHORT readDisk);
// Makes every chosen, deleted, recoverable entry that has its first letter again a file in the directory
// it was deleted from, contiguous ones first, each in the order of its first cluster. Problems with one
// file are shown and it is passed over. 1 when every chosen entry was handled; 0 when the recovery could
// not start or stopped (a cancelled read, a bad cluster number).
WINAPI_EXPORT BOOL WINAPI UNERASEFILES(LPORVAUNDELETELIST listing);

#endif
