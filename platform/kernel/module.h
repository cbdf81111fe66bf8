// In-process modules: each product library, each built-in program, printer drivers and the named system
// modules register a descriptor in a process-wide catalogue; a session loads them by module name or by the
// module file that names them.
#ifndef ORVA_KERNEL_MODULE_H
#define ORVA_KERNEL_MODULE_H

#include <windows.h>

#include <string>

#include "resource_table.h"

namespace orva::kernel {

struct ModuleExport {
    WORD ordinal;  // 0 for an export reachable by name only
    const char* name;
    void* function;
};

struct ModuleDescriptor {
    const char* name;      // module name, upper case ("ORVACORE", "NOTEPAD")
    const char* fileName;  // its module file on the drives ("C:\\WINDOWS\\SYSTEM\\ORVACORE.DLL")
    bool isLibrary;
    const ModuleExport* exports;          // ended by an entry with a null name and ordinal 0; may be null
    const ResourceTable* resources;       // may be null
    BOOL (*libMain)(HINSTANCE instance);  // libraries: first load into a session; 0 fails the load
    int (*wep)(int exitType);             // libraries: last free in a session
    int (*winMain)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);  // programs
};

// Adds a module to the catalogue (done by a static initialiser of the module's own library). The
// descriptor must outlive the process.
void registerBuiltinModule(const ModuleDescriptor* descriptor);

// The descriptor of the module that an instance or module handle of the current session belongs to, or null.
const ModuleDescriptor* moduleDescriptorOf(HINSTANCE instanceOrModule);

// Loads a module into the current session by module name ("ORVAX"), file name ("ORVAX.DLL") or DOS path,
// as LoadLibrary does, counting one use; returns its module handle, or 0 with `error` set to the Win16 code
// (2 file not found, 3 path not found, 11 not a module we can run, 0 out of memory or refused by LibMain).
// A module whose file is missing from its drive does not load.
HMODULE loadModule(const char* nameOrFile, WORD& error);
// Drops one use of a module; the last one runs a library's WEP and unloads it.
void freeModule(HMODULE module);
// Starts a program module as a new task (the heart of WinExec): a new instance, the command tail and show
// command handed to its WinMain, which runs until its first yield before this returns. 0 with `error` set
// on failure. The module stays loaded while any instance runs.
HTASK startProgram(const char* nameOrFile, const std::string& commandTail, WORD showCommand, WORD& error);

// Registers a module at load time: ORVA_BUILTIN_MODULE(descriptorVariable);
struct BuiltinModuleRegistration {
    explicit BuiltinModuleRegistration(const ModuleDescriptor* d) { registerBuiltinModule(d); }
};
#define ORVA_BUILTIN_MODULE_JOIN2(a, b) a##b
#define ORVA_BUILTIN_MODULE_JOIN(a, b) ORVA_BUILTIN_MODULE_JOIN2(a, b)
#define ORVA_BUILTIN_MODULE(descriptor)                                                                     \
    static ::orva::kernel::BuiltinModuleRegistration ORVA_BUILTIN_MODULE_JOIN(orva_builtin_module_at_line_, \
                                                                              __LINE__) {                   \
        &(descriptor)                                                                                       \
    }

}  // namespace orva::kernel

#endif
