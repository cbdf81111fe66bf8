// The core family's buffer-list operations (list_operations.h with CoreFamily), shared by the buffer-list,
// string-list and stream exports.
#ifndef ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H
#define ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H

#include <orvacore/list_operations.h>
#include "array_internal.h"

namespace orva::containers {

using Lists = ListOperations<CoreFamily>;

// The header behind a list handle: a live container whose elements are buffer pointers.
inline Header* listOf(HORVAARRAY handle) {
    return Lists::listOf(handle);
}

}  // namespace orva::containers

#endif  // ORVA_CORE_CONTAINERS_BUFFER_LIST_INTERNAL_H
