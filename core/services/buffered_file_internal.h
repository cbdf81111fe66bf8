// The buffered file record behind an HORVAFILE, for this folder and for tests that look at its flags.
#ifndef ORVA_CORE_SERVICES_BUFFERED_FILE_INTERNAL_H
#define ORVA_CORE_SERVICES_BUFFERED_FILE_INTERNAL_H

#include <orvacore.h>

// One memory-manager block, fields in their documented order, each at its natural alignment (the record
// never leaves memory).
struct TAGHORVAFILE {
    BYTE* cursor;        // next byte to read or write in the buffer
    BYTE* dataEnd;       // end of the valid bytes in the buffer
    BYTE* bufferLimit;   // buffer + bufferSize
    WORD dirty;          // the buffer holds bytes not yet written
    WORD endOfFile;      // a read returned fewer bytes than asked
    WORD error;          // sticky until cleared or refreshed
    BYTE* buffer;        // bufferSize + 1 bytes
    char* formatBuffer;  // for formatted writes, null until first needed
    HFILE handle;        // HFILE_ERROR while closed
    OFSTRUCT openFile;   // holds the full path name used to re-open
    DWORD style;
    WORD reopenStyle;  // the style's low word without OF_CREATE, with OF_REOPEN
    WORD bufferSize;
    DWORD bufferPosition;  // file offset of the first buffer byte
    SHORT focusCount;      // above 0: the handle stays open between operations
};

namespace orva::services {

// The record behind a handle, or null when the handle is null or not a live file record.
TAGHORVAFILE* fileOf(HORVAFILE handle);

}  // namespace orva::services

#endif  // ORVA_CORE_SERVICES_BUFFERED_FILE_INTERNAL_H
