// What a desktop-shell stand-in serves and how it misbehaves, read from its INI file on C:.
#ifndef ORVA_PROGRAMS_SHELLS_SHELL_SETUP_H
#define ORVA_PROGRAMS_SHELLS_SHELL_SETUP_H

#include <windows.h>

#include <string>
#include <vector>

namespace orva::programs::shells {

// How requests for items are answered.
enum class Answer {
    Normal,  // data at once
    Late,    // data after `delayMs` on the session clock
    Early,   // a terminate instead of the data
    None,    // nothing at all
};

struct Group {
    std::string name;
    std::string header;              // the first line of the group's text
    std::vector<std::string> items;  // one line each
};

struct ShellSetup {
    std::string className;
    std::string title;
    Answer answer = Answer::Normal;
    UINT delayMs = 2000;
    std::vector<std::string> refused;  // groups answered with a negative acknowledgement
    bool release = true;               // fRelease of the data sent
    bool ackRequested = false;         // fAckReq of the data sent
    std::vector<Group> groups;

    const Group* group(const std::string& name) const;
    bool refuses(const std::string& name) const;
};

// Reads [Shell], [Groups] and each group's [Group:<name>] section:
//   [Shell]   Class=, Title=, Answer=normal|late|early|none, Delay=ms, Refuse=name,name, Release=1, AckReq=0
//   [Groups]  any keys, in order: the group names
//   [Group:<name>]  Header= (default: the name), Item1=, Item2=, ... up to the first missing one
// A missing file gives the defaults and no groups.
ShellSetup readShellSetup(const std::string& iniFile, const std::string& defaultClass,
                          const std::string& defaultTitle);

// The text of item "Groups": the names, one per line, each ended by CR LF.
std::string groupListText(const ShellSetup& setup);
// The text of a group: its header line and its item lines, each ended by CR LF.
std::string groupText(const Group& group);

}  // namespace orva::programs::shells

#endif
