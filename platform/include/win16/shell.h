// SHELL: program start, associations, icons of files, dropped files.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_SHELL_H
#define ORVA_WIN16_SHELL_H

#endif
