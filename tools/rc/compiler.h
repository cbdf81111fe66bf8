// The statements of a .rc file compiled into resources: STRINGTABLE, DIALOG, MENU, ACCELERATORS, ICON,
// CURSOR, BITMAP, RCDATA and custom types (by number or by name, inline or from a file).
#ifndef ORVA_TOOLS_RC_COMPILER_H
#define ORVA_TOOLS_RC_COMPILER_H

#include <filesystem>
#include <vector>

#include <formats/ne.h>
#include "source.h"

namespace orva::rc {

struct Resource {
    formats::NeResourceId type;
    formats::NeResourceId name;  // string names are upper case
    uint16_t flags = 0;          // moveable, pure, preload, discardable
    std::vector<uint8_t> data;
};

struct Compiled {
    std::vector<Resource> resources;
    std::vector<std::filesystem::path> files;  // every file read: sources, includes, images
};

// Compiles the tokens of a source. Files named by statements are found relative to the file holding the
// statement. Throws RcError.
Compiled compile(Source source);

}  // namespace orva::rc

#endif
