// FindResource and friends, and LoadString, on the resource tables of the session's modules.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include <formats/ne.h>
#include "internal.h"
#include "memory.h"
#include "module.h"
#include "resources_internal.h"
#include "session.h"

namespace orva::kernel {
namespace {

struct FoundResource {
    const ModuleDescriptor* module;
    const ResourceEntry* entry;
};

struct LoadedResource {
    const ModuleDescriptor* module;
    const ResourceEntry* entry;  // null once a test replaced the module's table
    unsigned uses;
};

// Per session: every resource found so far (an HRSRC is its place in the list, plus one; finding the same
// resource again gives the same handle) and the blocks of loaded resources with their use counts. Blocks
// are owned by the system, not by the task that loaded them; those still loaded go with the session.
struct ResourceState {
    std::vector<FoundResource> found;
    std::unordered_map<WORD, LoadedResource> loaded;  // by block handle

    // Tables that tests changed with overrideResource: a copy of the module's entries with their bytes.
    struct Overridden {
        std::vector<ResourceEntry> entries;
        std::deque<std::vector<BYTE>> bytes;
        ResourceTable table{};
    };
    std::map<const ModuleDescriptor*, Overridden> overridden;

    const ResourceTable* tableOf(const ModuleDescriptor* module) const {
        if (!module) return nullptr;
        const auto it = overridden.find(module);
        return it != overridden.end() ? &it->second.table : module->resources;
    }

    const FoundResource* lookup(HRSRC handle) const {
        const WORD index = handle.value;
        return index >= 1 && index <= found.size() ? &found[index - 1] : nullptr;
    }
};

ResourceState* state() {
    Session* session = Session::current();
    return session ? &session->state<ResourceState>() : nullptr;
}

// The resource a module's handle and an HRSRC stand for, when the HRSRC was found in that module.
const FoundResource* foundIn(HINSTANCE instance, HRSRC resource) {
    ResourceState* s = state();
    const FoundResource* f = s ? s->lookup(resource) : nullptr;
    if (!f || !f->entry || f->module != moduleDescriptorOf(instance)) return nullptr;
    return f;
}

}  // namespace

const ResourceTable* resourceTableOf(HINSTANCE instanceOrModule) {
    ResourceState* s = state();
    return s ? s->tableOf(moduleDescriptorOf(instanceOrModule)) : nullptr;
}

bool overrideResource(HINSTANCE instanceOrModule, LPCSTR type, LPCSTR name,
                      std::optional<std::vector<BYTE>> bytes) {
    ResourceState* s = state();
    const ModuleDescriptor* module = moduleDescriptorOf(instanceOrModule);
    const ResourceTable* table = s ? s->tableOf(module) : nullptr;
    const ResourceEntry* old = table ? findResourceEntry(*table, type, name) : nullptr;
    if (!old) return false;
    ResourceState::Overridden next;
    for (DWORD i = 0; i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (&e != old) {
            next.bytes.emplace_back(e.data, e.data + e.size);
        } else if (bytes) {
            next.bytes.push_back(std::move(*bytes));
        } else {
            continue;
        }
        next.entries.push_back({e.type, e.name, next.bytes.back().data(),
                                static_cast<DWORD>(next.bytes.back().size()), e.flags});
    }
    // Names point into the module's own table, which lives as long as the process.
    next.table = {next.entries.data(), static_cast<DWORD>(next.entries.size())};
    // Handles found in the table being replaced no longer stand for anything.
    for (FoundResource& f : s->found) {
        if (f.module == module) f.entry = nullptr;
    }
    for (auto& [handle, loaded] : s->loaded) {
        if (loaded.module == module) loaded.entry = nullptr;
    }
    s->overridden[module] = std::move(next);
    return true;
}

ResourceBytes moduleResourceBytes(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    const ResourceTable* table = resourceTableOf(instance);
    return table ? resourceBytes(*table, type, name) : ResourceBytes();
}

std::vector<uint8_t> moduleFileBytes(HFILE file) {
    constexpr size_t kLargestModuleFile = 16u << 20;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (UINT got; bytes.size() < kLargestModuleFile && (got = _lread(file, chunk, sizeof chunk)) != 0;) {
        if (got == static_cast<UINT>(HFILE_ERROR)) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

}  // namespace orva::kernel

using namespace orva::kernel;
using orva::formats::NeFile;
using orva::formats::NeResource;
using orva::formats::NeResourceId;

WINAPI_EXPORT HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    ResourceState* s = state();
    const ModuleDescriptor* module = s ? moduleDescriptorOf(instance) : nullptr;
    const ResourceTable* table = s ? s->tableOf(module) : nullptr;
    if (!table) return 0;
    const ResourceEntry* entry = findResourceEntry(*table, type, name);
    if (!entry) return 0;
    const auto known = std::find_if(s->found.begin(), s->found.end(), [&](const FoundResource& f) {
        return f.module == module && f.entry == entry;
    });
    if (known != s->found.end()) return HRSRC(static_cast<WORD>(known - s->found.begin() + 1));
    if (s->found.size() >= 0xFFFF) return 0;
    s->found.push_back({module, entry});
    return HRSRC(static_cast<WORD>(s->found.size()));
}

WINAPI_EXPORT HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource) {
    const FoundResource* f = foundIn(instance, resource);
    if (!f) return 0;
    ResourceState& s = *state();
    for (auto& [handle, loaded] : s.loaded) {
        if (loaded.entry == f->entry) {
            ++loaded.uses;
            return HGLOBAL(handle);
        }
    }
    // A copy in a block of its own, so that a program may write to what LockResource gives it.
    const HGLOBAL block = allocateSystemBlock(GMEM_MOVEABLE, std::max<DWORD>(f->entry->size, 1));
    if (!block) return 0;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return 0;
    }
    if (f->entry->size) std::memcpy(bytes, f->entry->data, f->entry->size);
    GlobalUnlock(block);
    s.loaded[block.value] = {f->module, f->entry, 1};
    return block;
}

WINAPI_EXPORT void FAR* WINAPI LockResource(HGLOBAL resource) {
    return resource ? GlobalLock(resource) : nullptr;
}

WINAPI_EXPORT BOOL WINAPI UnlockResource(HGLOBAL resource) {
    return GlobalUnlock(resource);
}

WINAPI_EXPORT HFILE WINAPI AccessResource(HINSTANCE instance, HRSRC resource) {
    const FoundResource* f = foundIn(instance, resource);
    char path[260];
    if (!f || GetModuleFileName(instance, path, sizeof path) == 0) return HFILE_ERROR;
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    // The resource's place in the module file, from the file's own resource table.
    std::vector<uint8_t> bytes = moduleFileBytes(file);
    const auto idOf = [](const ResourceKey& key) {
        return key.name ? NeResourceId{0, key.name} : NeResourceId{key.id, {}};
    };
    const auto module = NeFile::parse(std::move(bytes));
    const NeResource* r = module ? module->find(idOf(f->entry->type), idOf(f->entry->name)) : nullptr;
    if (!r || _llseek(file, static_cast<LONG>(r->offset), 0) == HFILE_ERROR) {
        _lclose(file);
        return HFILE_ERROR;
    }
    return file;
}

WINAPI_EXPORT DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource) {
    const FoundResource* f = foundIn(instance, resource);
    return f ? f->entry->size : 0;
}

WINAPI_EXPORT BOOL WINAPI FreeResource(HGLOBAL resource) {
    ResourceState* s = state();
    if (!s) return TRUE;
    const auto it = s->loaded.find(resource.value);
    if (it == s->loaded.end()) return TRUE;
    if (--it->second.uses == 0) {
        s->loaded.erase(it);
        GlobalFree(resource);
    }
    return FALSE;
}

WINAPI_EXPORT int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    const ResourceTable* table = resourceTableOf(instance);
    const auto text = table ? stringResource(*table, id) : std::nullopt;
    if (!text) return 0;
    const size_t length = std::min(text->size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
