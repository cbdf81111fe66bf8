// Buffer-list operations on a header already known to be a list, shared by the buffer-list and string-list
// exports. Sources are taken as checked by the caller.
#ifndef ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H
#define ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H

#include "array_internal.h"

namespace orva::containers {

inline constexpr WORD kSlotSize = sizeof(LPVOID);

// The header behind a list handle: a live container whose elements are buffer pointers.
Header* listOf(HORVAARRAY handle);

inline LPVOID* slotAt(const Header* a, WORD index) {
    return reinterpret_cast<LPVOID*>(elementAt(a, index));
}
inline LPVOID bufferAt(const Header* a, WORD index) {
    return *slotAt(a, index);
}

Header* listCreate(bool shared, ORVACOMPAREPROC compare);
void listDestroy(Header* a);  // every buffer, then the array
bool listSet(Header* a, WORD index, const void* source, WORD length);
bool listAdd(Header* a, const void* source, WORD length);
bool listInsert(Header* a, WORD index, const void* source, WORD length);

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H
