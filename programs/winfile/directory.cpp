#include "directory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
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

namespace {

// A name for a file of our own in a directory ("C:\DATA\~WF0001.TMP") that no file has yet.
std::string unusedName(const std::string& directory) {
    for (int n = 1; n < 10000; ++n) {
        char name[24];
        std::snprintf(name, sizeof(name), "~WF%04d.TMP", n);
        const std::string path = joinPath(directory, name);
        if (crt::_access(path.c_str(), 0) != 0) return path;
    }
    return {};
}

// The bytes of one open file into another, then the source's date and time.
bool copyContents(HFILE in, HFILE out) {
    char buffer[4096];
    for (;;) {
        const UINT got = _lread(in, buffer, sizeof(buffer));
        if (got == UINT(HFILE_ERROR)) return false;
        if (got == 0) break;
        if (_lwrite(out, buffer, got) != got) return false;
    }
    DOSREGS get{};
    get.ax = 0x5700;
    get.bx = WORD(in);
    DOS3Call(&get);
    if (!get.carry()) {
        DOSREGS set{};
        set.ax = 0x5701;
        set.bx = WORD(out);
        set.cx = get.cx;
        set.dx = get.dx;
        DOS3Call(&set);
    }
    return true;
}

}  // namespace

CopyResult copyFile(const std::string& source, const std::string& target) {
    char fullSource[260] = "", fullTarget[260] = "";
    if (!crt::_fullpath(fullSource, source.c_str(), sizeof(fullSource)) ||
        !crt::_fullpath(fullTarget, target.c_str(), sizeof(fullTarget)))
        return CopyResult::SourceMissing;
    if (upper(fullSource) == upper(fullTarget)) return CopyResult::SameFile;
    const std::string targetPath = fullTarget;
    const std::string directory = targetPath.substr(0, targetPath.size() - fileNamePart(targetPath).size());
    const std::string copy = unusedName(directory);
    if (copy.empty()) return CopyResult::CannotCreate;
    const HFILE in = _lopen(fullSource, READ);
    if (in == HFILE_ERROR) return CopyResult::SourceMissing;
    const HFILE out = _lcreat(copy.c_str(), 0);
    if (out == HFILE_ERROR) {
        _lclose(in);
        return CopyResult::CannotCreate;
    }
    bool ok = copyContents(in, out);
    _lclose(in);
    if (_lclose(out) == HFILE_ERROR) ok = false;
    if (!ok) {
        crt::_unlink(copy.c_str());
        return CopyResult::WriteFailed;
    }
    // The old target steps aside until the copy has its name.
    std::string old;
    if (fileExists(fullTarget)) {
        old = unusedName(directory);
        if (old.empty() || crt::rename(fullTarget, old.c_str()) != 0) {
            crt::_unlink(copy.c_str());
            return CopyResult::CannotCreate;
        }
    }
    if (crt::rename(copy.c_str(), fullTarget) != 0) {
        if (!old.empty()) crt::rename(old.c_str(), fullTarget);
        crt::_unlink(copy.c_str());
        return CopyResult::CannotCreate;
    }
    if (!old.empty()) crt::_unlink(old.c_str());
    return CopyResult::Copied;
}

}  // namespace orva::programs::winfile
