#include "shell_setup.h"

#include <algorithm>
#include <cstring>

namespace orva::programs::shells {

namespace {

constexpr int kListBytes = 8192;
constexpr int kValueBytes = 1024;

std::string lower(std::string text) {
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string value(const std::string& section, const std::string& key, const std::string& fallback,
                  const std::string& file) {
    std::vector<char> text(kValueBytes, '\0');
    GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), text.data(), int(text.size()),
                            file.c_str());
    return text.data();
}

std::vector<std::string> keysOf(const std::string& section, const std::string& file) {
    std::vector<char> list(kListBytes, '\0');
    GetPrivateProfileString(section.c_str(), nullptr, "", list.data(), int(list.size()), file.c_str());
    std::vector<std::string> keys;
    for (const char* key = list.data(); *key; key += std::strlen(key) + 1)
        keys.emplace_back(key);
    return keys;
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        std::string part = text.substr(start, comma - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty()) parts.push_back(part);
        start = comma + 1;
    }
    return parts;
}

}  // namespace

const Group* ShellSetup::group(const std::string& name) const {
    for (const Group& g : groups)
        if (lower(g.name) == lower(name)) return &g;
    return nullptr;
}

bool ShellSetup::refuses(const std::string& name) const {
    for (const std::string& r : refused)
        if (lower(r) == lower(name)) return true;
    return false;
}

ShellSetup readShellSetup(const std::string& iniFile, const std::string& defaultClass,
                          const std::string& defaultTitle) {
    ShellSetup setup;
    setup.className = value("Shell", "Class", defaultClass, iniFile);
    setup.title = value("Shell", "Title", defaultTitle, iniFile);
    const std::string answer = lower(value("Shell", "Answer", "normal", iniFile));
    setup.answer = answer == "late"    ? Answer::Late
                   : answer == "early" ? Answer::Early
                   : answer == "none"  ? Answer::None
                                       : Answer::Normal;
    setup.delayMs = GetPrivateProfileInt("Shell", "Delay", int(setup.delayMs), iniFile.c_str());
    setup.refused = splitCommas(value("Shell", "Refuse", "", iniFile));
    setup.release = GetPrivateProfileInt("Shell", "Release", 1, iniFile.c_str()) != 0;
    setup.ackRequested = GetPrivateProfileInt("Shell", "AckReq", 0, iniFile.c_str()) != 0;
    for (const std::string& key : keysOf("Groups", iniFile)) {
        Group g;
        g.name = value("Groups", key, "", iniFile);
        if (g.name.empty()) continue;
        const std::string section = "Group:" + g.name;
        g.header = value(section, "Header", g.name, iniFile);
        for (int i = 1;; ++i) {
            const std::string item = value(section, "Item" + std::to_string(i), "", iniFile);
            if (item.empty()) break;
            g.items.push_back(item);
        }
        setup.groups.push_back(g);
    }
    return setup;
}

std::string groupListText(const ShellSetup& setup) {
    std::string text;
    for (const Group& g : setup.groups)
        text += g.name + "\r\n";
    return text;
}

std::string groupText(const Group& group) {
    std::string text = group.header + "\r\n";
    for (const std::string& item : group.items)
        text += item + "\r\n";
    return text;
}

}  // namespace orva::programs::shells
