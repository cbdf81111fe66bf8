// What File Manager reads from the drives and writes to them: the directories of a drive as a tree, the
// entries of one directory, drive facts, and copying a file.
#ifndef ORVA_PROGRAMS_WINFILE_DIRECTORY_H
#define ORVA_PROGRAMS_WINFILE_DIRECTORY_H

#include <windows.h>

#include <string>
#include <vector>

namespace orva::programs::winfile {

struct DirectoryEntry {
    std::string name;  // 8.3, upper case
    BYTE attributes = 0;
    WORD time = 0;  // DOS time and date
    WORD date = 0;
    DWORD size = 0;
    bool isDirectory() const { return attributes & 0x10; }
};

// The entries of a directory ("C:\WINDOWS"), without "." and ".." and without the volume label:
// subdirectories first, then files, each by name. Hidden and system files are left out, as File Manager
// shows them only when asked to.
std::vector<DirectoryEntry> listDirectory(const std::string& directory);

struct TreeNode {
    std::string path;  // "C:\", "C:\WINDOWS", "C:\WINDOWS\SYSTEM"
    int depth = 0;     // 0 for the root
};

// The directories of a drive, depth first, each followed by its subdirectories in name order; at most
// `limit` nodes so that a drive with a huge tree still opens.
std::vector<TreeNode> readTree(char drive, size_t limit = 2000);

// "C:\WINDOWS" + "WIN.INI" -> "C:\WINDOWS\WIN.INI"; "C:\" + "A" -> "C:\A".
std::string joinPath(const std::string& directory, const std::string& name);
// The last component of a path: "C:\WINDOWS\WIN.INI" -> "WIN.INI"; "C:\" -> "".
std::string fileNamePart(const std::string& path);
// Upper case, without a trailing backslash except for a root ("c:\windows\" -> "C:\WINDOWS").
std::string normalisedDirectory(const std::string& path);

struct DriveFacts {
    DWORD totalBytes = 0;
    DWORD freeBytes = 0;
    std::string label;
};
// Size, free space and volume label of a drive; false when the drive cannot be read.
bool driveFacts(char drive, DriveFacts& facts);
// The letters of the session's drives, in order ("AC").
std::string driveLetters();

enum class CopyResult { Copied, SameFile, SourceMissing, CannotCreate, WriteFailed };
// Copies a file, keeping its date and time; an existing target is replaced. The copy is written beside
// the target under a name of its own and only then takes the target's place, so a failed copy leaves the
// old target as it was, and a target that is the source under another name (a substituted drive) keeps
// its contents.
CopyResult copyFile(const std::string& source, const std::string& target);
// True when the file (not a directory) exists.
bool fileExists(const std::string& path);

}  // namespace orva::programs::winfile

#endif
