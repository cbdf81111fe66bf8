// A group's window (class "PMGroup"): its items' icons and titles, the selection, keyboard and mouse, items
// dragged out of it and files dropped on it. The window owns its GroupWindow; the group it shows is the
// manager's and outlives the window.
#ifndef ORVA_PROGRAMS_PROGMAN_GROUP_WINDOW_H
#define ORVA_PROGRAMS_PROGMAN_GROUP_WINDOW_H

#include <windows.h>

#include <string>

#include <win16pp/window.h>

#include "program_manager.h"

namespace orva::progman {

class GroupWindow final : public win16pp::Window {
  public:
    GroupWindow(ProgramManager& manager, ShownGroup& group) : manager_(manager), group_(group) {}

    ShownGroup& group() const { return group_; }

  private:
    // An item being dragged with the mouse: where from, and whether it moved far enough to be a drag.
    struct Drag {
        int slot = -1;
        POINT start{};
        bool moved = false;
    };

    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint();
    void moveSelection(UINT key);
    void pressed(UINT message, POINT at);
    void released(POINT at);
    void dropItem(int slot, POINT screen);
    void addDroppedFiles(HDROP drop);

    ProgramManager& manager_;
    ShownGroup& group_;
    Drag drag_;
};

// A title under an icon, in the highlight colours when it is selected; `wrap` is the cell it wraps in.
void drawTitle(HDC dc, const RECT& r, RECT wrap, const std::string& text, bool selected);

}  // namespace orva::progman

#endif
