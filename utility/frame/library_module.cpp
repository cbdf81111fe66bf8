// The utility library's module: its entry in the session's module catalogue with its resources, and the
// library-wide state that a new session starts afresh.
#include "library_module.h"

#include "kernel/module.h"
#include "settings.h"

extern const orva::kernel::ResourceTable orva_resources_orva2;

namespace orva::utility {

namespace {

HINSTANCE instance = 0;

BOOL libMain(HINSTANCE moduleInstance) {
    instance = moduleInstance;
    resetSettingsState();
    return TRUE;
}

int wep(int) {
    instance = 0;
    settingsStop();
    resetSettingsState();
    return 1;
}

const kernel::ModuleDescriptor kLibraryModule = {
    "ORVA2", "C:\\WINDOWS\\SYSTEM\\ORVA2.DLL", true, nullptr, &orva_resources_orva2, &libMain, &wep, nullptr,
};
ORVA_BUILTIN_MODULE(kLibraryModule);

}  // namespace

HINSTANCE libraryInstance() {
    return instance;
}

}  // namespace orva::utility
