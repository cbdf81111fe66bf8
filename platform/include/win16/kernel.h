// KERNEL: tasks, modules, global and local memory, atoms, system facts.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_KERNEL_H
#define ORVA_WIN16_KERNEL_H

#endif
