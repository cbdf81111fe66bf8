// The groups a new machine starts with, as the build writes them into the prefix template.
#ifndef ORVA_PROGRAMS_PROGMAN_DEFAULT_GROUPS_H
#define ORVA_PROGRAMS_PROGMAN_DEFAULT_GROUPS_H

#include <string>
#include <utility>
#include <vector>

#include "grp_file.h"

namespace orva::progman {

// File names (in the Windows directory) and groups, in PROGMAN.INI's order.
std::vector<std::pair<std::string, Group>> defaultGroups();

}  // namespace orva::progman

#endif
