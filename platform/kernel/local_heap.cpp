// Local heaps: the heaps of data segments. USER.EXE and GDI.EXE have the system heaps in which USER and GDI
// account their objects; each task has a heap of its own; a module instance may carry one. Every block
// costs its size rounded up to 4 bytes plus a 4-byte header, as in a Win16 local heap.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "internal.h"
#include "session.h"
#include "system_heaps.h"

namespace orva::kernel {

namespace {

// Runs several independent heaps, each with a capacity, a running total of what its blocks cost
// and a table of blocks by handle. The bytes of a block come from the host; the capacity is pure
// accounting. LocalHeaps holds all of them for a session, and the exported local calls work on
// whichever one current() picks: that of the data segment locked last, or else the running task's
// own. A data segment must have its heap attached before it is locked, or the lock does not switch
// heaps.
constexpr DWORD kHeader = 4;
constexpr DWORD kSystemHeapBytes = 0xE000;  // of a data segment of 0xF000 bytes
constexpr DWORD kTaskHeapBytes = 0xC000;
constexpr WORD kFirstHandle = 0x0010;
constexpr WORD kHandleStep = 4;

// 5 bytes cost 8 + 4 = 12, and an empty block still costs its 4-byte header.
DWORD cost(DWORD bytes) {
    return (bytes + 3) / 4 * 4 + kHeader;
}

struct LocalBlock {
    std::unique_ptr<char[]> data;  // null while discarded
    WORD size = 0;
    UINT flags = 0;
    BYTE locks = 0;
};

class LocalHeap {
  public:
    explicit LocalHeap(DWORD capacity) : capacity_(capacity) {}

    DWORD capacity() const { return capacity_; }
    // Cannot go below zero, because allocate() and resize() check the room before they raise
    // used_.
    DWORD freeBytes() const { return capacity_ - used_; }
    // The largest block one allocation can get.
    DWORD largestBlock() const {
        // With 10 bytes free the answer is (10 - 4) / 4 * 4 = 4, which costs 8; 4 free bytes or
        // fewer leave room for nothing but a header.
        const DWORD free = freeBytes();
        return free > kHeader ? (free - kHeader) / 4 * 4 : 0;
    }

    HLOCAL allocate(UINT flags, DWORD bytes) {
        // The limit of 0xFFFF comes first because the size is stored in a WORD and would be cut
        // off.
        if (bytes > 0xFFFF || cost(bytes) > freeBytes()) return {};
        const WORD handle = newHandle();
        if (handle == 0) return {};
        LocalBlock block;
        block.size = static_cast<WORD>(bytes);
        block.flags = flags & (LMEM_MOVEABLE | LMEM_DISCARDABLE);
        // At least one byte is allocated, so a block of size 0 still has data and can be locked.
        // The trailing parentheses clear the bytes whatever the flags say.
        block.data.reset(new char[bytes ? bytes : 1]());
        used_ += cost(bytes);
        blocks_.emplace(handle, std::move(block));
        return handle;
    }

    bool resize(HLOCAL handle, DWORD bytes, UINT flags) {
        LocalBlock* block = find(handle);
        if (!block || !block->data || bytes > 0xFFFF) return false;
        const DWORD oldCost = cost(block->size);
        // Only the increase has to fit. Going from 4 to 8 bytes needs 12 - 8 = 4 free bytes, and a
        // smaller or equal cost needs none.
        if (cost(bytes) > oldCost && cost(bytes) - oldCost > freeBytes()) return false;
        // A locked block may grow only when the caller passes LMEM_MOVEABLE, since its bytes move
        // to a new array.
        if (bytes > block->size && block->locks > 0 && !(flags & LMEM_MOVEABLE)) return false;
        std::unique_ptr<char[]> data(new char[bytes ? bytes : 1]());
        // Copies the smaller of the two sizes; bytes gained by growing stay zero.
        std::copy(block->data.get(), block->data.get() + std::min<DWORD>(bytes, block->size), data.get());
        used_ = used_ - oldCost + cost(bytes);
        block->data = std::move(data);
        block->size = static_cast<WORD>(bytes);
        return true;
    }

    bool release(HLOCAL handle) {
        auto it = blocks_.find(handle);
        if (it == blocks_.end()) return false;
        used_ -= cost(it->second.size);
        blocks_.erase(it);
        return true;
    }

    LocalBlock* find(HLOCAL handle) {
        auto it = blocks_.find(handle);
        return it == blocks_.end() ? nullptr : &it->second;
    }

  private:
    // After 0xFFFC the sum wraps to 0 and the counter restarts at 0x0010, so 0 is never handed out
    // as a handle and can mean that none is free.
    WORD newHandle() {
        for (unsigned tries = 0; tries < 0x10000 / kHandleStep; ++tries) {
            const WORD candidate = next_;
            next_ = static_cast<WORD>(next_ + kHandleStep);
            if (next_ < kFirstHandle) next_ = kFirstHandle;
            if (!blocks_.count(candidate)) return candidate;
        }
        return 0;
    }

    DWORD capacity_;
    DWORD used_ = 0;
    std::map<WORD, LocalBlock> blocks_;
    WORD next_ = kFirstHandle;
};

// The pointers in byInstance do not own their heaps: they point into ownHeaps or at the two system
// heaps, so a heap must leave byInstance before it is destroyed. Each entry of lockedSegments must
// have an entry in byInstance, because current() looks it up with at(), which throws if it is
// missing.
struct LocalHeaps {
    LocalHeap user{kSystemHeapBytes};
    LocalHeap gdi{kSystemHeapBytes};
    std::map<WORD, std::unique_ptr<LocalHeap>> ownHeaps;  // module instances with a heap of their own
    std::map<WORD, LocalHeap*> byInstance;                // every data segment that has a heap
    std::map<WORD, LocalHeap> byTask;
    std::vector<WORD> lockedSegments;  // the current data segment is the last

    LocalHeap& current() {
        if (!lockedSegments.empty()) return *byInstance.at(lockedSegments.back());
        const HTASK task = currentTask();
        // Creates the task's heap at its first use and finds the same one afterwards, until
        // releaseLocalHeapOf drops it.
        return byTask.try_emplace(task, kTaskHeapBytes).first->second;
    }
};

LocalHeaps* heaps() {
    Session* session = Session::current();
    return session ? &session->state<LocalHeaps>() : nullptr;
}

LocalHeap* systemHeap(SystemHeap which) {
    LocalHeaps* h = heaps();
    if (!h) return nullptr;
    return which == SystemHeap::Gdi ? &h->gdi : &h->user;
}

}  // namespace

HLOCAL systemHeapAlloc(SystemHeap heap, WORD bytes) {
    LocalHeap* h = systemHeap(heap);
    return h ? h->allocate(LMEM_MOVEABLE, bytes) : HLOCAL();
}

void systemHeapRelease(SystemHeap heap, HLOCAL block) {
    if (LocalHeap* h = systemHeap(heap)) h->release(block);
}

DWORD systemHeapFreeBytes(SystemHeap heap) {
    LocalHeap* h = systemHeap(heap);
    return h ? h->freeBytes() : 0;
}

DWORD systemHeapSize(SystemHeap heap) {
    LocalHeap* h = systemHeap(heap);
    return h ? h->capacity() : 0;
}

void releaseLocalHeapOf(HTASK task) {
    if (LocalHeaps* h = heaps()) h->byTask.erase(task);
}

void noteDataSegmentLocked(HGLOBAL block) {
    LocalHeaps* h = heaps();
    // Blocks without a heap are ignored. One that is locked several times is pushed once for each
    // lock.
    if (h && h->byInstance.count(block)) h->lockedSegments.push_back(block);
}

void noteDataSegmentUnlocked(HGLOBAL block) {
    LocalHeaps* h = heaps();
    if (!h) return;
    // Searches from the end to remove the latest entry for the block, which need not be the last
    // in the list. With A, B, A locked, unlocking A leaves A, B, so B becomes current.
    for (size_t i = h->lockedSegments.size(); i-- > 0;) {
        if (h->lockedSegments[i] == block) {
            h->lockedSegments.erase(h->lockedSegments.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void attachLocalHeap(HINSTANCE instance, DWORD bytes) {
    LocalHeaps* h = heaps();
    if (!h) return;
    auto& owned = h->ownHeaps[instance];
    // Replaces and frees any heap the instance already owned, blocks included; the next line then
    // points byInstance at the new one.
    owned = std::make_unique<LocalHeap>(bytes);
    h->byInstance[instance] = owned.get();
}

void attachSystemHeap(HINSTANCE instance, bool gdi) {
    // The heap is shared, not owned by the instance, so detaching it later leaves its blocks in
    // place.
    if (LocalHeaps* h = heaps()) h->byInstance[instance] = gdi ? &h->gdi : &h->user;
}

void detachLocalHeap(HINSTANCE instance) {
    LocalHeaps* h = heaps();
    if (!h) return;
    // Drops every lock entry of the segment first; one left behind would make current() fail. The
    // heap itself goes last, after the pointer to it.
    std::erase(h->lockedSegments, static_cast<WORD>(instance));
    h->byInstance.erase(instance);
    h->ownHeaps.erase(instance);
}

}  // namespace orva::kernel

using orva::kernel::LocalBlock;

WINAPI_EXPORT HLOCAL WINAPI LocalAlloc(UINT flags, UINT bytes) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    return h ? h->current().allocate(flags, bytes) : HLOCAL();
}

WINAPI_EXPORT HLOCAL WINAPI LocalReAlloc(HLOCAL block, UINT bytes, UINT flags) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    if (!h) return {};
    orva::kernel::LocalHeap& heap = h->current();
    if (flags & LMEM_MODIFY) {
        LocalBlock* found = heap.find(block);
        if (!found) return {};
        // LMEM_MODIFY changes only the discardable bits; the size argument and the other flags
        // have no effect.
        found->flags = (found->flags & ~LMEM_DISCARDABLE) | (flags & LMEM_DISCARDABLE);
        return block;
    }
    return heap.resize(block, bytes, flags) ? block : HLOCAL();
}

WINAPI_EXPORT HLOCAL WINAPI LocalFree(HLOCAL block) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    // As with GlobalFree, 0 means success and the handle itself means that nothing was freed.
    return h && h->current().release(block) ? HLOCAL() : block;
}

WINAPI_EXPORT char NEAR* WINAPI LocalLock(HLOCAL block) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    LocalBlock* found = h ? h->current().find(block) : nullptr;
    if (!found || !found->data) return nullptr;
    // Held at 255 so that one more lock cannot wrap the count to 0.
    if (found->locks < 0xFF) ++found->locks;
    return found->data.get();
}

WINAPI_EXPORT BOOL WINAPI LocalUnlock(HLOCAL block) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    LocalBlock* found = h ? h->current().find(block) : nullptr;
    if (!found || found->locks == 0) return FALSE;
    --found->locks;
    return found->locks > 0;
}

WINAPI_EXPORT UINT WINAPI LocalSize(HLOCAL block) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    LocalBlock* found = h ? h->current().find(block) : nullptr;
    // The size as requested, without the rounding and header that cost() adds.
    return found ? found->size : 0;
}

WINAPI_EXPORT UINT WINAPI LocalFlags(HLOCAL block) {
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    LocalBlock* found = h ? h->current().find(block) : nullptr;
    if (!found) return 0;
    return found->locks | (found->flags & LMEM_DISCARDABLE);
}

WINAPI_EXPORT UINT WINAPI LocalCompact(UINT minFree) {
    (void)minFree;  // blocks never need moving: the free room is one run
    orva::kernel::LocalHeaps* h = orva::kernel::heaps();
    // Clamped to 0xFFFF, the largest size allocate() accepts for one block.
    return h ? static_cast<UINT>(std::min<DWORD>(h->current().largestBlock(), 0xFFFF)) : 0;
}
