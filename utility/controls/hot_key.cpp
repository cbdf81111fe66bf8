// "ORVA2HOTKEY", the hot-key box: a drop-down combo box listing the named keys, its edit field taking
// one character for any other key, and the caller's check boxes for the modifiers.
#include <orvaomem.h>

#include <array>

#include "controls_internal.h"

namespace orva::utility {

namespace {

// Records sit where the framework puts them, 2-byte aligned behind its block header.
#pragma pack(push, 2)
struct HotKeyBox {
    HWND window;
};
#pragma pack(pop)

// The named keys in list order; the name of row n is the library's string kFirstKeyName + n.
constexpr UINT kFirstKeyName = 2048;
constexpr std::array<WORD, 40> kKeys = {
    0,       VK_BACK,  VK_CAPITAL, VK_DOWN,  VK_END, VK_RETURN, VK_HOME, VK_INSERT, VK_LEFT, VK_NUMLOCK,
    VK_NEXT, VK_PRIOR, VK_RIGHT,   VK_SPACE, VK_TAB, VK_UP,     0x70,    0x71,      0x72,    0x73,
    0x74,    0x75,     0x76,       0x77,     0x78,   0x79,      0x7A,    0x7B,      0x7C,    0x7D,
    0x7E,    0x7F,     0x80,       0x81,     0x82,   0x83,      0x84,    0x85,      0x86,    0x87,
};

// A modifier flag and the check box of the caller's that shows it.
struct Modifier {
    WORD flag;
    HWND ORVAHOTKEYINFO::*box;
};
constexpr Modifier kModifiers[] = {
    {ORVAHK_CONTROL, &ORVAHOTKEYINFO::controlBox},
    {ORVAHK_SHIFT, &ORVAHOTKEYINFO::shiftBox},
    {ORVAHK_ALT, &ORVAHOTKEYINFO::altBox},
    {ORVAHK_OPTION, &ORVAHOTKEYINFO::optionBox},
};

const SuperclassBase& base() {
    return controlClasses().hotKey;
}

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(window, message, wParam, lParam);
}

// The platform's combo box answers a successful WM_CREATE with non-zero. Each row keeps its key as its
// item data, so a name that does not load shifts no key.
LRESULT create(HotKeyBox& box, LPARAM lParam) {
    if (!passDown(base(), box.window, WM_CREATE, 0, lParam)) return -1;
    for (size_t row = 0; row < kKeys.size(); ++row) {
        char name[32];
        if (ORVALOADSTRING(controlsLibrary(), UINT(kFirstKeyName + row), name, sizeof name) <= 0) continue;
        const LRESULT index = send(box.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (index >= 0) send(box.window, CB_SETITEMDATA, WPARAM(index), kKeys[row]);
    }
    send(box.window, CB_SETCURSEL, 0);
    send(box.window, CB_LIMITTEXT, 1);
    return 0;
}

LRESULT show(const HotKeyBox& box, LPARAM lParam) {
    const auto* info = reinterpret_cast<const ORVAHOTKEYINFO*>(lParam);
    if (!OMEMISUSABLEPOINTER(info)) return 0;
    for (const Modifier& modifier : kModifiers)
        if (const HWND check = info->*modifier.box)
            send(check, BM_SETCHECK, (info->flags & modifier.flag) ? 1 : 0);
    send(box.window, CB_SETCURSEL, WPARAM(-1));
    const LRESULT count = send(box.window, CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        if (WORD(send(box.window, CB_GETITEMDATA, WPARAM(i))) != info->key) continue;
        send(box.window, CB_SETCURSEL, WPARAM(i));
        break;
    }
    if (send(box.window, CB_GETCURSEL) < 0) {
        char key[4];
        wsprintf(key, "%c", int(info->key));
        SetWindowText(box.window, key);
    }
    return 1;
}

WORD chosenKey(const HotKeyBox& box) {
    char text[4] = "";
    if (GetWindowText(box.window, text, sizeof text) == 1) {
        AnsiUpper(text);
        return BYTE(text[0]);
    }
    const LRESULT row = send(box.window, CB_GETCURSEL);
    return row < 0 ? 0 : WORD(send(box.window, CB_GETITEMDATA, WPARAM(row)));
}

LRESULT read(const HotKeyBox& box, LPARAM lParam) {
    auto* info = reinterpret_cast<ORVAHOTKEYINFO*>(lParam);
    if (!OMEMISUSABLEPOINTER(info)) return 0;
    info->key = chosenKey(box);
    info->flags = 0;
    if (!info->key) return 1;
    for (const Modifier& modifier : kModifiers)
        if (const HWND check = info->*modifier.box; check && send(check, BM_GETCHECK) == 1)
            info->flags |= modifier.flag;
    return 1;
}

LRESULT WINAPI hotKeyHandler(LPVOID instance, UINT message, WPARAM wParam, LPARAM lParam) {
    HotKeyBox& box = *static_cast<HotKeyBox*>(instance);
    switch (message) {
        case WM_CREATE:
            return create(box, lParam);
        case ORVAHOTKEY_SET:
            return show(box, lParam);
        case ORVAHOTKEY_GET:
            return read(box, lParam);
        default:
            return passDown(base(), box.window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT WINAPI hotKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return layerProc<HotKeyBox>(controlClasses().hotKey, hotKeyHandler, window, message, wParam, lParam);
}

}  // namespace orva::utility
