// INVOKECONTEXTHELP: the help file of a module is its file with the extension "HLP". No help is shown:
// the product's programs offer none of their own.
#include <orva2.h>

#include <cstring>

WINAPI_EXPORT int WINAPI INVOKECONTEXTHELP(HINSTANCE module, WORD, WORD, WORD) {
    char helpFile[ORVA_PATH_BUFFER] = "";
    if (GetModuleFileName(module, helpFile, sizeof helpFile) <= 0) return 0;
    char* extension = FINDEXTENSION(helpFile);
    const size_t base = extension ? size_t(extension - helpFile) : std::strlen(helpFile);
    if (base + 5 < sizeof helpFile) std::memcpy(helpFile + base, ".HLP", 5);
    return 0;
}
