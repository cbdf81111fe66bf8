// The local heaps of USER.EXE and GDI.EXE, in which USER accounts its windows, classes and menus and GDI its
// objects, so that free-resource figures mean something.
#ifndef ORVA_KERNEL_SYSTEM_HEAPS_H
#define ORVA_KERNEL_SYSTEM_HEAPS_H

#include <windows.h>

namespace orva::kernel {

enum class SystemHeap { User, Gdi };

// Takes `bytes` from the heap for one object; 0 when the heap has no room (the object is then not made).
HLOCAL systemHeapAlloc(SystemHeap heap, WORD bytes);
void systemHeapRelease(SystemHeap heap, HLOCAL block);
// Bytes free and the heap's size, for GetFreeSystemResources-style percentages.
DWORD systemHeapFreeBytes(SystemHeap heap);
DWORD systemHeapSize(SystemHeap heap);

}  // namespace orva::kernel

#endif
