// Group files on the session's drives and their list in PROGMAN.INI: [Groups] GroupN=path, [Settings]
// Order= (the numbers N in the order the group windows are made).
#ifndef ORVA_PROGRAMS_PROGMAN_GROUP_FILES_H
#define ORVA_PROGRAMS_PROGMAN_GROUP_FILES_H

#include <string>
#include <vector>

#include "grp_file.h"

namespace orva::progman {

inline constexpr const char* kProgmanIni = "PROGMAN.INI";

enum class GroupReadResult { Read, Missing, Damaged };

// Reads a group file from its DOS path.
GroupReadResult readGroupFile(const std::string& path, Group& group);
// Writes it whole (a new file or a replaced one). False when it cannot be written.
bool writeGroupFile(const std::string& path, const Group& group);
bool deleteGroupFile(const std::string& path);

struct GroupEntry {
    int number = 0;  // N of GroupN
    std::string path;
};

// The groups of [Groups] in the order of [Settings] Order=, then the others in the order of their keys.
std::vector<GroupEntry> listedGroups();
// Adds a group under the first free number and returns it; 0 when PROGMAN.INI cannot be written.
int addListedGroup(const std::string& path);
void removeListedGroup(int number);
// Writes Order= with the numbers given.
void writeGroupOrder(const std::vector<int>& numbers);

// A file name for a new group in the Windows directory: its first eight letters or digits and ".GRP",
// numbered when that file exists ("C:\WINDOWS\GAMES.GRP", "C:\WINDOWS\GAMES1.GRP").
std::string newGroupFilePath(const std::string& groupName);

}  // namespace orva::progman

#endif
