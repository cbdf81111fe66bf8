// "ORVA2EDITINT", the integer edit: every typed character is tried on the edit and taken back, text,
// selection and caret exactly as they were, when the text it leaves is not a number within the range (or
// the start of one: empty, or a lone minus sign). Pasted text is not checked.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct IntegerEdit {
    HWND window;
    SHORT minimum, maximum;
};
#pragma pack(pop)

// The edit's text is looked at no further than a 16-bit number's longest form, "-32768".
constexpr int kCheckedChars = 6;

const SuperclassBase& base() {
    return controlClasses().editInt;
}

std::string checkedText(HWND window) {
    char text[kCheckedChars + 1] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

int decimalLength(SHORT value) {
    char text[8];
    return wsprintf(text, "%d", int(value));
}

void applyRange(IntegerEdit& edit, SHORT minimum, SHORT maximum) {
    edit.minimum = minimum;
    edit.maximum = maximum;
    const int limit = std::max({decimalLength(maximum), decimalLength(minimum), 1});
    SendMessage(edit.window, EM_LIMITTEXT, WPARAM(limit), 0);
}

// "minimum:maximum|text": the range and the initial text; any other text leaves the full range and an
// empty edit.
LRESULT create(IntegerEdit& edit, LPARAM lParam) {
    SHORT minimum = -32768, maximum = 32767;
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const std::string text =
        create && TextOrIdIsText(create->lpszName) && create->lpszName ? create->lpszName : "";
    std::string initial;
    const size_t colon = text.find(':');
    const size_t bar = colon == std::string::npos ? std::string::npos : text.find('|', colon + 1);
    if (bar != std::string::npos) {
        minimum = SHORT(ORVASYSATOI(text.substr(0, colon).c_str()));
        maximum = SHORT(ORVASYSATOI(text.substr(colon + 1, bar - colon - 1).c_str()));
        initial = text.substr(bar + 1);
    }
    if (!passDown(base(), edit.window, WM_CREATE, 0, lParam)) return -1;
    if (!text.empty()) SetWindowText(edit.window, initial.c_str());
    applyRange(edit, minimum, maximum);
    return 0;
}

bool considered(const IntegerEdit& edit, WPARAM c) {
    return (c >= '0' && c <= '9') || c == VK_BACK || (c == '-' && edit.minimum < 0);
}

bool acceptable(const IntegerEdit& edit, const std::string& text) {
    if (text.empty() || text == "-") return true;
    const int value = ORVASYSATOI(text.c_str());
    return value >= edit.minimum && value <= edit.maximum;
}

LRESULT typeChar(IntegerEdit& edit, WPARAM c, LPARAM lParam) {
    if (!considered(edit, c)) {
        MessageBeep(0);
        return 0;
    }
    POINT caret{};
    GetCaretPos(&caret);
    const LRESULT selection = SendMessage(edit.window, EM_GETSEL, 0, 0);
    const std::string before = checkedText(edit.window);
    passDown(base(), edit.window, WM_CHAR, c, lParam);
    if (acceptable(edit, checkedText(edit.window))) return 0;
    SetWindowText(edit.window, before.c_str());
    SendMessage(edit.window, EM_SETSEL, 0, MAKELPARAM(LOWORD(selection), HIWORD(selection)));
    SetCaretPos(caret.x, caret.y);
    ValidateRect(edit.window, nullptr);
    MessageBeep(0);
    return 0;
}

LRESULT WINAPI integerEditHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    IntegerEdit& edit = *static_cast<IntegerEdit*>(instance);
    switch (message) {
        case WM_CREATE:
            return create(edit, lParam);
        case WM_CHAR:
            return typeChar(edit, wParam, lParam);
        case ORVAEDITINT_SETRANGE:
            applyRange(edit, SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam)));
            return 0;
        default:
            return passDown(base(), edit.window, message, wParam, lParam);
    }
}

}  // namespace

}  // namespace orva::utility

using namespace orva::utility;

WINAPI_EXPORT LRESULT WINAPI ORVAEDITINTPROCHANDLER(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<IntegerEdit>(controlClasses().editInt, integerEditHandler, window, message, wParam,
                                  lParam);
}
