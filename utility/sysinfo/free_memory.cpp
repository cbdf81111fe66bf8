// ORVAGETFREEMEM and ORVAGETFREEDS: free global memory and the free room of the system's local heaps.
// Measuring walks whole heaps, so the record is measured again only after 500 ms; the cache is one copy
// for every caller in the session.
#include <orvamodule.h>

#include <vector>

#include "sysinfo_internal.h"

namespace orva::sysinfo {

namespace {

constexpr DWORD kCacheMs = 500;
constexpr int kMaxProbes = 120;
constexpr DWORD kSegmentLimit = 65535;

struct FreeMemoryCache {
    bool measured = false;
    DWORD tick = 0;
    ORVAFREEMEM record{};
};

WORD percentOfSegment(DWORD bytes) {
    return WORD(bytes * 100 / kSegmentLimit);
}

void measure(ORVAFREEMEM& record) {
    record.freeSpace = GetFreeSpace(0);
    record.largestBlock = GlobalCompact(0);
    record.gdiFree = ORVAGETFREEDS("GDI.EXE");
    record.gdiPercent = percentOfSegment(record.gdiFree);
    record.userFree = ORVAGETFREEDS("USER.EXE");
    record.userPercent = percentOfSegment(record.userFree);
    record.freeResources = record.gdiPercent < record.userPercent ? record.gdiPercent : record.userPercent;
}

}  // namespace

}  // namespace orva::sysinfo

using namespace orva::sysinfo;

WINAPI_EXPORT DWORD WINAPI ORVAGETFREEDS(LPCSTR moduleName) {
    if (!OMEMISUSABLEPOINTER(moduleName)) return 0;
    const HINSTANCE module = LoadLibrary(moduleName);
    if (module < HINSTANCE(32)) return 0;
    // The room the data segment can still grow into, then every block its heap can still give.
    const DWORD size = GlobalSize(HGLOBAL(module));
    DWORD total = size < kSegmentLimit ? kSegmentLimit - size : 0;
    if (GlobalLock(HGLOBAL(module))) {
        std::vector<HLOCAL> taken;
        for (int i = 0; i < kMaxProbes; ++i) {
            const UINT largest = LocalCompact(0);
            if (largest == 0) break;
            const HLOCAL block = LocalAlloc(LMEM_MOVEABLE, largest);
            if (!block) break;
            taken.push_back(block);
            total += largest;
        }
        for (HLOCAL block : taken)
            LocalFree(block);
        GlobalUnlock(HGLOBAL(module));
    }
    FreeLibrary(module);
    return total;
}

WINAPI_EXPORT BOOL WINAPI ORVAGETFREEMEM(LPORVAFREEMEM record) {
    if (!OMEMISUSABLEPOINTER(record)) return FALSE;
    FreeMemoryCache& cache = orva::sessionState<FreeMemoryCache>();
    const DWORD now = GetTickCount();
    if (!cache.measured || now < cache.tick || now - cache.tick >= kCacheMs) {
        measure(cache.record);
        cache.tick = now;
        cache.measured = true;
    }
    *record = cache.record;
    return TRUE;
}
