// The resources linked into a module, as tools/rc compiles them: each resource's bytes in its Win16 binary
// format (string tables in blocks of 16, dialog and menu templates, icon and cursor groups with their images,
// bitmaps as DIBs, custom types as written), so that FindResource and LoadResource hand out what Win16 would.
#ifndef ORVA_KERNEL_RESOURCE_TABLE_H
#define ORVA_KERNEL_RESOURCE_TABLE_H

#include <windows.h>

namespace orva::kernel {

// A resource type or name: a number (name == nullptr) or an upper-case string.
struct ResourceKey {
    WORD id;
    const char* name;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    const BYTE* data;
    DWORD size;
    WORD flags;  // Win16 resource flags (moveable, pure, discardable)
};

struct ResourceTable {
    const ResourceEntry* entries;
    DWORD count;
};

}  // namespace orva::kernel

#endif
