// Buffer lists: arrays of pointers to buffers the list owns, allocated on insertion, freed on deletion and
// duplicated on copy.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "buffer_list_internal.h"

namespace orva::containers {

namespace {

// A zero-filled buffer of max(length, minimum size) bytes holding the length bytes of source (none when
// source is null: a new empty buffer).
LPVOID newBuffer(const Header* a, const void* source, WORD length) {
    LPVOID buffer = OMEMALLOC(std::max(length, a->minBufferSize), isShared(a), TRUE);
    if (buffer != nullptr && source != nullptr) std::memcpy(buffer, source, length);
    return buffer;
}

// An empty unsorted list with the settings of `a`.
Header* createUnsortedLike(const Header* a) {
    Header* c = createLike(a);
    if (c != nullptr) c->flags = static_cast<BYTE>(c->flags & ~kSorted);
    return c;
}

void listDelete(Header* a, WORD index, WORD n) {
    if (index >= a->count) return;
    n = std::min<WORD>(n, a->count - index);
    for (WORD i = 0; i < n; ++i)
        OMEMFREE(bufferAt(a, static_cast<WORD>(index + i)));
    remove(a, index, n);
}

// Frees the first n buffers of a temporary list and the list itself, leaving the other buffers to their
// owners.
void destroyKeeping(Header* a, WORD ownedFirst) {
    for (WORD i = 0; i < std::min(ownedFirst, a->count); ++i)
        OMEMFREE(bufferAt(a, i));
    destroy(a);
}

bool listSetCount(Header* a, WORD newCount);

// Adds `padding` new buffers and then the n pointers at `pointers` to the list, through an unsorted
// temporary list, so that a failure leaves the list as it was. The pointers stay with their owner on
// failure.
bool addPadded(Header* a, WORD padding, const void* pointers, WORD n) {
    Header* temp = createUnsortedLike(a);
    if (temp == nullptr) return false;
    const bool done =
        listSetCount(temp, padding) && (n == 0 || add(temp, pointers, n)) && add(a, temp->data, temp->count);
    destroyKeeping(temp, done ? 0 : padding);
    return done;
}

bool listSetCount(Header* a, WORD newCount) {
    const WORD old = a->count;
    if (newCount == old) return true;
    if (newCount < old) {
        listDelete(a, newCount, ORVA_TOEND);
        return true;
    }
    if (isSorted(a)) return addPadded(a, static_cast<WORD>(newCount - old), nullptr, 0);
    const WORD oldCapacity = a->capacity;
    if (!setCount(a, newCount)) return false;
    for (WORD i = old; i < newCount; ++i) {
        LPVOID buffer = newBuffer(a, nullptr, 0);
        if (buffer == nullptr) {
            a->count = i;
            listDelete(a, old, ORVA_TOEND);
            restoreCapacity(a, oldCapacity);
            return false;
        }
        *slotAt(a, i) = buffer;
    }
    return true;
}

// A copy of the range in which every element has its own duplicate of the source's buffer.
Header* listCopy(const Header* a, WORD index, WORD n) {
    Header* c = copy(a, index, n);
    if (c == nullptr) return nullptr;
    for (WORD i = 0; i < c->count; ++i) {
        const LPVOID original = bufferAt(c, i);
        const WORD size = OMEMSIZE(original);
        LPVOID duplicate = OMEMALLOC(size, isShared(a), FALSE);
        if (duplicate == nullptr) {
            destroyKeeping(c, i);
            return nullptr;
        }
        std::memcpy(duplicate, original, size);
        *slotAt(c, i) = duplicate;
    }
    return c;
}

LPVOID* listAccess(Header* a, WORD index) {
    if (index == 0xFFFF) return nullptr;
    while (a->count <= index) {
        if (!listAdd(a, nullptr, 0)) return nullptr;
    }
    return slotAt(a, index);
}

// Set list (replace) and insert list: the range taken from the source goes in at index of the list,
// replacing as many elements with `replace`. Any failure puts everything back.
bool listPlace(Header* a, WORD index, Header* source, WORD sourceIndex, WORD n, bool move, bool replace) {
    Header* taken = nullptr;
    Header* replaced = nullptr;
    bool done = true;
    if (sourceIndex < source->count && n != 0) {
        source->flags |= kHoldCapacity;
        taken = move ? cut(source, sourceIndex, n) : listCopy(source, sourceIndex, n);
        done = taken != nullptr;
    }
    const WORD takenCount = taken != nullptr ? taken->count : 0;
    if (done && replace && index < a->count && takenCount > 0) {
        a->flags |= kHoldCapacity;
        replaced = cut(a, index, takenCount);
        done = replaced != nullptr;
    }
    if (done) {
        if (a->count < index) {
            done = addPadded(a, static_cast<WORD>(index - a->count), takenCount > 0 ? taken->data : nullptr,
                             takenCount);
        } else if (takenCount > 0) {
            done = insert(a, index, taken->data, takenCount);
        }
    }
    if (done) {
        if (taken != nullptr) destroy(taken);
        if (replaced != nullptr) listDestroy(replaced);
    } else {
        // The held capacities still have room for what was cut.
        if (replaced != nullptr) {
            insertRaw(a, index, replaced->data, replaced->count);
            destroy(replaced);
        }
        if (taken != nullptr && move) {
            insertRaw(source, sourceIndex, taken->data, taken->count);
            destroy(taken);
        } else if (taken != nullptr) {
            listDestroy(taken);
        }
    }
    releaseCapacity(a);
    releaseCapacity(source);
    return done;
}

bool listAddList(Header* a, Header* source, WORD sourceIndex, WORD n, bool move) {
    if (move) return transfer(Transfer::Add, a, 0, source, sourceIndex, n, true);
    Header* taken = listCopy(source, sourceIndex, n);
    if (taken == nullptr) return false;
    if (!add(a, taken->data, taken->count)) {
        listDestroy(taken);
        return false;
    }
    destroy(taken);
    return true;
}

bool listSetSize(Header* a, WORD index, WORD size) {
    size = std::max(size, a->minBufferSize);
    if (isSorted(a)) {
        // The buffer is replaced by a resized copy, which then goes to its sorted place.
        LPVOID resized = OMEMALLOC(size, isShared(a), TRUE);
        if (resized == nullptr) return false;
        if (index < a->count) {
            const LPVOID current = bufferAt(a, index);
            std::memcpy(resized, current, std::min(size, OMEMSIZE(current)));
        }
        const bool done = listSet(a, index, resized, size);
        OMEMFREE(resized);
        return done;
    }
    const WORD old = a->count;
    const WORD oldCapacity = a->capacity;
    if (LPVOID* slot = listAccess(a, index)) {
        LPVOID buffer = *slot;
        if (OMEMREALLOC(&buffer, size, TRUE)) {
            *slot = buffer;
            return true;
        }
    }
    listSetCount(a, old);
    restoreCapacity(a, oldCapacity);
    return false;
}

}  // namespace

Header* listOf(HORVAARRAY handle) {
    Header* a = headerOf(handle);
    return a != nullptr && a->elementSize == kSlotSize ? a : nullptr;
}

Header* listCreate(bool shared, ORVACOMPAREPROC compare) {
    Header* a = create(kSlotSize, shared);
    if (a != nullptr) a->compare = compare;
    return a;
}

void listDestroy(Header* a) {
    for (WORD i = 0; i < a->count; ++i)
        OMEMFREE(bufferAt(a, i));
    destroy(a);
}

bool listSet(Header* a, WORD index, const void* source, WORD length) {
    if (index == a->count) return listAdd(a, source, length);
    if (index > a->count) {
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        if (!addPadded(a, static_cast<WORD>(index - a->count), &buffer, 1)) {
            OMEMFREE(buffer);
            return false;
        }
        return true;
    }
    if (isSorted(a)) {
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        const LPVOID old = bufferAt(a, index);
        if (!set(a, index, &buffer, 1)) {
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

bool listAdd(Header* a, const void* source, WORD length) {
    LPVOID buffer = newBuffer(a, source, length);
    if (buffer == nullptr) return false;
    if (!add(a, &buffer, 1)) {
        OMEMFREE(buffer);
        return false;
    }
    return true;
}

bool listInsert(Header* a, WORD index, const void* source, WORD length) {
    if (index >= a->count) return listSet(a, index, source, length);
    LPVOID buffer = newBuffer(a, source, length);
    if (buffer == nullptr) return false;
    if (!insert(a, index, &buffer, 1)) {
        OMEMFREE(buffer);
        return false;
    }
    return true;
}

}  // namespace orva::containers

using namespace orva::containers;

namespace {

// Outside buffers are read only through pointers the memory manager finds usable.
bool usable(LPCVOID pointer) {
    return pointer != nullptr && OMEMISUSABLEPOINTER(pointer);
}

}  // namespace

// ---- Exports --------------------------------------------------------------------------------------------

HORVABUFFERLIST WINAPI ORVABUFFERLISTCREATE(BOOL shared) {
    return listCreate(shared != 0, ORVABUFFERLISTCOMPAREPROC);
}

HORVABUFFERLIST WINAPI ORVABUFFERLISTDESTROY(HORVABUFFERLIST list) {
    if (Header* a = listOf(list)) listDestroy(a);
    return nullptr;
}

BOOL WINAPI ORVABUFFERLISTGET(HORVABUFFERLIST list, WORD index, LPVOID destination, WORD size) {
    const Header* a = listOf(list);
    if (a == nullptr || index >= a->count || !usable(destination)) return FALSE;
    const LPVOID buffer = bufferAt(a, index);
    std::memcpy(destination, buffer, std::min(size, OMEMSIZE(buffer)));
    return TRUE;
}

BOOL WINAPI ORVABUFFERLISTSET(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usable(source) && listSet(a, index, source, length);
}

BOOL WINAPI ORVABUFFERLISTADD(HORVABUFFERLIST list, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usable(source) && listAdd(a, source, length);
}

BOOL WINAPI ORVABUFFERLISTINSERT(HORVABUFFERLIST list, WORD index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usable(source) && listInsert(a, index, source, length);
}

BOOL WINAPI ORVABUFFERLISTDELETE(HORVABUFFERLIST list, WORD index, WORD n) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    listDelete(a, index, n);
    return TRUE;
}

HORVABUFFERLIST WINAPI ORVABUFFERLISTCUT(HORVABUFFERLIST list, WORD index, WORD n) {
    Header* a = listOf(list);
    return a != nullptr ? cut(a, index, n) : nullptr;
}

HORVABUFFERLIST WINAPI ORVABUFFERLISTCOPY(HORVABUFFERLIST list, WORD index, WORD n) {
    const Header* a = listOf(list);
    return a != nullptr ? listCopy(a, index, n) : nullptr;
}

BOOL WINAPI ORVABUFFERLISTSORT(HORVABUFFERLIST list) {
    Header* a = listOf(list);
    return a != nullptr && sort(a);
}

WORD WINAPI ORVABUFFERLISTFIND(HORVABUFFERLIST list, LPCVOID buffer) {
    const Header* a = listOf(list);
    if (a == nullptr || !usable(buffer)) return ORVA_NOINDEX;
    return find(a, &buffer);
}

BOOL WINAPI ORVABUFFERLISTSETLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source, WORD sourceIndex,
                                  WORD n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && listPlace(a, index, s, sourceIndex, n, move != 0, true);
}

BOOL WINAPI ORVABUFFERLISTADDLIST(HORVABUFFERLIST list, HORVABUFFERLIST source, WORD sourceIndex, WORD n,
                                  BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && listAddList(a, s, sourceIndex, n, move != 0);
}

BOOL WINAPI ORVABUFFERLISTINSERTLIST(HORVABUFFERLIST list, WORD index, HORVABUFFERLIST source,
                                     WORD sourceIndex, WORD n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && listPlace(a, index, s, sourceIndex, n, move != 0, false);
}

BOOL WINAPI ORVABUFFERLISTSETCOUNT(HORVABUFFERLIST list, WORD count) {
    Header* a = listOf(list);
    return a != nullptr && listSetCount(a, count);
}

WORD WINAPI ORVABUFFERLISTGETSIZE(HORVABUFFERLIST list, WORD index) {
    const Header* a = listOf(list);
    if (a == nullptr || index >= a->count) return ORVA_NOINDEX;
    return OMEMSIZE(bufferAt(a, index));
}

BOOL WINAPI ORVABUFFERLISTSETSIZE(HORVABUFFERLIST list, WORD index, WORD size) {
    Header* a = listOf(list);
    return a != nullptr && listSetSize(a, index, size);
}

WORD WINAPI ORVABUFFERLISTGETMINSIZE(HORVABUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->minBufferSize : ORVA_NOINDEX;
}

BOOL WINAPI ORVABUFFERLISTSETMINSIZE(HORVABUFFERLIST list, WORD size) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    a->minBufferSize = size;
    return TRUE;
}

LPVOID* WINAPI ORVABUFFERLISTACCESS(HORVABUFFERLIST list, WORD index) {
    Header* a = listOf(list);
    return a != nullptr ? listAccess(a, index) : nullptr;
}

WORD WINAPI ORVABUFFERLISTGETCOUNT(HORVABUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->count : ORVA_NOINDEX;
}

BOOL WINAPI ORVABUFFERLISTGETSHARE(HORVABUFFERLIST list) {
    return listOf(list) != nullptr && ORVAARRAYGETSHARE(list);
}

DWORD WINAPI ORVABUFFERLISTGETUSERDATA(HORVABUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAARRAYGETUSERDATA(list) : 0;
}

BOOL WINAPI ORVABUFFERLISTSETUSERDATA(HORVABUFFERLIST list, DWORD userData) {
    return listOf(list) != nullptr && ORVAARRAYSETUSERDATA(list, userData);
}

BOOL WINAPI ORVABUFFERLISTGETSORTORDER(HORVABUFFERLIST list) {
    return listOf(list) != nullptr && ORVAARRAYGETSORTORDER(list);
}

BOOL WINAPI ORVABUFFERLISTSETSORTORDER(HORVABUFFERLIST list, BOOL ascending) {
    return listOf(list) != nullptr && ORVAARRAYSETSORTORDER(list, ascending);
}

BOOL WINAPI ORVABUFFERLISTGETSORTSTATE(HORVABUFFERLIST list) {
    return listOf(list) != nullptr && ORVAARRAYGETSORTSTATE(list);
}

BOOL WINAPI ORVABUFFERLISTSETSORTSTATE(HORVABUFFERLIST list, BOOL sorted) {
    return listOf(list) != nullptr && ORVAARRAYSETSORTSTATE(list, sorted);
}

ORVACOMPAREPROC WINAPI ORVABUFFERLISTGETCOMPAREPROC(HORVABUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAARRAYGETCOMPAREPROC(list) : nullptr;
}

BOOL WINAPI ORVABUFFERLISTSETCOMPAREPROC(HORVABUFFERLIST list, ORVACOMPAREPROC compare) {
    Header* a = listOf(list);
    return a != nullptr && setCompare(a, compare != nullptr ? compare : ORVABUFFERLISTCOMPAREPROC);
}

SHORT WINAPI ORVABUFFERLISTCOMPAREPROC(HORVABUFFERLIST, LPCVOID, LPCVOID) {
    return 0;
}
