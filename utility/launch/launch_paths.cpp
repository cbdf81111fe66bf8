// The path rules of launch items: first word and rest of a command, directory and file-name parts, the
// trimming of blanks and of trailing separators, and the existence test that gives a full path.
#include <windows.h>

#include <cstring>

#include "launch_internal.h"

namespace orva::utility {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isDriveRoot(const std::string& path) {
    return path.size() == 3 && path[1] == ':' && isSeparator(path[2]);
}

}  // namespace

std::string trimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string firstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

std::string restAfterFirstWord(const std::string& text) {
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : text.substr(blank);
}

std::string withoutTrailingSeparator(const std::string& directory) {
    if (directory.size() <= 1 || isDriveRoot(directory) || !isSeparator(directory.back())) return directory;
    return directory.substr(0, directory.size() - 1);
}

std::string directoryPart(const std::string& path) {
    const size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return {};
    return withoutTrailingSeparator(path.substr(0, last + 1));
}

std::string fileNamePart(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string lowerCase(std::string text) {
    if (!text.empty()) AnsiLowerBuff(text.data(), UINT(text.size()));
    return text;
}

std::optional<std::string> existingFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    OFSTRUCT of{};
    if (OpenFile(path.c_str(), &of, OF_EXIST | OF_SHARE_DENY_NONE) == HFILE_ERROR) return std::nullopt;
    char ansi[sizeof(of.szPathName)];
    OemToAnsi(of.szPathName, ansi);
    return std::string(ansi, strnlen(ansi, sizeof(ansi)));
}

}  // namespace orva::utility
