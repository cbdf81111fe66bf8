// The atom tables as tests see them, beside the atom functions of windows.h.
#ifndef ORVA_KERNEL_ATOMS_H
#define ORVA_KERNEL_ATOMS_H

#include <cstddef>

namespace orva::kernel {

// String atoms in the session's global table.
size_t globalAtomCount();

}  // namespace orva::kernel

#endif
