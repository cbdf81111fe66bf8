#include "options.h"

#include <cstdlib>

namespace orva::programs::testprog {

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// Blank-separated words; a double quote starts and ends a part that may hold blanks.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) result.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) result.push_back(word);
    return result;
}

bool truth(const std::string& value) {
    const std::string v = lower(value);
    return v.empty() || v == "1" || v == "yes" || v == "on" || v == "true";
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text + ",") {
        if (c == ',') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else if (c != ' ') {
            part += c;
        }
    }
    return parts;
}

void apply(Options& options, const std::string& name, const std::string& value) {
    const std::string key = lower(name);
    if (key == "title")
        options.title = value;
    else if (key == "class")
        options.className = value;
    else if (key == "style")
        options.style = DWORD(std::strtoul(value.c_str(), nullptr, 0));
    else if (key == "refuseclose")
        options.refuseClose = truth(value);
    else if (key == "popup")
        options.popup = truth(value);
    else if (key == "dragdrop")
        options.dragDrop = truth(value);
    else if (key == "ask")
        options.ask = truth(value);
    else if (key == "askdelay")
        options.askDelayMs = UINT(std::strtoul(value.c_str(), nullptr, 0)), options.ask = true;
    else if (key == "askatstart")
        options.askAtStart = truth(value), options.ask = options.ask || options.askAtStart;
    else if (key == "format")
        options.format = WORD(std::strtoul(value.c_str(), nullptr, 0)), options.formatGiven = true;
    else if (key == "items")
        options.items = splitCommas(value);
    else if (key == "log" && !value.empty())
        options.log = value;
}

void applyIni(Options& options, const std::string& file) {
    static const char* const kKeys[] = {"Title", "Class",    "Style",  "RefuseClose", "Popup",
                                        "Ask",   "AskDelay", "Format", "Items",       "Log"};
    for (const char* key : kKeys) {
        char value[512] = "";
        // A key that is not there leaves the option as it is.
        if (GetPrivateProfileString("TestProg", key, "\x01", value, sizeof(value), file.c_str()) == 1 &&
            value[0] == '\x01')
            continue;
        apply(options, key, value);
    }
}

}  // namespace

Options parseOptions(const std::string& commandLine) {
    Options options;
    const std::vector<std::string> all = words(commandLine);
    for (const std::string& word : all) {
        if (word.size() > 5 && lower(word.substr(0, 5)) == "/ini=") applyIni(options, word.substr(5));
    }
    std::string document;
    for (const std::string& word : all) {
        if (word.empty() || word[0] != '/') {
            document += (document.empty() ? "" : " ") + word;
            continue;
        }
        const size_t equals = word.find('=');
        const std::string name = word.substr(1, equals == std::string::npos ? std::string::npos : equals - 1);
        if (lower(name) == "ini") continue;
        apply(options, name, equals == std::string::npos ? "" : word.substr(equals + 1));
    }
    options.document = document;
    if (options.title.empty())
        options.title = document.empty() ? "Test Program" : "Test Program - " + document;
    return options;
}

}  // namespace orva::programs::testprog
