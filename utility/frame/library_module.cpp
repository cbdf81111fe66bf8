// The utility library's module: its entry in the session's module catalogue with its resources, and the
// library-wide state that a new session starts afresh.
#include "library_module.h"

#include "kernel/module.h"
#include "library_start.h"
#include "settings.h"
#include "three_d_library.h"

extern const orva::kernel::ResourceTable orva_resources_orva2;

namespace orva::utility {

namespace {

HINSTANCE instance = 0;

BOOL libMain(HINSTANCE moduleInstance) {
    instance = moduleInstance;
    resetLibraryStart();
    resetSettingsState();
    resetThreeDLibrary();
    return TRUE;
}

// The last program is gone. Whatever a missing ORVADLLTERMINATE left behind goes with the module: the
// 3-D library is freed and the settings table's callback removed.
int wep(int) {
    freeThreeDLibrary();
    settingsStop();
    resetSettingsState();
    resetLibraryStart();
    instance = 0;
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

HINSTANCE loadedLibraryInstance() {
    if (GetModuleHandle("ORVA2") == 0 && WORD(LoadLibrary("ORVA2")) <= 32) return 0;
    return instance;
}

}  // namespace orva::utility
