// The memory manager: blocks over the C heap with their sizes and flags kept beside them, pools of
// fixed-size elements, and the fault plan and census that tests use.
#include <orvamodule.h>
#include <orvaomem.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORVA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORVA_POISON(address, size) ((void)(address), (void)(size))
#define ORVA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Block {
    WORD size;
    bool shared;
    DWORD capacity;  // bytes reserved behind the block; growth within it stays in place
};

struct Pool {
    WORD elementSize;
    WORD elementsPerBlock;
    std::vector<std::unique_ptr<std::byte[]>> chunks;
    std::vector<std::byte*> freeElements;
    DWORD liveElements = 0;
};

// Freed blocks stay reserved for a while so that a stale pointer to one is recognised as unusable and no
// new block takes its address at once. The oldest is returned to the C heap when the limits are passed.
constexpr size_t kQuarantineBlocks = 512;
constexpr size_t kQuarantineBytes = 1u << 20;

struct FaultPlan {
    DWORD failAt = 0;  // 0: no nth-request plan
    bool andAfter = false;
    OmemFaultScope scope = OMEM_FAULT_ALL;
    DWORD failAbove = 0;  // 0: no size limit
    DWORD requests = 0;
};

// A pipe the kernel copies probed bytes into (see kernelCanRead); made on first use, closed with its owner.
class ProbePipe {
  public:
    ProbePipe() = default;
    ProbePipe(const ProbePipe&) = delete;
    ProbePipe& operator=(const ProbePipe&) = delete;
    ~ProbePipe() {
        for (int end : ends_)
            if (end >= 0) close(end);
    }

    // Asks the kernel to read one byte at the address: a write of it into the pipe fails with EFAULT when
    // the page is unmapped or unreadable, without raising a signal in this process.
    bool canRead(const void* pointer) {
        if (ends_[0] < 0 && pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        if (syscall(SYS_write, ends_[1], pointer, 1) != 1) return false;
        char sink;
        [[maybe_unused]] const long drained = syscall(SYS_read, ends_[0], &sink, 1);
        return true;
    }

  private:
    int ends_[2] = {-1, -1};
};

struct State {
    bool started = false;
    WORD clients = 0;
    WORD heapMode[2] = {0, 0};
    std::unordered_map<const void*, Block> blocks;
    DWORD liveBytes = 0;
    std::map<uintptr_t, size_t> quarantine;  // start address -> allocated length
    std::deque<void*> quarantineOrder;
    size_t quarantineBytes = 0;
    std::vector<std::unique_ptr<Pool>> pools;  // handle = index + 1
    std::unordered_map<const void*, WORD> poolElements;
    FaultPlan faults;
    ProbePipe probe;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // What the session's modules left allocated is returned to the C heap with the session.
    ~State() {
        for (const auto& [memory, block] : blocks) {
            ORVA_UNPOISON(const_cast<void*>(memory), block.capacity);
            std::free(const_cast<void*>(memory));
        }
        for (void* memory : quarantineOrder)
            std::free(memory);
    }
};

// The manager of one session: every block, pool, client and fault plan of it goes with the session, whose
// state is destroyed after every library's end routine has run.
//
// A caller outside any session (a host program written against the SDK) has a manager of its own, never
// destroyed, as blocks may still be freed by other libraries' teardown after static destructors have run.
// No session ever sees it.
State* const outsideSession = new State;

State& state() {
    return orva::kernel::sessionIsOpen() ? orva::sessionState<State>() : *outsideSession;
}

// Decides whether one more request for `newSize` bytes (growing a block of `oldSize`) is to fail.
bool injectFault(DWORD oldSize, DWORD newSize, bool isResize) {
    FaultPlan& f = state().faults;
    const bool growth = !isResize || newSize > oldSize;
    if (f.failAbove != 0 && growth && newSize > f.failAbove) return true;
    if (f.scope == OMEM_FAULT_GROWTH_ONLY && !growth) return false;
    ++f.requests;
    if (f.failAt == 0) return false;
    return f.andAfter ? f.requests >= f.failAt : f.requests == f.failAt;
}

void releaseOldestQuarantined() {
    State& s = state();
    void* oldest = s.quarantineOrder.front();
    s.quarantineOrder.pop_front();
    auto it = s.quarantine.find(reinterpret_cast<uintptr_t>(oldest));
    s.quarantineBytes -= it->second;
    s.quarantine.erase(it);
    std::free(oldest);
}

void quarantine(void* memory, size_t length) {
    State& s = state();
    try {
        s.quarantine.emplace(reinterpret_cast<uintptr_t>(memory), length);
        s.quarantineOrder.push_back(memory);
    } catch (const std::bad_alloc&) {
        s.quarantine.erase(reinterpret_cast<uintptr_t>(memory));
        std::free(memory);
        return;
    }
    s.quarantineBytes += length;
    while (s.quarantineOrder.size() > kQuarantineBlocks || s.quarantineBytes > kQuarantineBytes) {
        releaseOldestQuarantined();
    }
}

bool inQuarantine(uintptr_t address) {
    const auto& q = state().quarantine;
    auto it = q.upper_bound(address);
    if (it == q.begin()) return false;
    --it;
    return address < it->first + it->second;
}

// Blocks reserve room to grow, so that the many small growth steps of containers mostly stay in place:
// the next power of two from 16 bytes, up to 64 KB. The bytes past the block's size are poisoned for the
// address sanitizer, so reading or writing past a block is still caught.
DWORD reservedLength(DWORD size) {
    DWORD capacity = 16;
    while (capacity < size)
        capacity <<= 1;
    return capacity;
}

void* reserve(DWORD capacity, WORD size, bool zeroFill) {
    void* memory = zeroFill ? std::calloc(1, capacity) : std::malloc(capacity);
    if (memory != nullptr) ORVA_POISON(static_cast<std::byte*>(memory) + size, capacity - size);
    return memory;
}

// Freed memory goes to quarantine readable, so that the usable-pointer probe sees it as ours.
void retire(void* memory, DWORD capacity) {
    ORVA_UNPOISON(memory, capacity);
    quarantine(memory, capacity);
}

}  // namespace

// ---- Library and clients ---------------------------------------------------------------------------------

BOOL WINAPI OMEMLIBSTART(void) {
    state().started = true;
    return TRUE;
}

void WINAPI OMEMLIBSTOP(void) {
    state().started = false;
}

BOOL WINAPI OMEMCLIENTREGISTER(void) {
    State& s = state();
    if (s.clients == 0xFFFF) return FALSE;
    ++s.clients;
    return TRUE;
}

void WINAPI OMEMCLIENTRELEASE(void) {
    State& s = state();
    if (s.clients > 0) --s.clients;
}

// ---- Blocks ----------------------------------------------------------------------------------------------

LPVOID WINAPI OMEMALLOC(WORD size, BOOL shared, BOOL zeroFill) {
    State& s = state();
    if (injectFault(0, size, false)) return nullptr;
    const DWORD capacity = reservedLength(size);
    void* memory = reserve(capacity, size, zeroFill != 0);
    if (memory == nullptr) return nullptr;
    try {
        s.blocks.emplace(memory, Block{size, shared != 0, capacity});
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return nullptr;
    }
    s.liveBytes += size;
    return memory;
}

BOOL WINAPI OMEMREALLOC(LPVOID* block, WORD newSize, BOOL zeroFill) {
    State& s = state();
    if (block == nullptr) return FALSE;
    auto it = s.blocks.find(*block);
    if (it == s.blocks.end()) return FALSE;
    const WORD oldSize = it->second.size;
    if (injectFault(oldSize, newSize, true)) return FALSE;

    Block& info = it->second;
    auto* bytes = static_cast<std::byte*>(*block);
    // In place when the block's reserve holds the new size and a shrink does not leave most of it unused.
    if (newSize <= info.capacity && reservedLength(newSize) * 4 > info.capacity) {
        if (newSize > oldSize) {
            ORVA_UNPOISON(bytes + oldSize, newSize - oldSize);
            if (zeroFill) std::memset(bytes + oldSize, 0, newSize - oldSize);
        } else {
            ORVA_POISON(bytes + newSize, oldSize - newSize);
        }
        info.size = newSize;
        s.liveBytes = s.liveBytes - oldSize + newSize;
        return TRUE;
    }

    // Moving: the old block is quarantined, so that a pointer kept to the old address reads as stale.
    const DWORD capacity = reservedLength(newSize);
    void* moved = reserve(capacity, newSize, false);
    if (moved == nullptr) return FALSE;
    const WORD kept = oldSize < newSize ? oldSize : newSize;
    std::memcpy(moved, bytes, kept);
    if (newSize > oldSize && zeroFill)
        std::memset(static_cast<std::byte*>(moved) + oldSize, 0, newSize - oldSize);
    const Block movedInfo{newSize, info.shared, capacity};
    const DWORD oldCapacity = info.capacity;
    try {
        s.blocks.emplace(moved, movedInfo);
    } catch (const std::bad_alloc&) {
        std::free(moved);
        return FALSE;
    }
    s.blocks.erase(*block);
    retire(*block, oldCapacity);
    s.liveBytes = s.liveBytes - oldSize + newSize;
    *block = moved;
    return TRUE;
}

LPVOID WINAPI OMEMFREE(LPVOID block) {
    State& s = state();
    auto it = s.blocks.find(block);
    if (it == s.blocks.end()) return nullptr;
    const WORD size = it->second.size;
    const DWORD capacity = it->second.capacity;
    s.blocks.erase(it);
    s.liveBytes -= size;
    retire(block, capacity);
    return nullptr;
}

WORD WINAPI OMEMSIZE(LPCVOID block) {
    const auto& blocks = state().blocks;
    auto it = blocks.find(block);
    return it == blocks.end() ? 0 : it->second.size;
}

BOOL WINAPI OMEMISBLOCK(LPCVOID pointer) {
    return state().blocks.count(pointer) != 0;
}

BOOL WINAPI OMEMISUSABLEPOINTER(LPCVOID pointer) {
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    if (address < 0x10000) return FALSE;
    State& s = state();
    if (s.blocks.count(pointer) != 0 || s.poolElements.count(pointer) != 0) return TRUE;
    if (inQuarantine(address)) return FALSE;
    return s.probe.canRead(pointer) ? TRUE : FALSE;
}

// ---- Pools -----------------------------------------------------------------------------------------------

WORD WINAPI OMEMPOOLCREATE(WORD elementSize, WORD elementsPerBlock, BOOL /*flag*/) {
    State& s = state();
    if (elementSize == 0 || elementsPerBlock == 0) return 0;
    if (injectFault(0, elementSize, false)) return 0;
    try {
        auto pool = std::make_unique<Pool>(Pool{elementSize, elementsPerBlock, {}, {}, 0});
        for (size_t i = 0; i < s.pools.size(); ++i) {
            if (!s.pools[i]) {
                s.pools[i] = std::move(pool);
                return static_cast<WORD>(i + 1);
            }
        }
        if (s.pools.size() >= 0xFFFF) return 0;
        s.pools.push_back(std::move(pool));
        return static_cast<WORD>(s.pools.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void WINAPI OMEMPOOLDESTROY(WORD pool) {
    State& s = state();
    if (pool == 0 || pool > s.pools.size() || !s.pools[pool - 1]) return;
    Pool& p = *s.pools[pool - 1];
    for (auto it = s.poolElements.begin(); it != s.poolElements.end();) {
        it = it->second == pool ? s.poolElements.erase(it) : std::next(it);
    }
    s.liveBytes -= p.liveElements * p.elementSize;
    s.pools[pool - 1].reset();
}

LPVOID WINAPI OMEMPOOLALLOC(WORD pool) {
    State& s = state();
    if (pool == 0 || pool > s.pools.size() || !s.pools[pool - 1]) return nullptr;
    Pool& p = *s.pools[pool - 1];
    if (injectFault(0, p.elementSize, false)) return nullptr;
    try {
        if (p.freeElements.empty()) {
            const size_t chunkBytes = size_t{p.elementSize} * p.elementsPerBlock;
            auto chunk = std::make_unique<std::byte[]>(chunkBytes);
            p.freeElements.reserve(p.freeElements.size() + p.elementsPerBlock);
            for (size_t i = p.elementsPerBlock; i-- > 0;) {
                p.freeElements.push_back(chunk.get() + i * p.elementSize);
            }
            p.chunks.push_back(std::move(chunk));
        }
        std::byte* element = p.freeElements.back();
        s.poolElements.emplace(element, pool);
        p.freeElements.pop_back();
        std::memset(element, 0, p.elementSize);
        ++p.liveElements;
        s.liveBytes += p.elementSize;
        return element;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void WINAPI OMEMPOOLFREE(LPVOID element) {
    State& s = state();
    auto it = s.poolElements.find(element);
    if (it == s.poolElements.end()) return;
    Pool& p = *s.pools[it->second - 1];
    s.poolElements.erase(it);
    p.freeElements.push_back(static_cast<std::byte*>(element));  // capacity reserved when the chunk was made
    --p.liveElements;
    s.liveBytes -= p.elementSize;
}

// ---- Heap mode -------------------------------------------------------------------------------------------

WORD WINAPI OMEMSETHEAPMODE(WORD newState, BOOL shared) {
    WORD& mode = state().heapMode[shared ? 1 : 0];
    const WORD previous = mode;
    mode = newState;
    return previous;
}

// ---- Ordinals --------------------------------------------------------------------------------------------

const OmemOrdinalEntry* WINAPI OmemOrdinalTable(void) {
    static const OmemOrdinalEntry table[] = {
        {11, "OMEMPOOLCREATE", reinterpret_cast<void*>(&OMEMPOOLCREATE)},
        {12, "OMEMPOOLDESTROY", reinterpret_cast<void*>(&OMEMPOOLDESTROY)},
        {60, "OMEMPOOLALLOC", reinterpret_cast<void*>(&OMEMPOOLALLOC)},
        {62, "OMEMPOOLFREE", reinterpret_cast<void*>(&OMEMPOOLFREE)},
        {120, "OMEMSETHEAPMODE", reinterpret_cast<void*>(&OMEMSETHEAPMODE)},
        {256, "OMEMLIBSTART", reinterpret_cast<void*>(&OMEMLIBSTART)},
        {257, "OMEMCLIENTREGISTER", reinterpret_cast<void*>(&OMEMCLIENTREGISTER)},
        {258, "OMEMLIBSTOP", reinterpret_cast<void*>(&OMEMLIBSTOP)},
        {259, "OMEMCLIENTRELEASE", reinterpret_cast<void*>(&OMEMCLIENTRELEASE)},
        {272, "OMEMALLOC", reinterpret_cast<void*>(&OMEMALLOC)},
        {273, "OMEMREALLOC", reinterpret_cast<void*>(&OMEMREALLOC)},
        {274, "OMEMFREE", reinterpret_cast<void*>(&OMEMFREE)},
        {275, "OMEMSIZE", reinterpret_cast<void*>(&OMEMSIZE)},
        {277, "OMEMISBLOCK", reinterpret_cast<void*>(&OMEMISBLOCK)},
        {278, "OMEMISUSABLEPOINTER", reinterpret_cast<void*>(&OMEMISUSABLEPOINTER)},
        {0, nullptr, nullptr},
    };
    return table;
}

// ---- Test support ----------------------------------------------------------------------------------------

void WINAPI OmemTestFailNth(DWORD n, BOOL andAfter, OmemFaultScope scope) {
    FaultPlan& f = state().faults;
    f.failAt = n;
    f.andAfter = andAfter != 0;
    f.scope = scope;
    f.requests = 0;
}

void WINAPI OmemTestFailAbove(DWORD size) {
    state().faults.failAbove = size;
}

void WINAPI OmemTestClearFaults(void) {
    const DWORD requests = state().faults.requests;
    state().faults = FaultPlan{};
    state().faults.requests = requests;
}

DWORD WINAPI OmemTestRequestCount(void) {
    return state().faults.requests;
}

DWORD WINAPI OmemTestLiveBlocks(void) {
    const State& s = state();
    return static_cast<DWORD>(s.blocks.size() + s.poolElements.size());
}

DWORD WINAPI OmemTestLiveBytes(void) {
    return state().liveBytes;
}

BOOL WINAPI OmemTestIsShared(LPCVOID block) {
    const auto& blocks = state().blocks;
    auto it = blocks.find(block);
    return it != blocks.end() && it->second.shared;
}

WORD WINAPI OmemTestClientCount(void) {
    return state().clients;
}

BOOL WINAPI OmemTestIsStarted(void) {
    return state().started;
}
