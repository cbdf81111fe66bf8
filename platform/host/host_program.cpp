// Programs the host brings along: a WinMain of the host's own code joins the module catalogue under a
// name of its choosing and starts as a task of the session, as a built-in program does.
#include <orvahost.h>

#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include <formats/ne.h>
#include <orvamodule.h>
#include "host_state.h"
#include "kernel/module.h"

namespace orva::host {

namespace {

constexpr size_t kMaxModuleName = 8;
constexpr LONG kLargestModuleFile = 1 << 20;  // far more than a module without resources needs

struct HostProgram {
    std::string name;
    std::string fileName;
    kernel::ModuleDescriptor descriptor{};
};

// Catalogue entries must outlive the process's sessions; a deque keeps their addresses put.
std::deque<HostProgram>& hostPrograms() {
    static std::deque<HostProgram> programs;
    return programs;
}

bool isModuleName(const std::string& name) {
    if (name.empty() || name.size() > kMaxModuleName) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The program's entry in the catalogue: the one registered before under the name, or a new one. Null with
// the reason recorded when the name belongs to another module of the process.
const HostProgram* registerProgram(const std::string& name, ORVAWINMAIN winMain) {
    for (const HostProgram& p : hostPrograms()) {
        if (p.name != name) continue;
        if (p.descriptor.winMain == winMain) return &p;
        fail(name + " is already the name of another program of this process");
        return nullptr;
    }
    if (kernel::catalogueModule(name.c_str())) {
        fail(name + " is the name of a module the system has already");
        return nullptr;
    }
    HostProgram& p = hostPrograms().emplace_back();
    p.name = name;
    p.fileName = "C:\\WINDOWS\\" + name + ".EXE";
    p.descriptor = {p.name.c_str(), p.fileName.c_str(), false, nullptr, nullptr, nullptr, nullptr, winMain};
    kernel::registerBuiltinModule(&p.descriptor);
    return &p;
}

// True when the drive holds a program module file of the name, leaving it alone.
bool moduleFilePresent(const HostProgram& p, bool& isOther) {
    isOther = false;
    const HFILE file = _lopen(p.fileName.c_str(), OF_READ);
    if (file == HFILE_ERROR) return false;
    std::vector<uint8_t> bytes(kLargestModuleFile);
    const LONG read = _hread(file, bytes.data(), kLargestModuleFile);
    _lclose(file);
    bytes.resize(read < 0 ? 0 : size_t(read));
    const std::optional<formats::NeFile> module = formats::NeFile::parse(std::move(bytes));
    isOther = !module || module->isLibrary() || upper(module->moduleName()) != p.name;
    return true;
}

BOOL writeModuleFile(const HostProgram& p) {
    formats::NeModuleContents contents;
    contents.moduleName = p.name;
    contents.description = p.name;
    contents.isLibrary = false;
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = formats::writeNeFile(contents, &error);
    if (!bytes) return fail("cannot lay out " + p.fileName + ": " + error);
    const HFILE file = _lcreat(p.fileName.c_str(), 0);
    if (file == HFILE_ERROR) return fail("cannot create " + p.fileName);
    const UINT written = _lwrite(file, bytes->data(), UINT(bytes->size()));
    _lclose(file);
    return written == bytes->size() ? TRUE : fail("cannot write " + p.fileName);
}

BOOL ensureModuleFile(const HostProgram& p) {
    bool isOther = false;
    if (!moduleFilePresent(p, isOther)) return writeModuleFile(p);
    return isOther ? fail(p.fileName + " is the file of another module") : TRUE;
}

}  // namespace

}  // namespace orva::host

WINAPI_EXPORT HTASK WINAPI OrvaHostStartProgram(LPCSTR moduleName, ORVAWINMAIN winMain, LPCSTR commandLine,
                                                int showCommand) {
    using namespace orva::host;
    if (!requireSession()) return 0;
    if (!winMain) return fail("no WinMain given"), HTASK();
    const std::string name = upper(moduleName ? moduleName : "");
    if (!isModuleName(name))
        return fail("not a module name (1 to 8 letters, digits or '_'): " + name), HTASK();
    const HostProgram* program = registerProgram(name, winMain);
    if (!program || !ensureModuleFile(*program)) return 0;
    WORD error = 0;
    const HTASK task = orva::kernel::startProgram(program->fileName.c_str(), commandLine ? commandLine : "",
                                                  WORD(showCommand), error);
    if (task == 0) return fail(name + " did not start (error " + std::to_string(error) + ")"), HTASK();
    return task;
}
