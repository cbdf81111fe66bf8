// "ORVA2MLELIST", the list edit: a multi-line edit holding one entry per line, where Enter (and Space,
// unless spaces belong to entries) ends the entry on the caret's line and starts the next; an empty line
// is refused, so the list never holds an empty entry made by typing.
#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct ListEdit {
    HWND window;
    DWORD options;
};
#pragma pack(pop)

// WM_CHAR's lParam for a typed line feed: repeat count 1, the Enter key's scan code 0x1C.
constexpr LPARAM kLineFeedKeyData = 136052737;

const SuperclassBase& base() {
    return controlClasses().listEdit;
}

bool endsEntry(const ListEdit& edit, WPARAM c) {
    return c == '\r' || (c == ' ' && !(edit.options & ORVAMLELIST_SPACEISCHAR));
}

LRESULT WINAPI listEditHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    ListEdit& edit = *static_cast<ListEdit*>(instance);
    switch (message) {
        case WM_CHAR:
            if (!endsEntry(edit, wParam)) break;
            if (SendMessage(edit.window, EM_LINELENGTH, WPARAM(-1), 0) > 0)
                passDown(base(), edit.window, WM_CHAR, '\n', kLineFeedKeyData);
            else
                MessageBeep(0);
            return 0;
        case ORVAMLELIST_SETOPTIONS:
            edit.options = DWORD(lParam);
            return 0;
        default:
            break;
    }
    return passDown(base(), edit.window, message, wParam, lParam);
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVAMLELISTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<ListEdit>(controlClasses().listEdit, listEditHandler, window, message, wParam, lParam);
}
