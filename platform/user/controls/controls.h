// The system control classes: registration, the per-window state object each control keeps, and the
// helpers every control shares (notifications to the parent, WM_CTLCOLOR, drawing pieces).
// Internal to platform/user.
#ifndef ORVA_USER_CONTROLS_CONTROLS_H
#define ORVA_USER_CONTROLS_CONTROLS_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace orva::user {
struct ScrollBarState;
}

namespace orva::user::controls {

// Registers "Button", "Static", "Edit", "ListBox", "ComboBox" and "ComboLBox" as system classes once per
// session; later calls do nothing. GetClassInfo with a null instance finds them afterwards.
void registerControlClasses();

// The state a control keeps for its window, owned by the session and dropped at WM_NCDESTROY.
struct ControlState {
    virtual ~ControlState() = default;
};

void attachState(HWND hwnd, std::unique_ptr<ControlState> state);
ControlState* stateOf(HWND hwnd);
void detachState(HWND hwnd);

template <class T>
T* stateAs(HWND hwnd) {
    return dynamic_cast<T*>(stateOf(hwnd));
}

// WM_COMMAND to the parent: the control's id, the control and the notification code.
void notifyParent(HWND hwnd, WORD code);
// Asks the parent for the brush and colours of a control (WM_CTLCOLOR); DefWindowProc's answer when the
// parent has none.
HBRUSH controlColours(HWND hwnd, HDC dc, WORD kind);
// The same asked of another window than the parent (a combo box asks for its list).
HBRUSH controlColoursFrom(HWND asked, HWND hwnd, HDC dc, WORD kind);
// The window's font (WM_SETFONT), or the system font.
HFONT fontOf(HFONT stored);

// Raised 3-D edge of the Windows 3.1 look: highlight on the top and left, shadow below and right.
void drawRaisedEdge(HDC dc, const RECT& r, int width);
void fillWithSysColor(HDC dc, const RECT& r, int colorIndex);
void frameWithSysColor(HDC dc, const RECT& r, int colorIndex);

LRESULT CALLBACK buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A combo box's list ("ComboLBox", made with the combo box's handle as its creation parameter) is part of
// the combo box and tells it what happens in the list directly, not by notifications its parent would see.
enum class ComboListEvent {
    SelectionChanged,  // the user selected an item (click, release, key)
    DoubleClicked,
    Chosen,     // the mouse was released over an item of the dropped list
    Cancelled,  // a press outside the dropped list, or the mouse taken away
    Released,   // the mouse button went up while the dropped list held the mouse
};
void comboListEvent(HWND combo, ComboListEvent event);
// The dropped list follows the mouse as if the button had been pressed in it (the press that dropped it).
void trackComboList(HWND list);

// The entries LB_DIR lists for DDL_ attributes and a DOS file pattern ("*.*" when null or empty), in the
// order they are added: files and "[directories]" as the directory holds them, then the "[-x-]" drives,
// all in lower case. False when the pattern's directory or drive cannot be read.
bool directoryEntries(UINT attributes, LPCSTR spec, std::vector<std::string>& entries);
LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The range and position of a "ScrollBar" control, for the scroll functions with SB_CTL; null for other
// windows.
ScrollBarState* scrollBarControlState(HWND hwnd);
// The mouse loop of a "ScrollBar" control after a press at a screen point (user/scrollbars.cpp).
void trackScrollBarControl(HWND hwnd, POINT screen);

}  // namespace orva::user::controls

#endif
