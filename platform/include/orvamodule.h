// What a built-in module (a product library, a built-in program) needs of the platform beyond the Win16
// interface: joining the session's module catalogue with its resources and entry points, and keeping its
// own per-session state, and the few facts of the session's tasks and machine that the outside components
// watch. Nothing else of the platform's internals is reachable from a module's code.
#ifndef ORVA_ORVAMODULE_H
#define ORVA_ORVAMODULE_H

#include <windows.h>

#include <typeinfo>

namespace orva::kernel {

// ---- Resources --------------------------------------------------------------------------------------------

// The resources linked into a module, as tools/rc compiles them: each resource's bytes in its Win16 binary
// format (string tables in blocks of 16, dialog and menu templates, icon and cursor groups with their images,
// bitmaps as DIBs, custom types as written), so that FindResource and LoadResource hand out what Win16 would.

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

// ---- The module catalogue ---------------------------------------------------------------------------------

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

// Registers a module at load time: ORVA_BUILTIN_MODULE(descriptorVariable);
struct BuiltinModuleRegistration {
    explicit BuiltinModuleRegistration(const ModuleDescriptor* d) { registerBuiltinModule(d); }
};
#define ORVA_BUILTIN_MODULE_JOIN2(a, b) a##b
#define ORVA_BUILTIN_MODULE_JOIN(a, b) ORVA_BUILTIN_MODULE_JOIN2(a, b)
#define ORVA_BUILTIN_MODULE(descriptor)                                              \
    static const ::orva::kernel::BuiltinModuleRegistration ORVA_BUILTIN_MODULE_JOIN( \
        orva_builtin_module_at_line_, __LINE__) {                                    \
        &(descriptor)                                                                \
    }

// ---- Per-session state ------------------------------------------------------------------------------------

// The slot of `type` in the open session: made by `make` on first use, destroyed by `destroy` with the
// session, after every module's end routine has run. Only inside a session (a module's code runs on one of
// its tasks); without one the process stops with a message, as a caller outside any session is a fault.
void* sessionStateSlot(const std::type_info& type, void* (*make)(), void (*destroy)(void*));

// The slot of `type` when the open session made it and has not destroyed it yet, else null. For code that
// must not make the state (a hook still called while the session ends).
void* existingSessionStateSlot(const std::type_info& type);

// True while a session is open: exported functions that can be reached without one test it and fail
// with their failure value.
bool sessionIsOpen();

// ---- Tasks and the machine --------------------------------------------------------------------------------

// Calls `listener` with each task of the open session that exits, while the task's windows, blocks and
// atoms still exist; listeners run latest-added first. For a module's per-session state, which lives as
// long as the session.
void addTaskExitListener(void (*listener)(HTASK task));

// The module a task of the open session runs; 0 for a handle that is no task.
HMODULE moduleOfTask(HTASK task);

// True when machine.ini gives the machine the keyboard watcher inside DOS windows
// (System.DosWindowKeyboardWatcher, present by default).
bool machineHasDosWindowKeyboardWatcher();

}  // namespace orva::kernel

namespace orva {

// One T per session for a module's state: what a library or program keeps between calls lives here rather
// than in a file-scope variable, so every session starts with a fresh T and nothing survives into the next.
template <class T>
T& sessionState() {
    return *static_cast<T*>(kernel::sessionStateSlot(
        typeid(T), []() -> void* { return new T(); }, [](void* state) { delete static_cast<T*>(state); }));
}

// The module's T of the open session when it was made and still lives, else null.
template <class T>
T* existingSessionState() {
    return static_cast<T*>(kernel::existingSessionStateSlot(typeid(T)));
}

// Puts a module's state back to what a fresh session has (a library's start after its end in one session).
template <class T>
void resetSessionState() {
    sessionState<T>() = T();
}

}  // namespace orva

#endif
