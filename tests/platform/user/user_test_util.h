// Shared pieces of the USER tests: a plain window class whose procedure can be given a behaviour per test,
// and an in-memory dialog template builder.
#ifndef ORVA_TESTS_USER_TEST_UTIL_H
#define ORVA_TESTS_USER_TEST_UTIL_H

#include <windows.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "driver.h"
#include "kernel/system_heaps.h"

namespace orva::test {

// A reaction to one message: returns true with `result` set to answer instead of DefWindowProc.
using Reaction = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

// Reactions by message for every window of the "Plain" class in the running test.
inline std::map<UINT, Reaction>& reactions() {
    static std::map<UINT, Reaction> table;
    return table;
}

inline LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = reactions().find(message);
    LRESULT result = 0;
    if (it != reactions().end() && it->second(hwnd, message, wParam, lParam, result)) return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The width and height of a window's client area.
inline SIZE clientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return {int16_t(r.right), int16_t(r.bottom)};
}

// One control of an in-memory dialog template: its place in dialog units, id, style, class byte (0x80
// button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box) and text.
struct TemplateItem {
    int x, y, cx, cy, id;
    DWORD style;
    BYTE kind;
    const char* text;
};

// A Win16 DIALOG template of a modal pop-up with a caption and a system menu, no menu and the dialog class.
inline std::vector<BYTE> dialogTemplate(const char* caption, int x, int y, int cx, int cy,
                                        std::initializer_list<TemplateItem> items) {
    std::vector<BYTE> t;
    auto word = [&](WORD w) {
        t.push_back(BYTE(w));
        t.push_back(BYTE(w >> 8));
    };
    auto dword = [&](DWORD d) {
        word(WORD(d));
        word(WORD(d >> 16));
    };
    auto text = [&](const char* s) { t.insert(t.end(), s, s + std::strlen(s) + 1); };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    t.push_back(BYTE(items.size()));
    for (int v : {x, y, cx, cy})
        word(WORD(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // the dialog class
    text(caption);
    for (const TemplateItem& i : items) {
        for (int v : {i.x, i.y, i.cx, i.cy, i.id})
            word(WORD(v));
        dword(i.style);
        t.push_back(i.kind);
        text(i.text);
        t.push_back(0);  // no creation data
    }
    return t;
}

class UserTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        reactions().clear();
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = plainProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "Plain";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override {
        reactions().clear();
        DesktopTest::TearDown();
    }

    // A visible overlapped window of the "Plain" class.
    HWND overlapped(const char* title, int x, int y, int cx, int cy, DWORD extra = 0) {
        return CreateWindow("Plain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | extra, x, y, cx, cy, 0, 0, 0,
                            nullptr);
    }
    HWND child(HWND parent, int id, int x, int y, int cx, int cy, DWORD extra = 0) {
        return CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE | extra, x, y, cx, cy, parent, HMENU(id), 0,
                            nullptr);
    }
};

}  // namespace orva::test

#endif
