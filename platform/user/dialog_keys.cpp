// IsDialogMessage: the keyboard interface of dialogs. Tab and Shift+Tab walk the WS_TABSTOP items, arrows
// walk a WS_GROUP group, Enter presses the focused push button or the default one (IDOK when there is
// none), Escape is IDCANCEL, and a mnemonic ("&R") chooses its control. A control keeps the keys its
// WM_GETDLGCODE asks for. The default push button follows the focus among push buttons.
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

LRESULT dialogCode(HWND hwnd, const MSG* msg) {
    return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// The child of the dialog that holds `hwnd` (a control may have children of its own, as a combo box has).
HWND itemOf(HWND dialog, HWND hwnd) {
    while (hwnd && GetParent(hwnd) != dialog)
        hwnd = GetParent(hwnd);
    return hwnd;
}

int defaultId(HWND dialog) {
    const LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? int(LOWORD(r)) : IDOK;
}

bool isPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Marks `button` as the default push button and unmarks any other.
void markDefault(HWND dialog, HWND button) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const LRESULT code = dialogCode(c, nullptr);
        if (c != button && (code & DLGC_DEFPUSHBUTTON)) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (button && (dialogCode(button, nullptr) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void focusItem(HWND dialog, HWND item) {
    if (!item) return;
    const LRESULT code = dialogCode(item, nullptr);
    if (code & DLGC_HASSETSEL) SendMessage(item, EM_SETSEL, 0, MAKELPARAM(0, -1));
    SetFocus(item);
    if (isPushButton(code)) {
        markDefault(dialog, item);
    } else {
        HWND original = GetDlgItem(dialog, defaultId(dialog));
        markDefault(dialog, original && isPushButton(dialogCode(original, nullptr)) ? original : HWND(0));
    }
}

// A click without the mouse: what the control does when the user presses it.
void press(HWND item) {
    SendMessage(item, WM_LBUTTONDOWN, 0, 0);
    SendMessage(item, WM_LBUTTONUP, 0, 0);
}

void command(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (item && !IsWindowEnabled(item)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(item.value, BN_CLICKED));
}

char mnemonicOf(HWND hwnd) {
    if (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & SS_NOPREFIX) {
        if (dialogCode(hwnd, nullptr) & DLGC_STATIC) return 0;
    }
    char text[256];
    const int n = GetWindowText(hwnd, text, sizeof text);
    for (int i = 0; i + 1 < n; ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

bool mnemonic(HWND dialog, HWND focus, char c) {
    const char wanted = char(std::toupper(static_cast<unsigned char>(c)));
    std::vector<HWND> items;
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        items.push_back(h);
    size_t start = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == focus) start = i + 1;
    }
    for (size_t n = 0; n < items.size(); ++n) {
        HWND item = items[(start + n) % items.size()];
        if (!IsWindowVisible(item) || !IsWindowEnabled(item) || mnemonicOf(item) != wanted) continue;
        const LRESULT code = dialogCode(item, nullptr);
        if (code & DLGC_STATIC) {
            // A label names the control after it.
            focusItem(dialog, GetNextDlgTabItem(dialog, item, FALSE));
        } else if (code & DLGC_BUTTON) {
            focusItem(dialog, item);
            press(item);
        } else {
            focusItem(dialog, item);
        }
        return true;
    }
    return false;
}

bool shiftDown() {
    return GetKeyState(VK_SHIFT) < 0;
}

}  // namespace

WINAPI_EXPORT BOOL WINAPI IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    }
    HWND focus = msg->hwnd;
    const LRESULT code = focus != dialog ? dialogCode(focus, msg) : 0;
    if (code & DLGC_WANTMESSAGE) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    }
    HWND item = itemOf(dialog, focus);
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                focusItem(dialog, GetNextDlgTabItem(dialog, item, shiftDown()));
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                HWND next = GetNextDlgGroupItem(dialog, item, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                if (!next || next == item) return TRUE;
                focusItem(dialog, next);
                // Arrowing onto an automatic radio button checks it.
                if ((DWORD(GetWindowLong(next, GWL_STYLE)) & 0x0F) == BS_AUTORADIOBUTTON) press(next);
                return TRUE;
            }
            case VK_RETURN: {
                const LRESULT itemCode = dialogCode(item, msg);
                if (isPushButton(itemCode)) {
                    command(dialog, GetDlgCtrlID(item));
                } else {
                    command(dialog, defaultId(dialog));
                }
                return TRUE;
            }
            case VK_ESCAPE:
                command(dialog, IDCANCEL);
                return TRUE;
            default:
                break;
        }
    } else if (msg->message == WM_CHAR) {
        const BYTE c = BYTE(msg->wParam);
        if (c == '\t' || c == '\r' || c == 27) return TRUE;  // their keys were handled above
        if (!(code & DLGC_WANTCHARS) && c > ' ') {
            if (!mnemonic(dialog, item, char(c))) MessageBeep(0);
            return TRUE;
        }
    } else if (msg->message == WM_SYSCHAR) {
        if (mnemonic(dialog, item, char(msg->wParam))) return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
