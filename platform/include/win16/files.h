// KERNEL: files, directories, drives and profiles.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_FILES_H
#define ORVA_WIN16_FILES_H

// ---- OpenFile and the _l functions ----------------------------------------------------------------------
// File names are in the Windows character set and converted to the OEM set for DOS; szPathName holds the
// OEM full path in upper case ("C:\WINDOWS\WIN.INI"), the form OF_REOPEN takes back. Handles are DOS file
// handles of the calling task; HFILE_ERROR (-1) reports a failure.

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400  // with OF_REOPEN: fail when the file's date and time changed since
#define OF_SEARCH 0x0400  // without OF_REOPEN: search for the name even when it has a path
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Modes of _lopen (with the OF_SHARE_ values).
#define READ 0
#define WRITE 1
#define READ_WRITE 2

#pragma pack(push, 2)
typedef struct tagOFSTRUCT {
    BYTE cBytes;       // sizeof(OFSTRUCT)
    BYTE fFixedDisk;   // non-zero when the file is on a fixed disk
    UINT nErrCode;     // the DOS error of a failure, 0 on success
    BYTE reserved[4];  // the file's DOS date and time, for OF_VERIFY
    char szPathName[128];
} OFSTRUCT, *POFSTRUCT, *LPOFSTRUCT;
#pragma pack(pop)
static_assert(sizeof(OFSTRUCT) == 136);

// Opens, creates, deletes, tests or parses a file. A name without a path (or any name, with OF_SEARCH) is
// looked for in the current directory, the Windows directory, the system directory, the directory of the
// task's module and the directories of PATH. OF_EXIST closes the file again and returns its handle;
// OF_DELETE returns 1; OF_PARSE only fills the record and returns 0.
WINAPI_EXPORT HFILE WINAPI OpenFile(LPCSTR fileName, OFSTRUCT* openBuffer, UINT style);
WINAPI_EXPORT HFILE WINAPI _lopen(LPCSTR pathName, int readWrite);
// attribute: 0 normal, 1 read-only, 2 hidden, 3 system. An existing file is truncated.
WINAPI_EXPORT HFILE WINAPI _lcreat(LPCSTR pathName, int attribute);
// Bytes read (fewer at the end of the file) or HFILE_ERROR as (UINT)-1.
WINAPI_EXPORT UINT WINAPI _lread(HFILE file, void* buffer, UINT count);
// Bytes written, fewer than asked when the disk is full, or (UINT)-1. A count of 0 cuts the file at the
// position.
WINAPI_EXPORT UINT WINAPI _lwrite(HFILE file, const void* buffer, UINT count);
WINAPI_EXPORT LONG WINAPI _hread(HFILE file, void* buffer, LONG count);
WINAPI_EXPORT LONG WINAPI _hwrite(HFILE file, const void* buffer, LONG count);
// origin 0 from the start, 1 from the position, 2 from the end; the new position or HFILE_ERROR.
WINAPI_EXPORT LONG WINAPI _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR.
WINAPI_EXPORT HFILE WINAPI _lclose(HFILE file);
// Raises the calling task's file handle limit (20 at start, at most 255); returns the limit now.
WINAPI_EXPORT UINT WINAPI SetHandleCount(UINT count);

// ---- Directories and drives -----------------------------------------------------------------------------

// Makes the name of a temporary file "~PREuuuu.TMP" (the first three characters of the prefix, uuuu the
// unique number in hexadecimal) in the TEMP directory, or in the current directory of the drive given with
// TF_FORCEDRIVE. With unique 0 the number is chosen so that no such file exists and the file is created;
// otherwise the name is made from it and nothing is created. Returns the number used, 0 on failure.
#define TF_FORCEDRIVE 0x80
WINAPI_EXPORT UINT WINAPI GetTempFileName(BYTE driveLetter, LPCSTR prefixString, UINT unique,
                                          LPSTR tempFileName);
// The letter of the drive temporary files go to.
WINAPI_EXPORT BYTE WINAPI GetTempDrive(char driveLetter);
// Copy "C:\WINDOWS" and "C:\WINDOWS\SYSTEM" (no trailing backslash except at a root) and return the length;
// when the buffer is too small, nothing is copied and the size needed with the NUL is returned.
WINAPI_EXPORT UINT WINAPI GetWindowsDirectory(LPSTR buffer, UINT size);
WINAPI_EXPORT UINT WINAPI GetSystemDirectory(LPSTR buffer, UINT size);

#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
// drive: 0 = A. 0 for a drive that does not exist; CD-ROM and network drives are remote, substituted drives
// and RAM disks fixed.
WINAPI_EXPORT UINT WINAPI GetDriveType(int drive);

#endif
