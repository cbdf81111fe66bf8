// Global memory: blocks behind 16-bit handles, accounted against the session's memory size. Bytes a caller
// did not ask to have cleared are filled with 0xCC, as the debugging kernel does, so that code relying on
// GMEM_ZEROINIT without asking for it shows up.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "internal.h"
#include "memory.h"
#include "session.h"

namespace orva::kernel {

namespace {

// Keeps one table of global blocks per session and puts the Win16 global memory calls on top of
// it. An exported call fetches the table through heap(), looks its block up by handle and returns
// a failure value when there is no current session. Allocation, resizing, discarding and freeing
// all adjust the same running total, which decides whether the next request fits. DOS blocks are
// ordinary blocks that also reserve a range of paragraph numbers. Locking and unlocking are passed
// on to the local heap code, which may switch its current data segment.
constexpr WORD kFirstHandle = 0x0106;
constexpr WORD kHandleStep = 4;
constexpr DWORD kGranularity = 32;  // every block takes whole 32-byte units of the session's memory
constexpr BYTE kUnclearedFill = 0xCC;
// Conventional memory that GlobalDosAlloc hands out: paragraphs 0x2000 to 0x9FFF (DOS and the drivers
// sit below).
constexpr DWORD kDosFirstParagraph = 0x2000;
// Exclusive end: the range holds 0x8000 paragraphs of 16 bytes, or 512 KB.
constexpr DWORD kDosEndParagraph = 0xA000;

struct Block {
    std::unique_ptr<BYTE[]> data;  // null while discarded (or for a block of 0 bytes)
    // The byte count as requested, not rounded; cost() rounds it whenever it is charged or given
    // back.
    DWORD size = 0;
    UINT flags = 0;
    BYTE locks = 0;
    HTASK owner;          // 0: owned by the system
    WORD dosSegment = 0;  // GlobalDosAlloc blocks: their paragraph
};

// Sizes 1 to 32 cost 32 and size 33 costs (33 + 31) / 32 * 32 = 64. The addition would wrap for
// sizes near the top of a DWORD, so a new size is compared with total() before it gets here.
DWORD cost(DWORD bytes) {
    return bytes == 0 ? 0 : (bytes + kGranularity - 1) / kGranularity * kGranularity;
}

struct GlobalHeap {
    std::map<WORD, Block> blocks;
    // Equals the sum of cost(size) over the blocks that have data. Code that gives a block data,
    // takes it away or changes its size must adjust this in the same step.
    DWORD used = 0;
    WORD nextHandle = kFirstHandle;
    unsigned faultSkip = 0;
    unsigned faultCount = 0;

    DWORD total() const {
        Session* session = Session::current();
        return session ? session->machine().globalMemoryKB * 1024 : 0;
    }
    // The comparison comes first because the unsigned subtraction would wrap to a huge amount of
    // free memory.
    DWORD available() const { return used >= total() ? 0 : total() - used; }

    // A fault plan turns the next allocations into failures, after `faultSkip` successes.
    bool injectFault() {
        // With a skip of 2 and a count of 1, two calls pass, the third fails, and the plan is then
        // used up.
        if (faultCount == 0) return false;
        if (faultSkip > 0) {
            --faultSkip;
            return false;
        }
        --faultCount;
        return true;
    }

    // The room test runs first, so a request that does not fit uses up no step of the fault plan.
    // Since a call can advance the plan, make it once per allocation.
    bool canTake(DWORD extraCost) { return extraCost <= available() && !injectFault(); }

    // Handles go up in steps of 4, so a freed one is not reused until the counter comes round
    // again. After 0xFFFE the sum wraps to 0x0002, below the first handle, and the counter
    // restarts at 0x0106. The loop has more tries than there are handles, so 0 means that every
    // one is taken.
    WORD newHandle() {
        for (unsigned tries = 0; tries < 0x10000 / kHandleStep; ++tries) {
            const WORD candidate = nextHandle;
            nextHandle = static_cast<WORD>(nextHandle + kHandleStep);
            if (nextHandle < kFirstHandle) nextHandle = kFirstHandle;
            if (!blocks.count(candidate)) return candidate;
        }
        return 0;
    }

    Block* find(HGLOBAL handle) {
        auto it = blocks.find(handle);
        return it == blocks.end() ? nullptr : &it->second;
    }

    static std::unique_ptr<BYTE[]> newBytes(DWORD size, bool zero) {
        // The nothrow form gives null when the host is out of memory, which callers report as a
        // failed allocation instead of letting an exception out.
        std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size]);
        if (data) std::memset(data.get(), zero ? 0 : kUnclearedFill, size);
        return data;
    }

    HGLOBAL allocate(UINT flags, DWORD bytes, HTASK owner) {
        // Testing the raw size against the total first keeps the rounding in cost() from wrapping.
        if (bytes > total() || !canTake(cost(bytes))) return {};
        const WORD handle = newHandle();
        if (handle == 0) return {};
        Block block;
        block.size = bytes;
        // Only lasting properties are stored. GMEM_ZEROINIT matters just for the fill below and is
        // not remembered.
        block.flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE | GMEM_NOT_BANKED);
        block.owner = owner;
        // A block of 0 bytes gets a valid handle but no data, so the other calls see it as
        // discarded.
        if (bytes > 0) {
            block.data = newBytes(bytes, flags & GMEM_ZEROINIT);
            if (!block.data) return {};
        }
        // Charged only once the bytes exist, so the failure returns above have nothing to undo.
        used += cost(bytes);
        blocks.emplace(handle, std::move(block));
        return handle;
    }

    // A block without data has no charge left to give back. Locks are not consulted: pointers
    // obtained from GlobalLock end with the block.
    void release(std::map<WORD, Block>::iterator it) {
        used -= cost(it->second.data ? it->second.size : 0);
        blocks.erase(it);
    }
};

GlobalHeap* heap() {
    Session* session = Session::current();
    return session ? &session->state<GlobalHeap>() : nullptr;
}

HTASK callerTask() {
    return currentTask();
}

// The lowest free run of paragraphs large enough, among the conventional-memory blocks.
WORD findDosParagraphs(const GlobalHeap& h, DWORD paragraphs) {
    // Blocks are kept in handle order, so they are sorted by start paragraph here before gaps can
    // be found in one pass.
    std::map<DWORD, DWORD> taken;  // start -> end
    for (const auto& [handle, block] : h.blocks) {
        if (block.dosSegment) taken[block.dosSegment] = block.dosSegment + (block.size + 15) / 16;
    }
    DWORD start = kDosFirstParagraph;
    for (const auto& [begin, end] : taken) {
        // With 0x2000-0x2010 and 0x2020-0x2030 taken, a request for 0x10 paragraphs stops here
        // with start 0x2010, while one for 0x20 moves on to 0x2030.
        if (begin >= start + paragraphs) break;
        start = std::max(start, end);
    }
    // 0 can stand for no room because a real result is at least 0x2000.
    return start + paragraphs <= kDosEndParagraph ? static_cast<WORD>(start) : 0;
}

}  // namespace

HGLOBAL allocateSystemBlock(UINT flags, DWORD bytes) {
    GlobalHeap* h = heap();
    return h ? h->allocate(flags, bytes, HTASK()) : HGLOBAL();
}

void failGlobalAllocations(unsigned skip, unsigned count) {
    if (GlobalHeap* h = heap()) {
        // A count of 0 cancels any plan, so the skip is cleared with it.
        h->faultSkip = count ? skip : 0;
        h->faultCount = count;
    }
}

size_t globalBlockCount() {
    GlobalHeap* h = heap();
    return h ? h->blocks.size() : 0;
}

size_t globalBlockCountOf(HTASK owner) {
    GlobalHeap* h = heap();
    if (!h) return 0;
    return static_cast<size_t>(std::count_if(h->blocks.begin(), h->blocks.end(),
                                             [&](const auto& entry) { return entry.second.owner == owner; }));
}

void releaseGlobalBlocksOf(HTASK task) {
    GlobalHeap* h = heap();
    if (!h) return;
    for (auto it = h->blocks.begin(); it != h->blocks.end();) {
        // The successor is taken first because release() erases the entry and invalidates its
        // iterator.
        auto next = std::next(it);
        if (it->second.owner == task && !(it->second.flags & GMEM_DDESHARE)) h->release(it);
        it = next;
    }
}

}  // namespace orva::kernel

using orva::kernel::Block;
using orva::kernel::GlobalHeap;

WINAPI_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT flags, DWORD bytes) {
    GlobalHeap* h = orva::kernel::heap();
    return h ? h->allocate(flags, bytes, orva::kernel::callerTask()) : HGLOBAL();
}

WINAPI_EXPORT HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    if (!block) return {};
    if (flags & GMEM_MODIFY) {
        // GMEM_MODIFY can make a block moveable but never fixed again, whereas the discardable
        // bits are replaced by those passed in. The size argument is ignored.
        if (flags & GMEM_MOVEABLE) block->flags |= GMEM_MOVEABLE;
        block->flags = (block->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return handle;
    }
    if (bytes == 0) {
        // Size 0 discards a moveable block that is not locked.
        if (!(block->flags & GMEM_MOVEABLE) || block->locks > 0) return {};
        return GlobalDiscard(handle);
    }
    // A discarded block counts as 0 bytes, so any new size takes the growing path and gives it
    // fresh memory under its old handle.
    const DWORD oldSize = block->data ? block->size : 0;
    if (bytes <= oldSize) {
        block->size = bytes;  // shrinks in place
        // The array itself stays; only the charge drops. Going from 100 to 40 bytes gives back 128
        // - 64 = 64.
        h->used -= orva::kernel::cost(oldSize) - orva::kernel::cost(bytes);
        return handle;
    }
    // Growing moves the block: a fixed or locked block only when the caller allows it.
    const bool pinned = !(block->flags & GMEM_MOVEABLE) || block->locks > 0;
    if (pinned && !(flags & GMEM_MOVEABLE)) return {};
    if (bytes > h->total()) return {};
    // Only the added units must fit, because the old ones are already charged.
    if (!h->canTake(orva::kernel::cost(bytes) - orva::kernel::cost(oldSize))) return {};
    std::unique_ptr<BYTE[]> grown = GlobalHeap::newBytes(bytes, flags & GMEM_ZEROINIT);
    if (!grown) return {};
    // The whole new array was filled first, so the fill remains visible only in the added bytes.
    // Without old data there is no source pointer to copy from.
    if (oldSize) std::memcpy(grown.get(), block->data.get(), oldSize);
    h->used += orva::kernel::cost(bytes) - orva::kernel::cost(oldSize);
    // This frees the old array, so earlier pointers into the block are dead even if it is still
    // locked.
    block->data = std::move(grown);
    block->size = bytes;
    return handle;
}

// Success is 0 and failure is the handle itself, the reverse of the allocating calls. A locked
// block is freed too.
WINAPI_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    if (!h) return handle;
    auto it = h->blocks.find(handle);
    if (it == h->blocks.end()) return handle;
    h->release(it);
    return {};
}

WINAPI_EXPORT void FAR* WINAPI GlobalLock(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    if (!block || !block->data) return nullptr;
    // Stops at 255, since wrapping to 0 would make a locked block look unlocked.
    if (block->locks < 0xFF) ++block->locks;
    orva::kernel::noteDataSegmentLocked(handle);
    return block->data.get();
}

WINAPI_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    // Returning here also keeps an unmatched unlock from changing the current data segment. FALSE
    // therefore means either that the last lock is gone or that there was none.
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    orva::kernel::noteDataSegmentUnlocked(handle);
    return block->locks > 0;
}

WINAPI_EXPORT DWORD WINAPI GlobalSize(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    return block && block->data ? block->size : 0;
}

WINAPI_EXPORT UINT WINAPI GlobalFlags(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    if (!block) return 0;
    // The lock count fills the low byte and the flag bits are added above it.
    UINT flags = block->locks;
    if (block->flags & GMEM_DISCARDABLE) flags |= GMEM_DISCARDABLE;
    if (block->flags & GMEM_DDESHARE) flags |= GMEM_DDESHARE;
    if (!block->data) flags |= GMEM_DISCARDED;
    return flags;
}

WINAPI_EXPORT DWORD WINAPI GlobalHandle(UINT selector) {
    GlobalHeap* h = orva::kernel::heap();
    if (!h || !h->find(selector)) return 0;
    return static_cast<DWORD>(MAKELONG(selector, selector));
}

// Accepts a pointer anywhere inside a block, not just at its start, by checking each block in
// turn. One past the last byte belongs to no block.
WINAPI_EXPORT HGLOBAL WINAPI GlobalPtrHandle(const void FAR* pointer) {
    GlobalHeap* h = orva::kernel::heap();
    if (!h || !pointer) return {};
    const BYTE* at = static_cast<const BYTE*>(pointer);
    for (const auto& [handle, block] : h->blocks) {
        const BYTE* begin = block.data.get();
        if (begin && at >= begin && at < begin + block.size) return handle;
    }
    return {};
}

WINAPI_EXPORT HGLOBAL WINAPI GlobalDiscard(HGLOBAL handle) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(handle) : nullptr;
    if (!block || !(block->flags & GMEM_MOVEABLE) || block->locks > 0) return {};
    // Discarding twice succeeds without giving the charge back a second time. The entry and its
    // flags stay, so GlobalReAlloc can refill the block.
    if (block->data) {
        h->used -= orva::kernel::cost(block->size);
        block->data.reset();
        block->size = 0;
    }
    return handle;
}

WINAPI_EXPORT DWORD WINAPI GlobalCompact(DWORD minFree) {
    (void)minFree;  // nothing moves or is discarded to make room: free memory is one run
    GlobalHeap* h = orva::kernel::heap();
    return h ? h->available() : 0;
}

WINAPI_EXPORT DWORD WINAPI GetFreeSpace(UINT flags) {
    (void)flags;
    GlobalHeap* h = orva::kernel::heap();
    return h ? h->available() : 0;
}

WINAPI_EXPORT DWORD WINAPI GlobalDosAlloc(DWORD bytes) {
    GlobalHeap* h = orva::kernel::heap();
    if (!h || bytes == 0 ||
        bytes > (orva::kernel::kDosEndParagraph - orva::kernel::kDosFirstParagraph) * 16) {
        return 0;
    }
    // Sizes round up to paragraphs, so 17 bytes need 2. The range is not reserved until dosSegment
    // is stored below, so no other DOS allocation may come between.
    const WORD segment = orva::kernel::findDosParagraphs(*h, (bytes + 15) / 16);
    if (segment == 0) return 0;
    const HGLOBAL handle = h->allocate(GMEM_FIXED | GMEM_NOT_BANKED, bytes, orva::kernel::callerTask());
    if (handle == 0) return 0;
    h->find(handle)->dosSegment = segment;
    return static_cast<DWORD>(MAKELONG(handle, segment));
}

WINAPI_EXPORT UINT WINAPI GlobalDosFree(UINT selector) {
    GlobalHeap* h = orva::kernel::heap();
    Block* block = h ? h->find(selector) : nullptr;
    // Ordinary global blocks are refused here and the selector comes back as the failure value.
    if (!block || block->dosSegment == 0) return selector;
    return GlobalFree(selector);
}

WINAPI_EXPORT void WINAPI hmemcpy(void FAR* destination, const void FAR* source, LONG bytes) {
    // memmove allows the two ranges to overlap. The length is signed, so a negative one must be
    // stopped before the cast turns it into a huge size.
    if (bytes > 0 && destination && source) std::memmove(destination, source, static_cast<size_t>(bytes));
}
