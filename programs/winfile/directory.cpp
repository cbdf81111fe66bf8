#include "directory.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "orvacrt.h"

namespace orva::programs::winfile {

namespace {

constexpr unsigned kHiddenOrSystem = _A_HIDDEN | _A_SYSTEM;

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool byName(const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.name < b.name;
}

void addSubtree(const std::string& directory, int depth, size_t limit, std::vector<TreeNode>& nodes) {
    for (const DirectoryEntry& entry : listDirectory(directory)) {
        if (nodes.size() >= limit) return;
        if (!entry.isDirectory()) break;  // directories come first
        nodes.push_back({joinPath(directory, entry.name), depth + 1});
        // DOS paths end at 66 characters; deeper directories cannot be listed anyway.
        if (nodes.back().path.size() < 66) addSubtree(nodes.back().path, depth + 1, limit, nodes);
    }
}

}  // namespace

std::vector<DirectoryEntry> listDirectory(const std::string& directory) {
    std::vector<DirectoryEntry> directories, files;
    crt::_find_t found;
    const std::string pattern = joinPath(directory, "*.*");
    for (unsigned e = crt::_dos_findfirst(pattern.c_str(), _A_SUBDIR, &found); e == 0;
         e = crt::_dos_findnext(&found)) {
        const std::string name(found.name, strnlen(found.name, sizeof(found.name)));
        const BYTE attributes = BYTE(found.attrib);
        if (name == "." || name == ".." || name.empty() || (attributes & (kHiddenOrSystem | _A_VOLID)))
            continue;
        DirectoryEntry entry{upper(name), attributes, found.wr_time, found.wr_date, found.size};
        (entry.isDirectory() ? directories : files).push_back(entry);
    }
    std::sort(directories.begin(), directories.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    directories.insert(directories.end(), files.begin(), files.end());
    return directories;
}

std::vector<TreeNode> readTree(char drive, size_t limit) {
    std::vector<TreeNode> nodes;
    if (limit == 0) return nodes;
    const std::string root = std::string(1, char(std::toupper(static_cast<unsigned char>(drive)))) + ":\\";
    nodes.push_back({root, 0});
    addSubtree(root, 0, limit, nodes);
    return nodes;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    return last == '\\' || last == '/' ? directory + name : directory + "\\" + name;
}

std::string fileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string normalisedDirectory(const std::string& path) {
    std::string result = upper(path);
    std::replace(result.begin(), result.end(), '/', '\\');
    while (result.size() > 3 && result.back() == '\\')
        result.pop_back();
    if (result.size() == 2 && result[1] == ':') result += '\\';
    return result;
}

bool driveFacts(char drive, DriveFacts& facts) {
    const int number = std::toupper(static_cast<unsigned char>(drive)) - 'A';
    if (number < 0 || number >= 26) return false;
    DOSREGS r{};
    r.ax = 0x3600;
    r.dx = WORD(number + 1);
    DOS3Call(&r);
    if (r.ax == 0xFFFF) return false;
    const DWORD cluster = DWORD(r.ax) * r.cx;
    facts.totalBytes = cluster * r.dx;
    facts.freeBytes = cluster * r.bx;
    facts.label.clear();
    crt::_find_t found;
    const std::string pattern = std::string(1, char('A' + number)) + ":\\*.*";
    if (crt::_dos_findfirst(pattern.c_str(), _A_VOLID, &found) == 0 && (found.attrib & _A_VOLID)) {
        std::string label(found.name, strnlen(found.name, sizeof(found.name)));
        label.erase(std::remove(label.begin(), label.end(), '.'), label.end());
        facts.label = label;
    }
    return true;
}

std::string driveLetters() {
    std::string letters;
    for (int drive = 0; drive < 26; ++drive) {
        if (GetDriveType(drive) != 0) letters += char('A' + drive);
    }
    return letters;
}

bool fileExists(const std::string& path) {
    crt::_find_t found;
    return crt::_dos_findfirst(path.c_str(), _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH, &found) == 0 &&
           !(found.attrib & _A_SUBDIR);
}

CopyResult copyFile(const std::string& source, const std::string& target) {
    char fullSource[260] = "", fullTarget[260] = "";
    if (!crt::_fullpath(fullSource, source.c_str(), sizeof(fullSource)) ||
        !crt::_fullpath(fullTarget, target.c_str(), sizeof(fullTarget)))
        return CopyResult::SourceMissing;
    if (upper(fullSource) == upper(fullTarget)) return CopyResult::SameFile;
    const HFILE in = _lopen(fullSource, READ);
    if (in == HFILE_ERROR) return CopyResult::SourceMissing;
    DOSREGS r{};
    r.ax = 0x5700;
    r.bx = WORD(in);
    DOS3Call(&r);
    const bool haveTime = !r.carry();
    const WORD time = r.cx, date = r.dx;
    const HFILE out = _lcreat(fullTarget, 0);
    if (out == HFILE_ERROR) {
        _lclose(in);
        return CopyResult::CannotCreate;
    }
    bool ok = true;
    char buffer[4096];
    for (;;) {
        const UINT got = _lread(in, buffer, sizeof(buffer));
        if (got == UINT(HFILE_ERROR)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (_lwrite(out, buffer, got) != got) {
            ok = false;
            break;
        }
    }
    if (ok && haveTime) {
        DOSREGS set{};
        set.ax = 0x5701;
        set.bx = WORD(out);
        set.cx = time;
        set.dx = date;
        DOS3Call(&set);
    }
    _lclose(in);
    if (_lclose(out) == HFILE_ERROR) ok = false;
    if (!ok) {
        crt::_unlink(fullTarget);
        return CopyResult::WriteFailed;
    }
    return CopyResult::Copied;
}

}  // namespace orva::programs::winfile
