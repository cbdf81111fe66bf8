// Paths parsed into the components the directories are searched for: a drive, then 8.3 names with their
// wildcards spread into question marks, made absolute with the drive's current directory.
#include <algorithm>

#include "undelete_internal.h"

namespace orva::undelete {

namespace {

// Measured before blanks are trimmed, so these count too.
constexpr std::size_t kLongestPath = 127;
constexpr std::size_t kAbsolutePathLimit = 191;  // the current directory and the path together
constexpr UINT kTooLongText = 1037;
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

// A "*" takes the rest of its part: "AB*" is "AB??????" as a name.
std::string spreadAsterisk(std::string part, std::size_t length) {
    if (const std::size_t star = part.find('*'); star != std::string::npos)
        part.replace(star, std::string::npos, length - star, '?');
    return part;
}

PathComponent componentOf(std::string_view text) {
    const std::size_t dot = text.find('.');
    PathComponent component;
    // Without a dot the position is npos, and the minimum leaves the first eight characters:
    // "LONGFILENAME" becomes "LONGFILE". Cutting comes before spreading, which relies on it.
    component.name = std::string(text.substr(0, std::min(dot, kNameLength)));
    if (dot != std::string_view::npos)
        component.extension = std::string(text.substr(dot + 1, kExtensionLength));
    component.name = spreadAsterisk(component.name, kNameLength);
    component.extension = spreadAsterisk(component.extension, kExtensionLength);
    return component;
}

// The drive's current directory without drive and leading backslash ("GAMES"), as DOS keeps it.
std::optional<std::string> currentDirectory(BYTE drive) {
    char directory[260];
    // The call counts drives from 1, while the parsed path has 0 for A.
    if (!ORVASYSGETDCWD(drive + 1, directory, sizeof(directory))) return std::nullopt;
    std::string_view text(directory);
    if (text.size() >= 2 && text[1] == ':') text.remove_prefix(2);
    while (!text.empty() && isSeparator(text.front()))
        text.remove_prefix(1);
    return upperAscii(text);
}

}  // namespace

std::optional<ParsedPath> parsePath(std::string_view path) {
    if (path.size() > kLongestPath) return std::nullopt;
    while (!path.empty() && path.front() == ' ')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == ' ')
        path.remove_suffix(1);
    if (path.empty()) return std::nullopt;
    std::string text = upperAscii(path);

    ParsedPath parsed;
    if (text.size() >= 2 && text[1] == ':') {
        if (text[0] < 'A' || text[0] > 'Z') return std::nullopt;
        parsed.drive = BYTE(text[0] - 'A');
        text.erase(0, 2);
    } else {
        const int current = ORVASYSGETDRIVE();
        if (current < 1 || current > 26) return std::nullopt;
        parsed.drive = BYTE(current - 1);
    }
    // A drive letter alone doesn't make a path absolute: "C:FILE" is taken from the current
    // directory of C.
    if (text.empty() || !isSeparator(text.front())) {
        const std::optional<std::string> directory = currentDirectory(parsed.drive);
        if (!directory) return std::nullopt;
        if (directory->size() + text.size() >= kAbsolutePathLimit) {
            const std::string shown(path);
            showMessage(kTooLongText, shown.c_str());
            return std::nullopt;
        }
        // At the root the directory is empty and two backslashes meet; the loop below skips the
        // empty part between them.
        text = "\\" + *directory + "\\" + text;
    }

    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        const std::string_view part = std::string_view(text).substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        // Tested before componentOf, which would split ".." at its first dot. Climbing above the
        // root refuses the whole path.
        if (part == "..") {
            if (parsed.components.empty()) return std::nullopt;
            parsed.components.pop_back();
            continue;
        }
        parsed.components.push_back(componentOf(part));
    }

    // Rebuilt from the components, so cut names, spread wildcards and resolved dots show in it.
    // Without components it is only the drive and colon; both exports turn such a path away before
    // using it.
    parsed.canonical = std::string(1, char('A' + parsed.drive)) + ":";
    for (const PathComponent& c : parsed.components)
        parsed.canonical += "\\" + c.name + (c.extension.empty() ? "" : "." + c.extension);
    return parsed;
}

}  // namespace orva::undelete
