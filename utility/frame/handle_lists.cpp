// Handle buffer lists and string lists: handle arrays of pointers to buffers the list owns (memory-manager
// blocks below 64 KB), allocated on insertion, freed on deletion and duplicated on copy.
#include <orvaomem.h>

#include <algorithm>
#include <cstring>

#include "handle_array_internal.h"

namespace orva::handles {

namespace {

constexpr DWORD kSlotSize = sizeof(LPVOID);
constexpr WORD kNoSize = 0x7FFF;

Header* listOf(HORVAHARRAY handle) {
    Header* a = headerOf(handle);
    return a != nullptr && a->elementSize == kSlotSize ? a : nullptr;
}

LPVOID* slotAt(const Header* a, DWORD index) {
    return reinterpret_cast<LPVOID*>(elementAt(a, index));
}
LPVOID bufferAt(const Header* a, DWORD index) {
    return *slotAt(a, index);
}

bool usable(LPCVOID pointer) {
    return pointer != nullptr && OMEMISUSABLEPOINTER(pointer);
}

// A zero-filled buffer of max(length, minimum size) bytes holding the length bytes of source (none when
// source is null: a new empty buffer).
LPVOID newBuffer(const Header* a, const void* source, WORD length) {
    LPVOID buffer = OMEMALLOC(std::max(length, a->minBufferSize), isShared(a), TRUE);
    if (buffer != nullptr && source != nullptr) std::memcpy(buffer, source, length);
    return buffer;
}

Header* listCreate(bool shared, ORVAHCOMPAREPROC compare) {
    Header* a = create(kSlotSize, shared);
    if (a != nullptr) a->compare = compare;
    return a;
}

void listDestroy(Header* a) {
    for (DWORD i = 0; i < a->count; ++i)
        OMEMFREE(bufferAt(a, i));
    destroy(a);
}

Header* createUnsortedLike(const Header* a) {
    Header* c = createLike(a);
    if (c != nullptr) c->flags = static_cast<WORD>(c->flags & ~kSorted);
    return c;
}

void listDelete(Header* a, DWORD index, DWORD n) {
    if (index >= a->count) return;
    n = std::min(n, a->count - index);
    for (DWORD i = 0; i < n; ++i)
        OMEMFREE(bufferAt(a, index + i));
    remove(a, index, n);
}

// Frees the first buffers of a temporary list and the list itself, leaving the others to their owners.
void destroyKeeping(Header* a, DWORD ownedFirst) {
    const DWORD owned = std::min(ownedFirst, DWORD{a->count});
    for (DWORD i = 0; i < owned; ++i)
        OMEMFREE(bufferAt(a, i));
    destroy(a);
}

bool listSetCount(Header* a, DWORD newCount);

// Adds `padding` new buffers and then the n pointers at `pointers`, through an unsorted temporary list,
// so that a failure leaves the list as it was. The pointers stay with their owner on failure.
bool addPadded(Header* a, DWORD padding, const void* pointers, DWORD n) {
    Header* temp = createUnsortedLike(a);
    if (temp == nullptr) return false;
    const bool done =
        listSetCount(temp, padding) && (n == 0 || add(temp, pointers, n)) && add(a, temp->data, temp->count);
    destroyKeeping(temp, done ? 0 : padding);
    return done;
}

bool listSetCount(Header* a, DWORD newCount) {
    const DWORD old = a->count;
    if (newCount == old) return true;
    if (newCount < old) {
        listDelete(a, newCount, kLimit);
        return true;
    }
    if (isSorted(a)) return addPadded(a, newCount - old, nullptr, 0);
    const DWORD oldCapacity = a->capacity;
    if (!setCount(a, newCount)) return false;
    for (DWORD i = old; i < newCount; ++i) {
        LPVOID buffer = newBuffer(a, nullptr, 0);
        if (buffer == nullptr) {
            a->count = i;
            listDelete(a, old, kLimit);
            restoreCapacity(a, oldCapacity);
            return false;
        }
        *slotAt(a, i) = buffer;
    }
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

bool listSet(Header* a, DWORD index, const void* source, WORD length) {
    if (index == a->count) return listAdd(a, source, length);
    if (index > a->count) {
        LPVOID buffer = newBuffer(a, source, length);
        if (buffer == nullptr) return false;
        if (!addPadded(a, index - a->count, &buffer, 1)) {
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

bool listInsert(Header* a, DWORD index, const void* source, WORD length) {
    if (index >= a->count) return listSet(a, index, source, length);
    LPVOID buffer = newBuffer(a, source, length);
    if (buffer == nullptr) return false;
    if (!insert(a, index, &buffer, 1)) {
        OMEMFREE(buffer);
        return false;
    }
    return true;
}

// A copy of the range in which every element has its own duplicate of the source's buffer.
Header* listCopy(const Header* a, DWORD index, DWORD n) {
    Header* c = copy(a, index, n);
    if (c == nullptr) return nullptr;
    for (DWORD i = 0; i < c->count; ++i) {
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

LPVOID* listAccess(Header* a, DWORD index) {
    if (index >= kLimit - 1) return nullptr;
    while (a->count <= index) {
        if (!listAdd(a, nullptr, 0)) return nullptr;
    }
    return slotAt(a, index);
}

// Set list (replace) and insert list: the range taken from the source goes in at index of the list,
// replacing as many elements with `replace`. Any failure puts everything back.
bool listPlace(Header* a, DWORD index, Header* source, DWORD sourceIndex, DWORD n, bool move, bool replace) {
    Header* taken = nullptr;
    Header* replaced = nullptr;
    bool done = true;
    if (sourceIndex < source->count && n != 0) {
        source->flags |= kHoldCapacity;
        taken = move ? cut(source, sourceIndex, n) : listCopy(source, sourceIndex, n);
        done = taken != nullptr;
    }
    const DWORD takenCount = taken != nullptr ? taken->count : 0;
    if (done && replace && index < a->count && takenCount > 0) {
        a->flags |= kHoldCapacity;
        replaced = cut(a, index, takenCount);
        done = replaced != nullptr;
    }
    if (done) {
        if (a->count < index) {
            done = addPadded(a, index - a->count, takenCount > 0 ? taken->data : nullptr, takenCount);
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

bool listAddList(Header* a, Header* source, DWORD sourceIndex, DWORD n, bool move) {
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

bool listSetSize(Header* a, DWORD index, WORD size) {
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
    const DWORD old = a->count;
    const DWORD oldCapacity = a->capacity;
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

// Add-unique of a new buffer: it is freed again when nothing was inserted.
BOOL listAddUnique(Header* a, LPVOID buffer, BOOL unique, LPLONG index) {
    if (buffer == nullptr) return FALSE;
    const BOOL inserted = ORVAHARRAYADDUNIQUE(a, &buffer, unique, index);
    if (!inserted) OMEMFREE(buffer);
    return inserted;
}

// The length of an outside string with its terminating zero, when the string is usable and its buffer
// fits 16 bits.
bool measure(LPCSTR string, WORD& length) {
    if (!usable(string)) return false;
    const size_t characters = strnlen(string, 0xFFFF);
    if (characters >= 0xFFFF) return false;
    length = static_cast<WORD>(characters + 1);
    return true;
}

// The characters of a list buffer, never read beyond its block.
size_t textLength(LPCVOID buffer) {
    return strnlen(static_cast<const char*>(buffer), OMEMSIZE(buffer));
}

}  // namespace

}  // namespace orva::handles

using namespace orva::handles;

// ---- Buffer lists ---------------------------------------------------------------------------------------

HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCREATE(BOOL shared) {
    return listCreate(shared != 0, ORVAHBUFFERLISTCOMPAREPROC);
}

HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTDESTROY(HORVAHBUFFERLIST list) {
    if (Header* a = listOf(list)) listDestroy(a);
    return nullptr;
}

BOOL WINAPI ORVAHBUFFERLISTGET(HORVAHBUFFERLIST list, LONG index, LPVOID destination, WORD size) {
    const Header* a = listOf(list);
    if (a == nullptr || index < 0 || DWORD(index) >= a->count || !usable(destination)) return FALSE;
    const LPVOID buffer = bufferAt(a, DWORD(index));
    std::memcpy(destination, buffer, std::min(size, OMEMSIZE(buffer)));
    return TRUE;
}

BOOL WINAPI ORVAHBUFFERLISTSET(HORVAHBUFFERLIST list, LONG index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && usable(source) &&
           listSet(a, DWORD(index), source, length);
}

BOOL WINAPI ORVAHBUFFERLISTADD(HORVAHBUFFERLIST list, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && usable(source) && listAdd(a, source, length);
}

BOOL WINAPI ORVAHBUFFERLISTINSERT(HORVAHBUFFERLIST list, LONG index, LPCVOID source, WORD length) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && usable(source) &&
           listInsert(a, DWORD(index), source, length);
}

BOOL WINAPI ORVAHBUFFERLISTADDUNIQUE(HORVAHBUFFERLIST list, LPCVOID source, WORD length, BOOL unique,
                                     LPLONG index) {
    if (index != nullptr) *index = LONG(ORVAH_NOINDEX);
    Header* a = listOf(list);
    if (a == nullptr || !usable(source)) return FALSE;
    return listAddUnique(a, newBuffer(a, source, length), unique, index);
}

BOOL WINAPI ORVAHBUFFERLISTDELETE(HORVAHBUFFERLIST list, LONG index, LONG n) {
    Header* a = listOf(list);
    if (a == nullptr || index < 0 || n < 0) return FALSE;
    listDelete(a, DWORD(index), DWORD(n));
    return TRUE;
}

HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCUT(HORVAHBUFFERLIST list, LONG index, LONG n) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && n >= 0 ? cut(a, DWORD(index), DWORD(n)) : nullptr;
}

HORVAHBUFFERLIST WINAPI ORVAHBUFFERLISTCOPY(HORVAHBUFFERLIST list, LONG index, LONG n) {
    const Header* a = listOf(list);
    return a != nullptr && index >= 0 && n >= 0 ? listCopy(a, DWORD(index), DWORD(n)) : nullptr;
}

BOOL WINAPI ORVAHBUFFERLISTSORT(HORVAHBUFFERLIST list) {
    Header* a = listOf(list);
    return a != nullptr && sort(a);
}

LONG WINAPI ORVAHBUFFERLISTFIND(HORVAHBUFFERLIST list, LPCVOID buffer) {
    const Header* a = listOf(list);
    if (a == nullptr || !usable(buffer)) return LONG(ORVAH_NOINDEX);
    return LONG(find(a, &buffer));
}

BOOL WINAPI ORVAHBUFFERLISTSETLIST(HORVAHBUFFERLIST list, LONG index, HORVAHBUFFERLIST source,
                                   LONG sourceIndex, LONG n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && index >= 0 && sourceIndex >= 0 && n >= 0 &&
           listPlace(a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0, true);
}

BOOL WINAPI ORVAHBUFFERLISTADDLIST(HORVAHBUFFERLIST list, HORVAHBUFFERLIST source, LONG sourceIndex, LONG n,
                                   BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && sourceIndex >= 0 && n >= 0 &&
           listAddList(a, s, DWORD(sourceIndex), DWORD(n), move != 0);
}

BOOL WINAPI ORVAHBUFFERLISTINSERTLIST(HORVAHBUFFERLIST list, LONG index, HORVAHBUFFERLIST source,
                                      LONG sourceIndex, LONG n, BOOL move) {
    Header* a = listOf(list);
    Header* s = listOf(source);
    return a != nullptr && s != nullptr && index >= 0 && sourceIndex >= 0 && n >= 0 &&
           listPlace(a, DWORD(index), s, DWORD(sourceIndex), DWORD(n), move != 0, false);
}

BOOL WINAPI ORVAHBUFFERLISTSETCOUNT(HORVAHBUFFERLIST list, LONG count) {
    Header* a = listOf(list);
    return a != nullptr && count >= 0 && DWORD(count) < kLimit && listSetCount(a, DWORD(count));
}

WORD WINAPI ORVAHBUFFERLISTGETSIZE(HORVAHBUFFERLIST list, LONG index) {
    const Header* a = listOf(list);
    if (a == nullptr || index < 0 || DWORD(index) >= a->count) return kNoSize;
    return OMEMSIZE(bufferAt(a, DWORD(index)));
}

BOOL WINAPI ORVAHBUFFERLISTSETSIZE(HORVAHBUFFERLIST list, LONG index, WORD size) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 && DWORD(index) < kLimit - 1 && listSetSize(a, DWORD(index), size);
}

WORD WINAPI ORVAHBUFFERLISTGETMINSIZE(HORVAHBUFFERLIST list) {
    const Header* a = listOf(list);
    return a != nullptr ? a->minBufferSize : kNoSize;
}

BOOL WINAPI ORVAHBUFFERLISTSETMINSIZE(HORVAHBUFFERLIST list, WORD size) {
    Header* a = listOf(list);
    if (a == nullptr) return FALSE;
    a->minBufferSize = size;
    return TRUE;
}

LPVOID* WINAPI ORVAHBUFFERLISTACCESS(HORVAHBUFFERLIST list, LONG index) {
    Header* a = listOf(list);
    return a != nullptr && index >= 0 ? listAccess(a, DWORD(index)) : nullptr;
}

LONG WINAPI ORVAHBUFFERLISTGETCOUNT(HORVAHBUFFERLIST list) {
    const Header* a = listOf(list);
    return LONG(a != nullptr ? a->count : ORVAH_NOINDEX);
}

BOOL WINAPI ORVAHBUFFERLISTGETSHARE(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr && ORVAHARRAYGETSHARE(list);
}

DWORD WINAPI ORVAHBUFFERLISTGETUSERDATA(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAHARRAYGETUSERDATA(list) : 0;
}

BOOL WINAPI ORVAHBUFFERLISTSETUSERDATA(HORVAHBUFFERLIST list, DWORD userData) {
    return listOf(list) != nullptr && ORVAHARRAYSETUSERDATA(list, userData);
}

BOOL WINAPI ORVAHBUFFERLISTGETSORTORDER(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr && ORVAHARRAYGETSORTORDER(list);
}

BOOL WINAPI ORVAHBUFFERLISTSETSORTORDER(HORVAHBUFFERLIST list, BOOL ascending) {
    return listOf(list) != nullptr && ORVAHARRAYSETSORTORDER(list, ascending);
}

BOOL WINAPI ORVAHBUFFERLISTGETSORTSTATE(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr && ORVAHARRAYGETSORTSTATE(list);
}

BOOL WINAPI ORVAHBUFFERLISTSETSORTSTATE(HORVAHBUFFERLIST list, BOOL sorted) {
    return listOf(list) != nullptr && ORVAHARRAYSETSORTSTATE(list, sorted);
}

ORVAHCOMPAREPROC WINAPI ORVAHBUFFERLISTGETCOMPAREPROC(HORVAHBUFFERLIST list) {
    return listOf(list) != nullptr ? ORVAHARRAYGETCOMPAREPROC(list) : nullptr;
}

BOOL WINAPI ORVAHBUFFERLISTSETCOMPAREPROC(HORVAHBUFFERLIST list, ORVAHCOMPAREPROC compare) {
    return listOf(list) != nullptr &&
           ORVAHARRAYSETCOMPAREPROC(list, compare != nullptr ? compare : ORVAHBUFFERLISTCOMPAREPROC);
}

SHORT WINAPI ORVAHBUFFERLISTCOMPAREPROC(HORVAHBUFFERLIST, LPCVOID, LPCVOID) {
    return 0;
}

// ---- String lists: the string-aware operations ----------------------------------------------------------

HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCREATE(BOOL shared) {
    return listCreate(shared != 0, ORVAHSTRINGLISTCOMPAREPROC);
}

BOOL WINAPI ORVAHSTRINGLISTGET(HORVAHSTRINGLIST list, LONG index, LPSTR destination, WORD size) {
    const Header* a = listOf(list);
    if (a == nullptr || index < 0 || DWORD(index) >= a->count || size == 0 || !usable(destination)) {
        return FALSE;
    }
    const LPCVOID buffer = bufferAt(a, DWORD(index));
    const size_t characters = std::min<size_t>(textLength(buffer), size - 1u);
    std::memcpy(destination, buffer, characters);
    destination[characters] = '\0';
    return TRUE;
}

WORD WINAPI ORVAHSTRINGLISTGETLENGTH(HORVAHSTRINGLIST list, LONG index) {
    const Header* a = listOf(list);
    if (a == nullptr || index < 0 || DWORD(index) >= a->count) return kNoSize;
    return static_cast<WORD>(textLength(bufferAt(a, DWORD(index))));
}

BOOL WINAPI ORVAHSTRINGLISTSET(HORVAHSTRINGLIST list, LONG index, LPCSTR string) {
    WORD length;
    return measure(string, length) && ORVAHBUFFERLISTSET(list, index, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTADD(HORVAHSTRINGLIST list, LPCSTR string) {
    WORD length;
    return measure(string, length) && ORVAHBUFFERLISTADD(list, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTINSERT(HORVAHSTRINGLIST list, LONG index, LPCSTR string) {
    WORD length;
    return measure(string, length) && ORVAHBUFFERLISTINSERT(list, index, string, length);
}

BOOL WINAPI ORVAHSTRINGLISTADDUNIQUE(HORVAHSTRINGLIST list, LPCSTR string, BOOL unique, LPLONG index) {
    WORD length;
    if (!measure(string, length)) {
        if (index != nullptr) *index = LONG(ORVAH_NOINDEX);
        return FALSE;
    }
    return ORVAHBUFFERLISTADDUNIQUE(list, string, length, unique, index);
}

LONG WINAPI ORVAHSTRINGLISTFIND(HORVAHSTRINGLIST list, LPCSTR string) {
    return ORVAHBUFFERLISTFIND(list, string);
}

BOOL WINAPI ORVAHSTRINGLISTSETCOMPAREPROC(HORVAHSTRINGLIST list, ORVAHCOMPAREPROC compare) {
    return listOf(list) != nullptr &&
           ORVAHARRAYSETCOMPAREPROC(list, compare != nullptr ? compare : ORVAHSTRINGLISTCOMPAREPROC);
}

// The core's string orders, which look at the two string pointers only.
SHORT WINAPI ORVAHSTRINGLISTCOMPAREPROC(HORVAHSTRINGLIST, LPCVOID element, LPCVOID key) {
    return ORVASTRINGLISTCOMPAREPROC(nullptr, element, key);
}

SHORT WINAPI ORVAHSTRINGLISTCOMPAREIPROC(HORVAHSTRINGLIST, LPCVOID element, LPCVOID key) {
    return ORVASTRINGLISTCOMPAREIPROC(nullptr, element, key);
}

// ---- String lists: exactly the buffer-list operations ---------------------------------------------------

HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTDESTROY(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTDESTROY(list);
}
BOOL WINAPI ORVAHSTRINGLISTDELETE(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTDELETE(list, index, n);
}
HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCUT(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTCUT(list, index, n);
}
HORVAHSTRINGLIST WINAPI ORVAHSTRINGLISTCOPY(HORVAHSTRINGLIST list, LONG index, LONG n) {
    return ORVAHBUFFERLISTCOPY(list, index, n);
}
BOOL WINAPI ORVAHSTRINGLISTSORT(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTSORT(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETLIST(HORVAHSTRINGLIST list, LONG index, HORVAHSTRINGLIST source,
                                   LONG sourceIndex, LONG n, BOOL move) {
    return ORVAHBUFFERLISTSETLIST(list, index, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTADDLIST(HORVAHSTRINGLIST list, HORVAHSTRINGLIST source, LONG sourceIndex, LONG n,
                                   BOOL move) {
    return ORVAHBUFFERLISTADDLIST(list, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTINSERTLIST(HORVAHSTRINGLIST list, LONG index, HORVAHSTRINGLIST source,
                                      LONG sourceIndex, LONG n, BOOL move) {
    return ORVAHBUFFERLISTINSERTLIST(list, index, source, sourceIndex, n, move);
}
BOOL WINAPI ORVAHSTRINGLISTSETCOUNT(HORVAHSTRINGLIST list, LONG count) {
    return ORVAHBUFFERLISTSETCOUNT(list, count);
}
LPSTR* WINAPI ORVAHSTRINGLISTACCESS(HORVAHSTRINGLIST list, LONG index) {
    return reinterpret_cast<LPSTR*>(ORVAHBUFFERLISTACCESS(list, index));
}
LONG WINAPI ORVAHSTRINGLISTGETCOUNT(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETCOUNT(list);
}
BOOL WINAPI ORVAHSTRINGLISTGETSHARE(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSHARE(list);
}
DWORD WINAPI ORVAHSTRINGLISTGETUSERDATA(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETUSERDATA(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETUSERDATA(HORVAHSTRINGLIST list, DWORD userData) {
    return ORVAHBUFFERLISTSETUSERDATA(list, userData);
}
BOOL WINAPI ORVAHSTRINGLISTGETSORTORDER(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSORTORDER(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETSORTORDER(HORVAHSTRINGLIST list, BOOL ascending) {
    return ORVAHBUFFERLISTSETSORTORDER(list, ascending);
}
BOOL WINAPI ORVAHSTRINGLISTGETSORTSTATE(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETSORTSTATE(list);
}
BOOL WINAPI ORVAHSTRINGLISTSETSORTSTATE(HORVAHSTRINGLIST list, BOOL sorted) {
    return ORVAHBUFFERLISTSETSORTSTATE(list, sorted);
}
ORVAHCOMPAREPROC WINAPI ORVAHSTRINGLISTGETCOMPAREPROC(HORVAHSTRINGLIST list) {
    return ORVAHBUFFERLISTGETCOMPAREPROC(list);
}
