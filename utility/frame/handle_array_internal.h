// The handle-array header and the operations on a header already known to be valid, shared by the
// handle array and handle list exports of this folder.
#ifndef ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H
#define ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H

#include <orva2.h>

#include <cstdint>

#include "../../core/containers/array_algorithms.h"

#pragma pack(push, 2)
// The header: one memory-manager block, fields in their on-disk order, with native addresses.
struct tagORVAHARRAY {
    WORD flags;
    WORD growthStep;
    WORD minBufferSize;
    DWORD elementSize;
    DWORD count;
    DWORD capacity;
    DWORD userData;
    BYTE* data;
    ORVAHCOMPAREPROC compare;
};
#pragma pack(pop)
static_assert(sizeof(tagORVAHARRAY) == Win16RecordSize(30, 2));

namespace orva::handles {

using namespace orva::containers;
using Header = tagORVAHARRAY;

inline constexpr WORD kSorted = 0x01;
inline constexpr WORD kAscending = 0x02;
inline constexpr WORD kHoldCapacity = 0x04;
inline constexpr WORD kShared = 0x08;

inline constexpr DWORD kLimit = 0x7FFFFFFF;

// The 32-bit rules: new elements go in front of their equals, find reports the first of them, and an
// unsorted find always scans upwards.
struct HandlePolicy {
    using Index = DWORD;
    static constexpr Index kNoIndex = ORVAH_NOINDEX;
    static constexpr uint64_t kCountLimit = kLimit;
    static constexpr uint64_t kBlockLimit = kLimit;
    static constexpr EqualKeys kEqualKeys = EqualKeys::BeforeInBothOrders;
    static constexpr UnsortedScan kUnsortedScan = UnsortedScan::AlwaysForward;
};
using Policy = HandlePolicy;

// The header behind a handle, or null when it is null or not a live handle-array header.
Header* headerOf(HORVAHARRAY handle);

inline bool isSorted(const Header* a) {
    return (a->flags & kSorted) != 0;
}
inline bool isAscending(const Header* a) {
    return (a->flags & kAscending) != 0;
}
inline bool isShared(const Header* a) {
    return (a->flags & kShared) != 0;
}
inline size_t bytesOf(const Header* a, uint64_t elements) {
    return static_cast<size_t>(elements * a->elementSize);
}
inline BYTE* elementAt(const Header* a, uint64_t index) {
    return a->data + bytesOf(a, index);
}

// A callable giving the order of element i against the key, by the array's procedure.
inline auto orderAgainst(const Header* a, const void* key) {
    return [a, key](DWORD i) {
        return static_cast<int>(a->compare(const_cast<Header*>(a), elementAt(a, i), key));
    };
}

Header* create(DWORD elementSize, bool shared);
void destroy(Header* a);
// An empty array with the settings of `model` (flags without hold-capacity, step, minimum buffer size,
// user data, compare procedure).
Header* createLike(const Header* model);
bool fitCapacity(Header* a, uint64_t needed);  // false when a growth fails (nothing changed)
void releaseCapacity(Header* a);               // clears hold-capacity and lets the block shrink
// Gives the block back the capacity it had before a failed operation grew it (best effort).
void restoreCapacity(Header* a, DWORD capacity);

bool setCount(Header* a, DWORD newCount);  // with zeroed new elements, in order when sorted
bool set(Header* a, DWORD index, const void* source, DWORD n);
bool add(Header* a, const void* source, DWORD n);
bool insert(Header* a, DWORD index, const void* source, DWORD n);
// Opens a gap at index and copies n elements into it whatever the order; index must not exceed the count.
bool insertRaw(Header* a, DWORD index, const void* source, DWORD n);
void remove(Header* a, DWORD index, DWORD n);
Header* copy(const Header* a, DWORD index, DWORD n);
Header* cut(Header* a, DWORD index, DWORD n);
bool sort(Header* a);
DWORD find(const Header* a, const void* key);
// Where add-unique puts the element (sorted: where it belongs; unsorted: at its first equal, or the end),
// and whether an equal element is at that place.
DWORD uniquePlace(const Header* a, const void* element, bool& equal);

enum class Transfer { Set, Add, Insert };
bool transfer(Transfer kind, Header* destination, DWORD index, Header* source, DWORD sourceIndex, DWORD n,
              bool move);

}  // namespace orva::handles

#endif  // ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H
