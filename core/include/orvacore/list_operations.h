// The buffer-list operations every container family shares, written once over the family description of
// array_operations.h: a list is an array of native pointers to buffers the list owns (memory-manager blocks
// below 64 KB, with 16-bit sizes), allocated on insertion, freed on deletion and duplicated on copy. The
// string lists' text helpers are here too. Sources are taken as checked by the caller.
#ifndef ORVA_CORE_CONTAINERS_LIST_OPERATIONS_H
#define ORVA_CORE_CONTAINERS_LIST_OPERATIONS_H

#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "array_operations.h"

namespace orva::containers {

// Outside pointers are used only when the memory manager finds them usable.
inline bool usablePointer(LPCVOID pointer) {
    return pointer != nullptr && OMEMISUSABLEPOINTER(pointer);
}

// The length of an outside string with its terminating zero, when the string is usable and its buffer
// fits 16 bits.
inline bool measureString(LPCSTR string, WORD& length) {
    if (!usablePointer(string)) return false;
    const size_t characters = strnlen(string, 0xFFFF);
    if (characters >= 0xFFFF) return false;
    length = static_cast<WORD>(characters + 1);
    return true;
}

// The characters of a list buffer: its bytes up to the first zero or up to its end, so that a buffer
// without a terminator (a new empty entry, a buffer written through the buffer-list operations) is never
// read beyond its block.
inline size_t bufferTextLength(LPCVOID buffer) {
    return strnlen(static_cast<const char*>(buffer), OMEMSIZE(buffer));
}

template <class Family>
struct ListOperations {
    using Arrays = ArrayOperations<Family>;
    using Header = typename Family::Header;
    using Index = typename Family::Index;
    using Compare = typename Family::Compare;
    static constexpr decltype(Header::elementSize) kSlotSize = sizeof(LPVOID);

    // The header behind a list handle: a live container whose elements are buffer pointers.
    static Header* listOf(void* handle) {
        Header* a = Arrays::headerOf(handle);
        return a != nullptr && a->elementSize == kSlotSize ? a : nullptr;
    }

    static LPVOID* slotAt(const Header* a, uint64_t index) {
        return reinterpret_cast<LPVOID*>(Arrays::elementAt(a, index));
    }
    static LPVOID bufferAt(const Header* a, uint64_t index) { return *slotAt(a, index); }

    static Header* create(bool shared, Compare compare) {
        Header* a = Arrays::create(kSlotSize, shared);
        if (a != nullptr) a->compare = compare;
        return a;
    }

    // Every buffer, then the array.
    static void destroy(Header* a) {
        for (Index i = 0; i < a->count; ++i)
            OMEMFREE(bufferAt(a, i));
        Arrays::destroy(a);
    }

    static void remove(Header* a, Index index, Index n) {
        if (index >= a->count) return;
        n = std::min<Index>(n, a->count - index);
        for (Index i = 0; i < n; ++i)
            OMEMFREE(bufferAt(a, uint64_t{index} + i));
        Arrays::remove(a, index, n);
    }

    static bool setCount(Header* a, Index newCount) {
        const Index old = a->count;
        if (newCount == old) return true;
        if (newCount < old) {
            remove(a, newCount, old);
            return true;
        }
        if (Arrays::isSorted(a)) return addPadded(a, static_cast<Index>(newCount - old), nullptr, 0);
        const Index oldCapacity = a->capacity;
        if (!Arrays::setCount(a, newCount)) return false;
        for (Index i = old; i < newCount; ++i) {
            LPVOID buffer = newBuffer(a, nullptr, 0);
            if (buffer == nullptr) {
                a->count = i;
                remove(a, old, i);
                Arrays::restoreCapacity(a, oldCapacity);
                return false;
            }
            *slotAt(a, i) = buffer;
        }
        return true;
    }

    // Copies at most `size` bytes of a buffer out.
    static bool get(const Header* a, Index index, LPVOID destination, WORD size) {
        if (index >= a->count || !usablePointer(destination)) return false;
        const LPVOID buffer = bufferAt(a, index);
        std::memcpy(destination, buffer, std::min(size, OMEMSIZE(buffer)));
        return true;
    }

    // Copies a string out, cut to size - 1 characters.
    static bool getString(const Header* a, Index index, LPSTR destination, WORD size) {
        if (index >= a->count || size == 0 || !usablePointer(destination)) return false;
        const LPCVOID buffer = bufferAt(a, index);
        const size_t characters = std::min<size_t>(bufferTextLength(buffer), size - 1u);
        std::memcpy(destination, buffer, characters);
        destination[characters] = '\0';
        return true;
    }

    static bool set(Header* a, Index index, const void* source, WORD length) {
        if (index == a->count) return add(a, source, length);
        if (index > a->count) {
            LPVOID buffer = newBuffer(a, source, length);
            if (buffer == nullptr) return false;
            if (!addPadded(a, static_cast<Index>(index - a->count), &buffer, 1)) {
                OMEMFREE(buffer);
                return false;
            }
            return true;
        }
        if (Arrays::isSorted(a)) {
            LPVOID buffer = newBuffer(a, source, length);
            if (buffer == nullptr) return false;
            const LPVOID old = bufferAt(a, index);
            if (!Arrays::set(a, index, &buffer, 1)) {
                OMEMFREE(buffer);
                return false;
            }
            OMEMFREE(old);
            return true;
        }
        // Unsorted: the buffer is resized where it is; bytes beyond the new content keep their value.
        LPVOID buffer = bufferAt(a, index);
        if (!OMEMREALLOC(&buffer, std::max(length, a->minBufferSize), TRUE)) return false;
        std::memmove(buffer, source, length);
        *slotAt(a, index) = buffer;
        return true;
    }

    static bool add(Header* a, const void* source, WORD length) {
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        if (!Arrays::add(a, &buffer, 1)) {
            OMEMFREE(buffer);
            return false;
        }
        return true;
    }

    static bool insert(Header* a, Index index, const void* source, WORD length) {
        if (index >= a->count) return set(a, index, source, length);
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        if (!Arrays::insert(a, index, &buffer, 1)) {
            OMEMFREE(buffer);
            return false;
        }
        return true;
    }

    // A new buffer put where the array's add-unique puts it, or freed again when nothing was inserted.
    static bool addUnique(Header* a, const void* source, WORD length, bool unique, Index& index) {
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        if (!Arrays::addUnique(a, &buffer, unique, index)) {
            OMEMFREE(buffer);
            return false;
        }
        return true;
    }

    // A copy of the range in which every element has its own duplicate of the source's buffer.
    static Header* copy(const Header* a, Index index, Index n) {
        Header* c = Arrays::copy(a, index, n);
        if (c == nullptr) return nullptr;
        for (Index i = 0; i < c->count; ++i) {
            const LPVOID original = bufferAt(c, i);
            const WORD size = OMEMSIZE(original);
            LPVOID duplicate = OMEMALLOC(size, Arrays::isShared(a), FALSE);
            if (duplicate == nullptr) {
                destroyKeeping(c, i);
                return nullptr;
            }
            std::memcpy(duplicate, original, size);
            *slotAt(c, i) = duplicate;
        }
        return c;
    }

    static LPVOID* access(Header* a, Index index) {
        if (index >= Family::kAccessLimit) return nullptr;
        while (a->count <= index) {
            if (!add(a, nullptr, 0)) return nullptr;
        }
        return slotAt(a, index);
    }

    // Set list (replace) and insert list: the range taken from the source goes in at index of the list,
    // replacing as many elements with `replace`. Any failure puts everything back.
    static bool place(Header* a, Index index, Header* source, Index sourceIndex, Index n, bool move,
                      bool replace) {
        Header* taken = nullptr;
        Header* replaced = nullptr;
        bool done = true;
        if (sourceIndex < source->count && n != 0) {
            Arrays::setFlags(source, kHoldCapacityFlag);
            taken = move ? Arrays::cut(source, sourceIndex, n) : copy(source, sourceIndex, n);
            done = taken != nullptr;
        }
        const Index takenCount = taken != nullptr ? taken->count : 0;
        if (done && replace && index < a->count && takenCount > 0) {
            Arrays::setFlags(a, kHoldCapacityFlag);
            replaced = Arrays::cut(a, index, takenCount);
            done = replaced != nullptr;
        }
        if (done) {
            if (a->count < index) {
                done = addPadded(a, static_cast<Index>(index - a->count),
                                 takenCount > 0 ? taken->data : nullptr, takenCount);
            } else if (takenCount > 0) {
                done = Arrays::insert(a, index, taken->data, takenCount);
            }
        }
        if (done) {
            if (taken != nullptr) Arrays::destroy(taken);
            if (replaced != nullptr) destroy(replaced);
        } else {
            // The held capacities still have room for what was cut.
            if (replaced != nullptr) {
                Arrays::insertRaw(a, index, replaced->data, replaced->count);
                Arrays::destroy(replaced);
            }
            if (taken != nullptr && move) {
                Arrays::insertRaw(source, sourceIndex, taken->data, taken->count);
                Arrays::destroy(taken);
            } else if (taken != nullptr) {
                destroy(taken);
            }
        }
        Arrays::releaseCapacity(a);
        Arrays::releaseCapacity(source);
        return done;
    }

    static bool addList(Header* a, Header* source, Index sourceIndex, Index n, bool move) {
        if (move) return Arrays::transfer(Transfer::Add, a, 0, source, sourceIndex, n, true);
        Header* taken = copy(source, sourceIndex, n);
        if (taken == nullptr) return false;
        if (!Arrays::add(a, taken->data, taken->count)) {
            destroy(taken);
            return false;
        }
        Arrays::destroy(taken);
        return true;
    }

    static bool setSize(Header* a, Index index, WORD size) {
        size = std::max(size, a->minBufferSize);
        if (Arrays::isSorted(a)) {
            // The buffer is replaced by a resized copy, which then goes to its sorted place.
            LPVOID resized = OMEMALLOC(size, Arrays::isShared(a), TRUE);
            if (resized == nullptr) return false;
            if (index < a->count) {
                const LPVOID current = bufferAt(a, index);
                std::memcpy(resized, current, std::min(size, OMEMSIZE(current)));
            }
            const bool done = set(a, index, resized, size);
            OMEMFREE(resized);
            return done;
        }
        const Index old = a->count;
        const Index oldCapacity = a->capacity;
        if (LPVOID* slot = access(a, index)) {
            LPVOID buffer = *slot;
            if (OMEMREALLOC(&buffer, size, TRUE)) {
                *slot = buffer;
                return true;
            }
        }
        setCount(a, old);
        Arrays::restoreCapacity(a, oldCapacity);
        return false;
    }

  private:
    // A zero-filled buffer of max(length, minimum size) bytes holding the length bytes of source (none
    // when source is null: a new empty buffer).
    static LPVOID newBuffer(const Header* a, const void* source, WORD length) {
        LPVOID buffer = OMEMALLOC(std::max(length, a->minBufferSize), Arrays::isShared(a), TRUE);
        if (buffer != nullptr && source != nullptr) std::memcpy(buffer, source, length);
        return buffer;
    }

    // An empty unsorted list with the settings of `a`.
    static Header* createUnsortedLike(const Header* a) {
        Header* c = Arrays::createLike(a);
        if (c != nullptr) Arrays::clearFlags(c, kSortedFlag);
        return c;
    }

    // Frees the first buffers of a temporary list and the list itself, leaving the others to their owners.
    static void destroyKeeping(Header* a, Index ownedFirst) {
        const Index owned = std::min(ownedFirst, Index{a->count});
        for (Index i = 0; i < owned; ++i)
            OMEMFREE(bufferAt(a, i));
        Arrays::destroy(a);
    }

    // Adds `padding` new buffers and then the n pointers at `pointers` to the list, through an unsorted
    // temporary list, so that a failure leaves the list as it was. The pointers stay with their owner on
    // failure.
    static bool addPadded(Header* a, Index padding, const void* pointers, Index n) {
        Header* temp = createUnsortedLike(a);
        if (temp == nullptr) return false;
        const bool done = setCount(temp, padding) && (n == 0 || Arrays::add(temp, pointers, n)) &&
                          Arrays::add(a, temp->data, temp->count);
        destroyKeeping(temp, done ? 0 : padding);
        return done;
    }
};

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_LIST_OPERATIONS_H
