// KERNEL: tasks, modules, global and local memory, atoms, system facts.
// Included by windows.h; include windows.h rather than this file.
#ifndef ORVA_WIN16_KERNEL_H
#define ORVA_WIN16_KERNEL_H

// ---- Tasks and system facts ------------------------------------------------------------------------------

// GetWinFlags bits.
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_WIN286 0x0010
#define WF_ENHANCED 0x0020
#define WF_WIN386 0x0020
#define WF_CPU086 0x0040
#define WF_CPU186 0x0080
#define WF_LARGEFRAME 0x0100
#define WF_SMALLFRAME 0x0200
#define WF_80x87 0x0400

// Low word: Windows version, major in the low byte (3.10 is 0x0A03). High word: DOS version, major in the
// high byte (5.00 is 0x0500).
WINAPI_EXPORT DWORD WINAPI GetVersion(void);
WINAPI_EXPORT DWORD WINAPI GetWinFlags(void);
WINAPI_EXPORT HTASK WINAPI GetCurrentTask(void);
WINAPI_EXPORT UINT WINAPI GetNumTasks(void);
WINAPI_EXPORT BOOL WINAPI IsTask(HTASK task);
// Gives the processor to the next task with work, if any, and returns when it comes back.
WINAPI_EXPORT void WINAPI Yield(void);
// The selector of a task's program segment prefix (256 bytes as DOS lays them out; the command tail at
// 0x80: a length byte, then at most 127 characters), which GlobalLock makes readable; 0 for no task.
WINAPI_EXPORT HGLOBAL WINAPI GetTaskPDB(HTASK task);
WINAPI_EXPORT HGLOBAL WINAPI GetCurrentPDB(void);
// Like Yield, but the given task runs next when it has work.
WINAPI_EXPORT void WINAPI DirectedYield(HTASK task);
// Milliseconds since the session started, 32-bit, wrapping.
WINAPI_EXPORT DWORD WINAPI GetTickCount(void);
WINAPI_EXPORT DWORD WINAPI GetCurrentTime(void);

// ---- Modules ---------------------------------------------------------------------------------------------

// A procedure of any type; casting it to the real type is the caller's business (void (*)(void) converts
// to and from every function type without a warning).
typedef void(FAR PASCAL* FARPROC)(void);

// A library by module name, file name or path: its instance handle, or a value below 32 that is the error
// (2 file not found, 3 path not found, 11 not a module that can run). Each load counts one use.
WINAPI_EXPORT HINSTANCE WINAPI LoadLibrary(LPCSTR libraryFile);
// Drops one use; the last one ends the library (its WEP runs).
WINAPI_EXPORT void WINAPI FreeLibrary(HINSTANCE library);
// An export by name (compared without case) or by ordinal (MAKEINTRESOURCE); null when there is none.
// A null module stands for the calling task's.
WINAPI_EXPORT FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR procName);
// The module handle of a loaded module by name ("USER", "USER.EXE"), or 0.
WINAPI_EXPORT HMODULE WINAPI GetModuleHandle(LPCSTR moduleName);
// The full DOS path of a module's file, upper case, by instance or module handle (null: the calling
// task's); copies at most size - 1 characters and a NUL and returns the characters copied, 0 for a handle
// that is no module.
WINAPI_EXPORT int WINAPI GetModuleFileName(HINSTANCE module, LPSTR fileName, int size);
WINAPI_EXPORT int WINAPI GetModuleUsage(HINSTANCE module);
// Identity: native code needs no thunks.
WINAPI_EXPORT FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
WINAPI_EXPORT void WINAPI FreeProcInstance(FARPROC proc);

// ---- Global memory ---------------------------------------------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags results (the low byte is the lock count).
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

// Blocks of any size up to the session's memory; handles are 16-bit. A block of 0 bytes is made
// discarded: its handle is valid, GlobalLock gives null until GlobalReAlloc gives it room.
WINAPI_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes);
// Resizes (moving the block if need be); keeps the old block intact and returns 0 on failure. A locked
// block only moves when GMEM_MOVEABLE is given. GMEM_MODIFY changes GMEM_DISCARDABLE only.
WINAPI_EXPORT HGLOBAL WINAPI GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
// 0 on success, the handle on failure (a locked block is freed anyway, as on the platform).
WINAPI_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL block);
WINAPI_EXPORT void FAR* WINAPI GlobalLock(HGLOBAL block);
// FALSE when the lock count reached 0 (or the block was not locked).
WINAPI_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL block);
WINAPI_EXPORT DWORD WINAPI GlobalSize(HGLOBAL block);
WINAPI_EXPORT UINT WINAPI GlobalFlags(HGLOBAL block);
// The handle of a block by its selector; selectors and handles are the same values here. Low word: the
// handle, high word: the selector; 0 for anything that is not a block.
WINAPI_EXPORT DWORD WINAPI GlobalHandle(UINT selector);
// The block a pointer returned by GlobalLock points into (a pointer-wide companion of GlobalHandle).
WINAPI_EXPORT HGLOBAL WINAPI GlobalPtrHandle(const void FAR* pointer);
WINAPI_EXPORT HGLOBAL WINAPI GlobalDiscard(HGLOBAL block);
// The largest block that could be allocated now (there is no fragmentation to compact away).
WINAPI_EXPORT DWORD WINAPI GlobalCompact(DWORD minFree);
// Free bytes of global memory.
WINAPI_EXPORT DWORD WINAPI GetFreeSpace(UINT flags);
// Conventional memory below 1 MB: high word the paragraph segment, low word the selector; 0 on failure.
WINAPI_EXPORT DWORD WINAPI GlobalDosAlloc(DWORD bytes);
// 0 on success, the selector on failure.
WINAPI_EXPORT UINT WINAPI GlobalDosFree(UINT selector);
// Copies between blocks of any size (the huge-pointer copy of the platform); the areas may overlap.
WINAPI_EXPORT void WINAPI hmemcpy(void FAR* destination, const void FAR* source, LONG bytes);

// ---- Local heaps -----------------------------------------------------------------------------------------

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

// The local functions work on the current data segment's heap: the heap of the module instance most
// recently locked with GlobalLock (and not yet unlocked), else the calling task's own heap.
WINAPI_EXPORT HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes);
WINAPI_EXPORT HLOCAL WINAPI LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
// 0 on success, the handle on failure.
WINAPI_EXPORT HLOCAL WINAPI LocalFree(HLOCAL block);
WINAPI_EXPORT char NEAR* WINAPI LocalLock(HLOCAL block);
WINAPI_EXPORT BOOL WINAPI LocalUnlock(HLOCAL block);
WINAPI_EXPORT UINT WINAPI LocalSize(HLOCAL block);
WINAPI_EXPORT UINT WINAPI LocalFlags(HLOCAL block);
// The largest block that can be allocated in the heap now.
WINAPI_EXPORT UINT WINAPI LocalCompact(UINT minFree);

// ---- Atoms -----------------------------------------------------------------------------------------------

// String atoms are 0xC000..0xFFFF; "#1234" and MAKEINTATOM(1234) are integer atoms (1..0xBFFF), which
// need no table. Names are compared without case and are 1 to 255 characters long.
WINAPI_EXPORT BOOL WINAPI InitAtomTable(int size);
WINAPI_EXPORT ATOM WINAPI AddAtom(LPCSTR name);
WINAPI_EXPORT ATOM WINAPI FindAtom(LPCSTR name);
// 0 on success, the atom on failure.
WINAPI_EXPORT ATOM WINAPI DeleteAtom(ATOM atom);
// Copies at most size - 1 characters and a NUL; returns the characters copied, 0 for an unknown atom.
WINAPI_EXPORT UINT WINAPI GetAtomName(ATOM atom, LPSTR buffer, int size);
WINAPI_EXPORT ATOM WINAPI GlobalAddAtom(LPCSTR name);
WINAPI_EXPORT ATOM WINAPI GlobalFindAtom(LPCSTR name);
WINAPI_EXPORT ATOM WINAPI GlobalDeleteAtom(ATOM atom);
WINAPI_EXPORT UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

#endif
