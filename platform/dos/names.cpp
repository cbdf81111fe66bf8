/*
 * Checks DOS 8.3 names and converts between their forms. parseComponent turns one path component
 * into upper-case 8.3 form, cutting what is too long, while fitsEightThree accepts a name only if
 * nothing has to be cut; for other names makeAlias builds a numbered short one. For searches,
 * toFcbForm spreads a name or pattern over 11 space-padded characters and matchesPattern compares
 * the two position by position. That comparison does not fold case, so both sides must already be
 * upper case.
 */
#include "names.h"

#include <array>

#include "oem.h"

namespace orva::dos {

namespace {

constexpr std::string_view kPunctuationAllowed = "!#$%&'()-@^_`{}~";

bool isWildcard(char c) {
    return c == '*' || c == '?';
}

// Splits at the first dot; `dots` counts them.
void splitName(std::string_view name, std::string_view& base, std::string_view& ext, int& dots) {
    dots = 0;
    for (char c : name)
        if (c == '.') ++dots;
    // "A.B.C" gives base "A", extension "B.C" and two dots; callers refuse it by the count.
    const size_t dot = name.find('.');
    base = name.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

bool isNameChar(unsigned char c) {
    // Takes the character unsigned, since a signed char would make the upper OEM half negative and
    // miss this test.
    if (c >= 0x80) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return kPunctuationAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDeviceName(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kDevices = {
        "AUX", "CON", "PRN", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    // The extension is ignored, so "con.txt" names the device CON too.
    const std::string base = oemUpper(name.substr(0, name.find('.')));
    for (std::string_view device : kDevices)
        if (base == device) return true;
    return false;
}

bool parseComponent(std::string_view component, bool allowWildcards, std::string& out) {
    out.clear();
    if (component == "." || component == "..") {
        out = component;
        return true;
    }
    std::string_view base, ext;
    int dots = 0;
    splitName(component, base, ext, dots);
    if (base.empty() || dots > 1) return false;
    auto valid = [&](std::string_view part) {
        for (char c : part)
            if (!isNameChar(static_cast<unsigned char>(c)) && !(allowWildcards && isWildcard(c)))
                return false;
        return true;
    };
    // Both parts are checked before they are cut, so a bad character beyond the eighth still
    // refuses the name. "longfilename.text" passes and becomes "LONGFILE.TEX"; "README." loses its
    // dot.
    if (!valid(base) || !valid(ext)) return false;
    out = oemUpper(base.substr(0, 8));
    if (!ext.empty()) out += "." + oemUpper(ext.substr(0, 3));
    return true;
}

bool fitsEightThree(std::string_view name, std::string& canonical) {
    std::string_view base, ext;
    int dots = 0;
    splitName(name, base, ext, dots);
    if (base.empty() || base.size() > 8 || dots > 1 || ext.size() > 3) return false;
    if (dots == 1 && ext.empty()) return false;  // "README." is not the host name of README
    for (char c : name)
        if (c != '.' && !isNameChar(static_cast<unsigned char>(c))) return false;
    // Such a name would reach the device instead of the file.
    if (isDeviceName(name)) return false;
    canonical = oemUpper(name);
    return true;
}

std::string makeAlias(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    const size_t lastDot = name.rfind('.');
    // A leading dot (".bashrc") starts the name rather than an extension.
    const bool hasExt = lastDot != std::string_view::npos && lastDot > 0 && lastDot + 1 < name.size();
    auto keep = [](std::string_view part, size_t limit) {
        std::string kept;
        for (char c : part) {
            // The limit counts kept characters, so dropped ones such as spaces and inner dots take
            // no room.
            if (kept.size() == limit) break;
            if (isNameChar(static_cast<unsigned char>(c))) kept += static_cast<char>(oemUpperChar(c));
        }
        return kept;
    };
    std::string base = keep(hasExt ? name.substr(0, lastDot) : name, 8);
    const std::string ext = hasExt ? keep(name.substr(lastDot + 1), 3) : std::string();
    if (base.empty()) base = "_";
    // The tail eats into the base to stay within eight: "My Long File.html" gives "MYLONG~1.HTM",
    // and at 10 "MYLON~10.HTM". The loop ends only when taken() returns false.
    for (unsigned n = 1;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        std::string alias = base.substr(0, 8 - tail.size()) + tail;
        if (!ext.empty()) alias += "." + ext;
        if (!taken(alias)) return alias;
    }
}

std::string toFcbForm(std::string_view name) {
    std::string out(11, ' ');
    // Handled first because the split at the dot would leave these names blank.
    if (name == "." || name == "..") {
        out.replace(0, name.size(), name);
        return out;
    }
    const size_t dot = name.find('.');
    auto fill = [&](std::string_view part, size_t offset, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (size_t k = i; k < width; ++k)
                    out[offset + k] = '?';
                return;
            }
            out[offset + i] = part[i];
        }
    };
    fill(name.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(name.substr(dot + 1), 8, 3);
    return out;
}

bool matchesPattern(std::string_view fcbPattern, std::string_view name) {
    if (fcbPattern.size() != 11) return false;
    const std::string form = toFcbForm(name);
    // A '?' also matches padding, so "*.*" finds names without an extension, while "*" alone finds
    // only those.
    for (size_t i = 0; i < 11; ++i)
        if (fcbPattern[i] != '?' && fcbPattern[i] != form[i]) return false;
    return true;
}

}  // namespace orva::dos
