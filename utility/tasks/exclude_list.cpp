// The [Exclude] list of ORVA.INI: the programs that arrangement leaves alone, by file name.
#include <orva2.h>

#include "tasks_internal.h"

namespace orva::utility {

namespace {

constexpr int kPathSize = 260;
constexpr const char* kExcludeSection = "Exclude";
// The desktop of another shell: arranging it would move the desktop itself.
constexpr const char* kDesktopShellFile = "NDWMAIN.EXE";

std::string upperFileName(const char* path) {
    std::string name = LOCATEFILENAME(path);
    if (!name.empty()) AnsiUpperBuff(name.data(), UINT(name.size()));
    return name;
}

}  // namespace

ExcludeList ExcludeList::read() {
    ExcludeList list;
    char ini[kPathSize] = "";
    if (!ORVAINIGETPROFILE(ini, sizeof(ini))) return list;
    HORVASTRINGLIST names = ORVAINIGETSTRINGLIST(kExcludeSection, ini);
    const WORD count = ORVASTRINGLISTGETCOUNT(names);
    for (WORD i = 0; i < count; ++i) {
        char entry[kPathSize] = "";
        if (!ORVASTRINGLISTGET(names, i, entry, sizeof(entry))) continue;
        std::string name = upperFileName(entry);
        if (name.empty()) continue;
        // "notepad" names NOTEPAD.EXE, as the preferences store it.
        if (name.find('.') == std::string::npos) name += ".EXE";
        list.fileNames_.push_back(name);
    }
    ORVASTRINGLISTDESTROY(names);
    return list;
}

bool ExcludeList::excludes(HWND root) const {
    char module[kPathSize] = "";
    ORVATASKLISTGETTASKTEXT(root, ORVATL_MODULE, module, sizeof(module));
    const std::string name = upperFileName(module);
    if (name.empty()) return false;
    if (name == kDesktopShellFile) return true;
    for (const std::string& excluded : fileNames_)
        if (name == excluded) return true;
    return false;
}

}  // namespace orva::utility
