// The array header and the array operations on a header already known to be valid, shared by the array,
// buffer-list and string-list exports of this folder (and by the streams when they come).
#ifndef ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H
#define ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H

#include <orvacore.h>

#include "array_algorithms.h"

#pragma pack(push, 2)
// The container header: one memory-manager block, fields in their on-disk order.
struct tagORVAARRAY {
    BYTE flags;
    BYTE growthStep;
    WORD minBufferSize;
    WORD elementSize;
    WORD count;
    WORD capacity;
    DWORD userData;
    BYTE* data;
    ORVACOMPAREPROC compare;
};
#pragma pack(pop)

static_assert(sizeof(tagORVAARRAY) == Win16RecordSize(22, 2));

namespace orva::containers {

using Header = tagORVAARRAY;

inline constexpr BYTE kSorted = 0x01;
inline constexpr BYTE kAscending = 0x02;
inline constexpr BYTE kHoldCapacity = 0x04;
inline constexpr BYTE kShared = 0x08;

// The 16-bit rules of the core family.
struct CoreArrayPolicy {
    using Index = WORD;
    static constexpr Index kNoIndex = 0xFFFF;
    static constexpr uint64_t kCountLimit = 0xFFFF;
    static constexpr uint64_t kBlockLimit = 0xFFFF;
    static constexpr EqualKeys kEqualKeys = EqualKeys::AfterAscendingBeforeDescending;
    static constexpr UnsortedScan kUnsortedScan = UnsortedScan::FollowsOrder;
};

// The header behind a handle, or null when the handle is null or not a live container header.
Header* headerOf(HORVAARRAY handle);

inline bool isSorted(const Header* a) {
    return (a->flags & kSorted) != 0;
}
inline bool isAscending(const Header* a) {
    return (a->flags & kAscending) != 0;
}
inline bool isShared(const Header* a) {
    return (a->flags & kShared) != 0;
}
inline BYTE* elementAt(const Header* a, DWORD index) {
    return a->data + static_cast<size_t>(index) * a->elementSize;
}

Header* create(WORD elementSize, bool shared);
void destroy(Header* a);
// An empty array with the settings of `model` (flags without hold-capacity, step, minimum buffer size,
// user data, compare procedure).
Header* createLike(const Header* model);

// Runs the capacity rule for `needed` elements; false when a growth fails (nothing changed).
bool fitCapacity(Header* a, DWORD needed);
// Clears the hold-capacity flag and lets the block shrink to the count.
void releaseCapacity(Header* a);
// Gives the block back the capacity it had before a failed operation grew it (best effort).
void restoreCapacity(Header* a, WORD capacity);

bool setCount(Header* a, WORD newCount);  // with zeroed new elements, in order when sorted
bool get(const Header* a, WORD index, void* destination, WORD n);
bool set(Header* a, WORD index, const void* source, WORD n);
bool add(Header* a, const void* source, WORD n);
bool insert(Header* a, WORD index, const void* source, WORD n);
// Opens a gap at index and copies n elements into it whatever the order; index must not exceed the count.
bool insertRaw(Header* a, WORD index, const void* source, WORD n);
void remove(Header* a, WORD index, WORD n);
Header* copy(const Header* a, WORD index, WORD n);
Header* cut(Header* a, WORD index, WORD n);
bool sort(Header* a);
WORD find(const Header* a, const void* key);
void* access(Header* a, WORD index);

enum class Transfer { Set, Add, Insert };
bool transfer(Transfer kind, Header* destination, WORD index, Header* source, WORD sourceIndex, WORD n,
              bool move);

bool setSortOrder(Header* a, bool ascending);
bool setSortState(Header* a, bool sorted);
bool setCompare(Header* a, ORVACOMPAREPROC compare);

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H
