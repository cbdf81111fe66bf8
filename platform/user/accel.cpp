// Accelerator tables: loading them from resources and turning the keys they list into WM_COMMAND.
#include <unordered_map>
#include <vector>

#include "accel_internal.h"
#include "kernel/resources_internal.h"
#include "kernel/session.h"
#include "menu_internal.h"
#include "user_state.h"

namespace orva::user {
namespace {

constexpr size_t kEntryBytes = 5;
constexpr BYTE kLastEntry = 0x80;

struct Accelerator {
    BYTE flags = 0;
    WORD key = 0;
    WORD command = 0;
};

struct AcceleratorState {
    std::unordered_map<uint16_t, std::vector<Accelerator>> tables;
    uint16_t next = 0;
};

AcceleratorState& accelerators() {
    return kernel::Session::current()->state<AcceleratorState>();
}

bool keyDown(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

// Whether a keyboard message is the key of an entry, with its Shift, Ctrl and Alt as the entry asks.
bool matches(const Accelerator& a, const MSG& msg) {
    const bool alt = (HIWORD(msg.lParam) & 0x2000) != 0;
    if (a.flags & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        if (msg.wParam != a.key) return false;
        return keyDown(VK_SHIFT) == ((a.flags & FSHIFT) != 0) &&
               keyDown(VK_CONTROL) == ((a.flags & FCONTROL) != 0) && alt == ((a.flags & FALT) != 0);
    }
    if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    return msg.wParam == a.key && alt == ((a.flags & FALT) != 0);
}

// The state of a command in a window's menu: -1 when the menu has no such item.
int commandState(HMENU menu, UINT command) {
    if (!menu) return -1;
    const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state == UINT(-1) ? -1 : int(state);
}

}  // namespace

HACCEL acceleratorsFromBytes(std::span<const BYTE> bytes) {
    std::vector<Accelerator> entries;
    bool ended = false;
    for (size_t at = 0; at + kEntryBytes <= bytes.size() && !ended; at += kEntryBytes) {
        Accelerator a;
        a.flags = bytes[at];
        a.key = WORD(bytes[at + 1] | (bytes[at + 2] << 8));
        a.command = WORD(bytes[at + 3] | (bytes[at + 4] << 8));
        ended = (a.flags & kLastEntry) != 0;
        a.flags = BYTE(a.flags & ~kLastEntry);
        entries.push_back(a);
    }
    if (!ended) return 0;  // cut short: the last entry's mark is missing
    AcceleratorState& s = accelerators();
    do {
        s.next = uint16_t(s.next + 4);
        if (s.next < 0x0100 || s.next >= 0xFF00) s.next = 0x0100;
    } while (s.tables.count(s.next));
    s.tables[s.next] = std::move(entries);
    return HACCEL(s.next);
}

}  // namespace orva::user

using namespace orva::user;

WINAPI_EXPORT HACCEL WINAPI LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    const orva::kernel::ResourceTable* table = orva::kernel::resourceTableOf(instance);
    if (!table || !name) return 0;
    return acceleratorsFromBytes(orva::kernel::resourceBytes(*table, RT_ACCELERATOR, name));
}

WINAPI_EXPORT int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!msg || !find(hwnd)) return 0;
    AcceleratorState& s = accelerators();
    auto it = s.tables.find(table);
    if (it == s.tables.end()) return 0;
    for (const Accelerator& a : it->second) {
        if (!matches(a, *msg)) continue;
        const HMENU menu = GetMenu(hwnd);
        if (commandState(menu, a.command) >= 0 && !(a.flags & FNOINVERT)) {
            // The application sets its items up as if the menu were opened.
            SendMessage(hwnd, WM_INITMENU, WPARAM(menu), 0);
        }
        const int state = commandState(GetMenu(hwnd), a.command);
        // A command whose item is greyed or disabled, or of an icon, is not sent; the key is still taken.
        if (IsIconic(hwnd) || (state >= 0 && (state & (MF_GRAYED | MF_DISABLED)))) return 1;
        SendMessage(hwnd, WM_COMMAND, a.command, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
