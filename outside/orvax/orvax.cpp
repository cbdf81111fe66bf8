// ORVAX, the 3-D control library. It works by subclassing: a dialog's procedure is replaced by one that
// answers WM_CTLCOLOR with the button-face colour and, after painting, draws sunken rings around its edits,
// list boxes and combo boxes; check boxes, radio buttons, group boxes and frame statics get procedures that
// paint them in the 3-D style; edits, list boxes and combo boxes get one that repaints their ring in the
// dialog when they move, show, hide or go. Each subclassed window remembers the procedure it had, and
// forgets it at WM_NCDESTROY.
#include <orvax.h>

#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

#include <orvamodule.h>
#include "look.h"

extern const orva::kernel::ResourceTable orva_resources_orvax;

namespace orva::orvax {
namespace {

constexpr const char* kModuleFile = "C:\\WINDOWS\\SYSTEM\\ORVAX.DLL";

enum class Role {
    Dialog,
    Button,       // check box, radio button or group box, painted here
    FrameStatic,  // black, grey or white frame, painted etched
    RingedControl,
};

struct Subclass {
    WNDPROC original;
    DWORD flags;  // dialogs: the controls that get the look
};

struct OrvaxState {
    std::map<WORD, int> clients;  // registrations by client instance
    std::unordered_map<WORD, Subclass> windows;
    HBRUSH face = 0;  // COLOR_BTNFACE, made again when the colour changes
    COLORREF faceColour = 0;
};

OrvaxState* orvaxState() {
    return kernel::sessionIsOpen() ? &sessionState<OrvaxState>() : nullptr;
}

HBRUSH faceBrush(OrvaxState& s) {
    const COLORREF colour = GetSysColor(COLOR_BTNFACE);
    if (s.face && s.faceColour != colour) {
        DeleteObject(s.face);
        s.face = 0;
    }
    if (!s.face) {
        s.face = CreateSolidBrush(colour);
        s.faceColour = colour;
    }
    return s.face;
}

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    std::string upper(name);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

UINT kindOf(HWND hwnd) {
    return UINT(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

// The ORVAX flag of a control that gets a sunken ring, or 0. Superclasses of the edit (which answer
// DLGC_HASSETSEL) count as edits.
DWORD ringFlagOf(HWND control) {
    const std::string name = classOf(control);
    if (name == "EDIT") return ORVAX_EDITS;
    if (name == "LISTBOX") return ORVAX_LISTBOXES;
    if (name == "COMBOBOX") return ORVAX_COMBOS;
    if (name != "BUTTON" && name != "STATIC" && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        return ORVAX_EDITS;
    return 0;
}

// A combo box frames its field itself; other controls have a frame when they have a border.
bool isBorderedControl(HWND control) {
    return (GetWindowLong(control, GWL_STYLE) & WS_BORDER) != 0 || classOf(control) == "COMBOBOX";
}

// The control's window rectangle in its parent's client coordinates.
RECT rectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    HWND parent = GetParent(control);
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void drawRings(HWND dialog, DWORD flags) {
    HDC dc = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !(ringFlagOf(child) & flags)) continue;
        if (!dc) dc = GetDC(dialog);
        drawSunkenRing(dc, rectInParent(child), isBorderedControl(child));
    }
    if (dc) ReleaseDC(dialog, dc);
}

// Marks a control's ring for repainting in its parent: only the ring, so that the parent does not paint
// over the control itself.
void invalidateRing(HWND control) {
    HWND parent = GetParent(control);
    if (!parent || !IsWindowVisible(control)) return;
    const RECT inner = rectInParent(control);
    const RECT outer = sunkenRingBounds(inner, isBorderedControl(control));
    const RECT strips[] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, inner.top, inner.left, inner.bottom},
        {inner.right, inner.top, outer.right, inner.bottom},
    };
    for (const RECT& strip : strips)
        InvalidateRect(parent, &strip, TRUE);
}

// The original procedure of a subclassed window; null when it is not (any longer) ours.
WNDPROC originalOf(HWND hwnd) {
    OrvaxState* s = orvaxState();
    if (!s) return nullptr;
    auto it = s->windows.find(hwnd.value);
    return it == s->windows.end() ? nullptr : it->second.original;
}

// Calls the window's own procedure. At WM_NCDESTROY the window leaves the table first.
LRESULT callOriginal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = originalOf(hwnd);
    if (message == WM_NCDESTROY) {
        if (OrvaxState* s = orvaxState()) s->windows.erase(hwnd.value);
    }
    return original ? CallWindowProc(original, hwnd, message, wParam, lParam)
                    : DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLOR: {
            const WORD kind = HIWORD(lParam);
            if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX || kind == CTLCOLOR_SCROLLBAR) break;
            // The dialog's own answer stands unless it is the system's default one.
            const LRESULT standard = DefWindowProc(dialog, WM_CTLCOLOR, wParam, lParam);
            const LRESULT answer = callOriginal(dialog, message, wParam, lParam);
            OrvaxState* s = orvaxState();
            if (!s || (answer != 0 && WORD(answer) != WORD(standard))) return answer;
            HDC dc = HDC(wParam);
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            return faceBrush(*s).value;
        }
        case WM_PAINT: {
            const LRESULT result = callOriginal(dialog, message, wParam, lParam);
            OrvaxState* s = orvaxState();
            if (!s || !IsWindow(dialog) || IsIconic(dialog)) return result;
            auto it = s->windows.find(dialog.value);
            if (it != s->windows.end()) drawRings(dialog, it->second.flags);
            return result;
        }
        default:
            break;
    }
    return callOriginal(dialog, message, wParam, lParam);
}

bool isPaintedHere(HWND button) {
    switch (kindOf(button)) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_GROUPBOX:
            return true;
        default:
            return false;
    }
}

// Messages after which the system button repaints itself at once (pressed, checked, focused).
bool redrawsButton(UINT message) {
    switch (message) {
        case BM_SETCHECK:
        case BM_SETSTATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CANCELMODE:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isPaintedHere(button))
        return callOriginal(button, message, wParam, lParam);  // BM_SETSTYLE to a push
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(button, &ps);
        paintButton(button, dc);
        EndPaint(button, &ps);
        return 0;
    }
    const LRESULT result = callOriginal(button, message, wParam, lParam);
    // The system button has just drawn its flat self: draw over it, unless the message ended it.
    if (redrawsButton(message) && IsWindow(button) && IsWindowVisible(button)) {
        HDC dc = GetDC(button);
        paintButton(button, dc);
        ReleaseDC(button, dc);
    }
    return result;
}

LRESULT CALLBACK frameStaticProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return callOriginal(frame, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(frame, &ps);
    paintEtchedFrame(frame, dc);
    EndPaint(frame, &ps);
    return 0;
}

LRESULT CALLBACK ringedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_WINDOWPOSCHANGING:
        case WM_DESTROY:
            invalidateRing(control);  // where the ring is now
            break;
        default:
            break;
    }
    const LRESULT result = callOriginal(control, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGED && IsWindow(control)) invalidateRing(control);  // where it went
    return result;
}

WNDPROC procedureFor(Role role) {
    switch (role) {
        case Role::Dialog:
            return dialogProc;
        case Role::Button:
            return buttonProc;
        case Role::FrameStatic:
            return frameStaticProc;
        case Role::RingedControl:
            return ringedControlProc;
    }
    return nullptr;
}

void subclass(OrvaxState& s, HWND hwnd, Role role, DWORD flags) {
    if (s.windows.count(hwnd.value)) return;
    const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowPtr(hwnd, GWL_WNDPROC));
    if (!original) return;
    s.windows[hwnd.value] = Subclass{original, flags};
    SetWindowPtr(hwnd, GWL_WNDPROC, reinterpret_cast<void*>(procedureFor(role)));
}

// The role a dialog's control takes under `flags`, if any.
bool roleOf(HWND control, DWORD flags, Role& role) {
    const std::string name = classOf(control);
    if (name == "BUTTON") {
        role = Role::Button;
        return (flags & ORVAX_BUTTONS) && isPaintedHere(control);
    }
    if (name == "STATIC") {
        const UINT kind = kindOf(control);
        role = Role::FrameStatic;
        return (flags & ORVAX_STATICFRAMES) &&
               (kind == SS_BLACKFRAME || kind == SS_GRAYFRAME || kind == SS_WHITEFRAME);
    }
    role = Role::RingedControl;
    return (ringFlagOf(control) & flags) != 0;
}

BOOL WINAPI orvaxLibMain(HINSTANCE) {
    return TRUE;
}

// The last free in a session: the clients are gone and the brush is given back. Windows still subclassed
// keep their look; a brush they ask for again is made again.
int WINAPI orvaxWep(int) {
    if (OrvaxState* s = orvaxState()) {
        s->clients.clear();
        if (s->face) DeleteObject(s->face);
        s->face = 0;
    }
    return 1;
}

}  // namespace
}  // namespace orva::orvax

using namespace orva::orvax;

WINAPI_EXPORT BOOL WINAPI ORVAXRegister(HINSTANCE client) {
    OrvaxState* s = orvaxState();
    if (!s) return FALSE;
    ++s->clients[client.value];
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAXUnregister(HINSTANCE client) {
    OrvaxState* s = orvaxState();
    if (!s) return FALSE;
    auto it = s->clients.find(client.value);
    if (it == s->clients.end()) return FALSE;
    if (--it->second == 0) s->clients.erase(it);
    return TRUE;
}

WINAPI_EXPORT BOOL WINAPI ORVAXSubclassDlgEx(HWND dialog, DWORD flags) {
    OrvaxState* s = orvaxState();
    if (!s || s->clients.empty() || !IsWindow(dialog)) return FALSE;
    if (s->windows.count(dialog.value)) return TRUE;
    subclass(*s, dialog, Role::Dialog, flags);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Role role;
        if (roleOf(child, flags, role)) subclass(*s, child, role, 0);
    }
    InvalidateRect(dialog, nullptr, TRUE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        InvalidateRect(child, nullptr, TRUE);
    return TRUE;
}

namespace orva::orvax {
namespace {

const kernel::ModuleExport kExports[] = {
    {0, "ORVAXRegister", reinterpret_cast<void*>(&ORVAXRegister)},
    {0, "ORVAXUnregister", reinterpret_cast<void*>(&ORVAXUnregister)},
    {0, "ORVAXSubclassDlgEx", reinterpret_cast<void*>(&ORVAXSubclassDlgEx)},
    {0, nullptr, nullptr},
};

const kernel::ModuleDescriptor kOrvaxModule = {
    "ORVAX", kModuleFile, true, kExports, &orva_resources_orvax, &orvaxLibMain, &orvaxWep, nullptr,
};
ORVA_BUILTIN_MODULE(kOrvaxModule);

}  // namespace
}  // namespace orva::orvax
