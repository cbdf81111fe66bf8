// The core family of containers: its header, its policy and the family description that the shared array
// and list operations (array_operations.h, list_operations.h) are instantiated with, for the array,
// buffer-list, string-list and stream exports of this folder.
#ifndef ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H
#define ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H

#include <orvacore.h>

#include <cstring>

#include <orvacore/array_algorithms.h>
#include <orvacore/array_operations.h>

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

inline constexpr BYTE kSorted = kSortedFlag;
inline constexpr BYTE kAscending = kAscendingFlag;
inline constexpr BYTE kHoldCapacity = kHoldCapacityFlag;
inline constexpr BYTE kShared = kSharedFlag;

// The 16-bit rules of the core family.
struct CoreArrayPolicy {
    using Index = WORD;
    static constexpr Index kNoIndex = 0xFFFF;
    static constexpr uint64_t kCountLimit = 0xFFFF;
    static constexpr uint64_t kBlockLimit = 0xFFFF;
    static constexpr EqualKeys kEqualKeys = EqualKeys::AfterAscendingBeforeDescending;
    static constexpr UnsortedScan kUnsortedScan = UnsortedScan::FollowsOrder;
};

// The core family: 16-bit indexes and a growth step of 64 bytes, element blocks from the memory manager,
// and the default order compared inline.
struct CoreFamily {
  private:
    // The order of the bytes of an element of a fixed small size: the bytes read as one big-endian number.
    template <class Word>
    static Word bigEndianAt(const void* p) {
        Word value;
        std::memcpy(&value, p, sizeof value);
        if constexpr (sizeof(Word) == 2) return __builtin_bswap16(value);
        if constexpr (sizeof(Word) == 4) return __builtin_bswap32(value);
        if constexpr (sizeof(Word) == 8) return __builtin_bswap64(value);
        return value;
    }

    template <class Word>
    static auto byteOrderOfWords(const tagORVAARRAY* a, const void* key) {
        return [data = a->data, k = bigEndianAt<Word>(key)](WORD i) {
            const Word e = bigEndianAt<Word>(data + size_t{i} * sizeof(Word));
            return static_cast<int>(e > k) - static_cast<int>(e < k);
        };
    }

  public:
    using Header = tagORVAARRAY;
    using Index = WORD;
    using Compare = ORVACOMPAREPROC;
    using Policy = CoreArrayPolicy;
    static constexpr uint64_t kIndexLimit = 0xFFFF;
    static constexpr uint64_t kAccessLimit = 0xFFFF;
    static constexpr DWORD kGrowthBytes = 64;

    static Compare defaultCompare() { return ORVAARRAYCOMPAREPROC; }

    static BYTE* allocateBlock(uint64_t bytes, bool shared) {
        return static_cast<BYTE*>(OMEMALLOC(static_cast<WORD>(bytes), shared, FALSE));
    }
    static bool resizeBlock(Header* a, uint64_t bytes) {
        LPVOID block = a->data;
        if (!OMEMREALLOC(&block, static_cast<WORD>(bytes), FALSE)) return false;
        a->data = static_cast<BYTE*>(block);
        return true;
    }
    static void freeBlock(BYTE* data) { OMEMFREE(data); }

    // The default procedure is compared inline: it is the order of the bytes, a consistent order, so the
    // result is the same as calling it and the branch-free halving finds the same places. A caller's
    // procedure is called for every comparison, in the documented halving.
    template <class Body>
    static auto withOrderAgainst(const Header* a, const void* key, Body&& body) {
        if (a->compare == ORVAARRAYCOMPAREPROC) {
            switch (a->elementSize) {
                case 1:
                    return body(byteOrderOfWords<uint8_t>(a, key), BranchFreeHalving{});
                case 2:
                    return body(byteOrderOfWords<uint16_t>(a, key), BranchFreeHalving{});
                case 4:
                    return body(byteOrderOfWords<uint32_t>(a, key), BranchFreeHalving{});
                case 8:
                    return body(byteOrderOfWords<uint64_t>(a, key), BranchFreeHalving{});
                default:
                    break;
            }
            const size_t size = a->elementSize;
            return body([a, key, size](WORD i) { return std::memcmp(a->data + size_t{i} * size, key, size); },
                        BranchFreeHalving{});
        }
        const ORVACOMPAREPROC procedure = a->compare;
        Header* handle = const_cast<Header*>(a);
        return body(
            [a, key, procedure, handle](WORD i) {
                return static_cast<int>(procedure(handle, a->data + size_t{i} * a->elementSize, key));
            },
            ExactHalving{});
    }
};

using Arrays = ArrayOperations<CoreFamily>;

// The header behind a handle, or null when the handle is null or not a live container header.
inline Header* headerOf(HORVAARRAY handle) {
    return Arrays::headerOf(handle);
}

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_ARRAY_INTERNAL_H
