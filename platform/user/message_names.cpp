// Names of messages for logs and test failures.
#include <cstdio>

#include "user_state.h"

namespace orva::user {

// Turns a message number into readable text by scanning a static table of value and name pairs.
// The NAME macro builds both halves of an entry from one identifier, its value and its spelling,
// so number and text cannot drift apart. A number without an entry comes back as hexadecimal text,
// so the caller gets a non-empty string in either case.
std::string messageName(UINT message) {
    static const struct {
        UINT value;
        const char* name;
    } kNames[] = {
#define NAME(m) {m, #m}
        NAME(WM_NULL),
        NAME(WM_CREATE),
        NAME(WM_DESTROY),
        NAME(WM_MOVE),
        NAME(WM_SIZE),
        NAME(WM_ACTIVATE),
        NAME(WM_SETFOCUS),
        NAME(WM_KILLFOCUS),
        NAME(WM_ENABLE),
        NAME(WM_SETREDRAW),
        NAME(WM_SETTEXT),
        NAME(WM_GETTEXT),
        NAME(WM_GETTEXTLENGTH),
        NAME(WM_PAINT),
        NAME(WM_CLOSE),
        NAME(WM_QUERYENDSESSION),
        NAME(WM_QUIT),
        NAME(WM_QUERYOPEN),
        NAME(WM_ERASEBKGND),
        NAME(WM_SYSCOLORCHANGE),
        NAME(WM_ENDSESSION),
        NAME(WM_SHOWWINDOW),
        NAME(WM_CTLCOLOR),
        NAME(WM_WININICHANGE),
        NAME(WM_ACTIVATEAPP),
        NAME(WM_CANCELMODE),
        NAME(WM_SETCURSOR),
        NAME(WM_MOUSEACTIVATE),
        NAME(WM_CHILDACTIVATE),
        NAME(WM_GETMINMAXINFO),
        NAME(WM_PAINTICON),
        NAME(WM_ICONERASEBKGND),
        NAME(WM_DRAWITEM),
        NAME(WM_MEASUREITEM),
        NAME(WM_SETFONT),
        NAME(WM_GETFONT),
        NAME(WM_QUERYDRAGICON),
        NAME(WM_WINDOWPOSCHANGING),
        NAME(WM_WINDOWPOSCHANGED),
        NAME(WM_NCCREATE),
        NAME(WM_NCDESTROY),
        NAME(WM_NCCALCSIZE),
        NAME(WM_NCHITTEST),
        NAME(WM_NCPAINT),
        NAME(WM_NCACTIVATE),
        NAME(WM_GETDLGCODE),
        NAME(WM_NCMOUSEMOVE),
        NAME(WM_NCLBUTTONDOWN),
        NAME(WM_NCLBUTTONUP),
        NAME(WM_NCLBUTTONDBLCLK),
        NAME(WM_KEYDOWN),
        NAME(WM_KEYUP),
        NAME(WM_CHAR),
        NAME(WM_SYSKEYDOWN),
        NAME(WM_SYSKEYUP),
        NAME(WM_SYSCHAR),
        NAME(WM_INITDIALOG),
        NAME(WM_COMMAND),
        NAME(WM_SYSCOMMAND),
        NAME(WM_TIMER),
        NAME(WM_HSCROLL),
        NAME(WM_VSCROLL),
        NAME(WM_INITMENU),
        NAME(WM_INITMENUPOPUP),
        NAME(WM_MENUSELECT),
        NAME(WM_ENTERIDLE),
        NAME(WM_MOUSEMOVE),
        NAME(WM_LBUTTONDOWN),
        NAME(WM_LBUTTONUP),
        NAME(WM_LBUTTONDBLCLK),
        NAME(WM_RBUTTONDOWN),
        NAME(WM_RBUTTONUP),
        NAME(WM_RBUTTONDBLCLK),
        NAME(WM_MBUTTONDOWN),
        NAME(WM_MBUTTONUP),
        NAME(WM_MBUTTONDBLCLK),
        NAME(WM_PARENTNOTIFY),
        NAME(WM_DROPFILES),
        NAME(WM_CUT),
        NAME(WM_COPY),
        NAME(WM_PASTE),
        NAME(WM_CLEAR),
        NAME(WM_UNDO),
        NAME(WM_RENDERFORMAT),
        NAME(WM_DESTROYCLIPBOARD),
        NAME(WM_DDE_INITIATE),
        NAME(WM_DDE_TERMINATE),
        NAME(WM_DDE_ADVISE),
        NAME(WM_DDE_UNADVISE),
        NAME(WM_DDE_ACK),
        NAME(WM_DDE_DATA),
        NAME(WM_DDE_REQUEST),
        NAME(WM_DDE_POKE),
        NAME(WM_DDE_EXECUTE),
#undef NAME
    };
    // A linear scan in table order: if two entries share a value, the earlier one supplies the
    // name.
    for (const auto& n : kNames) {
        if (n.value == message) return n.name;
    }
    // Room for the longest result with a 32-bit value: two characters of prefix, eight digits and
    // the terminator make 11 bytes.
    char buffer[16];
    // Four digits are a minimum, not a limit: 0x7F gives "0x007F", while 0x12345 keeps its five
    // digits. The cast makes the argument the type that %X expects.
    std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(message));
    // The return type is std::string, so the text is copied out before the local buffer goes away.
    return buffer;
}

}  // namespace orva::user
