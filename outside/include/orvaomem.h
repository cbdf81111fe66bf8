// ORVAOMEM: the memory manager behind every heap block of the product libraries.
//
// Blocks are far pointers; sizes are unsigned 16-bit byte counts and a block is exactly the size asked
// (never rounded). Flags are 0 or 1. The ordinal of each export is noted beside it; the module registry
// of the platform resolves ordinals through OmemOrdinalTable().
//
// Everything the manager keeps (blocks, pools, clients, fault plans, the census) belongs to the open
// session and goes with it: a new session starts with none. A program that runs outside any session has
// one manager of its own for the whole process, which no session sees.
#ifndef ORVA_ORVAOMEM_H
#define ORVA_ORVAOMEM_H

#include <windows.h>

// ---- Library and clients ---------------------------------------------------------------------------------

WINAPI_EXPORT BOOL WINAPI OMEMLIBSTART(void);        // 256: non-zero on success
WINAPI_EXPORT void WINAPI OMEMLIBSTOP(void);         // 258: undoes 256
WINAPI_EXPORT BOOL WINAPI OMEMCLIENTREGISTER(void);  // 257: non-zero on success
WINAPI_EXPORT void WINAPI OMEMCLIENTRELEASE(void);   // 259: undoes one 257

// ---- Blocks ----------------------------------------------------------------------------------------------

// 272: a block of exactly `size` bytes, or null. Size 0 gives a valid block that can be resized.
WINAPI_EXPORT LPVOID WINAPI OMEMALLOC(WORD size, BOOL shared, BOOL zeroFill);
// 273: resizes the block held in *block. On success *block holds the (possibly moved) block and the result
// is non-zero; on failure the old block is left intact in *block. zeroFill clears the added bytes.
WINAPI_EXPORT BOOL WINAPI OMEMREALLOC(LPVOID* block, WORD newSize, BOOL zeroFill);
// 274: frees a block (null and foreign pointers are ignored) and returns null for the caller to pass on.
WINAPI_EXPORT LPVOID WINAPI OMEMFREE(LPVOID block);
// 275: the usable size of a block, 0 for anything that is not a live block.
WINAPI_EXPORT WORD WINAPI OMEMSIZE(LPCVOID block);
// 277: non-zero only for the start of a block currently allocated here.
WINAPI_EXPORT BOOL WINAPI OMEMISBLOCK(LPCVOID pointer);
// 278: non-zero if the caller may read through the pointer (see the folder's README for the rules).
WINAPI_EXPORT BOOL WINAPI OMEMISUSABLEPOINTER(LPCVOID pointer);

// ---- Pools -----------------------------------------------------------------------------------------------

WINAPI_EXPORT WORD WINAPI OMEMPOOLCREATE(WORD elementSize, WORD elementsPerBlock, BOOL flag);  // 11
WINAPI_EXPORT void WINAPI OMEMPOOLDESTROY(WORD pool);                                          // 12
WINAPI_EXPORT LPVOID WINAPI OMEMPOOLALLOC(WORD pool);                                          // 60
WINAPI_EXPORT void WINAPI OMEMPOOLFREE(LPVOID element);                                        // 62

// ---- Heap mode -------------------------------------------------------------------------------------------

// 120: records the heap mode of the shared or the private heap and returns the previous one.
WINAPI_EXPORT WORD WINAPI OMEMSETHEAPMODE(WORD newState, BOOL shared);

// ---- Ordinals --------------------------------------------------------------------------------------------

struct OmemOrdinalEntry {
    WORD ordinal;
    const char* name;
    void* function;
};
// The exports in ordinal order, ended by an entry with ordinal 0.
WINAPI_EXPORT const OmemOrdinalEntry* WINAPI OmemOrdinalTable(void);

// ---- Test support: fault injection and census ------------------------------------------------------------

// Which requests a fault plan may fail.
enum OmemFaultScope : WORD {
    OMEM_FAULT_ALL = 0,          // allocations and resizes
    OMEM_FAULT_GROWTH_ONLY = 1,  // allocations and resizes that grow a block, never a shrink
};

// Fails the nth counted request from now on (1 = the next one), and every later one too when `andAfter`.
// n = 0 cancels the plan. Counting starts afresh with each call.
WINAPI_EXPORT void WINAPI OmemTestFailNth(DWORD n, BOOL andAfter, OmemFaultScope scope);
// Fails every allocation or growth to more than `size` bytes; 0 cancels.
WINAPI_EXPORT void WINAPI OmemTestFailAbove(DWORD size);
// Cancels every fault plan.
WINAPI_EXPORT void WINAPI OmemTestClearFaults(void);
// Requests counted by the fault plan since the last OmemTestFailNth (or since start), failed ones included.
WINAPI_EXPORT DWORD WINAPI OmemTestRequestCount(void);

WINAPI_EXPORT DWORD WINAPI OmemTestLiveBlocks(void);  // blocks currently allocated, pool elements included
WINAPI_EXPORT DWORD WINAPI OmemTestLiveBytes(void);   // their sizes added up
WINAPI_EXPORT BOOL WINAPI OmemTestIsShared(LPCVOID block);  // the shared flag a live block was made with
WINAPI_EXPORT WORD WINAPI OmemTestClientCount(void);        // registrations not yet released
WINAPI_EXPORT BOOL WINAPI OmemTestIsStarted(void);          // between 256 and 258

#endif  // ORVA_ORVAOMEM_H
