// What the file tools' parts offer each other: the DOS and BIOS services every file tool uses, the
// transfer address borrowed for a search, DOS dates, and the one file list operation the rename dialog
// needs. Every DOS function goes through DOS3Call; the other interrupts through their entry points.
#ifndef ORVA_UTILITY_FILETOOLS_FILETOOLS_INTERNAL_H
#define ORVA_UTILITY_FILETOOLS_FILETOOLS_INTERNAL_H

#include <orva2.h>
#include <orvaomem.h>

#include <algorithm>
#include <cstring>
#include <string>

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

// ---- Choosers -------------------------------------------------------------------------------------------
// A chooser's common dialog carries its help request in window properties, so the hook needs no other
// state: "hwndowner" (the help window), "helpid" (the message) and "helpcontext" (its word parameter).

// "busy" is set on the directory chooser while it changes directory itself.
inline constexpr char kChooserBusy[] = "busy";

// A chooser's request: usable, of its own size, version 0.
template <class Request>
bool isChooserRequest(const Request* request) {
    return request && OMEMISUSABLEPOINTER(request) && request->size == sizeof(Request) &&
           request->version == 0;
}

// Stores the properties when there is a help window (the message and parameter only with a message).
void storeChooserHelp(HWND dialog, HWND helpWindow, WORD helpMessage, WORD helpParam);
// Sends the help message when the help window and message were stored.
void sendChooserHelp(HWND dialog);
// Removes every property a chooser may have set.
void removeChooserProperties(HWND dialog);

// Copies at most `most` characters of `from` (fewer at its zero) into the fixed field `to` of `room`
// bytes, always leaving a zero after them.
inline void copyField(char* to, size_t room, const char* from, size_t most) {
    const size_t length = std::min(strnlen(from, most), room - 1);
    std::memcpy(to, from, length);
    to[length] = 0;
}

}  // namespace orva::filetools

#endif
