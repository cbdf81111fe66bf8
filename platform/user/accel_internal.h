// Accelerator tables inside USER: a table built from the bytes of a Win16 ACCELERATORS resource.
#ifndef ORVA_USER_ACCEL_INTERNAL_H
#define ORVA_USER_ACCEL_INTERNAL_H

#include <windows.h>

#include <span>

namespace orva::user {

// A table from resource bytes (entries of flags byte, key word, command word; the last flagged 0x80),
// reading nothing outside `bytes`; 0 when the table is damaged or empty.
HACCEL acceleratorsFromBytes(std::span<const BYTE> bytes);

}  // namespace orva::user

#endif
