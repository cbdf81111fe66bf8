// The outputs of the resource compiler besides the module file: the C++ source that holds a module's
// resource table, and the dependency list of the build.
#ifndef ORVA_TOOLS_RC_EMIT_H
#define ORVA_TOOLS_RC_EMIT_H

#include <filesystem>
#include <string>
#include <vector>

#include "compiler.h"

namespace orva::rc {

// A C++ source that defines `const orva::kernel::ResourceTable <symbol>` with every resource's bytes.
std::string resourceTableSource(const Compiled& compiled, const std::string& symbol,
                                const std::string& origin);

// A make-style dependency line: `target: file file ...`.
std::string dependencyLine(const std::filesystem::path& target,
                           const std::vector<std::filesystem::path>& files);

// The module file's contents for a compiled source.
formats::NeModuleContents moduleContents(const Compiled& compiled, const std::string& moduleName,
                                         bool isLibrary);

}  // namespace orva::rc

#endif
