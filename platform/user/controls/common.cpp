// Registration of the control classes, their per-window state and the helpers they share.
#include <unordered_map>

#include "controls.h"
#include "kernel/session.h"
#include "user/user_state.h"

namespace orva::user::controls {

namespace {

// Registers the system control classes and keeps one state object for each control window, held in
// a store that belongs to the current session. A window procedure attaches its state when the
// window is created, looks it up by handle while messages arrive and detaches it at the end, which
// destroys it. The remaining functions are stateless helpers for the control procedures: they send
// notifications and colour requests to other windows by SendMessage, so that window's handler runs
// before they return, and they draw with system colour brushes.
struct ControlStore {
    std::unordered_map<uint16_t, std::unique_ptr<ControlState>> states;
    bool registered = false;
};

ControlStore& store() {
    return kernel::Session::current()->state<ControlStore>();
}

// A negative background gives the class no brush, so erasing is left to the window procedure.
// Otherwise the colour index is stored plus one, as Windows expects in hbrBackground, because
// index 0 would look like no brush.
void registerOne(LPCSTR name, WNDPROC proc, UINT style, int wndExtra, LPCSTR cursor, int background) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = int16_t(wndExtra);
    wc.hCursor = LoadCursor(0, cursor);
    wc.hbrBackground = background < 0 ? HBRUSH(0) : HBRUSH(background + 1);
    wc.lpszClassName = name;
    registerClass(&wc, ClassScope::System);
}

}  // namespace

void registerControlClasses() {
    ControlStore& s = store();
    if (s.registered) return;
    s.registered = true;
    // The extra bytes are the ones Windows 3.1's classes declare, so superclasses that append their own
    // after the base's find them at the offsets they expect.
    registerOne("Button", buttonProc, CS_DBLCLKS | CS_PARENTDC, 3, IDC_ARROW, -1);
    registerOne("Static", staticProc, CS_PARENTDC, 2, IDC_ARROW, -1);
    registerOne("Edit", editProc, CS_DBLCLKS | CS_PARENTDC, 6, IDC_IBEAM, -1);
    registerOne("ListBox", listBoxProc, CS_DBLCLKS | CS_PARENTDC, 4, IDC_ARROW, -1);
    registerOne("ComboBox", comboBoxProc, CS_DBLCLKS | CS_PARENTDC, 2, IDC_ARROW, -1);
    // The dropped list covers other windows for a short time, so CS_SAVEBITS asks for the pixels
    // beneath it to be kept and put back.
    registerOne("ComboLBox", comboListBoxProc, CS_DBLCLKS | CS_SAVEBITS, 4, IDC_ARROW, -1);
    registerOne("ScrollBar", scrollBarProc, CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW, -1);
}

void attachState(HWND hwnd, std::unique_ptr<ControlState> state) {
    // Attaching to a handle that already has a state destroys the old one.
    store().states[hwnd.value] = std::move(state);
}

// The pointer is borrowed. It survives other windows being added, since the map holds the object
// through a unique_ptr, but not detachState for this handle.
ControlState* stateOf(HWND hwnd) {
    auto& states = store().states;
    auto it = states.find(hwnd.value);
    return it == states.end() ? nullptr : it->second.get();
}

void detachState(HWND hwnd) {
    store().states.erase(hwnd.value);
}

void notifyParent(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd.value, code));
}

HBRUSH controlColours(HWND hwnd, HDC dc, WORD kind) {
    return controlColoursFrom(GetParent(hwnd), hwnd, dc, kind);
}

HBRUSH controlColoursFrom(HWND asked, HWND hwnd, HDC dc, WORD kind) {
    const LPARAM lParam = MAKELPARAM(hwnd.value, kind);
    // The handler may also set text and background colours on dc, so callers should read those
    // only after this returns.
    HBRUSH brush =
        asked ? HBRUSH(WORD(SendMessage(asked, WM_CTLCOLOR, WPARAM(dc.value), lParam))) : HBRUSH(0);
    if (!brush) brush = HBRUSH(WORD(DefWindowProc(hwnd, WM_CTLCOLOR, WPARAM(dc.value), lParam)));
    return brush;
}

HFONT fontOf(HFONT stored) {
    return stored ? stored : HFONT(GetStockObject(SYSTEM_FONT));
}

void fillWithSysColor(HDC dc, const RECT& r, int colorIndex) {
    FillRect(dc, &r, sysColorBrush(colorIndex));
}

void frameWithSysColor(HDC dc, const RECT& r, int colorIndex) {
    FrameRect(dc, &r, sysColorBrush(colorIndex));
}

void drawRaisedEdge(HDC dc, const RECT& r, int width) {
    // Each pass draws a ring one pixel further in. For a 10 by 10 rectangle at the origin, the
    // first top strip is (0,0)-(9,1) and the first right strip (9,0)-(10,10), so shadow takes the
    // top right corner and, likewise, the bottom left.
    for (int i = 0; i < width; ++i) {
        const RECT top{int16_t(r.left + i), int16_t(r.top + i), int16_t(r.right - i - 1),
                       int16_t(r.top + i + 1)};
        const RECT left{int16_t(r.left + i), int16_t(r.top + i), int16_t(r.left + i + 1),
                        int16_t(r.bottom - i - 1)};
        const RECT bottom{int16_t(r.left + i), int16_t(r.bottom - i - 1), int16_t(r.right - i),
                          int16_t(r.bottom - i)};
        const RECT right{int16_t(r.right - i - 1), int16_t(r.top + i), int16_t(r.right - i),
                         int16_t(r.bottom - i)};
        fillWithSysColor(dc, top, COLOR_BTNHIGHLIGHT);
        fillWithSysColor(dc, left, COLOR_BTNHIGHLIGHT);
        fillWithSysColor(dc, bottom, COLOR_BTNSHADOW);
        fillWithSysColor(dc, right, COLOR_BTNSHADOW);
    }
}

}  // namespace orva::user::controls
