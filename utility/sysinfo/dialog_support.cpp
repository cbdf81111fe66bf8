// The help call, the library's strings and the 3-D look of the area's dialogs.
#include "../frame/library_module.h"
#include "../frame/three_d_library.h"
#include "sysinfo_internal.h"

namespace orva::sysinfo {

// Small helpers the dialogs share for the help message, library texts, closing and 3-D drawing,
// each handing its work to the system or the library.
void sendHelp(HWND dialog, HWND helpWindow, WORD helpMessage, WORD helpContext, LPCVOID request) {
    if (!helpWindow || !helpMessage) return;
    ORVAHELPBLOCK block{dialog, request};
    // SendMessage returns only after the receiver has handled the message, so the block can live
    // on this stack.
    SendMessage(helpWindow, helpMessage, helpContext, reinterpret_cast<LPARAM>(&block));
}

std::string libraryString(UINT id) {
    char text[256] = "";
    ORVALOADSTRING(utility::libraryInstance(), id, text, sizeof text);
    return text;
}

bool closeAsCancel(HWND dialog, WPARAM command) {
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((command & 0xFFF0) != SC_CLOSE) return false;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

void giveThreeDLook(HWND dialog) {
    utility::subclassDialogThreeD(dialog);
}

}  // namespace orva::sysinfo
