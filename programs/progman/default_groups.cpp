// Main holds the system's tools and opens on the first start; Accessories waits as an icon. Programs are
// named without a directory and start where Program Manager finds them, the Windows directory.
#include "default_groups.h"

namespace orva::progman {

namespace {

GroupItem item(const char* name, const char* command, const char* iconPath, uint16_t iconIndex, int column) {
    GroupItem it;
    it.name = name;
    it.command = command;
    it.iconPath = iconPath;
    it.iconIndex = iconIndex;
    // The cells of an arranged group: 75 pixels wide, the icon centred, a row 72 high.
    it.x = int16_t(21 + 75 * column);
    it.y = 6;
    return it;
}

}  // namespace

std::vector<std::pair<std::string, Group>> defaultGroups() {
    Group main;
    main.name = "Main";
    main.showCommand = 1;  // open
    main.normal = {8, 8, 328, 140};
    main.slots = {item("File Manager", "WINFILE.EXE", "C:\\WINDOWS\\WINFILE.EXE", 0, 0),
                  item("Control Panel", "CONTROL.EXE", "C:\\WINDOWS\\CONTROL.EXE", 0, 1),
                  item("DOS Prompt", "DOSPRMPT.PIF", "C:\\WINDOWS\\PROGMAN.EXE", 3, 2),
                  item("Task Manager", "ORVATASK.EXE", "C:\\WINDOWS\\ORVATASK.EXE", 0, 3)};

    Group accessories;
    accessories.name = "Accessories";
    accessories.showCommand = 2;  // an icon
    accessories.normal = {40, 40, 360, 172};
    accessories.slots = {item("Notepad", "NOTEPAD.EXE", "C:\\WINDOWS\\NOTEPAD.EXE", 0, 0),
                         item("Clock", "CLOCK.EXE", "C:\\WINDOWS\\CLOCK.EXE", 0, 1)};
    return {{"MAIN.GRP", main}, {"ACCESSOR.GRP", accessories}};
}

}  // namespace orva::progman
