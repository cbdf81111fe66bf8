// "ORVA2BSEDIT": the platform's edit control taking digits and backspace only. Every other character is
// refused with a beep and never reaches the text.
#include <orva2.h>
#include <orvamodule.h>

#include "frame_classes.h"

namespace orva::utility {

namespace {

// Builds a new class from a copy of the system's "EDIT" class and puts PXEDITPROC in front of the
// original window procedure. Registration saves that procedure in editProc, and PXEDITPROC filters
// WM_CHAR and passes other messages on to it.
constexpr UINT kClassNameId = 270;
constexpr int kExtraBytes = 2;
constexpr UINT kRefusedLater = WM_USER + 42;  // '&' and '(' are refused from the queue

// The class name from the library's string table while the class is registered, and the system edit
// procedure the class passes its messages on to.
struct DigitsEditClassState {
    char className[128] = "";
    WNDPROC editProc = nullptr;
};

DigitsEditClassState& digitsEditClass() {
    return orva::sessionState<DigitsEditClassState>();
}

}  // namespace

bool registerDigitsEditClass(HINSTANCE library) {
    WNDCLASS wc{};
    if (!GetClassInfo(0, "EDIT", &wc)) return false;
    if (!loadLibraryString(library, kClassNameId, digitsEditClass().className,
                           sizeof digitsEditClass().className))
        return false;
    digitsEditClass().editProc = wc.lpfnWndProc;
    wc.style |= CS_GLOBALCLASS;
    wc.lpfnWndProc = PXEDITPROC;
    wc.cbWndExtra = SHORT(wc.cbWndExtra + kExtraBytes);
    wc.hInstance = library;
    wc.lpszClassName = digitsEditClass().className;
    if (RegisterClass(&wc)) return true;
    digitsEditClass().className[0] = '\0';
    return false;
}

void unregisterDigitsEditClass(HINSTANCE library) {
    if (digitsEditClass().className[0]) UnregisterClass(digitsEditClass().className, library);
    digitsEditClass().className[0] = '\0';
}

void resetDigitsEditClass() {
    orva::resetSessionState<DigitsEditClassState>();
}

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI PXEDITPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!digitsEditClass().editProc) return DefWindowProc(edit, message, wParam, lParam);
    if (message == WM_CHAR) {
        const BYTE character = BYTE(wParam);
        if ((character >= '0' && character <= '9') || character == VK_BACK)
            return CallWindowProc(digitsEditClass().editProc, edit, message, wParam, lParam);
        if (character == '&' || character == '(')
            PostMessage(edit, kRefusedLater, 0, 0);
        else
            MessageBeep(0);
        return 0;
    }
    if (message == kRefusedLater) {
        MessageBeep(0);
        return 0;
    }
    return CallWindowProc(digitsEditClass().editProc, edit, message, wParam, lParam);
}
