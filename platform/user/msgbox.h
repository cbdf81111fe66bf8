// What the message box offers the test driver beyond MessageBox itself: a look at every box as it opens.
#ifndef ORVA_USER_MSGBOX_H
#define ORVA_USER_MSGBOX_H

#include <windows.h>

#include <functional>
#include <string>

namespace orva::user {

struct MessageBoxShown {
    HWND box = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Called once a box is laid out and about to run its modal loop (after WM_INITDIALOG). An empty function
// removes the observer. Tests use it to read the box and to answer it.
void setMessageBoxObserver(std::function<void(const MessageBoxShown&)> observer);

}  // namespace orva::user

#endif
