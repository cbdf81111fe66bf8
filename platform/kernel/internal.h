// What the kernel's own files share with each other and nothing else includes.
#ifndef ORVA_KERNEL_INTERNAL_H
#define ORVA_KERNEL_INTERNAL_H

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orva::kernel {

class Session;

// Registers the exit listeners that free what an exiting task owned in the kernel (global blocks, atoms).
void installKernelTaskCleanup(Session& session);

// Frees every module still loaded, running library end routines (the session is closing).
void unloadAllModules(Session& session);
// A new instance of a loaded program module (its data segment), counted as one more use of the module;
// 0 for a library or a module that is not loaded.
HINSTANCE newProgramInstance(HMODULE module);
// Ends a program instance: frees its data segment and drops its use of the module.
void releaseProgramInstance(HINSTANCE instance);

// The bytes of an open module file from its current position, at most 16 MB (no Windows module is larger).
std::vector<uint8_t> moduleFileBytes(HFILE file);

// What an exiting task owned: its global blocks (not GMEM_DDESHARE ones, which other tasks may hold), the
// references it added to global atoms, its local atom table, its own local heap.
void releaseGlobalBlocksOf(HTASK task);
void releaseAtomsOf(HTASK task);
void releaseLocalHeapOf(HTASK task);
void releaseProgramSegmentPrefixOf(HTASK task);

// GlobalLock and GlobalUnlock of a block: when it is a module's data segment with a local heap, the local
// functions work on that heap until it is unlocked again (Win16 code switches its data segment so).
void noteDataSegmentLocked(HGLOBAL block);
void noteDataSegmentUnlocked(HGLOBAL block);
// Gives a module instance's data segment a local heap of `bytes`.
void attachLocalHeap(HINSTANCE instance, DWORD bytes);
// USER.EXE's and GDI.EXE's instances carry the system heaps.
void attachSystemHeap(HINSTANCE instance, bool gdi);
void detachLocalHeap(HINSTANCE instance);

}  // namespace orva::kernel

#endif
