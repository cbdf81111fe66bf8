/*
 * Turns a written key name into a virtual key and modifier bits. parseKeyChord lowers the text,
 * strips modifier prefixes from the front and hands what is left to parseKey, which knows only
 * lower-case names.
 */
#include "keys.h"

#include <cctype>
#include <iterator>

#include "desk.h"

namespace orva::app {

namespace {

struct NamedKey {
    const char* name;
    BYTE virtualKey;
};

const NamedKey namedKeys[] = {
    {"enter", VK_RETURN}, {"return", VK_RETURN}, {"esc", VK_ESCAPE},     {"escape", VK_ESCAPE},
    {"tab", VK_TAB},      {"space", VK_SPACE},   {"backspace", VK_BACK}, {"delete", VK_DELETE},
    {"del", VK_DELETE},   {"insert", VK_INSERT}, {"ins", VK_INSERT},     {"home", VK_HOME},
    {"end", VK_END},      {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},  {"up", VK_UP},
    {"down", VK_DOWN},    {"left", VK_LEFT},     {"right", VK_RIGHT},    {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL}, {"alt", VK_MENU},
};

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "f" alone is the letter, as single characters are settled first. Letters and digits need no
// table, because their virtual keys equal their upper-case ASCII codes.
bool parseKey(const std::string& name, BYTE& vk) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        vk = BYTE(std::toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    // Names of two or three characters starting with 'f' are decided here and never reach the
    // table, so a row such as "fn" would not be found.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
            number = number * 10 + (name[i] - '0');
        }
        // "f12" gives 12 and VK_F1 + 11; "f0", "f13" and "f01" are refused.
        if (number < 1 || number > 12 || name[1] == '0') return false;
        vk = BYTE(VK_F1 + number - 1);
        return true;
    }
    for (const NamedKey& key : namedKeys) {
        if (name == key.name) {
            vk = key.virtualKey;
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseKeyChord(const std::string& text, KeyChord& chord) {
    std::string rest = lower(text);
    KeyChord out;
    const struct {
        const char* prefix;
        unsigned bit;
    } modifiers[] = {{"shift+", Shift}, {"ctrl+", Control}, {"alt+", Alt}};
    // Passes repeat until one strips nothing, so prefixes may come in any order. "ctrl+shift+home"
    // loses "ctrl+" in the first pass and "shift+" in the second, leaving "home" with bits 2 | 1 =
    // 3.
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : modifiers) {
            const std::string prefix = m.prefix;
            if (rest.size() > prefix.size() && rest.compare(0, prefix.size(), prefix) == 0) {
                out.modifiers |= m.bit;
                rest.erase(0, prefix.size());
                found = true;
            }
        }
    }
    if (!parseKey(rest, out.virtualKey)) return false;
    chord = out;
    return true;
}

}  // namespace orva::app
