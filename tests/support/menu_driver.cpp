/*
 * Asks the menu code for an item's screen rectangle and clicks its middle through the driver.
 */
#include "menu_driver.h"

#include "user/menu_internal.h"

namespace orva::test {

RECT menuItemRect(HMENU menu, int position) {
    return user::menuItemScreenRect(menu, position).rect();
}

std::vector<HWND> openMenuWindows() {
    return user::openPopups();
}

bool clickMenuItem(Driver& driver, HMENU menu, int position) {
    const RECT r = menuItemRect(menu, position);
    // An empty rectangle has no middle to click; stopping here keeps the click off an unrelated
    // spot.
    if (r.right <= r.left || r.bottom <= r.top) return false;
    driver.click(POINT{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)});
    return true;
}

}  // namespace orva::test
