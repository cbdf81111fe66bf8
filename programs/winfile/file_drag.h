// Dragging the selected files out of the directory window to another program, with the drag messages of
// the platform: the window under the mouse, or the first of its parents that answers WM_QUERYDROPOBJECT,
// gets WM_DROPOBJECT at the release, and an answer of DO_DROPFILE brings it the files' full paths as
// WM_DROPFILES.
#ifndef ORVA_PROGRAMS_WINFILE_FILE_DRAG_H
#define ORVA_PROGRAMS_WINFILE_FILE_DRAG_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orva::programs::winfile {

class FileDrag {
  public:
    // `selectedPaths` gives the full paths of the list's selected entries when the files are dropped.
    FileDrag(WNDPROC listProcedure, std::function<std::vector<std::string>()> selectedPaths)
        : listProcedure_(listProcedure), selectedPaths_(std::move(selectedPaths)) {}

    // Takes the mouse messages of the list that belong to a drag: a press without Shift or Ctrl selects
    // the entry at once (unless it is selected already: then a release without a move selects it alone),
    // and a move of more than half a scroll bar's width with the button held starts the drag. Other
    // messages, and presses with Shift or Ctrl, are left to the list (false).
    bool onMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void passClick(HWND list, WPARAM keys, POINT at) const;
    void drop(HWND list, POINT screen) const;
    void stop();

    WNDPROC listProcedure_;
    std::function<std::vector<std::string>()> selectedPaths_;
    bool tracking_ = false;
    bool dragging_ = false;
    bool deferredClick_ = false;
    WPARAM pressKeys_ = 0;
    POINT press_{};
};

}  // namespace orva::programs::winfile

#endif
