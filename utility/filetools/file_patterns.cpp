// Search patterns: the list's tokens made into full search patterns with 8.3 names, and the
// engine's own wildcard match of the names DOS returns.
#include <algorithm>
#include <cstring>

#include "file_list.h"

namespace orva::filetools {

namespace {

constexpr char kSeparators[] = " \t,;";
constexpr size_t kFullPathSize = 260;

bool endsWithSeparator(const std::string& text) {
    return !text.empty() && (text.back() == '\\' || text.back() == '/' || text.back() == ':');
}

// Upper-cases ASCII letters only: names are OEM, whose other letters DOS leaves to its country table.
void toUpperAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// The token as a full path with backslashes and upper-case letters and its name part normalised; empty
// when no full path can be formed for it. Only the directory part is made full, so the name part keeps
// the leading or trailing dot that its normalising looks at.
std::string searchSpecification(const std::string& directory, const std::string& token) {
    const bool standsAlone = token[0] == '\\' || token[0] == '/' || (token.size() > 1 && token[1] == ':');
    std::string spec = standsAlone ? token : directory + token;
    if (endsWithSeparator(spec)) spec += "*.*";
    const size_t cut = spec.find_last_of("\\/:");
    if (cut == std::string::npos) return {};
    char full[kFullPathSize] = {};
    if (!ORVASYSGETFULLPATH((spec.substr(0, cut + 1) + ".").c_str(), full, sizeof full)) return {};
    std::string path = full;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.empty() || path.back() != '\\') path += '\\';
    std::string name = spec.substr(cut + 1);
    toUpperAscii(path);
    toUpperAscii(name);
    return path + normalisedPattern(name);
}

}  // namespace

std::string normalisedPattern(std::string name) {
    const size_t firstDot = name.find('.');
    if (name.empty() || name[0] == '.') {
        name.insert(name.begin(), '*');
    } else if (firstDot == std::string::npos) {
        name += ".*";
    } else if (firstDot + 1 < name.size()) {
        const size_t secondDot = name.find('.', firstDot + 1);
        if (secondDot != std::string::npos) name.erase(secondDot);
    } else {
        name.erase(firstDot);
    }
    const size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    base.resize(std::min<size_t>(base.size(), 8));
    extension.resize(std::min<size_t>(extension.size(), 3));
    // An asterisk fills its field, so nothing after it in that field counts.
    if (const size_t star = base.find('*'); star != std::string::npos) base.erase(star + 1);
    if (const size_t star = extension.find('*'); star != std::string::npos) extension.erase(star + 1);
    const std::string cut = dot == std::string::npos ? base : base + "." + extension;
    std::string result;
    for (char c : cut) {
        if (c == '*')
            while (!result.empty() && result.back() == '?')
                result.pop_back();
        result += c;
    }
    return result;
}

bool matchesPattern(const char* name, const char* pattern) {
    while (*pattern) {
        switch (*pattern) {
            case '*':
                while (*name && *name != '.')
                    ++name;
                if (*name) ++name;
                while (*pattern && *pattern != '.')
                    ++pattern;
                if (*pattern) ++pattern;
                break;
            case '?':
                // One character of the field: nothing at its end, as DOS's own search matches it.
                if (*name && *name != '.') ++name;
                ++pattern;
                break;
            case '.':
                if (*name == '.')
                    ++name;
                else if (*name)
                    return false;
                ++pattern;
                break;
            default:
                if (*name != *pattern) return false;
                ++name;
                ++pattern;
        }
    }
    return *name == '\0';
}

std::vector<std::string> searchSpecifications(const tagORVAFILELIST& list) {
    std::string directory = list.directory;
    // A new list's "." has no separator of its own yet.
    if (!endsWithSeparator(directory)) directory += '\\';
    std::vector<std::string> specs;
    const std::string tokens = list.specs;
    size_t start = tokens.find_first_not_of(kSeparators);
    while (start != std::string::npos) {
        const size_t end = tokens.find_first_of(kSeparators, start);
        const std::string spec = searchSpecification(directory, tokens.substr(start, end - start));
        if (!spec.empty()) specs.push_back(spec);
        start = end == std::string::npos ? end : tokens.find_first_not_of(kSeparators, end);
    }
    return specs;
}

}  // namespace orva::filetools
