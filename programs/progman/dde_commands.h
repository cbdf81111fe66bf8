// The text of the "Progman" conversation: the commands a client executes ("[AddItem(notepad.exe,Notepad)]")
// and the text of the items it requests (the group list, a group's items).
#ifndef ORVA_PROGRAMS_PROGMAN_DDE_COMMANDS_H
#define ORVA_PROGRAMS_PROGMAN_DDE_COMMANDS_H

#include <string>
#include <vector>

#include "grp_file.h"

namespace orva::progman {

struct DdeCommand {
    std::string name;
    std::vector<std::string> arguments;  // blanks around each taken off, quotes removed
};

// Parses a run of bracketed commands: "[Name(arg, "a, quoted (arg)")]" with blanks allowed between them.
// A command without parentheses has no arguments. False for text that is not such a run.
bool parseDdeCommands(const std::string& text, std::vector<DdeCommand>& commands);

// One line of a group's text: fields separated by commas, those that may hold commas or blanks quoted.
std::string groupTextHeader(const Group& group, const std::string& path);
std::string groupTextItem(const GroupItem& item);

}  // namespace orva::progman

#endif
