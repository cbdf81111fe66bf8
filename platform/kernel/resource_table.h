// The resource table of a module (ResourceKey, ResourceEntry, ResourceTable) is part of what a built-in
// module declares of itself; the generated resource tables include this header.
#ifndef ORVA_KERNEL_RESOURCE_TABLE_H
#define ORVA_KERNEL_RESOURCE_TABLE_H

#include <orvamodule.h>

#endif
