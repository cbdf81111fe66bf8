// A build tool: writes the group files of a new machine ("Main" and "Accessories") with the group file
// writer Program Manager itself uses. Usage: progman-groups DIRECTORY; exit 0, 1 when a file cannot be
// written, 2 on bad usage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "default_groups.h"
#include "grp_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: progman-groups DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    for (const auto& [fileName, group] : orva::progman::defaultGroups()) {
        const std::vector<uint8_t> bytes = orva::progman::buildGroupFile(group);
        const std::filesystem::path path = directory / fileName;
        const std::filesystem::path partial = path.string() + ".new";
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (bytes.empty() || !out) {
            std::fprintf(stderr, "progman-groups: cannot write %s\n", path.string().c_str());
            return 1;
        }
        std::filesystem::rename(partial, path, ignored);
        if (ignored) {
            std::fprintf(stderr, "progman-groups: cannot write %s: %s\n", path.string().c_str(),
                         ignored.message().c_str());
            return 1;
        }
    }
    return 0;
}
