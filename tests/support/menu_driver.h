// The test driver's menu commands: where a menu item is on the screen, which pop-ups are open, and clicking
// an item as the user would.
#ifndef ORVA_TEST_MENU_DRIVER_H
#define ORVA_TEST_MENU_DRIVER_H

#include <windows.h>

#include <vector>

#include "driver.h"

namespace orva::test {

// The screen rectangle of item `position` of a menu that is shown (an open pop-up or a window's bar); an
// empty rectangle when it is not shown.
RECT menuItemRect(HMENU menu, int position);
// The windows of the open pop-ups, outermost first.
std::vector<HWND> openMenuWindows();
// Clicks the middle of a shown item; false when the item is not shown.
bool clickMenuItem(Driver& driver, HMENU menu, int position);

}  // namespace orva::test

#endif
