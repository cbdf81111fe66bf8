// Menus inside USER: the items of a menu, the menu bar's layout in a window's frame, and what the non-client
// code and DefWindowProc call to size, draw and open menus. Internal to platform/user and the test driver.
#ifndef ORVA_USER_MENU_INTERNAL_H
#define ORVA_USER_MENU_INTERNAL_H

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "region.h"

namespace orva::user {

struct Window;

struct MenuItem {
    UINT flags = 0;  // MF_ state, type and break bits as given
    UINT id = 0;     // command, or the pop-up's handle for MF_POPUP
    std::string text;
    bool hilite = false;
    HLOCAL heapBlock = 0;
    Box rect;  // in the menu's own coordinates (the bar: window coordinates of the bar's first line)
};

struct Menu {
    HMENU handle = 0;
    bool popup = false;
    std::vector<MenuItem> items;
    HLOCAL heapBlock = 0;
    Box barArea;  // where the bar was last drawn, window coordinates
};

// The menu of a handle, or null.
Menu* findMenu(HMENU menu);

// Builds a menu from a Win16 menu template, reading nothing outside `bytes`; 0 when it is damaged.
HMENU loadMenuTemplate(std::span<const BYTE> bytes);

// A window is being freed: its menu bar and its system menu go with it.
void windowMenusGone(Window& w);

// The height of the menu bar of a window whose bar is `width` pixels wide: SM_CYMENU for each line it takes.
int menuBarHeight(const Window& w, int width);
// Draws the bar of a window into its window DC at `bar` (window coordinates).
void drawMenuBar(const Window& w, HDC dc, const Box& bar);
// Lays out a pop-up: item rectangles from (0, 0) inside its border; returns the size of the whole pop-up.
SIZE layoutPopup(Menu& menu);
// Draws a pop-up into the client area of its window.
void drawPopup(Menu& menu, HDC dc, const Box& client);

// The menu loop of a window's bar or system menu: from a mouse press at a screen point (SC_MOUSEMENU) or
// from the keyboard (SC_KEYMENU, `key` 0 for Alt or F10, else the mnemonic typed with Alt).
void menuBarLoop(HWND hwnd, bool mouse, POINT screen, UINT key);

// What DefWindowProc does for menus: Alt alone or F10 and Alt with a mnemonic open the bar, a press on the
// bar or the system menu box opens it with the mouse, SC_KEYMENU and SC_MOUSEMENU run the loop. True when
// the message was such an action.
bool menuDefaultAction(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// For the test driver: the open pop-up windows (outermost first) while a menu loop runs, and where an item
// of a menu is on the screen (empty when the menu is not shown).
std::vector<HWND> openPopups();
Box menuItemScreenRect(HMENU menu, int position);

}  // namespace orva::user

#endif
