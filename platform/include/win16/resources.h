// KERNEL: resources.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_RESOURCES_H
#define ORVA_WIN16_RESOURCES_H

#endif
