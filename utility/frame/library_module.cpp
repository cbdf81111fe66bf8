// The utility library's module: its entry in the session's module catalogue with its resources, and the
// library-wide state that a new session starts afresh.
#include "library_module.h"

#include <orvamodule.h>

#include "library_area.h"

extern const orva::kernel::ResourceTable orva_resources_orva2;

namespace orva::utility {

namespace {

// The module's instance in the session, between its LibMain and its WEP.
struct LibraryModuleState {
    HINSTANCE instance = 0;
};

HINSTANCE& instance() {
    return orva::sessionState<LibraryModuleState>().instance;
}

// Every area starts from the state of a new session, whether the module is loaded for the first time in
// this session or again after its last program freed it.
void resetAreas() {
    const auto areas = libraryAreas();
    for (size_t i = areas.size(); i-- > 0;)
        if (areas[i]->reset) areas[i]->reset();
}

BOOL libMain(HINSTANCE moduleInstance) {
    resetAreas();
    instance() = moduleInstance;
    return TRUE;
}

// The last program is gone: whatever the areas still hold goes with the module.
int wep(int) {
    resetAreas();
    instance() = 0;
    return 1;
}

const kernel::ModuleDescriptor kLibraryModule = {
    "ORVA2", "C:\\WINDOWS\\SYSTEM\\ORVA2.DLL", true, nullptr, &orva_resources_orva2, &libMain, &wep, nullptr,
};
ORVA_BUILTIN_MODULE(kLibraryModule);

}  // namespace

HINSTANCE libraryInstance() {
    return orva::kernel::sessionIsOpen() ? instance() : HINSTANCE(0);
}

HINSTANCE loadedLibraryInstance() {
    if (GetModuleHandle("ORVA2") == 0 && WORD(LoadLibrary("ORVA2")) <= 32) return 0;
    return instance();
}

std::string libraryString(UINT id) {
    char text[256] = "";
    const int length = LoadString(libraryInstance(), id, text, sizeof(text));
    return std::string(text, size_t(length > 0 ? length : 0));
}

}  // namespace orva::utility
