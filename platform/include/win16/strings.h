// KERNEL: string comparison, character sets and formatting.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_STRINGS_H
#define ORVA_WIN16_STRINGS_H

#endif
