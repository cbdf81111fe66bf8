// Command strings as clients send them, and the lines of a group's text as readers split them: a quoted
// field is "..." with no quote inside, the others are cut at the commas.
#include "dde_commands.h"

namespace orva::progman {

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        if (c != '"') out += c;  // a quote cannot be written inside a quoted field
    return out + "\"";
}

// The arguments between the parentheses of one command, from `at` (after the '(') to the ')'.
bool parseArguments(const std::string& text, size_t& at, std::vector<std::string>& arguments) {
    std::string current;
    bool inQuotes = false, wasQuoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            // Blanks before the opening quote are not part of the argument.
            if (trimmed(current).empty()) current.clear();
            inQuotes = wasQuoted = true;
        } else if (c == ',' || c == ')') {
            arguments.push_back(wasQuoted ? current : trimmed(current));
            current.clear();
            wasQuoted = false;
            if (c == ')') {
                ++at;
                return true;
            }
        } else if (!wasQuoted || c != ' ') {
            current += c;
        }
    }
    return false;
}

}  // namespace

bool parseDdeCommands(const std::string& text, std::vector<DdeCommand>& commands) {
    commands.clear();
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
    };
    skipBlanks();
    while (at < text.size()) {
        if (text[at] != '[') return false;
        ++at;
        DdeCommand command;
        while (at < text.size() && text[at] != '(' && text[at] != ']')
            command.name += text[at++];
        command.name = trimmed(command.name);
        if (command.name.empty() || at >= text.size()) return false;
        if (text[at] == '(') {
            ++at;
            if (!parseArguments(text, at, command.arguments)) return false;
            // "Name()" has no arguments rather than one empty one.
            if (command.arguments.size() == 1 && command.arguments[0].empty()) command.arguments.clear();
            skipBlanks();
        }
        if (at >= text.size() || text[at] != ']') return false;
        ++at;
        commands.push_back(std::move(command));
        skipBlanks();
    }
    return !commands.empty();
}

std::string groupTextHeader(const Group& group, const std::string& path) {
    return quoted(group.name) + "," + path + "," + std::to_string(group.itemCount()) + "," +
           std::to_string(group.showCommand);
}

std::string groupTextItem(const GroupItem& item) {
    return quoted(item.name) + "," + quoted(item.command) + "," + item.directory + "," + item.iconPath + "," +
           std::to_string(item.x) + "," + std::to_string(item.y) + "," + std::to_string(item.iconIndex) +
           "," + std::to_string(item.hotKey) + "," + (item.minimized ? "1" : "0");
}

}  // namespace orva::progman
