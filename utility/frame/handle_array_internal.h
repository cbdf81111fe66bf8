// The handle family of containers: its header, its policy and the family description that the core's
// shared array and list operations (orvacore/array_operations.h, list_operations.h) are
// instantiated with, for the handle array, handle list and handle stream exports of this folder.
#ifndef ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H
#define ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H

#include <orva2.h>

#include <cstdint>

#include <orvacore/array_algorithms.h>
#include <orvacore/array_operations.h>
#include <orvacore/list_operations.h>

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

// The handle family: 32-bit indexes and a growth step of 1024 bytes, element blocks in locked moveable
// global memory (shareable for a shared container), and every comparison through the procedure.
struct HandleFamily {
    using Header = tagORVAHARRAY;
    using Index = DWORD;
    using Compare = ORVAHCOMPAREPROC;
    using Policy = HandlePolicy;
    static constexpr uint64_t kIndexLimit = kLimit;
    static constexpr uint64_t kAccessLimit = kLimit - 1;
    static constexpr DWORD kGrowthBytes = 1024;

    static Compare defaultCompare() { return ORVAHARRAYCOMPAREPROC; }

    // A block of 0 bytes is asked for as 1 byte.
    static BYTE* allocateBlock(uint64_t bytes, bool shared);
    static bool resizeBlock(Header* a, uint64_t bytes);
    static void freeBlock(BYTE* data);

    template <class Body>
    static auto withOrderAgainst(const Header* a, const void* key, Body&& body) {
        Header* handle = const_cast<Header*>(a);
        return body(
            [a, key, handle](DWORD i) {
                return static_cast<int>(a->compare(handle, a->data + size_t{i} * a->elementSize, key));
            },
            ExactHalving{});
    }
};

using Arrays = ArrayOperations<HandleFamily>;
using Lists = ListOperations<HandleFamily>;

}  // namespace orva::handles

#endif  // ORVA_UTILITY_FRAME_HANDLE_ARRAY_INTERNAL_H
