// What the tasks area's files share: the command tail of a window's task, the arrangement settings and the
// scratch bitmap release the area's record calls.
#ifndef ORVA_UTILITY_TASKS_TASKS_INTERNAL_H
#define ORVA_UTILITY_TASKS_TASKS_INTERNAL_H

#include <orva2.h>

#include <string>
#include <vector>

#include "../controls/controls_internal.h"
#include "../frame/library_area.h"

namespace orva::utility {

static_assert(sizeof(ORVATASKENTRY) == 6);

// True when the window has any of the style bits.
inline bool hasStyle(HWND window, DWORD style) {
    return (DWORD(GetWindowLong(window, GWL_STYLE)) & style) != 0;
}

// The task's command tail as its program segment prefix holds it: at most the 127 characters the
// prefix has room for, whatever its length byte claims. Empty for a window without a task.
std::string commandTailOf(HWND window);
// The DOS program a DOS window runs (the part of its tail after the first NUL); empty when there is none.
std::string dosProgramOf(HWND window);
// The module path of the window's instance, or empty.
std::string modulePathOf(HWND window);

// Entries of the settings table's [Arrange] section.
enum ArrangeSetting : int {
    kGridRows = 37,
    kGridColumns = 38,
    kTileHeight = 39,
    kCascadeWidth = 40,
    kCascadeHeight = 41,
    kOptimizeWidth = 42,
    kOptimizeHeight = 43,
    kOptimizeCascade = 44,
};

// Shows the window minimized without activating it when it is not minimized and has a minimize box; true
// when it did.
bool minimizeWindow(HWND window);
// The tile height, computed when none is held.
int tileHeight();
// The tile height forgotten (the library's LibMain and WEP).
void resetArrangeState();

// The programs arrangement leaves alone: ORVA.INI's [Exclude] list, read afresh for each arrangement.
class ExcludeList {
  public:
    static ExcludeList read();
    // True when the program of the task whose root window this is (its module, or a DOS window's program)
    // has one of the listed file names, or is the desktop shell NDWMAIN.EXE.
    bool excludes(HWND root) const;

  private:
    std::vector<std::string> fileNames_;  // upper case, ".EXE" added to a name without extension
};

// The calling task's cached bitmaps and its block go; the list goes with the last block.
void releaseScratchBitmaps(HTASK task);
// Every task's bitmaps and the list go (the library's LibMain and WEP).
void resetScratchBitmaps();

// ---- The task list control ------------------------------------------------------------------------------

// What the two classes of the task list control registered, and the library whose menu and cursor they load.
struct TaskListClasses {
    SuperclassBase listBox;  // "ORVA2TASKLB" on "ORVA2DADLB"
    SuperclassBase control;  // "ORVA2TASKLIST" on "Static"
    HINSTANCE library = 0;
};
TaskListClasses& taskListClasses();
// The instance the control's icon and cursor copies belong to: the control's own, the library's for a
// control made without one.
HINSTANCE iconOwnerOf(HWND window);
// Their class steps, in the library's class order.
extern const ClassStep kTaskListClassSteps[2];

// The control's state, in its framework record.
#pragma pack(push, 2)
struct TaskListControl {
    HWND window;
    HWND listBox;
    HORVAARRAY tasks;  // task entries, owned
    HORVAARRAY icons;  // HICON per entry (0: none), owned
    DWORD flags;
    WORD active;
};
#pragma pack(pop)

// The entry behind a list box item (its item data is the entry's index); false when there is none.
bool taskEntryOf(const TaskListControl& control, WORD index, ORVATASKENTRY& entry);
HICON taskIconOf(const TaskListControl& control, WORD index);
// WM_MEASUREITEM and WM_DRAWITEM of the control's list box.
void measureTaskItem(const TaskListControl& control, MEASUREITEMSTRUCT& measure);
void drawTaskItem(const TaskListControl& control, const DRAWITEMSTRUCT& item);

}  // namespace orva::utility

#endif
