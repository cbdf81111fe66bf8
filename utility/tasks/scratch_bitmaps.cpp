// The scratch bitmaps: per task, four screen-compatible bitmaps lent to painting code and reused by size.
// Each task's four slots are its instance of the hook library's task data list, so two tasks never share a
// bitmap; a task's slots go when it ends its use of the library.
#include <orva2.h>
#include <orvahook.h>
#include <orvamodule.h>

#include <algorithm>
#include <span>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

#pragma pack(push, 2)
struct Slot {
    WORD inUse;
    WORD landscape;  // wider than high when made
    HBITMAP bitmap;
    SHORT width;
    SHORT height;
    SHORT largestSide;  // the larger side of the request it was made for
};
#pragma pack(pop)
static_assert(sizeof(Slot) == 12);
constexpr WORD kSlotCount = 4;
constexpr WORD kBlockSize = kSlotCount * sizeof(Slot);

struct ScratchState {
    LPVOID taskList = nullptr;  // the hook library's list of the tasks' slot blocks
};

struct Request {
    SHORT cx, cy;
    bool landscape;
    SHORT largestSide;
};

std::span<Slot, kSlotCount> slotsOf(LPVOID block) {
    return std::span<Slot, kSlotCount>(static_cast<Slot*>(block), kSlotCount);
}

// The calling task's slots, made on its first request; null when the hook library has none to give.
Slot* callingTaskSlots(bool make) {
    ScratchState& state = sessionState<ScratchState>();
    if (!state.taskList && make) state.taskList = ORVATASKCREATELIST();
    if (!state.taskList) return nullptr;
    LPVOID block = ORVATASKACCESSINSTANCE(state.taskList);
    if (!block && make) block = ORVATASKCREATEINSTANCE(state.taskList, kBlockSize);
    return static_cast<Slot*>(block);
}

// True when `slot` serves the request better than `candidate`: a bitmap of the request's orientation
// beats an empty slot, which beats one of the other orientation; of two that fit the orientation, one
// made for at least the requested side beats a smaller one, the smaller of two large enough and the larger
// of two too small.
bool servesBetter(const Slot& slot, const Slot& candidate, const Request& r) {
    const bool candidateMatches = candidate.bitmap && bool(candidate.landscape) == r.landscape;
    if (!slot.bitmap) return candidate.bitmap && !candidateMatches;
    if (bool(slot.landscape) != r.landscape) return false;
    if (!candidateMatches) return true;
    const bool slotLarge = slot.largestSide >= r.largestSide;
    const bool candidateLarge = candidate.largestSide >= r.largestSide;
    if (slotLarge != candidateLarge) return slotLarge;
    return slotLarge ? slot.largestSide < candidate.largestSide : slot.largestSide > candidate.largestSide;
}

Slot* chooseSlot(std::span<Slot, kSlotCount> slots, const Request& r) {
    Slot* candidate = nullptr;
    for (Slot& slot : slots) {
        if (slot.inUse) continue;
        if (!candidate || servesBetter(slot, *candidate, r)) candidate = &slot;
    }
    return candidate;
}

HBITMAP screenBitmap(int width, int height) {
    const HDC screen = GetDC(0);
    if (!screen) return 0;
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(0, screen);
    return bitmap;
}

void deleteBitmaps(LPVOID block) {
    for (Slot& slot : slotsOf(block))
        if (slot.bitmap) DeleteObject(slot.bitmap);
}

}  // namespace

void releaseScratchBitmaps(HTASK) {
    ScratchState& state = sessionState<ScratchState>();
    if (!state.taskList) return;
    if (LPVOID block = ORVATASKACCESSINSTANCE(state.taskList)) {
        deleteBitmaps(block);
        ORVATASKDESTROYINSTANCE(state.taskList);
    }
    if (ORVATASKGETCOUNT(state.taskList) < 1) {
        ORVATASKDESTROYLIST(state.taskList);
        state.taskList = nullptr;
    }
}

// What an unfinished task left goes with the library: every task's bitmaps and the list.
void resetScratchBitmaps() {
    ScratchState& state = sessionState<ScratchState>();
    if (state.taskList) {
        for (LPVOID block = ORVATASKGETFIRST(state.taskList); block; block = ORVATASKGETNEXT(state.taskList))
            deleteBitmaps(block);
        ORVATASKDESTROYLIST(state.taskList);
    }
    resetSessionState<ScratchState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT HBITMAP WINAPI ORVAGETDESKTOPBITMAP(int cx, int cy) {
    Slot* block = callingTaskSlots(true);
    if (!block) return 0;
    const Request request{SHORT(cx), SHORT(cy), cy < cx, SHORT(std::max(cx, cy))};
    Slot* slot = chooseSlot(slotsOf(block), request);
    if (!slot) return 0;
    if (slot->bitmap && slot->width >= request.cx && slot->height >= request.cy) {
        slot->inUse = TRUE;
        return slot->bitmap;
    }
    const int width = std::max<int>(slot->width, request.cx),
              height = std::max<int>(slot->height, request.cy);
    if (slot->bitmap) DeleteObject(slot->bitmap);
    *slot = Slot{};  // a failed creation leaves the slot empty, never holding the deleted handle
    const HBITMAP bitmap = screenBitmap(width, height);
    if (!bitmap) return 0;
    *slot = Slot{TRUE, WORD(request.landscape), bitmap, SHORT(width), SHORT(height), request.largestSide};
    return bitmap;
}

WINAPI_EXPORT BOOL WINAPI ORVARELEASEDESKTOPBITMAP(HBITMAP bitmap) {
    Slot* block = callingTaskSlots(false);
    if (!block || !bitmap) return FALSE;
    for (Slot& slot : slotsOf(block)) {
        if (slot.bitmap != bitmap) continue;
        slot.inUse = FALSE;
        return TRUE;
    }
    return FALSE;
}
