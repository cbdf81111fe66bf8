#include "emit.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace orva::rc {
namespace {

// A C++ string literal; octal escapes (never more than three digits) keep any byte exact.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u >= 0x20 && u < 0x7F && c != '?') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", u);
            out += escape;
        }
    }
    return out + "\"";
}

std::string key(const formats::NeResourceId& id) {
    return id.isNumber() ? "{" + std::to_string(id.id) + ", nullptr}" : "{0, " + literal(id.name) + "}";
}

std::string escapeForMake(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

std::string resourceTableSource(const Compiled& compiled, const std::string& symbol,
                                const std::string& origin) {
    std::ostringstream out;
    out << "// Compiled by orva-rc from " << origin << ". Do not edit.\n"
        << "#include \"resource_table.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < compiled.resources.size(); ++i) {
        const auto& data = compiled.resources[i].data;
        out << "const BYTE kData" << i << "[" << (data.empty() ? 1 : data.size()) << "] = {";
        for (size_t b = 0; b < data.size(); ++b) {
            out << (b % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(data[b]) << ",";
        }
        out << (data.empty() ? "0" : "\n") << "};\n";
    }
    out << "\nconst orva::kernel::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < compiled.resources.size(); ++i) {
        const Resource& r = compiled.resources[i];
        out << "    {" << key(r.type) << ", " << key(r.name) << ", kData" << i << ", " << r.data.size()
            << ", 0x" << std::hex << r.flags << std::dec << "},\n";
    }
    if (compiled.resources.empty()) out << "    {{0, nullptr}, {0, nullptr}, nullptr, 0, 0},\n";
    out << "};\n\n}  // namespace\n\n"
        << "extern const orva::kernel::ResourceTable " << symbol << ";\n"
        << "constinit const orva::kernel::ResourceTable " << symbol << "{kEntries, "
        << compiled.resources.size() << "};\n";
    return out.str();
}

std::string dependencyLine(const std::filesystem::path& target,
                           const std::vector<std::filesystem::path>& files) {
    std::string line = escapeForMake(target.string()) + ":";
    for (const auto& file : files)
        line += " " + escapeForMake(std::filesystem::absolute(file).lexically_normal().string());
    return line + "\n";
}

formats::NeModuleContents moduleContents(const Compiled& compiled, const std::string& moduleName,
                                         bool isLibrary) {
    formats::NeModuleContents contents;
    for (const char c : moduleName)
        contents.moduleName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    contents.description = contents.moduleName;
    contents.isLibrary = isLibrary;
    for (const Resource& r : compiled.resources)
        contents.resources.push_back({r.type, r.name, r.flags, r.data});
    return contents;
}

}  // namespace orva::rc
