// DOS and BIOS services: the register record and the interrupts.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_DOS_H
#define ORVA_WIN16_DOS_H

#endif
