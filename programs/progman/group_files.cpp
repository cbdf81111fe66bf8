// Group files through the DOS services of the session, and PROGMAN.INI through the profile functions.
#include "group_files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace orva::progman {

namespace {

// OF_EXIST opens the file and closes it again, so there is no handle to release.
bool fileExists(const std::string& path) {
    OFSTRUCT of{};
    return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

// A missing key reads as an empty string, and a value is cut at 255 characters.
std::string iniValue(const char* section, const char* key) {
    char buffer[256] = {};
    GetPrivateProfileString(section, key, "", buffer, sizeof(buffer), kProgmanIni);
    return buffer;
}

// The numbers N of the keys GroupN, in key order.
std::vector<int> groupKeys() {
    std::vector<char> keys(4096);
    // With a null key the call returns the names of the section's keys, each ended by a zero byte,
    // with one more zero after the last.
    const int length =
        GetPrivateProfileString("Groups", nullptr, "", keys.data(), int(keys.size()), kProgmanIni);
    std::vector<int> numbers;
    // For "Group1" and "Group3" the names start at 0 and 7, and the loop stops at 14, the length
    // returned.
    for (int at = 0; at < length && keys[at];) {
        const std::string key = keys.data() + at;
        at += int(key.size()) + 1;
        // The length test demands something after "Group", and all of it must be digits: "group12"
        // counts, "Group" and "GroupA" do not.
        if (key.size() > 5 && lstrcmpi(key.substr(0, 5).c_str(), "Group") == 0 &&
            std::all_of(key.begin() + 5, key.end(), [](char c) { return std::isdigit((unsigned char)c); })) {
            const int n = std::atoi(key.c_str() + 5);
            if (n > 0 && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
        }
    }
    return numbers;
}

std::string keyOf(int number) {
    return "Group" + std::to_string(number);
}

}  // namespace

GroupReadResult readGroupFile(const std::string& path, Group& group) {
    const HFILE file = _lopen(path.c_str(), READ);
    if (file == HFILE_ERROR) return GroupReadResult::Missing;
    // One byte more than a group can hold tells an oversized file from a full one.
    std::vector<uint8_t> bytes(kMaxGroupFileSize + 1);
    // A short count is normal here, as the buffer is larger than the biggest valid file; the bytes
    // are trimmed to it before parsing.
    const LONG got = _hread(file, bytes.data(), LONG(bytes.size()));
    _lclose(file);
    if (got < 0) return GroupReadResult::Damaged;
    bytes.resize(size_t(got));
    return parseGroupFile(bytes.data(), bytes.size(), group) == GroupFileError::None
               ? GroupReadResult::Read
               : GroupReadResult::Damaged;
}

bool writeGroupFile(const std::string& path, const Group& group) {
    const std::vector<uint8_t> bytes = buildGroupFile(group);
    // Tested before _lcreat, which would empty an existing file.
    if (bytes.empty()) return false;
    const HFILE file = _lcreat(path.c_str(), 0);
    if (file == HFILE_ERROR) return false;
    const LONG written = _hwrite(file, bytes.data(), LONG(bytes.size()));
    // Closed before the count is judged, so the handle is released after a short write too.
    const bool closed = _lclose(file) != HFILE_ERROR;
    return closed && written == LONG(bytes.size());
}

bool deleteGroupFile(const std::string& path) {
    OFSTRUCT of{};
    return OpenFile(path.c_str(), &of, OF_DELETE) != HFILE_ERROR;
}

// With keys 1, 2, 3 and Order "3 1 3 9" the result runs 3, 1, 2: the second 3 is a repeat, 9 has
// no key, and 2 is added from the keys.
std::vector<GroupEntry> listedGroups() {
    const std::vector<int> keys = groupKeys();
    std::vector<int> order;
    std::istringstream numbers(iniValue("Settings", "Order"));
    for (std::string word; numbers >> word;) {
        const int n = std::atoi(word.c_str());
        if (std::find(keys.begin(), keys.end(), n) != keys.end() &&
            std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
    }
    for (int n : keys) {
        if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    }
    std::vector<GroupEntry> entries;
    for (int n : order) {
        const std::string path = iniValue("Groups", keyOf(n).c_str());
        if (!path.empty()) entries.push_back({n, path});
    }
    return entries;
}

// Gaps are filled first: with keys 1, 2 and 4 the new group becomes 3. Numbering starts at 1,
// which leaves 0 free to report failure.
int addListedGroup(const std::string& path) {
    const std::vector<int> keys = groupKeys();
    int number = 1;
    while (std::find(keys.begin(), keys.end(), number) != keys.end())
        ++number;
    return WritePrivateProfileString("Groups", keyOf(number).c_str(), path.c_str(), kProgmanIni) ? number : 0;
}

void removeListedGroup(int number) {
    // A null value deletes the key itself. Its number may stay in Order, where listedGroups skips
    // numbers without a key.
    WritePrivateProfileString("Groups", keyOf(number).c_str(), nullptr, kProgmanIni);
}

// The value begins with a blank, as in " 3 1 2"; listedGroups reads it by words, so that does no
// harm.
void writeGroupOrder(const std::vector<int>& numbers) {
    std::string value;
    for (int n : numbers)
        value += " " + std::to_string(n);
    WritePrivateProfileString("Settings", "Order", value.c_str(), kProgmanIni);
}

// The path is chosen but not reserved: until a file is written there, another call with the same
// name returns it again.
std::string newGroupFilePath(const std::string& groupName) {
    std::string stem;
    for (char c : groupName) {
        if (std::isalnum(static_cast<unsigned char>(c)) && stem.size() < 8)
            stem += char(std::toupper(static_cast<unsigned char>(c)));
    }
    // A name without letters or digits still needs a stem.
    if (stem.empty()) stem = "GROUP";
    char windows[144] = {};
    GetWindowsDirectory(windows, sizeof(windows));
    const std::string directory = std::string(windows) + "\\";
    std::string path = directory + stem + ".GRP";
    for (int n = 1; fileExists(path) && n < 1000; ++n) {
        const std::string suffix = std::to_string(n);
        // The stem gives up characters so that stem and number stay within eight: ACCESSOR becomes
        // ACCESSO1, and ACCESS10 at ten.
        path = directory + stem.substr(0, 8 - std::min<size_t>(suffix.size(), 8)) + suffix + ".GRP";
    }
    return path;
}

}  // namespace orva::progman
