// The Edit buttons of the system status dialog: the Windows and DOS configuration files opened in the
// program associated with them.
#include <cstring>
#include <string>

#include "system_status.h"

namespace orva::sysinfo::status {

namespace {

constexpr UINT kWinIniText = 296, kPhoIniText = 326;
constexpr int kMaximized = 3;

UINT fileTextOf(const StatusInstance& status, int button) {
    if (button == kThirdFileButton && (status.request->options & ORVASTATUS_PHOINI)) return kPhoIniText;
    return kWinIniText + UINT(button - kFirstEditButton);
}

// The program that opens the file, upper case; empty when none is associated. A file that is a program
// itself (a batch file) is opened where WIN.INI would be.
std::string editorOf(const std::string& file) {
    char program[ORVALAUNCH_TEXT] = "";
    if (ORVAGETASSOCIATEDAPP(file.c_str(), program) <= 0) return "";
    AnsiUpper(program);
    if (std::strstr(program, file.c_str()) && ORVAGETASSOCIATEDAPP("win.ini", program) <= 0) return "";
    return program;
}

// "C:\" with the letter of the first drive of the list that is not removable.
std::string fixedRoot(HORVAARRAY drives) {
    std::string root = "C:\\";
    for (WORD i = 0; i < ORVAARRAYGETCOUNT(drives); ++i) {
        const auto* entry = static_cast<const ORVADRIVEENTRY*>(ORVAARRAYACCESS(drives, i));
        if (!(entry->type & ORVADRIVE_REMOVABLE)) {
            root[0] = char('A' + entry->drive);
            break;
        }
    }
    return root;
}

}  // namespace

void editConfigurationFile(const StatusInstance& status, int button) {
    char file[64] = "";
    lstrcpyn(file, libraryString(fileTextOf(status, button)).c_str(), sizeof file);
    AnsiUpper(file);
    const std::string program = editorOf(file);
    if (program.empty()) return;
    OFSTRUCT found{};
    const bool exists = OpenFile(file, &found, OF_EXIST) != HFILE_ERROR;
    const std::string command =
        program + " " + (exists ? std::string(found.szPathName) : fixedRoot(status.drives) + file);
    ORVACOMMANDLINE(0, command.c_str(), nullptr, FALSE, kMaximized);
}

}  // namespace orva::sysinfo::status
