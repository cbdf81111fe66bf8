// FindResource and friends, and LoadString, on the resource tables of the session's modules.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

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
    const ResourceEntry* entry;
    unsigned uses;
};

// Per session: every resource found so far (an HRSRC is its place in the list, plus one; finding the same
// resource again gives the same handle) and the blocks of loaded resources with their use counts. Blocks
// are owned by the system, not by the task that loaded them; those still loaded go with the session.
struct ResourceState {
    std::vector<FoundResource> found;
    std::unordered_map<WORD, LoadedResource> loaded;  // by block handle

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
    if (!f || f->module != moduleDescriptorOf(instance)) return nullptr;
    return f;
}

}  // namespace

const ResourceTable* resourceTableOf(HINSTANCE instanceOrModule) {
    if (!Session::current()) return nullptr;
    const ModuleDescriptor* module = moduleDescriptorOf(instanceOrModule);
    return module ? module->resources : nullptr;
}

ResourceBytes moduleResourceBytes(HINSTANCE instance, LPCSTR type, LPCSTR name) {
    const ResourceTable* table = resourceTableOf(instance);
    return table ? resourceBytes(*table, type, name) : ResourceBytes();
}

}  // namespace orva::kernel

using namespace orva::kernel;

WINAPI_EXPORT HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    ResourceState* s = state();
    const ModuleDescriptor* module = s ? moduleDescriptorOf(instance) : nullptr;
    if (!module || !module->resources) return 0;
    const ResourceEntry* entry = findResourceEntry(*module->resources, type, name);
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
    s.loaded[block.value] = {f->entry, 1};
    return block;
}

WINAPI_EXPORT void FAR* WINAPI LockResource(HGLOBAL resource) {
    return resource ? GlobalLock(resource) : nullptr;
}

WINAPI_EXPORT BOOL WINAPI UnlockResource(HGLOBAL resource) {
    return GlobalUnlock(resource);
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
