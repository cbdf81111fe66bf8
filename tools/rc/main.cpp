// orva-rc: compiles a .rc file into a C++ source holding the module's resource table and, when asked, into
// the module's resource-only NE file.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <formats/ne.h>
#include "compiler.h"
#include "emit.h"
#include "source.h"

namespace {

constexpr const char* kUsage =
    "usage: orva-rc [-I DIR]... --cpp OUT.cpp --symbol NAME [--ne OUT --module NAME [--program]]\n"
    "               [--depfile FILE] SOURCE.rc\n";

// Writes a whole file or nothing: the bytes go to a temporary name first.
bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the temporary file cannot be opened.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file lies in the same directory as the target, so the rename stays within one
    // file system.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, so the buffered bytes have been
        // handed over by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // A stream that did not open fails here too, so no separate test is needed.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    orva::rc::SourceOptions options;
    std::optional<std::filesystem::path> source, cpp, ne, depfile;
    std::string symbol, moduleName;
    bool isLibrary = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current one and moves `i` past it, so the loop does not see
        // it again as an option.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "orva-rc: " << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "-I")
            options.includeDirs.emplace_back(value());
        else if (arg.rfind("-I", 0) == 0)
            options.includeDirs.emplace_back(arg.substr(2));
        else if (arg == "--cpp")
            cpp = value();
        else if (arg == "--symbol")
            symbol = value();
        else if (arg == "--ne")
            ne = value();
        else if (arg == "--module")
            moduleName = value();
        else if (arg == "--program")
            isLibrary = false;
        else if (arg == "--depfile")
            depfile = value();
        else if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && !source)
            source = arg;
        else {
            // A second source name also ends up here, since only the first one is accepted. Wrong
            // usage exits with 2, a failed compilation with 1.
            std::cerr << "orva-rc: unexpected argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // A module file needs a module name, but --module without --ne is accepted and has no effect.
    if (!source || !cpp || symbol.empty() || (ne && moduleName.empty())) {
        std::cerr << kUsage;
        return 2;
    }

    try {
        const orva::rc::Compiled compiled = orva::rc::compile(orva::rc::readSource(*source, options));
        std::string error;
        std::optional<std::vector<uint8_t>> module;
        if (ne) {
            // The module is built in memory before any output is written, so a module that cannot
            // be built leaves the earlier outputs untouched.
            module =
                orva::formats::writeNeFile(orva::rc::moduleContents(compiled, moduleName, isLibrary), &error);
            if (!module) {
                std::cerr << source->string() << ": " << error << "\n";
                return 1;
            }
        }
        // The tests run from left to right and stop at the first failure. `module` is only read
        // when `ne` is set, which is when it was filled, and the dependency file comes last, after
        // the outputs it speaks for.
        if (!writeFile(*cpp, orva::rc::resourceTableSource(compiled, symbol, source->filename().string())) ||
            (ne && !writeFile(*ne, std::string(module->begin(), module->end()))) ||
            (depfile && !writeFile(*depfile, orva::rc::dependencyLine(*cpp, compiled.files)))) {
            std::cerr << "orva-rc: cannot write the outputs of " << source->string() << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        // An RcError arrives here as well; its text already begins with file and line.
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
