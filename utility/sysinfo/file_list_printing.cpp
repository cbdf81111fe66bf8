// The selected files of a file list printed: each through the program registered to print it, the rest
// together as text.
#include "sysinfo_internal.h"

namespace orva::sysinfo {

int printSelectedFiles(HORVAFILELIST list, HWND owner, int tabWidth, BOOL wordWrap) {
    HORVASTRINGLIST asText = ORVASTRINGLISTCREATE(FALSE);
    if (!asText) return 0;
    ORVAFILEINFO info{};
    bool walked = true;
    for (LONG index = ORVAFILELISTGETFIRSTSELECT(list, &info); index != ORVAFILELIST_NONE;
         index = ORVAFILELISTGETNEXTSELECT(list, &info)) {
        char path[260] = "";
        if (!ORVAMAKEPATH(path, 0, info.path, info.name, info.extension)) continue;
        OemToAnsi(path, path);
        if (ShellExecute(owner, "print", path, nullptr, nullptr, SW_SHOWNORMAL) > HINSTANCE(32)) continue;
        if (!ORVASTRINGLISTADD(asText, path)) {
            walked = false;
            break;
        }
    }
    // Files the shell printed leave nothing for a text job; no empty job is started for them.
    int result = 0;
    if (walked)
        result = ORVASTRINGLISTGETCOUNT(asText) > 0
                     ? printTextFiles(owner, asText, nullptr, tabWidth, wordWrap)
                     : 1;
    ORVASTRINGLISTDESTROY(asText);
    return result;
}

}  // namespace orva::sysinfo
