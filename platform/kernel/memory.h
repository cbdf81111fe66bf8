// Global memory as the rest of the platform and the tests see it, beside the GlobalAlloc family of
// windows.h: blocks the system owns, and the faults tests can inject.
#ifndef ORVA_KERNEL_MEMORY_H
#define ORVA_KERNEL_MEMORY_H

#include <windows.h>

#include <cstddef>

namespace orva::kernel {

// A block owned by no task (module data segments, system objects): not freed when a task exits.
HGLOBAL allocateSystemBlock(UINT flags, DWORD bytes);

// Makes `count` allocations fail (GlobalAlloc, GlobalReAlloc growing a block, GlobalDosAlloc) after `skip`
// more have succeeded. count 0 clears the plan.
void failGlobalAllocations(unsigned skip, unsigned count);

// Live global blocks, all of them or those a task owns.
size_t globalBlockCount();
size_t globalBlockCountOf(HTASK owner);

}  // namespace orva::kernel

#endif
