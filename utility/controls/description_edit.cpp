// "ORVA2EDITDESC", the edit that says what belongs in it: while its text is empty it shows a description
// in blue over its empty field, drawn after the edit has painted itself.
#include <win16pp/gdi.h>

#include <cstring>
#include <string>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct DescriptionEdit {
    HWND window;
    char description[256];
};
#pragma pack(pop)

const SuperclassBase& base() {
    return controlClasses().editDesc;
}

bool isEmpty(HWND window) {
    return GetWindowTextLength(window) == 0;
}

// "description|text"; a text without "|" is all description.
LRESULT create(DescriptionEdit& edit, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const std::string text =
        create && TextOrIdIsText(create->lpszName) && create->lpszName ? create->lpszName : "";
    const size_t bar = text.find('|');
    const std::string description = text.substr(0, bar);
    const std::string initial = bar == std::string::npos ? std::string() : text.substr(bar + 1);
    lstrcpyn(edit.description, description.c_str(), sizeof edit.description);
    const LRESULT result = passDown(base(), edit.window, WM_CREATE, 0, lParam);
    if (edit.description[0]) SetWindowText(edit.window, initial.c_str());
    return result;
}

UINT descriptionFormat(HWND window) {
    const LONG style = GetWindowLong(window, GWL_STYLE);
    if (style & ES_RIGHT) return DT_VCENTER | DT_RIGHT;
    if (style & ES_CENTER) return DT_VCENTER | DT_CENTER;
    if (style & ES_MULTILINE) return DT_VCENTER | DT_WORDBREAK;
    return DT_VCENTER | DT_LEFT;
}

void drawDescription(const DescriptionEdit& edit) {
    if (!isEmpty(edit.window) || !edit.description[0]) return;
    win16pp::WindowDC dc(edit.window);
    if (!dc) return;
    RECT r{};
    GetClientRect(edit.window, &r);
    r.left += 3;
    r.top += 1;
    r.right -= 6;
    r.bottom -= 2;
    SetBkMode(dc, TRANSPARENT);
    win16pp::Selected font(dc, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(dc, RGB(0, 0, 255));
    DrawText(dc, edit.description, -1, &r, descriptionFormat(edit.window));
}

LRESULT WINAPI descriptionEditHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    DescriptionEdit& edit = *static_cast<DescriptionEdit*>(instance);
    switch (message) {
        case WM_CREATE:
            return create(edit, lParam);
        case WM_PAINT: {
            const LRESULT result = passDown(base(), edit.window, message, wParam, lParam);
            drawDescription(edit);
            return result;
        }
        // The edit repaints only what it changed; the description comes back once the text is gone.
        case WM_SETFOCUS:
        case WM_KEYUP: {
            const LRESULT result = passDown(base(), edit.window, message, wParam, lParam);
            if (isEmpty(edit.window)) InvalidateRect(edit.window, nullptr, FALSE);
            return result;
        }
        default:
            return passDown(base(), edit.window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT WINAPI descriptionEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<DescriptionEdit>(controlClasses().editDesc, descriptionEditHandler, window, message,
                                      wParam, lParam);
}

}  // namespace orva::utility
