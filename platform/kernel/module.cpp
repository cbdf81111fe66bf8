// Modules: the process-wide catalogue of built-in modules and each session's loaded modules. A library
// has one instance per session; a program gets a new instance each time it starts and shares its module.
// Instance handles are global blocks (the module's data segment), module handles small blocks of their
// own, so both are 16-bit handles of the global table and GlobalSize(hInstance) is the segment's size.
#include "module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include <formats/ne.h>

#include "internal.h"
#include "memory.h"
#include "session.h"

namespace orva::kernel {

namespace {

constexpr DWORD kDataSegmentBytes = 0x1000;
constexpr DWORD kSystemDataSegmentBytes = 0xF000;  // USER's and GDI's: their heaps and static data
constexpr DWORD kModuleDatabaseBytes = 0x40;
constexpr int kWepFreeDll = 0;
constexpr int kWepSystemExit = 1;

// Win16 LoadLibrary results below 32.
constexpr WORD kErrorOutOfMemory = 0;
constexpr WORD kErrorFileNotFound = 2;
constexpr WORD kErrorPathNotFound = 3;
constexpr WORD kErrorInvalidExe = 11;

// The system's own modules: always loaded, always present, exporting by name whatever the platform
// library exports under that name.
const ModuleDescriptor kKernelModule = {"KERNEL", "C:\\WINDOWS\\SYSTEM\\KRNL386.EXE", true};
const ModuleDescriptor kUserModule = {"USER", "C:\\WINDOWS\\SYSTEM\\USER.EXE", true};
const ModuleDescriptor kGdiModule = {"GDI", "C:\\WINDOWS\\SYSTEM\\GDI.EXE", true};
const ModuleDescriptor* const kSystemModules[] = {&kKernelModule, &kUserModule, &kGdiModule};

std::vector<const ModuleDescriptor*>& catalogue() {
    static std::vector<const ModuleDescriptor*> modules;
    return modules;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "C:\\WINDOWS\\SYSTEM\\ORVAX.DLL" -> "ORVAX.DLL"
std::string baseName(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool isSystemModule(const ModuleDescriptor* d) {
    return std::find(std::begin(kSystemModules), std::end(kSystemModules), d) != std::end(kSystemModules);
}

// "C:\\..." or "C:/...": a name that says which file it is; anything else names a module of the catalogue.
bool isFullPath(const std::string& given) {
    return given.size() >= 3 && std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':' &&
           (given[2] == '\\' || given[2] == '/');
}

// The form module files are recorded and compared in: upper case, backslashes.
std::string canonicalPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return upper(std::move(path));
}

bool hasExtension(const std::string& name) {
    return baseName(name).find('.') != std::string::npos;
}

// A built-in module by its module name ("NOTEPAD") or by the file name of its catalogue file
// ("NOTEPAD.EXE"), without case. The catalogue comes before the system's own modules, so a part of the
// platform can register a richer "USER".
const ModuleDescriptor* findDescriptor(const std::string& name, bool byFileName) {
    const std::string wanted = upper(name);
    auto matches = [&](const ModuleDescriptor* d) {
        return byFileName ? upper(baseName(d->fileName)) == wanted : upper(d->name) == wanted;
    };
    for (const ModuleDescriptor* d : catalogue()) {
        if (matches(d)) return d;
    }
    for (const ModuleDescriptor* d : kSystemModules) {
        if (matches(d)) return d;
    }
    return nullptr;
}

// What a module is in the session: the built-in code it runs, the module name it goes by and the file it
// was loaded from. Two copies of one program in different files are two modules.
struct ModuleIdentity {
    const ModuleDescriptor* descriptor = nullptr;
    std::string name;  // upper case: the module file's own name when it is an NE file, else the catalogue's
    std::string fileName;  // canonical DOS path
};

struct LoadedModule {
    const ModuleDescriptor* descriptor = nullptr;
    std::string name;
    std::string fileName;
    HMODULE module;
    HINSTANCE libraryInstance;                // libraries: their one instance
    std::vector<HINSTANCE> programInstances;  // programs: one per running copy, oldest first
    int usage = 0;
};

struct Modules {
    std::vector<LoadedModule> loaded;  // in load order
    bool systemLoaded = false;

    LoadedModule* byHandle(HINSTANCE handle) {
        if (handle == 0) return nullptr;
        for (LoadedModule& m : loaded) {
            if (m.module == handle || m.libraryInstance == handle) return &m;
            if (std::find(m.programInstances.begin(), m.programInstances.end(), handle) !=
                m.programInstances.end()) {
                return &m;
            }
        }
        return nullptr;
    }

    LoadedModule* byDescriptor(const ModuleDescriptor* d) {
        for (LoadedModule& m : loaded) {
            if (m.descriptor == d) return &m;
        }
        return nullptr;
    }

    // A loaded module by what LoadLibrary or GetModuleHandle was given: a full path finds the module loaded
    // from that file, a file name the first one loaded from a file of that name, a bare name the first one
    // of that module name.
    LoadedModule* byName(const std::string& given) {
        const bool path = isFullPath(given);
        const bool file = hasExtension(given);
        const std::string wanted = path ? canonicalPath(given) : upper(given);
        for (LoadedModule& m : loaded) {
            const bool match = path   ? m.fileName == wanted
                               : file ? baseName(m.fileName) == wanted
                                      : m.name == wanted;
            if (match) return &m;
        }
        return nullptr;
    }
};

Modules* modules();

// The host file behind a DOS path on a directory drive, found without regard to case; empty when the
// drive or any part of the path is missing.
std::filesystem::path hostFileOf(const std::string& dosPath, bool& pathMissing) {
    pathMissing = false;
    Session* session = Session::current();
    if (!session || dosPath.size() < 3 || dosPath[1] != ':') return {};
    const DriveConfig* drive = session->machine().drive(dosPath[0]);
    if (!drive || drive->kind == DriveKind::Image) return {};
    std::filesystem::path at = drive->hostPath;
    std::vector<std::string> parts;
    std::string part;
    for (char c : dosPath.substr(2)) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "." || parts[i] == "..") return {};  // module file names are plain paths
        std::error_code ec;
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
            if (upper(entry.path().filename().string()) == upper(parts[i])) {
                at = entry.path();
                found = true;
                break;
            }
        }
        if (!found) {
            pathMissing = i + 1 < parts.size();
            return {};
        }
    }
    // A link that leads out of the drive's directory does not count as a file on the drive.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(at, ec);
    const std::filesystem::path root = std::filesystem::canonical(drive->hostPath, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return {};
    const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return rootEnd == root.end() ? at : std::filesystem::path();
}

// The module name an NE module file gives itself, upper case; empty for any other file (a stub that
// stands for a built-in module) or one that cannot be read.
std::string neModuleNameOf(const std::string& dosPath) {
    const HFILE file = _lopen(dosPath.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return {};
    std::vector<uint8_t> bytes = moduleFileBytes(file);
    _lclose(file);
    const std::optional<formats::NeFile> module = formats::NeFile::parse(std::move(bytes));
    return module ? upper(module->moduleName()) : std::string();
}

// Which module a file on a drive is: the built-in module its NE header names, else (a stub) the one whose
// catalogue file has its file name. `error` is 2 or 3 for a missing file, 11 for a file that is no module
// we carry.
std::optional<ModuleIdentity> identifyFile(const std::string& dosPath, WORD& error) {
    bool pathMissing = false;
    if (hostFileOf(dosPath, pathMissing).empty()) {
        error = pathMissing ? kErrorPathNotFound : kErrorFileNotFound;
        return std::nullopt;
    }
    const std::string fileName = canonicalPath(dosPath);
    const std::string neName = neModuleNameOf(fileName);
    const ModuleDescriptor* d =
        neName.empty() ? findDescriptor(baseName(fileName), true) : findDescriptor(neName, false);
    if (!d || isSystemModule(d)) {
        error = kErrorInvalidExe;
        return std::nullopt;
    }
    return ModuleIdentity{d, neName.empty() ? upper(d->name) : neName, fileName};
}

// Which module a name stands for: a full path is that file; a module name or a file name is the built-in
// module of that name, loaded from its catalogue file.
std::optional<ModuleIdentity> identify(const std::string& given, WORD& error) {
    if (isFullPath(given)) return identifyFile(given, error);
    const ModuleDescriptor* d =
        given.empty() ? nullptr : findDescriptor(baseName(given), hasExtension(given));
    if (!d) {
        error = kErrorFileNotFound;
        return std::nullopt;
    }
    if (isSystemModule(d)) return ModuleIdentity{d, upper(d->name), canonicalPath(d->fileName)};
    return identifyFile(d->fileName, error);
}

HINSTANCE newDataSegment(const ModuleDescriptor* d) {
    const bool systemHeap = d == &kUserModule || d == &kGdiModule;
    const HINSTANCE instance{allocateSystemBlock(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                                 systemHeap ? kSystemDataSegmentBytes : kDataSegmentBytes)};
    if (instance != 0 && systemHeap) attachSystemHeap(instance, d == &kGdiModule);
    return instance;
}

void freeDataSegment(HINSTANCE instance) {
    detachLocalHeap(instance);
    GlobalFree(instance);
}

// Loads a module (or counts one more use of it). A library is one module per session whatever file it is
// loaded from, as its code keeps one state; a program is one module per file. Returns its entry, or null
// with `error` set.
LoadedModule* load(Modules& table, const ModuleIdentity& identity, WORD& error) {
    const ModuleDescriptor* d = identity.descriptor;
    LoadedModule* known = d->isLibrary ? table.byDescriptor(d) : table.byName(identity.fileName);
    if (known) {
        ++known->usage;
        return known;
    }
    LoadedModule entry;
    entry.descriptor = d;
    entry.name = identity.name;
    entry.fileName = identity.fileName;
    entry.module = HMODULE(allocateSystemBlock(GMEM_MOVEABLE | GMEM_ZEROINIT, kModuleDatabaseBytes));
    if (entry.module == 0) {
        error = kErrorOutOfMemory;
        return nullptr;
    }
    if (d->isLibrary) {
        entry.libraryInstance = newDataSegment(d);
        if (entry.libraryInstance == 0) {
            GlobalFree(entry.module);
            error = kErrorOutOfMemory;
            return nullptr;
        }
    }
    entry.usage = 1;
    table.loaded.push_back(entry);
    if (d->isLibrary && d->libMain && !d->libMain(entry.libraryInstance)) {
        // The library refused to start: it is not loaded.
        LoadedModule refused = table.loaded.back();
        table.loaded.pop_back();
        freeDataSegment(refused.libraryInstance);
        GlobalFree(refused.module);
        error = kErrorOutOfMemory;
        return nullptr;
    }
    return &table.loaded.back();
}

// Drops one use; the last one ends a library (its WEP runs) and frees the module.
void release(HMODULE module, int wepReason) {
    Modules* table = modules();
    if (!table) return;
    for (auto it = table->loaded.begin(); it != table->loaded.end(); ++it) {
        if (it->module != module) continue;
        if (--it->usage > 0) return;
        const LoadedModule gone = *it;
        table->loaded.erase(it);
        if (gone.descriptor->isLibrary && gone.descriptor->wep) gone.descriptor->wep(wepReason);
        if (gone.libraryInstance != 0) freeDataSegment(gone.libraryInstance);
        for (HINSTANCE instance : gone.programInstances)
            freeDataSegment(instance);
        GlobalFree(gone.module);
        return;
    }
}

Modules* modules() {
    Session* session = Session::current();
    if (!session) return nullptr;
    Modules& table = session->state<Modules>();
    if (!table.systemLoaded) {
        table.systemLoaded = true;
        WORD error = 0;
        for (const ModuleDescriptor* d : kSystemModules)
            load(table, ModuleIdentity{d, d->name, canonicalPath(d->fileName)}, error);
    }
    return &table;
}

// An export of the shared library that holds a module's descriptor, found by its C name: what a module
// without an export table (KERNEL, USER and GDI in the platform library, the core, the utility library)
// exports by name. Never a symbol of another library, though the dynamic linker searches their
// dependencies too.
void* ownLibraryExport(const ModuleDescriptor* d, const char* name) {
    Dl_info owner{};
    if (dladdr(reinterpret_cast<const void*>(d), &owner) == 0 || !owner.dli_fname) return nullptr;
    void* library = dlopen(owner.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!library) return nullptr;
    // Names compare without case; the libraries' own are upper case, the platform's mixed.
    void* symbol = dlsym(library, name);
    if (!symbol) symbol = dlsym(library, upper(name).c_str());
    dlclose(library);
    Dl_info symbolInfo{};
    if (!symbol || dladdr(symbol, &symbolInfo) == 0) return nullptr;
    return symbolInfo.dli_fbase == owner.dli_fbase ? symbol : nullptr;
}

std::string fromArgument(LPCSTR text) {
    return text && !TextOrIdIsId(text) ? std::string(text) : std::string();
}

HINSTANCE resolveHandle(HINSTANCE handle) {
    if (handle != 0) return handle;
    // 0 stands for the calling task's own module.
    Session* session = Session::current();
    return session ? session->scheduler().instanceOf(session->scheduler().current()) : HINSTANCE();
}

}  // namespace

void registerBuiltinModule(const ModuleDescriptor* descriptor) {
    if (!descriptor || !descriptor->name || !descriptor->fileName) return;
    auto& all = catalogue();
    // A module registered again under the same name replaces the earlier descriptor.
    for (const ModuleDescriptor*& existing : all) {
        if (upper(existing->name) == upper(descriptor->name)) {
            existing = descriptor;
            return;
        }
    }
    all.push_back(descriptor);
}

const ModuleDescriptor* catalogueModule(const char* nameOrFile) {
    return nameOrFile ? findDescriptor(nameOrFile, hasExtension(nameOrFile)) : nullptr;
}

const ModuleDescriptor* moduleDescriptorOf(HINSTANCE instanceOrModule) {
    Modules* table = modules();
    LoadedModule* m = table ? table->byHandle(instanceOrModule) : nullptr;
    return m ? m->descriptor : nullptr;
}

HMODULE moduleHandleOf(HINSTANCE instanceOrModule) {
    Modules* table = modules();
    LoadedModule* m = table ? table->byHandle(instanceOrModule) : nullptr;
    return m ? m->module : HMODULE();
}

HMODULE loadModule(const char* nameOrFile, WORD& error) {
    error = 0;
    Modules* table = modules();
    if (!table) {
        error = kErrorOutOfMemory;
        return {};
    }
    const std::string given = nameOrFile ? nameOrFile : "";
    if (LoadedModule* m = given.empty() ? nullptr : table->byName(given)) {
        ++m->usage;
        return m->module;
    }
    const std::optional<ModuleIdentity> identity = identify(given, error);
    LoadedModule* m = identity ? load(*table, *identity, error) : nullptr;
    return m ? m->module : HMODULE();
}

void freeModule(HMODULE module) {
    release(module, kWepFreeDll);
}

HINSTANCE newProgramInstance(HMODULE module) {
    Modules* table = modules();
    LoadedModule* m = table ? table->byHandle(module) : nullptr;
    if (!m || m->descriptor->isLibrary) return {};
    const HINSTANCE instance = newDataSegment(m->descriptor);
    if (instance == 0) return {};
    m->programInstances.push_back(instance);
    ++m->usage;
    return instance;
}

void releaseProgramInstance(HINSTANCE instance) {
    Modules* table = modules();
    LoadedModule* m = table ? table->byHandle(instance) : nullptr;
    if (!m) return;
    auto it = std::find(m->programInstances.begin(), m->programInstances.end(), instance);
    if (it == m->programInstances.end()) return;
    m->programInstances.erase(it);
    freeDataSegment(instance);
    release(m->module, kWepFreeDll);
}

HTASK startProgram(const char* nameOrFile, const std::string& commandTail, WORD showCommand, WORD& error) {
    const HMODULE module = loadModule(nameOrFile, error);
    if (module == 0) return {};
    const ModuleDescriptor* d = moduleDescriptorOf(module);
    if (d->isLibrary || !d->winMain) {
        freeModule(module);
        error = kErrorInvalidExe;
        return {};
    }
    Modules* table = modules();
    const LoadedModule* m = table->byHandle(module);
    const HINSTANCE previous = m->programInstances.empty() ? HINSTANCE() : m->programInstances.back();
    TaskStart start;
    start.module = module;
    start.commandTail = commandTail;
    start.showCommand = showCommand;
    start.name = m->name;
    start.body = [d, previous, commandTail, showCommand] {
        std::vector<char> line(commandTail.begin(), commandTail.end());
        line.push_back('\0');
        Session* session = Session::current();
        const HINSTANCE self = session->scheduler().instanceOf(session->scheduler().current());
        return d->winMain(self, previous, line.data(), showCommand);
    };
    const HTASK task = Session::current()->scheduler().start(std::move(start));
    freeModule(module);  // the running instance holds the module now
    if (task == 0) error = kErrorOutOfMemory;
    return task;
}

void unloadAllModules(Session& session) {
    Modules& table = session.state<Modules>();
    while (!table.loaded.empty()) {
        LoadedModule& last = table.loaded.back();
        last.usage = 1;
        release(last.module, kWepSystemExit);
    }
}

}  // namespace orva::kernel

using orva::kernel::LoadedModule;

WINAPI_EXPORT HINSTANCE WINAPI LoadLibrary(LPCSTR libraryFile) {
    WORD error = 0;
    const HMODULE module = orva::kernel::loadModule(orva::kernel::fromArgument(libraryFile).c_str(), error);
    if (module == 0) return HINSTANCE(error);
    LoadedModule* m = orva::kernel::modules()->byHandle(module);
    // A program module loaded as a library (for its resources) has no data segment of its own.
    return m->libraryInstance != 0 ? m->libraryInstance : m->module;
}

WINAPI_EXPORT void WINAPI FreeLibrary(HINSTANCE library) {
    orva::kernel::Modules* table = orva::kernel::modules();
    LoadedModule* m = table ? table->byHandle(library) : nullptr;
    if (!m) return;
    // The system's own modules stay loaded: their first use is the system's.
    if (!orva::kernel::isSystemModule(m->descriptor) || m->usage > 1) orva::kernel::freeModule(m->module);
}

WINAPI_EXPORT FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR procName) {
    orva::kernel::Modules* table = orva::kernel::modules();
    LoadedModule* m = table ? table->byHandle(orva::kernel::resolveHandle(module)) : nullptr;
    if (!m || !procName) return nullptr;
    const orva::kernel::ModuleDescriptor* d = m->descriptor;
    const bool byOrdinal = TextOrIdIsId(procName);
    if (d->exports) {
        for (const orva::kernel::ModuleExport* e = d->exports; e->name || e->ordinal; ++e) {
            const bool match = byOrdinal
                                   ? e->ordinal != 0 && e->ordinal == TextOrIdId(procName)
                                   : e->name && orva::kernel::upper(e->name) == orva::kernel::upper(procName);
            if (match) return reinterpret_cast<FARPROC>(e->function);
        }
        return nullptr;
    }
    if (byOrdinal) return nullptr;  // ordinals need a table
    return reinterpret_cast<FARPROC>(orva::kernel::ownLibraryExport(d, procName));
}

WINAPI_EXPORT HMODULE WINAPI GetModuleHandle(LPCSTR moduleName) {
    const std::string name = orva::kernel::fromArgument(moduleName);
    orva::kernel::Modules* table = orva::kernel::modules();
    if (!table || name.empty()) return {};
    LoadedModule* m = table->byName(name);
    return m ? m->module : HMODULE();
}

WINAPI_EXPORT int WINAPI GetModuleFileName(HINSTANCE module, LPSTR fileName, int size) {
    orva::kernel::Modules* table = orva::kernel::modules();
    const LoadedModule* m = table ? table->byHandle(orva::kernel::resolveHandle(module)) : nullptr;
    if (!m || !fileName || size <= 0) return 0;
    const std::string& path = m->fileName;
    const size_t count = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(fileName, path.data(), count);
    fileName[count] = '\0';
    return static_cast<int>(count);
}

WINAPI_EXPORT int WINAPI GetModuleUsage(HINSTANCE module) {
    orva::kernel::Modules* table = orva::kernel::modules();
    LoadedModule* m = table ? table->byHandle(module) : nullptr;
    return m ? m->usage : 0;
}

WINAPI_EXPORT FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    (void)instance;  // native code needs no thunk to load its data segment
    return proc;
}

WINAPI_EXPORT void WINAPI FreeProcInstance(FARPROC proc) {
    (void)proc;
}
