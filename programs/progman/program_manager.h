// Program Manager's state: its groups (file, contents, window, icons) and what can be done to them, by the
// user through the windows and menus or by a client through the "Progman" conversation.
#ifndef ORVA_PROGRAMS_PROGMAN_PROGRAM_MANAGER_H
#define ORVA_PROGRAMS_PROGMAN_PROGRAM_MANAGER_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "grp_file.h"

namespace orva::progman {

inline constexpr const char* kFrameClass = "Progman";
inline constexpr const char* kClientClass = "PMClient";
inline constexpr const char* kGroupClass = "PMGroup";

// The layout of icons in a group window and of group icons in the client area.
inline constexpr int kCellWidth = 75;
inline constexpr int kCellHeight = 72;
inline constexpr int kIconTop = 6;

// Posted to the frame to close Program Manager without ending the session (a client asked it to).
inline constexpr UINT kCloseProgman = WM_USER + 100;
// Posted to the frame when it became active, to give the active group the focus.
inline constexpr UINT kFocusActiveGroup = WM_USER + 101;
// Posted to the frame to start an item: wParam the group's index, lParam the slot.
inline constexpr UINT kStartItem = WM_USER + 102;

struct ShownGroup {
    std::string path;  // its .GRP file
    int number = 0;    // N of GroupN in PROGMAN.INI
    Group data;
    std::vector<HICON> icons;  // per slot; 0 for an empty slot
    std::vector<bool> ownsIcon;
    HWND window = 0;
    bool iconic = false;
    int selected = -1;             // slot of the selected item
    int scrollX = 0, scrollY = 0;  // how far the items are scrolled, in pixels
    bool updatingScrollBars = false;
};

// The title a new item gets when none is given: its program's file name, "Notepad" of "C:\NOTEPAD.EXE".
std::string itemNameFor(const std::string& command);

class ProgramManager {
  public:
    ProgramManager(HINSTANCE instance) : instance_(instance) {}
    ~ProgramManager();
    ProgramManager(const ProgramManager&) = delete;
    ProgramManager& operator=(const ProgramManager&) = delete;

    HINSTANCE instance() const { return instance_; }
    HWND frame() const { return frame_; }
    HWND client() const { return client_; }
    void setWindows(HWND frame, HWND client) {
        frame_ = frame;
        client_ = client;
    }

    // Reads PROGMAN.INI and makes a window for each group that can be read; a missing or damaged file is
    // reported and left out (its entry stays).
    void loadGroups();
    void readSettings();
    // Writes the settings (the options always; with Save Settings on Exit the window, the order of the
    // groups and their windows' states) once, when the session or Program Manager ends.
    void saveSettings();
    // What the shell starts with Windows: WIN.INI load= (minimized) and run=, then the items of the group
    // [Settings] Startup= names ("StartUp" by default). Holding Shift skips them.
    void runStartupPrograms();

    const std::vector<std::unique_ptr<ShownGroup>>& groups() const { return groups_; }
    ShownGroup* find(const std::string& name) const;
    ShownGroup* findByWindow(HWND window) const;
    ShownGroup* active() const { return active_; }

    // A new group with its file (given, else made from the name), written and listed in PROGMAN.INI; an
    // existing file is read instead. Null with a message box when it cannot be made.
    ShownGroup* createGroup(const std::string& name, const std::string& path, bool report);
    bool deleteGroup(ShownGroup& group);
    // Adds an item to a group (into `slot` when it is empty, else the first free slot) and writes the file.
    // When the file cannot be written the user is told and the group stays as its file has it (false); the
    // same for deleting.
    bool addItem(ShownGroup& group, GroupItem item, int slot = -1);
    bool deleteItem(ShownGroup& group, int slot);
    bool replaceItem(ShownGroup& group, int slot, GroupItem item);
    // Writes the group's file; false (after telling the user) when it cannot.
    bool save(ShownGroup& group, bool report);

    void activate(ShownGroup* group);
    // The next group (window or icon) after the active one becomes active, the first after the last.
    void activateNext();
    // Show commands as for ShowWindow: minimize, restore, maximize, show, hide.
    void show(ShownGroup& group, int command);
    void arrange(ShownGroup& group);
    // Scroll bars for the items outside the window; scrolling by a bar's code (SB_LINEUP...).
    void updateScrollBars(ShownGroup& group);
    void scroll(ShownGroup& group, int bar, int code, int position);
    void scrollIntoView(ShownGroup& group, int slot);
    void arrangeIcons();
    void cascade();
    void tile();
    // Starts the item's program in its directory; false (after telling the user) when it did not start.
    bool start(ShownGroup& group, int slot);
    // Starts a command line typed in Run.
    bool run(const std::string& command, bool minimized);
    void refreshWindowMenu();

    // Slot of the item whose icon or title is at a client point of the group's window (scrolled), -1 for
    // none.
    int itemAt(const ShownGroup& group, POINT point) const;
    // Where the title of an item is drawn, for painting and hit testing.
    RECT titleRect(HDC dc, const GroupItem& item) const;
    // The cell its title wraps in: drawing there wraps the lines as titleRect measured them.
    RECT titleWrapRect(const GroupItem& item) const;
    // Index of the group icon at a point of the client area, among the minimized groups.
    ShownGroup* groupIconAt(POINT point) const;
    RECT groupIconRect(int index) const;

    bool autoArrange = true;
    bool minimizeOnRun = false;
    bool saveOnExit = true;

    // The "Progman" conversation: the clients connected, and the group the next AddItem goes to.
    std::vector<HWND> ddeClients;
    ShownGroup* ddeGroup = nullptr;
    int ddeReplaceSlot = -1;

  private:
    ShownGroup* addWindow(std::unique_ptr<ShownGroup> group);
    void removeSlot(ShownGroup& group, int slot);
    // Arranges (with Auto Arrange), sets the scroll bars and repaints after the items changed.
    void showChanges(ShownGroup& group);
    void loadIcons(ShownGroup& group, size_t slot);
    void freeIcons(ShownGroup& group, size_t slot);
    std::string text(UINT id) const;
    void message(UINT id, const std::string& argument, UINT type) const;

    HINSTANCE instance_;
    HWND frame_ = 0, client_ = 0;
    bool settingsSaved_ = false;
    std::vector<std::unique_ptr<ShownGroup>> groups_;
    ShownGroup* active_ = nullptr;
};

// The task's Program Manager while it runs.
ProgramManager* programManager();

// The "Progman" conversation, served by the frame: DDE messages go here.
LRESULT serveDde(ProgramManager& manager, HWND server, UINT message, WPARAM wParam, LPARAM lParam);
// Ends every conversation (the frame is going).
void endDdeConversations(ProgramManager& manager, HWND server);

}  // namespace orva::progman

#endif
