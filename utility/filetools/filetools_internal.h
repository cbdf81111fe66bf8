// What the file tools' parts offer each other: the DOS and BIOS services every file tool uses, the
// transfer address borrowed for a search, DOS dates, and the one file list operation the rename dialog
// needs. Every DOS function goes through DOS3Call; the other interrupts through their entry points.
#ifndef ORVA_UTILITY_FILETOOLS_FILETOOLS_INTERNAL_H
#define ORVA_UTILITY_FILETOOLS_FILETOOLS_INTERNAL_H

#include <orva2.h>

namespace orva::filetools {

// ---- DOS and BIOS services ------------------------------------------------------------------------------
// Errors are the DOS codes (0 = success).

inline constexpr WORD kDosFileNotFound = 2;
inline constexpr WORD kDosPathNotFound = 3;
inline constexpr WORD kDosNoMoreFiles = 18;
inline constexpr int kFindResultOffset = 21;  // the 22 result bytes of the 43-byte find buffer

WORD dosFindFirst(LPCSTR spec, BYTE attributes, BYTE (&buffer)[DOS_FIND_BUFFER_SIZE]);
WORD dosFindNext(BYTE (&buffer)[DOS_FIND_BUFFER_SIZE]);
BYTE dosGetDrive();                                                               // 0 = A
bool dosAbsoluteRead(BYTE drive, WORD firstSector, WORD sectors, LPVOID buffer);  // 0 = A
bool dosAbsoluteReadPacket(BYTE drive, DISKIO* packet);
bool dosGetFreeSpace(BYTE drive, ORVADISKFREE& free);  // 0 = current, 1 = A
WORD dosIsCdRomDrive(BYTE drive);                      // 0 = A
bool dosIsNetworkServer();
BYTE biosGetDriveType(BYTE drive);  // 1-4, 0 on failure

// Points the task's disk transfer address at a buffer for the life of the object and puts the previous
// one back, so a search never disturbs the caller's own.
class BorrowedTransferAddress {
  public:
    explicit BorrowedTransferAddress(LPVOID buffer);
    ~BorrowedTransferAddress();
    BorrowedTransferAddress(const BorrowedTransferAddress&) = delete;
    BorrowedTransferAddress& operator=(const BorrowedTransferAddress&) = delete;

  private:
    LPVOID previous_;
};

// ---- DOS dates ------------------------------------------------------------------------------------------

// The packed date and time as a date record, every field clamped to a valid value.
ORVADATE unpackDosDateTime(WORD date, WORD time);
WORD packDosDate(const ORVADATE& date);
WORD packDosTime(const ORVADATE& date);

// ---- File lists -----------------------------------------------------------------------------------------

// Replaces the element at index by one made from the record (selected again when its attribute word has
// the selected flag). 0 for a negative index, an attribute word with a refused bit, or a failure.
bool replaceFileListElement(HORVAFILELIST list, LONG index, const ORVAFILEINFO& info);

}  // namespace orva::filetools

#endif
