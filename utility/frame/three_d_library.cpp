// Binding of the 3-D control library: it is optional, so its absence, a failed load or a missing export
// never stops the library; every call into it goes through an export looked up by name.
#include "three_d_library.h"

#include <orvamodule.h>

#include <orva2.h>

#include <string>

namespace orva::utility {

namespace {

constexpr const char* kFileName = "ORVAX.DLL";

typedef BOOL(WINAPI* RegisterProc)(HINSTANCE library);
typedef BOOL(WINAPI* SubclassProc)(HWND dialog, DWORD flags);

// Every control of the dialog, none left out: the two words 0 and 0xFFFF of the call, low word first.
constexpr DWORD kAllControls = MAKELONG(0xFFFF, 0);

struct Binding {
    HINSTANCE module = 0;
    RegisterProc unregister = nullptr;
    SubclassProc subclass = nullptr;
};
// The session's 3-D library, loaded by the library's first start.
Binding& binding() {
    return orva::sessionState<Binding>();
}

// The directory part of a path, with its trailing backslash.
std::string directoryWithBackslash(const std::string& directory) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory;
    return directory + '\\';
}

// The full path of the first candidate that exists, or empty.
std::string findLibraryFile(HINSTANCE library) {
    std::string candidates[3];
    char directory[ORVA_PATH_BUFFER] = "";
    if (GetSystemDirectory(directory, sizeof directory) > 0)
        candidates[0] = directoryWithBackslash(directory) + kFileName;
    char ownFile[ORVA_PATH_BUFFER] = "";
    if (GetModuleFileName(library, ownFile, sizeof ownFile) > 0) {
        std::string own = ownFile;
        const size_t slash = own.find_last_of("\\/:");
        if (slash != std::string::npos) candidates[1] = own.substr(0, slash + 1) + kFileName;
    }
    candidates[2] = kFileName;  // along the search path
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        OFSTRUCT found{};
        if (OpenFile(candidate.c_str(), &found, OF_EXIST | OF_SHARE_DENY_NONE) != HFILE_ERROR)
            return found.szPathName;
    }
    return {};
}

}  // namespace

bool loadThreeDLibrary(HINSTANCE library) {
    if (binding().module) return true;
    const std::string file = findLibraryFile(library);
    if (file.empty()) return false;
    const HINSTANCE module = LoadLibrary(file.c_str());
    if (WORD(module) <= 32) return false;
    binding().module = module;
    binding().unregister = reinterpret_cast<RegisterProc>(GetProcAddress(module, "ORVAXUnregister"));
    binding().subclass = reinterpret_cast<SubclassProc>(GetProcAddress(module, "ORVAXSubclassDlgEx"));
    if (auto registerWith = reinterpret_cast<RegisterProc>(GetProcAddress(module, "ORVAXRegister")))
        registerWith(library);
    return true;
}

void unloadThreeDLibrary(HINSTANCE library) {
    if (!binding().module) return;
    if (binding().unregister) binding().unregister(library);
    FreeLibrary(binding().module);
    orva::resetSessionState<Binding>();
}

void subclassDialogThreeD(HWND dialog) {
    if (binding().module && binding().subclass) binding().subclass(dialog, kAllControls);
}

HINSTANCE threeDLibrary() {
    return binding().module;
}

void freeThreeDLibrary() {
    if (binding().module) FreeLibrary(binding().module);
    orva::resetSessionState<Binding>();
}

}  // namespace orva::utility
