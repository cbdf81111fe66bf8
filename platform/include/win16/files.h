// KERNEL: files, directories, drives and profiles.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_FILES_H
#define ORVA_WIN16_FILES_H

#endif
